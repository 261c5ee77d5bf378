// The Basic page's questions and the paths that only some sheets or models take, as message
// sequences on the real page procedure: the OHP interleave and booklet questions of hosted sheets,
// a refused orientation and what the preview shows while the warning is up, the Enter key that
// confirms a list twice, the authentication button's choice of dialog, the output paper fields and
// the sheet's paper lists.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "dproc/constraints/feature_table.h"
#include "dproc/devmode/custom_paper.h"
#include "dproc/dialogs/auth/user_setting_ids.h"
#include "dproc/dialogs/paper/user_paper_ids.h"
#include "dproc/exports.h"
#include "dproc/pages/basic/basic_ids.h"
#include "dproc/pages/basic/page_basic.h"
#include "dproc/pages/cover_page/cover_page_ids.h"
#include "dproc/pages/layout/page_layout.h"
#include "dproc/sheet/paper_opt_lists.h"
#include "dproc/sheet/sheet_context.h"
#include "dproc/tests/hosted_sheet.h"
#include "dproc/tests/page_fixture.h"
#include "dproc/tests/pages/basic/basic_items.h"
#include "dproc/texts/option_texts.h"
#include "platctl/ui_actions.h"
#include "platctl/user_control.h"
#include "testkit/environment.h"
#include "testkit/pictures.h"

namespace {

using dproctest::HostedContext;

constexpr SHORT kAutoTray = 7;
constexpr SHORT kPlain = 256;
constexpr SHORT kTransparency = 280;
constexpr SHORT kA3 = 8;
constexpr SHORT kA4 = 9;
constexpr SHORT kFirstCustom = 512;
constexpr SHORT kLetterSmallForm = 0x1002;
constexpr int kUserPaperTemplate = IDD_USER_PAPER;

// The model with the media list live on the page (no detailed media types) and a transparency row
// keyed as the OHP question looks for it.
const dproctest::Edits kTransparencyModel = {
    {"OHPPrint                \"Device\"", "OHPPrint                \"Driver\""},
    {"MediaTypeDetail         \"Enable\"", "MediaTypeDetail         \"Disable\""},
    {"    MediaLabels     \"Labels\"", "    OHP2            \"Transparency 2\"                id=280 "
                                       "info=\"TRANSPARENCY\"\n    MediaLabels     \"Labels\""},
};

using basictest::ItemOf;

size_t DialogsOf(const testkit::UiScript& ui, UINT templateId)
{
    size_t n = 0;
    for (const auto& d : ui.Dialogs()) {
        n += d.templateId == templateId ? 1 : 0;
    }
    return n;
}

class BasicPageQuestionsTest : public dproctest::PageTest {
protected:
    HWND OpenBasic(const UICONTEXT* ctx = nullptr)
    {
        HWND page = CreateDialogParamW(GetDlgResInst(), MAKEINTRESOURCEW(IDD_BASIC_PAGE), sheet_, Prc_DocPaper1Proc,
                                       reinterpret_cast<LPARAM>(ctx ? ctx : &ctx_));
        if (page) {
            ShowWindow(page, SW_SHOW);
            PSHNOTIFY active{};
            active.hdr.hwndFrom = sheet_;
            active.hdr.code = PSN_SETACTIVE;
            SendMessageW(page, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&active));
        }
        return page;
    }
    // PSN_KILLACTIVE as the sheet sends it when the page is left: TRUE when the page stays.
    static BOOL Leave(HWND page)
    {
        PSHNOTIFY kill{};
        kill.hdr.code = PSN_KILLACTIVE;
        SendMessageW(page, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&kill));
        return static_cast<BOOL>(GetWindowLongPtrW(page, DWLP_MSGRESULT));
    }
    // What the orientation picture draws now.
    static testkit::Picture OrientationPicture(HWND page)
    {
        HWND item = GetDlgItem(page, IDC_BASIC_ORIENTATION_PICTURE);
        RECT rc{};
        GetClientRect(item, &rc);
        HDC screen = GetDC(nullptr);
        HDC dc = CreateCompatibleDC(screen);
        HBITMAP bitmap = CreateCompatibleBitmap(screen, rc.right, rc.bottom);
        ReleaseDC(nullptr, screen);
        HGDIOBJ old = SelectObject(dc, bitmap);
        DRAWITEMSTRUCT dis{};
        dis.CtlType = ODT_STATIC;
        dis.CtlID = IDC_BASIC_ORIENTATION_PICTURE;
        dis.hwndItem = item;
        dis.hDC = dc;
        dis.rcItem = rc;
        SendMessageW(page, WM_DRAWITEM, IDC_BASIC_ORIENTATION_PICTURE, reinterpret_cast<LPARAM>(&dis));
        testkit::Picture p = testkit::Capture(dc);
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
        return p;
    }
};

