<?php
// Tabulon server runtime: lists, searches, sorts and pages the rows of one MySQL table and adds, edits and
// deletes its records, printing its markup where the page's block calls Render().
//
// Tabulon is what the page uses; the classes after it each do one part of a request: TabulonHtml writes text
// into markup and scripts, TabulonDatabase talks to the server, TabulonRequest reads what the browser sent,
// TabulonTable describes the table, TabulonListing reads and shows one page of rows, TabulonRecordForm shows the
// record form and TabulonSaving changes the table.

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
    // Who may change what (see TabulonAccess); the defaults are a page that changes every row for every visitor.
    public $allow_add = true;
    public $allow_edit = true;
    public $allow_delete = true;
    public $read_only_fields = array();
    public $change_condition;
    public $row_condition;
    // The grid's features, all off on today's pages. A lookup names, for a field, the table, its key column and the
    // column shown for it: 'field' => array('table', 'key', 'shown').
    public $lookups = array();
    public $foreign_key_lookups = false;
    public $allow_export = false;
    public $export_bom = true;
    public $search_all_columns = false;
    public $search_choices = false;
    public $search_ranges = false;
    public $page_size_choice = false;
    public $bulk_delete = false;
    public $undo_seconds = 0;
    public $phone_cards = false;
    // Whether a combobox option "value=Text" is the stored value and the text shown for it; false reads every
    // option as a value of its own, as the pages of documents made before that did.
    public $option_texts = true;
    // The page's texts beyond the labels, by their ids (TabulonMessages); each one left out is English.
    public $texts = array();
    public $mysql_link;
    public $action;
    public $query;
    public $sort;
    public $sort_order;
    public $alert;
    public $content;

    // How many objects this request has rendered so far: each object on a page answers only the links and
    // forms that name its number (the first one also those that name none, as its addresses always did).
    private static $rendered = 0;
    // Whether this request closed the visitor's session, which a later write opens again.
    private static $closed_session = false;

    private $number = 1;
    private $db;
    private $request;
    private $table;
    private $access;
    private $undoing;
    // Set when the answer is a file (see ExportRecords): the page's code after the object must not add to it.
    private $sent_file = false;
    // The lookups of the fields (TabulonLookups), from $lookups and $foreign_key_lookups.
    private $related;
    private $finding;

    public function Render()
    {
        self::$rendered++;
        $this->number = self::$rendered;
        $this->alert = '';
        $this->action = '';
        $this->query = '';
        $this->sort = '';
        $this->sort_order = '';
        $this->content = '';
        TabulonMessages::use_page_texts($this->texts);

        $guard = new TabulonErrorGuard();
        try {
            $this->render_view();
        } catch (TabulonUnreachable $e) {
            $this->fail_unreachable('', $e->getMessage(), $e->outcome_unknown);
        } catch (Exception $e) {
            $this->fail_unreachable('', $e->getMessage());
        } catch (Throwable $e) {
            $this->fail_unreachable('', $e->getMessage());
        }
        $guard->release();

        if (!$this->sent_file) {
            echo $this->alert;
            echo $this->content;
        }
        if ($this->db !== null) {
            $this->db->close();
            $this->db = null;
        }
        $this->mysql_link = null;
        if ($this->sent_file) {
            exit;
        }
    }

    private function render_view()
    {
        $this->request = new TabulonRequest($this->number, $this->fields());
        $this->finding = new TabulonFinding($this->request, $this->fields(), array(
            'all_columns' => !empty($this->search_all_columns), 'choices' => !empty($this->search_choices),
            'ranges' => !empty($this->search_ranges), 'page_size' => !empty($this->page_size_choice)),
            (int)$this->items_per_page < 1 ? 10 : (int)$this->items_per_page);
        if ($this->finding->is_on()) {
            $this->request->read_plain_search();
        }
        $this->action = $this->request->action();
        if ($this->action === 'bulkdel' && !$this->bulk_delete || $this->action === 'undo' && $this->undo_seconds() === 0) {
            // A feature the page does not have: the request is answered as a listing.
            $this->action = '';
        }
        $this->query = $this->request->query();
        $this->sort = $this->request->sort_column();
        $this->sort_order = $this->request->sort_order();
        // What this visitor may change is known before the session closes; the row condition's SQL is tried once
        // the database is there.
        $this->access = new TabulonAccess($this);
        $refusal = $this->access_refusal();
        if ($refusal === '' && $this->refuse_change()) {
            return;
        }
        // Every form of the page carries the session's token: made now, while the session can still be written.
        TabulonRequest::token();
        // A refused action shows the listing, which takes the alert waiting in the session.
        if ($refusal === '' && ($this->action === 'export' || !$this->writes_session_later()
                || self::may_open_session_again())) {
            // The session's lock would hold the visitor's other tabs until the database work is done; a request
            // that writes it afterwards opens it again for that write. The export writes nothing to it.
            self::close_session();
        }

        $this->db = TabulonDatabase::connect(TabulonHtml::text($this->mysql_host), TabulonHtml::text($this->mysql_user),
            TabulonHtml::text($this->mysql_pass), TabulonHtml::text($this->mysql_database));
        if (!$this->db->ok()) {
            $error = $this->db->connect_error();
            $this->db = null;
            $this->fail_unreachable('cannot connect to the database: ', $error);
            return;
        }
        $this->mysql_link = $this->db->link();
        // A listing describes the table from an empty result's metadata, kept for the next listings; the form and
        // the changes need the description whole, and always ask.
        $listing = !in_array($this->action, array('new', 'edit', 'del', 'save', 'bulkdel', 'undo', 'export'), true);
        $this->table = new TabulonTable($this->db, TabulonHtml::text($this->mysql_table),
            TabulonHtml::text($this->mysql_primary_key), $listing);
        if ($listing) {
            $place = implode("\0", array(TabulonHtml::text($this->mysql_host), (string)ini_get('mysqli.default_socket'),
                TabulonHtml::text($this->mysql_user), TabulonHtml::text($this->mysql_database), TabulonHtml::text($this->mysql_table)));
            $this->table->keep_description_in(rtrim(sys_get_temp_dir(), '/\\') . DIRECTORY_SEPARATOR . 'tabulon-'
                . TabulonTable::KEPT_FORMAT . '-'
                . hash_hmac(TabulonTable::KEPT_HASH, $place, TabulonHtml::text($this->mysql_pass)) . '.json',
                $place . "\0" . TabulonHtml::text($this->mysql_pass));
        }
        $this->log_designer_mistakes();
        $this->related = new TabulonLookups($this->db, $this->table, $this->fields(), $this->lookups,
            !empty($this->foreign_key_lookups));
        $this->finding->read($this->table, $this->db, $this->related);
        $this->request->keep_in_links($this->finding->address_params());

        $this->access->try_rows($this->db, $this->table);
        $this->alert .= $this->access->alert();
        if ($refusal === '') {
            $refusal = $this->access_refusal();
        }
        if ($refusal !== '') {
            // Answered here, without a redirect: the alert of a page that starts no session could not wait there.
            $this->alert .= TabulonHtml::danger_alert($refusal) . TabulonHtml::focus_alert_script();
            $this->ShowRecords();
            return;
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
            case 'bulkdel':
                $this->DeleteRecords();
                break;
            case 'undo':
                $this->UndoChange();
                break;
            case 'export':
                $this->ExportRecords();
                break;
            case 'lookup':
                $this->LookupChoices();
                break;
            default:
                $this->ShowRecords();
                break;
        }
    }

    // Why the page does not take this request's action from this visitor, '' when it may.
    private function access_refusal()
    {
        if ($this->action === 'export') {
            return $this->allow_export ? TabulonExport::unavailable() : TabulonMessages::text('not_allowed_export');
        }
        $actions = array('new' => 'add', 'edit' => 'edit', 'del' => 'delete', 'bulkdel' => 'delete');
        if ($this->action === 'save') {
            $action = $this->request->posted_has('editrecord') ? 'edit' : 'add';
        } elseif (isset($actions[$this->action])) {
            $action = $actions[$this->action];
        } else {
            return '';
        }
        if (!$this->access->may($action)) {
            return $this->access->refusal($action);
        }
        if ($this->action !== 'save') {
            return '';
        }
        foreach ($this->fields() as $name => $field) {
            if ($this->access->is_read_only($name) && $this->request->posted_value((string)$name) !== null) {
                $title = isset($field['title']) ? TabulonHtml::text($field['title']) : (string)$name;
                return TabulonMessages::text('read_only_field', array('fields' => $title));
            }
        }
        return '';
    }

    public function ShowRecords()
    {
        $key = $this->alert_key();
        // The answer is a later object's file, which leaves this listing out: its alert waits for the next one.
        $waits = $this->request->a_later_object_exports();
        $pending = !$waits && isset($_SESSION[$key]) ? TabulonHtml::text($_SESSION[$key]) : '';
        if ($pending !== '') {
            // The alert reports a save: on a cluster the listing must see it, whichever node took the write.
            $this->db->sync_reads();
        }
        $listing = new TabulonListing($this->db, $this->table, $this->request, $this->settings());
        $this->content = $listing->render();
        // Taken only now: a listing whose server went away (TabulonUnreachable) leaves it for the next one. An alert
        // that another tab stored meanwhile stays for the next listing.
        if ($pending !== '' && self::open_session_again()) {
            $_SESSION[$key] = str_replace($pending, '', isset($_SESSION[$key]) ? TabulonHtml::text($_SESSION[$key]) : '');
        } elseif (!$waits) {
            $_SESSION[$key] = '';
        }
        $this->alert .= $pending . ($pending !== '' ? TabulonHtml::focus_alert_script() : '') . $listing->alert();
    }

    public function EditRecord()
    {
        $form = new TabulonRecordForm($this->db, $this->table, $this->request, $this->settings());
        if ($this->action === 'edit') {
            $identity = $this->table->requested_identity(isset($_GET[TabulonRequest::KEY]) ? $this->request->get(TabulonRequest::KEY)
                : null, $this->request->get('id'));
            $found = $this->table->read_record($identity, $this->access->fence($this->filter()), $this->fields());
            if ($found['error'] !== '') {
                // Without the record there is nothing to edit: an empty form would only post nothing.
                $this->alert .= TabulonHtml::danger_alert(TabulonRefusal::unreadable('record_unreadable', $found['errno'],
                    $found['error']));
                return;
            }
            if ($found['row'] === null && $this->access->rows() !== '') {
                $this->alert .= TabulonHtml::danger_alert(TabulonMessages::text('not_yours'));
                $this->ShowRecords();
                return;
            }
            $this->content = $form->edit_form($found['row']);
        } else {
            $this->content = $form->new_form();
        }
    }

    public function SaveRecord()
    {
        $form = new TabulonRecordForm($this->db, $this->table, $this->request, $this->settings());
        $refusal = $this->request->refusal();
        if ($refusal !== '') {
            // The page's own form with an old token (the session ran out): the visitor keeps what they typed.
            $this->alert .= TabulonHtml::danger_alert($refusal) . TabulonHtml::focus_alert_script();
            $this->content = $form->posted_form(null);
            return;
        }
        $saving = new TabulonSaving($this->db, $this->table, $this->request, $this->settings());
        $saving->record_undo_with($this->undo());
        $outcome = $saving->save();
        if ($outcome['saved']) {
            $this->finish_change($outcome['alert']);
            return;
        }
        // A save that did not happen shows the form again with what the visitor typed, the focus on why.
        $this->alert .= $outcome['alert'] . TabulonHtml::focus_alert_script();
        $this->content = $form->posted_form($outcome['current']);
    }

    // The listing's view as a CSV file, which is the whole answer; when the rows cannot be read, the listing with
    // an alert that says so.
    public function ExportRecords()
    {
        $listing = new TabulonListing($this->db, $this->table, $this->request, $this->settings());
        $export = new TabulonExport($this->db, $this->table, $listing, $this->fields());
        try {
            $sent = $export->send((bool)$this->export_bom);
        } catch (Exception $e) {
            // A file cut short by a failure stays a file: the failure goes to the log, not into the file.
            $this->sent_file = $export->started();
            throw $e;
        } catch (Throwable $e) {
            $this->sent_file = $export->started();
            throw $e;
        }
        if ($sent === true) {
            $this->sent_file = true;
            return;
        }
        $this->ShowRecords();
        // The listing reads the same rows and says so itself when it cannot.
        if (strpos($this->alert, TabulonHtml::danger_alert(TabulonMessages::text('listing_unreadable'))) === false) {
            $this->alert .= $sent . TabulonHtml::focus_alert_script();
        }
    }

    // The type-ahead's choices for one field of the record form, as JSON: only for a field of this page whose
    // lookup holds, in a form this visitor may open, and only from that lookup's table and columns.
    public function LookupChoices()
    {
        $name = $this->request->get('field');
        $fields = $this->fields();
        if (!isset($fields[$name]) || !($this->access->may('add') || $this->access->may('edit'))
            || $this->access->is_read_only($name) || $this->related->get($name) === null) {
            $this->answer_json(404, array('error' => TabulonMessages::text('lookup_refused')));
        }
        $choices = $this->related->typed($name, $this->request->get('q'));
        $this->answer_json(200, array('choices' => $choices, 'more' => count($choices) >= TabulonLookups::TYPED_ROWS));
    }

    // Ends the request with $answer as JSON. What the page printed before the object is dropped where it is still
    // buffered; where it has been sent already, the JSON follows it between the marks the page script looks for.
    private function answer_json($status, $answer)
    {
        $json = json_encode($answer, JSON_HEX_TAG | JSON_HEX_AMP | JSON_HEX_APOS | JSON_HEX_QUOT);
        if (!is_string($json)) {
            $status = 500;
            $json = '{"error":""}';
        }
        while (ob_get_level() > 0 && @ob_end_clean()) {
        }
        if (!headers_sent()) {
            http_response_code($status);
            header('Content-Type: application/json; charset=utf-8');
            header('Cache-Control: no-store');
            header('X-Content-Type-Options: nosniff');
            echo $json;
        } else {
            echo '<!--tabulon-json ' . $json . ' tabulon-json-->';
        }
        $this->db->close();
        exit;
    }

    public function DeleteRecord()
    {
        $saving = new TabulonSaving($this->db, $this->table, $this->request, $this->settings());
        $saving->record_undo_with($this->undo());
        $this->finish_change($saving->delete());
    }

    // The rows checked on a page of the listing, deleted with one post.
    public function DeleteRecords()
    {
        $deleting = new TabulonBulkDelete($this->db, $this->table, $this->request, $this->settings());
        $deleting->record_undo_with($this->undo());
        $this->finish_change($deleting->delete());
    }

    // Puts back what this visitor's last change replaced.
    public function UndoChange()
    {
        $this->finish_change($this->undo()->undo());
    }

    // What undoes this visitor's last change; null on a page without undo.
    private function undo()
    {
        if ($this->undo_seconds() === 0) {
            return null;
        }
        if ($this->undoing === null) {
            $this->undoing = new TabulonUndo($this->db, $this->table, $this->request, $this->settings());
        }
        return $this->undoing;
    }

    // How long a change can be undone, in seconds; 0 for a page without undo.
    private function undo_seconds()
    {
        return max(0, min((int)$this->undo_seconds, 86400));
    }

    // A change ends with its alert waiting in the session and a move to the listing the visitor came from,
    // which replaces the post in the history: reload and Back never send it again. The same alert waits once,
    // the newest first: another site may send the same refused request any number of times.
    private function finish_change($alert)
    {
        $key = $this->alert_key();
        self::open_session_again();
        $pending = isset($_SESSION[$key]) ? TabulonHtml::text($_SESSION[$key]) : '';
        $_SESSION[$key] = $alert . str_replace($alert, '', $pending);
        if ($this->undoing !== null) {
            $this->undoing->write_session();
        }
        $this->content = '';
        echo TabulonHtml::redirect_script($this->request->listing_address(false));
    }

    // A change refused before any database work: another site's request, or a form that is no longer this
    // session's (unless it is the page's own form, shown again with what the visitor typed). Its alert waits for
    // the listing, and the database is not asked at all.
    private function refuse_change()
    {
        if (!in_array($this->action, array('save', 'del', 'bulkdel', 'undo'), true)) {
            return false;
        }
        $refusal = $this->request->refusal();
        if ($refusal === '' || ($this->action === 'save' && $this->request->is_same_origin() && $this->request->is_post()
                && $this->request->posted() !== null)) {
            return false;
        }
        // Before the table is known the finding goes back as it came; the listing checks it.
        $this->request->keep_in_links($this->finding->requested_params());
        $this->finish_change(TabulonHtml::danger_alert($refusal));
        // The token of the forms that other objects of the page print after this one.
        TabulonRequest::token();
        self::close_session();
        return true;
    }

    // Whether this request writes the session after its database work: a change stores its alert, a listing takes
    // the alert waiting for it, and an object that the page renders later may do either. PHP cannot open the
    // session again once the page's output has begun to go out, so where it has, the session stays open until then.
    private function writes_session_later()
    {
        if (in_array($this->action, array('save', 'del', 'bulkdel', 'undo'), true) || $this->request->names_a_later_object()) {
            return true;
        }
        $mine = $this->alert_key();
        foreach (isset($_SESSION) && is_array($_SESSION) ? $_SESSION : array() as $key => $value) {
            $later = preg_match('/^alert_([0-9]+)\z/', (string)$key, $match) === 1 && (int)$match[1] > $this->number;
            if (($key === $mine && !in_array($this->action, array('new', 'edit', 'lookup'), true) || $later)
                && TabulonHtml::text($value) !== '') {
                return true;
            }
        }
        return false;
    }

    private static function close_session()
    {
        if (function_exists('session_status') && session_status() === PHP_SESSION_ACTIVE) {
            session_write_close();
            self::$closed_session = true;
        }
    }

    // The start block holds the page's output back, so that no header has gone out yet and the session can be
    // opened again after the database work; a page that prints before it cannot.
    private static function may_open_session_again()
    {
        return function_exists('session_status') && session_status() === PHP_SESSION_ACTIVE && !headers_sent();
    }

    // Opens the session that this request closed, for a write: it reads the session as it is now, with what the
    // visitor's other tabs wrote meanwhile. Whether the session is open.
    private static function open_session_again()
    {
        if (self::$closed_session && session_status() === PHP_SESSION_NONE) {
            self::$closed_session = false;
            $headers = headers_list();
            if (headers_sent() || !session_start()) {
                error_log('Tabulon: the visitor\'s session could not be opened again; the alert of this request is lost');
            }
            // The session's cookie and cache headers went out with its first start. Sent again they would put this
            // page's defaults in place of what the site set: its login cookie's path, HttpOnly or SameSite, its
            // own caching.
            if (!headers_sent() && headers_list() !== $headers) {
                header_remove();
                foreach ($headers as $header) {
                    header($header, false);
                }
            }
        }
        return session_status() === PHP_SESSION_ACTIVE;
    }

    private function alert_key()
    {
        return $this->number === 1 ? 'alert' : 'alert_' . $this->number;
    }

    // The visitors learn that the data cannot be reached; what the database said goes to the server's log. When
    // the connection went while a change was being committed, the change may have been stored or not, and the
    // visitor is told to look rather than that it failed.
    private function fail_unreachable($context, $detail, $outcome_unknown = false)
    {
        error_log('Tabulon: ' . $context . $detail);
        $this->alert = TabulonHtml::danger_alert(TabulonMessages::text($outcome_unknown ? 'outcome_unknown' : 'unreachable'));
        $this->content = '';
    }

    // A field or a key that names no column of the table is the designer's mistake: the page leaves it out, works
    // with the rest and tells the server's log, never the visitor.
    private function log_designer_mistakes()
    {
        if ($this->table->error() !== '') {
            return;
        }
        $names = array_keys($this->fields());
        if (TabulonHtml::text($this->mysql_primary_key) !== '') {
            $names[] = TabulonHtml::text($this->mysql_primary_key);
        }
        $names = array_unique(array_map('strval', $names));
        foreach ($names as $name) {
            if (!$this->table->has_column($name) && $this->table->described_from_kept()) {
                // The kept description may be older than the column.
                $this->table->forget_description();
                break;
            }
        }
        foreach ($names as $name) {
            if (!$this->table->has_column($name)) {
                error_log('Tabulon: the page names the column "' . $name . '", which the table ' . $this->table->sql_name()
                    . ' does not have; the page leaves it out. Remove or rename it in the page\'s settings.');
            }
        }
    }

    private function settings()
    {
        $labels = is_array($this->labels) ? $this->labels : array();
        // No control for what this visitor may not do, nor for a view that takes no change: the listing leaves out a
        // control whose label is empty.
        $unchangeable = $this->table !== null && $this->table->is_unchangeable_view();
        foreach (array('add_record' => 'add', 'edit' => 'edit', 'delete' => 'delete') as $label => $action) {
            if (!$this->access->may($action) || $unchangeable) {
                $labels[$label] = '';
            }
        }
        return array(
            'fields' => $this->fields(),
            'filter' => $this->filter(),
            'access' => $this->access,
            'labels' => $labels,
            'per_page' => $this->finding->page_size(),
            'finding' => $this->finding,
            'bulk_delete' => (bool)$this->bulk_delete,
            'undo_seconds' => $this->undo_seconds(),
            'export' => (bool)$this->allow_export,
            'lookups' => $this->related,
            'phone_cards' => (bool)$this->phone_cards,
        );
    }

    // The fields as the page code gave them; on a page whose options are values of their own, each field says so
    // to TabulonRecordForm::options().
    private function fields()
    {
        $fields = is_array($this->mysql_fields) ? $this->mysql_fields : array();
        if ($this->option_texts === false) {
            foreach ($fields as $name => $field) {
                if (is_array($field)) {
                    $fields[$name]['plain_options'] = true;
                }
            }
        }
        return $fields;
    }

    private function filter()
    {
        return TabulonHtml::text($this->mysql_filter);
    }
}
