#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "common/system/field_text.h"
#include "testkit/testkit.h"

namespace {

using std::string_literals::operator""s;

class FieldTextTest : public testkit::PlatformTest {
protected:
    void TearDown() override
    {
        ZPlat_SetAnsiCodePage(1252);
        testkit::PlatformTest::TearDown();
    }
};

// Bytes in a heap block of exactly their size, so that reading past them is caught by the sanitizer
// build; `skew` bytes in front put them at an odd address.
std::vector<BYTE> HeapBytes(const std::string& bytes, size_t skew = 0)
{
    std::vector<BYTE> block(skew, 0xEE);
    block.insert(block.end(), bytes.begin(), bytes.end());
    return block;
}

std::string Bytes8(const std::u16string& units)
{
    return std::string(reinterpret_cast<const char*>(units.data()), units.size() * sizeof(char16_t));
}

TEST_F(FieldTextTest, MeasuresNoFurtherThanTheLimit)
{
    const std::vector<BYTE> eight = HeapBytes("ABCD");
    const char* a = reinterpret_cast<const char*>(eight.data());
    EXPECT_EQ(TextLengthA(a, 4), 4u);  // no terminator within the limit
    EXPECT_EQ(TextLengthA(a, 2), 2u);
    EXPECT_EQ(TextLengthA("AB\0D", 4), 2u);
    EXPECT_EQ(TextLengthA(nullptr, 4), 0u);

    const std::u16string units = u"Host";
    const std::vector<WCHAR> wide(units.begin(), units.end());
    EXPECT_EQ(TextLengthW(wide.data(), wide.size()), 4u);
    EXPECT_EQ(TextLengthW(u"Ho\0t", 4), 2u);
    EXPECT_EQ(TextLengthW(u"Host", SIZE_MAX), 4u);
    EXPECT_EQ(TextLengthW(nullptr, 4), 0u);
}

// TextCut::Units cuts where the limit falls; TextCut::Characters keeps a double-byte character or a
// surrogate pair whole (the default the settings records use).
TEST_F(FieldTextTest, CutsAtTheUnitOrOnACharacterAsAsked)
{
    ASSERT_TRUE(ZPlat_SetAnsiCodePage(932));
    const std::vector<BYTE> ms = HeapBytes("A\x82\x6c\x82\x72");  // 'A' and two double-byte characters
    char out[8];
    std::memset(out, 'x', sizeof out);
    EXPECT_EQ(GetFieldTextA(ms.data(), ms.size(), out, 3, TextCut::Units), 2u);
    EXPECT_EQ(std::string(out, 4), "A\x82\0x"s);  // nothing written behind the terminator
    EXPECT_EQ(GetFieldTextA(ms.data(), ms.size(), out, 3, TextCut::Characters), 1u);
    EXPECT_EQ(std::string(out), "A");

    std::vector<BYTE> field(3, 0xEE);
    EXPECT_FALSE(SetFieldTextA(field.data(), field.size(), "A\x82\x6c", TextCut::Units));
    EXPECT_EQ(std::string(field.begin(), field.end()), "A\x82\0"s);
    EXPECT_FALSE(SetFieldTextA(field.data(), field.size(), "A\x82\x6c", TextCut::Characters));
    EXPECT_EQ(std::string(field.begin(), field.end()), "A\0\0"s);

    // UTF-16 at an odd address: the unit cut keeps the high surrogate, the character cut drops it.
    const std::vector<BYTE> pair = HeapBytes(Bytes8(u"X\U0001F600"), 1);
    WCHAR wide[4];
    EXPECT_EQ(GetFieldTextW(pair.data() + 1, pair.size() - 1, wide, 3, TextCut::Units), 2u);
    EXPECT_EQ(std::u16string(wide), u"X\xD83D");
    EXPECT_EQ(GetFieldTextW(pair.data() + 1, pair.size() - 1, wide, 3, TextCut::Characters), 1u);
    EXPECT_EQ(std::u16string(wide), u"X");

    std::vector<BYTE> slot(1 + 3 * sizeof(WCHAR), 0xEE);
    EXPECT_FALSE(SetFieldTextW(slot.data() + 1, 3 * sizeof(WCHAR), u"X\U0001F600", TextCut::Units));
    EXPECT_EQ(std::string(slot.begin() + 1, slot.end()), Bytes8(u"X\xD83D\0"s));
    EXPECT_EQ(slot[0], 0xEE);
}

// A text that goes on past the field is measured only as far as the field: it is cut, and nothing
// behind the field's length is read.
TEST_F(FieldTextTest, StoresALongerUnterminatedTextWithoutReadingPastTheField)
{
    // The sources have no terminator: reading one unit past them is caught.
    const std::vector<char> source = {'A', 'B', 'C', 'D'};
    std::vector<BYTE> field(4, 0xEE);
    EXPECT_FALSE(SetFieldTextA(field.data(), field.size(), source.data()));
    EXPECT_EQ(std::string(field.begin(), field.end()), "ABC\0"s);

    const std::vector<WCHAR> wide = {u'H', u'e', u'l'};
    std::vector<BYTE> wideField(3 * sizeof(WCHAR), 0xEE);
    EXPECT_FALSE(SetFieldTextW(wideField.data(), wideField.size(), wide.data()));
    EXPECT_EQ(std::string(wideField.begin(), wideField.end()), Bytes8(u"He\0"s));
    EXPECT_FALSE(FieldTextEqualsW(wideField.data(), wideField.size(), wide.data()));
}

TEST_F(FieldTextTest, CopiesOfTheModelReadersCutAtTheUnit)
{
    ASSERT_TRUE(ZPlat_SetAnsiCodePage(932));
    struct Case {
        std::string source;  // no terminator unless it holds one
        size_t cbDst;
        std::string expected;
    };
    const Case cases[] = {
        {"ABCD", 8, "ABCD"},
        {"AB\0D"s, 8, "AB"},
        {"A\x82\x6c", 3, "A\x82"},  // the double-byte character loses its trail byte
        {"ABCD", 1, ""},
    };
    for (const Case& c : cases) {
        const std::vector<BYTE> source = HeapBytes(c.source);
        char out[8];
        std::memset(out, 'x', sizeof out);
        CopyTextCut(out, c.cbDst, reinterpret_cast<const char*>(source.data()), source.size());
        EXPECT_EQ(std::string(out), c.expected) << c.source;
        EXPECT_EQ(out[c.expected.size() + 1], 'x') << c.source;  // nothing behind the terminator
    }
    char untouched = 'x';
    CopyTextCut(&untouched, 0, "AB", 2);
    EXPECT_EQ(untouched, 'x');
    CopyTextCut(&untouched, 1, nullptr, 2);
    EXPECT_EQ(untouched, '\0');

    // UTF-16: a source without terminator ends at its limit; the copy writes nothing behind its
    // terminator, the field form zero-fills the rest of the field.
    const std::u16string units = u"Paper\U0001F600";
    const std::vector<WCHAR> source(units.begin(), units.end());
    WCHAR out[8];
    std::fill(std::begin(out), std::end(out), u'x');
    EXPECT_EQ(CopyWideTextCut(out, 7, source.data(), source.size()), 6u);
    EXPECT_EQ(std::u16string(out, 8), u"Paper\xD83D\0x"s);
    EXPECT_EQ(CopyWideTextCut(out, 8, source.data(), 3), 3u);
    EXPECT_EQ(std::u16string(out), u"Pap");

    std::fill(std::begin(out), std::end(out), u'x');
    CopyWideCut(out, 8, u"Tray");
    EXPECT_EQ(std::u16string(out, 8), u"Tray\0\0\0\0"s);
    CopyWideCut(out, 3, u"Tray");
    EXPECT_EQ(std::u16string(out, 4), u"Tr\0y"s);  // nothing written past the field
    CopyWideCut(out, 8, nullptr);
    EXPECT_EQ(std::u16string(out, 8), std::u16string(8, u'\0'));
}

}  // namespace
