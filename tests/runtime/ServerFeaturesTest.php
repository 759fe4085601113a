<?php
// What the runtime sends only where the server has it, decided from the version string of the server's greeting:
// INSERT ... RETURNING from MariaDB 10.5, wsrep_sync_wait from MariaDB 10.1, neither on MySQL (whose servers these
// machines cannot start: the table stands for them), and the listing after a save on this MariaDB.

class ServerFeaturesTest extends RuntimeTestCase
{
    public static function setUpBeforeClass(): void
    {
        parent::setUpBeforeClass();
        // The published file prints its byte-order mark when it loads.
        ob_start();
        require_once getenv('TABULON_TEST_DOCROOT') . '/pv.tabulon.php';
        ob_end_clean();
    }

    public function greetingCases()
    {
        // the version string, the client library's number for it; the version, RETURNING, wsrep_sync_wait
        return array(
            'MySQL 8.0' => array('8.0.36', 80036, 80036, false, false),
            'MySQL 8.4 with a suffix' => array('8.4.3-log', 80403, 80403, false, false),
            'a MySQL-based cluster' => array('8.0.36-28.1', 80036, 80036, false, false),
            'MySQL 5.5.2' => array('5.5.2-m2', 50502, 50502, false, false),
            'MariaDB 10.11' => array('10.11.19-MariaDB-0+deb12u1', 101119, 101119, true, true),
            'MariaDB 10.11 as an older client reads it' => array('5.5.5-10.11.19-MariaDB-0+deb12u1', 50505, 101119, true, true),
            'MariaDB 10.4' => array('5.5.5-10.4.2-MariaDB', 50505, 100402, false, true),
            'MariaDB 10.0' => array('5.5.5-10.0.38-MariaDB', 50505, 100038, false, false),
            'MariaDB 11.4' => array('11.4.5-MariaDB', 110405, 110405, true, true),
        );
    }

    /** @dataProvider greetingCases */
    public function testWhatTheServerHasComesFromItsGreeting($info, $number, $version, $returning, $syncWait)
    {
        $this->assertSame(array('version' => $version, 'returning' => $returning, 'sync_wait' => $syncWait),
            TabulonDatabase::features($info, $number));
    }

    // The listing that shows a save's alert makes a Galera node's reads wait for the write; this MariaDB has the
    // variable, so it gets the statement, and nothing the runtime sends fails.
    public function testListingAfterASaveSendsTheSyncWaitOnMariaDb()
    {
        self::createPeople(array(array('Ann', 'Oslo')));
        $path = $this->publish(self::settings());
        $body = $this->submitForm($path . '?action=edit&id=1', array('name' => 'Anna'));
        $statements = self::statementsOf(function () use ($body) {
            $this->assertStringStartsWith(Markup::successAlert('Saved: No. => 1'), $this->followRedirect($body));
        });
        $this->assertContains('SET SESSION wsrep_sync_wait = 1', $statements, implode("\n", $statements));
    }
}
