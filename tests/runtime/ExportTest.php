<?php
// The listing's view as a CSV file: RFC 4180's quoting, UTF-8 with or without a byte order mark, the header row
// of titles, the filter, search and sort of the listing applied, and the export refused where the page offers none.

class ExportTest extends RuntimeTestCase
{
    private static function exportSettings(array $changes = array())
    {
        return self::settings(array_merge(array('allow_export' => true), $changes));
    }

    // Requests $path and returns the body of an answer that must be a CSV file.
    private function download($path)
    {
        list($status, $body) = $this->client->get($path);
        $this->assertSame(200, $status, $body);
        $this->assertSame('text/csv; charset=utf-8', $this->client->header('Content-Type'), $body);
        $this->assertStringStartsWith('attachment; filename=', (string)$this->client->header('Content-Disposition'));
        $this->assertStringContainsString('no-store', (string)$this->client->header('Cache-Control'));
        $this->assertSame('nosniff', $this->client->header('X-Content-Type-Options'));
        return $body;
    }

    // The cells table: one text column of awkward values, a number and a date.
    private static function createCells(array $values)
    {
        self::sql('DROP TABLE IF EXISTS cells');
        self::sql('CREATE TABLE cells (id INT AUTO_INCREMENT PRIMARY KEY, v TEXT NULL, n DECIMAL(8,2) NULL, d DATE NULL,'
            . ' b VARBINARY(8) NULL) CHARACTER SET utf8mb4');
        $insert = self::db()->prepare('INSERT INTO cells (v) VALUES (?)');
        foreach ($values as $value) {
            $insert->bind_param('s', $value);
            $insert->execute();
        }
    }

    private static function cellsSettings(array $changes = array())
    {
        return self::exportSettings(array_merge(array('table' => 'cells', 'fields' => array(
            self::field('id', 'No.', 'editbox', 'no', 'yes', '11', ''),
            self::field('v', 'Value', 'textarea', 'no', 'yes', '1000', ''),
        )), $changes));
    }

    public function testEachValueIsOneFieldAsRfc4180QuotesIt()
    {
        // Stored value => the field the file holds for it.
        $cases = array(
            array('plain', 'plain'),
            array('a,b', '"a,b"'),
            array('say "hi"', '"say ""hi"""'),
            array("two\r\nlines", "\"two\r\nlines\""),
            array("line\nfeed", "\"line\nfeed\""),
            array("carriage\rreturn", "\"carriage\rreturn\""),
            array('a;b', '"a;b"'),
            array('', '""'),
            array(null, ''),
            array(' blanks kept ', ' blanks kept '),
            array("Ελληνικά 日本語 \u{1F4DA}\u{1F30D}", "Ελληνικά 日本語 \u{1F4DA}\u{1F30D}"),
            // What a spreadsheet would take for a formula opens as text.
            array('=HYPERLINK("http://x.test","click")', '"\'=HYPERLINK(""http://x.test"",""click"")"'),
            array('+49 30 1234', "'+49 30 1234"),
            array('-2+3', "'-2+3"),
            array('@SUM(A1)', "'@SUM(A1)"),
            array("\t=1", "'\t=1"),
            array("\r=1", "\"'\r=1\""),
            array('a=b', 'a=b'),
        );
        self::createCells(array_column($cases, 0));
        $file = $this->download($this->publish(self::cellsSettings()) . '?action=export&sort=id:asc');
        $expected = "\xEF\xBB\xBFNo.,Value\r\n";
        foreach ($cases as $i => $case) {
            $expected .= ($i + 1) . ',' . $case[1] . "\r\n";
        }
        $this->assertSame(bin2hex($expected), bin2hex($file));
        $this->assertSame('attachment; filename="cells.csv"; filename*=UTF-8\'\'cells.csv',
            $this->client->header('Content-Disposition'));
    }

