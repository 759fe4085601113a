<?php
// Lookups: a field that stores the key of another table's row lists, sorts, searches and is edited by a column of
// that row. The designer names them (field => table, key column, shown column), or the table's foreign keys give
// them, shown by the referenced table's first character column. Each is checked against the database's description
// of the tables it names: one that names a table or a column that is not there is the designer's mistake, told to
// the server's log, and the field lists and edits its stored value.
class TabulonLookups
{
    // A referenced table of up to this many rows is offered as a list; a larger one by type-ahead.
    const LIST_ROWS = 1000;
    // The rows one keystroke of type-ahead reads at most, and the most of a typed text it searches for.
    const TYPED_ROWS = 50;
    const TYPED_BYTES = 200;
    // The referenced table's name inside the statements, so that a table that refers to itself reads its own rows.
    const ALIAS = '`tabulon_lookup`';

    private $db;
    private $table;
    private $fields;
    private $named;
    private $from_keys;
    private $resolved;
    private $resolved_for;

    // $named: the designer's lookups, field => array(table, key column, shown column); $from_keys: whether the
    // foreign keys give the other fields theirs.
    public function __construct($db, $table, $fields, $named, $from_keys)
    {
        $this->db = $db;
        $this->table = $table;
        $this->fields = $fields;
        $this->named = is_array($named) ? $named : array();
        $this->from_keys = (bool)$from_keys;
    }

    // The lookup of field $name: array('table', 'key', 'shown', 'key_column' (what literal() needs of the key),
    // 'shown_column' (the same of the shown column)), or null when the field has none that holds.
    public function get($name)
    {
        $all = $this->all();
        return isset($all[(string)$name]) ? $all[(string)$name] : null;
    }

    // field => lookup, for the configured fields whose lookup holds; decided once for each description of the table.
    public function all()
    {
        if ($this->resolved !== null && $this->resolved_for === $this->table->description_number()) {
            return $this->resolved;
        }
        $this->resolved = array();
        $this->resolved_for = $this->table->description_number();
        if ((count($this->named) === 0 && !$this->from_keys) || $this->table->error() !== '') {
            return $this->resolved;
        }
        $wanted = array();
        foreach ($this->named as $field => $parts) {
            $field = (string)$field;
            $parts = is_array($parts) ? array_values(array_map(array('TabulonHtml', 'text'), $parts)) : array();
            if (!isset($this->fields[$field])) {
                self::mistake($field, 'names a field that the page does not have');
            } elseif (count($parts) < 3 || in_array('', array_slice($parts, 0, 3), true)) {
                self::mistake($field, 'does not name a table, its key column and the column to show');
            } elseif ($this->table->has_column($field)) {
                // (A field that names no column is logged as such.)
                $wanted[$field] = array('table' => $parts[0], 'key' => $parts[1], 'shown' => $parts[2]);
            }
        }
        if ($this->from_keys) {
            foreach ($this->foreign_keys() as $column => $reference) {
                if (isset($this->fields[$column]) && !isset($this->named[$column])) {
                    $wanted[$column] = array('table' => $reference[0], 'key' => $reference[1], 'shown' => null);
                }
            }
        }
        if (count($wanted) === 0) {
            return $this->resolved;
        }
        list($this->resolved, $mistakes) = self::held($wanted, $this->referenced_tables($wanted));
        if (count($mistakes) > 0 && $this->table->described_from_kept()) {
            // The kept description may be older than the tables the lookups name.
            $this->table->forget_description();
            $this->resolved_for = $this->table->description_number();
            list($this->resolved, $mistakes) = self::held($wanted, $this->referenced_tables($wanted));
        }
        foreach ($mistakes as $mistake) {
            self::mistake($mistake[0], $mistake[1]);
        }
        return $this->resolved;
    }

