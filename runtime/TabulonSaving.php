<?php
// Saving a posted record and deleting one: inside one transaction, in strict mode, within the page's filter,
// writing only what the visitor changed, and telling what the database did.
class TabulonSaving extends TabulonPart
{
    // column => the value the last insert or update wrote to it (null for NULL).
    private $written = array();
    // The edited row with every stored column before the update wrote to it, for an undo (see TabulonUndo).
    private $undo_before;

    // Field-level problems the database reports, by error number: what to say, in words.
    private static $field_errors = array(
        1292 => 'invalid', 1366 => 'invalid', 1367 => 'invalid', 1264 => 'range', 1406 => 'long', 1265 => 'cut',
        1048 => 'required', 1364 => 'required',
    );

    // A field's title for a message, as plain text; its name when it has none.
    private function title($name)
    {
        return isset($this->fields[$name]['title']) ? TabulonHtml::plain_text(TabulonHtml::text($this->fields[$name]['title']))
            : $name;
    }

    private function key_title()
    {
        return $this->field_title($this->table->key());
    }

    // $notes: what the database stored otherwise than given, as stored_notes() tells it.
    private function record_alert($label, $id, $notes = '')
    {
        return TabulonHtml::success_alert($label . ': ' . $this->key_title() . ' => ' . TabulonHtml::escape($id)
            . ($notes !== '' ? '.' . htmlspecialchars($notes, ENT_NOQUOTES | ENT_SUBSTITUTE, 'UTF-8') : ''));
    }

    // Returns array('saved' => whether the record was written, 'alert' => markup, 'current' => the stored row the
    // form stands for after a conflict, else null).
    public function save()
    {
        $is_new = !$this->request->posted_has('editrecord');
        $key = $this->table->key();
        $values = array();
        $carried = false;
        foreach ($this->fields as $name => $field) {
            $name = (string)$name;
            if ($this->table->error() === '' && !$this->table->has_column($name) || $this->access->is_read_only($name)) {
                // The designer's mistake (logged), or a field this page never writes: the others are saved.
                continue;
            }
            $posted = $this->request->posted_value($name);
            if ($posted !== null) {
                $column = $this->table->column($name);
                if (TabulonRecordForm::field_type($field) === 'date' && $column !== null
                    && in_array($column['type'], array('datetime', 'timestamp'), true)) {
                    $posted = TabulonRecordForm::database_datetime($posted);
                }
                $values[$name] = $posted;
                $carried = true;
            } elseif (TabulonRecordForm::field_type($field) === 'checkbox') {
                // An unticked box posts nothing.
                $values[$name] = '0';
            }
        }
        if (!$carried) {
            return $this->failed(TabulonMessages::text('no_field'));
        }
        if ($this->table->error() !== '') {
            return $this->failed(TabulonRefusal::unreadable('save_refused', 0, $this->table->error()));
        }

        if ($this->table->is_unchangeable_view()) {
            return $this->failed(TabulonMessages::text('view_save'));
        }
        $id = null;
        if (!$is_new) {
            if (!$this->table->has_identity()) {
                return $this->failed($this->table->is_view() ? TabulonMessages::text('view_save')
                    : TabulonMessages::text('no_identity_save'));
            }
            $key_text = $this->request->posted_value(TabulonRequest::KEY);
            $id = $this->table->requested_identity($key_text, isset($values[$key]) ? $values[$key] : null);
            if ($id === null || in_array(null, $id, true)) {
                return $this->failed(TabulonMessages::text('no_key'));
            }
            // The key is the row's name, not a value to change.
            unset($values[$key]);
        }

        $missing = $this->missing_required($values, $is_new);
        if (count($missing) > 0) {
            $label = $this->label('error_validate');
            return $this->failed(($label !== '' ? $label : 'Please complete required fields => ') . implode(', ', $missing));
        }
        $unreadable = $this->unreadable_shapes($values);
        if (count($unreadable) > 0) {
            return $this->failed(TabulonMessages::text('shape', array('fields' => implode(', ', $unreadable))));
        }

        // A certification conflict on a cluster (or a deadlock) undoes the whole transaction: it is tried once more.
        $outcome = $this->write($is_new, $values, $id);
        if ($outcome['errno'] === TabulonDatabase::DEADLOCK) {
            $outcome = $this->write($is_new, $values, $id);
            if ($outcome['errno'] === TabulonDatabase::DEADLOCK) {
                return $this->failed(TabulonMessages::text('same_moment'));
            }
        }
        return $outcome['result'];
    }

