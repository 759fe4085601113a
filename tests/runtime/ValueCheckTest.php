<?php
// Values the database would take changed: a fraction or text for an integer or BIT column, a date outside what the
// column holds. Each is refused in words, with the form back as typed and nothing written; whole numbers in other
// spellings and dates at the very ends of the range are stored; the date controls carry the column's range.

class ValueCheckTest extends RuntimeTestCase
{
    protected function setUp(): void
    {
        parent::setUp();
        self::sql('DROP TABLE IF EXISTS typos');
        self::sql('CREATE TABLE typos (id INT AUTO_INCREMENT PRIMARY KEY, name VARCHAR(20) NOT NULL, pages INT NULL,'
            . ' mask BIT(64) NULL, flag BIT(1) NULL, born DATE NULL, seen DATETIME NULL, stamp TIMESTAMP NULL DEFAULT NULL)'
            . ' ENGINE=InnoDB');
    }

    private function publishTypos()
    {
        return $this->publish(self::settings(array('table' => 'typos', 'fields' => array(
            self::field('id', 'No.', 'editbox', 'no', 'yes', '', ''),
            self::field('name', 'Name', 'editbox', 'yes', 'yes', '20', ''),
            self::field('pages', 'Pages', 'editbox', 'no', 'yes', '', ''),
            self::field('mask', 'Mask', 'editbox', 'no', 'yes', '', ''),
            self::field('flag', 'Flag', 'editbox', 'no', 'yes', '', ''),
            self::field('born', 'Born', 'date', 'no', 'yes', '', ''),
            self::field('seen', 'Seen', 'date', 'no', 'yes', '', ''),
            self::field('stamp', 'Stamp', 'date', 'no', 'yes', '', '')))), 'typos');
    }

    private static function stored()
    {
        return self::rows('SELECT id, name, pages, mask + 0 AS mask, flag + 0 AS flag, born, seen, stamp FROM typos ORDER BY id');
    }

    public function valuesChangedOnTheWay()
    {
        // column, value as the browser posts it, what the visitor reads
        return array(
            'a fraction for an integer' => array('pages', '1.5', 'Pages: this must be a whole number.'),
            'a small fraction in an exponent' => array('pages', '15e-1', 'Pages: this must be a whole number.'),
            'text for an integer' => array('pages', 'abc', 'Pages: this is not a valid number.'),
            'text for BIT' => array('mask', 'abc', 'Mask: this is not a valid number.'),
            'a negative number for BIT' => array('mask', '-1', 'Mask: the number is out of range.'),
            'beyond 64 bits' => array('mask', '18446744073709551616', 'Mask: the number is out of range.'),
            'beyond one bit' => array('flag', '2', 'Flag: the number is out of range.'),
            'a fraction for BIT' => array('flag', '0.5', 'Flag: this must be a whole number.'),
            'the year 5, as Firefox reads a typed 2001-03-15' => array('born', '0005-02-01',
                'Born: the date must lie between 1000-01-01 and 9999-12-31.'),
            'a year of five digits' => array('born', '10000-01-01', 'Born: the date must lie between 1000-01-01 and 9999-12-31.'),
            'a date and time before the year 1000' => array('seen', '0999-12-31T23:59',
                'Seen: the date must lie between 1000-01-01 00:00:00 and 9999-12-31 23:59:59.'),
            'a time stamp before 1970' => array('stamp', '1969-12-31T23:59:59',
                'Stamp: the date must lie between 1970-01-01 00:00:01 and 2038-01-19 03:14:07.'),
            'a time stamp after January 2038' => array('stamp', '2038-01-19T03:14:08',
                'Stamp: the date must lie between 1970-01-01 00:00:01 and 2038-01-19 03:14:07.'),
        );
    }

    /** @dataProvider valuesChangedOnTheWay */
    public function testValueTheDatabaseWouldChangeIsRefusedInWords($column, $value, $message)
    {
        $path = $this->publishTypos();
        self::sql("INSERT INTO typos (name, pages, mask, flag, born, seen, stamp) VALUES ('Kept', 7, 5, 1, '2000-01-02',"
            . " '2000-01-02 03:04:05', '2000-01-02 03:04:05')");
        $before = self::stored();
        foreach (array('?action=edit&id=1', '?action=new') as $form) {
            $answer = $this->submitForm($path . $form, array('name' => 'Typed', $column => $value));
            $this->assertStringStartsWith(Markup::dangerAlert($message) . Markup::FOCUS . '<form method="post"', $answer, $form);
            $this->assertStringContainsString('name="name" id="name" placeholder="" value="Typed"', $answer, $form);
            $this->assertStringContainsString('id="' . $column . '" placeholder="" value="' . $value . '"', $answer, $form);
            $this->assertSame($before, self::stored(), $form);
        }
    }

