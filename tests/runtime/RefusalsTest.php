<?php
// The database's refusals in words: each names the field or the referring table, the visitor's input comes back in
// the form, nothing is written, and what the database said goes to the server's log and nowhere else.

class RefusalsTest extends RuntimeTestCase
{
    const VIEWS = 'author_counts, author_names, distinct_authors, newest_author, kept_authors, both_authors';
    // Texts of the database that no answer may hold.
    const DATABASE_TEXTS = '/MySQL Error|SQLSTATE|foreign key constraint fails|doesn\'t have a default|is not updatable|'
        . 'not insertable|Duplicate entry|CONSTRAINT `|Check constraint|cannot be null|Cannot get geometry|You have an error/';

    private $logStart = 0;

    public static function setUpBeforeClass(): void
    {
        parent::setUpBeforeClass();
        self::sql('DROP VIEW IF EXISTS ' . self::VIEWS);
        self::sql('DROP TABLE IF EXISTS book_authors, authors, books, places, ranges, members');
        self::sql('CREATE TABLE authors (id INT AUTO_INCREMENT PRIMARY KEY, name VARCHAR(50) NOT NULL) ENGINE=InnoDB');
        self::sql('CREATE TABLE books (id INT AUTO_INCREMENT PRIMARY KEY, title VARCHAR(50) NOT NULL) ENGINE=InnoDB');
        // A link table of two ids: its key is both, and each refers to a parent table.
        self::sql('CREATE TABLE book_authors (author_id INT NOT NULL, book_id INT NOT NULL, role VARCHAR(20) NULL,'
            . ' PRIMARY KEY (author_id, book_id), CONSTRAINT fk_author FOREIGN KEY (author_id) REFERENCES authors (id),'
            . ' CONSTRAINT fk_book FOREIGN KEY (book_id) REFERENCES books (id)) ENGINE=InnoDB');
        self::sql('CREATE VIEW author_names AS SELECT id, name FROM authors');
        self::sql('CREATE VIEW author_counts AS SELECT author_id, COUNT(*) AS books FROM book_authors GROUP BY author_id');
        // Views that the database cannot change, each for another reason, with a row that names itself by an id.
        self::sql('CREATE VIEW distinct_authors AS SELECT DISTINCT id, name FROM authors');
        self::sql('CREATE VIEW newest_author AS SELECT MAX(id) AS id, MIN(name) AS name FROM authors');
        self::sql('CREATE ALGORITHM=TEMPTABLE VIEW kept_authors AS SELECT id, name FROM authors');
        self::sql('CREATE VIEW both_authors AS SELECT id, name FROM authors UNION ALL SELECT id, title FROM books');
        self::sql('CREATE TABLE places (id INT AUTO_INCREMENT PRIMARY KEY, name VARCHAR(50) NULL, area GEOMETRY NULL,'
            . ' spot POINT NOT NULL)');
        self::sql('CREATE TABLE ranges (id INT AUTO_INCREMENT PRIMARY KEY, lo INT NULL, hi INT NULL,'
            . ' price INT NULL CHECK (price > 0), CONSTRAINT chk_order CHECK (lo <= hi), CHECK (hi < 1000))');
        self::sql('CREATE TABLE members (id INT AUTO_INCREMENT PRIMARY KEY, email VARCHAR(50) NULL, team VARCHAR(10) NULL,'
            . ' nick VARCHAR(10) NULL, code VARCHAR(5) NOT NULL, UNIQUE KEY uq_mail (email), UNIQUE KEY uq_team_nick (team, nick))');
    }

    public static function tearDownAfterClass(): void
    {
        self::sql('DROP VIEW IF EXISTS ' . self::VIEWS);
        self::sql('DROP TABLE IF EXISTS book_authors, authors, books, places, ranges, members');
        parent::tearDownAfterClass();
    }

