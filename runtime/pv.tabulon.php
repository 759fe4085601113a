<?php
// Tabulon server runtime: lists, searches, sorts and pages the rows of one MySQL table and adds, edits and
// deletes its records, printing its markup where the page's block calls Render().

class Tabulon
{
    public $mysql_host;
    public $mysql_user;
    public $mysql_pass;
    public $mysql_database;
    public $mysql_table;
    public $mysql_primary_key;
    public $mysql_fields;
    public $mysql_filter;
    public $items_per_page = 10;
    public $labels;
    public $mysql_link;
    public $action;
    public $query;
    public $sort;
    public $sort_order;
    public $alert;
    public $content;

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

    // The table's columns as the database describes them; see table_columns().
    private $columns;

    public function Render()
    {
        // PHP 8.1 made mysqli throw by default; the views report failures themselves, so errors are plain
        // return values here and the page's own setting comes back afterwards.
        $driver = new mysqli_driver();
        $report_mode = $driver->report_mode;
        mysqli_report(MYSQLI_REPORT_OFF);

        $link = mysqli_init();
        // Found rows instead of changed rows, so that an update reports whether its key matched at all.
        if (!$link || !@mysqli_real_connect($link, $this->text($this->mysql_host), $this->text($this->mysql_user),
            $this->text($this->mysql_pass), $this->text($this->mysql_database), null, null, MYSQLI_CLIENT_FOUND_ROWS)) {
            echo htmlspecialchars((string)mysqli_connect_error(), ENT_NOQUOTES | ENT_SUBSTITUTE, 'UTF-8');
            mysqli_report($report_mode);
            exit;
        }
        $this->mysql_link = $link;
        $this->set_character_set();

        $this->alert = '';
        $this->action = '';
        $this->query = '';
        $this->sort = '';
        $this->sort_order = '';
        $this->content = '';
        if (isset($_GET['action'])) {
            $this->action = $this->text($_GET['action']);
        } elseif (isset($_POST['action'])) {
            $this->action = $this->text($_POST['action']);
        }
        $this->query = $this->get_param('q');
        if (isset($_GET['sort'])) {
            list($this->sort, $order) = $this->split_query($this->text($_GET['sort']), $this->fields());
            $this->sort_order = strtoupper($order);
        }

        switch ($this->action) {
            case 'new':
            case 'edit':
                $this->EditRecord();
                break;
            case 'del':
                $this->DeleteRecord();
                break;
            case 'save':
                $this->SaveRecord();
                break;
            default:
                $this->ShowRecords();
                break;
        }

        echo $this->alert;
        echo $this->content;

        mysqli_close($link);
        $this->mysql_link = null;
        mysqli_report($report_mode);
    }

