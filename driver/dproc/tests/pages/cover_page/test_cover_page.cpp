// The Cover Page page as users meet it: its lists (the cover modes the model and the sheet's kind
// offer, the per-page lists by their names), the user's choices as message sequences (the front
// tray that also sets the back tray of a booklet, the chosen per-page list), the enable rules (EMF
// spooling, OHP interleave); and the per-page list defaults, the default tab paper and the sheet's
// lists as the framework loads, stores and frees them.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/settings/per_page_store.h"
#include "common/sheet/common_ids.h"
#include "common/system/printer_info.h"
#include "dproc/devmode/settings_defaults.h"
#include "dproc/exports.h"
#include "dproc/pages/cover_page/cover_page_ids.h"
#include "dproc/presets/sheet_lists.h"
#include "dproc/sheet/sheet_context.h"
#include "dproc/sheet/sheet_host.h"
#include "dproc/sheet/stop_icons.h"
#include "dproc/startup/model_loader.h"
#include "dproc/startup/model_settings.h"
#include "dproc/store/driver_facts.h"
#include "dproc/store/per_page_lists.h"
#include "dproc/tests/hosted_sheet.h"
#include "dproc/tests/page_fixture.h"
#include "dproc/texts/option_texts.h"
#include "platctl/ui_actions.h"
#include "testkit/pictures.h"
#include "vpdc/vpdc.h"

