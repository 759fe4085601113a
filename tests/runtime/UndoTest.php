<?php
// Undo of the visitor's last change: a delete, a bulk delete or a save, put back exactly as it was from what the
// server kept, refused in words (changing nothing) once someone changed those rows or fields or took the key, once
// it expired, outside the page's fence, and without the page's own post.

class UndoTest extends RuntimeTestCase
{
    protected function tearDown(): void
    {
        self::sql('DROP TABLE IF EXISTS hidden_cities');
        self::sql('DROP TABLE IF EXISTS wide');
        self::sql('DROP TABLE IF EXISTS pets');
    }

    private static function undoSettings(array $changes = array(), $seconds = 60)
    {
        return self::settings($changes + array('grid' => array('bulk_delete' => true, 'undo_seconds' => $seconds)));
    }

    // The Undo form of the alert in $output: array(action address, pairs).
    private static function undoForm($output)
    {
        if (!preg_match('#<form class="undo" style="display:inline" method="post" action="([^"]*)">(.*?)</form>#', $output,
            $match)) {
            throw new RuntimeException("no Undo button:\n" . $output);
        }
        return array(html_entity_decode($match[1], ENT_QUOTES | ENT_HTML5, 'UTF-8'), BrowserForm::pairs($match[2]));
    }

    // The listing a change's answer moves the browser to, with the token its forms carry.
    private function follow($body, HttpClient $client = null)
    {
        if (!preg_match("#<script>window\\.location\\.replace\\('([^']*)'\\)</script>#", $body, $match)) {
            throw new RuntimeException("the answer moves nowhere:\n" . $body);
        }
        return self::objectOutput($this->fetch(stripcslashes($match[1]), array(), $client), false);
    }

    // Presses Undo in $output; gives the listing the browser is sent to.
    private function undo($output, HttpClient $client = null)
    {
        list($action, $pairs) = self::undoForm($output);
        return $this->follow($this->postRaw($action, $pairs, array(), $client), $client);
    }

    private static function people()
    {
        return self::rows('SELECT * FROM people ORDER BY id');
    }

    // Checks the rows $keys of the listing at $path and presses Delete selected; gives the listing after it.
    private function deleteChecked($path, array $keys)
    {
        $listing = self::objectOutput($this->fetch($path), false);
        preg_match('#<form id="tabulon-bulk-1" class="bulk-delete" method="post" action="([^"]*)"[^>]*>(.*?)</form>#', $listing,
            $form);
        $pairs = BrowserForm::pairs($form[2]);
        foreach ($keys as $key) {
            $pairs[] = array('tabulon_rows[]', self::encodeKey((string)$key));
        }
        return $this->follow($this->postRaw(html_entity_decode($form[1]), $pairs));
    }

    public function testUndoOfADeletePutsBackEveryColumnAsStored()
    {
        // Columns the page does not list, of kinds that do not read back as typed: BIT, FLOAT, bytes, a shape, a
        // timestamp, and one the database works out.
        self::sql('CREATE TABLE wide (id INT AUTO_INCREMENT PRIMARY KEY, name VARCHAR(20), flags BIT(3), ratio FLOAT,'
            . ' raw VARBINARY(8), spot POINT NULL, seen TIMESTAMP NULL, notes TEXT, twice INT AS (id * 2) VIRTUAL)');
        self::sql("INSERT INTO wide (name, flags, ratio, raw, spot, seen, notes) VALUES ('Ann', b'101', 0.1, X'00FF7F',"
            . " ST_GeomFromText('POINT(1.5 -2)', 4326), '2024-02-29 10:11:12', 'not listed'), ('Bob', NULL, NULL, NULL, NULL,"
            . " NULL, NULL)");
        $before = self::rows('SELECT id, name, HEX(flags) AS flags, ratio, HEX(raw) AS raw, HEX(spot) AS spot, seen, notes,'
            . ' twice FROM wide ORDER BY id');
        $path = $this->publish(self::undoSettings(array('table' => 'wide', 'fields' => array(
            self::field('id', 'No.', 'editbox', 'no', 'yes', '11', ''),
            self::field('name', 'Name', 'editbox', 'no', 'yes', '20', '')))), 'undo-wide');
        $after = $this->deleteChecked($path, array(1, 2));
        $this->assertStringContainsString('role="alert">Records deleted: 2. <form class="undo"', $after);
        $this->assertSame(array(), self::rows('SELECT id FROM wide'));
        $undone = $this->undo($after);
        $this->assertStringContainsString(Markup::successAlert('Undone: records put back: 2.'), $undone);
        $this->assertSame($before, self::rows('SELECT id, name, HEX(flags) AS flags, ratio, HEX(raw) AS raw, HEX(spot) AS spot,'
            . ' seen, notes, twice FROM wide ORDER BY id'));
        // Once only.
        $again = $this->undo($after);
        $this->assertStringContainsString(Markup::dangerAlert('This change can no longer be undone, as a later change took its'
            . ' place; nothing was changed.'), $again);
    }

