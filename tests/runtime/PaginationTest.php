<?php
// Counting and pages: where pagination starts, its items, and offsets that are odd, too far or negative (each shows
// a page that exists, from its start).

class PaginationTest extends RuntimeTestCase
{
    public function pageCases()
    {
        // rows in the table, rows per page setting, entry parameter, keys listed, entry the view works with
        return array(
            'total equal to a page: no pagination' => array(3, 3, '', array('3', '2', '1'), 0),
            'one more: two pages, first' => array(4, 3, '0', array('4', '3', '2'), 0),
            'last page' => array(4, 3, '3', array('1'), 3),
            'middle page' => array(7, 3, '3', array('4', '3', '2'), 3),
            // An old link past the end (the last row was deleted) shows the last page that has rows.
            'beyond the end: the last page' => array(4, 3, '9', array('1'), 3),
            'far beyond the end' => array(4, 3, '99999999999', array('1'), 3),
            'near the largest integer' => array(4, 3, (string)PHP_INT_MAX, array('1'), 3),
            // A hand-written offset inside a page shows that page, with its neighbours' links right.
            'not a multiple of the page: its page' => array(4, 3, '1', array('4', '3', '2'), 0),
            'inside the second page' => array(7, 3, '5', array('4', '3', '2'), 3),
            'leading digits only' => array(7, 3, '3abc', array('4', '3', '2'), 3),
            'not a number' => array(4, 3, 'abc', array('4', '3', '2'), 0),
            'negative counts as 0' => array(4, 3, '-3', array('4', '3', '2'), 0),
            'zero rows per page count as 10' => array(11, 0, '', array('11', '10', '9', '8', '7', '6', '5', '4', '3', '2'), 0),
            'negative rows per page count as 10' => array(11, -4, '10', array('1'), 10),
            'full last page needs a count' => array(6, 3, '3', array('3', '2', '1'), 3),
            'empty table' => array(0, 3, '', array(), 0),
        );
    }

    /** @dataProvider pageCases */
    public function testPages($rows, $perPage, $entry, array $keys, $usedEntry)
    {
        self::createNumberedPeople($rows);
        $path = $this->publish(self::settings(array('rows_per_page' => $perPage)), 'pages');
        $content = $this->view($path . ($entry === '' ? '' : '?entry=' . urlencode($entry)));
        $this->assertSame($keys, self::listedKeys($content));
        $size = $perPage < 1 ? 10 : $perPage;
        $this->assertStringEndsWith("</table>\n</div>\n" . Markup::pagination($path, $usedEntry, $size, $rows), $content);
        $this->assertStringContainsString("'" . $path . '?entry=' . $usedEntry . '&sort=:&q=&action=new', $content);
        if (!$keys) {
            $this->assertStringContainsString("<tr class=\"thead\"><td>No results</td></tr>\n</table>\n", $content);
        }
    }

    public function testPaginationMarkupOfTheFirstOfTwoPages()
    {
        self::createNumberedPeople(4);
        $path = $this->publish(self::settings(array('rows_per_page' => 3)), 'twopages');
        // A named page list after the table's box, the current page and the items without target marked as such.
        $this->assertStringEndsWith("</table>\n</div>\n<nav class=\"nav\" id=\"tabulon-pages-1\" aria-label=\"Pages\">\n"
            . "<ul class=\"pagination\">\n"
            . "   <li class=\"disabled\"><a href=\"#\" aria-disabled=\"true\">Previous</a></li>\n"
            . "   <li class=\"active\"><a href=\"#\" aria-current=\"page\">1</a></li>\n"
            . "   <li><a href=\"$path?entry=3\">2</a></li>\n"
            . "   <li><a href=\"$path?entry=3\">Next</a></li>\n"
            . "</ul>\n</nav>\n", $this->view($path));
        $this->assertStringStartsWith("<a class=\"skip-link\" href=\"#tabulon-pages-1\">Skip to the page list</a>\n"
            . '<div class="header">', $this->view($path));
    }

    public function testEveryPageOfAHundredPagesListsEveryPage()
    {
        // 199 rows at 2 a page: exactly 100 pages, the last one not full; every link keeps the sort and search.
        self::createNumberedPeople(199);
        $path = $this->publish(self::settings(array('rows_per_page' => 2)), 'hundred');
        $params = '&sort=city:DESC&q=name%3APerson';
        for ($entry = 0; $entry < 200; $entry += 2) {
            $content = $this->view($path . '?entry=' . $entry . '&sort=city:desc&q=' . urlencode('name:Person'));
            $this->assertStringEndsWith("</table>\n</div>\n" . Markup::pagination($path, $entry, 2, 199, $params), $content,
                "entry $entry");
        }
    }

    // The items of a page list: the arguments in order, ranges of page numbers flattened into it.
    private static function items()
    {
        $items = array();
        foreach (func_get_args() as $argument) {
            foreach ((array)$argument as $item) {
                $items[] = (string)$item;
            }
        }
        return $items;
    }

