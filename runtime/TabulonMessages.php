<?php
// What the runtime tells a visitor when the database refuses a change or a read, or when another visitor's save
// came first, in its own words: one table of English texts, so that the page's own texts can later take their place.
// {name} stands for an inserted value.
class TabulonMessages
{
    private static $texts = array(
        // A foreign key: the record is referred to, or refers to a record that does not exist.
        'referred_delete' => 'This record cannot be deleted while records of "{table}" refer to it; nothing was deleted.',
        'referred_delete_unnamed' => 'This record cannot be deleted while records of another table refer to it; nothing'
            . ' was deleted.',
        'referred_change' => '{fields}: this value cannot change while records of "{table}" refer to it; nothing was saved.',
        'referred_change_unnamed' => 'This record cannot change while records of another table refer to it; nothing was'
            . ' saved.',
        'missing_reference' => '{fields}: there is no record of "{table}" with this value; nothing was saved.',
        'missing_reference_unnamed' => 'A value of this record names a record of another table that does not exist;'
            . ' nothing was saved.',
        // A view the database cannot change through.
        'view_save' => 'The records of this page come from a view that cannot be changed; nothing was saved.',
        'view_delete' => 'The records of this page come from a view that cannot be changed; nothing was deleted.',
        'view_column' => '{fields}: this value is worked out by the database and cannot be changed here; nothing was'
            . ' saved.',
        // A column the table needs that the page has no field for.
        'unfilled_column' => 'The table needs a value for its column "{column}", which this page has no field for;'
            . ' nothing was saved.',
        'duplicate' => '{fields}: "{value}" is already taken by another record.',
        'duplicate_together' => '{fields}: these values together are already taken by another record.',
        'check_field' => '{fields}: this value is not allowed by the table\'s rule "{rule}"; nothing was saved.',
        'check_fields' => '{fields}: these values are not allowed together by the table\'s rule "{rule}"; nothing was'
            . ' saved.',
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
        'kept_outside' => 'This table cannot undo a change, so the record was stored ({key} => {id}), although it does'
            . ' not meet the page\'s filter and this page does not list it.',
        'kept_changed' => 'This table cannot undo a change, so the record was stored as the database took it ({key} =>'
            . ' {id}): {why}',
        'stored_as' => ' {fields} is stored as "{value}".',
        // Anything else the database refused: what it said is in the server's log.
        'save_refused' => 'The database did not take this change; nothing was saved.',
        'delete_refused' => 'The database did not delete this record; nothing was deleted.',
        'listing_unreadable' => 'The records of this page cannot be read at the moment.',
        'record_unreadable' => 'This record cannot be read at the moment.',
    );

    // The text $name with each {key} of $values put in.
    public static function text($name, $values = array())
    {
        $pairs = array();
        foreach ($values as $key => $value) {
            $pairs['{' . $key . '}'] = $value;
        }
        return strtr(self::$texts[$name], $pairs);
    }
}
