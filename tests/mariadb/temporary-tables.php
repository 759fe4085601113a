<?php
// Two private servers side by side: a session on the first holds temporary tables, one of them in files of the
// server's tmpdir ("#sql..."), while the second server starts. The first must keep them: still readable, its files
// still there, and an ALTER TABLE (which replaces those files) still working.
//
//   php temporary-tables.php SOCKET LOG START-COMMAND
//
// SOCKET is the first server's, LOG its error log; START-COMMAND starts the second server.
// Prints one line per check ("ok ..." or "FAIL ...") and exits 1 when any failed.
mysqli_report(MYSQLI_REPORT_ERROR | MYSQLI_REPORT_STRICT);
[, $socket, $log, $startSecond] = $argv + [null, null, null, null];
if ($startSecond === null) {
    fwrite(STDERR, "usage: php temporary-tables.php SOCKET LOG START-COMMAND\n");
    exit(2);
}

$failed = 0;
function check(string $name, bool $passed, string $detail = ''): void
{
    global $failed;
    echo ($passed ? 'ok   ' : 'FAIL ') . $name . ($passed || $detail === '' ? '' : ": $detail") . "\n";
    $failed += $passed ? 0 : 1;
}

function sqlFiles(string $tmpdir): array
{
    return glob($tmpdir . '/#sql*') ?: [];
}

$db = new mysqli('localhost', 'root', '', '', 0, $socket);
$tmpdir = $db->query('SELECT @@tmpdir')->fetch_row()[0];
$db->query('CREATE DATABASE IF NOT EXISTS pair_test');
$db->select_db('pair_test');
// An InnoDB temporary table lives in the server's own temporary tablespace; a MyISAM one in "#sql" files of
// the tmpdir, as the on-disk temporary tables of SHOW FULL COLUMNS and large sorts do.
$db->query('CREATE TEMPORARY TABLE held_innodb (id INT PRIMARY KEY, name VARCHAR(20)) ENGINE=InnoDB');
$db->query("INSERT INTO held_innodb VALUES (1, 'one'), (2, 'two')");
$db->query('CREATE TEMPORARY TABLE held_on_disk (id INT, notes TEXT) ENGINE=MyISAM');
$db->query("INSERT INTO held_on_disk VALUES (1, 'first'), (2, 'second'), (3, 'third')");
$filesBefore = sqlFiles($tmpdir);
check('the on-disk temporary table has files in the first server\'s tmpdir', count($filesBefore) > 0,
    "no #sql file in $tmpdir");
$logBefore = filesize($log);

passthru($startSecond, $status);
check('the second server started', $status === 0, "exit status $status");

$filesAfter = sqlFiles($tmpdir);
check('the temporary table\'s files are still there', $filesBefore === $filesAfter,
    'before: ' . implode(' ', array_map('basename', $filesBefore)) . '; after: '
    . implode(' ', array_map('basename', $filesAfter)));

$read = fn(string $sql) => $db->query($sql)->fetch_all();
check('the InnoDB temporary table is still readable', $read('SELECT id, name FROM held_innodb ORDER BY id')
    === [['1', 'one'], ['2', 'two']]);
check('the on-disk temporary table is still readable', $read('SELECT COUNT(*) FROM held_on_disk') === [['3']]);
try {
    // Writes new files and deletes the old ones: fails when those were taken away.
    $db->query('ALTER TABLE held_on_disk ADD COLUMN added INT');
    $db->query('INSERT INTO held_on_disk (id, notes, added) VALUES (4, \'fourth\', 4)');
    check('the on-disk temporary table can still be altered',
        $read('SELECT COUNT(*), SUM(added) FROM held_on_disk') === [['4', '4']]);
} catch (mysqli_sql_exception $e) {
    check('the on-disk temporary table can still be altered', false, $e->getMessage());
}
$db->close();

$logAfter = (string) file_get_contents($log, false, null, $logBefore);
check('the first server logged no lost temporary table',
    !str_contains($logAfter, 'Could not remove temporary table'), trim($logAfter));
exit($failed > 0 ? 1 : 0);
