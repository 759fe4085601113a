<?php
// A required field's title holding every character name of HTML 4.01, numbered references and tags: "settings"
// prints a settings text with it, "expected RUNTIME" the title as that runtime reads it inside its alerts.
$title = implode(' ', get_html_translation_table(HTML_ENTITIES, ENT_QUOTES | ENT_HTML401))
    . ' &#39; &#x1F4DA; &#128; &bogus; &amp;lt; <i>x</i> <!-- c --> a < b <b title=">">q</b>';
if ($argv[1] === 'settings') {
    echo "m_strLabelValidationError=\nm_arrFields=t|" . $title . "|d|yes|editbox|yes|10\n";
} else {
    ob_start();
    require $argv[2];
    ob_end_clean();
    echo TabulonHtml::plain_text($title);
}
