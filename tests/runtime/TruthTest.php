<?php
// What the page tells after a save is what happened: on a table that cannot undo a change the alert says what was
// stored and how the database changed it; a trigger's own refusal reaches the visitor in its words.

class TruthTest extends RuntimeTestCase
{
    private function publishItems($engine)
    {
        self::sql('DROP TABLE IF EXISTS items');
        self::sql("CREATE TABLE items (id INT AUTO_INCREMENT PRIMARY KEY, name VARCHAR(20) NOT NULL, price DECIMAL(6,2) NULL,"
            . " made DATE NULL) ENGINE=$engine");
        return $this->publish(self::settings(array('table' => 'items', 'fields' => array(
            self::field('id', 'No.', 'editbox', 'no', 'yes', '', ''),
            self::field('name', 'Name', 'editbox', 'yes', 'yes', '20', ''),
            self::field('price', 'Price', 'editbox', 'no', 'yes', '', ''),
            self::field('made', 'Made', 'date', 'no', 'yes', '', '')))), 'items' . $engine);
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
        $this->assertStringStartsWith(Markup::dangerAlert('The record was saved, but this table cannot undo changes, so it stays'
            . ' as the database stored it: Price: the number has more decimal places than the column keeps.'), $listing);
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
