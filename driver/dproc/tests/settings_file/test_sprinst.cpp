// The setting exports as a program calls them (ZUNTAR_U of the driver folder, by name) on two
// sample printers of one state: the header checks, damaged and foreign files refused with every
// store left byte for byte, an import that fails while storing put back whole, the export's whole
// file under a failing write, the personal information import, FindOEMDevPtr and the message texts.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "common/settings/devmode_records.h"
#include "common/settings/oemdev.h"
#include "platctl/control.h"
#include "platctl/store_control.h"
#include "pxl/form_files.h"
#include "testkit/testkit.h"
#include "winplat/spooler.h"

namespace {

using PfnSprinst = LONG(WINAPI*)(LPCSTR, LPCSTR);
using PfnErrorMsg = LPCSTR(WINAPI*)(DWORD);
using PfnFindOEMDev = void*(WINAPI*)(DEVMODEW*);

constexpr char16_t kFirst[] = u"First";
constexpr char16_t kSecond[] = u"Second";

class SprinstTest : public testkit::PlatformTest {
protected:
    void SetUp() override
    {
        testkit::PlatformTest::SetUp();
        ASSERT_FALSE(testkit::MakeSamplePrinter(kFirst, true).empty());
        ASSERT_FALSE(testkit::MakeSamplePrinter(kSecond, true).empty());
        ui_ = testkit::LoadDriverModule(u"ZUNTAR_U.DLL");
        ASSERT_NE(ui_, nullptr);
        export_ = Fn<PfnSprinst>("SPRINST_SettingExport");
        import_ = Fn<PfnSprinst>("SPRINST_SettingImport");
        default_ = Fn<PfnSprinst>("SPRINST_DefaultSetting");
        personal_ = Fn<PfnSprinst>("SPRINST_PersonalInfoImport");
        ASSERT_TRUE(export_ && import_ && default_ && personal_);
    }
    void TearDown() override
    {
        if (ui_) {
            FreeLibrary(ui_);
        }
        testkit::PlatformTest::TearDown();
    }
    template <typename T>
    T Fn(const char* name)
    {
        return reinterpret_cast<T>(GetProcAddress(ui_, name));
    }
    std::string At(const std::string& name) const { return StateDir() + "/" + name; }
    // The Windows path of a file of the state folder, in the system code page (ASCII here).
    std::string Path(const std::string& name) const
    {
        WCHAR buf[1024];
        const DWORD n = ZPlat_ToWindowsPath(At(name).c_str(), buf, 1024);
        return testkit::U8(std::u16string(buf, n));
    }
    LONG Export(const char16_t* printer, const std::string& name)
    {
        return export_(testkit::U8(printer).c_str(), Path(name).c_str());
    }
    LONG Import(const char16_t* printer, const std::string& name)
    {
        return import_(testkit::U8(printer).c_str(), Path(name).c_str());
    }
    // An exported file of the first printer, changed by `edit`, under `name`.
    void Edited(const std::string& name, const std::function<void(std::string&)>& edit)
    {
        ASSERT_EQ(Export(kFirst, "base.ini"), 0);
        std::string text = testkit::ReadFileBytes(At("base.ini"));
        edit(text);
        testkit::WriteFileBytes(At(name), text);
    }
    // A path as a quoted settings string holds it.
    static std::string Escaped(const std::string& path)
    {
        std::string out;
        for (char c : path) {
            out += c == '\\' ? std::string("\\\\") : std::string(1, c);
        }
        return out;
    }
    static void Replace(std::string& text, const std::string& from, const std::string& to)
    {
        const size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
    }
    // Every store an import can change, byte for byte: the printer data, both default DEVMODEs and
    // the user's stores as an export writes them.
    std::string Stores(const char16_t* printer)
    {
        std::string out;
        HANDLE h = testkit::OpenTestPrinter(printer);
        for (const char16_t* value : {u"Private DevMode01", u"Private DevMode02", u"CustomPaperData", u"WMInfoCnt",
                                      u"WaterMark1", u"DefaultOEMDEV"}) {
            std::u16string name = value;
            BYTE data[4096];
            DWORD type = 0, needed = 0;
            const DWORD rc = GetPrinterDataW(h, name.data(), &type, data, sizeof data, &needed);
            out += testkit::U8(name) + "=" +
                   (rc == ERROR_SUCCESS ? std::string(reinterpret_cast<char*>(data), needed)
                                        : "<" + std::to_string(rc) + ">") +
                   "\n";
        }
        for (DWORD level : {8u, 9u}) {
            std::vector<BYTE> info(65536);
            DWORD needed = 0;
            if (GetPrinterW(h, level, info.data(), static_cast<DWORD>(info.size()), &needed)) {
                const DEVMODEW* dm = reinterpret_cast<PRINTER_INFO_9W*>(info.data())->pDevMode;
                if (dm) {
                    out += std::string(reinterpret_cast<const char*>(dm), dm->dmSize + dm->dmDriverExtra);
                }
            }
            out += "|";
        }
        ClosePrinter(h);
        const std::string file = "stores-" + testkit::U8(printer) + ".ini";
        EXPECT_EQ(Export(printer, file), 0);
        return out + testkit::ReadFileBytes(At(file));
    }

