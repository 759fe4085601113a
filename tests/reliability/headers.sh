#!/usr/bin/env bash
# Checks that the site sends the security headers of the README's deployment notes, each exactly once and with
# exactly its value, on the answer of every URL given: pages, static files and missing files alike.
#
#   tests/reliability/headers.sh URL...
set -uo pipefail
[ $# -ge 1 ] || { echo "usage: $0 URL..." >&2; exit 2; }

expected=(
  "X-Content-Type-Options: nosniff"
  "X-Frame-Options: SAMEORIGIN"
  "Content-Security-Policy: frame-ancestors 'self'"
)

failed=0
for url in "$@"; do
  if ! answer=$(curl -sS -o /dev/null -D - --max-time 20 "$url" | tr -d '\r'); then
    echo "FAIL $url: no answer"; failed=1; continue
  fi
  problems=()
  for header in "${expected[@]}"; do
    name=${header%%:*}
    # Header names are case-insensitive, their values here are not.
    values=$(printf '%s\n' "$answer" | grep -i "^$name:" | sed 's/^[^:]*: *//')
    [ "$values" = "${header#*: }" ] || problems+=("$name: \"${values//$'\n'/\", \"}\"")
  done
  if [ ${#problems[@]} -eq 0 ]; then
    echo "ok   $url ($(head -n 1 <<<"$answer"))"
  else
    echo "FAIL $url ($(head -n 1 <<<"$answer")): ${problems[*]}"
    failed=1
  fi
done
[ $failed -eq 0 ]
