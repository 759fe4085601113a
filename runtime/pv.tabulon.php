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

    private $number = 1;
    private $db;
    private $request;
    private $table;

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

        echo $this->alert;
        echo $this->content;
        if ($this->db !== null) {
            $this->db->close();
            $this->db = null;
        }
        $this->mysql_link = null;
    }

    private function render_view()
    {
        $this->db = TabulonDatabase::connect(TabulonHtml::text($this->mysql_host), TabulonHtml::text($this->mysql_user),
            TabulonHtml::text($this->mysql_pass), TabulonHtml::text($this->mysql_database));
        if (!$this->db->ok()) {
            $error = $this->db->connect_error();
            $this->db = null;
            $this->fail_unreachable('cannot connect to the database: ', $error);
            return;
        }
        $this->mysql_link = $this->db->link();
        $this->request = new TabulonRequest($this->number, $this->fields());
        $this->table = new TabulonTable($this->db, TabulonHtml::text($this->mysql_table),
            TabulonHtml::text($this->mysql_primary_key));

        $this->action = $this->request->action();
        $this->query = $this->request->query();
        $this->sort = $this->request->sort_column();
        $this->sort_order = $this->request->sort_order();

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
    }

    public function ShowRecords()
    {
        $key = $this->alert_key();
        $pending = isset($_SESSION[$key]) ? TabulonHtml::text($_SESSION[$key]) : '';
        if ($pending !== '') {
            // The alert reports a save: on a cluster the listing must see it, whichever node took the write.
            $this->db->sync_reads();
        }
        $listing = new TabulonListing($this->db, $this->table, $this->request, $this->settings());
        $this->content = $listing->render();
        // Taken only now: a listing whose server went away (TabulonUnreachable) leaves it for the next one.
        $_SESSION[$key] = '';
        $this->alert .= $pending . ($pending !== '' ? TabulonHtml::focus_alert_script() : '') . $listing->alert();
    }

    public function EditRecord()
    {
        $form = new TabulonRecordForm($this->db, $this->table, $this->request, $this->settings());
        if ($this->action === 'edit') {
            $found = $this->table->read_record($this->request->get('id'), $this->filter(), $this->fields());
            if ($found['error'] !== '') {
                // Without the record there is nothing to edit: an empty form would only post nothing.
                $this->alert .= TabulonHtml::danger_alert('MySQL Error: ' . $found['error']);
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
            if ($this->request->is_same_origin() && $this->request->is_post() && $this->request->posted() !== null) {
                // The page's own form with an old token (the session ran out): the visitor keeps what they typed.
                $this->alert .= TabulonHtml::danger_alert($refusal) . TabulonHtml::focus_alert_script();
                $this->content = $form->posted_form(null);
            } else {
                $this->finish_change(TabulonHtml::danger_alert($refusal));
            }
            return;
        }
        $saving = new TabulonSaving($this->db, $this->table, $this->request, $this->settings());
        $outcome = $saving->save();
        if ($outcome['saved']) {
            $this->finish_change($outcome['alert']);
            return;
        }
        // A save that did not happen shows the form again with what the visitor typed, the focus on why.
        $this->alert .= $outcome['alert'] . TabulonHtml::focus_alert_script();
        $this->content = $form->posted_form($outcome['current']);
    }

    public function DeleteRecord()
    {
        $refusal = $this->request->refusal();
        if ($refusal !== '') {
            $this->finish_change(TabulonHtml::danger_alert($refusal));
            return;
        }
        $saving = new TabulonSaving($this->db, $this->table, $this->request, $this->settings());
        $this->finish_change($saving->delete());
    }

    // A change ends with its alert waiting in the session and a move to the listing the visitor came from,
    // which replaces the post in the history: reload and Back never send it again.
    private function finish_change($alert)
    {
        $key = $this->alert_key();
        $pending = isset($_SESSION[$key]) ? TabulonHtml::text($_SESSION[$key]) : '';
        $_SESSION[$key] = $alert . $pending;
        $this->content = '';
        echo TabulonHtml::redirect_script($this->request->listing_address(false));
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
        $this->alert = TabulonHtml::danger_alert($outcome_unknown
            ? 'The connection to the data was lost while the change was being stored, so it may or may not have been'
              . ' stored. Please look at the record before you change it again.'
            : 'The data cannot be reached at the moment. Please try again later.');
        $this->content = '';
    }

    private function settings()
    {
        return array(
            'fields' => $this->fields(),
            'filter' => $this->filter(),
            'labels' => is_array($this->labels) ? $this->labels : array(),
            'per_page' => (int)$this->items_per_page < 1 ? 10 : (int)$this->items_per_page,
        );
    }

    private function fields()
    {
        return is_array($this->mysql_fields) ? $this->mysql_fields : array();
    }

    private function filter()
    {
        return TabulonHtml::text($this->mysql_filter);
    }
}

// Keeps the host page's error handler and mysqli's reporting out of the runtime's way while it runs: the runtime
// checks every result itself, and a handler that throws must not turn a refused statement into an uncaught error.
class TabulonErrorGuard
{
    private $report_mode;

    public function __construct()
    {
        $driver = new mysqli_driver();
        $this->report_mode = $driver->report_mode;
        mysqli_report(MYSQLI_REPORT_OFF);
        set_error_handler(array($this, 'pass_on'));
    }

    // PHP's own handling goes on (the log, and "@" where the runtime silences a call it checks itself).
    public function pass_on()
    {
        return false;
    }

    public function release()
    {
        restore_error_handler();
        mysqli_report($this->report_mode);
    }
}

// Text into markup, attributes, addresses and scripts.
class TabulonHtml
{
    // A request value that came as a list (name[]=...) counts as empty.
    public static function text($value)
    {
        return is_array($value) || is_object($value) || $value === null ? '' : (string)$value;
    }

    // Element text and attribute values.
    public static function escape($text)
    {
        return htmlspecialchars($text, ENT_QUOTES | ENT_SUBSTITUTE, 'UTF-8');
    }

    // The value attribute of a text input, as the form has always written it.
    public static function entities($text)
    {
        return htmlentities($text, ENT_QUOTES | ENT_SUBSTITUTE, 'UTF-8');
    }

    // $text as the inside of a single-quoted script string; "<" as \x3C, so that "</script" cannot end the element.
    public static function js_literal($text)
    {
        return str_replace(array('\\', "'", '<', "\n", "\r", "\xE2\x80\xA8", "\xE2\x80\xA9"),
            array('\\\\', "\\'", '\\x3C', '\\n', '\\r', '\\u2028', '\\u2029'), $text);
    }

    // An address in a script string inside an event handler attribute: escaped for the string, then for HTML.
    public static function handler_address($address)
    {
        return self::escape(self::js_literal($address));
    }

    // Inside a script element nothing is HTML-decoded, so the address is escaped for a script string only.
    public static function redirect_script($address)
    {
        return "<script>window.location.replace('" . self::js_literal($address) . "')</script>";
    }

    // After a save or a delete the keyboard and the screen reader go to its alert, the first of the object's.
    public static function focus_alert_script()
    {
        return "<script>(function(){var a=document.currentScript.parentNode.querySelector('.alert');"
            . "if(a){a.setAttribute('tabindex','-1');a.focus();}})()</script>\n";
    }

    // A title as an attribute's plain text: its markup left out.
    public static function plain_attribute($markup)
    {
        return self::escape(html_entity_decode(strip_tags($markup), ENT_QUOTES, 'UTF-8'));
    }

    // The first $bytes bytes of $text, less a UTF-8 character that would cross the limit.
    public static function cut_utf8($text, $bytes)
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

    // Bytes as text that survives any form control or address: base64 with the address-safe alphabet.
    public static function encode_bytes($bytes)
    {
        return rtrim(strtr(base64_encode($bytes), '+/', '-_'), '=');
    }

    // The bytes of encode_bytes(), or null for text that it cannot have written.
    public static function decode_bytes($text)
    {
        if (!preg_match('/^[A-Za-z0-9_-]*\z/', $text) || strlen($text) % 4 === 1) {
            return null;
        }
        $bytes = base64_decode(strtr($text, '-_', '+/'), true);
        return $bytes === false ? null : $bytes;
    }

    public static function success_alert($text)
    {
        return '<div class="alert alert-success alert-dismissible fade show" role="alert">' . $text . self::close_button()
            . "</div>\n";
    }

