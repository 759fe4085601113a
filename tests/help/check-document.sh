#!/usr/bin/env bash
# The help document as built: a PDF that carries every heading of its source, names every page, dialog and
# control caption of the sheet's templates, and holds every picture of its source.
#   bash tests/help/check-document.sh PDF SOURCE_ROOT [LANGUAGE]
set -euo pipefail
pdf=$1
root=$2
source=$root/help/${3:-en}/Tabulon.html
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

[ -f "$pdf" ] || { echo "FAIL: no help document at $pdf"; exit 1; }
[ "$(head -c 5 "$pdf")" = "%PDF-" ] || { echo "FAIL: $pdf is not a PDF"; exit 1; }

# The text with every run of blanks and line breaks as one blank, so a caption broken over two lines still
# reads as one.
text=$(pdftotext -enc UTF-8 "$pdf" - | tr -s ' \n\t\f' '    ')
has() { [[ " $text " == *"$1"* ]]; }

# Every heading of the source (the markup's character references are written as characters).
while IFS= read -r heading; do
  has "$heading" || fail "the heading \"$heading\" is not in the document"
done < <(grep -o '<h[123][^>]*>[^<]*</h[123]>' "$source" | sed -E 's/<[^>]*>//g; s/&amp;/\&/g')

# Every caption of the sheet's templates: the pages and dialogs, their groups, labels, buttons and check boxes
# ("&" marks a mnemonic; a label's closing colon is left out, as the document writes the setting's name).
captions=$(grep -l DIALOGEX "$root"/resources/*.rc | xargs cat |
  grep -E '^\s*[A-Z]+\s+"[^"]+"' | grep -Ev '^\s*FONT\s' |
  sed -E 's/^\s*[A-Z]+\s+"([^"]*)".*/\1/; s/&//g; s/\s*:$//' | sort -u)
while IFS= read -r caption; do
  [ -n "$caption" ] || continue
  has "$caption" || fail "the sheet's \"$caption\" is not described (help/${3:-en}/Tabulon.html)"
done <<<"$captions"

# Every picture of the source is in the document, not only its place.
pictures=$(grep -o '<img ' "$source" | wc -l)
embedded=$(pdfimages -list "$pdf" | tail -n +3 | wc -l)
[ "$embedded" -ge "$pictures" ] || fail "the document holds $embedded pictures, its source $pictures"
[ "$pictures" -ge 7 ] || fail "the source shows $pictures pictures; the sheet's three pages, the field editor and the option dialog belong in it"

if [ "$failures" -gt 0 ]; then
  echo "$failures failed"
  exit 1
fi
echo "help document: $(echo "$captions" | wc -l) captions, $pictures pictures, $(pdfinfo "$pdf" | awk '/^Pages:/{print $2}') pages"
