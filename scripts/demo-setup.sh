# shellcheck shell=bash
# Shared by scripts/demo and the browser suite: a private MariaDB with the demo table, the settings of a Tabulon
# object for it, the page published by pagevane.exe, and PHP's built-in web server in front of it.
# Source this file, call demo_init, then the steps; demo_stop_servers stops whatever demo_* started.

# shellcheck source=scripts/lib/lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib/lib.sh"

# demo_init ROOT WORK PAGEVANE: the repository, the folder that holds everything of this run, and pagevane.exe.
demo_init() {
  DEMO_ROOT=$1
  DEMO_WORK=$2
  DEMO_PAGEVANE=$3
  DEMO_DB_DIR=$DEMO_WORK/db
  DEMO_SOCKET=$DEMO_DB_DIR/mysqld.sock
  DEMO_SITE=$DEMO_WORK/site
  DEMO_SESSIONS=$DEMO_WORK/sessions
  DEMO_SETTINGS=$DEMO_WORK/settings.txt
  DEMO_DOCUMENT=$DEMO_WORK/page.pvd
  DEMO_DATABASE=tabulon_demo
  DEMO_TABLE=books
  DEMO_USER=tabulon_demo
  DEMO_PHP_PID=
  export MARIADB_PORT=${MARIADB_PORT:-$PORT_DEMO_DB}
  mkdir -p "$DEMO_WORK" "$DEMO_SESSIONS"
}

demo_sql() {
  db_sql "$DEMO_DB_DIR" --default-character-set=utf8mb4 "$@"
}

# Starts the private server unless it already answers; only a server started here is stopped later.
demo_start_db() {
  db_start "$DEMO_DB_DIR"
}

# The database user's password: made once, kept beside the data and readable by its owner only.
demo_password() {
  password_kept "$DEMO_WORK/db-password"
}

