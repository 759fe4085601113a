<?php
// The connection reads and writes utf8mb4 whatever the server makes of the character set the runtime asks for in
// the handshake: on servers started with --skip-character-set-client-handshake and another --character-set-server,
// and under an init_connect that runs SET NAMES. No search gets past the escaping in GBK,
// Big5 or SJIS, no text changes in latin1 or utf8mb3, and where the server keeps to the handshake, no statement is
// spent on the character set.

class CharsetTest extends RuntimeTestCase
{
    // A lead byte of each character set whose two-byte characters may end in 0x5C, the backslash that escapes a
    // quote: GBK 0xBF5C, Big5 0xA55C, SJIS 0x955C.
    const LEAD_BYTES = array('gbk' => "\xBF", 'big5' => "\xA5", 'sjis' => "\x95");

    private static $roots = array();

    protected function tearDown(): void
    {
        self::sql("SET GLOBAL init_connect = ''");
    }

    // A root connection to the server of $socket, in utf8mb4.
    private static function root($socket)
    {
        if ($socket === getenv('TABULON_TEST_SOCKET')) {
            return self::db();
        }
        if (!isset(self::$roots[$socket])) {
            self::$roots[$socket] = new mysqli('localhost', 'root', '', getenv('TABULON_TEST_DATABASE'), 0, $socket);
            self::$roots[$socket]->set_charset('utf8mb4');
        }
        return self::$roots[$socket];
    }

    public function serverCases()
    {
        $cases = array();
        foreach (array('gbk', 'big5', 'sjis', 'latin1', 'utf8mb3') as $charset) {
            $cases["init_connect SET NAMES $charset"] = array('init_connect', $charset);
            $cases["no client handshake, $charset"] = array('no handshake', $charset);
        }
        return $cases;
    }

    public function multibyteCases()
    {
        return array_filter($this->serverCases(), function ($case) {
            return isset(self::LEAD_BYTES[$case[1]]);
        });
    }

    // Sets the server up for the case and returns its socket: the suite's own server with an init_connect for the
    // page's user, or the server started in $charset without the client handshake.
    private static function serverFor($how, $charset)
    {
        if ($how === 'init_connect') {
            // "utf8" is the name that hosts write and that every version knows.
            self::sql("SET GLOBAL init_connect = 'SET NAMES " . ($charset === 'utf8mb3' ? 'utf8' : $charset) . "'");
            return getenv('TABULON_TEST_SOCKET');
        }
        foreach (explode(',', getenv('TABULON_TEST_NO_HANDSHAKE_SOCKETS')) as $entry) {
            list($its, $socket) = explode(':', $entry, 2);
            if ($its === $charset) {
                return $socket;
            }
        }
        throw new RuntimeException("no server in $charset without the client handshake");
    }

    // The table of a case: a utf8mb4 name, a latin1 place and a utf8mb3 remark (not listed), and a filter;
    // $changes replaces entries of the page's settings.
    private function publishWords($how, $charset, array $rows, $filter = '', array $changes = array())
    {
        $socket = self::serverFor($how, $charset);
        $root = self::root($socket);
        $root->query('DROP TABLE IF EXISTS words');
        $root->query('CREATE TABLE words (id INT AUTO_INCREMENT PRIMARY KEY, name VARCHAR(50) CHARACTER SET utf8mb4 NULL,'
            . ' place VARCHAR(50) CHARACTER SET latin1 NULL, remark VARCHAR(50) CHARACTER SET utf8mb3 NULL)'
            . ' CHARACTER SET utf8mb4');
        foreach ($rows as $row) {
            $root->query("INSERT INTO words (name, place) VALUES ('" . $root->real_escape_string($row[0]) . "', '"
                . $root->real_escape_string($row[1]) . "')");
        }
        $settings = self::settings(array('table' => 'words', 'filter' => $filter, 'fields' => array(
            self::field('id', 'No.', 'editbox', 'no', 'yes', '11', ''),
            self::field('name', 'Name', 'editbox', 'no', 'yes', '50', ''),
            self::field('place', 'Place', 'editbox', 'no', 'yes', '50', ''),
            self::field('remark', 'Remark', 'editbox', 'no', 'no', '50', ''))));
        return array($this->publishOnServer(array_merge($settings, $changes), 'charset', $socket), $root);
    }

    /** @dataProvider multibyteCases */
    public function testSearchWithALeadByteBeforeAQuoteStaysInsideTheFilter($how, $charset)
    {
        list($path) = $this->publishWords($how, $charset, array(array('Ann', 'Oslo'), array('Bob', 'Bergen')),
            "'place = \\'Oslo\\''");
        $lead = self::LEAD_BYTES[$charset];
        $attacks = array(
            "$lead' UNION SELECT id, name, place FROM words -- ",
            "$lead' UNION SELECT 1, USER(), CONCAT(VERSION(), @@datadir) -- ",
            "$lead' OR 1 -- ",
        );
        foreach ($attacks as $attack) {
            $content = $this->view($path . '?q=' . rawurlencode('name:' . $attack));
            foreach (array('Bob', 'Bergen', 'tabulon@', 'MariaDB', '/data') as $outside) {
                $this->assertStringNotContainsString($outside, $content, bin2hex($attack));
            }
        }
        // The page itself still lists and finds what is inside.
        $this->assertSame(array('1'), self::listedKeys($this->view($path . '?q=' . rawurlencode('name:Ann'))));
    }

