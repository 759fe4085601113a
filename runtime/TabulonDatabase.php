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
    // "Not ready", which a Galera node also answers for a moment while the cluster forms a new view (a node has
    // just left or come back), running nothing of the statement. A statement that stores nothing, outside a
    // transaction, is sent again after each of these waits (microseconds, about two seconds in all).
    const NOT_READY = 1047;
    private static $not_ready_waits = array(50000, 100000, 200000, 400000, 600000, 700000);
    // Notes that say nothing about a value: MySQL 8's deprecations of a syntax (with and without a replacement).
    private static $deprecations = array(1287, 1681);
    // Columns of bytes (and numbers, dates) come in the "binary" character set, which no SET NAMES changes.
    const BINARY_CHARSET = 63;

    private $link;
    private $connect_error = '';
    // Whether the connection is known to read and write utf8mb4: the handshake asks for it, but a server started
    // with --skip-character-set-client-handshake keeps its own, and an init_connect with SET NAMES overrides it.
    private $charset_known = false;
    private $features;
    // Between a START TRANSACTION and its COMMIT or ROLLBACK, when a statement refused is not sent again: the
    // server may have ended the transaction meanwhile, and what follows would then run on its own.
    private $in_transaction = false;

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
        $db->link = $link;
        $db->features = self::features((string)mysqli_get_server_info($link), mysqli_get_server_version($link));
        if ($db->features['version'] < 50503) {
            // Before utf8mb4 (MySQL 5.5.3), "utf8" is the most the server has.
            mysqli_set_charset($link, 'utf8');
            $db->charset_known = true;
        }
        return $db;
    }

    // What the server has, from the version string of its greeting ($info) and the client's number for it: no
    // statement. MariaDB before 11 opens that string with "5.5.5-" for old replication clients, which older client
    // libraries take for the version. Returns array('version' (as 100511 or 80036), 'returning' (INSERT ...
    // RETURNING: MariaDB 10.5 and later; MySQL has none), 'sync_wait' (wsrep_sync_wait: MariaDB 10.1 and later,
    // where Galera is part of the server; MySQL has no such variable, and the README tells a MySQL-based cluster
    // to set it for the page's user)).
    public static function features($info, $number)
    {
        $mariadb = stripos($info, 'mariadb') !== false;
        $version = (int)$number;
        if (preg_match('/^(?:5\.5\.5-)?(\d+)\.(\d+)\.(\d+)/', $info, $match) && ($mariadb || $version === 0)) {
            $version = (int)$match[1] * 10000 + (int)$match[2] * 100 + (int)$match[3];
        }
        return array('version' => $version, 'returning' => $mariadb && $version >= 100500,
            'sync_wait' => $mariadb && $version >= 100100);
    }

    public function has_insert_returning()
    {
        return $this->features['returning'];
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
    // own (a COMMIT, a change outside a transaction), whose outcome is then unknown. $described adds 'fields', the
    // result's columns as the protocol describes them (name, orgname, type, flags, charsetnr, length, decimals).
    public function query($sql, $stores = false, $described = false)
    {
        $result = array('ok' => false, 'errno' => 0, 'error' => '', 'rows' => array(), 'affected' => 0, 'insert_id' => 0,
            'warnings' => array(), 'fields' => array());
        $fields = null;
        $answer = $this->send($sql, $fields);
        if ($answer === false && !$stores && !$this->in_transaction) {
            foreach (self::$not_ready_waits as $wait) {
                if (mysqli_errno($this->link) !== self::NOT_READY) {
                    break;
                }
                usleep($wait);
                $answer = $this->send($sql, $fields);
                if ($answer !== false) {
                    break;
                }
            }
        }
        if ($sql === 'START TRANSACTION') {
            $this->in_transaction = $answer !== false;
        } elseif ($sql === 'COMMIT' || $sql === 'ROLLBACK') {
            $this->in_transaction = false;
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
            if ($described) {
                if ($fields === null) {
                    $fields = mysqli_fetch_fields($answer);
                }
                $result['fields'] = is_array($fields) ? $fields : array();
            }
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

    // Runs one statement whose rows the caller reads one by one as they come (mysqli_fetch_row), none of them
    // kept: the mysqli_result, which the caller frees, or array('errno', 'error') when the statement failed. No other
    // statement may go on the connection until the result is freed, so the character set is settled first.
    public function stream($sql)
    {
        if (!$this->charset_known) {
            $this->set_utf8mb4();
        }
        $answer = false;
        try {
            $answer = mysqli_query($this->link, $sql, MYSQLI_USE_RESULT);
        } catch (Exception $e) {
            $answer = false;
        }
        if ($answer instanceof mysqli_result) {
            return $answer;
        }
        $errno = mysqli_errno($this->link);
        $error = mysqli_error($this->link);
        if (in_array($errno, self::$unreachable, true)) {
            throw new TabulonUnreachable($errno . ' ' . $error, false);
        }
        return array('errno' => $errno, 'error' => $error !== '' ? $error : 'The database did not answer.');
    }

    // Sends one statement on a connection in utf8mb4 and returns what mysqli_query() gives (false on an error). Text
    // beyond ASCII reads differently in another character set (and GBK, Big5 or SJIS would take the backslash of an
    // escaped quote as the second byte of a character): before such a statement goes out the connection must be
    // utf8mb4. ASCII reads the same in every character set a connection can have, so an ASCII statement whose
    // result comes in another one is read again once the connection is set. $fields gets the result's columns
    // where they were read to tell its character set (null where they were not).
    private function send($sql, &$fields = null)
    {
        $fields = null;
        if (!$this->charset_known && preg_match('/[\x80-\xFF]/', $sql)) {
            $this->set_utf8mb4();
        }
        try {
            $answer = mysqli_query($this->link, $sql);
        } catch (Exception $e) {
            return false;
        }
        if ($answer instanceof mysqli_result && !$this->charset_known) {
            $fields = mysqli_fetch_fields($answer);
            if (!$this->results_in_utf8mb4($fields)) {
                mysqli_free_result($answer);
                $this->set_utf8mb4();
                return $this->send($sql, $fields);
            }
        }
        return $answer;
    }

    // What the server says back costs nothing: each text column of a result ($fields) carries the collation it
    // comes in, which is the connection's result character set. True when they are utf8mb4 (the connection is then
    // known to be), or when the result has no text column to tell.
    private function results_in_utf8mb4($fields)
    {
        $told = false;
        foreach ($fields as $field) {
            $number = (int)$field->charsetnr;
            if ($number === self::BINARY_CHARSET) {
                continue;
            }
            if (!self::is_utf8mb4($number)) {
                return false;
            }
            $told = true;
        }
        $this->charset_known = $told;
        return true;
    }

    // The collation numbers of utf8mb4 on both servers: 45 and 46, 224 to 247, and MySQL 8's utf8mb4_0900 ones from
    // 255. A number not known here costs one SET NAMES, never a wrong guess.
    private static function is_utf8mb4($collation)
    {
        return $collation === 45 || $collation === 46 || ($collation >= 224 && $collation <= 247)
            || ($collation >= 255 && $collation <= 309);
    }

    // SET NAMES utf8mb4, the one statement that sets what the handshake could not, and the client's escaping with it.
    private function set_utf8mb4()
    {
        $set = false;
        try {
            $set = mysqli_set_charset($this->link, 'utf8mb4');
        } catch (Exception $e) {
            $set = false;
        }
        if (!$set) {
            $errno = mysqli_errno($this->link);
            $error = mysqli_error($this->link);
            if (in_array($errno, self::$unreachable, true)) {
                throw new TabulonUnreachable($errno . ' ' . $error, false);
            }
            throw new RuntimeException('the connection cannot be set to utf8mb4: ' . $errno . ' ' . $error);
        }
        $this->charset_known = true;
    }

    private function warnings()
    {
        $warnings = array();
        $answer = mysqli_query($this->link, 'SHOW WARNINGS');
        if (!$answer) {
            return array(array(0, 'The database changed a value.'));
        }
        while ($row = mysqli_fetch_row($answer)) {
            if ((int)$row[1] !== self::UNSAFE_FOR_BINLOG && !in_array((int)$row[1], self::$deprecations, true)) {
                $warnings[] = array((int)$row[1], (string)$row[2]);
            }
        }
        mysqli_free_result($answer);
        return $warnings;
    }

    // On a Galera node, the next reads wait until the node has applied every write the cluster took before them.
    // On a MariaDB without Galera the variable means nothing; a server without it is not sent the statement.
    public function sync_reads()
    {
        if ($this->features['sync_wait']) {
            $this->query('SET SESSION wsrep_sync_wait = 1');
        }
    }

    public function text_literal($text)
    {
        return "'" . mysqli_real_escape_string($this->link, $text) . "'";
    }

    // UTF-8 text as a literal in that character set, written in hexadecimal: no escaping to get wrong, whatever
    // character set the connection uses.
    public static function utf8_literal($text)
    {
        return '_utf8mb4 ' . self::bytes_literal($text);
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
