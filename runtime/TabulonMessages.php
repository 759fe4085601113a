<?php
// Every text the runtime shows a visitor beyond the page's labels: one table of the English defaults (the same
// catalogue the designer's Language page translates), which the texts the page code passes replace one by one.
// {name} stands for an inserted value.
class TabulonMessages
{
    private static $english = array(
        // The listing and the form.
        'skip_to_pages' => 'Skip to the page list',
        'search_in' => 'Search in',
        'sort_ascending' => '{field}, sort ascending',
        'sort_descending' => '{field}, sort descending',
        'pages' => 'Pages',
        'close' => 'Close',
        'auto_increment' => '[auto increment]',
        'default_value' => '[default]',
        'yes' => 'Yes',
        'no' => 'No',
        // Requests the page refuses, and a database it cannot reach.
        'cross_site' => 'A request from another site was refused; nothing was changed.',
        'expired' => 'This form has expired or did not come from this page; nothing was changed. Please try again.',
        'form_too_large' => 'The form is larger than this server takes; nothing was saved.',
        'form_too_many' => 'The form has more fields than this server takes; nothing was saved.',
        'unreachable' => 'The data cannot be reached at the moment. Please try again later.',
        'outcome_unknown' => 'The connection to the data was lost while the change was being stored, so it may or'
            . ' may not have been stored. Please look at the record before you change it again.',
        // Saving and deleting.
        'no_field' => 'The form carried no field of this page; nothing was saved.',
        'no_key' => 'The record to save has no key value; nothing was saved.',
        'same_moment' => 'Another save of this record came at the same moment; nothing was saved. Please save again.',
        'gone_or_outside' => 'This record was deleted, or no longer belongs to this page, while you edited it;'
            . ' nothing was saved.',
        'gone' => 'This record was deleted while you edited it; nothing was saved.',
        'delete_unnamed' => 'The record to delete was not named; nothing was deleted.',
        'delete_missing' => 'No record with this key was found; nothing was deleted.',
        // The field checks; {field} is the field's title as plain text.
        'characters' => '{field}: some of these characters cannot be stored in this field.',
        'invalid_date' => '{field}: this is not a valid date.',
        'invalid_number' => '{field}: this is not a valid number.',
        'invalid_value' => '{field}: this is not a valid value.',
        'whole_number' => '{field}: this must be a whole number.',
        'date_range' => '{field}: the date must lie between {min} and {max}.',
        'out_of_range' => '{field}: the number is out of range.',
        'too_long' => '{field}: the text is too long (at most {max}).',
        'too_long_unsized' => '{field}: the text is too long.',
        'decimals' => '{field}: the number has more decimal places than the column keeps.',
        'does_not_fit' => '{field}: the value does not fit; it would be stored changed.',
        'value_required' => '{field}: a value is required.',
        // The database's refusals in words.
        'referred_delete' => 'This record cannot be deleted while records of "{table}" refer to it; nothing was'
            . ' deleted.',
        'referred_delete_unnamed' => 'This record cannot be deleted while records of another table refer to it;'
            . ' nothing was deleted.',
        'referred_change' => '{fields}: this value cannot change while records of "{table}" refer to it; nothing'
            . ' was saved.',
        'referred_change_unnamed' => 'This record cannot change while records of another table refer to it; nothing'
            . ' was saved.',
        'missing_reference' => '{fields}: there is no record of "{table}" with this value; nothing was saved.',
        'missing_reference_unnamed' => 'A value of this record names a record of another table that does not exist;'
            . ' nothing was saved.',
        'view_save' => 'The records of this page come from a view that cannot be changed; nothing was saved.',
        'view_delete' => 'The records of this page come from a view that cannot be changed; nothing was deleted.',
        'view_column' => '{fields}: this value is worked out by the database and cannot be changed here; nothing'
            . ' was saved.',
        'unfilled_column' => 'The table needs a value for its column "{column}", which this page has no field for;'
            . ' nothing was saved.',
        'duplicate' => '{fields}: "{value}" is already taken by another record.',
        'duplicate_together' => '{fields}: these values together are already taken by another record.',
        'check_field' => '{fields}: this value is not allowed by the table\'s rule "{rule}"; nothing was saved.',
        'check_fields' => '{fields}: these values are not allowed together by the table\'s rule "{rule}"; nothing'
            . ' was saved.',
        'check_record' => 'This record is not allowed by the table\'s rule "{rule}"; nothing was saved.',
        'shape' => '{fields}: this is not a shape the database can read; write it as text such as POINT(1 2) or'
            . ' POLYGON((0 0, 4 0, 4 4, 0 0)).',
        'outside_filter' => 'The record would not belong to this page (it does not meet the page\'s filter); nothing was'
            . ' saved.',
        // Who may change what: an action the page does not allow this visitor, and the rows they may change.
        'not_allowed_add' => 'Adding records is not allowed on this page; nothing was changed.',
        'not_allowed_edit' => 'Changing records is not allowed on this page; nothing was changed.',
        'not_allowed_delete' => 'Deleting records is not allowed on this page; nothing was changed.',
        'read_only_field' => '{fields} cannot be changed on this page; nothing was saved.',
        'not_yours' => 'This record is not one you may change; nothing was changed.',
        'not_yours_save' => 'This record is not one you may change, or it was deleted while you edited it; nothing was'
            . ' saved.',
        'not_yours_delete' => 'No record with this key was found among those you may change; nothing was deleted.',
        'outside_rows' => 'The record would not be one of those you may change; nothing was saved.',
        'access_unknown' => 'This page cannot tell at the moment which changes you may make, so it allows none. Please'
            . ' try again later.',
        // Another visitor saved the record since the form was shown.
        'conflict' => 'Someone else changed this record while you edited it, so nothing was saved: {fields}.',
        'conflict_field' => '{fields} is now "{value}"',
        'conflict_others' => ' They also changed {fields}, which the form now shows as stored.',
        'conflict_again' => ' Your values are still in the form; save again to keep them.',
        // A table that cannot undo (MyISAM) keeps a save that went wrong after its write.
        'kept_outside' => 'This table cannot undo a change, so the record was stored ({key} => {id}), although it'
            . ' does not meet the page\'s filter and this page does not list it.',
        'kept_changed' => 'This table cannot undo a change, so the record was stored as the database took it ({key}'
            . ' => {id}): {why}',
        'stored_as' => ' {fields} is stored as "{value}".',
        // A table whose rows cannot be told apart.
        'no_identity_save' => 'This table has no primary key and no unique key of required columns, so its rows cannot be told'
            . ' apart and this page changes none of them; nothing was saved.',
        'no_identity_delete' => 'This table has no primary key and no unique key of required columns, so its rows cannot be'
            . ' told apart and this page changes none of them; nothing was deleted.',
        // Anything else the database refused or could not give: what it said is in the server's log.
        'save_refused' => 'The database did not take this change; nothing was saved.',
        'delete_refused' => 'The database did not delete this record; nothing was deleted.',
        'listing_unreadable' => 'The records of this page cannot be read at the moment.',
        'record_unreadable' => 'This record cannot be read at the moment.',
        // How the listing shows a date (the time after it stays as stored) and the point of a decimal number.
        'date_format' => '{year}-{month}-{day}',
        'decimal_point' => '.',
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
        $pairs = array();
        foreach ($values as $key => $value) {
            $pairs['{' . $key . '}'] = $value;
        }
        return strtr(isset(self::$page[$name]) ? self::$page[$name] : self::$english[$name], $pairs);
    }
}