    // $text may hold request values (the database quotes them in its messages), so it is escaped as element text.
    public static function danger_alert($text)
    {
        return '<div class="alert alert-danger alert-dismissible fade show" role="alert">'
            . htmlspecialchars($text, ENT_NOQUOTES | ENT_SUBSTITUTE, 'UTF-8') . self::close_button() . "</div>\n";
    }

    private static function close_button()
    {
        return '<button type="button" class="close" data-dismiss="alert" aria-label="Close"><span aria-hidden="true">'
            . '&times;</span></button>';
    }

    // The texts compared in constant time, so that a token cannot be guessed from how fast a wrong one fails.
    public static function same_secret($known, $given)
    {
        if (function_exists('hash_equals')) {
            return hash_equals($known, $given);
        }
        if (strlen($known) !== strlen($given)) {
            return false;
        }
        $difference = 0;
        for ($i = 0; $i < strlen($known); $i++) {
            $difference |= ord($known[$i]) ^ ord($given[$i]);
        }
        return $difference === 0;
    }
}

// A statement the server could not run because it is gone or not ready for statements (a cluster node that is
// joining, desynced or refusing queries): nothing on the page can be read or written, and the request ends with
// the page's error alert, not with an empty form or listing.
class TabulonUnreachable extends Exception
{
    // The connection went during a COMMIT (or a change made on its own), which may have been stored.
    public $outcome_unknown;

    public function __construct($message, $outcome_unknown)
    {
        parent::__construct($message);
        $this->outcome_unknown = $outcome_unknown;
    }
}

// One connection to the server. Statements go as text with every value written as an escaped literal, so that
// each costs one round trip; results are arrays.
class TabulonDatabase
{
    // MySQL's deadlock, which a Galera cluster also gives when another node's write certified first.
    const DEADLOCK = 1213;
    // "Unsafe statement written to the binary log": a note about replication, not about the value written.
    const UNSAFE_FOR_BINLOG = 1592;
    // Errors that say the server, not the statement, failed: a Galera node not ready for statements ("WSREP has not
    // yet prepared node for application use"), a server shutting down, a connection killed, gone or lost.
    private static $unreachable = array(1047, 1053, 1927, 2006, 2013, 4031);

    private $link;
    private $connect_error = '';

    public static function connect($host, $user, $password, $database)
    {
        $db = new TabulonDatabase();
        $link = mysqli_init();
        if (!$link) {
            $db->connect_error = 'mysqli_init failed';
            return $db;
        }
        // The character set goes with the handshake: no statement of its own. utf8mb4 keeps characters beyond
        // three bytes intact, where "utf8" would turn them into "?".
        mysqli_options($link, MYSQLI_SET_CHARSET_NAME, 'utf8mb4');
        // Found rows instead of changed rows, so that an update reports whether its key matched at all.
        $connected = false;
        try {
            $connected = @mysqli_real_connect($link, $host, $user, $password, $database, null, null, MYSQLI_CLIENT_FOUND_ROWS);
        } catch (Exception $e) {
            $db->connect_error = $e->getMessage();
        }
        if (!$connected) {
            if ($db->connect_error === '') {
                $db->connect_error = (string)mysqli_connect_error();
            }
            return $db;
        }
        if (mysqli_get_server_version($link) < 50503) {
            mysqli_set_charset($link, 'utf8');
        }
        $db->link = $link;
        return $db;
    }

    public function ok()
    {
        return $this->link !== null;
    }

    public function connect_error()
    {
        return $this->connect_error;
    }

    public function link()
    {
        return $this->link;
    }

    public function close()
    {
        mysqli_close($this->link);
        $this->link = null;
    }

    // Runs one statement. The result has 'ok', 'errno', 'error', 'rows' (lists of values in select order, null for
    // NULL), 'affected', 'insert_id' and 'warnings' (array(code, text) pairs, without replication notes). A server
    // that is gone or not ready throws TabulonUnreachable; $stores says the statement may store a change on its
    // own (a COMMIT, a change outside a transaction), whose outcome is then unknown.
    public function query($sql, $stores = false)
    {
        $result = array('ok' => false, 'errno' => 0, 'error' => '', 'rows' => array(), 'affected' => 0, 'insert_id' => 0,
            'warnings' => array());
        $answer = false;
        try {
            $answer = mysqli_query($this->link, $sql);
        } catch (Exception $e) {
            $answer = false;
        }
        if ($answer === false) {
            $result['errno'] = mysqli_errno($this->link);
            $result['error'] = mysqli_error($this->link);
            if ($result['error'] === '') {
                $result['error'] = 'The database did not answer.';
            }
            if (in_array($result['errno'], self::$unreachable, true)) {
                throw new TabulonUnreachable($result['errno'] . ' ' . $result['error'], $stores
                    && $result['errno'] !== 1047);
            }
            return $result;
        }
        $result['ok'] = true;
        if ($answer instanceof mysqli_result) {
            while ($row = mysqli_fetch_row($answer)) {
                $result['rows'][] = $row;
            }
            mysqli_free_result($answer);
        } else {
            $result['affected'] = mysqli_affected_rows($this->link);
            $result['insert_id'] = mysqli_insert_id($this->link);
        }
        if (mysqli_warning_count($this->link) > 0) {
            $result['warnings'] = $this->warnings();
        }
        return $result;
    }

    private function warnings()
    {
        $warnings = array();
        $answer = mysqli_query($this->link, 'SHOW WARNINGS');
        if (!$answer) {
            return array(array(0, 'The database changed a value.'));
        }
        while ($row = mysqli_fetch_row($answer)) {
            if ((int)$row[1] !== self::UNSAFE_FOR_BINLOG) {
                $warnings[] = array((int)$row[1], (string)$row[2]);
            }
        }
        mysqli_free_result($answer);
        return $warnings;
    }

    // On a Galera node, the next reads wait until the node has applied every write the cluster took before them.
    // Elsewhere the variable means nothing or does not exist, and the statement's failure is of no concern.
    public function sync_reads()
    {
        $this->query('SET SESSION wsrep_sync_wait = 1');
    }

    public function text_literal($text)
    {
        return "'" . mysqli_real_escape_string($this->link, $text) . "'";
    }

    // Bytes of any kind as a literal that keeps them: a hexadecimal string, binary.
    public static function bytes_literal($bytes)
    {
        return "X'" . bin2hex($bytes) . "'";
    }

    public static function name($name)
    {
        return '`' . str_replace('`', '``', $name) . '`';
    }

    // A whole number in $text as an SQL number: within BIGINT's range, signed or unsigned; null for anything else.
    public static function integer_literal($text)
    {
        if (!preg_match('/^([+-]?)0*([0-9]+)\z/', $text, $match)) {
            return null;
        }
        $negative = $match[1] === '-' && $match[2] !== '0';
        $digits = $match[2];
        $limit = $negative ? '9223372036854775808' : '18446744073709551615';
        if (strlen($digits) > 20 || (strlen($digits) === 20 && strcmp($digits, $limit) > 0)
            || ($negative && strlen($digits) === 19 && strcmp($digits, $limit) > 0)) {
            return null;
        }
        return ($negative ? '-' : '') . $digits;
    }
}

// What the browser sent: the view, the listing's place (entry, sort, search), the record's key, the posted form
// read within bounds, and whether a change may come from where it came.
class TabulonRequest
{
    // The runtime's own names in links and forms; every other posted name must be a configured field.
    const OBJECT = 'tabulon';
    const TOKEN = 'tabulon_token';
    const KEY = 'tabulon_key';
    const SHOWN = 'tabulon_shown';

    private $number;
    private $fields;
    private $mine;
    private $posted;
    private $posted_problem = '';

    public function __construct($number, $fields)
    {
        $this->number = $number;
        $this->fields = $fields;
        $named = isset($_GET[self::OBJECT]) ? TabulonHtml::text($_GET[self::OBJECT]) : '';
        if ($named === '' && $this->is_post()) {
            $form = $this->posted();
            $named = isset($form[self::OBJECT]) ? $form[self::OBJECT] : '';
        }
        $this->mine = $named === '' ? $number === 1 : $named === (string)$number;
    }

    public function number()
    {
        return $this->number;
    }

    // A query-string value, for this object only: another object's links leave it at its first page.
    public function get($name)
    {
        return $this->mine && isset($_GET[$name]) ? TabulonHtml::text($_GET[$name]) : '';
    }