    protected function setUp(): void
    {
        parent::setUp();
        foreach (array('book_authors', 'authors', 'books', 'places', 'ranges', 'members') as $table) {
            self::sql("DELETE FROM $table");
        }
        self::sql('ALTER TABLE authors AUTO_INCREMENT = 1');
        self::sql("INSERT INTO authors VALUES (1, 'Ann'), (2, 'Bob')");
        self::sql("INSERT INTO books VALUES (1, 'Atlas'), (2, 'Bestiary')");
        self::sql("INSERT INTO book_authors VALUES (1, 1, 'writer')");
        self::sql("INSERT INTO places VALUES (1, 'Square', ST_GeomFromText('POLYGON((0 0,4 0,4 4,0 4,0 0))'),"
            . " ST_GeomFromText('POINT(1 2)'))");
        self::sql('INSERT INTO ranges VALUES (1, 1, 5, 10)');
        self::sql("INSERT INTO members VALUES (1, 'ann@example.org', 'red', 'ace', 'A1'), (2, NULL, NULL, NULL, 'B1')");
        $log = getenv('TABULON_TEST_SERVER_LOG');
        clearstatcache();
        $this->logStart = is_file($log) ? filesize($log) : 0;
    }

    // What the server logged since the test began.
    private function logged()
    {
        clearstatcache();
        return (string)file_get_contents(getenv('TABULON_TEST_SERVER_LOG'), false, null, $this->logStart);
    }

    private function page($table, $key, array $fields, $name = null, array $changes = array())
    {
        $list = array();
        foreach ($fields as $field) {
            $list[] = self::field($field[0], $field[1], isset($field[2]) ? $field[2] : 'editbox', 'no', 'yes', '60', '');
        }
        return $this->publish(self::settings(array_merge(array('table' => $table, 'primary_key' => $key, 'fields' => $list),
            $changes)), $name === null ? $table : $name);
    }

    private function assertNoDatabaseText($answer)
    {
        $this->assertDoesNotMatchRegularExpression(self::DATABASE_TEXTS, $answer);
    }

    // The answer to a save that did not happen: the alert, then the form with what the visitor typed.
    private function assertRefusedSave($answer, $alert, array $typed)
    {
        $this->assertStringStartsWith(Markup::dangerAlert($alert) . Markup::FOCUS . '<form method="post"', $answer);
        foreach ($typed as $value) {
            $this->assertStringContainsString('value="' . htmlspecialchars($value, ENT_QUOTES) . '"', $answer);
        }
        $this->assertNoDatabaseText($answer);
    }

    private function newRecord($path, array $values)
    {
        return $this->submitForm($path . '?action=new', $values);
    }

    public function testForeignKeysNameTheReferringTableAndTheField()
    {
        // The delete of a referred record names the table that refers to it.
        $authors = $this->page('authors', 'id', array(array('id', 'No.'), array('name', 'Name')));
        $listing = $this->deleteThroughListing($authors, '1');
        $this->assertStringStartsWith(Markup::dangerAlert('This record cannot be deleted while records of "book_authors"'
            . ' refer to it; nothing was deleted.'), $listing);
        $this->assertNoDatabaseText($listing);
        $this->assertCount(2, self::rows('SELECT * FROM authors'));
        $this->assertStringContainsString('1451 Cannot delete or update a parent row', $this->logged());
        // A record nothing refers to goes.
        $this->assertStringStartsWith(Markup::successAlert('Deleted: No. => 2'), $this->deleteThroughListing($authors, '2'));

        // A link to a record that does not exist names the field that holds it.
        $links = $this->page('book_authors', 'author_id', array(array('author_id', 'Author'), array('book_id', 'Book'),
            array('role', 'Role')));
        $cases = array(
            'no such author' => array(array('author_id' => '9', 'book_id' => '2'), 'Author: there is no record of "authors"'),
            'no such book' => array(array('author_id' => '1', 'book_id' => '9'), 'Book: there is no record of "books"'),
        );
        foreach ($cases as $name => $case) {
            $typed = $case[0] + array('role' => "editor's");
            $this->assertRefusedSave($this->newRecord($links, $typed), $case[1] . ' with this value; nothing was saved.', $typed);
            $this->assertSame(array(array('author_id' => '1', 'book_id' => '1')),
                self::rows('SELECT author_id, book_id FROM book_authors'), $name);
        }
        $this->assertStringContainsString('1452 Cannot add or update a child row', $this->logged());
        // A link between records that exist is stored.
        $this->assertStringStartsWith('<script>', $this->newRecord($links, array('author_id' => '1', 'book_id' => '2')));
        $this->assertCount(2, self::rows('SELECT * FROM book_authors'));
    }

