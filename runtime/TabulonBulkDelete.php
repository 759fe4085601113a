<?php
// Deleting the rows checked on a page of the listing with one post: each by its identity, each fenced by the
// filter and the row condition, all in one transaction; the alert counts what was deleted and says, in words,
// which rows were not and why.
class TabulonBulkDelete extends TabulonPart
{
    // A post names at most this many rows, or a page's worth where the page lists more.
    const MOST_ROWS = 100;

    public function most_rows()
    {
        return max(self::MOST_ROWS, $this->per_page);
    }

    // Returns the alert.
    public function delete()
    {
        if ($this->table->error() !== '') {
            return TabulonHtml::danger_alert(TabulonRefusal::unreadable('delete_refused', 0, $this->table->error()));
        }
        if (!$this->table->has_identity()) {
            return TabulonHtml::danger_alert($this->table->is_view() ? TabulonMessages::text('view_delete')
                : TabulonMessages::text('no_identity_delete'));
        }
        $posted = array_values(array_unique($this->request->posted_rows()));
        if (count($posted) === 0) {
            return TabulonHtml::danger_alert(TabulonMessages::text('bulk_none_selected'));
        }
        if (count($posted) > $this->most_rows()) {
            return TabulonHtml::danger_alert(TabulonMessages::text('bulk_too_many', array('max' => $this->most_rows())));
        }
        $identities = array();
        $unnamed = 0;
        foreach ($posted as $text) {
            $identity = $this->table->decode_identity($text);
            if ($identity === null) {
                $unnamed++;
            } else {
                $identities[] = $identity;
            }
        }
        // A deadlock (or a cluster's certification conflict) undoes the whole transaction: it is tried once more.
        $outcome = $this->attempt($identities);
        if ($outcome['errno'] === TabulonDatabase::DEADLOCK) {
            $outcome = $this->attempt($identities);
        }
        if ($outcome['errno'] === TabulonDatabase::DEADLOCK) {
            return TabulonHtml::danger_alert(TabulonMessages::text('bulk_same_moment'));
        }
        if ($outcome['failed'] !== '') {
            return TabulonHtml::danger_alert($outcome['failed']);
        }
        $text = TabulonMessages::text('bulk_deleted', array('count' => count($outcome['deleted'])));
        // In one order whatever the rows': those gone, those not the visitor's, those the database kept.
        $kept = $outcome['kept'];
        uksort($kept, function ($a, $b) {
            $rank = array('gone' => 0, 'not_yours' => 1, 'refused' => 3);
            $a_rank = isset($rank[$a]) ? $rank[$a] : 2;
            $b_rank = isset($rank[$b]) ? $rank[$b] : 2;
            return $a_rank !== $b_rank ? $a_rank - $b_rank : strcmp($a, $b);
        });
        foreach ($kept as $reason => $names) {
            $text .= ' ' . self::kept_text($reason, $names);
        }
        if ($unnamed > 0) {
            $text .= ' ' . TabulonMessages::text('bulk_unnamed', array('count' => $unnamed));
        }
        if (count($outcome['deleted']) === 0) {
            return TabulonHtml::danger_alert($text);
        }
        $alert = TabulonHtml::success_alert(htmlspecialchars($text, ENT_NOQUOTES | ENT_SUBSTITUTE, 'UTF-8'));
        return $this->undo !== null ? $this->undo->offer('delete', $outcome['rows'], $alert) : $alert;
    }

    // A reason ("gone", "not_yours", "referred:TABLE", "referred:", "refused") for the rows $names.
    private static function kept_text($reason, $names)
    {
        $keys = implode(', ', $names);
        if (strpos($reason, 'referred:') === 0) {
            $table = substr($reason, strlen('referred:'));
            return $table === '' ? TabulonMessages::text('bulk_referred_unnamed', array('keys' => $keys))
                : TabulonMessages::text('bulk_referred', array('keys' => $keys, 'table' => $table));
        }
        return TabulonMessages::text('bulk_' . $reason, array('keys' => $keys));
    }

    // The columns read of each row before it goes: every stored one where an undo must put it back, else those
    // that name it in the alert.
    private function read_columns()
    {
        if ($this->undo !== null) {
            return $this->undo->stored_columns();
        }
        $names = $this->table->identity();
        if ($this->table->has_column($this->table->key()) && !in_array($this->table->key(), $names, true)) {
            $names[] = $this->table->key();
        }
        return $names;
    }

