<?php
// The listing view: its whole markup, column order, NULLs, the value cut, labels and the action cells.

class ListingTest extends RuntimeTestCase
{
    public function testListingOfAFewRowsIsExactlyTheDocumentedMarkup()
    {
        self::createPeople(array(
            array('Ann', 'Oslo', 'n1', 1, 'a', '1990-01-02'),
            array('Bob', null, null, 0, null, null),
        ));
        $path = $this->publish(self::settings());
        $bar = Markup::bar(array('script' => $path, 'options' => self::usualOptions()));
        $header = Markup::headerCell($path, 0, 'id', 'No.') . Markup::headerCell($path, 0, 'name', 'Name')
            . Markup::headerCell($path, 0, 'city', 'City') . Markup::headerCell($path, 0, 'active', 'Active')
            . Markup::headerCell($path, 0, 'kind', 'Kind') . '<td>&nbsp;</td><td>&nbsp;</td>';
        $rows = Markup::row(array('2', 'Bob', '', '0', ''), '2') . Markup::row(array('1', 'Ann', 'Oslo', '1', 'a'), '1');
        $this->assertSame(Markup::listing($bar, $header, $rows), $this->view($path));
    }
}