    private function refusals()
    {
        return new TabulonRefusal($this->db, $this->table, $this->fields);
    }

    // The titles of the shapes among $values that the database cannot read: it would store NULL for them.
    private function unreadable_shapes($values)
    {
        $shapes = $this->refusals()->spatial_columns($values);
        if (count($shapes) === 0) {
            return array();
        }
        $tests = array();
        foreach ($shapes as $name) {
            $tests[] = $this->table->literal($name, $values[$name]) . ' IS NULL';
        }
        $found = $this->db->query('SELECT ' . implode(', ', $tests));
        $unreadable = array();
        foreach ($shapes as $i => $name) {
            if (!$found['ok'] || count($found['rows']) === 0 || $found['rows'][0][$i] !== '0') {
                $unreadable[] = $this->title($name);
            }
        }
        return $unreadable;
    }

    private function failed($message, $current = null)
    {
        return array('saved' => false, 'alert' => TabulonHtml::danger_alert($message), 'current' => $current,
            'message' => $message);
    }

    // The titles of required fields left empty or blank; a key the database makes is not the visitor's to give.
    private function missing_required($values, $is_new)
    {
        $missing = array();
        $key = $this->table->key();
        foreach ($this->fields as $name => $field) {
            $name = (string)$name;
            if ($this->table->error() === '' && !$this->table->has_column($name)) {
                continue;
            }
            // A key the visitor types is required whatever the field says: the row has no name without it.
            $key_column = $this->table->is_key_column($name);
            $typed_key = $key_column && $is_new && $this->table->key_source($name) === 'typed';
            if (!is_array($field) || (empty($field['required']) && !$typed_key) || $this->access->is_read_only($name)) {
                continue;
            }
            if ($key_column && $is_new && !$typed_key || $name === $key && !$is_new) {
                continue;
            }
            if (!$is_new && !array_key_exists($name, $values)) {
                continue;
            }
            $value = isset($values[$name]) ? $values[$name] : '';
            $empty = TabulonRecordForm::field_type($field) === 'checkbox' ? $value !== '1' : trim($value) === '';
            if ($empty) {
                $missing[] = $this->title($name);
            }
        }
        return $missing;
    }

