<?php
// Common ground of the runtime tests: the test table on the private MariaDB, pages published into the PHP
// server's folder, requests through a client with its own cookie jar, and the object's output cut out of a page.

use PHPUnit\Framework\TestCase;

abstract class RuntimeTestCase extends TestCase
{
    private static $db;

    /** @var HttpClient */
    protected $client;

    // The server's SQL mode for the pages of a test class; null keeps the one it was started with, which is strict.
    protected static $sqlMode = null;
    // That mode, put back after the class (DEFAULT would be MariaDB's own, not the one the server was started with).
    private static $serverMode;

    public static function setUpBeforeClass(): void
    {
        if (static::$sqlMode !== null) {
            self::$serverMode = self::sql('SELECT @@GLOBAL.sql_mode')->fetch_row()[0];
            self::sql("SET GLOBAL sql_mode = '" . self::db()->real_escape_string(static::$sqlMode) . "'");
        }
    }

    public static function tearDownAfterClass(): void
    {
        if (static::$sqlMode !== null) {
            self::sql("SET GLOBAL sql_mode = '" . self::db()->real_escape_string(self::$serverMode) . "'");
        }
    }

    protected function setUp(): void
    {
        $this->client = self::newClient();
        self::forgetKeptDescriptions();
    }

    // The descriptions of tables that listings keep between requests: each test starts without one.
    protected static function forgetKeptDescriptions()
    {
        foreach (glob(getenv('TABULON_TEST_TMPDIR') . '/tabulon-*.json') ?: array() as $file) {
            unlink($file);
        }
    }

    protected static function newClient()
    {
        return new HttpClient('127.0.0.1', (int)getenv('TABULON_TEST_HTTP_PORT'));
    }

    // A root connection to the test database, for setting up tables and looking at what a request changed.
    protected static function db()
    {
        if (self::$db === null) {
            mysqli_report(MYSQLI_REPORT_ERROR | MYSQLI_REPORT_STRICT);
            self::$db = new mysqli('localhost', 'root', '', getenv('TABULON_TEST_DATABASE'), 0, getenv('TABULON_TEST_SOCKET'));
            self::$db->set_charset('utf8mb4');
        }
        return self::$db;
    }

    protected static function sql($statement)
    {
        return self::db()->query($statement);
    }

    protected static function rows($statement)
    {
        return self::sql($statement)->fetch_all(MYSQLI_ASSOC);
    }

    // The statements that the runtime's connection sent (with their values) while $request ran; with $commands, every
    // command that waits for the server's answer (the connection, each statement, each prepare), as "type: text".
    protected static function statementsOf(callable $request, $commands = false)
    {
        self::sql("SET GLOBAL log_output = 'TABLE'");
        self::sql('TRUNCATE mysql.general_log');
        self::sql('SET GLOBAL general_log = 1');
        try {
            $request();
        } finally {
            self::sql('SET GLOBAL general_log = 0');
        }
        $user = self::db()->real_escape_string(getenv('TABULON_TEST_USER'));
        $statements = array();
        // Quit is sent without waiting for an answer.
        $types = $commands ? "command_type <> 'Quit'" : "command_type IN ('Query', 'Execute')";
        // By the connection's thread: its Connect line is logged before the user is known.
        foreach (self::rows("SELECT command_type, argument FROM mysql.general_log WHERE $types AND thread_id IN"
            . " (SELECT thread_id FROM mysql.general_log WHERE user_host LIKE '$user" . "[$user]%') ORDER BY event_time") as $row) {
            $statements[] = $commands ? $row['command_type'] . ': ' . $row['argument'] : $row['argument'];
        }
        return $statements;
    }

    // The people table, with the given rows (each a list of name, city, notes, active, kind, born).
    protected static function createPeople(array $rows = array())
    {
        self::sql('DROP TABLE IF EXISTS people');
        self::sql('CREATE TABLE people (id INT AUTO_INCREMENT PRIMARY KEY, name VARCHAR(100) NULL, city VARCHAR(100) NULL,'
            . ' notes TEXT NULL, active TINYINT NOT NULL DEFAULT 0, kind VARCHAR(20) NULL, born DATE NULL)'
            . ' CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci');
        $insert = self::db()->prepare('INSERT INTO people (name, city, notes, active, kind, born) VALUES (?, ?, ?, ?, ?, ?)');
        foreach ($rows as $row) {
            $row = array_pad($row, 6, null);
            $row[3] = $row[3] === null ? 0 : $row[3];
            $insert->bind_param('sssiss', $row[0], $row[1], $row[2], $row[3], $row[4], $row[5]);
            $insert->execute();
        }
    }

