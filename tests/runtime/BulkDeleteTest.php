<?php
// Deleting the rows checked on a page with one post: each row by its real identity, fenced by the filter and the
// row condition, in one transaction; the alert counts the deleted rows and names the others with the reason.

class BulkDeleteTest extends RuntimeTestCase
{
    protected function tearDown(): void
    {
        self::sql('DROP TABLE IF EXISTS visits');
        self::sql('DROP TABLE IF EXISTS order_lines');
    }

    private static function bulkSettings(array $changes = array())
    {
        return self::settings($changes + array('grid' => array('bulk_delete' => true)));
    }

    // The listing's Delete selected form: array(action address, its own pairs).
    private static function bulkForm($listing)
    {
        if (!preg_match('#<form id="tabulon-bulk-1" class="bulk-delete" method="post" action="([^"]*)" onsubmit="[^"]*">'
            . '(.*?)</form>#', $listing, $match)) {
            throw new RuntimeException("no Delete selected form:\n" . $listing);
        }
        return array(html_entity_decode($match[1], ENT_QUOTES | ENT_HTML5, 'UTF-8'), BrowserForm::pairs($match[2]));
    }

    // The check boxes of the listing: the row's key => the identity it posts.
    private static function checkBoxes($listing)
    {
        preg_match_all('#<input type="checkbox" class="select-row" form="tabulon-bulk-1" name="tabulon_rows\[\]" value="([^"]*)"'
            . ' aria-label="Select No\. ([^"]*)">#', $listing, $matches, PREG_SET_ORDER);
        $boxes = array();
        foreach ($matches as $match) {
            $boxes[' ' . $match[2]] = $match[1];
        }
        // The keys as text: PHP would turn numeric ones into integers.
        return array_combine(array_map('ltrim', array_keys($boxes)), array_values($boxes));
    }

    // Checks the rows $keys in the listing at $path (and posts $extra identities as well) and presses Delete
    // selected; returns the listing the browser is sent to.
    private function deleteChecked($path, array $keys, array $extra = array())
    {
        $listing = self::objectOutput($this->fetch($path), false);
        list($action, $pairs) = self::bulkForm($listing);
        $boxes = self::checkBoxes($listing);
        foreach ($keys as $key) {
            $this->assertArrayHasKey((string)$key, $boxes, "row $key has a check box");
            $pairs[] = array('tabulon_rows[]', $boxes[(string)$key]);
        }
        foreach ($extra as $identity) {
            $pairs[] = array('tabulon_rows[]', $identity);
        }
        return $this->followRedirect($this->postRaw($action, $pairs));
    }

    private static function ids($table = 'people')
    {
        return array_map('intval', array_column(self::rows("SELECT id FROM $table ORDER BY id"), 'id'));
    }

    public function engines()
    {
        return array('InnoDB' => array('InnoDB'), 'MyISAM' => array('MyISAM'));
    }

    /** @dataProvider engines */
    public function testTheCheckedRowsGoWithOnePost($engine)
    {
        self::createNumberedPeople(5);
        self::sql("ALTER TABLE people ENGINE = $engine");
        $path = $this->publish(self::bulkSettings(), 'bulk-' . strtolower($engine));
        $listing = $this->view($path);
        // The page's box, a box on each row named by its key, and the form that posts them with the token.
        $this->assertStringContainsString('<tr class="thead"><th scope="col"><input type="checkbox" class="select-page"'
            . ' aria-label="Select every record on this page" onclick="', $listing);
        $this->assertSame(array('5', '4', '3', '2', '1'), array_map('strval', array_keys(self::checkBoxes($listing))));
        $this->assertSame(self::encodeKey('4'), self::checkBoxes($listing)['4']);
        $this->assertMatchesRegularExpression('#<input type="hidden" name="action" value="bulkdel"><input type="hidden"'
            . ' name="tabulon_token" value="TOKEN"><button class="button button-delete" type="submit">Delete selected</button>'
            . '</form>#', $listing);
        $this->assertStringContainsString("confirm('Delete the {count} selected records?'.replace('{count}',n))",
            html_entity_decode($listing, ENT_QUOTES));

        $after = $this->deleteChecked($path, array(2, 4));
        $this->assertStringContainsString('<div class="alert alert-success alert-dismissible fade show" role="alert">'
            . 'Records deleted: 2.' . Markup::CLOSE . "</div>\n", $after);
        $this->assertSame(array(1, 3, 5), self::ids());
        $this->assertSame(array('5', '3', '1'), array_map('strval', array_keys(self::checkBoxes($after))));
    }