    // Of the lookups $wanted, those whose table and columns are among $tables (see referenced_tables()), each with
    // its shown column decided and its key's description: array(field => lookup, list of array(field, mistake)).
    private static function held($wanted, $tables)
    {
        $held = array();
        $mistakes = array();
        foreach ($wanted as $field => $lookup) {
            $columns = isset($tables[$lookup['table']]) ? $tables[$lookup['table']] : null;
            if ($columns === null) {
                $mistakes[] = array($field, 'names the table "' . $lookup['table'] . '", which the database does not have');
                continue;
            }
            if (!isset($columns[$lookup['key']])) {
                $mistakes[] = array($field, 'names the column "' . $lookup['key'] . '", which the table "' . $lookup['table']
                    . '" does not have');
                continue;
            }
            if ($lookup['shown'] === null) {
                // A foreign key shows the referenced table's first column of text, or else its key.
                $lookup['shown'] = $lookup['key'];
                foreach ($columns as $name => $column) {
                    if ($column['character']) {
                        $lookup['shown'] = (string)$name;
                        break;
                    }
                }
            } elseif (!isset($columns[$lookup['shown']])) {
                $mistakes[] = array($field, 'names the column "' . $lookup['shown'] . '", which the table "'
                    . $lookup['table'] . '" does not have');
                continue;
            }
            $lookup['key_column'] = $columns[$lookup['key']];
            $lookup['shown_column'] = $columns[$lookup['shown']];
            $held[$field] = $lookup;
        }
        return array($held, $mistakes);
    }

    private static function mistake($field, $what)
    {
        error_log('Tabulon: the lookup of the field "' . $field . '" ' . $what . '; the field lists its stored value.'
            . ' Correct the lookup in the page\'s settings.');
    }

    // The table's foreign keys of one column: column => array(referenced table, referenced column), asked once
    // and kept with the table's description.
    private function foreign_keys()
    {
        $db = $this->db;
        $name = $this->table->name();
        $keys = $this->table->fact('foreign_keys', function () use ($db, $name) {
            $found = $db->query('SELECT CONSTRAINT_NAME, COLUMN_NAME, REFERENCED_TABLE_NAME, REFERENCED_COLUMN_NAME FROM'
                . ' information_schema.KEY_COLUMN_USAGE WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = '
                . TabulonDatabase::utf8_literal($name) . ' AND REFERENCED_TABLE_SCHEMA = DATABASE() AND'
                . ' REFERENCED_TABLE_NAME IS NOT NULL ORDER BY CONSTRAINT_NAME, ORDINAL_POSITION');
            if (!$found['ok']) {
                TabulonRefusal::log($found['errno'], $found['error']);
                return null;
            }
            $constraints = array();
            foreach ($found['rows'] as $row) {
                $constraints[(string)$row[0]][] = array((string)$row[1], (string)$row[2], (string)$row[3]);
            }
            $keys = array();
            foreach ($constraints as $columns) {
                // A key of several columns names no row by one field.
                if (count($columns) === 1 && !isset($keys[$columns[0][0]])) {
                    $keys[$columns[0][0]] = array($columns[0][1], $columns[0][2]);
                }
            }
            return $keys;
        });
        return is_array($keys) ? $keys : array();
    }

    // The columns of the tables the lookups name: table => column => what the lookups need of it, for those the
    // database has (and shows this user); asked once and kept with the table's description.
    private function referenced_tables($wanted)
    {
        $names = array();
        foreach ($wanted as $lookup) {
            $names[$lookup['table']] = TabulonDatabase::utf8_literal($lookup['table']);
        }
        ksort($names);
        $db = $this->db;
        $tables = $this->table->fact('lookup_tables_' . md5(implode("\0", array_keys($names))), function () use ($db, $names) {
            $found = $db->query('SELECT TABLE_NAME, COLUMN_NAME, DATA_TYPE, COLUMN_TYPE FROM information_schema.COLUMNS'
                . ' WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME IN (' . implode(', ', $names) . ')'
                . ' ORDER BY TABLE_NAME, ORDINAL_POSITION');
            if (!$found['ok']) {
                TabulonRefusal::log($found['errno'], $found['error']);
                return null;
            }
            $tables = array();
            foreach ($found['rows'] as $row) {
                $entry = TabulonTable::entry(strtolower((string)$row[2]), strtolower((string)$row[3]), true, '', null, false,
                    false, false, null, null);
                $tables[(string)$row[0]][(string)$row[1]] = array_intersect_key($entry, array_flip(array('character',
                    'binary', 'integer', 'bit')));
            }
            return $tables;
        });
        // The information schema compares names without regard to case; the tables are named exactly.
        return is_array($tables) ? $tables : array();
    }

    // The referenced table and its column $name, as written in the statements.
    private static function from($lookup)
    {
        return TabulonDatabase::name($lookup['table']) . ' AS ' . self::ALIAS;
    }

    private static function column($name)
    {
        return self::ALIAS . '.' . TabulonDatabase::name($name);
    }

    // The key as text: a BIT as its number.
    private static function key_text($lookup)
    {
        $key = self::column($lookup['key']);
        return 'CONVERT(' . ($lookup['key_column']['bit'] ? 'CAST(' . $key . ' AS UNSIGNED)' : $key) . ' USING utf8mb4)';
    }

