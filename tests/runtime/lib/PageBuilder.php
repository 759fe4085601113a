<?php
// Builds a test page the way publishing does: the start-of-page block, then the object's body block with its
// configuration, wrapped in a small HTML page; "$ID$" is replaced as the host replaces it.

class PageBuilder
{
    const ELEMENT_ID = 'tabulon1';
    const END_MARK = '<!--end of object-->';

    private static $labelKeys = array('add_record', 'reset_search', 'search', 'cancel', 'save', 'saved', 'delete',
        'edit', 'deleted', 'previous', 'next', 'ok', 'no_results', 'error_validate');

    // As the object writes it: with a session, none on a page that changes nothing, and only the session the visitor
    // brings on a page with a change condition.
    // A page that may change rows, or that has the export, holds its output back from the start.
    public static function startOfPage(array $s = array())
    {
        $access = self::access($s);
        $changes = $access['allow_add'] || $access['allow_edit'] || $access['allow_delete'];
        $open = $changes || !empty($s['allow_export']) ? array('<?php', 'ob_start();') : array('<?php');
        if (!$changes) {
            return self::lines(array_merge($open, array('require_once("pv.tabulon.php");', '?>')));
        }
        return self::lines(array_merge($open, array(
            $access['change_condition'] === '' ? 'if (session_id() == "")'
                : 'if (session_id() == "" && isset($_COOKIE[session_name()]))',
            '{',
            '   session_start();',
            '}',
            'require_once("pv.tabulon.php");',
            '?>',
        )));
    }

    // Who may change what, at the defaults where $s does not say: allow_add, allow_edit, allow_delete (booleans),
    // read_only_fields (names), change_condition and row_condition (PHP expressions, '' for none).
    private static function access(array $s)
    {
        return array_merge(array('allow_add' => true, 'allow_edit' => true, 'allow_delete' => true,
            'read_only_fields' => array(), 'change_condition' => '', 'row_condition' => ''), $s);
    }

    // The lines the object adds for the settings of who may change what that differ from their defaults.
    private static function accessLines(array $s)
    {
        $access = self::access($s);
        $text = '';
        foreach (array('allow_add', 'allow_edit', 'allow_delete') as $name) {
            if (!$access[$name]) {
                $text .= '$tabledit->' . $name . " = false;\r\n";
            }
        }
        if (count($access['read_only_fields']) > 0) {
            $names = array();
            foreach ($access['read_only_fields'] as $name) {
                $names[] = "'" . self::literal($name) . "'";
            }
            $text .= '$tabledit->read_only_fields = [' . implode(', ', $names) . "];\r\n";
        }
        foreach (array('change_condition', 'row_condition') as $name) {
            if ($access[$name] !== '') {
                $text .= '$tabledit->' . $name . ' = function () { return ' . $access[$name] . "; };\r\n";
            }
        }
        return $text;
    }

    // The lines of the lookups (lookups: field => array(table, key column, shown column)) and of
    // foreign_key_lookups, as the object writes them when they are set.
    private static function lookupLines(array $s)
    {
        $text = '';
        if (!empty($s['lookups'])) {
            $items = array();
            foreach ($s['lookups'] as $field => $parts) {
                $items[] = "'" . self::literal($field) . "' => ['" . implode("', '", array_map(array('self', 'literal'), $parts))
                    . "']";
            }
            $text .= '$tabledit->lookups = [' . implode(', ', $items) . "];\r\n";
        }
        if (!empty($s['foreign_key_lookups'])) {
            $text .= "\$tabledit->foreign_key_lookups = true;\r\n";
        }
        return $text;
    }

