<?php
// One connection to the server. Statements go as text with every value written as an escaped literal, so that
// each costs one round trip; results are arrays.
class TabulonDatabase
{
    // MySQL's deadlock, which a Galera cluster also gives when another node's write certified first.
    const DEADLOCK = 1213;
    // "Unsafe statement written to the binary log": a note about replication, not about the value written.
    const UNSAFE_FOR_BINLOG = 1592;
    // Errors that say the server, not the statement, failed: a Galera node not ready for statements ("WSREP has not
    // yet prepared node for application use"), a server shutting down, a connection killed, gone or lost.
    private static $unreachable = array(1047, 1053, 1927, 2006, 2013, 4031);

    private $link;
    private $connect_error = '';

    public static function connect($host, $user, $password, $database)
    {
        $db = new TabulonDatabase();
        $link = mysqli_init();
        if (!$link) {
            $db->connect_error = 'mysqli_init failed';
            return $db;
        }
        // The character set goes with the handshake: no statement of its own. utf8mb4 keeps characters beyond
        // three bytes intact, where "utf8" would turn them into "?".
        mysqli_options($link, MYSQLI_SET_CHARSET_NAME, 'utf8mb4');
        // Found rows instead of changed rows, so that an update reports whether its key matched at all.
        $connected = false;
        try {
            $connected = @mysqli_real_connect($link, $host, $user, $password, $database, null, null, MYSQLI_CLIENT_FOUND_ROWS);
        } catch (Exception $e) {
            $db->connect_error = $e->getMessage();
        }
        if (!$connected) {
            if ($db->connect_error === '') {
                $db->connect_error = (string)mysqli_connect_error();
            }
            return $db;
        }
        if (mysqli_get_server_version($link) < 50503) {
            mysqli_set_charset($link, 'utf8');
        }
        $db->link = $link;
        return $db;
    }

    public function ok()
    {
        return $this->link !== null;
    }

    public function connect_error()
    {
        return $this->connect_error;
    }

    public function link()
    {
        return $this->link;
    }

    public function close()
    {
        mysqli_close($this->link);
        $this->link = null;
    }

    // Runs one statement. The result has 'ok', 'errno', 'error', 'rows' (lists of values in select order, null for
    // NULL), 'affected', 'insert_id' and 'warnings' (array(code, text) pairs, without replication notes). A server
    // that is gone or not ready throws TabulonUnreachable; $stores says the statement may store a change on its
    // own (a COMMIT, a change outside a transaction), whose outcome is then unknown.
    public function query($sql, $stores = false)
    {
        $result = array('ok' => false, 'errno' => 0, 'error' => '', 'rows' => array(), 'affected' => 0, 'insert_id' => 0,
            'warnings' => array());
        $answer = false;
        try {
            $answer = mysqli_query($this->link, $sql);
        } catch (Exception $e) {
            $answer = false;
        }
        if ($answer === false) {
            $result['errno'] = mysqli_errno($this->link);
            $result['error'] = mysqli_error($this->link);
            if ($result['error'] === '') {
                $result['error'] = 'The database did not answer.';
            }
            if (in_array($result['errno'], self::$unreachable, true)) {
                throw new TabulonUnreachable($result['errno'] . ' ' . $result['error'], $stores
                    && $result['errno'] !== 1047);
            }
            return $result;
        }
        $result['ok'] = true;
        if ($answer instanceof mysqli_result) {
            while ($row = mysqli_fetch_row($answer)) {
                $result['rows'][] = $row;
            }
            mysqli_free_result($answer);
        } else {
            $result['affected'] = mysqli_affected_rows($this->link);
            $result['insert_id'] = mysqli_insert_id($this->link);
        }
        if (mysqli_warning_count($this->link) > 0) {
            $result['warnings'] = $this->warnings();
        }
        return $result;
    }

    private function warnings()
    {
        $warnings = array();
        $answer = mysqli_query($this->link, 'SHOW WARNINGS');
        if (!$answer) {
            return array(array(0, 'The database changed a value.'));
        }
        while ($row = mysqli_fetch_row($answer)) {
            if ((int)$row[1] !== self::UNSAFE_FOR_BINLOG) {
                $warnings[] = array((int)$row[1], (string)$row[2]);
            }
        }
        mysqli_free_result($answer);
        return $warnings;
    }

    // On a Galera node, the next reads wait until the node has applied every write the cluster took before them.
    // Elsewhere the variable means nothing or does not exist, and the statement's failure is of no concern.
    public function sync_reads()
    {
        $this->query('SET SESSION wsrep_sync_wait = 1');
    }

    public function text_literal($text)
    {
        return "'" . mysqli_real_escape_string($this->link, $text) . "'";
    }

    // Bytes of any kind as a literal that keeps them: a hexadecimal string, binary.
    public static function bytes_literal($bytes)
    {
        return "X'" . bin2hex($bytes) . "'";
    }

    public static function name($name)
    {
        return '`' . str_replace('`', '``', $name) . '`';
    }

    // A whole number in $text as an SQL number: within BIGINT's range, signed or unsigned; null for anything else.
    public static function integer_literal($text)
    {
        if (!preg_match('/^([+-]?)0*([0-9]+)\z/', $text, $match)) {
            return null;
        }
        $negative = $match[1] === '-' && $match[2] !== '0';
        $digits = $match[2];
        $limit = $negative ? '9223372036854775808' : '18446744073709551615';
        if (strlen($digits) > 20 || (strlen($digits) === 20 && strcmp($digits, $limit) > 0)
            || ($negative && strlen($digits) === 19 && strcmp($digits, $limit) > 0)) {
            return null;
        }
        return ($negative ? '-' : '') . $digits;
    }
}