    // The record as the alert names it: by the page's key, else by the values of its identity.
    private function shown_name($row)
    {
        $key = $this->table->key();
        if (isset($row[$key])) {
            return (string)$row[$key];
        }
        return implode(' / ', array_map('strval', $row));
    }

    // One transaction: array('errno' => the error that ended it (DEADLOCK: try again), 'failed' => why nothing was
    // deleted ('' when the rows went as told), 'deleted' => the names of the deleted rows, 'rows' => those rows as
    // read, 'kept' => reason => names of the rows that stay).
    private function attempt($identities)
    {
        $db = $this->db;
        $outcome = array('errno' => 0, 'failed' => '', 'deleted' => array(), 'rows' => array(), 'kept' => array());
        $begun = $db->query('START TRANSACTION');
        if (!$begun['ok']) {
            $outcome['failed'] = $this->refusals()->words($begun['errno'], $begun['error'], 'delete');
            return $outcome;
        }
        $fence = $this->access->fence($this->filter);
        $names = $this->read_columns();
        $expressions = array();
        foreach ($names as $name) {
            $expressions[] = TabulonUndo::stored_expression($this->table, $name);
        }
        foreach ($identities as $identity) {
            $condition = $this->table->identity_condition($identity);
            $found = $db->query('SELECT ' . implode(', ', $expressions) . ' FROM ' . $this->table->sql_name()
                . TabulonTable::where(array($condition), $fence) . ' LIMIT 2 FOR UPDATE');
            if (!$found['ok']) {
                return $this->stop($outcome, $found);
            }
            if (count($found['rows']) !== 1) {
                $outcome['kept'][$this->missing_reason($condition)][] = $this->shown_name($identity);
                continue;
            }
            $row = array_combine($names, $found['rows'][0]);
            $done = $db->query('DELETE FROM ' . $this->table->sql_name() . TabulonTable::where(array($condition), $fence)
                . ($this->table->identity_is_assumed() ? ' LIMIT 1' : ''), true);
            if (!$done['ok']) {
                if ($done['errno'] === TabulonDatabase::DEADLOCK) {
                    return $this->stop($outcome, $done);
                }
                // A refused row leaves the others: InnoDB takes back the one statement, not the transaction.
                $this->refusals()->words($done['errno'], $done['error'], 'delete');
                $reason = in_array($done['errno'], array(1451, 1217), true)
                    ? 'referred:' . TabulonRefusal::referring_table($done['error']) : 'refused';
                $outcome['kept'][$reason][] = $this->shown_name($row);
                continue;
            }
            if ($done['affected'] < 1) {
                $outcome['kept']['gone'][] = $this->shown_name($row);
                continue;
            }
            $outcome['deleted'][] = $this->shown_name($row);
            $outcome['rows'][] = $row;
        }
        $committed = $db->query('COMMIT', true);
        if (!$committed['ok']) {
            return $this->stop($outcome, $committed);
        }
        return $outcome;
    }

    // The transaction ends without its rows: rolled back, unless the table cannot undo (MyISAM), whose deleted rows
    // stay deleted and are told so.
    private function stop($outcome, $failed)
    {
        $rolled = $this->db->query('ROLLBACK');
        $reason = $this->refusals()->words($failed['errno'], $failed['error'], 'delete');
        if (TabulonSaving::could_not_undo($rolled) && count($outcome['deleted']) > 0) {
            $outcome['failed'] = TabulonMessages::text('bulk_kept', array('count' => count($outcome['deleted']),
                'keys' => implode(', ', $outcome['deleted']), 'why' => $reason));
            $outcome['errno'] = 0;
            return $outcome;
        }
        $outcome['errno'] = $failed['errno'];
        $outcome['failed'] = $reason;
        $outcome['deleted'] = array();
        $outcome['rows'] = array();
        return $outcome;
    }

    // Why a named row was not found inside the fence: it is no longer there, or not among the page's rows ('gone':
    // the page does not say which, as a row outside its filter is not the visitor's to know of), or it is listed
    // but not one of the rows this visitor may change.
    private function missing_reason($condition)
    {
        if ($this->access->rows() === '') {
            return 'gone';
        }
        $found = $this->db->query('SELECT 1 FROM ' . $this->table->sql_name() . TabulonTable::where(array($condition),
            $this->filter) . ' LIMIT 1');
        return $found['ok'] && count($found['rows']) > 0 ? 'not_yours' : 'gone';
    }

    private function refusals()
    {
        return new TabulonRefusal($this->db, $this->table, $this->fields);
    }
}
