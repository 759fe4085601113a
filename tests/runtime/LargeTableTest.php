<?php
// Large tables: what the database reads for a listing (its general log and its handler counters), and deep
// pages, found by their keys first, listing the same rows in the same order as the plain statement does.

class LargeTableTest extends RuntimeTestCase
{
    // Rows read by the storage engine so far: the sum of the Handler_read counters of this session or the server.
    private static function handlerReads($scope)
    {
        $sum = 0;
        foreach (self::rows("SHOW $scope STATUS LIKE 'Handler_read%'") as $row) {
            $sum += (int)$row['Value'];
        }
        return $sum;
    }

    // The rows that one statement reads, run again on the test's own connection.
    // The listed columns of the usual object and the count of the people up to $bound that the page's statement
    // carries after them.
    private static function listedAndCounted($bound)
    {
        return 'SELECT `id`, LEFT(`name`, 250), LEFT(`city`, 250), LEFT(`kind`, 250), `active`, COALESCE((SELECT ' . $bound
            . ' FROM `people` LIMIT ' . ($bound - 1) . ', 1), (SELECT COUNT(*) FROM (SELECT 1 FROM `people` LIMIT ' . $bound
            . ') AS tabulon_counted)) FROM `people`';
    }

    private static function readsOf($statement)
    {
        $before = self::handlerReads('SESSION');
        self::sql($statement)->free();
        return self::handlerReads('SESSION') - $before;
    }

    public function testFirstPageReadsNoMoreRowsThanThePageListNeeds()
    {
        // 10 rows a page: the page list needs 100 pages and one row more counted, 1001 rows of the 20,000.
        self::createNumberedPeople(20000);
        $path = $this->publish(self::settings(), 'firstpage');
        $content = null;
        $statements = self::statementsOf(function () use ($path, &$content) {
            $content = $this->view($path);
        });
        // The whole request once more, as the server counted it while it ran, less what reading the counters reads.
        $start = self::handlerReads('GLOBAL');
        $ownReads = self::handlerReads('GLOBAL') - $start;
        $this->view($path);
        $serverReads = self::handlerReads('GLOBAL') - $start - 2 * $ownReads;

        $this->assertSame(array_map('strval', range(20000, 19991)), self::listedKeys($content));
        $this->assertStringEndsWith(Markup::pageList($path, 0, 10, array('<x', '[1]', '2', '3', '4', '5', '6', '...', '>')),
            $content);
        // The listed columns alone, long text cut in the database, and the bounded count as a last column of the
        // same statement.
        $this->assertSame(array('SELECT * FROM `people` LIMIT 0', self::listedAndCounted(1001) . ' ORDER BY `id` DESC LIMIT 0, 10'),
            $statements);
        // The page's 10 rows, then the count's 1001 up to the bound's row, once for the page and not for each row.
        $this->assertSame(10 + 1001, self::readsOf($statements[1]));
        $this->assertLessThanOrEqual(10 + 1001 + 50, $serverReads, 'the description of the table reads a few rows');
    }

    public function countsAtTheBound()
    {
        // rows, the first page's list: all of 100 pages, or the window and a gap once the bound's row is there
        $whole = array_merge(array('<x', '[1]'), array_map('strval', range(2, 100)), array('>'));
        return array(
            'one row fewer than 100 pages' => array(999, $whole),
            '100 full pages' => array(1000, $whole),
            'the bound' => array(1001, array('<x', '[1]', '2', '3', '4', '5', '6', '...', '>')),
        );
    }

    /** @dataProvider countsAtTheBound */
    public function testFirstPageCountsExactlyUpToTheBound($rows, array $pages)
    {
        self::createNumberedPeople($rows);
        $path = $this->publish(self::settings(), 'bound');
        $this->assertStringEndsWith(Markup::pageList($path, 0, 10, $pages), $this->view($path));
    }

