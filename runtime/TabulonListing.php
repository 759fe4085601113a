<?php
// One page of the listing: the statement that reads it, the rows, the bar above and the page list below.
class TabulonListing extends TabulonPart
{
    // A listing of up to this many pages lists every page; a longer one shows page 1, the pages around the
    // current one and the last page once the bounded count reaches it.
    const LISTED_PAGES = 100;
    const WINDOW_PAGES = 5;
    // Where a page is found by its keys first (see page_by_keys): from DEEP_ENTRY on for any order; from
    // INDEXED_DEEP_ENTRY on when the order's column begins an index (the key column included), as the keys then
    // come from the index alone while the plain statement soon sorts the whole table; and on every page with a
    // condition, whose count may read the whole table once more, where the keys count as they go. Elsewhere the
    // database's sort of the first rows alone is as fast or faster, and the keys would cost a statement more.
    const DEEP_ENTRY = 10000;
    const INDEXED_DEEP_ENTRY = 1000;
    // Cells show at most this many bytes of a value.
    const CELL_BYTES = 250;

    private $alert = '';

    public function alert()
    {
        return $this->alert;
    }

    private function is_listed($name)
    {
        return isset($this->fields[$name]) && is_array($this->fields[$name]) && !empty($this->fields[$name]['listview']);
    }

