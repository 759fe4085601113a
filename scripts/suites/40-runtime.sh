#!/usr/bin/env bash
# Runtime suite: the PHP runtime on a private MariaDB behind PHP's built-in web server, tested over HTTP with
# PHPUnit. Starts both servers, runs the tests and stops what it started, whatever happens.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
# shellcheck source=scripts/lib/lib.sh
. "$root/scripts/lib/lib.sh"
work="$root/build/runtime-tests"
dbdir="$work/db"
docroot="$work/docroot"
sessions="$work/sessions"
http_port=$PORT_RUNTIME_HTTP
export MARIADB_PORT=$PORT_RUNTIME_DB

mkdir -p "$work" "$sessions"
rm -rf "$docroot"
mkdir -p "$docroot"

trap 'php_stop_started; db_stop_started' EXIT
db_start "$dbdir"
password=$(password_new)
db_sql "$dbdir" -e 'DROP DATABASE IF EXISTS tabulon_test'
db_create "$dbdir" tabulon_test utf8mb4_general_ci tabulon "$password"

# A second server that logs statements, as a replication source with binlog_format=STATEMENT does: it adds notes
# of its own to updates with a LIMIT.
binlogdir="$work/db-binlog"
MARIADB_PORT=$PORT_RUNTIME_BINLOG_DB MARIADB_OPTIONS="--log-bin=$binlogdir/binlog --binlog-format=STATEMENT --server-id=1" \
  db_start "$binlogdir"
db_sql "$binlogdir" -e 'DROP DATABASE IF EXISTS tabulon_test'
db_create "$binlogdir" tabulon_test utf8mb4_general_ci tabulon "$password"

php_serve "$http_port" "$docroot" "$work/php-server.log" \
  -d display_errors=1 -d error_reporting=-1 -d html_errors=0 -d log_errors=0 \
  -d mysqli.default_socket="$dbdir/mysqld.sock" -d session.save_path="$sessions"

export TABULON_TEST_DOCROOT="$docroot" TABULON_TEST_HTTP_PORT="$http_port" TABULON_TEST_SOCKET="$dbdir/mysqld.sock"
export TABULON_TEST_SERVER_LOG="$work/php-server.log" TABULON_TEST_BINLOG_SOCKET="$binlogdir/mysqld.sock"
export TABULON_TEST_DATABASE=tabulon_test TABULON_TEST_USER=tabulon TABULON_TEST_PASSWORD="$password"
cd "$root/tests/runtime"
status=0
phpunit -c phpunit.xml "$@" || status=$?
# Messages that reached the server's log rather than a page fail the suite too.
if grep -E 'PHP (Warning|Notice|Deprecated|Fatal error|Parse error)' "$work/php-server.log"; then
  echo "40-runtime: the PHP server logged the messages above" >&2
  status=1
fi
exit $status
