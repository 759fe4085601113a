#!/usr/bin/env bash
# MariaDB suite: the private servers of scripts/mariadb side by side, as the suites, the demo and the site start
# them; a server that starts beside another leaves the other's temporary tables alone.
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
# shellcheck source=scripts/lib/lib.sh
. "$root/scripts/lib/lib.sh"
work="$root/build/mariadb-tests"
first="$work/first"
second="$work/second"
mkdir -p "$work"

stop_second() { MARIADB_PORT=$PORT_PAIR_DB2 "$root/scripts/mariadb" stop "$second"; }
trap 'stop_second; db_stop_started' EXIT

start_first() { MARIADB_PORT=$PORT_PAIR_DB db_start "$first"; }

tally_check "the first server starts" start_first
if [ "$TALLY_FAILED" -eq 0 ]; then
  # The second server starts from inside the check, while the first one's session holds its temporary tables.
  tally_check "a second server beside it keeps the first one's temporary tables" php \
    "$root/tests/mariadb/temporary-tables.php" "$first/mysqld.sock" "$first/mysqld.log" \
    "MARIADB_PORT=$PORT_PAIR_DB2 '$root/scripts/mariadb' start '$second'"
  stop_second
fi

tally_summary "mariadb suite" checks
status=$?
echo "$TALLY_PASSED passed, $TALLY_FAILED failed"
exit $status
