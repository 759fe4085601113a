<?php
// Loads the test helpers and publishes the runtime into the test server's document folder.

require_once __DIR__ . '/lib/PageBuilder.php';
require_once __DIR__ . '/lib/HttpClient.php';
require_once __DIR__ . '/lib/Markup.php';
require_once __DIR__ . '/lib/BrowserForm.php';
require_once __DIR__ . '/lib/RuntimeTestCase.php';

foreach (array('TABULON_TEST_DOCROOT', 'TABULON_TEST_HTTP_PORT', 'TABULON_TEST_SOCKET', 'TABULON_TEST_DATABASE',
    'TABULON_TEST_USER', 'TABULON_TEST_PASSWORD') as $name) {
    if (getenv($name) === false) {
        fwrite(STDERR, "$name is not set: run the runtime tests through scripts/suites/40-runtime.sh\n");
        exit(1);
    }
}
PageBuilder::publishRuntime(getenv('TABULON_TEST_DOCROOT'));
