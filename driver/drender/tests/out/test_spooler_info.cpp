// The text helpers around the spooler: name fields, code-page conversions that always end their
// buffers, the signed decimal reader and the checked formatting.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "drender/out/spooler_info.h"

namespace {

// Takes a fixed count of characters and does not stop at the first null, so the zeros that pad a
// field are compared too.
std::u16string Field(const WCHAR* field, size_t count) { return std::u16string(field, count); }

TEST(SpoolerText, NameFieldsByMode)
{
    struct Case {
        const char* what;
        const WCHAR* src;
        int mode;
        std::u16string field;  // all 8 characters of the field
    };
    using namespace std::string_literals;
    // The s suffix keeps embedded nulls in the length, so each expected value is exactly 8
    // characters. In mode 1 the backslashes count towards the seven that fit: \\srv\Office becomes
    // \\srv\O and a null.
    const Case cases[] = {
        {"mode 0 copies the name", u"Office", 0, u"Office\0\0"s},
        {"mode 0 keeps a comma", u"A,B", 0, u"A,B\0\0\0\0\0"s},
        {"mode 0 cuts to seven", u"Printer of the office", 0, u"Printer\0"s},
        {"mode 1 stops at the comma", u"Office,winspool,Ne00:", 1, u"Office\0\0"s},
        {"mode 1 keeps the backslashes", u"\\\\srv\\Office", 1, u"\\\\srv\\O\0"s},
        {"mode 1 ends the field", u"Printer of the office", 1, u"Printer\0"s},
        {"mode 2 skips the server", u"\\\\srv\\Office,x", 2, u"Office\0\0"s},
        {"mode 2 without a backslash", u"Office", 2, u"Office\0\0"s},
        {"empty name", u"", 1, std::u16string(8, u'\0')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WCHAR field[8];
        // Filled with a nonzero pattern, so that a zero in the field can only come from the call:
        // for "Office" it must write both trailing nulls itself.
        std::memset(field, 0x55, sizeof field);
        EXPECT_EQ(CopyNameField(field, c.src, 8, c.mode), field);
        EXPECT_EQ(Field(field, 8), c.field);
    }
    WCHAR field[4] = {u'x', u'x', u'x', u'x'};
    EXPECT_EQ(CopyNameField(field, nullptr, 4, 0), nullptr);
    EXPECT_EQ(Field(field, 4), u"xxxx") << "a null name writes nothing";
}

TEST(SpoolerText, SignedDecimalAtTheStart)
{
    struct Case {
        const WCHAR* text;
        int value;
    };
    // Leading spaces are skipped but a tab is not, a sign must touch its first digit, and reading
    // ends at the first character that is no digit, so "  7-9" gives 7. Values out of range stop
    // at the nearest int limit. The lowest int is written as a subtraction because 2147483648 does
    // not fit an int.
    const Case cases[] = {
        {u"12", 12},
        {u"  7-9", 7},
        {u"-15", -15},
        {u"+4", 4},
        {u"\t3", 0},
        {u"", 0},
        {u"abc", 0},
        {u"- 5", 0},
        {u"3,5-7", 3},
        {u"007", 7},
        {u"2147483647", 2147483647},
        {u"-2147483648", -2147483647 - 1},
        {u"99999999999", 2147483647},
        {u"-99999999999", -2147483647 - 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WtoiSigned(c.text), c.value) << static_cast<int>(c.text[0]);
    }
    EXPECT_EQ(WtoiSigned(nullptr), 0);
}

// Both conversions zero the whole buffer and always end it, however long the text.
TEST(SpoolerText, ConversionsEndTheirBuffers)
{
    char narrow[6];
    std::memset(narrow, 'x', sizeof narrow);
    EXPECT_EQ(WideToMultiByteZ(u"AB", -1, narrow, sizeof narrow, -1), 2);
    EXPECT_EQ(std::string(narrow, sizeof narrow), std::string("AB\0\0\0\0", 6));
    // The result counts characters without the ending null: six bytes hold five of the eight
    // letters.
    EXPECT_EQ(WideToMultiByteZ(u"ABCDEFGH", -1, narrow, sizeof narrow, -1), 5);
    EXPECT_EQ(std::string(narrow, sizeof narrow), std::string("ABCDE\0", 6));
    EXPECT_EQ(WideToMultiByteZ(u"ABCDEFGH", 3, narrow, sizeof narrow, -1), 3) << "three characters asked";
    EXPECT_EQ(WideToMultiByteZ(nullptr, -1, narrow, sizeof narrow, -1), 0);
    // The call before left "ABC" here, so a null source must still clear the buffer.
    EXPECT_EQ(narrow[0], 0);

    WCHAR wide[4];
    std::memset(wide, 0x55, sizeof wide);
    // The size is given in bytes, not characters: 8 bytes are four wide characters, three of them
    // for text.
    EXPECT_EQ(MultiByteToWideZ("AB", -1, wide, sizeof wide, -1), 2);
    EXPECT_EQ(Field(wide, 4), std::u16string(u"AB\0\0", 4));
    EXPECT_EQ(MultiByteToWideZ("ABCDEFGH", -1, wide, sizeof wide, -1), 3);
    EXPECT_EQ(Field(wide, 4), std::u16string(u"ABC\0", 4));
    // 7 bytes round down to three whole characters, and with one kept for the null "AB" just fits.
    EXPECT_EQ(MultiByteToWideZ("AB", -1, wide, 7, -1), 2) << "an odd byte count holds three characters";
    EXPECT_EQ(MultiByteToWideZ("AB", -1, wide, 1, -1), 0) << "no room for a character";
}

TEST(SpoolerText, FormattingStaysInItsBuffer)
{
    char header[24];
    EXPECT_EQ(FormatAnsi(header, ") HP-PCL XL;%d;%d;\n", 2, 1), 17);
    EXPECT_STREQ(header, ") HP-PCL XL;2;1;\n");
    char small[8];
    // The full text would be 21 characters; seven and the null fill the buffer.
    FormatAnsi(small, "%s-%d", "LongerThanTheBuffer", 5);
    EXPECT_EQ(std::strlen(small), 7u);
    WCHAR wide[16];
    EXPECT_EQ(FormatWide(wide, u"%s %u", u"Page", 12u), 7);
    EXPECT_EQ(std::u16string(wide), u"Page 12");
}

}  // namespace