    public function testAViewThatCannotChangeRefusesInWordsAndOneThatCanWorks()
    {
        $counts = $this->page('author_counts', 'author_id', array(array('author_id', 'Author'), array('books', 'Books')));
        $this->assertStringContainsString('<td>1</td><td>1</td>', $this->view($counts));
        $saved = 'The records of this page come from a view that cannot be changed; nothing was saved.';
        $this->assertRefusedSave($this->submitForm($counts . '?action=edit&id=1', array('books' => '7')), $saved, array('7'));
        $this->assertRefusedSave($this->newRecord($counts, array('author_id' => '2', 'books' => '3')), $saved, array('3'));
        // Its rows have no identity, so the listing offers no Delete; a delete posted all the same is refused.
        $this->assertStringNotContainsString('button-delete', $this->view($counts));
        $listing = $this->followRedirect($this->postForm($counts, array(array('action', 'del'),
            array('tabulon_key', Markup::encodedKey('1')))));
        $this->assertStringStartsWith(Markup::dangerAlert('The records of this page come from a view that cannot be changed;'
            . ' nothing was deleted.'), $listing);
        $this->assertNoDatabaseText($listing);
        $this->assertCount(1, self::rows('SELECT * FROM book_authors'));

        $names = $this->page('author_names', 'id', array(array('id', 'No.'), array('name', 'Name')));
        $this->assertStringStartsWith('<script>', $this->submitForm($names . '?action=edit&id=2', array('name' => 'Bea')));
        $this->assertStringStartsWith('<script>', $this->newRecord($names, array('name' => 'Cy')));
        $this->assertSame(array('Ann', 'Bea', 'Cy'), array_column(self::rows('SELECT name FROM authors ORDER BY id'), 'name'));
        $this->assertStringStartsWith(Markup::successAlert('Deleted: No. => 2'), $this->deleteThroughListing($names, '2'));
        $this->assertSame(array('Ann', 'Cy'), array_column(self::rows('SELECT name FROM authors ORDER BY id'), 'name'));
    }

    // A view that the database cannot change offers no Add, Edit or Delete, and posts made all the same are refused in
    // words before any statement tries; an updatable view keeps all three.
    public function testAViewThatCannotChangeOffersNoChange()
    {
        $add = '&action=new';
        $names = $this->view($this->page('author_names', 'id', array(array('id', 'No.'), array('name', 'Name'))));
        foreach (array($add, 'button-update', 'button-delete') as $control) {
            $this->assertStringContainsString($control, $names);
        }
        foreach (array('author_counts' => 'author_id', 'distinct_authors' => 'id', 'newest_author' => 'id',
            'kept_authors' => 'id', 'both_authors' => 'id') as $view => $key) {
            $path = $this->page($view, $key, array(array($key, 'No.'), array($key === 'id' ? 'name' : 'books', 'Name')));
            // Twice: described afresh, then from the description the listing keeps.
            for ($round = 0; $round < 2; $round++) {
                $listing = $this->view($path);
                $this->assertStringContainsString($key === 'id' ? '<td>Ann</td>' : '<td>1</td>', $listing, $view);
                foreach (array($add, 'button-update', 'button-delete') as $control) {
                    $this->assertStringNotContainsString($control, $listing, $view);
                }
            }
            $token = $this->token($path);
            $saved = $this->postForm($path, array(array('action', 'save'), array('editrecord', '1'), array($key, '1'),
                array('tabulon_key', Markup::encodedKey('1')), array('tabulon_token', $token)));
            $this->assertRefusedSave(self::objectOutput($saved, false), 'The records of this page come from a view that cannot be'
                . ' changed; nothing was saved.', array());
            $this->assertRefusedSave(self::objectOutput($this->postForm($path, array(array('action', 'save'), array($key, '9'),
                array('tabulon_token', $token))), false), 'The records of this page come from a view that cannot be changed;'
                . ' nothing was saved.', array('9'));
            $deleted = $this->followRedirect($this->postForm($path, array(array('action', 'del'),
                array('tabulon_key', Markup::encodedKey('1')), array('tabulon_token', $token))));
            $this->assertStringStartsWith(Markup::dangerAlert('The records of this page come from a view that cannot be'
                . ' changed; nothing was deleted.'), $deleted, $view);
            $this->assertStringNotContainsString('refused a statement', $this->logged(), $view);
        }
        $this->assertSame(array('Ann', 'Bob'), array_column(self::rows('SELECT name FROM authors ORDER BY id'), 'name'));
        $this->assertCount(1, self::rows('SELECT * FROM book_authors'));
    }

