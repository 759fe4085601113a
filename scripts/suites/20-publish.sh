#!/usr/bin/env bash
# Publishing suite: the texts pagevane.exe gets from the DLL compared with the golden texts, the PHP and the
# script they make checked by php and node (quotes, backslashes, line breaks, "</script>" and control characters
# included), and a published folder.
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cd "$root"
# shellcheck source=scripts/lib/lib.sh
. "$root/scripts/lib/lib.sh"
build=${TABULON_WIN_BUILD:-build/windows}
exe="$build/bin/pagevane.exe"
golden=tests/golden
cases=tests/windows/publish/suite
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

check() { tally_check "$@"; }
pagevane() { "$root/scripts/wine-run" "$exe" "$@" 2>"$work/stderr"; }
# The emitted text of one part, into a file.
emit() { local doc=$1 part=$2 out=$3; shift 3; pagevane emit "$doc" "$part" "$@" >"$out"; }
same() { cmp "$1" "$2"; }
# The inline script of a script block, for node.
inline_script() { awk '/^<script type="text\/javascript">\r$/{on=1; next} /^<\/script>\r$/{on=0} on' "$1" >"$2"; }
php_lint() { cat "$@" >"$work/lint.php" && php -l "$work/lint.php"; }
contains() { grep -qF -- "$2" "$1"; }
lacks() { ! grep -qF -- "$2" "$1"; }

[ -x "$exe" ] || { echo "no $exe: build the windows preset first"; echo "0 passed, 1 failed"; exit 1; }

: >"$work/empty.settings"
check "import of the defaults" pagevane import "$work/empty.settings" "$work/defaults.pvd"
check "import of every setting changed" pagevane import "$golden/changed.settings" "$work/changed.pvd"
check "import of quotes and backslashes" pagevane import "$cases/quotes.settings" "$work/quotes.pvd"
check "import of who may change what" pagevane import "$golden/access.settings" "$work/access.pvd"
check "import of a page that changes nothing" pagevane import "$golden/readonly.settings" "$work/readonly.pvd"
check "import of line breaks, </script> and control characters" pagevane import "$cases/awkward.settings" "$work/awkward.pvd"

for part in start body head css; do
  emit "$work/defaults.pvd" $part "$work/defaults.$part"
  emit "$work/changed.pvd" $part "$work/changed.$part" --folders 'css|styles;JS|scripts'
  emit "$work/quotes.pvd" $part "$work/quotes.$part"
  emit "$work/access.pvd" $part "$work/access.$part"
  emit "$work/readonly.pvd" $part "$work/readonly.$part"
  emit "$work/awkward.pvd" $part "$work/awkward.$part"
done
check "defaults: start-of-page block" same "$work/defaults.start" "$golden/start"
check "defaults: body block" same "$work/defaults.body" "$golden/defaults.body"
check "defaults: script block" same "$work/defaults.head" "$golden/defaults.head"
check "defaults: stylesheet" same "$work/defaults.css" "$golden/defaults.css"
check "every setting changed: start-of-page block" same "$work/changed.start" "$golden/start"
check "every setting changed: body block" same "$work/changed.body" "$golden/changed.body"
check "every setting changed: script block in the scripts folder" same "$work/changed.head" "$golden/changed.head"
check "every setting changed: stylesheet" same "$work/changed.css" "$golden/changed.css"
check "who may change what: start-of-page block" same "$work/access.start" "$golden/access.start"
check "who may change what: body block" same "$work/access.body" "$golden/access.body"
check "who may change what: script block and stylesheet as the defaults'" bash -c 'cmp "$0" "$1" && cmp "$2" "$3"' \
  "$work/access.head" "$golden/defaults.head" "$work/access.css" "$golden/defaults.css"
check "a page that changes nothing: start-of-page block without a session" same "$work/readonly.start" "$golden/readonly.start"

for doc in defaults changed quotes access readonly awkward; do
  check "$doc: start and body pass php -l" php_lint "$work/$doc.start" "$work/$doc.body"
  inline_script "$work/$doc.head" "$work/$doc.js"
  check "$doc: script block passes node --check" node --check "$work/$doc.js"
