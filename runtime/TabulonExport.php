<?php
// The listing's view as a CSV file (RFC 4180): every row that the listing's search and filter give, in its order,
// the listed fields with their titles as the header row, each value as stored or by the name the listing gives it.
// The file is the whole answer: the page's start block holds its output back, and the export drops it.
class TabulonExport
{
    // Rows are written in pieces of about this many bytes.
    const PIECE_BYTES = 65536;

    private $db;
    private $table;
    private $listing;
    private $fields;
    private $started = false;

    public function __construct($db, $table, $listing, $fields)
    {
        $this->db = $db;
        $this->table = $table;
        $this->listing = $listing;
        $this->fields = $fields;
    }

    // Why the page cannot answer with a file now, '' when it can: the page must not have sent anything yet, and
    // what it has printed must be held back (the start block of a page with the export on holds it).
    public static function unavailable()
    {
        if (headers_sent($file, $line)) {
            error_log('Tabulon: the export cannot send its file: the page sent output first (' . $file . ':' . $line
                . ')');
            return TabulonMessages::text('export_unavailable');
        }
        return '';
    }

    // Whether the file has begun: from then on the answer is the file, whatever happens.
    public function started()
    {
        return $this->started;
    }

    // Sends the file and returns true, or returns the alert of why it could not (nothing sent then). $bom starts
    // the file with a byte order mark, which spreadsheet programs take as the sign of UTF-8.
    public function send($bom)
    {
        $view = $this->listing->export_view();
        if ($view === null) {
            return TabulonHtml::danger_alert(TabulonRefusal::unreadable('listing_unreadable', 0, $this->table->error()));
        }
        $result = null;
        if ($view['sql'] !== '') {
            $result = $this->db->stream($view['sql']);
            if (is_array($result)) {
                return TabulonHtml::danger_alert(TabulonRefusal::unreadable('listing_unreadable', $result['errno'],
                    $result['error']));
            }
        }
        $this->started = true;
        self::start_file($this->table->name());
        $titles = array();
        foreach ($view['shown'] as $name) {
            $titles[] = self::field(TabulonHtml::plain_text(isset($this->fields[$name]['title'])
                ? TabulonHtml::text($this->fields[$name]['title']) : ''));
        }
        $piece = ($bom ? "\xEF\xBB\xBF" : '') . implode(',', $titles) . "\r\n";
        if ($result !== null) {
            $piece = $this->write_rows($result, $view['shown'], $view['looked_up'], $piece);
        }
        echo $piece;
        flush();
        return true;
    }

