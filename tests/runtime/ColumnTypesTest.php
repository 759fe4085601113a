<?php
// Saving on a table of real column types and odd column names: what a visitor leaves alone stays as stored
// (NULLs, line breaks, bytes, numbers a box shows unticked), empty optional values become NULL or the default,
// boxes on BIT and TINYINT columns store 0 and 1, and a value the column cannot hold is refused, not changed.
// The table is checked byte for byte.

class ColumnTypesTest extends RuntimeTestCase
{
    // Column => SQL type; "first name" and "first_name" are both columns, as PHP would mix them up.
    private static $columns = array(
        'id' => 'INT AUTO_INCREMENT PRIMARY KEY',
        'title' => 'VARCHAR(10) NOT NULL',
        'first name' => 'VARCHAR(20) NULL',
        'first_name' => 'VARCHAR(20) NULL',
        'a.b' => 'VARCHAR(20) NULL',
        'c[d' => 'VARCHAR(20) NULL',
        'x&y' => 'VARCHAR(20) NULL',
        'k:v' => 'VARCHAR(20) NULL',
        'born' => 'DATE NULL',
        'seen' => 'DATETIME NULL',
        'pages' => 'INT NULL',
        'price' => 'DECIMAL(6,2) NULL',
        'notes' => 'TEXT NULL',
        'flag' => 'BIT(1) NULL',
        'active' => 'TINYINT(1) NOT NULL DEFAULT 1',
        'kind' => "ENUM('a','b') NULL",
        'raw' => 'VARBINARY(8) NULL',
        'status' => "VARCHAR(10) NOT NULL DEFAULT 'new'",
    );

    protected function setUp(): void
    {
        parent::setUp();
        $definitions = array();
        foreach (self::$columns as $name => $type) {
            $definitions[] = '`' . $name . '` ' . $type;
        }
        self::sql('DROP TABLE IF EXISTS things');
        self::sql('CREATE TABLE things (' . implode(', ', $definitions) . ') ENGINE=InnoDB CHARACTER SET utf8mb4');
        self::sql('CREATE TABLE IF NOT EXISTS thing_updates (n INT NOT NULL)');
        self::sql('DELETE FROM thing_updates');
        self::sql('INSERT INTO thing_updates VALUES (0)');
        self::sql('CREATE TRIGGER things_updated AFTER UPDATE ON things FOR EACH ROW UPDATE thing_updates SET n = n + 1');
    }

    private function settingsOfThings(array $changes = array())
    {
        $fields = array(self::field('id', 'No.', 'editbox', 'no', 'yes', '11', ''),
            self::field('title', 'Title', 'editbox', 'yes', 'yes', '', ''));
        foreach (array('first name', 'first_name', 'a.b', 'c[d', 'x&y', 'k:v', 'seen', 'pages', 'price', 'raw', 'status') as $name) {
            $fields[] = self::field($name, ucfirst($name), 'editbox', 'no', 'yes', '', '');
        }
        $fields[] = self::field('born', 'Born', 'date', 'no', 'yes', '', '');
        $fields[] = self::field('notes', 'Notes', 'textarea', 'no', 'no', '', '');
        $fields[] = self::field('flag', 'Flag', 'checkbox', 'no', 'yes', '', '');
        $fields[] = self::field('active', 'Active', 'checkbox', 'no', 'yes', '', '');
        $fields[] = self::field('kind', 'Kind', 'combobox', 'no', 'yes', 'a,b', '');
        return self::settings(array_merge(array('table' => 'things', 'fields' => $fields), $changes));
    }

    // Every column of row $id as stored: NULL as null, BIT as its number, bytes in hexadecimal.
    private static function stored($id)
    {
        $rows = self::rows('SELECT *, flag + 0 AS flag, HEX(raw) AS raw FROM things WHERE id = ' . (int)$id);
        return $rows ? $rows[0] : null;
    }

