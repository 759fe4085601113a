<?php
// The table as the database describes it: its columns with their kinds, and how its key is made and matched.
class TabulonTable
{
    private $db;
    private $name;
    private $key;
    private $columns;
    private $error = '';

    public function __construct($db, $name, $key)
    {
        $this->db = $db;
        $this->name = $name;
        $this->key = $key;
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

    // name => array('type' (the base type), 'full_type', 'nullable', 'default', 'auto', 'generated', 'character', 'binary',
    // 'integer', 'bit', 'spatial', 'number', 'unsigned', 'key' (PRI, UNI, MUL or '')), in the table's order; asked
    // once.
    public function columns()
    {
        if ($this->columns !== null) {
            return $this->columns;
        }
        $this->columns = array();
        $found = $this->db->query('SHOW COLUMNS FROM ' . $this->sql_name());
        if (!$found['ok']) {
            $this->error = $found['error'];
            return $this->columns;
        }
        foreach ($found['rows'] as $row) {
            $full = strtolower((string)$row[1]);
            $base = preg_match('/^[a-z]+/', $full, $match) ? $match[0] : '';
            $this->columns[(string)$row[0]] = array(
                'type' => $base,
                'full_type' => $full,
                'nullable' => $row[2] === 'YES',
                'key' => (string)$row[3],
                'default' => $row[4],
                'auto' => stripos((string)$row[5], 'auto_increment') !== false,
                'generated' => stripos((string)$row[5], 'generated') !== false,
                'character' => in_array($base, array('char', 'varchar', 'tinytext', 'text', 'mediumtext', 'longtext', 'enum',
                    'set', 'json'), true),
                'binary' => in_array($base, array('binary', 'varbinary', 'tinyblob', 'blob', 'mediumblob', 'longblob'),
                    true),
                // Shapes go to the page and come back as text (WKT): their bytes would neither show nor be typed.
                'spatial' => in_array($base, array('geometry', 'point', 'linestring', 'polygon', 'multipoint',
                    'multilinestring', 'multipolygon', 'geometrycollection'), true),
                'integer' => in_array($base, array('tinyint', 'smallint', 'mediumint', 'int', 'integer', 'bigint'), true),
                'bit' => $base === 'bit',
                'number' => in_array($base, array('tinyint', 'smallint', 'mediumint', 'int', 'integer', 'bigint', 'decimal',
                    'numeric', 'float', 'double', 'real'), true),
                'unsigned' => strpos($full, 'unsigned') !== false,
            );
        }
        return $this->columns;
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

    // How a new record gets its key: 'auto' (AUTO_INCREMENT), 'default' (the column's default, such as UUID()) or
    // 'typed' (the visitor types it).
    public function key_source()
    {
        $column = $this->column($this->key);
        if ($column === null || $column['auto']) {
            return 'auto';
        }
        return $column['default'] !== null ? 'default' : 'typed';
    }

    // Whether no two rows can share a key: the key is the table's one-column primary key or a unique column.
    public function key_is_unique()
    {
        $column = $this->column($this->key);
        if ($column === null) {
            return false;
        }
        if ($column['key'] === 'UNI') {
            return true;
        }
        if ($column['key'] !== 'PRI') {
            return false;
        }
        $primary = 0;
        foreach ($this->columns() as $other) {
            $primary += $other['key'] === 'PRI' ? 1 : 0;
        }
        return $primary === 1;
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

    // The condition that finds the record with key $id exactly, byte for byte: trailing blanks and letter case
    // count, and a key that is no integer matches nothing on an integer key (MySQL would find row 2 for "2abc").
    public function key_condition($id)
    {
        $column = $this->column($this->key);
        $name = TabulonDatabase::name($this->key);
        if ($column !== null && $column['integer']) {
            $number = TabulonDatabase::integer_literal($id);
            return $number === null ? '0' : $name . ' = ' . $number;
        }
        if ($column !== null && $column['binary']) {
            return $name . ' = ' . TabulonDatabase::bytes_literal($id);
        }
        if ($column !== null && $column['character']) {
            if (!preg_match('//u', $id)) {
                return '0';
            }
            // The first comparison finds the row by the index, the second makes the match exact.
            $literal = $this->db->text_literal($id);
            return $name . ' = ' . $literal . ' AND BINARY ' . $name . ' = ' . $literal;
        }
        return $name . ' = ' . $this->db->text_literal($id);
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

    // The record with key $id inside the filter: array('row' => column => value for the key and the configured
    // fields that are columns, or null when there is none; 'error'). $lock reads it for update.
    public function read_record($id, $filter, $fields, $lock = false)
    {
        $names = $this->record_columns($fields);
        $expressions = array();
        foreach ($names as $name) {
            $expressions[] = $this->select_expression($name);
        }
        $found = $this->db->query('SELECT ' . implode(', ', $expressions) . ' FROM ' . $this->sql_name()
            . self::where(array($this->key_condition($id)), $filter) . ' LIMIT 1' . ($lock ? ' FOR UPDATE' : ''));
        if (!$found['ok']) {
            return array('row' => null, 'error' => $found['error'], 'errno' => $found['errno']);
        }
        if (count($found['rows']) === 0) {
            return array('row' => null, 'error' => '', 'errno' => 0);
        }
        return array('row' => array_combine($names, $found['rows'][0]), 'error' => '', 'errno' => 0);
    }

    // The key and the configured fields that are columns of the table, in the configured order.
    public function record_columns($fields)
    {
        $names = array();
        if ($this->has_column($this->key)) {
            $names[] = $this->key;
        }
        foreach ($fields as $name => $field) {
            $name = (string)$name;
            if ($name !== $this->key && $this->has_column($name)) {
                $names[] = $name;
            }
        }
        return $names;
    }
}
