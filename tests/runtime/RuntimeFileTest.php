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
    // folder and left out of the list would be missing from every published page. The line that marks the place
    // of the English texts stands for table lines only (their texts are held to the catalogue in PageTextsTest).
    public function testThePublishedFileHoldsEverySourcePartInOrder()
    {
        $folder = dirname(__DIR__, 2) . '/runtime';
        $script = file_get_contents($folder . '/assemble.cmake');
        preg_match('/set\(TABULON_RUNTIME_PARTS([^)]*)\)/', $script, $list);
        $parts = preg_split('/\s+/', trim($list[1]));
        $files = array_map(function ($path) { return basename($path, '.php'); }, glob($folder . '/*.php'));
        sort($files);
        $sorted = $parts;
        sort($sorted);
        $this->assertSame($files, $sorted);
        preg_match('/set\(TABULON_RUNTIME_ENGLISH_MARKER\s+"([^"]+)"\)/', $script, $marker);
        $marker = "\n" . $marker[1] . "\n";
        $published = str_replace("\r\n", "\n", substr(file_get_contents(self::publishedCopy()), 3));
        $at = strlen("<?php\n");
        $marked = array();
        foreach ($parts as $part) {
            $body = substr(file_get_contents("$folder/$part.php"), strlen("<?php\n"));
            // Each part declares the class it is named after.
            $this->assertMatchesRegularExpression('/^(abstract )?class ' . $part . '\b/m', $body);
            $split = strpos($body, $marker);
            if ($split !== false) {
                $marked[] = $part;
                $before = substr($body, 0, $split + 1);
                $this->assertSame($before, substr($published, $at, strlen($before)), $part);
                $at += strlen($before);
                $body = substr($body, $split + strlen($marker));
                $end = strpos($published, $body, $at);
                $this->assertNotFalse($end, $part);
                $table = substr($published, $at, $end - $at);
                $this->assertMatchesRegularExpression("/\\A(( {8}\\/\\/ .*| {8}'[a-z0-9_]+' => '.*',?|"
                    . " {12}\\. '.*',?)\n)+\\z/", $table, $part);
                $at = $end;
            }
            $this->assertSame($body, substr($published, $at, strlen($body)), $part);
            $at += strlen($body) + 1;
        }
        $this->assertSame(strlen($published) + 1, $at);
        $this->assertSame(array('TabulonMessages'), $marked);
    }

    // The English table put in from a catalogue with every kind of text a literal can carry: the labels before it
    // left out (one of them broken over two lines), comments and breaks kept, each text read as PHP reads it.
    public function testTheEnglishTableIsPutInFromTheCatalogueAsItReads()
    {
        $labels = '';
        for ($i = 1; $i <= 14; $i++) {
            $labels .= "{L\"label_$i\", L\"Label $i\"},\n";
        }
        $labels .= "{L\"label_15\", L\"Label\"\n    L\" fifteen\"},\n";
        $catalogue = "// The labels.\n" . $labels . "// The runtime's own; {field} is a title.\n"
            . "{L\"quotes\", L\"{field}: \\\"{value}\\\" isn't; a [list] of \$x\"},\n"
            . "{L\"backslash\", L\"C:\\\\temp\\\\ and \\\\\\\" and \\\\'\"},\n"
            . "{L\"broken\", L\"Größe 📚 of the first line\"\n    L\" and the second;\"\n    L\" the third\"},\n\n"
            . "// A last comment.\n{L\"last\", L\"\"},\n";
        $texts = $this->englishTableOf($catalogue);
        $this->assertSame(array(
            'quotes' => '{field}: "{value}" isn\'t; a [list] of $x',
            'backslash' => 'C:\\temp\\ and \\" and \\\'',
            'broken' => 'Größe 📚 of the first line and the second; the third',
            'last' => '',
        ), $texts[0]);
        $this->assertStringContainsString("\r\n        // The runtime's own; {field} is a title.\r\n"
            . "        'quotes' => '{field}: \"{value}\" isn\\'t; a [list] of \$x',\r\n", $texts[1]);
        $this->assertStringContainsString("\r\n        'broken' => 'Größe 📚 of the first line'\r\n"
            . "            . ' and the second;'\r\n            . ' the third',\r\n\r\n", str_replace(
                "        // A last comment.\r\n        'last' => '',\r\n", "\r\n", $texts[1]));
        $this->assertStringNotContainsString("'label_", $texts[1]);
        // A line the table cannot carry fails the build, named.
        $this->expectExceptionMessage('en.inc holds an escape other than');
        $this->englishTableOf($labels . "{L\"tab\", L\"a\\tb\"},\n");
    }

    // The English table of the runtime assembled from this folder's sources with $catalogue as its en.inc: the
    // texts, and the published file.
    private function englishTableOf($catalogue)
    {
        $root = sys_get_temp_dir() . '/tabulon-catalogue-' . getmypid();
        try {
            @mkdir("$root/runtime", 0777, true);
            @mkdir("$root/model/languages", 0777, true);
            foreach (glob(dirname(__DIR__, 2) . '/runtime/*') as $file) {
                copy($file, "$root/runtime/" . basename($file));
            }
            file_put_contents("$root/model/languages/en.inc", $catalogue);
            PageBuilder::publishRuntime($root, "$root/runtime");
            $json = shell_exec(escapeshellarg(PHP_BINARY) . ' -r ' . escapeshellarg('ob_start(); require '
                . var_export("$root/pv.tabulon.php", true) . '; ob_end_clean(); echo json_encode(TabulonMessages::english());'));
            return array(json_decode($json, true), file_get_contents("$root/pv.tabulon.php"));
        } finally {
            exec('rm -rf ' . escapeshellarg($root));
        }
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