    public function action()
    {
        if (!$this->mine) {
            return '';
        }
        if (isset($_GET['action'])) {
            return TabulonHtml::text($_GET['action']);
        }
        if ($this->is_post()) {
            $form = $this->posted();
            // A body beyond the bounds is not read at all: it is answered as a refused change.
            if ($form === null) {
                return 'save';
            }
            return isset($form['action']) ? $form['action'] : '';
        }
        return '';
    }

    public function query()
    {
        return $this->get('q');
    }

    public function sort_column()
    {
        $sort = $this->split($this->get('sort'));
        return $sort[0];
    }

    public function sort_order()
    {
        $sort = $this->split($this->get('sort'));
        $pieces = explode(':', $sort[1]);
        return strtoupper($pieces[0]);
    }

    // The search column and value of "q": the value is everything after the column's colon, colons included.
    public function search()
    {
        return $this->split($this->query());
    }

    // The column and the rest of "q" or "sort": the text before the first colon names the column, unless a
    // configured column whose name holds a colon begins the text.
    private function split($text)
    {
        $colon = strpos($text, ':');
        $column = $colon === false ? $text : substr($text, 0, $colon);
        if (!isset($this->fields[$column])) {
            foreach ($this->fields as $name => $field) {
                $name = (string)$name;
                if (strpos($name, ':') !== false && strpos($text, $name . ':') === 0) {
                    $column = $name;
                    $colon = strlen($name);
                    break;
                }
            }
        }
        return array($column, $colon === false ? '' : (string)substr($text, $colon + 1));
    }

    // "entry" as an optional sign and the leading digits, never below 0 and never so large that a page after it
    // would overflow.
    public function entry($per_page)
    {
        $entry = 0;
        if (preg_match('/^[ \t\n\r\v\f]*([+-]?[0-9]+)/', $this->get('entry'), $match)) {
            $entry = (int)$match[1];
        }
        $entry = max(0, min($entry, (int)(PHP_INT_MAX / 4)));
        // A hand-written offset inside a page shows that page.
        return $entry - $entry % $per_page;
    }

    // The listing's own address with its place: entry, sort and search as this request has them. $link_form keeps
    // the parameters as the listing's links write them, with "sort=:" when there is none.
    public function listing_address($link_form, $entry = null)
    {
        $params = array();
        $entry_text = $entry === null ? $this->get('entry') : (string)$entry;
        $sort = $this->get('sort');
        $q = $this->get('q');
        if ($entry_text !== '' && $entry_text !== '0') {
            $params[] = 'entry=' . urlencode($entry_text);
        }
        $split = $this->split($sort);
        if ($split[0] !== '') {
            $params[] = 'sort=' . urlencode($split[0]) . ':' . urlencode($this->sort_order());
        }
        if ($q !== '') {
            $params[] = 'q=' . urlencode($q);
        }
        if ($this->number !== 1) {
            $params[] = self::OBJECT . '=' . $this->number;
        }
        $script = self::script_name();
        return count($params) === 0 ? $script : $script . '?' . implode('&', $params);
    }

    // "&tabulon=N" for the links of every object after the first; the first keeps the links it always had.
    public function object_param()
    {
        return $this->number === 1 ? '' : '&' . self::OBJECT . '=' . $this->number;
    }

    public static function script_name()
    {
        return isset($_SERVER['SCRIPT_NAME']) ? TabulonHtml::text($_SERVER['SCRIPT_NAME']) : '';
    }

    public function is_post()
    {
        return isset($_SERVER['REQUEST_METHOD']) && strtoupper($_SERVER['REQUEST_METHOD']) === 'POST';
    }

    // Why a change must not happen, or '' when it may: it must be a post of this page's own origin that carries
    // this session's token.
    public function refusal()
    {
        if (!$this->is_post() || !$this->is_same_origin()) {
            return 'A request from another site was refused; nothing was changed.';
        }
        if ($this->posted_problem !== '' || $this->posted() === null) {
            return $this->posted_problem;
        }
        $form = $this->posted();
        $given = isset($form[self::TOKEN]) ? $form[self::TOKEN] : '';
        $known = isset($_SESSION[self::TOKEN]) ? TabulonHtml::text($_SESSION[self::TOKEN]) : '';
        if ($known === '' || !TabulonHtml::same_secret($known, $given)) {
            return 'This form has expired or did not come from this page; nothing was changed. Please try again.';
        }
        return '';
    }

    // Browsers mark a request that another site started with Sec-Fetch-Site, and name the page that sent it in
    // Origin or Referer; when they say anything, it must be this page's own scheme, host and port.
    public function is_same_origin()
    {
        if (isset($_SERVER['HTTP_SEC_FETCH_SITE']) && strtolower($_SERVER['HTTP_SEC_FETCH_SITE']) !== 'same-origin') {
            return false;
        }
        $own = self::own_origin();
        if (isset($_SERVER['HTTP_ORIGIN'])) {
            return $own !== null && self::origin_of((string)$_SERVER['HTTP_ORIGIN']) === $own;
        }
        if (isset($_SERVER['HTTP_REFERER'])) {
            return $own !== null && self::origin_of((string)$_SERVER['HTTP_REFERER']) === $own;
        }
        return true;
    }

    private static function own_origin()
    {
        if (!isset($_SERVER['HTTP_HOST'])) {
            return null;
        }
        $https = !empty($_SERVER['HTTPS']) && strtolower((string)$_SERVER['HTTPS']) !== 'off';
        // A proxy in front that ends TLS says so; a browser cannot set this header on another site's request.
        if (isset($_SERVER['HTTP_X_FORWARDED_PROTO'])) {
            $https = strtolower(trim(strtok((string)$_SERVER['HTTP_X_FORWARDED_PROTO'], ','))) === 'https';
        }
        $host = (string)$_SERVER['HTTP_HOST'];
        // Some web servers pass the host without its port (nginx's $host does): the port the request came to is then
        // SERVER_PORT, unless a proxy in front took it, whose own port is the scheme's.
        if (!preg_match('/:[0-9]+\z/', $host) && isset($_SERVER['SERVER_PORT']) && !isset($_SERVER['HTTP_X_FORWARDED_PROTO'])) {
            $host .= ':' . (int)$_SERVER['SERVER_PORT'];
        }
        return self::origin_of(($https ? 'https' : 'http') . '://' . $host);
    }

    // "scheme://host:port" with the port always written, or null for an address without scheme or host.
    private static function origin_of($address)
    {
        $parts = parse_url($address);
        if (!is_array($parts) || !isset($parts['scheme']) || !isset($parts['host'])) {
            return null;
        }
        $scheme = strtolower($parts['scheme']);
        $port = isset($parts['port']) ? (int)$parts['port'] : ($scheme === 'https' ? 443 : ($scheme === 'http' ? 80 : 0));
        return $scheme . '://' . strtolower($parts['host']) . ':' . $port;
    }

    // This session's token for the forms the page prints; made once a session.
    public static function token()
    {
        if (!isset($_SESSION[self::TOKEN]) || !is_string($_SESSION[self::TOKEN]) || strlen($_SESSION[self::TOKEN]) < 32) {
            $_SESSION[self::TOKEN] = bin2hex(self::system_random(16));
        }
        return $_SESSION[self::TOKEN];
    }

    // From the system's source of randomness: OpenSSL's, else the kernel's.
    private static function system_random($count)
    {
        if (function_exists('openssl_random_pseudo_bytes')) {
            $strong = false;
            $bytes = openssl_random_pseudo_bytes($count, $strong);
            if (is_string($bytes) && strlen($bytes) === $count && $strong) {
                return $bytes;
            }
        }
        $source = @fopen('/dev/urandom', 'rb');
        $bytes = $source ? fread($source, $count) : false;
        if ($source) {
            fclose($source);
        }
        if (!is_string($bytes) || strlen($bytes) !== $count) {
            throw new RuntimeException('no source of random bytes for the form token');
        }
        return $bytes;
    }

    // A posted value, or null when the post does not carry it (a list, name[]=..., counts as not carried).
    public function posted_value($name)
    {
        $form = $this->posted();
        return $form !== null && isset($form[$name]) ? $form[$name] : null;
    }

    public function posted_has($name)
    {
        $form = $this->posted();
        return $form !== null && array_key_exists($name, $form);
    }

