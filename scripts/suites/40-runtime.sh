#!/usr/bin/env bash
# Runtime suite: the PHP runtime on a private MariaDB behind PHP's built-in web server, tested over HTTP with
# PHPUnit. Starts both servers, runs the tests and stops what it started, whatever happens.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
work="$root/build/runtime-tests"
dbdir="$work/db"
docroot="$work/docroot"
sessions="$work/sessions"
http_port=$((8461 + ${TABULON_PORT_OFFSET:-0}))
export MARIADB_PORT=$((23061 + ${TABULON_PORT_OFFSET:-0}))

mkdir -p "$work" "$sessions"
rm -rf "$docroot"
mkdir -p "$docroot"

php_pid=
db_started=
cleanup() {
  if [ -n "$php_pid" ]; then
    kill "$php_pid" 2>/dev/null || true
    wait "$php_pid" 2>/dev/null || true
  fi
  if [ -n "$db_started" ]; then
    "$root/scripts/mariadb" stop "$dbdir" || true
  fi
}
trap cleanup EXIT

if ! "$root/scripts/mariadb" client "$dbdir" -e 'SELECT 1' >/dev/null 2>&1; then
  db_started=1
fi
"$root/scripts/mariadb" start "$dbdir"

password="pw-$(od -An -N8 -tx1 /dev/urandom | tr -d ' \n')"
"$root/scripts/mariadb" client "$dbdir" <<SQL
DROP DATABASE IF EXISTS tabulon_test;
CREATE DATABASE tabulon_test CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci;
CREATE OR REPLACE USER 'tabulon'@'localhost' IDENTIFIED BY '$password';
GRANT SELECT, INSERT, UPDATE, DELETE ON tabulon_test.* TO 'tabulon'@'localhost';
SQL

php -S "127.0.0.1:$http_port" -t "$docroot" \
  -d display_errors=1 -d error_reporting=-1 -d html_errors=0 -d log_errors=0 \
  -d mysqli.default_socket="$dbdir/mysqld.sock" -d session.save_path="$sessions" \
  >"$work/php-server.log" 2>&1 &
php_pid=$!
for _ in $(seq 1 100); do
  if php -r '$s = @fsockopen("127.0.0.1", '"$http_port"'); exit($s ? 0 : 1);'; then
    break
  fi
  sleep 0.1
done

export TABULON_TEST_DOCROOT="$docroot" TABULON_TEST_HTTP_PORT="$http_port" TABULON_TEST_SOCKET="$dbdir/mysqld.sock"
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