    HMODULE ui_ = nullptr;
    PfnSprinst export_ = nullptr, import_ = nullptr, default_ = nullptr, personal_ = nullptr;
};

// The header is checked version first, then the model, then the language (case ignored).
TEST_F(SprinstTest, HeaderChecksGoVersionThenModelThenLanguage)
{
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> edits;
        LONG code;
    };
    const std::vector<Case> cases = {
        {"as exported", {}, 0},
        {"language in lower case", {{"language=\"EN-US\"", "language=\"en-us\""}}, 0},
        {"other language", {{"language=\"EN-US\"", "language=\"FR\""}}, 11},
        {"other model and language", {{"model=\"", "model=\"X"}, {"language=\"EN-US\"", "language=\"FR\""}}, 10},
        {"version 2 of this model", {{"versionnum=1", "versionnum=2"}}, 13},
        {"version 2 of another model",
         {{"versionnum=1", "versionnum=2"}, {"model=\"", "model=\"X"}, {"language=\"EN-US\"", "language=\"FR\""}},
         13},
    };
    for (const Case& c : cases) {
        Edited("case.ini", [&](std::string& text) {
            for (const auto& e : c.edits) {
                Replace(text, e.first, e.second);
            }
        });
        EXPECT_EQ(Import(kSecond, "case.ini"), c.code) << c.name;
    }
}

// A damaged or foreign file is refused with its code, and no store of the printer changes.
TEST_F(SprinstTest, DamagedFilesChangeNothing)
{
    struct Case {
        const char* name;
        std::function<void(std::string&)> edit;
        LONG code;
    };
    const std::vector<Case> cases = {
        {"truncated", [](std::string& t) { t.resize(t.size() / 3); }, 7},
        {"empty", [](std::string& t) { t.clear(); }, 7},
        {"bad list count",
         [](std::string& t) { Replace(t, "[InterSheet1]\r\n", "[InterSheet1]\r\nISPerPageNum=99999\r\n"); }, 7},
        {"negative overlay count",
         [](std::string& t) { Replace(t, "[Overlay]\r\n", "[Overlay]\r\nFormListNum=-1\r\n"); }, 7},
        {"hostile watermark count",
         [](std::string& t) {
             Replace(t, "[Watermark_Private]\r\n", "[Watermark_Private]\r\nWMInfoCnt=2147483647\r\n");
         },
         7},
        {"another model", [](std::string& t) { Replace(t, "model=\"", "model=\"Other "); }, 10},
        {"a private setting missing", [](std::string& t) { Replace(t, "\r\nnCopies=", "\r\nxCopies="); }, 7},
        {"a section missing", [](std::string& t) { Replace(t, "[Marvisto]", "[Other]"); }, 7},
        {"binary garbage", [](std::string& t) { t = std::string("\x01\xff\xfe[OEMDEV\r\n\x80\x80", 10); }, 7},
    };
    const std::string before = Stores(kSecond);
    for (const Case& c : cases) {
        Edited("damaged.ini", c.edit);
        EXPECT_EQ(Import(kSecond, "damaged.ini"), c.code) << c.name;
        EXPECT_EQ(Stores(kSecond), before) << c.name;
    }
    // Paths and names are never cut: too long is refused.
    const std::string longPath = "C:\\" + std::string(300, 'a') + ".ini";
    EXPECT_EQ(import_("First", longPath.c_str()), 7);
    EXPECT_EQ(export_("First", longPath.c_str()), 8);
    EXPECT_EQ(import_(std::string(300, 'p').c_str(), Path("base.ini").c_str()), 1);
    EXPECT_EQ(Import(kSecond, "missing.ini"), 7);
    EXPECT_EQ(Stores(kSecond), before);
}

