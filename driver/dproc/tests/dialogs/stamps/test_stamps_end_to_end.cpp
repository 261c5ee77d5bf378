// The stamp and header/footer dialogs from end to end, with the real modules of the driver folder:
// the document sheet opened as an application opens it, the dialogs opened through their launchers
// from the Watermarks/Forms page (its buttons are not there yet, so the test calls the launchers
// with the page), OK in the dialogs and in the sheet; the DEVMODE handed back holds the fields, and
// a three-page job prints with it. (The job's PJL lines for the stamps come from the model's PJL
// command sections, which hold none for them yet.)
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/settings/devmode_records.h"
#include "dproc/dialogs/stamps/date_time_page_edit_ids.h"
#include "dproc/dialogs/stamps/header_footer_edit_ids.h"
#include "dproc/dialogs/stamps/stamps_launchers.h"
#include "dproc/exports.h"
#include "dproc/sheet/sheet_context.h"
#include "dproc/startup/ui_startup.h"
#include "dproc/tests/attached_sheet.h"
#include "platctl/control.h"
#include "testsupport/sheet_session.h"

namespace {

using sheettest::SheetKind;

constexpr int kWatermarksFormsPage = 104;

using StampsEndToEndTest = dproctest::AttachedSheetTest;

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
            oem->DPE_DateTime.wDateFormat = 0;  // "YYMMDD"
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
            EXPECT_EQ(PopupDateTimePageEditDlg(page, reinterpret_cast<LPARAM>(ctx)), IDOK);
            oem->bHeadFooter = 1;  // the page's switch
            ui_->AnswerDialog(IDD_HEADER_FOOTER_EDIT, [&](HWND d) {
                EXPECT_TRUE(ui_->Choose(d, IDC_HFE_DEV, 1));  // preset 2
                if (IsDlgButtonChecked(d, IDC_HFE_PRINT_HEADER) != BST_CHECKED) {
                    EXPECT_TRUE(ui_->Click(d, IDC_HFE_PRINT_HEADER));
                }
                EXPECT_TRUE(ui_->Click(d, IDOK));
            });
            EXPECT_EQ(PopupHeaderFooterEditDlg(page, reinterpret_cast<LPARAM>(ctx)), IDOK);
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

    // A three-page job printed with those settings.
    DWORD needed = 0;
    GetPrinterW(printer_, 2, nullptr, 0, &needed);
    std::vector<BYTE> info(needed);
    ASSERT_TRUE(GetPrinterW(printer_, 2, info.data(), needed, &needed));
    reinterpret_cast<PRINTER_INFO_2W*>(info.data())->pDevMode = reinterpret_cast<DEVMODEW*>(dm.data());
    ASSERT_TRUE(SetPrinterW(printer_, 2, info.data(), 0));
    const std::string text = StateDir() + "/three_pages.txt";
    testkit::WriteFileBytes(text, "page one\fpage two\fpage three\n");
    std::u16string portWindows;
    const std::string port = testkit::TestPrinterFile(kPrinter, &portWindows);
    const std::string run = "ZUNTAR_STATE_DIR='" + StateDir() + "' '" + ZUNTAR_EXE + "' --driver-dir '" +
                            testkit::DriverDir() + "' print -P '" + testkit::U8(kPrinter) + "' '" + text + "' >'" +
                            StateDir() + "/print.out' 2>&1";
    ASSERT_EQ(std::system(run.c_str()), 0) << testkit::ReadFileBytes(StateDir() + "/print.out");
    const std::string dump = StateDir() + "/dump.txt";
    ASSERT_EQ(std::system(("'" + std::string(PXLDUMP_EXE) + "' '" + port + "' >'" + dump + "' 2>&1").c_str()), 0);
    const std::string listing = testkit::ReadFileBytes(dump);
    size_t pages = 0;
    for (size_t at = listing.find("BeginPage"); at != std::string::npos; at = listing.find("BeginPage", at + 1)) {
        ++pages;
    }
    EXPECT_EQ(pages, 3u) << listing;
}

}  // namespace
