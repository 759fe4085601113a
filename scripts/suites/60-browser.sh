#!/usr/bin/env bash
# Browser suite: the demo's pages, published by pagevane.exe under Wine and served by PHP's built-in web server
# from a private MariaDB (the same set-up as scripts/demo, with the table's original rows), driven in Debian's
# Chromium by node's test runner with playwright-core, and for the typing tests also in Debian's Firefox ESR
# (puppeteer-core) and WebKitGTK (selenium-webdriver, under an X server the test starts). Stops what it started, whatever happens.
# Screenshots are kept in build/browser-test-output.
set -euo pipefail
# Test files may be named on the command line; by default all of them run.
tests=("$@")
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cd "$root"
build=${TABULON_WIN_BUILD:-build/windows}
pagevane=$root/$build/bin/pagevane.exe
work=$root/build/browser-test
output=$root/build/browser-test-output

[ ${#tests[@]} -gt 0 ] || tests=(tests/browser/*.test.mjs)

if [ ! -f "$pagevane" ]; then
  echo "60-browser: $pagevane is missing; build the windows preset first" >&2
  echo "0 passed, 1 failed"
  exit 1
fi

# shellcheck source=scripts/demo-setup.sh
. "$root/scripts/demo-setup.sh"
demo_init "$root" "$work" "$pagevane"
http_port=$PORT_BROWSER_HTTP
trap demo_stop_servers EXIT

rm -rf "$output"
mkdir -p "$output"

demo_start_db
demo_seed_db --reset
demo_write_settings
demo_publish
# Beside the demo's public and staff pages, the same object open to every change, as today's pages are: most
# tests change records through it.
demo_publish_page open books
# The settings as the published object holds them, defaults included: what the tests compare the page with.
demo_pagevane settings "$DEMO_WORK/open.pvd" >"$work/settings-effective.txt"
rm -rf "$DEMO_SESSIONS"
mkdir -p "$DEMO_SESSIONS"
demo_start_php "$http_port" "$work/php-server.log"
# Another origin on the same host: plain files that the tests write, served on another port.
foreign=$work/foreign
rm -rf "$foreign"
mkdir -p "$foreign"
php_serve "$PORT_BROWSER_FOREIGN_HTTP" "$foreign" "$work/php-foreign.log"

export TABULON_BROWSER_URL="http://127.0.0.1:$http_port/books.php"
export TABULON_BROWSER_PUBLIC_URL="http://127.0.0.1:$http_port/index.php"
export TABULON_BROWSER_STAFF_URL="http://127.0.0.1:$http_port/staff.php"
export TABULON_BROWSER_STAFF_PASSWORD="$(demo_staff_password)"
export TABULON_BROWSER_SESSIONS="$DEMO_SESSIONS"
export TABULON_BROWSER_FOREIGN_URL="http://127.0.0.1:$PORT_BROWSER_FOREIGN_HTTP/"
export TABULON_BROWSER_FOREIGN_DIR="$foreign"
export TABULON_BROWSER_SETTINGS="$work/settings-effective.txt"
export TABULON_BROWSER_OUTPUT="$output"
export TABULON_BROWSER_MARIADB="$root/scripts/mariadb"
export TABULON_BROWSER_DB_DIR="$DEMO_DB_DIR"
export TABULON_BROWSER_DATABASE="$DEMO_DATABASE"
export TABULON_BROWSER_SITE="$DEMO_SITE"
export TABULON_BROWSER_PAGEVANE="$pagevane"
export TABULON_BROWSER_WEBKIT_PORT="$PORT_BROWSER_WEBKIT_DRIVER"

# One file at a time: they share the table. The runner lists known faults (todo) after its summary, so the
# summary is repeated as the closing line.
echo "60-browser: screenshots go to $output"
set +e
node --test --test-concurrency=1 --test-reporter=tap "${tests[@]}" 2>&1 | tee "$work/node-test.log"
status=${PIPESTATUS[0]}
set -e
count() { sed -n "s/^# $1 \([0-9]*\)\$/\1/p" "$work/node-test.log" | tail -n 1; }
passed=$(count pass)
failed=$(count fail)
todo=$(count todo)
[ "${todo:-0}" -eq 0 ] || echo "60-browser: ${todo} known fault(s) marked todo, listed above"
echo "${passed:-0} passed, ${failed:-1} failed"
exit "$status"
