// Numbers in fixed decimals and the small string services of the pages.
#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

#include "dproc/sheet/text_utils.h"
#include "platctl/control.h"
#include "testkit/testkit.h"

namespace {

using testkit::U8;

// When the whole part is 0 it carries no sign of its own, so the minus has to be written
// separately: -5 with one place is "-0.5", and -7 with three is "-0.007". The last two rows are
// the ends of the LONG range; the lowest value has no positive counterpart in a LONG.
TEST(DecimalTextTest, FormatKeepsTheSignOfValuesBelowOne)
{
    const struct {
        int places;
        LONG value;
        const char* text;
    } cases[] = {
        {1, -5, "-0.5"},
        {1, 125, "12.5"},
        {1, 0, "0.0"},
        {1, -10, "-1.0"},
        {2, 5, "0.05"},
        {2, -1234, "-12.34"},
        {3, 500, "0.500"},
        {3, -7, "-0.007"},
        {3, 2147483647, "2147483.647"},
        {1, -2147483647 - 1, "-214748364.8"},
    };
    for (const auto& c : cases) {
        // Filled beforehand, so a formatter that writes nothing fails the comparison.
        WCHAR buf[32] = u"junk";
        (c.places == 1 ? FormatDecimal1 : c.places == 2 ? FormatDecimal2 : FormatDecimal3)(c.value, buf, 32);
        EXPECT_EQ(U8(buf), c.text) << c.places << " " << c.value;
    }
    // Room for three characters and the terminator: "-12.34" loses its point as well as its
    // decimals.
    WCHAR small[4];
    FormatDecimal2(-1234, small, 4);
    EXPECT_EQ(U8(small), "-12") << "cut to the buffer";
}

TEST(DecimalTextTest, ParseReadsFixedPlacesWithoutPassingTheEnd)
{
    // Missing decimals count as zeros ("1.5" is 150 hundredths), surplus ones are dropped toward
    // zero ("2.345" is 234), and reading stops at the first character that does not belong
    // ("1.5x9" is also 150). Text without digits gives 0, and a number too large for a LONG stops
    // at its nearest limit.
    const struct {
        int places;
        const char16_t* text;
        LONG value;
    } cases[] = {
        {1, u" -1.25", -12},  // hundredths -125 cut toward zero
        {1, u"3.", 30},
        {1, u"+7.19", 71},
        {1, u"-0.09", 0},
        {1, u"12", 120},
        {2, u"1.5", 150},
        {2, u"1.5x9", 150},
        {2, u"\t2.345", 234},
        {2, u"-", 0},
        {3, u"0.5", 500},
        {3, u"1.2", 1200},
        {3, u"-4.0625", -4062},
        {3, u"abc", 0},
        {2, u"99999999999", 2147483647},
        {2, u"-99999999999", -2147483647 - 1},
    };
    for (const auto& c : cases) {
        const LONG v = c.places == 1   ? ParseDecimal1(c.text)
                       : c.places == 2 ? ParseDecimal2(c.text)
                                       : ParseDecimal3(c.text);
        EXPECT_EQ(v, c.value) << c.places << " " << U8(c.text);
    }
    EXPECT_EQ(ParseDecimal2(nullptr), 0);
}

class ShortNameTest : public testkit::PlatformTest {};

TEST_F(ShortNameTest, EightDotThree)
{
    // Up to eight characters before the dot and three after it. Either side may be empty, but not
    // the whole name, and a second dot or a space makes it invalid.
    const struct {
        const char16_t* name;
        BOOL valid;
    } cases[] = {
        {u"ABCDEFGH.TXT", TRUE}, {u"A", TRUE},      {u"NAME.", TRUE},    {u".EXT", TRUE},  {u"ABCDEFGHI.TXT", FALSE},
        {u"ABCD.TEXT", FALSE},   {u"A.B.C", FALSE}, {u"MY FILE", FALSE}, {u"A*B", FALSE},  {u"A+B", FALSE},
        {u"A[1]", FALSE},        {u"A|B", FALSE},   {u"A=B", FALSE},     {u"A\\B", FALSE}, {u"", FALSE},
    };
    for (const auto& c : cases) {
        // Compared with TRUE itself, so another nonzero result would fail.
        EXPECT_EQ(IsValid83FileName(c.name), c.valid) << U8(c.name);
    }
    EXPECT_FALSE(IsValid83FileName(nullptr));
}

// In the Japanese code page a double-byte character counts 2: four fit before the dot, five do not.
TEST_F(ShortNameTest, DoubleByteCharactersCountTwo)
{
    ASSERT_TRUE(ZPlat_SetAnsiCodePage(932));
    EXPECT_TRUE(IsValid83FileName(u"\u3042\u3044\u3046\u3048.TXT"));
    EXPECT_FALSE(IsValid83FileName(u"\u3042\u3044\u3046\u3048\u304a.TXT"));
    // The limit of three behind the dot counts the same way: two characters make 4.
    EXPECT_FALSE(IsValid83FileName(u"A.\u3042\u3044"));
    // The checks above are EXPECTs, so a failing one still reaches this line and the code page is
    // put back.
    ASSERT_TRUE(ZPlat_SetAnsiCodePage(1252));
}

TEST_F(ShortNameTest, CommaPairsAndOwnedTexts)
{
    WCHAR left[6] = u"xxxxx";
    WCHAR right[4] = u"yyy";
    SplitCommaPair(u"Letter,Tray 2", left, 6, right, 4);
    EXPECT_EQ(U8(left), "Lette");
    EXPECT_EQ(U8(right), "Tra");
    // Both buffers still hold the previous pair, so this shows that text without a comma empties
    // them.
    SplitCommaPair(u"no comma", left, 6, right, 4);
    EXPECT_EQ(U8(left), "");
    EXPECT_EQ(U8(right), "");
    // Only the first comma splits; later ones stay in the right part.
    SplitCommaPair(u",b,c", left, 6, right, 4);
    EXPECT_EQ(U8(left), "");
    EXPECT_EQ(U8(right), "b,c");

    LPWSTR s = DupLocalWStr(u"abc");
    ASSERT_NE(s, nullptr);
    // Three letters, the terminator and one spare character make 5.
    EXPECT_GE(LocalSize(s), 5 * sizeof(WCHAR)) << "room for one more character";
    // Continue with the returned pointer only; the one passed in may no longer be valid.
    s = CatLocalWStr(s, u"def");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(U8(s), "abcdef");
    EXPECT_EQ(CatLocalWStr(s, nullptr), nullptr);  // frees `s`
    EXPECT_EQ(DupLocalWStr(nullptr), nullptr);
}

TEST_F(ShortNameTest, AnsiToUtf8CutsAtACharacter)
{
    char out[8];
    ASSERT_TRUE(AnsiToUtf8("caf\xe9", -1, out, sizeof out));
    EXPECT_EQ(std::string(out), "caf\xc3\xa9");
    // With no zero byte left in the buffer, the terminator has to come from the call.
    std::memset(out, 'Z', sizeof out);
    ASSERT_TRUE(AnsiToUtf8("caf\xe9", 4, out, 5));
    EXPECT_EQ(std::string(out), "caf") << "the two bytes of \xc3\xa9 do not fit in 4";
    // An empty source succeeds but writes nothing, not even a terminator, so the old text stays.
    std::memcpy(out, "keep", 5);
    EXPECT_TRUE(AnsiToUtf8("", 0, out, sizeof out));
    EXPECT_EQ(std::string(out), "keep");
    EXPECT_FALSE(AnsiToUtf8(nullptr, 0, out, sizeof out));
    EXPECT_FALSE(AnsiToUtf8("a", 1, out, 0));
}

}  // namespace

