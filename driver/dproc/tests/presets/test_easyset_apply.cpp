// Presets built from a sheet's settings and applied to a sheet: the content flags decide which
// groups are taken, applying then matching agrees, the built-in Default keeps the sheet's output
// method, watermarks and their order follow the preset (the shared ones for administrators only),
// the carried-only user and account fields are never made nor taken, and a preset that does not
// read changes nothing.
#include <cstring>
#include <string>
#include <vector>

#include "common/system/field_text.h"
#include "dproc/presets/easyset_apply.h"
#include "dproc/presets/easyset_build.h"
#include "dproc/presets/easyset_oemdev.h"
#include "dproc/presets/easyset_page.h"
#include "dproc/presets/easyset_store.h"
#include "dproc/presets/sheet_lists.h"
#include "dproc/settings_file/ini_doc.h"
#include "dproc/settings_file/settings_docs.h"
#include "dproc/sheet/sheet_context.h"
#include "dproc/startup/model_settings.h"
#include "dproc/store/driver_facts.h"
#include "dproc/tests/page_fixture.h"
#include "dproc/tests/presets/easyset_test_kit.h"
#include "dproc/texts/disp_tables.h"
#include "dproc/texts/watermark_lists.h"

namespace {

using namespace presettest;

// Values the sample model's lists offer: media types and output methods.
constexpr SHORT kMediaPlain = 256;
constexpr SHORT kMediaTransparency = 270;
constexpr BYTE kOutputPrint = 0;
constexpr BYTE kOutputSecurePrint = 3;

class EasySetApplyTest : public dproctest::PageTest {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        StartPages(nullptr);
    }
    void TearDown() override
    {
        SHEETWORK& w = Work();
        for (void* p : {static_cast<void*>(w.pPublicWMarks), static_cast<void*>(w.pPrivateWMarks),
                        static_cast<void*>(w.pWMarkOrder)}) {
            if (p) {
                LocalFree(p);
            }
        }
        w.pPublicWMarks = w.pPrivateWMarks = nullptr;
        w.pWMarkOrder = nullptr;
        FreeSheetLists(&ctx_);
        for (EASYSETNODE* n : nodes_) {
            FreeEasySetNode(n);
        }
        PageTest::TearDown();
    }
    // A preset of the sheet's current settings and lists with the given content flags.
    const EASYSETNODE* Build(const std::u16string& name, std::initializer_list<int> flags = {}, bool builtIn = false)
    {
        BYTE content[8] = {};
        for (int f : flags) {
            content[f] = 1;
        }
        EASYSETNODE* n = BuildEasySetFromSettings(name.c_str(), u"", content, 0, 0, 0, printer_, &Oem(), &ctx_);
        EXPECT_NE(n, nullptr);
        if (n) {
            n->bBuiltIn = builtIn ? 1 : 0;
            nodes_.push_back(n);
        }
        return n;
    }
    // The same node with its text changed by `edit`.
    const EASYSETNODE* Edited(const EASYSETNODE* from, const std::function<void(INIDOC*)>& edit)
    {
        INIDOC* doc = Ini_ParseBuffer(from->pText, from->hdr.dwTextLen);
        EXPECT_NE(doc, nullptr);
        edit(doc);
        DWORD bytes = 0;
        WCHAR* text = Ini_BuildText(doc, &bytes);
        Ini_Free(doc);
        EASYSETNODE* n = NewEasySetNode(from->hdr, text, bytes);
        GlobalFree(text);
        n->bBuiltIn = from->bBuiltIn;
        nodes_.push_back(n);
        return n;
    }
    // Watermarks as the dialog's New makes them, with these titles.
    static WMINFO* Marks(std::initializer_list<const char16_t*> titles)
    {
        auto* marks = static_cast<WMINFO*>(LocalAlloc(LPTR, (titles.size() + 1) * sizeof(WMINFO)));
        size_t i = 0;
        for (const char16_t* t : titles) {
            marks[i] = GetNewWatermarkTemplate();
            SetFieldTextW(marks[i].szWmkTitle, sizeof marks[i].szWmkTitle, t);
            ++i;
        }
        return marks;
    }
    void SetWatermarks(std::initializer_list<const char16_t*> shared, std::initializer_list<const char16_t*> personal)
    {
        SHEETWORK& w = Work();
        for (void* p : {static_cast<void*>(w.pPublicWMarks), static_cast<void*>(w.pPrivateWMarks)}) {
            if (p) {
                LocalFree(p);
            }
        }
        w.pPublicWMarks = Marks(shared);
        w.dwPublicWMarkCount = static_cast<DWORD>(shared.size());
        w.pPrivateWMarks = Marks(personal);
        w.dwPrivateWMarkCount = static_cast<DWORD>(personal.size());
    }
    static std::vector<std::u16string> Titles(const WMINFO* marks, DWORD count)
    {
        std::vector<std::u16string> t;
        for (DWORD i = 0; i < count; ++i) {
            WCHAR title[32];
            GetFieldTextW(marks[i].szWmkTitle, sizeof marks[i].szWmkTitle, title, 32);
            t.push_back(title);
        }
        return t;
    }
    std::vector<std::u16string> Order()
    {
        std::vector<std::u16string> o;
        for (DWORD i = 0; i < Work().dwWMarkOrderCount; ++i) {
            o.push_back((Work().pWMarkOrder[i].bPublic ? u"S:" : u"P:") + std::u16string(Work().pWMarkOrder[i].szName));
        }
        return o;
    }