    public function testUndoOfOneRowsDeleteAndOfASave()
    {
        self::createPeople(array(array('Ann', 'Oslo', 'a note'), array('Bob', 'Bergen')));
        $path = $this->publish(self::undoSettings(), 'undo-one');
        $before = self::people();
        $listing = self::objectOutput($this->fetch($path), false);
        preg_match('#<form method="post" action="([^"]*)" onsubmit="return mysqlConfirmDelete\(2\);">(.*?)</form>#', $listing, $form);
        $deleted = $this->follow($this->postRaw(html_entity_decode($form[1]), BrowserForm::pairs($form[2])));
        $this->assertStringContainsString('role="alert">Deleted: No. => 2 <form class="undo"', $deleted);
        $this->assertCount(1, self::people());
        $this->assertStringContainsString('Undone: records put back: 1.', $this->undo($deleted));
        $this->assertSame($before, self::people());

        // A save: only what it changed goes back.
        $saved = $this->follow($this->postRaw(...$this->lastForm($path, array('name' => 'Anna', 'city' => 'Bergen'))));
        $this->assertSame('Anna', self::people()[0]['name']);
        $this->assertStringContainsString(Markup::successAlert('Undone: the record is as it was (No. =&gt; 1).'), $this->undo($saved));
        $this->assertSame($before, self::people());

        // A new record: the undo takes it away.
        $added = $this->follow($this->postForm($path, array(array('action', 'save'), array('name', 'Cid'))));
        $this->assertCount(3, self::people());
        $this->assertStringContainsString(Markup::successAlert('Undone: the new record was taken away again (No. =&gt; 3).'),
            $this->undo($added));
        $this->assertSame($before, self::people());
    }

    // The edit form of $path's record as a browser posts it, with $changes: array(address, pairs).
    private function lastForm($formPath, array $changes)
    {
        $form = self::objectOutput($this->fetch($formPath . '?action=edit&id=1'), false);
        preg_match('/<form method="post" accept-charset="UTF-8" action="([^"]*)"/', $form, $action);
        return array(html_entity_decode($action[1]), BrowserForm::with(BrowserForm::pairs($form), $changes));
    }

