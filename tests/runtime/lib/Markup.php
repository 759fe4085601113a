<?php
// The markup the runtime must print, put together piece by piece from the documented forms, for comparing
// whole views byte for byte.

class Markup
{
    const CLOSE = '<button type="button" class="close" data-dismiss="alert" aria-label="Close"><span aria-hidden="true">&times;</span></button>';
    // What follows the alerts of a save or a delete: the focus goes to the first of them.
    const FOCUS = "<script>(function(){var a=document.currentScript.parentNode.querySelector('.alert');if(a){a.setAttribute('tabindex','-1');a.focus();}})()</script>\n";
    const SKIP = "<a class=\"skip-link\" href=\"#tabulon-pages-1\">Skip to the page list</a>\n";

    // A page list that follows rows is led to by the skip link.
    public static function listing($bar, $headerCells, $rows, $pagination = '')
    {
        return ($pagination !== '' && $rows !== '' ? self::SKIP : '') . '<div class="header">' . $bar . "</div>\n"
            . "<div class=\"table-scroll\">\n<table class=\"table\">\n<tr class=\"thead\">" . $headerCells
            . "</tr>\n" . $rows . "</table>\n</div>\n" . $pagination;
    }

    // $o: script, entry, sort, order, q (raw request text), add, search, ok, reset, shown (the search box value
    // as it must appear), options (the option elements).
    public static function bar(array $o)
    {
        $o += array('entry' => 0, 'sort' => '', 'order' => '', 'q' => '', 'add' => 'Add Record', 'search' => 'Search',
            'ok' => 'OK', 'reset' => 'Reset Search', 'shown' => '', 'options' => '');
        $bar = "<table>\n<tr>\n";
        if ($o['add'] !== '') {
            $bar .= '<td style="padding-left:0;width:100%"><button class="button" onclick="window.location=\'' . $o['script']
                . '?entry=' . $o['entry'] . '&sort=' . urlencode($o['sort']) . ':' . urlencode($o['order']) . '&q='
                . urlencode($o['q']) . '&action=new\'">' . $o['add'] . "</button></td>\n";
        } else {
            $bar .= "<td style=\"padding-left:0;width:100%\"></td>\n";
        }
        $bar .= "<td style=\"padding-right:0;text-align:right;white-space:nowrap\">\n"
            . '<form method="get" onsubmit="return mysqlSearch(this);" accept-charset="UTF-8" action="' . $o['script'] . "\">\n"
            . '<input type="text" id="search_value" name="value" value="' . $o['shown'] . '" style="width:250px;" placeholder="'
            . $o['search'] . '" aria-label="' . ($o['search'] !== '' ? $o['search'] : 'Search') . "\">\n"
            . '<select id="search_name" name="name" aria-label="Search in">' . $o['options'] . "</select>\n"
            . '<button class="button" type="submit" value="ok">' . $o['ok'] . "</button>\n"
            . "</form>\n";
        if ($o['q'] !== '') {
            $bar .= '<button class="button" style="margin-top:10px" onclick="window.location=\'' . $o['script'] . '\'">'
                . $o['reset'] . "</button>\n";
        }
        return $bar . "</td>\n</tr>\n</table>\n";
    }

    // $fields: list of array(name, title) in the configured order; $selected: the search column or ''.
    public static function options(array $fields, $selected = '')
    {
        $html = '';
        foreach ($fields as $f) {
            $html .= '<option value="' . $f[0] . '" ' . ($f[0] === $selected ? 'selected' : '') . '>' . $f[1] . '</option>';
        }
        return $html;
    }