// The overlay list takes only entries whose file is a form file the renderer prints, and the
// selection follows the list the import made.
TEST_F(SprinstTest, OverlaysAreCheckedAndTheSelectionFollows)
{
    testkit::WriteFileBytes(At("form.vfo"), formtest::GoodFormFile());
    testkit::WriteFileBytes(At("notes.txt"), std::string(200, 'n'));
    Edited("forms.ini", [&](std::string& t) {
        Replace(t, "FormListNum=0\r\n",
                "FormListNum=2\r\nForm1.szPath=\"" + Escaped(Path("notes.txt")) + "\"\r\nForm2.szPath=\"" +
                    Escaped(Path("form.vfo")) + "\"\r\n");
        Replace(t, "\r\nbOverlay=0", "\r\nbOverlay=1");
        Replace(t, "\r\nnFormListPos=-1", "\r\nnFormListPos=7");
    });
    ASSERT_EQ(Import(kSecond, "forms.ini"), 0);
    ASSERT_EQ(Export(kSecond, "after.ini"), 0);
    const std::string after = testkit::ReadFileBytes(At("after.ini"));
    EXPECT_NE(after.find("FormListNum=1\r\nForm1.szPath=\"" + Escaped(Path("form.vfo"))), std::string::npos) << after;
    EXPECT_NE(after.find("\r\nbOverlay=1\r\n"), std::string::npos);
    EXPECT_NE(after.find("\r\nnFormListPos=0\r\n"), std::string::npos);
}

// A store that fails after others were written puts every one of them back.
TEST_F(SprinstTest, FailureWhileStoringPutsBackWhatWasWritten)
{
    ASSERT_EQ(Export(kFirst, "first.ini"), 0);
    const std::string before = Stores(kSecond);
    struct Case {
        const char* what;
        const char16_t* printerData;
        const char16_t* registry;
        LONG code;
    };
    const Case cases[] = {
        {"the device settings, after the lists and watermarks", u"Private DevMode02", nullptr, 5},
        {"the custom papers", u"CustomPaperData", nullptr, 5},
        {"the personal watermarks, after the lists and overlays", nullptr, u"WMInfoCnt", 3},
    };
    for (const Case& c : cases) {
        if (c.printerData) {
            ZPlat_FailNextPrinterDataWrite(c.printerData, ERROR_DISK_FULL);
        } else {
            ZPlat_FailNextRegistryWrite(c.registry, ERROR_DISK_FULL);
        }
        EXPECT_EQ(Import(kSecond, "first.ini"), c.code) << c.what;
        ZPlat_FailNextPrinterDataWrite(nullptr, 0);
        ZPlat_FailNextRegistryWrite(nullptr, 0);
        EXPECT_EQ(Stores(kSecond), before) << c.what;
    }
    // The default settings: all three values or none.
    ZPlat_FailNextPrinterDataWrite(u"DefaultEasySet", ERROR_DISK_FULL);
    EXPECT_EQ(default_("Second", Path("first.ini").c_str()), 9);
    ZPlat_FailNextPrinterDataWrite(nullptr, 0);
    EXPECT_EQ(Stores(kSecond), before);
    EXPECT_EQ(default_("Second", Path("first.ini").c_str()), 0);
    EXPECT_NE(Stores(kSecond), before);
}

