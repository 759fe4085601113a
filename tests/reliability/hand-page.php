<?php
// Writes the page that publishing writes (start-of-page block, then an HTML page with the object's body block)
// from a settings file of name=value lines, and the runtime beside it; for a site without a built host.
//   php hand-page.php SETTINGS RUNTIME FOLDER

if ($argc !== 4) {
    fwrite(STDERR, "usage: php hand-page.php SETTINGS RUNTIME FOLDER\n");
    exit(2);
}
list(, $settingsFile, $runtimeFile, $folder) = $argv;

$settings = array('m_nID' => '0', 'm_strFilter' => '', 'm_nRowsPerPage' => '10');
$fields = array();
foreach (preg_split('/\r?\n/', (string)file_get_contents($settingsFile)) as $line) {
    if ($line === '' || $line[0] === '#') {
        continue;
    }
    list($name, $value) = explode('=', $line, 2);
    if ($name === 'm_arrFields') {
        $fields[] = array_pad(explode('|', $value), 7, '');
    } else {
        $settings[$name] = $value;
    }
}
$get = function ($name) use ($settings) {
    return isset($settings[$name]) ? addcslashes($settings[$name], "'\\") : '';
};

$labels = array('add_record' => 'Add Record', 'reset_search' => 'Reset search', 'search' => 'Search', 'cancel' => 'Cancel',
    'save' => 'Save', 'saved' => 'Saved', 'delete' => 'Delete', 'edit' => 'Edit', 'deleted' => 'Deleted',
    'previous' => 'Previous', 'next' => 'Next', 'ok' => 'OK', 'no_results' => 'No result',
    'error_validate' => 'Please complete required fields => ');

$entries = array();
foreach ($fields as $f) {
    list($name, $title, $description, $required, $type, $listview, $extra) = $f;
    $entry = "'" . $name . "' => ['title' => '" . $title . "', 'placeholder' => '" . $description . "', 'type' => '" . $type
        . "', 'required' => " . ($required === 'yes' ? 'true' : 'false') . ", 'listview' => "
        . ($listview === 'yes' ? 'true' : 'false');
    if ($type === 'editbox' || $type === 'textarea') {
        $entry .= ", 'maxlength' => '" . $extra . "'";
    } elseif ($type === 'combobox') {
        $options = array();
        foreach (explode(',', $extra) as $option) {
            if ($option !== '') {
                $options[] = "'" . $option . "'";
            }
        }
        $entry .= ", 'options' => [" . implode(',', $options) . ']';
    }
    $entries[] = $entry . ']';
}

$lines = array('<?php', 'if (session_id() == "")', '{', '   session_start();', '}', 'require_once("pv.tabulon.php");', '?>',
    '<!DOCTYPE html>', '<html><head><meta charset="utf-8"><title>Contacts</title></head><body>',
    '<div id="$ID$">', '<?php', '$tabledit = new Tabulon();',
    "\$tabledit->mysql_database = '" . $get('m_strDatabase') . "';",
    "\$tabledit->mysql_host = '" . $get('m_strServer') . "';",
    "\$tabledit->mysql_user = '" . $get('m_strUsername') . "';",
    "\$tabledit->mysql_pass = '" . $get('m_strPassword') . "';",
    "\$tabledit->mysql_table = '" . $get('m_strTable') . "';",
    '$tabledit->mysql_filter = ' . ($settings['m_strFilter'] === '' ? "''" : $settings['m_strFilter']) . ';',
    "\$tabledit->mysql_primary_key = '" . $get('m_strPrimaryKey') . "';",
    '$tabledit->mysql_fields = [' . implode(",\r\n" . str_repeat(' ', 27), $entries) . '];',
    '$tabledit->items_per_page = ' . (int)$settings['m_nRowsPerPage'] . ';');
foreach ($labels as $key => $label) {
    $lines[] = "\$tabledit->labels['" . $key . "'] = '" . $label . "';";
}
$lines[] = '$tabledit->Render();';
$lines[] = '?>';
$page = implode("\r\n", $lines) . "\r\n</div>\r\n</body></html>\r\n";
$page = str_replace('$ID$', 'Tabulon' . (int)$settings['m_nID'], $page);
file_put_contents($folder . '/index.php', $page);

// The runtime as publishing writes it: UTF-8 with a byte-order mark and CR LF line ends.
$runtime = (string)file_get_contents($runtimeFile);
if (substr($runtime, 0, 3) === "\xEF\xBB\xBF") {
    $runtime = substr($runtime, 3);
}
file_put_contents($folder . '/pv.tabulon.php', "\xEF\xBB\xBF" . str_replace("\n", "\r\n", str_replace("\r\n", "\n", $runtime)));
