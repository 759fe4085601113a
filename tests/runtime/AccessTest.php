<?php
// Who may change what: actions the page does not allow, read-only fields, the site's change condition and row
// condition, conditions that fail, and a read-only page that keeps no session.

class AccessTest extends RuntimeTestCase
{
    protected function setUp(): void
    {
        parent::setUp();
        self::createPeople(array(array('Ann', 'Oslo', null, 1), array('Bob', 'Bergen', null, 0), array('Cid', 'Oslo', null, 1)));
        // The site's own login: a session flag, as a site's login page would set it.
        file_put_contents(getenv('TABULON_TEST_DOCROOT') . '/login.php',
            "<?php\nsession_start();\nif (isset(\$_GET['out'])) { unset(\$_SESSION['staff']); } else { \$_SESSION['staff'] = 1; }\necho 'ok';\n");
    }

    private static function people()
    {
        return self::rows('SELECT * FROM people ORDER BY id');
    }

    private static function sessionFiles()
    {
        return count(glob(dirname(getenv('TABULON_TEST_DOCROOT')) . '/sessions/sess_*'));
    }

    // A valid token of the client's session, from a page that allows every change.
    private function sessionToken()
    {
        return $this->token($this->publish(self::settings(), 'access-open'));
    }

    private static function edit($id, array $more = array())
    {
        return array_merge(array(array('action', 'save'), array('editrecord', '1'), array('tabulon_key', self::encodeKey($id))),
            $more);
    }

    private static function assertRefused($message, $body)
    {
        self::assertStringContainsString(Markup::dangerAlert($message), $body);
        self::assertStringNotContainsString('<form method="post" accept-charset="UTF-8"', $body, 'no record form');
    }

    public function refusedCases()
    {
        $added = array(array('action', 'save'), array('name', 'Zed'), array('city', 'Oslo'));
        return array(
            'save new' => array(array('allow_add' => false), $added, 'Adding records is not allowed on this page; nothing was changed.'),
            'save edit' => array(array('allow_edit' => false), self::edit('1', array(array('name', 'Changed'))),
                'Changing records is not allowed on this page; nothing was changed.'),
            'delete' => array(array('allow_delete' => false), array(array('action', 'del'), array('tabulon_key', self::encodeKey('1'))),
                'Deleting records is not allowed on this page; nothing was changed.'),
            'a read-only field edited' => array(array('read_only_fields' => array('city')),
                self::edit('1', array(array('name', 'Ann'), array('city', 'Elsewhere'))), 'City cannot be changed on this page; nothing was saved.'),
            'a read-only field given to a new record' => array(array('read_only_fields' => array('city')), $added,
                'City cannot be changed on this page; nothing was saved.'),
        );
    }

    /** @dataProvider refusedCases */
    public function testAnActionThePageDoesNotAllowChangesNothingAndIsRefusedInWords($access, $pairs, $message)
    {
        $token = $this->sessionToken();
        $page = $this->publish(self::settings($access), 'access-refused');
        $before = self::people();
        $pairs[] = array('tabulon_token', $token);
        $body = self::objectOutput($this->postRaw($page, $pairs));
        self::assertRefused($message, $body);
        $this->assertSame($before, self::people());
        // The refusal is the answer itself: nothing waits in the session for the next listing.
        $this->assertStringNotContainsString('alert-danger', $this->view($page));
    }

    public function testTheMarkupOffersOnlyWhatThePageAllows()
    {
        $token = $this->sessionToken();
        $page = $this->publish(self::settings(array('allow_add' => false, 'allow_delete' => false)), 'access-edit-only');
        $listing = $this->view($page);
        $this->assertStringNotContainsString('action=new', $listing);
        $this->assertStringNotContainsString('Add Record', $listing);
        $this->assertStringNotContainsString('value="del"', $listing);
        $this->assertStringContainsString('&action=edit&id=1"', $listing);
        self::assertRefused('Adding records is not allowed on this page; nothing was changed.', $this->view($page . '?action=new'));

        $page = $this->publish(self::settings(array('allow_edit' => false)), 'access-no-edit');
        $listing = $this->view($page);
        $this->assertStringNotContainsString('action=edit', $listing);
        $this->assertStringContainsString('value="del"', $listing);
        self::assertRefused('Changing records is not allowed on this page; nothing was changed.', $this->view($page . '?action=edit&id=1'));
        $this->assertNotEmpty($token);
    }