    public function testAnUndoIsRefusedOnceOthersChangedWhatItWouldPutBack()
    {
        $cases = array(
            'a deleted row whose key was taken since' => array(
                function ($test, $path) {
                    return $test->deleteChecked($path, array(2));
                },
                "INSERT INTO people (id, name) VALUES (2, 'Newcomer')",
                'The change cannot be undone: a record with the key 2 has been added since; nothing was changed.'),
            'a saved field changed since' => array(
                function ($test, $path) {
                    return $test->follow($test->postRaw(...$test->lastForm($path, array('name' => 'Anna'))));
                },
                "UPDATE people SET name = 'Annika' WHERE id = 1",
                'The change cannot be undone: someone has changed Name since; nothing was changed.'),
            'a saved record deleted since' => array(
                function ($test, $path) {
                    return $test->follow($test->postRaw(...$test->lastForm($path, array('name' => 'Anna'))));
                },
                'DELETE FROM people WHERE id = 1',
                'The change cannot be undone: the record has been deleted since, or is no longer one this page may change;'
                . ' nothing was changed.'),
            'a deleted row that would fall outside the filter now' => array(
                function ($test, $path) {
                    return $test->deleteChecked($path, array(2));
                },
                "INSERT INTO hidden_cities VALUES ('Bergen')",
                'The change cannot be undone: the records would no longer belong to this page or to those you may change;'
                . ' nothing was changed.'),
        );
        foreach ($cases as $case => list($change, $other, $message)) {
            self::createPeople(array(array('Ann', 'Oslo'), array('Bob', 'Bergen')));
            self::sql('DROP TABLE IF EXISTS hidden_cities');
            self::sql('CREATE TABLE hidden_cities (city VARCHAR(100))');
            $path = $this->publish(self::undoSettings(array('filter' => '"city NOT IN (SELECT city FROM hidden_cities)"')),
                'undo-refused');
            $after = $change($this, $path);
            self::sql($other);
            $before = self::people();
            $this->assertStringContainsString(Markup::dangerAlert($message), $this->undo($after), $case);
            $this->assertSame($before, self::people(), $case);
        }
    }

    public function engines()
    {
        return array('InnoDB' => array('InnoDB'), 'MyISAM' => array('MyISAM'));
    }

    // Another unique key than the identity, taken since by another row: InnoDB puts back nothing; MyISAM, which
    // cannot take back the rows put back before it, says what it stored.
    /** @dataProvider engines */
    public function testAnUndoStoppedByAnotherKeyTakenSince($engine)
    {
        self::createPeople(array(array('Ann'), array('Bob'), array('Cid')));
        self::sql("ALTER TABLE people ENGINE = $engine, ADD UNIQUE (name)");
        $path = $this->publish(self::undoSettings(), 'undo-unique-' . strtolower($engine));
        $after = $this->deleteChecked($path, array(1, 2));
        self::sql("UPDATE people SET name = 'Bob' WHERE id = 3");
        $why = 'Name: "Bob" is already taken by another record.';
        $undone = $this->undo($after);
        if ($engine === 'InnoDB') {
            $this->assertStringContainsString(Markup::dangerAlert('The change could not be undone; nothing was changed. ' . $why),
                $undone);
            $this->assertSame(array('3'), array_column(self::people(), 'id'));
        } else {
            $this->assertStringContainsString(Markup::dangerAlert('This table cannot undo a change, so part of the undo is stored'
                . ' although it stopped: ' . $why), $undone);
            $this->assertSame(array('1', '3'), array_column(self::people(), 'id'));
        }
    }

    public function testAnotherFieldChangedSinceDoesNotStopTheUndoOfASave()
    {
        self::createPeople(array(array('Ann', 'Oslo')));
        $path = $this->publish(self::undoSettings(), 'undo-other-field');
        $saved = $this->follow($this->postRaw(...$this->lastForm($path, array('name' => 'Anna'))));
        self::sql("UPDATE people SET city = 'Rome' WHERE id = 1");
        $this->assertStringContainsString('Undone: the record is as it was', $this->undo($saved));
        $this->assertSame(array('Ann', 'Rome'), array_values(array_intersect_key(self::people()[0], array('name' => 1, 'city' => 1))));
    }

