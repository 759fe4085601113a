#!/usr/bin/env bash
# Runtime suite: the PHP runtime on a private MariaDB behind PHP's built-in web server, tested over HTTP with
# PHPUnit. Starts the servers, runs the tests twice (on MariaDB's default sql_mode and on MySQL 8's) and stops what
# it started, whatever happens.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
# shellcheck source=scripts/lib/lib.sh
. "$root/scripts/lib/lib.sh"
work="$root/build/runtime-tests"
docroot="$work/docroot"
sessions="$work/sessions"
# MySQL 8's default sql_mode, which most sites run under.
mysql8_mode=ONLY_FULL_GROUP_BY,STRICT_TRANS_TABLES,NO_ZERO_IN_DATE,NO_ZERO_DATE,ERROR_FOR_DIVISION_BY_ZERO,NO_ENGINE_SUBSTITUTION

temporary="$work/tmp"
mkdir -p "$work" "$sessions" "$temporary"
rm -rf "$docroot"
mkdir -p "$docroot"

trap 'php_stop_started; db_stop_started' EXIT
password=$(password_new)

# start_server DIR PORT [OPTIONS]: a private MariaDB with the test database and the page's user.
start_server() {
  local dir=$1 port=$2
  shift 2
  MARIADB_PORT=$port MARIADB_OPTIONS="$*" db_start "$dir"
  db_sql "$dir" -e 'DROP DATABASE IF EXISTS tabulon_test'
  db_create "$dir" tabulon_test utf8mb4_general_ci tabulon "$password"
}

# The server as MariaDB starts by default, and the same under MySQL 8's default sql_mode.
start_server "$work/db" "$PORT_RUNTIME_DB"
start_server "$work/db-mysql-mode" "$PORT_RUNTIME_MYSQL_MODE_DB" "--sql-mode=$mysql8_mode"
if [ "$(db_sql "$work/db-mysql-mode" -N -e 'SELECT @@GLOBAL.sql_mode')" != "$mysql8_mode" ]; then
  lib_say "the server in $work/db-mysql-mode does not run under MySQL 8's sql_mode"
  exit 1
fi
# A second server that logs statements, as a replication source with binlog_format=STATEMENT does: it adds notes
# of its own to updates with a LIMIT.
start_server "$work/db-binlog" "$PORT_RUNTIME_BINLOG_DB" --log-bin="$work/db-binlog/binlog" --binlog-format=STATEMENT \
  --server-id=1
# Servers in another character set that ignore the one a client asks for, as some hosts run theirs.
no_handshake_sockets=
for charset in gbk big5 sjis latin1 utf8mb3; do
  port_name="PORT_RUNTIME_${charset^^}_DB"
  start_server "$work/db-$charset" "${!port_name}" --character-set-server=$charset --skip-character-set-client-handshake
  no_handshake_sockets+="${no_handshake_sockets:+,}$charset:$work/db-$charset/mysqld.sock"
done

# run_tests NAME LABEL DBDIR HTTP_PORT [PHPUNIT ARGS]: PHPUnit against a web server whose pages use the server of
# DBDIR; the web server's log is php-server-NAME.log.
run_tests() {
  local label=$2 dbdir=$3 http_port=$4 log="$work/php-server-$1.log" status=0
  shift 4
  # Several workers, so that two requests of one visitor can run side by side.
  PHP_CLI_SERVER_WORKERS=4 php_serve "$http_port" "$docroot" "$log" \
    -d display_errors=1 -d error_reporting=-1 -d html_errors=0 -d log_errors=0 \
    -d mysqli.default_socket="$dbdir/mysqld.sock" -d session.save_path="$sessions" \
    -d sys_temp_dir="$temporary"
  echo "40-runtime: the tests on the server with $label"
  (
    export TABULON_TEST_DOCROOT="$docroot" TABULON_TEST_HTTP_PORT="$http_port" TABULON_TEST_SOCKET="$dbdir/mysqld.sock"
    export TABULON_TEST_SERVER_LOG="$log" TABULON_TEST_BINLOG_SOCKET="$work/db-binlog/mysqld.sock"
    export TABULON_TEST_NO_HANDSHAKE_SOCKETS="$no_handshake_sockets" TABULON_TEST_SESSIONS="$sessions"
    export TABULON_TEST_TMPDIR="$temporary"
    export TABULON_TEST_DATABASE=tabulon_test TABULON_TEST_USER=tabulon TABULON_TEST_PASSWORD="$password"
    cd "$root/tests/runtime"
    phpunit -c phpunit.xml "$@"
  ) || status=$?
  # Messages that reached the server's log rather than a page fail the suite too.
  if grep -E 'PHP (Warning|Notice|Deprecated|Fatal error|Parse error)' "$log"; then
    echo "40-runtime: the PHP server logged the messages above" >&2
    status=1
  fi
  return $status
}

status=0
run_tests mariadb-mode "MariaDB's default sql_mode" "$work/db" "$PORT_RUNTIME_HTTP" "$@" || status=$?
run_tests mysql-mode "MySQL 8's default sql_mode" "$work/db-mysql-mode" "$PORT_RUNTIME_MYSQL_MODE_HTTP" "$@" || status=$?
exit $status
