// Damaged model files: cut short, offsets past the end, section chains that loop, texts without a
// terminator, counts larger than the file. The reader gives "nothing read" and never leaves the
// file or its destinations.
#include <cstring>

#include "testsupport/vpd_test_files.h"
#include "testsupport/vpd_walk.h"
#include "vpdc/damage.h"

namespace {

namespace damage = vpdc::damage;
using vpdtest::Bytes;
using vpdtest::Mode;

// A model with a section of every shape.
const char kModel[] = R"(
kind Range 48
    name    0  atext
    min     36 i32
    max     40 i32
    default 44 i32
kind Option148 148
    name    0  atext
    text    4  atext
    text    8  wtext
    id      12 i32
    info    16 char[128]
kind Row 64
    name    0  char[32]
    text    32 char[32]
kind Table 12 children=Row
    rows    0  count
    first   4  children
    again   8  children
kind Tail 4
    name    0  atext
container long
section Version strings default=Ver_UISetup
    Ver_Basic "7"
    Ver_UISetup "4"
section Copies records Range
    Copies min=1 max=999 default=1
section OutputTray records Option148 default=Main
    Auto "Auto" id=0 info="Automatic"
    Main "Main Tray" id=1 info="Main tray"
section DevInfo table Table
    ColorDevice "TRUE"
    PDLType "2.1"
section Last records Tail
    TheLastText
)";

class VpdDamagedTest : public vpdtest::VpdFileTest {
protected:
    void SetUp() override
    {
        vpdtest::VpdFileTest::SetUp();
        model_ = vpdtest::Compile(kModel);
    }
    const vpdc::SectionLayout& Section(const char* name) { return *model_.layout.Section(name); }
    Bytes Fresh() const { return model_.bytes; }

    vpdc::CompileResult model_;
};

// Every length from empty to whole: the walk ends, stays in bounds (the sanitizers watch), and
// both reading modes agree, whether positioned mode was asked for at open or after it.
class VpdTruncationTest : public vpdtest::VpdFiles {};

TEST_F(VpdTruncationTest, EveryLengthReadsSafelyAndAlikeInBothModes)
{
    const Bytes whole = vpdtest::Compile(kModel).bytes;
    for (size_t n = 0; n <= whole.size(); ++n) {
        const std::u16string path = WriteFile(Bytes(whole.begin(), whole.begin() + static_cast<long>(n)));
        VPDFILE* buffered = Vpd_Open(path.c_str());
        VPDFILE* positioned = VpdTest_OpenFileReads(path.c_str());
        VPDFILE* dropped = Vpd_Open(path.c_str());
        ASSERT_TRUE(buffered && positioned && dropped);
        VpdTest_UseFileReads(dropped);
        ASSERT_EQ(positioned->pBuffer, nullptr);
        EXPECT_EQ(positioned->dwSize, n);
        const auto walk = vpdwalk::WalkModelFile(buffered);
        EXPECT_EQ(walk, vpdwalk::WalkModelFile(positioned)) << "length " << n;
        EXPECT_EQ(walk, vpdwalk::WalkModelFile(dropped)) << "length " << n;
        Vpd_Close(buffered);
        Vpd_Close(positioned);
        Vpd_Close(dropped);
    }
}

TEST_P(VpdDamagedTest, TruncatedFilesGiveNothingRead)
{
    // Cut inside the Copies range record: the sections before stay whole, the range fails as a
    // whole and leaves its output as it was.
    Bytes b = Fresh();
    const DWORD copies = Section("Copies").offset;
    damage::Truncate(b, copies + kVpdRangeOffset + 46);
    VPDFILE* vf = Open(b);
    EXPECT_EQ(Vpd_FindSection(vf, "Version"), 8u);
    VPDRANGE range = {11, 22, 33};
    EXPECT_FALSE(Vpd_ReadRange(vf, copies + kVpdRangeOffset, &range));
    EXPECT_EQ(range.lMax, 11);
    EXPECT_EQ(range.lDefault, 33);
    EXPECT_EQ(Vpd_FindSection(vf, "DevInfo"), 0u);

    // Cut inside a section header: that section is absent.
    b = Fresh();
    damage::Truncate(b, Section("OutputTray").offset + 40);
    EXPECT_EQ(Vpd_FindSection(Open(b), "OutputTray"), 0u);

    // A record cut by the end of the file reads its head; its tail stays as the caller zeroed it.
    b = Fresh();
    const DWORD main = Section("OutputTray").Entry("Main")->offset;
    damage::Truncate(b, main + 20);
    BYTE rec[148] = {};
    ASSERT_TRUE(Vpd_ReadRec148(Open(b), main, rec));
    EXPECT_EQ(rec[12], 1);
    EXPECT_EQ(rec[20], 0);

    EXPECT_EQ(Vpd_FindSection(Open(Bytes{}), "Version"), 0u);
}