    // One attempt: array('errno' => the error number that ended it, 'result' => as save() returns).
    private function write($is_new, $values, $id)
    {
        $db = $this->db;
        // Strict mode refuses a value the column cannot hold where the server's own mode would cut or convert it.
        $mode = $db->query("SET @tabulon_sql_mode = @@SESSION.sql_mode, SESSION sql_mode = CONCAT_WS(',',"
            . " NULLIF(@@SESSION.sql_mode, ''), 'STRICT_ALL_TABLES')");
        if (!$mode['ok']) {
            return array('errno' => $mode['errno'], 'result' => $this->failed($this->refusals()->words($mode['errno'],
                $mode['error'], 'save')));
        }
        $begun = $db->query('START TRANSACTION');
        if (!$begun['ok']) {
            $this->restore_mode();
            return array('errno' => $begun['errno'], 'result' => $this->failed($this->refusals()->words($begun['errno'],
                $begun['error'], 'save')));
        }
        // Without an identity a new row is known by its values alone: the rows like it inside the filter are counted
        // before the insert and after it.
        $alike = $is_new && $this->filter !== '' && !$this->table->has_identity() ? $this->alike_in_filter($values) : null;
        $attempt = $is_new ? $this->insert($values) : $this->update($values, $id);
        $errno = $attempt['errno'];
        $result = $attempt['result'];
        $outside = false;
        if ($result['saved']) {
            $fence = $alike === null ? $this->check_filter($attempt['id'])
                : ($this->alike_in_filter($values) > $alike ? '' : TabulonMessages::text('outside_filter'));
            if ($fence === '') {
                $fence = $this->check_rows($attempt['id']);
            }
            if ($fence !== '') {
                $result = $this->failed($fence);
                $outside = true;
            } elseif ($attempt['written']) {
                // Read back before the COMMIT, in the same transaction: the visitor learns what the database made of
                // a value it converted without a word (a FLOAT's digits, an ENUM's case, a CHAR's trailing blanks).
                $read = $this->stored_notes($attempt['id']);
                if ($read['error'] !== '') {
                    // The read failed as a write would: a cluster that aborted the transaction for another node's
                    // write says so at the next statement, and a COMMIT after it would commit nothing.
                    $errno = $read['errno'];
                    $result = $this->failed($this->refusals()->words($read['errno'], $read['error'], 'save'));
                } elseif ($read['notes'] !== '') {
                    $result['alert'] = $this->record_alert($this->label('saved'), $attempt['key'], $read['notes']);
                }
            }
        }
        // What an undo puts back is read in the save's own transaction, so no other change comes in between.
        $undo_after = $result['saved'] && $attempt['written'] && $this->undo !== null ? $this->undo->read_stored($attempt['id'])
            : null;
        if ($result['saved']) {
            $committed = $db->query('COMMIT', true);
            if (!$committed['ok']) {
                $errno = $committed['errno'];
                $result = $this->failed($this->refusals()->words($committed['errno'], $committed['error'], 'save'));
                $db->query('ROLLBACK');
            } elseif ($undo_after !== null && ($is_new || $this->undo_before !== null)) {
                $result['alert'] = $this->undo->offer($is_new ? 'insert' : 'update', array('before' => $this->undo_before,
                    'after' => $undo_after), $result['alert']);
            }
        } elseif ($attempt['written']) {
            $rolled = $db->query('ROLLBACK');
            if ($this->could_not_undo($rolled)) {
                // The table cannot undo a change (MyISAM): the record is stored, whatever else went wrong.
                $result = array('saved' => true, 'current' => null, 'alert' => TabulonHtml::danger_alert(
                    $this->kept_as_stored($attempt['id'], $attempt['key'], $values, $outside ? '' : $result['message'])));
            }
        } else {
            $db->query('ROLLBACK');
        }
        $this->restore_mode();
        return array('errno' => $errno, 'result' => $result);
    }

    // A connection lost after the COMMIT takes its session settings with it: the save's outcome, already known,
    // stands (a cluster node killed just then has stored it on the others).
    private function restore_mode()
    {
        try {
            $this->db->query('SET SESSION sql_mode = @tabulon_sql_mode');
        } catch (TabulonUnreachable $e) {
            error_log('Tabulon: the connection went after a save: ' . $e->getMessage());
        }
    }

    // What a table that cannot undo kept of a save that went wrong after its write: the record's key, why it went
    // wrong ('' when the record does not meet the page's filter), and each field the database stored otherwise than
    // it was posted.
    private function kept_as_stored($identity, $id, $values, $why)
    {
        $changes = '';
        $found = $this->table->read_record($identity, '', $this->fields);
        foreach ($found['row'] !== null ? $values : array() as $name => $value) {
            if (!array_key_exists($name, $found['row']) || $name === $this->table->key()) {
                continue;
            }
            $now = $found['row'][$name] === null ? '' : (string)$found['row'][$name];
            $type = TabulonRecordForm::field_type($this->fields[$name]);
            if (TabulonRecordForm::as_sent($type, $value) !== TabulonRecordForm::sent_back($type, $now)) {
                $changes .= TabulonMessages::text('stored_as', array('fields' => $this->title($name), 'value' => $now));
            }
        }
        return TabulonMessages::text($why === '' ? 'kept_outside' : 'kept_changed', array('key' => $this->key_title(),
            'id' => $id, 'why' => $why)) . $changes;
    }