    public function render()
    {
        $script = TabulonHtml::escape(TabulonRequest::script_name());
        $per_page = $this->per_page;
        $entry = $this->request->entry($per_page);
        $key = $this->table->key();
        $sort = $this->request->sort_column();
        $sort_order = $this->request->sort_order();
        $query = $this->request->query();

        // The listed columns in the configured order, the key first among the values read.
        $shown = array();
        foreach ($this->fields as $name => $field) {
            $name = (string)$name;
            if ($this->is_listed($name) && $this->table->has_column($name)) {
                $shown[] = $name;
            }
        }
        if ($this->table->error() !== '') {
            $this->alert .= TabulonHtml::danger_alert(TabulonRefusal::unreadable('listing_unreadable', 0,
                $this->table->error()));
        }
        $has_key = $this->table->has_column($key);
        $read = $has_key ? array($key) : array();
        foreach ($shown as $name) {
            if ($name !== $key) {
                $read[] = $name;
            }
        }

        // Every order ends with the key, so that rows with equal values keep one order on every page.
        $key_sql = TabulonDatabase::name($key);
        $order_column = $key;
        $order = $key_sql . ' DESC';
        if ($sort !== '' && $this->is_listed($sort) && $this->table->has_column($sort) && $sort !== $key) {
            $order_column = $sort;
            $direction = $sort_order === 'DESC' ? ' DESC' : ' ASC';
            $order = TabulonDatabase::name($sort) . $direction . ($has_key ? ', ' . $key_sql . $direction : '');
        } elseif ($sort === $key && $this->is_listed($key)) {
            $order = $key_sql . ($sort_order === 'DESC' ? ' DESC' : ' ASC');
        }

        list($search_column, $search_value) = $this->request->search();
        $conditions = array();
        if ($query !== '') {
            if (isset($this->fields[$search_column])) {
                // "!" escapes in the pattern, so a backslash stays an ordinary character whatever the SQL mode;
                // "%" and "_" keep their meaning. A shape is searched in the text the page shows of it.
                $searched = TabulonDatabase::name($search_column);
                $column = $this->table->column($search_column);
                if ($column !== null && $column['spatial']) {
                    $searched = 'ST_AsText(' . $searched . ')';
                }
                $conditions[] = $searched . ' LIKE '
                    . $this->db->text_literal('%' . str_replace('!', '!!', $search_value) . '%') . " ESCAPE '!'";
            } else {
                $conditions[] = '0';
            }
        }
        $where = TabulonTable::where($conditions, $this->filter);

        $rows = array();
        $total = 0;
        $bound = 0;
        if (count($read) > 0 && $this->table->error() === '') {
            $page = $this->read_page($read, $where, $order, $order_column, $entry);
            if ($page !== null && count($page['rows']) === 0 && $entry > 0 && $page['error'] === '') {
                // Past the last row (a deleted last row, an old link): the last page that has rows.
                // The page is empty, so there are at most «entry» rows: a count that stops there is exact.
                $counted = $this->count($where, $entry + 1);
                if ($counted['error'] === '' && $counted['count'] > 0) {
                    $entry = ($counted['count'] - 1) - ($counted['count'] - 1) % $per_page;
                    $page = $this->read_page($read, $where, $order, $order_column, $entry);
                }
            }
            if ($page['error'] !== '') {
                $this->alert .= TabulonHtml::danger_alert(TabulonRefusal::unreadable('listing_unreadable', 0, $page['error']));
            } else {
                $rows = $page['rows'];
                $total = $page['total'];
                $bound = $page['bound'];
            }
        }

        $q_link = urlencode($query);
        $sort_link = urlencode($sort) . ':' . urlencode($sort_order);
        $object = $this->request->object_param();

        $header = '';
        $body = '';
        if (count($rows) > 0) {
            foreach ($shown as $column) {
                $arrow = '';
                $direction = 'asc';
                $sorted = '';
                if ($column === $sort && $sort_order === 'ASC') {
                    $arrow = 'arrow-up';
                    $direction = 'desc';
                    $sorted = ' aria-sort="ascending"';
                } elseif ($column === $sort && $sort_order === 'DESC') {
                    $arrow = 'arrow-down';
                    $sorted = ' aria-sort="descending"';
                }
                // Column headers, and links that say what they do, for a screen reader.
                $title = $this->field_title($column);
                $header .= '<th scope="col" style="white-space:nowrap"' . $sorted . '><a href="' . $script . '?entry=' . $entry
                    . '&sort=' . urlencode($column) . ':' . $direction . '&q=' . $q_link . $object . '" aria-label="'
                    . TabulonHtml::plain_attribute($title) . ', sort ' . ($direction === 'asc' ? 'ascending' : 'descending')
                    . '">' . $title . '</a> <span class="' . $arrow . '"></span></th>';
            }
            $edit_label = $this->label('edit');
            $delete_label = $this->label('delete');
            $key_shown = in_array($key, $shown, true);
            $token = $key_shown && $delete_label !== '' ? TabulonRequest::token() : '';
            $return = TabulonHtml::escape($this->request->listing_address(false, $entry));
            foreach ($rows as $row) {
                $cells = '';
                foreach ($shown as $column) {
                    $value = $row[$column];
                    if ($value === null) {
                        $cells .= '<td></td>';
                    } elseif ($column === $key) {
                        $cells .= '<td>' . TabulonHtml::escape($value) . '</td>';
                    } else {
                        $cells .= '<td>' . TabulonHtml::escape(TabulonHtml::cut_utf8($value, self::CELL_BYTES)) . '</td>';
                    }
                }
                $actions = '';
                if ($key_shown) {
                    $key_value = (string)$row[$key];
                    if ($edit_label !== '') {
                        // It looks like a button, so Space works on it as on one.
                        $actions .= '<td style="text-align:center;"><a class="button button-update" role="button"'
                            . ' onkeydown="if(event.key===\' \'){event.preventDefault();this.click();}" href="?entry=' . $entry
                            . '&sort=' . $sort_link . '&q=' . $q_link . '&action=edit&id='
                            . TabulonHtml::escape(urlencode($key_value)) . $object . '">' . $edit_label . '</a></td>';
                    } else {
                        $actions .= '<td></td>';
                    }
                    if ($delete_label !== '') {
                        $actions .= '<td style="text-align:center"><form method="post" action="' . $return
                            . '" onsubmit="return mysqlConfirmDelete(' . TabulonHtml::escape(self::script_key($key_value))
                            . ');">' . self::hidden('action', 'del') . self::hidden(TabulonRequest::KEY,
                                TabulonHtml::encode_bytes($key_value)) . self::hidden(TabulonRequest::TOKEN, $token)
                            . ($object !== '' ? self::hidden(TabulonRequest::OBJECT, (string)$this->request->number()) : '')
                            . '<button class="button button-delete" type="submit">' . $delete_label . '</button></form></td>';
                    } else {
                        $actions .= '<td></td>';
                    }
                }
                $body .= '<tr>' . $cells . ' ' . $actions . "</tr>\n";
            }
            $header .= '<td>&nbsp;</td><td>&nbsp;</td>';
        } else {
            $header = '<td>' . $this->label('no_results') . '</td>';
        }

        $pagination = $this->pagination($script, $entry, $total, $bound, $sort_link, $q_link);
        // The first stop of a keyboard: it reaches the page list without going through every row.
        $skip = $pagination !== '' && count($rows) > 0 ? '<a class="skip-link" href="#' . $this->pages_id()
            . "\">Skip to the page list</a>\n" : '';
        return $skip
            . '<div class="header">' . $this->search_bar($script, $entry, $sort_link, $q_link, $search_column,
                $search_value) . "</div>\n"
            . "<div class=\"table-scroll\">\n"
            . "<table class=\"table\">\n"
            . '<tr class="thead">' . $header . "</tr>\n"
            . $body
            . "</table>\n"
            . "</div>\n"
            . $pagination;
    }

