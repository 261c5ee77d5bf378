// The stamp and header/footer dialogs from end to end, with the real modules of the driver folder:
// the document sheet opened as an application opens it, each feature switched on and its dialog
// opened with the buttons of the Watermarks/Forms page, OK in the dialogs and in the sheet; the DEVMODE handed back holds the fields, and
// a three-page job printed with it carries them in its PJL header (the sample model's templates).
// The header/footer presets come from the device simulator ZUNTAR_O when the test names a device.
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "common/crypto/password_protect.h"
#include "common/settings/devmode_records.h"
#include "dproc/dialogs/stamps/copy_protect_ids.h"
#include "dproc/dialogs/stamps/date_time_page_edit_ids.h"
#include "dproc/dialogs/stamps/header_footer_edit_ids.h"
#include "dproc/exports.h"
#include "dproc/pages/watermarks_forms/watermarks_forms_ids.h"
#include "dproc/sheet/sheet_context.h"
#include "dproc/startup/ui_startup.h"
#include "dproc/tests/attached_sheet.h"
#include "dproc/tests/auth/vlnt_fixture.h"
#include "dproc/tests/dialogs/pjl_listing.h"
#include "dproc/tests/dialogs/stamps/stamp_test_reading.h"
#include "platctl/control.h"
#include "testkit/environment.h"
#include "testsupport/sheet_session.h"
#include "winplat/commctrl.h"

