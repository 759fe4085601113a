<?php
// Fields with a lookup: the listing shows, sorts and searches by the referenced row's column, read in the page's own
// statement, a missing row shows as the stored value marked, foreign keys give the default lookups, the form offers a
// list or a type-ahead whose endpoint reads only the lookup's own table within its bound, a save stores a key that
// exists and refuses one that does not, and a lookup the database cannot hold is the designer's mistake, logged.

class LookupsTest extends RuntimeTestCase
{
    const MISSING = ' <em class="lookup-missing">(missing)</em>';

    private $logStart = 0;

    public static function setUpBeforeClass(): void
    {
        parent::setUpBeforeClass();
        self::sql('DROP TABLE IF EXISTS lk_trips, lk_cities, lk_numbers, lk_towns');
        self::sql('CREATE TABLE lk_cities (code INT PRIMARY KEY, label VARCHAR(50) NULL, country VARCHAR(20) NULL)');
        self::sql("INSERT INTO lk_cities VALUES (1, 'Oslo', 'NO'), (2, 'Bergen', 'NO'), (3, 'Athens', 'GR'),"
            . " (4, '<b>Rhodes & Co</b>', 'GR')");
        // No column of text: its key is what a foreign key to it shows.
        self::sql('CREATE TABLE lk_numbers (n INT PRIMARY KEY, m INT NULL)');
        self::sql('INSERT INTO lk_numbers VALUES (7, 70), (8, 80)');
        // More rows than a list offers: the form offers type-ahead.
        self::sql('CREATE TABLE lk_towns (id INT PRIMARY KEY, name VARCHAR(50) NOT NULL, KEY (name))');
        self::sql("INSERT INTO lk_towns SELECT seq, CONCAT('Town ', seq) FROM seq_1_to_1500");
        self::sql("INSERT INTO lk_towns VALUES (2000, '100% pure'), (2001, 'O''Hara_x')");
        self::sql('CREATE TABLE lk_trips (id INT AUTO_INCREMENT PRIMARY KEY, name VARCHAR(50) NULL, city INT NULL,'
            . ' born_in INT NULL, lucky INT NULL, town INT NULL,'
            . ' CONSTRAINT fk_born FOREIGN KEY (born_in) REFERENCES lk_cities (code),'
            . ' CONSTRAINT fk_lucky FOREIGN KEY (lucky) REFERENCES lk_numbers (n)) ENGINE=InnoDB');
    }

    public static function tearDownAfterClass(): void
    {
        self::sql('DROP TABLE IF EXISTS lk_trips, lk_cities, lk_numbers, lk_towns');
        parent::tearDownAfterClass();
    }

    protected function setUp(): void
    {
        parent::setUp();
        self::sql('DELETE FROM lk_trips');
        // City 9 has no row in lk_cities.
        self::sql("INSERT INTO lk_trips VALUES (1, 'Ann', 1, 1, 7, 5), (2, 'Bob', 2, 2, 8, 2000), (3, 'Cy', 9, NULL, NULL, 9999),"
            . " (4, 'Di', NULL, 3, NULL, NULL), (5, 'Eve', 3, NULL, 8, 1), (6, 'Fay', 4, NULL, NULL, NULL)");
        $log = getenv('TABULON_TEST_SERVER_LOG');
        clearstatcache();
        $this->logStart = is_file($log) ? filesize($log) : 0;
    }

    private function logged()
    {
        clearstatcache();
        return (string)file_get_contents(getenv('TABULON_TEST_SERVER_LOG'), false, null, $this->logStart);
    }

    private static function trips(array $changes = array())
    {
        return self::settings(array_merge(array(
            'table' => 'lk_trips',
            'fields' => array(
                self::field('id', 'No.', 'editbox', 'no', 'yes', '11', ''),
                self::field('name', 'Name', 'editbox', 'no', 'yes', '50', ''),
                self::field('city', 'City', 'editbox', 'no', 'yes', '11', ''),
                self::field('born_in', 'Born in', 'editbox', 'no', 'yes', '11', ''),
                self::field('lucky', 'Lucky', 'editbox', 'no', 'yes', '11', ''),
                self::field('town', 'Town', 'editbox', 'no', 'yes', '11', ''),
            ),
            'lookups' => array('city' => array('lk_cities', 'code', 'label'), 'town' => array('lk_towns', 'id', 'name')),
        ), $changes));
    }

