<?php
// The listing view: its whole markup, ordering and arrows, column order, NULLs, the value cut, labels and the
// action cells.

class ListingTest extends RuntimeTestCase
{
    private static function usualHeader($path, $entry = 0, $sortColumn = '', $direction = 'asc', $arrow = '', $q = '')
    {
        $cells = '';
        foreach (array(array('id', 'No.'), array('name', 'Name'), array('city', 'City'), array('kind', 'Kind'),
            array('active', 'Active')) as $f) {
            $cells .= $f[0] === $sortColumn ? Markup::headerCell($path, $entry, $f[0], $f[1], $direction, $arrow, $q)
                : Markup::headerCell($path, $entry, $f[0], $f[1], 'asc', '', $q);
        }
        return $cells . '<td>&nbsp;</td><td>&nbsp;</td>';
    }

    public function testListingOfAFewRowsIsExactlyTheDocumentedMarkup()
    {
        self::createPeople(array(
            array('Ann', 'Oslo', 'n1', 1, 'a', '1990-01-02'),
            array('Bob', null, null, 0, null, null),
        ));
        $path = $this->publish(self::settings());
        $bar = Markup::bar(array('script' => $path, 'options' => self::usualOptions()));
        // The designer's order (kind before active, as configured, though the table has it after), NULLs as empty
        // cells, a check box as Yes or No, newest key first.
        $rows = Markup::row(array('2', 'Bob', '', '', 'No'), '2', array('script' => $path))
            . Markup::row(array('1', 'Ann', 'Oslo', 'a', 'Yes'), '1', array('script' => $path));
        $this->assertSame(Markup::listing($bar, self::usualHeader($path), $rows), $this->view($path));
    }

    public function testEmptyTableShowsOnlyTheNoResultsCell()
    {
        self::createPeople();
        $path = $this->publish(self::settings());
        $bar = Markup::bar(array('script' => $path, 'options' => self::usualOptions()));
        $this->assertSame(Markup::listing($bar, '<td>No results</td>', ''), $this->view($path));
    }

    public function sortCases()
    {
        // sort parameter, listed names, sorted column, its link direction, its arrow, order in the links
        return array(
            'ascending' => array('name:asc', array('Ann', 'Bob', 'Cid'), 'name', 'desc', 'arrow-up', 'ASC'),
            'descending, any case' => array('name:DeSc', array('Cid', 'Bob', 'Ann'), 'name', 'asc', 'arrow-down', 'DESC'),
            'other text column' => array('city:asc', array('Bob', 'Cid', 'Ann'), 'city', 'desc', 'arrow-up', 'ASC'),
            'order neither asc nor desc' => array('city:up', array('Bob', 'Cid', 'Ann'), '', 'asc', '', 'UP'),
            'no colon' => array('city', array('Bob', 'Cid', 'Ann'), '', 'asc', '', ''),
            'extra colons' => array('name:desc:asc', array('Cid', 'Bob', 'Ann'), 'name', 'asc', 'arrow-down', 'DESC'),
            'not shown in the list' => array('notes:asc', array('Cid', 'Ann', 'Bob'), '', 'asc', '', 'ASC'),
            'not configured' => array('nosuch:asc', array('Cid', 'Ann', 'Bob'), '', 'asc', '', 'ASC'),
            'empty, as the links write it' => array(':', array('Cid', 'Ann', 'Bob'), '', 'asc', '', ''),
        );
    }

    /** @dataProvider sortCases */
    public function testSortOrdersArrowsAndLinks($sort, array $names, $column, $direction, $arrow, $order)
    {
        self::createPeople(array(array('Bob', 'Aarhus', 'x'), array('Ann', 'Zurich', 'y'), array('Cid', 'Bergen', 'z')));
        $path = $this->publish(self::settings());
        $content = $this->view($path . '?sort=' . urlencode($sort) . '&entry=0');

        $byName = array('Bob' => '1', 'Ann' => '2', 'Cid' => '3');
        $keys = array();
        foreach ($names as $name) {
            $keys[] = $byName[$name];
        }
        $this->assertSame($keys, self::listedKeys($content));
        $this->assertStringContainsString('<tr class="thead">' . self::usualHeader($path, 0, $column, $direction, $arrow)
            . "</tr>\n", $content);
        $sortColumn = explode(':', $sort);
        $this->assertStringContainsString('href="?entry=0&sort=' . urlencode($sortColumn[0]) . ':' . $order
            . '&q=&action=edit&id=1"', $content);
        $this->assertStringContainsString("?entry=0&sort=" . urlencode($sortColumn[0]) . ':' . $order . "&q=&action=new'", $content);
    }