// The OHP interleave question of a hosted sheet, one user action per case on a fresh page: only a
// change that leaves several uncollated copies on a transparency asks; No changes nothing, Yes
// turns the interleave off and makes the change. The driver's own sheet never asks.
TEST_F(BasicPageQuestionsTest, OHPInterleaveQuestionInHostedSheets)
{
    enum class Action { Copies3, CollateOff, Transparency };
    struct Case {
        const char* what;
        bool hosted;
        WORD copies;
        BYTE collate;
        SHORT media;
        Action action;
        int answer;  // 0: no question expected
        WORD copiesAfter;
        BYTE collateAfter;
        SHORT mediaAfter;
        BYTE ohpAfter;
    };
    const Case cases[] = {
        {"3 copies, collated: nothing to ask", true, 1, 1, kTransparency, Action::Copies3, 0, 3, 1, kTransparency, 1},
        {"3 uncollated copies, No", true, 1, 0, kTransparency, Action::Copies3, IDNO, 1, 0, kTransparency, 1},
        {"3 uncollated copies, Yes", true, 1, 0, kTransparency, Action::Copies3, IDYES, 3, 0, kTransparency, 0},
        {"collate off, No", true, 3, 1, kTransparency, Action::CollateOff, IDNO, 3, 1, kTransparency, 1},
        {"collate off, Yes", true, 3, 1, kTransparency, Action::CollateOff, IDYES, 3, 0, kTransparency, 0},
        {"collate off on plain paper", true, 3, 1, kPlain, Action::CollateOff, 0, 3, 0, kPlain, 1},
        {"transparency chosen, No", true, 3, 0, kPlain, Action::Transparency, IDNO, 3, 0, kPlain, 1},
        {"transparency chosen, Yes", true, 3, 0, kPlain, Action::Transparency, IDYES, 3, 0, kTransparency, 0},
        {"own sheet: the rules decide", false, 3, 1, kTransparency, Action::CollateOff, 0, 3, 0, kTransparency, 1},
    };
    StartPages(nullptr, kTransparencyModel);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Oem().nDefaultSource = kAutoTray;
        Oem().nMediaType = c.media;
        Oem().nCopies = c.copies;
        Oem().bCollate = c.collate;
        Oem().bOHP = 1;
        auto hosted = std::make_unique<HostedContext>(printer_, &Oem(), &Dm());
        HWND page = OpenBasic(c.hosted ? &hosted->ctx : nullptr);
        ASSERT_NE(page, nullptr);
        ui_->Forget();
        if (c.answer) {
            ui_->AnswerMessageBox(u"Transparency Interleave", c.answer);
        }
        switch (c.action) {
        case Action::Copies3:
            ASSERT_TRUE(platctl::Type(GetDlgItem(page, IDC_BASIC_COPIES), u"3"));
            break;
        case Action::CollateOff:
            ASSERT_TRUE(platctl::Click(GetDlgItem(page, IDC_BASIC_COLLATE)));
            break;
        case Action::Transparency:
            ASSERT_TRUE(platctl::Choose(GetDlgItem(page, IDC_BASIC_MEDIA_TYPE),
                                        ItemOf(page, IDC_BASIC_MEDIA_TYPE, kTransparency)));
            break;
        }
        const auto boxes = ui_->MessageBoxes();
        ASSERT_EQ(boxes.size(), c.answer ? 1u : 0u);
        if (c.answer) {
            EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_ICONQUESTION | MB_YESNO));
            EXPECT_EQ(boxes[0].caption, u"VORANTHEX QLM720 Series");
            EXPECT_EQ(boxes[0].text.find(u"To use this setting"), 0u) << "the lead line first";
        }
        EXPECT_EQ(Oem().nCopies, c.copiesAfter);
        EXPECT_EQ(Oem().bCollate, c.collateAfter);
        EXPECT_EQ(Oem().nMediaType, c.mediaAfter);
        EXPECT_EQ(Oem().bOHP, c.ohpAfter);
        BOOL ok = FALSE;
        EXPECT_EQ(GetDlgItemInt(page, IDC_BASIC_COPIES, &ok, FALSE), c.copiesAfter) << "the edit shows the copies";
        EXPECT_EQ(IsDlgButtonChecked(page, IDC_BASIC_COLLATE) == BST_CHECKED, c.collateAfter != 0);
        EXPECT_EQ(SendDlgItemMessageW(page, IDC_BASIC_MEDIA_TYPE, CB_GETCURSEL, 0, 0),
                  ItemOf(page, IDC_BASIC_MEDIA_TYPE, c.mediaAfter));
        EXPECT_EQ(ui_->PendingAnswers(), 0u);
        DestroyWindow(page);
    }
}

