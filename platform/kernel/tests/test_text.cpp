#include <string>

#include "testkit/testkit.h"

namespace {

class TextTest : public testkit::PlatformTest {};

constexpr char16_t kGuardW = 0xBEEF;

TEST_F(TextTest, CopyNTruncatesAndTerminates)
{
    const struct {
        int max;
        std::u16string expected;  // the buffer afterwards, guard units included
    } cases[] = {
        {-1, u"\xBEEF\xBEEF\xBEEF\xBEEF\xBEEF\xBEEF\xBEEF"},
        {0, u"\xBEEF\xBEEF\xBEEF\xBEEF\xBEEF\xBEEF\xBEEF"},
        {1, std::u16string(u"\0\xBEEF\xBEEF\xBEEF\xBEEF\xBEEF\xBEEF", 7)},
        {3, std::u16string(u"he\0\xBEEF\xBEEF\xBEEF\xBEEF", 7)},
        {5, std::u16string(u"hell\0\xBEEF\xBEEF", 7)},
        {6, std::u16string(u"hello\0\xBEEF", 7)},
        {7, std::u16string(u"hello\0\xBEEF", 7)},
    };
    for (const auto& c : cases) {
        WCHAR w[7];
        std::fill(std::begin(w), std::end(w), kGuardW);
        EXPECT_EQ(lstrcpynW(w, u"hello", c.max), w) << c.max;
        EXPECT_EQ(std::u16string(w, 7), c.expected) << c.max;

        char a[7];
        std::fill(std::begin(a), std::end(a), char(0xA5));
        EXPECT_EQ(lstrcpynA(a, "hello", c.max), a) << c.max;
        for (size_t i = 0; i < 7; ++i) {
            EXPECT_EQ(char16_t(BYTE(a[i])), c.expected[i] == kGuardW ? 0xA5 : c.expected[i]) << c.max << " " << i;
        }
    }
}

TEST_F(TextTest, CopyConcatLengthAndNullPointers)
{
    WCHAR w[16] = u"ab";
    EXPECT_EQ(lstrcatW(w, u"cd"), w);
    EXPECT_EQ(lstrlenW(w), 4);
    EXPECT_EQ(lstrcpyW(w, u"xyz"), w);
    EXPECT_EQ(std::u16string(w), u"xyz");
    char a[16] = "ab";
    EXPECT_EQ(lstrcatA(lstrcpyA(a, "12"), "345"), a);
    EXPECT_EQ(std::string(a), "12345");
    EXPECT_EQ(lstrlenA(a), 5);

    EXPECT_EQ(lstrlenW(nullptr), 0);
    EXPECT_EQ(lstrlenA(nullptr), 0);
    EXPECT_EQ(lstrcpyW(nullptr, u"x"), nullptr);
    EXPECT_EQ(lstrcpyW(w, nullptr), nullptr);
    EXPECT_EQ(lstrcpyA(a, nullptr), nullptr);
    EXPECT_EQ(lstrcpynW(nullptr, u"x", 4), nullptr);
    EXPECT_EQ(lstrcpynW(w, nullptr, 4), nullptr);
    EXPECT_EQ(lstrcatW(w, nullptr), nullptr);
    EXPECT_EQ(lstrcatA(nullptr, "x"), nullptr);
    EXPECT_EQ(std::u16string(w), u"xyz");
    EXPECT_EQ(std::string(a), "12345");
}

TEST_F(TextTest, CompareOrdering)
{
    const struct {
        const WCHAR* a;
        const WCHAR* b;
        int cmp, cmpi;
    } cases[] = {
        {u"abc", u"abc", 0, 0},
        {u"abc", u"abd", -1, -1},
        {u"abc", u"ABC", -1, 0},    // lower case first
        {u"aB", u"Ab", -1, 0},      // the first case difference decides
        {u"abc", u"abcd", -1, -1},  // a prefix first
        {u"ABC", u"abcd", -1, -1},  // length beats case
        {u"", u"a", -1, -1},
        {u"a", u"B", -1, -1},  // letters compare ignoring case first
        {u"Z", u"a", 1, 1},
        {u"abc", u"ABD", -1, -1},
        {u"\u00E9t\u00E9", u"\u00C9T\u00C9", -1, 0},
        {u"\u00FF", u"\u0178", -1, 0},  // ÿ and Ÿ
        {u"\u0101", u"\u0100", -1, 0},
        {u"\u03C3", u"\u03A3", -1, 0},
        {u"\u03C2", u"\u03A3", -1, 0},  // final sigma folds with sigma
        {u"\u03C2", u"\u03C3", -1, 0},
        {u"\u0436", u"\u0416", -1, 0},
        {u"\u0451", u"\u0401", -1, 0},
        {u"\uFF41", u"\uFF21", -1, 0},
        {u"\u00DF", u"ss", 1, 1},  // no expansion
        {nullptr, nullptr, 0, 0},
        {nullptr, u"", -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << testkit::U8(c.a) << " vs " << testkit::U8(c.b));
        EXPECT_EQ(lstrcmpW(c.a, c.b), c.cmp);
        EXPECT_EQ(lstrcmpW(c.b, c.a), -c.cmp);
        EXPECT_EQ(lstrcmpiW(c.a, c.b), c.cmpi);
        EXPECT_EQ(lstrcmpiW(c.b, c.a), -c.cmpi);
    }
}

TEST_F(TextTest, CaseMapping)
{
    const struct {
        char16_t c, upper, lower;
    } cases[] = {
        {u'a', u'A', u'a'},       {u'Z', u'Z', u'z'},       {u'5', u'5', u'5'},       {u'@', u'@', u'@'},
        {0x00E9, 0x00C9, 0x00E9}, {0x00DE, 0x00DE, 0x00FE}, {0x00D7, 0x00D7, 0x00D7}, {0x00F7, 0x00F7, 0x00F7},
        {0x00FF, 0x0178, 0x00FF}, {0x0178, 0x0178, 0x00FF}, {0x00DF, 0x00DF, 0x00DF}, {0x00B5, 0x00B5, 0x00B5},
        {0x0101, 0x0100, 0x0101}, {0x012E, 0x012E, 0x012F}, {0x0130, 0x0130, 0x0130}, {0x0131, 0x0131, 0x0131},
        {0x0138, 0x0138, 0x0138}, {0x013A, 0x0139, 0x013A}, {0x0147, 0x0147, 0x0148}, {0x0149, 0x0149, 0x0149},
        {0x014B, 0x014A, 0x014B}, {0x0177, 0x0176, 0x0177}, {0x017E, 0x017D, 0x017E}, {0x017F, 0x017F, 0x017F},
        {0x03B1, 0x0391, 0x03B1}, {0x03A9, 0x03A9, 0x03C9}, {0x03C2, 0x03A3, 0x03C2}, {0x03A3, 0x03A3, 0x03C3},
        {0x03A2, 0x03A2, 0x03A2}, {0x03AC, 0x0386, 0x03AC}, {0x0430, 0x0410, 0x0430}, {0x042F, 0x042F, 0x044F},
        {0x0450, 0x0400, 0x0450}, {0x040F, 0x040F, 0x045F}, {0xFF41, 0xFF21, 0xFF41}, {0xFF3A, 0xFF3A, 0xFF5A},
        {0x3042, 0x3042, 0x3042}, {0xFF5B, 0xFF5B, 0xFF5B},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << int(c.c));
        // A pointer value below 0x10000 is one character.
        EXPECT_EQ(ULONG_PTR(CharUpperW(MAKEINTRESOURCEW(c.c))), ULONG_PTR(c.upper));
        EXPECT_EQ(ULONG_PTR(CharLowerW(MAKEINTRESOURCEW(c.c))), ULONG_PTR(c.lower));
        WCHAR s[] = {u'x', c.c, 0};
        EXPECT_EQ(CharUpperW(s), s);
        EXPECT_EQ(std::u16string(s), (std::u16string{u'X', c.upper}));
        WCHAR t[] = {u'X', c.c, 0};
        EXPECT_EQ(CharLowerW(t), t);
        EXPECT_EQ(std::u16string(t), (std::u16string{u'x', c.lower}));
    }
    EXPECT_EQ(CharUpperW(nullptr), nullptr);
}