    public function testAColumnThePageDoesNotFillIsNamed()
    {
        $path = $this->page('members', 'id', array(array('id', 'No.'), array('email', 'E-mail')));
        $this->assertRefusedSave($this->newRecord($path, array('email' => 'bob@example.org')), 'The table needs a value for its'
            . ' column "code", which this page has no field for; nothing was saved.', array('bob@example.org'));
        $this->assertCount(2, self::rows('SELECT * FROM members'));
        $this->assertStringContainsString("Field 'code' doesn't have a default value", $this->logged());
    }

    public function testADuplicateNamesTheFieldsOfItsIndex()
    {
        $path = $this->page('members', 'id', array(array('id', 'No.'), array('email', 'E-mail'), array('team', 'Team'),
            array('nick', 'Nickname'), array('code', 'Code')));
        $cases = array(
            'one column' => array(array('email' => 'ann@example.org', 'code' => 'B2'),
                'E-mail: "ann@example.org" is already taken by another record.'),
            'two columns' => array(array('team' => 'red', 'nick' => 'ace', 'code' => 'B2'),
                'Team, Nickname: these values together are already taken by another record.'),
        );
        foreach ($cases as $case) {
            $this->assertRefusedSave($this->newRecord($path, $case[0]), $case[1], array_values($case[0]));
            $this->assertRefusedSave($this->submitForm($path . '?action=edit&id=2', $case[0]), $case[1], array_values($case[0]));
        }
        $this->assertSame(array(array('email' => 'ann@example.org', 'code' => 'A1'), array('email' => null, 'code' => 'B1')),
            self::rows('SELECT email, code FROM members ORDER BY id'));
    }

    public function testACheckConstraintIsNamedWithItsFields()
    {
        $path = $this->page('ranges', 'id', array(array('id', 'No.'), array('lo', 'Low'), array('hi', 'High'),
            array('price', 'Price')));
        $cases = array(
            'named, two fields' => array(array('lo' => '9', 'hi' => '2'),
                'Low, High: these values are not allowed together by the table\'s rule "chk_order"; nothing was saved.'),
            'on the column' => array(array('price' => '0'),
                'Price: this value is not allowed by the table\'s rule "price &gt; 0"; nothing was saved.'),
            'named by the database' => array(array('hi' => '2000'),
                'High: this value is not allowed by the table\'s rule "hi &lt; 1000"; nothing was saved.'),
        );
        foreach ($cases as $name => $case) {
            $this->assertRefusedSave($this->submitForm($path . '?action=edit&id=1', $case[0]), $case[1], array_values($case[0]));
            $this->assertSame(array(array('lo' => '1', 'hi' => '5', 'price' => '10')), self::rows('SELECT lo, hi, price FROM ranges'),
                $name);
        }
        $this->assertStringContainsString('4025 CONSTRAINT `chk_order` failed', $this->logged());
    }