    // The posted form: name => value for the configured fields and the runtime's own names only, with the names as
    // the browser wrote them (PHP turns a space, a dot or an unclosed "[" of a name into "_" in $_POST, so "first
    // name" would miss its column). The body is read once, within post_max_size and max_input_vars; null when it
    // is beyond them.
    public function posted()
    {
        if ($this->posted !== null || $this->posted_problem !== '') {
            return $this->posted;
        }
        $this->posted = array();
        if (!$this->is_post()) {
            return $this->posted;
        }
        $limit = self::ini_bytes('post_max_size');
        if ($limit > 0 && isset($_SERVER['CONTENT_LENGTH']) && (float)$_SERVER['CONTENT_LENGTH'] > $limit) {
            return $this->refuse_post('The form is larger than this server takes; nothing was saved.');
        }
        $type = isset($_SERVER['CONTENT_TYPE']) ? strtolower(trim(strtok((string)$_SERVER['CONTENT_TYPE'], ';'))) : '';
        $body = $type === 'application/x-www-form-urlencoded' ? file_get_contents('php://input') : false;
        $max_vars = (int)ini_get('max_input_vars');
        $max_vars = $max_vars > 0 ? $max_vars : 1000;
        if (!is_string($body)) {
            if (is_array($_POST) && count($_POST) > $max_vars) {
                return $this->refuse_post('The form has more fields than this server takes; nothing was saved.');
            }
            foreach (is_array($_POST) ? $_POST : array() as $name => $value) {
                if ($this->is_kept((string)$name) && is_string($value)) {
                    $this->posted[(string)$name] = $value;
                }
            }
            return $this->posted;
        }
        if ($limit > 0 && strlen($body) > $limit) {
            return $this->refuse_post('The form is larger than this server takes; nothing was saved.');
        }
        // Pair by pair without splitting the whole body: only the names the page knows are kept, so a body of
        // many names costs one pass and no large array. As in $_POST, a name posted twice keeps its last value,
        // and a name with "[" is a list, which no field takes.
        $count = 0;
        $at = 0;
        $length = strlen($body);
        while ($at <= $length) {
            $end = strpos($body, '&', $at);
            if ($end === false) {
                $end = $length;
            }
            if ($end > $at) {
                if (++$count > $max_vars) {
                    return $this->refuse_post('The form has more fields than this server takes; nothing was saved.');
                }
                $equals = strpos($body, '=', $at);
                $name_end = $equals === false || $equals > $end ? $end : $equals;
                $name = urldecode(substr($body, $at, $name_end - $at));
                if ($this->is_kept($name)) {
                    $this->posted[$name] = $name_end < $end ? urldecode(substr($body, $name_end + 1, $end - $name_end - 1)) : '';
                }
            }
            $at = $end + 1;
        }
        return $this->posted;
    }

    private function refuse_post($problem)
    {
        $this->posted = null;
        $this->posted_problem = $problem;
        return null;
    }

    private function is_kept($name)
    {
        return isset($this->fields[$name]) || in_array($name, array('action', 'editrecord', self::OBJECT, self::TOKEN,
                self::KEY, self::SHOWN), true);
    }

    private static function ini_bytes($setting)
    {
        $value = trim((string)ini_get($setting));
        if ($value === '') {
            return 0;
        }
        $number = (float)$value;
        switch (strtolower(substr($value, -1))) {
            case 'g':
                $number *= 1024;
                // no break
            case 'm':
                $number *= 1024;
                // no break
            case 'k':
                $number *= 1024;
        }
        return $number;
    }
}

// The table as the database describes it: its columns with their kinds, and how its key is made and matched.
class TabulonTable
{
    private $db;
    private $name;
    private $key;
    private $columns;
    private $error = '';

    public function __construct($db, $name, $key)
    {
        $this->db = $db;
        $this->name = $name;
        $this->key = $key;
    }

    public function sql_name()
    {
        return TabulonDatabase::name($this->name);
    }

    public function key()
    {
        return $this->key;
    }

    // The database's error when it could not describe the table, '' otherwise.
    public function error()
    {
        $this->columns();
        return $this->error;
    }

    // name => array('type' (the base type), 'full_type', 'nullable', 'default', 'auto', 'character', 'binary',
    // 'integer', 'bit', 'number', 'unsigned', 'key' (PRI, UNI, MUL or '')), in the table's order; asked once.
    public function columns()
    {
        if ($this->columns !== null) {
            return $this->columns;
        }
        $this->columns = array();
        $found = $this->db->query('SHOW COLUMNS FROM ' . $this->sql_name());
        if (!$found['ok']) {
            $this->error = $found['error'];
            return $this->columns;
        }
        foreach ($found['rows'] as $row) {
            $full = strtolower((string)$row[1]);
            $base = preg_match('/^[a-z]+/', $full, $match) ? $match[0] : '';
            $this->columns[(string)$row[0]] = array(
                'type' => $base,
                'full_type' => $full,
                'nullable' => $row[2] === 'YES',
                'key' => (string)$row[3],
                'default' => $row[4],
                'auto' => stripos((string)$row[5], 'auto_increment') !== false,
                'character' => in_array($base, array('char', 'varchar', 'tinytext', 'text', 'mediumtext', 'longtext', 'enum',
                    'set', 'json'), true),
                'binary' => in_array($base, array('binary', 'varbinary', 'tinyblob', 'blob', 'mediumblob', 'longblob',
                    'geometry', 'point', 'linestring', 'polygon', 'multipoint', 'multilinestring', 'multipolygon',
                    'geometrycollection'), true),
                'integer' => in_array($base, array('tinyint', 'smallint', 'mediumint', 'int', 'integer', 'bigint'), true),
                'bit' => $base === 'bit',
                'number' => in_array($base, array('tinyint', 'smallint', 'mediumint', 'int', 'integer', 'bigint', 'decimal',
                    'numeric', 'float', 'double', 'real'), true),
                'unsigned' => strpos($full, 'unsigned') !== false,
            );
        }
        return $this->columns;
    }

    public function column($name)
    {
        $columns = $this->columns();
        return isset($columns[$name]) ? $columns[$name] : null;
    }

    public function has_column($name)
    {
        return $this->column($name) !== null;
    }

    // How a new record gets its key: 'auto' (AUTO_INCREMENT), 'default' (the column's default, such as UUID()) or
    // 'typed' (the visitor types it).
    public function key_source()
    {
        $column = $this->column($this->key);
        if ($column === null || $column['auto']) {
            return 'auto';
        }
        return $column['default'] !== null ? 'default' : 'typed';
    }

    // Whether no two rows can share a key: the key is the table's one-column primary key or a unique column.
    public function key_is_unique()
    {
        $column = $this->column($this->key);
        if ($column === null) {
            return false;
        }
        if ($column['key'] === 'UNI') {
            return true;
        }
        if ($column['key'] !== 'PRI') {
            return false;
        }
        $primary = 0;
        foreach ($this->columns() as $other) {
            $primary += $other['key'] === 'PRI' ? 1 : 0;
        }
        return $primary === 1;
    }

    // The column as a select expression that reads what the page shows: BIT as its number (its bytes would not
    // show), long text and bytes cut in the database when $cut is given, so a large value never reaches PHP.
    public function select_expression($name, $cut = 0)
    {
        $column = $this->column($name);
        $sql = TabulonDatabase::name($name);
        if ($column !== null && $column['bit']) {
            return 'CAST(' . $sql . ' AS UNSIGNED)';
        }
        if ($cut > 0 && $column !== null && ($column['character'] || $column['binary'])) {
            return 'LEFT(' . $sql . ', ' . (int)$cut . ')';
        }
        return $sql;
    }

    // A value as the literal for column $name: whole numbers unquoted for integer and BIT columns (MySQL reads
    // text for a BIT column as bytes, so an unticked box's "0" would not fit BIT(1)), bytes that are no UTF-8 text
    // as a hexadecimal literal, the rest as quoted text.
    public function literal($name, $value)
    {
        $column = $this->column($name);
        if ($column !== null && ($column['integer'] || $column['bit'])) {
            $number = TabulonDatabase::integer_literal($value);
            if ($number !== null) {
                return $number;
            }
        }
        if (($column !== null && $column['binary']) || !preg_match('//u', $value)) {
            return TabulonDatabase::bytes_literal($value);
        }
        return $this->db->text_literal($value);
    }

