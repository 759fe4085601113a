<?php
// Hostile requests: statements built from request text, script payloads, requests from other sites, updates
// outside the filter and saves without a key.

class SecurityTest extends RuntimeTestCase
{
    const SECRET = 'TOPSECRET-4711';

    protected function setUp(): void
    {
        parent::setUp();
        self::createPeople(array(array('Ann', 'Oslo', null, 1), array('Bob', 'Bergen', null, 0), array('Cid', 'Cork', null, 1)));
        self::sql('DROP TABLE IF EXISTS secrets');
        self::sql('CREATE TABLE secrets (id INT PRIMARY KEY, secret VARCHAR(50))');
        self::sql("INSERT INTO secrets VALUES (1, '" . self::SECRET . "')");
    }

    private static function tablesState()
    {
        return array(self::rows('SELECT * FROM people ORDER BY id'), self::rows('SELECT * FROM secrets ORDER BY id'));
    }

    private static function refusedAlert()
    {
        return Markup::dangerAlert('A request from another site was refused; nothing was changed.');
    }

    public function injectionCases()
    {
        return array(
            'q value with quotes' => array('?q=' . urlencode("name:x' OR '1'='1")),
            'q value with a union' => array('?q=' . urlencode("name:%' UNION SELECT id, secret, 1, 1, 1, 1, 1 FROM secrets -- ")),
            'q column' => array('?q=' . urlencode("name` OR 1=1 OR `name:x")),
            'q column with a statement' => array('?q=' . urlencode("id`; DELETE FROM people; -- :1")),
            'sort column' => array('?sort=' . urlencode("name` DESC, (SELECT secret FROM secrets) -- :asc")),
            'sort order' => array('?sort=' . urlencode("name:asc; DELETE FROM people")),
            'entry' => array('?entry=' . urlencode('0; DELETE FROM people')),
            'entry with a union' => array('?entry=' . urlencode('1 UNION SELECT * FROM secrets')),
            'edit id' => array('?action=edit&id=' . urlencode("0' OR '1'='1")),
            'edit id with a union' => array('?action=edit&id=' . urlencode("0 UNION SELECT secret, 1, 1, 1, 1, 1, 1 FROM secrets")),
            'delete id' => array('?action=del&id=' . urlencode("0' OR '1'='1")),
            'delete id with OR' => array('?action=del&id=' . urlencode('-1 OR 1=1')),
            'action' => array('?action=' . urlencode("del' OR 1=1 -- ") . '&id=1'),
            'action as a list' => array('?action[]=del&id=1&q[]=x&sort[]=y&entry[]=1'),
        );
    }

    /** @dataProvider injectionCases */
    public function testRequestTextChangesNoRowAndReachesNoOtherTable($query)
    {
        $before = self::tablesState();
        $body = $this->fetch($this->publish(self::settings(), 'inject') . $query);
        $this->assertSame($before, self::tablesState());
        $this->assertStringNotContainsString(self::SECRET, $body);
        $this->assertStringNotContainsString('MySQL Error', $body);
    }

    public function postedInjectionCases()
    {
        return array(
            'value of a new record' => array(array(array('action', 'save'), array('id', ''),
                array('name', "x'); DELETE FROM people; -- "), array('born', "2000-01-01' OR '1'='1"))),
            'key of an edit' => array(array(array('action', 'save'), array('editrecord', '1'),
                array('id', "1' OR '1'='1"), array('name', 'hacked'))),
            'key of an edit, numeric prefix elsewhere' => array(array(array('action', 'save'), array('editrecord', '1'),
                array('id', '-1 OR 1=1'), array('name', 'hacked'))),
            'posted name' => array(array(array('action', 'save'), array('editrecord', '1'), array('id', '2'),
                array('name`=(SELECT secret FROM secrets), `name', 'x'), array('city', 'Bergen'), array('active', '0'))),
            'value as a list' => array(array(array('action', 'save'), array('editrecord', '1'), array('id', '2'),
                array('name[]', 'x'), array('city', 'Bergen'), array('active', '0'))),
        );
    }

    /** @dataProvider postedInjectionCases */
    public function testPostedTextChangesNoRowAndReachesNoOtherTable(array $pairs)
    {
        $path = $this->publish(self::settings(), 'postinject');
        $secretsBefore = self::rows('SELECT * FROM secrets');
        $peopleBefore = self::rows('SELECT * FROM people ORDER BY id');
        $this->postForm($path, $pairs);
        $this->assertSame($secretsBefore, self::rows('SELECT * FROM secrets'));
        $after = self::rows('SELECT * FROM people ORDER BY id');
        // A new record may be added with the hostile text as its plain value; the rows that were there stay.
        $this->assertSame($peopleBefore, array_slice($after, 0, 3));
        foreach (array_slice($after, 3) as $added) {
            $this->assertSame("x'); DELETE FROM people; -- ", $added['name']);
        }
        $this->assertStringNotContainsString(self::SECRET, $this->fetch($path));
    }

