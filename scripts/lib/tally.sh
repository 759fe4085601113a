# shellcheck shell=bash
# The passed and failed count of a suite: each step or check runs a command and counts its exit status; the
# summary ends with the closing line "WHAT: N passed, N failed".

TALLY_PASSED=0
TALLY_FAILED=0
TALLY_FAILURES=()

tally_pass() { TALLY_PASSED=$((TALLY_PASSED + 1)); }
tally_fail() { TALLY_FAILED=$((TALLY_FAILED + 1)); TALLY_FAILURES+=("$1"); }

# tally_step MARK NAME COMMAND...: a step whose output is shown, between "MARK NAME" and
# "MARK NAME: passed (N s)" or "MARK NAME: FAILED (N s)".
tally_step() {
  local mark=$1 name=$2 start=$SECONDS
  shift 2
  echo "$mark $name"
  if "$@"; then
    tally_pass
    echo "$mark $name: passed ($((SECONDS - start)) s)"
  else
    tally_fail "$name"
    echo "$mark $name: FAILED ($((SECONDS - start)) s)"
  fi
}

# tally_check NAME COMMAND...: a check whose output is shown only when it fails: "ok   NAME", or "FAIL NAME"
# and the first 20 lines of the output.
tally_check() {
  local name=$1 log
  shift
  log=$(mktemp)
  if "$@" >"$log" 2>&1; then
    tally_pass
    echo "ok   $name"
  else
    tally_fail "$name"
    echo "FAIL $name"
    sed 's/^/     /' "$log" | head -20
  fi
  rm -f "$log"
}

# tally_summary WHAT [KIND]: the names of the failed steps (as "failed KIND: A; B"), then the closing line;
# returns whether none failed.
tally_summary() {
  local what=$1 kind=${2:-steps} list
  if [ ${#TALLY_FAILURES[@]} -gt 0 ]; then
    list=$(printf '; %s' "${TALLY_FAILURES[@]}")
    echo "failed $kind: ${list#; }"
  fi
  echo "$what: $TALLY_PASSED passed, $TALLY_FAILED failed"
  [ "$TALLY_FAILED" -eq 0 ]
}