namespace {

class CoverPageTest : public dproctest::PageTest {
protected:
    // The page made and activated as the sheet does when the user picks its tab.
    HWND OpenCoverPage(const UICONTEXT* ctx = nullptr)
    {
        HWND page = CreateDialogParamW(GetDlgResInst(), MAKEINTRESOURCEW(IDD_COVER_PAGE), sheet_,
                                       Prc_DocCoverPageProc_T2, reinterpret_cast<LPARAM>(ctx ? ctx : &ctx_));
        if (page) {
            ShowWindow(page, SW_SHOW);
            Activate(page);
        }
        return page;
    }
    void Activate(HWND page)
    {
        PSHNOTIFY active{};
        active.hdr.hwndFrom = sheet_;
        active.hdr.code = PSN_SETACTIVE;
        SendMessageW(page, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&active));
    }
    // The option ids behind a combo's items, in order.
    static std::vector<LONG> ItemIds(HWND page, int id)
    {
        std::vector<LONG> ids;
        const LRESULT n = SendDlgItemMessageW(page, id, CB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < n; ++i) {
            const auto* row = reinterpret_cast<const OPTIONHEAD*>(SendDlgItemMessageW(page, id, CB_GETITEMDATA, i, 0));
            ids.push_back(row ? row->nId : -1);
        }
        return ids;
    }
    static std::u16string ItemText(HWND page, int id, int index)
    {
        WCHAR text[64] = {};
        SendDlgItemMessageW(page, id, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
        return text;
    }
    static bool Enabled(HWND page, int id) { return IsWindowEnabled(GetDlgItem(page, id)) != FALSE; }

    std::u16string PrinterName()
    {
        WCHAR name[MAX_PATH] = {};
        GetPrinterNameByHandle(printer_, name, MAX_PATH);
        return name;
    }
    bool Store(int number, const INTERSHEETLIST& list)
    {
        return WriteInterSheetList(GetVendorName(), PrinterName().c_str(), GetPrinterDriverName(printer_), number,
                                   &list) != FALSE;
    }
    INTERSHEETLIST* Stored(int number)
    {
        return ReadInterSheetList(GetVendorName(), PrinterName().c_str(), GetPrinterDriverName(printer_), number,
                                  FALSE);
    }
};

// A hosted sheet (a plug-in host) around the fixture's printer and settings.
using HostedCtx = dproctest::HostedContext;

// The cover modes of the sample model (the driver prints the covers) and of a model whose device
// adds them, in the driver's own sheet and in a hosted one.
struct CoverModeCase {
    const char* what;
    bool deviceCovers;
    std::vector<LONG> own;  // front and back alike
    std::vector<LONG> hosted;
};
class CoverModesTest : public CoverPageTest, public testing::WithParamInterface<CoverModeCase> {};

TEST_P(CoverModesTest, OfferedByModelAndSheet)
{
    const CoverModeCase& c = GetParam();
    dproctest::Edits edits;
    if (c.deviceCovers) {
        edits = {{"FCoverPrint             \"Driver\"", "FCoverPrint             \"Device\""},
                 {"BCoverPrint             \"Driver\"", "BCoverPrint             \"Device\""}};
    }
    StartPages(nullptr, edits);
    HWND page = OpenCoverPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(ItemIds(page, IDC_COVER_FRONT_MODE), c.own);
    EXPECT_EQ(ItemIds(page, IDC_COVER_BACK_MODE), c.own);
    DestroyWindow(page);

    auto hosted = std::make_unique<HostedCtx>(printer_, &Oem(), &Dm());
    page = OpenCoverPage(&hosted->ctx);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(ItemIds(page, IDC_COVER_FRONT_MODE), c.hosted);
    EXPECT_EQ(ItemIds(page, IDC_COVER_BACK_MODE), c.hosted);
    DestroyWindow(page);
}

INSTANTIATE_TEST_SUITE_P(Models, CoverModesTest,
                         testing::Values(CoverModeCase{"driver covers", false, {1, 2, 3}, {1}},
                                         CoverModeCase{"device covers", true, {4, 5}, {4, 5}}),
                         [](const auto& info) { return info.param.deviceCovers ? "Device" : "Driver"; });

TEST_F(CoverPageTest, FrontTraySetsTheBackTrayOfABooklet)
{
    struct Case {
        BYTE duplex;
        bool backFollows;
    };
    StartPages(nullptr);
    for (const Case& c : {Case{3, true}, Case{2, false}, Case{1, false}}) {
        SCOPED_TRACE(int(c.duplex));
        Oem().nDuplex = c.duplex;
        Oem().bFrontCover = 1;
        Oem().bBackCover = 1;
        Oem().nFrontCoverTray = 0;
        Oem().nBackCoverTray = 0;
        HWND page = OpenCoverPage();
        ASSERT_NE(page, nullptr);
        const std::vector<LONG> trays = ItemIds(page, IDC_COVER_FRONT_TRAY);
        ASSERT_GE(trays.size(), 3u);
        ASSERT_TRUE(platctl::Choose(GetDlgItem(page, IDC_COVER_FRONT_TRAY), 2));
        EXPECT_EQ(Oem().nFrontCoverTray, trays[2]);
        EXPECT_EQ(Oem().nBackCoverTray, c.backFollows ? trays[2] : 0);
        const LRESULT backSel = SendDlgItemMessageW(page, IDC_COVER_BACK_TRAY, CB_GETCURSEL, 0, 0);
        if (c.backFollows) {
            ASSERT_GE(backSel, 0);
            EXPECT_EQ(ItemIds(page, IDC_COVER_BACK_TRAY)[static_cast<size_t>(backSel)], trays[2])
                << "the back tray shows the setting";
        }
        DestroyWindow(page);
    }
}

TEST_F(CoverPageTest, PerPageListsByNameAndChoice)
{
    StartPages(nullptr);
    INTERSHEETLIST named{};
    lstrcpynW(named.szListName, u"Quarterly", kInterSheetListNameChars);
    ASSERT_TRUE(Store(3, named));
    GetSheetDevOption(&ctx_)->EMFSpool = 0;
    HWND page = OpenCoverPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(ItemIds(page, IDC_COVER_PER_PAGE_LIST), (std::vector<LONG>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(ItemText(page, IDC_COVER_PER_PAGE_LIST, 0), u"Setting List 1") << "an unnamed list: the model's name";
    EXPECT_EQ(ItemText(page, IDC_COVER_PER_PAGE_LIST, 2), u"Quarterly") << "a named list: its own name";
    EXPECT_EQ(ItemText(page, IDC_COVER_PER_PAGE_LIST, 9), u"Setting List 10");

    // The user turns the per-page settings on and chooses the third list.
    EXPECT_FALSE(Enabled(page, IDC_COVER_PER_PAGE_LIST));
    ASSERT_TRUE(platctl::Click(GetDlgItem(page, IDC_COVER_PER_PAGE)));
    EXPECT_EQ(Oem().CoverMFP.bUsePerPageSet, 1);
    EXPECT_TRUE(Enabled(page, IDC_COVER_PER_PAGE_LIST));
    EXPECT_TRUE(Enabled(page, IDC_COVER_PER_PAGE_EDIT));
    ASSERT_TRUE(platctl::Choose(GetDlgItem(page, IDC_COVER_PER_PAGE_LIST), 2));
    EXPECT_EQ(SHORT{Oem().CoverMFP.nPerPageList}, 3);
    testkit::SaveWindowPicture(page, "pages", "cover-page");

    // EMF spooling on: the rules switch the per-page settings off, the check is off limits and the
    // list and its button follow it.
    GetSheetDevOption(&ctx_)->EMFSpool = 1;
    Activate(page);
    EXPECT_EQ(Oem().CoverMFP.bUsePerPageSet, 0);
    EXPECT_FALSE(Enabled(page, IDC_COVER_PER_PAGE));
    EXPECT_FALSE(Enabled(page, IDC_COVER_PER_PAGE_LIST));
    EXPECT_FALSE(Enabled(page, IDC_COVER_PER_PAGE_EDIT));
    EXPECT_EQ(SHORT{Oem().CoverMFP.nPerPageList}, 3) << "the chosen list stays chosen";
    DestroyWindow(page);
}

TEST_F(CoverPageTest, ChecksEnableTheirControlsAndDefaultRestores)
{
    StartPages(nullptr);
    GetSheetDevOption(&ctx_)->EMFSpool = 0;
    HWND page = OpenCoverPage();
    ASSERT_NE(page, nullptr);
    const OEMDEV opened = Oem();
    struct Case {
        int check;
        int follower;  // a control the check enables
        BYTE OEMDEV::*field;
    };
    const Case cases[] = {
        {IDC_COVER_FRONT, IDC_COVER_FRONT_TRAY, &OEMDEV::bFrontCover},
        {IDC_COVER_BACK, IDC_COVER_BACK_MODE, &OEMDEV::bBackCover},
        {IDC_COVER_OHP, IDC_COVER_OHP_TRAY, &OEMDEV::bOHP},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.check);
        EXPECT_FALSE(Enabled(page, c.follower));
        ASSERT_TRUE(platctl::Click(GetDlgItem(page, c.check)));
        EXPECT_EQ(Oem().*c.field, 1);
        EXPECT_TRUE(Enabled(page, c.follower));
    }
    for (int check : {IDC_COVER_PER_PAGE, IDC_COVER_PI_FRONT, IDC_COVER_PI_BACK}) {
        ASSERT_TRUE(platctl::Click(GetDlgItem(page, check))) << check;
    }
    EXPECT_EQ(Oem().CoverMFP.bPIFCover, 1);
    EXPECT_EQ(Oem().CoverMFP.bPIBCover, 1);
    EXPECT_TRUE(Enabled(page, IDC_COVER_PI_BACK_TRAY));

    // Default puts every setting of the page back and the controls with them.
    ASSERT_TRUE(platctl::Click(GetDlgItem(page, IDC_PAGE_DEFAULT)));
    EXPECT_EQ(Oem().bFrontCover, opened.bFrontCover);
    EXPECT_EQ(Oem().bBackCover, opened.bBackCover);
    EXPECT_EQ(Oem().bOHP, opened.bOHP);
    EXPECT_EQ(Oem().CoverMFP.bUsePerPageSet, opened.CoverMFP.bUsePerPageSet);
    EXPECT_EQ(Oem().CoverMFP.bPIFCover, opened.CoverMFP.bPIFCover);
    EXPECT_EQ(Oem().CoverMFP.bPIBCover, opened.CoverMFP.bPIBCover);
    for (int check :
         {IDC_COVER_FRONT, IDC_COVER_BACK, IDC_COVER_OHP, IDC_COVER_PER_PAGE, IDC_COVER_PI_FRONT, IDC_COVER_PI_BACK}) {
        EXPECT_EQ(IsDlgButtonChecked(page, check), BST_UNCHECKED) << check;
    }
    for (int follower : {IDC_COVER_FRONT_TRAY, IDC_COVER_BACK_MODE, IDC_COVER_OHP_TRAY, IDC_COVER_PER_PAGE_LIST,
                         IDC_COVER_PI_FRONT_TRAY, IDC_COVER_PI_BACK_TRAY}) {
        EXPECT_FALSE(Enabled(page, follower)) << follower;
    }
    DestroyWindow(page);
}

// A rule that names a cover feature shows that feature's stop icon beside its control, with the
// rule's tip, and disables the control: each feature has its own icon.
TEST_F(CoverPageTest, StopIconsOfTheCoverFeatures)
{
    const struct {
        const char* feature;
        int ctrl;
        int stop;
    } features[] = {
        {"FrontCover", IDC_COVER_FRONT, IDC_COVER_FRONT_STOP},
        {"FCoverTray", IDC_COVER_FRONT_TRAY, IDC_COVER_FRONT_TRAY_STOP},
        {"BackCover", IDC_COVER_BACK, IDC_COVER_BACK_STOP},
        {"BCoverTray", IDC_COVER_BACK_TRAY, IDC_COVER_BACK_TRAY_STOP},
        {"OHP_Interleave", IDC_COVER_OHP, IDC_COVER_OHP_STOP},
        {"OHPIntTray", IDC_COVER_OHP_TRAY, IDC_COVER_OHP_TRAY_STOP},
        {"PerPageSetting", IDC_COVER_PER_PAGE, IDC_COVER_PER_PAGE_STOP},
        {"PIFrontCover", IDC_COVER_PI_FRONT, IDC_COVER_PI_FRONT_STOP},
        {"PIBackCover", IDC_COVER_PI_BACK, IDC_COVER_PI_BACK_STOP},
    };
    // Feature k is stopped while k + 2 copies are printed.
    std::string body = "container rules\nversion \"7\"\n";
    for (size_t k = 0; k < std::size(features); ++k) {
        body += std::string("rule control\n    target ") + features[k].feature + "\n    if Copies " +
                std::to_string(k + 2) +
                " eq\n    expr 0 end\n    action guard\n    action restrict\n    action tip 66\n";
    }
    vpdc::CompileResult rules = vpdc::CompileText(body, "rules.vpds");
    ASSERT_TRUE(rules.errors.empty()) << rules.errors[0].Text();
    StartPages(nullptr, {}, rules.bytes);
    GetSheetDevOption(&ctx_)->EMFSpool = 0;
    for (int stopped = -1; stopped < static_cast<int>(std::size(features)); ++stopped) {
        SCOPED_TRACE(stopped < 0 ? "none" : features[stopped].feature);
        Oem().nCopies = static_cast<WORD>(stopped + 2);
        Oem().bFrontCover = 1;
        Oem().bBackCover = 1;
        Oem().bOHP = 1;
        Oem().CoverMFP.bPIFCover = 1;
        Oem().CoverMFP.bPIBCover = 1;
        HWND page = OpenCoverPage();
        ASSERT_NE(page, nullptr);
        for (int k = 0; k < static_cast<int>(std::size(features)); ++k) {
            const auto& f = features[k];
            const STOPICONINFO* slot = FindStopIconSlot(GetStopIconTbl(), f.stop);
            ASSERT_NE(slot, nullptr) << f.stop;
            EXPECT_EQ(slot->bShown != 0, k == stopped) << f.feature;
            EXPECT_EQ(Enabled(page, f.stop), k == stopped) << f.feature << ": the icon where the template put it";
            if (k == stopped && f.ctrl != IDC_COVER_OHP) {  // the own sheet's OHP check is off anyway
                EXPECT_FALSE(Enabled(page, f.ctrl)) << f.feature << ": the control is off limits";
            }
        }
        if (stopped == 0) {
            testkit::SaveWindowPicture(page, "cover_page", "stop-icon");
        }
        DestroyWindow(page);
    }
}

// The device's web-page button is offered exactly while the sheet knows the device's address (the
// printer's port has none; the address given in the device settings counts).
TEST_F(CoverPageTest, WebPageButtonFollowsTheDeviceAddress)
{
    StartPages(nullptr);
    for (const char16_t* address : {u"", u"127.0.0.1"}) {
        DEVOPTION* dev = GetSheetDevOption(&ctx_);
        ASSERT_NE(dev, nullptr);
        dev->CustomAcquisition = address[0] ? 2 : 0;
        std::memset(dev->IPAddress, 0, sizeof dev->IPAddress);
        std::char_traits<char16_t>::copy(dev->IPAddress, address, std::char_traits<char16_t>::length(address));
        HWND page = OpenCoverPage();
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(IsWindowVisible(GetDlgItem(page, IDC_PAGE_DEVICE_WEB_PAGE)));
        EXPECT_EQ(Enabled(page, IDC_PAGE_DEVICE_WEB_PAGE), address[0] != u'\0') << Work().szDevAddress;
        DestroyWindow(page);
    }
}

TEST_F(CoverPageTest, OhpInterleaveOfferedByCopies)
{
    // A model whose driver makes the interleave sheets. The driver's own sheet keeps no OHP state
    // in its rules: the check is offered.
    StartPages(nullptr, {{"OHPPrint                \"Device\"", "OHPPrint                \"Driver\""}});
    Oem().nCopies = 3;
    Oem().bCollate = 0;
    HWND page = OpenCoverPage();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(Enabled(page, IDC_COVER_OHP));
    ASSERT_TRUE(platctl::Click(GetDlgItem(page, IDC_COVER_OHP)));
    EXPECT_EQ(Oem().bOHP, 1);
    EXPECT_TRUE(Enabled(page, IDC_COVER_OHP_MODE));
    DestroyWindow(page);

    // A hosted sheet with uncollated copies: OHP interleave is switched off and not offered.
    auto hosted = std::make_unique<HostedCtx>(printer_, &Oem(), &Dm());
    page = OpenCoverPage(&hosted->ctx);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Oem().bOHP, 0);
    EXPECT_FALSE(Enabled(page, IDC_COVER_OHP));
    EXPECT_FALSE(Enabled(page, IDC_COVER_OHP_MODE));
    DestroyWindow(page);
}

TEST_F(CoverPageTest, DefaultNamesAndTabPaper)
{
    StartPages(nullptr);
    const TABPAPER def = GetDefTabPaper();
    struct Case {
        const char* what;
        const char16_t* name;  // the list's name before
        int number;
        BOOL result;
        const char16_t* after;
        bool defaultTab;
    };
    const Case cases[] = {
        {"a named list stays as it is", u"Mine", 4, FALSE, u"Mine", false},
        {"an unnamed list gets the model's name", u"", 4, TRUE, u"Setting List 4", true},
        {"list 10", u"", 10, TRUE, u"Setting List 10", true},
        {"number 0: no name", u"", 0, TRUE, u"", true},
        {"number 11: no name", u"", 11, TRUE, u"", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        INTERSHEETLIST list{};
        lstrcpynW(list.szListName, c.name, kInterSheetListNameChars);
        ISPERPAGE row{};
        ASSERT_TRUE(AddInterSheetPage(&list, &row));
        EXPECT_EQ(SetDefInterSheetList(&list, c.number), c.result);
        EXPECT_EQ(std::u16string(list.szListName), c.after);
        const TABPAPER want = c.defaultTab ? def : TABPAPER{};
        EXPECT_EQ(std::memcmp(&list.TabPaper, &want, sizeof want), 0);
        EXPECT_EQ(DWORD{list.dwCount}, 1u) << "rows untouched";
        GlobalFree(list.pPages);
    }
    // A model text longer than 16 characters is cut at 16.
    OPTIONROW* rows = GetOptionRows<OPTIONROW>(OT_PerPageSetting);
    ASSERT_NE(rows, nullptr);
    lstrcpynW(rows[1].szText, u"Twenty characters ok", 48);
    INTERSHEETLIST list{};
    EXPECT_TRUE(SetDefInterSheetList(&list, 2));
    EXPECT_EQ(std::u16string(list.szListName), u"Twenty character");
    EXPECT_FALSE(SetDefInterSheetList(nullptr, 1));
}

TEST_F(CoverPageTest, DefaultTabPaperOfTheModelOrBuiltIn)
{
    // The sample model has tab papers of both default papers: the locale's is taken.
    StartPages(nullptr);
    const TABPAPER a4Tab = {9, 2225, 2970, 2100, 5, 34, 34, 10, 0};
    const TABPAPER letterTab = {1, 2286, 2794, 2159, 5, 15, 15, 5, 0};
    const TABPAPER& want = GetTabPaperDefaultCode() == 1 ? letterTab : a4Tab;
    const TABPAPER got = GetDefTabPaper();
    EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0);
}

TEST_F(CoverPageTest, DefaultTabPaperWithoutTheModelsTabPapers)
{
    StartPages(nullptr, {{"section TabPaperPaperSize records", "section TabPaperPaperSizeGone records"}});
    const TABPAPER builtin = {9, 2100, 2970, 1860, 5, 34, 34, 10, 0};
    INTERSHEETLIST list{};
    EXPECT_TRUE(SetDefInterSheetList(&list, 1));
    EXPECT_EQ(std::memcmp(&list.TabPaper, &builtin, sizeof builtin), 0);
}

TEST_F(CoverPageTest, SheetListsCappedAndStoredWithoutRuleMarks)
{
    StartPages(nullptr);
    INTERSHEETLIST list{};
    lstrcpynW(list.szListName, u"Long", kInterSheetListNameChars);
    for (int i = 0; i < 25; ++i) {
        ISPERPAGE row{};
        row.nIndex = i + 1;
        row.nCorrected = 1;
        row.nDeclined = 1;
        ASSERT_TRUE(AddInterSheetPage(&list, &row));
    }
    ASSERT_TRUE(Store(5, list));
    GlobalFree(list.pPages);

    LoadSheetLists(&ctx_);
    INTERSHEETLIST* loaded = Work().apPerPageLists[4];
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(DWORD{loaded->dwCount}, kMaxInterSheetRows) << "a stored list of 25 rows: its first 20";
    SaveSheetLists(&ctx_);
    EXPECT_EQ(loaded->pPages[0].nCorrected, 1) << "the sheet's own list keeps its marks";
    INTERSHEETLIST* stored = Stored(5);
    ASSERT_NE(stored, nullptr);
    ASSERT_EQ(DWORD{stored->dwCount}, kMaxInterSheetRows);
    for (DWORD i = 0; i < stored->dwCount; ++i) {
        EXPECT_EQ(stored->pPages[i].nCorrected, 0) << i;
        EXPECT_EQ(stored->pPages[i].nDeclined, 0) << i;
        EXPECT_EQ(stored->pPages[i].nIndex, static_cast<LONG>(i + 1));
    }
    FreeInterSheetList(stored);
    FreeSheetLists(&ctx_);
}

}  // namespace