    // What the record of identity $id (null when not known) holds otherwise than the last write gave it:
    // array('notes' => a sentence for each such field, each starting with a blank, '' when it holds every value as
    // given; 'errno' and 'error' of a read that failed, else 0 and '').
    private function stored_notes($id)
    {
        $none = array('notes' => '', 'errno' => 0, 'error' => '');
        if ($id === null || count($this->written) === 0) {
            return $none;
        }
        $found = $this->table->read_record($id, '', $this->fields);
        if ($found['error'] !== '') {
            return array('notes' => '', 'errno' => $found['errno'], 'error' => $found['error']);
        }
        if ($found['row'] === null) {
            return $none;
        }
        $notes = '';
        foreach ($this->written as $name => $value) {
            if (!array_key_exists($name, $found['row'])) {
                continue;
            }
            $stored = $found['row'][$name];
            if (!TabulonValueCheck::stored_as_given($this->table->column($name), $value, $stored)) {
                $notes .= TabulonMessages::text('stored_as', array('fields' => $this->title($name),
                    'value' => $stored === null ? '' : (string)$stored));
            }
        }
        return array('notes' => $notes, 'errno' => 0, 'error' => '');
    }

    // MySQL's "Some non-transactional changed tables couldn't be rolled back".
    public static function could_not_undo($rolled)
    {
        foreach ($rolled['warnings'] as $warning) {
            if ($warning[0] === 1196) {
                return true;
            }
        }
        return false;
    }

    // Whether the database took every value as given; the notes it leaves in strict mode (a rounded number, cut
    // trailing blanks) still mean a changed value.
    private function refusal($done, $values)
    {
        if (!$done['ok']) {
            return $this->worded_error($done['errno'], $done['error'], $values);
        }
        if (count($done['warnings']) > 0) {
            return $this->worded_error($done['warnings'][0][0], $done['warnings'][0][1], $values);
        }
        return '';
    }

    private function insert($values)
    {
        $this->written = array();
        $key = $this->table->key();
        $set = array();
        foreach ($values as $name => $value) {
            $column = $this->table->column($name);
            $source = $this->table->is_key_column($name) ? $this->table->key_source($name) : 'typed';
            if ($source !== 'typed') {
                if ($source === 'auto') {
                    $set[$name] = 'NULL';
                }
                continue;
            }
            $check = TabulonValueCheck::check($column, $value);
            if ($check['problem'] !== '') {
                return self::step(0, false, null, $this->failed(TabulonMessages::text($check['problem'],
                    array('field' => $this->title($name)) + $check['values'])));
            }
            $value = $check['value'];
            if ($value !== '' || $column === null || (!$column['nullable'] && $column['default'] === null)) {
                $set[$name] = $this->table->literal($name, $value);
                $this->written[$name] = $value;
            }
            // An empty value of a column that has a default (NULL included) is left to it.
        }
        $fence = $this->missing_references($set);
        if ($fence === '') {
            $fence = $this->fence_before($set, null);
        }
        if ($fence !== '') {
            return self::step(0, false, null, $this->failed($fence));
        }
        if (count($set) === 0) {
            $set[$key] = 'DEFAULT';
        }
        // The key and the identity of the new row: what the visitor typed, the AUTO_INCREMENT value, or what a
        // computed default made, which MariaDB gives back with the row.
        $named = array_unique(array_merge($this->table->has_column($key) ? array($key) : array(), $this->table->identity()));
        $made = array();
        foreach ($named as $name) {
            if ($this->table->key_source($name) === 'default') {
                $made[] = $name;
            }
        }
        $returning = count($made) > 0 && $this->db->has_insert_returning();
        $sql = 'INSERT INTO ' . $this->table->sql_name() . ' SET ' . self::set_clause($set);
        $done = $this->db->query($sql . ($returning ? ' RETURNING ' . implode(', ', array_map(array('TabulonDatabase',
            'name'), $made)) : ''));
        $row = array();
        if ($done['ok']) {
            foreach ($named as $name) {
                $source = $this->table->key_source($name);
                if ($source === 'auto') {
                    $row[$name] = (string)$done['insert_id'];
                } elseif ($source === 'typed') {
                    $row[$name] = isset($values[$name]) ? $values[$name] : null;
                } elseif ($returning && count($done['rows']) > 0) {
                    $row[$name] = (string)$done['rows'][0][array_search($name, $made, true)];
                } else {
                    $row[$name] = null;
                }
            }
        }
        $id = isset($row[$key]) ? $row[$key] : '';
        $identity = $this->identity_of($row);
        $problem = $this->refusal($done, $values);
        if ($problem !== '') {
            return self::step($done['errno'], $done['ok'], $identity, $this->failed($problem), $id);
        }
        return self::step(0, true, $identity,
            array('saved' => true, 'current' => null, 'alert' => $this->record_alert($this->label('saved'), $id)), $id);
    }