    // What the listing sorts field $name by: what it shows, the referenced row's column, or the stored value where
    // that row is missing.
    public function order_expression($name)
    {
        $lookup = $this->get($name);
        $own = $this->table->sql_name() . '.' . TabulonDatabase::name($name);
        return 'COALESCE((SELECT ' . self::column($lookup['shown']) . ' FROM ' . self::from($lookup) . ' WHERE '
            . self::column($lookup['key']) . ' = ' . $own . ' LIMIT 1), ' . $own . ')';
    }

    // What the listing reads for field $name in its page's own statement: the text the referenced row shows, cut at
    // $cut bytes (0: whole, as the export reads it), after a "=" (so that a row whose column is NULL shows empty), or
    // NULL where that row is missing. Read only for the rows of the page.
    public function shown_expression($name, $cut)
    {
        $lookup = $this->get($name);
        // Text of any character set comes as the connection's; only bytes need to be read as text.
        $text = $lookup['shown_column']['binary'] ? 'CONVERT(' . self::column($lookup['shown']) . ' USING utf8mb4)'
            : self::column($lookup['shown']);
        return '(SELECT CONCAT(\'=\', COALESCE(' . ($cut > 0 ? 'LEFT(' . $text . ', ' . (int)$cut . ')' : $text)
            . ", '')) FROM " . self::from($lookup) . ' WHERE ' . self::column($lookup['key']) . ' = '
            . $this->table->sql_name() . '.' . TabulonDatabase::name($name) . ' LIMIT 1)';
    }

    // The listing's condition for a search of field $name: the rows whose referenced row's shown column is LIKE
    // the pattern $literal (with "!" as its escape).
    public function search_condition($name, $literal)
    {
        $lookup = $this->get($name);
        return TabulonDatabase::name($name) . ' IN (SELECT ' . self::column($lookup['key']) . ' FROM ' . self::from($lookup)
            . ' WHERE ' . self::column($lookup['shown']) . ' LIKE ' . $literal . " ESCAPE '!')";
    }

    // The value $value as a literal for the key column of $lookup; null for one that column cannot hold.
    private static function literal($lookup, $value)
    {
        $column = $lookup['key_column'];
        if ($column['integer'] || $column['bit']) {
            return TabulonDatabase::integer_literal($value);
        }
        if ($column['binary'] || !preg_match('//u', $value)) {
            return TabulonDatabase::bytes_literal($value);
        }
        return TabulonDatabase::utf8_literal($value);
    }

    // What the referenced rows show for the values $values (field => list of stored values), in one statement for
    // all the fields: field => array(stored value => shown text, cut at $cut bytes when given), where a value with
    // no referenced row is left out. A statement the database refuses is logged and shows nothing.
    public function shown_values($values, $cut = 0)
    {
        $parts = array();
        $numbers = array();
        foreach ($values as $field => $list) {
            $lookup = $this->get($field);
            $literals = array();
            foreach ($lookup === null ? array() : array_unique(array_map('strval', $list)) as $value) {
                $literal = self::literal($lookup, $value);
                if ($literal !== null) {
                    $literals[] = $literal;
                }
            }
            if (count($literals) === 0) {
                continue;
            }
            $shown = 'CONVERT(' . self::column($lookup['shown']) . ' USING utf8mb4)';
            $numbers[] = (string)$field;
            $parts[] = 'SELECT ' . (count($numbers) - 1) . ', ' . self::key_text($lookup) . ', '
                . ($cut > 0 ? 'LEFT(' . $shown . ', ' . (int)$cut . ')' : $shown) . ' FROM ' . self::from($lookup) . ' WHERE '
                . self::column($lookup['key']) . ' IN (' . implode(', ', $literals) . ')';
        }
        $shown = array();
        if (count($parts) === 0) {
            return $shown;
        }
        $found = $this->db->query(count($parts) === 1 ? $parts[0] : '(' . implode(') UNION ALL (', $parts) . ')');
        if (!$found['ok']) {
            TabulonRefusal::log($found['errno'], $found['error']);
            // The tables may have changed since they were described.
            if ($this->table->described_from_kept()) {
                $this->table->forget_description();
            }
            return $shown;
        }
        $loose = array();
        foreach ($found['rows'] as $row) {
            $field = $numbers[(int)$row[0]];
            $shown[$field][(string)$row[1]] = $row[2] === null ? '' : (string)$row[2];
            $loose[$field][self::loosely((string)$row[1])] = $row[2] === null ? '' : (string)$row[2];
        }
        // A key column that compares without regard to case or trailing blanks finds its row for a stored value
        // written otherwise.
        foreach ($values as $field => $list) {
            foreach ($list as $value) {
                $value = (string)$value;
                if (!isset($shown[$field][$value]) && isset($loose[$field][self::loosely($value)])) {
                    $shown[$field][$value] = $loose[$field][self::loosely($value)];
                }
            }
        }
        return $shown;
    }