    private function pages_id()
    {
        return 'tabulon-pages-' . $this->request->number();
    }

    private static function hidden($name, $value)
    {
        return '<input type="hidden" name="' . $name . '" value="' . TabulonHtml::escape($value) . '">';
    }

    // The key as the argument of mysqlConfirmDelete(): a plain integer as it is, any other value as a quoted
    // script string of its URL form.
    private static function script_key($value)
    {
        if (preg_match('/^(0|-?[1-9][0-9]{0,14})\z/', $value)) {
            return $value;
        }
        return "'" . urlencode($value) . "'";
    }

    // One page: array('rows' => list of column => value, 'total' => rows counted up to 'bound', 'error').
    private function read_page($read, $where, $order, $order_column, $entry)
    {
        $per_page = $this->per_page;
        // The rows are counted only as far as the page list needs them: «bound» rows or, when there are fewer,
        // all of them. So the first page of any table costs a count of a few hundred rows at most.
        $bound = $this->count_bound($entry);
        $by_keys = $entry >= self::DEEP_ENTRY || $where !== '';
        if (!$by_keys && $entry >= self::INDEXED_DEEP_ENTRY) {
            $column = $this->table->column($order_column);
            $by_keys = $column !== null && $column['key'] !== '';
        }
        if ($by_keys && $this->table->has_column($this->table->key())) {
            $page = $this->page_by_keys($read, $where, $order, $entry, $bound);
            if ($page !== null) {
                return $page;
            }
        }
        $expressions = array();
        foreach ($read as $name) {
            $expressions[] = $this->table->select_expression($name, $name === $this->table->key() ? 0 : self::CELL_BYTES);
        }
        $found = $this->db->query('SELECT ' . implode(', ', $expressions) . ' FROM ' . $this->table->sql_name() . $where
            . ' ORDER BY ' . $order . ' LIMIT ' . $entry . ', ' . $per_page);
        if (!$found['ok']) {
            return array('rows' => array(), 'total' => 0, 'bound' => $bound, 'error' => $found['error']);
        }
        $rows = array();
        foreach ($found['rows'] as $row) {
            $rows[] = array_combine($read, $row);
        }
        $total = 0;
        if (count($rows) > 0 && count($rows) < $per_page) {
            // A page that is not full is the last one: the total needs no statement of its own.
            $total = $entry + count($rows);
        } elseif (count($rows) > 0) {
            // One statement and one row, whatever the bound: a subquery in the page's own statement would be
            // counted twice, and joined to it would change how the page is read.
            $counted = $this->count($where, $bound);
            if ($counted['error'] !== '') {
                return array('rows' => array(), 'total' => 0, 'bound' => $bound, 'error' => $counted['error']);
            }
            $total = $counted['count'];
        }
        return array('rows' => $rows, 'total' => $total, 'bound' => $bound, 'error' => '');
    }

    // The number of rows that meet the condition, counted up to $bound, in one row.
    private function count($where, $bound)
    {
        $found = $this->db->query('SELECT COUNT(*) FROM (SELECT 1 FROM ' . $this->table->sql_name() . $where
            . ' LIMIT ' . $bound . ') AS tabulon_counted');
        return array('count' => $found['ok'] && count($found['rows']) > 0 ? (int)$found['rows'][0][0] : 0,
            'error' => $found['error']);
    }

    // The rows the page list needs counted: all of a list of LISTED_PAGES pages, else up to the end of the window
    // after the current page; one row more tells whether any page follows.
    private function count_bound($entry)
    {
        $per_page = $this->per_page;
        $pages = max(self::LISTED_PAGES, self::whole_pages($entry, $per_page) + self::WINDOW_PAGES + 1);
        return $pages > (PHP_INT_MAX - 1) / $per_page ? PHP_INT_MAX : $pages * $per_page + 1;
    }

