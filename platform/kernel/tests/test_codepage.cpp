#include <functional>
#include <string>

#include "testkit/testkit.h"

namespace {

constexpr char16_t kGuardW = 0xBEEF;
constexpr char kGuardA = char(0xA5);

// Conversions with explicit lengths: a size query, then the conversion.
struct WideResult {
    bool ok;
    std::u16string text;
    DWORD error;
};

WideResult ToWide(UINT cp, const std::string& bytes, DWORD flags = 0)
{
    SetLastError(0);
    const int n = MultiByteToWideChar(cp, flags, bytes.data(), int(bytes.size()), nullptr, 0);
    if (n == 0) {
        return {false, {}, GetLastError()};
    }
    std::u16string out(size_t(n), u'\0');
    EXPECT_EQ(n, MultiByteToWideChar(cp, flags, bytes.data(), int(bytes.size()), out.data(), n));
    return {true, out, 0};
}

struct NarrowResult {
    bool ok;
    std::string bytes;
    DWORD error;
    BOOL usedDefault;
};

NarrowResult ToNarrow(UINT cp, const std::u16string& text, DWORD flags = 0, const char* defChar = nullptr,
                      bool askUsed = false)
{
    SetLastError(0);
    BOOL used = 7;  // neither TRUE nor FALSE: shows whether the function wrote it
    BOOL* usedPtr = askUsed ? &used : nullptr;
    const int n = WideCharToMultiByte(cp, flags, text.data(), int(text.size()), nullptr, 0, defChar, usedPtr);
    if (n == 0) {
        return {false, {}, GetLastError(), used};
    }
    std::string out(size_t(n), '\0');
    EXPECT_EQ(n, WideCharToMultiByte(cp, flags, text.data(), int(text.size()), out.data(), n, defChar, usedPtr));
    return {true, out, 0, used};
}

class CodePageTest : public testkit::PlatformTest {};

// ---------------------------------------------------------------- both directions

struct RoundTrip {
    UINT cp;
    std::string bytes;
    std::u16string text;
};

TEST_F(CodePageTest, ConvertsBothWays)
{
    const RoundTrip cases[] = {
        {1252, "Plain ASCII ~\\", u"Plain ASCII ~\\"},
        {1252, "\x80\x82\x8a\x99\x9f", u"\u20AC\u201A\u0160\u2122\u0178"},
        {1252, "\x81\x8d\x8f\x90\x9d", u"\u0081\u008D\u008F\u0090\u009D"},
        {1252, "\xa0\xe9\xff", u"\u00A0\u00E9\u00FF"},
        {932, "abc\\~", u"abc\\~"},
        {932, "\xb1\xdd\xa1\xdf", u"\uFF71\uFF9D\uFF61\uFF9F"},
        {932, "\x88\x9f\x82\xa0", u"\u4E9C\u3042"},
        {932, "x\x83\x41y", u"x\u30A2y"},
        {932, "\xf0\x40\xf0\x7e\xf0\x80\xf9\xfc", u"\uE000\uE03E\uE03F\uE757"},
        {932, "\x80\xa0\xfd\xfe\xff", u"\u0080\uF8F0\uF8F1\uF8F2\uF8F3"},
        {932, "\x87\x40\x87\x54\xfa\x40", u"\u2460\u2160\u2170"},
        {CP_UTF8, "a\xc3\xa9\xe2\x82\xac", u"a\u00E9\u20AC"},
        {CP_UTF8, "\xf0\x9f\x98\x80\xf4\x8f\xbf\xbf", u"\U0001F600\U0010FFFF"},
        {CP_UTF8, "\xef\xbf\xbd\xee\x80\x80", u"\uFFFD\uE000"},
    };
    for (const RoundTrip& c : cases) {
        SCOPED_TRACE(testing::Message() << "cp " << c.cp << " text " << testkit::U8(c.text));
        const WideResult w = ToWide(c.cp, c.bytes);
        ASSERT_TRUE(w.ok) << w.error;
        EXPECT_EQ(w.text, c.text);
        const NarrowResult a = ToNarrow(c.cp, c.text);
        ASSERT_TRUE(a.ok) << a.error;
        EXPECT_EQ(a.bytes, c.bytes);
    }
}

TEST_F(CodePageTest, AnsiAliasesFollowTheSetting)
{
    for (UINT cp : {UINT(CP_ACP), UINT(CP_OEMCP), UINT(CP_THREAD_ACP)}) {
        ZPlat_SetAnsiCodePage(1252);
        EXPECT_EQ(ToWide(cp, "\x82\xa0").text, u"\u201A\u00A0") << cp;
        EXPECT_EQ(ToNarrow(cp, u"\u20AC").bytes, "\x80") << cp;
        ZPlat_SetAnsiCodePage(932);
        EXPECT_EQ(ToWide(cp, "\x82\xa0").text, u"\u3042") << cp;
        EXPECT_EQ(ToNarrow(cp, u"\u3042").bytes, "\x82\xa0") << cp;
    }
}

TEST_F(CodePageTest, ReportsCodePagesAndLeadBytes)
{
    EXPECT_EQ(GetACP(), 1252u);
    EXPECT_EQ(GetOEMCP(), 437u);
    EXPECT_FALSE(IsDBCSLeadByte(0x82));
    ZPlat_SetAnsiCodePage(932);
    EXPECT_EQ(GetACP(), 932u);
    EXPECT_EQ(GetOEMCP(), 932u);
    EXPECT_TRUE(IsDBCSLeadByte(0x82));
    EXPECT_TRUE(IsDBCSLeadByteEx(CP_ACP, 0xE0));

    const struct {
        BYTE b;
        BOOL lead;
    } bytes932[] = {{0x40, FALSE}, {0x80, FALSE}, {0x81, TRUE}, {0x9F, TRUE},  {0xA0, FALSE},
                    {0xDF, FALSE}, {0xE0, TRUE},  {0xFC, TRUE}, {0xFD, FALSE}, {0xFF, FALSE}};
    for (const auto& c : bytes932) {
        EXPECT_EQ(IsDBCSLeadByteEx(932, c.b), c.lead) << int(c.b);
        EXPECT_FALSE(IsDBCSLeadByteEx(1252, c.b)) << int(c.b);
        EXPECT_FALSE(IsDBCSLeadByteEx(CP_UTF8, c.b)) << int(c.b);
    }
    SetLastError(0);
    EXPECT_FALSE(IsDBCSLeadByteEx(936, 0x81));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

// ---------------------------------------------------------------- the 932 table

TEST_F(CodePageTest, Cp932TableHasWindowsValues)
{
    const struct {
        uint16_t code;
        char16_t unit;
    } known[] = {
        {0x815C, 0x2015}, {0x8160, 0xFF5E}, {0x8161, 0x2225}, {0x817C, 0xFF0D}, {0x8191, 0xFFE0}, {0x8192, 0xFFE1},
        {0x81CA, 0xFFE2}, {0x8740, 0x2460}, {0x8782, 0x2116}, {0x889F, 0x4E9C}, {0x82A0, 0x3042}, {0x8145, 0x30FB},
        {0xED40, 0x7E8A}, {0xFA40, 0x2170}, {0xF040, 0xE000}, {0xF9FC, 0xE757}, {0xEAA4, 0x7199},
    };
    for (const auto& k : known) {
        const std::string bytes{char(k.code >> 8), char(k.code & 0xFF)};
        EXPECT_EQ(ToWide(932, bytes, MB_ERR_INVALID_CHARS).text, std::u16string(1, k.unit)) << std::hex << k.code;
    }
}

// Characters with more than one code are written in one preferred form: JIS X 0208 before NEC
// row 13, NEC row 13 before the IBM extensions, the IBM extensions before the NEC-selected ones.
TEST_F(CodePageTest, Cp932DuplicatesEncodeToThePreferredForm)
{
    const struct {
        std::string other;
        std::string preferred;
    } dups[] = {
        {"\x87\x90", "\x81\xe0"},  // U+2252 NEC row 13 -> JIS
        {"\x87\x9a", "\x81\xe6"},  // U+2235 NEC row 13 -> JIS
        {"\xfa\x5b", "\x81\xe6"},  // U+2235 IBM -> JIS
        {"\xee\xf9", "\x81\xca"},  // U+FFE2 NEC-selected -> JIS
        {"\xfa\x54", "\x81\xca"},  // U+FFE2 IBM -> JIS
        {"\xfa\x4a", "\x87\x54"},  // U+2160 IBM -> NEC row 13
        {"\xfa\x58", "\x87\x8a"},  // U+3231 IBM -> NEC row 13
        {"\xee\xef", "\xfa\x40"},  // U+2170 NEC-selected -> IBM
        {"\xed\x40", "\xfa\x5c"},  // U+7E8A NEC-selected -> IBM
        {"\xee\xec", "\xfc\x4b"},  // U+9ED1 NEC-selected -> IBM
    };
    for (const auto& d : dups) {
        const std::u16string a = ToWide(932, d.other).text;
        ASSERT_EQ(a.size(), 1u);
        EXPECT_EQ(ToWide(932, d.preferred).text, a);
        EXPECT_EQ(ToNarrow(932, a).bytes, d.preferred) << testkit::U8(a);
    }
}

// Every character the table decodes encodes to a code that decodes back to it.
TEST_F(CodePageTest, Cp932EveryCodeRoundTrips)
{
    int mapped = 0, identical = 0;
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        if (!IsDBCSLeadByteEx(932, BYTE(lead))) {
            continue;
        }
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            const std::string bytes{char(lead), char(trail)};
            const WideResult w = ToWide(932, bytes, MB_ERR_INVALID_CHARS);
            if (!w.ok) {
                EXPECT_EQ(w.error, DWORD(ERROR_NO_UNICODE_TRANSLATION));
                continue;
            }
            ++mapped;
            const NarrowResult a = ToNarrow(932, w.text, 0, nullptr, true);
            ASSERT_TRUE(a.ok);
            EXPECT_FALSE(a.usedDefault) << std::hex << lead << trail;
            EXPECT_EQ(ToWide(932, a.bytes).text, w.text) << std::hex << lead << trail;
            identical += a.bytes == bytes;
        }
    }
    EXPECT_EQ(mapped, 7724 + 1880);  // defined characters plus the user-defined area
    EXPECT_EQ(identical, mapped - 398);
}