namespace {

// AppendMsgLine never writes past the capacity: an empty buffer takes the text, a non-empty one CR
// LF and the text, each cut so that capacity - 1 characters and the terminator fit; the characters
// behind the capacity are never touched, also when the buffer came unterminated.
TEST(MsgLineTest, AppendStaysWithinTheCapacity)
{
    struct Case {
        const char* name;
        const char16_t* start;  // null: the buffer comes full of 'x' and unterminated
        const char16_t* text;
        size_t capacity;
        const char16_t* want;
    };
    // Capacity 10 holds 9 characters: "one" and the line break take 5, leaving 4 for "twot". A
    // null text still adds the line break.
    const Case cases[] = {
        {"into an empty buffer", u"", u"one", 8, u"one"},
        {"a second line", u"one", u"two", 16, u"one\r\ntwo"},
        {"the text cut", u"one", u"twothree", 10, u"one\r\ntwot"},
        {"only the line break fits", u"abcdef", u"gh", 9, u"abcdef\r\n"},
        {"half the line break fits", u"abcdef", u"gh", 8, u"abcdef\r"},
        {"full already", u"abcdefg", u"h", 8, u"abcdefg"},
        {"unterminated buffer", nullptr, u"more", 6, u"xxxxx"},
        {"null text", u"one", nullptr, 8, u"one\r\n"},
        {"capacity 1", u"", u"one", 1, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WCHAR buffer[32];
        std::fill(std::begin(buffer), std::end(buffer), u'#');
        if (c.start) {
            std::char_traits<char16_t>::copy(buffer, c.start, std::char_traits<char16_t>::length(c.start) + 1);
        } else {
            // No terminator within the capacity: the last 'x' must give way to one, leaving 5 of
            // 6.
            std::fill(buffer, buffer + c.capacity, u'x');
        }
        AppendMsgLine(buffer, c.capacity, c.text);
        EXPECT_EQ(std::u16string(buffer), c.want);
        // The '#' fill from before the call shows any write behind the capacity.
        for (size_t k = c.capacity; k < std::size(buffer); ++k) {
            ASSERT_EQ(buffer[k], u'#') << k;
        }
    }
}

}  // namespace
