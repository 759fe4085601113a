<?php
// A server that writes statements to its binary log (binlog_format=STATEMENT) notes that an UPDATE or DELETE with a
// LIMIT is unsafe to replicate. That note is about replication, not about a value: saves and deletes go through.
// They name their row by the table's identity, which is unique, so they carry no LIMIT at all.

class StatementBinlogTest extends RuntimeTestCase
{
    private static $binlog;

    private static function binlog()
    {
        if (self::$binlog === null) {
            self::$binlog = new mysqli('localhost', 'root', '', getenv('TABULON_TEST_DATABASE'), 0, getenv('TABULON_TEST_BINLOG_SOCKET'));
            self::$binlog->set_charset('utf8mb4');
        }
        return self::$binlog;
    }

    // A page of the usual object on the second server's table $table.
    private function publishOnTheSecondServer($table, $key, $name)
    {
        return $this->publishOnServer(self::settings(array('table' => $table, 'primary_key' => $key, 'fields' => array(
            self::field($key, 'Key', 'editbox', 'no', 'yes', '', ''),
            self::field('name', 'Name', 'editbox', 'no', 'yes', '20', '')))), $name, getenv('TABULON_TEST_BINLOG_SOCKET'));
    }

    public function keyCases()
    {
        // the table's definition, its key
        return array(
            'a primary key' => array('id INT PRIMARY KEY, name VARCHAR(20)', 'id'),
            'a unique key of a required column, no primary key' => array('id INT NOT NULL, name VARCHAR(20), UNIQUE (id)', 'id'),
        );
    }

    /** @dataProvider keyCases */
    public function testSavesAndDeletesGoThrough($definition, $key)
    {
        $db = self::binlog();
        $db->query('DROP TABLE IF EXISTS logged');
        $db->query('RESET MASTER');
        $db->query("CREATE TABLE logged ($definition) ENGINE=InnoDB");
        $db->query("INSERT INTO logged VALUES (1, 'one'), (2, 'two')");
        $path = $this->publishOnTheSecondServer('logged', $key, 'binlog');

        $listing = $this->followRedirect($this->submitForm($path . '?action=edit&id=1', array('name' => 'changed')));
        $this->assertStringStartsWith(Markup::successAlert('Saved: Key => 1'), $listing);
        $this->deleteThroughListing($path, '2');
        $rows = $db->query('SELECT * FROM logged ORDER BY id')->fetch_all(MYSQLI_ASSOC);
        $this->assertSame(array(array('id' => '1', 'name' => 'changed')), $rows);

        // What the binary log holds: no LIMIT.
        $events = array();
        foreach ($db->query('SHOW BINLOG EVENTS')->fetch_all(MYSQLI_ASSOC) as $event) {
            if (preg_match('/(^|; )(UPDATE|DELETE) /', $event['Info'])) {
                $events[] = $event['Info'];
            }
        }
        $this->assertCount(2, $events);
        foreach ($events as $event) {
            $this->assertSame(0, preg_match('/ LIMIT /', $event), $event);
        }
    }
}
