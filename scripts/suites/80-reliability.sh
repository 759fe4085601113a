#!/usr/bin/env bash
# The short reliability run: a few seconds of load on each site layout, MariaDB stopped under load, sqlmap on one
# parameter, script-injection payloads in Chromium and one minute of fuzzing the archive reader.
# The site publishes its page with pagevane.exe from TABULON_WIN_BUILD (default build/windows).
set -uo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."
exec scripts/reliability --short
