<?php
// The runtime on a three-node Galera cluster, one web server per node sharing the sessions: the statements of
// each request, a save that loses its node's certification to another node's write of the same row, a node that
// answers but refuses statements (for good, or for a moment), and the listing after a save read on a node that had
// not applied it yet.
//
// Run by the cluster part of the reliability run, with the cluster's web servers, sockets and test folder in
// TABULON_CLUSTER_HTTP_PORTS, TABULON_CLUSTER_SOCKETS and TABULON_CLUSTER_WEB_PATH (TABULON_TEST_SOCKET and
// TABULON_TEST_HTTP_PORT name node 1); skipped without them.

class ClusterTest extends RuntimeTestCase
{
    const UNREACHABLE = 'The data cannot be reached at the moment. Please try again later.';

    private $ports;
    private $sockets;

    protected function setUp(): void
    {
        if (getenv('TABULON_CLUSTER_HTTP_PORTS') === false || getenv('TABULON_CLUSTER_SOCKETS') === false) {
            $this->markTestSkipped('no cluster configured (the reliability run on the cluster runs these tests)');
        }
        parent::setUp();
        $this->ports = array_map('intval', explode(',', getenv('TABULON_CLUSTER_HTTP_PORTS')));
        $this->sockets = explode(',', getenv('TABULON_CLUSTER_SOCKETS'));
        // The table and its trigger reach every node before a test uses them there.
        self::sql('SET SESSION wsrep_sync_wait = 15');
        self::createNumberedPeople(30);
    }

    public static function tearDownAfterClass(): void
    {
        if (getenv('TABULON_CLUSTER_SOCKETS') !== false) {
            self::sql('DROP TABLE IF EXISTS people');
        }
        parent::tearDownAfterClass();
    }

    protected function publish(array $settings, $name = null)
    {
        parent::publish($settings, $name);
        return getenv('TABULON_CLUSTER_WEB_PATH') . '/' . $name . '.php';
    }

    // A root connection to node N (1 to 3).
    private function node($n)
    {
        $db = new mysqli('localhost', 'root', '', getenv('TABULON_TEST_DATABASE'), 0, $this->sockets[$n - 1]);
        $db->set_charset('utf8mb4');
        return $db;
    }

    // The key of "Person N": a cluster hands out AUTO_INCREMENT values in steps of its size.
    private static function idOf($n)
    {
        return (int)self::rows("SELECT id FROM people WHERE name = 'Person $n'")[0]['id'];
    }

    private static function status(mysqli $db, $name)
    {
        return (int)$db->query("SHOW GLOBAL STATUS LIKE '$name'")->fetch_row()[1];
    }

    public function testListingFormAndSaveTalkToTheNodeInFewRoundTrips()
    {
        $path = $this->publish(self::settings(), 'cluster-roundtrips');
        $edit = $path . '?action=edit&id=' . self::idOf(5);
        $cases = array(
            'first page' => array($path, 5),
            'deep page' => array($path . '?entry=20', 5),
            'edit form' => array($edit, 3),
        );
        foreach ($cases as $name => $case) {
            $commands = self::statementsOf(function () use ($case) {
                $this->view($case[0]);
            }, true);
            $this->assertLessThanOrEqual($case[1], count($commands), $name . ":\n" . implode("\n", $commands));
            $this->assertSame('Connect', substr($commands[0], 0, 7), $name . ":\n" . implode("\n", $commands));
        }
        // The save's transaction, then the listing that shows its alert: it waits for the cluster's writes, and
        // stays within five round trips with that.
        $body = $this->submitForm($edit, array('name' => 'Changed'));
        $commands = self::statementsOf(function () use ($body) {
            $this->assertStringContainsString('alert-success', $this->followRedirect($body));
        }, true);
        $this->assertLessThanOrEqual(5, count($commands), implode("\n", $commands));
        $this->assertContains('Query: SET SESSION wsrep_sync_wait = 1', $commands, implode("\n", $commands));
    }

    // The page saves through node 1, where a trigger holds the update for a second; node 2 writes the same row
    // meanwhile and certifies first, so node 1 aborts the page's transaction. The page tries once more from the
    // start: a change of another field is kept beside the page's, one of the same field is the conflict form.
    public function testSaveThatLosesCertificationIsTriedAgainFromTheStart()
    {
        $cases = array(
            'node 2 changed another field' => array('city', 'City of node 2', 'saved'),
            'node 2 changed the same field' => array('name', 'Name of node 2', 'conflict'),
        );
        $path = $this->publish(self::settings(), 'cluster-certification');
        foreach ($cases as $label => list($field, $value, $expected)) {
            self::createNumberedPeople(3);
            // Applied writes from other nodes fire no trigger (the rows replicate), so only the page's update waits.
            self::sql("CREATE TRIGGER people_slow BEFORE UPDATE ON people FOR EACH ROW BEGIN IF USER() LIKE '"
                . getenv('TABULON_TEST_USER') . "@%' THEN DO SLEEP(1); END IF; END");
            $id = self::idOf(2);
            $form = self::objectOutput($this->fetch($path . '?action=edit&id=' . $id), false);
            $node1 = $this->node(1);
            $aborted = self::status($node1, 'wsrep_local_bf_aborts');
            $node2 = $this->node(2);
            // Node 2's write commits while the page's update waits in the trigger.
            $node2->query("UPDATE people SET `$field` = '$value' WHERE id = $id AND SLEEP(0.4) = 0", MYSQLI_ASYNC);
            $answer = self::objectOutput($this->postRaw($path, BrowserForm::with(BrowserForm::pairs($form),
                array('name' => 'Name of the page')), array()), false);
            $node2->reap_async_query();
            $this->assertGreaterThan($aborted, self::status($node1, 'wsrep_local_bf_aborts'),
                "$label: node 1 aborted no transaction, so the save met no conflict");
            $this->assertStringNotContainsStringIgnoringCase('deadlock', $answer, $label);
            $node1->query('SET SESSION wsrep_sync_wait = 1');
            $row = $node1->query('SELECT name, city FROM people WHERE id = ' . $id)->fetch_assoc();
            if ($expected === 'saved') {
                $this->assertStringContainsString('alert-success', $this->followRedirect($answer), $label);
                $this->assertSame(array('name' => 'Name of the page', 'city' => $value), $row, $label);
            } else {
                $this->assertStringContainsString('Someone else changed this record', $answer, $label);
                $this->assertStringContainsString('value="Name of the page"', $answer, "$label: the visitor's value kept");
                $this->assertSame(array('name' => $value, 'city' => 'City 2'), $row, $label);
            }
        }
    }