    public function testThePageWithoutTheSettingOffersNoCheckBoxesAndTakesNoBulkDelete()
    {
        self::createNumberedPeople(3);
        $plain = $this->publish(self::settings(), 'bulk-off');
        $listing = $this->view($plain);
        $this->assertStringNotContainsString('select-row', $listing);
        $this->assertStringNotContainsString('bulkdel', $listing);
        $this->postForm($plain, array(array('action', 'bulkdel'), array('tabulon_rows[]', self::encodeKey('1'))));
        $this->assertSame(array(1, 2, 3), self::ids());

        // Nor where the page does not allow deleting: no boxes, and a hand-made post is refused in words.
        $closed = $this->publish(self::bulkSettings(array('allow_delete' => false)), 'bulk-no-delete');
        $this->assertStringNotContainsString('select-row', $this->view($closed));
        $body = $this->postForm($closed, array(array('action', 'bulkdel'), array('tabulon_rows[]', self::encodeKey('1'))));
        $this->assertStringContainsString(Markup::dangerAlert('Deleting records is not allowed on this page; nothing was changed.'),
            self::objectOutput($body));
        $this->assertSame(array(1, 2, 3), self::ids());
    }

    public function testRowsThatStayAreNamedWithWhy()
    {
        self::createNumberedPeople(8);
        self::sql("UPDATE people SET city = 'Hidden' WHERE id = 7");
        self::sql('DROP TABLE IF EXISTS visits');
        self::sql('CREATE TABLE visits (id INT AUTO_INCREMENT PRIMARY KEY, person_id INT NOT NULL,'
            . ' FOREIGN KEY (person_id) REFERENCES people (id)) ENGINE = InnoDB');
        self::sql('INSERT INTO visits (person_id) VALUES (3)');
        $path = $this->publish(self::bulkSettings(array('filter' => "\"city <> 'Hidden'\"")), 'bulk-reasons');
        $listing = self::objectOutput($this->fetch($path), false);
        $this->assertArrayNotHasKey('7', self::checkBoxes($listing), 'the row outside the filter is not listed');
        // Another visitor deletes row 5 after this one's listing was shown.
        list($action, $pairs) = self::bulkForm($listing);
        $boxes = self::checkBoxes($listing);
        self::sql('DELETE FROM people WHERE id = 5');
        foreach (array('2', '3', '5', '6') as $key) {
            $pairs[] = array('tabulon_rows[]', $boxes[$key]);
        }
        // Forged: the hidden row 7, a key of no row, and text that names no row of this table.
        foreach (array(self::encodeKey('7'), self::encodeKey('99'), 'not*base64', self::encodeKey('1') . '.' . self::encodeKey('2')) as $forged) {
            $pairs[] = array('tabulon_rows[]', $forged);
        }
        $after = $this->followRedirect($this->postRaw($action, $pairs));
        $this->assertStringContainsString('role="alert">Records deleted: 2. Not deleted, as they are no longer there or not on'
            . ' this page: 5, 7, 99. Not deleted, as records of "visits" refer to them: 3. Not deleted, as the page did'
            . ' not name them: 2 of the selected records.' . Markup::CLOSE, $after);
        $this->assertSame(array(1, 3, 4, 7, 8), self::ids());
        $this->assertStringNotContainsString('MySQL', $after);
    }