    // A deep page by its keys: the database pages through the keys alone, from an index and without the other
    // columns, then the page's rows come by key. The keys run on to the bound, so they count the rows as well.
    // Returns null when the keys repeat (a key column that is not unique) or the rows by key are not exactly the
    // keys' rows (rows changed in between): then the page is read the plain way.
    private function page_by_keys($read, $where, $order, $entry, $bound)
    {
        $table = $this->table;
        $key = $table->key();
        $keys = $this->db->query('SELECT ' . $table->select_expression($key) . ' FROM ' . $table->sql_name() . $where
            . ' ORDER BY ' . $order . ' LIMIT ' . $entry . ', ' . ($bound - $entry));
        if (!$keys['ok']) {
            return null;
        }
        $seen = count($keys['rows']);
        if ($seen === 0) {
            return array('rows' => array(), 'total' => $entry, 'bound' => $bound, 'error' => '');
        }
        $wanted = array();
        $literals = array();
        foreach (array_slice($keys['rows'], 0, $this->per_page) as $found) {
            $value = (string)$found[0];
            if (isset($wanted[$value])) {
                return null;
            }
            $wanted[$value] = true;
            $literals[] = $table->literal($key, $value);
        }
        $expressions = array();
        foreach ($read as $name) {
            $expressions[] = $table->select_expression($name, $name === $key ? 0 : self::CELL_BYTES);
        }
        // One row more than keys is enough to see that the key column is not unique.
        $page = $this->db->query('SELECT ' . implode(', ', $expressions) . ' FROM ' . $table->sql_name() . ' WHERE '
            . TabulonDatabase::name($key) . ' IN (' . implode(', ', $literals) . ') LIMIT ' . (count($literals) + 1));
        if (!$page['ok'] || count($page['rows']) !== count($literals)) {
            return null;
        }
        $by_key = array();
        foreach ($page['rows'] as $row) {
            $by_key[(string)$row[0]] = array_combine($read, $row);
        }
        $rows = array();
        foreach ($wanted as $value => $unused) {
            if (!isset($by_key[(string)$value])) {
                return null;
            }
            $rows[] = $by_key[(string)$value];
        }
        return array('rows' => $rows, 'total' => $entry + $seen, 'bound' => $bound, 'error' => '');
    }

    private function search_bar($script, $entry, $sort_link, $q_link, $search_column, $search_value)
    {
        $options = '';
        $key = $this->table->key();
        $query = $this->request->query();
        foreach ($this->fields as $name => $field) {
            $name = (string)$name;
            if ($name === $key || !$this->is_listed($name)) {
                continue;
            }
            $options .= '<option value="' . TabulonHtml::escape($name) . '" '
                . ($name === $search_column && $query !== '' ? 'selected' : '') . '>' . $this->field_title($name) . '</option>';
        }
        $add = $this->label('add_record');
        $handler_script = TabulonHtml::handler_address(TabulonRequest::script_name());
        $object = TabulonHtml::handler_address($this->request->object_param());
        $bar = "<table>\n<tr>\n";
        if ($add !== '') {
            $bar .= '<td style="padding-left:0;width:100%"><button class="button" onclick="window.location=\''
                . $handler_script . '?entry=' . $entry . '&sort=' . $sort_link . '&q=' . $q_link . '&action=new' . $object
                . '\'">' . $add . "</button></td>\n";
        } else {
            $bar .= "<td style=\"padding-left:0;width:100%\"></td>\n";
        }
        $bar .= "<td style=\"padding-right:0;text-align:right;white-space:nowrap\">\n"
            . '<form method="get" onsubmit="return mysqlSearch(this);" accept-charset="UTF-8" action="' . $script . "\">\n"
            // The search of every object after the first names it, as its links do.
            . ($this->request->number() === 1 ? '' : '<input type="hidden" name="' . TabulonRequest::OBJECT . '" value="'
                . $this->request->number() . "\">\n")
            . '<input type="text" id="search_value" name="value" value="' . TabulonHtml::entities(trim($search_value))
            . '" style="width:250px;" placeholder="' . TabulonHtml::escape($this->label('search')) . '" aria-label="'
            . TabulonHtml::escape($this->label('search') !== '' ? $this->label('search') : 'Search') . "\">\n"
            . '<select id="search_name" name="name" aria-label="Search in">' . $options . "</select>\n"
            . '<button class="button" type="submit" value="ok">' . $this->label('ok') . "</button>\n"
            . "</form>\n";
        if ($query !== '') {
            $reset = TabulonRequest::script_name() . ($this->request->number() === 1 ? ''
                : '?' . TabulonRequest::OBJECT . '=' . $this->request->number());
            $bar .= '<button class="button" style="margin-top:10px" onclick="window.location=\''
                . TabulonHtml::handler_address($reset) . '\'">' . $this->label('reset_search') . "</button>\n";
        }
        return $bar . "</td>\n</tr>\n</table>\n";
    }

