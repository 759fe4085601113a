<?php
// The table as the database describes it: its columns with their kinds, and how its key is made and matched.
class TabulonTable
{
    private $db;
    private $name;
    private $key;
    private $columns;
    private $error = '';
    private $brief;
    private $assumed = false;
    private $view = false;
    private $updatable = true;
    private $kept;
    private $from_kept = false;
    private $forgotten = false;
    // Facts about the database beyond the columns (see fact()), kept with the description.
    private $facts = array();
    private $kept_until;
    // How many times the description was dropped this request: what was learnt from it is learnt again.
    private $forgotten_times = 0;
    // The identity's columns (see identity()), found once for each description.
    private $identity;

    // $brief: only what a listing needs (see columns()).
    public function __construct($db, $name, $key, $brief = false)
    {
        $this->db = $db;
        $this->name = $name;
        $this->key = $key;
        $this->brief = $brief;
    }

    public function sql_name()
    {
        return TabulonDatabase::name($this->name);
    }

    public function name()
    {
        return $this->name;
    }

    public function key()
    {
        return $this->key;
    }

    // The database's error when it could not describe the table, '' otherwise.
    public function error()
    {
        $this->columns();
        return $this->error;
    }

    // name => array('type' (the base type), 'full_type', 'nullable', 'default' (its text, null for none),
    // 'default_expression' (a default the database computes, such as UUID()), 'auto', 'generated', 'charset',
    // 'collation', 'character', 'binary', 'integer', 'bit', 'spatial', 'number', 'float', 'unsigned', 'key' (PRI, UNI,
    // MUL or '')), in the
    // table's order; asked once. A brief table (the listing's) takes it from the metadata of an empty result, which
    // costs the server far less than the information schema, and leaves out the defaults, full types and
    // collations that only the record form and the saving need.
    public function columns()
    {
        if ($this->columns !== null) {
            return $this->columns;
        }
        $this->columns = $this->brief ? $this->describe_from_result() : $this->describe();
        return $this->columns;
    }

    private function describe()
    {
        $columns = array();
        $found = $this->db->query('SELECT COLUMN_NAME, DATA_TYPE, COLUMN_TYPE, IS_NULLABLE, COLUMN_KEY, COLUMN_DEFAULT, EXTRA,'
            . ' CHARACTER_SET_NAME, COLLATION_NAME FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() AND'
            . ' TABLE_NAME = ' . TabulonDatabase::utf8_literal($this->name) . ' ORDER BY ORDINAL_POSITION');
        if (!$found['ok'] || count($found['rows']) === 0) {
            // No such table, or none this user may read: the table's own statement says which.
            $this->error = $found['ok'] ? $this->describe_from_result_error() : $found['error'];
            return $columns;
        }
        // MariaDB quotes a literal default and writes NULL for DEFAULT NULL; MySQL marks a computed one.
        $quoted = stripos(mysqli_get_server_info($this->db->link()), 'mariadb') !== false;
        foreach ($found['rows'] as $row) {
            $default = $row[5];
            $extra = strtolower((string)$row[6]);
            if ($quoted && $default === 'NULL') {
                $default = null;
            }
            $expression = $default !== null && ($quoted ? !preg_match("/^('.*'|-?[0-9.]+([eE][+-]?[0-9]+)?|b'[01]*')\z/s",
                $default) : strpos($extra, 'default_generated') !== false);
            $columns[(string)$row[0]] = self::entry(strtolower((string)$row[1]), strtolower((string)$row[2]),
                $row[3] === 'YES', (string)$row[4], $default, $expression, strpos($extra, 'auto_increment') !== false,
                preg_match('/(virtual|stored|persistent) generated/', $extra) === 1, $row[7], $row[8]);
        }
        $keyed = false;
        foreach ($columns as $column) {
            $keyed = $keyed || $column['key'] === 'PRI';
        }
        if (!$keyed) {
            // A table with keys of its own is no view.
            $this->learn_whether_view();
            // A view has no keys of its own; its result marks the columns that come from its table's primary key,
            // as the listing sees them. Those may be part of that key only, so a change through it stays LIMITed.
            $found = $this->db->query('SELECT * FROM ' . $this->sql_name() . ' LIMIT 0', false, true);
            foreach ($found['fields'] as $field) {
                $name = (string)$field->orgname !== '' ? (string)$field->orgname : (string)$field->name;
                if (((int)$field->flags & self::PRIMARY) && isset($columns[$name])) {
                    $columns[$name]['key'] = 'PRI';
                    $this->assumed = true;
                }
                // So is its table's AUTO_INCREMENT, which the view's own description leaves out.
                if (((int)$field->flags & self::AUTO_INCREMENT) && isset($columns[$name])) {
                    $columns[$name]['auto'] = true;
                }
            }
        }
        return $columns;
    }

