<?php
// Part of bench.php, run in its scope: the runtime's listing against Adminer request for request, an address past
// the end against the last page, each kind of finding (finding.php), the listing against the floor page straight
// to the socket and across a network, and the two ways of reading a page timed on the database itself.

printf("runtime benchmark: table %s of %s rows, %d rows a page, medians of %d timed requests (after one untimed)\n",
    $main, number_format($rows), $perPage, $runs);
foreach ($counts as $table => $count) {
    printf("  %-9s %11s rows, made in %.1f s\n", $table, number_format($count), $made[$table]);
}
if (!$adminer) {
    printf("  Adminer is not available: its columns and ratios are left out\n");
}
printf("\n%-26s %11s %11s %7s %11s %11s %11s %11s %11s\n", 'case', 'runtime', 'Adminer', 'ratio', 'page size',
    'Adminer\'s', 'PHP peak', 'peak, 10k', 'peak, 1m');
// One request to every page first, so that each is compiled and cached before anything is measured.
foreach ($counts as $table => $count) {
    $runtimePage($table, '');
}
$pageSizes = array();
$firstPage = 0;
foreach ($cases as $name => $case) {
    list($query, $adminerQuery) = $case($rows);
    // The same case on the smaller tables, for PHP's peak memory.
    $smallPeaks = array();
    foreach ($counts as $table => $count) {
        if ($table !== $main) {
            list($smallQuery) = $case($count);
            $runtimePage($table, $smallQuery, $body);
            $smallPeaks[$table] = $peak($body);
        }
    }
    $smallPeak = $smallPeaks['rows_10k'];
    $runtimePage($main, $query, $body);
    $adminerSize = 0;
    if ($adminer) {
        $adminerPage($main, $adminerQuery, $adminerBody);
        $adminerSize = strlen($adminerBody);
    }
    // The first page of 1,000,000 rows, which a larger table's first page is compared with, in the same turns.
    $reference = $name === 'first page' && $main !== 'rows_1m';
    if ($reference) {
        $runtimePage('rows_1m', $query);
    }
    $times = array('runtime' => array(), 'adminer' => array(), 'rows_1m' => array());
    $peaks = array();
    for ($i = 0; $i < $runs; $i++) {
        // Turn and turn about, so that neither always finds the database as the other left it.
        if ($adminer && $i % 2) {
            $times['adminer'][] = $adminerPage($main, $adminerQuery);
        }
        $times['runtime'][] = $runtimePage($main, $query, $body);
        $peaks[] = $peak($body);
        if ($adminer && $i % 2 === 0) {
            $times['adminer'][] = $adminerPage($main, $adminerQuery);
        }
        if ($reference) {
            $times['rows_1m'][] = $runtimePage('rows_1m', $query);
        }
    }
    if ($reference) {
        $firstPageOf1m = $median($times['rows_1m']);
    }
    $size = strlen($body);
    $pageSizes[$name] = $size;
    $r = $median($times['runtime']);
    $a = $adminer ? $median($times['adminer']) : 0;
    $bigPeak = max(array_merge($peaks, isset($smallPeaks['rows_1m']) ? array($smallPeaks['rows_1m']) : array()));
    if ($name === 'first page') {
        $firstPage = $r;
    }
    printf("%-26s %11s %11s %7s %11s %11s %11s %11s %11s\n", $name, $ms($r), $adminer ? $ms($a) : '-',
        $adminer ? sprintf('%.3f', $r / $a) : '-', number_format($size) . ' B',
        $adminer ? number_format($adminerSize) . ' B' : '-', $kib(max($peaks)), $kib($smallPeak),
        isset($smallPeaks['rows_1m']) ? $kib($smallPeaks['rows_1m']) : '-');
    if ($adminer) {
        $verdict("$name: runtime / Adminer at most " . sprintf('%.2f', $targets[$name]), $r / $a <= $targets[$name],
            sprintf('%.3f', $r / $a));
    }
    // Flat: no larger table's page takes more than a tenth more than the same page of 10,000 rows.
    $verdict("$name: PHP peak memory flat (at most 1.10 times the peak on 10,000 rows)", $bigPeak <= 1.10 * $smallPeak,
        sprintf('%s against %s', $kib($bigPeak), $kib($smallPeak)));
}

