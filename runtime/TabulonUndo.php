<?php
// Undoing this visitor's last change for a while after it: the deleted rows put back, a saved record's columns as
// they were, a new record taken away. What the change replaced is kept in the visitor's session (the last change
// only, within a size), read from the table inside the change's own transaction, never taken from the browser.
// An undo changes nothing when someone has changed those rows or columns since, or taken their key.
class TabulonUndo extends TabulonPart
{
    // The session keeps no undo larger than this (the serialized record, in bytes).
    const MOST_BYTES = 65536;

    // What the change does to the session's undo, written once the session is open again after the database work
    // (see write_session()): array('keep', the record or null for none) or array('used', the id of the record used).
    private $session_write;

    private static function session_key($number)
    {
        return $number === 1 ? 'undo' : 'undo_' . $number;
    }

    // The columns an undo reads and writes: every stored one (a generated column follows the others by itself).
    public function stored_columns()
    {
        $names = array();
        foreach ($this->table->columns() as $name => $column) {
            if (!$column['generated']) {
                $names[] = (string)$name;
            }
        }
        return $names;
    }

    // A column as read for an undo: as stored, BIT as its number (which is how it is written back).
    public static function stored_expression($table, $name)
    {
        $column = $table->column($name);
        $sql = TabulonDatabase::name($name);
        return $column !== null && $column['bit'] ? 'CAST(' . $sql . ' AS UNSIGNED)' : $sql;
    }

    // A value read by stored_expression() as the literal that writes it back.
    private function stored_literal($name, $value)
    {
        if ($value === null) {
            return 'NULL';
        }
        $column = $this->table->column($name);
        if ($column !== null && $column['spatial']) {
            // A shape reads as the database's own bytes, which it takes back as they are.
            return TabulonDatabase::bytes_literal($value);
        }
        return $this->table->literal($name, (string)$value);
    }

    // The row of identity $identity inside $fence with every stored column, null when there is none; read inside
    // the caller's transaction, locked for it with $lock.
    public function read_stored($identity, $fence = '', $lock = false)
    {
        if ($identity === null) {
            return null;
        }
        $names = $this->stored_columns();
        $expressions = array();
        foreach ($names as $name) {
            $expressions[] = self::stored_expression($this->table, $name);
        }
        $found = $this->db->query('SELECT ' . implode(', ', $expressions) . ' FROM ' . $this->table->sql_name()
            . TabulonTable::where(array($this->table->identity_condition($identity)), $fence) . ' LIMIT 2'
            . ($lock ? ' FOR UPDATE' : ''));
        return $found['ok'] && count($found['rows']) === 1 ? array_combine($names, $found['rows'][0]) : null;
    }

    // The identity's columns of a row read by read_stored().
    private function identity_of($row)
    {
        return array_intersect_key($row, array_flip($this->table->identity()));
    }

    // Keeps a committed change for an undo and returns its alert with the Undo button; $kind is 'delete' ($data:
    // the deleted rows), 'update' (array('before' => row, 'after' => row)) or 'insert' (array('after' => row)). A
    // change too large to keep says so in its alert. Either way the visitor's earlier change can no longer be undone.
    public function offer($kind, $data, $alert)
    {
        $this->session_write = array('keep', null);
        if ($kind === 'update') {
            // Only the columns the save changed are put back (with those the database changed with them).
            $before = array();
            $after = array();
            foreach ($data['after'] as $name => $value) {
                if (array_key_exists($name, $data['before']) && $data['before'][$name] !== $value) {
                    $before[$name] = $data['before'][$name];
                    $after[$name] = $value;
                }
            }
            if (count($after) === 0) {
                return $alert;
            }
            $data = array('before' => $before, 'after' => $after, 'identity' => $this->identity_of($data['after']),
                'old_identity' => $this->identity_of($data['before']), 'name' => $this->shown_name($data['before']));
        } elseif ($kind === 'insert') {
            $data = array('after' => $data['after'], 'identity' => $this->identity_of($data['after']),
                'name' => $this->shown_name($data['after']));
        }
        $id = bin2hex(TabulonRequest::system_random(8));
        $record = array('id' => $id, 'until' => time() + $this->undo_seconds, 'place' => $this->place(), 'kind' => $kind,
            'data' => $data);
        if (strlen(serialize($record)) > self::MOST_BYTES) {
            return self::with_extra($alert, htmlspecialchars(' ' . TabulonMessages::text('undo_too_large'), ENT_NOQUOTES
                | ENT_SUBSTITUTE, 'UTF-8'));
        }
        $this->session_write = array('keep', $record);
        $object = $this->request->number() === 1 ? ''
            : self::hidden(TabulonRequest::OBJECT, (string)$this->request->number());
        return self::with_extra($alert, ' <form class="undo" style="display:inline" method="post" action="'
            . TabulonHtml::escape($this->request->listing_address(false)) . '">' . self::hidden('action', 'undo')
            . self::hidden(TabulonRequest::UNDO, $id) . self::hidden(TabulonRequest::TOKEN, TabulonRequest::token())
            . $object . '<button class="button" type="submit">' . TabulonHtml::escape(TabulonMessages::text('undo'))
            . '</button></form>' . $this->expiry_script());
    }

