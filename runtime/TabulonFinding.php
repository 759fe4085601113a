<?php
// What the visitor asks the listing to find beyond the one-column search, each part turned on by its setting: a
// search of every listed column, exact choices for comboboxes and checkboxes, from-to ranges for dates and numbers,
// and the page size. The parts combine with AND; each reads the column itself (=, >=, <=), so the table's
// indexes serve them.
class TabulonFinding
{
    // The search-in choice that searches every listed column.
    const ANY_COLUMN = '*';
    private static $sizes = array(10, 25, 50, 100);
    // Each control with its label stays on one line; the line wraps between them.
    const GROUP = ' style="display:inline-block;white-space:nowrap;margin:0 0 4px 10px"';

    private $request;
    private $fields;
    private $flags;
    private $default_size;
    private $table;
    private $db;
    private $lookups;
    // The choices of the lookup fields that a list can hold, field => list of array(key, shown text), read once.
    private $lookup_choices = array();
    // The choices and ranges as the page applies them: column => value, column => array(from, to).
    private $choices = array();
    private $ranges = array();
    private $unknown = false;
    // The range boxes as the visitor filled them, a bound left out included, so that it can be put right.
    private $typed = array();
    private $problems = array();

    // $flags: 'all_columns', 'choices', 'ranges', 'page_size', each true or false.
    public function __construct($request, $fields, $flags, $default_size)
    {
        $this->request = $request;
        $this->fields = $fields;
        $this->flags = $flags;
        $this->default_size = $default_size;
    }

    // Whether any part is on: the search form is then a plain form that needs no script.
    public function is_on()
    {
        return in_array(true, $this->flags, true);
    }

    public function searches_all_columns()
    {
        return $this->flags['all_columns'];
    }

    // The sizes the visitor may pick, the designer's among them.
    public function sizes()
    {
        $sizes = self::$sizes;
        if (!in_array($this->default_size, $sizes, true)) {
            $sizes[] = $this->default_size;
            sort($sizes);
        }
        return $sizes;
    }

    // The rows of one page: the visitor's size when the choice is on and it is one of the sizes, else the designer's.
    public function page_size()
    {
        if ($this->flags['page_size'] && preg_match('/^[0-9]{1,3}\z/', $this->request->get('size'))
            && in_array((int)$this->request->get('size'), $this->sizes(), true)) {
            return (int)$this->request->get('size');
        }
        return $this->default_size;
    }

    // Reads the choices and ranges of the request against the table and the fields' lookups (TabulonLookups); call
    // once the table is there.
    public function read($table, $db, $lookups)
    {
        $this->table = $table;
        $this->db = $db;
        $this->lookups = $lookups;
        if ($this->flags['choices']) {
            foreach ($this->request->finding_values('eq.') as $name => $value) {
                if ($value === '') {
                    continue;
                }
                if (!in_array($name, $this->choice_fields(), true)) {
                    $this->unknown = true;
                    continue;
                }
                $this->choices[$name] = $value;
            }
        }
        if ($this->flags['ranges']) {
            $from = $this->request->finding_values('from.');
            $to = $this->request->finding_values('to.');
            foreach (array_unique(array_merge(array_keys($from), array_keys($to))) as $name) {
                $name = (string)$name;
                $low = isset($from[$name]) ? trim($from[$name]) : '';
                $high = isset($to[$name]) ? trim($to[$name]) : '';
                if ($low === '' && $high === '') {
                    continue;
                }
                if (!in_array($name, $this->range_fields(), true)) {
                    $this->unknown = true;
                    continue;
                }
                $this->typed[$name] = array($low, $high);
                $low = $this->bound($name, $low);
                $high = $this->bound($name, $high);
                if ($low === '' && $high === '') {
                    continue;
                }
                // A range written the wrong way round means the same rows as the right way.
                if ($low !== '' && $high !== '' && $this->compare($name, $low, $high) > 0) {
                    list($low, $high) = array($high, $low);
                }
                $this->ranges[$name] = array($low, $high);
            }
        }
    }

    // Whether the request narrows the listing beyond the one-column search.
    public function is_active()
    {
        return count($this->choices) > 0 || count($this->ranges) > 0 || $this->unknown;
    }

