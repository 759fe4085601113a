# shellcheck shell=bash
# A private MariaDB through scripts/mariadb (data, socket, log and temporary files in one folder, port
# $MARIADB_PORT), the database that a page uses and the page's own user. Each server has its own tmpdir: see
# scripts/mariadb for why.

DB_STARTED=()

# db_sql DIR [ARGS...]: the mariadb client as root on the server of DIR.
db_sql() {
  local dir=$1
  shift
  "$LIB_ROOT/scripts/mariadb" client "$dir" "$@"
}

# db_start DIR: starts the server of DIR unless it already answers; only a server started here is stopped by
# db_stop_started. A port that another server holds is refused with a word on what to do.
db_start() {
  local dir=$1 log=$1/mysqld.log attempt seen
  if db_sql "$dir" -e 'SELECT 1' >/dev/null 2>&1; then
    return 0
  fi
  if port_answers "$MARIADB_PORT"; then
    lib_say "another server listens on 127.0.0.1:$MARIADB_PORT (the demo, a test suite or another working" \
      "copy?); stop it, set TABULON_PORT_OFFSET or MARIADB_PORT"
    return 1
  fi
  # A connection that used the port keeps it for a minute after it closes (TIME_WAIT); a start that lost the
  # port waits and tries again.
  for attempt in $(seq 1 20); do
    seen=$( { wc -l <"$log"; } 2>/dev/null || echo 0)
    if "$LIB_ROOT/scripts/mariadb" start "$dir" 2>/dev/null; then
      DB_STARTED+=("$dir")
      return 0
    fi
    if ! tail -n +"$((seen + 1))" "$log" 2>/dev/null | grep -q 'Address already in use'; then
      lib_say "MariaDB did not start on 127.0.0.1:$MARIADB_PORT, see $log"
      return 1
    fi
    [ "$attempt" -eq 1 ] && lib_say "port $MARIADB_PORT is held by another connection; waiting for it"
    sleep 3
  done
  lib_say "port $MARIADB_PORT stayed busy for a minute; set TABULON_PORT_OFFSET or MARIADB_PORT"
  return 1
}

# db_stop_started: stops every server that db_start started.
db_stop_started() {
  local dir
  for dir in "${DB_STARTED[@]}"; do
    "$LIB_ROOT/scripts/mariadb" stop "$dir" || true
  done
  DB_STARTED=()
}

# db_create DIR DATABASE COLLATION USER PASSWORD [PRIVILEGES]: the database in utf8mb4 (an existing one keeps its
# tables) and the user 'USER'@'localhost' with PASSWORD and PRIVILEGES on that database and nothing more
# (default: SELECT, INSERT, UPDATE, DELETE, which is what a page needs).
db_create() {
  local dir=$1 database=$2 collation=$3 user=$4 password=$5
  local privileges=${6:-SELECT, INSERT, UPDATE, DELETE}
  db_sql "$dir" <<SQL
CREATE DATABASE IF NOT EXISTS \`$database\` CHARACTER SET utf8mb4 COLLATE $collation;
CREATE OR REPLACE USER '$user'@'localhost' IDENTIFIED BY '$password';
GRANT $privileges ON \`$database\`.* TO '$user'@'localhost';
SQL
}
