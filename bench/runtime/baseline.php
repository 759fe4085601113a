<?php
// The yardstick of the runtime benchmark: an otherwise empty page that connects and runs the statements the
// runtime sends for the requested case, fetching their rows and printing nothing.

mysqli_report(MYSQLI_REPORT_OFF);
$cases = json_decode(file_get_contents(__DIR__ . '/cases.json'), true);
$case = $cases[$_GET['case']];
$link = mysqli_init();
mysqli_real_connect($link, 'localhost', $case['user'], $case['password'], $case['database'], null, null,
    MYSQLI_CLIENT_FOUND_ROWS);
foreach (array('set NAMES "UTF8MB4"', "set collation_connection='utf8mb4_general_ci'",
    "set collation_server='utf8mb4_general_ci'", "set character_set_client='utf8mb4'",
    "set character_set_connection='utf8mb4'", "set character_set_results='utf8mb4'",
    "set character_set_server='utf8mb4'") as $statement) {
    mysqli_query($link, $statement);
}
mysqli_set_charset($link, 'utf8mb4');
foreach ($case['statements'] as $statement) {
    $prepared = mysqli_prepare($link, $statement['sql']);
    if ($statement['params']) {
        $values = array_column($statement['params'], 1);
        $prepared->bind_param(implode('', array_column($statement['params'], 0)), ...$values);
    }
    $prepared->execute();
    $meta = $prepared->result_metadata();
    $row = array_fill(0, $meta->field_count, null);
    $refs = array();
    foreach ($row as $i => $value) {
        $refs[$i] = &$row[$i];
    }
    $prepared->bind_result(...$refs);
    $rows = array();
    while ($prepared->fetch()) {
        $rows[] = array_values($row);
    }
    $prepared->close();
}
mysqli_close($link);
// With "bytes", the page also sends that many bytes, as much as the runtime's page, in the runtime's pieces.
$bytes = isset($_GET['bytes']) ? (int)$_GET['bytes'] : 0;
for (; $bytes > 0; $bytes -= 65536) {
    echo str_repeat('x', min($bytes, 65536));
}
