<?php
// The session of a visitor stays small and free: refused requests of other sites leave one alert of each kind
// however many come, and the session is closed before the database work, so that a second tab of the same
// visitor runs while the first one waits for the database.

class SessionTest extends RuntimeTestCase
{
    const FOREIGN = 'A request from another site was refused; nothing was changed.';
    const EXPIRED = 'This form has expired or did not come from this page; nothing was changed. Please try again.';

    private function sessionFile()
    {
        return getenv('TABULON_TEST_SESSIONS') . '/sess_' . $this->client->cookie(session_name());
    }

    public function testRefusedRequestsOfOtherSitesWaitOnceAndTheSessionStaysSmall()
    {
        self::createPeople(array(array('Ann', 'Oslo')));
        $path = $this->publish(self::settings());
        $token = $this->token($path);
        clearstatcache();
        $before = filesize($this->sessionFile());
        $delete = array(array('action', 'del'), array('tabulon_key', self::encodeKey('1')));
        for ($i = 0; $i < 100; $i++) {
            // A link or an image of another site: a GET that carries the visitor's cookie.
            $this->fetch($path . '?action=del&id=1');
            // Another site's form, posted with the visitor's cookie.
            $this->postRaw($path, array_merge($delete, array(array('tabulon_token', $token))), array('Origin: http://other.test'));
        }
        // A post of this origin without the session's token.
        $this->postRaw($path, array_merge($delete, array(array('tabulon_token', str_repeat('0', 32)))));
        $this->fetch($path . '?action=del&id=1');
        clearstatcache();
        // Two alerts of about 300 bytes each; 200 would be 60 KB.
        $this->assertLessThan($before + 1024, filesize($this->sessionFile()));

        // The listing shows each refusal once, the newest first, and the next listing none.
        $this->assertStringStartsWith(Markup::dangerAlert(self::FOREIGN) . Markup::dangerAlert(self::EXPIRED) . Markup::FOCUS
            . '<div class="header">', $this->view($path));
        $this->assertStringStartsWith('<div class="header">', $this->view($path));
        $this->assertSame(array(array('name' => 'Ann')), self::rows('SELECT name FROM people'));
    }

    // The first request's listing waits for a table that the test holds locked; the second, on another table,
    // comes back meanwhile, which it cannot while the first keeps the session locked.
    public function testSecondRequestOfTheVisitorRunsWhileTheFirstWaitsForTheDatabase()
    {
        self::createPeople(array(array('Ann', 'Oslo'), array('Bob', 'Bergen')));
        self::sql('DROP TABLE IF EXISTS pets');
        self::sql('CREATE TABLE pets (id INT AUTO_INCREMENT PRIMARY KEY, name VARCHAR(20))');
        self::sql("INSERT INTO pets (name) VALUES ('Rex')");
        $people = $this->publish(self::settings(), 'session-people');
        $pets = $this->publish(self::settings(array('table' => 'pets', 'fields' => array(
            self::field('id', 'No.', 'editbox', 'no', 'yes', '', ''),
            self::field('name', 'Pet', 'editbox', 'no', 'yes', '20', '')))), 'session-pets');
        $this->fetch($people);

        $lock = new mysqli('localhost', 'root', '', getenv('TABULON_TEST_DATABASE'), 0, getenv('TABULON_TEST_SOCKET'));
        $lock->query('LOCK TABLES people WRITE');
        try {
            $first = $this->client->send($people . '?q=' . rawurlencode('name:Ann'));
            $this->assertTrue($this->waitsForTheLock(), 'the first request never reached the database');
            // A second that cannot start would wait for the first, which waits for the lock: it fails instead.
            $this->client->setTimeout(20);
            $this->assertStringContainsString('<td>Rex</td>', $this->view($pets));
            $this->assertTrue($this->waitsForTheLock(), 'the first request no longer waits');
        } finally {
            $lock->query('UNLOCK TABLES');
            $lock->close();
        }
        list($status, $body) = $this->client->receive($first);
        $this->assertSame(200, $status, $body);
        $this->assertSame(array('1'), self::listedKeys(self::objectOutput($body)));
    }