    // Whether the page's rows come from a view (known where the table has no keys of its own, and in a listing).
    public function is_view()
    {
        $this->columns();
        return $this->view;
    }

    // Whether the rows come from a view that the database cannot change at all (one that groups, aggregates, is
    // DISTINCT or is computed into a temporary table): the page then offers no change.
    public function is_unchangeable_view()
    {
        $this->columns();
        return $this->view && !$this->updatable;
    }

    private function learn_whether_view()
    {
        $found = $this->db->query('SELECT IS_UPDATABLE FROM information_schema.VIEWS WHERE TABLE_SCHEMA = DATABASE() AND'
            . ' TABLE_NAME = ' . TabulonDatabase::utf8_literal($this->name));
        $this->view = $found['ok'] && count($found['rows']) > 0;
        $this->updatable = !$this->view || $found['rows'][0][0] !== 'NO';
    }

    // Whether the identity comes from a view's result rather than from the table's keys: it may not be unique.
    public function identity_is_assumed()
    {
        $this->columns();
        return $this->assumed;
    }

    // The database's error for the table's own statement, when the information schema knows no such table.
    private function describe_from_result_error()
    {
        $found = $this->db->query('SELECT * FROM ' . $this->sql_name() . ' LIMIT 0');
        return $found['ok'] ? 'The table ' . $this->name . ' has no columns.' : $found['error'];
    }

    // Types by the protocol's numbers, and the flags of a result's column.
    private static $protocol_types = array(0 => 'decimal', 1 => 'tinyint', 2 => 'smallint', 3 => 'int', 4 => 'float',
        5 => 'double', 7 => 'timestamp', 8 => 'bigint', 9 => 'mediumint', 10 => 'date', 11 => 'time', 12 => 'datetime',
        13 => 'year', 14 => 'date', 16 => 'bit', 245 => 'json', 246 => 'decimal', 255 => 'geometry');
    const NOT_NULL = 1;
    const PRIMARY = 2;
    const UNIQUE = 4;
    const MULTIPLE = 8;
    const UNSIGNED = 32;
    const ENUM = 256;
    const AUTO_INCREMENT = 512;
    const SET = 2048;
    const BINARY_CHARSET = 63;

    // How long a listing's description is kept between requests. Each listing checks it against the metadata of
    // its own rows (a column dropped, renamed or changed shows there at once), and a field the description lacks
    // is looked up afresh; what the rows cannot show (a primary key that gained a column) is seen when it expires.
    const KEPT_SECONDS = 60;
    // The form of the kept file, part of its name: a page of a runtime that keeps another form (on the same host,
    // for the same table) keeps its own file rather than taking this one's.
    const KEPT_FORMAT = 3;
    // The keyed hash that names and signs the kept file: HMAC-SHA-1, secure as a MAC and well under half the work
    // of SHA-256 on every listing that reads the file.
    const KEPT_HASH = 'sha1';

    // Where the description is kept: a file of the system's temporary folder named after the connection and the
    // table, signed with a secret of the page's (its password), so that another user of the machine cannot plant
    // one. Null keeps nothing.
    public function keep_description_in($file, $secret)
    {
        $this->kept = array('file' => $file, 'secret' => $secret);
    }

    // Whether the columns came from a kept description, which the listing then checks.
    public function described_from_kept()
    {
        $this->columns();
        return $this->from_kept;
    }

    // Drops the description (kept or not): the next question describes the table afresh, and keeps that.
    public function forget_description()
    {
        if ($this->from_kept && $this->kept !== null) {
            @unlink($this->kept['file']);
        }
        $this->columns = null;
        $this->identity = null;
        $this->error = '';
        $this->view = false;
        $this->updatable = true;
        $this->assumed = false;
        $this->from_kept = false;
        $this->forgotten = true;
        $this->facts = array();
        $this->kept_until = null;
        $this->forgotten_times++;
    }