    private static function insertThing(array $values)
    {
        $names = array();
        $literals = array();
        foreach ($values as $name => $literal) {
            $names[] = '`' . $name . '`';
            $literals[] = $literal;
        }
        self::sql('INSERT INTO things (' . implode(', ', $names) . ') VALUES (' . implode(', ', $literals) . ')');
        return self::db()->insert_id;
    }

    private static function updates()
    {
        return (int)self::rows('SELECT n FROM thing_updates')[0]['n'];
    }

    // Opens the record form as a browser would, changes some controls and posts it; returns the next listing, or
    // the answer itself when the save did not happen.
    private function saveForm($path, $query, array $changes)
    {
        $answer = $this->submitForm($path . $query, $changes);
        if (strpos($answer, '<script>') !== 0) {
            return $answer;
        }
        $this->assertSame("<script>window.location.replace('$path')</script>", $answer);
        return $this->followRedirect($answer);
    }

    private static function aFullRow()
    {
        return self::insertThing(array('title' => "'Kept'", 'first name' => 'NULL', 'first_name' => "'line\nbreak'",
            'a.b' => "'dot'", 'c[d' => "'bracket'", 'x&y' => "'amp'", 'k:v' => "'colon'", 'born' => 'NULL',
            'seen' => "'2020-01-02 03:04:05'", 'pages' => 'NULL', 'price' => '12.50',
            'notes' => "'\\nfirst line\\nsecond\\r\\nthird\\n'", 'flag' => "b'1'", 'active' => '2', 'kind' => 'NULL',
            'raw' => "X'FF00C3'", 'status' => "''"));
    }

    public function testNewRecordWithOnlyTheRequiredFieldLeavesTheRestToTheDefaults()
    {
        $path = $this->publish($this->settingsOfThings());
        $listing = $this->saveForm($path, '?action=new', array('title' => 'Only'));
        $this->assertStringStartsWith(Markup::successAlert('Saved: No. => 1'), $listing);
        $this->assertSame(array('id' => '1', 'title' => 'Only', 'first name' => null, 'first_name' => null, 'a.b' => null,
            'c[d' => null, 'x&y' => null, 'k:v' => null, 'born' => null, 'seen' => null, 'pages' => null,
            'price' => null, 'notes' => null, 'flag' => '0', 'active' => '0', 'kind' => 'a', 'raw' => null,
            'status' => 'new'), self::stored(1));
    }

    public function testNewRecordKeepsPostedNamesAsWritten()
    {
        $path = $this->publish($this->settingsOfThings());
        $this->saveForm($path, '?action=new', array('title' => 'Names', 'first name' => 'space', 'a.b' => 'dot',
            'c[d' => 'bracket', 'x&y' => 'amp', 'k:v' => 'colon', 'pages' => '0042', 'price' => '-1.5',
            'born' => '1999-12-31', 'kind' => 'b', 'flag' => '1', 'active' => '1', 'notes' => "a\r\nb", 'raw' => 'AZ'));
        $row = self::stored(1);
        $this->assertSame(array('space', null, 'dot', 'bracket', 'amp', 'colon', '42', '-1.50', '1999-12-31', 'b', '1', '1',
            "a\r\nb", '415A'), array($row['first name'], $row['first_name'], $row['a.b'], $row['c[d'], $row['x&y'],
            $row['k:v'], $row['pages'], $row['price'], $row['born'], $row['kind'], $row['flag'], $row['active'],
            $row['notes'], $row['raw']));
    }

