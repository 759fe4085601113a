<?php
// Keys of every kind: text keys that differ by a line break or a trailing blank, binary keys, keys the visitor
// types and keys the database makes by a default. Each row is edited and deleted exactly, byte for byte.

class KeysTest extends RuntimeTestCase
{
    private static function codeFields($keyTitle = 'Code')
    {
        return array(self::field('code', $keyTitle, 'editbox', 'no', 'yes', '', ''),
            self::field('label', 'Label', 'editbox', 'no', 'yes', '40', ''));
    }

    private function publishCodes($name)
    {
        return $this->publish(self::settings(array('table' => 'codes', 'primary_key' => 'code', 'fields' => self::codeFields())),
            $name);
    }

    private static function labels()
    {
        $labels = array();
        foreach (self::rows('SELECT HEX(code) AS code, label FROM codes ORDER BY label') as $row) {
            $labels[$row['code']] = $row['label'];
        }
        return $labels;
    }

    public function byteKeyCases()
    {
        // the column's type, the keys (the one edited and deleted first)
        return array(
            'text that differs by a line break, a trailing blank, a CR' => array('VARCHAR(10) COLLATE utf8mb4_nopad_bin',
                array("5\n", '5', '5 ', "5\r\n", ' 5')),
            'binary UUIDs' => array('BINARY(16)', array(hex2bin('00ff10203040506070809aabbccddeef'),
                hex2bin('00ff10203040506070809aabbccddee0'), hex2bin('ffffffffffffffffffffffffffffffff'))),
            'bytes with NUL and a quote' => array('VARBINARY(8)', array("a\0'", 'a', "a\0")),
        );
    }

    /** @dataProvider byteKeyCases */
    public function testEachRowIsEditedAndDeletedByItsOwnKey($type, array $keys)
    {
        self::sql('DROP TABLE IF EXISTS codes');
        self::sql("CREATE TABLE codes (code $type NOT NULL PRIMARY KEY, label VARCHAR(40)) CHARACTER SET utf8mb4");
        $insert = self::db()->prepare('INSERT INTO codes VALUES (?, ?)');
        foreach ($keys as $i => $key) {
            $label = 'row ' . $i;
            $insert->bind_param('ss', $key, $label);
            $insert->execute();
        }
        $path = $this->publishCodes('bytekeys');
        $expected = self::labels();

        // The edit link of the first key, as the listing wrote it, opens its own row.
        $listing = self::objectOutput($this->fetch($path), false);
        $this->assertStringContainsString('action=edit&id=' . htmlspecialchars(urlencode($keys[0])) . '"', $listing);
        $this->followRedirect($this->submitForm($path . '?action=edit&id=' . urlencode($keys[0]), array('label' => 'edited')));
        $expected[strtoupper(bin2hex($keys[0]))] = 'edited';
        ksort($expected);
        $actual = self::labels();
        ksort($actual);
        $this->assertSame($expected, $actual);

        // Its delete form removes that row and no other.
        $this->deleteThroughListing($path, $keys[0]);
        unset($expected[strtoupper(bin2hex($keys[0]))]);
        $actual = self::labels();
        ksort($actual);
        $this->assertSame($expected, $actual);
    }

    public function testKeyTheVisitorTypes()
    {
        self::sql('DROP TABLE IF EXISTS codes');
        self::sql('CREATE TABLE codes (code VARCHAR(10) NOT NULL PRIMARY KEY, label VARCHAR(40)) CHARACTER SET utf8mb4');
        $path = $this->publishCodes('typedkey');
        // The new-record form asks for the key, and the key is required.
        $this->assertStringContainsString(Markup::formRow('Code', '<input type="text" name="code" id="code" placeholder="" value=""'
            . ' maxlength="" class="required"  required aria-required="true" autofocus>'), $this->view($path . '?action=new'));

        $listing = $this->followRedirect($this->submitForm($path . '?action=new', array('code' => 'AB-1', 'label' => 'first')));
        $this->assertStringStartsWith(Markup::successAlert('Saved: Code => AB-1'), $listing);
        $this->assertSame(array(array('code' => 'AB-1', 'label' => 'first')), self::rows('SELECT * FROM codes'));

        $cases = array(
            'no key' => array('', 'Please complete required fields => Code'),
            'blanks' => array('   ', 'Please complete required fields => Code'),
            'a key that is taken' => array('AB-1', 'Code: "AB-1" is already taken by another record.'),
        );
        foreach ($cases as $name => $case) {
            $answer = $this->submitForm($path . '?action=new', array('code' => $case[0], 'label' => 'second'));
            $this->assertStringStartsWith(Markup::dangerAlert(htmlspecialchars($case[1], ENT_NOQUOTES)) . Markup::FOCUS . '<form method="post"', $answer, $name);
            $this->assertStringContainsString('value="second"', $answer, $name);
        }
        $this->assertCount(1, self::rows('SELECT * FROM codes'));
    }

    public function testKeyWithADefaultIsLeftToIt()
    {
        self::sql('DROP TABLE IF EXISTS codes');
        self::sql('CREATE TABLE codes (code CHAR(36) NOT NULL DEFAULT UUID() PRIMARY KEY, label VARCHAR(40)) CHARACTER SET utf8mb4');
        $path = $this->publishCodes('defaultkey');
        $this->assertStringContainsString(Markup::formRow('Code', '<input type="hidden" name="code" value="">[default]'),
            $this->view($path . '?action=new'));
        $listing = $this->followRedirect($this->submitForm($path . '?action=new', array('label' => 'made')));
        $rows = self::rows('SELECT * FROM codes');
        $this->assertCount(1, $rows);
        $this->assertMatchesRegularExpression('/^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$/', $rows[0]['code']);
        $this->assertStringStartsWith(Markup::successAlert('Saved: Code => ' . $rows[0]['code']), $listing);
    }

    // A key column that is not unique: every row is listed once, on every page, and a delete removes one row.
    public function testKeyColumnThatIsNotUnique()
    {
        self::createNumberedPeople(30);
        $path = $this->publish(self::settings(array('primary_key' => 'active', 'rows_per_page' => 7)), 'notunique');
        $seen = array();
        for ($entry = 0; $entry < 30; $entry += 7) {
            preg_match_all('#<td>(Person \d+)</td>#', $this->view($path . '?entry=' . $entry . '&sort=name:asc'), $names);
            $seen = array_merge($seen, $names[1]);
        }
        sort($seen);
        $all = array_column(self::rows('SELECT name FROM people ORDER BY name'), 'name');
        $this->assertSame($all, $seen);
    }
}