    // Which description the table now has: it changes when the description is dropped.
    public function description_number()
    {
        return $this->forgotten_times;
    }

    // A fact about the database beyond the table's columns (its foreign keys, the tables its lookups name): asked
    // once through $ask, which gives null when it could not tell, and kept with a listing's description.
    public function fact($name, $ask)
    {
        $this->columns();
        if (array_key_exists($name, $this->facts)) {
            return $this->facts[$name];
        }
        $value = call_user_func($ask);
        if ($value !== null) {
            $this->facts[$name] = $value;
            if ($this->kept !== null && $this->brief && count($this->columns) > 0) {
                $this->write_kept($this->columns);
            }
        }
        return $value;
    }

    // Whether the result's columns ($fields, one for each of $names) are what the description says of the
    // columns read as they are; those read through a function (LEFT, CAST) show only that they are there.
    public function matches_result($names, $fields)
    {
        if (count($names) !== count($fields)) {
            return false;
        }
        foreach (array_values($names) as $i => $name) {
            $column = $this->column($name);
            $field = $fields[$i];
            if ($column === null || ((string)$field->orgname !== '' && ((string)$field->orgname !== $name
                || self::signature($field) !== $column['signature']))) {
                return false;
            }
        }
        return true;
    }

    // What a result says of a column read as it is: its type, flags and character set.
    private static function signature($field)
    {
        $flags = (int)$field->flags & (self::NOT_NULL | self::PRIMARY | self::UNIQUE | self::MULTIPLE | self::UNSIGNED
            | self::ENUM | self::AUTO_INCREMENT | self::SET);
        return (int)$field->type . ':' . $flags . ':' . (int)$field->charsetnr;
    }

    private function read_kept()
    {
        $text = @file_get_contents($this->kept['file']);
        $parts = is_string($text) ? explode("\n", $text, 2) : array();
        if (count($parts) !== 2 || !TabulonHtml::same_secret(hash_hmac(self::KEPT_HASH, $parts[1], $this->kept['secret']),
                $parts[0])) {
            return null;
        }
        $kept = json_decode($parts[1], true);
        if (!is_array($kept) || !isset($kept['until'], $kept['columns'], $kept['view'], $kept['updatable'])
            || !is_array($kept['columns']) || $kept['until'] < time()) {
            return null;
        }
        $columns = array();
        foreach ($kept['columns'] as $name => $brief) {
            if (!is_array($brief) || count($brief) !== 6) {
                return null;
            }
            list($type, $full, $nullable, $key, $auto, $signature) = array_values($brief);
            $columns[(string)$name] = self::entry((string)$type, (string)$full, $nullable === true, (string)$key, null,
                false, $auto === true, false, null, null);
            $columns[(string)$name]['signature'] = (string)$signature;
        }
        $this->view = $kept['view'] === true;
        $this->updatable = $kept['updatable'] !== false;
        $this->kept_until = (int)$kept['until'];
        $this->facts = isset($kept['facts']) && is_array($kept['facts']) ? $kept['facts'] : array();
        return $columns;
    }

    private function write_kept($columns)
    {
        // A fact added to a kept description keeps its time: the description is checked afresh when that ends.
        $until = $this->from_kept && $this->kept_until !== null ? $this->kept_until : time() + self::KEPT_SECONDS;
        // A brief description holds only what the metadata told (see describe_from_result()): the rest follows from
        // it, so the file stays short to read, check and decode on every listing.
        $briefs = array();
        foreach ($columns as $name => $column) {
            $briefs[$name] = array($column['type'], $column['full_type'], $column['nullable'], $column['key'],
                $column['auto'], $column['signature']);
        }
        $text = json_encode(array('until' => $until, 'columns' => $briefs, 'view' => $this->view,
            'updatable' => $this->updatable, 'facts' => $this->facts));
        $folder = dirname($this->kept['file']);
        $part = is_string($text) ? @tempnam($folder, 'tabulon') : false;
        if ($part === false || @file_put_contents($part, hash_hmac(self::KEPT_HASH, $text, $this->kept['secret']) . "\n" . $text)
            === false || !@rename($part, $this->kept['file'])) {
            if ($part !== false) {
                @unlink($part);
            }
        }
    }

