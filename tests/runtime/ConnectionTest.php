<?php
// A connection that fails: visitors get the page's error alert and the rest of the page; the database's own text,
// which names the user and the host, goes to the server's log only.

class ConnectionTest extends RuntimeTestCase
{
    const UNREACHABLE = 'The data cannot be reached at the moment. Please try again later.';

    public function failureCases()
    {
        $user = getenv('TABULON_TEST_USER');
        return array(
            'wrong password' => array(array('password' => 'secret-wrong-pass'), "Access denied for user '$user'@'localhost'"),
            'unknown database' => array(array('database' => 'no_such_db'), "to database 'no_such_db'"),
            'no server on that port' => array(array('server' => '127.0.0.1:1', 'password' => 'secret-wrong-pass'), 'Connection refused'),
            'unknown host' => array(array('server' => 'no-such-host.invalid'), 'no-such-host.invalid'),
        );
    }

    /** @dataProvider failureCases */
    public function testFailedConnectionShowsTheErrorAlertAndTheRestOfThePage(array $changes, $logged)
    {
        $log = getenv('TABULON_TEST_SERVER_LOG');
        $logStart = $log !== false && is_file($log) ? filesize($log) : 0;
        $path = $this->publish(self::settings($changes), 'noconnection');
        $body = $this->fetch($path);
        $this->assertSame(Markup::dangerAlert(self::UNREACHABLE), self::objectOutput($body), 'the page ends after the object');
        $this->assertStringEndsWith(PageBuilder::END_MARK . "\r\n</body></html>\r\n", $body);
        foreach (array('secret-wrong-pass', getenv('TABULON_TEST_PASSWORD'), getenv('TABULON_TEST_USER') . "'@", 'localhost',
            'no_such_db', 'no-such-host') as $secret) {
            $this->assertStringNotContainsString($secret, $body);
        }
        if ($log !== false) {
            clearstatcache();
            $this->assertStringContainsString($logged, (string)file_get_contents($log, false, null, $logStart));
        }
    }

    // A host page whose error handler turns every warning into an exception: an outage is still the alert.
    public function testThrowingErrorHandlerOfTheHostPageChangesNothing()
    {
        $path = $this->publish(self::settings(array('password' => 'secret-wrong-pass')), 'throwinghandler');
        $file = getenv('TABULON_TEST_DOCROOT') . $path;
        $page = file_get_contents($file);
        $handler = "<?php set_error_handler(function (\$no, \$text) { throw new ErrorException(\$text); }); ?>";
        file_put_contents($file, $handler . $page);
        $body = $this->fetch($path);
        $this->assertSame(Markup::dangerAlert(self::UNREACHABLE), self::objectOutput($body));
        $this->assertStringEndsWith(PageBuilder::END_MARK . "\r\n</body></html>\r\n", $body);
    }

    public function testPublishedRuntimePrintsOnlyItsByteOrderMark()
    {
        self::createPeople();
        $body = $this->fetch($this->publish(self::settings()));
        $this->assertStringStartsWith("\xEF\xBB\xBF<!DOCTYPE html>", $body);
    }
}