    public function testTheRowConditionFencesEachRow()
    {
        self::createNumberedPeople(4);
        self::sql("UPDATE people SET city = 'Oslo' WHERE id IN (1, 2)");
        $path = $this->publish(self::bulkSettings(array('row_condition' => "\"city = 'Oslo'\"")), 'bulk-rows');
        $listing = self::objectOutput($this->fetch($path), false);
        $this->assertSame(array('2', '1'), array_map('strval', array_keys(self::checkBoxes($listing))), 'only the rows this visitor may change');
        $after = $this->deleteChecked($path, array(1), array(self::encodeKey('3')));
        $this->assertStringContainsString('role="alert">Records deleted: 1. Not deleted, as they are not among those you may'
            . ' change: 3.' . Markup::CLOSE, $after);
        $this->assertSame(array(2, 3, 4), self::ids());
    }

    public function testNothingGoesWithoutThePagesOwnPost()
    {
        self::createNumberedPeople(3);
        $path = $this->publish(self::bulkSettings(), 'bulk-refused');
        $rows = array(array('action', 'bulkdel'), array('tabulon_rows[]', self::encodeKey('1')), array('tabulon_rows[]',
            self::encodeKey('2')));
        $cases = array(
            'a GET' => function () use ($path) {
                return $this->followRedirect($this->fetch($path . '?action=bulkdel&tabulon_rows[]=' . self::encodeKey('1')));
            },
            'no token' => function () use ($path, $rows) {
                return $this->followRedirect($this->postRaw($path, $rows));
            },
            'a wrong token' => function () use ($path, $rows) {
                return $this->followRedirect($this->postRaw($path, array_merge($rows, array(array('tabulon_token', str_repeat('0', 32))))));
            },
            'another site' => function () use ($path, $rows) {
                return $this->followRedirect($this->postForm($path, $rows, array('Origin: http://other.test')));
            },
        );
        $this->token($path);
        foreach ($cases as $case => $request) {
            $answer = $request();
            $this->assertStringContainsString('alert-danger', $answer, $case);
            $this->assertSame(array(1, 2, 3), self::ids(), $case);
        }
    }

    public function testAPostOfMoreRowsThanAPageIsRefusedWhole()
    {
        self::createNumberedPeople(120);
        $path = $this->publish(self::bulkSettings(), 'bulk-bounded');
        $pairs = array(array('action', 'bulkdel'));
        for ($id = 1; $id <= 101; $id++) {
            $pairs[] = array('tabulon_rows[]', self::encodeKey((string)$id));
        }
        $after = $this->followRedirect($this->postForm($path, $pairs));
        $this->assertStringContainsString(Markup::dangerAlert('At most 100 records can be deleted at once; nothing was deleted.'),
            $after);
        $this->assertCount(120, self::ids());
        // None checked.
        $after = $this->followRedirect($this->postForm($path, array(array('action', 'bulkdel'))));
        $this->assertStringContainsString(Markup::dangerAlert('No record was selected; nothing was deleted.'), $after);
    }

    public function testACompositeKeyTableDeletesEachRowByItsWholeIdentity()
    {
        self::sql('DROP TABLE IF EXISTS order_lines');
        self::sql('CREATE TABLE order_lines (order_id INT NOT NULL, line INT NOT NULL, item VARCHAR(20), PRIMARY KEY (order_id, line))');
        self::sql("INSERT INTO order_lines VALUES (1, 1, 'a'), (1, 2, 'b'), (2, 1, 'c')");
        $path = $this->publish(self::settings(array('table' => 'order_lines', 'primary_key' => 'order_id', 'grid' => array('bulk_delete' => true),
            'fields' => array(self::field('order_id', 'No.', 'editbox', 'no', 'yes', '11', ''),
                self::field('line', 'Line', 'editbox', 'no', 'yes', '11', ''),
                self::field('item', 'Item', 'editbox', 'no', 'yes', '20', '')))), 'bulk-order_lines');
        $listing = self::objectOutput($this->fetch($path), false);
        list($action, $pairs) = self::bulkForm($listing);
        $pairs[] = array('tabulon_rows[]', self::encodeKey('1') . '.' . self::encodeKey('2'));
        $after = $this->followRedirect($this->postRaw($action, $pairs));
        $this->assertStringContainsString('role="alert">Records deleted: 1.', $after);
        $this->assertSame(array(array('order_id' => '1', 'line' => '1'), array('order_id' => '2', 'line' => '1')),
            self::rows('SELECT order_id, line FROM order_lines ORDER BY order_id, line'));
    }
}
