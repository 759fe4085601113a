<?php
// Runtime benchmark: the runtime's listing against Adminer on the same table and server, request for request,
// for the first page, a deep page (the last page but one), a page sorted by an indexed text column, one sorted by
// a column without an index, and a search; an address past the end against the last page; each kind of finding
// (bench/runtime/finding.php); then the two ways of reading a page (the plain limited statement and the count, or
// the keys first and then their rows), timed on the database itself for deep pages and searches (all of these in
// bench/runtime/listing.php); and a listing with a lookup against a floor page with the same join
// (bench/runtime/lookups.php).
// Prints the figures and a pass or fail per target; exits 1 when a target fails.
// Run through scripts/bench-runtime, which starts the servers and sets the environment.

require __DIR__ . '/../../tests/runtime/lib/PageBuilder.php';
require __DIR__ . '/../../tests/runtime/lib/HttpClient.php';
require __DIR__ . '/tables.php';

$docroot = getenv('BENCH_DOCROOT');
$socket = getenv('BENCH_SOCKET');
$user = getenv('BENCH_USER');
$password = getenv('BENCH_PASSWORD');
$port = (int)getenv('BENCH_PORT');
$adminerPort = (int)getenv('BENCH_ADMINER_PORT');
$runs = (int)(getenv('BENCH_RUNS') ?: 5);
$rows = (int)(getenv('BENCH_ROWS') ?: 1000000);
$database = 'tabulon_bench';
$perPage = 10;

// The table measured, the table of 1,000,000 rows that a larger one is compared with, and a small one whose
// PHP peak memory is the reference for flat memory.
$names = array(10000 => 'rows_10k', 1000000 => 'rows_1m', 10000000 => 'rows_10m');
if (!isset($names[$rows])) {
    fwrite(STDERR, "bench-runtime: the table has 1,000,000 or 10,000,000 rows\n");
    exit(2);
}
$main = $names[$rows];
$counts = array('rows_10k' => 10000, 'rows_1m' => 1000000, $main => $rows);

mysqli_report(MYSQLI_REPORT_ERROR | MYSQLI_REPORT_STRICT);
$db = new mysqli('localhost', 'root', '', $database, 0, $socket);
$made = bench_tables($db, $database, $counts, getenv('BENCH_WORK') . '/tables.json');

$field = function ($name, $title, $type, $listview, $extra) {
    return array('name' => $name, 'title' => $title, 'description' => '', 'type' => $type, 'required' => 'no',
        'listview' => $listview, 'extra' => $extra);
};
$labels = array('add_record' => 'Add Record', 'reset_search' => 'Reset Search', 'search' => 'Search', 'cancel' => 'Cancel',
    'save' => 'Save', 'saved' => 'Saved', 'delete' => 'Delete', 'edit' => 'Edit', 'deleted' => 'Deleted',
    'previous' => 'Previous', 'next' => 'Next', 'ok' => 'OK', 'no_results' => 'No results', 'error_validate' => '');
PageBuilder::publishRuntime($docroot);
// The runtime's page of a table, connecting to $server (the socket for "localhost", else "host:port").
$publish = function ($table, $server, $file) use ($database, $user, $password, $perPage, $labels, $field, $docroot) {
    $page = PageBuilder::page(array('database' => $database, 'server' => $server, 'username' => $user,
        'password' => $password, 'table' => $table, 'filter' => '', 'primary_key' => 'id', 'rows_per_page' => $perPage,
        'labels' => $labels, 'fields' => array(
            $field('id', 'No.', 'editbox', 'yes', '11'), $field('name', 'Name', 'editbox', 'yes', '100'),
            $field('city', 'City', 'editbox', 'yes', '100'), $field('notes', 'Notes', 'textarea', 'yes', '1000'),
            $field('active', 'Active', 'checkbox', 'yes', ''), $field('kind', 'Kind', 'combobox', 'yes', 'a,b'),
            $field('born', 'Born', 'date', 'yes', ''))));
    // The page reports PHP's peak memory after the object, outside its element.
    file_put_contents("$docroot/$file.php", $page . "<!--peak <?php echo memory_get_peak_usage(); ?> -->\r\n");
};
foreach ($counts as $table => $count) {
    $publish($table, 'localhost', $table);
}

// The offset of the last page but one of a listing of $count rows.
$lastButOne = function ($count) use ($perPage) {
    return ((int)ceil($count / $perPage) - 2) * $perPage;
};
// Each case: the runtime's query string, Adminer's and the floor page's, for a table of $count rows.
$cases = array(
    'first page' => function ($count) {
        return array('', '&order[0]=id&desc[0]=1', '');
    },
    'deep page (last but one)' => function ($count) use ($lastButOne, $perPage) {
        $entry = $lastButOne($count);
        return array("entry=$entry", '&page=' . ($entry / $perPage) . '&order[0]=id&desc[0]=1', "entry=$entry");
    },
    'sorted, indexed text' => function ($count) {
        return array('sort=name:asc', '&order[0]=name', 'sort=name');
    },
    'sorted, no index' => function ($count) {
        return array('sort=city:asc', '&order[0]=city', 'sort=city');
    },
    'search' => function ($count) {
        // Eleven rows on 1,000,000 (111 on 10,000,000); as many on the small table.
        $search = $count < 1000000 ? 'Person 123' : 'Person 12345';
        return array('q=' . urlencode("name:$search"), '&where[0][col]=name&where[0][op]=' . urlencode('LIKE %%')
            . '&where[0][val]=' . urlencode($search) . '&order[0]=id&desc[0]=1', 'q=' . urlencode($search));
    },
);
$targets = array('first page' => 1.0, 'deep page (last but one)' => 1.0, 'sorted, indexed text' => 1.0,
    'sorted, no index' => 1.0, 'search' => 1.0);

