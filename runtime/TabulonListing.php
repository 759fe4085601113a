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

    // A listing whose kept description of the table no longer holds (see TabulonTable) is listed once more from
    // a fresh one.
    private $stale = false;

    public function render()
    {
        $page = $this->render_page();
        if ($this->stale) {
            $this->stale = false;
            $this->alert = '';
            $this->table->forget_description();
            $page = $this->render_page();
        }
        return $page;
    }

    // The search pattern as a literal: text beyond ASCII in hexadecimal with its character set, so that the statement
    // reads the same whatever the connection's character set turns out to be (see TabulonDatabase::query), also
    // when it is the first statement of the request.
    private function search_literal($pattern)
    {
        return preg_match('/[\x80-\xFF]/', $pattern) ? TabulonDatabase::utf8_literal($pattern) : $this->db->text_literal($pattern);
    }

    // A statement of the listing; one that fails on a kept description marks the listing stale.
    private function checked_query($sql)
    {
        $found = $this->db->query($sql);
        if (!$found['ok'] && $this->table->described_from_kept()) {
            $this->stale = true;
        }
        return $found;
    }

    // A statement that reads the columns $read, whose result must also match a kept description.
    private function rows_query($sql, $read)
    {
        $found = $this->db->query($sql, false, $this->table->described_from_kept());
        // The shown texts of the lookups come last, and are no columns of the table.
        $columns = array_values(array_filter($read, array('TabulonListing', 'is_column_read')));
        if ($this->table->described_from_kept() && (!$found['ok'] || !$this->table->matches_result($columns,
                array_slice($found['fields'], 0, count($columns))))) {
            $this->stale = true;
            $found['ok'] = false;
            $found['error'] = $found['error'] !== '' ? $found['error'] : 'The table has changed.';
        }
        return $found;
    }

    // What the view reads and how, from the request and the settings: the listed columns ('shown', in the
    // configured order), the columns read ('read': the key, the identity's other columns and the listed ones, each
    // once), the order ('order', with 'reversed' and the column it starts with) and the condition ('where': the
    // search, the finding and the filter; 'conditions': those without the filter). The listing pages through it;
    // the export reads it whole.
    private function view()
    {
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
        $has_key = $this->table->has_column($key);
        $identity = $this->table->identity();
        // The key, the columns that name each row and the listed columns, each read once.
        $read = $has_key ? array($key) : array();
        foreach (array_merge($identity, $shown) as $name) {
            if (!in_array($name, $read, true)) {
                $read[] = $name;
            }
        }
        // The text each field with a lookup shows comes in the page's own statement (see shown_expression()).
        foreach ($shown as $name) {
            if ($this->lookups->get($name) !== null) {
                $read[] = self::shown_read($name);
            }
        }

        // Every order ends with the key and the identity's other columns, so that rows with equal values keep one
        // order on every page.
        $order_column = $key;
        $direction = ' DESC';
        $by = array();
        // A field with a lookup sorts by what it shows.
        $by_shown = '';
        if ($sort !== '' && $this->is_listed($sort) && $this->table->has_column($sort) && $sort !== $key) {
            $order_column = $sort;
            $by_shown = $this->lookups->get($sort) !== null ? $sort : '';
            $direction = $sort_order === 'DESC' ? ' DESC' : ' ASC';
            $by[] = $sort;
        } elseif ($sort === $key && $this->is_listed($key)) {
            $direction = $sort_order === 'DESC' ? ' DESC' : ' ASC';
        }
        $by = array_unique(array_merge($by, $has_key ? array($key) : array(), $identity));
        $terms = array();
        $reversed = array();
        foreach ($by as $name) {
            $sql = $name === $by_shown ? $this->lookups->order_expression($name) : TabulonDatabase::name($name);
            $terms[] = $sql . $direction;
            $reversed[] = $sql . ($direction === ' DESC' ? ' ASC' : ' DESC');
        }
        $order = count($terms) > 0 ? implode(', ', $terms) : TabulonDatabase::name($key) . $direction;

        list($search_column, $search_value) = $this->request->search();
        $conditions = array();
        if ($query !== '') {
            if ($search_column === TabulonFinding::ANY_COLUMN && $this->finding->searches_all_columns()
                && !isset($this->fields[$search_column])) {
                $conditions[] = $this->finding->any_column_condition(
                    self::search_literal('%' . str_replace('!', '!!', $search_value) . '%'));
            } elseif (isset($this->fields[$search_column]) && $this->table->has_column($search_column)) {
                // "!" escapes in the pattern, so a backslash stays an ordinary character whatever the SQL mode;
                // "%" and "_" keep their meaning. A shape is searched in the text the page shows of it.
                $searched = TabulonDatabase::name($search_column);
                $column = $this->table->column($search_column);
                if ($column !== null && $column['spatial']) {
                    $searched = 'ST_AsText(' . $searched . ')';
                }
                $pattern = self::search_literal('%' . str_replace('!', '!!', $search_value) . '%');
                $conditions[] = $this->lookups->get($search_column) !== null
                    ? $this->lookups->search_condition($search_column, $pattern) : $searched . ' LIKE ' . $pattern . " ESCAPE '!'";
            } else {
                $conditions[] = '0';
            }
        }
        $conditions = array_merge($conditions, $this->finding->conditions());
        return array('shown' => $shown, 'read' => $read, 'order' => $order, 'reversed' => implode(', ', $reversed),
            'order_column' => $order_column, 'conditions' => $conditions,
            'where' => TabulonTable::where($conditions, $this->filter), 'search_column' => $search_column,
            'search_value' => $search_value);
    }

    // The whole view for the export: array('sql' => the statement that reads every row of it, the listed columns
    // whole, in the listing's order, and after them the whole text each field with a lookup shows; 'shown' => those
    // columns; 'looked_up' => the place of each such field among them => the place of its text, which is as
    // shown_expression() reads it), or null when the table cannot be read.
    public function export_view()
    {
        if ($this->table->error() !== '') {
            return null;
        }
        $view = $this->view();
        if (count($view['shown']) === 0) {
            return array('sql' => '', 'shown' => array(), 'looked_up' => array());
        }
        $read = $view['shown'];
        $looked_up = array();
        foreach ($view['shown'] as $i => $name) {
            if ($this->lookups->get($name) !== null) {
                $looked_up[$i] = count($read);
                $read[] = self::shown_read($name);
            }
        }
        return array('sql' => 'SELECT ' . $this->select_list($read, 0) . ' FROM ' . $this->table->sql_name()
            . $view['where'] . ' ORDER BY ' . $view['order'], 'shown' => $view['shown'], 'looked_up' => $looked_up);
    }

    private function render_page()
    {
        $script = TabulonHtml::escape(TabulonRequest::script_name());
        $per_page = $this->per_page;
        $entry = $this->request->entry($per_page);
        $key = $this->table->key();
        $sort = $this->request->sort_column();
        $sort_order = $this->request->sort_order();
        $query = $this->request->query();

        $view = $this->view();
        $shown = $view['shown'];
        $read = $view['read'];
        $order = $view['order'];
        $order_column = $view['order_column'];
        $where = $view['where'];
        $search_column = $view['search_column'];
        $search_value = $view['search_value'];
        $this->alert .= $this->finding->alert();
        $span = $this->identity_span($entry);
        $keys_where = $span === '' ? $where : TabulonTable::where(array_merge($view['conditions'],
            array($entry . ' < ' . $span)), $this->filter);
        if ($this->table->error() !== '') {
            $this->alert .= TabulonHtml::danger_alert(TabulonRefusal::unreadable('listing_unreadable', 0,
                $this->table->error()));
        }

        $rows = array();
        $total = 0;
        $bound = 0;
        if (count($read) > 0 && $this->table->error() === '') {
            $page = $this->read_page($read, $where, $order, $order_column, $entry, $keys_where);
            if ($page !== null && count($page['rows']) === 0 && $entry > 0 && $page['error'] === '') {
                // Past the last row (a deleted last row, an old link): the last page that has rows.
                // The page is empty, so there are at most «entry» rows: the count needs no bound, and the plain
                // COUNT(*) costs the database less than the bounded one.
                $counted = $this->count($where, null);
                if ($counted['error'] === '' && $counted['count'] > 0) {
                    $entry = ($counted['count'] - 1) - ($counted['count'] - 1) % $per_page;
                    // Where the identity ends the order, the order is total and its reverse reads the last page
                    // from the other end, without passing every row before it once more.
                    $page = $this->table->has_identity() ? $this->last_page($read, $where, $view['reversed'], $entry,
                        $counted['count']) : null;
                    if ($page === null) {
                        $page = $this->read_page($read, $where, $order, $order_column, $entry);
                    }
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
        $finding = $this->request->finding_param();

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
                    . '&sort=' . urlencode($column) . ':' . $direction . '&q=' . $q_link . $finding . $object . '" aria-label="'
                    . TabulonHtml::escape(TabulonMessages::text($direction === 'asc' ? 'sort_ascending' : 'sort_descending',
                        array('field' => TabulonHtml::plain_text($title)))) . '">' . $title . '</a> <span class="' . $arrow . '"></span></th>';
            }
            $edit_label = $this->label('edit');
            $delete_label = $this->label('delete');
            $key_shown = in_array($key, $shown, true);
            // A row is changed only by the columns that name it; a table without them is only listed.
            $changeable = $key_shown && $this->table->has_identity();
            // The edit link carries the row's identity only where the key alone does not name the row.
            $own_identity = !$this->table->key_is_identity();
            $token = $changeable && $delete_label !== '' ? TabulonRequest::token() : '';
            // Of those, the rows the row condition gives this visitor; null for all.
            $allowed = $changeable && ($edit_label !== '' || $delete_label !== '') ? $this->allowed_rows($rows) : null;
            $return = TabulonHtml::escape($this->request->listing_address(false, $entry));
            // Rows checked on the page are deleted with one post of the form after the table.
            $bulk = $this->bulk_delete && $changeable && $delete_label !== '';
            // What every row's edit link holds before and after the row's key, written once for the page. It looks
            // like a button, so Space works on it as on one.
            $edit_start = '<td style="text-align:center;"><a class="button button-update" role="button"'
                . ' onkeydown="if(event.key===\' \'){event.preventDefault();this.click();}" href="?entry=' . $entry
                . '&sort=' . $sort_link . '&q=' . $q_link . $finding . '&action=edit&id=';
            $edit_end = $object . '">' . $edit_label . '</a></td>';
            // What every row's delete form holds before and after the row's identity, written once for the page.
            $delete_action = self::hidden('action', 'del');
            // The identity's alphabet (see encode_identity) holds nothing that markup escapes.
            $delete_key = '<input type="hidden" name="' . TabulonRequest::KEY . '" value="';
            $delete_end = self::hidden(TabulonRequest::TOKEN, $token)
                . ($object !== '' ? self::hidden(TabulonRequest::OBJECT, (string)$this->request->number()) : '')
                . '<button class="button button-delete" type="submit">' . $delete_label . '</button></form></td>';
            $opening = array();
            $looked_up = array();
            // The columns whose values show as they are stored, with no call of shown_value() for each cell.
            $as_stored = array();
            foreach ($shown as $column) {
                $opening[$column] = $this->value_cell_opening($column);
                $looked_up[$column] = $this->lookups->get($column) !== null;
                $as_stored[$column] = $this->shown_as($column)['stored'];
            }
            foreach ($rows as $row) {
                $cells = $bulk ? $this->select_row_cell($row, $allowed) : '';
                foreach ($shown as $column) {
                    $value = $row[$column];
                    if ($value === null) {
                        $cells .= $opening[$column] . '</td>';
                    } elseif ($looked_up[$column]) {
                        $cells .= $opening[$column] . self::looked_up_cell($row[self::shown_read($column)], $value) . '</td>';
                    } elseif ($column === $key) {
                        $cells .= $opening[$column] . TabulonHtml::escape($value) . '</td>';
                    } else {
                        $cells .= $opening[$column] . TabulonHtml::escape(TabulonHtml::cut_utf8($as_stored[$column] ? $value
                            : $this->shown_value($column, $value), self::CELL_BYTES)) . '</td>';
                    }
                }
                $actions = '';
                if ($key_shown && !$changeable) {
                    $actions = '<td></td><td></td>';
                } elseif ($key_shown) {
                    $key_value = (string)$row[$key];
                    $identity = $this->table->encode_identity($row);
                    $may = $allowed === null || isset($allowed[$identity]);
                    if ($edit_label !== '' && $may) {
                        // An address in the URL form holds nothing that markup escapes.
                        $actions .= $edit_start . urlencode($key_value) . ($own_identity ? '&' . TabulonRequest::KEY . '='
                            . $identity : '') . $edit_end;
                    } else {
                        $actions .= '<td></td>';
                    }
                    if ($delete_label !== '' && $may) {
                        $actions .= '<td style="text-align:center"><form method="post" action="' . $return
                            . '" onsubmit="return mysqlConfirmDelete(' . self::script_key($key_value)
                            . ');">' . $delete_action . $delete_key . $identity . '">' . $delete_end;
                    } else {
                        $actions .= '<td></td>';
                    }
                }
                $body .= '<tr>' . $cells . ' ' . $actions . "</tr>\n";
            }
            $header = ($bulk ? $this->select_page_cell() : '') . $header . '<td>&nbsp;</td><td>&nbsp;</td>';
        } else {
            $header = '<td>' . $this->label('no_results') . '</td>';
        }

        $pagination = $this->pagination($script, $entry, $total, $bound, $sort_link, $q_link);
        // The first stop of a keyboard: it reaches the page list without going through every row.
        $skip = $pagination !== '' && count($rows) > 0 ? '<a class="skip-link" href="#' . $this->pages_id()
            . '">' . TabulonHtml::escape(TabulonMessages::text('skip_to_pages')) . "</a>\n" : '';
        return $skip
            . '<div class="header">' . $this->search_bar($script, $entry, $sort_link, $q_link, $search_column,
                $search_value) . "</div>\n"
            . ($this->phone_cards ? '<div class="table-scroll" role="region" aria-label="'
                . TabulonHtml::escape(TabulonMessages::text('records')) . "\">\n" : "<div class=\"table-scroll\">\n")
            . "<table class=\"table\">\n"
            . '<tr class="thead">' . $header . "</tr>\n"
            . $body
            . "</table>\n"
            . "</div>\n"
            . (count($rows) > 0 && $bulk ? $this->bulk_form($return, $token) : '')
            . $pagination;
    }

    private function bulk_form_id()
    {
        return 'tabulon-bulk-' . $this->request->number();
    }

    // The header's check box, which checks or clears every row's box on this page.
    private function select_page_cell()
    {
        return '<th scope="col"><input type="checkbox" class="select-page" aria-label="'
            . TabulonHtml::escape(TabulonMessages::text('select_page')) . '" onclick="var b=this.closest(\'table\')'
            . '.querySelectorAll(\'input.select-row\');for(var i=0;i<b.length;i++){b[i].checked=this.checked;}"></th>';
    }

    // A row's check box, named by the row's key for a screen reader; it belongs to the form after the table and
    // posts the row's identity. A row this visitor may not change gets an empty cell.
    private function select_row_cell($row, $allowed)
    {
        $identity = $this->table->encode_identity($row);
        if ($allowed !== null && !isset($allowed[$identity])) {
            return '<td></td>';
        }
        $key = $this->table->key();
        // Where the key does not name the row alone, the label adds the identity's other values.
        $id = (string)$row[$key];
        foreach ($this->table->identity() as $name) {
            if ($name !== $key) {
                $id .= ' / ' . $row[$name];
            }
        }
        return '<td><input type="checkbox" class="select-row" form="' . $this->bulk_form_id() . '" name="'
            . TabulonRequest::ROWS . '[]" value="' . TabulonHtml::escape($identity) . '" aria-label="'
            . TabulonHtml::escape(TabulonMessages::text('select_row', array('key' => TabulonHtml::plain_text(
                $this->field_title($key)), 'id' => $id))) . '"></td>';
    }

    // Delete selected: it asks once, naming how many rows are checked, and posts with the session's token.
    private function bulk_form($return, $token)
    {
        $checked = 'document.querySelectorAll(\'input.select-row[form=&quot;' . $this->bulk_form_id() . '&quot;]:checked\')';
        return '<form id="' . $this->bulk_form_id() . '" class="bulk-delete" method="post" action="' . $return
            . '" onsubmit="var n=' . $checked . '.length;if(n===0){alert(\''
            . TabulonHtml::handler_address(TabulonMessages::text('bulk_none_selected')) . '\');return false;}return confirm(\''
            . TabulonHtml::handler_address(TabulonMessages::text('confirm_delete_selected')) . '\'.replace(\'{count}\',n));">'
            . self::hidden('action', 'bulkdel') . self::hidden(TabulonRequest::TOKEN, $token)
            . ($this->request->number() !== 1 ? self::hidden(TabulonRequest::OBJECT, (string)$this->request->number()) : '')
            . '<button class="button button-delete" type="submit">' . TabulonHtml::escape(TabulonMessages::text('delete_selected'))
            . '</button></form>' . self::page_box_script() . "\n";
    }

    // Keeps the header's check box telling the rows' state: checked when every row is, partly checked (as a screen
    // reader says it, "mixed") when some are. The rows' boxes sit in the scroll box before the form.
    private static function page_box_script()
    {
        return '<script>(function(d){d.addEventListener(\'change\',function(e){if(!e.target.matches(\'input.select-row\')){'
            . 'return;}var b=d.querySelectorAll(\'input.select-row\'),n=0;for(var i=0;i<b.length;i++){if(b[i].checked){n++;}}'
            . 'var p=d.querySelector(\'input.select-page\');if(p){p.checked=n===b.length;p.indeterminate=n>0&&n<b.length;}});})'
            . '(document.currentScript.previousElementSibling.previousElementSibling)</script>';
    }

    // A value of a field with a lookup: what its referenced row shows ($shown, as shown_expression() reads it), or
    // where that row is missing the stored value, marked so in words.
    private static function looked_up_cell($shown, $value)
    {
        if ($shown !== null) {
            return TabulonHtml::escape(TabulonHtml::cut_utf8(substr($shown, 1), self::CELL_BYTES));
        }
        return TabulonHtml::escape(TabulonHtml::cut_utf8($value, self::CELL_BYTES)) . ' ' . self::missing_mark();
    }

    // The mark of a stored value whose referenced row is missing.
    public static function missing_mark()
    {
        return '<em class="lookup-missing">' . TabulonHtml::escape(TabulonMessages::text('lookup_missing')) . '</em>';
    }

    // The identities (as encode_identity() writes them) of the page's rows that the row condition lets this
    // visitor change, as identity => true; null when there is no row condition.
    private function allowed_rows($rows)
    {
        if ($this->access->rows() === '' || count($rows) === 0) {
            return null;
        }
        $names = $this->table->identity();
        $expressions = array();
        foreach ($names as $name) {
            $expressions[] = $this->table->select_expression($name);
        }
        $each = array();
        foreach ($rows as $row) {
            $each[] = '(' . $this->table->identity_condition(array_intersect_key($row, array_flip($names))) . ')';
        }
        $found = $this->db->query('SELECT ' . implode(', ', $expressions) . ' FROM ' . $this->table->sql_name()
            . TabulonTable::where(array('(' . implode(' OR ', $each) . ')'), $this->access->rows()));
        $allowed = array();
        foreach ($found['ok'] ? $found['rows'] : array() as $found_row) {
            $allowed[$this->table->encode_identity(array_combine($names, $found_row))] = true;
        }
        return $allowed;
    }

    private function pages_id()
    {
        return 'tabulon-pages-' . $this->request->number();
    }

    private static function hidden($name, $value)
    {
        return '<input type="hidden" name="' . $name . '" value="' . TabulonHtml::escape($value) . '">';
    }

    // The key as the argument of mysqlConfirmDelete() in an attribute: a plain integer as it is, any other value
    // as a quoted script string of its URL form (which holds nothing that markup escapes but the quotes).
    private static function script_key($value)
    {
        if (preg_match('/^(0|-?[1-9][0-9]{0,14})\z/', $value)) {
            return $value;
        }
        return '&#039;' . urlencode($value) . '&#039;';
    }

    // A deep page's keys skip «entry» rows, which past the end of the table means passing every row for none, and
    // then once more to count them. Where one whole-number column names each row, the table has no more rows than
    // the span of its values, which the database reads from the ends of the index: an «entry» beyond it skips the
    // pass ("Impossible WHERE"), and the count alone finds the last page. Returns that span as an SQL expression,
    // '' where it does not apply.
    private function identity_span($entry)
    {
        $identity = $this->table->identity();
        $column = count($identity) === 1 ? $this->table->column($identity[0]) : null;
        if ($entry < self::DEEP_ENTRY || $column === null || !$column['integer']) {
            return '';
        }
        $name = TabulonDatabase::name($identity[0]);
        // As a decimal, which holds the span of any BIGINT.
        return '(SELECT CAST(MAX(' . $name . ') AS DECIMAL(21)) - MIN(' . $name . ') + 1 FROM ' . $this->table->sql_name() . ')';
    }

    // One page: array('rows' => list of column => value, 'total' => rows counted up to 'bound', 'error'). $keys_where
    // is the condition of a page found by its keys, null for $where.
    private function read_page($read, $where, $order, $order_column, $entry, $keys_where = null)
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
        if ($by_keys && ($this->table->has_identity() || $this->table->has_column($this->table->key()))) {
            $page = $this->page_by_keys($read, $keys_where === null ? $where : $keys_where, $order, $entry, $bound);
            if ($page !== null) {
                return $page;
            }
        }
        // Without a condition the count costs at most «bound» rows of an index, whether or not the page is full:
        // it comes as the last column of the page's own statement, run once for the page, and saves a round trip.
        // With a condition it would pass the rows again where the page already passed them all.
        $counted_here = $where === '';
        $found = $this->rows_query('SELECT ' . $this->select_list($read) . ($counted_here ? ', '
            . self::bounded_count_expression($this->table->sql_name(), $bound) : '') . ' FROM ' . $this->table->sql_name()
            . $where . ' ORDER BY ' . $order . ' LIMIT ' . $entry . ', ' . $per_page, $read);
        if (!$found['ok']) {
            return array('rows' => array(), 'total' => 0, 'bound' => $bound, 'error' => $found['error']);
        }
        $rows = array();
        $count = 0;
        foreach ($found['rows'] as $row) {
            if ($counted_here) {
                $count = (int)array_pop($row);
            }
            $rows[] = array_combine($read, $row);
        }
        $total = 0;
        if (count($rows) > 0 && count($rows) < $per_page) {
            // A page that is not full is the last one: the total needs no statement of its own.
            $total = $entry + count($rows);
        } elseif (count($rows) > 0 && $counted_here) {
            $total = $count;
        } elseif (count($rows) > 0) {
            // One statement and one row, whatever the bound: joined to the page's own statement it would change
            // how the page is read.
            $counted = $this->count($where, $bound);
            if ($counted['error'] !== '') {
                return array('rows' => array(), 'total' => 0, 'bound' => $bound, 'error' => $counted['error']);
            }
            $total = $counted['count'];
        }
        return array('rows' => $rows, 'total' => $total, 'bound' => $bound, 'error' => '');
    }

    // The last page, from $entry to the $total rows counted, read in the reverse order: null when the rows have
    // changed since they were counted.
    private function last_page($read, $where, $reversed, $entry, $total)
    {
        $found = $this->rows_query('SELECT ' . $this->select_list($read) . ' FROM ' . $this->table->sql_name() . $where
            . ' ORDER BY ' . $reversed . ' LIMIT ' . ($total - $entry), $read);
        if (!$found['ok'] || count($found['rows']) !== $total - $entry) {
            return null;
        }
        $rows = array();
        foreach (array_reverse($found['rows']) as $row) {
            $rows[] = array_combine($read, $row);
        }
        return array('rows' => $rows, 'total' => $total, 'bound' => $this->count_bound($entry), 'error' => '');
    }

    // The number of rows that meet the condition, counted up to $bound (null: all of them), in one row.
    private function count($where, $bound)
    {
        $found = $this->checked_query(self::count_sql($this->table->sql_name(), $where, $bound));
        return array('count' => $found['ok'] && count($found['rows']) > 0 ? (int)$found['rows'][0][0] : 0,
            'error' => $found['error']);
    }

    // The statement that counts the rows of $table that meet $where, up to $bound (null: all of them).
    private static function count_sql($table, $where, $bound)
    {
        return $bound === null ? 'SELECT COUNT(*) FROM ' . $table . $where
            : 'SELECT COUNT(*) FROM (SELECT 1 FROM ' . $table . $where . ' LIMIT ' . $bound . ') AS tabulon_counted';
    }

    // The rows of $table counted up to $bound, as an expression. A table that holds the bound's row needs no
    // count: its index is read up to that row, and the rows are not gathered into a temporary table to be counted
    // there. A smaller one is counted, still within the bound whichever way a server evaluates the expression.
    private static function bounded_count_expression($table, $bound)
    {
        return 'COALESCE((SELECT ' . $bound . ' FROM ' . $table . ' LIMIT ' . ($bound - 1) . ', 1), ('
            . self::count_sql($table, '', $bound) . '))';
    }

    // The rows the page list needs counted: all of a list of LISTED_PAGES pages, else up to the end of the window
    // after the current page; one row more tells whether any page follows.
    private function count_bound($entry)
    {
        $per_page = $this->per_page;
        $pages = max(self::LISTED_PAGES, self::whole_pages($entry, $per_page) + self::WINDOW_PAGES + 1);
        return $pages > (PHP_INT_MAX - 1) / $per_page ? PHP_INT_MAX : $pages * $per_page + 1;
    }

    // The columns read, long values cut in the database at $cut bytes (0: whole); the key and the identity whole,
    // as they name the row.
    private function select_list($read, $cut = self::CELL_BYTES)
    {
        $expressions = array();
        foreach ($read as $name) {
            if (!self::is_column_read($name)) {
                $expressions[] = $this->lookups->shown_expression(substr($name, 1), $cut);
                continue;
            }
            $whole = $this->table->is_key_column($name);
            $expressions[] = $this->table->select_expression($name, $whole ? 0 : $cut);
        }
        return implode(', ', $expressions);
    }

    // What the page reads of a listed field with a lookup, after the columns: the text its referenced row shows.
    private static function shown_read($name)
    {
        return "\0" . $name;
    }

    private static function is_column_read($name)
    {
        return substr($name, 0, 1) !== "\0";
    }

    // A deep page by its keys: the database pages through the keys alone, from an index and without the other
    // columns, then the page's rows come by key. The keys are the identity's columns, or the key's where the table
    // has none. The keys run on to the bound, so they count the rows as well. Returns null when the keys repeat (a
    // key column that is not unique) or the rows by key are not exactly the keys' rows (rows changed in between):
    // then the page is read the plain way.
    private function page_by_keys($read, $where, $order, $entry, $bound)
    {
        $table = $this->table;
        $names = $table->has_identity() ? $table->identity() : array($table->key());
        $selected = array();
        foreach ($names as $name) {
            $selected[] = $table->select_expression($name);
        }
        $keys = $this->checked_query('SELECT ' . implode(', ', $selected) . ' FROM ' . $table->sql_name() . $where
            . ' ORDER BY ' . $order . ' LIMIT ' . $entry . ', ' . ($bound - $entry));
        if (!$keys['ok']) {
            return null;
        }
        $seen = count($keys['rows']);
        if ($seen === 0) {
            return array('rows' => array(), 'total' => $entry, 'bound' => $bound, 'error' => '');
        }
        $wanted = array();
        $matches = array();
        foreach (array_slice($keys['rows'], 0, $this->per_page) as $found) {
            $values = array_combine($names, $found);
            $id = self::row_id($values);
            if (isset($wanted[$id])) {
                return null;
            }
            $wanted[$id] = true;
            if (count($names) === 1) {
                $matches[] = $table->literal($names[0], (string)$found[0]);
                continue;
            }
            $parts = array();
            foreach ($values as $name => $value) {
                $parts[] = TabulonDatabase::name($name) . ' = ' . $table->literal($name, (string)$value);
            }
            $matches[] = '(' . implode(' AND ', $parts) . ')';
        }
        // One row more than keys is enough to see that the key column is not unique.
        $page = $this->rows_query('SELECT ' . $this->select_list($read) . ' FROM ' . $table->sql_name() . ' WHERE '
            . (count($names) === 1 ? TabulonDatabase::name($names[0]) . ' IN (' . implode(', ', $matches) . ')'
                : implode(' OR ', $matches)) . ' LIMIT ' . (count($matches) + 1), $read);
        if (!$page['ok'] || count($page['rows']) !== count($matches)) {
            return null;
        }
        $by_key = array();
        foreach ($page['rows'] as $row) {
            $row = array_combine($read, $row);
            $values = array();
            foreach ($names as $name) {
                $values[] = $row[$name];
            }
            $by_key[self::row_id($values)] = $row;
        }
        $rows = array();
        foreach ($wanted as $id => $unused) {
            if (!isset($by_key[$id])) {
                return null;
            }
            $rows[] = $by_key[$id];
        }
        return array('rows' => $rows, 'total' => $entry + $seen, 'bound' => $bound, 'error' => '');
    }

    // Key values as one text that tells them apart, in the order of the key's columns.
    private static function row_id($values)
    {
        return implode('.', array_map('bin2hex', array_map('strval', array_values($values))));
    }

    private function search_bar($script, $entry, $sort_link, $q_link, $search_column, $search_value)
    {
        $options = '';
        $key = $this->table->key();
        $query = $this->request->query();
        foreach ($this->fields as $name => $field) {
            $name = (string)$name;
            if ($name === $key || !$this->is_listed($name) || !$this->table->has_column($name)) {
                continue;
            }
            $options .= '<option value="' . TabulonHtml::escape($name) . '" '
                . ($name === $search_column && $query !== '' ? 'selected' : '') . '>' . $this->field_title($name) . '</option>';
        }
        $plain = $this->finding->is_on();
        if ($this->finding->searches_all_columns()) {
            $options = '<option value="' . TabulonFinding::ANY_COLUMN . '" ' . ($search_column === TabulonFinding::ANY_COLUMN
                && $query !== '' ? 'selected' : '') . '>' . TabulonHtml::escape(TabulonMessages::text('any_column'))
                . '</option>' . $options;
        }
        $more = $plain ? $this->finding->controls($this->request->number()) : '';
        $ok = '<button class="button" type="submit" value="ok">' . $this->label('ok') . "</button>\n";
        if ($more !== '') {
            // The button after every control, so that the keyboard reaches it last.
            $more = substr($more, 0, -strlen("</div>\n")) . $ok . "</div>\n";
            $ok = '';
        }
        // Without the page script's help the form sends its fields as they are, the sort beside them.
        $sort_column = $this->request->sort_column();
        $kept_sort = $plain && $sort_column !== '' ? '<input type="hidden" name="sort" value="'
            . TabulonHtml::escape($sort_column . ':' . $this->request->sort_order()) . "\">\n" : '';
        $add = $this->label('add_record');
        $handler_script = TabulonHtml::handler_address(TabulonRequest::script_name());
        $object = TabulonHtml::handler_address($this->request->object_param());
        $bar = "<table>\n<tr>\n<td style=\"padding-left:0;width:100%\">";
        if ($add !== '') {
            $bar .= '<button class="button" onclick="window.location=\''
                . $handler_script . '?entry=' . $entry . '&sort=' . $sort_link . '&q=' . $q_link
                . $this->request->finding_param() . '&action=new' . $object
                . '\'">' . $add . '</button>';
        }
        if ($this->export) {
            // The view as a file: the search and the sort of this listing; the answer is a download, so the page
            // stays. It looks like a button, so Space works on it as on one.
            $bar .= ($add !== '' ? ' ' : '') . '<a class="button button-export" role="button"'
                . ' onkeydown="if(event.key===\' \'){event.preventDefault();this.click();}" href="' . $script
                . '?sort=' . $sort_link . '&q=' . $q_link . $this->request->finding_param() . '&action=export'
                . $this->request->object_param() . '">'
                . TabulonHtml::escape(TabulonMessages::text('export')) . '</a>';
        }
        $bar .= "</td>\n";
        $bar .= "<td style=\"padding-right:0;text-align:right;white-space:nowrap\">\n"
            . '<form method="get"' . ($plain ? '' : ' onsubmit="return mysqlSearch(this);"') . ' accept-charset="UTF-8" action="'
                . $script . "\">\n"
            // The search of every object after the first names it, as its links do.
            . ($this->request->number() === 1 ? '' : '<input type="hidden" name="' . TabulonRequest::OBJECT . '" value="'
                . $this->request->number() . "\">\n") . $kept_sort
            . '<input type="text" id="search_value" name="value" value="' . TabulonHtml::entities(trim($search_value))
            . '" style="width:250px;" placeholder="' . TabulonHtml::escape($this->label('search')) . '" aria-label="'
            . TabulonHtml::escape($this->label('search') !== '' ? $this->label('search') : 'Search') . "\">\n"
            . '<select id="search_name" name="name" aria-label="' . TabulonHtml::escape(TabulonMessages::text('search_in'))
            . '">' . $options . "</select>\n"
            . $ok . $more
            . "</form>\n";
        if ($query !== '' || $this->finding->is_active()) {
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
        $params .= $this->request->finding_param() . $this->request->object_param();
        $prev = $entry - $per_page;
        $next = $entry + $per_page;
        $html = '<nav class="nav" id="' . $this->pages_id() . '" aria-label="' . TabulonHtml::escape(TabulonMessages::text('pages'))
            . "\">\n<ul class=\"pagination\">\n";
        if ($prev >= 0) {
            $html .= '   <li><a href="' . $script . '?entry=' . $prev . $params . '">' . $this->label('previous') . "</a></li>\n";
        } else {
            $html .= '   <li class="disabled"><a href="#" aria-disabled="true">' . $this->label('previous') . "</a></li>\n";
        }
        $active = self::whole_pages($entry, $per_page);
        if ($this->phone_cards) {
            // The short list of a narrow screen: this item between the previous and the next, the others hidden.
            $html .= '   <li class="page-count"><span>' . TabulonHtml::escape($total >= $bound
                ? TabulonMessages::text('page_of_more', array('current' => $active + 1, 'total' => $pages - 1))
                : TabulonMessages::text('page_of', array('current' => $active + 1, 'total' => $pages))) . "</span></li>\n";
        }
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

    // The start of a value cell: with phone cards it names its field, for the card to show beside the value, and
    // marks a date, which is never broken over two lines.
    private function value_cell_opening($column)
    {
        if (!$this->phone_cards) {
            return '<td>';
        }
        return '<td' . (self::holds_dates($this->table->column($column)) ? ' class="date"' : '') . ' data-title="'
            . TabulonHtml::plain_attribute($this->field_title($column)) . '">';
    }

    private $names = array();

    // The names the page gives stored values of column $column, as stored value => name: a combobox's options by
    // their texts (the first option of a value counts); empty for a column whose values are their own names. The
    // listing shows such a value by its name, and the export writes it so.
    public function value_names($column)
    {
        if (!isset($this->names[$column])) {
            $names = array();
            $field = isset($this->fields[$column]) ? $this->fields[$column] : null;
            if (TabulonRecordForm::field_type($field) === 'combobox') {
                foreach (TabulonRecordForm::options($field) as $option) {
                    if (!isset($names[$option[0]])) {
                        $names[$option[0]] = $option[1];
                    }
                }
            }
            $this->names[$column] = $names;
        }
        return $this->names[$column];
    }

    // A stored value as the listing shows it: a checkbox's as the page's Yes or No, a value with a name by its name
    // (see value_names), a date and a decimal number in the page's form; every other value as stored (the form
    // always shows the stored form).
    private function shown_value($column, $value)
    {
        $as = $this->shown_as($column);
        if ($as['checkbox']) {
            return TabulonMessages::text(TabulonRecordForm::is_ticked($value) ? 'yes' : 'no');
        }
        if (isset($as['names'][(string)$value])) {
            return $as['names'][(string)$value];
        }
        if ($as['date'] && preg_match('/^(\d{4})-(\d{2})-(\d{2})(.*)\z/s', $value, $m)) {
            return TabulonMessages::text('date_format', array('year' => $m[1], 'month' => $m[2], 'day' => $m[3])) . $m[4];
        }
        if ($as['decimal'] && preg_match('/^-?\d+\.\d+\z/', $value)) {
            return str_replace('.', TabulonMessages::text('decimal_point'), $value);
        }
        return $value;
    }

    // Whether a described column (null: not described) holds dates, which the listing shows in the page's form.
    private static function holds_dates($described)
    {
        return $described !== null && in_array($described['type'], array('date', 'datetime', 'timestamp'), true);
    }

    // How shown_value() shows the values of each column, found once for each description of the table rather than
    // for every cell: array('checkbox', 'names' (see value_names), 'date', 'decimal', 'stored' (none of them: every
    // value shows as stored)).
    private $shown_as = array();
    private $shown_as_for;

    private function shown_as($column)
    {
        if ($this->shown_as_for !== $this->table->description_number()) {
            $this->shown_as = array();
            $this->shown_as_for = $this->table->description_number();
        }
        if (!isset($this->shown_as[$column])) {
            $field = isset($this->fields[$column]) ? $this->fields[$column] : null;
            $described = $this->table->column($column);
            $as = array(
                'checkbox' => TabulonRecordForm::field_type($field) === 'checkbox',
                'names' => $this->value_names($column),
                // A date in the stored form, or a decimal point that is a point, shows as stored.
                'date' => self::holds_dates($described) && TabulonMessages::text('date_format') !== '{year}-{month}-{day}',
                'decimal' => $described !== null && $described['number'] && !$described['integer']
                    && TabulonMessages::text('decimal_point') !== '.',
            );
            $as['stored'] = !$as['checkbox'] && count($as['names']) === 0 && !$as['date'] && !$as['decimal'];
            $this->shown_as[$column] = $as;
        }
        return $this->shown_as[$column];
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