    public function deepCases()
    {
        // request, the order and condition of the same rows in SQL, entry
        return array(
            'the last page but one' => array('', '`id` DESC', '1', 24980),
            'by an indexed column' => array('&sort=name:asc', '`name` ASC, `id` ASC', '1', 12340),
            'by a column without an index' => array('&sort=city:desc', '`city` DESC, `id` DESC', '1', 20000),
            'an offset between pages: its page' => array('&sort=name:desc', '`name` DESC, `id` DESC', '1', 12340, 12345),
            // Ordered by a column that begins an index, from the thousandth row on.
            'in key order, from row 1000' => array('', '`id` DESC', '1', 1000),
            'by an indexed column, from row 1000' => array('&sort=name:desc', '`name` DESC, `id` DESC', '1', 5430),
            'a search' => array('&q=' . urlencode('name:Person 1'), '`id` DESC', "`name` LIKE '%Person 1%'", 10010),
            'a search, sorted' => array('&sort=city:asc&q=' . urlencode('city:City 1'), '`city` ASC, `id` ASC',
                "`city` LIKE '%City 1%'", 10000),
            // A first page with a condition too: its keys count the rows in the same pass.
            'a search on the first page' => array('&q=' . urlencode('name:Person 2'), '`id` DESC', "`name` LIKE '%Person 2%'", 0),
            'a search on the first page, sorted' => array('&sort=name:desc&q=' . urlencode('city:City 12'), '`name` DESC, `id` DESC',
                "`city` LIKE '%City 12%'", 0),
            'a search on a page of the list' => array('&q=' . urlencode('name:Person 1'), '`id` DESC',
                "`name` LIKE '%Person 1%'", 70),
        );
    }

    /** @dataProvider deepCases */
    public function testDeepPageListsTheRowsOfThePlainStatementFromTheKeysFirst($request, $order, $condition, $entry,
        $asked = null)
    {
        self::createNumberedPeople(25000);
        self::sql('ALTER TABLE people ADD INDEX (name)');
        $path = $this->publish(self::settings(), 'deep');
        $content = null;
        $asked = $asked === null ? $entry : $asked;
        $statements = self::statementsOf(function () use ($path, $asked, $request, &$content) {
            $content = $this->view($path . '?entry=' . $asked . $request);
        });
        $this->assertSame('SELECT * FROM `people` LIMIT 0', array_shift($statements));

        $expected = array();
        foreach (self::rows("SELECT id FROM people WHERE $condition ORDER BY $order LIMIT $entry, 10") as $row) {
            $expected[] = $row['id'];
        }
        $this->assertCount(10, $expected);
        $this->assertSame($expected, self::listedKeys($content));
        // The keys of this page and up to the end of the window or of the list of 100 pages (which counts the
        // rows), then this page's rows.
        $this->assertCount(2, $statements, implode("\n", $statements));
        $this->assertStringStartsWith('SELECT `id` FROM `people`', $statements[0]);
        $bound = max(100, ($entry - $entry % 10) / 10 + 6) * 10 + 1;
        $this->assertStringEndsWith("ORDER BY $order LIMIT $entry, " . ($bound - $entry), $statements[0]);
        $this->assertStringStartsWith('SELECT `id`, LEFT(`name`, 250), LEFT(`city`, 250), LEFT(`kind`, 250), `active` FROM `people`'
            . ' WHERE `id` IN (', $statements[1]);
    }

    public function testPageBelowTheDeepEntryByAColumnWithoutAnIndexIsReadPlainly()
    {
        self::createNumberedPeople(25000);
        $path = $this->publish(self::settings(), 'shallow');
        $content = null;
        $statements = self::statementsOf(function () use ($path, &$content) {
            $content = $this->view($path . '?entry=5000&sort=city:desc');
        });
        $expected = array();
        foreach (self::rows('SELECT id FROM people ORDER BY city DESC LIMIT 5000, 10') as $row) {
            $expected[] = $row['id'];
        }
        $this->assertSame($expected, self::listedKeys($content));
        $this->assertSame(array('SELECT * FROM `people` LIMIT 0', self::listedAndCounted(5061)
            . ' ORDER BY `city` DESC, `id` DESC LIMIT 5000, 10'), $statements);
    }

