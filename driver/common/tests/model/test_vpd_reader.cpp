// The reader against files the compiler makes: opening, lookups, texts, ranges and records, in
// both reading modes.
#include <algorithm>
#include <cstring>
#include <vector>

#include "testsupport/vpd_test_files.h"

namespace {

using vpdtest::Mode;

class VpdReaderTest : public vpdtest::VpdFileTest {};

const char kKinds[] = R"(
kind Range 48
    name    0  atext
    min     36 i32
    max     40 i32
    default 44 i32
kind Rec620 620
    name    0  atext
    text    4  atext
    text    8  wtext
    id      16 i32
    last    616 u32
)";

TEST_P(VpdReaderTest, OpensByWideOrEightBitPathAndKeepsThePath)
{
    auto r = vpdtest::Compile(std::string(kKinds) + "container long\nsection A strings\n    a \"1\"\n");
    VPDFILE* vf = Open(r.bytes);
    ASSERT_NE(vf, nullptr);
    EXPECT_TRUE(vf->bWidePath);
    EXPECT_EQ(vf->dwSize, r.bytes.size());
    EXPECT_EQ(vf->pBuffer != nullptr, GetParam() == Mode::Buffered);
    const std::u16string wide = vf->wszPath;

    // Opened with read sharing: other readers are welcome, a writer is not.
    HANDLE writer = CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_EQ(writer, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));

    std::string narrow = testkit::U8(wide);
    VPDFILE* vf8 = Vpd_OpenEx(narrow.c_str(), FALSE);
    ASSERT_NE(vf8, nullptr);
    EXPECT_FALSE(vf8->bWidePath);
    EXPECT_STREQ(vf8->szPath, narrow.c_str());
    EXPECT_EQ(Vpd_FindSection(vf8, "A"), 8u);
    Vpd_Close(vf8);

    EXPECT_EQ(Vpd_Open(u"C:\\no\\such\\ZUNTAR_D.VPD"), nullptr);
    EXPECT_EQ(Vpd_OpenEx(nullptr, TRUE), nullptr);
    EXPECT_EQ(VpdTest_OpenFileReads(u"C:\\no\\such\\ZUNTAR_D.VPD"), nullptr);
    EXPECT_EQ(VpdTest_OpenFileReads(nullptr), nullptr);
    // A path of MAX_PATH characters or more does not fit the context and is not cut short.
    std::u16string longPath = u"C:\\" + std::u16string(MAX_PATH, u'a');
    EXPECT_EQ(Vpd_Open(longPath.c_str()), nullptr);
    Vpd_Close(nullptr);
}

TEST_P(VpdReaderTest, ReadsStopAtTheEndOfTheFile)
{
    const vpdtest::Bytes bytes = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    VPDFILE* vf = Open(bytes);
    BYTE buf[16];
    std::memset(buf, 0xEE, sizeof buf);
    EXPECT_EQ(Vpd_Read(vf, buf, 8, 7), 3);
    EXPECT_EQ(buf[0], 8);
    EXPECT_EQ(buf[2], 10);
    EXPECT_EQ(buf[3], 0xEE);
    EXPECT_EQ(Vpd_Read(vf, buf, 4, 10), 0);
    EXPECT_EQ(Vpd_Read(vf, buf, 4, 0xFFFFFFFF), 0);
    EXPECT_EQ(Vpd_Read(vf, buf, 0, 0), 0);
    EXPECT_EQ(Vpd_Read(vf, buf, 10, 0), 10);

    // Past the end the "nothing read" results: records fail, raw reads succeed untouched.
    DWORD dw = 0x12345678;
    EXPECT_TRUE(Vpd_ReadDword(vf, 20, &dw));
    EXPECT_EQ(dw, 0x12345678u);
    EXPECT_TRUE(Vpd_ReadBytes(vf, 20, 4, &dw));
    VPDITEM item{};
    EXPECT_FALSE(Vpd_ReadItem(vf, 10, &item));
    EXPECT_FALSE(Vpd_ReadSectionHeader(vf, 0, nullptr));
    char s[8] = "x";
    EXPECT_TRUE(Vpd_ReadString(vf, 50, s, sizeof s));
    EXPECT_STREQ(s, "");
}

