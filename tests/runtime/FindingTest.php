<?php
// Finding beyond the one-column search: any column, exact choices, from-to ranges and the page size, each on by its
// setting, combined with AND, kept in the address; what they find is checked against the fixture rows themselves.

class FindingTest extends RuntimeTestCase
{
    const ROWS = 30;

    protected function setUp(): void
    {
        parent::setUp();
        self::sql('DROP TABLE IF EXISTS items');
        self::sql('CREATE TABLE items (id INT AUTO_INCREMENT PRIMARY KEY, title VARCHAR(50) NOT NULL, kind VARCHAR(10) NULL,'
            . ' active TINYINT NOT NULL, price DECIMAL(10,2) NULL, qty INT NULL, made DATE NULL, stamp DATETIME NULL,'
            . ' secret VARCHAR(20) NULL, KEY (kind), KEY (active), KEY (price), KEY (made), KEY (stamp))'
            . ' CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci');
        foreach (self::fixture() as $row) {
            self::sql(sprintf("INSERT INTO items VALUES (%d, '%s', '%s', %d, %s, %d, '%s', '%s', '%s')", $row['id'], $row['title'],
                $row['kind'], $row['active'], $row['price'], $row['qty'], $row['made'], $row['made'] . ' 12:00:00',
                $row['secret']));
        }
    }

    // Row n: "Item n", kind a, b or c in turn, active when odd, price 1.5 n, qty 10 n - 100, made n days after
    // 2020-01-01; only row 7 has a secret, in a column that is not listed.
    private static function fixture()
    {
        $rows = array();
        for ($n = 1; $n <= self::ROWS; $n++) {
            $rows[$n] = array('id' => $n, 'title' => 'Item ' . $n, 'kind' => array('a', 'b', 'c')[$n % 3], 'active' => $n % 2,
                'price' => number_format($n * 1.5, 2, '.', ''), 'qty' => $n * 10 - 100,
                'made' => date('Y-m-d', strtotime('2020-01-01 +' . $n . ' days')), 'secret' => $n === 7 ? 'needle' : '');
        }
        return $rows;
    }

    // The keys of the fixture rows that $keep accepts, as the listing orders them (key descending).
    private static function keysWhere(callable $keep)
    {
        $keys = array();
        foreach (array_reverse(self::fixture()) as $row) {
            if ($keep($row)) {
                $keys[] = (string)$row['id'];
            }
        }
        return $keys;
    }

    private static function itemSettings(array $on = array('search_all_columns', 'search_choices', 'search_ranges',
        'page_size_choice'), $perPage = 50)
    {
        $grid = array_fill_keys($on, true);
        return self::settings(array(
            'table' => 'items',
            'rows_per_page' => $perPage,
            'grid' => $grid,
            'fields' => array(
                self::field('id', 'No.', 'editbox', 'no', 'yes', '11', ''),
                self::field('title', 'Title', 'editbox', 'yes', 'yes', '50', ''),
                self::field('kind', 'Kind', 'combobox', 'no', 'yes', ',a=Apple,b=Berry,c', ''),
                self::field('active', 'Active', 'checkbox', 'no', 'yes', '', ''),
                self::field('price', 'Price', 'editbox', 'no', 'yes', '12', ''),
                self::field('qty', 'Quantity', 'editbox', 'no', 'yes', '12', ''),
                self::field('made', 'Made', 'date', 'no', 'yes', '', ''),
                self::field('stamp', 'Stamped', 'date', 'no', 'yes', '', ''),
                self::field('secret', 'Secret', 'editbox', 'no', 'no', '20', ''),
            ),
        ));
    }