// Past the end: an address beyond the last row (an old link, a hand-written one) shows the last page, and costs no
// more than the last page's own address.
$lastEntry = ((int)ceil($rows / $perPage) - 1) * $perPage;
$pastEntry = 99999999990;
$withoutPeak = function ($body) {
    return preg_replace('/<!--peak \d+ -->/', '', $body);
};
$runtimePage($main, "entry=$lastEntry", $lastBody);
$runtimePage($main, "entry=$pastEntry", $pastBody);
if ($withoutPeak($lastBody) !== $withoutPeak($pastBody)) {
    throw new RuntimeException("entry=$pastEntry did not show the last page, entry=$lastEntry");
}
$times = array('last' => array(), 'past' => array());
for ($i = 0; $i < $runs; $i++) {
    // Turn and turn about, as above.
    foreach ($i % 2 ? array('past', 'last') : array('last', 'past') as $way) {
        $times[$way][] = $runtimePage($main, 'entry=' . ($way === 'last' ? $lastEntry : $pastEntry));
    }
}
$l = $median($times['last']);
$p = $median($times['past']);
printf("
past the end (entry=%d): %s; the last page (entry=%d): %s; %.3f times
", $pastEntry, $ms($p), $lastEntry, $ms($l),
    $p / $l);
$verdict('past the end: at most the time of the last page', $p <= $l, sprintf('%s against %s, %.3f times', $ms($p), $ms($l),
    $p / $l));

require __DIR__ . '/finding.php';

// Across a network: each case on the floor page (bench/runtime/floor.php), the runtime and Adminer, straight to
// the database's socket and, with BENCH_DELAY_PORT, through the delaying proxy on that port (bench/runtime/
// delay-proxy.py), as with a database on another host. The figures are ratios to the floor.
$delayPort = (int)getenv('BENCH_DELAY_PORT');
$proxyLog = (string)getenv('BENCH_PROXY_LOG');
$links = array('socket' => 'localhost');
if ($delayPort) {
    $links['delayed'] = "127.0.0.1:$delayPort";
}
$roundTrip = function ($server) use ($user, $password, $database) {
    $probe = new mysqli($server === 'localhost' ? null : $server, $user, $password, $database, 0,
        $server === 'localhost' ? getenv('BENCH_SOCKET') : null);
    $start = microtime(true);
    for ($i = 0; $i < 100; $i++) {
        $probe->query('SELECT 1');
    }
    $probe->close();
    return (microtime(true) - $start) / 100;
};
$network = array();
foreach ($links as $link => $server) {
    $suffix = $link === 'socket' ? '' : "-$link";
    $publish($main, $server, "$main$suffix");
    file_put_contents("$docroot/floor-$main$suffix.php", "<?php\nconst FLOOR_HOST = " . var_export($server, true)
        . ";\nconst FLOOR_USER = " . var_export($user, true) . ";\nconst FLOOR_PASSWORD = " . var_export($password, true)
        . ";\nconst FLOOR_DATABASE = " . var_export($database, true) . ";\nconst FLOOR_TABLE = " . var_export($main, true)
        . ";\nrequire __DIR__ . '/floor.php';\n");
    $network[$link] = array('suffix' => $suffix, 'server' => $server, 'adminer' => $link === 'socket' ? $adminer
        : $adminerLogin($server), 'roundTrip' => $roundTrip($server));
}
printf("\nacross a network: medians of %d timed requests; %s\n", $runs, implode('; ', array_map(function ($link) use ($network, $ms) {
    return sprintf('%s: a round trip %.3f ms', $link, 1000 * $network[$link]['roundTrip']);
}, array_keys($network))));
if ($delayPort) {
    printf("  delayed: through a proxy that holds every chunk %s ms each way; round trips: those each request's"
        . " connections waited for (floor / runtime / Adminer)\n", getenv('BENCH_DELAY_MS'));
}
printf("%-26s %-8s %10s %10s %10s %14s %14s %16s %12s\n", 'case', 'link', 'floor', 'runtime', 'Adminer', 'runtime/floor',
    'Adminer/floor', 'runtime/Adminer', 'round trips');