TEST_F(TextTest, CaseMappingBuffersIgnoreTerminators)
{
    WCHAR s[] = {u'a', u'b', 0, u'c', u'd', u'e'};
    EXPECT_EQ(CharUpperBuffW(s, 5), 5u);
    EXPECT_EQ(std::u16string(s, 6), std::u16string(u"AB\0CDe", 6));
    EXPECT_EQ(CharLowerBuffW(s, 2), 2u);
    EXPECT_EQ(std::u16string(s, 6), std::u16string(u"ab\0CDe", 6));
    EXPECT_EQ(CharLowerBuffW(nullptr, 3), 0u);
}

// The 8-bit forms compare characters of the ANSI code page, not bytes.
TEST_F(TextTest, AnsiCompareFollowsTheCodePage)
{
    const struct {
        UINT cp;
        const char* a;
        const char* b;
        int cmp, cmpi;
    } cases[] = {
        {1252, "\xe9", "\xc9", -1, 0},           // é É
        {1252, "\x9a", "\x8a", -1, 0},           // š Š
        {1252, "\x82\x60", "\x82\x81", -1, -1},  // ‚` vs ‚U+0081
        {932, "\x82\x60", "\x82\x81", 1, 0},     // fullwidth Ａ vs ａ
        {932, "\x82\xa0", "\x82\xa2", -1, -1},   // あ い
        {932, "\x83\x41", "\x82\xa0", 1, 1},     // ア after あ
        {932, "a\x82\xa0", "A\x82\xa0", -1, 0},
        {932, "\xb1", "\x83\x41", 1, 1},  // half-width ｱ (U+FF71) after ア (U+30A2)
        {932, "\x82", "\x82\xa0", 1, 1},  // lone lead byte: U+30FB after U+3042
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cp << " " << testing::PrintToString(c.a) << " "
                                        << testing::PrintToString(c.b));
        ZPlat_SetAnsiCodePage(c.cp);
        EXPECT_EQ(lstrcmpA(c.a, c.b), c.cmp);
        EXPECT_EQ(lstrcmpA(c.b, c.a), -c.cmp);
        EXPECT_EQ(lstrcmpiA(c.a, c.b), c.cmpi);
        EXPECT_EQ(lstrcmpiA(c.b, c.a), -c.cmpi);
    }
    EXPECT_EQ(lstrcmpA(nullptr, ""), -1);
    EXPECT_EQ(lstrcmpiA("", nullptr), 1);
}

}  // namespace