    public function testDeepPageListAndCountStopAtTheWindow()
    {
        self::createNumberedPeople(25000);
        $path = $this->publish(self::settings(), 'deeplist');
        $this->assertStringEndsWith(Markup::pageList($path, 24980, 10, array('<', '1', '...', '2494', '2495', '2496',
            '2497', '2498', '[2499]', '2500', '>')), $this->view($path . '?entry=24980'));
        $this->assertStringEndsWith(Markup::pageList($path, 12340, 10, array('<', '1', '...', '1230', '1231', '1232',
            '1233', '1234', '[1235]', '1236', '1237', '1238', '1239', '1240', '...', '>')), $this->view($path . '?entry=12340'));
        // Past the end: the keys are not passed (the entry is beyond the span of the ids), the rows are counted by
        // themselves, in one row, and the last page shows, read from the other end of the order rather than past
        // every row once more.
        foreach (array('' => array('`id` DESC', '`id` ASC'), '&sort=name:desc' => array('`name` DESC, `id` DESC',
            '`name` ASC, `id` ASC')) as $request => $orders) {
            $content = null;
            $statements = self::statementsOf(function () use ($path, $request, &$content) {
                $content = $this->view($path . '?entry=30000' . $request);
            });
            $expected = array_column(self::rows("SELECT id FROM people ORDER BY {$orders[0]} LIMIT 24990, 10"), 'id');
            $this->assertSame($expected, self::listedKeys($content), $request);
            $this->assertStringEndsWith(Markup::pageList($path, 24990, 10, array('<', '1', '...', '2495', '2496', '2497', '2498',
                '2499', '[2500]', '>x'), $request === '' ? '' : '&sort=name:DESC'), $content);
            // The description of the table is the one the listings before kept.
            $this->assertSame(array('SELECT `id` FROM `people` WHERE 30000 < (SELECT CAST(MAX(`id`) AS DECIMAL(21)) - MIN(`id`)'
                . " + 1 FROM `people`) ORDER BY {$orders[0]} LIMIT 30000, 61",
                'SELECT COUNT(*) FROM `people`',
                'SELECT `id`, LEFT(`name`, 250), LEFT(`city`, 250), LEFT(`kind`, 250), `active` FROM `people`'
                . " ORDER BY {$orders[1]} LIMIT 10"), $statements, $request);
        }
    }

    // An address far past the end shows the last page with its page list, and the database reads no more rows for
    // it than for that page's own address; so also on a search, and on a table whose ids have gaps (where the span
    // of the ids does not show that the entry lies past the end, and the rows are passed once and counted).
    public function testPastTheEndReadsNoMoreThanTheLastPage()
    {
        self::createNumberedPeople(25000);
        $path = $this->publish(self::settings(), 'pasttheend');
        $reads = function ($address, &$content) {
            $statements = self::statementsOf(function () use ($address, &$content) {
                $content = $this->view($address);
            });
            return array_sum(array_map(array(self::class, 'readsOf'), $statements));
        };
        $cases = array(
            'the whole table' => array('', 24990, array('<', '1', '...', '2495', '2496', '2497', '2498', '2499', '[2500]', '>x'),
                "SELECT id FROM people ORDER BY id DESC LIMIT 24990, 10"),
            // 11,111 of the rows.
            'a search' => array('&q=' . urlencode('name:Person 1'), 11110, array('<', '1', '...', '1107', '1108', '1109', '1110',
                '1111', '[1112]', '>x'), "SELECT id FROM people WHERE name LIKE '%Person 1%' ORDER BY id DESC LIMIT 11110, 10"),
        );
        foreach ($cases as $name => $case) {
            list($request, $last, $items, $expected) = $case;
            $lastReads = $reads($path . '?entry=' . $last . $request, $lastPage);
            foreach (array('99999999990', '2500000') as $entry) {
                $pastReads = $reads($path . '?entry=' . $entry . $request, $content);
                $this->assertSame(array_column(self::rows($expected), 'id'), self::listedKeys($content), "$name, $entry");
                $this->assertStringEndsWith(Markup::pageList($path, $last, 10, $items, $request === '' ? ''
                    : '&q=' . urlencode('name:Person 1')), $content, "$name, $entry");
                $this->assertSame($lastPage, $content, "$name, $entry");
                $this->assertLessThanOrEqual($lastReads, $pastReads, "$name, $entry");
            }
        }
        // Gaps: 25,000 rows with ids up to 50,000. Past the end yet inside the span, the keys are passed once more.
        self::sql('UPDATE people SET id = id * 2 ORDER BY id DESC');
        $this->assertSame(array_column(self::rows('SELECT id FROM people ORDER BY id DESC LIMIT 24990, 10'), 'id'),
            self::listedKeys($this->view($path . '?entry=30000')));
        $this->assertSame(array_column(self::rows('SELECT id FROM people ORDER BY id DESC LIMIT 24990, 10'), 'id'),
            self::listedKeys($this->view($path . '?entry=99999999990')));
    }