TEST_P(VpdDamagedTest, OffsetsPastTheEnd)
{
    const auto& version = Section("Version");
    const auto* basic = version.Entry("Ver_Basic");
    const DWORD wideField = basic->Field("text", vpdc::FieldType::WText)->at;
    const DWORD nameField = basic->Field("name", vpdc::FieldType::AText)->at;

    Bytes b = Fresh();
    damage::PointPastEnd(b, wideField, 5);
    damage::PointPastEnd(b, nameField);
    damage::PointPastEnd(b, version.tableOffset + 4);  // default item
    damage::PointPastEnd(b, Section("Copies").NextSectionField(), 100);
    VPDFILE* vf = Open(b);

    VPDITEM item{};
    ASSERT_TRUE(Vpd_ReadItem(vf, basic->offset, &item));
    WCHAR w[8] = {u'k', 0};
    EXPECT_FALSE(Vpd_ReadWString(vf, item.dwWideValue, w, 8));
    EXPECT_EQ(w[0], u'k');
    char a[8] = "k";
    EXPECT_TRUE(Vpd_ReadString(vf, item.dwName, a, sizeof a));
    EXPECT_STREQ(a, "");
    char def[32];
    EXPECT_FALSE(Vpd_GetDefaultItemName(vf, "Version", def, sizeof def));
    // The chain leaves the file after Copies: what follows is absent, what precedes is found.
    EXPECT_EQ(Vpd_FindSection(vf, "Copies"), Section("Copies").offset);
    EXPECT_EQ(Vpd_FindSection(vf, "OutputTray"), 0u);

    // An item array past the end: its slots read as 0, and offset 0 holds no item.
    b = Fresh();
    damage::PointPastEnd(b, Section("OutputTray").tableOffset + 8);
    vf = Open(b);
    VPDITEMTABLE table{};
    ASSERT_TRUE(Vpd_ReadItemTable(vf, Section("OutputTray").tableOffset, &table));
    DWORD slot = 0;
    EXPECT_TRUE(Vpd_ReadDword(vf, table.dwItemArray, &slot));
    EXPECT_EQ(slot, 0u);
    EXPECT_FALSE(Vpd_ReadItem(vf, slot, &item));
}

TEST_P(VpdDamagedTest, SectionChainsThatLoopEndTheWalk)
{
    struct Case {
        const char* from;
        const char* to;
    };
    const Case cases[] = {{"Last", "Version"}, {"OutputTray", "OutputTray"}, {"DevInfo", "Copies"}};
    for (const auto& c : cases) {
        Bytes b = Fresh();
        damage::LinkSection(b, Section(c.from), Section(c.to));
        VPDFILE* vf = Open(b);
        EXPECT_EQ(Vpd_FindSection(vf, "Missing"), 0u) << c.from << " -> " << c.to;
        EXPECT_EQ(Vpd_FindSection(vf, c.from), Section(c.from).offset);
        EXPECT_EQ(Vpd_FindSection(vf, "Version"), 8u);
        char def[32];
        EXPECT_FALSE(Vpd_GetDefaultItemName(vf, "Missing", def, sizeof def));
    }
}

// Two sections whose names differ only in case: the first in the chain is found by either
// spelling. A name that fills its field without a NUL names no section, and the walk goes on past it.
TEST_P(VpdDamagedTest, RepeatedNamesAndNamesWithoutTerminator)
{
    Bytes b = Fresh();
    const DWORD copies = Section("Copies").offset;
    const DWORD devInfo = Section("DevInfo").offset;
    ASSERT_LT(8u, copies);
    std::memset(&b[copies], 0, 32);
    std::memcpy(&b[copies], "VERSION", 7);
    std::memset(&b[devInfo], 'D', 32);
    VPDFILE* vf = Open(b);
    EXPECT_EQ(Vpd_FindSection(vf, "version"), 8u);
    EXPECT_EQ(Vpd_FindSection(vf, "VERSION"), 8u);
    EXPECT_EQ(Vpd_FindSection(vf, "Copies"), 0u);
    EXPECT_EQ(Vpd_FindSection(vf, std::string(32, 'D').c_str()), 0u);
    EXPECT_EQ(Vpd_FindSection(vf, "DevInfo"), 0u);
    EXPECT_EQ(Vpd_FindSection(vf, "OutputTray"), Section("OutputTray").offset);
    EXPECT_EQ(Vpd_FindSection(vf, "Last"), Section("Last").offset);
}

