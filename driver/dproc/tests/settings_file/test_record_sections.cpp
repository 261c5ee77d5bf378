// The list, device option and custom paper sections of a settings document.
#include <cstring>
#include <string>

#include "common/system/field_text.h"
#include "dproc/settings_file/record_sections.h"
#include "dproc/settings_file/section_io.h"
#include "dproc/settings_file/settings_docs.h"
#include "dproc/tests/dproc_fixture.h"
#include "dproc/tests/settings_file/settings_file_test_kit.h"
#include "testkit/testkit.h"

namespace {

using settingsfiletest::Copy;
using settingsfiletest::Doc;
using settingsfiletest::Parse;
using settingsfiletest::Render;
using settingsfiletest::RowCount;
using settingsfiletest::Rows;

// Each test parses a small settings text or fills a SETTINGREC by hand, passes it through one or
// more section functions, and compares the record or the rendered text. A direction argument of 0
// reads the document into the record and 1 writes the record out. Reading gives the record lists
// of its own, which FreeSettingRecLists must release; a record whose list pointer is set to a
// local array for writing must not be passed to it. kAll opens the content gates, so that in the
// tests using it only the text decides the result.
constexpr BYTE kAll[8] = {1, 1, 1, 1, 1, 1, 1, 1};

class RecordSectionsTest : public testkit::PlatformTest {
protected:
    // Runs even when an ASSERT leaves the test body early, so lists read into rec_ are released on
    // that path too. They go before the base class tears down.
    void TearDown() override
    {
        FreeSettingRecLists(&rec_);
        testkit::PlatformTest::TearDown();
    }
    // Zeroed, so TearDown finds null lists in tests that never use it.
    SETTINGREC rec_{};
};

// Joins one copy of the pattern for each number from "from" to "to", both included, with every '#'
// replaced by the number. Repeat("Option#=#\r\n", 1, 2) gives Option1=1 and Option2=2, each on its
// own line; a range that runs backwards gives an empty string.
std::string Repeat(const std::string& pattern, int from, int to)
{
    std::string out;
    for (int i = from; i <= to; ++i) {
        std::string line = pattern;
        // The search restarts at the front after each replacement. It ends because the inserted
        // number never contains a '#'.
        for (size_t at; (at = line.find('#')) != std::string::npos;) {
            line.replace(at, 1, std::to_string(i));
        }
        out += line;
    }
    return out;
}

// Counts from the file: one above the limit, a negative one (a very large unsigned count) or one
// beyond 32 bits fails the section cleanly, with no list half-made; the limit itself reads.
TEST_F(RecordSectionsTest, HostileCountsFailTheirSection)
{
    using Reader = BOOL (*)(INIDOC*, SETTINGREC*);
    struct Case {
        const char* what;
        std::string text;
        Reader read;
        bool ok;
    };
    // The lambdas capture nothing, which lets them convert to the plain Reader pointer; kAll needs
    // no capture because it has namespace scope.
    const Reader perPage = [](INIDOC* d, SETTINGREC* r) { return IniSect_InterSheet(0, d, r, kAll); };
    // The first argument picks the list, 1 for shared and 0 for personal watermarks; the direction
    // comes second here, unlike in the other section functions.
    const Reader pub = [](INIDOC* d, SETTINGREC* r) { return IniSect_Watermark(1, 0, d, r, kAll); };
    const Reader priv = [](INIDOC* d, SETTINGREC* r) { return IniSect_Watermark(0, 0, d, r, kAll); };
    const Reader order = [](INIDOC* d, SETTINGREC* r) { return IniSect_WatermarkOrder(0, d, r, kAll); };
    const Reader forms = [](INIDOC* d, SETTINGREC* r) {
        return IniSect_OverlayForms(0, d, r, kAll, OverlayForms::Files);
    };
    // Each limit is tested with the next count above it. The accepted texts hold a count and no
    // entry keys, so they also show that missing entries do not fail a read. As unsigned 32-bit
    // values, -1 is 4294967295 and -2147483648 is 2147483648, both far over the limits.
    const Case cases[] = {
        {"20 rows", "[InterSheet3]\r\nISPerPageNum=20\r\n", perPage, true},
        {"21 rows", "[InterSheet3]\r\nISPerPageNum=21\r\n", perPage, false},
        {"negative rows", "[InterSheet1]\r\nISPerPageNum=-1\r\n", perPage, false},
        {"rows beyond 32 bits", "[InterSheet1]\r\nISPerPageNum=99999999999\r\n", perPage, false},
        {"30 shared watermarks", "[Watermark_Public]\r\nWMInfoCnt=30\r\n", pub, true},
        {"31 shared watermarks", "[Watermark_Public]\r\nWMInfoCnt=31\r\n", pub, false},
        {"20 personal watermarks", "[Watermark_Private]\r\nWMInfoCnt=20\r\n", priv, true},
        {"21 personal watermarks", "[Watermark_Private]\r\nWMInfoCnt=21\r\n", priv, false},
        {"negative watermarks", "[Watermark_Private]\r\nWMInfoCnt=-2147483648\r\n", priv, false},
        {"50 order entries", "[Watermark_Order]\r\nWMOrderCnt=50\r\n", order, true},
        {"51 order entries", "[Watermark_Order]\r\nWMOrderCnt=51\r\n", order, false},
        {"100 overlays", "[Overlay]\r\nFormListNum=100\r\n", forms, true},
        {"101 overlays", "[Overlay]\r\nFormListNum=101\r\n", forms, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Doc doc = Parse(c.text);
        SETTINGREC rec{};
        // Cleared so that an error code left by an earlier case cannot satisfy the check below.
        SetLastError(0);
        EXPECT_EQ(c.read(doc.get(), &rec), c.ok ? TRUE : FALSE);
        if (!c.ok) {
            EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_DATA));
        }
        // Every count names exactly what its array holds.
        for (const INTERSHEETLIST* list : rec.apInterSheet) {
            // Entries stay null in the cases that read another kind of section.
            if (list) {
                // Comparing the two conditions catches both mistakes: a count without rows and
                // rows without a count.
                EXPECT_EQ(RowCount(list) == 0, Rows(list) == nullptr);
            }
        }
        EXPECT_EQ(rec.dwPublicWMarkCount == 0, rec.pPublicWMarks == nullptr);
        EXPECT_EQ(rec.dwPrivateWMarkCount == 0, rec.pPrivateWMarks == nullptr);
        EXPECT_EQ(rec.dwWMarkOrderCount == 0, rec.pWMarkOrder == nullptr);
        EXPECT_EQ(rec.dwOverlayCount == 0, rec.pOverlays == nullptr);
        // This record is local to the loop, so the fixture's TearDown does not release it.
        FreeSettingRecLists(&rec);
    }
}