    // The identity's columns of $row, or null when the table has none or a value is not known.
    private function identity_of($row)
    {
        $identity = array();
        foreach ($this->table->identity() as $name) {
            if (!isset($row[$name])) {
                return null;
            }
            $identity[$name] = $row[$name];
        }
        return count($identity) > 0 ? $identity : null;
    }

    // What insert() and update() give back: the error number that ended the step, whether it wrote to the table,
    // the row's identity after it (null when not known), the result as save() returns it and the page's key of the
    // record.
    private static function step($errno, $written, $id, $result, $key = '')
    {
        return array('errno' => $errno, 'written' => $written, 'id' => $id, 'result' => $result, 'key' => $key);
    }

    private function update($values, $id)
    {
        $this->written = array();
        $found = $this->table->read_record($id, $this->access->fence($this->filter), $this->fields, true);
        if ($found['error'] !== '') {
            return self::step($found['errno'], false, $id, $this->failed($this->refusals()->words($found['errno'],
                $found['error'], 'save')));
        }
        if ($found['row'] === null) {
            return self::step(0, false, $id, $this->failed($this->access->rows() !== '' ? TabulonMessages::text('not_yours_save')
                : TabulonMessages::text('gone_or_outside')));
        }
        $stored = $found['row'];
        // Read under the lock the record's read took.
        $this->undo_before = $this->undo !== null ? $this->undo->read_stored($id) : null;
        $key = $this->table->key();
        $key_value = isset($stored[$key]) ? (string)$stored[$key] : '';
        $shown = TabulonRecordForm::decode_digests($this->request->posted_value(TabulonRequest::SHOWN));
        $set = array();
        $conflicts = array();
        // Fields another visitor changed while this one left them alone.
        $others = array();
        // The row's identity once written: a change to one of its columns moves it.
        $after = $id;
        foreach ($values as $name => $value) {
            if (!array_key_exists($name, $stored)) {
                continue;
            }
            $now = $stored[$name];
            $now_text = $now === null ? '' : (string)$now;
            if (!TabulonRecordForm::carries($this->table, $name, $now)) {
                continue;
            }
            $type = TabulonRecordForm::field_type($this->fields[$name]);
            $sent = TabulonRecordForm::as_sent($type, $value);
            $now_sent = TabulonRecordForm::sent_back($type, $now_text);
            if ($shown !== null) {
                if (!isset($shown[$name]) || !is_array($shown[$name]) || count($shown[$name]) !== 2) {
                    // The form did not show this field (it was locked, or came later): it is not the visitor's.
                    continue;
                }
                if (TabulonRecordForm::digest($sent) === $shown[$name][1]) {
                    if (TabulonRecordForm::digest_stored($now) !== $shown[$name][0]) {
                        $others[] = $this->title($name);
                    }
                    continue;
                }
                if (TabulonRecordForm::digest_stored($now) !== $shown[$name][0]) {
                    if ($sent !== $now_sent) {
                        $conflicts[$name] = $now_text;
                    }
                    continue;
                }
            } elseif ($sent === $now_sent) {
                continue;
            }
            $column = $this->table->column($name);
            // Only a value that changes is checked: a stored one the column took stays as it is.
            $check = TabulonValueCheck::check($column, $value);
            if ($check['problem'] !== '') {
                return self::step(0, false, $id, $this->failed(TabulonMessages::text($check['problem'],
                    array('field' => $this->title($name)) + $check['values'])));
            }
            $value = $check['value'];
            if ($value === '' && $column !== null && $column['nullable'] && !$column['character']) {
                $set[$name] = 'NULL';
                $this->written[$name] = null;
            } else {
                $set[$name] = $this->table->literal($name, $value);
                $this->written[$name] = $value;
            }
            if (array_key_exists($name, $after)) {
                $after[$name] = $value;
            }
        }
        if (count($conflicts) > 0) {
            $told = array();
            foreach ($conflicts as $name => $now) {
                $told[] = TabulonMessages::text('conflict_field', array('fields' => $this->title($name), 'value' => $now));
            }
            return self::step(0, false, $id, $this->failed(TabulonMessages::text('conflict', array('fields' => implode('; ',
                $told))) . (count($others) > 0 ? TabulonMessages::text('conflict_others', array('fields' => implode(', ',
                $others))) : '') . TabulonMessages::text('conflict_again'), $stored));
        }
        $saved = array('saved' => true, 'current' => null, 'alert' => $this->record_alert($this->label('saved'), $key_value));
        if (count($set) === 0) {
            return self::step(0, false, $id, $saved, $key_value);
        }
        $fence = $this->missing_references($set);
        if ($fence === '') {
            $fence = $this->fence_before($set, $id);
        }
        if ($fence !== '') {
            return self::step(0, false, $id, $this->failed($fence), $key_value);
        }
        // The identity names one row at most, so the update needs no LIMIT (but through a view, see TabulonTable).
        $done = $this->db->query('UPDATE ' . $this->table->sql_name() . ' SET ' . self::set_clause($set)
            . TabulonTable::where(array($this->table->identity_condition($id)), '')
            . ($this->table->identity_is_assumed() ? ' LIMIT 1' : ''));
        $problem = $this->refusal($done, $values);
        if ($problem === '' && $done['affected'] < 1) {
            $problem = TabulonMessages::text('gone');
        }
        if ($problem !== '') {
            return self::step($done['errno'], $done['ok'], $after, $this->failed($problem), $key_value);
        }
        return self::step(0, true, $after, $saved, $key_value);
    }