// Leaving the page asks the same question for a value the page has not taken yet; No keeps the
// page with the focus on the control, Yes lets it go with the interleave off.
TEST_F(BasicPageQuestionsTest, OHPInterleaveQuestionWhenTheHostedPageIsLeft)
{
    StartPages(nullptr, kTransparencyModel);
    Oem().nDefaultSource = kAutoTray;
    Oem().nMediaType = kTransparency;
    Oem().nCopies = 3;
    Oem().bCollate = 1;
    Oem().bOHP = 1;
    auto hosted = std::make_unique<HostedContext>(printer_, &Oem(), &Dm());
    HWND page = OpenBasic(&hosted->ctx);
    ASSERT_NE(page, nullptr);
    CheckDlgButton(page, IDC_BASIC_COLLATE, BST_UNCHECKED);  // not yet taken by the page
    ui_->AnswerMessageBox(u"Transparency Interleave", IDNO);
    EXPECT_TRUE(Leave(page)) << "No keeps the page";
    EXPECT_EQ(Oem().bCollate, 1);
    EXPECT_EQ(Oem().bOHP, 1);
    ui_->AnswerMessageBox(u"Transparency Interleave", IDYES);
    EXPECT_FALSE(Leave(page));
    EXPECT_EQ(Oem().bCollate, 0);
    EXPECT_EQ(Oem().bOHP, 0);
    EXPECT_EQ(ui_->PendingAnswers(), 0u);
    DestroyWindow(page);
}

