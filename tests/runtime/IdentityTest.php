<?php
// Rows by their real identity: the table's primary key with all its columns, or a UNIQUE index of NOT NULL
// columns, whatever column the page names as its key. Edit, save and delete reach exactly the row they came from,
// compared byte for byte in the column's own character set; a table without an identity is listed only.

class IdentityTest extends RuntimeTestCase
{
    // The identity of a row as the page writes it: each column's bytes in address-safe base64, joined by ".".
    private static function identity(array $values)
    {
        return implode('.', array_map(array('Markup', 'encodedKey'), $values));
    }

    private static function fields(array $names, $keyType = 'editbox')
    {
        $fields = array();
        foreach ($names as $i => $name) {
            $fields[] = self::field($name, ucfirst($name), $i === 0 ? $keyType : 'editbox', 'no', 'yes', '', '');
        }
        return $fields;
    }

    private function publishTable($table, $key, array $names, array $changes = array())
    {
        return $this->publish(self::settings(array_merge(array('table' => $table, 'primary_key' => $key,
            'fields' => self::fields($names)), $changes)), $table);
    }

    // The edit link of the listed row whose identity is $identity, as the listing wrote it.
    private function editLink($path, $identity)
    {
        $listing = self::objectOutput($this->fetch($path), false);
        if (!preg_match('#href="(\?[^"]*&action=edit&id=[^"&]*&tabulon_key=' . preg_quote($identity, '#') . ')"#', $listing,
            $match)) {
            throw new RuntimeException("no edit link for $identity:\n" . $listing);
        }
        return $path . html_entity_decode($match[1], ENT_QUOTES | ENT_HTML5, 'UTF-8');
    }

    private static function noteOf($table, $where)
    {
        $rows = self::rows("SELECT note FROM $table WHERE $where");
        return count($rows) === 1 ? $rows[0]['note'] : null;
    }

    public function compositeCases()
    {
        // the table's definition, the rows (values of the key columns), the column the page names as key
        return array(
            'two whole numbers, the page key on the first' => array('a INT NOT NULL, b INT NOT NULL, note VARCHAR(20),'
                . ' PRIMARY KEY (a, b)', array(array(1, 1), array(1, 2), array(2, 1))),
            'three columns: text, bytes and a number' => array('a VARCHAR(10) NOT NULL, b VARBINARY(4) NOT NULL,'
                . ' c INT NOT NULL, note VARCHAR(20), PRIMARY KEY (a, b, c)', array(array('x', "\x00\xff", 1),
                array('x', "\x00\xff", 2), array('x', "\x00", 1), array('y', "\x00\xff", 1))),
            'a UNIQUE index of required columns, no primary key' => array('a VARCHAR(5) NOT NULL, b CHAR(2) NOT NULL,'
                . ' note VARCHAR(20), UNIQUE (a, b)', array(array('k', 'p'), array('k', 'q'))),
        );
    }

    /** @dataProvider compositeCases */
    public function testEachLineOfACompositeKeyIsEditedSavedAndDeletedAlone($definition, array $keys)
    {
        self::sql('DROP TABLE IF EXISTS order_lines');
        self::sql("CREATE TABLE order_lines ($definition) CHARACTER SET utf8mb4");
        $columns = array_slice(array('a', 'b', 'c'), 0, count($keys[0]));
        $insert = self::db()->prepare('INSERT INTO order_lines (' . implode(', ', $columns) . ', note) VALUES ('
            . str_repeat('?, ', count($columns)) . '?)');
        $where = array();
        foreach ($keys as $i => $key) {
            $values = array_merge(array_map('strval', $key), array('line ' . $i));
            $insert->bind_param(str_repeat('s', count($values)), ...$values);
            $insert->execute();
            $parts = array();
            foreach ($columns as $j => $column) {
                $parts[] = "$column = X'" . bin2hex((string)$key[$j]) . "'";
            }
            $where[$i] = implode(' AND ', $parts);
        }
        $path = $this->publishTable('order_lines', 'a', array_merge($columns, array('note')));
        $second = self::identity(array_map('strval', $keys[1]));

        // Edit on the second line opens the second line, and its save writes that line alone.
        $form = $this->view($this->editLink($path, $second));
        $this->assertStringContainsString('value="line 1"', $form);
        $this->assertStringContainsString('name="tabulon_key" value="' . $second . '"', $form);
        $this->followRedirect($this->submitForm($this->editLink($path, $second), array('note' => 'edited')));
        foreach ($keys as $i => $key) {
            $this->assertSame($i === 1 ? 'edited' : 'line ' . $i, self::noteOf('order_lines', $where[$i]), "line $i");
        }

        // Delete on the second line removes that line alone, and says so by the page's key.
        $listing = $this->deleteRowThroughListing($path, $second);
        $this->assertStringStartsWith(Markup::successAlert('Deleted: A => ' . htmlspecialchars($keys[1][0])), $listing);
        foreach ($keys as $i => $key) {
            $this->assertSame($i === 1 ? null : 'line ' . $i, self::noteOf('order_lines', $where[$i]), "line $i");
        }
    }