    // Takes the Undo button away once its time is up, as the server then refuses it; a focus on it passes to the
    // alert's close button. The time runs from the page that shows it, a moment after the change.
    private function expiry_script()
    {
        return '<script>(function(f){setTimeout(function(){if(f.contains(document.activeElement)){'
            . 'var c=f.parentNode.querySelector(\'.close\');if(c){c.focus();}}f.parentNode.removeChild(f);},'
            . (1000 * $this->undo_seconds) . ');})(document.currentScript.previousElementSibling)</script>';
    }

    private static function hidden($name, $value)
    {
        return '<input type="hidden" name="' . $name . '" value="' . TabulonHtml::escape($value) . '">';
    }

    // $alert with $markup put in before its close button.
    private static function with_extra($alert, $markup)
    {
        $at = strrpos($alert, '<button type="button" class="close"');
        return $at === false ? $alert : substr($alert, 0, $at) . $markup . substr($alert, $at);
    }

    // The page and object an undo belongs to: the same visitor's undo of another page's change touches nothing.
    private function place()
    {
        return hash('sha256', TabulonRequest::script_name() . "\0" . $this->request->number() . "\0" . $this->table->name());
    }

    // Writes what the change did to the session's undo; the session holds it as the visitor's other tabs left it
    // meanwhile, so a record used here goes only if it is still the one kept.
    public function write_session()
    {
        if ($this->session_write === null || session_status() !== PHP_SESSION_ACTIVE) {
            return;
        }
        $key = self::session_key($this->request->number());
        list($what, $value) = $this->session_write;
        if ($what === 'keep' && $value !== null) {
            $_SESSION[$key] = $value;
        } elseif ($what === 'keep' || isset($_SESSION[$key]['id']) && $_SESSION[$key]['id'] === $value) {
            unset($_SESSION[$key]);
        }
    }

