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
        self::sql('DROP TRIGGER IF EXISTS people_refuse');
        self::sql("CREATE TRIGGER people_refuse BEFORE INSERT ON people FOR EACH ROW IF NEW.city = 'x' THEN"
            . " SET NEW.id = (SELECT CONCAT('a', NEW.name) FROM DUAL WHERE NEW.name <> ''); END IF");
        try {
            $path = $this->publish(self::settings(), 'errorpayload');
            $answer = self::objectOutput($this->postForm($path, array(array('action', 'save'), array('id', ''),
                array('name', '<script>alert(1)</script>'), array('city', 'x'), array('born', '<script>alert(2)</script>'))));
            $this->assertStringStartsWith('<div class="alert alert-danger alert-dismissible fade show" role="alert">', $answer);
            $this->assertStringContainsString('&lt;script&gt;alert(', $answer);
            $this->assertStringNotContainsString('<script>alert', $answer);
        } finally {
            self::sql('DROP TRIGGER IF EXISTS people_refuse');
        }
    }

    private static function codesSettings()
    {
        return self::settings(array('table' => 'codes', 'primary_key' => 'code', 'fields' => array(
            self::field('code', 'Code', 'editbox', 'no', 'yes', '40', ''),
            self::field('label', 'Label', 'editbox', 'no', 'yes', '40', ''),
        )));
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
        $path = $this->publish(self::codesSettings(), 'codes');
        $content = $this->view($path);
        $this->assertStringContainsString("\n" . Markup::row(array('a b&quot;c&#039;d&lt;e&gt;&amp;f\\g', 'x'), urlencode($key),
            array('script' => $path, 'confirm' => "&#039;" . urlencode($key) . "&#039;", 'raw' => $key)), $content);

        // The form opened through that link shows the record; its delete form removes it.
        $this->assertStringContainsString('value="a b&quot;c&#039;d&lt;e&gt;&amp;f\\g"', $this->view($path . '?action=edit&id=' . urlencode($key)));
        $deleted = $this->deleteThroughListing($path, $key);
        $this->assertStringStartsWith(Markup::successAlert('Deleted: Code => a b&quot;c&#039;d&lt;e&gt;&amp;f\\g'), $deleted);
        $this->assertSame(array(), self::rows('SELECT * FROM codes'));
    }

    public function testKeyThatOnlyStartsAsANumberIsQuotedForTheDeleteCall()
    {
        // Written bare, "5" followed by a line break would be the number 5 to the script.
        self::sql('DROP TABLE IF EXISTS codes');
        self::sql('CREATE TABLE codes (code VARCHAR(40) PRIMARY KEY, label VARCHAR(40)) CHARACTER SET utf8mb4');
        self::sql("INSERT INTO codes VALUES ('5', 'plain'), ('5\\n', 'line break')");
        $path = $this->publish(self::codesSettings(), 'numberlike');
        $content = $this->view($path);
        $this->assertStringContainsString(Markup::row(array("5\n", 'line break'), '5%0A', array('script' => $path,
            'confirm' => '&#039;5%0A&#039;')), $content);
        $this->assertStringContainsString(Markup::row(array('5', 'plain'), '5', array('script' => $path)), $content);
    }

    public function crossSiteCases()
    {
        $own = 'http://127.0.0.1:' . getenv('TABULON_TEST_HTTP_PORT');
        // request headers, whether the request is refused
        return array(
            'fetch metadata: another site' => array(array('Sec-Fetch-Site: cross-site'), true),
            'fetch metadata: the same site, another origin' => array(array('Sec-Fetch-Site: same-site'), true),
            'fetch metadata: no initiator' => array(array('Sec-Fetch-Site: none'), true),
            'origin of another host' => array(array('Origin: http://evil.example'), true),
            'origin of another host with our port' => array(array('Origin: http://evil.example:' . getenv('TABULON_TEST_HTTP_PORT')), true),
            'origin of another port' => array(array('Origin: http://127.0.0.1:1'), true),
            'origin of another scheme' => array(array('Origin: https://127.0.0.1:' . getenv('TABULON_TEST_HTTP_PORT')), true),
            'opaque origin' => array(array('Origin: null'), true),
            'referer of another site' => array(array('Referer: http://evil.example/page.html'), true),
            'referer of another port' => array(array('Referer: http://127.0.0.1:1/crossdelete.php'), true),
            'same origin' => array(array('Sec-Fetch-Site: same-origin', 'Origin: ' . $own), false),
            'referer of the page itself' => array(array('Referer: ' . $own . '/crossdelete.php?entry=0'), false),
            'neither header (an old browser, a plain client)' => array(array(), false),
        );
    }

    private function assertRefusedListing($content)
    {
        $this->assertStringStartsWith(self::refusedAlert() . Markup::FOCUS . '<div class="header">', $content);
    }

    /** @dataProvider crossSiteCases */
    public function testDeleteFromAnotherSiteIsRefused(array $headers, $refused)
    {
        $path = $this->publish(self::settings(), 'crossdelete');
        $before = self::tablesState();
        $content = $this->followRedirect($this->postForm($path, array(array('action', 'del'),
            array('tabulon_key', self::encodeKey('2'))), $headers));
        if ($refused) {
            $this->assertRefusedListing($content);
            $this->assertSame($before, self::tablesState());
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
        $answer = $this->postForm($path, array(array('action', 'save'), array('editrecord', '1'), array('id', '2'),
            array('name', 'Changed'), array('city', 'Bergen'), array('kind', 'a'), array('born', '2000-01-01')), $headers);
        $listing = $this->followRedirect($answer);
        if ($refused) {
            $this->assertSame($before, self::tablesState());
            $this->assertRefusedListing($listing);
        } else {
            $this->assertSame('Changed', self::rows('SELECT name FROM people WHERE id = 2')[0]['name']);
            $this->assertStringStartsWith(Markup::successAlert('Saved: No. => 2'), $listing);
        }
    }

    public function tokenCases()
    {
        // the token posted: null for none, 'other' for another session's
        return array('none' => array(null), 'empty' => array(''), 'wrong' => array(str_repeat('0', 32)),
            'another session' => array('other'), 'a list' => array('list'));
    }

    // A post of the page's own origin without this session's token changes nothing; a save keeps what was typed.
    /** @dataProvider tokenCases */
    public function testChangesWithoutTheSessionsTokenAreRefused($token)
    {
        $path = $this->publish(self::settings(), 'token');
        $this->token($path);
        $pairs = array();
        if ($token === 'other') {
            $pairs[] = array('tabulon_token', $this->token($path, self::newClient()));
        } elseif ($token === 'list') {
            $pairs[] = array('tabulon_token[]', $this->token($path));
        } elseif ($token !== null) {
            $pairs[] = array('tabulon_token', $token);
        }
        $before = self::tablesState();
        $expired = Markup::dangerAlert('This form has expired or did not come from this page; nothing was changed. Please try again.');
        $deleted = $this->followRedirect($this->postRaw($path, array_merge(array(array('action', 'del'),
            array('tabulon_key', self::encodeKey('2'))), $pairs)));
        $this->assertStringStartsWith($expired . Markup::FOCUS . '<div class="header">', $deleted);
        $answer = self::objectOutput($this->postRaw($path, array_merge(array(array('action', 'save'), array('editrecord', '1'),
            array('tabulon_key', self::encodeKey('2')), array('name', 'Typed')), $pairs)));
        $this->assertStringStartsWith($expired . Markup::FOCUS . '<form method="post"', $answer);
        $this->assertStringContainsString('value="Typed"', $answer);
        $this->assertSame($before, self::tablesState());
    }

    public function testDeleteThroughAnAddressChangesNothing()
    {
        $path = $this->publish(self::settings(), 'getdelete');
        $before = self::tablesState();
        $this->assertSame("<script>window.location.replace('$path')</script>", $this->view($path . '?action=del&id=2'));
        $this->assertRefusedListing($this->view($path));
        $this->assertSame($before, self::tablesState());
    }

    public function testSaveThroughAnAddressWritesNothing()
    {
        $path = $this->publish(self::settings(), 'getsave');
        $before = self::tablesState();
        $this->assertSame("<script>window.location.replace('$path')</script>", $this->view($path . '?action=save&name=x'));
        $this->assertSame($before, self::tablesState());
        $this->assertRefusedListing($this->view($path));
    }

    // After a change the browser goes on to the listing in place of the post: reloading that listing (or going
    // Back to it) is an ordinary listing, and the change is not made again.
    public function testTheAnswerToAChangeReplacesThePost()
    {
        $path = $this->publish(self::settings(), 'replace');
        $answer = self::objectOutput($this->postForm($path . '?entry=0&sort=name:asc', array(array('action', 'del'),
            array('tabulon_key', self::encodeKey('2')))));
        $this->assertSame("<script>window.location.replace('$path?sort=name:ASC')</script>", $answer);
        self::sql("INSERT INTO people (id, name) VALUES (2, 'Again')");
        $this->view($path . '?sort=name:ASC');
        $this->view($path . '?sort=name:ASC');
        $this->assertSame('Again', self::rows('SELECT name FROM people WHERE id = 2')[0]['name']);
    }

    public function testFilterHoldsForListingEditingUpdatesAndDeletes()
    {
        $path = $this->publish(self::settings(array('filter' => "'`active` = 1'")), 'filtered');
        $before = self::tablesState();
        $answer = self::objectOutput($this->postForm($path, array(array('action', 'save'), array('editrecord', '1'),
            array('id', '2'), array('name', 'Changed'), array('city', 'Bergen'), array('kind', 'a'), array('active', '1'),
            array('born', '2000-01-01'))));
        $this->assertSame($before, self::tablesState());
        $this->assertStringStartsWith(Markup::dangerAlert('This record was deleted, or no longer belongs to this page, while'
            . ' you edited it; nothing was saved.'), $answer);

        $deleted = $this->followRedirect($this->postForm($path, array(array('action', 'del'), array('tabulon_key', self::encodeKey('2')))));
        $this->assertStringStartsWith(Markup::dangerAlert('No record with this key was found; nothing was deleted.'), $deleted);
        $this->assertSame($before, self::tablesState());
        $this->assertSame(array('3', '1'), self::listedKeys($this->view($path)));

        // A row inside the filter is saved as usual.
        $this->postForm($path, array(array('action', 'save'), array('editrecord', '1'), array('id', '3'),
            array('name', 'Cyd'), array('city', 'Cork'), array('kind', 'a'), array('active', '1'), array('born', '2000-01-01')));
        $this->assertSame('Cyd', self::rows('SELECT name FROM people WHERE id = 3')[0]['name']);
    }

    // The filter is a fence for writing too: no row may be added outside it, nor moved out of it by an edit.
    public function testWritesOutsideTheFilterAreUndone()
    {
        $path = $this->publish(self::settings(array('filter' => "'`kind` = \\'a\\''")), 'fence');
        self::sql("UPDATE people SET kind = 'a'");
        $before = self::tablesState();
        $outside = Markup::dangerAlert("The record would not belong to this page (it does not meet the page&#039;s filter);"
            . ' nothing was saved.');
        $outside = str_replace('&#039;', "'", $outside);
        $cases = array(
            'a new record outside' => array('?action=new', array('name' => 'Planted', 'kind' => 'b')),
            'an edit that moves the row out' => array('?action=edit&id=1', array('kind' => 'b')),
        );
        foreach ($cases as $name => $case) {
            $answer = $this->submitForm($path . $case[0], $case[1]);
            $this->assertStringStartsWith($outside . Markup::FOCUS . '<form method="post"', $answer, $name);
            $this->assertSame($before, self::tablesState(), $name);
        }
        $this->followRedirect($this->submitForm($path . '?action=new', array('name' => 'Inside', 'kind' => 'a')));
        $this->assertSame(array(array('kind' => 'a')), self::rows("SELECT kind FROM people WHERE name = 'Inside'"));
    }

    public function missingKeyCases()
    {
        return array(
            'no key entry' => array(array()),
            'a key that is no encoding of bytes' => array(array(array('tabulon_key', '*'))),
        );
    }

    /** @dataProvider missingKeyCases */
    public function testSaveOfAnExistingRecordWithoutKeyWritesNothing(array $key)
    {
        $path = $this->publish(self::settings(), 'nokey');
        $before = self::tablesState();
        $answer = self::objectOutput($this->postForm($path, array_merge(array(array('action', 'save'), array('editrecord', '1')), $key,
            array(array('name', 'Changed'), array('city', 'Nowhere')))));
        $this->assertSame($before, self::tablesState());
        $this->assertStringStartsWith(Markup::dangerAlert('The record to save has no key value; nothing was saved.'), $answer);
    }

    public function testSaveOfAKeyThatIsGoneReportsFailure()
    {
        $path = $this->publish(self::settings(), 'gone');
        $answer = self::objectOutput($this->postForm($path, array(array('action', 'save'), array('editrecord', '1'),
            array('tabulon_key', self::encodeKey('99')), array('name', 'Ghost'), array('city', 'Nowhere'), array('kind', 'a'),
            array('born', '2000-01-01'))));
        $this->assertStringStartsWith(Markup::dangerAlert('This record was deleted, or no longer belongs to this page, while'
            . ' you edited it; nothing was saved.'), $answer);
        $this->assertStringContainsString('value="Ghost"', $answer);
        $this->assertCount(3, self::rows('SELECT * FROM people'));
    }

    // A post with no field of the page writes nothing, not even an empty record.
    public function testPostWithoutAnyFieldWritesNothing()
    {
        $path = $this->publish(self::settings(), 'bare');
        $before = self::tablesState();
        $answer = self::objectOutput($this->postForm($path, array(array('action', 'save'), array('other', 'x'))));
        $this->assertStringStartsWith(Markup::dangerAlert('The form carried no field of this page; nothing was saved.'), $answer);
        $this->assertSame($before, self::tablesState());
    }

    // Bodies beyond what the server takes are refused before they are read whole; nothing changes.
    public function testOversizedBodiesAreRefused()
    {
        $path = $this->publish(self::settings(), 'oversized');
        $token = $this->token($path);
        $before = self::tablesState();
        // 100,000 names that all differ: more than max_input_vars.
        $names = 'action=save&editrecord=1&tabulon_token=' . $token . '&tabulon_key=' . self::encodeKey('1') . '&name=Changed';
        for ($i = 0; $i < 100000; $i++) {
            $names .= '&n' . $i . '=';
        }
        // Over post_max_size.
        $large = 'action=save&tabulon_token=' . $token . '&name=' . str_repeat('x', 9 * 1024 * 1024);
        $cases = array(
            'too many names' => array($names, 'The form has more fields than this server takes; nothing was saved.'),
            'too large' => array($large, 'The form is larger than this server takes; nothing was saved.'),
        );
        foreach ($cases as $name => $case) {
            list($status, $body) = $this->client->postBody($path, $case[0]);
            $this->assertSame(200, $status, $name);
            // PHP itself warns of the body it would not take, before the page starts.
            $output = self::objectOutput($body);
            $this->assertStringStartsWith("<script>window.location.replace('$path')</script>", $output, $name);
            $this->assertStringStartsWith(Markup::dangerAlert($case[1]), $this->view($path), $name);
            $this->assertSame($before, self::tablesState(), $name);
        }
    }

    // The designer's texts land in attributes and options escaped; an option with markup can be chosen and saved.
    public function testDesignerTextsAreEscapedWhereTheyLand()
    {
        $fields = self::settings()['fields'];
        $fields[1]['description'] = 'Say "hi" & go';
        $fields[1]['extra'] = '5"';
        $fields[3]['extra'] = 'a<b,c&d,"e"';
        $labels = self::settings()['labels'];
        $labels['search'] = 'Find "it" <now>';
        $labels['save'] = 'Save "it"';
        $path = $this->publish(self::settings(array('fields' => $fields, 'labels' => $labels)), 'designer');
        $form = $this->view($path . '?action=new');
        $this->assertStringContainsString('placeholder="Say &quot;hi&quot; &amp; go" value="" maxlength="5&quot;"', $form);
        $this->assertStringContainsString('<option value="a&lt;b">a&lt;b</option><option value="c&amp;d">c&amp;d</option>'
            . '<option value="&quot;e&quot;">&quot;e&quot;</option>', $form);
        $this->assertStringContainsString('<button class="button" type="submit" value="Save &quot;it&quot;" onclick="this.form.noValidate = true;">Save "it"</button>', $form);
        $this->assertStringContainsString('placeholder="Find &quot;it&quot; &lt;now&gt;"', $this->view($path));

        $this->followRedirect($this->submitForm($path . '?action=edit&id=1', array('kind' => 'a<b')));
        $this->assertSame('a<b', self::rows('SELECT kind FROM people WHERE id = 1')[0]['kind']);
    }
}