    // A link table of two ids with foreign keys to two parent tables: each link is changed and removed alone.
    public function testLinkTableOfTwoIdsWithForeignKeys()
    {
        foreach (array('DROP TABLE IF EXISTS links', 'DROP TABLE IF EXISTS authors', 'DROP TABLE IF EXISTS works',
            'CREATE TABLE authors (id INT PRIMARY KEY, name VARCHAR(20)) ENGINE=InnoDB',
            'CREATE TABLE works (id INT PRIMARY KEY, title VARCHAR(20)) ENGINE=InnoDB',
            'CREATE TABLE links (author INT NOT NULL, work INT NOT NULL, note VARCHAR(20), PRIMARY KEY (author, work),'
                . ' FOREIGN KEY (author) REFERENCES authors (id), FOREIGN KEY (work) REFERENCES works (id)) ENGINE=InnoDB',
            "INSERT INTO authors VALUES (1, 'Ann'), (2, 'Bob')", "INSERT INTO works VALUES (10, 'One'), (20, 'Two'), (30, 'Three')",
            "INSERT INTO links VALUES (1, 10, 'first'), (1, 20, 'second'), (2, 10, 'third')") as $statement) {
            self::sql($statement);
        }
        $path = $this->publishTable('links', 'author', array('author', 'work', 'note'));
        $second = self::identity(array('1', '20'));
        // The order ends with every column of the key, so the lines of one author keep their order.
        $this->assertSame(array('2', '1', '1'), self::listedKeys($this->view($path)));
        $this->followRedirect($this->submitForm($this->editLink($path, $second), array('work' => '30', 'note' => 'moved')));
        $this->assertSame(array(array('author' => '1', 'work' => '10', 'note' => 'first'),
            array('author' => '1', 'work' => '30', 'note' => 'moved'), array('author' => '2', 'work' => '10', 'note' => 'third')),
            self::rows('SELECT * FROM links ORDER BY author, work'));
        $this->deleteRowThroughListing($path, self::identity(array('1', '30')));
        $this->assertSame(array(array('author' => '1', 'work' => '10'), array('author' => '2', 'work' => '10')),
            self::rows('SELECT author, work FROM links ORDER BY author, work'));
        self::sql('DROP TABLE links');
    }

    // The page's key is a UNIQUE column that holds NULL and '': the primary key names the rows, and NULL never
    // matches ''.
    public function testUniqueKeyHoldingNullAndEmptyText()
    {
        self::sql('DROP TABLE IF EXISTS codes');
        self::sql('CREATE TABLE codes (id INT AUTO_INCREMENT PRIMARY KEY, code VARCHAR(5) NULL UNIQUE, note VARCHAR(20))');
        self::sql("INSERT INTO codes (code, note) VALUES (NULL, 'null row'), ('', 'empty row'), ('x', 'x row')");
        $path = $this->publishTable('codes', 'code', array('code', 'note'));
        $this->followRedirect($this->submitForm($this->editLink($path, self::identity(array('1'))), array('note' => 'edited')));
        $this->deleteRowThroughListing($path, self::identity(array('1')));
        $this->assertSame(array(array('code' => '', 'note' => 'empty row'), array('code' => 'x', 'note' => 'x row')),
            self::rows('SELECT code, note FROM codes ORDER BY id'));
    }

    public function noIdentityCases()
    {
        return array(
            'no key at all, the key column repeats' => array('k INT, note VARCHAR(20)'),
            'a UNIQUE column that may be NULL' => array('k INT NULL UNIQUE, note VARCHAR(20)'),
        );
    }

