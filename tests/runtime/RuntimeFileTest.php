<?php
// The runtime file itself: loading it only declares its classes, and its syntax stays within what PHP 5.4 reads.

class RuntimeFileTest extends PHPUnit\Framework\TestCase
{
    private static function publishedCopy()
    {
        return getenv('TABULON_TEST_DOCROOT') . '/pv.tabulon.php';
    }

    public function testLoadingPrintsOnlyTheByteOrderMarkAndDeclaresOnlyItsClasses()
    {
        $code = '$classes = get_declared_classes(); $functions = get_defined_functions()["user"]; ob_start();'
            . ' include $argv[1]; $out = ob_get_clean();'
            . ' echo json_encode(array(bin2hex($out), array_values(array_diff(get_declared_classes(), $classes)),'
            . ' get_defined_functions()["user"], headers_sent()));';
        $result = shell_exec('php -d display_errors=1 -d error_reporting=-1 -r ' . escapeshellarg($code) . ' '
            . escapeshellarg(self::publishedCopy()) . ' 2>&1');
        $loaded = json_decode($result, true);
        $this->assertIsArray($loaded, (string)$result);
        list($printed, $classes, $functions, $headersSent) = $loaded;
        $this->assertSame(array('efbbbf', array(), false), array($printed, $functions, $headersSent), (string)$result);
        // The class the page uses and its helpers, all under its name.
        $this->assertContains('Tabulon', $classes);
        $this->assertSame(array(), preg_grep('/^Tabulon/', $classes, PREG_GREP_INVERT));
        $this->assertStringStartsWith("\xEF\xBB\xBF<?php\r\n", file_get_contents(self::publishedCopy()));
        $this->assertStringNotContainsString("\n", str_replace("\r\n", '', file_get_contents(self::publishedCopy())));
    }

    // Every source file of the folder is assembled once, whole, in the listed order: a class file added to the
    // folder and left out of the list would be missing from every published page.
    public function testThePublishedFileHoldsEverySourcePartInOrder()
    {
        $folder = dirname(__DIR__, 2) . '/runtime';
        preg_match('/set\(TABULON_RUNTIME_PARTS([^)]*)\)/', file_get_contents($folder . '/assemble.cmake'), $list);
        $parts = preg_split('/\s+/', trim($list[1]));
        $files = array_map(function ($path) { return basename($path, '.php'); }, glob($folder . '/*.php'));
        sort($files);
        $sorted = $parts;
        sort($sorted);
        $this->assertSame($files, $sorted);
        $published = str_replace("\r\n", "\n", substr(file_get_contents(self::publishedCopy()), 3));
        $at = strlen("<?php\n");
        foreach ($parts as $part) {
            $body = substr(file_get_contents("$folder/$part.php"), strlen("<?php\n"));
            $this->assertSame($body, substr($published, $at, strlen($body)), $part);
            $at += strlen($body) + 1;
            // Each part declares the class it is named after.
            $this->assertMatchesRegularExpression('/^(abstract )?class ' . $part . '\b/m', $body);
        }
        $this->assertSame(strlen($published) + 1, $at);
    }

    public function testSyntaxStaysWithinPhp54()
    {
        $tokens = token_get_all(file_get_contents(self::publishedCopy()));
        $found = array();
        $previous = array();
        foreach ($tokens as $token) {
            if (is_array($token) && in_array($token[0], array(T_WHITESPACE, T_COMMENT, T_DOC_COMMENT), true)) {
                continue;
            }
            $text = is_array($token) ? $token[1] : $token;
            $kind = is_array($token) ? token_name($token[0]) : $token;
            if (in_array($kind, array('T_COALESCE', 'T_COALESCE_EQUAL', 'T_ELLIPSIS', 'T_FN', 'T_MATCH', 'T_YIELD',
                'T_YIELD_FROM', 'T_FINALLY', 'T_NULLSAFE_OBJECT_OPERATOR', 'T_POW', 'T_POW_EQUAL', 'T_SPACESHIP',
                'T_ATTRIBUTE', 'T_ENUM', 'T_READONLY'), true)) {
                $found[] = $text;
            }
            // A return type: "function name(...) :"; a scalar parameter type: "(int $x" or ", string $x".
            if ($kind === ':' && $previous && $previous[0] === ')' && $previous[1]) {
                $found[] = 'return type';
            }
            if ($kind === 'T_VARIABLE' && $previous && in_array(strtolower($previous[2]), array('int', 'string', 'bool',
                'float', 'iterable', 'object', 'mixed'), true)) {
                $found[] = 'scalar type ' . $previous[2];
            }
            if ($kind === 'T_STRING' && in_array(strtolower($text), array('intdiv', 'random_int', 'random_bytes',
                'array_column', 'str_contains', 'str_starts_with', 'str_ends_with'), true)) {
                $found[] = $text . '()';
            }
            $previous = array($kind, self::closesParameterList($kind, $previous), $text);
        }
        $this->assertSame(array(), $found);
    }

    private static $depth = 0;
    private static $inSignature = false;

    // Whether a ")" closes a function's parameter list (after which ":" would start a return type).
    private static function closesParameterList($kind, $previous)
    {
        if ($kind === 'T_FUNCTION') {
            self::$inSignature = true;
            self::$depth = 0;
        } elseif (self::$inSignature && $kind === '(') {
            self::$depth++;
        } elseif (self::$inSignature && $kind === ')') {
            self::$depth--;
            if (self::$depth === 0) {
                self::$inSignature = false;
                return true;
            }
        }
        return false;
    }
}
