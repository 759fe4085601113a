<?php
// Counting and pages: where pagination starts, its items, and offsets that are odd, too far or negative.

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
            'beyond the end' => array(4, 3, '9', array(), 9),
            'not a multiple of the page' => array(4, 3, '1', array('3', '2', '1'), 1),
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
        $this->assertStringEndsWith("</table>\n" . Markup::pagination($path, $usedEntry, $size, $rows), $content);
        $this->assertStringContainsString("'" . $path . '?entry=' . $usedEntry . '&sort=:&q=&action=new', $content);
        if (!$keys) {
            $this->assertStringContainsString("<tr class=\"thead\"><td>No results</td></tr>\n</table>\n", $content);
        }
    }

    public function testPaginationMarkupOfTheFirstOfTwoPages()
    {
        self::createNumberedPeople(4);
        $path = $this->publish(self::settings(array('rows_per_page' => 3)), 'twopages');
        $this->assertStringEndsWith("</table>\n<div class=\"nav\">\n<ul class=\"pagination\">\n"
            . "   <li class=\"disabled\"><a href=\"#\">Previous</a></li>\n"
            . "   <li class=\"active\"><a href=\"#\">1</a></li>\n"
            . "   <li><a href=\"$path?entry=3\">2</a></li>\n"
            . "   <li><a href=\"$path?entry=3\">Next</a></li>\n"
            . "</ul>\n</div>\n", $this->view($path));
    }

    public function testLongPaginationListsEveryPage()
    {
        self::createNumberedPeople(2100);
        $path = $this->publish(self::settings(array('rows_per_page' => 1)), 'longpages');
        $content = $this->view($path . '?entry=1500&sort=name:asc');
        $this->assertStringEndsWith("</table>\n" . Markup::pagination($path, 1500, 1, 2100, '&sort=name:ASC'), $content);
        $this->assertSame(2102, substr_count($content, '<li'));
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
