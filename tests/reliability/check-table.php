<?php
// Compares the contacts table with what the load client's visitors saved.
//   php check-table.php snapshot SOCKET OUT           writes every row as JSON
//   php check-table.php verify SOCKET SNAPSHOT JOURNAL
// verify passes when every save confirmed by its alert is in the table with exactly the values posted (or a later
// attempt's, when that one was reported as failed), no row changed or appeared that no one saved, and no row is gone.
// The hot rows, whose fields many visitors edit at once, are checked field by field: each holds the value of a save
// reported saved (its value before the run when none was), never that of a save reported failed, and the fields
// no one edits are as they were.

const COLUMNS = array('name', 'email', 'city', 'kind', 'active', 'born', 'notes');

function rows($socket)
{
    mysqli_report(MYSQLI_REPORT_ERROR | MYSQLI_REPORT_STRICT);
    $db = new mysqli('localhost', 'root', '', 'tabulon_site', 0, $socket);
    $db->set_charset('utf8mb4');
    $rows = array();
    foreach ($db->query('SELECT * FROM contacts ORDER BY id')->fetch_all(MYSQLI_ASSOC) as $row) {
        $rows[(int)$row['id']] = $row;
    }
    return $rows;
}

// The columns as a save posts them; an unchecked check box is stored as 0.
function posted(array $form)
{
    $values = array();
    foreach (COLUMNS as $column) {
        $values[$column] = isset($form[$column]) ? (string)$form[$column] : ($column === 'active' ? '0' : null);
    }
    return $values;
}

function stored(array $row)
{
    $values = array();
    foreach (COLUMNS as $column) {
        $values[$column] = $row[$column] === null ? null : (string)$row[$column];
    }
    return $values;
}

if ($argc < 4) {
    fwrite(STDERR, "usage: php check-table.php snapshot SOCKET OUT | verify SOCKET SNAPSHOT JOURNAL\n");
    exit(2);
}
if ($argv[1] === 'snapshot') {
    file_put_contents($argv[3], json_encode(rows($argv[2])));
    exit(0);
}

$snapshot = json_decode((string)file_get_contents($argv[3]), true);
$journal = json_decode((string)file_get_contents($argv[4]), true);
$final = rows($argv[2]);
$problems = array();

// The attempts on each row, in the order each visitor made them (a row has one visitor), keyed by row id; a new
// record that got no key from its alert is found by the e-mail its token made.
$byEmail = array();
foreach ($final as $id => $row) {
    $byEmail[$row['email']][] = $id;
}
$attempts = array();
$unconfirmedNew = array();
foreach ($journal['saves'] as $save) {
    $values = posted($save['form']);
    if ($save['isNew'] && $save['outcome'] !== 'saved') {
        $found = isset($byEmail[$values['email']]) ? $byEmail[$values['email']] : array();
        if (count($found) === 1) {
            $unconfirmedNew[] = $save['token'];
            $attempts[$found[0]][] = array('token' => $save['token'], 'values' => $values, 'outcome' => 'failed');
        }
        continue;
    }
    if ($save['id'] === null) {
        continue;
    }
    $attempts[(int)$save['id']][] = array('token' => $save['token'], 'values' => $values, 'outcome' => $save['outcome']);
}

$hotRows = isset($journal['hotRows']) ? $journal['hotRows'] : array();
$hotSaves = isset($journal['hot']) ? $journal['hot'] : array();
$hotFields = array();
foreach ($hotSaves as $save) {
    $hotFields[$save['field']] = true;
}
$hotChecked = 0;
$hotFailedStored = 0;
foreach ($hotRows as $id) {
    if (!isset($final[$id]) || !isset($snapshot[$id])) {
        continue;
    }
    $now = stored($final[$id]);
    $was = stored($snapshot[$id]);
    foreach (COLUMNS as $column) {
        $byOutcome = array('saved' => array(), 'conflict' => array(), 'failed' => array(), 'unknown' => array());
        foreach ($hotSaves as $save) {
            if ($save['row'] === $id && $save['field'] === $column) {
                $byOutcome[$save['outcome']][] = $save['value'];
            }
        }
        $allowed = array_merge(count($byOutcome['saved']) > 0 ? $byOutcome['saved'] : array($was[$column]), $byOutcome['unknown']);
        if (in_array($now[$column], array_merge($byOutcome['conflict'], $byOutcome['failed']), true)) {
            $hotFailedStored++;
            $problems[] = "hot row $id: $column holds " . json_encode($now[$column]) . ', a save reported failed';
        } elseif (!in_array($now[$column], $allowed, true)) {
            $problems[] = "hot row $id: $column holds " . json_encode($now[$column], JSON_UNESCAPED_UNICODE)
                . ', which no save reported saved';
        }
        $hotChecked++;
    }
}

$checked = 0;
$changed = 0;
foreach ($snapshot as $id => $row) {
    if (!isset($final[(int)$id])) {
        $problems[] = "row $id is gone";
    }
}
foreach ($attempts as $id => $history) {
    foreach ($history as $attempt) {
        if ($attempt['outcome'] === 'saved' && !isset($final[$id])) {
            $problems[] = "the confirmed save {$attempt['token']} of row $id is not in the table";
        }
    }
}
// Each save's e-mail is its own, so two rows with one of them are one save stored twice.
foreach ($journal['saves'] as $save) {
    $email = $save['form']['email'];
    if (isset($byEmail[$email]) && count($byEmail[$email]) > 1) {
        $problems[] = 'rows ' . implode(', ', $byEmail[$email]) . " hold the same record ($email)";
    }
}
foreach ($final as $id => $row) {
    if (in_array($id, $hotRows, true)) {
        continue;
    }
    $now = stored($row);
    $history = isset($attempts[$id]) ? $attempts[$id] : array();
    // What the row may hold: the last confirmed values (or the snapshot's), or those of any attempt after them.
    $allowed = array();
    $lastSaved = -1;
    foreach ($history as $i => $attempt) {
        if ($attempt['outcome'] === 'saved') {
            $lastSaved = $i;
        }
    }
    if ($lastSaved >= 0) {
        $allowed[] = $history[$lastSaved];
    } elseif (isset($snapshot[$id])) {
        $allowed[] = array('token' => 'the row before the run', 'values' => stored($snapshot[$id]));
    }
    for ($i = $lastSaved + 1; $i < count($history); $i++) {
        $allowed[] = $history[$i];
    }
    if (!$allowed) {
        $problems[] = "row $id appeared, and no one saved it: " . json_encode($now, JSON_UNESCAPED_UNICODE);
        continue;
    }
    $match = false;
    foreach ($allowed as $candidate) {
        if ($candidate['values'] === $now) {
            $match = true;
        }
    }
    if (!$match) {
        $expected = $allowed[0];
        $problems[] = "row $id holds " . json_encode($now, JSON_UNESCAPED_UNICODE) . ', expected ' . $expected['token']
            . ': ' . json_encode($expected['values'], JSON_UNESCAPED_UNICODE);
    }
    $checked++;
    if (!isset($snapshot[$id]) || stored($snapshot[$id]) !== $now) {
        $changed++;
    }
}

echo "table: $checked rows checked, $changed changed or added by the visitors, " . count($unconfirmedNew)
    . " saves reported as failed were stored; hot rows: $hotChecked fields checked, $hotFailedStored saves reported"
    . " failed were stored\n";
foreach (array_slice($problems, 0, 30) as $problem) {
    echo "problem: $problem\n";
}
echo 'table: ' . (count($problems) === 0 ? 'no problems' : count($problems) . ' problems') . "\n";
exit(count($problems) === 0 ? 0 : 1);