    // A table whose rows nothing tells apart is listed, searched and sorted and takes new records, but offers no
    // Edit and no Delete and refuses a change in words, also from a page whose filter hides the other row.
    /** @dataProvider noIdentityCases */
    public function testTableWithoutIdentityIsListedButNotChanged($definition)
    {
        self::sql('DROP TABLE IF EXISTS loose');
        self::sql("CREATE TABLE loose ($definition)");
        $unique = strpos($definition, 'UNIQUE') !== false;
        self::sql("INSERT INTO loose VALUES (1, 'shown'), (" . ($unique ? 'NULL' : '1') . ", 'hidden'), (2, 'other')");
        $path = $this->publishTable('loose', 'k', array('k', 'note'), array('filter' => '"note <> \'hidden\'"'));
        $listing = $this->view($path . '?sort=note:asc');
        $this->assertStringContainsString("<tr><td>2</td><td>other</td> <td></td><td></td></tr>\n<tr><td>1</td><td>shown</td>"
            . " <td></td><td></td></tr>\n", $listing);
        $this->assertStringNotContainsString('action=edit', $listing);
        $this->assertStringNotContainsString('button-delete', $listing);
        $this->assertStringContainsString('<td>other</td>', $this->view($path . '?q=' . urlencode('note:oth')));

        $refused = 'This table has no primary key and no unique key of required columns, so its rows cannot be told apart'
            . ' and this page changes none of them; ';
        $answer = self::objectOutput($this->postForm($path, array(array('action', 'save'), array('editrecord', '1'),
            array('k', '1'), array('tabulon_key', Markup::encodedKey('1')), array('note', 'written'))));
        $this->assertStringStartsWith(Markup::dangerAlert($refused . 'nothing was saved.'), $answer);
        $this->assertStringStartsWith(Markup::dangerAlert($refused . 'nothing was deleted.'), $this->followRedirect(
            $this->postForm($path, array(array('action', 'del'), array('tabulon_key', Markup::encodedKey('1'))))));
        $this->assertSame(array('shown', 'hidden', 'other'), array_column(self::rows('SELECT note FROM loose'), 'note'));

        // New records: inside the filter stored, outside it refused.
        $this->assertStringContainsString('<input type="number" name="k" id="k"', $this->view($path . '?action=new'));
        $this->assertStringStartsWith(Markup::successAlert('Saved: K => 3'),
            $this->followRedirect($this->submitForm($path . '?action=new', array('k' => '3', 'note' => 'new'))));
        $answer = $this->submitForm($path . '?action=new', array('k' => '4', 'note' => 'hidden'));
        $this->assertStringStartsWith(Markup::dangerAlert('The record would not belong to this page (it does not meet the'
            . ' page\'s filter); nothing was saved.'), $answer);
        $this->assertSame(array('shown', 'hidden', 'other', 'new'), array_column(self::rows('SELECT note FROM loose'), 'note'));
    }

    // A view has no keys of its own: the columns its result marks as its table's primary key name the rows.
    public function testViewOfATableWithAPrimaryKey()
    {
        self::createPeople(array(array('Ann', 'Oslo'), array('Bob', 'Bergen')));
        self::sql('CREATE OR REPLACE VIEW people_view AS SELECT id, name, city FROM people');
        $path = $this->publishTable('people_view', 'id', array('id', 'name', 'city'));
        $this->assertStringContainsString('action=edit&id=2"', self::objectOutput($this->fetch($path), false));
        $this->assertStringStartsWith(Markup::successAlert('Saved: Id => 2'),
            $this->followRedirect($this->submitForm($path . '?action=edit&id=2', array('city' => 'Turku'))));
        $this->deleteThroughListing($path, '1');
        $this->assertSame(array(array('name' => 'Bob', 'city' => 'Turku')), self::rows('SELECT name, city FROM people'));
        self::sql('DROP VIEW people_view');
    }

    public function characterSetCases()
    {
        // the column's character set and collation, three keys, and stale keys that equal one of them only under
        // the collation
        return array(
            'latin1' => array('latin1', 'latin1_swedish_ci', array('café', 'Straße', 'x'), array('CAFÉ', 'cafe', 'x ')),
            'cp1251' => array('cp1251', 'cp1251_general_ci', array('ключ', 'ключи', 'Ёж'), array('КЛЮЧ', 'ключи ', 'ёж')),
            'gbk' => array('gbk', 'gbk_chinese_ci', array('中文', '中', '表'), array('中文 ', '表  ')),
            'utf8mb4, letter case and a trailing blank' => array('utf8mb4', 'utf8mb4_general_ci', array('ABC', '5', 'x'),
                array('abc', '5 ', 'X')),
        );
    }