    public function windowCases()
    {
        $first = self::items('<x', '[1]', range(2, 6), '...', '>');
        // rows in the table, rows a page, the request beyond the page's own address, the links' parameters,
        // entry, the items
        return array(
            'just over 100 pages, first page' => array(201, 2, '', '', 0, $first),
            'just over, middle' => array(201, 2, '', '', 98, self::items('<', '1', '...', range(45, 49), '[50]',
                range(51, 55), '...', '>')),
            'just over, the last page reached by the count' => array(201, 2, '', '', 190, self::items('<', '1', '...',
                range(91, 95), '[96]', range(97, 101), '>')),
            'just over, last page' => array(201, 2, '', '', 200, self::items('<', '1', '...', range(96, 100), '[101]', '>x')),
            'far over, first page' => array(1000, 1, '', '', 0, $first),
            'far over, second page' => array(1000, 1, '', '', 1, self::items('<', '1', '[2]', range(3, 7), '...', '>')),
            'window reaching page 2: no gap before it' => array(1000, 1, '', '', 6, self::items('<', range(1, 6), '[7]',
                range(8, 12), '...', '>')),
            'one page between page 1 and the window: a gap' => array(1000, 1, '', '', 7, self::items('<', '1', '...',
                range(3, 7), '[8]', range(9, 13), '...', '>')),
            'far over, middle, sorted and searched' => array(1000, 1, '&sort=city:desc&q=' . urlencode('name:Person'),
                '&sort=city:DESC&q=name%3APerson', 499, self::items('<', '1', '...', range(495, 499), '[500]',
                range(501, 505), '...', '>')),
            'last page one past the window: behind a gap' => array(1000, 1, '', '', 993, self::items('<', '1', '...',
                range(989, 993), '[994]', range(995, 999), '...', '>')),
            'last page inside the window' => array(1000, 1, '&sort=name:asc', '&sort=name:ASC', 994, self::items('<', '1',
                '...', range(990, 994), '[995]', range(996, 1000), '>')),
            'far over, last page' => array(1000, 1, '', '', 999, self::items('<', '1', '...', range(995, 999), '[1000]', '>x')),
            'past the end: the last page' => array(1000, 1, '', '', 5000, self::items('<', '1', '...', range(995, 999), '[1000]',
                '>x'), 999),
            'offset between pages: its page' => array(1000, 3, '', '', 301, self::items('<', '1', '...', range(96, 100), '[101]',
                range(102, 106), '...', '>'), 300),
            'search: its own count of pages' => array(1000, 1, '&q=' . urlencode('name:Person 1'), '&q=name%3APerson+1', 108,
                self::items('<', '1', '...', range(104, 108), '[109]', range(110, 112), '>')),
        );
    }

    /** @dataProvider windowCases */
    public function testLongListShowsAWindow($rows, $perPage, $request, $params, $entry, array $items, $shownEntry = null)
    {
        self::createNumberedPeople($rows);
        $path = $this->publish(self::settings(array('rows_per_page' => $perPage)), 'window');
        $content = $this->view($path . '?entry=' . $entry . $request);
        $shownEntry = $shownEntry === null ? $entry : $shownEntry;
        $this->assertStringEndsWith("</table>\n</div>\n" . Markup::pageList($path, $shownEntry, $perPage, $items, $params), $content);
    }

    public function testFilterCountsInTheBoundedCount()
    {
        // 500 of the 1000 rows lie inside the filter: without it the count would reach past the window.
        self::createNumberedPeople(1000);
        $path = $this->publish(self::settings(array('rows_per_page' => 1, 'filter' => "'`active` = 1'")), 'filtered');
        $content = $this->view($path . '?entry=496');
        $this->assertStringEndsWith(Markup::pageList($path, 496, 1, self::items('<', '1', '...', range(492, 496), '[497]',
            range(498, 500), '>')), $content);
    }

    public function testPaginationLinksKeepSortAndSearch()
    {
        self::createNumberedPeople(8);
        $path = $this->publish(self::settings(array('rows_per_page' => 3)), 'keep');
        $content = $this->view($path . '?entry=3&sort=city:desc&q=' . urlencode('name:Person'));
        $this->assertSame(array('5', '4', '3'), self::listedKeys($content));
        $this->assertStringEndsWith(Markup::pagination($path, 3, 3, 8, '&sort=city:DESC&q=name%3APerson'), $content);
        $this->assertStringContainsString("   <li><a href=\"$path?entry=0&sort=city:DESC&q=name%3APerson\">Previous</a></li>\n", $content);

        $sortOnly = $this->view($path . '?entry=3&sort=city:asc');
        $this->assertStringContainsString("   <li><a href=\"$path?entry=6&sort=city:ASC\">Next</a></li>\n", $sortOnly);
    }
}
