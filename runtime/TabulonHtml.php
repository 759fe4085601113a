<?php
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
        return self::stays_as_it_is($text) ? (string)$text : htmlspecialchars($text, ENT_QUOTES | ENT_SUBSTITUTE, 'UTF-8');
    }

    // The value attribute of a text input, as the form has always written it.
    public static function entities($text)
    {
        return self::stays_as_it_is($text) ? (string)$text : htmlentities($text, ENT_QUOTES | ENT_SUBSTITUTE, 'UTF-8');
    }

    // Whether $text holds only ASCII bytes that markup leaves as they are, which no escape changes: most texts of a
    // page (names, numbers, addresses), found at a fraction of the escape's cost. A failed match escapes.
    private static function stays_as_it_is($text)
    {
        return preg_match('/[&<>"\'\x80-\xFF]/', $text) === 0;
    }

    // $text as the inside of a single-quoted script string: "<" as \x3C, so that "</script" cannot end the
    // element; line ends, U+2028, U+2029 and every other control character escaped, so that none ends the string
    // or is changed by the page's parser.
    public static function js_literal($text)
    {
        // Most texts (addresses, labels) hold none of the bytes that any escape begins with: they stay as they are,
        // without the table of escapes.
        if (strcspn($text, "\\'<\x7F\xC2\xE2\x00\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B\x0C\x0D\x0E\x0F"
                . "\x10\x11\x12\x13\x14\x15\x16\x17\x18\x19\x1A\x1B\x1C\x1D\x1E\x1F") === strlen($text)) {
            return $text;
        }
        static $escapes = null;
        if ($escapes === null) {
            $escapes = array('\\' => '\\\\', "'" => "\\'", '<' => '\\x3C', "\n" => '\\n', "\r" => '\\r',
                "\xE2\x80\xA8" => '\\u2028', "\xE2\x80\xA9" => '\\u2029', "\x7F" => '\\x7F');
            for ($c = 0; $c < 0x20; $c++) {
                if (!isset($escapes[chr($c)])) {
                    $escapes[chr($c)] = sprintf('\\x%02X', $c);
                }
            }
            // U+0080 to U+009F, in UTF-8.
            for ($c = 0x80; $c < 0xA0; $c++) {
                $escapes["\xC2" . chr($c)] = sprintf('\\x%02X', $c);
            }
        }
        return strtr($text, $escapes);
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

    // A title as plain text, for an alert or a label: its markup left out, its entities read.
    public static function plain_text($markup)
    {
        return html_entity_decode(strip_tags($markup), ENT_QUOTES, 'UTF-8');
    }

    // A title as an attribute's plain text.
    public static function plain_attribute($markup)
    {
        return self::escape(self::plain_text($markup));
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
        return '<button type="button" class="close" data-dismiss="alert" aria-label="'
            . self::escape(TabulonMessages::text('close')) . '"><span aria-hidden="true">&times;</span></button>';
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