    // $total is the number of rows counted, which stops at $bound: a total of $bound means that at least as
    // many rows follow, so the last page is not known yet.
    private function pagination($script, $entry, $total, $bound, $sort_link, $q_link)
    {
        $per_page = $this->per_page;
        $pages = (int)ceil($total / $per_page);
        if ($pages <= 1) {
            return '';
        }
        $params = '';
        if ($this->request->sort_column() !== '') {
            $params .= '&sort=' . $sort_link;
        }
        if ($this->request->query() !== '') {
            $params .= '&q=' . $q_link;
        }
        $params .= $this->request->object_param();
        $prev = $entry - $per_page;
        $next = $entry + $per_page;
        $html = '<nav class="nav" id="' . $this->pages_id() . "\" aria-label=\"Pages\">\n<ul class=\"pagination\">\n";
        if ($prev >= 0) {
            $html .= '   <li><a href="' . $script . '?entry=' . $prev . $params . '">' . $this->label('previous') . "</a></li>\n";
        } else {
            $html .= '   <li class="disabled"><a href="#" aria-disabled="true">' . $this->label('previous') . "</a></li>\n";
        }
        $active = self::whole_pages($entry, $per_page);
        $shown = $pages <= self::LISTED_PAGES ? range(0, $pages - 1) : $this->window_pages($entry, $total, $bound);
        $after = -1;
        foreach ($shown as $i) {
            if ($i > $after + 1) {
                $html .= self::gap_item();
            }
            $after = $i;
            if ($i === $active) {
                $html .= '   <li class="active"><a href="#" aria-current="page">' . ($i + 1) . "</a></li>\n";
            } else {
                $html .= '   <li><a href="' . $script . '?entry=' . ($i * $per_page) . $params . '">' . ($i + 1) . "</a></li>\n";
            }
        }
        if ($total >= $bound) {
            $html .= self::gap_item();
        }
        if ($next < $total) {
            $html .= '   <li><a href="' . $script . '?entry=' . $next . $params . '">' . $this->label('next') . "</a></li>\n";
        } else {
            $html .= '   <li class="disabled"><a href="#" aria-disabled="true">' . $this->label('next') . "</a></li>\n";
        }
        return $html . "</ul>\n</nav>\n";
    }

    // The pages (numbered from 0) of a list too long to show whole: the first and those within WINDOW_PAGES of
    // the current page. A count that stopped at the bound has found pages after the window; one that did not has
    // found the last page, which then lies in the window.
    private function window_pages($entry, $total, $bound)
    {
        $per_page = $this->per_page;
        $current = self::whole_pages($entry, $per_page);
        $last = $total < $bound ? (int)ceil($total / $per_page) - 1 : $current + self::WINDOW_PAGES;
        $shown = array(0);
        for ($i = max(1, $current - self::WINDOW_PAGES); $i <= min($last, $current + self::WINDOW_PAGES); $i++) {
            $shown[] = $i;
        }
        if ($last > $shown[count($shown) - 1]) {
            $shown[] = $last;
        }
        return $shown;
    }

    // How many whole pages of $per_page rows $rows fills.
    private static function whole_pages($rows, $per_page)
    {
        return ($rows - $rows % $per_page) / $per_page;
    }

    private static function gap_item()
    {
        return "   <li class=\"disabled\"><a href=\"#\" aria-disabled=\"true\">\xE2\x80\xA6</a></li>\n";
    }
}
