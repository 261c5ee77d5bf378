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
// A line read so far that passes this many units has its wrapped lines laid out before its end.
constexpr size_t kLongLine = 4 * kMeasureLimit;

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

void TextDecoder::Feed(std::string_view bytes, bool last, std::u16string& out)
{
    std::string joined;
    if (!held_.empty()) {
        joined = held_ + std::string(bytes);
        bytes = joined;
    }
    size_t at = 0;
    if (!started_) {
        // The byte order mark is looked for once three bytes are there (or none follow).
        if (bytes.size() < 3 && !last) {
            held_ = std::string(bytes);
            return;
        }
        started_ = true;
        if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
            at = 3;
        }
    }
    out.reserve(out.size() + bytes.size());
    // A sequence is decoded once its longest form (four bytes) or the end of the text is there, so
    // a cut never changes what a sequence or a CR LF decodes to.
    while (last ? at < bytes.size() : at + 4 <= bytes.size()) {
        const auto byte = static_cast<unsigned char>(bytes[at]);
        if (byte >= 0x20 && byte < 0x7F) {  // printable ASCII stands for itself
            out += static_cast<char16_t>(byte);
            ++at;
            continue;
        }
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
    held_ = std::string(bytes.substr(std::min(at, bytes.size())));
}

std::u16string DecodeText(std::string_view bytes)
{
    std::u16string out;
    TextDecoder().Feed(bytes, true, out);
    return out;
}

TextPager::TextPager(size_t linesPerPage, const TextMeasure& measure, std::function<bool(TextPage&&)> onPage)
    : linesPerPage_(std::max<size_t>(linesPerPage, 1)), measure_(measure), onPage_(std::move(onPage))
{}

void TextPager::EndPage()
{
    if (!stopped_ && !onPage_(std::move(page_))) {
        stopped_ = true;
    }
    page_.clear();
}

void TextPager::AddLine(std::u16string_view line)
{
    page_.emplace_back(line);
    if (page_.size() == linesPerPage_) {
        EndPage();
        afterFormFeed_ = false;
    }
}

size_t TextPager::WrapOne(std::u16string_view line, bool whole)
{
    size_t n = std::clamp<size_t>(FitLine(line, measure_), 1, line.size());
    // A character of two units stays whole.
    if (IsHighSurrogate(line[n - 1]) && n < line.size()) {
        n = n > 1 ? n - 1 : 2;
    }
    if (!whole && n + 1 >= line.size()) {
        return 0;  // where it breaks may depend on what follows
    }
    // A line that goes on breaks at a blank or tab: the one just past the width, else the last one
    // that fits, when there is one. The blank or tab it breaks at is not printed.
    const size_t blank = n >= line.size()                      ? std::u16string_view::npos
                         : line[n] == u' ' || line[n] == u'\t' ? n
                                                               : line.substr(0, n).find_last_of(u" \t");
    if (blank != std::u16string_view::npos && blank > 0) {
        AddLine(line.substr(0, blank));
        return blank + 1;
    }
    AddLine(line.substr(0, n));
    return n;
}

// A line, wrapped into as many lines as the width takes.
void TextPager::EndLine(std::u16string_view line)
{
    if (line.empty()) {
        AddLine(line);
    }
    while (!line.empty()) {
        line.remove_prefix(WrapOne(line, true));
    }
}

// A line read so far that passes kLongLine units: the lines wrapped from its start are laid out
// now, so that a file without line ends is not held whole. What a wrapped line takes depends only
// on the units up to its end and the one after it, which are all there.
void TextPager::WrapLongLine()
{
    size_t done = 0;
    while (line_.size() - done > kLongLine) {
        const size_t n = WrapOne(std::u16string_view(line_).substr(done), false);
        if (n == 0) {
            break;
        }
        done += n;
    }
    line_.erase(0, done);
}

bool TextPager::Feed(std::u16string_view text)
{
    for (size_t at = 0; at < text.size() && !stopped_;) {
        const size_t end = std::min(text.find_first_of(u"\n\f", at), text.size());
        line_.append(text.substr(at, end - at));
        if (line_.size() > kLongLine) {
            WrapLongLine();
        }
        if (end == text.size()) {
            break;
        }
        if (text[end] == u'\n') {
            EndLine(line_);
            line_.clear();
        } else {
            if (!line_.empty()) {
                EndLine(line_);
                line_.clear();
            }
            if (!page_.empty() || afterFormFeed_) {
                EndPage();
            }
            afterFormFeed_ = true;
        }
        at = end + 1;
    }
    return !stopped_;
}

bool TextPager::Finish()
{
    if (!line_.empty()) {
        EndLine(line_);
        line_.clear();
    }
    if (!page_.empty()) {
        EndPage();
    }
    return !stopped_;
}

size_t TextPager::Held() const
{
    size_t units = line_.size();
    for (const std::u16string& line : page_) {
        units += line.size();
    }
    return units;
}

std::vector<TextPage> LayOutText(std::u16string_view text, size_t linesPerPage, const TextMeasure& measure)
{
    std::vector<TextPage> pages;
    TextPager pager(linesPerPage, measure, [&](TextPage&& page) {
        pages.push_back(std::move(page));
        return true;
    });
    pager.Feed(text);
    pager.Finish();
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
