<?php
// What a posted value must be for its column before it is written: a whole number for an integer or BIT column, and
// a date inside the range the column holds. The database would round 1.5 to 2, take "abc" as BIT's bytes and store
// the year 5, some of it without a word even in strict mode.
class TabulonValueCheck
{
    // The first and last date and time each kind of column holds, as the page writes them.
    private static $ranges = array(
        'date' => array('1000-01-01', '9999-12-31'),
        'datetime' => array('1000-01-01 00:00:00', '9999-12-31 23:59:59'),
        'timestamp' => array('1970-01-01 00:00:01', '2038-01-19 03:14:07'),
    );

    // array(first, last) for a date column, else null.
    public static function date_range($column)
    {
        return $column !== null && isset(self::$ranges[$column['type']]) ? self::$ranges[$column['type']] : null;
    }

    // array('problem' => the id of the text that says why $value cannot go into $column as it is, or '';
    // 'values' => what that text puts in besides the field's title;
    // 'value' => the value to write). A whole number written with a point or an exponent ("2.0", "1e3") is written in
    // its digits, which is how an integer or BIT column takes it without conversion. An empty value is the form's
    // way of clearing the field and is left to the caller.
    public static function check($column, $value)
    {
        $trimmed = trim($value, " \t");
        if ($column === null || $trimmed === '') {
            return self::answer('', $value);
        }
        if ($column['integer'] || $column['bit']) {
            return self::whole_number($column, $trimmed);
        }
        $range = self::date_range($column);
        if ($range !== null) {
            $moment = self::moment($trimmed, strlen($range[0]) > 10);
            if ($moment !== null && (strlen($moment) > strlen($range[1]) || strcmp($moment, $range[0]) < 0
                || strcmp($moment, $range[1]) > 0)) {
                return self::answer('date_range', $value, array('min' => $range[0], 'max' => $range[1]));
            }
        }
        return self::answer('', $value);
    }

    // $problem: the id of the text that tells it, '' for none; $values: what it puts in besides the field.
    private static function answer($problem, $value, $values = array())
    {
        return array('problem' => $problem, 'value' => $value, 'values' => $values);
    }

    private static function whole_number($column, $value)
    {
        if (!preg_match('/^([+-]?)(\d*)(?:\.(\d*))?(?:[eE]([+-]?\d+))?\z/', $value, $m) || $m[2] . (isset($m[3]) ? $m[3] : '') === '') {
            return self::answer('invalid_number', $value);
        }
        // The digits with the point moved by the exponent: whole when nothing but zeros stands after it.
        $digits = $m[2] . (isset($m[3]) ? $m[3] : '');
        $point = strlen($m[2]) + (isset($m[4]) ? max(-100, min(100, (int)$m[4])) : 0);
        $fraction = $point <= 0 ? $digits : (string)substr($digits, $point);
        if (trim($fraction, '0') !== '') {
            return self::answer('whole_number', $value);
        }
        $whole = ltrim($point <= 0 ? '' : substr(str_pad($digits, $point, '0'), 0, $point), '0');
        $whole = $whole === '' ? '0' : $whole;
        $negative = $m[1] === '-' && $whole !== '0';
        if ($column['bit']) {
            $largest = preg_match('/^bit\((\d+)\)/', $column['full_type'], $width) ? self::largest_of_bits((int)$width[1]) : '1';
            if ($negative || strlen($whole) > strlen($largest) || strlen($whole) === strlen($largest) && strcmp($whole, $largest) > 0) {
                return self::answer('out_of_range', $value);
            }
        }
        // Beyond 20 digits no integer column holds it: the database says it is out of range.
        return self::answer('', strlen($whole) > 20 ? $value : ($negative ? '-' : '') . $whole);
    }

    // Whether $stored, as the database gives the column back (BIT as its number), is the value $given that was
    // written, in the column's own terms: a number of the same value, a date of the same day and time, text of the
    // same bytes.
    public static function stored_as_given($column, $given, $stored)
    {
        if ($given === null || $stored === null) {
            return $given === $stored || ($stored === null && $given === '');
        }
        $stored = (string)$stored;
        if ($column === null || $column['binary']) {
            return true;
        }
        if ($column['number'] || $column['bit']) {
            return is_numeric(trim($given)) && is_numeric($stored) && (float)trim($given) == (float)$stored
                && (!$column['integer'] && !$column['bit'] || ltrim(trim($given), '+') === $stored);
        }
        $range = self::date_range($column);
        if ($range !== null) {
            $with_time = strlen($range[0]) > 10;
            $moment = self::moment(trim($given), $with_time);
            return $moment === null || $moment === self::moment($stored, $with_time);
        }
        return $given === $stored;
    }

    // 2^bits - 1 in decimal digits, for 1 to 64 bits.
    private static function largest_of_bits($bits)
    {
        $number = '1';
        for ($i = 0; $i < $bits; $i++) {
            $carry = 0;
            $doubled = '';
            for ($j = strlen($number) - 1; $j >= 0; $j--) {
                $sum = 2 * (int)$number[$j] + $carry;
                $doubled = ($sum % 10) . $doubled;
                $carry = (int)($sum / 10);
            }
            $number = ($carry > 0 ? (string)$carry : '') . $doubled;
        }
        // 2^bits ends in 2, 4, 6 or 8: one less never borrows.
        return substr($number, 0, -1) . ((int)substr($number, -1) - 1);
    }

    // A date, or a date and time when $with_time, with a year of four or more digits as "YYYY-MM-DD[ hh:mm:ss]"
    // (the year with as many digits as it needs), so that it compares as text with the range; null for any other
    // form, which the database judges.
    private static function moment($value, $with_time)
    {
        if (!preg_match('/^(\d{4,})-(\d{1,2})-(\d{1,2})(?:[ T](\d{1,2}):(\d{1,2})(?::(\d{1,2}))?)?/', $value, $m)) {
            return null;
        }
        $year = ltrim($m[1], '0');
        $year = strlen($year) > 4 ? $year : str_pad($year, 4, '0', STR_PAD_LEFT);
        $date = $year . '-' . str_pad($m[2], 2, '0', STR_PAD_LEFT) . '-' . str_pad($m[3], 2, '0', STR_PAD_LEFT);
        if (!$with_time) {
            return $date;
        }
        return $date . ' ' . str_pad(isset($m[4]) ? $m[4] : '0', 2, '0', STR_PAD_LEFT) . ':'
            . str_pad(isset($m[5]) ? $m[5] : '0', 2, '0', STR_PAD_LEFT) . ':' . str_pad(isset($m[6]) ? $m[6] : '0', 2, '0', STR_PAD_LEFT);
    }
}
