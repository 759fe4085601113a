<?php
// Saving and deleting on a server without strict mode.

require_once __DIR__ . '/SaveDeleteTest.php';

class SaveDeleteNonStrictTest extends SaveDeleteTest
{
    protected static $sqlMode = '';
}