// Positioned mode reads the file in blocks and keeps a few: reads across their edges, far apart
// (blocks that share a place in memory), back again, and up to the end give the file's bytes.
TEST_P(VpdReaderTest, ReadsAcrossBlocksAndFarApartGiveTheFilesBytes)
{
    vpdtest::Bytes bytes(300001);
    for (size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<uint8_t>(i * 7 + i / 251);
    }
    VPDFILE* vf = Open(bytes);
    ASSERT_NE(vf, nullptr);
    struct Case {
        DWORD offset;
        DWORD count;
        int expected;
    };
    const Case cases[] = {
        {4090, 12, 12},           // across the edge of the first two blocks
        {0, 4096, 4096},          // the first block whole
        {131072 + 5, 10, 10},     // far on
        {122880 + 5, 10, 10},     // far on, where the first block was kept
        {5, 10, 10},              // back to the first block
        {8000, 3 * 4096, 12288},  // over four blocks
        {299990, 64, 11},         // the end of the file
        {299999, 1, 1},
        {300001, 1, 0},
        {262144, 4096, 4096},  // the last whole block, then the cut one behind it
        {266240, 40000, 33761},
        {0, 300100, 300001},  // the whole file in one read
    };
    std::vector<uint8_t> got(300200);
    for (const Case& c : cases) {
        std::fill(got.begin(), got.end(), 0xEE);
        ASSERT_EQ(Vpd_Read(vf, got.data(), c.count, c.offset), c.expected) << "at " << c.offset;
        for (int i = 0; i < c.expected; ++i) {
            ASSERT_EQ(got[i], bytes[c.offset + i]) << "at " << c.offset << " + " << i;
        }
        EXPECT_EQ(got[c.expected], 0xEE) << "at " << c.offset;
    }
}

TEST_P(VpdReaderTest, FindsSectionsByWholeNameWithoutRegardToCase)
{
    auto r = vpdtest::Compile(R"(
container long
section NupStyle strings
    LeftToRight "Left to right"
section Version strings
    Ver_Basic "7"
section A234567890123456789012345678901 strings
)");
    VPDFILE* vf = Open(r.bytes);
    const DWORD style = r.layout.Section("NupStyle")->offset;
    const DWORD version = r.layout.Section("Version")->offset;
    const DWORD longest = r.layout.Section("A234567890123456789012345678901")->offset;
    struct Case {
        const char* name;
        DWORD offset;
    };
    const Case cases[] = {
        {"Version", version},
        {"VERSION", version},
        {"version", version},
        {"NupStyle", style},
        {"nupstyle", style},
        {"Nup", 0},  // a prefix is not the name
        {"NupStyles", 0},
        {"Versio", 0},
        {"", 0},
        {"a234567890123456789012345678901", longest},
        {"A2345678901234567890123456789012", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Vpd_FindSection(vf, c.name), c.offset) << c.name;
    }
    EXPECT_EQ(Vpd_FindSection(vf, nullptr), 0u);
    EXPECT_EQ(Vpd_FindSection(nullptr, "Version"), 0u);
}

// A context given another's section index answers from that index: here the index of a file
// whose sections lie elsewhere, so that an answer from a walk of its own file would differ.
TEST_P(VpdReaderTest, CopiedSectionIndexAnswersTheLookUps)
{
    auto a = vpdtest::Compile(R"(
container long
section Version strings
    Ver_Basic "7"
section NupStyle strings
    LeftToRight "Left to right"
)");
    auto b = vpdtest::Compile(R"(
container long
section NupStyle strings
    LeftToRight "Left to right"
    RightToLeft "Right to left"
section Other strings
section Version strings
    Ver_Basic "7"
)");
    VPDFILE* from = Open(a.bytes, Mode::Buffered);
    VPDFILE* to = Open(b.bytes);
    ASSERT_TRUE(VpdTest_CopySectionIndex(from, to));
    EXPECT_EQ(Vpd_FindSection(to, "version"), a.layout.Section("Version")->offset);
    EXPECT_EQ(Vpd_FindSection(to, "NupStyle"), a.layout.Section("NupStyle")->offset);
    EXPECT_EQ(Vpd_FindSection(to, "Other"), 0u);
    EXPECT_NE(a.layout.Section("Version")->offset, b.layout.Section("Version")->offset);
    // The giver keeps its own index.
    EXPECT_EQ(Vpd_FindSection(from, "Version"), a.layout.Section("Version")->offset);
    EXPECT_FALSE(VpdTest_CopySectionIndex(nullptr, to));
    EXPECT_FALSE(VpdTest_CopySectionIndex(from, nullptr));
}