    // The condition that finds the record with key $id exactly, byte for byte: trailing blanks and letter case
    // count, and a key that is no integer matches nothing on an integer key (MySQL would find row 2 for "2abc").
    public function key_condition($id)
    {
        $column = $this->column($this->key);
        $name = TabulonDatabase::name($this->key);
        if ($column !== null && $column['integer']) {
            $number = TabulonDatabase::integer_literal($id);
            return $number === null ? '0' : $name . ' = ' . $number;
        }
        if ($column !== null && $column['binary']) {
            return $name . ' = ' . TabulonDatabase::bytes_literal($id);
        }
        if ($column !== null && $column['character']) {
            if (!preg_match('//u', $id)) {
                return '0';
            }
            // The first comparison finds the row by the index, the second makes the match exact.
            $literal = $this->db->text_literal($id);
            return $name . ' = ' . $literal . ' AND BINARY ' . $name . ' = ' . $literal;
        }
        return $name . ' = ' . $this->db->text_literal($id);
    }

    // " WHERE ..." for the conditions and the page's filter, or nothing when there are none. The filter is put in
    // parentheses so that an OR in it cannot widen the other conditions.
    public static function where($conditions, $filter)
    {
        if ($filter !== '') {
            $conditions[] = count($conditions) > 0 ? '(' . $filter . ')' : $filter;
        }
        return count($conditions) > 0 ? ' WHERE ' . implode(' AND ', $conditions) : '';
    }

    // The record with key $id inside the filter: array('row' => column => value for the key and the configured
    // fields that are columns, or null when there is none; 'error'). $lock reads it for update.
    public function read_record($id, $filter, $fields, $lock = false)
    {
        $names = $this->record_columns($fields);
        $expressions = array();
        foreach ($names as $name) {
            $expressions[] = $this->select_expression($name);
        }
        $found = $this->db->query('SELECT ' . implode(', ', $expressions) . ' FROM ' . $this->sql_name()
            . self::where(array($this->key_condition($id)), $filter) . ' LIMIT 1' . ($lock ? ' FOR UPDATE' : ''));
        if (!$found['ok']) {
            return array('row' => null, 'error' => $found['error'], 'errno' => $found['errno']);
        }
        if (count($found['rows']) === 0) {
            return array('row' => null, 'error' => '', 'errno' => 0);
        }
        return array('row' => array_combine($names, $found['rows'][0]), 'error' => '', 'errno' => 0);
    }

    // The key and the configured fields that are columns of the table, in the configured order.
    public function record_columns($fields)
    {
        $names = array();
        if ($this->has_column($this->key)) {
            $names[] = $this->key;
        }
        foreach ($fields as $name => $field) {
            $name = (string)$name;
            if ($name !== $this->key && $this->has_column($name)) {
                $names[] = $name;
            }
        }
        return $names;
    }
}

// What the listing, the record form and the saving share: the connection, the table, the request and the
// designer's settings, with the texts they read from them.
abstract class TabulonPart
{
    protected $db;
    protected $table;
    protected $request;
    protected $fields;
    protected $filter;
    protected $labels;
    protected $per_page;

    public function __construct($db, $table, $request, $settings)
    {
        $this->db = $db;
        $this->table = $table;
        $this->request = $request;
        $this->fields = $settings['fields'];
        $this->filter = $settings['filter'];
        $this->labels = $settings['labels'];
        $this->per_page = $settings['per_page'];
    }

    // A label of the designer's, '' when it has none.
    protected function label($name)
    {
        return isset($this->labels[$name]) ? TabulonHtml::text($this->labels[$name]) : '';
    }

    // A field's title, '' when it has none.
    protected function field_title($name)
    {
        return isset($this->fields[$name]['title']) ? TabulonHtml::text($this->fields[$name]['title']) : '';
    }
}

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
            $this->alert .= TabulonHtml::danger_alert('MySQL Error: ' . $this->table->error());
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
                // "%" and "_" keep their meaning.
                $conditions[] = TabulonDatabase::name($search_column) . ' LIKE '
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
                $this->alert .= TabulonHtml::danger_alert('MySQL Error: ' . $page['error']);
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

// The record form: empty for a new record, the stored row for an edit, or what the visitor posted when a save
// did not happen. It carries the record's key as bytes and what it showed of each field, so that the save
// writes only what the visitor changed.
class TabulonRecordForm extends TabulonPart
{
    public function new_form()
    {
        $values = array();
        foreach ($this->fields as $name => $field) {
            $values[(string)$name] = '';
        }
        return $this->form(false, $values, null, '');
    }

    // $row: column => stored value, or null for a key that has no row inside the filter.
    public function edit_form($row)
    {
        if ($row === null) {
            return $this->form(true, array(), null, '');
        }
        $key = $this->table->key();
        return $this->form(true, $row, $row, isset($row[$key]) ? (string)$row[$key] : '');
    }

    // The form again with the posted values. $current, when given, is the stored row the form now stands for (after
    // a conflict the visitor has seen the stored values, and saving again keeps theirs).
    public function posted_form($current)
    {
        $editing = $this->request->posted_has('editrecord');
        $values = array();
        foreach ($this->fields as $name => $field) {
            $name = (string)$name;
            if ($editing && !$this->table->has_column($name)) {
                continue;
            }
            $posted = $this->request->posted_value($name);
            if ($posted !== null) {
                $values[$name] = $posted;
            } elseif (TabulonRecordForm::field_type($field) === 'checkbox') {
                $values[$name] = '0';
            } elseif ($current !== null && array_key_exists($name, $current)) {
                $values[$name] = $current[$name];
            } else {
                $values[$name] = '';
            }
        }
        $key_text = $this->request->posted_value(TabulonRequest::KEY);
        $key = $key_text === null ? null : TabulonHtml::decode_bytes($key_text);
        $shown = $current !== null ? self::shown_digests($current, $this->fields, $this->table)
            : $this->request->posted_value(TabulonRequest::SHOWN);
        if ($editing && $key !== null && isset($values[$this->table->key()])) {
            $values[$this->table->key()] = $key;
        }
        return $this->form($editing, $values, null, $key === null ? '' : $key, $shown === null ? '' : $shown, false);
    }

    public static function field_type($field)
    {
        return is_array($field) && isset($field['type']) ? TabulonHtml::text($field['type']) : '';
    }

    private static function field_text($field, $name)
    {
        return is_array($field) && isset($field[$name]) ? TabulonHtml::text($field[$name]) : '';
    }

    // What the form shows of each field, as a digest of the stored value and of the value the browser sends back
    // for it untouched: name => [stored, sent]. The save compares the post with the second and the stored row with
    // the first.
    public static function shown_digests($row, $fields, $table)
    {
        $digests = array();
        foreach ($row as $name => $value) {
            $name = (string)$name;
            if (!isset($fields[$name]) || !self::carries($table, $name, $value)) {
                continue;
            }
            $digests[$name] = array(self::digest_stored($value),
                self::digest(self::sent_back(self::field_type($fields[$name]), $value === null ? '' : (string)$value)));
        }
        return TabulonHtml::encode_bytes(json_encode($digests));
    }

    public static function decode_digests($text)
    {
        $json = $text === null ? null : TabulonHtml::decode_bytes($text);
        $digests = $json === null ? null : json_decode($json, true);
        return is_array($digests) ? $digests : null;
    }

    public static function digest($text)
    {
        return substr(md5($text), 0, 16);
    }

    public static function digest_stored($value)
    {
        return $value === null ? 'null' : self::digest($value);
    }

    // The value the browser posts for a control that shows $value and is left alone: a text area sends its line
    // breaks as CR LF (compared as LF here), a text input drops them, a box sends 1 or 0.
    public static function sent_back($type, $value)
    {
        if ($type === 'textarea') {
            return self::lf_breaks($value);
        }
        if ($type === 'checkbox') {
            return self::is_ticked($value) ? '1' : '0';
        }
        if ($type === 'combobox') {
            return $value;
        }
        return str_replace(array("\r", "\n"), '', $value);
    }

    // A posted value in the form that sent_back() gives.
    public static function as_sent($type, $posted)
    {
        return $type === 'textarea' ? self::lf_breaks($posted) : $posted;
    }

    private static function lf_breaks($text)
    {
        return str_replace("\r", "\n", str_replace("\r\n", "\n", $text));
    }

    // A box is ticked for any stored value but 0 (and none).
    public static function is_ticked($value)
    {
        if ($value === null || $value === '') {
            return false;
        }
        return !(is_numeric($value) && (float)$value == 0);
    }

