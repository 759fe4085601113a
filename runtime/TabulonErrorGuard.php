<?php
// Keeps the host page's error handler and mysqli's reporting out of the runtime's way while it runs: the runtime
// checks every result itself, and a handler that throws must not turn a refused statement into an uncaught error.
class TabulonErrorGuard
{
    private $report_mode;

    public function __construct()
    {
        $driver = new mysqli_driver();
        $this->report_mode = $driver->report_mode;
        mysqli_report(MYSQLI_REPORT_OFF);
        set_error_handler(array($this, 'pass_on'));
    }

    // PHP's own handling goes on (the log, and "@" where the runtime silences a call it checks itself).
    public function pass_on()
    {
        return false;
    }

    public function release()
    {
        restore_error_handler();
        mysqli_report($this->report_mode);
    }
}
