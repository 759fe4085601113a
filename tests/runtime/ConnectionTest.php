<?php
// A connection that fails ends the page with the connection's error text alone.

class ConnectionTest extends RuntimeTestCase
{
    public function failureCases()
    {
        $user = getenv('TABULON_TEST_USER');
        return array(
            'wrong password' => array(array('password' => 'secret-wrong-pass'),
                "Access denied for user '$user'@'localhost' (using password: YES)"),
            'unknown database' => array(array('database' => 'no_such_db'),
                "Access denied for user '$user'@'localhost' to database 'no_such_db'"),
            'no server on that port' => array(array('server' => '127.0.0.1:1', 'password' => 'secret-wrong-pass'), null),
        );
    }

    /** @dataProvider failureCases */
    public function testFailedConnectionPrintsOnlyItsErrorText(array $changes, $expected)
    {
        $path = $this->publish(self::settings($changes), 'noconnection');
        $body = $this->fetch($path);
        $start = strpos($body, '<div id="' . PageBuilder::ELEMENT_ID . "\">\r\n");
        $this->assertNotFalse($start);
        $printed = substr($body, $start + strlen('<div id="' . PageBuilder::ELEMENT_ID . "\">\r\n"));
        if ($expected !== null) {
            $this->assertSame($expected, $printed);
        } else {
            $this->assertNotSame('', $printed);
            $this->assertStringNotContainsString('<', $printed);
        }
        $this->assertStringNotContainsString('secret-wrong-pass', $body);
        $this->assertStringNotContainsString(getenv('TABULON_TEST_PASSWORD'), $body);
    }

    public function testPublishedRuntimePrintsOnlyItsByteOrderMark()
    {
        self::createPeople();
        $body = $this->fetch($this->publish(self::settings()));
        $this->assertStringStartsWith("\xEF\xBB\xBF<!DOCTYPE html>", $body);
    }
}