    public function conditionCases()
    {
        $nines = str_repeat('9', 60);
        return array(
            // address, the rows it finds
            'any column: the title' => array('q=' . urlencode('*:Item 1'), function ($r) { return strpos($r['title'], 'Item 1') === 0; }),
            'any column: a date column' => array('q=' . urlencode('*:2020-01-05'), function ($r) { return $r['id'] === 4; }),
            'any column leaves out what is not listed' => array('q=' . urlencode('*:needle'), function ($r) { return false; }),
            'exact combobox' => array('eq.kind=a', function ($r) { return $r['kind'] === 'a'; }),
            'exact checkbox ticked' => array('eq.active=1', function ($r) { return $r['active'] === 1; }),
            'exact checkbox not ticked' => array('eq.active=0', function ($r) { return $r['active'] === 0; }),
            'number range' => array('from.price=10&to.price=15', function ($r) { return $r['price'] >= 10 && $r['price'] <= 15; }),
            'negative number range' => array('from.qty=-20&to.qty=20', function ($r) { return $r['qty'] >= -20 && $r['qty'] <= 20; }),
            'from only' => array('from.made=2020-01-10', function ($r) { return $r['made'] >= '2020-01-10'; }),
            'to only' => array('to.made=2020-01-03', function ($r) { return $r['made'] <= '2020-01-03'; }),
            'a date and time column takes the whole last day' => array('from.stamp=2020-01-05&to.stamp=2020-01-06',
                function ($r) { return $r['id'] === 4 || $r['id'] === 5; }),
            'a reversed range is the same range' => array('from.price=15&to.price=10',
                function ($r) { return $r['price'] >= 10 && $r['price'] <= 15; }),
            'all of them with AND' => array('q=' . urlencode('*:Item 1') . '&eq.kind=a&eq.active=0&from.price=20&to.made=2020-01-30',
                function ($r) { return strpos($r['title'], 'Item 1') === 0 && $r['kind'] === 'a' && $r['active'] === 0
                    && $r['price'] >= 20 && $r['made'] <= '2020-01-30'; }),
            'with the one-column search' => array('q=' . urlencode('title:2') . '&eq.kind=c',
                function ($r) { return strpos($r['title'], '2') !== false && $r['kind'] === 'c'; }),
            // The form as a browser without script sends it, empty controls included.
            'the form without script' => array('value=' . urlencode('Item 1') . '&name=' . urlencode('*')
                . '&eq.kind=a&eq.active=&from.price=&to.price=20&size=50',
                function ($r) { return strpos($r['title'], 'Item 1') === 0 && $r['kind'] === 'a' && $r['price'] <= 20; }),
            'empty values narrow nothing' => array('eq.kind=&from.price=&to.made=', function ($r) { return true; }),
            'an unknown column finds nothing' => array('eq.nosuch=x', function ($r) { return false; }),
            'a choice of a field that offers none finds nothing' => array('eq.title=' . urlencode('Item 1'), function ($r) { return false; }),
            'a range of a text field finds nothing' => array('from.title=1', function ($r) { return false; }),
            'a range of an unlisted field finds nothing' => array('from.secret=1', function ($r) { return false; }),
            'a checkbox value that is neither finds nothing' => array('eq.active=2', function ($r) { return false; }),
            'a number beyond the column' => array('from.price=' . $nines, function ($r) { return false; }),
            'a negative number beyond the column' => array('to.qty=-' . $nines, function ($r) { return false; }),
            'quotes in a choice' => array('eq.kind=' . urlencode("a' OR '1'='1"), function ($r) { return false; }),
            'a backslash in a choice' => array('eq.kind=' . urlencode("a\\"), function ($r) { return false; }),
            'text beyond ASCII in a choice' => array('eq.kind=' . urlencode("\xC3\xA4"), function ($r) { return false; }),
            'quotes in any column' => array('q=' . urlencode("*:' OR 1=1 -- "), function ($r) { return false; }),
        );
    }

    /** @dataProvider conditionCases */
    public function testConditions($params, callable $keep)
    {
        $path = $this->publish(self::itemSettings(), 'finding');
        $content = $this->view($path . '?' . $params);
        $this->assertStringNotContainsString('alert-danger', $content);
        $this->assertSame(self::keysWhere($keep), self::listedKeys($content));
    }