// The DEVMODE store comes last: when the printer interface refuses it (the user's default, or as
// administrator the printer's after the user's was written), the import reports 3 and the lists,
// device settings and both defaults are as they were.
TEST_F(SprinstTest, FailedDevModeStorePutsBackTheListsAndDefaults)
{
    testkit::WriteFileBytes(At("form.vfo"), formtest::GoodFormFile());
    Edited("listed.ini", [&](std::string& t) {
        Replace(t, "FormListNum=0\r\n", "FormListNum=1\r\nForm1.szPath=\"" + Escaped(Path("form.vfo")) + "\"\r\n");
        Replace(t, "\r\nbOverlay=0", "\r\nbOverlay=1");
    });
    ASSERT_EQ(Export(kSecond, "second-before.ini"), 0);
    const std::string lists = testkit::ReadFileBytes(At("second-before.ini"));
    ASSERT_NE(lists.find("FormListNum=0\r\n"), std::string::npos);
    const std::string before = Stores(kSecond);
    for (DWORD level : {9u, 8u}) {
        SCOPED_TRACE(level);
        ZPlat_FailNextSetPrinter(level, ERROR_DISK_FULL);
        EXPECT_EQ(Import(kSecond, "listed.ini"), 3);
        ZPlat_FailNextSetPrinter(0, ERROR_SUCCESS);
        EXPECT_EQ(Stores(kSecond), before);
        ASSERT_EQ(Export(kSecond, "second-after.ini"), 0);
        EXPECT_EQ(testkit::ReadFileBytes(At("second-after.ini")), lists) << "the overlay list is put back";
    }
    // Without a failure the same file goes in whole.
    ASSERT_EQ(Import(kSecond, "listed.ini"), 0);
    ASSERT_EQ(Export(kSecond, "second-after.ini"), 0);
    EXPECT_NE(testkit::ReadFileBytes(At("second-after.ini")).find("FormListNum=1\r\n"), std::string::npos);
    EXPECT_NE(Stores(kSecond), before);
}

// The export writes the file whole: a write that fails leaves the old file as it was.
TEST_F(SprinstTest, FailedExportLeavesTheOldFile)
{
    testkit::WriteFileBytes(At("kept.ini"), "old\r\n");
    const bool failed = testkit::RunsWithFileSizeLimit(1024, [&] { return Export(kFirst, "kept.ini") == 8; });
    EXPECT_TRUE(failed);
    EXPECT_EQ(testkit::ReadFileBytes(At("kept.ini")), "old\r\n");
}