foreach ($cases as $name => $case) {
    list($query, $adminerQuery, $floorQuery) = $case($rows);
    foreach ($network as $link => $via) {
        $ways = array(
            'floor' => function () use ($floorPage, $main, $via, $floorQuery) {
                return $floorPage("floor-$main{$via['suffix']}", $floorQuery);
            },
            'runtime' => function () use ($runtimePage, $main, $via, $query) {
                return $runtimePage("$main{$via['suffix']}", $query);
            },
        );
        if ($via['adminer']) {
            $ways['adminer'] = function () use ($via, $time, $adminerBase, $main, $adminerQuery, $perPage) {
                $elapsed = $time($via['adminer'], $adminerBase($main, $via['server']) . $adminerQuery, $body);
                if (substr_count($body, 'Person ') < $perPage) {
                    throw new RuntimeException("Adminer's page on {$via['server']} did not list a page of rows");
                }
                return $elapsed;
            };
        }
        $times = array_fill_keys(array_keys($ways), array());
        foreach ($ways as $read) {
            $read();
        }
        // Each round starts with another of them, so that none always finds the database as another left it.
        $order = array_keys($ways);
        for ($i = 0; $i < $runs; $i++) {
            foreach ($order as $way) {
                $times[$way][] = $ways[$way]();
            }
            $order[] = array_shift($order);
        }
        // Through the proxy, one more request of each: the round trips its connections waited for, as the proxy
        // counted them when they closed (after the answer, so it is waited for).
        $trips = array();
        if ($link === 'delayed' && $proxyLog !== '') {
            // The log's size once no connection has ended for a while.
            $settled = function () use ($proxyLog) {
                do {
                    clearstatcache();
                    $size = filesize($proxyLog);
                    usleep(50000);
                    clearstatcache();
                } while (filesize($proxyLog) !== $size);
                return $size;
            };
            foreach ($ways as $way => $read) {
                $from = $settled();
                $read();
                $settled();
                preg_match_all('/connection: (\d+) round trips/', (string)file_get_contents($proxyLog, false, null, $from), $m);
                $trips[$way] = array_sum($m[1]);
            }
        }
        $f = $median($times['floor']);
        $r = $median($times['runtime']);
        $a = isset($times['adminer']) ? $median($times['adminer']) : 0;
        printf("%-26s %-8s %10s %10s %10s %14s %14s %16s %12s\n", $name, $link, $ms($f), $ms($r), $a ? $ms($a) : '-',
            sprintf('%.2f', $r / $f), $a ? sprintf('%.2f', $a / $f) : '-', $a ? sprintf('%.3f', $r / $a) : '-',
            $trips ? implode(' / ', array_map(function ($way) use ($trips) {
                return isset($trips[$way]) ? $trips[$way] : '-';
            }, array('floor', 'runtime', 'adminer'))) : '');
        $verdict("$name, $link: runtime within 1.2 times the floor or 0.5 ms of it", $r <= max(1.2 * $f, $f + 0.0005),
            sprintf('%s against %s, %.2f times', $ms($r), $ms($f), $r / $f));
        if (isset($trips['floor'], $trips['runtime'])) {
            $verdict("$name, $link: runtime no more round trips than the floor", $trips['runtime'] <= $trips['floor'],
                sprintf('%d against %d', $trips['runtime'], $trips['floor']));
        }
        if ($a) {
            $verdict("$name, $link: runtime no slower than Adminer", $r <= $a, sprintf('%.3f', $r / $a));
        }
    }
}

$largest = max($pageSizes);
$verdict('every page at most 64 KiB', $largest <= 65536, 'largest ' . number_format($largest) . ' B');

if ($rows > 1000000) {
    printf("\nfirst page on rows_1m: %s; on %s: %s (%.2f times)\n", $ms($firstPageOf1m), $main, $ms($firstPage),
        $firstPage / $firstPageOf1m);
    $verdict("first page on " . number_format($rows) . " rows at most 1.5 times the first page on 1,000,000",
        $firstPage <= 1.5 * $firstPageOf1m, sprintf('%.2f times', $firstPage / $firstPageOf1m));
} else {
    $verdict('first page on 10,000,000 rows at most 1.5 times the first page on 1,000,000', null,
        'run with --10m');
}

// The two ways the runtime reads a page, timed on the database itself, with the statements and values it sends
// (prepared): plain, the page's rows and then the rows counted up to the bound; keys first, the keys from the
// page on up to the bound (which counts them), then the page's rows by their keys. For deep pages, for pages
// between the runtime's two thresholds (1,000 for an indexed order, 10,000 for any), and for first pages with a
// search, whose count may read as far as the page does. A statement that runs longer than
// $cap seconds is stopped and that way is not timed again.
$cap = 60;
$bound = function ($entry) use ($perPage) {
    $page = ($entry - $entry % $perPage) / $perPage;
    return max(100, $page + 6) * $perPage + 1;
};
$run = function ($sql, $types, array $values) use ($db) {
    $statement = $db->prepare($sql);
    if ($types !== '') {
        $statement->bind_param($types, ...$values);
    }
    $statement->execute();
    $rows = $statement->get_result()->fetch_all(MYSQLI_NUM);
    $statement->close();
    return $rows;
};
$countOf = function ($sql, $types, array $values) use ($db) {
    $statement = $db->prepare($sql);
    $statement->bind_param($types, ...$values);
    $statement->execute();
    $statement->store_result();
    $count = $statement->num_rows;
    $statement->close();
    return $count;
};
$many = 'Person 1';
$few = 'Person 12345';
$matchesOf = function ($search) use ($db, $main) {
    return (int)$db->query("SELECT COUNT(*) FROM `$main` WHERE name LIKE '%$search%'")->fetch_row()[0];
};
$manyMatches = $matchesOf($many);
$fewMatches = $matchesOf($few);
$search = " WHERE `name` LIKE ? ESCAPE '!'";
// Each: what is measured, the condition, the searched text, the order and the entry.
$deepCases = array(
    array('key order', '', '', '`id` DESC', $lastButOne($rows)),
    array('indexed text', '', '', '`name` ASC', $lastButOne($rows)),
    array('no index', '', '', '`city` ASC', $lastButOne($rows)),
    array('search, many rows', $search, $many, '`id` DESC', $lastButOne($manyMatches)),
    array('key order', '', '', '`id` DESC', 10000),
    array('indexed text', '', '', '`name` ASC', 10000),
    array('no index', '', '', '`city` ASC', 10000),
    array('search, many rows', $search, $many, '`id` DESC', 10000),
    array('key order', '', '', '`id` DESC', 5000),
    array('indexed text', '', '', '`name` ASC', 5000),
    array('no index', '', '', '`city` ASC', 5000),
    array('search, many rows', $search, $many, '`id` DESC', 0),
    array('search, many rows', $search, $many, '`city` ASC', 0),
    array('search, few rows', $search, $few, '`id` DESC', 0),
    array('search, few rows', $search, $few, '`city` ASC', 0),
);
printf("\npages on the database, plain or keys first (%s; the searches: name LIKE '%%%s%%', %s rows, and"
    . " '%%%s%%', %s rows; statements stopped after %d s)\n", $main, $many, number_format($manyMatches), $few,
    number_format($fewMatches), $cap);