    // A listing keeps the table's description for the next ones, which then send the page's statement alone;
    // each checks it against the metadata of its own rows, so a changed or dropped column is seen at once, and a
    // description that another user of the machine wrote is not taken.
    public function testListingKeepsTheDescriptionAndSeesAnAlter()
    {
        self::createNumberedPeople(30);
        $path = $this->publish(self::settings(), 'kept');
        $page = self::listedAndCounted(1001) . ' ORDER BY `id` DESC LIMIT 0, 10';
        $listed = function () use ($path, &$content) {
            $content = $this->view($path);
        };
        $content = null;
        $this->assertSame(array('SELECT * FROM `people` LIMIT 0', $page), self::statementsOf($listed));
        $this->assertSame(array($page), self::statementsOf($listed));
        $expected = $content;

        // A column of another type: the rows' metadata differs from the kept description.
        self::sql('ALTER TABLE people MODIFY active INT NOT NULL DEFAULT 0');
        $this->assertSame(array($page, 'SELECT * FROM `people` LIMIT 0', $page), self::statementsOf($listed));
        $this->assertSame($expected, $content);
        $this->assertSame(array($page), self::statementsOf($listed));

        // A dropped column: the page's statement fails, and the listing goes on without it.
        self::sql('ALTER TABLE people DROP COLUMN kind');
        $statements = self::statementsOf($listed);
        $this->assertSame('SELECT * FROM `people` LIMIT 0', $statements[1]);
        $this->assertSame(array_map('strval', range(30, 21)), self::listedKeys($content));
        $this->assertStringNotContainsString('Kind', $content);
        $this->assertStringNotContainsString('MySQL', $content);

        // A kept description that the page did not sign is not taken.
        $files = glob(getenv('TABULON_TEST_TMPDIR') . '/tabulon-*.json');
        $this->assertCount(1, $files);
        list($signature, $text) = explode("\n", file_get_contents($files[0]), 2);
        file_put_contents($files[0], $signature . "\n" . str_replace('"PRI"', '""', $text));
        $this->assertSame('SELECT * FROM `people` LIMIT 0', self::statementsOf($listed)[0]);
        // Taken, it would have lost the primary key, and the rows their Edit.
        $this->assertSame(1, substr_count($content, 'action=edit&id=30"'));
    }

    // What a listing, a form and a save cost in round trips to the database: the connection and each statement.
    public function testRoundTripsOfEachRequest()
    {
        self::createNumberedPeople(100);
        $path = $this->publish(self::settings(), 'roundtrips');
        $cases = array(
            'first page' => array($path, 5),
            'deep page by keys' => array($path . '?entry=90&q=' . urlencode('name:Person'), 5),
            'edit form' => array($path . '?action=edit&id=5', 3),
        );
        foreach ($cases as $name => $case) {
            $commands = self::statementsOf(function () use ($case) {
                $this->view($case[0]);
            }, true);
            $this->assertLessThanOrEqual($case[1], count($commands), $name . ":\n" . implode("\n", $commands));
            $this->assertSame('Connect', substr($commands[0], 0, 7), $name . ":\n" . implode("\n", $commands));
        }
        // A save: the statements of its transaction, and no more.
        $commands = self::statementsOf(function () use ($path) {
            $this->followRedirect($this->submitForm($path . '?action=edit&id=5', array('name' => 'Changed')));
        }, true);
        $this->assertSame('Changed', self::rows('SELECT name FROM people WHERE id = 5')[0]['name']);
        $this->assertLessThanOrEqual(3 + 3 + 10 + 3, count($commands), implode("\n", $commands));
    }

    public function testDeepPageOfAKeyThatIsNotUniqueListsThePlainStatementsRows()
    {
        // A designer's key column that holds each value many times: its rows by key are not the page's rows.
        self::createNumberedPeople(25000);
        $path = $this->publish(self::settings(array('primary_key' => 'active')), 'notunique');
        $content = $this->view($path . '?entry=15000&sort=name:asc');
        $expected = array();
        foreach (self::rows('SELECT id FROM people ORDER BY name ASC LIMIT 15000, 10') as $row) {
            $expected[] = $row['id'];
        }
        $this->assertSame($expected, self::listedKeys($content));
    }
}