// ---------------------------------------------------------------- invalid 932 input

TEST_F(CodePageTest, Cp932BadDoubleByteSequences)
{
    const struct {
        std::string bytes;
        std::u16string text;
    } cases[] = {
        {"\x82", u"\u30FB"},                // lead byte at the end
        {"a\x82", u"a\u30FB"},              //
        {"\x82\x20", u"\u30FB "},           // trail outside the range: the lead converts alone
        {"\x81\x7f", u"\u30FB\u007F"},      // 0x7F is never a trail byte
        {"\x82\xfd", u"\u30FB\uF8F1"},      //
        {"\x85\x40z", u"\u30FBz"},          // unmapped pair in the trail range: both bytes go
        {"\x82\xf2z", u"\u30FBz"},          //
        {"\x82\xf2\xb1", u"\u30FB\uFF71"},  // the byte after the pair is read on its own
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        EXPECT_EQ(ToWide(932, c.bytes).text, c.text);
        const WideResult strict = ToWide(932, c.bytes, MB_ERR_INVALID_CHARS);
        EXPECT_FALSE(strict.ok);
        EXPECT_EQ(strict.error, DWORD(ERROR_NO_UNICODE_TRANSLATION));
    }

    // With -1 a lead byte just before the terminator keeps the terminator.
    ZPlat_SetAnsiCodePage(932);
    WCHAR out[4] = {kGuardW, kGuardW, kGuardW, kGuardW};
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "a\x82", -1, out, 4), 3);
    EXPECT_EQ(std::u16string(out, 3), std::u16string(u"a\u30FB\0", 3));
}