// FindOEMDevPtr finds the block's header behind the public part, also after a gap, and nothing
// in a DEVMODE whose driver extra cannot hold it.
TEST_F(SprinstTest, FindOEMDevPtrLooksBehindThePublicPart)
{
    auto find = Fn<PfnFindOEMDev>("FindOEMDevPtr");
    ASSERT_NE(find, nullptr);
    struct Case {
        WORD gap;
        WORD extra;
        bool found;
    };
    const Case cases[] = {{0, sizeof(OEMDEV), true},
                          {6, sizeof(OEMDEV) + 6, true},
                          {0, 0, false},
                          {0, 12, false},
                          {0, sizeof(OEMDEV) - 1, false}};
    for (const Case& c : cases) {
        std::vector<BYTE> bytes(sizeof(DEVMODEW) + sizeof(OEMDEV) + 16, 0);
        auto* dm = reinterpret_cast<DEVMODEW*>(bytes.data());
        dm->dmSize = sizeof(DEVMODEW);
        dm->dmDriverExtra = c.extra;
        const BYTE head[12] = {0x80, 0x1E, 0, 0, 'S', 'P', 'L', 'X', 1, 0, 0, 0};
        std::memcpy(bytes.data() + sizeof(DEVMODEW) + c.gap, head, sizeof head);
        void* p = find(dm);
        EXPECT_EQ(p != nullptr, c.found) << c.gap << " " << c.extra;
        if (p) {
            EXPECT_EQ(p, bytes.data() + sizeof(DEVMODEW) + c.gap);
        }
    }
    EXPECT_EQ(find(nullptr), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

// Every code from 0 to 14 has a text of its own; any other code gets the general text.
TEST_F(SprinstTest, ErrorMessagesFallBackToTheGeneralText)
{
    auto msg = Fn<PfnErrorMsg>("SPRINST_GetErrorMsg");
    ASSERT_NE(msg, nullptr);
    EXPECT_STREQ(msg(0), "The operation completed successfully.");
    for (DWORD code = 1; code <= 14; ++code) {
        EXPECT_STRNE(msg(code), "The operation failed.") << code;
    }
    EXPECT_STREQ(msg(12), "The settings file was made by another version of the driver.");
    EXPECT_STREQ(msg(15), "The operation failed.");
    EXPECT_STREQ(msg(static_cast<DWORD>(-1)), "The operation failed.");
}

}  // namespace

namespace {

class PersonalInfoTest : public SprinstTest {
protected:
    LONG Personal(const std::string& section)
    {
        testkit::WriteFileBytes(At("personal.ini"), "[PersonalInfo]\r\n" + section);
        return personal_("First", Path("personal.ini").c_str());
    }
    // The user's default private settings of the first printer.
    OEMDEV UserSettings()
    {
        OEMDEV oem{};
        HANDLE h = testkit::OpenTestPrinter(kFirst);
        std::vector<BYTE> info(65536);
        DWORD needed = 0;
        if (GetPrinterW(h, 9, info.data(), static_cast<DWORD>(info.size()), &needed)) {
            const DEVMODEW* dm = reinterpret_cast<PRINTER_INFO_9W*>(info.data())->pDevMode;
            if (dm && dm->dmDriverExtra >= sizeof(OEMDEV)) {
                std::memcpy(&oem, reinterpret_cast<const BYTE*>(dm) + dm->dmSize, sizeof oem);
            }
        }
        ClosePrinter(h);
        return oem;
    }
};

// Each value goes to its field, passwords enciphered; the switches follow the values.
TEST_F(PersonalInfoTest, ValuesGoToTheirFieldsAndPasswordsAreEnciphered)
{
    ASSERT_EQ(Personal("VXUserName=alice\r\nVXUserKey=secret1\r\nVXSectionName=SALES\r\nVXSectionKey=1234\r\n"
                       "ServerSetting=20\r\nSecurePrintId=1234\r\nSecPassword=9876\r\nBoxFileName=report\r\n"
                       "BoxNum=42\r\nTreeDomainName=tree\r\nExpenseCode=77\r\n"),
              0)
        << "the tree and expense-code keys are ignored on a model without them";
    const OEMDEV oem = UserSettings();
    EXPECT_EQ(oem.byUserType, 1);
    EXPECT_EQ(testkit::U8(oem.szUserName), "alice");
    EXPECT_GT(oem.wUserPassLen, 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(oem.szUserPass), 81).find("secret1"), std::string::npos);
    EXPECT_STREQ(oem.szDepartmentName, "SALES");
    EXPECT_GT(oem.wDepartmentPassLen, 0);
    EXPECT_EQ(oem.bInitUserAuth, 1);
    EXPECT_EQ(oem.bInitAccountTrack, 1);
    EXPECT_EQ(oem.nServerSetting, 20);
    EXPECT_STREQ(oem.szSecurePrintID, "1234");
    EXPECT_GT(oem.wSecurePrintKeyLen, 0);
    EXPECT_STREQ(oem.szBoxFileName, "report");
    EXPECT_STREQ(oem.szBoxNum, "42");
    EXPECT_STREQ(oem.szTreeDomainName, "");
    EXPECT_STREQ(oem.szExpenseCode, "");
}

// A value its rule or range refuses gives 14 and leaves its field; the others are stored.
TEST_F(PersonalInfoTest, RefusedValuesGive14AndKeepTheirFields)
{
    ASSERT_EQ(Personal("ServerSetting=5\r\nSecPassword=1111\r\nVXUserName=bob\r\n"), 0);
    const OEMDEV start = UserSettings();
    struct Case {
        const char* line;
        LONG code;
    };
    const Case cases[] = {
        {"ServerSetting=0\r\n", 14},
        {"ServerSetting=21\r\n", 14},
        {"ServerSetting=0x5\r\n", 14},
        {"SecPassword=123456789\r\n", 14},
        {"BoxNum=abc\r\n", 14},
        {"SecurePrintId=\r\n", 0},
        // Texts the job's PJL lines carry between quotes: never with the quote replaced.
        {"VXUserName=al\"ice\r\n", 14},
        {"VXSectionName=d\"@PJL\r\n", 14},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Personal(std::string(c.line) + "BoxFileName=kept\r\n"), c.code) << c.line;
        const OEMDEV now = UserSettings();
        EXPECT_EQ(now.nServerSetting, start.nServerSetting) << c.line;
        EXPECT_EQ(now.wSecurePrintKeyLen, start.wSecurePrintKeyLen) << c.line;
        EXPECT_EQ(std::memcmp(now.szSecurePrintKey, start.szSecurePrintKey, sizeof now.szSecurePrintKey), 0) << c.line;
        EXPECT_STREQ(now.szBoxFileName, "kept") << c.line << ": the other values are stored";
        EXPECT_EQ(testkit::U8(now.szUserName), "bob") << c.line;
        EXPECT_STREQ(now.szDepartmentName, start.szDepartmentName) << c.line;
    }
    // The judge of every other road: the field and the reason named, never the value.
    const struct {
        const char* line;
        const char* named;
    } kJudged[] = {
        {"BoxNum=100000\r\n", "key BoxNum is refused: its field szBoxNum takes digits only, from 0 to 99999"},
        // The dialogs' input rules, which printer settings --set holds the fields to as well.
        {"VXUserName=uuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuu\r\n",
         "key VXUserName is refused: its field szUserName takes letters, digits, other characters only, at most 32 "
         "bytes of the system code page"},
        {"SecurePrintId=12ab\r\n",
         "key SecurePrintId is refused: its field szSecurePrintID takes digits only, at most 8 bytes of the system "
         "code page"},
        {"SecurePrintId=123456789\r\n",
         "key SecurePrintId is refused: its field szSecurePrintID takes digits only, at most 8 bytes of the system "
         "code page"},
        {"BoxFileName=Q3 \"final\"\r\n",
         "key BoxFileName is refused: its field szBoxFileName holds a quotation mark (\"), which its PJL line cannot "
         "carry"},
        {"BoxFileName=Q3\tfinal\r\n",
         "key BoxFileName is refused: its field szBoxFileName holds the control character U+0009, which its PJL line "
         "cannot carry"},
    };
    for (const auto& c : kJudged) {
        const OEMDEV before = UserSettings();
        EXPECT_EQ(Personal(c.line), 14) << c.line;
        const OEMDEV after = UserSettings();
        // Everything after the printer handle (the slot of the open handle) is as it was.
        constexpr size_t kFrom = offsetof(OEMDEV, nOrientation);
        EXPECT_EQ(std::memcmp(reinterpret_cast<const BYTE*>(&before) + kFrom,
                              reinterpret_cast<const BYTE*>(&after) + kFrom, sizeof before - kFrom),
                  0)
            << c.line;
        const std::string log = testkit::ReadFileBytes(At("zuntar.log"));
        EXPECT_NE(log.find(c.named), std::string::npos) << log;
    }
    EXPECT_EQ(Personal("ServerSetting=20\r\n"), 0);
    EXPECT_EQ(UserSettings().nServerSetting, 20);
    // "Public" (exactly) makes the public user and keeps the stored name.
    EXPECT_EQ(Personal("VXUserName=Public\r\n"), 0);
    EXPECT_EQ(UserSettings().byUserType, 0);
    EXPECT_EQ(UserSettings().bInitUserAuth, 1);
    EXPECT_EQ(testkit::U8(UserSettings().szUserName), "bob");
    // A named user with an empty password key: user authentication off.
    EXPECT_EQ(Personal("VXUserName=carol\r\nVXUserKey=\r\n"), 0);
    EXPECT_EQ(UserSettings().byUserType, 1);
    EXPECT_EQ(UserSettings().bInitUserAuth, 0);
}

}  // namespace