// Manual zoom in a hosted sheet while the driver makes a booklet: the booklet question. No keeps
// automatic zoom and the booklet; Yes takes manual zoom and puts back the print type remembered
// before the booklet (and forgets it); the driver's own sheet does not ask.
TEST_F(BasicPageQuestionsTest, ManualZoomUndoesABookletInHostedSheets)
{
    struct Case {
        const char* what;
        bool hosted;
        BYTE remembered;
        int answer;
        BYTE scaleAuto;
        BYTE duplex;
    };
    const Case cases[] = {
        {"No keeps the booklet and automatic zoom", true, 2, IDNO, 1, 3},
        {"Yes: the print type before the booklet", true, 2, IDYES, 0, 2},
        {"Yes, none remembered: the print type stays", true, 0, IDYES, 0, 3},
        {"own sheet: no question", false, 2, 0, 0, 3},
    };
    StartPages(nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetPrintTypeBeforeBooklet(c.remembered);
        Oem().nDuplex = 3;
        Oem().bScaleAuto = 1;
        auto hosted = std::make_unique<HostedContext>(printer_, &Oem(), &Dm());
        HWND page = OpenBasic(c.hosted ? &hosted->ctx : nullptr);
        ASSERT_NE(page, nullptr);
        ui_->Forget();
        if (c.answer) {
            ui_->AnswerMessageBox(u"Booklet", c.answer);
        }
        ASSERT_TRUE(platctl::Click(GetDlgItem(page, IDC_BASIC_ZOOM_MANUAL)));
        EXPECT_EQ(ui_->MessageBoxes().size(), c.answer ? 1u : 0u);
        EXPECT_EQ(Oem().bScaleAuto, c.scaleAuto);
        EXPECT_EQ(Oem().nDuplex, c.duplex);
        EXPECT_EQ(IsDlgButtonChecked(page, IDC_BASIC_ZOOM_AUTO) == BST_CHECKED, c.scaleAuto != 0);
        EXPECT_EQ(IsDlgButtonChecked(page, IDC_BASIC_ZOOM_MANUAL) == BST_CHECKED, c.scaleAuto == 0);
        if (c.answer == IDNO) {
            EXPECT_EQ(GetFocus(), GetDlgItem(page, IDC_BASIC_ZOOM_AUTO));
        }
        if (c.answer == IDYES) {
            EXPECT_EQ(GetPrintTypeBeforeBooklet(), 0) << "forgotten";
        }
        DestroyWindow(page);
    }
    SetPrintTypeBeforeBooklet(0);
}

// In a hosted sheet the page also sets the host's own items of the public fields it changes: the
// orientation by the host's string ids, the copies and their collation check mark, the form by the
// paper's name.
TEST_F(BasicPageQuestionsTest, HostedSheetsSetTheHostsItems)
{
    StartPages(nullptr);
    Oem().nOrientation = 1;
    Oem().nCopies = 1;
    Oem().bCollate = 0;
    Oem().nPaperSize = kA4;
    auto hosted = std::make_unique<HostedContext>(printer_, &Oem(), &Dm());
    OPTPARAM orientations[2]{};
    orientations[0].pData = MAKEINTRESOURCEW(64753);
    orientations[1].pData = MAKEINTRESOURCEW(64754);
    OPTPARAM forms[3]{};
    forms[0].pData = const_cast<LPWSTR>(u"A4");
    forms[1].pData = const_cast<LPWSTR>(u"A3");
    forms[2].pData = const_cast<LPWSTR>(u"User");
    OPTTYPE orientationType{};
    orientationType.Count = 2;
    orientationType.pOptParam = orientations;
    OPTTYPE formType{};
    formType.Count = 3;
    formType.pOptParam = forms;
    OPTITEM items[3]{};
    items[0].DMPubID = 1;
    items[0].pOptType = &orientationType;
    items[1].DMPubID = 3;
    items[1].Sel = 1;
    items[2].DMPubID = 9;
    items[2].pOptType = &formType;
    hosted->param.pDrvOptItems = items;
    hosted->param.cDrvOptItems = 3;
    HWND page = OpenBasic(&hosted->ctx);
    ASSERT_NE(page, nullptr);

    ASSERT_TRUE(platctl::Click(GetDlgItem(page, IDC_BASIC_LANDSCAPE)));
    EXPECT_EQ(items[0].Sel, 1) << "landscape";
    ASSERT_TRUE(platctl::Type(GetDlgItem(page, IDC_BASIC_COPIES), u"2"));
    EXPECT_EQ(items[1].Sel, 2);
    ASSERT_TRUE(platctl::Click(GetDlgItem(page, IDC_BASIC_COLLATE)));
    EXPECT_NE(items[1].Flags & OPTIF_ECB_CHECKED, 0u);
    ASSERT_TRUE(platctl::Choose(GetDlgItem(page, IDC_BASIC_PAPER_SIZE), ItemOf(page, IDC_BASIC_PAPER_SIZE, kA3)));
    EXPECT_EQ(items[2].Sel, 1) << "A3";
    EXPECT_EQ(Oem().nPaperSize, kA3);
    for (const OPTITEM& item : items) {
        EXPECT_NE(item.Flags & OPTIF_CHANGED, 0u);
        EXPECT_NE(item.Flags & OPTIF_HIDE, 0u) << "hidden again";
    }
    DestroyWindow(page);
}