// ---------------------------------------------------------------- default characters

TEST_F(CodePageTest, UnmappableCharactersUseTheDefault)
{
    const struct {
        UINT cp;
        std::u16string text;
        const char* defChar;
        std::string bytes;
        BOOL used;
    } cases[] = {
        {1252, u"abc", nullptr, "abc", FALSE},
        {1252, u"a\u3042b", nullptr, "a?b", TRUE},
        {1252, u"a\u3042b", "*", "a*b", TRUE},
        {1252, u"a\u3042b", "*#", "a*b", TRUE},        // only the first byte
        {1252, u"\u0080\u0098", nullptr, "??", TRUE},  // C1 controls 1252 uses for other characters
        {1252, u"\U0001F600", nullptr, "?", TRUE},     // a surrogate pair is one character
        {1252, u"\xD800x", nullptr, "?x", TRUE},       // lone surrogate
        {932, u"\u00E9", nullptr, "?", TRUE},
        {932, u"\u00A5\u203E", nullptr, "??", TRUE},       // no best fit to 5C / 7E
        {932, u"a\u00E9", "\x81\x45", "a\x81\x45", TRUE},  // double-byte default
        {932, u"a\u00E9", "\x82", "a?", TRUE},             // lead byte without trail: '?'
        {932, u"a\u00E9", "\x82 ", "a?", TRUE},            //
        {932, u"\u3042", "*", "\x82\xa0", FALSE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cp << " " << testkit::U8(c.text));
        const NarrowResult withFlag = ToNarrow(c.cp, c.text, 0, c.defChar, true);
        ASSERT_TRUE(withFlag.ok);
        EXPECT_EQ(withFlag.bytes, c.bytes);
        EXPECT_EQ(withFlag.usedDefault, c.used);
        EXPECT_EQ(ToNarrow(c.cp, c.text, 0, c.defChar, false).bytes, c.bytes);
    }
}