# demo_seed_db [--reset]: the database, its user and the table with its rows. An existing table keeps its rows
# (so a second run shows what the last one left) unless --reset asks for the original rows again.
demo_seed_db() {
  local reset=${1:-}
  db_create "$DEMO_DB_DIR" "$DEMO_DATABASE" utf8mb4_unicode_520_ci "$DEMO_USER" "$(demo_password)"
  if [ "$reset" = --reset ]; then
    demo_sql -e "DROP TABLE IF EXISTS $DEMO_DATABASE.$DEMO_TABLE"
  fi
  if [ -n "$(demo_sql -N -e "SHOW TABLES FROM $DEMO_DATABASE LIKE '$DEMO_TABLE'")" ]; then
    # A table made before the page count was a column gets it, empty, and keeps its rows.
    demo_sql "$DEMO_DATABASE" -e "ALTER TABLE $DEMO_TABLE ADD COLUMN IF NOT EXISTS pages SMALLINT UNSIGNED NULL AFTER published"
    return 0
  fi
  demo_sql "$DEMO_DATABASE" <<'SQL'
CREATE TABLE books (
  id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  title VARCHAR(120) NOT NULL,
  author VARCHAR(80) NOT NULL,
  genre VARCHAR(20) NOT NULL,
  available TINYINT(1) NOT NULL DEFAULT 0,
  published DATE NULL,
  pages SMALLINT UNSIGNED NULL,
  summary TEXT NULL
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_520_ci;

-- 295 made-up books with the keys 1 to 295 (so the key counter has no gap): every title is unique (20 x 15 combinations), authors and genres repeat.
-- Some have no publication date or no page count (NULL), as a table that grew over the years has.
INSERT INTO books (id, title, author, genre, available, published, pages, summary)
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 294)
SELECT
  i + 1,
  CONCAT(ELT(1 + i % 20, 'The Silent', 'A Winter', 'The Last', 'Night', 'The Glass', 'Under the', 'The Hidden',
             'Beyond the', 'Crème de la', 'The Paper', 'Año del', 'The Northern', 'Little', 'The Salt',
             'Über die', 'The Copper', 'Letters from the', 'Ørsted''s', 'The Iron', 'Songs of the'),
         ' ',
         ELT(1 + (i DIV 20) % 15, 'River', 'Garden', 'Lighthouse', 'Archive', 'Mountain', 'Harbour', 'Orchard',
             'Station', 'Forest', 'Kingdom', 'Café', 'Fjord', 'Desert', 'Island', 'Library')),
  ELT(1 + (i * 7) % 16, 'Zoë Brontë', 'José Álvarez', 'Søren Holm', 'Łucja Wójcik', 'Nguyễn Thị Lan', '村上 陽子',
      'Ольга Смирнова', 'Chloé Dubois', 'Björk Guðmundsdóttir', 'Ahmed Al-Farsi', 'Émile Durand', 'Ingrid Næss',
      'Mario Rossi', 'Anna Müller', 'Kwame Mensah', '吉田 花子'),
  ELT(1 + (i * 3) % 6, 'Fiction', 'Poetry', 'History', 'Science', 'Travel', 'Children'),
  i % 4 <> 0,
  IF(i % 9 = 4, NULL, DATE_ADD('1921-01-01', INTERVAL (i * 1237) % 36500 DAY)),
  IF(i % 6 = 1, NULL, 48 + (i * 53) % 900),
  CONCAT(ELT(1 + i % 5, 'A quiet story of a family and the house they cannot leave.',
             'Short chapters that follow one year in a small coastal town.',
             'An account of the people who built the railway across the mountains.',
             'A field guide written for curious readers rather than specialists.',
             'Letters, maps and notes collected over a lifetime of travel.'),
         IF(i % 3 = 0, CONCAT(' The second part returns to the same places decades later and asks what has',
                              ' changed, who stayed, and why the river still floods every spring. Readers',
                              ' have called it patient, funny and sometimes heartbreaking; the last chapter',
                              ' is set entirely in one afternoon.'), ''))
FROM n;

-- The newest five come first in the listing: texts in several scripts, some beyond the Basic Multilingual Plane.
INSERT INTO books (title, author, genre, available, published, pages, summary) VALUES
  ('Ελληνικά ποιήματα', 'Ελένη Παπαδοπούλου', 'Poetry', 1, '1998-06-01', NULL, 'Poems of the islands, in Greek.'),
  ('東京の夜', '村上 陽子', 'Fiction', 0, NULL, 212, '夜の東京を歩く三人の物語。'),
  ('Smörgåsbord & Crème brûlée', 'Ingrid Næss', 'Travel', 1, '2012-05-05', 184, 'Eating one''s way from Malmö to Lyon.'),
  ('Around the 🌍 in 80 Days', 'Émile Durand', 'Children', 1, '2019-09-09', 96, 'A retelling with 🚂, 🐘 and 🎈.'),
  ('Unicode 📚 — a reader''s guide', '吉田 花子', 'Science', 1, '2021-03-14', 340,
   'Characters beyond the Basic Multilingual Plane: 𝄞 🌍 📚 𠮷, and why a table must store them in utf8mb4.');
SQL
}

