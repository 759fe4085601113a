<?php
// Compares the save journal of cluster-load.mjs with what the cluster holds, by field: each save changed one field
// of one hot row to a value no other save used, so every stored value names the save that wrote it.
//
//   php check-journal.php prepare SOCKET                   a history of the contacts table's changes (a trigger)
//   php check-journal.php verify JOURNAL SOCKET [SOCKET...] the journal against the first node; all nodes compared
//
// verify fails when
// - a save reported saved is lost: its value was never stored, or it was undone: the next change of that field put
//   back an older value (a later save of the same field writes a value of its own, so an older one comes back
//   only from a form that showed it, which is the lost update);
// - a save reported failed was stored: its value is in the field's history (only that save ever had it);
// - the nodes' tables differ.
// It also counts the reads on another node right after a save that showed the value before it (that node had
// not applied the save yet): a figure, not a failure, as the README allows it without wsrep_sync_wait.
// The history is kept by a trigger in the order the changes were made (the changes of one row are made one after
// the other on a cluster too: certification lets only one of two concurrent ones commit).
// Prints its figures and the first problems; exits 1 when there is any problem.

const TABLE = 'contacts';

function connect($socket)
{
    mysqli_report(MYSQLI_REPORT_ERROR | MYSQLI_REPORT_STRICT);
    $db = new mysqli('localhost', 'root', '', 'tabulon_site', 0, $socket);
    $db->set_charset('utf8mb4');
    // The history and the rows as the last write left them, on whichever node is asked.
    $db->query('SET SESSION wsrep_sync_wait = 1');
    return $db;
}

function fields(mysqli $db)
{
    $names = array();
    foreach ($db->query('SHOW COLUMNS FROM ' . TABLE)->fetch_all(MYSQLI_ASSOC) as $column) {
        if ($column['Field'] !== 'id') {
            $names[] = $column['Field'];
        }
    }
    return $names;
}

if ($argc < 3 || !in_array($argv[1], array('prepare', 'verify'), true) || ($argv[1] === 'verify' && $argc < 4)) {
    fwrite(STDERR, "usage: php check-journal.php prepare SOCKET | verify JOURNAL SOCKET [SOCKET...]\n");
    exit(2);
}

if ($argv[1] === 'prepare') {
    $db = connect($argv[2]);
    $fields = fields($db);
    $db->query('DROP TRIGGER IF EXISTS contacts_history_update');
    $db->query('DROP TABLE IF EXISTS contacts_history');
    $db->query('CREATE TABLE contacts_history (serial BIGINT AUTO_INCREMENT PRIMARY KEY, id INT NOT NULL, '
        . implode(', ', array_map(function ($f) {
            return "`$f` TEXT NULL";
        }, $fields)) . ', changed DATETIME(6) NOT NULL) ENGINE=InnoDB CHARACTER SET utf8mb4');
    $db->query('CREATE TRIGGER contacts_history_update AFTER UPDATE ON ' . TABLE . ' FOR EACH ROW INSERT INTO contacts_history'
        . ' (id, `' . implode('`, `', $fields) . '`, changed) VALUES (NEW.id, '
        . implode(', ', array_map(function ($f) {
            return "NEW.`$f`";
        }, $fields)) . ', NOW(6))');
    $db->query('INSERT INTO contacts_history (id, `' . implode('`, `', $fields) . '`, changed) SELECT id, `'
        . implode('`, `', $fields) . '`, NOW(6) FROM ' . TABLE);
    echo "history: the rows as they are, and a trigger that records every change of " . TABLE . "\n";
    exit(0);
}

$journal = json_decode((string)file_get_contents($argv[2]), true);
$sockets = array_slice($argv, 3);
$db = connect($sockets[0]);
$problems = array();