    // $s holds the designer's settings: database, server, username, password, table, filter (a PHP expression,
    // '' for none), primary_key, fields (each name, title, description, type, required, listview, extra as the
    // field editor stores them), rows_per_page, labels (by label key) and, when given, allow_export and export_bom.
    public static function body(array $s)
    {
        $text = self::lines(array(
            '<div id="$ID$">',
            '<?php',
            '$tabledit = new Tabulon();',
            "\$tabledit->mysql_database = '" . self::literal($s['database']) . "';",
            "\$tabledit->mysql_host = '" . self::literal($s['server']) . "';",
            "\$tabledit->mysql_user = '" . self::literal($s['username']) . "';",
            "\$tabledit->mysql_pass = '" . self::literal($s['password']) . "';",
            "\$tabledit->mysql_table = '" . self::literal($s['table']) . "';",
            '$tabledit->mysql_filter = ' . ($s['filter'] === '' ? "''" : $s['filter']) . ';',
            "\$tabledit->mysql_primary_key = '" . self::literal($s['primary_key']) . "';",
        ));
        $text .= self::fieldsArray($s['fields']);
        // A document from before options could be written "value=Text", whose options hold "=".
        if (isset($s['option_texts']) && $s['option_texts'] === false) {
            $text .= "\$tabledit->option_texts = false;\r\n";
        }
        $text .= '$tabledit->items_per_page = ' . (int)$s['rows_per_page'] . ";\r\n";
        $text .= self::accessLines($s);
        // The grid's features that the test turns on, each a line as the page code writes it: name => PHP value.
        foreach (isset($s['grid']) ? $s['grid'] : array() as $name => $value) {
            $text .= '$tabledit->' . $name . ' = ' . var_export($value, true) . ";\r\n";
        }
        $text .= self::lookupLines($s);
        foreach (self::$labelKeys as $key) {
            $label = isset($s['labels'][$key]) ? $s['labels'][$key] : '';
            $text .= "\$tabledit->labels['" . $key . "'] = '" . self::literal($label) . "';\r\n";
        }
        // The page's texts beyond the labels, as the page code writes those of a language other than English.
        foreach (isset($s['texts']) ? $s['texts'] : array() as $id => $value) {
            $text .= "\$tabledit->texts['" . $id . "'] = '" . self::literal($value) . "';\r\n";
        }
        // The grid's features that differ from today's page, as the page code writes them.
        if (!empty($s['allow_export'])) {
            $text .= "\$tabledit->allow_export = true;\r\n";
        }
        if (isset($s['export_bom']) && !$s['export_bom']) {
            $text .= "\$tabledit->export_bom = false;\r\n";
        }
        $text .= "\$tabledit->Render();\r\n?>\r\n</div>";
        return str_replace('$ID$', self::ELEMENT_ID, $text);
    }

    public static function page(array $settings)
    {
        return self::startOfPage($settings)
            . "<!DOCTYPE html>\r\n<html><head><meta charset=\"utf-8\"><title>Tabulon test</title></head><body>\r\n"
            . self::body($settings) . self::END_MARK . "\r\n</body></html>\r\n";
    }

    private static function fieldsArray(array $fields)
    {
        $text = '$tabledit->mysql_fields = [';
        $first = true;
        foreach ($fields as $f) {
            if (!$first) {
                $text .= str_repeat(' ', 27);
            }
            $first = false;
            $text .= "'" . $f['name'] . "' => ['title' => '" . self::literal($f['title']) . "', 'placeholder' => '"
                . self::literal($f['description']) . "', 'type' => '" . $f['type'] . "', 'required' => "
                . ($f['required'] === 'yes' ? 'true' : 'false') . ", 'listview' => "
                . ($f['listview'] === 'yes' ? 'true' : 'false');
            if ($f['type'] === 'editbox' || $f['type'] === 'textarea') {
                $text .= ", 'maxlength' => '" . $f['extra'] . "'";
            } elseif ($f['type'] === 'combobox') {
                $items = array();
                foreach (explode(',', $f['extra']) as $item) {
                    if ($item !== '') {
                        $items[] = "'" . self::literal($item) . "'";
                    }
                }
                $text .= ", 'options' => [" . implode(',', $items) . ']';
            }
            $text .= "],\r\n";
        }
        return rtrim($text, ",\r\n") . "];\r\n";
    }

    // A backslash before a quote or backslash carries such texts into the single-quoted literal.
    private static function literal($text)
    {
        return addcslashes($text, "'\\");
    }

    private static function lines(array $lines)
    {
        return implode("\r\n", $lines) . "\r\n";
    }

    // The runtime file as it is published, assembled from the sources in $sourceDir (by default the working
    // copy's) the way the build assembles it. A folder of an older revision that holds the one file instead is
    // published the way the build then did: UTF-8 with a byte-order mark and CR LF line ends.
    public static function publishRuntime($docroot, $sourceDir = null)
    {
        $sourceDir = $sourceDir === null ? dirname(__DIR__, 3) . '/runtime' : $sourceDir;
        $target = $docroot . '/pv.tabulon.php';
        if (is_file($sourceDir . '/pv.tabulon.php')) {
            $text = file_get_contents($sourceDir . '/pv.tabulon.php');
            if (substr($text, 0, 3) === "\xEF\xBB\xBF") {
                $text = substr($text, 3);
            }
            $text = str_replace("\n", "\r\n", str_replace("\r\n", "\n", $text));
            file_put_contents($target, "\xEF\xBB\xBF" . $text);
            return;
        }
        $command = 'cmake ' . escapeshellarg('-DOUT=' . $target) . ' ' . escapeshellarg('-DSOURCE_DIR=' . $sourceDir)
            . ' -P ' . escapeshellarg($sourceDir . '/assemble.cmake') . ' 2>&1';
        exec($command, $output, $status);
        if ($status !== 0) {
            throw new RuntimeException("assembling the runtime failed:\n" . implode("\n", $output));
        }
    }
}
