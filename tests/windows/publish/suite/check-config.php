<?php
// Runs a body block with a stand-in runtime class and checks that every text arrived unchanged: the texts of
// quotes.settings, or with "awkward" as the second argument those of awkward.settings.
class Tabulon
{
    public $labels = [];
    public function Render() { $GLOBALS['config'] = get_object_vars($this); }
}
ob_start();
include $argv[1];
ob_end_clean();
$raw = ($argv[2] ?? '') === 'awkward'
    ? "it's \\ a\r\nb\rc\nd \u{2028} \u{2029} </script> </SCRIPT > </ScRiPt <!--<script> \t\x01\x08\x0b\x0c\x1b\x1f\x7f\u{85}\u{9f} end\\"
    : "it's a \\ test \\' end\\";
$c = $GLOBALS['config'];
$expected = [
    'mysql_host' => $raw, 'mysql_user' => $raw, 'mysql_pass' => $raw, 'mysql_database' => $raw,
    'mysql_table' => $raw, 'mysql_primary_key' => $raw,
    'mysql_filter' => "status = 'open' AND path = 'C:\\\\'",
    'mysql_fields' => [
        $raw => ['title' => $raw, 'placeholder' => $raw, 'type' => 'editbox', 'required' => true, 'listview' => true, 'maxlength' => $raw],
        'choice' => ['title' => "Choice's \\", 'placeholder' => $raw, 'type' => 'combobox', 'required' => true, 'listview' => false,
                     'options' => ["it's", "a \\", "test \\' end\\"]],
    ],
    'items_per_page' => 10,
];
foreach (['add_record', 'reset_search', 'search', 'cancel', 'save', 'saved', 'delete', 'edit', 'deleted', 'previous', 'next',
          'ok', 'no_results', 'error_validate'] as $key) {
    $expected['labels'][$key] = $raw;
}
$failed = 0;
foreach ($expected as $name => $value) {
    if (($c[$name] ?? null) !== $value) {
        fwrite(STDERR, "$name: expected " . var_export($value, true) . ", got " . var_export($c[$name] ?? null, true) . "\n");
        $failed++;
    }
}
exit($failed ? 1 : 0);