    // Keys in the column's own character set match their row; a stale key that equals another row's only under the
    // collation ('abc' for a row 'ABC', '5 ' for '5') touches nothing.
    /** @dataProvider characterSetCases */
    public function testKeysCompareExactlyInTheColumnsCharacterSet($charset, $collation, array $keys, array $stales)
    {
        self::sql('DROP TABLE IF EXISTS words');
        self::sql("CREATE TABLE words (k VARCHAR(10) NOT NULL PRIMARY KEY, note VARCHAR(20)) CHARACTER SET $charset"
            . " COLLATE $collation");
        $insert = self::db()->prepare('INSERT INTO words VALUES (?, ?)');
        foreach ($keys as $i => $key) {
            $note = 'word ' . $i;
            $insert->bind_param('ss', $key, $note);
            $insert->execute();
        }
        $path = $this->publishTable('words', 'k', array('k', 'note'));
        $this->assertStringContainsString('value="word 0"', $this->view($path . '?action=edit&id=' . urlencode($keys[0])));
        $this->followRedirect($this->submitForm($path . '?action=edit&id=' . urlencode($keys[0]), array('note' => 'edited')));
        $notes = function () {
            $notes = array();
            foreach (self::rows('SELECT HEX(CONVERT(k USING utf8mb4)) AS k, note FROM words') as $row) {
                $notes[hex2bin($row['k'])] = $row['note'];
            }
            ksort($notes);
            return $notes;
        };
        $expected = array_combine($keys, array('edited', 'word 1', 'word 2'));
        ksort($expected);
        $this->assertSame($expected, $notes());

        // Stale keys, equal to a stored key only under the collation: no save, no delete.
        foreach ($stales as $stale) {
            $this->assertSame(1, (int)self::rows('SELECT COUNT(*) AS n FROM words WHERE k = _utf8mb4 X\'' . bin2hex($stale)
                . "'")[0]['n'], "the collation takes $stale for a stored key");
            $answer = self::objectOutput($this->postForm($path, array(array('action', 'save'), array('editrecord', '1'),
                array('tabulon_key', Markup::encodedKey($stale)), array('note', 'stale'))));
            $this->assertStringStartsWith(Markup::dangerAlert('This record was deleted, or no longer belongs to this page,'
                . ' while you edited it; nothing was saved.'), $answer, $stale);
            $this->assertStringStartsWith(Markup::dangerAlert('No record with this key was found; nothing was deleted.'),
                $this->followRedirect($this->postForm($path, array(array('action', 'del'),
                    array('tabulon_key', Markup::encodedKey($stale))))), $stale);
        }
        $this->assertSame($expected, $notes());

        $this->deleteThroughListing($path, $keys[0]);
        unset($expected[$keys[0]]);
        $this->assertSame($expected, $notes());
    }

    // A FLOAT key reads as its shortest text: that text finds its own row.
    public function testFloatKeyMatchesTheRowItCameFrom()
    {
        self::sql('DROP TABLE IF EXISTS measures');
        self::sql('CREATE TABLE measures (k FLOAT NOT NULL PRIMARY KEY, note VARCHAR(20))');
        self::sql("INSERT INTO measures VALUES (0.1, 'tenth'), (0.2, 'fifth'), (1e-7, 'tiny')");
        $path = $this->publishTable('measures', 'k', array('k', 'note'));
        $this->assertStringContainsString('action=edit&id=0.1"', self::objectOutput($this->fetch($path), false));
        $this->assertStringContainsString('value="tenth"', $this->view($path . '?action=edit&id=0.1'));
        $this->followRedirect($this->submitForm($path . '?action=edit&id=0.1', array('note' => 'edited')));
        $this->deleteThroughListing($path, '0.0000001');
        $this->assertSame(array('edited', 'fifth'), array_column(self::rows('SELECT note FROM measures ORDER BY k'), 'note'));
    }