    // The listed rows as lists of cell markup, key first.
    private static function cells($content)
    {
        preg_match_all('#\n<tr>((?:<td>.*?</td>)+) <td#', $content, $rows);
        return array_map(function ($row) {
            preg_match_all('#<td>(.*?)</td>#', $row, $cells);
            return $cells[1];
        }, $rows[1]);
    }

    // Name => cell of column $index, in listing order.
    private static function column($content, $index)
    {
        $shown = array();
        foreach (self::cells($content) as $cells) {
            $shown[$cells[1]] = $cells[$index];
        }
        return $shown;
    }

    public function testListingShowsTheReferencedColumnInOneStatementAndMarksMissingRows()
    {
        $path = $this->publish(self::trips());
        $content = '';
        $statements = self::statementsOf(function () use ($path, &$content) {
            $content = $this->view($path);
        });
        $this->assertSame(array('Fay' => '&lt;b&gt;Rhodes &amp; Co&lt;/b&gt;', 'Eve' => 'Athens', 'Di' => '',
            'Cy' => '9' . self::MISSING, 'Bob' => 'Bergen', 'Ann' => 'Oslo'), self::column($content, 2));
        $this->assertSame(array('Fay' => '', 'Eve' => 'Town 1', 'Di' => '', 'Cy' => '9999' . self::MISSING,
            'Bob' => '100% pure', 'Ann' => 'Town 5'), self::column($content, 5));
        // Without foreign_key_lookups a foreign key lists its stored value.
        $this->assertSame(array('Fay' => '', 'Eve' => '', 'Di' => '3', 'Cy' => '', 'Bob' => '2', 'Ann' => '1'),
            self::column($content, 3));
        // Read in the page's own statement, for its rows only.
        $reading = array_values(preg_grep('/FROM `lk_(cities|towns)`/', $statements));
        $this->assertCount(1, $reading, implode("\n", $statements));
        $this->assertMatchesRegularExpression('/^SELECT .*FROM `lk_cities`.*FROM `lk_towns`.* FROM `lk_trips` ORDER BY .* LIMIT 0, 10\z/',
            $reading[0]);
    }

    // A shown column of another character set comes as the connection's text; one of bytes is read as UTF-8.
    public function testShowsTextOfAnyCharacterSetAndBytes()
    {
        self::sql('DROP TABLE IF EXISTS lk_latin, lk_bytes');
        self::sql('CREATE TABLE lk_latin (code INT PRIMARY KEY, label VARCHAR(50) CHARACTER SET latin1 NULL)');
        self::sql("INSERT INTO lk_latin VALUES (1, _utf8mb4 'Zürich'), (2, _utf8mb4 'Genève')");
        self::sql('CREATE TABLE lk_bytes (code INT PRIMARY KEY, label VARBINARY(50) NULL)');
        self::sql("INSERT INTO lk_bytes VALUES (1, X'" . bin2hex('Ålesund') . "'), (2, X'" . bin2hex('<Tromsø>') . "')");
        try {
            foreach (array('lk_latin' => array('Zürich', 'Genève'), 'lk_bytes' => array('Ålesund', '&lt;Tromsø&gt;'))
                as $table => $shown) {
                $path = $this->publish(self::trips(array('lookups' => array('city' => array($table, 'code', 'label')))),
                    'lookup-' . $table);
                $this->assertSame(array('Fay' => '4' . self::MISSING, 'Eve' => '3' . self::MISSING, 'Di' => '',
                    'Cy' => '9' . self::MISSING, 'Bob' => $shown[1], 'Ann' => $shown[0]),
                    self::column($this->view($path), 2), $table);
            }
        } finally {
            self::sql('DROP TABLE IF EXISTS lk_latin, lk_bytes');
        }
    }

    public function sortCases()
    {
        // sort, names in listing order: a missing row sorts by its stored value, no value first
        return array(
            'ascending' => array('city:asc', array('Di', 'Cy', 'Fay', 'Eve', 'Bob', 'Ann')),
            'descending' => array('city:desc', array('Ann', 'Bob', 'Eve', 'Fay', 'Cy', 'Di')),
        );
    }