    public function testNumbersDatesAndBytesAreWrittenAsStoredNamesByNameAndTitlesAsText()
    {
        self::createCells(array('x', 'y', 'z'));
        self::sql("UPDATE cells SET n = -12.50, d = '2001-03-15', b = X'41FF00' WHERE id = 1");
        self::sql("UPDATE cells SET n = 0, b = 'ok' WHERE id = 2");
        $settings = self::cellsSettings(array('fields' => array(
            self::field('v', '<b>Value</b>, "quoted"', 'editbox', 'no', 'yes', '10', ''),
            // A value with a name is written by it; one without stays the number it is.
            self::field('n', '=Amount', 'combobox', 'no', 'yes', ',0.00=Zero,-1.00=Minus one', ''),
            self::field('d', 'Day &amp; date', 'date', 'no', 'yes', '', ''),
            self::field('b', 'Bytes', 'editbox', 'no', 'yes', '8', ''),
            self::field('id', 'No.', 'editbox', 'no', 'no', '11', ''),
        ), 'export_bom' => false));
        $file = $this->download($this->publish($settings) . '?action=export&sort=v:asc');
        $this->assertSame("\"Value, \"\"quoted\"\"\",'=Amount,Day & date,Bytes\r\n"
            . "x,-12.50,2001-03-15,0x41ff00\r\n"
            . "y,Zero,,ok\r\n"
            . "z,,,\r\n", $file);
    }

    public function testTheFileHoldsEveryRowOfTheListingsViewInItsOrder()
    {
        self::createNumberedPeople(40);
        self::sql("UPDATE people SET city = 'Hidden' WHERE id IN (3, 13)");
        self::sql("UPDATE people SET kind = NULL, notes = 'never listed' WHERE id = 11");
        $settings = self::exportSettings(array('filter' => '"city <> \'Hidden\'"'));
        $settings['fields'][3] = self::field('kind', 'Kind', 'combobox', 'no', 'yes', ',a=Odd,b=Even', '');
        $path = $this->publish($settings);
        // The rows the listing's search finds, on all its pages, sorted as the listing sorts them.
        $file = $this->download($path . '?action=export&sort=name:desc&q=name:Person%201&entry=10');
        $expected = "\xEF\xBB\xBFNo.,Name,City,Kind,Active\r\n";
        foreach (array(19, 18, 17, 16, 15, 14, 12, 11, 10, 1) as $id) {
            $kind = $id === 11 ? '' : ($id % 2 ? 'Odd' : 'Even');
            $expected .= "$id,Person $id,City $id,$kind," . ($id % 2) . "\r\n";
        }
        $this->assertSame($expected, $file);
        // The listing of the same address shows the first of those rows.
        $listing = $this->view($path . '?sort=name:desc&q=name:Person%201');
        $this->assertSame(array('19', '18', '17', '16', '15', '14', '12', '11', '10', '1'), self::listedKeys($listing));
        // A search of a column that is no field finds nothing, as in the listing: the header row alone.
        $this->assertSame("\xEF\xBB\xBFNo.,Name,City,Kind,Active\r\n", $this->download($path . '?action=export&q=other:x'));
    }

    // A field with a lookup is written as what the listing shows for it, whole: the referenced row's column (its
    // NULL as an empty text), the stored value where that row is missing; sorted and searched by it as the listing is.
    public function testALookupIsWrittenByTheNameItShows()
    {
        $long = str_repeat('Ö', 200);
        self::sql('DROP TABLE IF EXISTS ex_trips');
        self::sql('DROP TABLE IF EXISTS ex_cities');
        self::sql('CREATE TABLE ex_cities (code INT PRIMARY KEY, label VARCHAR(300) NULL) CHARACTER SET utf8mb4');
        self::sql("INSERT INTO ex_cities VALUES (1, 'Oslo, Norway'), (2, NULL), (3, '=Cmd'), (5, '$long')");
        self::sql('CREATE TABLE ex_trips (id INT AUTO_INCREMENT PRIMARY KEY, name VARCHAR(20), city INT NULL)');
        self::sql("INSERT INTO ex_trips (name, city) VALUES ('a', 1), ('b', 2), ('c', 3), ('d', 4), ('e', NULL), ('f', 5)");
        $path = $this->publish(self::exportSettings(array('table' => 'ex_trips', 'fields' => array(
            self::field('id', 'No.', 'editbox', 'no', 'yes', '11', ''),
            self::field('name', 'Name', 'editbox', 'no', 'yes', '20', ''),
            self::field('city', 'City', 'editbox', 'no', 'yes', '11', ''),
        ), 'lookups' => array('city' => array('ex_cities', 'code', 'label')), 'export_bom' => false)));
        $this->assertSame("No.,Name,City\r\n1,a,\"Oslo, Norway\"\r\n2,b,\"\"\r\n3,c,'=Cmd\r\n4,d,4\r\n5,e,\r\n6,f,$long\r\n",
            $this->download($path . '?action=export&sort=id:asc'));
        $this->assertSame("No.,Name,City\r\n1,a,\"Oslo, Norway\"\r\n",
            $this->download($path . '?action=export&q=' . urlencode('city:Oslo')));
        $listing = $this->view($path . '?sort=city:asc');
        $file = $this->download($path . '?action=export&sort=city:asc');
        $this->assertSame(self::listedKeys($listing), array_map(function ($line) {
            return strtok($line, ',');
        }, array_slice(explode("\r\n", $file), 1, -1)));
    }

