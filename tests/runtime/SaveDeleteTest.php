<?php
// Saving and deleting: what reaches the table, the alerts and where they show, and the database's refusals.

class SaveDeleteTest extends RuntimeTestCase
{
    private static function person($id)
    {
        $rows = self::rows('SELECT * FROM people WHERE id = ' . (int)$id);
        return $rows ? $rows[0] : null;
    }

    private static function formPairs($name, $city, $kind = 'a', $active = null, $notes = '', $born = '2000-01-01')
    {
        $pairs = array(array('action', 'save'), array('name', $name), array('city', $city), array('kind', $kind));
        if ($active !== null) {
            $pairs[] = array('active', $active);
        }
        $pairs[] = array('notes', $notes);
        $pairs[] = array('born', $born);
        return $pairs;
    }

    public function testSaveNewRecordRedirectsAndShowsItsAlertOnce()
    {
        self::createPeople(array(array('Ann', 'Oslo')));
        $path = $this->publish(self::settings());
        $pairs = array_merge(array(array('id', '')), self::formPairs("O'Hara \"Q\" \\ C:\\", 'Rome', 'b', '1', "two\nlines"));
        $this->assertSame("<script>window.location.replace('$path')</script>", self::objectOutput($this->postForm($path, $pairs)));

        $this->assertSame(array('id' => '2', 'name' => "O'Hara \"Q\" \\ C:\\", 'city' => 'Rome', 'notes' => "two\nlines",
            'active' => '1', 'kind' => 'b', 'born' => '2000-01-01'), self::person(2));
        $listing = $this->view($path);
        $this->assertStringStartsWith(Markup::successAlert('Saved: No. => 2') . Markup::FOCUS . '<div class="header">', $listing);
        $this->assertStringStartsWith('<div class="header">', $this->view($path));
    }

    public function testUncheckedCheckBoxIsSavedAsZero()
    {
        self::createPeople(array(array('Ann', 'Oslo', null, 1)));
        $path = $this->publish(self::settings());
        $this->postForm($path, array_merge(array(array('editrecord', '1'), array('id', '1')), self::formPairs('Ann', 'Oslo')));
        $this->assertSame('0', self::person(1)['active']);
        $this->postForm($path, array_merge(array(array('editrecord', '1'), array('id', '1')), self::formPairs('Ann', 'Oslo', 'a', '1')));
        $this->assertSame('1', self::person(1)['active']);
        $this->assertStringStartsWith(Markup::successAlert('Saved: No. => 1'), $this->view($path));
    }

    public function testSaveWithoutChangesStillReportsSaved()
    {
        self::createPeople(array(array('Ann', 'Oslo', '', 1, 'a', '2000-01-01')));
        $path = $this->publish(self::settings());
        $before = self::person(1);
        $this->postForm($path, array_merge(array(array('editrecord', '1'), array('id', '1')), self::formPairs('Ann', 'Oslo', 'a', '1')));
        $this->assertSame($before, self::person(1));
        $this->assertStringStartsWith(Markup::successAlert('Saved: No. => 1'), $this->view($path));
    }

    public function testEditedRecordIsSavedAndOthersAreLeftAlone()
    {
        self::createPeople(array(array('Ann', 'Oslo'), array('Bob', 'Bergen')));
        $path = $this->publish(self::settings());
        $this->postForm($path, array_merge(array(array('action', 'save'), array('editrecord', '1'), array('id', '1')),
            self::formPairs('Anna', 'Turku', 'b', '1', 'note', '1999-12-31'), array(array('unknown', 'x'))));
        $this->assertSame(array('id' => '1', 'name' => 'Anna', 'city' => 'Turku', 'notes' => 'note', 'active' => '1',
            'kind' => 'b', 'born' => '1999-12-31'), self::person(1));
        $this->assertSame('Bob', self::person(2)['name']);
    }

    public function testStoredMarkupAndFourByteCharactersSurviveAnEditUnchanged()
    {
        $name = "Smile \xF0\x9F\x98\x80 \xF0\xA0\x80\x8B <i>x</i> &lt; 'q' \"d\"";
        $notes = "</textarea>&amp; \xF0\x9F\x8D\xA3";
        self::createPeople(array(array($name, 'Oslo', $notes, 0, 'a', '2000-01-01')));
        $path = $this->publish(self::settings());
        $this->assertStringContainsString("<td>1</td><td>Smile \xF0\x9F\x98\x80 \xF0\xA0\x80\x8B &lt;i&gt;x&lt;/i&gt; &amp;lt; &#039;q&#039; &quot;d&quot;</td>",
            $this->view($path));

        // Post back exactly what the browser takes from the form's controls.
        $form = $this->view($path . '?action=edit&id=1');
        preg_match('/name="name" id="name" placeholder="Full name" value="([^"]*)"/', $form, $nameValue);
        preg_match('#<textarea name="notes"[^>]*>(.*)</textarea>#s', $form, $notesValue);
        $decode = function ($text) {
            return html_entity_decode($text, ENT_QUOTES | ENT_HTML5, 'UTF-8');
        };
        $this->assertSame($name, $decode($nameValue[1]));
        $this->assertSame($notes, $decode($notesValue[1]));
        $this->postForm($path, array(array('action', 'save'), array('editrecord', '1'), array('id', '1'),
            array('name', $decode($nameValue[1])), array('city', 'Oslo'), array('notes', $decode($notesValue[1])),
            array('kind', 'a'), array('born', '2000-01-01')));
        $this->assertSame($name, self::person(1)['name']);
        $this->assertSame($notes, self::person(1)['notes']);
    }