// Portrait refused by a rule's warning: while the warning is up the preview's orientation picture
// shows the held landscape; afterwards the radios, the settings and the public DEVMODE are landscape
// again. The sample model names no orientations, so the rows get a list the rule can name.
TEST_F(BasicPageQuestionsTest, ARefusedOrientationIsHeldInThePreviewAndPutBack)
{
    const std::string rules = "rule option\n"
                              "    target Orientation Portrait\n"
                              "    value Orientation Portrait\n"
                              "    if Copies 1 eq\n"
                              "    expr 0 end\n"
                              "    action constraint 5\n";
    StartPages(nullptr, {}, CompileRules(rules));
    // The rules mark the rows they restrict: the list is written to.
    static OPTIONROW orientations[] = {OptionRow("Portrait", 1), OptionRow("Landscape", 2), OptionEndRow()};
    const auto nameOrientations = []() {
        FEATUREITEM* table = GetFeatureItemTbl();
        for (size_t i = 0; table && table[i].szFeature[0]; ++i) {
            if (lstrcmpW(table[i].szFeature, u"Orientation") == 0) {
                table[i].pOptions = &orientations[0].hd;
            }
        }
    };
    nameOrientations();
    Oem().nOrientation = 2;
    Oem().nCopies = 1;
    Dm().dmOrientation = DMORIENT_LANDSCAPE;
    bundle_->devDMode.DevOption.DisplayConstMsg = 1;
    HWND page = OpenBasic();
    ASSERT_NE(page, nullptr);
    const testkit::Picture landscape = OrientationPicture(page);

    struct During {
        HWND page;
        SHEETWORK* work;
        bool seen = false;
        bool held = false;
        BYTE heldValue = 0;
        BYTE settings = 0;
        testkit::Picture picture;
    } during{page, &Work()};
    during.picture = landscape;
    ZPlat_UserSetMessageBoxHandler(
        [](void* context, HWND, LPCWSTR, LPCWSTR, UINT) {
            auto* d = static_cast<During*>(context);
            d->seen = true;
            d->held = d->work->aHold8[PH_Orientation].bSet != 0;
            d->heldValue = d->work->aHold8[PH_Orientation].abValue[0];
            d->settings = GetSheetOEMDev(GetDlgUIContext(d->page))->nOrientation;
            d->picture = OrientationPicture(d->page);
            return IDOK;
        },
        &during);
    nameOrientations();
    ASSERT_TRUE(platctl::Click(GetDlgItem(page, IDC_BASIC_PORTRAIT)));
    ui_ = std::make_unique<testkit::UiScript>();  // the script's own handler again
    ASSERT_TRUE(during.seen) << "the rule warned";
    EXPECT_TRUE(during.held);
    EXPECT_EQ(during.heldValue, 2) << "the old orientation is held";
    EXPECT_EQ(during.settings, 1) << "the new one is being checked";
    EXPECT_TRUE(during.picture == landscape) << "the preview shows the held landscape";
    EXPECT_EQ(Oem().nOrientation, 2);
    EXPECT_EQ(Dm().dmOrientation, DMORIENT_LANDSCAPE);
    EXPECT_EQ(IsDlgButtonChecked(page, IDC_BASIC_PORTRAIT), BST_UNCHECKED);
    EXPECT_EQ(IsDlgButtonChecked(page, IDC_BASIC_LANDSCAPE), BST_CHECKED);
    EXPECT_FALSE(Work().aHold8[PH_Orientation].bSet);
    DestroyWindow(page);
}

