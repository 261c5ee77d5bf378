// The overlay form from end to end, with the real modules of the driver folder: a job records a form
// file (the chooser answered by the script), the document sheet opens as an application opens it,
// the overlay selection dialog is opened with the Watermarks/Forms page's button, the recorded file
// is imported through the file dialog, "first page" and "in front" are chosen, OK in the dialog,
// the overlay switched on with the page's check box, OK in the sheet; a three-page job printed with
// the DEVMODE handed back replays the form on page 1 only. The page's own add button imports the
// same file again without listing it twice.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/settings/devmode_records.h"
#include "dproc/dialogs/overlay/overlay_info_ids.h"
#include "dproc/pages/watermarks_forms/watermarks_forms_ids.h"
#include "dproc/sheet/sheet_context.h"
#include "dproc/store/ovl_form_list.h"
#include "dproc/tests/attached_sheet.h"
#include "dproc/tests/dialogs/overlay/ovl_test_files.h"
#include "platctl/control.h"
#include "testsupport/sheet_session.h"

namespace {

using sheettest::SheetKind;

constexpr int kWatermarksFormsPage = 104;

using ovltest::WindowsPath;

class OverlayEndToEndTest : public dproctest::AttachedSheetTest {
protected:
    std::vector<BYTE> PrinterDevMode()
    {
        const LONG size = DocumentPropertiesW(nullptr, printer_, const_cast<LPWSTR>(kPrinter), nullptr, nullptr, 0);
        std::vector<BYTE> dm(size > 0 ? static_cast<size_t>(size) : 0);
        EXPECT_EQ(DocumentPropertiesW(nullptr, printer_, const_cast<LPWSTR>(kPrinter),
                                      reinterpret_cast<DEVMODEW*>(dm.data()), nullptr, DM_OUT_BUFFER),
                  IDOK);
        return dm;
    }
    // A one-page job whose settings ask for a new form: the renderer asks for the file through the
    // chooser, which the script answers with `path` and the form name "Letterhead".
    void RecordForm(const std::u16string& path)
    {
        std::vector<BYTE> dm = PrinterDevMode();
        ASSERT_GE(dm.size(), sizeof(DOCDMODE));
        reinterpret_cast<DOCDMODE*>(dm.data())->oemDev.bCreateForm = 1;
        ui_->AnswerFileDialog([&](HWND dlg) {
            ui_->Type(testkit::UiScript::FileDialogChildItem(dlg, 1281), u"Letterhead");
            ui_->Type(dlg, ZPLAT_FILEDLG_NAME, path);
            ui_->Click(dlg, IDOK);
        });
        HDC dc = CreateDCW(nullptr, kPrinter, nullptr, reinterpret_cast<DEVMODEW*>(dm.data()));
        ASSERT_NE(dc, nullptr);
        DOCINFOW di{sizeof(DOCINFOW), u"form", nullptr, nullptr, 0};
        ASSERT_GT(StartDocW(dc, &di), 0);
        StartPage(dc);
        const RECT square{300, 300, 900, 900};
        HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
        FillRect(dc, &square, red);
        DeleteObject(red);
        EndPage(dc);
        EndDoc(dc);
        DeleteDC(dc);
    }
    // pxldump's listing of the job that `zuntar print` makes of a three-page text file.
    std::string PrintThreePages(std::vector<BYTE> dm)
    {
        DWORD needed = 0;
        GetPrinterW(printer_, 2, nullptr, 0, &needed);
        std::vector<BYTE> info(needed);
        EXPECT_TRUE(GetPrinterW(printer_, 2, info.data(), needed, &needed));
        reinterpret_cast<PRINTER_INFO_2W*>(info.data())->pDevMode = reinterpret_cast<DEVMODEW*>(dm.data());
        EXPECT_TRUE(SetPrinterW(printer_, 2, info.data(), 0));
        const std::string text = StateDir() + "/three_pages.txt";
        testkit::WriteFileBytes(text, "page one\fpage two\fpage three\n");
        std::u16string portWindows;
        const std::string port = testkit::TestPrinterFile(kPrinter, &portWindows);
        const std::string run = "ZUNTAR_STATE_DIR='" + StateDir() + "' '" + ZUNTAR_EXE + "' --driver-dir '" +
                                testkit::DriverDir() + "' print -P '" + testkit::U8(kPrinter) + "' '" + text + "' >'" +
                                StateDir() + "/print.out' 2>&1";
        EXPECT_EQ(std::system(run.c_str()), 0) << testkit::ReadFileBytes(StateDir() + "/print.out");
        const std::string dump = StateDir() + "/dump.txt";
        EXPECT_EQ(std::system(("'" + std::string(PXLDUMP_EXE) + "' '" + port + "' >'" + dump + "' 2>&1").c_str()), 0);
        return testkit::ReadFileBytes(dump);
    }
};

// The listing cut into pages: the text from each BeginPage to the next.
std::vector<std::string> Pages(const std::string& listing)
{
    std::vector<std::string> pages;
    for (size_t at = listing.find("BeginPage"); at != std::string::npos;) {
        const size_t next = listing.find("BeginPage", at + 1);
        pages.push_back(listing.substr(at, next == std::string::npos ? std::string::npos : next - at));
        at = next;
    }
    return pages;
}

TEST_F(OverlayEndToEndTest, ImportedFormPrintsOnTheFirstPageOnly)
{
    const std::string dir = testkit::MakeTempDir("ovle2e");
    const std::u16string form = WindowsPath(dir + "/letter.VFO");
    RecordForm(form);
    ASSERT_GT(testkit::ReadFileBytes(dir + "/letter.VFO").size(), 96u);

    const sheettest::SheetResult result = RunSheet(
        SheetKind::Document,
        [&](sheettest::SheetSession& s) {
            HWND page = s.Page(kWatermarksFormsPage);
            ASSERT_NE(page, nullptr);
            const UICONTEXT* ctx = GetDlgUIContext(page);
            ASSERT_NE(ctx, nullptr);
            OEMDEV* oem = GetSheetOEMDev(ctx);
            ui_->AnswerDialog(IDD_OVERLAY_INFO, [&](HWND d) {
                ui_->AnswerFileDialog(form);
                EXPECT_TRUE(ui_->Click(d, IDC_OVLINFO_BROWSE));
                EXPECT_EQ(SendDlgItemMessageW(d, IDC_OVLINFO_LIST, LB_GETCOUNT, 0, 0), 1);
                EXPECT_TRUE(ui_->Choose(d, IDC_OVLINFO_PAGES, 1));      // first page
                EXPECT_TRUE(ui_->Choose(d, IDC_OVLINFO_PLACEMENT, 1));  // in front
                EXPECT_TRUE(ui_->Click(d, IDOK));
            });
            EXPECT_TRUE(ui_->Click(page, IDC_WO_FORM_INFO));
            EXPECT_EQ(SendDlgItemMessageW(page, IDC_WO_FORM_LIST, LB_GETCOUNT, 0, 0), 1);
            // A form already listed: the add button selects its row and adds nothing.
            ui_->AnswerFileDialog(form);
            EXPECT_TRUE(ui_->Click(page, IDC_WO_FORM_ADD));
            EXPECT_EQ(SendDlgItemMessageW(page, IDC_WO_FORM_LIST, LB_GETCOUNT, 0, 0), 1);
            EXPECT_EQ(SendDlgItemMessageW(page, IDC_WO_FORM_LIST, LB_GETCURSEL, 0, 0), 0);
            if (IsDlgButtonChecked(page, IDC_WO_OVERLAY) != BST_CHECKED) {
                EXPECT_TRUE(ui_->Click(page, IDC_WO_OVERLAY));
            }
            EXPECT_EQ(oem->bOverlay, 1);
            EXPECT_FALSE(testkit::SaveWindowPicture(s.Sheet(), "sheets", "watermarks-forms-overlay").empty());
        },
        PSBTN_OK);
    ASSERT_EQ(result.result, IDOK);
    std::vector<BYTE> dm = result.devMode;
    ASSERT_GE(dm.size(), sizeof(DOCDMODE));
    const OEMDEV& oem = reinterpret_cast<const DOCDMODE*>(dm.data())->oemDev;
    EXPECT_EQ(oem.bOverlay, 1);
    EXPECT_EQ(oem.nFormListPos, 0);
    EXPECT_EQ(oem.nOverlay, 3);
    EXPECT_EQ(oem.nFormLaying, 1);

    const std::string listing = PrintThreePages(dm);
    const std::vector<std::string> pages = Pages(listing);
    ASSERT_EQ(pages.size(), 3u) << listing;
    // The form is one user stream, defined once and executed on page 1 only.
    EXPECT_NE(listing.find("BeginStream"), std::string::npos) << listing;
    const auto execs = [](const std::string& p) {
        size_t n = 0;
        for (size_t at = p.find("ExecStream"); at != std::string::npos; at = p.find("ExecStream", at + 1)) {
            ++n;
        }
        return n;
    };
    EXPECT_EQ(execs(pages[0]), 1u) << pages[0];
    EXPECT_NE(pages[0].find("\"O0\""), std::string::npos) << pages[0];
    EXPECT_EQ(execs(pages[1]), 0u) << pages[1];
    EXPECT_EQ(execs(pages[2]), 0u) << pages[2];
    testkit::RemoveTree(dir);
}

}  // namespace