    // n rows named "Person 1" and on, in cities "City 1" and on.
    protected static function createNumberedPeople($count)
    {
        self::createPeople();
        if ($count < 1) {
            return;
        }
        self::sql('INSERT INTO people (name, city, active, kind) SELECT CONCAT(\'Person \', seq), CONCAT(\'City \', seq), seq % 2,'
            . ' IF(seq % 2, \'a\', \'b\') FROM seq_1_to_' . (int)$count);
    }

    // The designer's settings of the usual test object on the people table; $changes replaces single entries.
    protected static function settings(array $changes = array())
    {
        $settings = array(
            'database' => getenv('TABULON_TEST_DATABASE'),
            'server' => 'localhost',
            'username' => getenv('TABULON_TEST_USER'),
            'password' => getenv('TABULON_TEST_PASSWORD'),
            'table' => 'people',
            'filter' => '',
            'primary_key' => 'id',
            'fields' => array(
                self::field('id', 'No.', 'editbox', 'no', 'yes', '11', ''),
                self::field('name', 'Name', 'editbox', 'yes', 'yes', '100', 'Full name'),
                self::field('city', 'City', 'editbox', 'no', 'yes', '50', 'Town'),
                self::field('kind', 'Kind', 'combobox', 'no', 'yes', ',a,b', ''),
                self::field('active', 'Active', 'checkbox', 'no', 'yes', '', ''),
                self::field('notes', 'Notes', 'textarea', 'no', 'no', '1000', 'Anything'),
                self::field('born', 'Born', 'date', 'no', 'no', '', 'yyyy-mm-dd'),
            ),
            'rows_per_page' => 10,
            'labels' => array(
                'add_record' => 'Add Record', 'reset_search' => 'Reset Search', 'search' => 'Search', 'cancel' => 'Cancel',
                'save' => 'Save', 'saved' => 'Saved', 'delete' => 'Delete', 'edit' => 'Edit', 'deleted' => 'Deleted',
                'previous' => 'Previous', 'next' => 'Next', 'ok' => 'OK', 'no_results' => 'No results',
                'error_validate' => 'Please complete required fields => ',
            ),
        );
        foreach ($changes as $name => $value) {
            $settings[$name] = $value;
        }
        return $settings;
    }

    protected static function field($name, $title, $type, $required, $listview, $extra, $description)
    {
        return array('name' => $name, 'title' => $title, 'description' => $description, 'type' => $type,
            'required' => $required, 'listview' => $listview, 'extra' => $extra);
    }

    // The search select of the usual object: the shown fields but the key, in the configured order.
    protected static function usualOptions($selected = '')
    {
        return Markup::options(array(array('name', 'Name'), array('city', 'City'), array('kind', 'Kind'),
            array('active', 'Active')), $selected);
    }

    // Writes the page for $settings and returns its path on the server ("/name.php").
    protected function publish(array $settings, $name = null)
    {
        if ($name === null) {
            $name = strtolower(preg_replace('/[^A-Za-z0-9]+/', '-', $this->getName()));
        }
        file_put_contents(getenv('TABULON_TEST_DOCROOT') . '/' . $name . '.php', PageBuilder::page($settings));
        return '/' . $name . '.php';
    }

    // Writes the page for $settings as publish() does, its database on the server of the socket $socket.
    protected function publishOnServer(array $settings, $name, $socket)
    {
        $path = $this->publish($settings, $name);
        $file = getenv('TABULON_TEST_DOCROOT') . $path;
        file_put_contents($file, str_replace('$tabledit = new Tabulon();', "ini_set('mysqli.default_socket', '"
            . addslashes($socket) . "');\r\n\$tabledit = new Tabulon();", file_get_contents($file)));
        return $path;
    }

    // The whole response body, checked for PHP's own messages.
    protected function fetch($path, array $headers = array(), HttpClient $client = null)
    {
        $client = $client ?: $this->client;
        list($status, $body) = $client->get($path, $headers);
        $this->assertSame(200, $status, $body);
        $this->assertNoPhpMessages($body);
        return $body;
    }

    // Posts $pairs as the page's own form would: with the session's token unless the pairs carry one.
    protected function postForm($path, array $pairs, array $headers = array(), HttpClient $client = null)
    {
        $client = $client ?: $this->client;
        $carried = false;
        foreach ($pairs as $pair) {
            $carried = $carried || $pair[0] === 'tabulon_token';
        }
        if (!$carried) {
            $pairs[] = array('tabulon_token', $this->token($path, $client));
        }
        return $this->postRaw($path, $pairs, $headers, $client);
    }

    // Posts exactly $pairs.
    protected function postRaw($path, array $pairs, array $headers = array(), HttpClient $client = null)
    {
        $client = $client ?: $this->client;
        list($status, $body) = $client->post($path, $pairs, $headers);
        $this->assertSame(200, $status, $body);
        $this->assertNoPhpMessages($body);
        return $body;
    }

