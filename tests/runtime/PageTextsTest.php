<?php
// The page's texts: the runtime's English ones are the designer's catalogue, every text the page code passes
// takes the place of its English one (placeholders filled), titles with markup are plain text inside alerts and
// labels, a check box lists as the page's Yes or No, and a combo box option "value=Text" stores the value and
// shows the text.

class PageTextsTest extends RuntimeTestCase
{
    // The entries after the fifteen labels of a language's table in the designer's catalogue, id => text. An
    // entry may go on in lines of its own, as adjacent C++ literals.
    private static function table($language)
    {
        $source = file_get_contents(__DIR__ . '/../../model/languages/' . $language . '.inc');
        $literal = 'L"((?:[^"\\\\]|\\\\.)*)"';
        preg_match_all('/^\{L"([a-z0-9_]+)", ((?:' . $literal . '\s*)+)\},$/m', $source, $entries, PREG_SET_ORDER);
        $texts = array();
        foreach ($entries as $entry) {
            preg_match_all('/' . $literal . '/', $entry[2], $pieces);
            $texts[$entry[1]] = stripcslashes(implode('', $pieces[1]));
        }
        return array_slice($texts, 15, null, true);
    }

    private static function german()
    {
        return self::table('de');
    }

    public function testTheRuntimesEnglishTextsAreTheDesignersCatalogue()
    {
        // Asked of the published file in a process of its own: the table is put in as the file is assembled.
        $published = getenv('TABULON_TEST_DOCROOT') . '/pv.tabulon.php';
        $json = shell_exec(escapeshellarg(PHP_BINARY) . ' -r ' . escapeshellarg('ob_start(); require '
            . var_export($published, true) . '; ob_end_clean(); echo json_encode(TabulonMessages::english());'));
        $this->assertSame(self::table('en'), json_decode($json, true));
    }

    public function testAGermanPageShowsItsTextsWhereTheEnglishOnesWere()
    {
        self::createNumberedPeople(25);
        $path = $this->publish(self::settings(array('texts' => self::german(), 'rows_per_page' => 5)));
        $listing = $this->view($path);
        foreach (array('skip_to_pages', 'search_in', 'pages') as $id) {
            $this->assertStringContainsString(htmlspecialchars(self::german()[$id]), $listing, $id);
        }
        $this->assertStringContainsString('aria-label="Name, aufsteigend sortieren"', $listing);
        foreach (array('Skip to the page list', 'Search in', 'sort ascending', 'sort descending', 'aria-label="Pages"') as $english) {
            $this->assertStringNotContainsString($english, $listing);
        }
        $this->assertStringContainsString('[automatisch hochgezählt]', $this->view($path . '?action=new'));
        // A field check, its placeholders filled, and the alert's close button.
        $changed = $this->submitForm($path . '?action=new', array('name' => str_repeat('x', 101)));
        $this->assertStringContainsString('Name: Der Text ist zu lang (höchstens 100).', $changed);
        $this->assertStringContainsString('aria-label="Schließen"', $changed);
        // A refused request.
        $refused = self::objectOutput($this->postRaw($path, array(array('action', 'save'), array('editrecord', '1'),
            array('tabulon_key', self::encodeKey('2')), array('name', 'x'), array('tabulon_token', 'wrong'))));
        $this->assertStringContainsString('role="alert">' . self::german()['expired'] . '<button', $refused);
    }

    public function testAPageWithoutTextsKeepsTodaysEnglish()
    {
        self::createNumberedPeople(25);
        $path = $this->publish(self::settings(array('rows_per_page' => 5)));
        $listing = $this->view($path);
        $this->assertStringContainsString('>Skip to the page list</a>', $listing);
        $this->assertStringContainsString('aria-label="Search in"', $listing);
        $this->assertStringContainsString('aria-label="Name, sort ascending"', $listing);
        $this->assertStringContainsString('aria-label="Pages"', $listing);
        // A text the page passes that is not one of the runtime's, or not text, changes nothing.
        $path = $this->publish(self::settings(array('rows_per_page' => 5, 'texts' => array('no_such_text' => 'x'))));
        $this->assertSame($listing, $this->view($path));
    }

    public function testATitleWithMarkupIsPlainTextInsideAlertsAndLabels()
    {
        self::createPeople(array(array('Ann')));
        $fields = self::settings()['fields'];
        $fields[1]['title'] = '<b>Full</b> &amp; name';
        $path = $this->publish(self::settings(array('fields' => $fields)));
        $listing = $this->view($path);
        // The header shows the markup; its sort label reads the text.
        $this->assertStringContainsString('aria-label="Full &amp; name, sort ascending"><b>Full</b> &amp; name</a>', $listing);
        $changed = $this->submitForm($path . '?action=new', array('name' => str_repeat('x', 101)));
        $this->assertStringContainsString('Full &amp; name: the text is too long (at most 100).', $changed);
        $this->assertStringNotContainsString('&lt;b&gt;', $changed);
    }