namespace {

using dproctest::Cell;
using dproctest::ComboText;
using sheettest::SheetKind;

constexpr int kWatermarksFormsPage = 104;
constexpr int kBasicPage = 100;

bool Has(const std::vector<std::string>& lines, const std::string& line)
{
    for (const std::string& l : lines) {
        if (l == line) {
            return true;
        }
    }
    return false;
}

class StampsEndToEndTest : public dproctest::AttachedSheetTest {
protected:
    // Prints a three-page text with `dm` as the printer's settings: the pxldump listing of the job.
    std::string PrintThreePages(std::vector<BYTE> dm)
    {
        return PrintText(std::move(dm), "page one\fpage two\fpage three\n", "three_pages", ZUNTAR_EXE, PXLDUMP_EXE);
    }
    // The stamp and header/footer lines of the job's PJL header.
    // The copy-protect lines of the job's PJL header.
    static std::vector<std::string> CopyProtectLines(const std::string& listing)
    {
        return dproctest::LinesStartingWith(dproctest::PjlHeaderLines(listing),
                                            {"@PJL SET COPYPROTECT", "@PJL SET CP"});
    }
    // Clicks tab `index` of the copy protect dialog.
    bool PickCopyProtectTab(HWND d, int index)
    {
        HWND tab = GetDlgItem(d, IDC_CPE_TAB);
        RECT r = {};
        SendMessageW(tab, TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
        return ui_->ClickAt(tab, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    static std::vector<std::string> StampLines(const std::string& listing)
    {
        return dproctest::LinesStartingWith(
            dproctest::PjlHeaderLines(listing),
            {"@PJL SET DATESTAMP", "@PJL SET PAGESTAMP", "@PJL SET HEADER", "@PJL SET FOOTER"});
    }
};

TEST_F(StampsEndToEndTest, StampsChosenInTheDialogsReachTheJob)
{
    const sheettest::SheetResult result = RunSheet(
        SheetKind::Document,
        [&](sheettest::SheetSession& s) {
            HWND page = s.Page(kWatermarksFormsPage);
            ASSERT_NE(page, nullptr);
            const UICONTEXT* ctx = GetDlgUIContext(page);
            ASSERT_NE(ctx, nullptr);
            OEMDEV* oem = GetSheetOEMDev(ctx);
            oem->DPE_DateTime = {0, 1, 1};  // "YYMMDD" with the first time format
            ui_->AnswerDialog(IDD_DATE_TIME_PAGE_EDIT, [&](HWND d) {
                EXPECT_TRUE(ui_->Click(d, IDC_DPE_DATETIME));
                if (IsDlgButtonChecked(d, IDC_DPE_DATETIME) != BST_CHECKED) {
                    EXPECT_TRUE(ui_->Click(d, IDC_DPE_DATETIME));
                }
                if (IsDlgButtonChecked(d, IDC_DPE_PAGENO) != BST_CHECKED) {
                    EXPECT_TRUE(ui_->Click(d, IDC_DPE_PAGENO));
                }
                EXPECT_TRUE(ui_->Type(d, IDC_DPE_START_PAGE, u"2"));
                EXPECT_TRUE(ui_->Choose(d, IDC_DPE_PN_POS, 8));  // bottom right
                EXPECT_TRUE(ui_->Click(d, IDOK));
            });
            EXPECT_TRUE(ui_->Click(page, IDC_WO_DATE_TIME));
            EXPECT_TRUE(ui_->Click(page, IDC_WO_STAMP_DETAIL));
            EXPECT_TRUE(ui_->Click(page, IDC_WO_HEADER_FOOTER));
            EXPECT_EQ(oem->bHeadFooter, 1);
            ui_->AnswerDialog(IDD_HEADER_FOOTER_EDIT, [&](HWND d) {
                EXPECT_TRUE(ui_->Choose(d, IDC_HFE_DEV, 1));  // preset 2
                if (IsDlgButtonChecked(d, IDC_HFE_PRINT_HEADER) != BST_CHECKED) {
                    EXPECT_TRUE(ui_->Click(d, IDC_HFE_PRINT_HEADER));
                }
                EXPECT_TRUE(ui_->Click(d, IDOK));
            });
            EXPECT_TRUE(ui_->Click(page, IDC_WO_HF_DETAIL));
        },
        PSBTN_OK);
    ASSERT_EQ(result.result, IDOK);
    std::vector<BYTE> dm = result.devMode;
    ASSERT_GE(dm.size(), sizeof(DOCDMODE));
    const OEMDEV& oem = reinterpret_cast<const DOCDMODE*>(dm.data())->oemDev;
    EXPECT_EQ(oem.DateTimePageNo.bDateTime, 1);
    EXPECT_EQ(oem.DateTimePageNo.bPageNo, 1);
    EXPECT_EQ(+oem.DateTimePageNo.nPN_StartPage, 2);
    EXPECT_EQ(+oem.DateTimePageNo.nPN_PrintNumPos, 9);
    EXPECT_EQ(+oem.DPE_DateTime.wDateFormat, 0);
    EXPECT_EQ(+oem.nHFE_DevSetting, 2);
    EXPECT_EQ(oem.bHFE_PrintHeader, 1);

    // A three-page job printed with those settings: three pages, and the stamps in the header (the
    // colours and the date/time position are the defaults the dialog kept).
    const std::string listing = PrintThreePages(dm);
    size_t pages = 0;
    for (size_t at = listing.find("BeginPage"); at != std::string::npos; at = listing.find("BeginPage", at + 1)) {
        ++pages;
    }
    EXPECT_EQ(pages, 3u) << listing;
    // The date on every page top left in black, the page numbers on both covers, the header and the
    // footer numbers in the fixed eight digits from 1: the defaults the dialogs kept.
    EXPECT_EQ(StampLines(listing), (std::vector<std::string>{
                                       "@PJL SET DATESTAMP=ON",
                                       "@PJL SET DATESTAMPDATE=DATE1",
                                       "@PJL SET DATESTAMPTIME=TIME1",
                                       "@PJL SET DATESTAMPPAGES=ALL",
                                       "@PJL SET DATESTAMPPOSITION=TOPLEFT",
                                       "@PJL SET DATESTAMPCOLOR=BLACK",
                                       "@PJL SET PAGESTAMP=ON",
                                       "@PJL SET PAGESTAMPCOVER=FRONTBACK",
                                       "@PJL SET PAGESTAMPSTART=2",
                                       "@PJL SET PAGESTAMPFIRSTNUMBER=1",
                                       "@PJL SET PAGESTAMPPOSITION=BOTTOMRIGHT",
                                       "@PJL SET PAGESTAMPCOLOR=BLACK",
                                       "@PJL SET HEADERFOOTER=ON",
                                       "@PJL SET HEADERFOOTERPRESET=2",
                                       "@PJL SET HEADERNUMBER=FIXED",
                                       "@PJL SET HEADERSTARTNUMBER=1",
                                       "@PJL SET FOOTERNUMBER=FIXED",
                                       "@PJL SET FOOTERSTARTNUMBER=1",
                                       "@PJL SET HEADERFOOTERPAGES=ALL",
                                       "@PJL SET HEADERFOOTERCOLOR=BLACK",
                                   }))
        << listing.substr(0, 3000);
}

// Without stamps the header names none of them: what is off writes nothing.
TEST_F(StampsEndToEndTest, AJobWithoutStampsCarriesNoStampLines)
{
    const sheettest::SheetResult result = RunSheet(
        SheetKind::Document,
        [&](sheettest::SheetSession& s) {
            HWND page = s.Page(kWatermarksFormsPage);
            ASSERT_NE(page, nullptr);
            OEMDEV* oem = GetSheetOEMDev(GetDlgUIContext(page));
            oem->DateTimePageNo.bDateTime = 0;
            oem->DateTimePageNo.bPageNo = 0;
            oem->bHeadFooter = 0;
        },
        PSBTN_OK);
    ASSERT_EQ(result.result, IDOK);
    const std::string listing = PrintThreePages(result.devMode);
    EXPECT_FALSE(dproctest::PjlHeaderLines(listing).empty()) << listing.substr(0, 2000);
    EXPECT_TRUE(StampLines(listing).empty()) << listing.substr(0, 3000);
}

// The header/footer presets of a device (the simulator with two presets that are on): the dialog
// shows them by name with their details, preset 2 is chosen, and the job names it.
class StampsDeviceEndToEndTest : public StampsEndToEndTest {
protected:
    void SetUp() override
    {
        StampsEndToEndTest::SetUp();
        fixture_ = StateDir() + "/device.txt";
        fixtureEnv_ = std::make_unique<testkit::ScopedEnvironment>("ZUNTAR_DEVIF_FIXTURE", fixture_);
        recordEnv_ = std::make_unique<testkit::ScopedEnvironment>("ZUNTAR_DEVIF_RECORD", StateDir() + "/record.txt");
    }
    void TearDown() override
    {
        fixtureEnv_.reset();
        recordEnv_.reset();
        StampsEndToEndTest::TearDown();
    }
    void UseDevice(const UICONTEXT* ctx, const char* password) { dproctest::UseSheetDevice(ctx, password); }

    std::string fixture_;
    std::unique_ptr<testkit::ScopedEnvironment> fixtureEnv_, recordEnv_;
};

TEST_F(StampsDeviceEndToEndTest, ThePresetChosenFromTheDeviceIsNamedInTheJob)
{
    testkit::WriteFileBytes(fixture_, std::string("[") + dproctest::kDeviceAddress + "]\nauth = Device\nuser = alice " +
                                          dproctest::kSecretHash +
                                          "\nhf-preset = state=On name=Office header=Head1 footer=Foot1 date=Date1\n"
                                          "hf-preset = state=On name=Sales header=Head2 footer=Foot2 date=Date2 "
                                          "time=Time1 header-date=On footer-user=On\n");
    const sheettest::SheetResult result = RunSheet(
        SheetKind::Document,
        [&](sheettest::SheetSession& s) {
            HWND page = s.Page(kWatermarksFormsPage);
            ASSERT_NE(page, nullptr);
            const UICONTEXT* ctx = GetDlgUIContext(page);
            UseDevice(ctx, "secret");
            // The page asks the device again when it is shown.
            s.Page(kBasicPage);
            page = s.Page(kWatermarksFormsPage);
            EXPECT_TRUE(ui_->Click(page, IDC_WO_HEADER_FOOTER));
            ui_->AnswerDialog(IDD_HEADER_FOOTER_EDIT, [&](HWND d) {
                // The device's presets by name (drawn with a "*"), the others by the model's text.
                EXPECT_EQ(ComboText(d, IDC_HFE_DEV, 0), u"Office");
                EXPECT_EQ(ComboText(d, IDC_HFE_DEV, 1), u"Sales");
                EXPECT_EQ(ComboText(d, IDC_HFE_DEV, 2), u"Device Setting 3");
                EXPECT_TRUE(ui_->Choose(d, IDC_HFE_DEV, 1));
                HWND list = GetDlgItem(d, IDC_HFE_DETAILS);
                EXPECT_EQ(Cell(list, 0, 1), u"Head2");
                EXPECT_EQ(Cell(list, 0, 2), u"Foot2");
                EXPECT_EQ(Cell(list, 1, 2), u"OFF");  // the footer prints no date
                EXPECT_FALSE(testkit::SaveWindowPicture(d, "stamps", "header_footer_device").empty());
                EXPECT_TRUE(ui_->Click(d, IDOK));
            });
            EXPECT_TRUE(ui_->Click(page, IDC_WO_HF_DETAIL));
        },
        PSBTN_OK);
    ASSERT_EQ(result.result, IDOK);
    ASSERT_GE(result.devMode.size(), sizeof(DOCDMODE));
    const OEMDEV& oem = reinterpret_cast<const DOCDMODE*>(result.devMode.data())->oemDev;
    EXPECT_EQ(+oem.nHFE_DevSetting, 2);
    const std::vector<std::string> lines = StampLines(PrintThreePages(result.devMode));
    EXPECT_TRUE(Has(lines, "@PJL SET HEADERFOOTER=ON"));
    EXPECT_TRUE(Has(lines, "@PJL SET HEADERFOOTERPRESET=2"));
}

// A refused login leaves the presets unknown: the rows keep the model's texts and the details say
// so; nothing is invented.
TEST_F(StampsDeviceEndToEndTest, ARefusedLoginLeavesThePresetsUnknown)
{
    testkit::WriteFileBytes(fixture_, std::string("[") + dproctest::kDeviceAddress + "]\nauth = Device\nuser = alice " +
                                          dproctest::kSecretHash +
                                          "\nhf-preset = state=On name=Office header=Head1 footer=Foot1\n");
    ui_->AnswerMessageBox(u"", IDOK);  // the login's refusal
    RunSheet(SheetKind::Document, [&](sheettest::SheetSession& s) {
        HWND page = s.Page(kWatermarksFormsPage);
        ASSERT_NE(page, nullptr);
        const UICONTEXT* ctx = GetDlgUIContext(page);
        UseDevice(ctx, "wrong");
        EXPECT_TRUE(ui_->Click(page, IDC_WO_HEADER_FOOTER));
        bool seen = false;
        ui_->AnswerDialog(IDD_HEADER_FOOTER_EDIT, [&](HWND d) {
            seen = true;
            EXPECT_EQ(ComboText(d, IDC_HFE_DEV, 0), u"Device Setting 1");
            EXPECT_EQ(Cell(GetDlgItem(d, IDC_HFE_DETAILS), 0, 1), u"Unknown");
            ui_->Press(VK_ESCAPE);
        });
        EXPECT_TRUE(ui_->Click(page, IDC_WO_HF_DETAIL));
        EXPECT_TRUE(seen);
    });
}

// Copy protection from the dialog to the job: the stamp "COPY" embossed in pattern 3, magenta at
// the darker density, taken with OK in the colour dialog, the copy protect dialog and the sheet.
TEST_F(StampsEndToEndTest, CopyProtectChosenInTheDialogReachesTheJob)
{
    const sheettest::SheetResult result = RunSheet(
        SheetKind::Document,
        [&](sheettest::SheetSession& s) {
            HWND page = s.Page(kWatermarksFormsPage);
            ASSERT_NE(page, nullptr);
            const UICONTEXT* ctx = GetDlgUIContext(page);
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, IDC_WO_CP_DETAIL)));
            EXPECT_TRUE(ui_->Click(page, IDC_WO_COPY_PROTECT));
            EXPECT_EQ(GetSheetOEMDev(ctx)->bCopyProtect, 1);
            ui_->AnswerDialog(IDD_COPY_PROTECT_EDIT, [&](HWND d) {
                HWND items = GetDlgItem(d, IDD_CPE_PRINT_ITEM);
                HWND method = GetDlgItem(d, IDD_CPE_COMPOSITE_METHOD);
                EXPECT_TRUE(ui_->ChooseText(GetDlgItem(items, IDC_CPE_STRING_LIST), u"COPY"));
                if (IsDlgButtonChecked(items, IDC_CPE_STRING) != BST_CHECKED) {
                    EXPECT_TRUE(ui_->Click(items, IDC_CPE_STRING));
                }
                EXPECT_TRUE(PickCopyProtectTab(d, 1));
                EXPECT_TRUE(ui_->Click(method, IDC_CPE_METHOD_PATTERN));
                EXPECT_TRUE(ui_->Choose(method, IDC_CPE_CP_PATTERN, 2));
                ui_->AnswerDialog(IDD_CPE_CP_COLOR_SETTING, [&](HWND c) {
                    EXPECT_TRUE(ui_->Choose(c, IDC_CPC_COLOR, 1));  // magenta
                    EXPECT_TRUE(ui_->Type(c, IDC_CPC_DENSITY, u"1"));
                    EXPECT_TRUE(ui_->Click(c, IDOK));
                });
                EXPECT_TRUE(ui_->Click(method, IDC_CPE_CP_COLOR_SET));
                EXPECT_TRUE(ui_->Click(d, IDOK));
            });
            EXPECT_TRUE(ui_->Click(page, IDC_WO_CP_DETAIL));
        },
        PSBTN_OK);
    ASSERT_EQ(result.result, IDOK);
    ASSERT_GE(result.devMode.size(), sizeof(DOCDMODE));
    const OEMDEV& oem = reinterpret_cast<const DOCDMODE*>(result.devMode.data())->oemDev;
    EXPECT_EQ(oem.bStamp, 1);
    EXPECT_EQ(oem.nStampType, 0);
    EXPECT_EQ(oem.nFixedStamp, 2);
    EXPECT_EQ(oem.bCompositeMethod, 1);
    EXPECT_EQ(oem.nBackPattern, 3);
    EXPECT_EQ(+oem.nCPE_CP_Color, 6);
    EXPECT_EQ(+oem.nCPE_CP_Density, 1);
    const std::string listing = PrintThreePages(result.devMode);
    EXPECT_EQ(CopyProtectLines(listing), (std::vector<std::string>{
                                             "@PJL SET COPYPROTECT=ON",
                                             "@PJL SET CPITEMS=FIXED,OFF,OFF,OFF,OFF,OFF,OFF,OFF",
                                             "@PJL SET CPMETHOD=PATTERN",
                                             "@PJL SET CPEFFECT=EFFECT1",
                                             "@PJL SET CPPLACEMENT=COMPOSITION1",
                                             "@PJL SET CPCOLOR=MAGENTA",
                                             "@PJL SET CPDENSITY=DENSITYD1",
                                             "@PJL SET CPCONTRAST=CONTRASTN",
                                             "@PJL SET CPTEXTSIZE=NORMAL",
                                             "@PJL SET CPTEXTANGLE=0",
                                             "@PJL SET CPSTAMP=2,0,0,0,0,0,0,0",
                                             "@PJL SET CPPATTERN=3",
                                         }))
        << listing.substr(0, 3000);
}

// A device that registers stamps in its slots 1 and 3: the list offers them as "*" and their texts
// after the fixed stamps, and the one chosen reaches the job as the device's stamp.
TEST_F(StampsDeviceEndToEndTest, ARegisteredStampChosenReachesTheJob)
{
    testkit::WriteFileBytes(fixture_, std::string("[") + dproctest::kDeviceAddress + "]\nauth = Device\nuser = alice " +
                                          dproctest::kSecretHash +
                                          "\nstamp = 1 Office\nstamp = 0 Unused\nstamp = 1 Audit\n");
    const sheettest::SheetResult result = RunSheet(
        SheetKind::Document,
        [&](sheettest::SheetSession& s) {
            HWND page = s.Page(kWatermarksFormsPage);
            ASSERT_NE(page, nullptr);
            const UICONTEXT* ctx = GetDlgUIContext(page);
            UseDevice(ctx, "secret");
            EXPECT_TRUE(ui_->Click(page, IDC_WO_COPY_PROTECT));
            ui_->AnswerDialog(IDD_COPY_PROTECT_EDIT, [&](HWND d) {
                HWND items = GetDlgItem(d, IDD_CPE_PRINT_ITEM);
                EXPECT_EQ(ComboText(items, IDC_CPE_STRING_LIST, 8), u"*Office");
                EXPECT_EQ(ComboText(items, IDC_CPE_STRING_LIST, 9), u"Device Stamp 2");
                EXPECT_EQ(ComboText(items, IDC_CPE_STRING_LIST, 10), u"*Audit");
                EXPECT_TRUE(ui_->Choose(items, IDC_CPE_STRING_LIST, 10));
                EXPECT_FALSE(testkit::SaveWindowPicture(d, "stamps", "copy_protect_device_stamps").empty());
                EXPECT_TRUE(ui_->Click(d, IDOK));
            });
            EXPECT_TRUE(ui_->Click(page, IDC_WO_CP_DETAIL));
        },
        PSBTN_OK);
    ASSERT_EQ(result.result, IDOK);
    ASSERT_GE(result.devMode.size(), sizeof(DOCDMODE));
    const OEMDEV& oem = reinterpret_cast<const DOCDMODE*>(result.devMode.data())->oemDev;
    EXPECT_EQ(oem.nStampType, 1);
    EXPECT_EQ(oem.nRecordStamp, 3);
    const std::vector<std::string> lines = CopyProtectLines(PrintThreePages(result.devMode));
    EXPECT_TRUE(Has(lines, "@PJL SET CPITEMS=ARBITRARY,OFF,OFF,OFF,OFF,OFF,OFF,OFF"));
    EXPECT_TRUE(Has(lines, "@PJL SET CPSTAMP=3,0,0,0,0,0,0,0"));
}

}  // namespace
