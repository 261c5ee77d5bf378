// The Quality page as users meet it: the controls each model and sheet kind shows (the colour
// radios or, on two-colour models, the colour and pair lists; the switches a model lacks; pattern
// and compression only in the driver's own sheet), a mono driver's colour choice, a resolution the
// rules refuse, the colour setting's ICM method in a hosted sheet, and the Default button.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/sheet/common_ids.h"
#include "dproc/exports.h"
#include "dproc/pages/quality/quality_ids.h"
#include "dproc/sheet/sheet_context.h"
#include "dproc/tests/combo_items.h"
#include "dproc/tests/hosted_sheet.h"
#include "dproc/tests/page_fixture.h"
#include "platctl/control.h"
#include "testkit/ui.h"

namespace {

using dproctest::ComboIndexOf;

// The sample model with more of the page's features: two colours and colour separation.
const char kFeatureLine[] = "    ColorAdjustment         \"Enable\"";
const dproctest::Edits kTwoColorModel = {
    {kFeatureLine, std::string(kFeatureLine) + "\n    2Color \"Enable\"\n    ColorSeparation \"Enable\""}};

class QualityPageTest : public dproctest::PageTest {
protected:
    HWND OpenQuality(const UICONTEXT* ctx = nullptr)
    {
        HWND page = CreateDialogParamW(GetDlgResInst(), MAKEINTRESOURCEW(IDD_QUALITY_PAGE), sheet_, Prc_DocQualityProc,
                                       reinterpret_cast<LPARAM>(ctx ? ctx : &ctx_));
        if (page) {
            ShowWindow(page, SW_SHOW);
            Notify(page, PSN_SETACTIVE);
        }
        return page;
    }
    void Notify(HWND page, UINT code)
    {
        PSHNOTIFY n{};
        n.hdr.hwndFrom = sheet_;
        n.hdr.code = code;
        SendMessageW(page, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&n));
    }
    static bool Visible(HWND page, int id) { return IsWindowVisible(GetDlgItem(page, id)) != FALSE; }
    static bool Enabled(HWND page, int id) { return IsWindowEnabled(GetDlgItem(page, id)) != FALSE; }
    static LRESULT Selected(HWND page, int id) { return SendDlgItemMessageW(page, id, CB_GETCURSEL, 0, 0); }

    // A printer on a copy of the sample driver whose name ends with "Mono"; its handle.
    HANDLE MonoPrinter()
    {
        if (HANDLE existing = testkit::OpenTestPrinter(u"Mono Office", PRINTER_ALL_ACCESS)) {
            return existing;
        }
        DWORD needed = 0;
        GetPrinterDriverW(printer_, nullptr, 3, nullptr, 0, &needed);
        std::vector<BYTE> buf(needed);
        EXPECT_TRUE(GetPrinterDriverW(printer_, nullptr, 3, buf.data(), needed, &needed));
        auto* info = reinterpret_cast<DRIVER_INFO_3W*>(buf.data());
        std::u16string driver = u"VORANTHEX QLM720 PCL XL Mono";
        info->pName = driver.data();
        EXPECT_TRUE(AddPrinterDriverW(nullptr, 3, buf.data()));
        GetPrinterW(printer_, 2, nullptr, 0, &needed);
        std::vector<BYTE> p(needed);
        EXPECT_TRUE(GetPrinterW(printer_, 2, p.data(), needed, &needed));
        PRINTER_INFO_2W two{};
        std::u16string name = u"Mono Office";
        two.pPrinterName = name.data();
        two.pPortName = reinterpret_cast<PRINTER_INFO_2W*>(p.data())->pPortName;
        two.pDriverName = driver.data();
        two.Priority = 1;
        return AddPrinterW(nullptr, 2, reinterpret_cast<BYTE*>(&two));
    }
};