    public function badBoundCases()
    {
        return array(
            // address, the name left out, the alert's text, the rows found with that bound left out
            'a day that does not exist' => array('from.made=2024-02-30&to.made=2020-01-02', 'from.made', '2024-02-30',
                'Made: 2024-02-30 is not a valid date, so the search leaves it out.', function ($r) { return $r['made'] <= '2020-01-02'; }),
            'a month that does not exist' => array('to.made=2020-13-01', 'to.made', '2020-13-01',
                'Made: 2020-13-01 is not a valid date, so the search leaves it out.', function ($r) { return true; }),
            'words for a date' => array('from.stamp=yesterday', 'from.stamp', 'yesterday',
                'Stamped: yesterday is not a valid date, so the search leaves it out.', function ($r) { return true; }),
            'SQL for a number' => array('from.price=' . urlencode('1 OR 1=1') . '&eq.kind=b', 'from.price', '1 OR 1=1',
                'Price: 1 OR 1=1 is not a valid number, so the search leaves it out.', function ($r) { return $r['kind'] === 'b'; }),
            'more digits than any column holds' => array('from.qty=' . str_repeat('9', 70), 'from.qty', str_repeat('9', 70),
                'Quantity: ' . str_repeat('9', 70) . ' is not a valid number, so the search leaves it out.', function ($r) { return true; }),
            'an exponent' => array('to.price=1e3', 'to.price', '1e3',
                'Price: 1e3 is not a valid number, so the search leaves it out.', function ($r) { return true; }),
            'markup is shown as text' => array('to.price=' . urlencode('<b>1</b>'), 'to.price', '&lt;b&gt;1&lt;/b&gt;',
                'Price: &lt;b&gt;1&lt;/b&gt; is not a valid number, so the search leaves it out.', function ($r) { return true; }),
        );
    }

    /** @dataProvider badBoundCases */
    public function testBadBoundsAreNamedAndLeftOut($params, $name, $shown, $alert, callable $keep)
    {
        $path = $this->publish(self::itemSettings(), 'badbounds');
        $content = $this->view($path . '?' . $params);
        $this->assertStringStartsWith(Markup::dangerAlert($alert), $content);
        $this->assertSame(self::keysWhere($keep), self::listedKeys($content));
        // The links carry what the page applied, not the bound it left out; its box shows it as typed.
        $this->assertStringNotContainsString($name . '=', $content);
        $this->assertStringContainsString('name="' . $name . '" value="' . $shown . '"', $content);
    }

    public function testTurnedOffTheAddressIsIgnoredAndThePageIsAsBefore()
    {
        $path = $this->publish(self::itemSettings(array()), 'findingoff');
        $plain = $this->view($path);
        $this->assertStringContainsString('onsubmit="return mysqlSearch(this);"', $plain);
        $this->assertSame($plain, $this->view($path . '?eq.kind=a&from.price=10&to.made=2020-01-02&size=25&value=Item&name=title'));
        $this->assertSame($this->view($path . '?q=' . urlencode('title:Item 1')),
            $this->view($path . '?q=' . urlencode('title:Item 1') . '&eq.kind=a&size=25'));
        // "*" is no column while the search of every column is off.
        $this->assertSame(array(), self::listedKeys($this->view($path . '?q=' . urlencode('*:Item'))));
    }

    public function pageSizeCases()
    {
        // size asked, rows shown, size kept in the links
        return array(
            'none: the designer\'s' => array(null, 15, null),
            'a size of the list' => array('25', 25, '25'),
            'the largest' => array('100', 30, '100'),
            'the designer\'s own' => array('15', 15, null),
            'not in the list' => array('7', 15, null),
            'not a number' => array('abc', 15, null),
            'huge' => array('1000000', 15, null),
            'negative' => array('-10', 15, null),
            'a fraction' => array('25.0', 15, null),
            'as a list' => array(array('25'), 15, null),
        );
    }

    /** @dataProvider pageSizeCases */
    public function testPageSize($size, $rows, $kept)
    {
        $path = $this->publish(self::itemSettings(array('page_size_choice'), 15), 'pagesize');
        $query = $size === null ? '' : (is_array($size) ? '?size[]=' . $size[0] : '?size=' . urlencode($size));
        $content = $this->view($path . $query);
        $this->assertCount($rows, self::listedKeys($content));
        $selected = $kept === null ? 15 : (int)$kept;
        $options = '';
        foreach (array(10, 15, 25, 50, 100) as $offered) {
            $options .= '<option value="' . $offered . '"' . ($offered === $selected ? ' selected' : '') . '>' . $offered . '</option>';
        }
        $this->assertStringContainsString('<label for="search-1-size">Rows per page</label> <select id="search-1-size" style="width:auto;" name="size">'
            . $options . '</select>', $content);
        if ($kept === null) {
            $this->assertStringNotContainsString('size=', $content);
        } else {
            $this->assertMatchesRegularExpression('/sort=title:asc&q=&size=' . $kept . '"/', $content);
        }
        if ($rows < self::ROWS) {
            $this->assertStringContainsString('?entry=' . $rows . ($kept === null ? '' : '&size=' . $kept) . '">Next</a>', $content);
        }
    }