    // The conditions, each an SQL text; a choice or a range of a column that the page does not offer holds for no row.
    public function conditions()
    {
        $conditions = array();
        if ($this->unknown) {
            $conditions[] = '0';
        }
        foreach ($this->choices as $name => $value) {
            $conditions[] = $this->choice_condition($name, $value);
        }
        foreach ($this->ranges as $name => $range) {
            $sql = TabulonDatabase::name($name);
            $column = $this->table->column($name);
            $date = !$column['number'];
            $time = in_array($column['type'], array('datetime', 'timestamp'), true);
            if ($range[0] !== '') {
                $conditions[] = $sql . ' >= ' . ($date ? "'" . $range[0] . ($time ? " 00:00:00'" : "'") : $range[0]);
            }
            if ($range[1] !== '') {
                // The whole last day of a date and time.
                $conditions[] = $sql . ' <= ' . ($date ? "'" . $range[1] . ($time ? " 23:59:59.999999'" : "'") : $range[1]);
            }
        }
        return $conditions;
    }

    // The condition of "any column": one of the listed columns holds the LIKE pattern $literal.
    public function any_column_condition($literal)
    {
        $each = array();
        foreach ($this->searched_columns() as $name) {
            $searched = TabulonDatabase::name($name);
            $column = $this->table->column($name);
            if ($column['spatial']) {
                $searched = 'ST_AsText(' . $searched . ')';
            }
            // A lookup is searched in what it shows, as the one-column search does.
            $each[] = $this->lookups->get($name) !== null ? $this->lookups->search_condition($name, $literal)
                : $searched . ' LIKE ' . $literal . " ESCAPE '!'";
        }
        return count($each) > 0 ? '(' . implode(' OR ', $each) . ')' : '0';
    }

    // Why a bound the visitor gave was left out, as alert markup; '' when none was.
    public function alert()
    {
        return count($this->problems) > 0 ? TabulonHtml::danger_alert(implode(' ', $this->problems)) : '';
    }

    // The choices, ranges and size as the listing's links carry them: "&eq.kind=a&from.born=2000-01-01&size=25",
    // '' for none.
    public function address_params()
    {
        $params = '';
        foreach ($this->choices as $name => $value) {
            $params .= '&' . urlencode('eq.' . $name) . '=' . urlencode($value);
        }
        foreach ($this->ranges as $name => $range) {
            $params .= ($range[0] !== '' ? '&' . urlencode('from.' . $name) . '=' . urlencode($range[0]) : '')
                . ($range[1] !== '' ? '&' . urlencode('to.' . $name) . '=' . urlencode($range[1]) : '');
        }
        if ($this->page_size() !== $this->default_size) {
            $params .= '&size=' . $this->page_size();
        }
        return $params;
    }

    // The choices, ranges and size of the request as address_params() writes them, before they are checked
    // against the table: each value as it came, empty ones left out.
    public function requested_params()
    {
        $params = '';
        foreach (array('eq.' => $this->flags['choices'], 'from.' => $this->flags['ranges'], 'to.' => $this->flags['ranges'])
            as $prefix => $on) {
            foreach ($on ? $this->request->finding_values($prefix) : array() as $name => $value) {
                if ($value !== '') {
                    $params .= '&' . urlencode($prefix . $name) . '=' . urlencode($value);
                }
            }
        }
        if ($this->page_size() !== $this->default_size) {
            $params .= '&size=' . $this->page_size();
        }
        return $params;
    }

