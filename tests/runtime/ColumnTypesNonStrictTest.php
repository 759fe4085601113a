<?php
// The same cases on a server without strict mode, where the database would otherwise cut and convert values
// and report success.

require_once __DIR__ . '/ColumnTypesTest.php';

class ColumnTypesNonStrictTest extends ColumnTypesTest
{
    protected static $sqlMode = '';
}