    public function testSpatialColumnsAreListedAndSavedAsText()
    {
        $path = $this->page('places', 'id', array(array('id', 'No.'), array('name', 'Name'), array('area', 'Area'),
            array('spot', 'Spot')));
        $this->assertStringContainsString('<td>1</td><td>Square</td><td>POLYGON((0 0,4 0,4 4,0 4,0 0))</td><td>POINT(1 2)</td>',
            $this->view($path));
        $this->assertStringContainsString('<td>1</td><td>Square</td>', $this->view($path . '?q=' . urlencode('spot:POINT(1 ')));
        $this->assertStringContainsString('<td>No results</td>', $this->view($path . '?q=' . urlencode('spot:POINT(9')));
        $form = $this->view($path . '?action=edit&id=1');
        $this->assertStringContainsString('id="spot" placeholder="" value="POINT(1 2)"', $form);

        $stored = function () {
            return self::rows('SELECT name, ST_AsText(area) AS area, ST_AsText(spot) AS spot FROM places ORDER BY id');
        };
        // Unchanged shapes stay as they are; a changed one is stored from its text.
        $this->assertStringStartsWith('<script>', $this->submitForm($path . '?action=edit&id=1', array('name' => 'Plaza')));
        $this->assertStringStartsWith('<script>', $this->submitForm($path . '?action=edit&id=1', array('spot' => 'POINT(3 4)')));
        $this->assertStringStartsWith('<script>', $this->newRecord($path, array('name' => 'Dot', 'spot' => 'POINT(5 6)')));
        $this->assertSame(array(array('name' => 'Plaza', 'area' => 'POLYGON((0 0,4 0,4 4,0 4,0 0))', 'spot' => 'POINT(3 4)'),
            array('name' => 'Dot', 'area' => null, 'spot' => 'POINT(5 6)')), $stored());
        $before = $stored();

        // A shape the database cannot read is refused, never stored as NULL; nor is a shape of another kind.
        $shape = ': this is not a shape the database can read; write it as text such as POINT(1 2) or POLYGON((0 0, 4 0, 4 4,'
            . ' 0 0)).';
        $cases = array(
            'not a shape' => array(array('area' => 'POLYGON((0 0'), 'Area'),
            'another kind' => array(array('spot' => 'LINESTRING(0 0,1 1)'), 'Spot'),
        );
        foreach ($cases as $name => $case) {
            $this->assertRefusedSave($this->submitForm($path . '?action=edit&id=1', $case[0]), $case[1] . $shape,
                array_values($case[0]));
            $this->assertSame($before, $stored(), $name);
        }
    }

    // A listing or a record the database will not read (a table gone, a filter that is no SQL) says so in words.
    public function testUnreadableListingAndRecordAreToldInWords()
    {
        $path = $this->page('members', 'id', array(array('id', 'No.'), array('email', 'E-mail')), 'badfilter',
            array('filter' => "'no_such_column = 1'"));
        $alert = Markup::dangerAlert('The records of this page cannot be read at the moment.');
        $this->assertStringStartsWith($alert, $this->view($path));
        $this->assertStringStartsWith(Markup::dangerAlert('This record cannot be read at the moment.'),
            $this->view($path . '?action=edit&id=1'));
        $gone = $this->page('no_such_table', 'id', array(array('id', 'No.')));
        $this->assertStringStartsWith($alert, $this->view($gone));
        $answer = self::objectOutput($this->postForm($gone, array(array('action', 'save'), array('id', ''))));
        $this->assertStringStartsWith(Markup::dangerAlert('The database did not take this change; nothing was saved.'), $answer);
        $this->assertNoDatabaseText($answer);
        $this->assertStringContainsString("Unknown column 'no_such_column'", $this->logged());
        $this->assertStringContainsString("no_such_table' doesn't exist", $this->logged());
    }
}
