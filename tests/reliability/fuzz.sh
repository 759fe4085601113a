#!/usr/bin/env bash
# A bounded libFuzzer run of the archive reader (the native sanitizer build's fuzz_archive) from the seed corpus.
# A crash, a hang (one input longer than 10 s), a leak or running out of memory fails it; any input that did is
# kept in OUTDIR. Prints the run's figures.
#
#   tests/reliability/fuzz.sh SECONDS OUTDIR
#
# The native build is $TABULON_NATIVE_BUILD (default build/native). The seeds are tests/unit/fuzz/corpus when it
# exists, and the records that archive_corpus writes in every case; the seed folder itself is never written.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
[ $# -eq 2 ] || { echo "usage: $0 SECONDS OUTDIR" >&2; exit 2; }
seconds=$1
out=$2
native=${TABULON_NATIVE_BUILD:-$here/build/native}
fuzzer="$native/bin/fuzz_archive"
[ -x "$fuzzer" ] || { echo "fuzz: $fuzzer is missing: build the native preset first" >&2; exit 1; }

rm -rf "$out"
mkdir -p "$out/corpus" "$out/artifacts"
if [ -d "$here/tests/unit/fuzz/corpus" ]; then
  cp -r "$here/tests/unit/fuzz/corpus/." "$out/corpus/"
fi
if [ -x "$native/bin/archive_corpus" ]; then
  "$native/bin/archive_corpus" "$out/corpus"
fi
seeds=$(find "$out/corpus" -type f | wc -l)
[ "$seeds" -gt 0 ] || { echo "fuzz: no seed inputs" >&2; exit 1; }

status=0
ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1} "$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -print_final_stats=1 -artifact_prefix="$out/artifacts/" "$out/corpus" >"$out/fuzz.log" 2>&1 || status=$?

stat() { grep -E "^stat::$1:" "$out/fuzz.log" | tail -1 | awk '{print $2}'; }
execs=$(stat number_of_executed_units)
rate=$(stat average_exec_per_sec)
rss=$(stat peak_rss_mb)
units=$(find "$out/corpus" -type f | wc -l)
echo "fuzz: ${execs:-0} inputs run in $seconds s (${rate:-0}/s), corpus $seeds -> $units inputs, peak RSS ${rss:-?} MB"
artifacts=$(find "$out/artifacts" -type f | wc -l)
if [ "$status" -ne 0 ] || [ "$artifacts" -ne 0 ] || [ -z "$execs" ]; then
  echo "fuzz: FAILED (exit $status, $artifacts inputs kept in $out/artifacts), see $out/fuzz.log"
  grep -E "ERROR: |SUMMARY: |==[0-9]+==" "$out/fuzz.log" | head -10 || true
  exit 1
fi
echo "fuzz: no crash, hang or leak"