    // Every link of the listing keeps what the visitor asked for: the page list, the sort headers, the edit links
    // and the add button; following them finds the same rows, the next page and the other order.
    public function testTheAddressRoundTrip()
    {
        $path = $this->publish(self::itemSettings(), 'roundtrip');
        $asked = '&q=' . urlencode('*:Item') . '&eq.active=1&from.price=3&to.made=2020-02-15&size=10';
        $keep = function ($r) { return $r['active'] === 1 && $r['price'] >= 3 && $r['made'] <= '2020-02-15'; };
        $all = self::keysWhere($keep);
        $first = $this->view($path . '?sort=price:desc' . $asked);
        $this->assertSame(array_slice(self::keysWhere($keep), 0, 10), self::listedKeys($first));
        $this->assertStringContainsString('<li><a href="' . $path . '?entry=10&sort=price:DESC' . $asked . '">Next</a></li>', $first);
        $this->assertStringContainsString('?entry=0&sort=title:asc' . $asked . '" aria-label="Title, sort ascending"', $first);
        $this->assertStringContainsString('href="?entry=0&sort=price:DESC' . $asked . '&action=edit&id=29"', $first);
        $this->assertStringContainsString("?entry=0&sort=price:DESC" . $asked . "&action=new'", $first);
        // The form shows what is asked and keeps the sort.
        $this->assertStringContainsString('<input type="hidden" name="sort" value="price:DESC">', $first);
        $this->assertStringContainsString('<option value="*" selected>Any column</option>', $first);
        $this->assertStringContainsString('<option value="1" selected>Yes</option>', $first);
        $this->assertStringContainsString('name="from.price" value="3"', $first);
        $this->assertStringContainsString('name="to.made" value="2020-02-15"', $first);
        $this->assertStringContainsString('Reset Search', $first);

        $this->assertSame(array_slice($all, 10), self::listedKeys($this->view($path . '?entry=10&sort=price:DESC' . $asked)));
        $ascending = self::listedKeys($this->view($path . '?entry=0&sort=title:asc' . $asked));
        $this->assertSame(10, count($ascending));
        $this->assertEmpty(array_diff($ascending, $all));
        // After a save the visitor comes back to the same listing.
        $answer = $this->submitForm($path . '?entry=0&sort=price:DESC' . $asked . '&action=edit&id=29', array('title' => 'Item 29b'));
        $this->assertStringContainsString("window.location.replace('" . $path . '?sort=price:DESC' . $asked . "')", $answer);
    }

    // A change refused before the database is asked (a form of another session) goes back to the same listing.
    public function testARefusedChangeGoesBackToWhatWasFound()
    {
        $path = $this->publish(self::itemSettings(), 'refusedback');
        $answer = $this->postRaw($path . '?q=' . urlencode('*:Item') . '&eq.kind=a&from.price=2&to.made=&size=25',
            array(array('action', 'del'), array('tabulon_key', self::encodeKey('3')), array('tabulon_token', str_repeat('0', 32))));
        $this->assertStringContainsString("window.location.replace('" . $path . '?q=' . urlencode('*:Item')
            . "&eq.kind=a&from.price=2&size=25')", $answer);
        $this->assertSame(1, (int)self::rows('SELECT COUNT(*) AS n FROM items WHERE id = 3')[0]['n']);
    }