    // Whether the form gives a stored value back as it is: not a binary column's bytes, nor text that is not
    // UTF-8 or that holds a NUL, which the page would turn into U+FFFD.
    public static function carries($table, $name, $value)
    {
        $column = $table->column($name);
        if ($column !== null && $column['binary']) {
            return false;
        }
        $value = $value === null ? '' : (string)$value;
        return preg_match('//u', $value) === 1 && strpos($value, "\0") === false;
    }

    // $focus_first puts the focus on the first field that can be changed; a form shown again under an alert
    // leaves it to the alert.
    private function form($editing, $values, $stored, $key_bytes, $shown = null, $focus_first = true)
    {
        $form_rows = '';
        foreach ($this->fields as $name => $field) {
            $name = (string)$name;
            if (!array_key_exists($name, $values)) {
                continue;
            }
            $value = $values[$name] === null ? '' : (string)$values[$name];
            $control = $this->control($name, $field, $value, $editing, $focus_first);
            $focus_first = $focus_first && !$control['changeable'];
            // The title labels its control, for a screen reader and for a click.
            $title = self::field_text($field, 'title');
            $form_rows .= "\n<tr><td><b>" . ($control['labelled'] ? '<label for="' . TabulonHtml::escape($name) . '">' . $title
                . '</label>' : $title) . '</b></td><td>' . $control['html'] . '</td></tr>';
        }

        if ($shown === null) {
            $shown = $editing && $stored !== null ? self::shown_digests($stored, $this->fields, $this->table) : '';
        }
        $hidden = '';
        if ($editing && ($stored !== null || $key_bytes !== '')) {
            $hidden .= '   <input type="hidden" name="' . TabulonRequest::KEY . '" value="'
                . TabulonHtml::encode_bytes($key_bytes) . "\">\n";
            $hidden .= '   <input type="hidden" name="' . TabulonRequest::SHOWN . '" value="' . $shown . "\">\n";
        }
        $hidden .= '   <input type="hidden" name="' . TabulonRequest::TOKEN . '" value="'
            . TabulonHtml::escape(TabulonRequest::token()) . "\">\n";
        if ($this->request->number() !== 1) {
            $hidden .= '   <input type="hidden" name="' . TabulonRequest::OBJECT . '" value="' . $this->request->number() . "\">\n";
        }

        $back = $this->request->listing_address(false);
        $save = $this->label('save');
        // The page script checks the required fields and says so in the designer's words; the browser's own check
        // would stop the form before it. The marks still tell a screen reader which fields are required.
        return '<form method="post" accept-charset="UTF-8" action="' . TabulonHtml::escape($back)
            . "\" novalidate onsubmit=\"return mysqlValidateForm();\">\n"
            . "   <input type=\"hidden\" name=\"action\" value=\"save\">\n"
            . ($editing ? "   <input type=\"hidden\" name=\"editrecord\" value=\"1\">\n" : '')
            . $hidden
            . "   <div style=\"width:100%;\">\n"
            . "      <table>\n"
            . "      <tr>\n"
            . '         <td style="padding-left:0"><button class="button" type="submit" value="' . TabulonHtml::escape($save)
            . '">' . $save . "</button></td>\n"
            . '         <td style="padding-left:0"><button class="button" type="button" onclick="window.location=\''
            . TabulonHtml::handler_address($back) . '\';">' . $this->label('cancel') . "</button></td>\n"
            . "      </tr>\n"
            . "      </table>\n"
            . "   </div>\n"
            . "   <div style=\"width:100%\">\n"
            . '      <table class="table">' . $form_rows . "</table>\n"
            . "   </div>\n"
            . "</form>\n";
    }

    // The field's control: array('html', 'labelled' (it has an id a label can name), 'changeable').
    private function control($name, $field, $value, $editing, $autofocus)
    {
        $key = $this->table->key();
        // A value that the form would change on its way back is shown and never written (see TabulonSaving).
        $locked = $editing && !self::carries($this->table, $name, $value);
        $html_name = TabulonHtml::escape($name);
        $placeholder = TabulonHtml::escape(self::field_text($field, 'placeholder'));
        $maxlength = TabulonHtml::escape(self::field_text($field, 'maxlength'));
        $required = is_array($field) && !empty($field['required']);
        $type = self::field_type($field);
        if ($name === $key && !$editing && !in_array($type, array('textarea', 'combobox', 'checkbox'), true)) {
            $source = $this->table->key_source();
            if ($source !== 'typed') {
                $made = $source === 'auto' ? '[auto increment]' : '[default]';
                return array('html' => '<input type="hidden" name="' . $html_name . '" value="">' . $made, 'labelled' => false,
                    'changeable' => false);
            }
            // A key the database does not make is the visitor's to type, and it must be given.
            $required = true;
        }
        $key_shown = $name === $key && $editing;
        $changeable = !$locked && !$key_shown;
        $class = $required ? 'class="required"' : '';
        // Required for the browser and for a screen reader as well as by its colour.
        $marks = ($required && $changeable ? ' required aria-required="true"' : '') . ($autofocus && $changeable ? ' autofocus' : '');
        if ($type === 'textarea') {
            // HTML drops a line feed right after the opening tag, so a value that starts with a line break gets one
            // more.
            $first = substr($value, 0, 1);
            $html = '<textarea name="' . $html_name . '" id="' . $html_name . '" maxlength="' . $maxlength
                . '" placeholder="' . $placeholder . '" ' . $class . ($locked ? ' readonly' : '') . $marks . '>'
                . ($first === "\n" || $first === "\r" ? "\n" : '') . TabulonHtml::escape($value) . '</textarea>';
        } elseif ($type === 'combobox') {
            $options = '';
            $found = false;
            foreach (isset($field['options']) && is_array($field['options']) ? $field['options'] : array() as $option) {
                $option = TabulonHtml::text($option);
                $selected = !$found && $option === $value;
                $found = $found || $selected;
                $options .= '<option value="' . TabulonHtml::escape($option) . '"' . ($selected ? ' selected' : '') . '>'
                    . TabulonHtml::escape($option) . '</option>';
            }
            if (!$found && ($editing || $value !== '')) {
                // A stored value the designer did not list is shown as it is, so that saving keeps it.
                $options .= '<option value="' . TabulonHtml::escape($value) . '" selected>' . TabulonHtml::escape($value)
                    . '</option>';
            }
            $html = '<select name="' . $html_name . '" id="' . $html_name . '" ' . $class . ($locked ? ' disabled' : '') . $marks
                . '>' . $options . '</select>';
        } elseif ($type === 'checkbox') {
            $html = '<input type="checkbox" name="' . $html_name . '" value="1" id="' . $html_name . '" '
                . (self::is_ticked($value) ? 'checked' : '') . ($locked ? ' disabled' : '') . $marks . '>';
        } else {
            $readonly = $locked ? 'readonly' : '';
            if ($key_shown) {
                $class = 'style="background:#CCCCCC"';
                $readonly = 'readonly';
            }
            list($input_type, $shown_value, $limits) = $changeable ? $this->input_kind($name, $type, $value)
                : array('text', $value, '');
            $html = '<input type="' . $input_type . '" name="' . $html_name . '" id="' . $html_name . '" placeholder="'
                . $placeholder . '" value="' . TabulonHtml::entities($shown_value) . '" maxlength="' . $maxlength . '" ' . $class
                . ' ' . $readonly . $limits . $marks . '>';
        }
        return array('html' => $html, 'labelled' => true, 'changeable' => $changeable);
    }

    // The input type a browser and a phone keyboard understand for the column, with the value in that type's form
    // and its limits: a date picker for a date field on a DATE or DATETIME column, a number for an edit box on a
    // number column. A stored value the type cannot show as it is (a zero date, "+5") keeps a text input, as the
    // browser would send it back empty.
    private function input_kind($name, $type, $value)
    {
        $column = $this->table->column($name);
        $plain = array('text', $value, '');
        if ($column === null) {
            return $plain;
        }
        if ($type === 'date' && $column['type'] === 'date') {
            return $value === '' || self::is_date($value) ? array('date', $value, '') : $plain;
        }
        if ($type === 'date' && in_array($column['type'], array('datetime', 'timestamp'), true)) {
            if ($value === '') {
                return array('datetime-local', '', ' step="1"');
            }
            if (preg_match('/^(\d{4}-\d{2}-\d{2}) (\d{2}:\d{2}:\d{2})\z/', $value, $match) && self::is_date($match[1])) {
                return array('datetime-local', $match[1] . 'T' . $match[2], ' step="1"');
            }
            return $plain;
        }
        if ($type === 'editbox' && $column['number']) {
            if ($value !== '' && !preg_match('/^-?(\d+(\.\d+)?|\.\d+)([eE][+-]?\d+)?\z/', $value)) {
                return $plain;
            }
            return array('number', $value, self::number_limits($column));
        }
        return $plain;
    }