// ---------------------------------------------------------------- UTF-8

TEST_F(CodePageTest, Utf8InvalidInput)
{
    const struct {
        std::string bytes;
        std::u16string text;
    } cases[] = {
        {"\x80", u"\uFFFD"},
        {"\xbf\x80", u"\uFFFD\uFFFD"},
        {"\xc0\xaf", u"\uFFFD\uFFFD"},                      // overlong
        {"\xc1\xbf", u"\uFFFD\uFFFD"},                      // overlong
        {"\xe0\x80\xaf", u"\uFFFD\uFFFD\uFFFD"},            // overlong
        {"\xf0\x8f\xbf\xbf", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // overlong
        {"\xed\xa0\x80", u"\uFFFD\uFFFD\uFFFD"},            // surrogate
        {"\xf4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // past U+10FFFF
        {"\xf5\x80", u"\uFFFD\uFFFD"},
        {"\xe2\x82", u"\uFFFD"},  // truncated: one U+FFFD
        {"\xe2\x82\x41", u"\uFFFDA"},
        {"\xf0\x9f\x98x", u"\uFFFDx"},
        {"a\xf0\x9f\x98", u"a\uFFFD"},
        {"\xc3\xc3\xa9", u"\uFFFD\u00E9"},
        {"\xfe\xff", u"\uFFFD\uFFFD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        EXPECT_EQ(ToWide(CP_UTF8, c.bytes).text, c.text);
        const WideResult strict = ToWide(CP_UTF8, c.bytes, MB_ERR_INVALID_CHARS);
        EXPECT_FALSE(strict.ok);
        EXPECT_EQ(strict.error, DWORD(ERROR_NO_UNICODE_TRANSLATION));
    }
}

TEST_F(CodePageTest, Utf8LoneSurrogates)
{
    const struct {
        std::u16string text;
        std::string bytes;
    } cases[] = {
        {u"a\xD800z", "a\xef\xbf\xbdz"},
        {u"\xDC00", "\xef\xbf\xbd"},
        {u"\xDC00\xD800", "\xef\xbf\xbd\xef\xbf\xbd"},  // reversed pair
        {u"\xD83D", "\xef\xbf\xbd"},                    // high surrogate cut off by the length
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        EXPECT_EQ(ToNarrow(CP_UTF8, c.text).bytes, c.bytes);
        const NarrowResult strict = ToNarrow(CP_UTF8, c.text, WC_ERR_INVALID_CHARS);
        EXPECT_FALSE(strict.ok);
        EXPECT_EQ(strict.error, DWORD(ERROR_NO_UNICODE_TRANSLATION));
    }
    EXPECT_EQ(ToNarrow(CP_UTF8, u"\U0001F600", WC_ERR_INVALID_CHARS).bytes, "\xf0\x9f\x98\x80");
}

// ---------------------------------------------------------------- lengths and buffers

TEST_F(CodePageTest, SizeQueriesAndTerminators)
{
    WCHAR w[8];
    std::fill(std::begin(w), std::end(w), kGuardW);
    // cch 0: the size, nothing written.
    EXPECT_EQ(MultiByteToWideChar(1252, 0, "abc", 3, w, 0), 3);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "\xf0\x9f\x98\x80", 4, w, 0), 2);
    EXPECT_EQ(MultiByteToWideChar(932, 0, "\x82\xa0\x82\xa2", -1, w, 0), 3);
    EXPECT_EQ(w[0], kGuardW);
    // -1 counts and writes the terminator.
    EXPECT_EQ(MultiByteToWideChar(1252, 0, "abc", -1, w, 8), 4);
    EXPECT_EQ(std::u16string(w, 4), std::u16string(u"abc\0", 4));
    EXPECT_EQ(w[4], kGuardW);

    char a[8];
    std::fill(std::begin(a), std::end(a), kGuardA);
    EXPECT_EQ(WideCharToMultiByte(932, 0, u"\u3042b", 2, a, 0, nullptr, nullptr), 3);
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"\u20AC", -1, a, 0, nullptr, nullptr), 4);
    EXPECT_EQ(a[0], kGuardA);
    EXPECT_EQ(WideCharToMultiByte(932, 0, u"\u3042b", -1, a, 8, nullptr, nullptr), 4);
    EXPECT_EQ(std::string(a, 4), std::string("\x82\xa0"
                                             "b\0",
                                             4));
    EXPECT_EQ(a[4], kGuardA);
}