    // "`column`=expression, ..." of column => expression.
    private static function set_clause($set)
    {
        $assignments = array();
        foreach ($set as $name => $expression) {
            $assignments[] = TabulonDatabase::name((string)$name) . '=' . $expression;
        }
        return implode(', ', $assignments);
    }

    // '' when the row that $set would write (a new one when $id, the row's identity, is null) meets the page's filter, else why the save
    // does not happen; asked before the write only of a table that cannot undo it (MyISAM, or a view, whose table
    // is not known), where the check after the write could not take the row back. The row is worked out in the
    // database: the stored row, or the columns' defaults and the next AUTO_INCREMENT value, with $set put in, under
    // the table's own name, so that the filter reads it as it reads the table.
    // A value of a field with a lookup must name a row of the lookup's table, as a foreign key would have it: the
    // refusal, in the same words, or '' when every such value does.
    private function missing_references($set)
    {
        $missing = $this->lookups->missing_references($set);
        if (count($missing) === 0) {
            return '';
        }
        return TabulonMessages::text('missing_reference', array('fields' => $this->title($missing[0][0]),
            'table' => $missing[0][1]));
    }

    private function fence_before($set, $id)
    {
        $fence = $this->access->fence($this->filter);
        if ($fence === '') {
            return '';
        }
        $table = $this->table;
        $columns = array();
        foreach ($table->columns() as $name => $column) {
            $sql = TabulonDatabase::name($name);
            if (isset($set[$name])) {
                $expression = $set[$name] === 'NULL' && $column['auto'] && $id === null ? $this->next_auto() : $set[$name];
            } elseif ($id !== null) {
                $expression = $sql;
            } elseif ($column['auto']) {
                $expression = $this->next_auto();
            } elseif ($column['generated'] || (!$column['nullable'] && $column['default'] === null)) {
                $expression = 'NULL';
            } else {
                $expression = 'DEFAULT(' . $table->sql_name() . '.' . $sql . ')';
            }
            $columns[] = $expression . ' AS ' . $sql;
        }
        $row = 'SELECT ' . implode(', ', $columns) . ($id === null ? ' FROM (SELECT 1) AS tabulon_one LEFT JOIN '
            . $table->sql_name() . ' ON 0' : ' FROM ' . $table->sql_name() . TabulonTable::where(array($table->identity_condition($id)),
            '') . ' LIMIT 1');
        $found = $this->db->query('SELECT (' . $fence . ') IS TRUE, (SELECT e.TRANSACTIONS FROM'
            . ' information_schema.TABLES AS t JOIN information_schema.ENGINES AS e ON e.ENGINE = t.ENGINE WHERE'
            . ' t.TABLE_SCHEMA = DATABASE() AND t.TABLE_NAME = ' . $this->db->text_literal($table->name()) . ') FROM (' . $row
            . ') AS ' . $table->sql_name());
        if (!$found['ok']) {
            // The check after the write still stands; the database's reason is for the log.
            TabulonRefusal::log($found['errno'], $found['error']);
            return '';
        }
        if (count($found['rows']) === 0 || $found['rows'][0][1] === 'YES' || $found['rows'][0][0] === '1') {
            return '';
        }
        return TabulonMessages::text($this->access->rows() !== '' ? 'outside_rows' : 'outside_filter');
    }