    public function testEditOfOneFieldLeavesEveryOtherValueAsStored()
    {
        $id = self::aFullRow();
        $before = self::stored($id);
        $path = $this->publish($this->settingsOfThings());

        $form = $this->view($path . '?action=edit&id=' . $id);
        // A text area that starts with a line break gets one more, which HTML drops; bytes are shown, read-only.
        $this->assertStringContainsString("<textarea name=\"notes\" id=\"notes\" maxlength=\"\" placeholder=\"\" >\n\nfirst line",
            $form);
        $this->assertMatchesRegularExpression('#<input type="text" name="raw" id="raw" [^>]* readonly>#', $form);
        $this->assertStringContainsString('name="x&amp;y" id="x&amp;y"', $form);

        $listing = $this->saveForm($path, '?action=edit&id=' . $id, array('first name' => 'Ann'));
        $this->assertStringStartsWith(Markup::successAlert('Saved: No. => ' . $id), $listing);
        $this->assertSame(array_merge($before, array('first name' => 'Ann')), self::stored($id));
    }

    public function testSaveWithNothingChangedWritesNothing()
    {
        $id = self::aFullRow();
        $plain = self::insertThing(array('title' => "'Plain'", 'pages' => '7', 'flag' => "b'0'", 'kind' => "'b'"));
        $path = $this->publish($this->settingsOfThings());
        foreach (array($id, $plain) as $key) {
            $before = self::stored($key);
            $listing = $this->saveForm($path, '?action=edit&id=' . $key, array());
            $this->assertStringStartsWith(Markup::successAlert('Saved: No. => ' . $key), $listing);
            $this->assertSame($before, self::stored($key));
        }
        $this->assertSame(0, self::updates(), 'no update statement reached the table');
    }

    public function testValueWrittenDifferentlyButStoredTheSameIsSaved()
    {
        $id = self::insertThing(array('title' => "'Same'", 'born' => "'2024-02-29'", 'pages' => '42'));
        $before = self::stored($id);
        $path = $this->publish($this->settingsOfThings());
        // The form's text differs, the stored value does not: the update finds the row and changes nothing.
        $listing = $this->saveForm($path, '?action=edit&id=' . $id, array('born' => '2024-2-29', 'pages' => '042'));
        $this->assertStringStartsWith(Markup::successAlert('Saved: No. => ' . $id), $listing);
        $this->assertSame($before, self::stored($id));
    }

    public function testBoxesOnBitAndTinyintColumnsStoreZeroAndOne()
    {
        $id = self::insertThing(array('title' => "'Boxes'", 'flag' => "b'1'", 'active' => '1'));
        $path = $this->publish($this->settingsOfThings());
        $this->saveForm($path, '?action=edit&id=' . $id, array('flag' => null, 'active' => null));
        $this->assertSame(array('0', '0'), array(self::stored($id)['flag'], self::stored($id)['active']));
        $this->assertStringContainsString('<input type="checkbox" name="flag" value="1" id="flag" >',
            $this->view($path . '?action=edit&id=' . $id));
        $this->saveForm($path, '?action=edit&id=' . $id, array('flag' => '1', 'active' => '1'));
        $this->assertSame(array('1', '1'), array(self::stored($id)['flag'], self::stored($id)['active']));
        $this->assertStringContainsString('<input type="checkbox" name="flag" value="1" id="flag" checked>',
            $this->view($path . '?action=edit&id=' . $id));
    }

    public function testEmptiedOptionalValuesBecomeNullAndTextStaysText()
    {
        $id = self::insertThing(array('title' => "'Full'", 'first_name' => "'name'", 'born' => "'2001-02-03'",
            'seen' => "'2001-02-03 04:05:06'", 'pages' => '9', 'price' => '1.25'));
        $path = $this->publish($this->settingsOfThings());
        $this->saveForm($path, '?action=edit&id=' . $id, array('first_name' => '', 'born' => '', 'seen' => '', 'pages' => '',
            'price' => ''));
        $row = self::stored($id);
        $this->assertSame(array('', null, null, null, null),
            array($row['first_name'], $row['born'], $row['seen'], $row['pages'], $row['price']));
    }