// What each model and sheet kind shows: the colour radios or the two lists, the switches the
// model has, pattern and compression in the driver's own sheet only; the picture of each.
TEST_F(QualityPageTest, ControlsByModelAndSheet)
{
    struct Case {
        const char* name;
        bool twoColor;
        bool hosted;
    };
    for (const Case& c :
         {Case{"sample", false, false}, Case{"two colours", true, false}, Case{"sample, hosted", false, true}}) {
        SCOPED_TRACE(c.name);
        StartPages(nullptr, c.twoColor ? kTwoColorModel : dproctest::Edits{});
        auto hosted = std::make_unique<dproctest::HostedContext>(printer_, &Oem(), &Dm());
        HWND page = OpenQuality(c.hosted ? &hosted->ctx : nullptr);
        ASSERT_NE(page, nullptr);
        for (int id : {IDC_QUALITY_FULL_COLOR, IDC_QUALITY_GRAYSCALE, IDC_QUALITY_COLOR_GROUP}) {
            EXPECT_EQ(Visible(page, id), !c.twoColor) << id;
        }
        for (int id : {IDC_QUALITY_SELECT_COLOR, IDC_QUALITY_TWO_COLORS, IDC_QUALITY_SELECT_COLOR_LABEL}) {
            EXPECT_EQ(Visible(page, id), c.twoColor) << id;
        }
        for (int id : {IDC_QUALITY_PATTERN, IDC_QUALITY_COMPRESSION, IDC_QUALITY_PATTERN_LABEL}) {
            EXPECT_EQ(Visible(page, id), !c.hosted) << id;
        }
        EXPECT_EQ(Visible(page, IDC_QUALITY_SEPARATION), c.twoColor);
        EXPECT_TRUE(Visible(page, IDC_QUALITY_GLOSSY)) << "a colour model with glossy mode";
        EXPECT_FALSE(Visible(page, IDC_QUALITY_POINT4)) << "the sample model has no 4-point characters";
        EXPECT_FALSE(Visible(page, IDC_QUALITY_DIMIN_BARCODE)) << "nor thin barcodes";
        EXPECT_TRUE(Visible(page, IDC_QUALITY_TONER_SAVE));
        EXPECT_TRUE(Visible(page, IDC_QUALITY_OPTION));
        EXPECT_TRUE(Visible(page, IDC_QUALITY_COLOR_DETAIL)) << "the model lists ICM and custom";
        EXPECT_EQ(SendDlgItemMessageW(page, IDC_QUALITY_RESOLUTION, CB_GETCOUNT, 0, 0), 3);
        EXPECT_EQ(SendDlgItemMessageW(page, IDC_QUALITY_COLOR_MATCH, LB_GETCOUNT, 0, 0), 5);
        testkit::SaveWindowPicture(page, "pages",
                                   std::string("quality-") + (c.twoColor ? "two-colour" : "sample") +
                                       (c.hosted ? "-hosted" : ""));
        DestroyWindow(page);
        DestroyWindow(sheet_);
        sheet_ = nullptr;
        Detach();
    }
}

// On a two-colour model the pair list is offered only for two colours; its stop icon shows
// otherwise. Grayscale disables colour separation.
TEST_F(QualityPageTest, TwoColourPairFollowsTheColourChoice)
{
    StartPages(nullptr, kTwoColorModel);
    Oem().nColorMode = 0;
    HWND page = OpenQuality();
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(Enabled(page, IDC_QUALITY_TWO_COLORS));
    EXPECT_TRUE(Visible(page, IDC_QUALITY_TWO_COLORS_STOP));
    EXPECT_TRUE(Enabled(page, IDC_QUALITY_SEPARATION));
    ASSERT_TRUE(ui_->Choose(page, IDC_QUALITY_SELECT_COLOR, ComboIndexOf(page, IDC_QUALITY_SELECT_COLOR, 2)));
    EXPECT_EQ(Oem().nColorMode, 2);
    EXPECT_TRUE(Enabled(page, IDC_QUALITY_TWO_COLORS));
    EXPECT_FALSE(Visible(page, IDC_QUALITY_TWO_COLORS_STOP));
    ASSERT_TRUE(ui_->Choose(page, IDC_QUALITY_TWO_COLORS, ComboIndexOf(page, IDC_QUALITY_TWO_COLORS, 3)));
    EXPECT_EQ(Oem().nSelectTwoColors, 3);
    ASSERT_TRUE(ui_->Choose(page, IDC_QUALITY_SELECT_COLOR, ComboIndexOf(page, IDC_QUALITY_SELECT_COLOR, 1)));
    EXPECT_FALSE(Enabled(page, IDC_QUALITY_SEPARATION)) << "grayscale";
    EXPECT_FALSE(Enabled(page, IDC_QUALITY_TWO_COLORS));
    // A stored pair no row holds leaves the list without a selection.
    Oem().nSelectTwoColors = 9;
    Notify(page, PSN_SETACTIVE);
    EXPECT_EQ(Selected(page, IDC_QUALITY_TWO_COLORS), CB_ERR);
    Notify(page, PSN_KILLACTIVE);
    EXPECT_EQ(Oem().nSelectTwoColors, 9) << "no selection keeps the field";
    DestroyWindow(page);
}