    private static function is_date($text)
    {
        return preg_match('/^(\d{4})-(\d{2})-(\d{2})\z/', $text, $m) === 1 && checkdate((int)$m[2], (int)$m[3], (int)$m[1]);
    }

    // min, max and step of a number column, as attributes.
    private static function number_limits($column)
    {
        $bits = array('tinyint' => 8, 'smallint' => 16, 'mediumint' => 24, 'int' => 32, 'integer' => 32, 'bigint' => 64);
        if (isset($bits[$column['type']])) {
            $bit = $bits[$column['type']];
            if ($column['unsigned']) {
                $max = $bit === 64 ? '18446744073709551615' : (string)(pow(2, $bit) - 1);
                return ' min="0" max="' . $max . '" step="1"';
            }
            $max = $bit === 64 ? '9223372036854775807' : (string)(pow(2, $bit - 1) - 1);
            $min = $bit === 64 ? '-9223372036854775808' : (string)(-pow(2, $bit - 1));
            return ' min="' . $min . '" max="' . $max . '" step="1"';
        }
        if (in_array($column['type'], array('decimal', 'numeric'), true)) {
            $digits = preg_match('/\((\d+)(?:,(\d+))?\)/', $column['full_type'], $m) ? (int)$m[1] : 10;
            $scale = isset($m[2]) ? (int)$m[2] : 0;
            $max = str_repeat('9', max(1, $digits - $scale)) . ($scale > 0 ? '.' . str_repeat('9', $scale) : '');
            $step = $scale > 0 ? '0.' . str_repeat('0', $scale - 1) . '1' : '1';
            return ' min="' . ($column['unsigned'] ? '0' : '-' . $max) . '" max="' . $max . '" step="' . $step . '"';
        }
        return ($column['unsigned'] ? ' min="0"' : '') . ' step="any"';
    }

    // A date and time as a datetime-local control sends it ("2020-01-02T03:04", seconds left out when they are
    // 0), in the form the database writes it.
    public static function database_datetime($posted)
    {
        if (preg_match('/^(\d{4}-\d{2}-\d{2})T(\d{2}:\d{2})(:\d{2}(\.\d+)?)?\z/', $posted, $m)) {
            return $m[1] . ' ' . $m[2] . (isset($m[3]) && $m[3] !== '' ? $m[3] : ':00');
        }
        return $posted;
    }
}

// Saving a posted record and deleting one: inside one transaction, in strict mode, within the page's filter,
// writing only what the visitor changed, and telling what the database did.
class TabulonSaving extends TabulonPart
{
    // Field-level problems the database reports, by error number: what to say, in words.
    private static $field_errors = array(
        1292 => 'invalid', 1366 => 'invalid', 1367 => 'invalid', 1264 => 'range', 1406 => 'long', 1265 => 'cut',
        1048 => 'required', 1364 => 'required',
    );

    // A field's title for a message, its name when it has none.
    private function title($name)
    {
        return isset($this->fields[$name]['title']) ? TabulonHtml::text($this->fields[$name]['title']) : $name;
    }

    private function key_title()
    {
        return $this->field_title($this->table->key());
    }

    private function record_alert($label, $id)
    {
        return TabulonHtml::success_alert($label . ': ' . $this->key_title() . ' => ' . TabulonHtml::escape($id));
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
            return $this->failed('The form carried no field of this page; nothing was saved.');
        }
        if ($this->table->error() !== '') {
            return $this->failed('MySQL Error:' . $this->table->error());
        }

        $id = '';
        if (!$is_new) {
            $key_text = $this->request->posted_value(TabulonRequest::KEY);
            $decoded = null;
            if ($key_text !== null) {
                $decoded = TabulonHtml::decode_bytes($key_text);
                $id = $decoded === null ? '' : $decoded;
            } elseif (isset($values[$key])) {
                $id = $values[$key];
            }
            if ($key_text === null && !isset($values[$key]) || $key_text !== null && $decoded === null) {
                return $this->failed('The record to save has no key value; nothing was saved.');
            }
            // The key is the row's name, not a value to change.
            unset($values[$key]);
        }

        $missing = $this->missing_required($values, $is_new);
        if (count($missing) > 0) {
            $label = $this->label('error_validate');
            return $this->failed(($label !== '' ? $label : 'Please complete required fields => ') . implode(', ', $missing));
        }

