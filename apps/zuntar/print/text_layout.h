// Text files as pages of lines: the bytes read as UTF-8, lines broken at line ends, tabs set every
// eight columns, long lines wrapped where the printable width ends (after the last blank that
// fits, else at the last character that fits), pages broken by form feeds and where the page is
// full. Nothing here draws: the width of a piece of line comes from the caller.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zuntar::print {

// Whether a file's bytes are text: no NUL and no control character other than tab, line feed,
// vertical tab, form feed, carriage return, backspace, escape and the DOS end-of-file mark.
// Any encoding passes; bytes that are not UTF-8 are shown as U+FFFD.
bool LooksLikeText(std::string_view bytes);

// The text of a file in UTF-16: UTF-8 decoded, each byte of an ill-formed sequence shown as U+FFFD,
// a leading byte order mark dropped, CR LF and a lone CR made LF, tabs, form feeds and line feeds
// kept, any other control character shown as U+FFFD.
std::u16string DecodeText(std::string_view bytes);

// How many UTF-16 units of a line, from its start, fit the printable width (the caller measures);
// anything from 0 up, taken as at least one character.
using FitFunction = std::function<size_t(std::u16string_view line)>;

// One page: its lines, tabs already set as blanks.
using TextPage = std::vector<std::u16string>;

// The pages of a decoded text with `linesPerPage` lines each (at least 1). A form feed ends its page
// (the text after it starts the next one); a form feed or line feed at the very end adds no page. An
// empty text gives no page.
std::vector<TextPage> LayOutText(std::u16string_view text, size_t linesPerPage, const FitFunction& fit);

}  // namespace zuntar::print
