<?php
// The record form for a new and an existing record: every control type, required marks, the key, check box
// and combo box state, and stored values written back into the form.

class RecordFormTest extends RuntimeTestCase
{
    public function testNewRecordFormListsTheConfiguredFieldsInOrder()
    {
        self::createPeople();
        $path = $this->publish(self::settings());
        $rows = Markup::formRow('No.', '<input type="hidden" name="id" value="">[auto increment]')
            // Required for the browser and a screen reader; the focus on the first field that can be changed.
            . Markup::formRow('Name', '<input type="text" name="name" id="name" placeholder="Full name" value="" maxlength="100" class="required" '
                . ' required aria-required="true" autofocus>')
            . Markup::formRow('City', '<input type="text" name="city" id="city" placeholder="Town" value="" maxlength="50"  >')
            . Markup::formRow('Kind', '<select name="kind" id="kind" ><option value="a">a</option><option value="b">b</option></select>')
            . Markup::formRow('Active', '<input type="checkbox" name="active" value="1" id="active" >')
            . Markup::formRow('Notes', '<textarea name="notes" id="notes" maxlength="1000" placeholder="Anything" ></textarea>')
            // A date field on a DATE column is a date picker.
            . Markup::formRow('Born', '<input type="date" name="born" id="born" placeholder="yyyy-mm-dd" value="" maxlength=""   min="1000-01-01" max="9999-12-31">');
        $this->assertSame(Markup::form($path, $rows, false), $this->view($path . '?entry=0&sort=:&q=&action=new'));
    }

    public function testEditFormListsTheStoredRowInTheConfiguredOrder()
    {
        self::createPeople(array(array('Ann', 'Oslo', "line 1\nline 2", 1, 'b', '1990-01-02')));
        $path = $this->publish(self::settings());
        $rows = Markup::formRow('No.', '<input type="text" name="id" id="id" placeholder="" value="1" maxlength="11" style="background:#CCCCCC" readonly>')
            . Markup::formRow('Name', '<input type="text" name="name" id="name" placeholder="Full name" value="Ann" maxlength="100" class="required" '
                . ' required aria-required="true" autofocus>')
            . Markup::formRow('City', '<input type="text" name="city" id="city" placeholder="Town" value="Oslo" maxlength="50"  >')
            . Markup::formRow('Kind', '<select name="kind" id="kind" ><option value="a">a</option><option value="b" selected>b</option></select>')
            . Markup::formRow('Active', '<input type="checkbox" name="active" value="1" id="active" checked>')
            . Markup::formRow('Notes', "<textarea name=\"notes\" id=\"notes\" maxlength=\"1000\" placeholder=\"Anything\" >line 1\nline 2</textarea>")
            . Markup::formRow('Born', '<input type="date" name="born" id="born" placeholder="yyyy-mm-dd" value="1990-01-02" maxlength=""   min="1000-01-01" max="9999-12-31">');
        $this->assertSame(Markup::form($path, $rows, true, 'Save', 'Cancel', '1'), $this->view($path . '?entry=0&sort=:&q=&action=edit&id=1'));
    }

    public function testRequiredMarksAndTheKeyOfTheEditForm()
    {
        self::createPeople(array(array('Ann', 'Oslo', 'n', 0, 'a')));
        $fields = self::settings()['fields'];
        foreach ($fields as $i => $f) {
            $fields[$i]['required'] = 'yes';
        }
        $path = $this->publish(self::settings(array('fields' => $fields)));
        $edit = $this->view($path . '?action=edit&id=1');
        // The key stays grey and read-only without the class or the mark; a check box never carries the class.
        $this->assertStringContainsString('value="1" maxlength="11" style="background:#CCCCCC" readonly>', $edit);
        $this->assertStringContainsString('<input type="checkbox" name="active" value="1" id="active"  required aria-required="true">', $edit);
        $this->assertStringContainsString('<select name="kind" id="kind" class="required" required aria-required="true">'
            . '<option value="a" selected>a</option>', $edit);
        $this->assertStringContainsString('<textarea name="notes" id="notes" maxlength="1000" placeholder="Anything" class="required"'
            . ' required aria-required="true">n</textarea>', $edit);
        $this->assertStringContainsString('value="" maxlength="" class="required"  min="1000-01-01" max="9999-12-31" required aria-required="true">', $this->view($path . '?action=new'));
    }

