<?php
// Export benchmark: the runtime's CSV file of a whole table (every column listed, in the listing's default order)
// against the MariaDB client writing the same rows in batch mode, both to /dev/null, with PHP's peak memory of the
// export on 10,000 and on 1,000,000 rows. Prints the figures and a pass or fail per target; exits 1 when one fails.
// Run through scripts/bench-runtime --export (or after the listing's figures), which starts the servers and sets
// the environment.

require __DIR__ . '/../../tests/runtime/lib/PageBuilder.php';
require __DIR__ . '/tables.php';

$docroot = getenv('BENCH_DOCROOT');
$work = getenv('BENCH_WORK');
$socket = getenv('BENCH_SOCKET');
$user = getenv('BENCH_USER');
$password = getenv('BENCH_PASSWORD');
$port = (int)getenv('BENCH_PORT');
$runs = (int)(getenv('BENCH_RUNS') ?: 5);
$database = 'tabulon_bench';
// The export is no more than this many times the client's time, and its peak memory on 1,000,000 rows no more
// than this many times that on 10,000.
$timeTarget = 1.3;
$memoryTarget = 1.1;

mysqli_report(MYSQLI_REPORT_ERROR | MYSQLI_REPORT_STRICT);
$db = new mysqli('localhost', 'root', '', $database, 0, $socket);
$counts = array('rows_10k' => 10000, 'rows_1m' => 1000000);
bench_tables($db, $database, $counts, "$work/tables.json");

$columns = array('id' => 'No.', 'name' => 'Name', 'city' => 'City', 'notes' => 'Notes', 'active' => 'Active',
    'kind' => 'Kind', 'born' => 'Born');
$types = array('notes' => 'textarea', 'active' => 'checkbox', 'kind' => 'combobox', 'born' => 'date');
$fields = array();
foreach ($columns as $name => $title) {
    $type = isset($types[$name]) ? $types[$name] : 'editbox';
    $fields[] = array('name' => $name, 'title' => $title, 'description' => '', 'type' => $type, 'required' => 'no',
        'listview' => 'yes', 'extra' => $type === 'combobox' ? 'a,b' : ($type === 'date' || $type === 'checkbox' ? '' : '100'));
}
PageBuilder::publishRuntime($docroot);
$peakFile = function ($table) use ($work) {
    return "$work/export-peak-$table.txt";
};
foreach ($counts as $table => $count) {
    $page = PageBuilder::page(array('database' => $database, 'server' => 'localhost', 'username' => $user,
        'password' => $password, 'table' => $table, 'filter' => '', 'primary_key' => 'id', 'rows_per_page' => 10,
        'labels' => array(), 'fields' => $fields, 'allow_export' => true, 'export_bom' => false));
    // The file is the whole answer, so PHP's peak memory goes to a file of its own when the request ends.
    $page = str_replace("ob_start();\r\n", "ob_start();\r\nregister_shutdown_function(function () { file_put_contents("
        . var_export($peakFile($table), true) . ", memory_get_peak_usage()); });\r\n", $page);
    file_put_contents("$docroot/export-$table.php", $page);
}

// Seconds that $command took; its standard output goes to $out.
$run = function (array $command, $out) {
    $start = microtime(true);
    $process = proc_open($command, array(0 => array('file', '/dev/null', 'r'), 1 => array('file', $out, 'w'),
        2 => array('pipe', 'w')), $pipes);
    $errors = stream_get_contents($pipes[2]);
    fclose($pipes[2]);
    $status = proc_close($process);
    $elapsed = microtime(true) - $start;
    if ($status !== 0) {
        throw new RuntimeException(implode(' ', $command) . " failed ($status): $errors");
    }
    return $elapsed;
};
$export = function ($table, $out) use ($run, $port) {
    return $run(array('curl', '--silent', '--fail', '--output', $out, "http://127.0.0.1:$port/export-$table.php?action=export"),
        '/dev/null');
};
$client = function ($table, $out) use ($run, $socket, $user, $password, $database, $columns) {
    return $run(array('mariadb', '--no-defaults', "--socket=$socket", "--user=$user", "--password=$password", '--batch',
        $database, '-e', 'SELECT ' . implode(', ', array_keys($columns)) . " FROM `$table` ORDER BY id DESC"), $out);
};
$median = function (array $values) {
    sort($values);
    $n = count($values);
    return $n % 2 ? $values[intdiv($n, 2)] : ($values[$n / 2 - 1] + $values[$n / 2]) / 2;
};
$peak = function ($table) use ($peakFile) {
    clearstatcache();
    return is_file($peakFile($table)) ? (int)file_get_contents($peakFile($table)) : -1;
};

// Once untimed into files: the export holds every row, as the client does, and both are compiled and cached.
$peaks = array();
foreach ($counts as $table => $count) {
    @unlink($peakFile($table));
    $file = "$work/export-$table.csv";
    $export($table, $file);
    $lines = 0;
    $handle = fopen($file, 'r');
    $first = fgets($handle);
    $second = fgets($handle);
    while (fgets($handle) !== false) {
        $lines++;
    }
    fclose($handle);
    if ($first !== "No.,Name,City,Notes,Active,Kind,Born\r\n" || $lines + 1 !== $count
        || strpos($second, "$count,Person $count,") !== 0) {
        throw new RuntimeException("the export of $table is not the whole table: " . var_export(array($first, $second,
            $lines + 1), true));
    }
    $sizes[$table] = filesize($file);
    unlink($file);
    // The peak of a request that finds the runtime compiled and cached, as a site's requests do.
    $export($table, '/dev/null');
    $peaks[$table] = $peak($table);
}
$client('rows_1m', '/dev/null');

$times = array('export' => array(), 'client' => array());
for ($i = 0; $i < $runs; $i++) {
    // Turn and turn about, so that neither always finds the database as the other left it.
    $times['export'][] = $export('rows_1m', '/dev/null');
    $peaks['rows_1m'] = max($peaks['rows_1m'], $peak('rows_1m'));
    $times['client'][] = $client('rows_1m', '/dev/null');
}
$exportTime = $median($times['export']);
$clientTime = $median($times['client']);
$ratio = $exportTime / $clientTime;
$memoryRatio = $peaks['rows_1m'] / $peaks['rows_10k'];

printf("\nexport benchmark: rows_1m of 1,000,000 rows, 7 columns, medians of %d timed runs (after one untimed)\n", $runs);
printf("  runtime's export   %8.3f s  (%s bytes, PHP peak %.1f KiB; on 10,000 rows %.1f KiB)\n", $exportTime,
    number_format($sizes['rows_1m']), $peaks['rows_1m'] / 1024, $peaks['rows_10k'] / 1024);
printf("  mariadb --batch    %8.3f s\n", $clientTime);
printf("\ntargets\n");
$failed = 0;
foreach (array(
    array('export time', $ratio <= $timeTarget, sprintf('%.3f of the client\'s (at most %.1f)', $ratio, $timeTarget)),
    array('export memory', $memoryRatio <= $memoryTarget, sprintf('peak on 1,000,000 rows %.3f of that on 10,000 (at most %.1f)',
        $memoryRatio, $memoryTarget)),
) as $result) {
    printf("  %-4s %s: %s\n", $result[1] ? 'pass' : 'FAIL', $result[0], $result[2]);
    $failed += $result[1] ? 0 : 1;
}
printf("%s\n", $failed ? "$failed target(s) failed" : 'every target measured passed');
exit($failed ? 1 : 0);
