<?php
// Part of bench.php, run in its scope: each kind of finding (any column, an exact choice, a range with and without
// an index, a page size of 100, and all of them together) on a page with every finding turned on, against Adminer's
// own way of asking the same of a table of $rows rows. The table is the measured one with a number column and
// indexes on the choice, the date and one number (made once, kept).

$findingTable = 'finding_' . ($rows >= 10000000 ? '10m' : '1m');
$exists = (int)$db->query("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = '$database'"
    . " AND table_name = '$findingTable'")->fetch_row()[0];
if (!$exists || (int)$db->query("SELECT COUNT(*) FROM `$findingTable`")->fetch_row()[0] !== $rows) {
    fwrite(STDERR, "making the table $findingTable\n");
    $db->query("DROP TABLE IF EXISTS `$findingTable`");
    // amount has an index, score none; kind and born have theirs here, active has none.
    $db->query("CREATE TABLE `$findingTable` (id INT AUTO_INCREMENT PRIMARY KEY, name VARCHAR(100), city VARCHAR(100),"
        . " notes TEXT, active TINYINT NOT NULL DEFAULT 0, kind VARCHAR(20), born DATE, amount INT, score INT,"
        . " KEY (name), KEY (kind), KEY (born), KEY (amount)) ENGINE=InnoDB CHARACTER SET utf8mb4");
    $db->query("INSERT INTO `$findingTable` SELECT id, name, city, notes, active, kind, born, id % 100000, id % 1000 FROM `$main`");
    $db->query("ANALYZE TABLE `$findingTable`")->free();
}
$page = PageBuilder::page(array('database' => $database, 'server' => 'localhost', 'username' => $user,
    'password' => $password, 'table' => $findingTable, 'filter' => '', 'primary_key' => 'id', 'rows_per_page' => $perPage,
    'labels' => $labels, 'grid' => array('search_all_columns' => true, 'search_choices' => true,
        'search_ranges' => true, 'page_size_choice' => true), 'fields' => array(
        $field('id', 'No.', 'editbox', 'yes', '11'), $field('name', 'Name', 'editbox', 'yes', '100'),
        $field('city', 'City', 'editbox', 'yes', '100'), $field('notes', 'Notes', 'textarea', 'yes', '1000'),
        $field('active', 'Active', 'checkbox', 'yes', ''), $field('kind', 'Kind', 'combobox', 'yes', 'a,b'),
        $field('born', 'Born', 'date', 'yes', ''), $field('amount', 'Amount', 'editbox', 'yes', '11'),
        $field('score', 'Score', 'editbox', 'yes', '11'))));
file_put_contents("$docroot/$findingTable.php", $page . "<!--peak <?php echo memory_get_peak_usage(); ?> -->\r\n");

// Adminer's conditions: where[i][col] (empty for any column), where[i][op] and where[i][val].
$where = function (array $conditions) {
    $query = '';
    foreach ($conditions as $i => $c) {
        $query .= "&where[$i][col]=" . urlencode($c[0]) . "&where[$i][op]=" . urlencode($c[1]) . "&where[$i][val]="
            . urlencode($c[2]);
    }
    return $query;
};
$byKey = '&order[0]=id&desc[0]=1';
// Each: the runtime's query string, Adminer's, and the rows a page shows.
$findingCases = array(
    'any column' => array('q=' . urlencode('*:Person 12345'), $where(array(array('', 'LIKE %%', 'Person 12345'))) . $byKey,
        $perPage),
    'exact, indexed' => array('eq.kind=b', $where(array(array('kind', '=', 'b'))) . $byKey, $perPage),
    'exact, no index' => array('eq.active=0', $where(array(array('active', '=', '0'))) . $byKey, $perPage),
    'range, indexed date' => array('from.born=1990-01-01&to.born=1990-01-31',
        $where(array(array('born', '>=', '1990-01-01'), array('born', '<=', '1990-01-31'))) . $byKey, $perPage),
    'range, indexed number' => array('from.amount=500&to.amount=509',
        $where(array(array('amount', '>=', '500'), array('amount', '<=', '509'))) . $byKey, $perPage),
    'range, no index' => array('from.score=10&to.score=19',
        $where(array(array('score', '>=', '10'), array('score', '<=', '19'))) . $byKey, $perPage),
    'page size 100' => array('size=100', $byKey . '&limit=100', 100),
    'all with AND' => array('q=' . urlencode('*:Person 1') . '&eq.kind=b&from.born=1990-01-01&to.born=1999-12-31&size=25',
        $where(array(array('', 'LIKE %%', 'Person 1'), array('kind', '=', 'b'), array('born', '>=', '1990-01-01'),
            array('born', '<=', '1999-12-31'))) . $byKey . '&limit=25', 25),
);

$findingPage = function ($query, $shown) use ($client, $time, $findingTable) {
    $elapsed = $time($client, "/$findingTable.php?$query", $body);
    if (strpos($body, '<div class="header">') === false || strpos($body, 'alert-danger') !== false
        || substr_count($body, '<tr><td>') !== $shown) {
        throw new RuntimeException("the finding page ?$query did not list $shown rows:\n" . substr($body, 0, 4000));
    }
    return array($elapsed, $body);
};
$adminerFinding = function ($query, $shown) use ($adminer, $adminerBase, $time, $findingTable) {
    $elapsed = $time($adminer, $adminerBase($findingTable) . $query, $body);
    if (substr_count($body, 'Person ') < $shown) {
        throw new RuntimeException("Adminer's page $findingTable$query did not list $shown rows:\n" . substr($body, 0, 4000));
    }
    return $elapsed;
};

printf("\nfinding on %s (%s rows), every finding turned on; medians of %d timed requests (after one untimed)\n",
    $findingTable, number_format($rows), $runs);
printf("%-24s %11s %11s %7s %11s\n", 'case', 'runtime', 'Adminer', 'ratio', 'PHP peak');
foreach ($findingCases as $name => $case) {
    list($query, $adminerQuery, $shown) = $case;
    $findingPage($query, $shown);
    if ($adminer) {
        $adminerFinding($adminerQuery, $shown);
    }
    $times = array('runtime' => array(), 'adminer' => array());
    $peaks = array();
    for ($i = 0; $i < $runs; $i++) {
        if ($adminer && $i % 2) {
            $times['adminer'][] = $adminerFinding($adminerQuery, $shown);
        }
        list($elapsed, $body) = $findingPage($query, $shown);
        $times['runtime'][] = $elapsed;
        $peaks[] = $peak($body);
        if ($adminer && $i % 2 === 0) {
            $times['adminer'][] = $adminerFinding($adminerQuery, $shown);
        }
    }
    $r = $median($times['runtime']);
    $a = $adminer ? $median($times['adminer']) : 0;
    printf("%-24s %11s %11s %7s %11s\n", $name, $ms($r), $adminer ? $ms($a) : '-', $adminer ? sprintf('%.3f', $r / $a) : '-',
        $kib(max($peaks)));
    if ($adminer) {
        $verdict("finding, $name: runtime no slower than Adminer", $r <= $a, sprintf('%.3f', $r / $a));
    }
}