TEST_F(CodePageTest, TooSmallBuffersFailWithoutWritingPastThem)
{
    const struct {
        UINT cp;
        std::string bytes;
        int cch;  // given size, one short of what is needed
    } toWide[] = {
        {1252, "abcdef", 5},
        {932, "\x82\xa0\x82\xa2z", 2},
        {CP_UTF8, "a\xf0\x9f\x98\x80", 2},  // the pair does not fit
        {CP_UTF8,
         "\xc3\xa9"
         "abcdef",
         6},                          // the end falls inside a run of ASCII
        {CP_UTF8, "abc\xc3\xa9", 3},  // a run of ASCII fills the buffer
    };
    for (const auto& c : toWide) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        WCHAR buf[16];
        std::fill(std::begin(buf), std::end(buf), kGuardW);
        SetLastError(0);
        EXPECT_EQ(MultiByteToWideChar(c.cp, 0, c.bytes.data(), int(c.bytes.size()), buf, c.cch), 0);
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
        for (int i = c.cch; i < 16; ++i) {
            EXPECT_EQ(buf[i], kGuardW) << i;
        }
        EXPECT_EQ(MultiByteToWideChar(c.cp, 0, c.bytes.data(), int(c.bytes.size()), buf, c.cch + 1), c.cch + 1);
    }

    const struct {
        UINT cp;
        std::u16string text;
        int cb;
    } toNarrow[] = {
        {1252, u"abcdef", 5},
        {932, u"\u3042\u3044", 3},  // the second character would straddle the end
        {932, u"a\u3042", 2},
        {CP_UTF8, u"\u20AC\u20AC", 5},
        {1252, std::u16string(u"ab\0", 3), 2},  // the terminator counts
    };
    for (const auto& c : toNarrow) {
        SCOPED_TRACE(testkit::U8(c.text));
        char buf[16];
        std::fill(std::begin(buf), std::end(buf), kGuardA);
        SetLastError(0);
        EXPECT_EQ(WideCharToMultiByte(c.cp, 0, c.text.data(), int(c.text.size()), buf, c.cb, nullptr, nullptr), 0);
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
        for (int i = c.cb; i < 16; ++i) {
            EXPECT_EQ(buf[i], kGuardA) << i;
        }
        EXPECT_EQ(WideCharToMultiByte(c.cp, 0, c.text.data(), int(c.text.size()), buf, c.cb + 1, nullptr, nullptr),
                  c.cb + 1);
    }
}

// ---------------------------------------------------------------- parameter checks