done
check "quotes: the body block carries every text unchanged" php "$cases/check-config.php" "$work/quotes.body"
check "quotes: the script block carries every text unchanged" node "$cases/check-script.js" "$work/quotes.head"
check "awkward texts: the body block carries every text unchanged" php "$cases/check-config.php" "$work/awkward.body" awkward
check "awkward texts: the script block carries every text unchanged" node "$cases/check-script.js" "$work/awkward.head" awkward

# A required field's title with markup reads in the script's alert as the runtime reads titles in its own.
php "$cases/markup-title.php" settings >"$work/markup.settings"
check "import of a title with markup" pagevane import "$work/markup.settings" "$work/markup.pvd"
emit "$work/markup.pvd" head "$work/markup.head"
check "title with markup: the required-field alert reads its text as the runtime does" \
  bash -c 'cmp <(node "$0/validation-alert.js" "$1") <(php "$0/markup-title.php" expected "$2")' \
  "$cases" "$work/markup.head" "$build/generated/pv.tabulon.php"

check "emit refuses an unknown part" bash -c '! "$0" "$1" emit "$2" page' "$root/scripts/wine-run" "$exe" "$work/defaults.pvd"

# The files the DLL carries: the runtime script assembled from the working copy's parts (its form is checked by
# the runtime tests), the alert plug-in minified from Bootstrap 4.3.1.
cmake -DOUT="$work/runtime.expected" -P runtime/assemble.cmake
check "runtime resource is the working copy's parts, assembled" same "$build/generated/pv.tabulon.php" "$work/runtime.expected"
check "alert plug-in is Bootstrap 4.3.1's" contains "$build/generated/alert.min.js" "Bootstrap alert.js v4.3.1"
check "alert plug-in passes node --check" node --check "$build/generated/alert.min.js"
check "util plug-in passes node --check" node --check "$build/bin/util.min.js"

# Publishing into a "js" subfolder, to a Unix path with a blank and capitals.
site="$work/My Site"
check "publish with a js folder" pagevane publish "$work/changed.pvd" "$site" --folders 'JS|js;css|css'
check "publish: the runtime script, byte for byte" same "$site/pv.tabulon.php" "$build/generated/pv.tabulon.php"
check "publish: the alert plug-in in js, byte for byte" same "$site/js/alert.min.js" "$build/generated/alert.min.js"
check "publish: jQuery in js, byte for byte" same "$site/js/jquery-1.11.1.min.js" node_modules/jquery/dist/jquery.min.js
check "publish: util in js, byte for byte" same "$site/js/util.min.js" "$build/bin/util.min.js"
check "publish: the page passes php -l" php -l "$site/index.php"
check "publish: the page starts with the start-of-page block" same <(head -c "$(stat -c %s "$golden/start")" "$site/index.php") "$golden/start"
check "publish: the page declares UTF-8" contains "$site/index.php" '<meta charset="utf-8">'
# The document's opening after the start-of-page block, CR LF ends and all: its language, a viewport for phones
# and the title, HTML-escaped.
page_opening() { tail -c +"$(($(stat -c %s "$golden/start") + 1))" "$1" | head -n 6; }
opening_with_title() {
  printf '<!DOCTYPE html>\r\n<html lang="en">\r\n<head>\r\n<meta charset="utf-8">\r\n'
  printf '<meta name="viewport" content="width=device-width, initial-scale=1">\r\n<title>%s</title>\r\n' "$1"
}
check "publish: language, viewport and the page's name as title" same <(page_opening "$site/index.php") <(opening_with_title index)
check "publish: the objects are the page's main content" php -r '$p = file_get_contents($argv[1]);
  exit(strpos($p, "<body>\r\n<main>\r\n<div id=") !== false && strpos($p, "</div>\r\n</main>\r\n</body>") !== false ? 0 : 1);' \
  "$site/index.php"
titled="$work/titled"
while IFS='|' read -r title written; do
  check "publish --title '$title'" pagevane publish "$work/defaults.pvd" "$titled" --title "$title"
  check "publish --title '$title': written as <title>$written</title>" \
    same <(page_opening "$titled/index.php") <(opening_with_title "$written")