        // A certification conflict on a cluster (or a deadlock) undoes the whole transaction: it is tried once more.
        $outcome = $this->write($is_new, $values, $id);
        if ($outcome['errno'] === TabulonDatabase::DEADLOCK) {
            $outcome = $this->write($is_new, $values, $id);
            if ($outcome['errno'] === TabulonDatabase::DEADLOCK) {
                return $this->failed('Another save of this record came at the same moment; nothing was saved. Please save again.');
            }
        }
        return $outcome['result'];
    }

    private function failed($message, $current = null)
    {
        return array('saved' => false, 'alert' => TabulonHtml::danger_alert($message), 'current' => $current);
    }

    // The titles of required fields left empty or blank; a key the database makes is not the visitor's to give.
    private function missing_required($values, $is_new)
    {
        $missing = array();
        $key = $this->table->key();
        foreach ($this->fields as $name => $field) {
            $name = (string)$name;
            // A key the visitor types is required whatever the field says: the row has no name without it.
            $typed_key = $name === $key && $is_new && $this->table->key_source() === 'typed';
            if (!is_array($field) || (empty($field['required']) && !$typed_key)) {
                continue;
            }
            if ($name === $key && !$typed_key) {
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
            return array('errno' => $mode['errno'], 'result' => $this->failed('MySQL Error:' . $mode['error']));
        }
        $begun = $db->query('START TRANSACTION');
        if (!$begun['ok']) {
            $this->restore_mode();
            return array('errno' => $begun['errno'], 'result' => $this->failed('MySQL Error:' . $begun['error']));
        }
        $attempt = $is_new ? $this->insert($values) : $this->update($values, $id);
        $errno = $attempt['errno'];
        $result = $attempt['result'];
        if ($result['saved']) {
            $fence = $this->check_filter($attempt['id']);
            if ($fence !== '') {
                $result = $this->failed($fence);
            }
        }
        if ($result['saved']) {
            $committed = $db->query('COMMIT', true);
            if (!$committed['ok']) {
                $errno = $committed['errno'];
                $result = $this->failed('MySQL Error:' . $committed['error']);
                $db->query('ROLLBACK');
            }
        } elseif ($attempt['written']) {
            $rolled = $db->query('ROLLBACK');
            if ($this->could_not_undo($rolled)) {
                // The table cannot undo a change (MyISAM): the record is stored, whatever else went wrong.
                $result = array('saved' => true, 'current' => null, 'alert' => TabulonHtml::danger_alert(
                    'The record was saved, but this table cannot undo changes, so it stays as the database stored it: '
                    . strip_tags(html_entity_decode($this->alert_text($result['alert']), ENT_QUOTES, 'UTF-8'))));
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

    private function alert_text($alert)
    {
        return preg_replace('#<button.*$#s', '', preg_replace('#^<div[^>]*>#', '', $alert));
    }

    // MySQL's "Some non-transactional changed tables couldn't be rolled back".
    private function could_not_undo($rolled)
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
        $key = $this->table->key();
        $source = $this->table->key_source();
        $assignments = array();
        foreach ($values as $name => $value) {
            $column = $this->table->column($name);
            if ($name === $key && $source !== 'typed') {
                if ($source === 'auto') {
                    $assignments[] = TabulonDatabase::name($name) . '=NULL';
                }
                continue;
            }
            if ($value !== '' || $column === null || (!$column['nullable'] && $column['default'] === null)) {
                $assignments[] = TabulonDatabase::name($name) . '=' . $this->table->literal($name, $value);
            }
            // An empty value of a column that has a default (NULL included) is left to it.
        }
        if (count($assignments) === 0) {
            $assignments[] = TabulonDatabase::name($key) . '=DEFAULT';
        }
        $sql = 'INSERT INTO ' . $this->table->sql_name() . ' SET ' . implode(', ', $assignments);
        $returning = $source === 'default' && $this->table->has_column($key) && $this->supports_returning();
        $done = $this->db->query($sql . ($returning ? ' RETURNING ' . TabulonDatabase::name($key) : ''));
        $id = '';
        if ($done['ok']) {
            if ($source === 'auto') {
                $id = (string)$done['insert_id'];
            } elseif ($source === 'typed') {
                $id = isset($values[$key]) ? $values[$key] : '';
            } elseif ($returning && count($done['rows']) > 0) {
                $id = (string)$done['rows'][0][0];
            }
        }
        $problem = $this->refusal($done, $values);
        if ($problem !== '') {
            return self::step($done['errno'], $done['ok'], $id, $this->failed($problem));
        }
        return self::step(0, true, $id,
            array('saved' => true, 'current' => null, 'alert' => $this->record_alert($this->label('saved'), $id)));
    }

    // What insert() and update() give back: the error number that ended the step, whether it wrote to the table,
    // the record's key and the result as save() returns it.
    private static function step($errno, $written, $id, $result)
    {
        return array('errno' => $errno, 'written' => $written, 'id' => $id, 'result' => $result);
    }

    // MariaDB 10.5 and later give the inserted row's columns back.
    private function supports_returning()
    {
        $info = mysqli_get_server_info($this->db->link());
        return stripos($info, 'mariadb') !== false && mysqli_get_server_version($this->db->link()) >= 100500;
    }

    private function update($values, $id)
    {
        $found = $this->table->read_record($id, $this->filter, $this->fields, true);
        if ($found['error'] !== '') {
            return self::step($found['errno'], false, $id, $this->failed('MySQL Error:' . $found['error']));
        }
        if ($found['row'] === null) {
            return self::step(0, false, $id, $this->failed(
                'This record was deleted, or no longer belongs to this page, while you edited it; nothing was saved.'));
        }
        $stored = $found['row'];
        $shown = TabulonRecordForm::decode_digests($this->request->posted_value(TabulonRequest::SHOWN));
        $assignments = array();
        $conflicts = array();
        foreach ($values as $name => $value) {
            if (!array_key_exists($name, $stored)) {
                // Not a column: the update names it, and the database reports it.
                $assignments[] = TabulonDatabase::name($name) . '=' . $this->db->text_literal($value);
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
            if ($value === '' && $column !== null && $column['nullable'] && !$column['character']) {
                $assignments[] = TabulonDatabase::name($name) . '=NULL';
            } else {
                $assignments[] = TabulonDatabase::name($name) . '=' . $this->table->literal($name, $value);
            }
        }
        if (count($conflicts) > 0) {
            $told = array();
            foreach ($conflicts as $name => $now) {
                $told[] = $this->title($name) . ' is now "' . $now . '"';
            }
            return self::step(0, false, $id, $this->failed(
                'Someone else changed this record while you edited it, so nothing was saved: ' . implode('; ', $told)
                . '. Your values are still in the form; save again to keep them.', $stored));
        }
        $saved = array('saved' => true, 'current' => null, 'alert' => $this->record_alert($this->label('saved'), $id));
        if (count($assignments) === 0) {
            return self::step(0, false, $id, $saved);
        }
        $done = $this->db->query('UPDATE ' . $this->table->sql_name() . ' SET ' . implode(', ', $assignments)
            . TabulonTable::where(array($this->table->key_condition($id)), '')
            . ($this->table->key_is_unique() ? '' : ' LIMIT 1'));
        $problem = $this->refusal($done, $values);
        if ($problem === '' && $done['affected'] < 1) {
            $problem = 'This record was deleted while you edited it; nothing was saved.';
        }
        if ($problem !== '') {
            return self::step($done['errno'], $done['ok'], $id, $this->failed($problem));
        }
        return self::step(0, true, $id, $saved);
    }

    // '' when the written row meets the page's filter, else why the save is undone: a page scoped by its filter
    // must not plant rows outside it, as a view WITH CHECK OPTION refuses them.
    private function check_filter($id)
    {
        if ($this->filter === '') {
            return '';
        }
        $outside = 'The record would not belong to this page (it does not meet the page\'s filter); nothing was saved.';
        if ($id === '' || !$this->table->has_column($this->table->key())) {
            return $outside;
        }
        $found = $this->db->query('SELECT 1 FROM ' . $this->table->sql_name()
            . TabulonTable::where(array($this->table->key_condition($id)), $this->filter) . ' LIMIT 1');
        if (!$found['ok']) {
            return 'MySQL Error:' . $found['error'];
        }
        return count($found['rows']) > 0 ? '' : $outside;
    }

    // What the database said, in words where it names a field of the form; its own text for anything else.
    private function worded_error($errno, $text, $values)
    {
        if ($errno === 1644) {
            // A trigger's SIGNAL: its own text is meant for the visitor.
            return $text;
        }
        if ($errno === 1062 && preg_match("/^Duplicate entry '(.*)' for key '([^']*)'/s", $text, $match)) {
            $index = $match[2];
            $dot = strrpos($index, '.');
            $index = $dot === false ? $index : substr($index, $dot + 1);
            $name = $index === 'PRIMARY' ? $this->table->key() : $index;
            if (isset($this->fields[$name])) {
                return $this->title($name) . ': "' . $match[1] . '" is already taken by another record.';
            }
            return 'The value "' . $match[1] . '" is already taken by another record (' . $index . ').';
        }
        if (!isset(self::$field_errors[$errno])) {
            return 'MySQL Error:' . $text;
        }
        $name = null;
        if (preg_match('/column (?:`[^`]*`\.)*`([^`]*)`/', $text, $match) || preg_match("/column '([^']*)'/", $text, $match)
            || preg_match("/^(?:Column|Field) '([^']*)'/", $text, $match)) {
            $name = $match[1];
        }
        if ($name === null || !isset($this->fields[$name])) {
            return 'MySQL Error:' . $text;
        }
        $column = $this->table->column($name);
        $title = $this->title($name);
        switch (self::$field_errors[$errno]) {
            case 'invalid':
                $kind = $column !== null && in_array($column['type'], array('date', 'datetime', 'timestamp', 'time', 'year'), true)
                    ? 'date' : ($column !== null && ($column['number'] || $column['bit']) ? 'number' : 'value');
                return $title . ': this is not a valid ' . $kind . '.';
            case 'range':
                return $title . ': the number is out of range.';
            case 'long':
                $size = $column !== null && preg_match('/\((\d+)/', $column['full_type'], $match) ? ' (at most ' . $match[1]
                    . ')' : '';
                return $title . ': the text is too long' . $size . '.';
            case 'cut':
                if ($column !== null && $column['number']) {
                    $value = isset($values[$name]) ? trim($values[$name]) : '';
                    return $title . (is_numeric($value) ? ': the number has more decimal places than the column keeps.'
                        : ': this is not a valid number.');
                }
                return $title . ': the value does not fit; it would be stored changed.';
            default:
                return $title . ': a value is required.';
        }
    }

    // Deletes the record the post names: its key as bytes, inside the filter. Returns the alert.
    public function delete()
    {
        $key_text = $this->request->posted_value(TabulonRequest::KEY);
        $id = $key_text === null ? $this->request->get('id') : TabulonHtml::decode_bytes($key_text);
        if ($id === null) {
            return TabulonHtml::danger_alert('The record to delete was not named; nothing was deleted.');
        }
        if ($this->table->error() !== '') {
            return TabulonHtml::danger_alert('MySQL Error: ' . $this->table->error());
        }
        $done = $this->db->query('DELETE FROM ' . $this->table->sql_name()
            . TabulonTable::where(array($this->table->key_condition($id)), $this->filter)
            . ($this->table->key_is_unique() ? '' : ' LIMIT 1'), true);
        if (!$done['ok']) {
            return TabulonHtml::danger_alert('MySQL Error: ' . $done['error']);
        }
        if ($done['affected'] < 1) {
            return TabulonHtml::danger_alert('No record with this key was found; nothing was deleted.');
        }
        return $this->record_alert($this->label('deleted'), $id);
    }
}