    public function valuesTheColumnCannotHold()
    {
        // column, value, what the visitor reads
        return array(
            'too long for the column' => array('title', 'Eleven char', 'Title: the text is too long (at most 10).'),
            'more decimals than the column' => array('price', '1.234',
                'Price: the number has more decimal places than the column keeps.'),
            'not a date' => array('born', '2001-02-30', 'Born: this is not a valid date.'),
            'not a date at all' => array('seen', 'yesterday', 'Seen: this is not a valid date.'),
            'not a number' => array('pages', '12abc', 'Pages: this is not a valid number.'),
            'out of range' => array('pages', '99999999999', 'Pages: the number is out of range.'),
            'required, only blanks' => array('title', '   ', 'Please complete required fields => Title'),
        );
    }

    // The form comes back with everything the visitor typed and a message that names the field; nothing is written.
    /** @dataProvider valuesTheColumnCannotHold */
    public function testValueTheColumnCannotHoldIsRefusedAndNothingIsWritten($column, $value, $message)
    {
        $id = self::insertThing(array('title' => "'Kept'", 'price' => '2.50', 'born' => "'2000-01-01'", 'pages' => '5'));
        $before = self::stored($id);
        $path = $this->publish($this->settingsOfThings());

        foreach (array('?action=edit&id=' . $id, '?action=new') as $form) {
            $answer = $this->saveForm($path, $form, array('title' => 'New', 'first name' => 'typed', $column => $value));
            $this->assertStringStartsWith(Markup::dangerAlert(htmlspecialchars($message, ENT_NOQUOTES)) . Markup::FOCUS . '<form method="post"',
                $answer, $form);
            $this->assertStringContainsString('name="first name" id="first name" placeholder="" value="typed"', $answer);
            $this->assertStringContainsString('id="' . $column . '" placeholder="" value="' . htmlspecialchars($value) . '"', $answer);
            $this->assertSame($before, self::stored($id));
            $this->assertSame(array(array('n' => '1')), self::rows('SELECT COUNT(*) AS n FROM things'));
        }
    }

    // Controls a browser and a phone keyboard understand, for what the column holds; what is posted is unchanged.
    public function testInputTypesFollowTheColumn()
    {
        $fields = $this->settingsOfThings()['fields'];
        foreach ($fields as $i => $f) {
            if ($f['name'] === 'seen') {
                $fields[$i]['type'] = 'date';
            }
        }
        $path = $this->publish($this->settingsOfThings(array('fields' => $fields)));
        $id = self::insertThing(array('title' => "'Typed'", 'seen' => "'2020-01-02 03:04:00'", 'pages' => '7', 'price' => '1.50',
            'born' => "'2001-02-03'"));
        $form = $this->view($path . '?action=edit&id=' . $id);
        $controls = array(
            'pages' => '<input type="number" name="pages" id="pages" placeholder="" value="7" maxlength=""   min="-2147483648"'
                . ' max="2147483647" step="1">',
            'price' => '<input type="number" name="price" id="price" placeholder="" value="1.50" maxlength=""   min="-9999.99"'
                . ' max="9999.99" step="0.01">',
            'seen' => '<input type="datetime-local" name="seen" id="seen" placeholder="" value="2020-01-02T03:04:00" maxlength=""'
                . '   min="1000-01-01T00:00:00" max="9999-12-31T23:59:59" step="1">',
            'born' => '<input type="date" name="born" id="born" placeholder="" value="2001-02-03" maxlength=""   min="1000-01-01"'
                . ' max="9999-12-31">',
            'title' => '<input type="text" name="title" id="title" placeholder="" value="Typed"',
        );
        foreach ($controls as $name => $control) {
            $this->assertStringContainsString($control, $form, $name);
        }
        $before = self::stored($id);
        // The date and time as Chromium sends it: seconds left out when they are 0.
        $this->saveForm($path, '?action=edit&id=' . $id, array('seen' => '2020-01-02T03:04'));
        $this->assertSame($before, self::stored($id));
        $this->assertSame(0, self::updates(), 'the same date and time is no change');
        $this->saveForm($path, '?action=edit&id=' . $id, array('seen' => '2021-05-06T07:08'));
        $this->assertSame('2021-05-06 07:08:00', self::stored($id)['seen']);
    }

