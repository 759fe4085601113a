<?php
// The record form: empty for a new record, the stored row for an edit, or what the visitor posted when a save
// did not happen. It carries the record's key as bytes and what it showed of each field, so that the save
// writes only what the visitor changed.
class TabulonRecordForm extends TabulonPart
{
    public function new_form()
    {
        $values = array();
        foreach ($this->fields as $name => $field) {
            // A field that names no column is the designer's mistake (logged by the table): it is not offered.
            if ($this->table->has_column((string)$name)) {
                $values[(string)$name] = '';
            }
        }
        return $this->form(false, $values, null, '');
    }

    // $row: column => stored value, or null for a key that has no row inside the filter.
    public function edit_form($row)
    {
        if ($row === null) {
            return $this->form(true, array(), null, '');
        }
        return $this->form(true, $row, $row, $this->table->encode_identity($row));
    }

    // The form again with the posted values. $current, when given, is the stored row the form now stands for: after
    // a conflict the visitor has seen the stored values, and saving again keeps theirs. A field the visitor left as
    // the form first showed it then shows its stored value, so that saving again leaves another's change to it alone.
    public function posted_form($current)
    {
        $editing = $this->request->posted_has('editrecord');
        $first = $current !== null ? self::decode_digests($this->request->posted_value(TabulonRequest::SHOWN)) : null;
        $values = array();
        foreach ($this->fields as $name => $field) {
            $name = (string)$name;
            if (!$this->table->has_column($name)) {
                continue;
            }
            $type = TabulonRecordForm::field_type($field);
            $posted = $this->request->posted_value($name);
            if ($posted === null && $type === 'checkbox') {
                // An unticked box posts nothing.
                $posted = '0';
            }
            if ($posted !== null) {
                $untouched = $first !== null && array_key_exists($name, $current) && isset($first[$name][1])
                    && self::digest(self::as_sent($type, $posted)) === $first[$name][1];
                $values[$name] = $untouched ? $current[$name] : $posted;
            } elseif ($current !== null && array_key_exists($name, $current)) {
                $values[$name] = $current[$name];
            } else {
                $values[$name] = '';
            }
        }
        $key_text = $this->request->posted_value(TabulonRequest::KEY);
        $identity = $this->table->decode_identity($key_text);
        $shown = $current !== null ? self::shown_digests($current, $this->fields, $this->table)
            : $this->request->posted_value(TabulonRequest::SHOWN);
        // The key shows as the row has it (a read-only input drops line breaks on its way): from the identity
        // the form carried, or from the stored row.
        $key = $this->table->key();
        if ($editing && isset($values[$key])) {
            if ($identity !== null && isset($identity[$key])) {
                $values[$key] = $identity[$key];
            } elseif ($current !== null && isset($current[$key])) {
                $values[$key] = $current[$key];
            }
        }
        return $this->form($editing, $values, null, $identity === null ? '' : $key_text, $shown === null ? '' : $shown,
            false);
    }

    // A combobox option "value=Text": the stored value, then the text the visitor reads; without "=", or on a page
    // whose options are values of their own, both are the option as written.
    public static function option_parts($option, $plain = false)
    {
        $option = TabulonHtml::text($option);
        $at = $plain ? false : strpos($option, '=');
        return $at === false ? array($option, $option) : array(substr($option, 0, $at), substr($option, $at + 1));
    }

    // The options of a combobox field, each as option_parts() gives it.
    public static function options($field)
    {
        $options = is_array($field) && isset($field['options']) && is_array($field['options']) ? $field['options'] : array();
        $parts = array();
        foreach (array_values($options) as $option) {
            $parts[] = self::option_parts($option, !empty($field['plain_options']));
        }
        return $parts;
    }

    public static function field_type($field)
    {
        return is_array($field) && isset($field['type']) ? TabulonHtml::text($field['type']) : '';
    }

    private static function field_text($field, $name)
    {
        return is_array($field) && isset($field[$name]) ? TabulonHtml::text($field[$name]) : '';
    }

    // What the form shows of each field, as a digest of the stored value and of the value the browser sends back
    // for it untouched: name => [stored, sent]. The save compares the post with the second and the stored row with
    // the first.
    public static function shown_digests($row, $fields, $table)
    {
        $digests = array();
        foreach ($row as $name => $value) {
            $name = (string)$name;
            if (!isset($fields[$name]) || !self::carries($table, $name, $value)) {
                continue;
            }
            $digests[$name] = array(self::digest_stored($value),
                self::digest(self::sent_back(self::field_type($fields[$name]), $value === null ? '' : (string)$value)));
        }
        return TabulonHtml::encode_bytes(json_encode($digests));
    }

