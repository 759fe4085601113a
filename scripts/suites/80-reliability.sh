#!/usr/bin/env bash
# The short reliability run: a few seconds of load on each site layout, MariaDB stopped under load, sqlmap on one
# parameter, script-injection payloads in Chromium and one minute of fuzzing the archive reader; then the short
# run on the three-node cluster (its PHPUnit tests, 20 s of load, a node killed and rejoined: about a minute).
# The site publishes its page with pagevane.exe from TABULON_WIN_BUILD (default build/windows).
set -uo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."
status=0
scripts/reliability --short || status=1
scripts/reliability --cluster --short || status=1
exit $status