    // A save that gave the record another identity (a column of its primary key beside the page's key) is undone
    // under its new one and gets its old one back, while that one is still free.
    public function testUndoOfASaveThatChangedTheIdentity()
    {
        self::sql('DROP TABLE IF EXISTS pairs');
        self::sql('CREATE TABLE pairs (a INT NOT NULL, b INT NOT NULL, label VARCHAR(40), PRIMARY KEY (a, b))');
        $path = $this->publish(self::undoSettings(array('table' => 'pairs', 'primary_key' => 'a', 'fields' => array(
            self::field('a', 'A', 'editbox', 'no', 'yes', '', ''), self::field('b', 'B', 'editbox', 'no', 'yes', '', ''),
            self::field('label', 'Label', 'editbox', 'no', 'yes', '40', '')))), 'undo-identity');
        $pairs = function () {
            return self::rows('SELECT * FROM pairs ORDER BY a, b');
        };
        // Row (1, 1) given b = 3 through its edit form.
        $moved = function () use ($path) {
            $listing = self::objectOutput($this->fetch($path), false);
            preg_match('#<td>1</td><td>1</td><td>x</td> <td[^>]*><a [^>]*href="([^"]*)"#', $listing, $edit);
            $form = self::objectOutput($this->fetch($path . html_entity_decode($edit[1])), false);
            preg_match('/<form method="post" accept-charset="UTF-8" action="([^"]*)"/', $form, $action);
            return $this->follow($this->postRaw(html_entity_decode($action[1]), BrowserForm::with(BrowserForm::pairs($form),
                array('b' => '3'))));
        };
        try {
            self::sql("INSERT INTO pairs VALUES (1, 1, 'x'), (1, 2, 'y')");
            $before = $pairs();
            $saved = $moved();
            $this->assertSame(array(array('a' => '1', 'b' => '2', 'label' => 'y'), array('a' => '1', 'b' => '3', 'label' => 'x')),
                $pairs());
            $this->assertStringContainsString(Markup::successAlert('Undone: the record is as it was (A =&gt; 1).'),
                $this->undo($saved));
            $this->assertSame($before, $pairs());

            // The old identity taken in the meantime: refused, and nothing changes.
            $saved = $moved();
            self::sql("INSERT INTO pairs VALUES (1, 1, 'newcomer')");
            $taken = $pairs();
            $this->assertStringContainsString('alert-danger', $undone = $this->undo($saved));
            $this->assertStringContainsString('has been added since; nothing was changed.', $undone);
            $this->assertSame($taken, $pairs());
        } finally {
            self::sql('DROP TABLE IF EXISTS pairs');
        }
    }

    public function testAnUndoExpiresAndTakesOnlyThePagesOwnPost()
    {
        self::createPeople(array(array('Ann'), array('Bob')));
        $path = $this->publish(self::undoSettings(array(), 1), 'undo-expired');
        $after = $this->deleteChecked($path, array(2));
        // The record expires after a whole second, whenever within the second the delete ran.
        sleep(2);
        $this->assertStringContainsString(Markup::dangerAlert('The time to undo this change has run out; nothing was changed.'),
            $this->undo($after));
        $this->assertCount(1, self::people());

        $path = $this->publish(self::undoSettings(), 'undo-post');
        $after = $this->deleteChecked($path, array(1));
        list($action, $pairs) = self::undoForm($after);
        $undo = array_values(array_filter($pairs, function ($pair) {
            return $pair[0] !== 'tabulon_token';
        }));
        $cases = array(
            'a GET' => function () use ($action, $undo) {
                $query = http_build_query(array_combine(array_column($undo, 0), array_column($undo, 1)));
                return $this->fetch($action . (strpos($action, '?') === false ? '?' : '&') . $query);
            },
            'no token' => function () use ($action, $undo) {
                return $this->postRaw($action, $undo);
            },
            'another site' => function () use ($action, $pairs) {
                return $this->postRaw($action, $pairs, array('Origin: http://other.test'));
            },
            'another undo than the last change' => function () use ($action, $pairs) {
                return $this->postRaw($action, BrowserForm::with($pairs, array('tabulon_undo' => str_repeat('0', 16))));
            },
        );
        foreach ($cases as $case => $request) {
            $this->assertStringContainsString('alert-danger', $this->follow($request()), $case);
            $this->assertCount(0, self::people(), $case);
        }
    }