    /** @dataProvider sortCases */
    public function testSortsByWhatItShows($sort, array $names)
    {
        $path = $this->publish(self::trips(), 'lookup-sort');
        $content = $this->view($path . '?sort=' . $sort);
        $this->assertSame($names, array_keys(self::column($content, 2)));
        $this->assertStringContainsString('aria-sort="' . ($sort === 'city:asc' ? 'ascending' : 'descending') . '"', $content);
    }

    public function testSortsADeepPageByWhatItShows()
    {
        self::sql("INSERT INTO lk_trips (name, city) SELECT CONCAT('P', seq), 1 + seq % 3 FROM seq_1_to_1200");
        $path = $this->publish(self::trips(), 'lookup-deep');
        // 1206 rows by city: the blank one, 9, "<b>Rhodes", 401 Athens, 401 Bergen; from row 805 on, Oslo.
        $content = $this->view($path . '?sort=city:asc&entry=1100');
        $this->assertSame(array_fill(0, 10, 'Oslo'), array_values(self::column($content, 2)));
    }

    public function searchCases()
    {
        // q, names found
        return array(
            'part of the shown text' => array('city:erg', array('Bob')),
            'letter case of the collation' => array('city:OSLO', array('Ann')),
            'markup searched as text' => array('city:<b>', array('Fay')),
            'the stored key is not what is shown' => array('city:2', array()),
            'percent keeps its meaning' => array('town:100%', array('Bob')),
            'a quote' => array("town:O'H", array()),
        );
    }

    /** @dataProvider searchCases */
    public function testSearchesByWhatItShows($q, array $names)
    {
        $path = $this->publish(self::trips(), 'lookup-search');
        $this->assertSame($names, array_keys(self::column($this->view($path . '?q=' . urlencode($q)), 2)));
    }

    public function testForeignKeysGiveTheDefaultLookups()
    {
        $path = $this->publish(self::trips(array('foreign_key_lookups' => true, 'lookups' => array(
            'city' => array('lk_cities', 'code', 'country')))), 'lookup-keys');
        $statements = self::statementsOf(function () use ($path, &$content) {
            $content = $this->view($path);
        });
        // The referenced table's first column of text, its key where it has none; the designer's own lookup stands.
        $this->assertSame(array('Fay' => '', 'Eve' => '', 'Di' => 'Athens', 'Cy' => '', 'Bob' => 'Bergen', 'Ann' => 'Oslo'),
            self::column($content, 3));
        $this->assertSame(array('Fay' => '', 'Eve' => '8', 'Di' => '', 'Cy' => '', 'Bob' => '8', 'Ann' => '7'),
            self::column($content, 4));
        $this->assertSame(array('Fay' => 'GR', 'Eve' => 'GR', 'Di' => '', 'Cy' => '9' . self::MISSING, 'Bob' => 'NO',
            'Ann' => 'NO'), self::column($content, 2));
        $this->assertCount(1, preg_grep('/KEY_COLUMN_USAGE/', $statements));
        // Kept with the description: the next listing asks neither the keys nor the columns again.
        $again = self::statementsOf(function () use ($path) {
            $this->view($path);
        });
        $this->assertCount(0, preg_grep('/information_schema/', $again), implode("\n", $again));
        $this->assertCount(1, preg_grep('/FROM `lk_(cities|numbers)`/', $again), implode("\n", $again));
    }

    public function mistakeCases()
    {
        // lookup of city, what the log says
        return array(
            'a table the database does not have' => array(array('lk_nosuch', 'code', 'label'),
                'names the table "lk_nosuch", which the database does not have'),
            'a table named in another letter case' => array(array('LK_CITIES', 'code', 'label'),
                'names the table "LK_CITIES", which the database does not have'),
            'a key column the table does not have' => array(array('lk_cities', 'nosuch', 'label'),
                'names the column "nosuch", which the table "lk_cities" does not have'),
            'a shown column the table does not have' => array(array('lk_cities', 'code', 'label`; DROP TABLE lk_trips; --'),
                'names the column "label`; DROP TABLE lk_trips; --", which the table "lk_cities" does not have'),
            'parts left out' => array(array('lk_cities', '', ''), 'does not name a table, its key column and the column to show'),
        );
    }

