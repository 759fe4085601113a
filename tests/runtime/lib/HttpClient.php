<?php
// A browser stand-in for the tests: plain HTTP/1.0 over a socket, with a cookie jar of its own so that the
// session (and its pending alert) lives from one request to the next.

class HttpClient
{
    private $host;
    private $port;
    private $cookies = array();
    private $timeout = 60;
    private $headers = array();
    private $head = array();

    public function __construct($host, $port)
    {
        $this->host = $host;
        $this->port = $port;
    }

    // $path is the part after the host, e.g. "/page.php?entry=10"; $headers are extra "Name: value" lines.
    public function get($path, array $headers = array())
    {
        return $this->request('GET', $path, null, $headers);
    }

    // $pairs is a list of array(name, value), posted in that order as a form.
    public function post($path, array $pairs, array $headers = array())
    {
        return $this->receive($this->sendPost($path, $pairs, $headers));
    }

    // The same post, returning at once as send() does.
    public function sendPost($path, array $pairs, array $headers = array())
    {
        $parts = array();
        foreach ($pairs as $pair) {
            $parts[] = urlencode($pair[0]) . '=' . urlencode($pair[1]);
        }
        $headers[] = 'Content-Type: application/x-www-form-urlencoded';
        return $this->open('POST', $path, implode('&', $parts), $headers);
    }

    // A body as it is, posted as a form.
    public function postBody($path, $body, array $headers = array())
    {
        $headers[] = 'Content-Type: application/x-www-form-urlencoded';
        return $this->request('POST', $path, $body, $headers);
    }

    // The same browser talking to another web server on this host (one of several behind a balancer): its cookies,
    // and so its session, go along.
    public function at($port)
    {
        $other = clone $this;
        $other->port = $port;
        return $other;
    }

    public function cookieNames()
    {
        return array_keys($this->cookies);
    }

    // Sends a GET and returns at once, before the answer: receive() waits for it. So one visitor can have two
    // requests under way, as two tabs do.
    public function send($path, array $headers = array())
    {
        return $this->open('GET', $path, null, $headers);
    }

    // Returns array(status code, body) of a request that send() began.
    public function receive($socket)
    {
        $response = stream_get_contents($socket);
        $timed_out = stream_get_meta_data($socket)['timed_out'];
        fclose($socket);
        if ($timed_out) {
            throw new RuntimeException('no answer within ' . $this->timeout . ' s');
        }
        $split = strpos($response, "\r\n\r\n");
        if ($split === false) {
            throw new RuntimeException('incomplete HTTP response');
        }
        $head = explode("\r\n", substr($response, 0, $split));
        $this->headers = array_slice($head, 1);
        $this->head = $head;
        if (!preg_match('#^HTTP/\d\.\d (\d+)#', $head[0], $status)) {
            throw new RuntimeException('bad HTTP status line: ' . $head[0]);
        }
        foreach ($head as $line) {
            if (preg_match('/^Set-Cookie:\s*([^=;\s]+)=([^;]*)/i', $line, $cookie)) {
                $this->cookies[$cookie[1]] = $cookie[2];
            }
        }
        return array((int)$status[1], substr($response, $split + 4));
    }

    // How long an answer may take, in seconds, before the request fails.
    public function setTimeout($seconds)
    {
        $this->timeout = $seconds;
    }

    // The value of header $name in the last answer, null when it had none.
    public function header($name)
    {
        foreach ($this->head as $line) {
            if (stripos($line, $name . ':') === 0) {
                return trim(substr($line, strlen($name) + 1));
            }
        }
        return null;
    }

    // The header lines of the last answer received.
    public function headers()
    {
        return $this->headers;
    }

    public function cookie($name)
    {
        return isset($this->cookies[$name]) ? $this->cookies[$name] : null;
    }

    // Returns array(status code, body).
    private function request($method, $path, $body, array $headers)
    {
        return $this->receive($this->open($method, $path, $body, $headers));
    }

    private function open($method, $path, $body, array $headers)
    {
        $socket = stream_socket_client('tcp://' . $this->host . ':' . $this->port, $errno, $error, 10);
        if (!$socket) {
            throw new RuntimeException("cannot reach the test server: $error");
        }
        stream_set_timeout($socket, $this->timeout);
        $lines = array($method . ' ' . $path . ' HTTP/1.0', 'Host: ' . $this->host . ':' . $this->port,
            'Connection: close');
        if ($this->cookies) {
            $pairs = array();
            foreach ($this->cookies as $name => $value) {
                $pairs[] = $name . '=' . $value;
            }
            $lines[] = 'Cookie: ' . implode('; ', $pairs);
        }
        foreach ($headers as $header) {
            $lines[] = $header;
        }
        if ($body !== null) {
            $lines[] = 'Content-Length: ' . strlen($body);
        }
        fwrite($socket, implode("\r\n", $lines) . "\r\n\r\n" . (string)$body);
        return $socket;
    }
}