// A mono driver keeps the colour choice disabled whatever the settings hold, on both kinds of
// model.
TEST_F(QualityPageTest, MonoDriverDisablesTheColourChoice)
{
    for (bool two : {false, true}) {
        SCOPED_TRACE(two ? "two colours" : "sample");
        StartPages(nullptr, two ? kTwoColorModel : dproctest::Edits{});
        HANDLE mono = MonoPrinter();
        ASSERT_NE(mono, nullptr);
        session_->hPrinter = mono;
        Oem().nColorMode = 0;
        HWND page = OpenQuality();
        ASSERT_NE(page, nullptr);
        for (int id :
             {IDC_QUALITY_FULL_COLOR, IDC_QUALITY_GRAYSCALE, IDC_QUALITY_SELECT_COLOR, IDC_QUALITY_TWO_COLORS}) {
            EXPECT_FALSE(Enabled(page, id)) << id;
        }
        EXPECT_FALSE(Visible(page, IDC_QUALITY_TWO_COLORS_STOP));
        EXPECT_TRUE(Enabled(page, IDC_QUALITY_RESOLUTION));
        DestroyWindow(page);
        session_->hPrinter = printer_;
        ClosePrinter(mono);
        DestroyWindow(sheet_);
        sheet_ = nullptr;
        Detach();
    }
}

// A resolution a rule refuses: the warning is shown and every field of the resolution, and the
// list, are as before; an accepted one copies the model's row.
TEST_F(QualityPageTest, ARefusedResolutionRestoresAllFourFields)
{
    const std::string rules = "rule option\n"
                              "    target Resolution 1200dpi_1bit\n"
                              "    value Resolution 1200dpi_1bit\n"
                              "    if Copies 1 eq\n"
                              "    expr 0 end\n"
                              "    action constraint 5\n";
    StartPages(nullptr, {}, CompileRules(rules));
    bundle_->devDMode.DevOption.DisplayConstMsg = 1;
    Oem().nCopies = 1;
    Oem().byResolution = 0;
    Oem().nResoH = 600;
    Oem().nResoV = 600;
    Oem().nResoBit = 4;
    HWND page = OpenQuality();
    ASSERT_NE(page, nullptr);

    ASSERT_TRUE(ui_->Choose(page, IDC_QUALITY_RESOLUTION, ComboIndexOf(page, IDC_QUALITY_RESOLUTION, 1)));
    EXPECT_EQ(Oem().byResolution, 1);
    EXPECT_EQ(Oem().nResoBit, 1) << "600dpi_1bit";

    testkit::MessageLog log(sheet_);
    ui_->AnswerMessageBox(u"", IDOK);
    ASSERT_TRUE(ui_->Choose(page, IDC_QUALITY_RESOLUTION, ComboIndexOf(page, IDC_QUALITY_RESOLUTION, 2)));
    EXPECT_EQ(ui_->PendingAnswers(), 0u) << "the refusal was shown";
    EXPECT_EQ(Oem().byResolution, 1);
    EXPECT_EQ(Oem().nResoH, 600);
    EXPECT_EQ(Oem().nResoV, 600);
    EXPECT_EQ(Oem().nResoBit, 1);
    EXPECT_EQ(Selected(page, IDC_QUALITY_RESOLUTION), ComboIndexOf(page, IDC_QUALITY_RESOLUTION, 1));
    EXPECT_TRUE(log.Only({PSM_CHANGED}).empty());
    DestroyWindow(page);
}

