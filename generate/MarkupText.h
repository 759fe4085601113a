// The text a visitor reads in a piece of the designer's markup (a field title may hold <i> or &amp;).
#pragma once

#include <string>

namespace pv {

// The markup without its tags and comments, its character references read, as the runtime reduces a title
// inside its alerts (PHP's strip_tags, then html_entity_decode with the HTML 4.01 names): a "<" before a blank
// stays text, a tag ends at its first ">" outside quotes, a reference needs its ";" and names a character the
// HTML 4.01 table has or that a page may hold. Everything else stays as it is.
std::wstring PlainTextOfMarkup(const std::wstring& markup);

} // namespace pv