    // A check box that names no column would post its "0" for a column that is not there: the save leaves it out
    // and writes the others.
    public function testCheckBoxFieldThatIsNoColumnLeavesTheSaveToTheOthers()
    {
        self::createPeople(array(array('Ann', 'Oslo')));
        $fields = self::settings()['fields'];
        $fields[] = self::field('ghost', 'Ghost', 'checkbox', 'no', 'no', '', '');
        $path = $this->publish(self::settings(array('fields' => $fields)));
        $answer = self::objectOutput($this->postForm($path, array_merge(array(array('editrecord', '1'), array('id', '1')),
            self::formPairs('Changed', 'Oslo'))));
        $this->assertStringStartsWith('<script>window.location.replace(', $answer);
        $this->assertSame('Changed', self::person(1)['name']);
    }

    public function testDeleteReturnsToTheListingItCameFromWithItsAlert()
    {
        self::createPeople(array(array('Ann', 'Oslo'), array('Bob', 'Bergen'), array('Cid', 'Cork')));
        $path = $this->publish(self::settings(array('rows_per_page' => 1)));

        // Cid, the third by name, deleted from its page: that page is gone, so the last one left shows.
        $content = $this->deleteThroughListing($path . '?entry=2&sort=name:asc&q=' . urlencode('name:'), '3');
        $this->assertNull(self::person(3));
        $this->assertStringStartsWith(Markup::successAlert('Deleted: No. => 3') . Markup::FOCUS . Markup::SKIP . '<div class="header">',
            $content);
        $this->assertSame(array('2'), self::listedKeys($content));
        $this->assertStringContainsString("?entry=1&sort=name:ASC&q=name%3A&action=new'", $content);
        $this->assertStringStartsWith(Markup::SKIP . '<div class="header">', $this->view($path), 'the alert shows once');

        // A save's alert still waiting stands below the delete's.
        $this->postForm($path, array_merge(array(array('editrecord', '1'), array('id', '1')), self::formPairs('Anna', 'Oslo')));
        $token = $this->token($path);
        $again = $this->followRedirect($this->postRaw($path, array(array('action', 'del'), array('tabulon_key', self::encodeKey('3')),
            array('tabulon_token', $token))));
        // The same delete posted again (an old tab) finds no row, and says so.
        $this->assertStringStartsWith(Markup::dangerAlert('No record with this key was found; nothing was deleted.')
            . Markup::successAlert('Saved: No. => 1') . Markup::FOCUS . Markup::SKIP . '<div class="header">', $again);
        $this->assertSame(array('2'), self::listedKeys($again), 'the first page, newest key first');
    }

    public function testRejectedDeleteNamesTheReferringTable()
    {
        self::sql('DROP TABLE IF EXISTS pets');
        self::createPeople(array(array('Ann', 'Oslo')));
        self::sql('CREATE TABLE pets (owner INT, FOREIGN KEY (owner) REFERENCES people (id)) ENGINE=InnoDB');
        self::sql('INSERT INTO pets VALUES (1)');
        try {
            $path = $this->publish(self::settings());
            $content = $this->deleteThroughListing($path, '1');
            $this->assertStringStartsWith(Markup::dangerAlert('This record cannot be deleted while records of "pets" refer to it;'
                . ' nothing was deleted.') . Markup::FOCUS . '<div class="header">', $content);
            $this->assertSame(array('1'), self::listedKeys($content));
        } finally {
            self::sql('DROP TABLE pets');
        }
    }

    public function testListingThatTheDatabaseRejectsShowsItsAlertAboveNoResults()
    {
        self::createPeople(array(array('Ann', 'Oslo')));
        $path = $this->publish(self::settings(array('filter' => "'no_such_column = 1'")));
        $bar = Markup::bar(array('script' => $path, 'options' => self::usualOptions()));
        $alert = Markup::dangerAlert('The records of this page cannot be read at the moment.');
        $this->assertSame($alert . Markup::listing($bar, '<td>No results</td>', ''), $this->view($path));

        $path = $this->publish(self::settings(array('table' => 'no_such_table')), 'nosuchtable');
        $this->assertStringStartsWith($alert, $this->view($path));
    }
}