    public function literalDefaultCases()
    {
        return array(
            "CHAR(2) NOT NULL DEFAULT ''" => array("CHAR(2) NOT NULL DEFAULT ''", 'AB'),
            'INT NOT NULL DEFAULT 0' => array('INT NOT NULL DEFAULT 0', '7'),
        );
    }

    // A key whose default is a literal would do for one record only: the visitor types it.
    /** @dataProvider literalDefaultCases */
    public function testKeyWithALiteralDefaultIsTyped($type, $typed)
    {
        self::sql('DROP TABLE IF EXISTS codes');
        self::sql("CREATE TABLE codes (code $type PRIMARY KEY, label VARCHAR(40))");
        $path = $this->publish(self::settings(array('table' => 'codes', 'primary_key' => 'code', 'fields' => array(
            self::field('code', 'Code', 'editbox', 'no', 'yes', '', ''), self::field('label', 'Label', 'editbox', 'no', 'yes', '', '')))),
            'literaldefault');
        $form = $this->view($path . '?action=new');
        $this->assertStringNotContainsString('[default]', $form);
        $this->assertMatchesRegularExpression('#<input type="(text|number)" name="code" id="code" [^>]*class="required"[^>]*'
            . ' required aria-required="true" autofocus>#', $form);
        $answer = $this->submitForm($path . '?action=new', array('code' => '', 'label' => 'first'));
        $this->assertStringStartsWith(Markup::dangerAlert('Please complete required fields =&gt; Code'), $answer);
        $this->assertSame(array(), self::rows('SELECT * FROM codes'));
        $this->assertStringStartsWith(Markup::successAlert('Saved: Code => ' . $typed),
            $this->followRedirect($this->submitForm($path . '?action=new', array('code' => $typed, 'label' => 'first'))));
        $this->assertSame(array(array('code' => $typed, 'label' => 'first')), self::rows('SELECT * FROM codes'));
    }

    // A field named after a column the table does not have (dropped, or mistyped): the designer's mistake goes to
    // the server's log; the page lists, searches and saves the other fields and offers that one nowhere.
    public function testFieldOfAColumnThatDoesNotExist()
    {
        self::createPeople(array(array('Ann', 'Oslo'), array('Bob', 'Bergen')));
        $fields = self::settings()['fields'];
        $fields[] = self::field('ghost', 'Ghost', 'editbox', 'yes', 'yes', '5', '');
        $path = $this->publish(self::settings(array('fields' => $fields)), 'ghostfield');
        $log = getenv('TABULON_TEST_SERVER_LOG');
        clearstatcache();
        $logStart = filesize($log);

        $listing = $this->view($path);
        $this->assertStringContainsString('<td>Ann</td>', $listing);
        $this->assertStringNotContainsString('Ghost', $listing);
        foreach (array('?q=' . urlencode('ghost:x'), '?sort=ghost:asc', '?action=new', '?action=edit&id=1') as $request) {
            $view = $this->view($path . $request);
            $this->assertStringNotContainsString('Ghost', $view, $request);
            $this->assertStringNotContainsString('name="ghost"', $view, $request);
            $this->assertStringNotContainsString('value="ghost"', $view, $request);
            $this->assertStringNotContainsString('MySQL', $view, $request);
        }
        $this->assertStringStartsWith(Markup::successAlert('Saved: No. => 1'), $this->followRedirect(
            $this->submitForm($path . '?action=edit&id=1', array('city' => 'Turku'))));
        $this->assertStringStartsWith(Markup::successAlert('Saved: No. => 3'), $this->followRedirect(
            $this->submitForm($path . '?action=new', array('name' => 'Cid'))));
        $this->assertSame(array('Turku', 'Bergen', null), array_column(self::rows('SELECT city FROM people ORDER BY id'), 'city'));

        // A column dropped while the page runs is left out from the next request on.
        self::sql('ALTER TABLE people DROP COLUMN city');
        $this->assertStringNotContainsString('City', $this->view($path));
        $this->assertStringContainsString('<td>Cid</td>', $this->view($path));
        clearstatcache();
        $logged = (string)file_get_contents($log, false, null, $logStart);
        $this->assertStringContainsString('Tabulon: the page names the column "ghost", which the table `people` does not have;'
            . ' the page leaves it out.', $logged);
        $this->assertStringContainsString('Tabulon: the page names the column "city"', $logged);
    }
}
