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

// The text of a file decoded as it is read, a piece of bytes at a time, to what DecodeText gives for
// the whole: a sequence or a CR LF cut by the end of a piece waits for the next one. It holds at most
// three bytes between pieces.
class TextDecoder {
public:
    // Appends to `out` the text of `bytes`, which follow the pieces fed before; `last`: no piece
    // follows, so whatever is left is decoded.
    void Feed(std::string_view bytes, bool last, std::u16string& out);

private:
    std::string held_;  // the start of a sequence the last piece cut
    bool started_ = false;
};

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

// LayOutText for a text that comes a piece at a time: each page is handed on as soon as it is full
// or ended, so what the pager holds is the page being filled and the line being read (of a long line
// without line ends, its last 16,384 units or so), whatever the text's length. Feeding the pieces of a text and then Finish hands on what LayOutText returns.
class TextPager {
public:
    // onPage: takes each page in turn; false stops the layout (Feed and Finish then return false).
    TextPager(size_t linesPerPage, const TextMeasure& measure, std::function<bool(TextPage&& page)> onPage);
    // Lays out the next piece of the text. false once a page was refused.
    bool Feed(std::u16string_view text);
    // Ends the text: its last line and page handed on. false once a page was refused.
    bool Finish();
    // UTF-16 units held: the page being filled and the line being read.
    size_t Held() const;

private:
    void AddLine(std::u16string_view line);
    void EndLine(std::u16string_view line);
    // Lays out the first line that `line` wraps into and returns the units it took (with the blank
    // it broke at); 0, with nothing laid out, when the line is not `whole` and the units after it
    // could change where it breaks.
    size_t WrapOne(std::u16string_view line, bool whole);
    void WrapLongLine();
    void EndPage();

    size_t linesPerPage_;
    const TextMeasure& measure_;
    std::function<bool(TextPage&&)> onPage_;
    TextPage page_;
    std::u16string line_;
    // A form feed ended the last page and nothing has come since: another one makes a blank page.
    bool afterFormFeed_ = false;
    bool stopped_ = false;
};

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