    public function testKeysMatchExactly()
    {
        $one = self::insertThing(array('title' => "'One'"));
        $two = self::insertThing(array('title' => "'Two'"));
        $path = $this->publish($this->settingsOfThings());

        $this->assertSame(Markup::form($path, '', true), $this->view($path . '?action=edit&id=' . $two . 'abc'));
        $this->assertStringStartsWith(Markup::dangerAlert('No record with this key was found; nothing was deleted.'),
            $this->followRedirect($this->postForm($path, array(array('action', 'del'), array('tabulon_key', self::encodeKey($two . 'abc'))))));
        $answer = self::objectOutput($this->postForm($path, array(array('action', 'save'), array('editrecord', '1'),
            array('id', $two . 'abc'), array('title', 'Changed'))));
        $this->assertStringStartsWith(Markup::dangerAlert('This record was deleted, or no longer belongs to this page, while you'
            . ' edited it; nothing was saved.'), $answer);
        $this->assertSame(array('One', 'Two'), array_column(self::rows('SELECT title FROM things ORDER BY id'), 'title'));

        // A table whose rows nothing tells apart (its key column repeats) loses no row to a delete.
        self::sql('DROP TABLE IF EXISTS tags');
        self::sql('CREATE TABLE tags (code VARCHAR(5), label VARCHAR(5))');
        self::sql("INSERT INTO tags VALUES ('x', 'a'), ('x', 'b'), ('x2', 'c')");
        $tags = $this->publish(self::settings(array('table' => 'tags', 'primary_key' => 'code',
            'fields' => array(self::field('code', 'Code', 'editbox', 'no', 'yes', '', ''),
                self::field('label', 'Label', 'editbox', 'no', 'yes', '', '')))), 'tags');
        $this->assertStringStartsWith(Markup::dangerAlert('This table has no primary key and no unique key of required columns,'
            . ' so its rows cannot be told apart and this page changes none of them; nothing was deleted.'),
            $this->followRedirect($this->postForm($tags, array(array('action', 'del'), array('tabulon_key', self::encodeKey('x'))))));
        $this->assertSame(array(array('n' => '3')), self::rows("SELECT COUNT(*) AS n FROM tags"));
        $this->assertSame(array(array('n' => '1')), self::rows("SELECT COUNT(*) AS n FROM tags WHERE code = 'x2'"));
        self::sql('DROP TABLE tags');
        $this->assertSame($one, (int)self::rows('SELECT MIN(id) AS id FROM things')[0]['id']);
    }

    public function testFilterThatIsNoSqlIsReportedNotFatal()
    {
        $id = self::insertThing(array('title' => "'One'"));
        $path = $this->publish($this->settingsOfThings(array('filter' => "'id > ?'")));
        // fetch() fails on any PHP message, trace or fatal error in the page.
        // In words; what the database said is for the server's log.
        $listing = Markup::dangerAlert('The records of this page cannot be read at the moment.');
        foreach (array('', '?q=' . urlencode('title:O')) as $query) {
            $this->assertStringStartsWith($listing, $this->view($path . $query), $query);
        }
        $this->assertStringStartsWith(Markup::dangerAlert('This record cannot be read at the moment.'),
            $this->view($path . '?action=edit&id=' . $id));
        // A record that could not be read gets no form: it would post nothing of the record.
        $this->assertStringNotContainsString('<form method="post"', $this->view($path . '?action=edit&id=' . $id));
        $this->assertStringStartsWith(Markup::dangerAlert('The database did not delete this record; nothing was deleted.'),
            $this->followRedirect($this->postForm($path, array(array('action', 'del'),
            array('tabulon_key', self::encodeKey((string)$id))))));
        $answer = self::objectOutput($this->postForm($path, array(array('action', 'save'), array('editrecord', '1'),
            array('id', (string)$id), array('title', 'Changed'))));
        $this->assertStringStartsWith(Markup::dangerAlert('The database did not take this change; nothing was saved.'), $answer);
        $this->assertStringNotContainsString('SQL syntax', $answer);
        $this->assertSame('One', self::stored($id)['title']);
    }