    // The token of the client's session, as the page's forms carry it.
    protected function token($path, HttpClient $client = null)
    {
        $page = strtok($path, '?');
        $form = $this->fetch($page . '?action=new', array(), $client);
        if (!preg_match('/name="tabulon_token" value="([0-9a-f]+)"/', $form, $match)) {
            throw new RuntimeException("the form carries no token:\n" . $form);
        }
        return $match[1];
    }

    // Posts the record form the page shows at $formPath as a browser would, with $changes (name => value, null
    // to leave a control out) applied; returns the object's output of the answer.
    protected function submitForm($formPath, array $changes = array(), HttpClient $client = null)
    {
        $form = self::objectOutput($this->fetch($formPath, array(), $client), false);
        if (!preg_match('/<form method="post" accept-charset="UTF-8" action="([^"]*)"/', $form, $action)) {
            throw new RuntimeException("no record form:\n" . $form);
        }
        $target = html_entity_decode($action[1], ENT_QUOTES | ENT_HTML5, 'UTF-8');
        return self::objectOutput($this->postRaw($target, BrowserForm::with(BrowserForm::pairs($form), $changes), array(),
            $client), false);
    }

    // Deletes through the row's delete form in the listing at $listingPath; returns the listing the browser is sent
    // to afterwards.
    protected function deleteThroughListing($listingPath, $key, HttpClient $client = null)
    {
        return $this->deleteRowThroughListing($listingPath, Markup::encodedKey($key), $client);
    }

    // The same for the row whose delete form carries $encoded, the row's identity as the page writes it.
    protected function deleteRowThroughListing($listingPath, $encoded, HttpClient $client = null)
    {
        $listing = self::objectOutput($this->fetch($listingPath, array(), $client), false);
        $key = $encoded;
        $pattern = '#<form method="post" action="([^"]*)" onsubmit="return mysqlConfirmDelete\([^"]*\);">'
            . '<input type="hidden" name="action" value="del"><input type="hidden" name="tabulon_key" value="'
            . preg_quote($encoded, '#') . '">(.*?)</form>#';
        if (!preg_match($pattern, $listing, $match)) {
            throw new RuntimeException("no delete form for key $key:\n" . $listing);
        }
        $target = html_entity_decode($match[1], ENT_QUOTES | ENT_HTML5, 'UTF-8');
        $pairs = array_merge(array(array('action', 'del'), array('tabulon_key', $encoded)),
            BrowserForm::pairs($match[2]));
        return $this->followRedirect($this->postRaw($target, $pairs, array(), $client), $client);
    }

    // The object's output at the address a change's answer moves the browser to.
    protected function followRedirect($body, HttpClient $client = null)
    {
        if (!preg_match("#<script>window\\.location\\.replace\\('([^']*)'\\)</script>#", $body, $match)) {
            throw new RuntimeException("the answer moves nowhere:\n" . $body);
        }
        return $this->view(stripcslashes($match[1]), array(), $client);
    }

    protected static function encodeKey($key)
    {
        return Markup::encodedKey($key);
    }

    // What the object printed: the text between its element's opening line and its closing tag.
    protected function view($path, array $headers = array(), HttpClient $client = null)
    {
        return self::objectOutput($this->fetch($path, $headers, $client));
    }

    // The token and the digests of what a form showed differ from session to session and row to row: $stable
    // writes them as TOKEN and SHOWN, so that whole views compare.
    protected static function objectOutput($body, $stable = true)
    {
        $open = '<div id="' . PageBuilder::ELEMENT_ID . "\">\r\n";
        $start = strpos($body, $open);
        $end = strrpos($body, '</div>' . PageBuilder::END_MARK);
        if ($start === false || $end === false || $end < $start) {
            throw new RuntimeException("the page does not hold the whole object:\n" . $body);
        }
        $output = substr($body, $start + strlen($open), $end - $start - strlen($open));
        if ($stable) {
            $output = preg_replace('/name="tabulon_token" value="[0-9a-f]{32}"/', 'name="tabulon_token" value="TOKEN"', $output);
            $output = preg_replace('/name="tabulon_shown" value="[A-Za-z0-9_-]*"/', 'name="tabulon_shown" value="SHOWN"', $output);
        }
        return $output;
    }

    protected function assertNoPhpMessages($body)
    {
        foreach (array('Warning', 'Notice', 'Deprecated', 'Fatal error', 'Parse error', 'Stack trace', 'Uncaught') as $word) {
            $this->assertStringNotContainsString($word, $body, "PHP printed a message:\n" . $body);
        }
    }

    // The key values of the listed rows, in listing order (the key is the first column of the people table).
    protected static function listedKeys($content)
    {
        preg_match_all('#\n<tr><td>([^<]*)</td>#', $content, $matches);
        return $matches[1];
    }
}