    // A node that answers but refuses every statement, as one that is joining or has left the primary component
    // does: each request ends with the page's error alert, never an empty form or listing.
    public function testNodeThatRefusesStatementsGivesTheErrorAlert()
    {
        $path = $this->publish(self::settings(), 'cluster-not-ready');
        $client = $this->client->at($this->ports[2]);
        $id = self::idOf(3);
        $edit = $path . '?action=edit&id=' . $id;
        $form = self::objectOutput($this->fetch($edit, array(), $client), false);
        $node3 = $this->node(3);
        $node3->query('SET GLOBAL wsrep_reject_queries = ALL');
        try {
            $answers = array(
                'listing' => $this->view($path, array(), $client),
                'edit form' => $this->view($edit, array(), $client),
                'save' => self::objectOutput($this->postRaw($path, BrowserForm::with(BrowserForm::pairs($form),
                    array('name' => 'Never stored')), array(), $client), false),
            );
        } finally {
            $node3->query('SET GLOBAL wsrep_reject_queries = NONE');
        }
        foreach ($answers as $request => $output) {
            $this->assertStringContainsString(self::UNREACHABLE, $output, $request);
            $this->assertStringNotContainsString('<form', $output, $request);
            $this->assertStringNotContainsString('<table', $output, $request);
        }
        $this->assertSame('Person 3', self::rows('SELECT name FROM people WHERE id = ' . $id)[0]['name']);
    }

    // A node that refuses statements for a moment only, as the surviving nodes do while the cluster forms its view
    // without a node just killed: the listing waits the moment out and shows its rows.
    public function testNodeNotReadyForAMomentStillGivesTheListing()
    {
        $path = $this->publish(self::settings(), 'cluster-not-ready-briefly');
        $client = $this->client->at($this->ports[2]);
        $refuse = proc_open(array(PHP_BINARY, '-r', '$db = new mysqli("localhost", "root", "", "", 0, $argv[1]);'
            . ' $db->query("SET GLOBAL wsrep_reject_queries = ALL"); echo "refusing\n"; usleep(600000);'
            . ' $db->query("SET GLOBAL wsrep_reject_queries = NONE");', $this->sockets[2]),
            array(1 => array('pipe', 'w')), $pipes);
        try {
            $this->assertSame("refusing\n", fgets($pipes[1]));
            $started = microtime(true);
            $listing = $this->view($path, array(), $client);
            $took = microtime(true) - $started;
        } finally {
            fclose($pipes[1]);
            proc_close($refuse);
            $this->node(3)->query('SET GLOBAL wsrep_reject_queries = NONE');
        }
        $this->assertGreaterThan(0.3, $took, 'the listing was not refused at first: the test shows nothing');
        $this->assertStringNotContainsString(self::UNREACHABLE, $listing);
        $this->assertMatchesRegularExpression('~<td>Person [0-9]+</td>~', $listing);
    }

    // The save goes through node 1, and the browser's next request reaches node 2 while node 2 has not applied it
    // (a read lock there holds its replication for a moment): the listing with the save's alert waits for it.
    public function testListingAfterASaveOnAnotherNodeShowsTheSave()
    {
        $path = $this->publish(self::settings(), 'cluster-read-after-save');
        $id = self::idOf(30);
        $form = self::objectOutput($this->fetch($path . '?action=edit&id=' . $id), false);
        $hold = proc_open(array(PHP_BINARY, '-r', '$db = new mysqli("localhost", "root", "", "", 0, $argv[1]);'
            . ' $db->query("FLUSH TABLES WITH READ LOCK"); echo "held\n"; usleep(1500000); $db->query("UNLOCK TABLES");',
            $this->sockets[1]), array(1 => array('pipe', 'w')), $pipes);
        $this->assertSame("held\n", fgets($pipes[1]));
        $answer = self::objectOutput($this->postRaw($path, BrowserForm::with(BrowserForm::pairs($form),
            array('name' => 'Saved on node 1')), array()), false);
        $behind = $this->node(2)->query('SELECT name FROM people WHERE id = ' . $id)->fetch_row()[0];
        $listing = $this->followRedirect($answer, $this->client->at($this->ports[1]));
        fclose($pipes[1]);
        proc_close($hold);
        $this->assertSame('Person 30', $behind, 'node 2 had applied the save before the listing: the test shows nothing');
        $this->assertStringContainsString('alert-success', $listing);
        $this->assertStringContainsString('<td>Saved on node 1</td>', $listing);
    }
}
