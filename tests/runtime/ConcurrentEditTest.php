<?php
// Two visitors on one record: a save writes only what its visitor changed, a field both changed comes back to the
// later one as a conflict with their input kept, and a record deleted in between is reported, the input kept.

class ConcurrentEditTest extends RuntimeTestCase
{
    private $other;

    protected function setUp(): void
    {
        parent::setUp();
        $this->other = self::newClient();
        self::createPeople(array(array('Ann', 'Oslo', "first\nsecond", 1, 'a', '2000-01-01')));
    }

    private static function person()
    {
        $rows = self::rows('SELECT name, city, notes, active, kind, born FROM people WHERE id = 1');
        return $rows ? $rows[0] : null;
    }

    // Visitor A's form, opened before anyone saved; returns what a browser would post for it.
    private function openForm(HttpClient $client, array $changes)
    {
        $path = $this->publish(self::settings(), 'concurrent');
        $form = self::objectOutput($this->fetch($path . '?action=edit&id=1', array(), $client), false);
        return BrowserForm::with(BrowserForm::pairs($form), $changes);
    }

    private function post(array $pairs, HttpClient $client)
    {
        return self::objectOutput($this->postRaw('/concurrent.php', $pairs, array(), $client), false);
    }

    public function testEditsOfDifferentFieldsAreBothKept()
    {
        // Each pair: what A changes, what B changes in between; both end up stored.
        $cases = array(
            'name and city' => array(array('name' => 'Anna'), array('city' => 'Bergen')),
            'text area and box' => array(array('notes' => "new\r\nnotes"), array('active' => null)),
            'list and date' => array(array('kind' => 'b'), array('born' => '1999-09-09')),
        );
        foreach ($cases as $name => $case) {
            self::createPeople(array(array('Ann', 'Oslo', "first\nsecond", 1, 'a', '2000-01-01')));
            $a = $this->openForm($this->client, $case[0]);
            $b = $this->openForm($this->other, $case[1]);
            $this->assertStringStartsWith('<script>', $this->post($b, $this->other), $name);
            $this->assertStringStartsWith('<script>', $this->post($a, $this->client), $name);
            $expected = array('name' => 'Ann', 'city' => 'Oslo', 'notes' => "first\nsecond", 'active' => '1', 'kind' => 'a',
                'born' => '2000-01-01');
            foreach (array_merge($case[0], $case[1]) as $field => $value) {
                $expected[$field] = $value === null ? '0' : $value;
            }
            $this->assertSame($expected, self::person(), $name);
        }
    }

    public function testTheSameFieldChangedByBothIsAConflictForTheLater()
    {
        $a = $this->openForm($this->client, array('city' => 'Turku', 'name' => 'Anna'));
        $b = $this->openForm($this->other, array('city' => 'Bergen'));
        $this->post($b, $this->other);

        $answer = $this->post($a, $this->client);
        $this->assertStringStartsWith(Markup::dangerAlert('Someone else changed this record while you edited it, so nothing'
            . ' was saved: City is now "Bergen". Your values are still in the form; save again to keep them.')
            . Markup::FOCUS . '<form method="post"', $answer);
        $this->assertStringContainsString('value="Turku"', $answer);
        $this->assertStringContainsString('value="Anna"', $answer);
        $this->assertSame('Bergen', self::person()['city']);
        $this->assertSame('Ann', self::person()['name'], 'nothing of the save was written');

        // Saved again from that form, the visitor has seen the stored value and means to replace it.
        $this->assertStringStartsWith('<script>', $this->post(BrowserForm::pairs($answer), $this->client));
        $this->assertSame(array('Anna', 'Turku'), array(self::person()['name'], self::person()['city']));
    }

    // After a conflict the form shows what the other visitor stored in the fields this one left alone, and the
    // message names them: saving again writes only this visitor's own fields.
    public function testSavingAgainAfterAConflictKeepsTheOtherChangesOfTheRecord()
    {
        $cases = array(
            'text area' => array('notes', "their\r\nnotes", "their\r\nnotes", 'Notes'),
            'box' => array('active', null, '0', 'Active'),
            'list' => array('kind', 'b', 'b', 'Kind'),
        );
        foreach ($cases as $name => $case) {
            list($field, $posted, $stored, $title) = $case;
            self::createPeople(array(array('Ann', 'Oslo', "first\nsecond", 1, 'a', '2000-01-01')));
            $a = $this->openForm($this->client, array('city' => 'Turku'));
            $b = $this->openForm($this->other, array('city' => 'Bergen', $field => $posted));
            $this->assertStringStartsWith('<script>', $this->post($b, $this->other), $name);

            $answer = $this->post($a, $this->client);
            $this->assertStringStartsWith(Markup::dangerAlert('Someone else changed this record while you edited it, so nothing'
                . ' was saved: City is now "Bergen". They also changed ' . $title . ', which the form now shows as stored. Your'
                . ' values are still in the form; save again to keep them.'), $answer, $name);
            $this->assertStringContainsString('value="Turku"', $answer, $name);
            $this->assertStringStartsWith('<script>', $this->post(BrowserForm::pairs($answer), $this->client), $name);
            $this->assertSame(array('Turku', $stored, 'Ann'), array(self::person()['city'], self::person()[$field],
                self::person()['name']), $name);
        }
    }

    public function testTheSameChangeByBothIsNoConflict()
    {
        $a = $this->openForm($this->client, array('city' => 'Bergen'));
        $b = $this->openForm($this->other, array('city' => 'Bergen'));
        $this->post($b, $this->other);
        $this->assertStringStartsWith('<script>', $this->post($a, $this->client));
        $this->assertSame('Bergen', self::person()['city']);
    }

    public function testRecordDeletedInBetweenKeepsTheInput()
    {
        $a = $this->openForm($this->client, array('name' => 'Typed'));
        self::sql('DELETE FROM people WHERE id = 1');
        $answer = $this->post($a, $this->client);
        $this->assertStringStartsWith(Markup::dangerAlert('This record was deleted, or no longer belongs to this page, while'
            . ' you edited it; nothing was saved.') . Markup::FOCUS . '<form method="post"', $answer);
        $this->assertStringContainsString('value="Typed"', $answer);
        $this->assertSame(array(), self::rows('SELECT * FROM people'));
    }

    // What the server logs: the update names only the field the visitor changed.
    public function testTheUpdateNamesOnlyTheChangedField()
    {
        $a = $this->openForm($this->client, array('city' => 'Bergen'));
        self::sql("SET GLOBAL log_output = 'TABLE'");
        self::sql('TRUNCATE mysql.general_log');
        self::sql('SET GLOBAL general_log = 1');
        try {
            $this->post($a, $this->client);
        } finally {
            self::sql('SET GLOBAL general_log = 0');
        }
        $updates = array_column(self::rows("SELECT argument FROM mysql.general_log WHERE argument LIKE 'UPDATE%'"), 'argument');
        $this->assertSame(array("UPDATE `people` SET `city`='Bergen' WHERE `id` = 1"), $updates);
    }
}