    public function testTheListingOffersTheFileOfWhatItShows()
    {
        self::createNumberedPeople(3);
        $path = $this->publish(self::exportSettings());
        $listing = $this->view($path . '?sort=city:desc&q=name:Person');
        $this->assertStringContainsString('<td style="padding-left:0;width:100%"><button class="button" onclick="window.location='
            . '\'' . $path . '?entry=0&sort=city:DESC&q=name%3APerson&action=new\'">Add Record</button> <a class="button button-export"'
            . ' role="button" onkeydown="if(event.key===\' \'){event.preventDefault();this.click();}" href="' . $path
            . '?sort=city:DESC&q=name%3APerson&action=export">Export CSV</a></td>', $listing);
        preg_match('/<a class="button button-export"[^>]* href="([^"]*)"/', $listing, $link);
        $file = $this->download(html_entity_decode($link[1]));
        $this->assertSame("\xEF\xBB\xBFNo.,Name,City,Kind,Active\r\n3,Person 3,City 3,a,1\r\n2,Person 2,City 2,b,0\r\n"
            . "1,Person 1,City 1,a,1\r\n", $file);

        // In the page's language.
        $german = $this->publish(self::exportSettings(array('texts' => array('export' => 'CSV exportieren'))), 'german');
        $this->assertStringContainsString('&action=export">CSV exportieren</a>', $this->view($german));
    }

    public function testAPageWithoutTheExportRefusesItInWords()
    {
        self::createNumberedPeople(3);
        foreach (array(self::settings(), self::settings(array('allow_add' => false, 'allow_edit' => false,
            'allow_delete' => false))) as $i => $settings) {
            $path = $this->publish($settings, 'no-export-' . $i);
            $this->assertStringNotContainsString('action=export', $this->view($path));
            list($status, $body) = $this->client->get($path . '?action=export');
            $this->assertSame(200, $status);
            $this->assertSame('text/html; charset=UTF-8', $this->client->header('Content-Type'));
            $this->assertNull($this->client->header('Content-Disposition'));
            $this->assertStringContainsString('role="alert">Exporting records is not allowed on this page.', $body);
            $this->assertSame(array('3', '2', '1'), self::listedKeys(self::objectOutput($body)));
        }
    }

    public function testAReadOnlyPageExportsWithoutASession()
    {
        self::createNumberedPeople(2);
        $path = $this->publish(self::exportSettings(array('allow_add' => false, 'allow_edit' => false,
            'allow_delete' => false)));
        $this->assertSame("\xEF\xBB\xBFNo.,Name,City,Kind,Active\r\n2,Person 2,City 2,b,0\r\n1,Person 1,City 1,a,1\r\n",
            $this->download($path . '?action=export'));
        $this->assertNull($this->client->header('Set-Cookie'));
    }

    // The rows the site's row condition gives a visitor to change are not the rows they may read: those are the
    // listing's, the filter's, whoever asks.
    public function testTheRowConditionNarrowsChangesNotTheFile()
    {
        self::createNumberedPeople(3);
        $path = $this->publish(self::exportSettings(array('row_condition' => '"id = 2"', 'filter' => '"id < 3"')));
        $this->assertSame("\xEF\xBB\xBFNo.,Name,City,Kind,Active\r\n2,Person 2,City 2,b,0\r\n1,Person 1,City 1,a,1\r\n",
            $this->download($path . '?action=export'));
    }

    public function testAPageThatSentOutputBeforeTheObjectCannotSendAFile()
    {
        self::createNumberedPeople(1);
        $path = $this->publish(self::exportSettings());
        $file = getenv('TABULON_TEST_DOCROOT') . $path;
        // A start block that lets the page's output go at once, as one edited by hand might.
        file_put_contents($file, str_replace("ob_start();\r\n", "while (ob_get_level() > 0) {\r\n    ob_end_flush();\r\n}\r\n"
            . "echo '<!-- the site -->';\r\nflush();\r\n", file_get_contents($file)));
        list($status, $body) = $this->client->get($path . '?action=export');
        $this->assertSame(200, $status);
        $this->assertNull($this->client->header('Content-Disposition'));
        $this->assertStringContainsString('role="alert">This page cannot send its records as a file.', $body);
        $this->assertSame(array('1'), self::listedKeys(self::objectOutput($body)));
    }

