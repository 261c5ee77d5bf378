// Text files as pages: decoding, line ends, tabs, form feeds, wrapping and page breaks.
#include <gtest/gtest.h>

#include "zuntar/print/text_layout.h"

namespace {

using zuntar::print::DecodeText;
using zuntar::print::LayOutText;
using zuntar::print::LooksLikeText;
using zuntar::print::TextPage;
using Pages = std::vector<TextPage>;

constexpr char16_t kBad = 0xFFFD;

TEST(TextDecoding, Utf8WithIllFormedBytesShownAsReplacements)
{
    struct Case {
        const char* what;
        std::string bytes;
        std::u16string text;
    };
    const Case cases[] = {
        {"byte order mark dropped", "\xEF\xBB\xBFhi", u"hi"},
        {"line ends made LF", "a\r\nb\rc\n", u"a\nb\nc\n"},
        {"two-byte character", "caf\xC3\xA9", u"caf\u00E9"},
        {"four-byte character as a pair", "\xF0\x9F\x98\x80", u"\U0001F600"},
        {"truncated sequence", "a\xC3", std::u16string(u"a") + kBad},
        {"overlong slash", "\xC0\xAF", std::u16string(2, kBad)},
        {"encoded surrogate", "\xED\xA0\x80", std::u16string(3, kBad)},
        {"Latin-1 byte", "\xE9t\xE9", std::u16string{kBad, u't', kBad}},
        {"escape and other controls", "\x1B[1m\b", std::u16string{kBad, u'[', u'1', u'm', kBad}},
        {"C1 control", "\xC2\x85", std::u16string(1, kBad)},
        {"tab, form feed and line feed kept", "\t\f\n", u"\t\f\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DecodeText(c.bytes), c.text) << c.what;
    }
}

TEST(TextDecoding, TextIsAnyEncodingWithoutBinaryControls)
{
    EXPECT_TRUE(LooksLikeText("plain\ttext\r\n\f\v"));
    EXPECT_TRUE(LooksLikeText("\x1B[0mcoloured\b_\x1A"));
    EXPECT_TRUE(LooksLikeText("\xFF\xFE\x80 any 8-bit encoding"));
    EXPECT_FALSE(LooksLikeText(std::string("a\0b", 3)));
    EXPECT_FALSE(LooksLikeText("\x89PNG\r\n\x1A\n\x01"));
    EXPECT_FALSE(LooksLikeText("\x7F"
                               "ELF\x02\x01\x01\x03"));
}

// A face of 60 units a column: every UTF-16 unit takes one column (a surrogate pair two), but the
// CJK ideographs 100 units (some 1.67 columns, as a Japanese glyph at 10 characters an inch); lines
// `columns` columns wide.
zuntar::print::TextMeasure Columns(size_t columns)
{
    const auto unitWidth = [](char16_t c) { return c >= 0x4E00 && c <= 0x9FFF ? 100 : 60; };
    zuntar::print::TextMeasure m;
    m.lineWidth = static_cast<int>(columns) * 60;
    m.width = [unitWidth](std::u16string_view text) {
        int width = 0;
        for (char16_t c : text) {
            width += unitWidth(c);
        }
        return width;
    };
    m.fit = [unitWidth](std::u16string_view text, int room) {
        size_t n = 0;
        for (int width = 0; n < text.size() && width + unitWidth(text[n]) <= room; ++n) {
            width += unitWidth(text[n]);
        }
        return n;
    };
    return m;
}

TEST(TextLayout, FormFeedsTabsWrappingAndPageBreaks)
{
    struct Case {
        const char* what;
        size_t lines, columns;
        std::u16string text;
        Pages pages;
    };
    const Case cases[] = {
        {"empty text: no page", 60, 80, u"", {}},
        {"form feed breaks the page", 60, 80, u"a\fb", {{u"a"}, {u"b"}}},
        {"line end before the form feed", 60, 80, u"a\n\fb\n", {{u"a"}, {u"b"}}},
        {"form feed at the end adds no page", 60, 80, u"a\n\f", {{u"a"}}},
        {"two form feeds: a blank page", 60, 80, u"a\f\fb", {{u"a"}, {}, {u"b"}}},
        {"blank lines kept", 60, 80, u"a\n\nb", {{u"a", u"", u"b"}}},
        {"tabs kept for the drawing", 60, 80, u"a\tb\t", {{u"a\tb\t"}}},
        {"wrapped at the width", 60, 4, u"abcdefghij", {{u"abcd", u"efgh", u"ij"}}},
        {"wrapped after the last blank that fits", 60, 10, u"hello big world", {{u"hello big", u"world"}}},
        {"a blank just past the width", 60, 5, u"hello world", {{u"hello", u"world"}}},
        {"a leading blank is no place to break", 60, 4, u" abcdef", {{u" abc", u"def"}}},
        {"a pair is not split", 60, 2, u"a\U0001F600b", {{u"a", u"\U0001F600", u"b"}}},
        {"wide characters fill the width by what they measure",
         60,
         5,
         u"\u65E5\u672C\u8A9E",
         {{u"\u65E5\u672C\u8A9E"}}},
        {"wide characters past the width", 60, 4, u"\u65E5\u672C\u8A9E", {{u"\u65E5\u672C", u"\u8A9E"}}},
        {"text after a tab is measured from its stop", 60, 10, u"a\tbcdefghij", {{u"a", u"bcdefghij"}}},
        {"a tab whose stop is past the width breaks the line", 60, 6, u"abc\tdef", {{u"abc", u"def"}}},
        {"full page breaks", 2, 80, u"1\n2\n3\n", {{u"1", u"2"}, {u"3"}}},
        {"form feed after a full page: no blank page", 2, 80, u"1\n2\n\f3", {{u"1", u"2"}, {u"3"}}},
        {"wrapped lines run onto the next page", 2, 3, u"abcdefg", {{u"abc", u"def"}, {u"g"}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LayOutText(c.text, c.lines, Columns(c.columns)), c.pages) << c.what;
    }
}

// Tabs stop every 8 columns of what the text before them measures: blanks where they reach the
// stop exactly (a monospaced face, and three ideographs of 5 columns), a piece of its own at the
// stop otherwise (one ideograph of 1.67 columns).
TEST(TextLayout, TabsStopWhereTheTextBeforeThemEnds)
{
    using Runs = std::vector<std::pair<int, std::u16string>>;
    struct Case {
        const char* what;
        std::u16string line;
        Runs runs;
    };
    const Case cases[] = {
        {"no tab", u"plain", {{0, u"plain"}}},
        {"tab to column 8", u"a\tb", {{0, u"a       b"}}},
        {"tab at a tab stop", u"abcdefgh\tx", {{0, u"abcdefgh        x"}}},
        {"tabs after a tab", u"\t12345\tx", {{0, u"        12345   x"}}},
        {"a pair of two columns", u"\U0001F600\tx", {{0, u"\U0001F600      x"}}},
        {"three ideographs: 5 columns, blanks to column 8", u"\u65E5\u672C\u8A9E\tX", {{0, u"\u65E5\u672C\u8A9E   X"}}},
        {"one ideograph: the text after the tab at column 8", u"\u65E5\tX", {{0, u"\u65E5"}, {480, u"X"}}},
        {"an ideograph after a tab", u"ab\t\u65E5\tX", {{0, u"ab      \u65E5"}, {960, u"X"}}},
        {"a tab at the end", u"ab\t", {{0, u"ab      "}}},
    };
    for (const Case& c : cases) {
        Runs runs;
        for (const zuntar::print::TextRun& r : zuntar::print::PlaceLine(c.line, Columns(80))) {
            runs.emplace_back(r.x, r.text);
        }
        EXPECT_EQ(runs, c.runs) << c.what;
    }
}

TEST(TextLayout, AWidthThatTakesNothingStillMovesOn)
{
    zuntar::print::TextMeasure nothing = Columns(80);
    nothing.fit = [](std::u16string_view, int) { return size_t{0}; };
    const Pages pages = LayOutText(u"abc", 60, nothing);
    EXPECT_EQ(pages, (Pages{{u"a", u"b", u"c"}}));
    // A very long line is measured a piece at a time, never all at once.
    size_t longest = 0;
    zuntar::print::TextMeasure everything = Columns(80);
    everything.fit = [&](std::u16string_view piece, int) {
        longest = std::max(longest, piece.size());
        return piece.size();
    };
    const Pages wide = LayOutText(std::u16string(100000, u'x'), 100000, everything);
    ASSERT_EQ(wide.size(), 1u);
    EXPECT_EQ(wide[0].size(), 25u);
    EXPECT_EQ(longest, 4096u);
}

}  // namespace