    // The form's controls for the choices, the ranges and the size, on a line of their own below the search box.
    // Each has a visible label, and the accessible name of the range's second box names its field.
    public function controls($object)
    {
        $html = '';
        $id = 'search-' . $object . '-';
        $i = 0;
        if ($this->flags['choices']) {
            foreach ($this->choice_fields() as $name) {
                $control = $id . 'eq-' . ++$i;
                $chosen = isset($this->choices[$name]) ? $this->choices[$name] : '';
                $options = '<option value="">' . TabulonHtml::escape(TabulonMessages::text('search_any_value')) . '</option>';
                foreach ($this->choice_options($name) as $option) {
                    $options .= '<option value="' . TabulonHtml::escape($option[0]) . '"'
                        . ($option[0] === $chosen ? ' selected' : '') . '>' . TabulonHtml::escape($option[1]) . '</option>';
                }
                $html .= '<span class="search-choice"' . self::GROUP . '><label for="' . $control . '">' . $this->title($name) . '</label> '
                    . '<select id="' . $control . '" style="width:auto;" name="' . TabulonHtml::escape('eq.' . $name) . '">' . $options
                    . "</select></span>\n";
            }
        }
        if ($this->flags['ranges']) {
            foreach ($this->range_fields() as $name) {
                $control = $id . 'range-' . ++$i;
                $column = $this->table->column($name);
                $type = $column['number'] ? 'number" step="any' : 'date';
                $width = $column['number'] ? '7em' : '11em';
                $range = isset($this->ranges[$name]) ? $this->ranges[$name] : array('', '');
                $typed = isset($this->typed[$name]) ? $this->typed[$name] : $range;
                // A bound left out shows as typed; one applied as the page reads it (a reversed range turned round).
                $range = array($range[0] !== '' || $typed[0] === '' ? $range[0] : $typed[0],
                    $range[1] !== '' || $typed[1] === '' ? $range[1] : $typed[1]);
                $title = $this->title($name);
                $plain = TabulonHtml::plain_text($title);
                $html .= '<span class="search-range"' . self::GROUP . '><label for="' . $control . '-from">'
                    . TabulonHtml::escape(TabulonMessages::text('search_from', array('field' => $plain))) . '</label> '
                    . '<input type="' . $type . '" id="' . $control . '-from" name="' . TabulonHtml::escape('from.' . $name)
                    . '" value="' . TabulonHtml::escape($range[0]) . '" style="width:' . $width . ';"> '
                    . '<label for="' . $control . '-to">' . TabulonHtml::escape(TabulonMessages::text('search_to')) . '</label> '
                    . '<input type="' . $type . '" id="' . $control . '-to" name="' . TabulonHtml::escape('to.' . $name)
                    . '" value="' . TabulonHtml::escape($range[1]) . '" style="width:' . $width . ';" aria-label="'
                    . TabulonHtml::escape(TabulonMessages::text('search_to_named', array('field' => $plain))) . "\"></span>\n";
            }
        }
        if ($this->flags['page_size']) {
            $options = '';
            foreach ($this->sizes() as $size) {
                $options .= '<option value="' . $size . '"' . ($size === $this->page_size() ? ' selected' : '') . '>'
                    . $size . '</option>';
            }
            $html .= '<span class="search-size"' . self::GROUP . '><label for="' . $id . 'size">'
                . TabulonHtml::escape(TabulonMessages::text('page_size')) . '</label> <select id="' . $id
                . 'size" style="width:auto;" name="size">' . $options . "</select></span>\n";
        }
        return $html === '' ? '' : '<div class="search-more" style="white-space:normal;margin-top:6px">' . "\n" . $html
            . "</div>\n";
    }

    // The columns a search of every column reads: those of the search-in list.
    private function searched_columns()
    {
        $names = array();
        foreach ($this->fields as $name => $field) {
            $name = (string)$name;
            if ($name !== $this->table->key() && $this->is_listed($name)) {
                $names[] = $name;
            }
        }
        return $names;
    }

    // Listed comboboxes, checkboxes and lookups of a table that a list can hold, in the configured order.
    private function choice_fields()
    {
        $names = array();
        foreach ($this->searched_columns() as $name) {
            if ($this->lookups->get($name) !== null) {
                if ($this->lookup_choices($name) !== null) {
                    $names[] = $name;
                }
            } elseif (in_array(TabulonRecordForm::field_type($this->fields[$name]), array('combobox', 'checkbox'), true)) {
                $names[] = $name;
            }
        }
        return $names;
    }

    // The rows of a lookup's table as the list's choices; null when there are more than a list holds (the form
    // offers those by type-ahead).
    private function lookup_choices($name)
    {
        if (!array_key_exists($name, $this->lookup_choices)) {
            $choices = $this->lookups->choices($name);
            $this->lookup_choices[$name] = $choices['large'] ? null : $choices['rows'];
        }
        return $this->lookup_choices[$name];
    }

    // Listed fields of the other kinds whose column holds dates or numbers.
    private function range_fields()
    {
        $names = array();
        foreach ($this->searched_columns() as $name) {
            $column = $this->table->column($name);
            // A lookup's key is a reference, no quantity.
            if (in_array($name, $this->choice_fields(), true) || $column['bit'] || $this->lookups->get($name) !== null) {
                continue;
            }
            if ($column['number'] || in_array($column['type'], array('date', 'datetime', 'timestamp'), true)) {
                $names[] = $name;
            }
        }
        return $names;
    }