$rows = array();
foreach ($db->query('SELECT * FROM ' . TABLE . ' ORDER BY id')->fetch_all(MYSQLI_ASSOC) as $row) {
    $rows[(int)$row['id']] = $row;
}
// The values each field of each row held, one after the other (a change that left the field alone is skipped),
// and when each was written (in seconds).
$history = array();
$writtenAt = array();
foreach ($db->query('SELECT *, UNIX_TIMESTAMP(changed) AS at FROM contacts_history ORDER BY changed, serial')
    ->fetch_all(MYSQLI_ASSOC) as $change) {
    foreach ($journal['fields'] as $field) {
        $values = &$history[(int)$change['id']][$field];
        $value = (string)$change[$field];
        if (!$values || end($values) !== $value) {
            $values[] = $value;
            $writtenAt[(int)$change['id']][$field][] = (float)$change['at'];
        }
        unset($values);
    }
}

$counts = array('saved' => 0, 'failed' => 0, 'unknown' => 0, 'lost' => 0, 'undone' => 0, 'failedStored' => 0,
    'unknownStored' => 0, 'readsBack' => 0, 'readsBehind' => 0);
$rowsSeen = array();
foreach ($journal['saves'] as $save) {
    $id = $save['id'];
    $field = $save['field'];
    $rowsSeen[$id] = true;
    $counts[$save['outcome']]++;
    if (!isset($rows[$id])) {
        $problems[] = "row $id is gone";
        continue;
    }
    $values = isset($history[$id][$field]) ? $history[$id][$field] : array();
    $at = array_search($save['value'], $values, true);
    if ($save['outcome'] !== 'saved') {
        if ($at !== false) {
            $counts[$save['outcome'] . 'Stored']++;
            if ($save['outcome'] === 'failed') {
                $problems[] = "the save of {$save['value']} (row $id, $field) was reported failed ({$save['how']}) and was stored";
            }
        }
        continue;
    }
    // The row read on another node right after this save: a form that still showed the value before it, when no
    // change before the read's end had put that value back, came from a node that had not applied the save yet.
    if ($at !== false && isset($save['readBack'])) {
        $counts['readsBack']++;
        $read = $save['readBack'];
        $putBack = false;
        for ($k = $at + 1; $k < count($values); $k++) {
            if ($values[$k] === $read['shown'] && $writtenAt[$id][$field][$k] < $read['ended'] / 1000) {
                $putBack = true;
            }
        }
        if ($at > 0 && $read['shown'] === $values[$at - 1] && !$putBack) {
            $counts['readsBehind']++;
        }
    }
    if ($at === false) {
        $counts['lost']++;
        $problems[] = "the save of {$save['value']} (row $id, $field) was reported saved and was never stored";
    } elseif (isset($values[$at + 1]) && in_array($values[$at + 1], array_slice($values, 0, $at), true)) {
        $counts['lost']++;
        $counts['undone']++;
        $problems[] = "the save of {$save['value']} (row $id, $field) was reported saved and then undone: the next change put"
            . " back \"{$values[$at + 1]}\"";
    }
}

// Every node holds the same rows.
$checksum = function (mysqli $node) {
    return $node->query('SELECT COUNT(*), COALESCE(SUM(CRC32(CONCAT_WS(0x1F, id, name, email, city, kind, active, born, notes))), 0) FROM '
        . TABLE)->fetch_row();
};
$first = $checksum($db);
foreach (array_slice($sockets, 1) as $i => $socket) {
    $other = $checksum(connect($socket));
    if ($other !== $first) {
        $problems[] = 'node ' . ($i + 2) . ' holds other rows than node 1: ' . json_encode($other) . ' against ' . json_encode($first);
    }
}

printf("journal: %d saves (%d saved, %d failed, %d unknown) on %d hot rows; lost saves %d; saves reported failed that"
    . " were stored %d; saves of unknown outcome that were stored %d; reads on another node right after a save that"
    . " had not applied it %d of %d; %d nodes compared\n",
    count($journal['saves']), $counts['saved'], $counts['failed'], $counts['unknown'], count($rowsSeen), $counts['lost'],
    $counts['failedStored'], $counts['unknownStored'], $counts['readsBehind'], $counts['readsBack'], count($sockets));
echo json_encode(array('journal' => $counts)), "\n";
foreach (array_slice($problems, 0, 30) as $problem) {
    echo "problem: $problem\n";
}
echo 'journal: ' . (count($problems) === 0 ? 'no problems' : count($problems) . ' problems') . "\n";
exit(count($problems) === 0 ? 0 : 1);
