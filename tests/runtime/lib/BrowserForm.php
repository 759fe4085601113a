<?php
// What a browser posts for a record form the runtime printed: each control in document order, as HTML gives its
// value back (a text input drops line breaks, a text area drops one line feed after its opening tag and sends its
// line breaks as CR LF, a list without a selected option sends its first one, a disabled control sends nothing).

class BrowserForm
{
    // Returns a list of array(name, value) pairs.
    public static function pairs($form)
    {
        $pattern = '#<input type="(hidden|text|checkbox|number|date|datetime-local)"([^>]*)>|<select([^>]*)>(.*?)</select>|<textarea([^>]*)>(.*?)</textarea>#s';
        preg_match_all($pattern, $form, $controls, PREG_SET_ORDER);
        $pairs = array();
        foreach ($controls as $control) {
            if (isset($control[6])) {
                $attributes = $control[5];
                $value = self::decode(preg_replace('/^(\r\n|\r|\n)/', '', $control[6]));
                $value = str_replace("\n", "\r\n", str_replace(array("\r\n", "\r"), "\n", $value));
            } elseif (isset($control[4])) {
                $attributes = $control[3];
                preg_match_all('#<option( value="[^"]*")?( selected)?>(.*?)</option>#s', $control[4], $options, PREG_SET_ORDER);
                if (count($options) === 0) {
                    continue;
                }
                $optionValue = function ($option) {
                    return $option[1] !== '' ? self::decode(substr($option[1], 8, -1)) : self::decode($option[3]);
                };
                $value = $optionValue($options[0]);
                foreach ($options as $option) {
                    if ($option[2] !== '') {
                        $value = $optionValue($option);
                    }
                }
            } else {
                $attributes = $control[2];
                $value = self::attribute($attributes, 'value');
                if ($control[1] === 'checkbox' && !preg_match('/ checked(\s|$)/', $attributes)) {
                    continue;
                }
                if (!in_array($control[1], array('hidden', 'checkbox'), true)) {
                    $value = str_replace(array("\r", "\n"), '', $value);
                }
            }
            if (preg_match('/ disabled(\s|$)/', $attributes)) {
                continue;
            }
            $pairs[] = array(self::attribute($attributes, 'name'), $value);
        }
        return $pairs;
    }

    // The pairs with $changes (name => value) applied and, for a name given null, the pair left out.
    public static function with(array $pairs, array $changes)
    {
        $result = array();
        foreach ($pairs as $pair) {
            if (array_key_exists($pair[0], $changes)) {
                if ($changes[$pair[0]] !== null) {
                    $result[] = array($pair[0], $changes[$pair[0]]);
                }
                unset($changes[$pair[0]]);
            } else {
                $result[] = $pair;
            }
        }
        foreach ($changes as $name => $value) {
            if ($value !== null) {
                $result[] = array((string)$name, $value);
            }
        }
        return $result;
    }

    private static function attribute($attributes, $name)
    {
        return preg_match('/ ' . $name . '="([^"]*)"/', $attributes, $match) ? self::decode($match[1]) : '';
    }

    private static function decode($text)
    {
        return html_entity_decode($text, ENT_QUOTES | ENT_HTML5, 'UTF-8');
    }
}