    private function describe_from_result()
    {
        if ($this->kept !== null && !$this->forgotten) {
            $kept = $this->read_kept();
            if ($kept !== null) {
                $this->from_kept = true;
                return $kept;
            }
        }
        $columns = array();
        $found = $this->db->query('SELECT * FROM ' . $this->sql_name() . ' LIMIT 0', false, true);
        if (!$found['ok']) {
            $this->error = $found['error'];
            return $columns;
        }
        // A view that the database computes into a temporary table (one that cannot change) names its columns' own
        // tables, or none; a table, and a view whose rows change through it, name themselves. Only then is the
        // information schema asked, once with the description, and kept with it.
        foreach ($found['fields'] as $field) {
            if ((string)$field->orgtable !== $this->name) {
                $this->learn_whether_view();
                break;
            }
        }
        foreach ($found['fields'] as $field) {
            $flags = (int)$field->flags;
            $binary = (int)$field->charsetnr === self::BINARY_CHARSET;
            $code = (int)$field->type;
            if (isset(self::$protocol_types[$code])) {
                $type = self::$protocol_types[$code];
            } elseif ($flags & self::ENUM) {
                $type = 'enum';
            } elseif ($flags & self::SET) {
                $type = 'set';
            } elseif ($code === 254) {
                $type = $binary ? 'binary' : 'char';
            } elseif ($code === 253 || $code === 15) {
                $type = $binary ? 'varbinary' : 'varchar';
            } else {
                $type = $binary ? 'blob' : 'text';
            }
            $key = $flags & self::PRIMARY ? 'PRI' : ($flags & self::UNIQUE ? 'UNI' : ($flags & self::MULTIPLE ? 'MUL' : ''));
            $name = (string)$field->orgname !== '' ? (string)$field->orgname : (string)$field->name;
            $columns[$name] = self::entry($type, $type . ($flags & self::UNSIGNED ? ' unsigned' : ''), !($flags & self::NOT_NULL),
                $key, null, false, ($flags & self::AUTO_INCREMENT) !== 0, false, null, null);
            $columns[$name]['signature'] = self::signature($field);
        }
        if ($this->kept !== null && count($columns) > 0) {
            $this->write_kept($columns);
        }
        return $columns;
    }

    public static function entry($base, $full, $nullable, $key, $default, $expression, $auto, $generated, $charset,
        $collation)
    {
        return array(
            'type' => $base,
            'full_type' => $full,
            'nullable' => $nullable,
            'key' => $key,
            'default' => $default,
            'default_expression' => $expression,
            'auto' => $auto,
            'generated' => $generated,
            'charset' => $charset,
            'collation' => $collation,
            'character' => in_array($base, array('char', 'varchar', 'tinytext', 'text', 'mediumtext', 'longtext', 'enum',
                'set', 'json'), true),
            'binary' => in_array($base, array('binary', 'varbinary', 'tinyblob', 'blob', 'mediumblob', 'longblob'), true),
            // Shapes go to the page and come back as text (WKT): their bytes would neither show nor be typed.
            'spatial' => in_array($base, array('geometry', 'point', 'linestring', 'polygon', 'multipoint',
                'multilinestring', 'multipolygon', 'geometrycollection'), true),
            'integer' => in_array($base, array('tinyint', 'smallint', 'mediumint', 'int', 'integer', 'bigint'), true),
            'bit' => $base === 'bit',
            'number' => in_array($base, array('tinyint', 'smallint', 'mediumint', 'int', 'integer', 'bigint', 'decimal',
                'numeric', 'float', 'double', 'real'), true),
            'float' => in_array($base, array('float', 'double', 'real'), true),
            'unsigned' => strpos($full, 'unsigned') !== false,
        );
    }

    public function column($name)
    {
        $columns = $this->columns();
        return isset($columns[$name]) ? $columns[$name] : null;
    }

    public function has_column($name)
    {
        return $this->column($name) !== null;
    }

    // How a new record gets the value of key column $name: 'auto' (AUTO_INCREMENT), 'default' (a default the
    // database computes, such as UUID()) or 'typed' (the visitor types it, also where the default is a literal such
    // as '' or 0, which would do for one record only).
    public function key_source($name)
    {
        $column = $this->column($name);
        if ($column === null || $column['auto']) {
            return 'auto';
        }
        return $column['default_expression'] ? 'default' : 'typed';
    }