done <<'TITLES'
Books|Books
Bücher & <Autoren> "neu"|Bücher &amp; &lt;Autoren&gt; &quot;neu&quot;
東京の本 📚|東京の本 📚
TITLES
check "publish refuses --title without its text" bash -c '! "$0" "$1" publish "$2" "$3" --title' \
  "$root/scripts/wine-run" "$exe" "$work/defaults.pvd" "$titled"
check "publish: the host scripts come from js before the plug-in" \
  bash -c 'grep -o "src=\"[^\"]*\"" "$0" | tr "\n" " " | grep -qF "src=\"js/jquery-1.11.1.min.js\" src=\"js/util.min.js\" src=\"js/alert.min.js\""' "$site/index.php"
check "publish: the element id replaces every placeholder" contains "$site/index.php" '<div id="Tabulon7">'
check "publish: the stylesheet is scoped to the element" contains "$site/index.php" '#Tabulon7 .table thead, #Tabulon7 .table tbody'
check "publish: no placeholder is left" lacks "$site/index.php" '$ID$'
check "publish: nothing else in the folder" \
  bash -c '[ "$(cd "$0" && find . -type f | sort | tr "\n" " ")" = "./index.php ./js/alert.min.js ./js/jquery-1.11.1.min.js ./js/util.min.js ./pv.tabulon.php " ]' "$site"

# Two folders that differ only in case, as a case-sensitive file system allows: the files go into the one named.
mkdir -p "$work/Case" "$work/case"
check "publish into a folder with capitals beside its lower-case twin" pagevane publish "$work/defaults.pvd" "$work/Case"
check "publish: the object's files land in the folder with capitals" \
  bash -c '[ -f "$0/Case/pv.tabulon.php" ] && [ -f "$0/Case/alert.min.js" ] && [ -z "$(ls -A "$0/case")" ]' "$work"

# A subfolder named with capitals: on a file system that tells case apart every address of the page must be a
# file under exactly that name, as a web server looks it up.
caps="$work/caps"
check "publish with a JS folder in capitals" pagevane publish "$work/defaults.pvd" "$caps" --folders 'JS|JS'
check "publish: every script address is a file, in the case the page writes it" bash -c '
  addresses=$(grep -o "src=\"[^\"]*\"" "$0/index.php" | sed -e "s/^src=\"//" -e "s/\"\$//")
  [ "$(echo $addresses)" = "JS/jquery-1.11.1.min.js JS/util.min.js JS/alert.min.js" ] || { echo "addresses: $addresses"; exit 1; }
  for a in $addresses; do [ -f "$0/$a" ] || { echo "no file $a"; exit 1; }; done
  [ ! -e "$0/js" ]' "$caps"

flat="$work/flat"
check "publish flat, under another page name" pagevane publish "$work/defaults.pvd" "$flat" --page start
check "publish flat: every file beside the page" \
  bash -c '[ "$(cd "$0" && ls | tr "\n" " ")" = "alert.min.js jquery-1.11.1.min.js pv.tabulon.php start.php util.min.js " ]' "$flat"
check "publish flat: the page's name is its title" same <(page_opening "$flat/start.php") <(opening_with_title start)
check "publish flat: scripts from the page's folder" contains "$flat/start.php" '<script type="text/javascript" src="jquery-1.11.1.min.js"></script>'
# The page runs as PHP: with no database reachable the runtime reports that inside the object's element.
( cd "$flat" && timeout 60 php start.php >"$work/run.html" 2>&1 )
check "publish flat: the page runs under PHP with the stylesheet and the element" \
  bash -c 'grep -qF "#Tabulon1 .table tr" "$0" && grep -qF "<div id=\"Tabulon1\">" "$0" && grep -qF "function mysqlSearch(form)" "$0" \
    && grep -qF "The data cannot be reached at the moment." "$0"' "$work/run.html"
check "publish refuses a page name with a folder" bash -c '! "$0" "$1" publish "$2" "$3" --page ../outside' \
  "$root/scripts/wine-run" "$exe" "$work/defaults.pvd" "$flat"
check "publish wrote nothing outside its folder" test ! -e "$work/outside.php"

tally_summary "publish suite" checks
status=$?
echo "$TALLY_PASSED passed, $TALLY_FAILED failed"
exit $status
