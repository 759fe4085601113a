<?php
// The floor of a lookup listing: floor.php's page of the same table, with each row's city shown by the lookup
// table's label, joined in the page's own statements (a sort and a search by the label through the join as well).
// The benchmark writes a page that defines FLOOR_HOST, FLOOR_USER, FLOOR_PASSWORD, FLOOR_DATABASE, FLOOR_TABLE and
// FLOOR_LOOKUP (the lookup table: name, its key, and label) and includes this file. Parameters: entry, sort
// (city: by the label) and q (a part of the label).

const FLOOR_PER_PAGE = 10;

mysqli_report(MYSQLI_REPORT_ERROR | MYSQLI_REPORT_STRICT);
$link = mysqli_init();
$link->options(MYSQLI_SET_CHARSET_NAME, 'utf8mb4');
$link->real_connect(FLOOR_HOST, FLOOR_USER, FLOOR_PASSWORD, FLOOR_DATABASE);

$entry = isset($_GET['entry']) ? max(0, (int)$_GET['entry']) : 0;
$entry -= $entry % FLOOR_PER_PAGE;
$sort = isset($_GET['sort']) && $_GET['sort'] === 'city' ? 'city' : '';
$order = $sort === '' ? 't.`id` DESC' : 'l.`label`, t.`id`';
$join = ' LEFT JOIN `' . FLOOR_LOOKUP . '` AS l ON l.`name` = t.`city`';
$where = '';
if (isset($_GET['q']) && $_GET['q'] !== '') {
    $where = " WHERE l.`label` LIKE '%" . $link->real_escape_string(addcslashes($_GET['q'], '%_\\')) . "%'";
}
$table = '`' . FLOOR_TABLE . '` AS t';
$columns = 't.`id`, t.`name`, l.`label`, t.`notes`, t.`active`, t.`kind`, t.`born`';
$bound = max(100, $entry / FLOOR_PER_PAGE + 6) * FLOOR_PER_PAGE + 1;
if ($entry >= 1000 || $where !== '') {
    $keys = $link->query("SELECT t.`id` FROM $table$join$where ORDER BY $order LIMIT $entry, " . ($bound - $entry))
        ->fetch_all(MYSQLI_NUM);
    $counted = $entry + count($keys);
    $ids = array_map('intval', array_column(array_slice($keys, 0, FLOOR_PER_PAGE), 0));
    $rows = $ids ? $link->query("SELECT $columns FROM $table$join WHERE t.`id` IN (" . implode(', ', $ids)
        . ") ORDER BY $order")->fetch_all(MYSQLI_NUM) : array();
} else {
    $rows = $link->query("SELECT $columns FROM $table$join ORDER BY $order LIMIT $entry, " . FLOOR_PER_PAGE)
        ->fetch_all(MYSQLI_NUM);
    $counted = (int)$link->query("SELECT COUNT(*) FROM (SELECT 1 FROM $table LIMIT $bound) AS counted")->fetch_row()[0];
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