    public function testACheckBoxListsAsYesOrNoInThePagesWords()
    {
        self::createPeople(array(array('Ann', 'Oslo', '', 1), array('Bob', 'Rome', '', 0)));
        $listing = $this->view($this->publish(self::settings()));
        $this->assertStringContainsString('<td>Ann</td><td>Oslo</td><td></td><td>Yes</td>', $listing);
        $this->assertStringContainsString('<td>Bob</td><td>Rome</td><td></td><td>No</td>', $listing);
        $german = $this->view($this->publish(self::settings(array('texts' => array('yes' => 'Ja', 'no' => 'Nein')))));
        $this->assertStringContainsString('<td>Ann</td><td>Oslo</td><td></td><td>Ja</td>', $german);
        $this->assertStringContainsString('<td>Bob</td><td>Rome</td><td></td><td>Nein</td>', $german);
    }

    public function testAComboBoxOptionValueEqualsTextStoresTheValueAndShowsTheText()
    {
        self::createPeople(array(array('Ann', 'Oslo', '', 0, 'a'), array('Bob', 'Rome', '', 0, 'z')));
        $fields = self::settings()['fields'];
        $fields[3]['extra'] = 'a=Äpfel,b=Birnen = gut';
        $path = $this->publish(self::settings(array('fields' => $fields)));
        $listing = $this->view($path);
        $this->assertStringContainsString('<td>Äpfel</td>', $listing);
        // A stored value that no option names shows as stored.
        $this->assertStringContainsString('<td>z</td>', $listing);
        $this->assertStringContainsString('<option value="a" selected>Äpfel</option><option value="b">Birnen = gut</option>',
            $this->view($path . '?action=edit&id=1'));
        $this->submitForm($path . '?action=edit&id=1', array('kind' => 'b'));
        $this->assertSame(array(array('kind' => 'b')), self::rows('SELECT kind FROM people WHERE id = 1'));
    }

    public function testAnOlderDocumentsOptionWithEqualsIsAValueOfItsOwn()
    {
        self::createPeople(array(array('Ann', 'Oslo', '', 0, 'a=Äpfel'), array('Bob', 'Rome', '', 0, 'b')));
        $fields = self::settings()['fields'];
        $fields[3]['extra'] = 'a=Äpfel,b,c=d=e';
        $path = $this->publish(self::settings(array('fields' => $fields, 'option_texts' => false)));
        $listing = $this->view($path);
        $this->assertStringContainsString('<td>a=Äpfel</td>', $listing);
        $this->assertStringNotContainsString('<td>Äpfel</td>', $listing);
        $this->assertStringContainsString('<option value="a=Äpfel" selected>a=Äpfel</option><option value="b">b</option>'
            . '<option value="c=d=e">c=d=e</option>', $this->view($path . '?action=edit&id=1'));
        $this->submitForm($path . '?action=edit&id=2', array('kind' => 'c=d=e'));
        $this->assertSame(array(array('kind' => 'c=d=e')), self::rows('SELECT kind FROM people WHERE id = 2'));
        // The same options on a new document's page are values and texts.
        $this->assertStringContainsString('<option value="a">Äpfel</option><option value="b">b</option>'
            . '<option value="c">d=e</option>', $this->view($this->publish(self::settings(array('fields' => $fields)))
            . '?action=new'));
    }

    public function testDatesAndDecimalsListInThePagesFormAndTheFormKeepsTheStoredOne()
    {
        self::createPeople(array(array('Ann', 'Oslo', '', 1, 'a', '1990-01-02')));
        self::sql('ALTER TABLE people ADD price DECIMAL(6,2) NULL, ADD seen DATETIME NULL');
        self::sql("UPDATE people SET price = 12.5, seen = '2024-03-15 08:30:00'");
        $fields = self::settings()['fields'];
        $fields[6]['listview'] = 'yes';
        $fields[] = self::field('price', 'Price', 'editbox', 'no', 'yes', '10', '');
        $fields[] = self::field('seen', 'Seen', 'editbox', 'no', 'yes', '20', '');
        $english = $this->view($this->publish(self::settings(array('fields' => $fields))));
        $this->assertStringContainsString('<td>1990-01-02</td><td>12.50</td><td>2024-03-15 08:30:00</td>', $english);
        $path = $this->publish(self::settings(array('fields' => $fields, 'texts' => self::german())));
        $this->assertStringContainsString('<td>02.01.1990</td><td>12,50</td><td>15.03.2024 08:30:00</td>', $this->view($path));
        $form = $this->view($path . '?action=edit&id=1');
        $this->assertStringContainsString('value="1990-01-02"', $form);
        $this->assertStringContainsString('value="12.50"', $form);
    }
}
