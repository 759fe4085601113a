<?php
// Every text the runtime shows a visitor beyond the page's labels: one table of the English defaults (the same
// catalogue the designer's Language page translates), which the texts the page code passes replace one by one.
// {name} stands for an inserted value.
class TabulonMessages
{
    private static $english = array(
        // <the English texts of model/languages/en.inc after its fifteen labels, put in as the file is assembled>
    );

    // The page's own texts for this object, by id; what it leaves out is English.
    private static $page = array();

    // The texts of the object about to render, as its page code gave them; anything but a list of texts is none.
    public static function use_page_texts($texts)
    {
        self::$page = array();
        if (is_array($texts)) {
            foreach ($texts as $name => $text) {
                if (isset(self::$english[$name]) && is_string($text)) {
                    self::$page[$name] = $text;
                }
            }
        }
    }

    // The English text of every id, for the tests that hold it to the designer's catalogue.
    public static function english()
    {
        return self::$english;
    }

    // The text $name in the page's words, with each {key} of $values put in; a value is put in once, so a
    // placeholder inside it stays as it is.
    public static function text($name, $values = array())
    {
        if (count($values) === 0) {
            return isset(self::$page[$name]) ? self::$page[$name] : self::$english[$name];
        }
        $pairs = array();
        foreach ($values as $key => $value) {
            $pairs['{' . $key . '}'] = $value;
        }
        return strtr(isset(self::$page[$name]) ? self::$page[$name] : self::$english[$name], $pairs);
    }
}