    /** @dataProvider mistakeCases */
    public function testALookupTheDatabaseCannotHoldIsTheDesignersMistake(array $lookup, $logged)
    {
        $path = $this->publish(self::trips(array('lookups' => array('city' => $lookup, 'nofield' => array('lk_cities',
            'code', 'label')))), 'lookup-mistake');
        foreach (array('', '?sort=city:asc', '?q=city:1') as $query) {
            $content = $this->view($path . $query);
            $this->assertStringNotContainsString('alert', $content);
            $this->assertStringNotContainsString('lookup-missing', $content);
        }
        $this->assertSame(array('Fay' => '4', 'Eve' => '3', 'Di' => '', 'Cy' => '9', 'Bob' => '2', 'Ann' => '1'),
            self::column($this->view($path), 2));
        $this->assertSame(array('Ann'), array_keys(self::column($this->view($path . '?q=city:1'), 2)));
        $form = $this->view($path . '?action=edit&id=3');
        $this->assertStringContainsString('<input type="number" name="city" id="city"', $form);
        $log = $this->logged();
        $this->assertStringContainsString('Tabulon: the lookup of the field "city" ' . $logged
            . '; the field lists its stored value.', $log);
        $this->assertStringContainsString('Tabulon: the lookup of the field "nofield" names a field that the page does not have',
            $log);
        $this->assertSame(6, (int)self::sql('SELECT COUNT(*) FROM lk_trips')->fetch_row()[0]);
    }

    public function testALookupTableChangedSinceTheDescriptionWasKeptIsDescribedAgain()
    {
        $path = $this->publish(self::trips(), 'lookup-changed');
        $this->assertSame('Oslo', self::column($this->view($path), 2)['Ann']);
        self::sql('ALTER TABLE lk_cities RENAME COLUMN label TO name');
        try {
            $content = $this->view($path);
            $this->assertStringNotContainsString('alert', $content);
            $this->assertSame(array('Fay' => '4', 'Eve' => '3', 'Di' => '', 'Cy' => '9', 'Bob' => '2', 'Ann' => '1'),
                self::column($content, 2));
            $this->assertStringContainsString('names the column "label", which the table "lk_cities" does not have',
                $this->logged());
        } finally {
            self::sql('ALTER TABLE lk_cities RENAME COLUMN name TO label');
        }
        $this->assertSame('Oslo', self::column($this->view($path), 2)['Ann']);
    }

    public function testTheFormOffersASmallTableAsAList()
    {
        $path = $this->publish(self::trips(), 'lookup-list');
        $options = '<option value=""></option><option value="4">&lt;b&gt;Rhodes &amp; Co&lt;/b&gt;</option>'
            . '<option value="3">Athens</option><option value="2">Bergen</option><option value="1">Oslo</option>';
        $this->assertStringContainsString('<select name="city" id="city" >' . $options . '</select>',
            $this->view($path . '?action=new'));
        $this->assertStringContainsString('<select name="city" id="city" >' . str_replace('"2">', '"2" selected>', $options)
            . '</select>', $this->view($path . '?action=edit&id=2'));
        // A missing row's value stays, marked, so that saving the other fields keeps it.
        $this->assertStringContainsString($options . '<option value="9" selected>9 (missing)</option></select>',
            $this->view($path . '?action=edit&id=3'));
        $answer = $this->followRedirect($this->submitForm($path . '?action=edit&id=3', array('name' => 'Cyrus')));
        $this->assertStringContainsString('Saved', $answer);
        $this->assertSame(array('name' => 'Cyrus', 'city' => '9'), self::rows('SELECT name, city FROM lk_trips WHERE id = 3')[0]);
    }

    public function testTheFormOffersALargeTableByTypeAhead()
    {
        $path = $this->publish(self::trips(), 'lookup-typeahead');
        $form = $this->view($path . '?action=edit&id=1');
        $this->assertMatchesRegularExpression('#<span class="lookup-typeahead" [^>]*data-address="' . preg_quote($path, '#')
            . '\?action=lookup&amp;field=town"[^>]*><input type="hidden" name="town" value="5"><input type="text" id="town"'
            . ' role="combobox" aria-autocomplete="list" aria-expanded="false" aria-controls="([^"]+)" autocomplete="off"'
            . ' placeholder="" value="Town 5" data-chosen="Town 5" ><ul id="\1" role="listbox" aria-label="Town" hidden#', $form);
        $this->assertSame(1, substr_count($form, '<script>(function(){'));
        $missing = $this->view($path . '?action=edit&id=3');
        $this->assertStringContainsString('<input type="hidden" name="town" value="9999"><input type="text" id="town"', $missing);
        $this->assertStringContainsString('value="9999" data-chosen="9999" >' . self::MISSING . '<ul', $missing);
    }

