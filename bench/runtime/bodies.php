<?php
// The hostile bodies of a save, timed and weighed: 100,000 names that all land in one bucket of PHP's hash
// tables, a body of 8 MB in one field and one of 8 MB in short names, each posted to the page of the runtime in BENCH_RUNTIMES (name => folder with its
// pv.tabulon.php). Prints, for each runtime and body, the median answer time and PHP's peak memory.

require_once dirname(__DIR__, 2) . '/tests/runtime/lib/PageBuilder.php';

$port = (int)getenv('BENCH_PORT');
$runs = max(1, (int)(getenv('BENCH_RUNS') ?: 3));
$settings = array('database' => getenv('BENCH_DATABASE'), 'server' => 'localhost', 'username' => getenv('BENCH_USER'),
    'password' => getenv('BENCH_PASSWORD'), 'table' => 'people', 'filter' => '', 'primary_key' => 'id',
    'fields' => array(
        array('name' => 'id', 'title' => 'No.', 'description' => '', 'type' => 'editbox', 'required' => 'no', 'listview' => 'yes', 'extra' => ''),
        array('name' => 'name', 'title' => 'Name', 'description' => '', 'type' => 'editbox', 'required' => 'no', 'listview' => 'yes', 'extra' => ''),
    ),
    'rows_per_page' => 10, 'labels' => array('save' => 'Save', 'saved' => 'Saved', 'edit' => 'Edit', 'delete' => 'Delete'));

// Names built from "Ez" and "FY", which PHP's string hash takes for the same: 2^17 of them share one hash.
function colliding_names($count)
{
    $names = array();
    for ($i = 0; count($names) < $count; $i++) {
        $name = '';
        for ($bit = 0; $bit < 17; $bit++) {
            $name .= ($i >> $bit) & 1 ? 'FY' : 'Ez';
        }
        $names[] = $name . '=1';
    }
    return implode('&', $names);
}

$bodies = array(
    '100,000 colliding names' => 'action=save&editrecord=1&id=1&name=x&' . colliding_names(100000),
    '8 MB of one field' => 'action=save&editrecord=1&id=1&name=' . str_repeat('x', 8 * 1024 * 1024),
    '8 MB of short names' => 'action=save&editrecord=1&id=1&name=x&' . substr(str_repeat('n=1&', 2 * 1024 * 1024), 0, -1),
);

function post($port, $path, $body)
{
    $socket = stream_socket_client('tcp://127.0.0.1:' . $port, $errno, $error, 10);
    stream_set_timeout($socket, 300);
    fwrite($socket, "POST $path HTTP/1.0\r\nHost: 127.0.0.1:$port\r\nContent-Type: application/x-www-form-urlencoded\r\n"
        . 'Content-Length: ' . strlen($body) . "\r\n\r\n" . $body);
    $started = microtime(true);
    $answer = stream_get_contents($socket);
    $ms = (microtime(true) - $started) * 1000;
    fclose($socket);
    $peak = preg_match('/<!--peak (\d+)-->/', $answer, $m) ? (int)$m[1] : null;
    $status = preg_match('#^HTTP/\S+ (\d+)#', $answer, $s) ? (int)$s[1] : 0;
    return array($ms, $peak, $status);
}

printf("%-10s %-26s %12s %14s %8s\n", 'runtime', 'body', 'median ms', 'peak memory', 'status');
foreach (explode(',', getenv('BENCH_RUNTIMES')) as $pair) {
    list($name, $folder) = explode('=', $pair, 2);
    $page = PageBuilder::page($settings);
    // PHP's peak memory of the whole request, written at its end (a fatal error leaves it out).
    $page .= "<?php echo '<!--peak ' . memory_get_peak_usage() . '-->'; ?>";
    file_put_contents($folder . '/bodies.php', $page);
    $path = '/' . basename($folder) . '/bodies.php';
    foreach ($bodies as $label => $body) {
        $times = array();
        $peak = null;
        $status = 0;
        for ($i = 0; $i < $runs; $i++) {
            list($ms, $peak, $status) = post($port, $path, $body);
            $times[] = $ms;
        }
        sort($times);
        printf("%-10s %-26s %12.1f %14s %8d\n", $name, $label, $times[(int)(count($times) / 2)],
            $peak === null ? 'none (failed)' : sprintf('%.1f MB', $peak / 1048576), $status);
    }
}