    // The columns that name one row: the primary key's, or where there is none the first UNIQUE index of NOT NULL
    // columns (the database itself reports that one as the primary key), in the table's order. Empty when the
    // table has neither: its rows cannot be told apart.
    public function identity()
    {
        $columns = $this->columns();
        if ($this->identity !== null) {
            return $this->identity;
        }
        $names = array();
        foreach ($columns as $name => $column) {
            if ($column['key'] === 'PRI') {
                $names[] = (string)$name;
            }
        }
        $this->identity = $names;
        return $names;
    }

    public function has_identity()
    {
        return count($this->identity()) > 0;
    }

    // Whether the designer's key column is the whole identity, so that its value alone names the row.
    public function key_is_identity()
    {
        return $this->identity() === array($this->key);
    }

    // The columns a new record's form treats as its key: the designer's key and the identity's columns.
    public function is_key_column($name)
    {
        return $name === $this->key || in_array($name, $this->identity(), true);
    }

    // The identity of a row (column => value, as read) as text for a link or a form: the bytes of each column in the
    // address-safe base64, joined by "." (which that alphabet lacks). A one-column identity is its value's text.
    public function encode_identity($row)
    {
        $parts = array();
        foreach ($this->identity() as $name) {
            $parts[] = TabulonHtml::encode_bytes(isset($row[$name]) ? (string)$row[$name] : '');
        }
        return implode('.', $parts);
    }

    // The identity that encode_identity() wrote, as column => bytes; null for text it cannot have written for
    // this table.
    public function decode_identity($text)
    {
        $names = $this->identity();
        if ($text === null || count($names) === 0) {
            return null;
        }
        $parts = explode('.', $text);
        if (count($parts) !== count($names)) {
            return null;
        }
        $values = array();
        foreach ($names as $i => $name) {
            $bytes = TabulonHtml::decode_bytes($parts[$i]);
            if ($bytes === null) {
                return null;
            }
            $values[$name] = $bytes;
        }
        return $values;
    }

    // The identity a request names: its encoded form when it carries one, else the designer's key value where that
    // key is the whole identity; null when it names no row.
    public function requested_identity($encoded, $key_value)
    {
        if ($encoded !== null) {
            return $this->decode_identity($encoded);
        }
        return $this->key_is_identity() ? array($this->key => $key_value) : null;
    }

    // The column as a select expression that reads what the page shows: BIT as its number (its bytes would not
    // show), a shape as its text, long text and bytes cut in the database when $cut is given, so a large value
    // never reaches PHP.
    public function select_expression($name, $cut = 0)
    {
        $column = $this->column($name);
        $sql = TabulonDatabase::name($name);
        if ($column !== null && $column['bit']) {
            return 'CAST(' . $sql . ' AS UNSIGNED)';
        }
        if ($column !== null && $column['spatial']) {
            $sql = 'ST_AsText(' . $sql . ')';
        }
        if ($cut > 0 && $column !== null && ($column['character'] || $column['binary'] || $column['spatial'])) {
            return 'LEFT(' . $sql . ', ' . (int)$cut . ')';
        }
        return $sql;
    }

    // A value as the literal for column $name: whole numbers unquoted for integer and BIT columns (MySQL reads
    // text for a BIT column as bytes, so an unticked box's "0" would not fit BIT(1)), bytes that are no UTF-8 text
    // as a hexadecimal literal, a shape from its text, the rest as quoted text.
    public function literal($name, $value)
    {
        $column = $this->column($name);
        if ($column !== null && $column['spatial']) {
            return 'ST_GeomFromText(' . $this->db->text_literal($value) . ')';
        }
        if ($column !== null && ($column['integer'] || $column['bit'])) {
            $number = TabulonDatabase::integer_literal($value);
            if ($number !== null) {
                return $number;
            }
        }
        if (($column !== null && $column['binary']) || !preg_match('//u', $value)) {
            return TabulonDatabase::bytes_literal($value);
        }
        return $this->db->text_literal($value);
    }

    // The condition that finds the row of identity $values (column => bytes as read) and no other.
    public function identity_condition($values)
    {
        $conditions = array();
        foreach ($values as $name => $value) {
            $conditions[] = $this->exact_condition($name, $value);
        }
        return count($conditions) > 0 ? implode(' AND ', $conditions) : '0';
    }