    // The endpoint's answer: JSON alone, or after a page already sent between its marks.
    private function choices($path, $query, &$statements = null)
    {
        $body = '';
        $statements = self::statementsOf(function () use ($path, $query, &$body) {
            list($status, $body) = $this->client->get($path . '?action=lookup&' . $query);
        });
        $this->assertNoPhpMessages($body);
        $answer = json_decode(preg_match('/<!--tabulon-json (.*) tabulon-json-->\z/s', $body, $match) ? $match[1] : $body, true);
        $this->assertIsArray($answer, $body);
        return $answer;
    }

    public function typedCases()
    {
        // typed text, the choices' keys; at most 50, the first ones by name
        $ones = array(1, 10, 100, 1000, 1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009, 101, 1010);
        return array(
            'a beginning that many share' => array('Town 1', $ones, true),
            'one' => array('Town 1499', array(1499), false),
            'percent is a letter' => array('100%', array(2000), false),
            'underscore is a letter' => array("O'Hara_", array(2001), false),
            'a quote and a backslash' => array("x' OR 1=1 -- \\", array(), false),
            'nothing typed: the first by name' => array('', array(2000, 2001, 1, 10, 100), true),
        );
    }

    /** @dataProvider typedCases */
    public function testTheTypeAheadReadsAtMostFiftyRowsThatBeginWithTheText($typed, array $first, $more)
    {
        $path = $this->publish(self::trips(), 'lookup-typed');
        $answer = $this->choices($path, 'field=town&q=' . urlencode($typed), $statements);
        $keys = array_map(function ($choice) {
            return (int)$choice[0];
        }, $answer['choices']);
        $this->assertSame($first, array_slice($keys, 0, count($first)));
        $this->assertSame($more, $answer['more']);
        $this->assertLessThanOrEqual(50, count($keys));
        foreach ($answer['choices'] as $choice) {
            $this->assertSame($typed, substr($choice[1], 0, strlen($typed)));
        }
        $reads = array_values(preg_grep('/FROM `lk_towns`/', $statements));
        $this->assertCount(1, $reads);
        $this->assertStringEndsWith(' LIMIT 50', $reads[0]);
    }

    public function fenceCases()
    {
        // query, settings changed
        return array(
            'a field the page does not have' => array('field=nosuch&q=a', array()),
            'a field without a lookup' => array('field=name&q=a', array()),
            'a table named for a field' => array('field=lk_towns&q=a', array()),
            'no field' => array('q=a', array()),
            'a field given as a list' => array('field[]=town&q=a', array()),
            'a page that allows no change' => array('field=town&q=T', array('allow_add' => false, 'allow_edit' => false,
                'allow_delete' => false)),
            'a read-only field' => array('field=town&q=T', array('read_only_fields' => array('town'))),
            'a visitor the change condition leaves out' => array('field=town&q=T', array('change_condition' => 'false')),
            'a lookup the database cannot hold' => array('field=town&q=T', array('lookups' => array('town' => array('lk_towns',
                'id', 'nosuch')))),
        );
    }

    /** @dataProvider fenceCases */
    public function testTheEndpointAnswersOnlyForTheFieldsOfTheForm($query, array $changes)
    {
        $path = $this->publish(self::trips($changes), 'lookup-fence');
        $answer = $this->choices($path, $query, $statements);
        $this->assertSame(array('error' => 'This field offers no choices here.'), $answer);
        $this->assertCount(0, preg_grep('/lk_towns|lk_cities/', preg_grep('/information_schema/', $statements, PREG_GREP_INVERT)));
    }