// Section headers that overlap: every 4-byte word from offset 56 on holds its own offset less 44,
// so each header's next-section field points 4 bytes further and the chain visits a header every
// 4 bytes, far more headers than would fit side by side. Each header's name is the low bytes of
// its first word (the header at 100 starts with 56, "8"; at 112 with 68, "D"); the headers at
// 8 to 52 have empty names. Both reading modes find the same first sections.
TEST_P(VpdDamagedTest, OverlappingSectionHeaders)
{
    const DWORD size = 4096;
    Bytes b(size, 0);
    const DWORD header[2] = {0, size};
    std::memcpy(b.data(), header, sizeof header);
    for (DWORD word = 56; word + 4 <= size; word += 4) {
        const DWORD value = word - 44;
        std::memcpy(&b[word], &value, 4);
    }
    // Offsets 8 to 52 hold zeros: the first header's next field (at 56) points to 12, and so on.
    VPDFILE* vf = Open(b);
    struct Case {
        const char* name;
        DWORD offset;
    };
    const Case cases[] = {
        {"", 8u},         {"8", 100u},         {"d", 112u},
        {"D", 112u},      {"\xA0\x0F", 4044u},  // 4000: the last header that fits whole
        {"\xA4\x0F", 0u},                       // 4004 would start at 4048, cut by the end of the file
        {"E", 0u},                              // 69 would be at 113, which no header starts at
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Vpd_FindSection(vf, c.name), c.offset) << c.name;
    }
}

TEST_P(VpdDamagedTest, TextsWithoutATerminator)
{
    // The file's last text, cut before its NUL, ends at the end of the file.
    Bytes b = Fresh();
    const auto* last = Section("Last").Entry("TheLastText")->Field("name", vpdc::FieldType::AText);
    ASSERT_EQ(last->target + last->targetBytes + 1, Section("Last").end);
    damage::CutBeforeTerminator(b, *last);
    char a[kVpdMaxText + 1];
    ASSERT_TRUE(Vpd_ReadString(Open(b), last->target, a, sizeof a));
    EXPECT_STREQ(a, "TheLastText");

    // A text that runs on past 290 characters reads as nothing, 8-bit or UTF-16.
    auto r =
        vpdtest::Compile(std::string(kModel) + "section Filler strings\n    f \"" + std::string(700, 'f') + "\"\n");
    const auto* item = r.layout.Section("Version")->Entry("Ver_Basic");
    const auto& ansi = *item->Field("text", vpdc::FieldType::AText);
    const auto& wide = *item->Field("text", vpdc::FieldType::WText);
    b = r.bytes;
    damage::RunOnText(b, ansi, 300);
    damage::RunOnText(b, wide, 620);
    VPDFILE* vf = Open(b);
    std::memset(a, 'q', sizeof a);
    WCHAR w[kVpdMaxText + 1] = {u'q'};
    EXPECT_FALSE(Vpd_ReadString(vf, ansi.target, a, sizeof a));
    EXPECT_FALSE(Vpd_ReadWString(vf, wide.target, w, kVpdMaxText + 1));
    EXPECT_EQ(a[0], 'q');
    EXPECT_EQ(w[0], u'q');
}

TEST_P(VpdDamagedTest, CountsLargerThanTheFile)
{
    Bytes b = Fresh();
    damage::SetCount(b, Section("OutputTray"), 0x7FFFFFFF);
    damage::PutU32(b, Section("DevInfo").entries[0].offset, 0xFFFFFFFF);  // key-value row count
    VPDFILE* vf = Open(b);
    VPDITEMTABLE table{};
    ASSERT_TRUE(Vpd_ReadItemTable(vf, Section("OutputTray").tableOffset, &table));
    EXPECT_LE(table.dwCount, b.size() / 4);
    // A loader that walks the count stops when its reads find nothing.
    auto items = vpdtest::ReadItems(vf, "OutputTray", true);
    EXPECT_LE(items.size(), b.size() / 4);
    EXPECT_EQ(items.at(1).first, "Main");
    vpdwalk::WalkModelFile(vf);
}

INSTANTIATE_TEST_SUITE_P(Modes, VpdDamagedTest, ::testing::Values(Mode::Buffered, Mode::Positioned), vpdtest::ModeName);

}  // namespace
