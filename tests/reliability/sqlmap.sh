#!/usr/bin/env bash
# Runs sqlmap at level 3 and risk 2 against the parameters of the published page and fails when it finds an
# injection or does not finish in time. Each target's report (sqlmap's output folder and its log) is kept.
#
#   tests/reliability/sqlmap.sh URL OUTDIR SECONDS [TARGET...]
#
# URL is the page (http://127.0.0.1:8481/index.php), SECONDS the limit for each target. Targets: action, q, sort,
# entry, id-edit, id-del, form (every field of a posted edit; a save answers with a redirect, so its result is
# read from the listing that the redirect loads, in the same session); default all.
set -uo pipefail
[ $# -ge 3 ] || { echo "usage: $0 URL OUTDIR SECONDS [TARGET...]" >&2; exit 2; }
url=$1
out=$2
limit=$3
shift 3
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(action q sort entry id-edit id-del form)
mkdir -p "$out"

common=(--batch --level 3 --risk 2 --flush-session --disable-coloring --timeout 10 --retries 1)
passed=0
failed=0
for target in "${targets[@]}"; do
  case "$target" in
    action) args=(-u "$url?action=list" -p action --threads 4) ;;
    q) args=(-u "$url?q=name:Seed%201" -p q --threads 4) ;;
    sort) args=(-u "$url?entry=0&sort=name:asc" -p sort --threads 4) ;;
    entry) args=(-u "$url?entry=10" -p entry --threads 4) ;;
    id-edit) args=(-u "$url?entry=0&sort=:&q=&action=edit&id=7" -p id --threads 4) ;;
    id-del) args=(-u "$url?entry=0&sort=:&q=&action=del&id=9" -p id --threads 4) ;;
    form)
      args=(-u "$url" --method POST --second-url "$url" --threads 1
        --data "action=save&editrecord=1&id=8&name=Seed%208&email=seed8%40example.org&city=Graz&kind=friend&active=1&born=1970-10-16&notes=Seeded%20row%208"
        -p "editrecord,id,name,email,city,kind,active,born,notes") ;;
    *) echo "sqlmap: unknown target $target" >&2; exit 2 ;;
  esac
  log="$out/$target.log"
  start=$SECONDS
  timeout --signal=INT --kill-after=10 "$limit" sqlmap "${common[@]}" "${args[@]}" --output-dir "$out/$target" \
    >"$log" 2>&1
  status=$?
  took=$((SECONDS - start))
  if grep -q "identified the following injection point" "$log"; then
    echo "sqlmap $target: INJECTION FOUND after $took s, see $log"
    awk '/identified the following injection point/ {on = 1} on {print} on && /^---$/ && ++n == 2 {exit}' "$log" | head -40
    failed=$((failed + 1))
  elif grep -q "do not appear to be injectable" "$log"; then
    echo "sqlmap $target: no injection ($(grep -c "testing '" "$log") tests, $took s)"
    passed=$((passed + 1))
  else
    echo "sqlmap $target: did not finish (exit $status after $took s, limit $limit s), see $log"
    tail -5 "$log"
    failed=$((failed + 1))
  fi
done
echo "sqlmap: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