// One press of Enter that confirms the user size twice opens the user paper dialog once.
TEST_F(BasicPageQuestionsTest, OneEnterOpensTheDialogOnce)
{
    StartPages(nullptr);
    std::strcpy(Oem().szSecurePrintID, "1234");
    HWND page = OpenBasic();
    ASSERT_NE(page, nullptr);
    const int user = ItemOf(page, IDC_BASIC_PAPER_SIZE, 256);
    ASSERT_GE(user, 0);
    ui_->AnswerDialog(kUserPaperTemplate, [](HWND dlg) { platctl::Click(GetDlgItem(dlg, IDCANCEL)); });
    ui_->KeyDown(VK_RETURN);
    ASSERT_TRUE(platctl::Choose(GetDlgItem(page, IDC_BASIC_PAPER_SIZE), user));
    ASSERT_TRUE(platctl::Choose(GetDlgItem(page, IDC_BASIC_PAPER_SIZE), user));
    ui_->KeyUp(VK_RETURN);
    EXPECT_EQ(DialogsOf(*ui_, kUserPaperTemplate), 1u);

    EXPECT_EQ(ui_->PendingAnswers(), 0u);
    DestroyWindow(page);
}

// Choosing secure print (method 3) asks for the secure-print ID only when none is set: the user
// setting dialog opens without one (left unanswered, it is cancelled and the old method comes
// back) and never with one.
TEST_F(BasicPageQuestionsTest, SecurePrintAsksForAnIdOnlyWithoutOne)
{
    struct Case {
        const char* what;
        const char* id;
        size_t dialogs;
        BYTE method;
    };
    const Case cases[] = {
        {"an ID is set: nothing opens", "1234", 0, 3},
        {"no ID: the user setting dialog, cancelled", "", 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartPages(nullptr);
        Oem().nOutputMethod = 0;
        HWND page = OpenBasic();
        ASSERT_NE(page, nullptr);
        std::strcpy(Oem().szSecurePrintID, c.id);  // after the sheet took the stored credentials
        const int secure = ItemOf(page, IDC_BASIC_OUTPUT_METHOD, 3);
        ASSERT_GE(secure, 0);
        ui_->Forget();
        ASSERT_TRUE(platctl::Choose(GetDlgItem(page, IDC_BASIC_OUTPUT_METHOD), secure));
        EXPECT_EQ(DialogsOf(*ui_, IDD_USER_SETTING), c.dialogs);
        EXPECT_EQ(Oem().nOutputMethod, c.method);
        DestroyWindow(page);
        DestroyWindow(sheet_);
        sheet_ = nullptr;
    }
}

// The authentication button's choice: the middle-server login only with the model's interim
// authentication, asked of the device when it can be reached (its type decides), else decided by
// the device options.
TEST_F(BasicPageQuestionsTest, AuthenticationButtonAsksTheDevice)
{
    StartPages(nullptr);  // the sample model has middle-server authentication
    CopyIn(testkit::DriverDir() + "/ZUNTAR_O.DLL", "ZUNTAR_O.DLL");
    const std::string fixture = Path("device.txt");
    testkit::ScopedEnvironment fixtureEnv("ZUNTAR_DEVIF_FIXTURE", fixture);
    DEVOPTION& devOption = bundle_->devDMode.DevOption;
    devOption.CustomAcquisition = 2;
    lstrcpynW(devOption.IPAddress, u"192.0.2.5", 63);
    struct Case {
        const char* what;
        const char* device;  // the device's fixture lines; null: no such device
        SHORT autoAcquisition;
        BOOL middle;
    };
    const Case cases[] = {
        {"the device authenticates through a middle server", "auth = MiddleServer\n", 1, TRUE},
        {"the device authenticates itself", "auth = Device\n", 1, FALSE},
        {"no device, options without the middle server", nullptr, 1, FALSE},
        {"nothing to ask", "auth = MiddleServer\n", 0, FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testkit::WriteFileBytes(fixture, c.device ? std::string("[192.0.2.5]\n") + c.device : std::string());
        devOption.AutoAcquisition = c.autoAcquisition;
        EXPECT_EQ(IsMiddleServerAuthentication(&ctx_), c.middle);
    }
}

// The output paper fields: the codes that follow the paper, a custom paper and a server form as the
// output paper, and the spread (358) of either, whose size comes from the output list's row.
TEST_F(BasicPageQuestionsTest, OutputPaperFields)
{
    StartPages(nullptr);
    CUSTOMPAPERDATA data{};
    data.nPaperCount = 1;
    lstrcpynW(data.Papers[0].szName, u"Flyer", kCustomPaperNameChars);
    data.Papers[0].nWidth = 200000;
    data.Papers[0].nLength = 280000;
    data.Papers[0].nImageRight = 200000;
    data.Papers[0].nImageBottom = 280000;
    data.Papers[0].nPaperCode = kFirstCustom;
    HANDLE admin = testkit::OpenTestPrinter(kPrinter, PRINTER_ALL_ACCESS);
    ASSERT_NE(admin, nullptr);
    ASSERT_TRUE(SetCustomPaperData(admin, &data));
    ClosePrinter(admin);
    bundle_->devDMode.DevOption.UseServerForm = 1;
    HWND page = OpenBasic();
    ASSERT_NE(page, nullptr);
    ASSERT_GE(ItemOf(page, IDC_BASIC_OUTPUT_SIZE, kFirstCustom), 0) << "the custom paper is offered";
    ASSERT_GE(ItemOf(page, IDC_BASIC_OUTPUT_SIZE, kLetterSmallForm), 0) << "the server form is offered";
    struct Case {
        const char* what;
        SHORT paper;
        SHORT out;
        SHORT width, length;
    };
    const Case cases[] = {
        {"356: the paper", kA3, 356, 2970, 4200},
        {"357: the paper", kA4, 357, 2100, 2970},
        {"a custom paper", kA4, kFirstCustom, 2000, 2800},
        {"358 of a custom paper: two side by side", kFirstCustom, 358, 2800, 4000},
        {"a server form (Letter Small, second of the forms)", kA4, kLetterSmallForm, 2159, 2794},
        {"358 of a server form", kLetterSmallForm, 358, 2794, 4318},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Oem().nPaperSize = c.paper;
        Oem().nOutPaperSize = c.out;
        SetOutPaperFields(&ctx_);
        EXPECT_EQ(Oem().sizOutPaper.cx, c.width);
        EXPECT_EQ(Oem().sizOutPaper.cy, c.length);
        EXPECT_EQ(Dm().dmPaperWidth, Oem().sizPaper.cx);
        EXPECT_EQ(Dm().dmPaperLength, Oem().sizPaper.cy);
    }
    DestroyWindow(page);
}

// The paper lists are built once for the sheet, whichever page comes first, and freed once.
TEST_F(BasicPageQuestionsTest, TheSheetsPaperListsAreBuiltOnce)
{
    StartPages(nullptr);
    HWND basic = OpenBasic();
    ASSERT_NE(basic, nullptr);
    const PaperOptLists* lists = GetSheetPaperOptLists(&ctx_);
    ASSERT_NE(lists, nullptr);
    const PAPEROPT* paper = GetPaperOptList(lists);
    ASSERT_NE(paper, nullptr);
    EXPECT_EQ(Work().bPaperListsBuilt, 1);
    HWND cover = CreateDialogParamW(GetDlgResInst(), MAKEINTRESOURCEW(IDD_COVER_PAGE), sheet_, Prc_DocCoverPageProc_T2,
                                    reinterpret_cast<LPARAM>(&ctx_));
    ASSERT_NE(cover, nullptr);
    EXPECT_EQ(GetSheetPaperOptLists(&ctx_), lists) << "a second page does not build again";
    EXPECT_EQ(GetPaperOptList(GetSheetPaperOptLists(&ctx_)), paper);
    DestroyWindow(cover);
    EXPECT_EQ(GetSheetPaperOptLists(&ctx_), nullptr) << "the first page destroyed frees them";
    DestroyWindow(basic);
    EXPECT_EQ(GetSheetPaperOptLists(&ctx_), nullptr);
}

}  // namespace