    private function next_auto()
    {
        return '(SELECT AUTO_INCREMENT FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = '
            . $this->db->text_literal($this->table->name()) . ')';
    }

    // '' when the written row meets the page's filter, else why the save is undone: a page scoped by its filter
    // must not plant rows outside it, as a view WITH CHECK OPTION refuses them.
    private function check_filter($identity)
    {
        if ($this->filter === '') {
            return '';
        }
        $outside = TabulonMessages::text('outside_filter');
        if ($identity === null) {
            return $outside;
        }
        $found = $this->db->query('SELECT 1 FROM ' . $this->table->sql_name()
            . TabulonTable::where(array($this->table->identity_condition($identity)), $this->filter));
        if (!$found['ok']) {
            return $this->refusals()->words($found['errno'], $found['error'], 'save');
        }
        return count($found['rows']) > 0 ? '' : $outside;
    }

    // '' when the written row is one of those this visitor may change, else why the save is undone, as for the filter.
    private function check_rows($identity)
    {
        if ($this->access->rows() === '') {
            return '';
        }
        if ($identity === null) {
            return TabulonMessages::text('outside_rows');
        }
        $found = $this->db->query('SELECT 1 FROM ' . $this->table->sql_name()
            . TabulonTable::where(array($this->table->identity_condition($identity)), $this->access->rows()));
        if (!$found['ok']) {
            return $this->refusals()->words($found['errno'], $found['error'], 'save');
        }
        return count($found['rows']) > 0 ? '' : TabulonMessages::text('outside_rows');
    }

    // How many rows hold the values a new record sets (those left to a default aside) and meet the filter;
    // PHP_INT_MAX when the database cannot tell, which no count after the insert exceeds.
    private function alike_in_filter($values)
    {
        $conditions = array();
        foreach ($values as $name => $value) {
            if ($value !== '') {
                $conditions[] = $this->table->exact_condition($name, $value);
            }
        }
        $found = $this->db->query('SELECT COUNT(*) FROM ' . $this->table->sql_name() . TabulonTable::where($conditions,
            $this->filter));
        return $found['ok'] && count($found['rows']) > 0 ? (int)$found['rows'][0][0] : PHP_INT_MAX;
    }

    // What the database said, in words that name the field; TabulonRefusal words what names no field of the form.
    private function worded_error($errno, $text, $values)
    {
        if ($errno === 1644) {
            // A trigger's SIGNAL: its own text is meant for the visitor.
            return $text;
        }
        $name = null;
        if (preg_match('/column (?:`[^`]*`\.)*`([^`]*)`/', $text, $match) || preg_match("/column '([^']*)'/", $text, $match)
            || preg_match("/^(?:Column|Field) '([^']*)'/", $text, $match)) {
            $name = $match[1];
        }
        if (!isset(self::$field_errors[$errno]) || $name === null || !isset($this->fields[$name])) {
            return $this->refusals()->words($errno, $text, 'save', $values);
        }
        TabulonRefusal::log($errno, $text);
        $column = $this->table->column($name);
        $title = $this->title($name);
        switch (self::$field_errors[$errno]) {
            case 'invalid':
                if ($column !== null && $column['spatial']) {
                    return TabulonMessages::text('shape', array('fields' => $title));
                }
                if ($errno === 1366 && $column !== null && $column['character']) {
                    // "Incorrect string value": text the column's character set has no room for, such as an emoji
                    // in latin1 or utf8mb3.
                    return TabulonMessages::text('characters', array('field' => $title));
                }
                $kind = $column !== null && in_array($column['type'], array('date', 'datetime', 'timestamp', 'time', 'year'), true)
                    ? 'date' : ($column !== null && ($column['number'] || $column['bit']) ? 'number' : 'value');
                return TabulonMessages::text('invalid_' . $kind, array('field' => $title));
            case 'range':
                return TabulonMessages::text('out_of_range', array('field' => $title));
            case 'long':
                return $column !== null && preg_match('/\((\d+)/', $column['full_type'], $match)
                    ? TabulonMessages::text('too_long', array('field' => $title, 'max' => $match[1]))
                    : TabulonMessages::text('too_long_unsized', array('field' => $title));
            case 'cut':
                if ($column !== null && $column['number']) {
                    $value = isset($values[$name]) ? trim($values[$name]) : '';
                    return TabulonMessages::text(is_numeric($value) ? 'decimals' : 'invalid_number', array('field' => $title));
                }
                return TabulonMessages::text('does_not_fit', array('field' => $title));
            default:
                return TabulonMessages::text('value_required', array('field' => $title));
        }
    }