    public function testTheChoicesOfTheForm()
    {
        $path = $this->publish(self::itemSettings(), 'choices');
        $content = $this->view($path);
        $this->assertStringContainsString('<form method="get" accept-charset="UTF-8" action="' . $path . '">', $content);
        $this->assertStringContainsString('<select id="search_name" name="name" aria-label="Search in"><option value="*" >Any column</option>'
            . '<option value="title" >Title</option>', $content);
        $this->assertStringContainsString('<label for="search-1-eq-1">Kind</label> <select id="search-1-eq-1" style="width:auto;" name="eq.kind">'
            . '<option value="">Any</option><option value="a">Apple</option><option value="b">Berry</option><option value="c">c</option></select>', $content);
        $this->assertStringContainsString('<select id="search-1-eq-2" style="width:auto;" name="eq.active"><option value="">Any</option>'
            . '<option value="1">Yes</option><option value="0">No</option></select>', $content);
        // Numbers and dates, each with its field's name on both boxes; the key and the choices have no range.
        $this->assertStringContainsString('<label for="search-1-range-3-from">Price from</label> <input type="number" step="any"'
            . ' id="search-1-range-3-from" name="from.price" value=""', $content);
        $this->assertStringContainsString('<label for="search-1-range-3-to">to</label> <input type="number" step="any"'
            . ' id="search-1-range-3-to" name="to.price" value="" style="width:7em;" aria-label="Price to">', $content);
        $this->assertStringContainsString('name="from.made" value="" style="width:11em;">', $content);
        $this->assertStringContainsString('<input type="date" id="search-1-range-6-to" name="to.stamp"', $content);
        $this->assertSame(4, substr_count($content, 'name="from.'));
        $this->assertStringNotContainsString('Reset Search', $content);
        // The button comes after every control.
        $this->assertMatchesRegularExpression('#name="size">.*</select></span>\n<button class="button" type="submit" value="ok">OK</button>\n</div>\n</form>#s', $content);
    }

    // The export's link carries what the listing found, and its file holds those rows.
    public function testTheExportTakesWhatWasFound()
    {
        $settings = self::itemSettings();
        $settings['allow_export'] = true;
        $path = $this->publish($settings, 'findexport');
        $listing = $this->view($path . '?eq.kind=a&from.price=10&size=10');
        $this->assertStringContainsString('href="' . $path . '?sort=:&q=&eq.kind=a&from.price=10&size=10&action=export"', $listing);
        list($status, $file) = $this->client->get($path . '?sort=:&q=&eq.kind=a&from.price=10&size=10&action=export');
        $this->assertSame(200, $status);
        $this->assertSame('text/csv; charset=utf-8', $this->client->header('Content-Type'));
        preg_match_all('/^([0-9]+),/m', $file, $ids);
        $this->assertSame(self::keysWhere(function ($r) { return $r['kind'] === 'a' && $r['price'] >= 10; }), $ids[1]);
    }

    // On a page of two objects the address names the one it is for; the other lists as it would without it.
    public function testTwoObjectsEachFindTheirOwn()
    {
        $settings = self::itemSettings();
        $second = str_replace('<div id="' . PageBuilder::ELEMENT_ID . '">', '<div id="second">', PageBuilder::body($settings));
        file_put_contents(getenv('TABULON_TEST_DOCROOT') . '/twofinding.php', PageBuilder::startOfPage()
            . "<!DOCTYPE html>\r\n<html><body>\r\n" . PageBuilder::body($settings) . "\r\n" . $second . "<!--end-->\r\n</body></html>\r\n");
        $body = $this->fetch('/twofinding.php?tabulon=2&eq.kind=a&size=10');
        $at = strpos($body, '<div id="second">');
        list($first, $other) = array(substr($body, 0, $at), substr($body, $at));
        $this->assertSame(self::keysWhere(function ($r) { return true; }), self::listedKeys($first));
        $this->assertSame(array_slice(self::keysWhere(function ($r) { return $r['kind'] === 'a'; }), 0, 10), self::listedKeys($other));
        $this->assertStringNotContainsString('eq.kind=a', $first);
        $this->assertStringContainsString('<input type="hidden" name="tabulon" value="2">', $other);
        $this->assertStringContainsString('<select id="search-2-eq-1" style="width:auto;" name="eq.kind">', $other);
        $this->assertStringContainsString('?entry=0&sort=title:asc&q=&eq.kind=a&size=10&tabulon=2"', $other);
    }