    public static function decode_digests($text)
    {
        $json = $text === null ? null : TabulonHtml::decode_bytes($text);
        $digests = $json === null ? null : json_decode($json, true);
        return is_array($digests) ? $digests : null;
    }

    public static function digest($text)
    {
        return substr(md5($text), 0, 16);
    }

    public static function digest_stored($value)
    {
        return $value === null ? 'null' : self::digest($value);
    }

    // The value the browser posts for a control that shows $value and is left alone: a text area sends its line
    // breaks as CR LF (compared as LF here), a text input drops them, a box sends 1 or 0.
    public static function sent_back($type, $value)
    {
        if ($type === 'textarea') {
            return self::lf_breaks($value);
        }
        if ($type === 'checkbox') {
            return self::is_ticked($value) ? '1' : '0';
        }
        if ($type === 'combobox') {
            return $value;
        }
        return str_replace(array("\r", "\n"), '', $value);
    }

    // A posted value in the form that sent_back() gives.
    public static function as_sent($type, $posted)
    {
        return $type === 'textarea' ? self::lf_breaks($posted) : $posted;
    }

    private static function lf_breaks($text)
    {
        return str_replace("\r", "\n", str_replace("\r\n", "\n", $text));
    }

    // A box is ticked for any stored value but 0 (and none).
    public static function is_ticked($value)
    {
        if ($value === null || $value === '') {
            return false;
        }
        return !(is_numeric($value) && (float)$value == 0);
    }

    // Whether the form gives a stored value back as it is: not a binary column's bytes, nor text that is not
    // UTF-8 or that holds a NUL, which the page would turn into U+FFFD.
    public static function carries($table, $name, $value)
    {
        $column = $table->column($name);
        if ($column !== null && $column['binary']) {
            return false;
        }
        $value = $value === null ? '' : (string)$value;
        return preg_match('//u', $value) === 1 && strpos($value, "\0") === false;
    }

    // $focus_first puts the focus on the first field that can be changed; a form shown again under an alert
    // leaves it to the alert.
    // $identity is the row's identity as encode_identity() writes it.
    private function form($editing, $values, $stored, $identity, $shown = null, $focus_first = true)
    {
        $form_rows = '';
        foreach ($this->fields as $name => $field) {
            $name = (string)$name;
            if (!array_key_exists($name, $values)) {
                continue;
            }
            $value = $values[$name] === null ? '' : (string)$values[$name];
            $control = $this->control($name, $field, $value, $editing, $focus_first);
            $focus_first = $focus_first && !$control['changeable'];
            // The title labels its control, for a screen reader and for a click.
            $title = self::field_text($field, 'title');
            $form_rows .= "\n<tr><td><b>" . ($control['labelled'] ? '<label for="' . TabulonHtml::escape($name) . '">' . $title
                . '</label>' : $title) . '</b></td><td>' . $control['html'] . '</td></tr>';
        }

        if ($shown === null) {
            $shown = $editing && $stored !== null ? self::shown_digests($stored, $this->fields, $this->table) : '';
        }
        $hidden = '';
        if ($editing && ($stored !== null || $identity !== '')) {
            $hidden .= '   <input type="hidden" name="' . TabulonRequest::KEY . '" value="' . TabulonHtml::escape($identity)
                . "\">\n";
            $hidden .= '   <input type="hidden" name="' . TabulonRequest::SHOWN . '" value="' . $shown . "\">\n";
        }
        $hidden .= '   <input type="hidden" name="' . TabulonRequest::TOKEN . '" value="'
            . TabulonHtml::escape(TabulonRequest::token()) . "\">\n";
        if ($this->request->number() !== 1) {
            $hidden .= '   <input type="hidden" name="' . TabulonRequest::OBJECT . '" value="' . $this->request->number() . "\">\n";
        }

        $back = $this->request->listing_address(false);
        $save = $this->label('save');
        // The page script checks each control and the required fields and says so in the designer's words: the Save
        // button turns the browser's own check off before it would stop the form. Without script that check still
        // runs, so that a date or number the control could not read is never posted as an empty value, which would
        // clear the field. The marks also tell a screen reader which fields are required.
        return '<form method="post" accept-charset="UTF-8" action="' . TabulonHtml::escape($back)
            . "\" onsubmit=\"return mysqlCheckInputs(this) &amp;&amp; mysqlValidateForm();\">\n"
            . "   <input type=\"hidden\" name=\"action\" value=\"save\">\n"
            . ($editing ? "   <input type=\"hidden\" name=\"editrecord\" value=\"1\">\n" : '')
            . $hidden
            . "   <div style=\"width:100%;\">\n"
            . "      <table>\n"
            . "      <tr>\n"
            . '         <td style="padding-left:0"><button class="button" type="submit" value="' . TabulonHtml::escape($save)
            . '" onclick="this.form.noValidate = true;">' . $save . "</button></td>\n"
            . '         <td style="padding-left:0"><button class="button" type="button" onclick="window.location=\''
            . TabulonHtml::handler_address($back) . '\';">' . $this->label('cancel') . "</button></td>\n"
            . "      </tr>\n"
            . "      </table>\n"
            . "   </div>\n"
            . "   <div style=\"width:100%\">\n"
            . '      <table class="table">' . $form_rows . "</table>\n"
            . "   </div>\n"
            . "</form>\n";
    }