    public function testAReadOnlyFieldIsShownAsTextAndNeverWritten()
    {
        $page = $this->publish(self::settings(array('read_only_fields' => array('city', 'active'))), 'access-read-only-field');
        $form = $this->view($page . '?action=edit&id=1');
        $this->assertStringContainsString(Markup::formRow('City', 'Oslo'), $form);
        $this->assertStringContainsString(Markup::formRow('Active', 'yes'), $form);
        $this->assertStringNotContainsString('name="city"', $form);
        $this->assertStringNotContainsString('name="active"', $form);
        // The browser's own form, with the name changed: saved, and the read-only fields as they were.
        $saved = $this->followRedirect($this->submitForm($page . '?action=edit&id=1', array('name' => 'Anne')));
        $this->assertStringContainsString('Saved', $saved);
        $this->assertSame(array('Anne', 'Oslo', '1'), array_values(self::rows('SELECT name, city, active FROM people WHERE id = 1')[0]));
        // A new record leaves them to the database's defaults.
        $this->followRedirect($this->submitForm($page . '?action=new', array('name' => 'Dag')));
        $this->assertSame(array(array('city' => null, 'active' => '0')), self::rows("SELECT city, active FROM people WHERE name = 'Dag'"));
    }

    public function testTheChangeConditionMakesThePageReadOnlyUntilTheSiteSaysOtherwise()
    {
        $page = $this->publish(self::settings(array('change_condition' => "!empty(\$_SESSION['staff'])")), 'access-staff');
        $listing = $this->view($page);
        foreach (array('action=new', 'action=edit', 'value="del"', 'tabulon_token') as $control) {
            $this->assertStringNotContainsString($control, $listing);
        }
        $this->assertSame(array(), $this->client->cookieNames(), 'an anonymous visitor gets no cookie');

        // A session of the site's without the flag: still read-only, hand-made changes refused.
        $token = $this->sessionToken();
        $before = self::people();
        self::assertRefused('Deleting records is not allowed on this page; nothing was changed.', self::objectOutput(
            $this->postRaw($page, array(array('action', 'del'), array('tabulon_key', self::encodeKey('2')), array('tabulon_token', $token)))));
        $this->assertSame($before, self::people());

        $this->fetch('/login.php');
        $listing = $this->view($page);
        $this->assertStringContainsString('action=new', $listing);
        $this->assertStringContainsString('value="del"', $listing);
        $this->assertSame(array(), array_diff(array('1', '3'), self::listedKeys($this->deleteThroughListing($page, '2'))));
        $this->assertCount(2, self::people());

        $this->fetch('/login.php?out=1');
        $this->assertStringNotContainsString('value="del"', $this->view($page));
    }

    public function testTheRowConditionFencesEditsDeletesAndNewRecords()
    {
        $page = $this->publish(self::settings(array('row_condition' => "\"city = 'Oslo'\"")), 'access-rows');
        $listing = $this->view($page);
        $this->assertStringContainsString('&action=edit&id=1"', $listing);
        $this->assertStringContainsString('&action=edit&id=3"', $listing);
        $this->assertStringNotContainsString('&action=edit&id=2"', $listing, 'Bergen is not this visitor\'s');
        $this->assertStringNotContainsString('value="' . self::encodeKey('2') . '"', $listing);
        $this->assertStringContainsString('value="' . self::encodeKey('1') . '"', $listing);
        self::assertRefused('This record is not one you may change; nothing was changed.', $this->view($page . '?action=edit&id=2'));

        $token = $this->token($page);
        $before = self::people();
        $cases = array(
            'an edit of a row outside' => array(self::edit('2', array(array('name', 'Robert'))),
                'This record is not one you may change, or it was deleted while you edited it; nothing was saved.'),
            'a delete of a row outside' => array(array(array('action', 'del'), array('tabulon_key', self::encodeKey('2'))),
                'No record with this key was found among those you may change; nothing was deleted.'),
            'an edit that moves a row out' => array(self::edit('1', array(array('city', 'Bergen'))),
                'The record would not be one of those you may change; nothing was saved.'),
            'a new record outside' => array(array(array('action', 'save'), array('name', 'Eve'), array('city', 'Bergen')),
                'The record would not be one of those you may change; nothing was saved.'),
        );
        foreach ($cases as $case => $request) {
            list($pairs, $message) = $request;
            $pairs[] = array('tabulon_token', $token);
            $body = $this->postRaw($page, $pairs);
            if (strpos($body, 'window.location.replace') !== false) {
                $body = $this->followRedirect($body);
            }
            $this->assertStringContainsString(Markup::dangerAlert($message), $body, $case);
            $this->assertSame($before, self::people(), $case);
        }
        $this->followRedirect($this->postRaw($page, array(array('action', 'save'), array('name', 'Eve'), array('city', 'Oslo'),
            array('tabulon_token', $token))));
        $this->assertCount(4, self::people(), 'a new record inside is saved');
    }