    // Undoes the change the post names; returns the alert.
    public function undo()
    {
        $key = self::session_key($this->request->number());
        $record = isset($_SESSION[$key]) && is_array($_SESSION[$key]) ? $_SESSION[$key] : null;
        $asked = $this->request->posted_value(TabulonRequest::UNDO);
        if ($record === null || $asked === null || !TabulonHtml::same_secret((string)$record['id'], $asked)
            || $record['place'] !== $this->place()) {
            return TabulonHtml::danger_alert(TabulonMessages::text('undo_none'));
        }
        // One undo of a change at most, whatever it comes to.
        $this->session_write = array('used', $record['id']);
        if ($record['until'] < time()) {
            return TabulonHtml::danger_alert(TabulonMessages::text('undo_expired'));
        }
        $actions = array('delete' => 'delete', 'update' => 'edit', 'insert' => 'add');
        if (!$this->access->may($actions[$record['kind']])) {
            return TabulonHtml::danger_alert($this->access->refusal($actions[$record['kind']]));
        }
        if ($this->table->error() !== '' || !$this->table->has_identity()) {
            return TabulonHtml::danger_alert(TabulonMessages::text('undo_refused'));
        }
        $db = $this->db;
        $mode = $db->query("SET @tabulon_sql_mode = @@SESSION.sql_mode, SESSION sql_mode = CONCAT_WS(',',"
            . " NULLIF(@@SESSION.sql_mode, ''), 'STRICT_ALL_TABLES')");
        $begun = $mode['ok'] ? $db->query('START TRANSACTION') : $mode;
        if (!$begun['ok']) {
            TabulonRefusal::log($begun['errno'], $begun['error']);
            return TabulonHtml::danger_alert(TabulonMessages::text('undo_refused'));
        }
        $data = $record['data'];
        if ($record['kind'] === 'delete') {
            $outcome = $this->put_back($data);
        } elseif ($record['kind'] === 'update') {
            $outcome = $this->change_back($data);
        } else {
            $outcome = $this->take_away($data);
        }
        if ($outcome['refusal'] === '') {
            $committed = $db->query('COMMIT', true);
            if (!$committed['ok']) {
                $outcome = $this->refused($committed);
            }
        }
        if ($outcome['refusal'] !== '') {
            $rolled = $db->query('ROLLBACK');
            if ($outcome['written'] > 0 && TabulonSaving::could_not_undo($rolled)) {
                // A table that cannot undo (MyISAM) keeps what the undo wrote before it stopped.
                $outcome['refusal'] = TabulonMessages::text('undo_kept', array('why' => $outcome['why']));
            }
        }
        $db->query('SET SESSION sql_mode = @tabulon_sql_mode');
        if ($outcome['refusal'] !== '') {
            return TabulonHtml::danger_alert($outcome['refusal']);
        }
        return TabulonHtml::success_alert(htmlspecialchars($outcome['done'], ENT_NOQUOTES | ENT_SUBSTITUTE, 'UTF-8'));
    }

    // $why: the reason alone, for an undo that stopped part way.
    private static function outcome($refusal, $written = 0, $done = '', $why = null)
    {
        return array('refusal' => $refusal, 'written' => $written, 'done' => $done, 'why' => $why === null ? $refusal : $why);
    }

    // A statement the database refused: its words for the log, the undo's for the visitor.
    private function refused($failed, $written = 0)
    {
        $words = (new TabulonRefusal($this->db, $this->table, $this->fields))->words($failed['errno'], $failed['error'], 'save');
        return self::outcome(TabulonMessages::text('undo_refused') . ' ' . $words, $written, '', $words);
    }

    // The record as an alert names it: by the page's key, else by the values of its identity.
    private function shown_name($row)
    {
        $key = $this->table->key();
        return isset($row[$key]) ? (string)$row[$key] : implode(' / ', array_map('strval', $this->identity_of($row)));
    }

    private function where($identity, $fenced)
    {
        return TabulonTable::where(array($this->table->identity_condition($identity)),
            $fenced ? $this->access->fence($this->filter) : '');
    }

    // Whether each row of $identities is inside the page's filter and the visitor's rows, as written now.
    private function all_inside($identities)
    {
        $fence = $this->access->fence($this->filter);
        if ($fence === '') {
            return true;
        }
        $each = array();
        foreach ($identities as $identity) {
            $each[] = '(' . $this->table->identity_condition($identity) . ')';
        }
        $found = $this->db->query('SELECT COUNT(*) FROM ' . $this->table->sql_name() . TabulonTable::where(array('('
            . implode(' OR ', $each) . ')'), $fence));
        return $found['ok'] && count($found['rows']) > 0 && (int)$found['rows'][0][0] === count($identities);
    }

    // The deleted rows back, each with every column as it was stored, once no row has taken their keys.
    private function put_back($rows)
    {
        $taken = array();
        $identities = array();
        foreach ($rows as $row) {
            $identity = $this->identity_of($row);
            $identities[] = $identity;
            $found = $this->db->query('SELECT 1 FROM ' . $this->table->sql_name() . $this->where($identity, false)
                . ' LIMIT 1 FOR UPDATE');
            if (!$found['ok']) {
                return $this->refused($found);
            }
            if (count($found['rows']) > 0) {
                $taken[] = $this->shown_name($row);
            }
        }
        if (count($taken) > 0) {
            return self::outcome(TabulonMessages::text('undo_taken', array('keys' => implode(', ', $taken))));
        }
        $written = 0;
        foreach ($rows as $row) {
            $set = array();
            foreach ($row as $name => $value) {
                $set[] = TabulonDatabase::name($name) . '=' . $this->stored_literal($name, $value);
            }
            $done = $this->db->query('INSERT INTO ' . $this->table->sql_name() . ' SET ' . implode(', ', $set), true);
            if (!$done['ok']) {
                return $this->refused($done, $written);
            }
            $written++;
        }
        if (!$this->all_inside($identities)) {
            return self::outcome(TabulonMessages::text('undo_outside'), $written);
        }
        return self::outcome('', $written, TabulonMessages::text('undone_delete', array('count' => count($rows))));
    }

