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

// A file read a chunk at a time decodes to what it decodes to whole, wherever the chunks end: inside
// a sequence, between CR and LF, inside the byte order mark.
TEST(TextDecoding, PiecesDecodeAsTheWhole)
{
    const std::string texts[] = {
        "\xEF\xBB\xBF"
        "caf\xC3\xA9\r\nline\r\rend\n",
        "\xF0\x9F\x98\x80\xE6\x97\xA5"
        "a\xC3\xC0\xAF\xED\xA0\x80\r",
        "\xEF\xBB",
        "\t\f\n\x1B\xC2\x85z",
    };
    for (const std::string& text : texts) {
        const std::u16string whole = DecodeText(text);
        for (size_t cut = 0; cut <= text.size(); ++cut) {
            zuntar::print::TextDecoder decoder;
            std::u16string out;
            decoder.Feed(std::string_view(text).substr(0, cut), false, out);
            decoder.Feed(std::string_view(text).substr(cut), false, out);
            decoder.Feed({}, true, out);
            EXPECT_EQ(out, whole) << "cut at " << cut;
        }
        zuntar::print::TextDecoder bytewise;
        std::u16string out;
        for (size_t at = 0; at < text.size(); ++at) {
            bytewise.Feed(std::string_view(text).substr(at, 1), at + 1 == text.size(), out);
        }
        EXPECT_EQ(out, whole) << "a byte at a time";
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

// A text fed a piece at a time lays out as the whole does, its pages handed on as they are done:
// the pager never holds more than a page and a line, however long the text, and a text without
// line ends is wrapped as it comes.
TEST(TextLayout, PiecesLayOutAsTheWholeHoldingAPageAndALine)
{
    std::u16string text;
    for (int page = 0; page < 200; ++page) {
        for (int line = 0; line < 70; ++line) {
            text += u"word\tand some more words that wrap at the width of forty columns " +
                    std::u16string(size_t(line % 7), u'x') + u"\n";
        }
        text += page % 50 == 0 ? u"\f\f" : u"\f";
    }
    text += std::u16string(100000, u'y');  // and no line end
    const zuntar::print::TextMeasure measure = Columns(40);
    const Pages whole = LayOutText(text, 60, measure);
    Pages pages;
    zuntar::print::TextPager pager(60, measure, [&](TextPage&& page) {
        pages.push_back(std::move(page));
        return true;
    });
    size_t most = 0;
    for (size_t at = 0; at < text.size(); at += 997) {
        ASSERT_TRUE(pager.Feed(std::u16string_view(text).substr(at, 997)));
        most = std::max(most, pager.Held());
    }
    ASSERT_TRUE(pager.Finish());
    EXPECT_EQ(pages, whole);
    EXPECT_GT(whole.size(), 300u);
    // A page of 60 lines of 40 columns, a line up to 16,384 units and the piece fed with it.
    EXPECT_LE(most, 60u * 40 + 16384 + 997);

    // A page refused stops the layout there.
    int taken = 0;
    zuntar::print::TextPager stopping(60, measure, [&](TextPage&&) { return ++taken < 3; });
    EXPECT_FALSE(stopping.Feed(text));
    EXPECT_FALSE(stopping.Finish());
    EXPECT_EQ(taken, 3);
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