# demo_write_settings: the object's settings for the demo table, as pagevane import reads them.
# Fields are name|title|description|required|type|listview|extra; the summary is not shown in the list.
demo_write_settings() {
  local password
  password=$(demo_password)
  (umask 077 && cat >"$DEMO_SETTINGS") <<SETTINGS
# A Tabulon object on the demo table; pagevane import makes the document from it.
m_strServer=localhost
m_strUsername=$DEMO_USER
m_strPassword=$password
m_strDatabase=$DEMO_DATABASE
m_strTable=$DEMO_TABLE
m_strPrimaryKey=id
m_arrFields=id|No.||no|editbox|yes|10
m_arrFields=title|Title|The title as printed on the cover|yes|editbox|yes|120
m_arrFields=author|Author|Given name and family name|yes|editbox|yes|80
m_arrFields=genre|Genre||yes|combobox|yes|Fiction,Poetry,History,Science,Travel,Children
m_arrFields=available|On the shelf||no|checkbox|yes|
m_arrFields=published|Published|YYYY-MM-DD|no|date|yes|
m_arrFields=pages|Pages|The number of pages|no|editbox|yes|5
m_arrFields=summary|Summary|A few lines about the book|no|textarea|no|2000
m_nRowsPerPage=15
m_strFontName=Verdana, DejaVu Sans, sans-serif
m_nFontSize=9
m_crText=#2E3440
m_crHeader=#DCE6EE
m_crHeaderText=#1F3A4D
m_crRow=#FFFFFF
m_crRowAlternate=#F3F6F9
m_crBorder=#D8DEE4
m_crRequired=#FFF3C4
m_crFocus=#2385B3
m_crButtonBackground=#33658A
m_crButtonText=#FFFFFF
m_crButtonBorder=#2A5676
m_nButtonBorderWidth=1
m_nButtonBorderRadius=3
m_nButtonPaddingH=12
m_nButtonPaddingV=6
m_crButtonUpdateBackground=#A86400
m_crButtonUpdateBorder=#8C5300
m_crButtonDeleteBackground=#C23B4E
m_crButtonDeleteBorder=#A3303F
m_crEditorBackground=#FFFFFF
m_crEditorText=#2E3440
m_crEditorBorder=#B8C4CE
m_nEditorBorderWidth=1
m_nEditorBorderRadius=3
m_nEditorPaddingH=10
m_nEditorPaddingV=5
m_nCellPadding=8
m_nTextareaHeight=160
m_bBorderedTable=1
m_strLabelAddRecord=Add a book
m_strLabelNoResults=No books found
m_strLabelConfirmDelete=Delete this book?
SETTINGS
}

# Without a display wine-run starts one for the program; Wine's helpers then report the lost X connection when it
# ends, which says nothing about the program, so that line is dropped from its errors.
demo_pagevane() {
  "$DEMO_ROOT/scripts/wine-run" "$DEMO_PAGEVANE" "$@" 2> >(grep -v '^X connection to .* broken' >&2)
}

# demo_publish_page NAME PAGE [LINE...]: the settings with the given lines added, imported into NAME.pvd and
# published as PAGE.php into the site folder; scripts go into js/.
demo_publish_page() {
  local name=$1 page=$2
  shift 2
  (umask 077 && { cat "$DEMO_SETTINGS"; printf '%s\n' "$@"; } >"$DEMO_WORK/$name.settings")
  demo_pagevane import "$DEMO_WORK/$name.settings" "$DEMO_WORK/$name.pvd"
  demo_pagevane publish "$DEMO_WORK/$name.pvd" "$DEMO_SITE" --folders 'js|js' --title 'Books' --page "$page"
  [ -f "$DEMO_SITE/$page.php" ] || { echo "demo: pagevane publish wrote no $page.php" >&2; return 1; }
}

# The staff page's password, kept in the demo's folder.
demo_staff_password() {
  password_kept "$DEMO_WORK/staff-password"
}

# A fresh site: the public page index.php, which changes nothing, and the staff page of the same table, which
# adds, edits and deletes while the demo's own login (staff.php, in front of staff-page.php) holds.
demo_publish() {
  rm -rf "$DEMO_SITE"
  demo_publish_page public index m_bAllowAdd=0 m_bAllowEdit=0 m_bAllowDelete=0
  demo_publish_page page staff-page "m_strChangeCondition=!empty(\$_SESSION['tabulon_demo_staff'])"
  cp "$DEMO_ROOT/scripts/demo-staff.php" "$DEMO_SITE/staff.php"
  (umask 077 && php -r 'echo password_hash($argv[1], PASSWORD_DEFAULT);' "$(demo_staff_password)" \
    >"$DEMO_WORK/staff-password.hash")
}

# demo_start_php PORT LOG: PHP's built-in server for the site on 127.0.0.1, reaching MariaDB through its socket.
demo_start_php() {
  php_serve "$1" "$DEMO_SITE" "$2" \
    -d mysqli.default_socket="$DEMO_SOCKET" -d session.save_path="$DEMO_SESSIONS" \
    -d display_errors=1 -d error_reporting=-1 -d html_errors=0 -d log_errors=0
  DEMO_PHP_PID=$PHP_SERVER_PID
}

demo_stop_servers() {
  php_stop_started
  DEMO_PHP_PID=
  db_stop_started
}
