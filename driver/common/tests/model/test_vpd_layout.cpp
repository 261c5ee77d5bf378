// The reader on files assembled by hand from the format's definition, arranged unlike the
// compiler's output (texts before items, items out of order, bytes that are not interpreted
// filled with noise), so that the reader can only be right by following the offsets.
#include <cstring>

#include "testsupport/vpd_test_files.h"

namespace {

using vpdtest::Hand;
using vpdtest::Mode;

class VpdLayoutTest : public vpdtest::VpdFileTest {
protected:
    // Long sections: "Nup" at 8 (two string items), "Copies" at 160 (a range record at +64),
    // "Hidden" at 320, beyond the section bound 320.
    static Hand LongFile()
    {
        Hand h(372);
        h.U32(0, 0xDEADBEEF).U32(4, 320);
        h.Text(8, "Nup").U32(40, 300).U32(56, 160);
        std::memset(h.b.data() + 44, 0xAA, 12);  // not interpreted
        h.U32(60, 2).U32(64, 280).U32(68, 140);
        h.Text(72, "4up").Text(76, "2up").Wide(80, u"4 in 1").Wide(94, u"2 in 1");
        h.Text(108, "4 in 1").Text(116, "2 in 1");
        h.U32(140, 300).U32(144, 280);
        h.Text(160, "Copies").U32(208, 320);
        h.U32(212, 1).U32(216, 224).U32(220, 0);
        std::memset(h.b.data() + 224, 0x55, 36);  // the range record's leading fields
        h.U32(260, 1).U32(264, 999).U32(268, 0xFFFFFFFB);
        h.U32(280, 76).U32(284, 116).U32(288, 94).U32(292, 0);
        h.U32(300, 72).U32(304, 108).U32(308, 80).U32(312, 280);
        h.Text(320, "Hidden");
        return h;
    }
};

TEST_P(VpdLayoutTest, LongSectionsItemsAndRange)
{
    VPDFILE* vf = Open(LongFile().b);
    ASSERT_NE(vf, nullptr);
    EXPECT_EQ(Vpd_FindSection(vf, "Nup"), 8u);
    EXPECT_EQ(Vpd_FindSection(vf, "Copies"), 160u);
    EXPECT_EQ(Vpd_FindSection(vf, "Hidden"), 0u);

    VPDSECTION sec{};
    ASSERT_TRUE(Vpd_ReadSectionHeader(vf, 8, &sec));
    EXPECT_STREQ(sec.szName, "Nup");
    EXPECT_EQ(sec.dwFirstItem, 300u);
    EXPECT_EQ(sec.dwNextSection, 160u);
    VPDITEMTABLE table{};
    ASSERT_TRUE(Vpd_ReadItemTable(vf, 8 + kVpdItemTableOffset, &table));
    EXPECT_EQ(table.dwCount, 2u);
    EXPECT_EQ(table.dwDefaultItem, 280u);
    EXPECT_EQ(table.dwItemArray, 140u);

    const std::vector<std::pair<std::string, std::u16string>> expected = {{"4up", u"4 in 1"}, {"2up", u"2 in 1"}};
    EXPECT_EQ(vpdtest::ReadItems(vf, "nup", false), expected);
    EXPECT_EQ(vpdtest::ReadItems(vf, "NUP", true), expected);

    VPDITEM item{};
    ASSERT_TRUE(Vpd_ReadItem(vf, 300, &item));
    char ansi[16] = {};
    ASSERT_TRUE(Vpd_ReadString(vf, item.dwAnsiValue, ansi, sizeof ansi));
    EXPECT_STREQ(ansi, "4 in 1");

    char name[32];
    ASSERT_TRUE(Vpd_GetDefaultItemName(vf, "Nup", name, sizeof name));
    EXPECT_STREQ(name, "2up");

    VPDRANGE range{};
    ASSERT_TRUE(Vpd_ReadRange(vf, 160 + kVpdRangeOffset, &range));
    EXPECT_EQ(range.lMax, 999);
    EXPECT_EQ(range.lMin, 1);
    EXPECT_EQ(range.lDefault, -5);
}

TEST_P(VpdLayoutTest, SectionBoundEndsTheWalkEvenOnAMatch)
{
    // The first section matches at offset 8, but a bound of 8 leaves no section at all.
    Hand h = LongFile();
    h.U32(4, 8);
    VPDFILE* vf = Open(h.b);
    EXPECT_EQ(Vpd_FindSection(vf, "Nup"), 0u);
    EXPECT_EQ(Vpd_FindSection(vf, "Copies"), 0u);
    // Raise the bound past "Hidden" and it is found.
    h.U32(4, 372);
    EXPECT_EQ(Vpd_FindSection(Open(h.b), "Hidden"), 320u);
}

TEST_P(VpdLayoutTest, ShortSectionHeaderAndEntryBlock)
{
    Hand h(96);
    h.U32(4, 96);
    h.Text(8, "Version").U32(40, 56).U32(44, 96);
    h.U32(48, 1).U32(52, 72);
    h.U32(56, 76).U32(60, 88).U32(64, 90).U32(68, 0);
    h.U32(72, 56);
    h.Text(76, "Ver_Command").Text(88, "3").Wide(90, u"3");
    VPDFILE* vf = Open(h.b);

    VPDSHORTSECTION sec{};
    VPDENTRYBLOCK block{};
    ASSERT_EQ(Vpd_Read(vf, &sec, sizeof sec, 8), 40);
    ASSERT_EQ(Vpd_Read(vf, &block, sizeof block, 8 + sizeof sec), 8);
    EXPECT_STREQ(sec.szName, "Version");
    EXPECT_EQ(sec.dwFirstEntry, 56u);
    EXPECT_EQ(sec.dwNextSection, 96u);
    EXPECT_EQ(block.dwCount, 1u);
    DWORD entry = 0;
    ASSERT_TRUE(Vpd_ReadDword(vf, block.dwEntryArray, &entry));
    EXPECT_EQ(entry, 56u);
    VPDITEM item{};
    ASSERT_TRUE(Vpd_ReadItem(vf, entry, &item));
    char name[32];
    WCHAR value[32];
    ASSERT_TRUE(Vpd_ReadString(vf, item.dwName, name, sizeof name));
    ASSERT_TRUE(Vpd_ReadWString(vf, item.dwWideValue, value, 32));
    EXPECT_STREQ(name, "Ver_Command");
    EXPECT_EQ(std::u16string(value), u"3");
}

// The compiler and the hand agree, so each checks the other: the same model from source reads
// the same through the reader.
TEST_P(VpdLayoutTest, CompiledFileReadsLikeTheHandMadeOne)
{
    auto r = vpdtest::Compile(R"(
kind Range 48
    min     36 i32
    max     40 i32
    default 44 i32
container long
section Nup strings default=2up
    4up "4 in 1"
    2up "2 in 1"
section Copies records Range
    Copies min=1 max=999 default=-5
)");
    VPDFILE* hand = Open(LongFile().b);
    VPDFILE* compiled = Open(r.bytes);
    for (bool byArray : {false, true}) {
        EXPECT_EQ(vpdtest::ReadItems(compiled, "Nup", byArray), vpdtest::ReadItems(hand, "Nup", byArray));
    }
    char a[32];
    char b[32];
    ASSERT_TRUE(Vpd_GetDefaultItemName(hand, "Nup", a, sizeof a));
    ASSERT_TRUE(Vpd_GetDefaultItemName(compiled, "Nup", b, sizeof b));
    EXPECT_STREQ(a, b);
    VPDRANGE ra{};
    VPDRANGE rb{};
    ASSERT_TRUE(Vpd_ReadRange(hand, 160 + kVpdRangeOffset, &ra));
    ASSERT_TRUE(Vpd_ReadRange(compiled, Vpd_FindSection(compiled, "Copies") + kVpdRangeOffset, &rb));
    EXPECT_EQ(std::memcmp(&ra, &rb, sizeof ra), 0);
}

INSTANTIATE_TEST_SUITE_P(Modes, VpdLayoutTest, ::testing::Values(Mode::Buffered, Mode::Positioned), vpdtest::ModeName);

}  // namespace
