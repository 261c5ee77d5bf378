// Text files as pages of lines: the bytes read as UTF-8, lines broken at line ends, tabs set to
// stops every eight blanks' width (of what the text before the tab measures, so that wide
// characters count for what they take), long lines wrapped where the printable width ends (after
// the last blank or tab that fits, else at the last character that fits), pages broken by form
// feeds and where the page is full. Nothing here draws: widths come from the caller.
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

// What the layout knows of the face, in the device's units.
struct TextMeasure {
    // The width of a piece of line without tabs.
    std::function<int(std::u16string_view text)> width;
    // How many UTF-16 units of a piece without tabs, from its start, fit `room`: anything from 0 up.
    std::function<size_t(std::u16string_view text, int room)> fit;
    // The printable width.
    int lineWidth = 0;
};

// One page: its lines, each with its tabs still in it (PlaceLine sets them).
using TextPage = std::vector<std::u16string>;

// The pages of a decoded text with `linesPerPage` lines each (at least 1). A form feed ends its page
// (the text after it starts the next one); a form feed or line feed at the very end adds no page. An
// empty text gives no page. A tab whose stop lies past the width ends its line like a blank.
std::vector<TextPage> LayOutText(std::u16string_view text, size_t linesPerPage, const TextMeasure& measure);

// A piece of a line drawn at `x` (device units from the line's start).
struct TextRun {
    int x = 0;
    std::u16string text;
};

// A laid-out line as the pieces to draw: each tab moves to the next stop (a multiple of eight
// blanks' width past what the text before it measures). Where blanks reach the stop exactly (a
// monospaced face), the tab becomes those blanks and the line stays one piece; otherwise the text
// after the tab is a piece of its own, at the stop.
std::vector<TextRun> PlaceLine(std::u16string_view line, const TextMeasure& measure);

}  // namespace zuntar::print
