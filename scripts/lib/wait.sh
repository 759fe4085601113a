# shellcheck shell=bash
# Waiting for a port or a condition, and stopping a process.

# port_answers PORT: whether something accepts connections on 127.0.0.1:PORT.
port_answers() {
  (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

# process_alive PID: whether the process runs; one that has ended but is not yet reaped by its parent has not.
process_alive() {
  kill -0 "$1" 2>/dev/null && ! grep -qs '^[0-9]* ([^)]*) Z' "/proc/$1/stat"
}

process_ended() {
  ! process_alive "$1"
}

# wait_for SECONDS PID COMMAND...: waits until COMMAND succeeds (its output dropped). Fails after SECONDS, or as
# soon as the process PID has ended, when PID is not empty: a server that stopped while starting answers never.
wait_for() {
  local seconds=$1 pid=$2 try
  shift 2
  for ((try = 0; try < seconds * 10; try++)); do
    if "$@" >/dev/null 2>&1; then
      return 0
    fi
    if [ -n "$pid" ] && ! process_alive "$pid"; then
      return 1
    fi
    sleep 0.1
  done
  return 1
}

# wait_for_port SECONDS PID PORT: waits until 127.0.0.1:PORT accepts connections, as wait_for.
wait_for_port() {
  wait_for "$1" "$2" port_answers "$3"
}

# stop_pid PID: stops the process with SIGTERM, and with SIGKILL when it has not ended within 10 s; a child of
# this shell is reaped too.
stop_pid() {
  local pid=$1
  if process_alive "$pid"; then
    kill "$pid" 2>/dev/null || true
    if ! wait_for 10 "" process_ended "$pid"; then
      lib_say "process $pid did not stop within 10 s; killing it"
      kill -9 "$pid" 2>/dev/null || true
    fi
  fi
  wait "$pid" 2>/dev/null || true
}

# stop_pid_file FILE: stops the process whose id FILE holds, when it runs, and removes FILE.
stop_pid_file() {
  local file=$1 pid
  [ -f "$file" ] || return 0
  pid=$(cat "$file" 2>/dev/null || true)
  [ -z "$pid" ] || stop_pid "$pid"
  rm -f "$file"
}
