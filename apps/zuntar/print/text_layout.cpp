#include "zuntar/print/text_layout.h"

#include <algorithm>

#include "zuntar/cli.h"

namespace zuntar::print {
namespace {

constexpr char16_t kReplacement = 0xFFFD;
constexpr size_t kTabColumns = 8;
// No line of a page holds more characters than this, whatever the face: the widest paper at 100
// characters an inch holds some 1,700. Longer pieces are measured in parts of this size.
constexpr size_t kMeasureLimit = 4096;

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }

// The width of a blank (at least 1), and of the eight blanks between tab stops.
int BlankWidth(const TextMeasure& m) { return std::max(1, m.width(u" ")); }
int NextStop(int x, int tab) { return (x / tab + 1) * tab; }

// How many units of `line` fit the printable width, each tab taken to its stop; 0 when not even the
// first does. A tab whose stop lies past the width fits up to itself.
size_t FitLine(std::u16string_view line, const TextMeasure& m)
{
    const int tab = BlankWidth(m) * static_cast<int>(kTabColumns);
    int x = 0;
    for (size_t at = 0; at < line.size();) {
        const size_t tabAt = std::min(line.find(u'\t', at), line.size());
        // No line of a page holds more than kMeasureLimit units: a longer piece is measured that far.
        const std::u16string_view piece = line.substr(at, std::min(tabAt - at, kMeasureLimit));
        const size_t fits = piece.empty() ? 0 : std::min(m.fit(piece, m.lineWidth - x), piece.size());
        if (at + fits < tabAt) {
            return at + fits;
        }
        if (tabAt == line.size()) {
            break;
        }
        x += piece.empty() ? 0 : m.width(piece);
        const int stop = NextStop(x, tab);
        if (stop > m.lineWidth) {
            return tabAt;
        }
        x = stop;
        at = tabAt + 1;
    }
    return line.size();
}

// The code point of the well-formed sequence of `n` bytes at `p`.
char32_t CodePoint(const unsigned char* p, size_t n)
{
    static constexpr unsigned char kLeadMask[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    char32_t c = p[0] & kLeadMask[n];
    for (size_t i = 1; i < n; ++i) {
        c = c << 6 | (p[i] & 0x3F);
    }
    return c;
}

}  // namespace

bool LooksLikeText(std::string_view bytes)
{
    return std::none_of(bytes.begin(), bytes.end(), [](char ch) {
        const auto c = static_cast<unsigned char>(ch);
        return c < 0x20 && c != '\t' && c != '\n' && c != '\v' && c != '\f' && c != '\r' && c != '\b' && c != 0x1B &&
               c != 0x1A;
    });
}

std::u16string DecodeText(std::string_view bytes)
{
    std::u16string out;
    out.reserve(bytes.size());
    size_t at = 0;
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        at = 3;
    }
    while (at < bytes.size()) {
        const size_t n = Utf8Length(bytes, at);
        if (n == 0) {
            out += kReplacement;
            ++at;
            continue;
        }
        const char32_t c = CodePoint(reinterpret_cast<const unsigned char*>(bytes.data() + at), n);
        at += n;
        if (c == '\r') {
            out += u'\n';
            if (at < bytes.size() && bytes[at] == '\n') {
                ++at;
            }
        } else if (c == '\t' || c == '\n' || c == '\f') {
            out += static_cast<char16_t>(c);
        } else if (c < 0x20 || (c >= 0x7F && c < 0xA0)) {
            out += kReplacement;
        } else if (c >= 0x10000) {
            out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    return out;
}

std::vector<TextPage> LayOutText(std::u16string_view text, size_t linesPerPage, const TextMeasure& measure)
{
    linesPerPage = std::max<size_t>(linesPerPage, 1);
    std::vector<TextPage> pages;
    TextPage page;
    // A form feed ended the last page and nothing has come since: another one makes a blank page.
    bool afterFormFeed = false;
    const auto addLine = [&](std::u16string_view line) {
        page.emplace_back(line);
        if (page.size() == linesPerPage) {
            pages.push_back(std::move(page));
            page.clear();
            afterFormFeed = false;
        }
    };
    // A line, wrapped into as many lines as the width takes.
    const auto endLine = [&](std::u16string_view line) {
        if (line.empty()) {
            addLine(line);
        }
        while (!line.empty()) {
            size_t n = std::clamp<size_t>(FitLine(line, measure), 1, line.size());
            // A character of two units stays whole.
            if (IsHighSurrogate(line[n - 1]) && n < line.size()) {
                n = n > 1 ? n - 1 : 2;
            }
            // A line that goes on breaks at a blank or tab: the one just past the width, else the
            // last one that fits, when there is one. The blank or tab it breaks at is not printed.
            const size_t blank = n >= line.size()                      ? std::u16string_view::npos
                                 : line[n] == u' ' || line[n] == u'\t' ? n
                                                                       : line.substr(0, n).find_last_of(u" \t");
            if (blank != std::u16string_view::npos && blank > 0) {
                addLine(line.substr(0, blank));
                line.remove_prefix(blank + 1);
                continue;
            }
            addLine(line.substr(0, n));
            line.remove_prefix(n);
        }
    };
    std::u16string line;
    for (const char16_t c : text) {
        if (c == u'\n') {
            endLine(line);
            line.clear();
        } else if (c == u'\f') {
            if (!line.empty()) {
                endLine(line);
                line.clear();
            }
            if (!page.empty() || afterFormFeed) {
                pages.push_back(std::move(page));
                page.clear();
            }
            afterFormFeed = true;
        } else {
            line += c;
        }
    }
    if (!line.empty()) {
        endLine(line);
    }
    if (!page.empty()) {
        pages.push_back(std::move(page));
    }
    return pages;
}

std::vector<TextRun> PlaceLine(std::u16string_view line, const TextMeasure& measure)
{
    const int blank = BlankWidth(measure);
    const int tab = blank * static_cast<int>(kTabColumns);
    std::vector<TextRun> runs(1);
    int x = 0;  // where the text so far ends
    for (size_t at = 0;;) {
        const size_t tabAt = std::min(line.find(u'\t', at), line.size());
        const std::u16string_view piece = line.substr(at, tabAt - at);
        runs.back().text += piece;
        if (tabAt == line.size()) {
            break;
        }
        x += piece.empty() ? 0 : measure.width(piece);
        const int stop = NextStop(x, tab);
        if ((stop - x) % blank == 0) {
            runs.back().text.append(static_cast<size_t>((stop - x) / blank), u' ');
        } else {
            runs.push_back({stop, {}});
        }
        x = stop;
        at = tabAt + 1;
    }
    runs.erase(std::remove_if(runs.begin(), runs.end(), [](const TextRun& r) { return r.text.empty(); }), runs.end());
    return runs;
}

}  // namespace zuntar::print