    std::vector<EASYSETNODE*> nodes_;
};

// With every content flag off the sheet keeps its paper, orientation, copies and tray media, and
// takes everything else of the preset; with the flags on it takes those too.
TEST_F(EasySetApplyTest, ContentFlagsDecideWhatIsTaken)
{
    Oem().nPaperSize = 9;
    Oem().nOrientation = 1;
    Oem().nCopies = 3;
    Oem().PTInfoEach[1].nPaperType2 = kMediaTransparency;
    Oem().bNup = 1;
    Oem().nNup = 1;
    const OEMDEV made = Oem();
    const EASYSETNODE* off = Build(u"Two up");
    const EASYSETNODE* on = Build(u"Two up, all", {CONTENT_Paper, CONTENT_Copies, CONTENT_TrayMedia});

    struct Case {
        const char* what;
        const EASYSETNODE* preset;
        bool takesGroups;
    };
    for (const Case& c : {Case{"flags off", off, false}, Case{"flags on", on, true}}) {
        SCOPED_TRACE(c.what);
        Oem().nPaperSize = 11;
        Oem().nOrientation = 2;
        Oem().nCopies = 1;
        Oem().PTInfoEach[1].nPaperType2 = kMediaPlain;
        Oem().bNup = 0;
        Oem().nNup = 0;
        ASSERT_TRUE(ApplyEasySet(c.preset, &ctx_));
        EXPECT_EQ(Oem().bNup, 1);
        EXPECT_EQ(Oem().nNup, 1);
        EXPECT_EQ(Oem().nPaperSize, c.takesGroups ? made.nPaperSize : 11);
        EXPECT_EQ(Oem().nOrientation, c.takesGroups ? made.nOrientation : 2);
        EXPECT_EQ(Oem().nCopies, c.takesGroups ? made.nCopies : 1);
        EXPECT_EQ(Oem().PTInfoEach[1].nPaperType2, c.takesGroups ? made.PTInfoEach[1].nPaperType2 : kMediaPlain);
        EXPECT_EQ(Oem().byEasySetKind, kEasySetKindShared);
        EXPECT_EQ(std::u16string(Oem().szEasySetName), std::u16string(c.preset->hdr.szName));
        EXPECT_EQ(Dm().dmCopies, Oem().nCopies) << "the public DEVMODE follows";
    }
}

// Applying then matching gives 1; any later change of a field the preset takes gives 0, a change
// of a field the flags leave out does not.
TEST_F(EasySetApplyTest, AppliedPresetMatchesUntilAChange)
{
    Oem().bNup = 1;
    Oem().nNup = 2;
    const EASYSETNODE* preset = Build(u"Four up");
    Oem().bNup = 0;
    Oem().nNup = 0;
    EXPECT_EQ(IsEasySetMatching(&ctx_, preset), 0);
    ASSERT_TRUE(ApplyEasySet(preset, &ctx_));
    EXPECT_EQ(IsEasySetMatching(&ctx_, preset), 1);
    Oem().nCopies = static_cast<WORD>(Oem().nCopies + 1);
    EXPECT_EQ(IsEasySetMatching(&ctx_, preset), 1) << "copies are left out by the flags";
    Oem().bCollate = static_cast<BYTE>(!Oem().bCollate);
    EXPECT_EQ(IsEasySetMatching(&ctx_, preset), 0);

    OEMDEV preview = Oem();
    preview.nNup = 0;
    EXPECT_EQ(PreviewEasySet(&ctx_, preset, &preview), 1);
    EXPECT_EQ(preview.nNup, 2);
}