    // A column header: its link says which way it sorts, and the sorted column says how it is sorted.
    public static function headerCell($script, $entry, $column, $title, $direction = 'asc', $arrow = '', $q = '')
    {
        $sorted = $arrow === 'arrow-up' ? ' aria-sort="ascending"' : ($arrow === 'arrow-down' ? ' aria-sort="descending"' : '');
        return '<th scope="col" style="white-space:nowrap"' . $sorted . '><a href="' . $script . '?entry=' . $entry . '&sort='
            . $column . ':' . $direction . '&q=' . urlencode($q) . '" aria-label="' . strip_tags($title) . ', sort '
            . ($direction === 'asc' ? 'ascending' : 'descending') . '">' . $title . '</a> <span class="' . $arrow . '"></span></th>';
    }

    // $cells: the value cells' texts as they must appear; $key: the key as it must appear in the link and call.
    // $o: script and back (the delete form's address; the script by default), raw (the key's bytes), entry, sort,
    // order, q, edit, delete, confirm.
    public static function row(array $cells, $key, array $o = array())
    {
        $o += array('script' => '', 'entry' => 0, 'sort' => '', 'order' => '', 'q' => '', 'edit' => 'Edit', 'delete' => 'Delete',
            'confirm' => $key, 'raw' => urldecode((string)$key));
        $o += array('back' => $o['script']);
        $html = '<tr>';
        foreach ($cells as $cell) {
            $html .= '<td>' . $cell . '</td>';
        }
        $html .= ' ';
        if ($key !== null) {
            $html .= $o['edit'] === '' ? '<td></td>' : '<td style="text-align:center;"><a class="button button-update" role="button"'
                . ' onkeydown="if(event.key===\' \'){event.preventDefault();this.click();}" href="?entry='
                . $o['entry'] . '&sort=' . urlencode($o['sort']) . ':' . urlencode($o['order']) . '&q=' . urlencode($o['q'])
                . '&action=edit&id=' . $key . '">' . $o['edit'] . '</a></td>';
            $html .= $o['delete'] === '' ? '<td></td>' : '<td style="text-align:center"><form method="post" action="'
                . $o['back'] . '" onsubmit="return mysqlConfirmDelete(' . $o['confirm'] . ');">'
                . '<input type="hidden" name="action" value="del"><input type="hidden" name="tabulon_key" value="'
                . self::encodedKey($o['raw']) . '">'
                . '<input type="hidden" name="tabulon_token" value="TOKEN"><button class="button button-delete" type="submit">'
                . $o['delete'] . '</button></form></td>';
        }
        return $html . "</tr>\n";
    }

    // $params: "&sort=..&q=.." exactly as the items must carry it.
    public static function pagination($script, $entry, $perPage, $total, $params = '', $previous = 'Previous', $next = 'Next')
    {
        $pages = (int)ceil($total / $perPage);
        if ($pages <= 1) {
            return '';
        }
        $html = "<nav class=\"nav\" id=\"tabulon-pages-1\" aria-label=\"Pages\">\n<ul class=\"pagination\">\n";
        $html .= $entry - $perPage >= 0
            ? '   <li><a href="' . $script . '?entry=' . ($entry - $perPage) . $params . '">' . $previous . "</a></li>\n"
            : '   <li class="disabled"><a href="#" aria-disabled="true">' . $previous . "</a></li>\n";
        for ($i = 0; $i < $pages; $i++) {
            $html .= $i * $perPage === $entry
                ? '   <li class="active"><a href="#" aria-current="page">' . ($i + 1) . "</a></li>\n"
                : '   <li><a href="' . $script . '?entry=' . ($i * $perPage) . $params . '">' . ($i + 1) . "</a></li>\n";
        }
        $html .= $entry + $perPage < $total
            ? '   <li><a href="' . $script . '?entry=' . ($entry + $perPage) . $params . '">' . $next . "</a></li>\n"
            : '   <li class="disabled"><a href="#" aria-disabled="true">' . $next . "</a></li>\n";
        return $html . "</ul>\n</nav>\n";
    }