    public function pageStartCases()
    {
        // what the page does before the object, the answers for a field with a lookup and for one without
        // Markup and quotes as escapes: nothing of the text can end a comment or an element.
        $found = '{"choices":[["1499","Town 1499 \u003Cb\u003E"],["2001","Town 1499\u0027s"]],"more":false}';
        $refused = '{"error":"This field offers no choices here."}';
        return array(
            'buffered: JSON alone' => array('ob_start();', array(200, $found), array(404, $refused)),
            // (What the page's start block buffers after it is dropped.)
            'sent already: JSON after it, marked' => array('while (ob_get_level() > 0) { ob_end_flush(); } echo "<!-- -->";',
                array(200, '/\A<!-- --><!--tabulon-json ' . preg_quote($found, '/') . ' tabulon-json-->\z/'),
                array(200, '/\A<!-- --><!--tabulon-json ' . preg_quote($refused, '/') . ' tabulon-json-->\z/')),
        );
    }

    /** @dataProvider pageStartCases */
    public function testTheEndpointAnswersJsonWhateverThePageSentBefore($start, array $found, array $refused)
    {
        self::sql("UPDATE lk_towns SET name = 'Town 1499 <b>' WHERE id = 1499");
        self::sql("UPDATE lk_towns SET name = 'Town 1499''s' WHERE id = 2001");
        $path = $this->publish(self::trips(), 'lookup-start');
        $file = getenv('TABULON_TEST_DOCROOT') . $path;
        file_put_contents($file, '<?php ' . $start . ' ?>' . file_get_contents($file));
        try {
            foreach (array('field=town&q=' . urlencode('Town 1499'), 'field=name&q=x') as $i => $query) {
                list($status, $body) = $this->client->get($path . '?action=lookup&' . $query);
                $expected = $i === 0 ? $found : $refused;
                $this->assertSame($expected[0], $status);
                if ($expected[1][0] === '/') {
                    $this->assertMatchesRegularExpression($expected[1], $body);
                } else {
                    $this->assertSame($expected[1], $body);
                }
            }
        } finally {
            self::sql("UPDATE lk_towns SET name = 'Town 1499' WHERE id = 1499");
            self::sql("UPDATE lk_towns SET name = 'O''Hara_x' WHERE id = 2001");
        }
    }

    public function saveCases()
    {
        // field, posted value, stored afterwards, the alert's words
        return array(
            'a key that exists' => array('city', '3', '3', 'Saved: No. => 2'),
            'a key that does not exist' => array('city', '42', '2',
                'City: there is no record of "lk_cities" with this value; nothing was saved.'),
            'no key' => array('city', '', null, 'Saved: No. => 2'),
            'not a number' => array('city', 'Oslo', '2', 'City: this is not a valid'),
            'a key the type-ahead offers' => array('town', '1500', '1500', 'Saved: No. => 2'),
            'a key beyond the type-ahead\'s table' => array('town', '1501', '2000',
                'Town: there is no record of "lk_towns" with this value; nothing was saved.'),
            'a foreign key\'s own refusal, in the same words' => array('born_in', '42', '2',
                'Born in: there is no record of "lk_cities" with this value; nothing was saved.'),
        );
    }

    /** @dataProvider saveCases */
    public function testSavingStoresAKeyThatExistsAndRefusesOneThatDoesNot($field, $posted, $stored, $words)
    {
        $path = $this->publish(self::trips(array('foreign_key_lookups' => true)), 'lookup-save');
        $answer = $this->submitForm($path . '?action=edit&id=2', array($field => $posted));
        if (strpos($words, 'Saved') === 0) {
            $answer = $this->followRedirect($answer);
        }
        $this->assertStringContainsString($words, $answer);
        $this->assertSame($stored, self::rows("SELECT `$field` AS v FROM lk_trips WHERE id = 2")[0]['v']);
        $this->assertDoesNotMatchRegularExpression(RefusalsTest::DATABASE_TEXTS, $answer);
    }

    public function testANewRecordWithAMissingKeyIsRefused()
    {
        $path = $this->publish(self::trips(), 'lookup-new');
        $answer = $this->postForm($path, array(array('action', 'save'), array('name', 'Gus'), array('city', '77')));
        $this->assertStringContainsString('City: there is no record of "lk_cities" with this value; nothing was saved.',
            $answer);
        $this->assertSame(0, (int)self::sql("SELECT COUNT(*) FROM lk_trips WHERE name = 'Gus'")->fetch_row()[0]);
        $this->followRedirect($this->postForm($path, array(array('action', 'save'), array('name', 'Gus'), array('city', '1'))));
        $this->assertSame('1', self::rows("SELECT city FROM lk_trips WHERE name = 'Gus'")[0]['city']);
    }
}