    public function failingConditions()
    {
        return array(
            'a change condition that throws' => array(array('change_condition' => "(function () { throw new RuntimeException('login service down'); })()"),
                'a condition of the page threw: login service down'),
            'a row condition that throws' => array(array('row_condition' => 'intdiv(1, 0)'), 'a condition of the page threw: Division by zero'),
            'a row condition naming no column' => array(array('row_condition' => "'owner_id = 7'"),
                "the database refused the row condition: Unknown column 'owner_id'"),
            'a row condition that is no SQL' => array(array('row_condition' => "'city = '"), 'the database refused the row condition: You have an error'),
        );
    }

    /** @dataProvider failingConditions */
    public function testAConditionThatFailsLeavesThePageClosed($access, $logged)
    {
        $token = $this->sessionToken();
        $page = $this->publish(self::settings($access), 'access-failing');
        $alert = Markup::dangerAlert('This page cannot tell at the moment which changes you may make, so it allows none.'
            . ' Please try again later.');
        $listing = $this->view($page);
        $this->assertStringContainsString($alert, $listing);
        foreach (array('action=new', 'action=edit', 'value="del"') as $control) {
            $this->assertStringNotContainsString($control, $listing);
        }
        $before = self::people();
        foreach (array(self::edit('1', array(array('name', 'Changed'))), array(array('action', 'del'), array('tabulon_key', self::encodeKey('1'))))
                 as $pairs) {
            $pairs[] = array('tabulon_token', $token);
            $this->assertStringContainsString($alert, $this->postRaw($page, $pairs));
        }
        $this->assertSame($before, self::people());
        $this->assertStringContainsString('Tabulon: ' . $logged, file_get_contents(getenv('TABULON_TEST_SERVER_LOG')));
    }

    public function testAPageThatChangesNothingKeepsNoSession()
    {
        $page = $this->publish(self::settings(array('allow_add' => false, 'allow_edit' => false, 'allow_delete' => false)),
            'access-read-only');
        $files = self::sessionFiles();
        $first = $this->view($page);
        foreach (array('?sort=name:asc', '?q=name:A', '?action=edit&id=1', '?action=new', '?entry=10') as $query) {
            $this->fetch($page . $query);
        }
        $this->client->post($page, array(array('action', 'del'), array('tabulon_key', self::encodeKey('1'))));
        $this->assertSame(array(), $this->client->cookieNames(), 'no Set-Cookie');
        $this->assertSame($files, self::sessionFiles(), 'no session file');
        $this->assertCount(3, self::people());
        // The listing is the same for every anonymous visitor, so a cache may keep it.
        $this->assertSame($first, $this->view($page, array(), self::newClient()));
        $this->assertStringNotContainsString('tabulon_token', $first);

        // With a change condition, a visitor without the site's session cookie gets none either.
        $page = $this->publish(self::settings(array('change_condition' => "!empty(\$_SESSION['staff'])")), 'access-anonymous');
        $anonymous = self::newClient();
        $this->view($page, array(), $anonymous);
        $this->view($page . '?action=new', array(), $anonymous);
        $this->assertSame(array(), $anonymous->cookieNames());
        $this->assertSame($files, self::sessionFiles());
        // Even when the condition holds: without the session there is no token to keep, so no control either.
        $page = $this->publish(self::settings(array('change_condition' => 'true')), 'access-no-session');
        $listing = $this->view($page, array(), $anonymous);
        $this->assertStringNotContainsString('value="del"', $listing);
        $this->assertStringNotContainsString('action=new', $listing);
        $this->assertSame(array(), $anonymous->cookieNames());
        $this->assertStringContainsString('Tabulon: the change condition holds, but the visitor has no session',
            file_get_contents(getenv('TABULON_TEST_SERVER_LOG')));
    }
}