$client = new HttpClient('127.0.0.1', $port);
// Adminer logged in to $server ("localhost" for the socket, or "host:port"); null when it does not show the table.
$adminerLogin = function ($server) use ($adminerPort, $user, $password, $database, $perPage) {
    if (!$adminerPort) {
        return null;
    }
    $adminer = new HttpClient('127.0.0.1', $adminerPort);
    $adminer->post('/adminer.php', array(array('auth[driver]', 'server'), array('auth[server]', $server),
        array('auth[username]', $user), array('auth[password]', $password), array('auth[db]', $database)));
    list($status, $body) = $adminer->get('/adminer.php?server=' . urlencode($server) . '&username=' . urlencode($user)
        . '&db=' . $database . '&select=rows_10k&limit=' . $perPage);
    if ($status !== 200 || strpos($body, 'Person ') === false) {
        fwrite(STDERR, "Adminer on $server did not show the table (status $status); its figures are left out\n");
        return null;
    }
    return $adminer;
};
$adminer = $adminerLogin('localhost');
$adminerBase = function ($table, $server = 'localhost') use ($user, $database, $perPage) {
    return '/adminer.php?server=' . urlencode($server) . '&username=' . urlencode($user) . '&db=' . $database
        . '&select=' . $table . '&limit=' . $perPage;
};

// One request: its time in seconds; the body in $body. Anything but a page of rows is an error.
$time = function (HttpClient $c, $path, &$body = null) {
    $start = microtime(true);
    list($status, $body) = $c->get($path);
    $elapsed = microtime(true) - $start;
    if ($status !== 200) {
        throw new RuntimeException("$path answered $status");
    }
    return $elapsed;
};
$runtimePage = function ($table, $query, &$body = null) use ($client, $time, $perPage) {
    $elapsed = $time($client, "/$table.php" . ($query === '' ? '' : "?$query"), $body);
    if (strpos($body, '<div class="header">') === false || strpos($body, 'Warning') !== false
        || substr_count($body, '<tr><td>') !== $perPage) {
        throw new RuntimeException("the runtime's page $table?$query did not list a page of rows:\n" . substr($body, 0, 4000));
    }
    return $elapsed;
};
$adminerPage = function ($table, $query, &$body = null) use ($adminer, $adminerBase, $time, $perPage) {
    $elapsed = $time($adminer, $adminerBase($table) . $query, $body);
    if (substr_count($body, 'Person ') < $perPage) {
        throw new RuntimeException("Adminer's page $table$query did not list a page of rows:\n" . substr($body, 0, 4000));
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
$ms = function ($seconds) {
    return sprintf('%.1f ms', 1000 * $seconds);
};
$kib = function ($bytes) {
    return sprintf('%.1f KiB', $bytes / 1024);
};
$results = array();
$verdict = function ($name, $ok, $figures) use (&$results) {
    $results[] = array($name, $ok, $figures);
};

// The floor page of a listing (bench/runtime/floor.php): the least any listing must do.
copy(__DIR__ . '/floor.php', "$docroot/floor.php");
$floorClient = new HttpClient('127.0.0.1', $port);
$floorPage = function ($file, $query) use ($floorClient, $time, $perPage) {
    $elapsed = $time($floorClient, "/$file.php" . ($query === '' ? '' : "?$query"), $body);
    if (substr_count($body, '<tr><td>') !== $perPage || strpos($body, '<div class="pages">') === false) {
        throw new RuntimeException("the floor page $file?$query did not list a page of rows:\n" . substr($body, 0, 4000));
    }
    return $elapsed;
};

// BENCH_LOOKUPS_ONLY=1 (scripts/bench-runtime --lookups) measures the lookup listing alone.
if (getenv('BENCH_LOOKUPS_ONLY') !== '1') {
    require __DIR__ . '/listing.php';
}
require __DIR__ . '/lookups.php';

printf("\ntargets\n");
$failed = 0;
foreach ($results as $result) {
    list($name, $ok, $figures) = $result;
    printf("  %-4s %s: %s\n", $ok === null ? '-' : ($ok ? 'pass' : 'FAIL'), $name, $figures);
    $failed += $ok === false ? 1 : 0;
}
printf("%s\n", $failed ? "$failed target(s) failed" : 'every target measured passed');
exit($failed ? 1 : 0);
