<?php
// The listing's order is total, so every row shows on exactly one page whatever the sort; the record form and
// the answers to changes take the visitor back to the page, sort and search they came from; a page reads only
// what it shows.

class OrderTest extends RuntimeTestCase
{
    public function tieCases()
    {
        // whether the sorted column has an index (from row 1,000 on, pages are then found by their keys first)
        return array('read plainly' => array(false), 'by their keys' => array(true));
    }

    /** @dataProvider tieCases */
    public function testRowsWithEqualValuesShowOnceAcrossAllPages($indexed)
    {
        self::createNumberedPeople(3000);
        self::sql("UPDATE people SET city = CONCAT('City ', id % 7)");
        if ($indexed) {
            self::sql('ALTER TABLE people ADD INDEX (city)');
        }
        $path = $this->publish(self::settings(), 'ties');
        foreach (array('asc', 'desc') as $direction) {
            $seen = array();
            for ($entry = 0; $entry < 3000; $entry += 10) {
                $keys = self::listedKeys($this->view($path . '?entry=' . $entry . '&sort=city:' . $direction));
                $this->assertCount(10, $keys, "entry $entry");
                $seen = array_merge($seen, $keys);
            }
            $this->assertCount(3000, array_unique($seen), $direction);
        }
    }

    public function testFormAndAnswersReturnToTheListingsPlace()
    {
        self::createNumberedPeople(40);
        $path = $this->publish(self::settings(), 'place');
        $place = $path . '?entry=20&sort=name:ASC&q=name%3APerson';
        $form = $this->view($path . '?entry=20&sort=name:asc&q=name%3APerson&action=edit&id=5');
        $this->assertStringStartsWith('<form method="post" accept-charset="UTF-8" action="'
            . htmlspecialchars($place) . '"', $form);
        $this->assertStringContainsString('onclick="window.location=\'' . htmlspecialchars($place) . '\';">Cancel', $form);

        $answer = $this->submitForm($path . '?entry=20&sort=name:asc&q=name%3APerson&action=edit&id=5', array('city' => 'Moved'));
        $this->assertSame("<script>window.location.replace('$place')</script>", $answer);
        $listing = $this->followRedirect($answer);
        $this->assertStringStartsWith(Markup::successAlert('Saved: No. => 5'), $listing);
        $this->assertStringContainsString('<li class="active"><a href="#" aria-current="page">3</a></li>', $listing);

        $deleted = $this->deleteThroughListing($place, '30');
        $this->assertStringStartsWith(Markup::successAlert('Deleted: No. => 30'), $deleted);
        $this->assertStringContainsString('<li class="active"><a href="#" aria-current="page">3</a></li>', $deleted);
    }

    // A column of 10 MB that the listing does not show is never read for it: twelve such rows a page fit in PHP's
    // memory with room to spare.
    public function testLargeUnlistedValuesAreNotRead()
    {
        self::createPeople();
        self::sql('ALTER TABLE people MODIFY notes LONGTEXT');
        for ($i = 0; $i < 12; $i++) {
            self::sql("INSERT INTO people (name, notes) VALUES ('Big $i', REPEAT('x', 10485760))");
        }
        $path = $this->publish(self::settings(array('rows_per_page' => 12)), 'large');
        $file = getenv('TABULON_TEST_DOCROOT') . $path;
        file_put_contents($file, str_replace('$tabledit->Render();', "ini_set('memory_limit', '128M');\r\n\$tabledit->Render();\r\n"
            . "echo '<!--peak ' . memory_get_peak_usage() . '-->';", file_get_contents($file)));
        $body = $this->fetch($path);
        $this->assertCount(12, self::listedKeys(self::objectOutput($body)));
        $this->assertMatchesRegularExpression('/<!--peak (\d+)-->/', $body);
        preg_match('/<!--peak (\d+)-->/', $body, $peak);
        $this->assertLessThan(16 * 1024 * 1024, (int)$peak[1]);
    }
}