    // Deletes the record the post names: its identity as bytes, inside the filter. Returns the alert.
    public function delete()
    {
        if ($this->table->error() !== '') {
            return TabulonHtml::danger_alert(TabulonRefusal::unreadable('delete_refused', 0, $this->table->error()));
        }
        if (!$this->table->has_identity() || $this->table->is_unchangeable_view()) {
            return TabulonHtml::danger_alert($this->table->is_view() ? TabulonMessages::text('view_delete')
                : TabulonMessages::text('no_identity_delete'));
        }
        $key_text = $this->request->posted_value(TabulonRequest::KEY);
        $id = $this->table->requested_identity($key_text, $key_text === null ? $this->request->get('id') : null);
        if ($id === null) {
            return TabulonHtml::danger_alert(TabulonMessages::text('delete_unnamed'));
        }
        $where = TabulonTable::where(array($this->table->identity_condition($id)), $this->access->fence($this->filter));
        $key = $this->table->key();
        $shown = isset($id[$key]) ? $id[$key] : '';
        if (!isset($id[$key]) && $this->table->has_column($key)) {
            // The alert names the record by the page's key, which the identity does not hold.
            $found = $this->db->query('SELECT ' . $this->table->select_expression($key) . ' FROM ' . $this->table->sql_name()
                . $where);
            $shown = $found['ok'] && count($found['rows']) === 1 ? (string)$found['rows'][0][0] : '';
        }
        // With an undo, the row is read whole and deleted in one transaction, so that what is kept is what went.
        $before = null;
        if ($this->undo !== null) {
            $begun = $this->db->query('START TRANSACTION');
            if (!$begun['ok']) {
                return TabulonHtml::danger_alert($this->refusals()->words($begun['errno'], $begun['error'], 'delete'));
            }
            $before = $this->undo->read_stored($id, $this->access->fence($this->filter), true);
        }
        $done = $this->db->query('DELETE FROM ' . $this->table->sql_name() . $where
            . ($this->table->identity_is_assumed() ? ' LIMIT 1' : ''), true);
        if ($this->undo !== null) {
            $done = $done['ok'] && $done['affected'] > 0 ? $this->commit($done) : $this->end_with($done, 'ROLLBACK');
        }
        if (!$done['ok']) {
            return TabulonHtml::danger_alert($this->refusals()->words($done['errno'], $done['error'], 'delete'));
        }
        if ($done['affected'] < 1) {
            return TabulonHtml::danger_alert($this->access->rows() !== '' ? TabulonMessages::text('not_yours_delete')
                : TabulonMessages::text('delete_missing'));
        }
        $alert = $this->record_alert($this->label('deleted'), $shown);
        return $this->undo !== null && $before !== null ? $this->undo->offer('delete', array($before), $alert) : $alert;
    }

    // $done, the answer of the statement before, once the transaction is committed; the COMMIT's error if it failed.
    private function commit($done)
    {
        $committed = $this->db->query('COMMIT', true);
        if ($committed['ok']) {
            return $done;
        }
        $this->db->query('ROLLBACK');
        return $committed;
    }

    private function end_with($done, $statement)
    {
        $this->db->query($statement);
        return $done;
    }
}
