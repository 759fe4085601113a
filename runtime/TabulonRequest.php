<?php
// What the browser sent: the view, the listing's place (entry, sort, search), the record's key, the posted form
// read within bounds, and whether a change may come from where it came.
class TabulonRequest
{
    // The runtime's own names in links and forms; every other posted name must be a configured field.
    const OBJECT = 'tabulon';
    const TOKEN = 'tabulon_token';
    const KEY = 'tabulon_key';
    const SHOWN = 'tabulon_shown';
    // The rows a bulk delete names (a list: each checked box posts one), and the change an undo names.
    const ROWS = 'tabulon_rows';
    const UNDO = 'tabulon_undo';

    private $number;
    private $fields;
    private $named;
    private $mine;
    private $posted;
    private $posted_problem = '';
    private $rows = array();
    private $plain_search = false;
    private $finding_params = '';

    public function __construct($number, $fields)
    {
        $this->number = $number;
        $this->fields = $fields;
        $named = isset($_GET[self::OBJECT]) ? TabulonHtml::text($_GET[self::OBJECT]) : '';
        if ($named === '' && $this->is_post()) {
            $form = $this->posted();
            $named = isset($form[self::OBJECT]) ? $form[self::OBJECT] : '';
        }
        $this->named = $named;
        $this->mine = $named === '' ? $number === 1 : $named === (string)$number;
    }

    // Whether the request is meant for an object that the page renders after this one.
    public function names_a_later_object()
    {
        return preg_match('/^[0-9]{1,9}\z/', $this->named) === 1 && (int)$this->named > $this->number;
    }

    public function number()
    {
        return $this->number;
    }

    // Whether the request asks a later object of the page for its file, which is then the whole answer.
    public function a_later_object_exports()
    {
        return $this->names_a_later_object() && isset($_GET['action']) && TabulonHtml::text($_GET['action']) === 'export';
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

    // "q", or where the search form needs no script, its own fields as a browser without script sends them.
    public function query()
    {
        if ($this->plain_search && !isset($_GET['q']) && $this->get('value') !== '') {
            return $this->get('name') . ':' . $this->get('value');
        }
        return $this->get('q');
    }

    // The search form sends its fields as they are (name, value) instead of as "q".
    public function read_plain_search()
    {
        $this->plain_search = true;
    }

    // What the listing's links carry beyond entry, sort and search ("&name=value..."), set by the listing's finding.
    public function keep_in_links($params)
    {
        $this->finding_params = $params;
    }

    public function finding_param()
    {
        return $this->finding_params;
    }

    // The values of the query string's names that begin with $prefix, by the rest of the name: read from the query
    // string itself, since PHP turns a dot or a space of a name into "_" in $_GET. A name given twice keeps its last
    // value, as in $_GET.
    public function finding_values($prefix)
    {
        $values = array();
        $query = $this->mine && isset($_SERVER['QUERY_STRING']) ? (string)$_SERVER['QUERY_STRING'] : '';
        foreach ($query === '' ? array() : explode('&', $query) as $pair) {
            $equals = strpos($pair, '=');
            $name = urldecode($equals === false ? $pair : substr($pair, 0, $equals));
            if (strlen($name) > strlen($prefix) && strpos($name, $prefix) === 0) {
                $values[(string)substr($name, strlen($prefix))] = $equals === false ? '' : urldecode(substr($pair, $equals + 1));
            }
        }
        return $values;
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
        if ($text === '') {
            return array('', '');
        }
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
        $q = $this->query();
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
        if ($this->finding_params !== '') {
            $params[] = substr($this->finding_params, 1);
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
            return TabulonMessages::text('cross_site');
        }
        if ($this->posted_problem !== '' || $this->posted() === null) {
            return $this->posted_problem;
        }
        $form = $this->posted();
        $given = isset($form[self::TOKEN]) ? $form[self::TOKEN] : '';
        $known = isset($_SESSION[self::TOKEN]) ? TabulonHtml::text($_SESSION[self::TOKEN]) : '';
        if ($known === '' || !TabulonHtml::same_secret($known, $given)) {
            return TabulonMessages::text('expired');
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

    // From the system's source of randomness: PHP's own (the kernel's, from PHP 7 on), else OpenSSL's, else the
    // kernel's device.
    public static function system_random($count)
    {
        if (function_exists('random_bytes')) {
            try {
                // Named as text: PHP 5 has no such function, and a page there never calls it.
                return call_user_func('random_bytes', $count);
            } catch (Exception $e) {
                // No source PHP trusts: the others are asked.
            }
        }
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
            return $this->refuse_post(TabulonMessages::text('form_too_large'));
        }
        $type = isset($_SERVER['CONTENT_TYPE']) ? strtolower(trim(strtok((string)$_SERVER['CONTENT_TYPE'], ';'))) : '';
        $body = $type === 'application/x-www-form-urlencoded' ? file_get_contents('php://input') : false;
        $max_vars = (int)ini_get('max_input_vars');
        $max_vars = $max_vars > 0 ? $max_vars : 1000;
        if (!is_string($body)) {
            if (is_array($_POST) && count($_POST) > $max_vars) {
                return $this->refuse_post(TabulonMessages::text('form_too_many'));
            }
            foreach (is_array($_POST) ? $_POST : array() as $name => $value) {
                if ($this->is_kept((string)$name) && is_string($value)) {
                    $this->posted[(string)$name] = $value;
                }
            }
            if (isset($_POST[self::ROWS]) && is_array($_POST[self::ROWS])) {
                $this->rows = array_values(array_filter($_POST[self::ROWS], 'is_string'));
            }
            return $this->posted;
        }
        if ($limit > 0 && strlen($body) > $limit) {
            return $this->refuse_post(TabulonMessages::text('form_too_large'));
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
                    return $this->refuse_post(TabulonMessages::text('form_too_many'));
                }
                $equals = strpos($body, '=', $at);
                $name_end = $equals === false || $equals > $end ? $end : $equals;
                $name = urldecode(substr($body, $at, $name_end - $at));
                $value = $name_end < $end ? urldecode(substr($body, $name_end + 1, $end - $name_end - 1)) : '';
                if ($name === self::ROWS . '[]') {
                    $this->rows[] = $value;
                } elseif ($this->is_kept($name)) {
                    $this->posted[$name] = $value;
                }
            }
            $at = $end + 1;
        }
        return $this->posted;
    }

    // The rows the post names by their identities (as TabulonTable::encode_identity() writes them), in its order;
    // each counts towards the bounds of the form as any posted name does.
    public function posted_rows()
    {
        return $this->posted() === null ? array() : $this->rows;
    }

    private function refuse_post($problem)
    {
        $this->posted = null;
        $this->rows = array();
        $this->posted_problem = $problem;
        return null;
    }

    private function is_kept($name)
    {
        return isset($this->fields[$name]) || in_array($name, array('action', 'editrecord', self::OBJECT, self::TOKEN,
                self::KEY, self::SHOWN, self::UNDO), true);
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
