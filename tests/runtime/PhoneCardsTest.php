<?php
// The listing's markup with phone cards on: each value cell names its field's title as plain text, a date cell
// is marked, the scroll box is a named region, and the page list holds "current of total" after its previous item.

class PhoneCardsTest extends RuntimeTestCase
{
    private static function cardSettings($perPage)
    {
        $settings = self::settings(array('rows_per_page' => $perPage, 'grid' => array('phone_cards' => true)));
        // A title with markup, shown in the card as its text; the date listed.
        $settings['fields'][6] = self::field('born', 'Born <b>on</b> &amp; "day"', 'date', 'no', 'yes', '', '');
        return $settings;
    }

    public function testCellsNameTheirTitlesAndThePageListCountsPages()
    {
        self::createPeople(array(array('Ann', 'Oslo', null, 1, 'a', '1990-05-17'), array('Bob', null, null, 0, 'b', null),
            array('Cid', 'Rome', null, 1, 'a', '2001-01-02')));
        $path = $this->publish(self::cardSettings(1), 'cards');
        $content = $this->view($path . '?entry=2');
        $this->assertStringContainsString("<div class=\"table-scroll\" role=\"region\" aria-label=\"Records\">\n"
            . "<table class=\"table\">\n", $content);
        $this->assertStringContainsString('<tr><td data-title="No.">1</td><td data-title="Name">Ann</td>'
            . '<td data-title="City">Oslo</td><td data-title="Kind">a</td><td data-title="Active">Yes</td>'
            . '<td class="date" data-title="Born on &amp; &quot;day&quot;">1990-05-17</td> <td', $content);
        $this->assertStringEndsWith("<ul class=\"pagination\">\n"
            . "   <li><a href=\"$path?entry=1\">Previous</a></li>\n"
            . "   <li class=\"page-count\"><span>3 of 3</span></li>\n"
            . "   <li><a href=\"$path?entry=0\">1</a></li>\n"
            . "   <li><a href=\"$path?entry=1\">2</a></li>\n"
            . "   <li class=\"active\"><a href=\"#\" aria-current=\"page\">3</a></li>\n"
            . "   <li class=\"disabled\"><a href=\"#\" aria-disabled=\"true\">Next</a></li>\n"
            . "</ul>\n</nav>\n", $content);
        // A NULL date is an empty cell that still names its field.
        $this->assertStringContainsString('<td class="date" data-title="Born on &amp; &quot;day&quot;"></td>',
            $this->view($path . '?entry=1'));
    }

    public function testACountThatStoppedAtItsBoundSaysSo()
    {
        self::createNumberedPeople(150);
        $path = $this->publish(self::cardSettings(1), 'cards-bounded');
        $this->assertStringContainsString("   <li class=\"page-count\"><span>1 of more than 100</span></li>\n",
            $this->view($path));
        // In the page's language.
        $settings = self::cardSettings(1);
        $settings['texts'] = array('page_of_more' => '{current} von mehr als {total}');
        $path = $this->publish($settings, 'cards-german');
        $this->assertStringContainsString('<span>1 von mehr als 100</span>', $this->view($path));
    }
}
