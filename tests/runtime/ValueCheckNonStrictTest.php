<?php
// The same cases on a server without strict mode, where the database would store the changed values and report
// success.

require_once __DIR__ . '/ValueCheckTest.php';

class ValueCheckNonStrictTest extends ValueCheckTest
{
    protected static $sqlMode = '';
}