    public function scriptPayloadCases()
    {
        $payload = '"\'><script>alert(1)</script>';
        return array(
            'q' => array('?q=' . urlencode('name:' . $payload)),
            'q column' => array('?q=' . urlencode($payload . ':x')),
            'q that finds a row, in the links' => array('?q=' . urlencode('name:<script>alert(2)')
                . '&sort=' . urlencode($payload . ':asc')),
            'sort' => array('?sort=' . urlencode($payload . ':' . $payload)),
            'entry' => array('?entry=' . urlencode('1' . $payload)),
            'edit id' => array('?action=edit&id=' . urlencode($payload)),
            'delete id' => array('?action=del&id=' . urlencode($payload)),
        );
    }

    /** @dataProvider scriptPayloadCases */
    public function testScriptPayloadsNeverComeOutUnescaped($query)
    {
        self::sql("INSERT INTO people (name, city) VALUES ('<script>alert(2)</script>', '<img src=x onerror=alert(3)>')");
        $path = $this->publish(self::settings(), 'payload');
        $body = $this->fetch($path . $query);
        $this->assertStringNotContainsString('<script>alert', $body);
        $this->assertStringNotContainsString('<img', $body);
        $this->assertStringNotContainsString('"\'>', $body);
    }

    public function testPostedPayloadInTheDatabaseErrorTextIsEscaped()
    {
        $path = $this->publish(self::settings(), 'errorpayload');
        $this->postForm($path, array(array('action', 'save'), array('id', ''), array('name', 'x'),
            array('born', '<script>alert(1)</script>')));
        $listing = $this->view($path);
        $this->assertStringStartsWith('<div class="alert alert-danger alert-dismissible fade show" role="alert">MySQL Error:', $listing);
        $this->assertStringContainsString("'&lt;script&gt;alert(1)&lt;/script&gt;'", $listing);
        $this->assertStringNotContainsString('<script>alert', $listing);
    }

    public function testTextKeysAreEscapedInLinksScriptAndCells()
    {
        self::sql('DROP TABLE IF EXISTS codes');
        self::sql('CREATE TABLE codes (code VARCHAR(40) PRIMARY KEY, label VARCHAR(40)) CHARACTER SET utf8mb4');
        $key = "a b\"c'd<e>&f\\g";
        $insert = self::db()->prepare('INSERT INTO codes VALUES (?, ?)');
        $label = 'x';
        $insert->bind_param('ss', $key, $label);
        $insert->execute();
        $settings = self::settings(array('table' => 'codes', 'primary_key' => 'code', 'fields' => array(
            self::field('code', 'Code', 'editbox', 'no', 'yes', '40', ''),
            self::field('label', 'Label', 'editbox', 'no', 'yes', '40', ''),
        )));
        $path = $this->publish($settings, 'codes');
        $content = $this->view($path);
        $this->assertStringContainsString("\n" . Markup::row(array('a b&quot;c&#039;d&lt;e&gt;&amp;f\\g', 'x'), urlencode($key),
            array('confirm' => "&#039;" . urlencode($key) . "&#039;")), $content);

        // The form opened through that link shows the record; deleting through the script's address removes it.
        $this->assertStringContainsString('value="a b&quot;c&#039;d&lt;e&gt;&amp;f\\g"', $this->view($path . '?action=edit&id=' . urlencode($key)));
        $deleted = $this->view($path . '?action=del&id=' . urlencode($key));
        $this->assertStringStartsWith(Markup::successAlert('Deleted: Code => a b&quot;c&#039;d&lt;e&gt;&amp;f\\g'), $deleted);
        $this->assertSame(array(), self::rows('SELECT * FROM codes'));
    }

    public function testKeyThatOnlyStartsAsANumberIsQuotedForTheDeleteCall()
    {
        // Written bare, "5" followed by a line break would be the number 5 to the script: the delete would hit key 5.
        self::sql('DROP TABLE IF EXISTS codes');
        self::sql('CREATE TABLE codes (code VARCHAR(40) PRIMARY KEY, label VARCHAR(40)) CHARACTER SET utf8mb4');
        self::sql("INSERT INTO codes VALUES ('5', 'plain'), ('5\\n', 'line break')");
        $path = $this->publish(self::settings(array('table' => 'codes', 'primary_key' => 'code', 'fields' => array(
            self::field('code', 'Code', 'editbox', 'no', 'yes', '40', ''),
            self::field('label', 'Label', 'editbox', 'no', 'yes', '40', ''),
        ))), 'numberlike');
        $content = $this->view($path);
        $this->assertStringContainsString(Markup::row(array("5\n", 'line break'), '5%0A', array('confirm' => '&#039;5%0A&#039;')),
            $content);
        $this->assertStringContainsString(Markup::row(array('5', 'plain'), '5'), $content);
    }