    // The export closes the visitor's session before it asks the database: while its rows are held up (here by a
    // lock on the table), the same visitor's other pages are not held by the session's lock.
    public function testTheSessionIsFreeWhileTheRowsAreRead()
    {
        self::createNumberedPeople(3);
        self::createCells(array('free'));
        $path = $this->publish(self::exportSettings());
        $other = $this->publish(self::cellsSettings(), 'other');
        // A delete whose alert waits in the session for the next listing, which the export leaves to it.
        $this->postForm($path, array(array('action', 'del'), array('tabulon_key', self::encodeKey(1))));
        $this->assertNotNull($this->client->cookie(session_name()), 'the visitor has a session');
        $locker = new mysqli('localhost', 'root', '', getenv('TABULON_TEST_DATABASE'), 0, getenv('TABULON_TEST_SOCKET'));
        $locker->query('LOCK TABLES people WRITE');
        try {
            $export = $this->client->send($path . '?action=export');
            $waiting = 0;
            for ($tries = 0; $tries < 300 && $waiting === 0; $tries++) {
                usleep(100000);
                $waiting = (int)self::sql("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE USER = '"
                    . getenv('TABULON_TEST_USER') . "' AND STATE LIKE 'Waiting for table%'")->fetch_row()[0];
            }
            $this->assertSame(1, $waiting, 'the export waits for the table');
            $this->client->setTimeout(20);
            // The visitor's next listing, which takes the alert the export left waiting.
            $listing = $this->view($other);
            $this->assertStringContainsString('<td>free</td>', $listing);
            $this->assertStringContainsString('role="alert">Deleted: No. => 1', $listing);
        } finally {
            $locker->query('UNLOCK TABLES');
            $locker->close();
        }
        list($status, $file) = $this->client->receive($export);
        $this->assertSame(200, $status);
        $this->assertSame("\xEF\xBB\xBFNo.,Name,City,Kind,Active\r\n3,Person 3,City 3,a,1\r\n2,Person 2,City 2,b,0\r\n", $file);
    }

    // A page NAME.php of two objects with export on: the people (two of them), then the cells (one).
    private static function publishTwoObjects($name)
    {
        self::createNumberedPeople(2);
        self::createCells(array('only'));
        $second = str_replace('<div id="' . PageBuilder::ELEMENT_ID . '">', '<div id="second">',
            PageBuilder::body(self::cellsSettings()));
        file_put_contents(getenv('TABULON_TEST_DOCROOT') . '/' . $name . '.php', PageBuilder::startOfPage(self::exportSettings())
            . "<!DOCTYPE html>\r\n<html><body>\r\n" . PageBuilder::body(self::exportSettings()) . "\r\n" . $second
            . "\r\n</body></html>\r\n");
    }

    // On a page of two objects the file is the second one's alone, with nothing of the first one's listing, which
    // ran before it; the first one's own export is its own table.
    public function testEachObjectOfAPageExportsItsOwnView()
    {
        self::publishTwoObjects('two-exports');
        list(, $page) = $this->client->get('/two-exports.php');
        $this->assertStringContainsString('href="/two-exports.php?sort=:&q=&action=export&tabulon=2">Export CSV</a>', $page);
        $this->assertSame("\xEF\xBB\xBFNo.,Value\r\n1,only\r\n", $this->download('/two-exports.php?sort=:&q=&action=export&tabulon=2'));
        $this->assertSame("\xEF\xBB\xBFNo.,Name,City,Kind,Active\r\n2,Person 2,City 2,b,0\r\n1,Person 1,City 1,a,1\r\n",
            $this->download('/two-exports.php?sort=:&q=&action=export'));
    }

    // The first object's alert waiting in the session stays there while the second object's file is the answer, and
    // shows on the next listing.
    public function testAnotherObjectsFileLeavesTheWaitingAlert()
    {
        self::publishTwoObjects('alert-and-export');
        list(, $page) = $this->client->get('/alert-and-export.php?action=edit&id=1');
        preg_match('#<form method="post" accept-charset="UTF-8" action="([^"]*)".*?</form>#s', $page, $form);
        $this->assertStringContainsString('window.location.replace', $this->postRaw(html_entity_decode($form[1]),
            BrowserForm::with(BrowserForm::pairs($form[0]), array('name' => 'Changed'))));
        $this->assertSame("\xEF\xBB\xBFNo.,Value\r\n1,only\r\n",
            $this->download('/alert-and-export.php?sort=:&q=&action=export&tabulon=2'));
        list(, $page) = $this->client->get('/alert-and-export.php');
        $this->assertStringContainsString(Markup::successAlert('Saved: No. => 1'), $page);
    }