    public function testATooLargeChangeIsNotKeptAndALaterChangeReplacesTheEarlierUndo()
    {
        self::createPeople(array(array('Ann', 'Oslo', ''), array('Bob'), array('Cid')));
        self::sql('ALTER TABLE people MODIFY notes MEDIUMTEXT');
        self::sql("UPDATE people SET notes = REPEAT('x', 70000) WHERE id = 1");
        $path = $this->publish(self::undoSettings(), 'undo-bounds');
        $after = $this->deleteChecked($path, array(1));
        $this->assertStringContainsString('Records deleted: 1. This change is too large to be undone.', $after);
        $this->assertStringNotContainsString('class="undo"', $after);

        $first = $this->deleteChecked($path, array(2));
        $this->deleteChecked($path, array(3));
        $this->assertStringContainsString('This change can no longer be undone', $this->undo($first));
        $this->assertCount(0, self::people());
        // The session holds the last change only, whatever the visitor deleted before.
        $session = file_get_contents(getenv('TABULON_TEST_SESSIONS') . '/sess_' . $this->client->cookie(session_name()));
        $this->assertLessThan(4096, strlen($session));
    }

    public function testTheSecondObjectOfAPageDeletesAndUndoesOnlyItsOwnRows()
    {
        self::createPeople(array(array('Ann'), array('Bob')));
        self::sql('CREATE TABLE pets (id INT AUTO_INCREMENT PRIMARY KEY, name VARCHAR(20))');
        self::sql("INSERT INTO pets (name) VALUES ('Rex'), ('Tom')");
        $pets = self::undoSettings(array('table' => 'pets', 'fields' => array(self::field('id', 'No.', 'editbox', 'no', 'yes', '', ''),
            self::field('name', 'Pet', 'editbox', 'no', 'yes', '20', ''))));
        $second = str_replace('<div id="' . PageBuilder::ELEMENT_ID . '">', '<div id="second">', PageBuilder::body($pets));
        file_put_contents(getenv('TABULON_TEST_DOCROOT') . '/undo-two.php', PageBuilder::startOfPage()
            . "<!DOCTYPE html>\r\n<html><body>\r\n" . PageBuilder::body(self::undoSettings()) . "\r\n" . $second
            . "<!--end-->\r\n</body></html>\r\n");
        $second = function ($body) {
            return substr($body, strpos($body, '<div id="second">'));
        };
        $listing = $second($this->fetch('/undo-two.php'));
        $this->assertStringContainsString('form="tabulon-bulk-2" name="tabulon_rows[]" value="' . self::encodeKey('2') . '"', $listing);
        preg_match('#<form id="tabulon-bulk-2" class="bulk-delete" method="post" action="([^"]*)"[^>]*>(.*?)</form>#', $listing, $form);
        $pairs = BrowserForm::pairs($form[2]);
        $this->assertContains(array('tabulon', '2'), $pairs);
        $pairs[] = array('tabulon_rows[]', self::encodeKey('2'));
        $this->postRaw(html_entity_decode($form[1]), $pairs);
        $this->assertSame(array('Rex'), array_column(self::rows('SELECT name FROM pets'), 'name'));
        $this->assertCount(2, self::people());
        $after = $second($this->fetch(html_entity_decode($form[1])));
        list($action, $undo) = self::undoForm($after);
        $this->assertContains(array('tabulon', '2'), $undo);
        $this->postRaw($action, $undo);
        $this->assertSame(array('Rex', 'Tom'), array_column(self::rows('SELECT name FROM pets ORDER BY id'), 'name'));
        $this->assertCount(2, self::people());
    }
}