TEST_P(VpdReaderTest, ReachesStringItemsByChainAndByArrayInTheSameOrder)
{
    auto r = vpdtest::Compile(R"(
container long
section MessageStr strings
    Msg2 "Second"
    Msg0 "VORANTHEX QLM720 Series"
    Msg1 "Caf\u00e9 \u20ac"
    Msg2 "Later wins"
)");
    VPDFILE* vf = Open(r.bytes);
    const std::vector<std::pair<std::string, std::u16string>> expected = {{"Msg2", u"Second"},
                                                                          {"Msg0", u"VORANTHEX QLM720 Series"},
                                                                          {"Msg1", u"Caf\u00e9 \u20ac"},
                                                                          {"Msg2", u"Later wins"}};
    EXPECT_EQ(vpdtest::ReadItems(vf, "MessageStr", false), expected);
    EXPECT_EQ(vpdtest::ReadItems(vf, "MessageStr", true), expected);
    // The 8-bit value is in code page 1252.
    VPDITEM item{};
    ASSERT_TRUE(Vpd_ReadItem(vf, r.layout.Section("MessageStr")->Entry("Msg1")->offset, &item));
    char ansi[32];
    ASSERT_TRUE(Vpd_ReadString(vf, item.dwAnsiValue, ansi, sizeof ansi));
    EXPECT_STREQ(ansi, "Caf\xE9 \x80");
}

TEST_P(VpdReaderTest, TextsHoldAtMost290CharactersAndFitTheirDestination)
{
    const std::string t290(290, 'a');
    const std::string t291(291, 'b');
    auto r = vpdtest::Compile("container long\nsection T strings\n    s290 \"" + t290 + "\"\n    s291 \"" + t291 +
                              "\"\n    empty \"\"\n    short \"abc\"\n");
    VPDFILE* vf = Open(r.bytes);
    const auto* sec = r.layout.Section("T");
    auto ansiAt = [&](const char* name) { return sec->Entry(name)->Field("text", vpdc::FieldType::AText)->target; };
    auto wideAt = [&](const char* name) { return sec->Entry(name)->Field("text", vpdc::FieldType::WText)->target; };

    char a[400];
    WCHAR w[400];
    ASSERT_TRUE(Vpd_ReadString(vf, ansiAt("s290"), a, sizeof a));
    EXPECT_EQ(std::string(a), t290);
    ASSERT_TRUE(Vpd_ReadWString(vf, wideAt("s290"), w, 400));
    EXPECT_EQ(testkit::U8(w), t290);
    std::memset(a, 'z', sizeof a);
    std::memset(w, 0, sizeof w);
    w[0] = u'z';
    EXPECT_FALSE(Vpd_ReadString(vf, ansiAt("s291"), a, sizeof a));
    EXPECT_FALSE(Vpd_ReadWString(vf, wideAt("s291"), w, 400));
    EXPECT_EQ(a[0], 'z');
    EXPECT_EQ(w[0], u'z');

    // An empty UTF-16 text reads as "nothing" and leaves the destination as it was; an empty 8-bit
    // text is a text.
    EXPECT_FALSE(Vpd_ReadWString(vf, wideAt("empty"), w, 400));
    EXPECT_EQ(w[0], u'z');
    EXPECT_TRUE(Vpd_ReadString(vf, ansiAt("empty"), a, sizeof a));
    EXPECT_EQ(a[0], '\0');

    // The destination bounds the copy: "abc" needs 4 units, with 3 nothing is written.
    char small[4] = {'q', 'q', 'q', 'q'};
    WCHAR wsmall[4] = {u'q', u'q', u'q', u'q'};
    EXPECT_FALSE(Vpd_ReadString(vf, ansiAt("short"), small, 3));
    EXPECT_FALSE(Vpd_ReadWString(vf, wideAt("short"), wsmall, 3));
    EXPECT_EQ(small[0], 'q');
    EXPECT_EQ(wsmall[0], u'q');
    EXPECT_TRUE(Vpd_ReadString(vf, ansiAt("short"), small, 4));
    EXPECT_TRUE(Vpd_ReadWString(vf, wideAt("short"), wsmall, 4));
    EXPECT_STREQ(small, "abc");
    EXPECT_EQ(std::u16string(wsmall), u"abc");
}

