<?php
// Runtime benchmark: times the runtime's listing on a table of 1,000,000 rows (first page, a deep page, a page
// sorted by a text column, a search) against an empty page that runs the same statements, and against Adminer
// on the same table; compares PHP's peak memory per request on 10,000 and 1,000,000 rows.
// Run through scripts/bench-runtime, which starts the servers and sets the environment.

require __DIR__ . '/../../tests/runtime/lib/PageBuilder.php';
require __DIR__ . '/../../tests/runtime/lib/HttpClient.php';

$docroot = getenv('BENCH_DOCROOT');
$socket = getenv('BENCH_SOCKET');
$user = getenv('BENCH_USER');
$password = getenv('BENCH_PASSWORD');
$port = (int)getenv('BENCH_PORT');
$adminerPort = (int)getenv('BENCH_ADMINER_PORT');
$runs = (int)(getenv('BENCH_RUNS') ?: 15);
$database = 'tabulon_bench';
$sizes = array('small' => 10000, 'big' => 1000000);

mysqli_report(MYSQLI_REPORT_ERROR | MYSQLI_REPORT_STRICT);
$db = new mysqli('localhost', 'root', '', '', 0, $socket);
$db->query("CREATE DATABASE IF NOT EXISTS $database CHARACTER SET utf8mb4");
$db->select_db($database);
foreach ($sizes as $table => $count) {
    $have = $db->query("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = '$database' AND table_name = '$table'")
        ->fetch_row()[0];
    if ($have && (int)$db->query("SELECT COUNT(*) FROM `$table`")->fetch_row()[0] === $count) {
        continue;
    }
    fwrite(STDERR, "making the table $table of $count rows\n");
    $db->query("DROP TABLE IF EXISTS `$table`");
    $db->query("CREATE TABLE `$table` (id INT AUTO_INCREMENT PRIMARY KEY, name VARCHAR(100), city VARCHAR(100), notes TEXT,"
        . " active TINYINT NOT NULL DEFAULT 0, kind VARCHAR(20), born DATE, KEY (name)) CHARACTER SET utf8mb4");
    $db->query("INSERT INTO `$table` (name, city, notes, active, kind, born) SELECT CONCAT('Person ', seq),"
        . " CONCAT('City ', seq % 997), CONCAT('Note ', MD5(seq), ' ', REPEAT('x', seq % 100)), seq % 2, IF(seq % 3, 'a', 'b'),"
        . " '1950-01-01' + INTERVAL (seq % 20000) DAY FROM seq_1_to_$count");
    $db->query("ANALYZE TABLE `$table`");
}

$field = function ($name, $title, $type, $listview, $extra) {
    return array('name' => $name, 'title' => $title, 'description' => '', 'type' => $type, 'required' => 'no',
        'listview' => $listview, 'extra' => $extra);
};
$labels = array('add_record' => 'Add Record', 'reset_search' => 'Reset Search', 'search' => 'Search', 'cancel' => 'Cancel',
    'save' => 'Save', 'saved' => 'Saved', 'delete' => 'Delete', 'edit' => 'Edit', 'deleted' => 'Deleted',
    'previous' => 'Previous', 'next' => 'Next', 'ok' => 'OK', 'no_results' => 'No results', 'error_validate' => '');
PageBuilder::publishRuntime(__DIR__ . '/../../runtime/pv.tabulon.php', $docroot);
copy(__DIR__ . '/baseline.php', $docroot . '/baseline.php');
copy(__DIR__ . '/empty.php', $docroot . '/empty.php');
foreach ($sizes as $table => $count) {
    $page = PageBuilder::page(array('database' => $database, 'server' => 'localhost', 'username' => $user,
        'password' => $password, 'table' => $table, 'filter' => '', 'primary_key' => 'id', 'rows_per_page' => 10,
        'labels' => $labels, 'fields' => array(
            $field('id', 'No.', 'editbox', 'yes', '11'), $field('name', 'Name', 'editbox', 'yes', '100'),
            $field('city', 'City', 'editbox', 'yes', '100'), $field('notes', 'Notes', 'textarea', 'yes', '1000'),
            $field('active', 'Active', 'checkbox', 'yes', ''), $field('kind', 'Kind', 'combobox', 'yes', 'a,b'),
            $field('born', 'Born', 'date', 'yes', ''))));
    // The page reports PHP's peak memory after the object, outside its element.
    file_put_contents("$docroot/$table.php", $page . "<!--peak <?php echo memory_get_peak_usage(); ?> -->\r\n");
}