    // The rows of $result after $piece, which they are written in pieces after; returns the last piece unsent.
    // A field with a lookup is written as the text its referenced row shows (read after the columns, see
    // TabulonListing::export_view), or as stored where that row is missing; a value with a name (see
    // TabulonListing::value_names) by its name; any other by how its column holds it: numbers, dates and times as
    // they are (none holds a character that needs quoting or can start a formula, and a negative number stays a
    // number), text through field(), bytes as text when they are UTF-8.
    private function write_rows($result, $shown, $looked_up, $piece)
    {
        $count = count($shown);
        $kinds = array();
        $names = array();
        foreach ($shown as $i => $name) {
            $column = $this->table->column($name);
            $kinds[$i] = $column !== null && ($column['number'] || $column['bit'] || in_array($column['type'],
                array('date', 'datetime', 'timestamp', 'time', 'year'), true)) ? 0 : ($column !== null
                && $column['binary'] ? 2 : 1);
            $names[$i] = $this->listing->value_names($name);
        }
        $limit = (int)ini_get('max_execution_time');
        $link = $this->db->link();
        while (($row = mysqli_fetch_row($result)) !== null && $row !== false) {
            $written = array();
            if (count($looked_up) > 0) {
                foreach ($looked_up as $i => $text) {
                    if ($row[$text] !== null) {
                        $written[$i] = self::field(substr($row[$text], 1));
                    }
                }
                $row = array_slice($row, 0, $count);
            }
            foreach ($row as $i => $value) {
                if ($value === null) {
                    continue;
                }
                if (isset($written[$i])) {
                    $row[$i] = $written[$i];
                    continue;
                }
                if (isset($names[$i][$value])) {
                    $row[$i] = self::field($names[$i][$value]);
                    continue;
                }
                if ($kinds[$i] === 0) {
                    continue;
                }
                if ($kinds[$i] === 2 && !preg_match('//u', $value)) {
                    $row[$i] = '0x' . bin2hex($value);
                    continue;
                }
                $row[$i] = self::field($value);
            }
            $piece .= implode(',', $row) . "\r\n";
            if (strlen($piece) >= self::PIECE_BYTES) {
                echo $piece;
                flush();
                $piece = '';
                if ($limit > 0) {
                    // The time limit counts from the last piece: a long file runs as long as its rows keep coming.
                    set_time_limit($limit);
                }
            }
        }
        $errno = mysqli_errno($link);
        if ($errno !== 0) {
            // The file has begun and cannot turn into an alert: its last line says it is cut short.
            error_log('Tabulon: the export stopped after part of its rows: ' . $errno . ' ' . mysqli_error($link));
            $piece .= self::field(TabulonMessages::text('export_cut')) . "\r\n";
        }
        mysqli_free_result($result);
        return $piece;
    }

    // One text field as RFC 4180 writes it: in quotes, with its quotes doubled, when it holds a comma, a quote, a line
    // break or a semicolon (the separator spreadsheet programs of many languages split at). A text that a
    // spreadsheet would take for a formula (one that starts with "=", "+", "-", "@", a TAB or a CR) is written
    // with an apostrophe before it, so that it opens as the text it is.
    public static function field($value)
    {
        $value = (string)$value;
        if ($value === '') {
            // An empty text in quotes, where NULL is an empty field: the two stay apart.
            return '""';
        }
        if (strpos("=+-@\t\r", $value[0]) !== false) {
            $value = "'" . $value;
        }
        if (strpbrk($value, ",\"\r\n;") !== false) {
            return '"' . str_replace('"', '""', $value) . '"';
        }
        return $value;
    }

    // The answer's head: a CSV file to save under the table's name, which no cache keeps; whatever the page printed
    // before is dropped.
    private static function start_file($table)
    {
        // A buffer that cannot be dropped (one a site started without letting it be removed) ends the loop.
        while (ob_get_level() > 0 && @ob_end_clean()) {
        }
        $limit = (int)ini_get('max_execution_time');
        if ($limit > 0) {
            set_time_limit($limit);
        }
        header('Content-Type: text/csv; charset=utf-8');
        header('Content-Disposition: attachment; filename="' . self::ascii_file_name($table) . '"; filename*=UTF-8\'\''
            . rawurlencode(self::file_name($table)));
        header('Cache-Control: private, no-store, no-cache, must-revalidate');
        header('Pragma: no-cache');
        header('Expires: 0');
        header('X-Content-Type-Options: nosniff');
    }

    // The table's name as a file name: without the characters file systems refuse or read as a path, and never
    // empty; ".csv" after it.
    public static function file_name($table)
    {
        $name = trim(preg_replace('/[\x00-\x1F\x7F\/\\\\:*?"<>|]+/', '_', (string)$table), " ._");
        if (!preg_match('//u', $name)) {
            $name = '';
        }
        return ($name === '' ? 'export' : $name) . '.csv';
    }

    // The same in plain ASCII letters, digits, "-" and "_", for browsers that do not read filename*.
    public static function ascii_file_name($table)
    {
        $name = trim(preg_replace('/[^A-Za-z0-9_-]+/', '_', (string)$table), '_');
        return ($name === '' ? 'export' : $name) . '.csv';
    }
}