    public function ShowRecords()
    {
        if (isset($_SESSION['alert'])) {
            $this->alert = $this->text($_SESSION['alert']);
        }
        $_SESSION['alert'] = '';

        $script = $this->script_name();
        $fields = $this->fields();
        $per_page = $this->page_size();
        $entry = $this->entry();
        $key = $this->text($this->mysql_primary_key);

        $order_column = $key;
        $order = $this->quote_name($key) . ' DESC';
        if ($this->sort !== '' && isset($fields[$this->sort]) && $this->field_flag($fields[$this->sort], 'listview')) {
            $order_column = $this->sort;
            $order = $this->quote_name($this->sort) . ($this->sort_order === 'DESC' ? ' DESC' : ' ASC');
        }

        $conditions = array();
        $params = array();
        $search_column = '';
        $search_value = '';
        if ($this->query !== '') {
            list($search_column, $search_value) = $this->split_query($this->query, $fields);
            if (isset($fields[$search_column])) {
                // "!" escapes in the pattern, so a backslash stays an ordinary character whatever the SQL mode;
                // "%" and "_" keep their meaning.
                $conditions[] = $this->quote_name($search_column) . " LIKE ? ESCAPE '!'";
                $params[] = array('s', '%' . str_replace('!', '!!', $search_value) . '%');
            } else {
                $conditions[] = '0';
            }
        }
        $where = $this->where_clause($conditions);
        $table = $this->quote_name($this->text($this->mysql_table));

        // The rows are counted only as far as the page list needs them: «bound» rows or, when there are fewer,
        // all of them. So the first page of any table costs a count of a few hundred rows at most.
        $bound = $this->count_bound($entry, $per_page);
        $page = null;
        $by_keys = $entry >= self::DEEP_ENTRY || $where !== '';
        if (!$by_keys && $entry >= self::INDEXED_DEEP_ENTRY) {
            $described = $this->table_columns();
            $by_keys = isset($described[$order_column]) && $described[$order_column]['indexed'];
        }
        if ($by_keys) {
            $page = $this->page_by_keys($table, $where, $params, $order, $key, $entry, $per_page, $bound);
        }
        if ($page === null) {
            $page_params = $params;
            $page_params[] = array('i', $entry);
            $page_params[] = array('i', $per_page);
            $page = $this->run('SELECT * FROM ' . $table . $where . ' ORDER BY ' . $order . ' LIMIT ?, ?', $page_params);
        }
        $total = 0;
        $rows = array();
        $columns = array();
        if ($page['ok']) {
            $rows = $page['rows'];
            $columns = $page['columns'];
            $count = count($rows);
            if (isset($page['seen'])) {
                $total = $entry + $page['seen'];
            } elseif ($count > 0 && $count < $per_page) {
                // A page that is not full is the last one: the total needs no statement of its own.
                $total = $entry + $count;
            } elseif ($count > 0 || $entry > 0) {
                $bound_params = $params;
                $bound_params[] = array('i', $bound);
                $counted = $this->count_rows('SELECT 1 FROM ' . $table . $where . ' LIMIT ?', $bound_params);
                if ($counted['ok']) {
                    $total = $counted['count'];
                } else {
                    $this->alert .= $this->danger_alert('MySQL Error: ' . $counted['error']);
                    $rows = array();
                }
            }
        } else {
            $this->alert .= $this->danger_alert('MySQL Error: ' . $page['error']);
        }

        $q_link = urlencode($this->query);
        $sort_link = urlencode($this->sort) . ':' . urlencode($this->sort_order);

        $header = '';
        $body = '';
        if (count($rows) > 0) {
            $shown = array();
            foreach ($columns as $i => $column) {
                if (isset($fields[$column]) && $this->field_flag($fields[$column], 'listview')) {
                    $shown[$i] = $column;
                }
            }
            foreach ($shown as $column) {
                $arrow = '';
                $direction = 'asc';
                if ($column === $this->sort && $this->sort_order === 'ASC') {
                    $arrow = 'arrow-up';
                    $direction = 'desc';
                } elseif ($column === $this->sort && $this->sort_order === 'DESC') {
                    $arrow = 'arrow-down';
                }
                $header .= '<td style="white-space:nowrap"><a href="' . $script . '?entry=' . $entry . '&sort=' . urlencode($column)
                    . ':' . $direction . '&q=' . $q_link . '">' . $this->field_text($fields[$column], 'title')
                    . '</a> <span class="' . $arrow . '"></span></td>';
            }
            $edit_label = $this->label('edit');
            $delete_label = $this->label('delete');
            $key_shown = in_array($key, $shown, true);
            foreach ($rows as $row) {
                $cells = '';
                $key_value = '';
                foreach ($shown as $i => $column) {
                    $value = $row[$i];
                    if ($value === null) {
                        $cells .= '<td></td>';
                    } elseif ($column === $key) {
                        $key_value = $this->value_text($value);
                        $cells .= '<td>' . $this->escape($key_value) . '</td>';
                    } else {
                        $cells .= '<td>' . $this->cut_utf8(strip_tags($this->value_text($value)), 250) . '</td>';
                    }
                }
                $actions = '';
                if ($key_shown) {
                    if ($edit_label !== '') {
                        $actions .= '<td style="text-align:center;"><a class="button button-update" href="?entry=' . $entry
                            . '&sort=' . $sort_link . '&q=' . $q_link . '&action=edit&id=' . $this->escape(urlencode($key_value))
                            . '">' . $edit_label . '</a></td>';
                    } else {
                        $actions .= '<td></td>';
                    }
                    if ($delete_label !== '') {
                        $actions .= '<td style="text-align:center"><a class="button button-delete" href="javascript:void(0)"'
                            . ' onclick="mysqlConfirmDelete(' . $this->escape($this->script_key($key_value)) . ')">'
                            . $delete_label . '</a></td>';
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

        $this->content = '<div class="header">' . $this->search_bar($script, $entry, $sort_link, $q_link, $search_column,
                $search_value) . "</div>\n"
            . "<table class=\"table\">\n"
            . '<tr class="thead">' . $header . "</tr>\n"
            . $body
            . "</table>\n"
            . $this->pagination($script, $entry, $per_page, $total, $bound, $sort_link, $q_link);
    }

    public function EditRecord()
    {
        $script = $this->script_name();
        $fields = $this->fields();
        $key = $this->text($this->mysql_primary_key);
        $id = $this->get_param('id');
        $editing = $this->action === 'edit';

        $sequence = array();
        if ($editing) {
            $found = $this->run('SELECT * FROM ' . $this->quote_name($this->text($this->mysql_table))
                . $this->key_where($id) . ' LIMIT 1', $this->key_params($id));
            if ($found['ok']) {
                foreach ($found['rows'] as $row) {
                    foreach ($found['columns'] as $i => $column) {
                        $sequence[] = array($column, $row[$i]);
                    }
                }
            } else {
                $this->alert .= $this->danger_alert('MySQL Error: ' . $found['error']);
            }
        } else {
            foreach ($fields as $name => $field) {
                $sequence[] = array((string)$name, '');
            }
        }

        $form_rows = '';
        foreach ($sequence as $item) {
            $name = $item[0];
            if (!isset($fields[$name])) {
                continue;
            }
            $field = $fields[$name];
            $value = $item[1] === null ? '' : $this->value_text($item[1]);
            // A value that the form would change on its way back is shown and never written (see SaveRecord).
            $locked = $editing && !$this->form_carries($name, $value);
            $html_name = $this->escape($name);
            $placeholder = $this->field_text($field, 'placeholder');
            $maxlength = $this->field_text($field, 'maxlength');
            $class = $this->field_flag($field, 'required') ? 'class="required"' : '';
            $type = $this->field_text($field, 'type');
            if ($type === 'textarea') {
                // HTML drops a line feed right after the opening tag, so a value that starts with a line break
                // gets one more.
                $first = substr($value, 0, 1);
                $control = '<textarea name="' . $html_name . '" id="' . $html_name . '" maxlength="' . $maxlength
                    . '" placeholder="' . $placeholder . '" ' . $class . ($locked ? ' readonly' : '') . '>'
                    . ($first === "\n" || $first === "\r" ? "\n" : '') . $this->escape($value) . '</textarea>';
            } elseif ($type === 'combobox') {
                $options = '';
                foreach ($this->field_options($field) as $option) {
                    $options .= ((string)$option === $value ? '<option selected>' : '<option>') . $option . '</option>';
                }
                $control = '<select name="' . $html_name . '" id="' . $html_name . '" ' . $class . ($locked ? ' disabled' : '')
                    . '>' . $options . '</select>';
            } elseif ($type === 'checkbox') {
                $checked = $this->checkbox_state($value) === '1' ? 'checked' : '';
                $control = '<input type="checkbox" name="' . $html_name . '" value="1" id="' . $html_name . '" ' . $checked
                    . ($locked ? ' disabled' : '') . '>';
            } elseif ($name === $key && !$editing) {
                $control = '<input type="hidden" name="' . $html_name . '" value="">[auto increment]';
            } else {
                $readonly = $locked ? 'readonly' : '';
                if ($name === $key) {
                    $class = 'style="background:#CCCCCC"';
                    $readonly = 'readonly';
                }
                $control = '<input type="text" name="' . $html_name . '" id="' . $html_name . '" placeholder="' . $placeholder
                    . '" value="' . $this->entities($value) . '" maxlength="' . $maxlength . '" ' . $class . ' '
                    . $readonly . '>';
            }
            $form_rows .= "\n<tr><td><b>" . $this->field_text($field, 'title') . '</b></td><td>' . $control . '</td></tr>';
        }

        $save = $this->label('save');
        $this->content = '<form method="post" accept-charset="UTF-8" action="' . $script
            . "\" onsubmit=\"return mysqlValidateForm();\">\n"
            . "   <input type=\"hidden\" name=\"action\" value=\"save\">\n"
            . ($editing ? "   <input type=\"hidden\" name=\"editrecord\" value=\"1\">\n" : '')
            . "   <div style=\"width:100%;\">\n"
            . "      <table>\n"
            . "      <tr>\n"
            . '         <td style="padding-left:0"><button class="button" type="submit" value="' . $save . '">' . $save
            . "</button></td>\n"
            . '         <td style="padding-left:0"><button class="button" type="button" onclick="window.location=\''
            . $this->script_in_handler() . '\';">' . $this->label('cancel') . "</button></td>\n"
            . "      </tr>\n"
            . "      </table>\n"
            . "   </div>\n"
            . "   <div style=\"width:100%\">\n"
            . '      <table class="table">' . $form_rows . "</table>\n"
            . "   </div>\n"
            . "</form>\n";
    }

    public function SaveRecord()
    {
        if ($this->is_cross_site()) {
            $_SESSION['alert'] = $this->refused_alert();
            echo $this->redirect_script();
            return;
        }

        $fields = $this->fields();
        $key = $this->text($this->mysql_primary_key);
        $posted = $this->posted_form();
        $is_new = !array_key_exists('editrecord', $posted);

        $entries = array();
        foreach ($posted as $name => $value) {
            $entries[] = array((string)$name, $value);
        }
        foreach ($fields as $name => $field) {
            if ($this->field_text($field, 'type') === 'checkbox' && !array_key_exists((string)$name, $posted)) {
                $entries[] = array((string)$name, '0');
            }
        }

        // Column name => posted value, in the order of the post.
        $values = array();
        $id = '';
        $has_key = false;
        foreach ($entries as $entry) {
            list($name, $value) = $entry;
            // A posted list (name[]=...) is not a value of a column.
            if ($name === 'action' || $name === 'editrecord' || !isset($fields[$name]) || !is_string($value)) {
                continue;
            }
            if ($name === $key) {
                $id = $value;
                $has_key = true;
            }
            $values[$name] = $value;
        }

        $error = '';
        if (!isset($_SERVER['REQUEST_METHOD']) || strtoupper($_SERVER['REQUEST_METHOD']) !== 'POST') {
            // An address with "action=save" carries no form: it must not add an empty record.
            $error = 'The record form was not posted; nothing was saved.';
        } elseif (!$is_new && (!$has_key || $id === '')) {
            $error = 'The record to save has no key value; nothing was saved.';
        } else {
            $saved = $this->write_record($is_new, $values, $id);
            $error = $saved['error'];
            $id = $saved['id'];
        }

        if ($error === '') {
            $_SESSION['alert'] = $this->record_alert($this->label('saved'), $id);
        } else {
            $_SESSION['alert'] = $this->danger_alert('MySQL Error:' . $error);
        }
        echo $this->redirect_script();
    }

    public function DeleteRecord()
    {
        if ($this->is_cross_site()) {
            echo $this->refused_alert();
        } else {
            $id = $this->get_param('id');
            $done = $this->run('DELETE FROM ' . $this->quote_name($this->text($this->mysql_table)) . $this->key_where($id)
                . ' LIMIT 1', $this->key_params($id));
            if ($done['ok']) {
                echo $this->record_alert($this->label('deleted'), $id);
            } else {
                echo $this->danger_alert('MySQL Error: ' . $done['error']);
            }
        }
        $this->ShowRecords();
    }

    // Inserts or updates one record in one transaction, in strict mode, and keeps it only when the database
    // took every value as given. Returns array('error' => '' or the database's text, 'id' => the record's key).
    private function write_record($is_new, $values, $id)
    {
        $link = $this->mysql_link;
        $table = $this->quote_name($this->text($this->mysql_table));
        $key = $this->text($this->mysql_primary_key);
        $result = array('error' => '', 'id' => $id);

        // Strict mode refuses a value the column cannot hold where the server's own mode would cut or convert it.
        mysqli_query($link, "SET @tabulon_sql_mode = @@SESSION.sql_mode, SESSION sql_mode = CONCAT_WS(',',"
            . " NULLIF(@@SESSION.sql_mode, ''), 'STRICT_ALL_TABLES')");
        mysqli_autocommit($link, false);

        $assignments = array();
        $params = array();
        $done = null;
        if ($is_new) {
            foreach ($values as $name => $value) {
                $column = $this->column($name);
                if ($name === $key) {
                    $assignments[] = $this->quote_name($name) . '=NULL';
                } elseif ($value !== '' || $column === null || (!$column['nullable'] && !$column['has_default'])) {
                    $assignments[] = $this->quote_name($name) . '=?';
                    $params[] = $this->value_param($name, $value);
                }
                // An empty value of a column that has a default (NULL included) is left to it.
            }
            if (count($assignments) === 0) {
                $assignments[] = $this->quote_name($key) . '=NULL';
            }
            $done = $this->run('INSERT INTO ' . $table . ' SET ' . implode(', ', $assignments), $params);
            if ($done['ok']) {
                $result['id'] = (string)$done['insert_id'];
            }
        } else {
            // The row as the form showed it: only what the visitor changed is written back. The filter holds here
            // as for listing and deleting: a row the page does not show cannot be changed.
            $found = $this->run('SELECT * FROM ' . $table . $this->key_where($id) . ' LIMIT 1 FOR UPDATE',
                $this->key_params($id));
            if (!$found['ok']) {
                $result['error'] = $found['error'];
            } elseif (count($found['rows']) === 0) {
                $result['error'] = 'No record with this key was found; nothing was saved.';
            } else {
                $stored = array();
                foreach ($found['columns'] as $i => $column) {
                    $stored[$column] = $found['rows'][0][$i];
                }
                foreach ($values as $name => $value) {
                    if (!array_key_exists($name, $stored)) {
                        // Not a column: the update names it, and the database reports it.
                        $assignments[] = $this->quote_name($name) . '=?';
                        $params[] = array('s', $value);
                        continue;
                    }
                    $old = $stored[$name] === null ? '' : $this->value_text($stored[$name]);
                    if (!$this->form_carries($name, $old) || $this->posted_equals_shown($name, $value, $old)) {
                        continue;
                    }
                    $column = $this->column($name);
                    if ($value === '' && $column !== null && $column['nullable'] && !$column['character']) {
                        $assignments[] = $this->quote_name($name) . '=NULL';
                    } else {
                        $assignments[] = $this->quote_name($name) . '=?';
                        $params[] = $this->value_param($name, $value);
                    }
                }
                if (count($assignments) > 0) {
                    $done = $this->run('UPDATE ' . $table . ' SET ' . implode(', ', $assignments) . $this->key_where($id)
                        . ' LIMIT 1', array_merge($params, $this->key_params($id)));
                }
            }
        }

        if ($done !== null) {
            if (!$done['ok']) {
                $result['error'] = $done['error'];
            } elseif ($done['warning'] !== '') {
                // Notes and warnings that strict mode leaves (a rounded number, cut trailing blanks) still
                // mean a changed value.
                $result['error'] = $done['warning'];
            } elseif (!$is_new && $done['affected'] < 1) {
                $result['error'] = 'No record with this key was found; nothing was saved.';
            }
        }
        if ($result['error'] === '') {
            if (!mysqli_commit($link)) {
                $result['error'] = mysqli_error($link);
            }
        } else {
            mysqli_rollback($link);
        }
        mysqli_autocommit($link, true);
        mysqli_query($link, 'SET SESSION sql_mode = @tabulon_sql_mode');
        return $result;
    }

    // The server's own text forms follow; utf8mb4 (MySQL 5.5.3 and later) keeps characters beyond three bytes
    // intact, where "utf8" would turn them into "?".
    private function set_character_set()
    {
        $link = $this->mysql_link;
        $charset = mysqli_get_server_version($link) >= 50503 ? 'utf8mb4' : 'utf8';
        $statements = array(
            'set NAMES "' . strtoupper($charset) . '"',
            "set collation_connection='" . $charset . "_general_ci'",
            "set collation_server='" . $charset . "_general_ci'",
            "set character_set_client='" . $charset . "'",
            "set character_set_connection='" . $charset . "'",
            "set character_set_results='" . $charset . "'",
            "set character_set_server='" . $charset . "'",
        );
        // Their results are not looked at: a server that refuses one still serves the page.
        foreach ($statements as $statement) {
            mysqli_query($link, $statement);
        }
        mysqli_set_charset($link, $charset);
    }

    // Runs one prepared statement. $params holds array(type letter, value) pairs. The result is an array with
    // 'ok', 'error', 'columns' (names), 'rows' (lists of values in column order), 'insert_id', 'affected' and
    // 'warning' (the first warning or note that a statement without rows left, '' for none).
    private function run($sql, $params)
    {
        $result = array('ok' => false, 'error' => '', 'columns' => array(), 'rows' => array(), 'insert_id' => 0,
            'affected' => 0, 'warning' => '');
        $link = $this->mysql_link;
        $statement = mysqli_prepare($link, $sql);
        if (!$statement) {
            $result['error'] = mysqli_error($link);
            return $result;
        }
        try {
            $this->execute($statement, $params, $result);
        } catch (Exception $e) {
            $result['error'] = $e->getMessage();
        } catch (Throwable $e) {
            // PHP 8 throws where a statement and its values do not fit together; it is a refused statement.
            $result['error'] = $e->getMessage();
        }
        mysqli_stmt_close($statement);
        $result['ok'] = $result['error'] === '';
        return $result;
    }

    private function execute($statement, $params, &$result)
    {
        // A "?" in the filter is a placeholder too; binding a wrong number of values would end the page.
        if (mysqli_stmt_param_count($statement) !== count($params)) {
            $result['error'] = 'The statement has ' . mysqli_stmt_param_count($statement) . ' placeholders for '
                . count($params) . ' values (is there a "?" in the filter?).';
            return;
        }
        if (count($params) > 0) {
            $types = '';
            $values = array();
            foreach ($params as $i => $param) {
                $types .= $param[0];
                $values[$i] = $param[1];
            }
            $arguments = array($statement, $types);
            foreach ($values as $i => $value) {
                $arguments[] = &$values[$i];
            }
            if (!call_user_func_array('mysqli_stmt_bind_param', $arguments)) {
                $result['error'] = mysqli_stmt_error($statement);
                return;
            }
        }
        if (!mysqli_stmt_execute($statement)) {
            $result['error'] = mysqli_stmt_error($statement);
            return;
        }
        $metadata = mysqli_stmt_result_metadata($statement);
        if ($metadata) {
            $row = array();
            $arguments = array($statement);
            foreach (mysqli_fetch_fields($metadata) as $i => $field) {
                $result['columns'][$i] = $field->name;
                $row[$i] = null;
                $arguments[] = &$row[$i];
            }
            mysqli_free_result($metadata);
            call_user_func_array('mysqli_stmt_bind_result', $arguments);
            while (mysqli_stmt_fetch($statement)) {
                // Copied value by value: the bound variables are references and change with the next fetch.
                $copy = array();
                foreach ($row as $i => $value) {
                    $copy[$i] = $value;
                }
                $result['rows'][] = $copy;
            }
            if (mysqli_stmt_errno($statement)) {
                $result['error'] = mysqli_stmt_error($statement);
                $result['rows'] = array();
            }
            return;
        }
        $result['insert_id'] = mysqli_stmt_insert_id($statement);
        $result['affected'] = mysqli_stmt_affected_rows($statement);
        if (mysqli_warning_count($this->mysql_link) > 0) {
            $warning = mysqli_stmt_get_warnings($statement);
            $result['warning'] = $warning ? (string)$warning->message : 'The database changed a value.';
        }
    }

    // The number of rows a statement gives, as array('ok', 'error', 'count'). The rows are counted where the
    // client library keeps them, without fetching them one by one: a count of up to a few thousand rows in one
    // statement that reads only those rows, with no temporary table as COUNT(*) over a limited subquery needs.
    private function count_rows($sql, $params)
    {
        $result = array('ok' => false, 'error' => '', 'count' => 0);
        $link = $this->mysql_link;
        $statement = mysqli_prepare($link, $sql);
        if (!$statement) {
            $result['error'] = mysqli_error($link);
            return $result;
        }
        // Always at least the limit to bind.
        $types = '';
        $values = array();
        $arguments = array($statement, &$types);
        foreach ($params as $i => $param) {
            $types .= $param[0];
            $values[$i] = $param[1];
            $arguments[] = &$values[$i];
        }
        call_user_func_array('mysqli_stmt_bind_param', $arguments);
        if (mysqli_stmt_execute($statement) && mysqli_stmt_store_result($statement)) {
            $result['count'] = mysqli_stmt_num_rows($statement);
            $result['ok'] = true;
        } else {
            $result['error'] = mysqli_stmt_error($statement);
        }
        mysqli_stmt_close($statement);
        return $result;
    }

    // " WHERE ..." for the given conditions and the page's filter, or nothing when there are none. The filter is
    // put in parentheses so that an OR in it cannot widen the other conditions.
    private function where_clause($conditions)
    {
        $filter = $this->text($this->mysql_filter);
        if ($filter !== '') {
            $conditions[] = count($conditions) > 0 ? '(' . $filter . ')' : $filter;
        }
        return count($conditions) > 0 ? ' WHERE ' . implode(' AND ', $conditions) : '';
    }

    private function search_bar($script, $entry, $sort_link, $q_link, $search_column, $search_value)
    {
        $options = '';
        $key = $this->text($this->mysql_primary_key);
        foreach ($this->fields() as $name => $field) {
            $name = (string)$name;
            if ($name === $key || !$this->field_flag($field, 'listview')) {
                continue;
            }
            $options .= '<option value="' . $this->escape($name) . '" ' . ($name === $search_column && $this->query !== '' ? 'selected' : '')
                . '>' . $this->field_text($field, 'title') . '</option>';
        }
        $add = $this->label('add_record');
        $bar = "<table>\n<tr>\n";
        if ($add !== '') {
            $bar .= '<td style="padding-left:0;width:100%"><button class="button" onclick="window.location=\''
                . $this->script_in_handler() . '?entry=' . $entry . '&sort=' . $sort_link . '&q=' . $q_link . '&action=new\'">' . $add . "</button></td>\n";
        } else {
            $bar .= "<td style=\"padding-left:0;width:100%\"></td>\n";
        }
        $bar .= "<td style=\"padding-right:0;text-align:right;white-space:nowrap\">\n"
            . '<form method="get" onsubmit="return mysqlSearch();" accept-charset="UTF-8" action="' . $script . "\">\n"
            . '<input type="text" id="search_value" name="value" value="' . $this->entities(trim($search_value))
            . '" style="width:250px;" placeholder="' . $this->label('search') . "\">\n"
            . '<select id="search_name" name="name">' . $options . "</select>\n"
            . '<button class="button" type="submit" value="ok">' . $this->label('ok') . "</button>\n"
            . "</form>\n";
        if ($this->query !== '') {
            $bar .= '<button class="button" style="margin-top:10px" onclick="window.location=\'' . $this->script_in_handler()
                . '\'">'
                . $this->label('reset_search') . "</button>\n";
        }
        return $bar . "</td>\n</tr>\n</table>\n";
    }

    // $total is the number of rows counted, which stops at $bound: a total of $bound means that at least as
    // many rows follow, so the last page is not known yet.
    private function pagination($script, $entry, $per_page, $total, $bound, $sort_link, $q_link)
    {
        $pages = (int)ceil($total / $per_page);
        if ($pages <= 1) {
            return '';
        }
        $params = '';
        if ($this->sort !== '') {
            $params .= '&sort=' . $sort_link;
        }
        if ($this->query !== '') {
            $params .= '&q=' . $q_link;
        }
        $prev = $entry - $per_page;
        $next = $entry + $per_page;
        $html = "<div class=\"nav\">\n<ul class=\"pagination\">\n";
        if ($prev >= 0) {
            $html .= '   <li><a href="' . $script . '?entry=' . $prev . $params . '">' . $this->label('previous') . "</a></li>\n";
        } else {
            $html .= '   <li class="disabled"><a href="#">' . $this->label('previous') . "</a></li>\n";
        }
        // The page that starts at the offset, if the offset starts a page at all.
        $active = $entry % $per_page === 0 ? ($entry / $per_page) : -1;
        $shown = $pages <= self::LISTED_PAGES ? range(0, $pages - 1) : $this->window_pages($entry, $per_page, $total, $bound);
        $after = -1;
        foreach ($shown as $i) {
            if ($i > $after + 1) {
                $html .= $this->gap_item();
            }
            $after = $i;
            if ($i === $active) {
                $html .= '   <li class="active"><a href="#">' . ($i + 1) . "</a></li>\n";
            } else {
                $html .= '   <li><a href="' . $script . '?entry=' . ($i * $per_page) . $params . '">' . ($i + 1) . "</a></li>\n";
            }
        }
        if ($total >= $bound) {
            $html .= $this->gap_item();
        }
        if ($next < $total) {
            $html .= '   <li><a href="' . $script . '?entry=' . $next . $params . '">' . $this->label('next') . "</a></li>\n";
        } else {
            $html .= '   <li class="disabled"><a href="#">' . $this->label('next') . "</a></li>\n";
        }
        return $html . "</ul>\n</div>\n";
    }

    // The pages (numbered from 0) of a list too long to show whole: the first and those within WINDOW_PAGES of
    // the page the offset falls in. A count that stopped at the bound has found pages after the window; one
    // that did not has found the last page, which then lies in the window, or, for an offset past the end,
    // stands alone after page 1.
    private function window_pages($entry, $per_page, $total, $bound)
    {
        $current = ($entry - $entry % $per_page) / $per_page;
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

    private function gap_item()
    {
        return "   <li class=\"disabled\"><a href=\"#\">\xE2\x80\xA6</a></li>\n";
    }

    // The rows the page list needs counted: all of a list of LISTED_PAGES pages, else up to the end of the window
    // after the current page; one row more tells whether any page follows.
    private function count_bound($entry, $per_page)
    {
        $pages = max(self::LISTED_PAGES, ($entry - $entry % $per_page) / $per_page + self::WINDOW_PAGES + 1);
        return $pages > (PHP_INT_MAX - 1) / $per_page ? PHP_INT_MAX : $pages * $per_page + 1;
    }

    // A deep page by its keys: the database pages through the keys alone, from an index and without the other
    // columns, then the page's rows come by key. The keys run on to the bound, so they count the rows as well
    // ('seen': the rows from the offset on, up to the bound). Returns null when the rows by key are not exactly
    // the keys' rows (a key column that is not unique, or rows changed in between) or the keys cannot be read:
    // then the page is read whole.
    private function page_by_keys($table, $where, $params, $order, $key, $entry, $per_page, $bound)
    {
        $key_params = $params;
        $key_params[] = array('i', $entry);
        $key_params[] = array('i', $bound - $entry);
        $keys = $this->run('SELECT ' . $this->quote_name($key) . ' FROM ' . $table . $where . ' ORDER BY ' . $order
            . ' LIMIT ?, ?', $key_params);
        if (!$keys['ok']) {
            return null;
        }
        if (count($keys['rows']) === 0) {
            // Past the last row: no page, and the rows are counted as for any empty page.
            return array('ok' => true, 'error' => '', 'columns' => array(), 'rows' => array());
        }
        $marks = array();
        $row_params = array();
        $wanted = array();
        foreach (array_slice($keys['rows'], 0, $per_page) as $found) {
            $value = $found[0];
            $marks[] = '?';
            $row_params[] = array(is_int($value) ? 'i' : (is_float($value) ? 'd' : 's'), $value);
            $wanted[] = $this->value_text($value);
        }
        // One row more than keys is enough to see that the key column is not unique.
        $row_params[] = array('i', count($wanted) + 1);
        $page = $this->run('SELECT * FROM ' . $table . ' WHERE ' . $this->quote_name($key) . ' IN (' . implode(', ', $marks)
            . ') LIMIT ?', $row_params);
        $at = $page['ok'] ? array_search($key, $page['columns'], true) : false;
        if ($at === false || count($page['rows']) !== count($wanted)) {
            return null;
        }
        $by_key = array();
        foreach ($page['rows'] as $row) {
            $by_key[$this->value_text($row[$at])] = $row;
        }
        $rows = array();
        foreach ($wanted as $value) {
            if (!isset($by_key[$value])) {
                return null;
            }
            $rows[] = $by_key[$value];
        }
        $page['rows'] = $rows;
        $page['seen'] = count($keys['rows']);
        return $page;
    }

    // The column and the rest of "q" or "sort": the text before the first colon names the column, unless a
    // configured column whose name holds a colon begins the text; the rest runs to the next colon.
    private function split_query($query, $fields)
    {
        $colon = strpos($query, ':');
        $column = $colon === false ? $query : substr($query, 0, $colon);
        if (!isset($fields[$column])) {
            foreach ($fields as $name => $field) {
                $name = (string)$name;
                if (strpos($name, ':') !== false && strpos($query, $name . ':') === 0) {
                    $column = $name;
                    $colon = strlen($name);
                    break;
                }
            }
        }
        if ($colon === false) {
            return array($column, '');
        }
        $pieces = explode(':', substr($query, $colon + 1));
        return array($column, $pieces[0]);
    }

    // The posted form with its names as the browser wrote them: PHP turns a space, a dot or an unclosed "[" of a
    // name into "_" in $_POST, so "first name" would miss its column or land in another. Other encodings (a
    // multipart post) come from $_POST.
    private function posted_form()
    {
        $type = isset($_SERVER['CONTENT_TYPE']) ? strtolower(trim(strtok((string)$_SERVER['CONTENT_TYPE'], ';'))) : '';
        $body = $type === 'application/x-www-form-urlencoded' ? file_get_contents('php://input') : false;
        if (!is_string($body)) {
            return is_array($_POST) ? $_POST : array();
        }
        // As in $_POST, a name posted twice keeps its first place and its last value.
        $form = array();
        foreach (explode('&', $body) as $pair) {
            if ($pair === '') {
                continue;
            }
            $equals = strpos($pair, '=');
            $name = urldecode($equals === false ? $pair : substr($pair, 0, $equals));
            $form[$name] = $equals === false ? '' : urldecode(substr($pair, $equals + 1));
        }
        return $form;
    }

    // What the database says of the table's columns, asked once a request: name => array('nullable',
    // 'has_default', 'character', 'binary', 'integer', 'bit'). Empty when it does not answer; every value is then
    // written as posted text.
    private function table_columns()
    {
        if ($this->columns !== null) {
            return $this->columns;
        }
        $this->columns = array();
        $result = mysqli_query($this->mysql_link, 'SHOW FULL COLUMNS FROM ' . $this->quote_name($this->text($this->mysql_table)));
        if (!$result) {
            return $this->columns;
        }
        while ($row = mysqli_fetch_assoc($result)) {
            $base = preg_match('/^[a-z]+/', strtolower((string)$row['Type']), $match) ? $match[0] : '';
            $this->columns[(string)$row['Field']] = array(
                'nullable' => $row['Null'] === 'YES',
                // A column that allows NULL defaults to NULL when it names no default.
                'has_default' => $row['Default'] !== null || $row['Null'] === 'YES',
                'character' => $row['Collation'] !== null
                    && in_array($base, array('char', 'varchar', 'tinytext', 'text', 'mediumtext', 'longtext'), true),
                'binary' => in_array($base, array('binary', 'varbinary', 'tinyblob', 'blob', 'mediumblob', 'longblob',
                    'geometry', 'point', 'linestring', 'polygon', 'multipoint', 'multilinestring', 'multipolygon',
                    'geometrycollection'), true),
                'integer' => in_array($base, array('tinyint', 'smallint', 'mediumint', 'int', 'integer', 'bigint'), true),
                'bit' => $base === 'bit',
                // PRI, UNI or MUL: the column is the first of an index.
                'indexed' => (string)$row['Key'] !== '',
            );
        }
        mysqli_free_result($result);
        return $this->columns;
    }

    private function column($name)
    {
        $columns = $this->table_columns();
        return isset($columns[$name]) ? $columns[$name] : null;
    }

    // " WHERE ..." that finds the record «id» inside the filter, with key_params() as its parameters. On an integer
    // key a key that is no integer matches nothing: MySQL would compare "2abc" with 2 and find row 2.
    private function key_where($id)
    {
        $match = $this->key_match($id);
        return $this->where_clause(array($match[0]));
    }

    private function key_params($id)
    {
        $match = $this->key_match($id);
        return $match[1];
    }

    private function key_match($id)
    {
        $key = $this->text($this->mysql_primary_key);
        $column = $this->column($key);
        if ($column === null || !$column['integer']) {
            return array($this->quote_name($key) . ' = ?', array(array('s', $id)));
        }
        $number = $this->integer_param($id);
        if ($number === null) {
            return array('0', array());
        }
        // A key beyond PHP's integers (BIGINT UNSIGNED) is compared as an integer too, not as a floating-point
        // number, which would take its neighbours for it.
        return array($this->quote_name($key) . ($number[0] === 'i' ? ' = ?' : ' = CAST(? AS UNSIGNED)'), array($number));
    }

    // A whole number in $text as a parameter: array('i', value) within PHP's integers, array('s', digits) for a
    // larger one that BIGINT UNSIGNED holds, null for anything else.
    private function integer_param($text)
    {
        if (!preg_match('/^([+-]?)0*([0-9]+)\z/', $text, $match)) {
            return null;
        }
        $negative = $match[1] === '-' && $match[2] !== '0';
        $canonical = ($negative ? '-' : '') . $match[2];
        if ((string)(int)$canonical === $canonical) {
            return array('i', (int)$canonical);
        }
        $digits = $match[2];
        if (!$negative && (strlen($digits) < 20 || (strlen($digits) === 20 && strcmp($digits, '18446744073709551615') <= 0))) {
            return array('s', $digits);
        }
        return null;
    }

    // A posted value as a parameter. Integer and BIT columns take a whole number as an integer: MySQL reads a text
    // bound to a BIT column as bytes, so an unticked box's "0" (0x30) would not fit BIT(1) or would store 1.
    private function value_param($name, $value)
    {
        $column = $this->column($name);
        if ($column !== null && ($column['integer'] || $column['bit'])) {
            $number = $this->integer_param($value);
            if ($number !== null && $number[0] === 'i') {
                return $number;
            }
        }
        return array('s', $value);
    }

    // Whether the record form gives a stored value back as it is: not a binary column's bytes, nor text that is
    // not UTF-8 or that holds a NUL, which the page would turn into U+FFFD.
    private function form_carries($name, $value)
    {
        $column = $this->column($name);
        if ($column !== null && $column['binary']) {
            return false;
        }
        return preg_match('//u', $value) === 1 && strpos($value, "\0") === false;
    }

    // Whether a posted value is what the form showed for the stored value $old, so that a field left alone is not
    // written: a text area sends its line breaks as CR LF, a text input drops them, a box sends 1 or 0, and a list
    // without an option for the value sends its first option.
    private function posted_equals_shown($name, $posted, $old)
    {
        $fields = $this->fields();
        $field = $fields[$name];
        $type = $this->field_text($field, 'type');
        if ($type === 'textarea') {
            return $this->lf_breaks($posted) === $this->lf_breaks($old);
        }
        if ($type === 'combobox') {
            $options = array();
            foreach ($this->field_options($field) as $option) {
                $options[] = (string)$option;
            }
            $shown = count($options) === 0 || in_array($old, $options, true) ? $old : $options[0];
            return $posted === $shown;
        }
        if ($type === 'checkbox') {
            return $posted === $this->checkbox_state($old);
        }
        return $posted === str_replace(array("\r", "\n"), '', $old);
    }

    private function lf_breaks($text)
    {
        return str_replace("\r", "\n", str_replace("\r\n", "\n", $text));
    }

    // "1" when the form shows the value's box ticked, "0" otherwise.
    private function checkbox_state($value)
    {
        return is_numeric($value) && $value == 1 ? '1' : '0';
    }

    private function field_options($field)
    {
        return isset($field['options']) && is_array($field['options']) ? $field['options'] : array();
    }

    // A browser marks a request that another site started with Sec-Fetch-Site, and a form post with its Origin;
    // clients that send neither are taken as the page's own.
    private function is_cross_site()
    {
        if (isset($_SERVER['HTTP_SEC_FETCH_SITE']) && strtolower($_SERVER['HTTP_SEC_FETCH_SITE']) === 'cross-site') {
            return true;
        }
        if (!isset($_SERVER['HTTP_ORIGIN'])) {
            return false;
        }
        $origin_host = parse_url((string)$_SERVER['HTTP_ORIGIN'], PHP_URL_HOST);
        $own_host = isset($_SERVER['HTTP_HOST']) ? parse_url('http://' . $_SERVER['HTTP_HOST'], PHP_URL_HOST) : null;
        return !is_string($origin_host) || !is_string($own_host) || strtolower($origin_host) !== strtolower($own_host);
    }

    // Inside a script element nothing is HTML-decoded, so the page's path is escaped for a script string there.
    private function redirect_script()
    {
        return "<script>window.location='" . $this->js_literal($this->raw_script_name()) . "'</script>";
    }

    // The page's path in a script string inside an event handler attribute: escaped for the string, then for HTML.
    private function script_in_handler()
    {
        return $this->escape($this->js_literal($this->raw_script_name()));
    }

    // $text as the inside of a single-quoted script string; "<" as \x3C, so that "</script" cannot end the element.
    private function js_literal($text)
    {
        return str_replace(array('\\', "'", '<', "\n", "\r", "\xE2\x80\xA8", "\xE2\x80\xA9"),
            array('\\\\', "\\'", '\\x3C', '\\n', '\\r', '\\u2028', '\\u2029'), $text);
    }

    private function refused_alert()
    {
        return $this->danger_alert('A request from another site was refused; nothing was changed.');
    }

    private function record_alert($label, $id)
    {
        return '<div class="alert alert-success alert-dismissible fade show" role="alert">' . $label . ': '
            . $this->key_title() . ' => ' . $this->escape($id) . $this->close_button() . "</div>\n";
    }

    // $text may hold request values (the database quotes them in its messages), so it is escaped as element text.
    private function danger_alert($text)
    {
        return '<div class="alert alert-danger alert-dismissible fade show" role="alert">'
            . htmlspecialchars($text, ENT_NOQUOTES | ENT_SUBSTITUTE, 'UTF-8') . $this->close_button() . "</div>\n";
    }

    private function close_button()
    {
        return '<button type="button" class="close" data-dismiss="alert" aria-label="Close"><span aria-hidden="true">'
            . '&times;</span></button>';
    }

    private function key_title()
    {
        $fields = $this->fields();
        $key = $this->text($this->mysql_primary_key);
        return isset($fields[$key]) ? $this->field_text($fields[$key], 'title') : '';
    }

    // The key as the argument of mysqlConfirmDelete(): a plain integer as it is, any other value as a quoted
    // script string of its URL form, since the page script appends it to the address as it is.
    private function script_key($value)
    {
        if (preg_match('/^(0|-?[1-9][0-9]{0,14})\z/', $value)) {
            return $value;
        }
        return "'" . urlencode($value) . "'";
    }

    // "entry" as an optional sign and the leading digits; a negative offset counts as the first page.
    private function entry()
    {
        $entry = 0;
        if (preg_match('/^[ \t\n\r\v\f]*([+-]?[0-9]+)/', $this->get_param('entry'), $match)) {
            $entry = (int)$match[1];
        }
        if ($entry < 0) {
            return 0;
        }
        return min($entry, PHP_INT_MAX - $this->page_size());
    }

    private function page_size()
    {
        $size = (int)$this->items_per_page;
        return $size < 1 ? 10 : $size;
    }

    private function fields()
    {
        return is_array($this->mysql_fields) ? $this->mysql_fields : array();
    }

    private function field_text($field, $name)
    {
        return is_array($field) && isset($field[$name]) ? $this->text($field[$name]) : '';
    }

    private function field_flag($field, $name)
    {
        return is_array($field) && !empty($field[$name]);
    }

    private function label($name)
    {
        return is_array($this->labels) && isset($this->labels[$name]) ? $this->text($this->labels[$name]) : '';
    }

    private function get_param($name)
    {
        return isset($_GET[$name]) ? $this->text($_GET[$name]) : '';
    }

    private function script_name()
    {
        return $this->escape($this->raw_script_name());
    }

    private function raw_script_name()
    {
        return isset($_SERVER['SCRIPT_NAME']) ? $this->text($_SERVER['SCRIPT_NAME']) : '';
    }

    // A request value that came as a list (name[]=...) counts as empty.
    private function text($value)
    {
        return is_array($value) || is_object($value) || $value === null ? '' : (string)$value;
    }

    // Values come typed from prepared statements; a float is written with as few digits as give it back exactly.
    private function value_text($value)
    {
        if (is_float($value)) {
            for ($digits = 15; $digits < 17; $digits++) {
                $text = sprintf('%.' . $digits . 'g', $value);
                if ((float)$text === $value) {
                    return $text;
                }
            }
            return sprintf('%.17g', $value);
        }
        return (string)$value;
    }

    private function quote_name($name)
    {
        return '`' . str_replace('`', '``', $name) . '`';
    }

    private function escape($text)
    {
        return htmlspecialchars($text, ENT_QUOTES | ENT_SUBSTITUTE, 'UTF-8');
    }

    private function entities($text)
    {
        return htmlentities($text, ENT_QUOTES | ENT_SUBSTITUTE, 'UTF-8');
    }

    // The first $bytes bytes of $text, less a UTF-8 character that would cross the limit.
    private function cut_utf8($text, $bytes)
    {
        if (strlen($text) <= $bytes) {
            return $text;
        }
        $end = $bytes;
        while ($end > 0 && (ord($text[$end]) & 0xC0) === 0x80) {
            $end--;
        }
        return substr($text, 0, $end);
    }
}
