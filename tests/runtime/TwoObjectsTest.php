<?php
// Two objects on one page, on two tables: each acts only on the links and forms it made, and the first keeps the
// addresses it always had.

class TwoObjectsTest extends RuntimeTestCase
{
    private $path;

    protected function setUp(): void
    {
        parent::setUp();
        self::createPeople(array(array('Ann', 'Oslo'), array('Bob', 'Bergen'), array('Cid', 'Cork')));
        self::sql('DROP TABLE IF EXISTS pets');
        self::sql('CREATE TABLE pets (id INT AUTO_INCREMENT PRIMARY KEY, name VARCHAR(20))');
        self::sql("INSERT INTO pets (name) VALUES ('Rex'), ('Tom'), ('Kit')");
        $pets = self::settings(array('table' => 'pets', 'fields' => array(self::field('id', 'No.', 'editbox', 'no', 'yes', '', ''),
            self::field('name', 'Pet', 'editbox', 'no', 'yes', '20', ''))));
        $second = str_replace('<div id="' . PageBuilder::ELEMENT_ID . '">', '<div id="second">', PageBuilder::body($pets));
        $page = PageBuilder::startOfPage() . "<!DOCTYPE html>\r\n<html><body>\r\n" . PageBuilder::body(self::settings(array('rows_per_page' => 2)))
            . "\r\n" . $second . "<!--end-->\r\n</body></html>\r\n";
        $this->path = '/twoobjects.php';
        file_put_contents(getenv('TABULON_TEST_DOCROOT') . $this->path, $page);
    }

    // The output of each object, first and second.
    private function objects($body)
    {
        $first = strpos($body, '<div id="' . PageBuilder::ELEMENT_ID . '">');
        $second = strpos($body, '<div id="second">');
        $end = strpos($body, '<!--end-->');
        $this->assertTrue($first !== false && $second !== false && $end !== false, $body);
        return array(substr($body, $first, $second - $first), substr($body, $second, $end - $second));
    }

    private static function names($table)
    {
        return array_column(self::rows("SELECT name FROM $table ORDER BY id"), 'name');
    }

    public function testEachObjectDeletesOnlyItsOwnRows()
    {
        list(, $pets) = $this->objects($this->fetch($this->path));
        // The second object's delete form names it.
        $this->assertStringContainsString('<input type="hidden" name="tabulon" value="2"><button class="button button-delete"', $pets);
        $token = $this->token($this->path);
        foreach (array(array('2', array('Rex', 'Kit'), array('Ann', 'Bob', 'Cid')), array(null, array('Rex', 'Kit'), array('Ann', 'Cid')))
            as $case) {
            $pairs = array(array('action', 'del'), array('tabulon_key', self::encodeKey('2')), array('tabulon_token', $token));
            if ($case[0] !== null) {
                $pairs[] = array('tabulon', $case[0]);
            }
            $answer = $this->postRaw($this->path, $pairs);
            $this->assertSame(array($case[1], $case[2]), array(self::names('pets'), self::names('people')));
            $this->assertStringContainsString("window.location.replace('", $answer);
        }
    }

    public function testEachObjectSavesOnlyItsOwnForm()
    {
        list(, $pets) = $this->objects($this->fetch($this->path . '?tabulon=2&action=edit&id=1'));
        $this->assertStringContainsString('<input type="hidden" name="tabulon" value="2">', $pets);
        preg_match('#<form method="post".*?</form>#s', $pets, $form);
        $pairs = BrowserForm::with(BrowserForm::pairs($form[0]), array('name' => 'Max'));
        $this->postRaw($this->path . '?tabulon=2', $pairs);
        $this->assertSame(array(array('Max', 'Tom', 'Kit'), array('Ann', 'Bob', 'Cid')), array(self::names('pets'), self::names('people')));
    }

    public function testEachObjectPagesAndSortsByItself()
    {
        list($people, $pets) = $this->objects($this->fetch($this->path . '?entry=2&sort=name:asc'));
        $this->assertSame(array('3'), self::listedKeys($people), 'the first object answers addresses without an object');
        $this->assertSame(array('3', '2', '1'), self::listedKeys($pets));
        // The second object's links name it; the first object's links are as they always were.
        $this->assertStringContainsString('href="/twoobjects.php?entry=0&sort=name:asc&q=&tabulon=2" aria-label="Pet, sort ascending">Pet</a>', $pets);
        $this->assertStringContainsString('href="/twoobjects.php?entry=2&sort=name:desc&q=" aria-label="Name, sort descending">Name</a>', $people);
        // Its search form too, so that the page script searches the second object's own table.
        $this->assertStringContainsString("<form method=\"get\" onsubmit=\"return mysqlSearch(this);\" accept-charset=\"UTF-8\""
            . " action=\"/twoobjects.php\">\n<input type=\"hidden\" name=\"tabulon\" value=\"2\">\n", $pets);
        $this->assertStringNotContainsString('name="tabulon"', strstr($people, '<div class="header">'));

        list($people, $pets) = $this->objects($this->fetch($this->path . '?entry=0&sort=name:asc&tabulon=2'));
        $this->assertSame(array('3', '2'), self::listedKeys($people));
        $this->assertSame(array('3', '1', '2'), self::listedKeys($pets));
    }
}