TEST_F(CodePageTest, RejectsBadParameters)
{
    WCHAR w[4];
    char a[4];
    BOOL used = FALSE;
    const struct {
        const char* what;
        std::function<int()> call;
        DWORD error;
    } cases[] = {
        {"mb null source", [&] { return MultiByteToWideChar(1252, 0, nullptr, 3, w, 4); }, ERROR_INVALID_PARAMETER},
        {"mb zero length", [&] { return MultiByteToWideChar(1252, 0, "abc", 0, w, 4); }, ERROR_INVALID_PARAMETER},
        {"mb length -2", [&] { return MultiByteToWideChar(1252, 0, "abc", -2, w, 4); }, ERROR_INVALID_PARAMETER},
        {"mb negative size", [&] { return MultiByteToWideChar(1252, 0, "abc", 3, w, -1); }, ERROR_INVALID_PARAMETER},
        {"mb null target", [&] { return MultiByteToWideChar(1252, 0, "abc", 3, nullptr, 4); }, ERROR_INVALID_PARAMETER},
        {"mb code page 437", [&] { return MultiByteToWideChar(437, 0, "abc", 3, w, 4); }, ERROR_INVALID_PARAMETER},
        {"mb code page 65000", [&] { return MultiByteToWideChar(65000, 0, "abc", 3, w, 4); }, ERROR_INVALID_PARAMETER},
        {"mb utf-8 precomposed", [&] { return MultiByteToWideChar(CP_UTF8, MB_PRECOMPOSED, "abc", 3, w, 4); },
         ERROR_INVALID_FLAGS},
        {"mb both forms", [&] { return MultiByteToWideChar(1252, MB_PRECOMPOSED | MB_COMPOSITE, "a", 1, w, 4); },
         ERROR_INVALID_FLAGS},
        {"mb unknown flag", [&] { return MultiByteToWideChar(932, 0x100, "a", 1, w, 4); }, ERROR_INVALID_FLAGS},
        {"wc null source", [&] { return WideCharToMultiByte(1252, 0, nullptr, 3, a, 4, nullptr, nullptr); },
         ERROR_INVALID_PARAMETER},
        {"wc zero length", [&] { return WideCharToMultiByte(1252, 0, u"abc", 0, a, 4, nullptr, nullptr); },
         ERROR_INVALID_PARAMETER},
        {"wc length -2", [&] { return WideCharToMultiByte(1252, 0, u"abc", -2, a, 4, nullptr, nullptr); },
         ERROR_INVALID_PARAMETER},
        {"wc null target", [&] { return WideCharToMultiByte(1252, 0, u"abc", 3, nullptr, 4, nullptr, nullptr); },
         ERROR_INVALID_PARAMETER},
        {"wc code page 850", [&] { return WideCharToMultiByte(850, 0, u"abc", 3, a, 4, nullptr, nullptr); },
         ERROR_INVALID_PARAMETER},
        {"wc utf-8 default", [&] { return WideCharToMultiByte(CP_UTF8, 0, u"abc", 3, a, 4, "?", nullptr); },
         ERROR_INVALID_PARAMETER},
        {"wc utf-8 used flag", [&] { return WideCharToMultiByte(CP_UTF8, 0, u"abc", 3, a, 4, nullptr, &used); },
         ERROR_INVALID_PARAMETER},
        {"wc utf-8 best fit",
         [&] { return WideCharToMultiByte(CP_UTF8, WC_NO_BEST_FIT_CHARS, u"a", 1, a, 4, nullptr, nullptr); },
         ERROR_INVALID_FLAGS},
        {"wc 1252 invalid chars",
         [&] { return WideCharToMultiByte(1252, WC_ERR_INVALID_CHARS, u"a", 1, a, 4, nullptr, nullptr); },
         ERROR_INVALID_FLAGS},
    };
    for (const auto& c : cases) {
        SetLastError(0);
        EXPECT_EQ(c.call(), 0) << c.what;
        EXPECT_EQ(GetLastError(), c.error) << c.what;
    }
}

// Flags that are accepted for the ANSI pages and change nothing.
TEST_F(CodePageTest, AcceptsHarmlessFlags)
{
    EXPECT_EQ(ToWide(1252, "\xe9", MB_PRECOMPOSED).text, u"\u00E9");
    EXPECT_EQ(ToWide(932, "\x82\xa0", MB_PRECOMPOSED | MB_ERR_INVALID_CHARS).text, u"\u3042");
    EXPECT_EQ(ToWide(1252, "\x81", MB_ERR_INVALID_CHARS).text, u"\u0081");
    EXPECT_EQ(ToNarrow(932, u"\u3042\u00E9", WC_NO_BEST_FIT_CHARS | WC_COMPOSITECHECK).bytes, "\x82\xa0?");
}

}  // namespace
