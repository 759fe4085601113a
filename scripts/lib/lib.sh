# shellcheck shell=bash
# What the demo, the site, the test suites and the benchmarks share: source this one file, which brings the rest.
#
#   ports.sh     every private server's port, moved together by TABULON_PORT_OFFSET
#   wait.sh      waiting for a port or a condition, stopping a process
#   password.sh  database passwords
#   db.sh        a private MariaDB, its database and the page's user
#   php.sh       PHP's built-in web server and PHP-FPM
#   tally.sh     the passed and failed count of a suite
LIB_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

# lib_say TEXT: a message on standard error, named after the script that runs.
lib_say() { echo "$(basename "$0" .sh): $*" >&2; }

for lib_part in ports wait password db php tally; do
  # shellcheck source=/dev/null
  . "$LIB_ROOT/scripts/lib/$lib_part.sh"
done
unset lib_part
