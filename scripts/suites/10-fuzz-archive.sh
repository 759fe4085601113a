#!/usr/bin/env bash
# A bounded fuzzing run of the archive reader (native, under AddressSanitizer and UndefinedBehaviorSanitizer),
# from a seed corpus of real records. FUZZ_SECONDS sets the length (default 60).
set -uo pipefail
build=${TABULON_NATIVE_BUILD:-build/native}
corpus=$build/fuzz-corpus
artifacts=$build/fuzz-artifacts
mkdir -p "$corpus" "$artifacts"
"$build/bin/archive_corpus" "$corpus" || exit 1
log=$build/fuzz-archive.log
"$build/bin/fuzz_archive" -max_total_time="${FUZZ_SECONDS:-60}" -timeout=10 -rss_limit_mb=2048 \
  -artifact_prefix="$artifacts/" -print_final_stats=1 "$corpus" >"$log" 2>&1
rc=$?
grep -E "^(Done|stat::number_of_executed_units|stat::peak_rss_mb)|ERROR|SUMMARY" "$log"
if [ $rc -ne 0 ]; then
  echo "fuzz_archive found a fault (exit $rc); the input is in $artifacts, the log in $log"
  exit 1
fi
echo "fuzz_archive: no crash, hang or leak"
