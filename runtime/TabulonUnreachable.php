<?php
// A statement the server could not run because it is gone or not ready for statements (a cluster node that is
// joining, desynced or refusing queries): nothing on the page can be read or written, and the request ends with
// the page's error alert, not with an empty form or listing.
class TabulonUnreachable extends Exception
{
    // The connection went during a COMMIT (or a change made on its own), which may have been stored.
    public $outcome_unknown;

    public function __construct($message, $outcome_unknown)
    {
        parent::__construct($message);
        $this->outcome_unknown = $outcome_unknown;
    }
}