    // value => text of a choice: a combobox's options, a checkbox's Yes and No, the rows of a lookup's table.
    private function choice_options($name)
    {
        if ($this->lookups->get($name) !== null) {
            return $this->lookup_choices($name);
        }
        if (TabulonRecordForm::field_type($this->fields[$name]) === 'checkbox') {
            return array(array('1', TabulonMessages::text('yes')), array('0', TabulonMessages::text('no')));
        }
        return TabulonRecordForm::options($this->fields[$name]);
    }

    // A checkbox is ticked as the listing shows it: any value but NULL, '' and a number that is zero. A combobox
    // holds the option's stored value, a lookup the referenced row's key.
    private function choice_condition($name, $value)
    {
        $sql = TabulonDatabase::name($name);
        $column = $this->table->column($name);
        if ($this->lookups->get($name) === null && TabulonRecordForm::field_type($this->fields[$name]) === 'checkbox') {
            if ($value !== '1' && $value !== '0') {
                return '0';
            }
            if ($column['number'] || $column['bit']) {
                return $value === '1' ? $sql . ' <> 0' : '(' . $sql . ' = 0 OR ' . $sql . ' IS NULL)';
            }
            return $value === '1' ? $sql . " NOT IN ('', '0')" : '(' . $sql . " IN ('', '0') OR " . $sql . ' IS NULL)';
        }
        if ($column['integer'] || $column['bit']) {
            $number = TabulonDatabase::integer_literal($value);
            return $number === null ? '0' : $sql . ' = ' . $number;
        }
        if ($column['binary'] || !preg_match('//u', $value)) {
            return $sql . ' = ' . TabulonDatabase::bytes_literal($value);
        }
        // The first comparison finds the rows by the column's index, in its collation (which takes "a" for "Ã¤"
        // and "a " for "a"); the second keeps those that hold the choice byte for byte. Text beyond ASCII in
        // hexadecimal with its character set, as the search writes it.
        return $sql . ' = ' . (preg_match('/[\x80-\xFF]/', $value) ? TabulonDatabase::utf8_literal($value)
            : $this->db->text_literal($value)) . ' AND CAST(CONVERT(' . $sql . ' USING utf8mb4) AS BINARY) = '
            . TabulonDatabase::bytes_literal($value);
    }

    // A bound as the condition writes it: a date as YYYY-MM-DD, a number as plain decimal digits; '' (with the
    // reason kept for the alert) for anything else.
    private function bound($name, $text)
    {
        if ($text === '') {
            return '';
        }
        $column = $this->table->column($name);
        $title = TabulonHtml::plain_text($this->title($name));
        if ($column['number']) {
            // DECIMAL's own limits: 65 digits, 30 of them after the point.
            if (preg_match('/^([+-]?)0*([0-9]{0,65})(?:\.([0-9]{0,30}))?\z/', $text, $m) && ($m[2] !== '' || (isset($m[3])
                    && $m[3] !== '')) && preg_match('/[0-9]/', $text)) {
                $fraction = isset($m[3]) ? rtrim($m[3], '0') : '';
                $whole = $m[2] === '' ? '0' : $m[2];
                $negative = $m[1] === '-' && ($whole !== '0' || $fraction !== '');
                return ($negative ? '-' : '') . $whole . ($fraction !== '' ? '.' . $fraction : '');
            }
            $this->problems[] = TabulonMessages::text('search_bad_number', array('field' => $title,
                'value' => TabulonHtml::cut_utf8($text, 100)));
            return '';
        }
        if (preg_match('/^([0-9]{4})-([0-9]{2})-([0-9]{2})\z/', $text, $m) && (int)$m[1] > 0
            && checkdate((int)$m[2], (int)$m[3], (int)$m[1])) {
            return $text;
        }
        $this->problems[] = TabulonMessages::text('search_bad_date', array('field' => $title,
            'value' => TabulonHtml::cut_utf8($text, 100)));
        return '';
    }

    private function compare($name, $low, $high)
    {
        $column = $this->table->column($name);
        if (!$column['number']) {
            return strcmp($low, $high);
        }
        $a = (float)$low;
        $b = (float)$high;
        return $a < $b ? -1 : ($a > $b ? 1 : 0);
    }

    private function is_listed($name)
    {
        return isset($this->fields[$name]) && is_array($this->fields[$name]) && !empty($this->fields[$name]['listview'])
            && $this->table->has_column($name);
    }

    private function title($name)
    {
        return isset($this->fields[$name]['title']) ? TabulonHtml::text($this->fields[$name]['title']) : '';
    }
}