    public function testOddColumnNamesInLinksAndAttributes()
    {
        self::insertThing(array('title' => "'B'", 'x&y' => "'2'", 'k:v' => "'z'"));
        self::insertThing(array('title' => "'A'", 'x&y' => "'1'", 'k:v' => "'y'"));
        $path = $this->publish($this->settingsOfThings());
        $listing = $this->view($path);
        foreach (array('first+name', 'first_name', 'a.b', 'c%5Bd', 'x%26y', 'k%3Av') as $encoded) {
            $this->assertStringContainsString('<a href="' . $path . '?entry=0&sort=' . $encoded . ':asc&q=" aria-label="', $listing);
        }
        $this->assertStringContainsString('<option value="x&amp;y" >', $listing);

        $sorted = $this->view($path . '?sort=x%26y:asc');
        $this->assertStringContainsString('?entry=0&sort=x%26y:desc&q=" aria-label="X&amp;y, sort descending">X&y</a> <span class="arrow-up">', $sorted);
        $this->assertSame(array('2', '1'), self::listedKeys($sorted));
        $sorted = $this->view($path . '?sort=k%3Av:desc');
        $this->assertStringContainsString('?entry=0&sort=k%3Av:asc&q=" aria-label="K:v, sort ascending">K:v</a> <span class="arrow-down">', $sorted);
        $this->assertSame(array('1', '2'), self::listedKeys($sorted));
        $found = $this->view($path . '?q=' . urlencode('k:v:y'));
        $this->assertSame(array('2'), self::listedKeys($found));
        $this->assertStringContainsString('<option value="k:v" selected>', $found);
    }

    public function testPagePathWithAQuoteIsEscapedForTheHandlers()
    {
        $folder = getenv('TABULON_TEST_DOCROOT') . "/it's";
        @mkdir($folder);
        PageBuilder::publishRuntime($folder);
        file_put_contents($folder . '/page.php', PageBuilder::page($this->settingsOfThings()));
        $listing = $this->view("/it's/page.php?q=" . urlencode('title:x'));
        $this->assertStringContainsString('onclick="window.location=\'/it\\&#039;s/page.php?entry=0&sort=:&q=title%3Ax&action=new\'"',
            $listing);
        $this->assertStringContainsString('onclick="window.location=\'/it\\&#039;s/page.php\'">Reset Search', $listing);
        $this->assertStringContainsString('onclick="window.location=\'/it\\&#039;s/page.php\';">Cancel',
            $this->view("/it's/page.php?action=new"));
    }

    // Every control character, U+2028 and "<!--" in the page's path: escaped in the handlers' script strings,
    // so that the address the button goes to is the page's own.
    public function testPagePathWithControlCharactersIsEscapedForTheHandlers()
    {
        $name = "a\x01\x1F\x7F\xC2\x85\xE2\x80\xA8b<!--";
        $folder = getenv('TABULON_TEST_DOCROOT') . '/' . $name;
        @mkdir($folder);
        PageBuilder::publishRuntime($folder);
        file_put_contents($folder . '/page.php', PageBuilder::page($this->settingsOfThings()));
        $escaped = '/a\\x01\\x1F\\x7F\\x85\\u2028b\\x3C!--/page.php';
        $this->assertStringContainsString('onclick="window.location=\'' . $escaped . '?entry=0&sort=:&q=&action=new\'"',
            $this->view('/' . rawurlencode($name) . '/page.php'));
        $this->assertStringContainsString('onclick="window.location=\'' . $escaped . '\';">Cancel',
            $this->view('/' . rawurlencode($name) . '/page.php?action=new'));
    }
}
