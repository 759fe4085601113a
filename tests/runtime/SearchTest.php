<?php
// The search: how "q" is split, which rows it finds, what the bar shows, and the filter alone and with it.

class SearchTest extends RuntimeTestCase
{
    protected function setUp(): void
    {
        parent::setUp();
        self::createPeople(array(
            array('Ann', 'Oslo', null, 1),            // 1
            array('Bob', 'Bergen', null, 0),          // 2
            array("O'Neil \"Jr\"", 'Cork', null, 1),  // 3
            array('back\\slash', 'C:\\dir', null, 0), // 4
            array('100%', 'x_y', null, 1),            // 5
            array('100 percent', 'xzy', null, 0),     // 6
            array(' padded ', 'Lund', null, 1),       // 7
            array('unpadded', 'Lund', null, 0),       // 8
            array(null, 'Nowhere', null, 1),          // 9
            array('Ross', 'Sligo', null, 0),          // 10
        ));
    }

    public function searchCases()
    {
        // q, keys listed, value shown in the search box, column selected
        return array(
            'plain' => array('name:Ann', array('1'), 'Ann', 'name'),
            'part of a value' => array('city:erg', array('2'), 'erg', 'city'),
            'no colon: every non-NULL value' => array('name', array('10', '8', '7', '6', '5', '4', '3', '2', '1'), '', 'name'),
            // The value is everything after the column's colon: a time or a drive letter is searched whole.
            'colons in the value are part of it' => array('city:C:\\dir', array('4'), 'C:\\dir', 'city'),
            'a value with colons that no row holds' => array('name:Bob:Ann', array(), 'Bob:Ann', 'name'),
            'column not configured' => array('nosuch:Ann', array(), 'Ann', ''),
            'column configured but not listed' => array('notes:x', array(), 'x', ''),
            'quotes' => array("name:O'Neil \"Jr\"", array('3'), 'O&#039;Neil &quot;Jr&quot;', 'name'),
            'backslash matches itself' => array('name:\\s', array('4'), '\\s', 'name'),
            'backslash and more' => array('name:back\\slash', array('4'), 'back\\slash', 'name'),
            'percent keeps its meaning' => array('name:100%', array('6', '5'), '100%', 'name'),
            'underscore keeps its meaning' => array('city:x_y', array('6', '5'), 'x_y', 'city'),
            'exclamation mark is plain' => array('name:!', array(), '!', 'name'),
            'blanks at the ends are searched, not shown' => array('name: padded ', array('7'), 'padded', 'name'),
            'markup is shown as text' => array('name:<b>&amp;', array(), '&lt;b&gt;&amp;amp;', 'name'),
            'accented letters as entities' => array("name:Ren\xC3\xA9", array(), 'Ren&eacute;', 'name'),
        );
    }

    /** @dataProvider searchCases */
    public function testSearch($q, array $keys, $shown, $selected)
    {
        $path = $this->publish(self::settings(), 'search');
        $content = $this->view($path . '?q=' . urlencode($q));
        $this->assertSame($keys, self::listedKeys($content));
        $bar = Markup::bar(array('script' => $path, 'q' => $q, 'shown' => $shown, 'options' => self::usualOptions($selected)));
        $this->assertStringStartsWith('<div class="header">' . $bar . "</div>\n", $content);
        if (!$keys) {
            $this->assertStringContainsString("<tr class=\"thead\"><td>No results</td></tr>\n</table>\n", $content);
        } else {
            $this->assertStringContainsString('?entry=0&sort=name:asc&q=' . urlencode($q) . '" aria-label="Name, sort ascending">Name</a>', $content);
            $this->assertStringContainsString('href="?entry=0&sort=:&q=' . urlencode($q) . '&action=edit&id=' . $keys[0] . '"', $content);
        }
    }

    public function filterCases()
    {
        // filter expression as the designer types it, q, keys listed
        return array(
            'filter alone' => array("'`active` = 1'", '', array('9', '7', '5', '3', '1')),
            'filter with a search' => array("'`active` = 1'", 'city:o', array('9', '3', '1')),
            'filter as a PHP expression' => array("'`active` = ' . (2 - 1)", '', array('9', '7', '5', '3', '1')),
            // The filter is one condition: its OR does not reach past the search.
            'filter with OR and a search' => array("'`active` = 1 OR `city` = \"Lund\"'", 'name:Ann', array('1')),
        );
    }

    /** @dataProvider filterCases */
    public function testFilter($filter, $q, array $keys)
    {
        $path = $this->publish(self::settings(array('filter' => $filter)), 'filter');
        $this->assertSame($keys, self::listedKeys($this->view($path . ($q === '' ? '' : '?q=' . urlencode($q)))));
    }

    public function testPagesOfASearchCarryTheSearchAndSort()
    {
        $path = $this->publish(self::settings(array('rows_per_page' => 2)), 'searchpages');
        $content = $this->view($path . '?q=' . urlencode('city:o') . '&sort=name:asc');
        // Oslo, Cork, Nowhere, Sligo: name order NULL, Ann, O'Neil, Ross
        $this->assertSame(array('9', '1'), self::listedKeys($content));
        $this->assertStringEndsWith("</table>\n</div>\n" . Markup::pagination($path, 0, 2, 4, '&sort=name:ASC&q=city%3Ao'), $content);
    }
}