// In a hosted sheet the colour setting carries the ICM method: ICM turns "none" into the host's,
// any other setting back to none, and the host's ICM item follows.
TEST_F(QualityPageTest, HostedColourSettingCarriesTheIcmMethod)
{
    StartPages(nullptr);
    auto hosted = std::make_unique<dproctest::HostedContext>(printer_, &Oem(), &Dm());
    OPTITEM items[1] = {};
    items[0].DMPubID = 10;
    hosted->param.pDrvOptItems = items;
    hosted->param.cDrvOptItems = 1;
    Oem().nColorMatch = 0;
    Oem().ColorICM.nMethod = 1;
    HWND page = OpenQuality(&hosted->ctx);
    ASSERT_NE(page, nullptr);
    auto row = [page](LONG id) {
        const LRESULT n = SendDlgItemMessageW(page, IDC_QUALITY_COLOR_MATCH, LB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < n; ++i) {
            const auto* r = reinterpret_cast<const OPTIONHEAD*>(
                SendDlgItemMessageW(page, IDC_QUALITY_COLOR_MATCH, LB_GETITEMDATA, i, 0));
            if (r && r->nId == id) {
                return static_cast<int>(i);
            }
        }
        return -1;
    };
    ASSERT_TRUE(ui_->Select(GetDlgItem(page, IDC_QUALITY_COLOR_MATCH), row(7)));
    EXPECT_EQ(Oem().nColorMatch, 7);
    EXPECT_EQ(Oem().ColorICM.nMethod, 2);
    EXPECT_EQ(items[0].Sel, 1);
    ASSERT_TRUE(ui_->Select(GetDlgItem(page, IDC_QUALITY_COLOR_MATCH), row(0)));
    EXPECT_EQ(Oem().ColorICM.nMethod, 1);
    EXPECT_EQ(items[0].Sel, 0);
    DestroyWindow(page);
}

// Default: the colour-profile block follows the defaults without marking the page changed; a
// setting of the page that differs does mark it.
TEST_F(QualityPageTest, DefaultCopiesTheProfileBlockWithoutAChange)
{
    StartPages(nullptr);
    OEMDEV defaults{};
    ASSERT_TRUE(GetSheetDefaultOEMDev(&ctx_, &defaults));
    Oem().ColorICM.nMethod = defaults.ColorICM.nMethod == 3 ? 4 : 3;
    Oem().ColorICM.nIntent = defaults.ColorICM.nIntent == 3 ? 4 : 3;
    Oem().nCommonRGBColor = static_cast<SHORT>(defaults.nCommonRGBColor + 1);
    Oem().bMatchPaperColor = defaults.bMatchPaperColor ? 0 : 1;
    Oem().nSimCMYKGray = static_cast<SHORT>(defaults.nSimCMYKGray + 2);
    HWND page = OpenQuality();
    ASSERT_NE(page, nullptr);
    {
        testkit::MessageLog log(sheet_);
        ASSERT_TRUE(ui_->Click(page, IDC_PAGE_DEFAULT));
        EXPECT_TRUE(log.Only({PSM_CHANGED}).empty());
    }
    EXPECT_EQ(Oem().ColorICM.nMethod, defaults.ColorICM.nMethod);
    EXPECT_EQ(Oem().ColorICM.nIntent, defaults.ColorICM.nIntent);
    EXPECT_EQ(Oem().nCommonRGBColor, defaults.nCommonRGBColor);
    EXPECT_EQ(Oem().bMatchPaperColor, defaults.bMatchPaperColor);
    EXPECT_EQ(Oem().nSimCMYKGray, defaults.nSimCMYKGray);

    ASSERT_TRUE(ui_->Click(page, defaults.nColorMode == 0 ? IDC_QUALITY_GRAYSCALE : IDC_QUALITY_FULL_COLOR));
    ASSERT_TRUE(ui_->Choose(page, IDC_QUALITY_RESOLUTION, ComboIndexOf(page, IDC_QUALITY_RESOLUTION, 2)));
    EXPECT_EQ(Oem().nResoH, 1200);
    testkit::MessageLog log(sheet_);
    ASSERT_TRUE(ui_->Click(page, IDC_PAGE_DEFAULT));
    EXPECT_EQ(log.Only({PSM_CHANGED}).size(), 1u);
    EXPECT_EQ(Oem().nColorMode, defaults.nColorMode);
    EXPECT_EQ(Oem().byResolution, defaults.byResolution);
    EXPECT_EQ(Oem().nResoH, defaults.nResoH);
    EXPECT_EQ(Oem().nResoBit, defaults.nResoBit);
    EXPECT_EQ(IsDlgButtonChecked(page, defaults.nColorMode == 0 ? IDC_QUALITY_FULL_COLOR : IDC_QUALITY_GRAYSCALE),
              static_cast<UINT>(BST_CHECKED));
    DestroyWindow(page);
}

}  // namespace
