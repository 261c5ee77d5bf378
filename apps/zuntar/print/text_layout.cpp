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
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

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

std::vector<TextPage> LayOutText(std::u16string_view text, size_t linesPerPage, const FitFunction& fit)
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
            const std::u16string_view piece = line.substr(0, std::min(line.size(), kMeasureLimit));
            size_t n = std::clamp<size_t>(fit(piece), 1, piece.size());
            // A character of two units stays whole.
            if (IsHighSurrogate(line[n - 1]) && n < line.size()) {
                n = n > 1 ? n - 1 : 2;
            }
            // A line that goes on breaks at a blank: the one just past the width, else the last one
            // that fits, when there is one. The blank it breaks at is not printed.
            const size_t blank = n >= line.size()  ? std::u16string_view::npos
                                 : line[n] == u' ' ? n
                                                   : line.substr(0, n).find_last_of(u' ');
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
    size_t column = 0;
    for (const char16_t c : text) {
        if (c == u'\n') {
            endLine(line);
            line.clear();
            column = 0;
        } else if (c == u'\f') {
            if (!line.empty()) {
                endLine(line);
                line.clear();
                column = 0;
            }
            if (!page.empty() || afterFormFeed) {
                pages.push_back(std::move(page));
                page.clear();
            }
            afterFormFeed = true;
        } else if (c == u'\t') {
            const size_t blanks = kTabColumns - column % kTabColumns;
            line.append(blanks, u' ');
            column += blanks;
        } else {
            line += c;
            column += IsLowSurrogate(c) ? 0 : 1;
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

}  // namespace zuntar::print