    // The same through the search of every column and an exact choice.
    /** @dataProvider multibyteCases */
    public function testFindingWithALeadByteBeforeAQuoteStaysInsideTheFilter($how, $charset)
    {
        list($path) = $this->publishWords($how, $charset, array(array('Ann', 'Oslo'), array('Bob', 'Bergen')),
            "'place = \\'Oslo\\''", array('grid' => array('search_all_columns' => true, 'search_choices' => true),
                'fields' => array(self::field('id', 'No.', 'editbox', 'no', 'yes', '11', ''),
                    self::field('name', 'Name', 'combobox', 'no', 'yes', 'Ann,Bob', ''),
                    self::field('place', 'Place', 'editbox', 'no', 'yes', '50', ''))));
        $lead = self::LEAD_BYTES[$charset];
        foreach (array("$lead' OR 1 -- ", "$lead' UNION SELECT 1, USER(), VERSION() -- ") as $attack) {
            foreach (array('q=' . rawurlencode('*:' . $attack), 'eq.name=' . rawurlencode($attack),
                'eq.name=' . rawurlencode("Ann$attack")) as $query) {
                $content = $this->view($path . '?' . $query);
                $this->assertSame(array(), self::listedKeys($content), $query);
                foreach (array('Bergen', 'tabulon@', 'MariaDB') as $outside) {
                    $this->assertStringNotContainsString($outside, $content, $query);
                }
            }
        }
        $this->assertSame(array('1'), self::listedKeys($this->view($path . '?eq.name=Ann')));
        $this->assertSame(array('1'), self::listedKeys($this->view($path . '?q=' . rawurlencode('*:Osl'))));
    }

    /** @dataProvider serverCases */
    public function testTextIsStoredListedAndFoundAsTyped($how, $charset)
    {
        list($path, $root) = $this->publishWords($how, $charset, array(array('Ann', 'Oslo')));
        $listing = $this->followRedirect($this->submitForm($path . '?action=new', array('name' => "Björk \u{1F4DA}",
            'place' => 'Björk', 'remark' => 'Björk')));
        $this->assertStringStartsWith(Markup::successAlert('Saved: No. => 2'), $listing);
        $this->assertSame(array('name' => "Björk \u{1F4DA}", 'place' => 'Björk', 'latin1' => '426AF6726B', 'remark' => 'Björk'),
            $root->query('SELECT name, place, HEX(place) AS latin1, remark FROM words WHERE id = 2')->fetch_assoc());
        $this->assertStringContainsString("<td>Björk \u{1F4DA}</td><td>Björk</td>", $listing);
        $this->assertSame(array('2'), self::listedKeys($this->view($path . '?q=' . rawurlencode('place:jör'))));
        $this->assertSame(array('2'), self::listedKeys($this->view($path . '?q=' . rawurlencode("name:\u{1F4DA}"))));

        // A character that a latin1 or utf8mb3 column cannot hold is refused in words, and the form keeps what was
        // typed.
        foreach (array('place' => 'Place', 'remark' => 'Remark') as $column => $title) {
            $answer = $this->submitForm($path . '?action=edit&id=2', array($column => "Oslo \u{1F4DA}"));
            $this->assertStringContainsString('alert-danger', $answer);
            $this->assertStringContainsString("$title: some of these characters cannot be stored in this field.", $answer);
            $this->assertStringNotContainsString('MySQL', $answer);
            $this->assertStringContainsString("value=\"Oslo \u{1F4DA}\"", $answer);
            $this->assertSame(array('Björk', 'Björk'), $root->query('SELECT place, remark FROM words WHERE id = 2')->fetch_row());
        }
    }

    // A table and a column named beyond ASCII: the very first statement names them, before any answer could tell
    // the connection's character set.
    /** @dataProvider serverCases */
    public function testNamesBeyondAsciiReachTheirTableAndColumn($how, $charset)
    {
        $socket = self::serverFor($how, $charset);
        $root = self::root($socket);
        $root->query('DROP TABLE IF EXISTS `wörter`');
        $root->query('CREATE TABLE `wörter` (id INT AUTO_INCREMENT PRIMARY KEY, `straße` VARCHAR(50)) CHARACTER SET utf8mb4');
        $root->query("INSERT INTO `wörter` (`straße`) VALUES ('Hauptstraße')");
        $path = $this->publishOnServer(self::settings(array('table' => 'wörter', 'fields' => array(
            self::field('id', 'No.', 'editbox', 'no', 'yes', '11', ''),
            self::field('straße', 'Straße', 'editbox', 'no', 'yes', '50', '')))), 'charset-names', $socket);
        $this->assertStringContainsString('<td>1</td><td>Hauptstraße</td>', $this->view($path));
        $listing = $this->followRedirect($this->submitForm($path . '?action=new', array('straße' => 'Bahnhofstraße')));
        $this->assertStringStartsWith(Markup::successAlert('Saved: No. => 2'), $listing);
        $this->assertSame('Bahnhofstraße', $root->query('SELECT `straße` FROM `wörter` WHERE id = 2')->fetch_row()[0]);
    }

    // Where the server keeps to the handshake, the character set costs no statement; where it does not, one
    // SET NAMES, which every later statement of the request then relies on.
    public function testCharacterSetCostsAStatementOnlyWhereTheServerOverridesIt()
    {
        list($path) = $this->publishWords('init_connect', 'latin1', array(array('Ann', 'Oslo')));
        foreach (array('' => 0, 'SET NAMES latin1' => 1) as $init => $expected) {
            self::sql("SET GLOBAL init_connect = '$init'");
            foreach (array($path, $path . '?action=edit&id=1', $path . '?q=' . rawurlencode('name:Änn')) as $request) {
                $statements = self::statementsOf(function () use ($request) {
                    $this->view($request);
                });
                $this->assertCount($expected, array_keys($statements, 'SET NAMES utf8mb4'),
                    "$init, $request:\n" . implode("\n", $statements));
            }
        }
    }
}