    // A file whose rows stop coming (here: the server ends the page's connection while the visitor reads) cannot
    // become an alert any more: its last line says that it is cut short.
    public function testAFileCutShortSaysSoInItsLastLine()
    {
        self::createPeople();
        self::sql("INSERT INTO people (name, notes) SELECT CONCAT('Person ', seq), REPEAT('n', 1000) FROM seq_1_to_60000");
        $path = $this->publish(self::exportSettings(array('fields' => array(
            self::field('id', 'No.', 'editbox', 'no', 'yes', '11', ''),
            self::field('notes', 'Notes', 'textarea', 'no', 'yes', '1000', ''),
        ))));
        $socket = stream_socket_client('tcp://127.0.0.1:' . getenv('TABULON_TEST_HTTP_PORT'), $errno, $error, 10);
        stream_set_timeout($socket, 60);
        fwrite($socket, "GET $path?action=export HTTP/1.0\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
        // The first rows have come; the rest wait for this reader, 60 MB being more than the buffers between hold.
        $begun = fread($socket, 65536);
        $this->assertStringContainsString("text/csv", $begun);
        $thread = 0;
        for ($tries = 0; $tries < 300 && $thread === 0; $tries++) {
            $row = self::sql("SELECT ID FROM information_schema.PROCESSLIST WHERE USER = '" . getenv('TABULON_TEST_USER')
                . "' AND COMMAND = 'Query'")->fetch_row();
            $thread = $row === null ? 0 : (int)$row[0];
            usleep($thread === 0 ? 100000 : 0);
        }
        $this->assertGreaterThan(0, $thread, 'the export reads its rows');
        self::sql("KILL CONNECTION $thread");
        $rest = stream_get_contents($socket);
        fclose($socket);
        $this->assertLessThan(60000 * 1000, strlen($begun . $rest));
        $this->assertStringEndsWith("\r\nThe export stopped early: not every record could be read.\r\n", $rest);
        $this->assertStringNotContainsString('<', $rest, 'nothing of the page follows');
    }

    // The rows go out as they come from the server: a file many times PHP's memory limit leaves it untouched, its
    // own columns and the texts its lookups show alike (each row shows a text of its own, so that a text kept per
    // row or per referenced row would outgrow the limit as well).
    public static function largeFiles()
    {
        $notes = str_repeat('c', 200);
        return array(
            'own columns' => array(array(
                self::field('id', 'No.', 'editbox', 'no', 'yes', '11', ''),
                self::field('notes', 'Notes', 'textarea', 'no', 'yes', '200', ''),
            ), array(), '60000,' . $notes),
            'a lookup' => array(array(
                self::field('id', 'No.', 'editbox', 'no', 'yes', '11', ''),
                self::field('name', 'Name', 'editbox', 'no', 'yes', '100', ''),
            ), array('name' => array('ex_labels', 'code', 'label')), '60000,60000 ' . $notes),
        );
    }

    /** @dataProvider largeFiles */
    public function testAFileLargerThanTheMemoryLimitStreams(array $fields, array $lookups, $lastLine)
    {
        self::createPeople();
        self::sql("INSERT INTO people (name, notes) SELECT CONCAT('Person ', seq), REPEAT('c', 200) FROM seq_1_to_60000");
        self::sql('DROP TABLE IF EXISTS ex_labels');
        self::sql('CREATE TABLE ex_labels (code VARCHAR(20) PRIMARY KEY, label VARCHAR(300)) CHARACTER SET utf8mb4');
        self::sql("INSERT INTO ex_labels SELECT CONCAT('Person ', seq), CONCAT(seq, ' ', REPEAT('c', 200)) FROM seq_1_to_60000");
        $path = $this->publish(self::exportSettings(array('fields' => $fields, 'lookups' => $lookups)));
        $file = getenv('TABULON_TEST_DOCROOT') . $path;
        file_put_contents($file, str_replace("ob_start();\r\n", "ob_start();\r\nini_set('memory_limit', '8M');\r\n",
            file_get_contents($file)));
        $this->client->setTimeout(120);
        $body = $this->download($path . '?action=export&sort=id:asc');
        $this->assertGreaterThan(12000000, strlen($body));
        $lines = explode("\r\n", $body);
        $this->assertSame(60002, count($lines));
        $this->assertSame($lastLine, $lines[60000]);
        $this->assertSame('', $lines[60001]);
    }
}