    // The field's control: array('html', 'labelled' (it has an id a label can name), 'changeable').
    private function control($name, $field, $value, $editing, $autofocus)
    {
        if ($this->access->is_read_only($name)) {
            // Shown, never posted: the save refuses a post that carries it.
            $text = self::field_type($field) === 'checkbox' ? (self::is_ticked($value) ? 'yes' : 'no') : $value;
            $html = TabulonHtml::escape($text);
            if ($value !== '' && $this->lookups->get($name) !== null) {
                $shown = $this->lookups->shown_values(array($name => array($value)));
                $html = isset($shown[$name][$value]) ? TabulonHtml::escape($shown[$name][$value])
                    : $html . ' ' . TabulonListing::missing_mark();
            }
            return array('html' => $html, 'labelled' => false, 'changeable' => false);
        }
        // A value that the form would change on its way back is shown and never written (see TabulonSaving).
        $locked = $editing && !self::carries($this->table, $name, $value);
        $html_name = TabulonHtml::escape($name);
        $placeholder = TabulonHtml::escape(self::field_text($field, 'placeholder'));
        $maxlength = TabulonHtml::escape(self::field_text($field, 'maxlength'));
        $required = is_array($field) && !empty($field['required']);
        $type = self::field_type($field);
        $key_column = $this->table->is_key_column($name);
        if ($key_column && !$editing && !in_array($type, array('textarea', 'combobox', 'checkbox'), true)) {
            $source = $this->table->key_source($name);
            if ($source !== 'typed') {
                $made = TabulonHtml::escape(TabulonMessages::text($source === 'auto' ? 'auto_increment' : 'default_value'));
                return array('html' => '<input type="hidden" name="' . $html_name . '" value="">' . $made, 'labelled' => false,
                    'changeable' => false);
            }
            // A key the database does not make is the visitor's to type, and it must be given.
            $required = true;
        }
        $key_shown = $name === $this->table->key() && $editing;
        $changeable = !$locked && !$key_shown;
        $class = $required ? 'class="required"' : '';
        // Required for the browser and for a screen reader as well as by its colour.
        $marks = ($required && $changeable ? ' required aria-required="true"' : '') . ($autofocus && $changeable ? ' autofocus' : '');
        if ($changeable && $this->lookups->get($name) !== null) {
            $html = $this->lookup_control($name, $field, $value, $class . $marks);
        } elseif ($type === 'textarea') {
            // HTML drops a line feed right after the opening tag, so a value that starts with a line break gets one
            // more.
            $first = substr($value, 0, 1);
            $html = '<textarea name="' . $html_name . '" id="' . $html_name . '" maxlength="' . $maxlength
                . '" placeholder="' . $placeholder . '" ' . $class . ($locked ? ' readonly' : '') . $marks . '>'
                . ($first === "\n" || $first === "\r" ? "\n" : '') . TabulonHtml::escape($value) . '</textarea>';
        } elseif ($type === 'combobox') {
            $options = '';
            $found = false;
            foreach (self::options($field) as $option) {
                $selected = !$found && $option[0] === $value;
                $found = $found || $selected;
                $options .= '<option value="' . TabulonHtml::escape($option[0]) . '"' . ($selected ? ' selected' : '') . '>'
                    . TabulonHtml::escape($option[1]) . '</option>';
            }
            if (!$found && ($editing || $value !== '')) {
                // A stored value the designer did not list is shown as it is, so that saving keeps it.
                $options .= '<option value="' . TabulonHtml::escape($value) . '" selected>' . TabulonHtml::escape($value)
                    . '</option>';
            }
            $html = '<select name="' . $html_name . '" id="' . $html_name . '" ' . $class . ($locked ? ' disabled' : '') . $marks
                . '>' . $options . '</select>';
        } elseif ($type === 'checkbox') {
            $html = '<input type="checkbox" name="' . $html_name . '" value="1" id="' . $html_name . '" '
                . (self::is_ticked($value) ? 'checked' : '') . ($locked ? ' disabled' : '') . $marks . '>';
        } else {
            $readonly = $locked ? 'readonly' : '';
            if ($key_shown) {
                $class = 'style="background:#CCCCCC"';
                $readonly = 'readonly';
            }
            list($input_type, $shown_value, $limits) = $changeable ? $this->input_kind($name, $type, $value)
                : array('text', $value, '');
            $html = '<input type="' . $input_type . '" name="' . $html_name . '" id="' . $html_name . '" placeholder="'
                . $placeholder . '" value="' . TabulonHtml::entities($shown_value) . '" maxlength="' . $maxlength . '" ' . $class
                . ' ' . $readonly . $limits . $marks . '>';
        }
        return array('html' => $html, 'labelled' => true, 'changeable' => $changeable);
    }

