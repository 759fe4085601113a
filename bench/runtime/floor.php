<?php
// The floor of a listing page: what any page that lists ten rows of a table must do at least, and nothing more.
// One connection (the character set goes with the handshake) and two statements: the page's rows and a count for
// the page list bounded at six pages past the current one (as the runtime counts); for a deep or searched page the
// keys up to that bound first, which count in the same pass, then the ten rows by their keys. The rows are
// HTML-escaped. Statements go as text with escaped values: a prepared statement costs a round trip of its own.
//
// The benchmark writes a page per table and server that defines FLOOR_HOST, FLOOR_USER, FLOOR_PASSWORD,
// FLOOR_DATABASE and FLOOR_TABLE and includes this file. Parameters: entry (the first row), sort (name or city;
// the key descending without it) and q (a part of the name).

const FLOOR_PER_PAGE = 10;
const FLOOR_COLUMNS = array('id', 'name', 'city', 'notes', 'active', 'kind', 'born');

mysqli_report(MYSQLI_REPORT_ERROR | MYSQLI_REPORT_STRICT);
$link = mysqli_init();
$link->options(MYSQLI_SET_CHARSET_NAME, 'utf8mb4');
$link->real_connect(FLOOR_HOST, FLOOR_USER, FLOOR_PASSWORD, FLOOR_DATABASE);

$entry = isset($_GET['entry']) ? max(0, (int)$_GET['entry']) : 0;
$entry -= $entry % FLOOR_PER_PAGE;
$sort = isset($_GET['sort']) && in_array($_GET['sort'], array('name', 'city'), true) ? $_GET['sort'] : '';
$order = $sort === '' ? '`id` DESC' : "`$sort`, `id`";
$where = '';
if (isset($_GET['q']) && $_GET['q'] !== '') {
    $where = " WHERE `name` LIKE '%" . $link->real_escape_string(addcslashes($_GET['q'], '%_\\')) . "%'";
}
$table = '`' . FLOOR_TABLE . '`';
$columns = '`' . implode('`, `', FLOOR_COLUMNS) . '`';
$limit = FLOOR_PER_PAGE;
$bound = max(100, $entry / FLOOR_PER_PAGE + 6) * FLOOR_PER_PAGE + 1;
if ($entry >= 1000 || $where !== '') {
    // Deep or searched: the keys from the page on up to the bound, which counts the page list in the same pass,
    // then the page's rows by their keys.
    $keys = $link->query("SELECT `id` FROM $table$where ORDER BY $order LIMIT $entry, " . ($bound - $entry))
        ->fetch_all(MYSQLI_NUM);
    $counted = $entry + count($keys);
    $ids = array_map('intval', array_column(array_slice($keys, 0, $limit), 0));
    $rows = $ids ? $link->query("SELECT $columns FROM $table WHERE `id` IN (" . implode(', ', $ids) . ") ORDER BY $order")
        ->fetch_all(MYSQLI_NUM) : array();
} else {
    $rows = $link->query("SELECT $columns FROM $table$where ORDER BY $order LIMIT $entry, $limit")->fetch_all(MYSQLI_NUM);
    $counted = (int)$link->query("SELECT COUNT(*) FROM (SELECT 1 FROM $table$where LIMIT $bound) AS counted")
        ->fetch_row()[0];
}
$link->close();

$html = function ($text) {
    return htmlspecialchars((string)$text, ENT_QUOTES | ENT_SUBSTITUTE, 'UTF-8');
};
echo "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>floor</title></head><body>\n<table class=\"table\">\n";
foreach ($rows as $row) {
    echo '<tr><td>', implode('</td><td>', array_map($html, $row)), "</td></tr>\n";
}
echo "</table>\n<div class=\"pages\">";
$last = intdiv(max(0, $counted - 1), FLOOR_PER_PAGE) * FLOOR_PER_PAGE;
for ($page = max(0, $entry - 5 * FLOOR_PER_PAGE); $page <= min($last, $entry + 5 * FLOOR_PER_PAGE); $page += FLOOR_PER_PAGE) {
    $query = http_build_query(array('entry' => $page, 'sort' => $sort, 'q' => isset($_GET['q']) ? $_GET['q'] : ''));
    echo '<a href="?', $html($query), '">', $page / FLOOR_PER_PAGE + 1, '</a> ';
}
echo "</div>\n</body></html>\n";