    // A page list given item by item: "<" and ">" the previous and next links, "<x" and ">x" the disabled ones,
    // "5" a link to page 5, "[5]" page 5 as the current page, and "..." a gap.
    public static function pageList($script, $entry, $perPage, array $items, $params = '')
    {
        $html = "<nav class=\"nav\" id=\"tabulon-pages-1\" aria-label=\"Pages\">\n<ul class=\"pagination\">\n";
        foreach ($items as $item) {
            if ($item === '<' || $item === '>') {
                $target = $item === '<' ? $entry - $perPage : $entry + $perPage;
                $html .= '   <li><a href="' . $script . '?entry=' . $target . $params . '">'
                    . ($item === '<' ? 'Previous' : 'Next') . "</a></li>\n";
            } elseif ($item === '<x' || $item === '>x') {
                $html .= '   <li class="disabled"><a href="#" aria-disabled="true">' . ($item === '<x' ? 'Previous' : 'Next') . "</a></li>\n";
            } elseif ($item === '...') {
                $html .= "   <li class=\"disabled\"><a href=\"#\" aria-disabled=\"true\">\u{2026}</a></li>\n";
            } elseif ($item[0] === '[') {
                $html .= '   <li class="active"><a href="#" aria-current="page">' . trim($item, '[]') . "</a></li>\n";
            } else {
                $html .= '   <li><a href="' . $script . '?entry=' . (($item - 1) * $perPage) . $params . '">' . $item . "</a></li>\n";
            }
        }
        return $html . "</ul>\n</nav>\n";
    }

    // A key as the forms carry it: base64 with the address-safe alphabet, no padding.
    public static function encodedKey($key)
    {
        return rtrim(strtr(base64_encode($key), '+/', '-_'), '=');
    }

    public static function successAlert($text)
    {
        return '<div class="alert alert-success alert-dismissible fade show" role="alert">' . $text . self::CLOSE . "</div>\n";
    }

    public static function dangerAlert($text)
    {
        return '<div class="alert alert-danger alert-dismissible fade show" role="alert">' . $text . self::CLOSE . "</div>\n";
    }

    // $rows: the form rows; $edit: whether the record exists; $key: the bytes of its key, null when it has no row.
    public static function form($script, $rows, $edit, $save = 'Save', $cancel = 'Cancel', $key = null)
    {
        return '<form method="post" accept-charset="UTF-8" action="' . $script . "\" onsubmit=\"return mysqlCheckInputs(this) &amp;&amp; mysqlValidateForm();\">\n"
            . "   <input type=\"hidden\" name=\"action\" value=\"save\">\n"
            . ($edit ? "   <input type=\"hidden\" name=\"editrecord\" value=\"1\">\n" : '')
            . ($edit && $key !== null ? '   <input type="hidden" name="tabulon_key" value="'
                . self::encodedKey($key) . "\">\n"
                . "   <input type=\"hidden\" name=\"tabulon_shown\" value=\"SHOWN\">\n" : '')
            . "   <input type=\"hidden\" name=\"tabulon_token\" value=\"TOKEN\">\n"
            . "   <div style=\"width:100%;\">\n      <table>\n      <tr>\n"
            . '         <td style="padding-left:0"><button class="button" type="submit" value="' . $save . '" onclick="this.form.noValidate = true;">' . $save . "</button></td>\n"
            . '         <td style="padding-left:0"><button class="button" type="button" onclick="window.location=\'' . $script . '\';">'
            . $cancel . "</button></td>\n"
            . "      </tr>\n      </table>\n   </div>\n"
            . "   <div style=\"width:100%\">\n"
            . '      <table class="table">' . $rows . "</table>\n"
            . "   </div>\n</form>\n";
    }

    // The title labels the control when the control has an id.
    public static function formRow($title, $control)
    {
        $label = preg_match('/^<[a-z]+ [^>]*?id="([^"]*)"/', $control, $id) ? '<label for="' . $id[1] . '">' . $title . '</label>' : $title;
        return "\n<tr><td><b>" . $label . '</b></td><td>' . $control . '</td></tr>';
    }
}