    // A lookup's choice is a list of the referenced rows by what they show, and finds by the key on the column
    // itself; "any column" searches what it shows. A table too large for a list is left to the form's type-ahead.
    public function testLookups()
    {
        self::sql('DROP TABLE IF EXISTS fd_gadgets');
        self::sql('DROP TABLE IF EXISTS fd_makers');
        self::sql('DROP TABLE IF EXISTS fd_parts');
        self::sql('CREATE TABLE fd_makers (id INT PRIMARY KEY, name VARCHAR(20) NOT NULL)');
        self::sql("INSERT INTO fd_makers VALUES (1, 'Cog'), (2, 'Acme'), (3, 'Bolt')");
        self::sql('CREATE TABLE fd_parts (id INT PRIMARY KEY, name VARCHAR(20) NOT NULL)');
        // One more than a list of the form holds.
        self::sql("INSERT INTO fd_parts SELECT seq, CONCAT('Part ', seq) FROM seq_1_to_1001");
        self::sql('CREATE TABLE fd_gadgets (id INT AUTO_INCREMENT PRIMARY KEY, title VARCHAR(20) NOT NULL, maker INT NULL,'
            . ' part INT NULL, KEY (maker), KEY (part))');
        self::sql('INSERT INTO fd_gadgets (title, maker, part) SELECT CONCAT(\'Gadget \', seq), seq % 3 + 1, seq FROM seq_1_to_12');
        $settings = self::settings(array('table' => 'fd_gadgets', 'rows_per_page' => 50,
            'grid' => array('search_all_columns' => true, 'search_choices' => true, 'search_ranges' => true),
            'lookups' => array('maker' => array('fd_makers', 'id', 'name'), 'part' => array('fd_parts', 'id', 'name')),
            'fields' => array(self::field('id', 'No.', 'editbox', 'no', 'yes', '11', ''),
                self::field('title', 'Title', 'editbox', 'no', 'yes', '20', ''),
                self::field('maker', 'Maker', 'editbox', 'no', 'yes', '11', ''),
                self::field('part', 'Part', 'editbox', 'no', 'yes', '11', ''))));
        $path = $this->publish($settings, 'findlookups');
        $keys = function ($maker) {
            $found = array();
            for ($n = 12; $n >= 1; $n--) {
                if ($n % 3 + 1 === $maker) {
                    $found[] = (string)$n;
                }
            }
            return $found;
        };
        $content = $this->view($path);
        $this->assertStringContainsString('<select id="search-1-eq-1" style="width:auto;" name="eq.maker"><option value="">Any</option>'
            . '<option value="2">Acme</option><option value="3">Bolt</option><option value="1">Cog</option></select>', $content);
        $this->assertStringNotContainsString('name="eq.part"', $content);
        $this->assertStringNotContainsString('name="from.', $content);
        $this->assertSame($keys(2), self::listedKeys($this->view($path . '?eq.maker=2')));
        $this->assertStringContainsString('<option value="2" selected>Acme</option>', $this->view($path . '?eq.maker=2'));
        $this->assertSame($keys(3), self::listedKeys($this->view($path . '?q=' . urlencode('*:Bol'))));
        $this->assertSame(array(), self::listedKeys($this->view($path . '?eq.part=5')));
        $this->assertSame(array(), self::listedKeys($this->view($path . '?from.maker=1')));
        $statements = self::statementsOf(function () use ($path) {
            $this->view($path . '?eq.maker=3');
        });
        $listing = array_values(array_filter($statements, function ($s) {
            return strpos($s, 'FROM `fd_gadgets` WHERE') !== false;
        }));
        $this->assertContains('maker', explode(',', (string)self::rows('EXPLAIN ' . $listing[0])[0]['possible_keys']));
    }

    // The conditions read the columns themselves, so the database can use their indexes: it lists the index among
    // those it may use for each condition.
    public function testConditionsCanUseTheIndexes()
    {
        $path = $this->publish(self::itemSettings(), 'indexes');
        $cases = array('from.price=3&to.price=9' => 'price', 'from.made=2020-01-04' => 'made', 'to.stamp=2020-01-09' => 'stamp',
            'eq.kind=b' => 'kind', 'eq.active=1' => 'active', 'eq.active=0' => 'active');
        foreach ($cases as $params => $index) {
            $statements = self::statementsOf(function () use ($path, $params) {
                $this->view($path . '?' . $params);
            });
            $listing = array_values(array_filter($statements, function ($s) {
                return strpos($s, 'FROM `items` WHERE') !== false;
            }));
            $this->assertNotEmpty($listing, $params);
            $explained = self::rows('EXPLAIN ' . $listing[0]);
            $this->assertContains($index, explode(',', (string)$explained[0]['possible_keys']), $params . ': ' . $listing[0]);
        }
    }
}