// Device option counts are brought within the block: at most 64 option values, 0 to 10 papers.
TEST_F(RecordSectionsTest, DeviceCountsAreBroughtWithinTheBlock)
{
    struct Case {
        std::string text;
        DWORD options;
        SHORT papers;
    };
    // An option count of -1 ends at 64, as a huge unsigned number would, while a paper count of -1
    // ends at 0. The 65537 case shows that the limit is applied to the full number: cut to 16 bits
    // first, it would be 1 instead of 10.
    const Case cases[] = {
        {"[DeviceOption]\r\nOptionCount=65\r\n" + Repeat("Option#=#\r\n", 1, 65), 64, 0},
        {"[DeviceOption]\r\nOptionCount=-1\r\n", 64, 0},
        {"[DeviceOption]\r\nOptionCount=0\r\n", 0, 0},
        {"[CustomPaper]\r\nPaperCount=-1\r\nname1=\"A\"\r\n", 0, 0},
        {"[CustomPaper]\r\nPaperCount=11\r\n" + Repeat("width#=#\r\n", 1, 11), 0, 10},
        {"[CustomPaper]\r\nPaperCount=65537\r\n", 0, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        Doc doc = Parse(c.text);
        SETTINGREC rec{};
        // Marks every slot with a value the texts do not contain, so a slot the reader left alone
        // can be recognised.
        for (DWORD i = 0; i < kDevOptionValues; ++i) {
            rec.devOption.OptionValue[i] = 1000 + i;
        }
        // Both readers run on every text although each text has only one of the two sections. The
        // absent section still succeeds and gives a count of 0.
        ASSERT_TRUE(IniSect_DeviceOption(0, doc.get(), &rec));
        ASSERT_TRUE(IniSect_CustomPaper(0, doc.get(), &rec));
        EXPECT_EQ(Copy(rec.devOption.OptionCount), c.options);
        EXPECT_EQ(Copy(rec.customPapers.nPaperCount), c.papers);
        if (c.options == 0) {
            EXPECT_EQ(Copy(rec.devOption.OptionValue[0]), 1000u) << "no value read";
        }
        if (c.papers == 10) {
            // The tenth paper is index 9. The text with 11 widths gives it 10; the 65537 text has
            // no widths, so the missing number reads as 0.
            EXPECT_EQ(Copy(rec.customPapers.Papers[9].nWidth), c.text.find("width10=10") != std::string::npos ? 10 : 0);
        }
    }
    Doc doc = Parse("[DeviceOption]\r\nOptionCount=65\r\n" + Repeat("Option#=#\r\n", 1, 65));
    SETTINGREC rec{};
    ASSERT_TRUE(IniSect_DeviceOption(0, doc.get(), &rec));
    // Keys count from 1 and the array from 0, so the last slot holds Option64. Option65 has no
    // slot.
    EXPECT_EQ(Copy(rec.devOption.OptionValue[63]), 64u);
}

// Reading fills what the file has and zeroes the numbers it lacks; a missing address or paper
// name keeps the record's.
TEST_F(RecordSectionsTest, DeviceSectionsReadWhatTheFileHas)
{
    SETTINGREC rec{};
    // Nonzero starting values make it visible that a number missing from the file is set to 0 and
    // not kept.
    for (SOURCETRAY& t : rec.devOption.SourceTray) {
        t.PaperType = 5;
        t.PaperPrePunched = 1;
    }
    SetFieldTextW(rec.devOption.IPAddress, sizeof rec.devOption.IPAddress, u"10.0.0.1");
    SetFieldTextW(rec.customPapers.Papers[1].szName, sizeof rec.customPapers.Papers[1].szName, u"Kept");
    const std::string address(70, '7');
    // IPAddress and name2 are left out on purpose, to meet the texts seeded above, while width2
    // shows that the same paper's number is still read.
    Doc doc = Parse("[AcquistionSetting]\r\nAutoAcquisition=1\r\n[CustomPaper]\r\nPaperCount=3\r\nname1=\"One\"\r\n"
                    "width2=900\r\n[SourceTraySetting]\r\nPaperDir3=-2\r\nPaperPrePunched4=255\r\n");
    ASSERT_TRUE(IniSect_SourceTray(0, doc.get(), &rec));
    ASSERT_TRUE(IniSect_Acquisition(0, doc.get(), &rec));
    ASSERT_TRUE(IniSect_CustomPaper(0, doc.get(), &rec));
    EXPECT_EQ(Copy(rec.devOption.SourceTray[0].PaperType), 0);
    EXPECT_EQ(Copy(rec.devOption.SourceTray[2].PaperDir), -2);
    // 255 must come back as 255 and not as -1, whereas the direction above keeps its sign.
    EXPECT_EQ(Copy(rec.devOption.SourceTray[3].PaperPrePunched), 255);
    EXPECT_EQ(Copy(rec.devOption.AutoAcquisition), 1);
    WCHAR text[80];
    GetFieldTextW(rec.devOption.IPAddress, sizeof rec.devOption.IPAddress, text, 80);
    EXPECT_EQ(std::u16string(text), u"10.0.0.1");
    EXPECT_EQ(Copy(rec.customPapers.nPaperCount), 3);
    GetFieldTextW(rec.customPapers.Papers[0].szName, sizeof rec.customPapers.Papers[0].szName, text, 80);
    EXPECT_EQ(std::u16string(text), u"One");
    GetFieldTextW(rec.customPapers.Papers[1].szName, sizeof rec.customPapers.Papers[1].szName, text, 80);
    EXPECT_EQ(std::u16string(text), u"Kept");
    EXPECT_EQ(Copy(rec.customPapers.Papers[1].nWidth), 900);

    Doc longAddress = Parse("[AcquistionSetting]\r\nIPAddress=\"" + address + "\"\r\n");
    ASSERT_TRUE(IniSect_Acquisition(0, longAddress.get(), &rec));
    GetFieldTextW(rec.devOption.IPAddress, sizeof rec.devOption.IPAddress, text, 80);
    // The 70 digits are cut to 62 and the read still succeeds. The local buffer holds 80
    // characters, so the cut comes from the field.
    EXPECT_EQ(std::u16string(text), testkit::W(std::string(62, '7')));

    // Written: the ten trays, all six keys each, a negative direction with its sign.
    Doc out(Ini_New());
    // Uses the record read above, so trays 3 and 4 carry the values checked below.
    ASSERT_TRUE(IniSect_SourceTray(1, out.get(), &rec));
    const std::string written = Render(out.get());
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(written.rfind("[SourceTraySetting]\r\nPaperSize1=0\r\nPaperDir1=0\r\nPaperType1=0\r\n", 0), 0u);
    EXPECT_NE(written.find("PaperDir3=-2\r\n"), std::string::npos);
    EXPECT_NE(written.find("PaperPrePunched4=255\r\n"), std::string::npos);
    EXPECT_NE(written.find("PaperPrePunched10=0\r\n"), std::string::npos);
}

// Content flags: the per-page lists need flag 4, the overlays 3, the personal watermarks and the
// order 5, the shared watermarks 5 and 6. Writing never asks.
TEST_F(RecordSectionsTest, ContentFlagsGateTheLists)
{
    Doc doc =
        Parse("[InterSheet2]\r\nISPerPageNum=1\r\n[Overlay]\r\nFormListNum=1\r\n[Watermark_Private]\r\nWMInfoCnt=1\r\n"
              "[Watermark_Public]\r\nWMInfoCnt=2\r\n[Watermark_Order]\r\nWMOrderCnt=3\r\n");
    struct Case {
        BYTE flags[8];
        bool perPage;
        bool overlays;
        bool personal;
        bool shared;
        bool order;
    };
    // Flags are indexed from 0. Flag 6 alone opens nothing; the shared watermarks appear only in
    // the last row, where flag 5 is set as well.
    const Case cases[] = {
        {{0, 0, 0, 0, 0, 0, 0, 0}, false, false, false, false, false},
        {{0, 0, 0, 0, 1, 0, 0, 0}, true, false, false, false, false},
        {{0, 0, 0, 1, 0, 0, 0, 0}, false, true, false, false, false},
        {{0, 0, 0, 0, 0, 1, 0, 0}, false, false, true, false, true},
        {{0, 0, 0, 0, 0, 0, 1, 0}, false, false, false, false, false},
        {{0, 0, 0, 0, 0, 1, 1, 0}, false, false, true, true, true},
    };
    for (const Case& c : cases) {
        SETTINGREC rec{};
        // A closed gate is not an error: the call returns TRUE and leaves the list empty.
        EXPECT_TRUE(IniSect_InterSheet(0, doc.get(), &rec, c.flags));
        EXPECT_TRUE(IniSect_OverlayForms(0, doc.get(), &rec, c.flags, OverlayForms::Device));
        EXPECT_TRUE(IniSect_Watermark(0, 0, doc.get(), &rec, c.flags));
        EXPECT_TRUE(IniSect_Watermark(1, 0, doc.get(), &rec, c.flags));
        EXPECT_TRUE(IniSect_WatermarkOrder(0, doc.get(), &rec, c.flags));
        EXPECT_TRUE(IniSect_ColorProfile(0, doc.get(), &rec, c.flags));
        // With the gate open every list is created, even for a section the document lacks.
        for (const INTERSHEETLIST* list : rec.apInterSheet) {
            EXPECT_EQ(list != nullptr, c.perPage);
        }
        if (c.perPage) {
            // InterSheet1 is absent and gives a list without rows; InterSheet2 fills index 1.
            EXPECT_EQ(RowCount(rec.apInterSheet[0]), 0u);
            EXPECT_EQ(RowCount(rec.apInterSheet[1]), 1u);
        }
        EXPECT_EQ(rec.dwOverlayCount, c.overlays ? 1u : 0u);
        EXPECT_EQ(rec.dwPrivateWMarkCount, c.personal ? 1u : 0u);
        EXPECT_EQ(rec.dwPublicWMarkCount, c.shared ? 2u : 0u);
        EXPECT_EQ(rec.dwWMarkOrderCount, c.order ? 3u : 0u);
        FreeSettingRecLists(&rec);
    }
}

// Overlay entries keep their form: a file's path, or a device form's identifier, name and kind.
TEST_F(RecordSectionsTest, OverlayFormsRoundTrip)
{
    // The first entry has both a path and a device identity, so the exact text comparison shows
    // that each form writes its own keys and none of the other's.
    OverlayEntry entries[2] = {};
    SetFieldTextW(entries[0].szPath, sizeof entries[0].szPath, u"C:\\Forms\\Letter head.vfo");
    std::strcpy(entries[0].szFname, "F0001");
    std::strcpy(entries[0].szFormName, "Letter head");
    entries[0].nKind = 2;
    std::strcpy(entries[1].szFname, "F0002");
    entries[1].nKind = -1;
    struct Case {
        OverlayForms forms;
        const char* text;
    };
    const Case cases[] = {
        {OverlayForms::Files,
         "[Overlay]\r\nFormListNum=2\r\nForm1.szPath=\"C:\\\\Forms\\\\Letter head.vfo\"\r\nForm2.szPath=\"\"\r\n"},
        {OverlayForms::Device,
         "[Overlay]\r\nFormListNum=2\r\nForm1.szFname=\"F0001\"\r\nForm1.szFormName=\"Letter head\"\r\n"
         "Form1.nKind=2\r\nForm2.szFname=\"F0002\"\r\nForm2.szFormName=\"\"\r\nForm2.nKind=-1\r\n"},
    };
    for (const Case& c : cases) {
        SETTINGREC rec{};
        // Borrowed from the stack, so this record is never passed to FreeSettingRecLists.
        rec.pOverlays = entries;
        rec.dwOverlayCount = 2;
        Doc doc(Ini_New());
        // Null flags are accepted because writing does not consult them.
        ASSERT_TRUE(IniSect_OverlayForms(1, doc.get(), &rec, nullptr, c.forms));
        EXPECT_EQ(Render(doc.get()), c.text);
        SETTINGREC back{};
        ASSERT_TRUE(IniSect_OverlayForms(0, doc.get(), &back, kAll, c.forms));
        ASSERT_EQ(back.dwOverlayCount, 2u);
        if (c.forms == OverlayForms::Files) {
            // Compares the whole field, so the bytes after the terminator must be zero as well.
            EXPECT_EQ(std::memcmp(back.pOverlays[0].szPath, entries[0].szPath, sizeof entries[0].szPath), 0);
        } else {
            EXPECT_STREQ(back.pOverlays[0].szFname, "F0001");
            EXPECT_STREQ(back.pOverlays[0].szFormName, "Letter head");
            EXPECT_EQ(back.pOverlays[0].nKind, 2);
            EXPECT_EQ(back.pOverlays[1].nKind, -1);
        }
        FreeSettingRecLists(&back);
    }
    // An identifier longer than its 15 bytes fails the key and the section; the rest is read.
    Doc doc = Parse("[Overlay]\r\nFormListNum=1\r\nForm1.szFname=\"0123456789ABCDEF\"\r\nForm1.nKind=4\r\n");
    SETTINGREC back{};
    // The identifier has 16 characters, one too many. Unlike a bad count, this failure leaves the
    // list in the record, so the caller must release it even after FALSE.
    EXPECT_FALSE(IniSect_OverlayForms(0, doc.get(), &back, kAll, OverlayForms::Device));
    ASSERT_EQ(back.dwOverlayCount, 1u);
    EXPECT_EQ(back.pOverlays[0].nKind, 4);
    FreeSettingRecLists(&back);
}

// A watermark key longer than 31 bytes fails that key and the section; the record's other fields
// are still read.
TEST_F(RecordSectionsTest, WatermarkKeyTooLong)
{
    // 32 characters, one over the limit.
    Doc doc = Parse("[Watermark_Private]\r\nWMInfoCnt=1\r\nWMInfo1.szKey=\"" + std::string(32, 'K') +
                    "\"\r\nWMInfo1.szWmkTitle=\"Draft\"\r\nWMInfo1.crColor=-1\r\n");
    SetLastError(0);
    EXPECT_FALSE(IniSect_Watermark(0, 0, doc.get(), &rec_, kAll));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    ASSERT_EQ(rec_.dwPrivateWMarkCount, 1u);
    // The key that does not fit is left empty, not cut short.
    EXPECT_EQ(rec_.pPrivateWMarks[0].szKey[0], 0);
    EXPECT_EQ(Copy(rec_.pPrivateWMarks[0].crColor), 0xFFFFFFFFu);
    WCHAR title[32];
    GetFieldTextW(rec_.pPrivateWMarks[0].szWmkTitle, sizeof rec_.pPrivateWMarks[0].szWmkTitle, title, 32);
    EXPECT_EQ(std::u16string(title), u"Draft");
}

// A key name from its pattern: "%d" becomes the entry number; a name of 63 characters fits, a
// longer one is empty.
TEST(KeyNameTest, PatternsWithTheirNumber)
{
    // The length limit applies to the finished name, not the pattern: 61 letters plus "12" make 63
    // and fit, while "123" makes 64 and gives an empty name.
    const std::string fits = std::string(61, 'k') + "%d";
    const struct {
        std::string pattern;
        DWORD number;
        std::u16string name;
    } kCases[] = {
        {"nCopies", 0, u"nCopies"},
        {"Form%d.szPath", 1, u"Form1.szPath"},
        {"Wmk%d.Title%d", 42, u"Wmk42.Title42"},
        {"n%d", 4294967295u, u"n4294967295"},
        {"100%", 3, u"100%"},
        {"%x%d", 0, u"%x0"},
        {std::string(63, 'k'), 0, std::u16string(63, u'k')},
        {std::string(64, 'k'), 0, u""},
        {fits, 12, std::u16string(61, u'k') + u"12"},
        {fits, 123, u""},
        {"", 5, u""},
    };
    // The table also shows that "%d" is replaced wherever it occurs, that the number prints as
    // unsigned, and that other percent signs pass through unchanged.
    for (const auto& c : kCases) {
        EXPECT_EQ(std::u16string(KeyName(c.pattern.c_str(), c.number).get()), c.name) << c.pattern;
    }
}

// With the sample model (overlay kind "SoftOverlay") the overlay section carries form files.
class OverlayModelTest : public dproctest::DriverFolderTest {};

TEST_F(OverlayModelTest, SampleModelUsesFormFiles)
{
    // The driver folder is filled and attached before the call because IniSect_Overlay, unlike
    // IniSect_OverlayForms, is not told which form to use.
    Populate();
    Attach();
    OverlayEntry entry{};
    SetFieldTextW(entry.szPath, sizeof entry.szPath, u"C:\\f.vfo");
    // Set so that a device form would show up in the output; the expected text has only the path.
    std::strcpy(entry.szFname, "ID");
    SETTINGREC rec{};
    rec.pOverlays = &entry;
    rec.dwOverlayCount = 1;
    Doc doc(Ini_New());
    ASSERT_TRUE(IniSect_Overlay(1, doc.get(), &rec, nullptr));
    EXPECT_EQ(Render(doc.get()), "[Overlay]\r\nFormListNum=1\r\nForm1.szPath=\"C:\\\\f.vfo\"\r\n");
}

}  // namespace