    public function crossSiteCases()
    {
        // request headers, whether the request is refused
        return array(
            'fetch metadata: another site' => array(array('Sec-Fetch-Site: cross-site'), true),
            'origin of another host' => array(array('Origin: http://evil.example'), true),
            'origin of another host with our port' => array(array('Origin: http://evil.example:8461'), true),
            'opaque origin' => array(array('Origin: null'), true),
            'same origin' => array(array('Sec-Fetch-Site: same-origin', 'Origin: http://127.0.0.1:8461'), false),
            'same site' => array(array('Sec-Fetch-Site: same-site'), false),
            'typed into the address bar' => array(array('Sec-Fetch-Site: none'), false),
            'neither header' => array(array(), false),
        );
    }

    /** @dataProvider crossSiteCases */
    public function testDeleteFromAnotherSiteIsRefused(array $headers, $refused)
    {
        $path = $this->publish(self::settings(), 'crossdelete');
        $content = $this->view($path . '?action=del&id=2', $headers);
        if ($refused) {
            $this->assertStringStartsWith(self::refusedAlert() . '<div class="header">', $content);
            $this->assertCount(3, self::rows('SELECT * FROM people'));
        } else {
            $this->assertStringStartsWith(Markup::successAlert('Deleted: No. => 2'), $content);
            $this->assertCount(2, self::rows('SELECT * FROM people'));
        }
    }

    /** @dataProvider crossSiteCases */
    public function testSaveFromAnotherSiteIsRefused(array $headers, $refused)
    {
        $path = $this->publish(self::settings(), 'crosssave');
        $before = self::tablesState();
        $this->postForm($path, array(array('action', 'save'), array('editrecord', '1'), array('id', '2'),
            array('name', 'Changed'), array('city', 'Bergen'), array('kind', 'a'), array('born', '2000-01-01')), $headers);
        $listing = $this->view($path);
        if ($refused) {
            $this->assertSame($before, self::tablesState());
            $this->assertStringStartsWith(self::refusedAlert() . '<div class="header">', $listing);
        } else {
            $this->assertSame('Changed', self::rows('SELECT name FROM people WHERE id = 2')[0]['name']);
            $this->assertStringStartsWith(Markup::successAlert('Saved: No. => 2'), $listing);
        }
    }

    public function testFilterHoldsForListingEditingUpdatesAndDeletes()
    {
        $path = $this->publish(self::settings(array('filter' => "'`active` = 1'")), 'filtered');
        $before = self::tablesState();
        $this->postForm($path, array(array('action', 'save'), array('editrecord', '1'), array('id', '2'),
            array('name', 'Changed'), array('city', 'Bergen'), array('kind', 'a'), array('active', '1'), array('born', '2000-01-01')));
        $this->assertSame($before, self::tablesState());
        $this->assertStringStartsWith(Markup::dangerAlert('MySQL Error:No record with this key was found; nothing was saved.'),
            $this->view($path));

        $this->view($path . '?action=del&id=2');
        $this->assertSame($before, self::tablesState());
        $this->assertSame(array('3', '1'), self::listedKeys($this->view($path)));

        // A row inside the filter is saved as usual.
        $this->postForm($path, array(array('action', 'save'), array('editrecord', '1'), array('id', '3'),
            array('name', 'Cyd'), array('city', 'Cork'), array('kind', 'a'), array('active', '1'), array('born', '2000-01-01')));
        $this->assertSame('Cyd', self::rows('SELECT name FROM people WHERE id = 3')[0]['name']);
    }

    public function missingKeyCases()
    {
        return array(
            'no key entry' => array(array()),
            'empty key' => array(array(array('id', ''))),
        );
    }

    /** @dataProvider missingKeyCases */
    public function testSaveOfAnExistingRecordWithoutKeyWritesNothing(array $key)
    {
        $path = $this->publish(self::settings(), 'nokey');
        $before = self::tablesState();
        $this->postForm($path, array_merge(array(array('action', 'save'), array('editrecord', '1')), $key,
            array(array('name', 'Changed'), array('city', 'Nowhere'))));
        $this->assertSame($before, self::tablesState());
        $this->assertStringStartsWith(Markup::dangerAlert('MySQL Error:The record to save has no key value; nothing was saved.'),
            $this->view($path));
    }

    public function testSaveThroughAnAddressWritesNothing()
    {
        $path = $this->publish(self::settings(), 'getsave');
        $before = self::tablesState();
        $this->assertSame("<script>window.location='$path'</script>", $this->view($path . '?action=save&name=x'));
        $this->assertSame($before, self::tablesState());
        $this->assertStringStartsWith(Markup::dangerAlert('MySQL Error:The record form was not posted; nothing was saved.'),
            $this->view($path));
    }

    public function testSaveOfAKeyThatIsGoneReportsFailure()
    {
        $path = $this->publish(self::settings(), 'gone');
        $this->postForm($path, array(array('action', 'save'), array('editrecord', '1'), array('id', '99'),
            array('name', 'Ghost'), array('city', 'Nowhere'), array('kind', 'a'), array('born', '2000-01-01')));
        $this->assertStringStartsWith(Markup::dangerAlert('MySQL Error:No record with this key was found; nothing was saved.'),
            $this->view($path));
        $this->assertCount(3, self::rows('SELECT * FROM people'));
    }
}