    // The control of a field with a lookup: a list of the referenced rows by what they show, or for a table too large
    // to list a type-ahead, whose choices come from the page as the visitor types (LookupChoices). A stored value
    // whose row is missing is offered as it is, marked, so that saving the record's other fields keeps it.
    private function lookup_control($name, $field, $value, $attributes)
    {
        $html_name = TabulonHtml::escape($name);
        $missing = ' ' . TabulonMessages::text('lookup_missing');
        $choices = $this->lookups->choices($name);
        if (!$choices['large']) {
            $options = '<option value=""></option>';
            $found = false;
            foreach ($choices['rows'] as $row) {
                $selected = !$found && $row[0] === $value;
                $found = $found || $selected;
                $options .= '<option value="' . TabulonHtml::escape($row[0]) . '"' . ($selected ? ' selected' : '') . '>'
                    . TabulonHtml::escape($row[1]) . '</option>';
            }
            if (!$found && $value !== '') {
                $options .= '<option value="' . TabulonHtml::escape($value) . '" selected>'
                    . TabulonHtml::escape($value . $missing) . '</option>';
            }
            return '<select name="' . $html_name . '" id="' . $html_name . '" ' . $attributes . '>' . $options . '</select>';
        }
        $shown = $value === '' ? array() : $this->lookups->shown_values(array($name => array($value)));
        $found = $value === '' || isset($shown[$name][$value]);
        $text = $value === '' ? '' : ($found ? $shown[$name][$value] : $value);
        $title = TabulonHtml::plain_text(self::field_text($field, 'title'));
        $list = 'tabulon-' . $this->request->number() . '-choices-' . bin2hex($name);
        $address = TabulonRequest::script_name() . '?action=lookup&field=' . urlencode($name) . $this->request->object_param();
        // The visible box names nothing: the hidden input posts the key of the row chosen.
        return '<span class="lookup-typeahead" style="position:relative;display:block" data-address="'
            . TabulonHtml::escape($address) . '" data-choose="' . TabulonHtml::escape(TabulonMessages::text('lookup_choose',
                array('field' => $title))) . '" data-found="' . TabulonHtml::escape(TabulonMessages::text('lookup_found'))
            . '" data-more="' . TabulonHtml::escape(TabulonMessages::text('lookup_more')) . '" data-none="'
            . TabulonHtml::escape(TabulonMessages::text('lookup_none')) . '">'
            . '<input type="hidden" name="' . $html_name . '" value="' . TabulonHtml::escape($value) . '">'
            . '<input type="text" id="' . $html_name . '" role="combobox" aria-autocomplete="list" aria-expanded="false"'
            . ' aria-controls="' . $list . '" autocomplete="off" placeholder="'
            . TabulonHtml::escape(self::field_text($field, 'placeholder')) . '" value="' . TabulonHtml::entities($text)
            . '" data-chosen="' . TabulonHtml::escape($text) . '" ' . $attributes . '>'
            . ($found ? '' : ' ' . TabulonListing::missing_mark())
            . '<ul id="' . $list . '" role="listbox" aria-label="' . TabulonHtml::escape($title) . '" hidden'
            . ' style="position:absolute;left:0;top:100%;z-index:10;min-width:100%;max-height:16em;overflow:auto;margin:0;'
            . 'padding:0;list-style:none;background:#FFFFFF;color:#222222;border:1px solid #767676"></ul>'
            . '<span class="lookup-status" role="status" style="position:absolute;width:1px;height:1px;overflow:hidden;'
            . 'clip:rect(0 0 0 0);white-space:nowrap"></span></span>' . self::typeahead_script();
    }

