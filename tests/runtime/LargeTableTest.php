<?php
// Large tables: what the database reads for a listing (its general log and its handler counters), and deep
// pages, found by their keys first, listing the same rows in the same order as the plain statement does.

class LargeTableTest extends RuntimeTestCase
{
    // The statements that the runtime's connection sent (with their values) while $request ran.
    private static function statementsOf(callable $request)
    {
        self::sql("SET GLOBAL log_output = 'TABLE'");
        self::sql('TRUNCATE mysql.general_log');
        self::sql('SET GLOBAL general_log = 1');
        try {
            $request();
        } finally {
            self::sql('SET GLOBAL general_log = 0');
        }
        $user = self::db()->real_escape_string(getenv('TABULON_TEST_USER'));
        $statements = array();
        foreach (self::rows("SELECT argument FROM mysql.general_log WHERE command_type = 'Execute'"
            . " AND user_host LIKE '$user" . "[$user]%' ORDER BY event_time") as $row) {
            $statements[] = $row['argument'];
        }
        return $statements;
    }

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
        $this->assertSame(array('SELECT * FROM `people` ORDER BY `id` DESC LIMIT 0, 10',
            'SELECT 1 FROM `people` LIMIT 1001'), $statements);
        $this->assertSame(array(10, 1001), array_map(array(self::class, 'readsOf'), $statements));
        $this->assertSame(1011, $serverReads);
    }

    public function deepCases()
    {
        // request, the order and condition of the same rows in SQL, entry
        return array(
            'the last page but one' => array('', '`id` DESC', '1', 24980),
            'by an indexed column' => array('&sort=name:asc', '`name` ASC', '1', 12340),
            'by a column without an index' => array('&sort=city:desc', '`city` DESC', '1', 20000),
            'an offset between pages' => array('&sort=name:desc', '`name` DESC', '1', 12345),
            // Ordered by a column that begins an index, from the thousandth row on.
            'in key order, from row 1000' => array('', '`id` DESC', '1', 1000),
            'by an indexed column, from row 1000' => array('&sort=name:desc', '`name` DESC', '1', 5430),
            'a search' => array('&q=' . urlencode('name:Person 1'), '`id` DESC', "`name` LIKE '%Person 1%'", 10010),
            'a search, sorted' => array('&sort=city:asc&q=' . urlencode('city:City 1'), '`city` ASC', "`city` LIKE '%City 1%'",
                10000),
            // A first page with a condition too: its keys count the rows in the same pass.
            'a search on the first page' => array('&q=' . urlencode('name:Person 2'), '`id` DESC', "`name` LIKE '%Person 2%'", 0),
            'a search on the first page, sorted' => array('&sort=name:desc&q=' . urlencode('city:City 12'), '`name` DESC',
                "`city` LIKE '%City 12%'", 0),
            'a search on a page of the list' => array('&q=' . urlencode('name:Person 1'), '`id` DESC',
                "`name` LIKE '%Person 1%'", 70),
        );
    }

    /** @dataProvider deepCases */
    public function testDeepPageListsTheRowsOfThePlainStatementFromTheKeysFirst($request, $order, $condition, $entry)
    {
        self::createNumberedPeople(25000);
        self::sql('ALTER TABLE people ADD INDEX (name)');
        $path = $this->publish(self::settings(), 'deep');
        $content = null;
        $statements = self::statementsOf(function () use ($path, $entry, $request, &$content) {
            $content = $this->view($path . '?entry=' . $entry . $request);
        });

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
        $this->assertStringStartsWith('SELECT * FROM `people` WHERE `id` IN (', $statements[1]);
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
        $this->assertSame(array('SELECT * FROM `people` ORDER BY `city` DESC LIMIT 5000, 10',
            'SELECT 1 FROM `people` LIMIT 5061'), $statements);
    }

    public function testDeepPageListAndCountStopAtTheWindow()
    {
        self::createNumberedPeople(25000);
        $path = $this->publish(self::settings(), 'deeplist');
        $this->assertStringEndsWith(Markup::pageList($path, 24980, 10, array('<', '1', '...', '2494', '2495', '2496',
            '2497', '2498', '[2499]', '2500', '>')), $this->view($path . '?entry=24980'));
        $this->assertStringEndsWith(Markup::pageList($path, 12340, 10, array('<', '1', '...', '1230', '1231', '1232',
            '1233', '1234', '[1235]', '1236', '1237', '1238', '1239', '1240', '...', '>')), $this->view($path . '?entry=12340'));
        // Past the end: no rows, so they are counted by themselves, up to the bound.
        $content = $this->view($path . '?entry=30000');
        $this->assertSame(array(), self::listedKeys($content));
        $this->assertStringEndsWith(Markup::pageList($path, 30000, 10, array('<', '1', '...', '2500', '>x')), $content);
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