// Each case: the runtime's query string, the statements it sends (the yardstick runs the same), and Adminer's address.
$limit = 'LIMIT ?, ?';
$cases = array(
    'first page' => array('', array(
        array('sql' => "SELECT * FROM `%t` ORDER BY `id` DESC $limit", 'params' => array(array('i', 0), array('i', 10))),
        array('sql' => 'SELECT COUNT(*) FROM `%t`', 'params' => array())), '&order[0]=id&desc[0]=1'),
    'deep page (entry 990,000)' => array('entry=990000', array(
        array('sql' => "SELECT * FROM `%t` ORDER BY `id` DESC $limit", 'params' => array(array('i', 990000), array('i', 10))),
        array('sql' => 'SELECT COUNT(*) FROM `%t`', 'params' => array())), '&page=99000&order[0]=id&desc[0]=1'),
    'sorted by a text column' => array('sort=name:asc', array(
        array('sql' => "SELECT * FROM `%t` ORDER BY `name` ASC $limit", 'params' => array(array('i', 0), array('i', 10))),
        array('sql' => 'SELECT COUNT(*) FROM `%t`', 'params' => array())), '&order[0]=name'),
    'search' => array('q=' . urlencode('name:Person 12345'), array(
        array('sql' => "SELECT * FROM `%t` WHERE `name` LIKE ? ESCAPE '!' ORDER BY `id` DESC $limit",
            'params' => array(array('s', '%Person 12345%'), array('i', 0), array('i', 10))),
        array('sql' => "SELECT COUNT(*) FROM `%t` WHERE `name` LIKE ? ESCAPE '!'", 'params' => array(array('s', '%Person 12345%')))),
        '&where[0][col]=name&where[0][op]=' . urlencode('LIKE %%') . '&where[0][val]=' . urlencode('Person 12345')
        . '&order[0]=id&desc[0]=1'),
);
$yardstick = array();
foreach ($cases as $name => $case) {
    foreach ($sizes as $table => $count) {
        $statements = array();
        foreach ($case[1] as $s) {
            $statements[] = array('sql' => str_replace('%t', $table, $s['sql']), 'params' => $s['params']);
        }
        $yardstick[md5($name . $table)] = array('user' => $user, 'password' => $password, 'database' => $database,
            'statements' => $statements);
    }
}
file_put_contents("$docroot/cases.json", json_encode($yardstick));

$client = new HttpClient('127.0.0.1', $port);
$adminer = new HttpClient('127.0.0.1', $adminerPort);
list($status) = $adminer->post('/adminer.php', array(array('auth[driver]', 'server'), array('auth[server]', 'localhost'),
    array('auth[username]', $user), array('auth[password]', $password), array('auth[db]', $database)));
$adminerBase = '/adminer.php?server=localhost&username=' . urlencode($user) . '&db=' . $database . '&select=big&limit=10';
list($status, $body) = $adminer->get($adminerBase);
if ($status !== 200 || strpos($body, 'Person ') === false) {
    fwrite(STDERR, "Adminer did not show the table (status $status); its figures are left out\n");
    $adminer = null;
}

$time = function (HttpClient $c, $path, &$body = null) {
    $start = microtime(true);
    list($status, $body) = $c->get($path);
    $elapsed = microtime(true) - $start;
    if ($status !== 200) {
        throw new RuntimeException("$path answered $status");
    }
    return $elapsed;
};
$median = function (array $values) {
    sort($values);
    $n = count($values);
    return $n % 2 ? $values[intdiv($n, 2)] : ($values[$n / 2 - 1] + $values[$n / 2]) / 2;
};
$peak = function ($body) {
    return preg_match('/<!--peak (\d+) -->/', $body, $m) ? (int)$m[1] : -1;
};

$emptyTimes = array();
for ($i = 0; $i < $runs; $i++) {
    $emptyTimes[] = $time($client, '/empty.php');
}
printf("runtime benchmark, %d timed requests per figure (medians), table of %s rows\n", $runs, number_format($sizes['big']));
printf("empty PHP page: %.2f ms\n\n", 1000 * $median($emptyTimes));
printf("%-27s %10s %10s %7s %10s %7s %10s %8s %12s %12s %9s\n", 'case', 'runtime', 'yardstick', 'ratio', '+bytes', 'ratio',
    'Adminer', 'Adm/run', 'peak 10k', 'peak 1M', 'page size');
$worst = 0;
foreach ($cases as $name => $case) {
    $query = $case[0] === '' ? '' : '?' . $case[0];
    $times = array('runtime' => array(), 'yardstick' => array(), 'bytes' => array(), 'adminer' => array());
    $peaks = array();
    foreach ($sizes as $table => $count) {
        $time($client, "/$table.php$query", $body);
        if (strpos($body, '<div class="header">') === false || strpos($body, 'Warning') !== false) {
            throw new RuntimeException("the runtime page of $table did not list:\n" . $body);
        }
        $peaks[$table] = $peak($body);
        $size = strlen($body);
    }
    for ($i = 0; $i < $runs + 2; $i++) {
        $r = $time($client, "/big.php$query", $body);
        $y = $time($client, '/baseline.php?case=' . md5($name . 'big'));
        $b = $time($client, '/baseline.php?case=' . md5($name . 'big') . '&bytes=' . $size);
        $a = $adminer ? $time($adminer, $adminerBase . $case[2]) : 0;
        if ($i >= 2) {
            $times['runtime'][] = $r;
            $times['yardstick'][] = $y;
            $times['bytes'][] = $b;
            $times['adminer'][] = $a;
        }
    }
    $r = $median($times['runtime']);
    $y = $median($times['yardstick']);
    $b = $median($times['bytes']);
    $a = $median($times['adminer']);
    $worst = max($worst, $r / $y);
    $worstBytes = max(isset($worstBytes) ? $worstBytes : 0, $r / $b);
    printf("%-27s %7.1f ms %7.1f ms %7.3f %7.1f ms %7.3f %s %s %8.1f KiB %8.1f KiB %5.0f KiB\n", $name, 1000 * $r, 1000 * $y,
        $r / $y, 1000 * $b, $r / $b, $adminer ? sprintf('%7.1f ms', 1000 * $a) : '         -',
        $adminer ? sprintf('%8.2f', $a / $r) : '       -', $peaks['small'] / 1024, $peaks['big'] / 1024, $size / 1024);
}
printf("\nratio: runtime / (same statements + empty page); +bytes: the yardstick also sending as many bytes as the runtime's page\n");
printf("worst ratio %.3f, worst ratio against +bytes %.3f (target at most 1.15)\n", $worst, $worstBytes);