// The built-in Default keeps the sheet's default output method whatever its text says, and still
// matches after it was applied.
TEST_F(EasySetApplyTest, DefaultKeepsTheDefaultOutputMethod)
{
    OEMDEV defaults{};
    ASSERT_TRUE(GetSheetDefaultOEMDev(&ctx_, &defaults));
    Oem().nOutputMethod = defaults.nOutputMethod == kOutputPrint ? kOutputSecurePrint : kOutputPrint;
    const EASYSETNODE* builtIn = Build(u"Default", {}, true);
    ASSERT_TRUE(ApplyEasySet(builtIn, &ctx_));
    EXPECT_EQ(Oem().nOutputMethod, defaults.nOutputMethod);
    EXPECT_EQ(Oem().byEasySetKind, kEasySetKindDefault);
    EXPECT_EQ(Oem().szEasySetName[0], 0);
    EXPECT_EQ(IsEasySetMatching(&ctx_, builtIn), 1);
}

// Watermarks: the personal ones and the order follow the preset; the shared ones only with flag 6
// and only for a user who may administer the printer. The order keeps the preset's entries that
// name an existing watermark, then the shared and the personal ones it lacks.
TEST_F(EasySetApplyTest, WatermarksAndTheirOrder)
{
    SetWatermarks({u"Draft", u"Secret"}, {u"Mine", u"Extra"});
    auto* order = static_cast<WMORDER*>(LocalAlloc(LPTR, 3 * sizeof(WMORDER)));
    order[0] = {0, u"Extra"};
    order[1] = {1, u"Gone"};
    order[2] = {1, u"Secret"};
    Work().pWMarkOrder = order;
    Work().dwWMarkOrderCount = 3;
    const EASYSETNODE* preset = Build(u"Marks", {CONTENT_Watermarks, CONTENT_PublicWMarks});

    struct Case {
        const char* what;
        bool admin;
        std::vector<std::u16string> shared;
        std::vector<std::u16string> order;
    };
    const Case cases[] = {
        {"administrator", true, {u"Draft", u"Secret"}, {u"P:Extra", u"S:Secret", u"S:Draft", u"P:Mine"}},
        {"plain user", false, {u"Printer's own"}, {u"P:Extra", u"S:Printer's own", u"P:Mine"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(testkit::SwitchUser(c.admin ? "boss" : "plain", c.admin));
        SetWatermarks({u"Printer's own"}, {u"Old"});
        ASSERT_TRUE(ApplyEasySet(preset, &ctx_));
        EXPECT_EQ(Titles(Work().pPublicWMarks, Work().dwPublicWMarkCount), c.shared);
        EXPECT_EQ(Titles(Work().pPrivateWMarks, Work().dwPrivateWMarkCount),
                  (std::vector<std::u16string>{u"Mine", u"Extra"}));
        EXPECT_EQ(Order(), c.order);
    }
}

// The carried-only user and account fields: a preset is made without them, and one that carries
// them (a file, another user's shared preset) does not set them.
TEST_F(EasySetApplyTest, CarriedOnlyFieldsAreNeverMadeNorTaken)
{
    SetFieldTextA(Oem().szVXUserName, sizeof Oem().szVXUserName, "owner");
    Oem().bUserAuth = 1;
    const EASYSETNODE* made = Build(u"Plain");
    const std::u16string text(reinterpret_cast<const char16_t*>(made->pText), made->hdr.dwTextLen / 2);
    EXPECT_EQ(text.find(u"owner"), std::u16string::npos);

    const EASYSETNODE* planted = Edited(made, [](INIDOC* doc) {
        Ini_SetStringA(doc, u"OEMDEV", u"szVXUserName", "intruder");
        Ini_SetStringA(doc, u"OEMDEV", u"szVXSectionKey", "key");
        Ini_SetRaw(doc, u"OEMDEV", u"bUserAuth", u"0");
    });
    ASSERT_TRUE(ApplyEasySet(planted, &ctx_));
    EXPECT_STREQ(Oem().szVXUserName, "owner");
    EXPECT_STREQ(Oem().szVXSectionKey, "");
    EXPECT_EQ(Oem().bUserAuth, 1);
    EXPECT_EQ(IsEasySetMatching(&ctx_, planted), 1);
}

// A preset whose text does not read completely changes nothing, lists included.
TEST_F(EasySetApplyTest, UnreadablePresetChangesNothing)
{
    LoadSheetLists(&ctx_);
    Oem().bNup = 1;
    const EASYSETNODE* good = Build(u"Good", {CONTENT_PerPageLists});
    const EASYSETNODE* bad =
        Edited(good, [](INIDOC* doc) { Ini_SetRaw(doc, u"InterSheet1", u"ISPerPageNum", u"999"); });
    Oem().bNup = 0;
    const OEMDEV before = Oem();
    INTERSHEETLIST* list1 = Work().apPerPageLists[0];
    EXPECT_FALSE(ApplyEasySet(bad, &ctx_));
    EXPECT_EQ(std::memcmp(&before, &Oem(), sizeof before), 0);
    EXPECT_EQ(Work().apPerPageLists[0], list1);
    EXPECT_EQ(IsEasySetMatching(&ctx_, bad), 0);

    EASYSETHDR hdr = good->hdr;
    const std::string garbage = "\xff\xfe[[[";
    EASYSETNODE* junk = NewEasySetNode(hdr, garbage.data(), static_cast<DWORD>(garbage.size()));
    nodes_.push_back(junk);
    EXPECT_FALSE(ApplyEasySet(junk, &ctx_));
    EXPECT_EQ(std::memcmp(&before, &Oem(), sizeof before), 0);
}

// A preset whose text holds a value no page could set (a file, data stored by other means) is
// refused on every road: imported, applied, previewed or matched it changes nothing, and the log
// names the value with the preset. A text that its way to the job cannot carry (the watermark's
// text, drawn on the page; a profile's name on the device, in a PJL line) is named by its field and
// the character, never the text.
TEST_F(EasySetApplyTest, PresetValuesTheSettingsCannotTakeAreRefused)
{
    const EASYSETNODE* good = Build(u"Turned");
    EXPECT_TRUE(HasEasySetOEMDev(good));
    const struct {
        const char16_t* key;
        const char16_t* value;
        bool text;
        const char* named;
    } kCases[] = {
        {u"nOrientation", u"77", false, "nOrientation 77 is out of range (1 to 2)"},
        {u"nColorMatch", u"42", false, "nColorMatch 42 is out of range (one of 0, 2, 3, 7, 8)"},
        {u"nCopies", u"0x80", false, "nCopies 0x80 is out of range"},
        {u"WmkInfo.szWmkStr", u"Draft\tcopy", true,
         "WmkInfo.szWmkStr holds the control character U+0009, which the page cannot carry"},
        {u"WmkInfo.szWmkStr", u"Draft\u2028copy", true,
         "WmkInfo.szWmkStr holds the line separator U+2028, which the page cannot carry"},
        {u"SimProfile.szDownloadName", u"Prof\"ile", true,
         "SimProfile.szDownloadName holds a quotation mark (\"), which its PJL line cannot carry"},
        {u"ImageDestSc.szDownloadName", u"Prof\u0085ile", true,
         "ImageDestSc.szDownloadName holds the control character U+0085, which its PJL line cannot carry"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.named);
        const EASYSETNODE* bad = Edited(good, [&](INIDOC* doc) {
            // A text as the writer writes it (in quotes, a quotation mark escaped).
            c.text ? Ini_SetString(doc, u"OEMDEV", c.key, c.value) : Ini_SetRaw(doc, u"OEMDEV", c.key, c.value);
        });
        EXPECT_FALSE(HasEasySetOEMDev(bad)) << "import";
        const OEMDEV before = Oem();
        EXPECT_FALSE(ApplyEasySet(bad, &ctx_));
        EXPECT_EQ(std::memcmp(&before, &Oem(), sizeof before), 0);
        OEMDEV preview = Oem();
        EXPECT_EQ(PreviewEasySet(&ctx_, bad, &preview), 0);
        EXPECT_EQ(std::memcmp(&before, &preview, sizeof before), 0);
        EXPECT_EQ(IsEasySetMatching(&ctx_, bad), 0);
        const std::string log = testkit::ReadFileBytes(StateDir() + "/zuntar.log");
        EXPECT_NE(log.find("preset \"Turned\": " + std::string(c.named)), std::string::npos) << log;
        if (c.text) {
            EXPECT_EQ(log.find("Draft"), std::string::npos) << "the text is not repeated";
        }
    }
}

// The remembered preset is selected only when it exists with its kind and the settings still
// match it.
TEST_F(EasySetApplyTest, RememberedPresetSelection)
{
    Oem().bNup = 1;
    Oem().nNup = 1;
    ListHolder list;
    EASYSETNODE* shared = CloneEasySet(Build(u"Team"));
    ASSERT_TRUE(AddEasySet(list, shared, 0));
    ASSERT_TRUE(AddEasySet(list, CloneEasySet(Build(u"Team")), 1));
    struct Case {
        const char* what;
        BYTE kind;
        const char16_t* name;
        BYTE nup;
        const EASYSETNODE* selected;
    };
    const Case cases[] = {
        {"shared, matching", kEasySetKindShared, u"Team", 1, shared},
        {"shared, settings differ", kEasySetKindShared, u"Team", 0, nullptr},
        {"no shared preset of that name", kEasySetKindShared, u"Gone", 1, nullptr},
        {"none remembered", kEasySetUntitled, u"Team", 1, nullptr},
        {"personal of that name", kEasySetKindPersonal, u"Team", 1, list->pTail},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Oem().byEasySetKind = c.kind;
        SetFieldTextW(Oem().szEasySetName, sizeof Oem().szEasySetName, c.name);
        Oem().bNup = c.nup;
        SelectRememberedEasySet(&ctx_, list, TRUE);
        EXPECT_EQ(GetSelEasySet(list), c.selected);
    }
}

// Positions beyond the sheet's lists are brought back.
TEST_F(EasySetApplyTest, ClampListPositions)
{
    struct Case {
        DWORD overlays, shared, personal;
        SHORT formPos;
        WORD wmPos;
        LONG result;
        BYTE overlayOn;
        SHORT formAfter;
        WORD wmAfter;
    };
    const Case cases[] = {
        {0, 2, 1, 3, 2, 0, 0, -1, 2},  // no overlays: off, none selected
        {2, 2, 1, 2, 3, 1, 1, 0, 0},   // both beyond their lists
        {2, 0, 0, -4, 0, 1, 1, 0, 0},  // negative overlay position; no watermarks at all
        {3, 1, 1, 1, 1, 0, 1, 1, 1},   // inside both
    };
    for (const Case& c : cases) {
        OEMDEV oem{};
        oem.bOverlay = 1;
        oem.nFormListPos = c.formPos;
        oem.wWmkListPos = c.wmPos;
        EXPECT_EQ(ClampListPositionsByCount(c.overlays, c.shared, c.personal, &oem), c.result);
        EXPECT_EQ(oem.bOverlay, c.overlayOn);
        EXPECT_EQ(oem.nFormListPos, c.formAfter);
        EXPECT_EQ(oem.wWmkListPos, c.wmAfter);
    }
}

}  // namespace

namespace {

using presettest::ListHolder;

// The header a preset's text names in its "DriverInfo" and "EasySetName" sections.
EASYSETHDR TextHeader(const EASYSETNODE* n)
{
    EASYSETHDR h{};
    INIDOC* doc = Ini_ParseBuffer(n->pText, n->hdr.dwTextLen);
    EXPECT_NE(doc, nullptr);
    ReadPresetDocHeader(doc, &h);
    Ini_Free(doc);
    return h;
}

// A sheet's list: the built-in Default first, then the shared and the personal presets of the
// stores, in the user's order, with the remembered preset selected when the settings match it.
TEST_F(EasySetApplyTest, SheetListFromTheStores)
{
    const std::u16string driver = GetPrinterDriverName(printer_);
    HANDLE admin = testkit::OpenTestPrinter(kPrinter, PRINTER_ALL_ACCESS);
    ASSERT_NE(admin, nullptr);
    Oem().bNup = 1;
    ListHolder stored;
    ASSERT_TRUE(AddEasySet(stored, CloneEasySet(Build(u"Team")), 0));
    Oem().nNup = 2;
    ASSERT_TRUE(AddEasySet(stored, CloneEasySet(Build(u"Mine")), 1));
    ASSERT_TRUE(SavePublicEasySets(stored, admin));
    ASSERT_TRUE(SavePrivateEasySets(stored, GetVendorName(), kPrinter, driver.c_str()));
    EASYSETORDER order{};
    order.nCount = 1;
    order.aEntry[0] = {u"Mine", 1};
    ASSERT_TRUE(WriteEasySetOrder(GetVendorName(), kPrinter, driver.c_str(), &order));
    Oem().byEasySetKind = kEasySetKindPersonal;
    SetFieldTextW(Oem().szEasySetName, sizeof Oem().szEasySetName, u"Mine");

    EASYSETLIST* list = LoadEasySetList(&ctx_, GetVendorName());
    ASSERT_NE(list, nullptr);
    std::vector<std::u16string> names;
    for (const EASYSETNODE* n = GetFirstEasySet(list); n; n = GetNextEasySet(n)) {
        names.push_back((n->bPersonal ? u"P:" : n->bBuiltIn ? u"B:" : u"S:") + std::u16string(n->hdr.szName));
    }
    const std::u16string defaultName = GetUiText(UT_EasySetDefaults);  // as the model names it
    EXPECT_EQ(names, (std::vector<std::u16string>{u"P:Mine", u"B:" + defaultName, u"S:Team"}));
    EXPECT_EQ(GetSelEasySet(list), GetFirstEasySet(list));
    EXPECT_EQ(GetNextEasySet(GetFirstEasySet(list))->hdr.wProtected, 1);
    FreeEasySetList(list);

    // The printer's stored Default text names the Default, whatever its own header said.
    const EASYSETNODE* team = Build(u"Team");
    ASSERT_EQ(
        SetPrinterDataW(admin, const_cast<LPWSTR>(u"DefaultEasySet"), REG_BINARY, team->pText, team->hdr.dwTextLen),
        DWORD(ERROR_SUCCESS));
    EASYSETNODE* builtIn = LoadDefaultEasySet(printer_);
    ASSERT_NE(builtIn, nullptr);
    nodes_.push_back(builtIn);
    EXPECT_EQ(std::u16string(builtIn->hdr.szName), defaultName);
    EXPECT_EQ(std::u16string(TextHeader(builtIn).szName), defaultName);
    EXPECT_EQ(builtIn->hdr.wProtected, 1);
    ClosePrinter(admin);
}

// A preset made again after its header changed carries the new header in its text and takes the
// old node's place between its neighbours; a preset file is read with a new name and comment.
TEST_F(EasySetApplyTest, RebuildAndLoadFromFile)
{
    ListHolder list;
    for (const char16_t* name : {u"A", u"B", u"C"}) {
        ASSERT_TRUE(AddEasySet(list, CloneEasySet(Build(name)), 1));
    }
    EASYSETNODE* middle = GetNextEasySet(GetFirstEasySet(list));
    SetFieldTextW(middle->hdr.szName, sizeof middle->hdr.szName, u"Renamed");
    middle->hdr.wShowIcon = 1;
    EASYSETNODE* rebuilt = RebuildEasySetText(middle);
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_EQ(GetNextEasySet(GetFirstEasySet(list)), rebuilt);
    EXPECT_EQ(list->pTail->pPrev, rebuilt);
    EXPECT_EQ(rebuilt->bPersonal, 1);
    EXPECT_EQ(rebuilt->hdr.wShowIcon, 1);
    EXPECT_EQ(std::u16string(TextHeader(rebuilt).szName), u"Renamed");

    const EASYSETNODE* source = Build(u"From a file", {CONTENT_Copies});
    INIDOC* doc = Ini_ParseBuffer(source->pText, source->hdr.dwTextLen);
    ASSERT_TRUE(Ini_SaveFile(doc, PathW("preset.VSF").c_str()));
    Ini_Free(doc);
    EASYSETHDR header{};
    EXPECT_EQ(ReadEasySetFileHeader(PathW("preset.VSF").c_str(), &header), 1);
    EXPECT_EQ(std::u16string(header.szName), u"From a file");
    EXPECT_EQ(header.dwVersionNum, 1u);
    EXPECT_EQ(ReadEasySetFileHeader(PathW("missing.VSF").c_str(), nullptr), 0);

    EASYSETNODE* loaded = LoadEasySetFile(PathW("preset.VSF").c_str(), u"Imported", u"note");
    ASSERT_NE(loaded, nullptr);
    nodes_.push_back(loaded);
    EXPECT_EQ(std::u16string(loaded->hdr.szName), u"Imported");
    EXPECT_EQ(std::u16string(loaded->hdr.szComment), u"note");
    EXPECT_EQ(loaded->hdr.byContent[CONTENT_Copies], 0) << "content flags start from the default set";
    EXPECT_EQ(std::u16string(TextHeader(loaded).szName), u"Imported");
    EXPECT_EQ(LoadEasySetFile(PathW("missing.VSF").c_str(), nullptr, nullptr), nullptr);
}

}  // namespace
