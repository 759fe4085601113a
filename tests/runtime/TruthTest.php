<?php
// What the page tells after a save is what happened: on a table that cannot undo a change the alert says what was
// stored and how the database changed it; a trigger's own refusal reaches the visitor in its words.

class TruthTest extends RuntimeTestCase
{
    private function publishItems($engine, $filter = '')
    {
        self::sql('DROP TABLE IF EXISTS items');
        self::sql("CREATE TABLE items (id INT AUTO_INCREMENT PRIMARY KEY, name VARCHAR(20) NOT NULL, price DECIMAL(6,2) NULL,"
            . " made DATE NULL) ENGINE=$engine");
        return $this->publish(self::settings(array('table' => 'items', 'fields' => array(
            self::field('id', 'No.', 'editbox', 'no', 'yes', '', ''),
            self::field('name', 'Name', 'editbox', 'yes', 'yes', '20', ''),
            self::field('price', 'Price', 'editbox', 'no', 'yes', '', ''),
            self::field('made', 'Made', 'date', 'no', 'yes', '', '')), 'filter' => $filter)), 'items' . $engine
            . ($filter === '' ? '' : 'filtered'));
    }

    public function testTableThatCannotUndoTellsWhatItStored()
    {
        $path = $this->publishItems('MyISAM');
        // Strict mode refuses a wrong date before anything is written: the form comes back.
        $answer = $this->submitForm($path . '?action=new', array('name' => 'Clock', 'made' => '2020-02-31'));
        $this->assertStringStartsWith(Markup::dangerAlert('Made: this is not a valid date.'), $answer);
        $this->assertSame(array(), self::rows('SELECT * FROM items'));

        // A rounded price is written with a note, and MyISAM cannot take it back: the visitor learns it is stored,
        // as rounded, and a second try would not add it twice.
        $listing = $this->followRedirect($this->submitForm($path . '?action=new', array('name' => 'Lamp', 'price' => '1.234')));
        $this->assertSame(array(array('id' => '1', 'name' => 'Lamp', 'price' => '1.23', 'made' => null)), self::rows('SELECT * FROM items'));
        $this->assertStringStartsWith(Markup::dangerAlert('This table cannot undo a change, so the record was stored as the'
            . ' database took it (No. =&gt; 1): Price: the number has more decimal places than the column keeps. Price is stored'
            . ' as "1.23".'), $listing);
    }

    // The page's filter is checked before the write, where the check after it could not take the record back: a
    // record outside it is refused with the form, and nothing is stored where no page lists it.
    public function testTableThatCannotUndoKeepsItsFilterBeforeTheWrite()
    {
        $outside = Markup::dangerAlert('The record would not belong to this page (it does not meet the page\'s filter);'
            . ' nothing was saved.') . Markup::FOCUS . '<form method="post"';
        $path = $this->publishItems('MyISAM', "'price < 100 AND items.name <> \\'Gone\\' AND id < 3'");
        $cases = array(
            'a new record' => array('?action=new', array('name' => 'Lamp', 'price' => '500')),
            'a name the filter leaves out' => array('?action=new', array('name' => 'Gone', 'price' => '5')),
        );
        foreach ($cases as $name => $case) {
            $answer = $this->submitForm($path . $case[0], $case[1]);
            $this->assertStringStartsWith($outside, $answer, $name);
            $this->assertStringContainsString('value="' . $case[1]['name'] . '"', $answer, $name);
            $this->assertSame(array(), self::rows('SELECT * FROM items'), $name);
        }
        $this->assertStringStartsWith('<script>', $this->submitForm($path . '?action=new', array('name' => 'Lamp', 'price' => '5')));
        $this->assertStringStartsWith($outside, $this->submitForm($path . '?action=edit&id=1', array('price' => '500')));
        $this->assertStringStartsWith('<script>', $this->submitForm($path . '?action=new', array('name' => 'Desk', 'price' => '7')));
        // The third record would get the key 3, which the filter leaves out.
        $this->assertStringStartsWith($outside, $this->submitForm($path . '?action=new', array('name' => 'Sofa', 'price' => '9')));
        $this->assertSame(array(array('name' => 'Lamp', 'price' => '5.00'), array('name' => 'Desk', 'price' => '7.00')),
            self::rows('SELECT name, price FROM items ORDER BY id'));
    }

    // A trigger moves the record out of the filter after the check before the write: the record stays, and the
    // alert says so, with its key and the value the trigger stored, and not that nothing was saved.
    public function testTableThatCannotUndoTellsOfARecordStoredOutsideTheFilter()
    {
        $path = $this->publishItems('MyISAM', "'price < 100'");
        self::sql('CREATE TRIGGER items_raise BEFORE INSERT ON items FOR EACH ROW SET NEW.price = NEW.price * 100');
        $listing = $this->followRedirect($this->submitForm($path . '?action=new', array('name' => 'Lamp', 'price' => '5')));
        $this->assertStringStartsWith(Markup::dangerAlert('This table cannot undo a change, so the record was stored (No. =&gt; 1),'
            . ' although it does not meet the page\'s filter and this page does not list it. Price is stored as "500.00".'),
            $listing);
        $this->assertStringNotContainsString('nothing was saved', $listing);
        $this->assertSame(array(array('name' => 'Lamp', 'price' => '500.00')), self::rows('SELECT name, price FROM items'));
    }

    public function testTransactionalTableUndoesWhatTheDatabaseWouldChange()
    {
        $path = $this->publishItems('InnoDB');
        $answer = $this->submitForm($path . '?action=new', array('name' => 'Lamp', 'price' => '1.234'));
        $this->assertStringStartsWith(Markup::dangerAlert('Price: the number has more decimal places than the column keeps.')
            . Markup::FOCUS . '<form method="post"', $answer);
        $this->assertStringContainsString('value="1.234"', $answer);
        $this->assertSame(array(), self::rows('SELECT * FROM items'));
    }

    public function testTriggersRefusalIsShownInItsOwnWords()
    {
        $path = $this->publishItems('InnoDB');
        self::sql("CREATE TRIGGER items_check BEFORE INSERT ON items FOR EACH ROW IF NEW.price < 0 THEN"
            . " SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'A price cannot be below zero'; END IF");
        $answer = $this->submitForm($path . '?action=new', array('name' => 'Lamp', 'price' => '-1'));
        $this->assertStringStartsWith(Markup::dangerAlert('A price cannot be below zero') . Markup::FOCUS . '<form method="post"', $answer);
        $this->assertStringContainsString('value="-1"', $answer);
        $this->assertSame(array(), self::rows('SELECT * FROM items'));
    }
}