    public function testAnyOtherTypeIsASingleLineInput()
    {
        self::createPeople(array(array('Ann', 'Oslo')));
        $fields = self::settings()['fields'];
        $fields[2]['type'] = 'colour';
        $path = $this->publish(self::settings(array('fields' => $fields)));
        $this->assertStringContainsString(Markup::formRow('City', '<input type="text" name="city" id="city" placeholder="Town" value="Oslo" maxlength=""  >'),
            $this->view($path . '?action=edit&id=1'));
    }

    public function comboBoxCases()
    {
        // stored value, the options the form shows
        return array(
            'among the options' => array('b', '<option value="a">a</option><option value="b" selected>b</option>'),
            'none of the options' => array('zzz', '<option value="a">a</option><option value="b">b</option>'
                . '<option value="zzz" selected>zzz</option>'),
            'markup, not an option' => array('<x>&', '<option value="a">a</option><option value="b">b</option>'
                . '<option value="&lt;x&gt;&amp;" selected>&lt;x&gt;&amp;</option>'),
            'NULL' => array(null, '<option value="a">a</option><option value="b">b</option><option value="" selected></option>'),
        );
    }

    // A stored value outside the options is shown, and sent back, as it is: saving the form leaves it stored.
    /** @dataProvider comboBoxCases */
    public function testComboBoxShowsTheStoredValue($stored, $options)
    {
        self::createPeople(array(array('Ann', 'Oslo', null, 0, $stored)));
        $path = $this->publish(self::settings());
        $this->assertStringContainsString('<select name="kind" id="kind" >' . $options . '</select>',
            $this->view($path . '?action=edit&id=1'));
        $this->followRedirect($this->submitForm($path . '?action=edit&id=1', array('name' => 'Anna')));
        $this->assertSame(array(array('name' => 'Anna', 'kind' => $stored)), self::rows('SELECT name, kind FROM people'));
    }

    public function checkBoxCases()
    {
        return array('0' => array(0, ''), '1' => array(1, 'checked'), '5' => array(5, 'checked'), '-1' => array(-1, 'checked'));
    }

    // Any stored value but 0 ticks the box; saving it untouched keeps the value.
    /** @dataProvider checkBoxCases */
    public function testCheckBoxIsTickedForAnyValueButZero($stored, $checked)
    {
        self::createPeople(array(array('Ann', 'Oslo', null, $stored)));
        $path = $this->publish(self::settings());
        $this->assertStringContainsString('<input type="checkbox" name="active" value="1" id="active" ' . $checked . '>',
            $this->view($path . '?action=edit&id=1'));
        $this->followRedirect($this->submitForm($path . '?action=edit&id=1', array('name' => 'Anna')));
        $this->assertSame(array(array('name' => 'Anna', 'active' => (string)$stored)), self::rows('SELECT name, active FROM people'));
    }

    public function testEditOfAKeyWithoutRowShowsTheFormWithoutRows()
    {
        self::createPeople(array(array('Ann', 'Oslo', null, 0)));
        $path = $this->publish(self::settings(array('filter' => "'`active` = 1'")));
        $empty = Markup::form($path, '', true);
        $this->assertSame($empty, $this->view($path . '?action=edit&id=99'));
        $this->assertSame($empty, $this->view($path . '?action=edit&id=1'), 'the row lies outside the filter');
        $this->assertSame($empty, $this->view($path . '?action=edit'));
    }

    public function testStoredMarkupAndQuotesAreShownAsLiteralText()
    {
        self::createPeople(array(array('<b>"Ann" & \'co\'</b> &amp;', "C:\\x", '</textarea><script>x()</script>&lt;', 0)));
        $path = $this->publish(self::settings());
        $edit = $this->view($path . '?action=edit&id=1');
        $this->assertStringContainsString('value="&lt;b&gt;&quot;Ann&quot; &amp; &#039;co&#039;&lt;/b&gt; &amp;amp;"', $edit);
        $this->assertStringContainsString('value="C:\\x"', $edit);
        $this->assertStringContainsString('>&lt;/textarea&gt;&lt;script&gt;x()&lt;/script&gt;&amp;lt;</textarea>', $edit);
    }
}