    // A save and a delete wait for a row that the test holds locked; the same visitor's listing and save on another
    // table come back meanwhile, which they cannot while the change keeps the session locked. The change's alert
    // still reaches the next listing, above the one that the other tab's save stored while the change waited.
    public function testSecondRequestOfTheVisitorRunsWhileTheFirstOneChangesARow()
    {
        // A page behind the site's own login changes only for a visitor whose session the login marked: the session
        // opened again after the change still is that one.
        // Its cookie is the site's own, HttpOnly: the page sends none of its own in its place.
        file_put_contents(getenv('TABULON_TEST_DOCROOT') . '/session-login.php',
            "<?php\nsession_set_cookie_params(0, '/', '', false, true);\nsession_start();\n\$_SESSION['staff'] = 1;\necho 'ok';\n");
        $login = array('change_condition' => "!empty(\$_SESSION['staff'])");
        $cases = array('save' => array('Saved: No. => 1', array()), 'delete' => array('Deleted: No. => 1', array()),
            'save behind the site\'s login' => array('Saved: No. => 1', $login));
        foreach ($cases as $change => $case) {
            list($alert, $access) = $case;
            self::createPeople(array(array('Ann', 'Oslo'), array('Bob', 'Bergen')));
            self::sql('DROP TABLE IF EXISTS pets');
            self::sql('CREATE TABLE pets (id INT AUTO_INCREMENT PRIMARY KEY, name VARCHAR(20))');
            self::sql("INSERT INTO pets (name) VALUES ('Rex')");
            $people = $this->publish(self::settings($access), 'session-people');
            $pets = $this->publish(self::settings(array_merge($access, array('table' => 'pets', 'fields' => array(
                self::field('id', 'No.', 'editbox', 'no', 'yes', '', ''),
                self::field('name', 'Pet', 'editbox', 'no', 'yes', '20', ''))))), 'session-pets');
            if ($access) {
                $this->client = self::newClient();
                $this->assertSame('ok', $this->fetch('/session-login.php'));
            }
            if ($change !== 'delete') {
                $form = self::objectOutput($this->fetch($people . '?action=edit&id=1'), false);
                $pairs = BrowserForm::with(BrowserForm::pairs($form), array('city' => 'Tromsø'));
            } else {
                $listing = self::objectOutput($this->fetch($people), false);
                $this->assertSame(1, preg_match('#<input type="hidden" name="tabulon_key" value="'
                    . preg_quote(self::encodeKey('1'), '#') . '">(.*?)</form>#', $listing, $match), $listing);
                $pairs = array_merge(array(array('action', 'del'), array('tabulon_key', self::encodeKey('1'))),
                    BrowserForm::pairs($match[1]));
            }
            $lock = new mysqli('localhost', 'root', '', getenv('TABULON_TEST_DATABASE'), 0, getenv('TABULON_TEST_SOCKET'));
            $lock->begin_transaction();
            $lock->query('SELECT id FROM people WHERE id = 1 FOR UPDATE');
            try {
                $first = $this->client->sendPost($people, $pairs);
                $this->assertTrue($this->waitsForTheRow(), "the $change never reached the database");
                $this->client->setTimeout(20);
                $this->assertStringContainsString('<td>Rex</td>', $this->view($pets));
                // The other tab's own change, whose alert waits in the session while the first change runs.
                $this->postForm($pets, array(array('action', 'save'), array('name', 'Tom')));
                $this->assertTrue($this->waitsForTheRow(), "the $change no longer waits");
            } finally {
                $lock->rollback();
                $lock->close();
                $this->client->setTimeout(60);
            }
            list($status, $body) = $this->client->receive($first);
            $this->assertSame(200, $status, $body);
            $this->assertNoPhpMessages($body);
            $this->assertSame(array(), preg_grep('/^Set-Cookie:/i', $this->client->headers()), $change);
            $this->assertStringStartsWith(Markup::successAlert($alert) . Markup::successAlert('Saved: No. => 2') . Markup::FOCUS,
                $this->followRedirect($body));
            $this->assertSame($change !== 'delete' ? array(array('city' => 'Tromsø')) : array(),
                self::rows('SELECT city FROM people WHERE id = 1'));
            $this->assertStringContainsString('button-update', $this->view($people), $change);
        }
    }

    // A page whose output goes out at once (a start block that does not hold it back, on a server without an output
    // buffer): the runtime's first byte has gone out before its work, so a change keeps the session open through
    // it, as it did, and its alert still waits for the next listing.
    public function testAPageThatPrintsAtOnceKeepsTheSessionForItsAlert()
    {
        self::createPeople(array(array('Ann', 'Oslo'), array('Bob', 'Bergen')));
        $path = $this->publish(self::settings(), 'session-unbuffered');
        $file = getenv('TABULON_TEST_DOCROOT') . $path;
        file_put_contents($file, str_replace("ob_start();\r\n", "while (ob_get_level() > 0) { ob_end_flush(); }\r\n",
            file_get_contents($file), $removed));
        $this->assertSame(1, $removed);
        $this->assertStringStartsWith(Markup::successAlert('Saved: No. => 2'),
            $this->followRedirect($this->submitForm($path . '?action=edit&id=2', array('city' => 'Bodø'))));
        $this->assertStringStartsWith(Markup::successAlert('Deleted: No. => 1'), $this->deleteThroughListing($path, '1'));
        $this->assertSame(array(array('city' => 'Bodø')), self::rows('SELECT city FROM people'));
    }

    // Whether a statement waits for a row lock, looked for up to 30 s. InnoDB renews what it shows of its
    // transactions only when nobody looked for a tenth of a second.
    private function waitsForTheRow()
    {
        for ($tries = 0; $tries < 120; $tries++) {
            usleep(250000);
            foreach (self::rows('SELECT trx_state FROM information_schema.INNODB_TRX') as $transaction) {
                if ($transaction['trx_state'] === 'LOCK WAIT') {
                    return true;
                }
            }
        }
        return false;
    }

    // Whether a statement of the page's user waits for a table lock, looked for up to 30 s.
    private function waitsForTheLock()
    {
        $user = self::db()->real_escape_string(getenv('TABULON_TEST_USER'));
        for ($tries = 0; $tries < 1500; $tries++) {
            $found = self::rows("SELECT STATE FROM information_schema.PROCESSLIST WHERE USER = '$user' AND STATE LIKE 'Waiting for table%'");
            if (count($found) > 0) {
                return true;
            }
            usleep(20000);
        }
        return false;
    }
}