    private static function loosely($text)
    {
        return rtrim(function_exists('mb_strtolower') ? mb_strtolower($text, 'UTF-8') : strtolower($text), ' ');
    }

    // The choices of field $name for the form: array('rows' => list of array(key, shown text), ordered by the
    // shown text, 'large' => whether the table has more than LIST_ROWS rows, which are then left to type-ahead).
    public function choices($name)
    {
        $lookup = $this->get($name);
        $from = ' FROM ' . self::from($lookup);
        $counted = $this->db->query('SELECT COUNT(*) FROM (SELECT 1' . $from . ' LIMIT ' . (self::LIST_ROWS + 1)
            . ') AS tabulon_counted');
        if (!$counted['ok']) {
            TabulonRefusal::log($counted['errno'], $counted['error']);
            return array('rows' => array(), 'large' => true);
        }
        if ((int)$counted['rows'][0][0] > self::LIST_ROWS) {
            return array('rows' => array(), 'large' => true);
        }
        return array('rows' => $this->read_choices($lookup, '', self::LIST_ROWS), 'large' => false);
    }

    // The type-ahead's choices of field $name for the typed text $typed: at most TYPED_ROWS rows whose shown text
    // begins with it (which an index on that column finds without reading the table), ordered by that text.
    public function typed($name, $typed)
    {
        $typed = TabulonHtml::cut_utf8($typed, self::TYPED_BYTES);
        $pattern = str_replace(array('!', '%', '_'), array('!!', '!%', '!_'), $typed) . '%';
        return $this->read_choices($this->get($name), ' WHERE ' . self::column($this->get($name)['shown']) . ' LIKE '
            . (preg_match('/[\x80-\xFF]/', $pattern) ? TabulonDatabase::utf8_literal($pattern)
                : $this->db->text_literal($pattern)) . " ESCAPE '!'", self::TYPED_ROWS);
    }

    // list of array(key, shown text) of the rows of $where, ordered by the shown text and the key; keys that are no
    // text the page can carry are left out.
    private function read_choices($lookup, $where, $limit)
    {
        $shown = self::column($lookup['shown']);
        $found = $this->db->query('SELECT ' . self::key_text($lookup) . ', CONVERT(' . $shown . ' USING utf8mb4) FROM '
            . self::from($lookup) . $where . ' ORDER BY ' . $shown . ', ' . self::column($lookup['key']) . ' LIMIT '
            . (int)$limit);
        if (!$found['ok']) {
            TabulonRefusal::log($found['errno'], $found['error']);
            return array();
        }
        $rows = array();
        foreach ($found['rows'] as $row) {
            if ($row[0] !== null && preg_match('//u', (string)$row[0])) {
                $rows[] = array((string)$row[0], $row[1] === null ? '' : (string)$row[1]);
            }
        }
        return $rows;
    }

    // Of the columns a save writes ($set: column => its literal), the fields whose value names no row of the
    // lookup's table, as array(field, table); in one statement.
    public function missing_references($set)
    {
        $tests = array();
        $named = array();
        foreach ($set as $name => $literal) {
            $lookup = $this->get($name);
            if ($lookup === null || $literal === 'NULL') {
                continue;
            }
            $tests[] = 'EXISTS(SELECT 1 FROM ' . self::from($lookup) . ' WHERE ' . self::column($lookup['key']) . ' = '
                . $literal . ')';
            $named[] = array((string)$name, $lookup['table']);
        }
        if (count($tests) === 0) {
            return array();
        }
        $found = $this->db->query('SELECT ' . implode(', ', $tests));
        if (!$found['ok']) {
            // The database's own foreign key, where there is one, still refuses the save.
            TabulonRefusal::log($found['errno'], $found['error']);
            return array();
        }
        $missing = array();
        foreach ($named as $i => $field) {
            if ((string)$found['rows'][0][$i] !== '1') {
                $missing[] = $field;
            }
        }
        return $missing;
    }
}