printf("%-18s %-10s %12s %11s %11s %7s  %s\n", 'case', 'order', 'entry', 'plain', 'keys first', 'ratio', 'faster');
$db->query("SET SESSION max_statement_time = $cap");
foreach ($deepCases as $case) {
    list($name, $where, $text, $order, $entry) = $case;
    $types = $where === '' ? '' : 's';
    $values = $where === '' ? array() : array("%$text%");
    $limit = $bound($entry);
    $plain = function () use ($run, $countOf, $main, $where, $order, $types, $values, $entry, $limit, $perPage) {
        $rows = $run("SELECT * FROM `$main`$where ORDER BY $order LIMIT ?, ?", $types . 'ii',
            array_merge($values, array($entry, $perPage)));
        $countOf("SELECT 1 FROM `$main`$where LIMIT ?", $types . 'i', array_merge($values, array($limit)));
        return $rows;
    };
    $keysFirst = function () use ($run, $main, $where, $order, $types, $values, $entry, $limit, $perPage) {
        $keys = $run("SELECT `id` FROM `$main`$where ORDER BY $order LIMIT ?, ?", $types . 'ii',
            array_merge($values, array($entry, $limit - $entry)));
        $ids = array_column(array_slice($keys, 0, $perPage), 0);
        $rows = $run("SELECT * FROM `$main` WHERE `id` IN (" . implode(', ', array_fill(0, count($ids), '?')) . ') LIMIT ?',
            str_repeat('i', count($ids) + 1), array_merge($ids, array(count($ids) + 1)));
        $byKey = array_column($rows, null, 0);
        return array_map(function ($id) use ($byKey) {
            return $byKey[$id];
        }, $ids);
    };
    // One untimed run of each way, whose rows are compared; then the timed runs, of a way that finished.
    $ways = array('plain' => $plain, 'keys' => $keysFirst);
    $found = array();
    $times = array('plain' => array(), 'keys' => array());
    $stopped = array();
    foreach ($ways as $way => $read) {
        try {
            $found[$way] = $read();
        } catch (mysqli_sql_exception $e) {
            if ($e->getCode() !== 1969) {
                throw $e;
            }
            $stopped[$way] = true;
        }
    }
    if (count($found) === 2) {
        // Ties of a column without an index may come in another order; their values are the same.
        $same = $order === '`city` ASC' ? array_column($found['plain'], 2) === array_column($found['keys'], 2)
            : $found['plain'] === $found['keys'];
        if (!$same || count($found['plain']) !== $perPage) {
            throw new RuntimeException("the two ways read other rows for $name, $order, entry $entry");
        }
    }
    for ($i = 0; $i < $runs; $i++) {
        foreach ($ways as $way => $read) {
            if (isset($stopped[$way])) {
                continue;
            }
            $start = microtime(true);
            $read();
            $times[$way][] = microtime(true) - $start;
        }
    }
    $p = isset($stopped['plain']) ? INF : $median($times['plain']);
    $k = isset($stopped['keys']) ? INF : $median($times['keys']);
    $figure = function ($seconds) use ($ms, $cap) {
        return is_infinite($seconds) ? "> $cap s" : $ms($seconds);
    };
    printf("%-18s %-10s %12s %11s %11s %7s  %s\n", $name, trim(str_replace('`', '', $order)), number_format($entry),
        $figure($p), $figure($k), is_infinite($p) || is_infinite($k) ? '-' : sprintf('%.3f', $k / $p),
        $k < $p ? 'keys first' : 'plain');
}
