<?php
// A statement the database refused, told in the visitor's words (TabulonMessages) with the field or the table it
// concerns; what the database said goes to the server's log only, as it may name tables, users and values that are
// not the visitor's to see.
class TabulonRefusal
{
    // "The target table ... is not updatable" (or not insertable-into), and the changes a join view cannot take.
    private static $view_errors = array(1288, 1393, 1394, 1395, 1471);
    // An identifier in the database's messages, where a backquote in the name is doubled.
    const NAME = '`((?:[^`]|``)*)`';

    private $db;
    private $table;
    private $fields;

    public function __construct($db, $table, $fields)
    {
        $this->db = $db;
        $this->table = $table;
        $this->fields = $fields;
    }

    public static function log($errno, $text)
    {
        error_log('Tabulon: the database refused a statement: ' . $errno . ' ' . $text);
    }

    // A read the database refused: $message (a name of TabulonMessages) for the visitor, its text for the log.
    public static function unreadable($message, $errno, $text)
    {
        self::log($errno, $text);
        return TabulonMessages::text($message);
    }

    // A field's title for a message, its column's name when the page has no field for it.
    public function title($name)
    {
        return isset($this->fields[$name]['title']) ? TabulonHtml::plain_text(TabulonHtml::text($this->fields[$name]['title']))
            : $name;
    }

    private function titles($names)
    {
        return implode(', ', array_map(array($this, 'title'), $names));
    }

    // The words for a refused save ($doing 'save') or delete ('delete'); $values are the posted values by column.
    public function words($errno, $text, $doing, $values = array())
    {
        // A deadlock is no refusal: the save tries once more, and says so in its own words when that fails too.
        if ($errno !== TabulonDatabase::DEADLOCK) {
            self::log($errno, $text);
        }
        $deleting = $doing === 'delete';
        if (in_array($errno, self::$view_errors, true)) {
            return TabulonMessages::text($deleting ? 'view_delete' : 'view_save');
        }
        switch ($errno) {
            case 1451:
            case 1217:
                return $this->referred($text, $deleting);
            case 1452:
            case 1216:
                $key = self::foreign_key($text);
                return $key === null ? TabulonMessages::text('missing_reference_unnamed')
                    : TabulonMessages::text('missing_reference', array('fields' => $this->titles($key['columns']),
                        'table' => $key['parent']));
            case 1062:
                return $this->duplicate($text, $values);
            case 4025:
            case 3819:
                return $this->check($text);
            case 1369:
                // A view's own WITH CHECK OPTION: the record would leave the view, as it would leave the filter.
                return TabulonMessages::text('outside_filter');
            case 1348:
                if (preg_match("/^Column '([^']*)'/", $text, $match)) {
                    return TabulonMessages::text('view_column', array('fields' => $this->title($match[1])));
                }
                return TabulonMessages::text('view_save');
            case 1364:
            case 1048:
                if (!$deleting && (preg_match("/^Field '([^']*)'/", $text, $match) || preg_match("/^Column '([^']*)'/", $text,
                    $match))) {
                    return TabulonMessages::text('unfilled_column', array('column' => $match[1]));
                }
                break;
            case 1416:
                return TabulonMessages::text('shape', array('fields' => $this->titles($this->spatial_columns($values))));
        }
        return TabulonMessages::text($deleting ? 'delete_refused' : 'save_refused');
    }

    // A foreign key in the database's text: array('child' => the referring table, 'columns' => its columns,
    // 'parent' => the table referred to, 'referred' => its columns), or null when the text names none.
    private static function foreign_key($text)
    {
        $pattern = '/\(' . self::NAME . '\.' . self::NAME . ', CONSTRAINT ' . self::NAME . ' FOREIGN KEY \(([^)]*)\)'
            . ' REFERENCES ' . self::NAME . ' \(([^)]*)\)/';
        if (!preg_match($pattern, $text, $match)) {
            return null;
        }
        return array('child' => self::unquote($match[2]), 'columns' => self::names($match[4]),
            'parent' => self::unquote($match[5]), 'referred' => self::names($match[6]));
    }

    // The table whose records refer to the row, as a refused delete's text names it (errors 1451 and 1217); null
    // when the text names none.
    public static function referring_table($text)
    {
        $key = self::foreign_key($text);
        return $key === null ? null : $key['child'];
    }