    // The condition that column $name holds exactly $value as the page read it, byte for byte: letter case and
    // trailing blanks count, whatever the column's collation; NULL matches NULL only. A first comparison in the
    // column's own character set and collation finds the row by its index; the second makes the match exact, on the
    // value as the connection reads it (converting to UTF-8 loses nothing). CAST(... AS BINARY) rather than the
    // BINARY operator, which MySQL 8 deprecates with a warning on every statement.
    public function exact_condition($name, $value)
    {
        $column = $this->column($name);
        $sql = TabulonDatabase::name($name);
        if ($value === null) {
            return $sql . ' IS NULL';
        }
        $value = (string)$value;
        if ($column === null) {
            return '0';
        }
        if ($column['integer'] || $column['bit']) {
            // A key that is no integer matches nothing (MySQL would find row 2 for "2abc"); BIT reads as its number.
            $number = TabulonDatabase::integer_literal($value);
            return $number === null ? '0' : $sql . ' = ' . $number;
        }
        if ($column['binary']) {
            return $sql . ' = ' . TabulonDatabase::bytes_literal($value);
        }
        if (!preg_match('//u', $value)) {
            return '0';
        }
        $exact = TabulonDatabase::bytes_literal($value);
        if ($column['float']) {
            // A FLOAT reads as its shortest text ("0.1"), which is not the double the same digits make: the row is
            // the one whose text is the key's.
            return 'CAST(CAST(' . $sql . ' AS CHAR) AS BINARY) = ' . $exact;
        }
        $text = TabulonDatabase::utf8_literal($value);
        if ($column['character'] && $column['charset'] !== null && $column['collation'] !== null) {
            return $sql . ' = CONVERT(' . $text . ' USING ' . $column['charset'] . ') COLLATE ' . $column['collation']
                . ' AND CAST(CONVERT(' . $sql . ' USING utf8mb4) AS BINARY) = ' . $exact;
        }
        return $sql . ' = ' . $text . ' AND CAST(CAST(' . $sql . ' AS CHAR) AS BINARY) = ' . $exact;
    }

    // " WHERE ..." for the conditions and the page's filter, or nothing when there are none. The filter is put in
    // parentheses so that an OR in it cannot widen the other conditions.
    public static function where($conditions, $filter)
    {
        if ($filter !== '') {
            $conditions[] = count($conditions) > 0 ? '(' . $filter . ')' : $filter;
        }
        return count($conditions) > 0 ? ' WHERE ' . implode(' AND ', $conditions) : '';
    }

    // The record of identity $identity (column => bytes, or null for none) inside the filter: array('row' =>
    // column => value for the identity, the key and the configured fields that are columns, or null when there is
    // none; 'error'). $lock reads it for update.
    public function read_record($identity, $filter, $fields, $lock = false)
    {
        if ($identity === null) {
            return array('row' => null, 'error' => '', 'errno' => 0);
        }
        $names = $this->record_columns($fields);
        $expressions = array();
        foreach ($names as $name) {
            $expressions[] = $this->select_expression($name);
        }
        $found = $this->db->query('SELECT ' . implode(', ', $expressions) . ' FROM ' . $this->sql_name()
            . self::where(array($this->identity_condition($identity)), $filter) . ($lock ? ' FOR UPDATE' : ''));
        if (!$found['ok']) {
            return array('row' => null, 'error' => $found['error'], 'errno' => $found['errno']);
        }
        if (count($found['rows']) !== 1) {
            return array('row' => null, 'error' => '', 'errno' => 0);
        }
        return array('row' => array_combine($names, $found['rows'][0]), 'error' => '', 'errno' => 0);
    }

    // The key, the identity's columns and the configured fields that are columns of the table, in the configured
    // order after the key.
    public function record_columns($fields)
    {
        $names = array();
        if ($this->has_column($this->key)) {
            $names[] = $this->key;
        }
        foreach ($this->identity() as $name) {
            if (!in_array($name, $names, true)) {
                $names[] = $name;
            }
        }
        foreach ($fields as $name => $field) {
            $name = (string)$name;
            if (!in_array($name, $names, true) && $this->has_column($name)) {
                $names[] = $name;
            }
        }
        return $names;
    }
}