    // The type-ahead's script, once a request: the combobox pattern of WAI-ARIA. Typing asks the page for the
    // choices that begin with the text (each answer replaces the one before); Down and Up move through them, Enter
    // or a click takes one, Escape closes the list; the status tells a screen reader how many there are. A form
    // whose box holds text that is no choice taken is not posted: that text would be no key.
    private static function typeahead_script()
    {
        static $printed = false;
        if ($printed) {
            return '';
        }
        $printed = true;
        // (The published file's lines end in CR LF; the page's markup in LF.)
        return str_replace("\r", '', <<<'SCRIPT'
<script>(function(){
function bind(box){
var input=box.querySelector('[role=combobox]'),key=box.querySelector('input[type=hidden]'),list=box.querySelector('[role=listbox]'),
status=box.querySelector('.lookup-status'),timer=0,asked=0,active=-1,choices=[];
function show(i){active=i;var items=list.children;for(var n=0;n<items.length;n++){var on=n===i;items[n].setAttribute('aria-selected',on?'true':'false');
items[n].style.background=on?'#1A5FB4':'';items[n].style.color=on?'#FFFFFF':'';}
if(i>=0){input.setAttribute('aria-activedescendant',items[i].id);items[i].scrollIntoView({block:'nearest'});}else{input.removeAttribute('aria-activedescendant');}}
function close(){list.hidden=true;input.setAttribute('aria-expanded','false');show(-1);}
function take(i){key.value=choices[i][0];input.value=choices[i][1];input.setAttribute('data-chosen',choices[i][1]);close();status.textContent='';}
function fill(answer){choices=answer.choices||[];list.textContent='';
for(var i=0;i<choices.length;i++){var item=document.createElement('li');item.id=list.id+'-'+i;item.setAttribute('role','option');
item.setAttribute('aria-selected','false');item.style.padding='4px 8px';item.style.cursor='pointer';item.textContent=choices[i][1];
(function(n){item.addEventListener('mousedown',function(e){e.preventDefault();take(n);});})(i);list.appendChild(item);}
list.hidden=choices.length===0;input.setAttribute('aria-expanded',choices.length?'true':'false');active=-1;
status.textContent=choices.length===0?box.getAttribute('data-none'):(answer.more?box.getAttribute('data-more'):box.getAttribute('data-found')).replace('{count}',choices.length);}
function ask(){var mine=++asked,request=new XMLHttpRequest();
request.open('GET',box.getAttribute('data-address')+'&q='+encodeURIComponent(input.value));
request.onload=function(){if(mine!==asked||request.status!==200)return;var text=request.responseText,at=text.lastIndexOf('<!--tabulon-json ');
try{fill(JSON.parse(at<0?text:text.slice(at+17,text.lastIndexOf(' tabulon-json-->'))));}catch(e){}};request.send();}
input.addEventListener('input',function(){clearTimeout(timer);if(input.value===''){key.value='';input.setAttribute('data-chosen','');}timer=setTimeout(ask,150);});
input.addEventListener('keydown',function(e){var open=!list.hidden;
if(e.key==='ArrowDown'){e.preventDefault();if(!open){ask();return;}show(Math.min(active+1,choices.length-1));}
else if(e.key==='ArrowUp'){e.preventDefault();if(open)show(Math.max(active-1,0));}
else if(e.key==='Enter'&&open&&active>=0){e.preventDefault();take(active);}
else if(e.key==='Escape'&&open){e.preventDefault();close();}});
input.addEventListener('blur',function(){close();});
input.form&&input.form.addEventListener('submit',function(e){if(!e.defaultPrevented&&input.value!==''&&input.value!==input.getAttribute('data-chosen')){
e.preventDefault();e.stopImmediatePropagation();alert(box.getAttribute('data-choose'));input.focus();}});}
var boxes=document.querySelectorAll('.lookup-typeahead');for(var i=0;i<boxes.length;i++){if(!boxes[i].hasAttribute('data-bound')){boxes[i].setAttribute('data-bound','1');bind(boxes[i]);}}
})();</script>
SCRIPT
        );
    }

