/*
 * Checks a printf-style formatter, in wide and narrow form, against tables of format strings,
 * typed arguments and expected text. The table tests wrap values with Arg and pass them through
 * FormatW or FormatA, which put a guard element behind the buffer. The bounds tests call the
 * formatter or its wsprintf-style wrappers directly on small buffers and inspect the elements past
 * the stated size. The ANSI code page is shared state that decides how narrow and wide text
 * convert, so it must be set before the formatting call that depends on it. The last test runs
 * pseudo-random formats and checks just the count and the terminator.
 */
#include <climits>
#include <string>
#include <vector>

#include "testkit/testkit.h"

namespace {

class FormatTest : public testkit::PlatformTest {};

// Nonzero, so a missing terminator shows, and absent from the expected texts, so an overwritten
// guard shows too.
constexpr WCHAR kGuardW = 0xBEEF;

// Taking the value by reference keeps its exact type: a literal arrives as an array, and a null
// text needs a typed pointer.
template <class T>
ZFMTARG Arg(const T& v)
{
    return zplat_fmt::MakeArg(v);
}

// The buffer has one element more than the formatter is told about, and that element must still
// hold the guard afterwards. The returned count excludes the terminator, so it is both the index
// of the zero and the length of the result.
std::u16string FormatW(const WCHAR* fmt, const std::vector<ZFMTARG>& args, size_t cch = 256)
{
    std::vector<WCHAR> buf(cch + 1, kGuardW);
    const int n = ZPlatFormatW(buf.data(), cch, fmt, args.data(), args.size());
    EXPECT_EQ(buf[cch], kGuardW) << "wrote past the buffer";
    EXPECT_EQ(buf[size_t(n)], 0) << "not terminated after the count";
    return std::u16string(buf.data(), size_t(n));
}

std::string FormatA(const char* fmt, const std::vector<ZFMTARG>& args, size_t cch = 256)
{
    // The cast matters where char is signed: the fill and the later comparison must both see the
    // same converted value.
    std::vector<char> buf(cch + 1, char(0xA5));
    const int n = ZPlatFormatA(buf.data(), cch, fmt, args.data(), args.size());
    EXPECT_EQ(buf[cch], char(0xA5)) << "wrote past the buffer";
    EXPECT_EQ(buf[size_t(n)], 0) << "not terminated after the count";
    return std::string(buf.data(), size_t(n));
}

struct WideCase {
    const WCHAR* fmt;
    std::vector<ZFMTARG> args;
    std::u16string expected;
};

void RunWide(const std::vector<WideCase>& cases)
{
    for (const WideCase& c : cases) {
        EXPECT_EQ(FormatW(c.fmt, c.args), c.expected) << "format " << testkit::U8(c.fmt);
    }
}

TEST_F(FormatTest, Integers)
{
    // The low 32 bits are 0x23456789, or 591751049, which is what the 32-bit conversions print;
    // the 64-bit ones print 4886718345.
    const int64_t big = 0x123456789LL;
    // Width counts the sign and the 0x prefix, and zero padding goes after them: %05d of -42 gives
    // -0042 and %#06x of 0x1F gives 0x001f. A minus flag or a precision turns zero padding off, so
    // %06.3d of 7 gives three spaces and 007. Two results differ from standard C: %.0d of 0 still
    // prints 0, and %#x of 0 keeps its prefix.
    RunWide({
        {u"%d %i %u", {Arg(42), Arg(-7), Arg(7u)}, u"42 -7 7"},
        {u"[%5d][%-5d][%05d][%-05d]", {Arg(42), Arg(42), Arg(42), Arg(42)}, u"[   42][42   ][00042][42   ]"},
        {u"[%05d][%5d][%-5d]", {Arg(-42), Arg(-42), Arg(-42)}, u"[-0042][  -42][-42  ]"},
        {u"[%.3d][%6.3d][%-6.3d][%06.3d]", {Arg(7), Arg(-7), Arg(7), Arg(7)}, u"[007][  -007][007   ][   007]"},
        {u"[%.0d][%.0u][%d]", {Arg(0), Arg(0u), Arg(0)}, u"[0][0][0]"},
        {u"%d|%d", {Arg(INT_MIN), Arg(INT_MAX)}, u"-2147483648|2147483647"},
        // 32-bit conversions take the low 32 bits of any argument.
        {u"%d|%u|%d", {Arg(0xFFFFFFFFu), Arg(-1), Arg(big)}, u"-1|4294967295|591751049"},
        {u"%x|%u", {Arg(uint64_t(0xFFFFFFFF00000010ull)), Arg(int64_t(-2))}, u"10|4294967294"},
        // 64-bit sizes.
        {u"%I64d|%lld|%I64u",
         {Arg(INT64_MIN), Arg(big), Arg(UINT64_MAX)},
         u"-9223372036854775808|4886718345|18446744073709551615"},
        {u"%I64x|%llX|%I64d", {Arg(big), Arg(-1LL), Arg(UINT64_MAX)}, u"123456789|FFFFFFFFFFFFFFFF|-1"},
        {u"%I32d|%I32u", {Arg(big), Arg(-1)}, u"591751049|4294967295"},
        // h and l change nothing for numbers.
        {u"%hd|%ld|%hu|%lx", {Arg(70000), Arg(-3), Arg(70000u), Arg(255)}, u"70000|-3|70000|ff"},
        // Hexadecimal.
        {u"%x %X %#x %#X", {Arg(0xBEEF), Arg(0xBEEF), Arg(0xBEEF), Arg(0xBEEF)}, u"beef BEEF 0xbeef 0XBEEF"},
        {u"[%08X][%#06x][%#-8x][%#x][%.4x]",
         {Arg(0xBEEF), Arg(0x1F), Arg(0x1F), Arg(0), Arg(0xA)},
         u"[0000BEEF][0x001f][0x1f    ][0x0][000a]"},
        // Other integer types the argument capture accepts.
        {u"%d %d %u %c", {Arg(true), Arg(short(-5)), Arg(uint8_t(200)), Arg(u'Z')}, u"1 -5 200 Z"},
    });
}

TEST_F(FormatTest, CharactersAndStrings)
{
    // A null text prints as (null) and then obeys width and precision like other text: %8s adds
    // two spaces in front, %.3s leaves (nu.
    const WCHAR* nullW = nullptr;
    const char* nullA = nullptr;
    // Byte 0x80 is expected to become the euro sign, as in code page 1252. This test sets no page
    // itself, so it relies on the one in force when it starts.
    RunWide({
        {u"%c%c%c", {Arg(u'x'), Arg(0x3042), Arg('y')}, u"x\u3042y"},
        {u"[%3c][%-3c][%03c]", {Arg(u'x'), Arg(u'x'), Arg(u'x')}, u"[  x][x  ][  x]"},
        {u"%C|%hc|%lc|%C", {Arg('A'), Arg(0xE9), Arg(0x20AC), Arg(0x80)}, u"A|\u00E9|\u20AC|\u20AC"},
        {u"%s|%ls|%S|%hs", {Arg(u"w1"), Arg(u"w2"), Arg("n1"), Arg("n2")}, u"w1|w2|n1|n2"},
        // A text of the other width where this one is expected converts; never a fault.
        {u"%s|%S|%hs|%ls", {Arg("\xe9"), Arg(u"\u00E9"), Arg(u"\u20AC"), Arg("\x80")}, u"\u00E9|\u00E9|\u20AC|\u20AC"},
        {u"[%6s][%-6s][%.2s][%6.2s][%.0s][%.9s]",
         {Arg(u"abc"), Arg(u"abc"), Arg(u"abc"), Arg(u"abc"), Arg(u"abc"), Arg(u"abc")},
         u"[   abc][abc   ][ab][    ab][][abc]"},
        {u"[%.2hs][%4.1S]", {Arg("xyz"), Arg("xyz")}, u"[xy][   x]"},
        {u"[%s][%hs][%8s][%.3s]", {Arg(nullW), Arg(nullA), Arg(nullW), Arg(nullA)}, u"[(null)][(null)][  (null)][(nu]"},
        // A surrogate pair the precision would cut is left out whole.
        {u"[%.1s][%.2s][%.3s]",
         {Arg(u"\U0001F600z"), Arg(u"\U0001F600z"), Arg(u"\U0001F600z")},
         u"[][\U0001F600][\U0001F600z]"},
    });
}

TEST_F(FormatTest, LiteralsAndOddFormats)
{
    RunWide({
        {u"plain text", {}, u"plain text"},
        {u"100%%", {}, u"100%"},
        {u"%-5%|%%d", {Arg(1)}, u"%|%d"},
        {u"%q|%5y|%", {}, u"q|y|"},     // unknown types copied alone; a lone '%' at the end prints nothing
        {u"ab%-08.", {Arg(1)}, u"ab"},  // the format ends inside a conversion
        {u"%I16d|%Iq", {Arg(1)}, u"I16d|Iq"},
        {u"%hhd", {Arg(1)}, u"hd"},
        {u"%+d|% d", {Arg(1), Arg(2)}, u"+d| d"},
        {u"%*d", {Arg(3), Arg(4)}, u"*d"},
    });
}

TEST_F(FormatTest, MismatchedAndMissingArguments)
{
    // Its address serves as a pointer argument that is not text.
    int local = 0;
    // A mismatched argument is still used up, so later conversions keep their places: %s|%d with 5
    // and 6 prints nothing for the 5, then the bar and 6.
    RunWide({
        {u"%d|%d|%d", {Arg(1)}, u"1||"},                      // too few
        {u"%s", {}, u""},                                     //
        {u"%s|%d", {Arg(5), Arg(6)}, u"|6"},                  // number for %s: consumed, no output
        {u"%d|%s", {Arg(u"x"), Arg(u"y")}, u"|y"},            // text for %d
        {u"%c|%x|%s", {Arg("a"), Arg(u"b"), Arg(7)}, u"||"},  //
        {u"[%5d][%-5s]", {Arg(u"x"), Arg(1)}, u"[][]"},       // no padding either
        {u"%d|%s|%c|%d", {Arg(&local), Arg(&local), Arg(nullptr), Arg(9)}, u"|||9"},  // pointers never print
        {u"%%%d", {Arg(1), Arg(2)}, u"%1"},                                           // extra arguments are ignored
    });
    // A value-initialised argument matches neither a number nor a text conversion and prints
    // nothing.
    ZFMTARG none{};
    EXPECT_EQ(FormatW(u"%d|%s", {none, none}), u"|");
}

TEST_F(FormatTest, TextsFollowTheAnsiCodePage)
{
    // In page 932, 0x82 is a lead byte: 82 A0 is one character, while B1 stands alone. Precision
    // counts source bytes here, so %.1hs would split 82 A0 and yields nothing, and %.2hs yields
    // the whole character. A lead byte with nothing after it becomes U+30FB.
    ZPlat_SetAnsiCodePage(932);
    RunWide({
        {u"%hs|%S", {Arg("\x82\xa0\xb1"), Arg("\x83\x41")}, u"\u3042\uFF71|\u30A2"},
        {u"[%.1hs][%.2hs][%.3hs]", {Arg("\x82\xa0z"), Arg("\x82\xa0z"), Arg("\x82\xa0z")}, u"[][\u3042][\u3042z]"},
        {u"[%.2hs][%hs]", {Arg("a\x82\xa0"), Arg("a\x82")}, u"[a][a\u30FB]"},
        {u"%C|%hc", {Arg(0xB1), Arg(0x82)}, u"\uFF71|\u30FB"},
    });
}

TEST_F(FormatTest, NarrowFormatter)
{
    // In the narrow formatter width counts output bytes: U+3042 takes two bytes in page 932, so
    // %4ls adds two spaces, not three. Characters the page cannot express become a question mark.
    const struct {
        UINT cp;
        const char* fmt;
        std::vector<ZFMTARG> args;
        std::string expected;
    } cases[] = {
        {1252, "%s|%hs|%5.2s|%-4s|", {Arg("abc"), Arg("def"), Arg("ghi"), Arg("j")}, "abc|def|   gh|j   |"},
        {1252, "%ls|%S|%s", {Arg(u"\u00E9\u20AC"), Arg(u"w"), Arg(u"\u3042")}, "\xe9\x80|w|?"},
        {1252, "%c|%C|%lc|%hc", {Arg('x'), Arg(0x20AC), Arg(0x3042), Arg(0xE9)}, "x|\x80|?|\xe9"},
        {1252, "%d|%#X|%I64u|%s", {Arg(-12), Arg(255), Arg(UINT64_MAX), Arg(12)}, "-12|0XFF|18446744073709551615|"},
        {932, "%ls|%S|%s", {Arg(u"\u3042\uFF71"), Arg(u"\u00E9"), Arg(u"\uE000")}, "\x82\xa0\xb1|?|\xf0\x40"},
        {932, "[%4ls][%-4ls]", {Arg(u"\u3042"), Arg(u"\u3042")}, "[  \x82\xa0][\x82\xa0  ]"},
        {932, "%lc|%C", {Arg(0x3042), Arg(0x20AC)}, "\x82\xa0|?"},
        {932, "[%.1s][%.2s][%.1ls]", {Arg("\x82\xa0"), Arg("\x82\xa0"), Arg(u"\U0001F600")}, "[][\x82\xa0][]"},
    };
    for (const auto& c : cases) {
        // Must come before the call, since the same wide text gives different bytes under each
        // page.
        ZPlat_SetAnsiCodePage(c.cp);
        EXPECT_EQ(FormatA(c.fmt, c.args), c.expected) << c.cp << " " << c.fmt;
    }
}

// ---------------------------------------------------------------- bounds

TEST_F(FormatTest, OutputStaysInsideTheBuffer)
{
    const ZFMTARG one = Arg(1);
    const ZFMTARG text = Arg(u"0123456789");
    // The size includes the terminator, so 8 leaves room for 7 characters, and the count returned
    // is what was stored, not what the full result would need. With %20s and size 12, ten padding
    // spaces and one character of the text fit.
    const struct {
        const WCHAR* fmt;
        ZFMTARG arg;
        size_t cch;
        std::u16string expected;
    } cases[] = {
        {u"%100000d", one, 8, u"       "},
        {u"%-100000d|", one, 8, u"1      "},
        {u"%.100000d", one, 8, u"0000000"},
        {u"%0100000d", one, 4, u"000"},
        {u"%99999999999999999999d", one, 6, u"     "},  // digits past any sensible width
        {u"%s", text, 4, u"012"},
        {u"%20s", text, 12, u"          0"},
        {u"%.99999999s", text, 16, u"0123456789"},
        {u"abc%d", one, 1, u""},
        {u"abc%d", one, 2, u"a"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testkit::U8(c.fmt));
        // Larger than the biggest size in the table, so there are guard elements to inspect in
        // each case.
        WCHAR buf[32];
        std::fill(std::begin(buf), std::end(buf), kGuardW);
        const int n = ZPlatFormatW(buf, c.cch, c.fmt, &c.arg, 1);
        EXPECT_EQ(std::u16string(buf, size_t(n)), c.expected);
        EXPECT_EQ(buf[n], 0);
        for (size_t i = c.cch; i < 32; ++i) {
            EXPECT_EQ(buf[i], kGuardW) << i;
        }
    }

    WCHAR buf[4] = {kGuardW, kGuardW, kGuardW, kGuardW};
    // With size zero not even a terminator may be written. This has to be checked before the null
    // format below, which does store an empty string in the same buffer.
    EXPECT_EQ(ZPlatFormatW(buf, 0, u"abc", nullptr, 0), 0);
    EXPECT_EQ(buf[0], kGuardW);
    EXPECT_EQ(ZPlatFormatW(nullptr, 4, u"abc", nullptr, 0), 0);
    EXPECT_EQ(ZPlatFormatW(buf, 4, nullptr, nullptr, 0), 0);
    EXPECT_EQ(buf[0], 0);
    EXPECT_EQ(buf[1], kGuardW);
    char a[4] = {1, 1, 1, 1};
    // The wide text is converted for the narrow %s; size 3 leaves two characters, and the fourth
    // byte must keep its 1.
    EXPECT_EQ(ZPlatFormatA(a, 3, "%s", &text, 1), 2);
    EXPECT_EQ(std::string(a), "01");
    EXPECT_EQ(a[3], 1);
}

TEST_F(FormatTest, WrappersBoundTheirBuffers)
{
    // A plain pointer is taken to hold 1,024 characters.
    std::vector<WCHAR> big(2048, kGuardW);
    // The vector is twice the assumed 1,024, so a write past that limit lands in owned memory and
    // shows at index 1024. The padded result stops at 1,023 characters plus the terminator.
    WCHAR* ptr = big.data();
    EXPECT_EQ(wsprintfW(ptr, u"%-5000d", 7), 1023);
    EXPECT_EQ(big[0], u'7');
    EXPECT_EQ(big[1022], u' ');
    EXPECT_EQ(big[1023], 0);
    EXPECT_EQ(big[1024], kGuardW);
    EXPECT_EQ(wvsprintfW(ptr, u"%s", nullptr, 0), 0);

    // An array's own size.
    struct {
        WCHAR buf[8];
        // Placed right behind the array so that an overrun would change it. The full text
        // 0123456789-5 has 12 characters, of which 7 fit.
        WCHAR after[4];
    } small;
    std::fill(std::begin(small.after), std::end(small.after), kGuardW);
    EXPECT_EQ(wsprintfW(small.buf, u"%s-%d", u"0123456789", 5), 7);
    EXPECT_EQ(std::u16string(small.buf), u"0123456");
    EXPECT_EQ(small.after[0], kGuardW);
    char narrow[6];
    EXPECT_EQ(wsprintfA(narrow, "%s %s", "abc", u"def"), 5);
    EXPECT_EQ(std::string(narrow), "abc d");

    // An explicit count.
    WCHAR out[24];
    std::fill(std::begin(out), std::end(out), kGuardW);
    EXPECT_EQ(wnsprintfW(out, 4, u"%d%d", 12, 34), 3);
    EXPECT_EQ(std::u16string(out), u"123");
    EXPECT_EQ(out[4], kGuardW);
    // Zero and negative counts return 0 and leave the buffer alone, so the 123 from the previous
    // call is still there.
    EXPECT_EQ(wnsprintfW(out, 0, u"%d", 1), 0);
    EXPECT_EQ(wnsprintfW(out, -5, u"%d", 1), 0);
    EXPECT_EQ(std::u16string(out), u"123");
    // 1 shifted left by 40 is 1099511627776: 13 digits after the 5 characters of size= make 18.
    EXPECT_EQ(wnsprintfW(out, 24, u"%s=%I64d", u"size", int64_t(1) << 40), 18);
    EXPECT_EQ(std::u16string(out), u"size=1099511627776");
}

// Hostile formats built from conversion pieces: output is always terminated inside the buffer,
// and the sanitizers catch any read past an argument or write past the buffer.
TEST_F(FormatTest, HostileFormatsStayBounded)
{
    static const char16_t* const kPieces[] = {u"%", u"-", u"#",  u"0",   u"9",   u"99999", u".", u".7",
                                              u"h", u"l", u"ll", u"I64", u"I32", u"I",     u"d", u"s",
                                              u"S", u"c", u"C",  u"x",   u"u",   u"%%",    u"a", u"\U0001F600"};
    // Longer than the largest buffer drawn below, so printing it in full has to be cut.
    const WCHAR longText[] = u"a long enough text to fill a small buffer";
    const std::vector<ZFMTARG> args = {Arg(-5),         Arg(u"wide"),  Arg("\x82\xa0narrow"),
                                       Arg(UINT64_MAX), Arg(longText), Arg(nullptr)};
    // The fixed seed repeats the same sequence on each run, so a failing round can be reproduced.
    // The high half is returned because the low bits of such a generator repeat after short
    // periods.
    uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 16;
    };
    for (int round = 0; round < 3000; ++round) {
        ZPlat_SetAnsiCodePage(round % 2 ? 932 : 1252);
        std::u16string fmt;
        // The piece count, 0 to 11, is drawn once; zero gives an empty format.
        for (uint32_t i = 0, n = next() % 12; i < n; ++i) {
            fmt += kPieces[next() % (sizeof(kPieces) / sizeof(kPieces[0]))];
        }
        // From 1 to 24, not 0, because the checks below need room for a terminator. The argument
        // count may be smaller than the number of conversions, which covers missing arguments.
        const size_t cch = 1 + next() % 24;
        const size_t nargs = next() % (args.size() + 1);
        // Exactly sized heap buffers, so that ASan sees any overrun.
        std::vector<WCHAR> w(cch, kGuardW);
        const int nw = ZPlatFormatW(w.data(), cch, fmt.c_str(), args.data(), nargs);
        // The range checks are fatal and come first because the count is then used as an index.
        ASSERT_GE(nw, 0);
        ASSERT_LT(size_t(nw), cch);
        ASSERT_EQ(w[size_t(nw)], 0) << testkit::U8(fmt);

        std::string narrowFmt;
        for (char16_t u : fmt) {
            // Units outside ASCII become 0x82, a lead byte in page 932, so the narrow format
            // itself contains lead bytes in front of arbitrary pieces or its end.
            narrowFmt += u < 0x80 ? char(u) : '\x82';
        }
        std::vector<char> a(cch, 'G');
        const int na = ZPlatFormatA(a.data(), cch, narrowFmt.c_str(), args.data(), nargs);
        ASSERT_GE(na, 0);
        ASSERT_LT(size_t(na), cch);
        ASSERT_EQ(a[size_t(na)], 0) << narrowFmt;
    }
}

}  // namespace
