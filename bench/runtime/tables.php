<?php
// The benchmark's tables, made once and kept: bench_tables($db, $database, $counts, $record) makes every table of
// $counts (name => rows) that is missing or unfinished and returns name => seconds it took to make (the figure
// of the run that made it). $record is the file that remembers the finished tables and their times.

function bench_tables(mysqli $db, $database, array $counts, $record)
{
    $made = is_file($record) ? json_decode(file_get_contents($record), true) : array();
    $made = is_array($made) ? $made : array();
    $seconds = array();
    foreach ($counts as $table => $count) {
        $exists = (int)$db->query("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = '$database'"
            . " AND table_name = '$table'")->fetch_row()[0];
        if ($exists && isset($made[$table]) && (int)$made[$table]['rows'] === $count) {
            $seconds[$table] = (float)$made[$table]['seconds'];
            continue;
        }
        unset($made[$table]);
        file_put_contents($record, json_encode($made));
        fwrite(STDERR, sprintf("making the table %s of %s rows\n", $table, number_format($count)));
        $start = microtime(true);
        $db->query("DROP TABLE IF EXISTS `$table`");
        // A key, an indexed text column (name), text columns without an index (city, notes), a flag, a choice and
        // a date, as an ordinary listing has.
        $db->query("CREATE TABLE `$table` (id INT AUTO_INCREMENT PRIMARY KEY, name VARCHAR(100), city VARCHAR(100),"
            . " notes TEXT, active TINYINT NOT NULL DEFAULT 0, kind VARCHAR(20), born DATE, KEY (name))"
            . " ENGINE=InnoDB CHARACTER SET utf8mb4");
        // In statements of a million rows at most, so that no transaction grows with the table.
        for ($from = 1; $from <= $count; $from += 1000000) {
            $to = min($count, $from + 999999);
            $db->query("INSERT INTO `$table` (id, name, city, notes, active, kind, born) SELECT seq, CONCAT('Person ', seq),"
                . " CONCAT('City ', seq % 997), CONCAT('Note ', MD5(seq), ' ', REPEAT('x', seq % 100)), seq % 2,"
                . " IF(seq % 3, 'a', 'b'), '1950-01-01' + INTERVAL (seq % 20000) DAY FROM seq_{$from}_to_{$to}");
        }
        $db->query("ANALYZE TABLE `$table`")->free();
        $seconds[$table] = microtime(true) - $start;
        $made[$table] = array('rows' => $count, 'seconds' => $seconds[$table]);
        file_put_contents($record, json_encode($made));
        fwrite(STDERR, sprintf("made the table %s in %.1f s\n", $table, $seconds[$table]));
    }
    return $seconds;
}