TEST_P(VpdReaderTest, RangeRecordBehindTheItemTable)
{
    auto r = vpdtest::Compile(std::string(kKinds) + R"(
container long
section Copies records Range
    Copies min=1 max=9999 default=1
section ImgShiftMFP_FrontH records Range
    ImgShiftMFP_FrontH min=-250 max=250 default=0
)");
    VPDFILE* vf = Open(r.bytes);
    VPDRANGE range{};
    ASSERT_TRUE(Vpd_ReadRange(vf, Vpd_FindSection(vf, "Copies") + kVpdRangeOffset, &range));
    EXPECT_EQ(range.lMax, 9999);
    EXPECT_EQ(range.lMin, 1);
    EXPECT_EQ(range.lDefault, 1);
    ASSERT_TRUE(Vpd_ReadRange(vf, Vpd_FindSection(vf, "ImgShiftMFP_FrontH") + kVpdRangeOffset, &range));
    EXPECT_EQ(range.lMin, -250);
}

TEST_P(VpdReaderTest, TypedRecordsReadExactlyTheirSize)
{
    // A 620-byte record holds every smaller kind's size too; a guard byte behind the destination
    // must never be written.
    auto r = vpdtest::Compile(std::string(kKinds) + R"(
container long
section PaperSize records Rec620 default=A4
    A4 "A4" id=9 last=0xFFFFFFFF
)");
    VPDFILE* vf = Open(r.bytes);
    const DWORD rec = r.layout.Section("PaperSize")->Entry("A4")->offset;
    struct Case {
        BOOL (*read)(VPDFILE*, DWORD, LPVOID);
        DWORD size;
    };
    const Case cases[] = {{Vpd_ReadRec28, 28},   {Vpd_ReadRec32, 32},   {Vpd_ReadRec148, 148},
                          {Vpd_ReadRec156, 156}, {Vpd_ReadRec320, 320}, {Vpd_ReadRec620, 620}};
    for (const auto& c : cases) {
        std::vector<BYTE> buf(c.size + 1, 0xCD);
        ASSERT_TRUE(c.read(vf, rec, buf.data())) << c.size;
        EXPECT_EQ(buf[c.size], 0xCD) << c.size;
        EXPECT_EQ(std::memcmp(buf.data(), r.bytes.data() + rec, c.size), 0) << c.size;
        // A record whose start lies at or past the end of the file reads nothing.
        EXPECT_FALSE(c.read(vf, static_cast<DWORD>(r.bytes.size()), buf.data())) << c.size;
        EXPECT_FALSE(c.read(vf, rec, nullptr));
    }
    std::vector<BYTE> whole(620);
    ASSERT_TRUE(Vpd_ReadRec620(vf, rec, whole.data()));
    DWORD id = 0;
    std::memcpy(&id, whole.data() + 16, 4);
    EXPECT_EQ(id, 9u);
}

TEST_P(VpdReaderTest, DefaultItemNameNeedsRoomForTwoMoreBytes)
{
    auto r = vpdtest::Compile(R"(
container long
section ColorSetting strings default=Color_Auto
    Color_Photo "Photo"
    Color_Auto "Auto"
section NoDefault strings
    Something "x"
)");
    VPDFILE* vf = Open(r.bytes);
    struct Case {
        const char* section;
        DWORD size;
        bool ok;
    };
    // "Color_Auto" has 10 characters: a destination of n bytes takes names of up to n - 2.
    const Case cases[] = {
        {"ColorSetting", 12, true}, {"colorsetting", 64, true}, {"ColorSetting", 11, false},
        {"ColorSetting", 1, false}, {"NoDefault", 64, false},   {"Missing", 64, false},
    };
    for (const auto& c : cases) {
        char buf[65];
        std::memset(buf, 'z', sizeof buf);
        EXPECT_EQ(Vpd_GetDefaultItemName(vf, c.section, buf, c.size) != FALSE, c.ok) << c.section << " " << c.size;
        if (c.ok) {
            EXPECT_STREQ(buf, "Color_Auto");
        } else {
            EXPECT_EQ(std::string(buf, c.size), std::string(c.size, '\0')) << c.section << " " << c.size;
        }
        EXPECT_EQ(buf[c.size], 'z');
    }
    EXPECT_FALSE(Vpd_GetDefaultItemName(vf, "ColorSetting", nullptr, 10));
}

INSTANTIATE_TEST_SUITE_P(Modes, VpdReaderTest, ::testing::Values(Mode::Buffered, Mode::Positioned), vpdtest::ModeName);

}  // namespace
