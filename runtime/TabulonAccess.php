<?php
// What this visitor may change on the page: the actions the designer allows, narrowed by the site's own change
// condition, the rows its row condition gives and the fields that are never written. The page never asks who
// the visitor is; it takes the site's word, and a word it cannot get (a condition that throws, SQL the database
// refuses, no session to hold the form's token) leaves the page read-only.
class TabulonAccess
{
    private $allowed = array('add' => false, 'edit' => false, 'delete' => false);
    private $read_only = array();
    private $rows = '';
    private $alert = '';

    // $page is the Tabulon object with its settings.
    public function __construct($page)
    {
        foreach (is_array($page->read_only_fields) ? $page->read_only_fields : array() as $name) {
            $this->read_only[TabulonHtml::text($name)] = true;
        }
        $wanted = array('add' => (bool)$page->allow_add, 'edit' => (bool)$page->allow_edit,
            'delete' => (bool)$page->allow_delete);
        if (!in_array(true, $wanted, true)) {
            return;
        }
        try {
            if (!self::condition_value($page->change_condition, true)) {
                return;
            }
            $rows = TabulonHtml::text(self::condition_value($page->row_condition, ''));
        } catch (Exception $e) {
            $this->fail('a condition of the page threw: ' . $e->getMessage());
            return;
        } catch (Throwable $e) {
            $this->fail('a condition of the page threw: ' . $e->getMessage());
            return;
        }
        if ($page->change_condition !== null && session_status() !== PHP_SESSION_ACTIVE) {
            // A change needs the token its form carries in the session; with a change condition the start block
            // starts one only for a visitor who brings the site's session cookie.
            error_log('Tabulon: the change condition holds, but the visitor has no session; the page stays read-only');
            return;
        }
        $this->allowed = $wanted;
        $this->rows = $rows;
    }

    // Tries the row condition's SQL on the table once: one the database refuses leaves the page read-only.
    public function try_rows($db, $table)
    {
        if ($this->rows === '') {
            return;
        }
        $tried = $db->query('SELECT 1 FROM ' . $table->sql_name() . ' WHERE (' . $this->rows . ') LIMIT 0');
        if (!$tried['ok']) {
            $this->allowed = array('add' => false, 'edit' => false, 'delete' => false);
            $this->rows = '';
            $this->fail('the database refused the row condition: ' . $tried['error']);
        }
    }

    // A condition is a function of the page's code, a value, or unset for $unset.
    private static function condition_value($condition, $unset)
    {
        if ($condition === null) {
            return $unset;
        }
        return $condition instanceof Closure ? call_user_func($condition) : $condition;
    }

    private function fail($detail)
    {
        error_log('Tabulon: ' . $detail);
        $this->alert = TabulonHtml::danger_alert(TabulonMessages::text('access_unknown'));
    }

    // 'add', 'edit' or 'delete'.
    public function may($action)
    {
        return $this->allowed[$action];
    }

    public function refusal($action)
    {
        return TabulonMessages::text('not_allowed_' . $action);
    }

    public function is_read_only($name)
    {
        return isset($this->read_only[(string)$name]);
    }

    // The SQL condition of the rows this visitor may change, '' for every row inside the filter.
    public function rows()
    {
        return $this->rows;
    }

    // The filter and the row condition together: the rows a change may touch.
    public function fence($filter)
    {
        if ($this->rows === '') {
            return $filter;
        }
        return $filter === '' ? $this->rows : '(' . $filter . ') AND (' . $this->rows . ')';
    }

    // The alert of a condition that failed, '' when none did.
    public function alert()
    {
        return $this->alert;
    }
}