    // The record named by the change, locked: the refusal when it is gone or holds other than what the change made
    // of it, null when it may be changed back.
    private function refusal_if_changed($data)
    {
        $now = $this->locked($data['identity']);
        if ($now === null) {
            return self::outcome(TabulonMessages::text('undo_gone'));
        }
        $changed = $this->changed_since($data['after'], $now);
        if ($changed !== '') {
            return self::outcome(TabulonMessages::text('undo_changed', array('fields' => $changed)));
        }
        return null;
    }

    // The columns a save changed back to what they held, while they still hold what the save made of them.
    private function change_back($data)
    {
        $refusal = $this->refusal_if_changed($data);
        if ($refusal !== null) {
            return $refusal;
        }
        if ($data['old_identity'] !== $data['identity']) {
            // The save gave the record another key: the old one must still be free.
            $found = $this->db->query('SELECT 1 FROM ' . $this->table->sql_name() . $this->where($data['old_identity'], false)
                . ' LIMIT 1 FOR UPDATE');
            if (!$found['ok']) {
                return $this->refused($found);
            }
            if (count($found['rows']) > 0) {
                return self::outcome(TabulonMessages::text('undo_taken', array('keys' => $data['name'])));
            }
        }
        $set = array();
        foreach ($data['before'] as $name => $value) {
            $set[] = TabulonDatabase::name($name) . '=' . $this->stored_literal($name, $value);
        }
        $done = $this->db->query('UPDATE ' . $this->table->sql_name() . ' SET ' . implode(', ', $set)
            . $this->where($data['identity'], true) . ($this->table->identity_is_assumed() ? ' LIMIT 1' : ''), true);
        if (!$done['ok']) {
            return $this->refused($done);
        }
        if (!$this->all_inside(array($data['old_identity']))) {
            return self::outcome(TabulonMessages::text('undo_outside'), 1);
        }
        return self::outcome('', 1, TabulonMessages::text('undone_save', array('key' => $this->field_title($this->table->key()),
            'id' => $data['name'])));
    }

    // A new record taken away again, while it still holds what it was saved with.
    private function take_away($data)
    {
        $refusal = $this->refusal_if_changed($data);
        if ($refusal !== null) {
            return $refusal;
        }
        $done = $this->db->query('DELETE FROM ' . $this->table->sql_name() . $this->where($data['identity'], true)
            . ($this->table->identity_is_assumed() ? ' LIMIT 1' : ''), true);
        if (!$done['ok']) {
            $words = (new TabulonRefusal($this->db, $this->table, $this->fields))->words($done['errno'], $done['error'],
                'delete');
            return self::outcome(TabulonMessages::text('undo_refused') . ' ' . $words);
        }
        return self::outcome('', 1, TabulonMessages::text('undone_add', array('key' => $this->field_title($this->table->key()),
            'id' => $data['name'])));
    }

    // The row of $identity inside the fence, locked, with every stored column; null when there is none.
    private function locked($identity)
    {
        return $this->read_stored($identity, $this->access->fence($this->filter), true);
    }

    // The titles of the columns of $then that $now holds otherwise, '' when none.
    private function changed_since($then, $now)
    {
        $changed = array();
        foreach ($then as $name => $value) {
            if (!array_key_exists($name, $now) || $now[$name] !== $value) {
                $changed[] = isset($this->fields[$name]['title'])
                    ? TabulonHtml::plain_text(TabulonHtml::text($this->fields[$name]['title'])) : $name;
            }
        }
        return implode(', ', $changed);
    }
}
