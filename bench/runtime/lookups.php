<?php
// Part of bench.php, run in its scope: a listing whose city field has a lookup (the label of a table of the 997
// cities, keyed by their text) on the table of 1,000,000 rows, against a floor page that reads the same page with the
// label joined in its own statements (bench/runtime/lookup-floor.php): the first page, a deep page, a sort and a
// search by the label, straight to the database's socket; the first page also on a page that changes nothing.

$lookupTable = 'lookup_cities';
$db->query("CREATE TABLE IF NOT EXISTS `$lookupTable` (name VARCHAR(100) PRIMARY KEY, label VARCHAR(100) NOT NULL)"
    . ' ENGINE=InnoDB CHARACTER SET utf8mb4');
if ((int)$db->query("SELECT COUNT(*) FROM `$lookupTable`")->fetch_row()[0] !== 997) {
    $db->query("DELETE FROM `$lookupTable`");
    $db->query("INSERT INTO `$lookupTable` SELECT CONCAT('City ', seq), CONCAT('Town of ', seq) FROM seq_0_to_996");
}
$parent = 'rows_1m';
$settings = array('database' => $database, 'server' => 'localhost', 'username' => $user, 'password' => $password,
    'table' => $parent, 'filter' => '', 'primary_key' => 'id', 'rows_per_page' => $perPage, 'labels' => $labels,
    'lookups' => array('city' => array($lookupTable, 'name', 'label')), 'fields' => array(
        $field('id', 'No.', 'editbox', 'yes', '11'), $field('name', 'Name', 'editbox', 'yes', '100'),
        $field('city', 'City', 'editbox', 'yes', '100'), $field('notes', 'Notes', 'textarea', 'yes', '1000'),
        $field('active', 'Active', 'checkbox', 'yes', ''), $field('kind', 'Kind', 'combobox', 'yes', 'a,b'),
        $field('born', 'Born', 'date', 'yes', '')));
file_put_contents("$docroot/lookup-$parent.php", PageBuilder::page($settings));
// The same page for visitors who change nothing: it starts no session and makes no token.
file_put_contents("$docroot/lookup-$parent-public.php", PageBuilder::page($settings + array('allow_add' => false,
    'allow_edit' => false, 'allow_delete' => false)));
copy(__DIR__ . '/lookup-floor.php', "$docroot/lookup-floor.php");
file_put_contents("$docroot/lookup-floor-$parent.php", "<?php\nconst FLOOR_HOST = 'localhost';\nconst FLOOR_USER = "
    . var_export($user, true) . ";\nconst FLOOR_PASSWORD = " . var_export($password, true) . ";\nconst FLOOR_DATABASE = "
    . var_export($database, true) . ";\nconst FLOOR_TABLE = '$parent';\nconst FLOOR_LOOKUP = '$lookupTable';\n"
    . "require __DIR__ . '/lookup-floor.php';\n");

$lookupCases = array(
    'first page' => array('', ''),
    'first page, changing nothing' => array('', '', '-public'),
    'deep page (last but one)' => array('entry=' . $lastButOne(1000000), 'entry=' . $lastButOne(1000000)),
    'sorted by the label' => array('sort=city:asc', 'sort=city'),
    'searched in the label' => array('q=' . urlencode('city:Town of 123'), 'q=' . urlencode('Town of 123')),
);
// A request of a millisecond or less varies by a tenth of it from one request to the next on a shared machine: such
// a case is timed over at least FAST_RUNS requests, so that its median stands still from one run to the next.
const FAST_RUNS = 101;
printf("\na lookup listing on %s (city shown by the label of %s), against a floor page with the same join; medians of"
    . " %d timed requests (%d where a request takes under 20 ms)\n", $parent, $lookupTable, $runs, max($runs, FAST_RUNS));
printf("%-28s %10s %10s %14s\n", 'case', 'floor', 'runtime', 'runtime/floor');
foreach ($lookupCases as $name => $queries) {
    $file = "lookup-$parent" . (isset($queries[2]) ? $queries[2] : '');
    list($query, $floorQuery) = $queries;
    $ways = array(
        'floor' => function () use ($floorPage, $parent, $floorQuery) {
            return $floorPage("lookup-floor-$parent", $floorQuery);
        },
        'runtime' => function () use ($runtimePage, $file, $query) {
            return $runtimePage($file, $query);
        },
    );
    // The same rows with the same labels, or the figures compare nothing.
    $runtimePage($file, $query, $body);
    $floorPage("lookup-floor-$parent", $floorQuery);
    if (strpos($body, 'Town of ') === false || strpos($body, 'lookup-missing') !== false) {
        throw new RuntimeException("the lookup page $query does not show the labels:\n" . substr($body, 0, 4000));
    }
    $times = array('floor' => array(), 'runtime' => array());
    $order = array_keys($ways);
    // The first request made the table's description and compiled the page; the second tells how long one takes.
    // A fast case warms up over a few untimed rounds first, as its figures would otherwise tell the machine's
    // state more than the page's.
    $fast = $runtimePage($file, $query) < 0.02;
    for ($i = 0; $fast && $i < FAST_RUNS / 5; $i++) {
        $ways['floor']();
        $ways['runtime']();
    }
    $timed = $fast ? max($runs, FAST_RUNS) : $runs;
    for ($i = 0; $i < $timed; $i++) {
        foreach ($order as $way) {
            $times[$way][] = $ways[$way]();
        }
        $order[] = array_shift($order);
    }
    $f = $median($times['floor']);
    $r = $median($times['runtime']);
    printf("%-28s %10s %10s %14s\n", $name, sprintf('%.2f ms', 1000 * $f), sprintf('%.2f ms', 1000 * $r),
        sprintf('%.2f', $r / $f));
    $verdict("lookup listing, $name: runtime within 1.3 times the floor with the same join", $r <= 1.3 * $f,
        sprintf('%s against %s, %.2f times', $ms($r), $ms($f), $r / $f));
}