    public function testWholeNumbersInOtherSpellingsAndTheEndsOfTheRangesAreStored()
    {
        $path = $this->publishTypos();
        $this->submitForm($path . '?action=new', array('name' => 'Ends', 'pages' => '2.0', 'mask' => '18446744073709551615',
            'flag' => '1', 'born' => '1000-01-01', 'seen' => '9999-12-31T23:59:59', 'stamp' => '2000-01-02T03:04'));
        $this->submitForm($path . '?action=new', array('name' => 'Other', 'pages' => '1e3', 'mask' => '0',
            'flag' => '0', 'born' => '9999-12-31', 'seen' => '1000-01-01T00:00'));
        $this->assertSame(array(
            array('id' => '1', 'name' => 'Ends', 'pages' => '2', 'mask' => '18446744073709551615', 'flag' => '1',
                'born' => '1000-01-01', 'seen' => '9999-12-31 23:59:59', 'stamp' => '2000-01-02 03:04:00'),
            array('id' => '2', 'name' => 'Other', 'pages' => '1000', 'mask' => '0', 'flag' => '0', 'born' => '9999-12-31',
                'seen' => '1000-01-01 00:00:00', 'stamp' => null),
        ), self::stored());
    }

    // The controls hold the column's range, so a browser stops a misread date itself; a stored date outside it
    // keeps a control without limits and saves as it is when another field changes.
    public function testDateControlsCarryTheRangeAndAStoredDateOutsideItStays()
    {
        $path = $this->publishTypos();
        self::sql("INSERT INTO typos (name, born, seen, stamp) VALUES ('Old', '0005-02-01', '2000-01-02 03:04:05', NULL)");
        $form = $this->view($path . '?action=edit&id=1');
        $this->assertStringContainsString('<input type="date" name="born" id="born" placeholder="" value="0005-02-01"'
            . ' maxlength=""  >', $form);
        $this->assertStringContainsString('<input type="datetime-local" name="seen" id="seen" placeholder=""'
            . ' value="2000-01-02T03:04:05" maxlength=""   min="1000-01-01T00:00:00" max="9999-12-31T23:59:59" step="1">', $form);
        $this->assertStringContainsString('<input type="datetime-local" name="stamp" id="stamp" placeholder="" value=""'
            . ' maxlength=""   min="1970-01-01T00:00:01" max="2038-01-19T03:14:07" step="1">', $form);
        $this->assertStringContainsString('<input type="date" name="born" id="born" placeholder="" value="" maxlength=""'
            . '   min="1000-01-01" max="9999-12-31">', $this->view($path . '?action=new'));

        $listing = $this->followRedirect($this->submitForm($path . '?action=edit&id=1', array('name' => 'Renamed',
            'born' => '0005-02-01')));
        $this->assertStringStartsWith(Markup::successAlert('Saved: No. => 1'), $listing);
        $this->assertSame(array('Renamed', '0005-02-01'), array(self::stored()[0]['name'], self::stored()[0]['born']));
    }

    // A value the database converts without a word is still stored, and the alert tells what it holds: read back in
    // the save's own transaction.
    public function testConversionTheDatabaseMadeSilentlyIsToldWithTheStoredValue()
    {
        self::sql('DROP TABLE IF EXISTS conversions');
        self::sql("CREATE TABLE conversions (id INT AUTO_INCREMENT PRIMARY KEY, weight FLOAT NULL, code CHAR(5) NULL,"
            . " kind ENUM('a','b') NULL, note VARCHAR(20) NULL) ENGINE=InnoDB");
        $path = $this->publish(self::settings(array('table' => 'conversions', 'fields' => array(
            self::field('id', 'No.', 'editbox', 'no', 'yes', '', ''),
            self::field('weight', 'Weight', 'editbox', 'no', 'yes', '', ''),
            self::field('code', 'Code', 'editbox', 'no', 'yes', '', ''),
            self::field('kind', 'Kind', 'editbox', 'no', 'yes', '', ''),
            self::field('note', 'Note', 'editbox', 'no', 'yes', '', '')))), 'conversions');

        $listing = $this->followRedirect($this->submitForm($path . '?action=new', array('weight' => '1.23456789',
            'code' => 'ab  ', 'kind' => 'A', 'note' => '<b>as typed</b>')));
        $this->assertStringStartsWith(Markup::successAlert('Saved: No. => 1. Weight is stored as "1.23457".'
            . ' Code is stored as "ab". Kind is stored as "a".'), $listing);
        $this->assertSame(array(array('code' => 'ab', 'kind' => 'a', 'note' => '<b>as typed</b>')),
            self::rows('SELECT code, kind, note FROM conversions'));

        // Values the column holds as given: the alert is the plain one.
        $listing = $this->followRedirect($this->submitForm($path . '?action=edit&id=1', array('weight' => '2.5',
            'kind' => 'b', 'note' => '<i>x</i>')));
        $this->assertStringStartsWith(Markup::successAlert('Saved: No. => 1'), $listing);
        $listing = $this->followRedirect($this->submitForm($path . '?action=edit&id=1', array('kind' => 'B')));
        $this->assertStringStartsWith(Markup::successAlert('Saved: No. => 1. Kind is stored as "b".'), $listing);
    }
}