    // The input type a browser and a phone keyboard understand for the column, with the value in that type's form
    // and its limits: a date picker for a date field on a DATE or DATETIME column, a number for an edit box on a
    // number column. A stored value the type cannot show as it is (a zero date, "+5") keeps a text input, as the
    // browser would send it back empty.
    private function input_kind($name, $type, $value)
    {
        $column = $this->table->column($name);
        $plain = array('text', $value, '');
        if ($column === null) {
            return $plain;
        }
        if ($type === 'date' && $column['type'] === 'date') {
            return $value === '' || self::is_date($value) ? array('date', $value, self::date_limits($column, $value)) : $plain;
        }
        if ($type === 'date' && in_array($column['type'], array('datetime', 'timestamp'), true)) {
            if ($value === '') {
                return array('datetime-local', '', self::date_limits($column, '') . ' step="1"');
            }
            if (preg_match('/^(\d{4}-\d{2}-\d{2}) (\d{2}:\d{2}:\d{2})\z/', $value, $match) && self::is_date($match[1])) {
                $shown = $match[1] . 'T' . $match[2];
                return array('datetime-local', $shown, self::date_limits($column, $shown) . ' step="1"');
            }
            return $plain;
        }
        if ($type === 'editbox' && $column['number']) {
            if ($value !== '' && !preg_match('/^-?(\d+(\.\d+)?|\.\d+)([eE][+-]?\d+)?\z/', $value)) {
                return $plain;
            }
            return array('number', $value, self::number_limits($column));
        }
        return $plain;
    }

    // min and max of a date or date and time control: the range the column holds, so that a browser's misreading of a
    // typed date (Firefox takes a typed 2001-03-15 for the year 5) stops in the browser. A stored value outside
    // it keeps its control without limits, so that the record can still be saved as it is.
    private static function date_limits($column, $shown)
    {
        $range = TabulonValueCheck::date_range($column);
        $first = str_replace(' ', 'T', $range[0]);
        $last = str_replace(' ', 'T', $range[1]);
        if ($shown !== '' && (strcmp($shown, $first) < 0 || strcmp($shown, $last) > 0)) {
            return '';
        }
        return ' min="' . $first . '" max="' . $last . '"';
    }

    private static function is_date($text)
    {
        return preg_match('/^(\d{4})-(\d{2})-(\d{2})\z/', $text, $m) === 1 && checkdate((int)$m[2], (int)$m[3], (int)$m[1]);
    }

    // min, max and step of a number column, as attributes.
    private static function number_limits($column)
    {
        $bits = array('tinyint' => 8, 'smallint' => 16, 'mediumint' => 24, 'int' => 32, 'integer' => 32, 'bigint' => 64);
        if (isset($bits[$column['type']])) {
            $bit = $bits[$column['type']];
            if ($column['unsigned']) {
                $max = $bit === 64 ? '18446744073709551615' : (string)(pow(2, $bit) - 1);
                return ' min="0" max="' . $max . '" step="1"';
            }
            $max = $bit === 64 ? '9223372036854775807' : (string)(pow(2, $bit - 1) - 1);
            $min = $bit === 64 ? '-9223372036854775808' : (string)(-pow(2, $bit - 1));
            return ' min="' . $min . '" max="' . $max . '" step="1"';
        }
        if (in_array($column['type'], array('decimal', 'numeric'), true)) {
            $digits = preg_match('/\((\d+)(?:,(\d+))?\)/', $column['full_type'], $m) ? (int)$m[1] : 10;
            $scale = isset($m[2]) ? (int)$m[2] : 0;
            $max = str_repeat('9', max(1, $digits - $scale)) . ($scale > 0 ? '.' . str_repeat('9', $scale) : '');
            $step = $scale > 0 ? '0.' . str_repeat('0', $scale - 1) . '1' : '1';
            return ' min="' . ($column['unsigned'] ? '0' : '-' . $max) . '" max="' . $max . '" step="' . $step . '"';
        }
        return ($column['unsigned'] ? ' min="0"' : '') . ' step="any"';
    }

    // A date and time as a datetime-local control sends it ("2020-01-02T03:04", seconds left out when they are
    // 0), in the form the database writes it.
    public static function database_datetime($posted)
    {
        if (preg_match('/^(\d{4}-\d{2}-\d{2})T(\d{2}:\d{2})(:\d{2}(\.\d+)?)?\z/', $posted, $m)) {
            return $m[1] . ' ' . $m[2] . (isset($m[3]) && $m[3] !== '' ? $m[3] : ':00');
        }
        return $posted;
    }
}