    public function testValuesAreEscapedAndCutAt250BytesOnACharacterBoundary()
    {
        $values = array(
            str_repeat('a', 300) => str_repeat('a', 250),
            str_repeat('a', 249) . "\xC3\xA9" => str_repeat('a', 249),
            str_repeat('a', 248) . "\xC3\xA9b" => str_repeat('a', 248) . "\xC3\xA9",
            str_repeat('a', 247) . "\xF0\x9F\x98\x80" => str_repeat('a', 247),
            str_repeat('a', 246) . "\xF0\x9F\x98\x80b" => str_repeat('a', 246) . "\xF0\x9F\x98\x80",
            // Markup shows as the text it is: cut as stored, then escaped.
            '<b>' . str_repeat('c', 250) . '</b>tail' => '&lt;b&gt;' . str_repeat('c', 247),
            'x<?php echo 1; ?>y<br/>z' => 'x&lt;?php echo 1; ?&gt;y&lt;br/&gt;z',
            'Ann <ann@example.org>' => 'Ann &lt;ann@example.org&gt;',
            'stored &lt; stays' => 'stored &amp;lt; stays',
            '"q" \'a\' & b' => '&quot;q&quot; &#039;a&#039; &amp; b',
        );
        $rows = array();
        foreach (array_keys($values) as $value) {
            $rows[] = array('n', 'c', $value);
        }
        self::createPeople($rows);
        $fields = self::settings()['fields'];
        $fields[5]['listview'] = 'yes';
        $content = $this->view($this->publish(self::settings(array('fields' => $fields))));

        $key = 1;
        foreach ($values as $expected) {
            $this->assertStringContainsString("\n<tr><td>$key</td><td>n</td><td>c</td><td></td><td>No</td><td>$expected</td> ", $content);
            $key++;
        }
    }

    public function testEmptyLabelsLeaveEmptyCellsAndNoAddButton()
    {
        self::createPeople(array(array('Ann', 'Oslo')));
        $labels = array_fill_keys(array('add_record', 'reset_search', 'search', 'cancel', 'save', 'saved', 'delete', 'edit',
            'deleted', 'previous', 'next', 'ok', 'no_results', 'error_validate'), '');
        $path = $this->publish(self::settings(array('labels' => $labels)));
        $bar = Markup::bar(array('script' => $path, 'options' => self::usualOptions(), 'add' => '', 'search' => '', 'ok' => ''));
        $rows = Markup::row(array('1', 'Ann', 'Oslo', '', 'No'), '1', array('edit' => '', 'delete' => ''));
        $this->assertSame(Markup::listing($bar, self::usualHeader($path), $rows), $this->view($path));
        $this->assertStringContainsString("<td></td><td></td></tr>\n", $rows);

        self::createPeople();
        $this->assertStringContainsString("<tr class=\"thead\"><td></td></tr>\n", $this->view($path));
    }

    public function testKeyNotShownInTheListGivesNoActionCells()
    {
        self::createPeople(array(array('Ann', 'Oslo')));
        $fields = self::settings()['fields'];
        $fields[0]['listview'] = 'no';
        $fields[3]['listview'] = 'no';
        $fields[4]['listview'] = 'no';
        $path = $this->publish(self::settings(array('fields' => $fields)));
        $content = $this->view($path);
        $this->assertStringContainsString('<tr class="thead">' . Markup::headerCell($path, 0, 'name', 'Name')
            . Markup::headerCell($path, 0, 'city', 'City') . "<td>&nbsp;</td><td>&nbsp;</td></tr>\n<tr><td>Ann</td><td>Oslo</td> </tr>\n",
            $content);
        $this->assertStringContainsString('<select id="search_name" name="name" aria-label="Search in">'
            . Markup::options(array(array('name', 'Name'), array('city', 'City'))) . '</select>', $content);
    }

    public function testPendingAlertIsShownOnceAboveTheListing()
    {
        self::createPeople(array(array('Ann', 'Oslo')));
        $path = $this->publish(self::settings());
        $this->postForm($path, array(array('action', 'save'), array('editrecord', '1'), array('id', '1'),
            array('name', 'Anna'), array('city', 'Oslo'), array('kind', 'a'), array('notes', ''), array('born', '2001-02-03')));
        $first = $this->view($path . '?entry=0');
        $alert = Markup::successAlert('Saved: No. => 1');
        $this->assertStringStartsWith($alert . Markup::FOCUS . '<div class="header">', $first);
        $this->assertStringStartsWith('<div class="header">', $this->view($path));
    }
}