    private function referred($text, $deleting)
    {
        $key = self::foreign_key($text);
        if ($key === null) {
            return TabulonMessages::text($deleting ? 'referred_delete_unnamed' : 'referred_change_unnamed');
        }
        if ($deleting) {
            return TabulonMessages::text('referred_delete', array('table' => $key['child']));
        }
        return TabulonMessages::text('referred_change', array('fields' => $this->titles($key['referred']),
            'table' => $key['child']));
    }

    // The backquoted names of a list such as "`a`, `b`".
    private static function names($list)
    {
        preg_match_all('/' . self::NAME . '/', $list, $matches);
        return array_map(array('TabulonRefusal', 'unquote'), $matches[1]);
    }

    private static function unquote($name)
    {
        return str_replace('``', '`', $name);
    }

    // A duplicate names the fields of its unique index (MySQL 8 writes it "table.index"), with the value the
    // visitor typed when the index has one column.
    private function duplicate($text, $values)
    {
        if (!preg_match("/^Duplicate entry '(.*)' for key '([^']*)'/s", $text, $match)) {
            return TabulonMessages::text('save_refused');
        }
        $index = $match[2];
        $dot = strrpos($index, '.');
        $index = $dot === false ? $index : substr($index, $dot + 1);
        $columns = array();
        $found = $this->db->query('SHOW INDEX FROM ' . $this->table->sql_name() . ' WHERE Key_name = '
            . $this->db->text_literal($index));
        foreach ($found['ok'] ? $found['rows'] : array() as $row) {
            $columns[] = (string)$row[4];
        }
        if (count($columns) === 0) {
            $columns[] = $index === 'PRIMARY' ? $this->table->key() : $index;
        }
        if (count($columns) > 1) {
            return TabulonMessages::text('duplicate_together', array('fields' => $this->titles($columns)));
        }
        $value = isset($values[$columns[0]]) ? $values[$columns[0]] : $match[1];
        return TabulonMessages::text('duplicate', array('fields' => $this->title($columns[0]), 'value' => $value));
    }

    // A CHECK constraint, named with the fields its condition reads; one that the database named itself
    // (MariaDB's CONSTRAINT_1, MySQL's table_chk_1, or a column's own, which MariaDB names "table.column") is
    // named by its condition.
    private function check($text)
    {
        if (!preg_match('/^CONSTRAINT ' . self::NAME . ' failed/', $text, $match)
            && !preg_match("/^Check constraint '([^']*)' is violated/", $text, $match)) {
            return TabulonMessages::text('save_refused');
        }
        $rule = self::unquote($match[1]);
        $own = $this->table->name() . '.';
        $on_column = strpos($rule, $own) === 0 && $this->table->has_column(substr($rule, strlen($own)));
        if ($on_column) {
            $rule = substr($rule, strlen($own));
        }
        $found = $this->db->query('SELECT CHECK_CLAUSE FROM information_schema.CHECK_CONSTRAINTS WHERE CONSTRAINT_SCHEMA'
            . ' = DATABASE() AND CONSTRAINT_NAME = ' . $this->db->text_literal($rule));
        $columns = array();
        $clause = '';
        foreach ($found['ok'] ? $found['rows'] : array() as $row) {
            foreach (self::names((string)$row[0]) as $name) {
                if ($this->table->has_column($name) && !in_array($name, $columns, true)) {
                    $columns[] = $name;
                    $clause = (string)$row[0];
                }
            }
        }
        if ($clause !== '' && ($on_column || preg_match('/^CONSTRAINT_\d+\z|_chk_\d+\z/', $rule))) {
            $rule = str_replace('`', '', $clause);
        }
        if (count($columns) === 0) {
            return TabulonMessages::text('check_record', array('rule' => $rule));
        }
        return TabulonMessages::text(count($columns) === 1 ? 'check_field' : 'check_fields',
            array('fields' => $this->titles($columns), 'rule' => $rule));
    }

    // The spatial columns among $values that carry a shape.
    public function spatial_columns($values)
    {
        $names = array();
        foreach ($values as $name => $value) {
            $column = $this->table->column($name);
            if ($column !== null && $column['spatial'] && $value !== '') {
                $names[] = (string)$name;
            }
        }
        return $names;
    }
}
