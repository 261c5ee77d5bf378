// A per-page list made in the per-page setting editor of the real document sheet (DocumentPropertiesW
// through the spooler) and printed: the user turns per-page settings on on the Cover Page page,
// opens the editor, adds a row for page 2 fed from Tray 2 and presses OK twice; the user's stored
// list holds the row, and a three-page job printed with the DEVMODE handed back changes the media
// source on page 2 only. The other cases: a blank sheet, a renamed list, and a tab sheet whose
// text is set in the tab text details dialog.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "common/settings/devmode_records.h"
#include "common/settings/per_page_store.h"
#include "common/settings/stored_dev_dmode.h"
#include "common/system/printer_info.h"
#include "dproc/dialogs/per_page/per_page_list_name_ids.h"
#include "dproc/dialogs/per_page/per_page_setting_ids.h"
#include "dproc/dialogs/per_page/tab_text_details_ids.h"
#include "dproc/pages/cover_page/cover_page_ids.h"
#include "dproc/store/driver_facts.h"
#include "testsupport/sheet_session.h"
#include "winplat/commctrl.h"

namespace {

using sheettest::SheetKind;
using sheettest::SheetSession;

class PerPageEndToEndTest : public sheettest::SheetSessionTest {
protected:
    // The device settings' EMF spooling switch (per-page lists need the driver to render the job).
    bool SetEmfSpooling(bool on)
    {
        constexpr size_t at = offsetof(DEVDMODE, DevOption) + offsetof(DEVOPTION, EMFSpool);
        const size_t first = DevDModeChunkSize(0);
        const WCHAR* chunk = at < first ? u"Private DevMode01" : u"Private DevMode02";
        std::string bytes = PrinterData(chunk);
        const size_t in = at < first ? at : at - first;
        if (bytes.size() < in + sizeof(SHORT)) {
            return false;
        }
        const SHORT value = on ? 1 : 0;
        std::memcpy(bytes.data() + in, &value, sizeof value);
        std::u16string name = chunk;
        return SetPrinterDataW(printer_, name.data(), REG_BINARY, reinterpret_cast<BYTE*>(bytes.data()),
                               static_cast<DWORD>(bytes.size())) == ERROR_SUCCESS;
    }
    // The media source each page of the printed job begins with.
    std::vector<std::string> PrintedSources(std::vector<BYTE> devMode)
    {
        const std::string listing =
            PrintText(std::move(devMode), "page one\fpage two\fpage three\n", "three_pages", ZUNTAR_EXE, PXLDUMP_EXE);
        listing_ = listing;
        std::vector<std::string> sources;
        for (size_t at = listing.find("BeginPage"); at != std::string::npos; at = listing.find("BeginPage", at + 1)) {
            const std::string line = listing.substr(at, listing.find('\n', at) - at);
            const size_t src = line.find("MediaSource=");
            sources.push_back(src == std::string::npos ? "" : line.substr(src, line.find(' ', src) - src));
        }
        return sources;
    }
    // In the editor: selects the attribute line whose caption begins with `caption` and chooses
    // `value` for it.
    static bool ChooseAttr(SheetSession& s, HWND d, const char16_t* caption, const char16_t* value)
    {
        HWND attrs = GetDlgItem(d, IDC_PPS_ATTRS);
        for (int i = 0; i < SendMessageW(attrs, LB_GETCOUNT, 0, 0); ++i) {
            WCHAR text[128] = {};
            SendMessageW(attrs, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
            if (std::u16string(text).rfind(caption, 0) == 0) {
                return s.Ui().Select(attrs, i) && s.Ui().ChooseText(GetDlgItem(d, IDC_PPS_VALUE), value);
            }
        }
        return false;
    }
    // The sheet with per-page settings on and list 1 chosen; in the editor opened from the Cover
    // Page page `edit` acts, then OK in the editor and in the sheet.
    sheettest::SheetResult EditListOne(const std::function<void(SheetSession&, HWND editor)>& edit)
    {
        return RunSheet(
            SheetKind::Document,
            [&](SheetSession& s) {
                HWND page = s.Page(IDD_COVER_PAGE);
                ASSERT_NE(page, nullptr);
                ASSERT_TRUE(s.Ui().Click(page, IDC_COVER_PER_PAGE));
                ASSERT_TRUE(s.Ui().Choose(page, IDC_COVER_PER_PAGE_LIST, 0));
                bool answered = false;
                s.Ui().AnswerDialog(IDD_PER_PAGE_SETTING, [&](HWND d) {
                    answered = true;
                    edit(s, d);
                    EXPECT_TRUE(s.Ui().Click(d, IDOK));
                });
                ASSERT_TRUE(s.Ui().Click(page, IDC_COVER_PER_PAGE_EDIT));
                EXPECT_TRUE(answered);
            },
            PSBTN_OK);
    }
    // List 1 given a row for page 2 whose attribute `attr` the user sets to `value`.
    sheettest::SheetResult EditPageTwo(const char16_t* attr, const char16_t* value, const char* picture)
    {
        return EditListOne([&](SheetSession& s, HWND d) {
            EXPECT_TRUE(s.Ui().Click(d, IDC_PPS_ADD));
            EXPECT_TRUE(s.Ui().Type(d, IDC_PPS_PAGES, u"2"));
            EXPECT_TRUE(ChooseAttr(s, d, attr, value));
            testkit::SaveWindowPicture(d, "per_page", picture);
        });
    }
    static constexpr WCHAR kVendor[] = u"VORANTHEX";
    std::string listing_;  // the last job's listing
};

TEST_F(PerPageEndToEndTest, PageTwoFromTrayTwo)
{
    ASSERT_TRUE(SetEmfSpooling(false));
    const auto r = EditPageTwo(u"Paper Source", u"Tray 2", "editor_sheet_tray2");
    ASSERT_TRUE(r.shown);
    ASSERT_EQ(r.result, IDOK);
    const OEMDEV& oem = reinterpret_cast<const DOCDMODE*>(r.devMode.data())->oemDev;
    EXPECT_EQ(oem.CoverMFP.bUsePerPageSet, 1);
    EXPECT_EQ(SHORT{oem.CoverMFP.nPerPageList}, 1);
    // The user's stored list 1 holds the row.
    INTERSHEETLIST* stored = ReadInterSheetList(kVendor, kPrinter, GetPrinterDriverName(printer_), 1, FALSE);
    ASSERT_NE(stored, nullptr);
    ASSERT_EQ(DWORD{stored->dwCount}, 1u);
    EXPECT_EQ(std::u16string(stored->pPages[0].szPageNumber), u"2");
    const LONG tray = stored->pPages[0].nPaperSource;
    EXPECT_NE(tray, 32767) << "not the job's own tray";
    EXPECT_EQ(SHORT{stored->pPages[0].nCorrected}, 0);
    FreeInterSheetList(stored);

    // Printed: the job hands the device one page set, page 2 printed one-sided from Tray 2; page 2
    // of the PCL XL stream takes Tray 2 as its media source (5), page 3 the job's own again.
    const std::vector<std::string> sources = PrintedSources(r.devMode);
    const std::string listing = listing_;
    EXPECT_NE(listing.find("@PJL SET PAGESET1=\"PRINT,LEFT,OFF,TRAY2,"), std::string::npos) << listing;
    EXPECT_NE(listing.find(",2\"\n"), std::string::npos) << "the set names page 2 only\n" << listing;
    EXPECT_EQ(listing.find("PAGESET2"), std::string::npos);
    std::vector<BYTE> plain = r.devMode;
    reinterpret_cast<DOCDMODE*>(plain.data())->oemDev.CoverMFP.bUsePerPageSet = 0;
    const std::vector<std::string> without = PrintedSources(plain);
    EXPECT_EQ(listing_.find("PAGESET"), std::string::npos) << "no page sets without per-page settings";
    EXPECT_EQ(sources,
              (std::vector<std::string>{"MediaSource=ubyte(0)", "MediaSource=ubyte(5)", "MediaSource=ubyte(0)"}));
    EXPECT_EQ(without, (std::vector<std::string>{"MediaSource=ubyte(0)", "", ""})) << "one source for all pages";
}

// List 1 renamed in the list name dialog and a row for page 3 fed from Tray 2: the user's stored
// list holds the new name and the row, and the printed job's page set names page 3.
TEST_F(PerPageEndToEndTest, RenamedList)
{
    ASSERT_TRUE(SetEmfSpooling(false));
    const auto r = EditListOne([&](SheetSession& s, HWND d) {
        bool renamed = false;
        s.Ui().AnswerDialog(IDD_PER_PAGE_LIST_NAME, [&](HWND n) {
            renamed = true;
            EXPECT_TRUE(s.Ui().Type(n, IDC_PPLN_NAME, u"Reports"));
            testkit::SaveWindowPicture(n, "per_page", "list_name");
            EXPECT_TRUE(s.Ui().Click(n, IDOK));
        });
        EXPECT_TRUE(s.Ui().Click(d, IDC_PPS_RENAME));
        EXPECT_TRUE(renamed);
        EXPECT_TRUE(s.Ui().Click(d, IDC_PPS_ADD));
        EXPECT_TRUE(s.Ui().Type(d, IDC_PPS_PAGES, u"3"));
        EXPECT_TRUE(ChooseAttr(s, d, u"Paper Source", u"Tray 2"));
    });
    ASSERT_TRUE(r.shown);
    ASSERT_EQ(r.result, IDOK);
    INTERSHEETLIST* stored = ReadInterSheetList(kVendor, kPrinter, GetPrinterDriverName(printer_), 1, FALSE);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(std::u16string(stored->szListName), u"Reports");
    ASSERT_EQ(DWORD{stored->dwCount}, 1u);
    EXPECT_EQ(std::u16string(stored->pPages[0].szPageNumber), u"3");
    FreeInterSheetList(stored);
    PrintedSources(r.devMode);
    EXPECT_NE(listing_.find("@PJL SET PAGESET1=\"PRINT,LEFT,OFF,TRAY2,"), std::string::npos) << listing_;
    EXPECT_NE(listing_.find(",3\"\n"), std::string::npos) << "the set names page 3\n" << listing_;
}

// A blank sheet for page 2: the print type the editor stores for it is 0, the value the job
// reads as an inserted blank sheet.
TEST_F(PerPageEndToEndTest, PageTwoAsABlankSheet)
{
    ASSERT_TRUE(SetEmfSpooling(false));
    const auto r = EditPageTwo(u"Print Type", u"Blank Sheet", "editor_sheet_blank");
    ASSERT_TRUE(r.shown);
    ASSERT_EQ(r.result, IDOK);
    INTERSHEETLIST* stored = ReadInterSheetList(kVendor, kPrinter, GetPrinterDriverName(printer_), 1, FALSE);
    ASSERT_NE(stored, nullptr);
    ASSERT_EQ(DWORD{stored->dwCount}, 1u);
    EXPECT_EQ(LONG{stored->pPages[0].nPrintType}, 0);
    FreeInterSheetList(stored);
    PrintedSources(r.devMode);
    EXPECT_NE(listing_.find("@PJL SET PAGESET1=\"BLANK,"), std::string::npos) << listing_;
}

// A tab sheet for page 3 with the tab text "Results", set bold at 16 points in the tab text
// details dialog: the user's stored list holds the row with its text and its settings, and the
// printed job's page set treats page 3 as a sheet of the five-tab bank.
TEST_F(PerPageEndToEndTest, TabSheetWithItsText)
{
    ASSERT_TRUE(SetEmfSpooling(false));
    const auto r = EditListOne([&](SheetSession& s, HWND d) {
        EXPECT_TRUE(s.Ui().Click(d, IDC_PPS_ADD));
        EXPECT_TRUE(s.Ui().Type(d, IDC_PPS_PAGES, u"3"));
        EXPECT_TRUE(ChooseAttr(s, d, u"Tab Paper", u"On"));
        EXPECT_TRUE(s.Ui().Type(d, IDC_PPS_TABTEXT, u"Results"));
        bool detailed = false;
        s.Ui().AnswerDialog(IDD_TAB_TEXT_DETAILS, [&](HWND t) {
            detailed = true;
            EXPECT_TRUE(s.Ui().ChooseText(GetDlgItem(t, IDC_TTD_STYLE), u"Bold"));
            EXPECT_TRUE(s.Ui().Type(t, IDC_TTD_SIZE, u"16"));
            testkit::SaveWindowPicture(t, "per_page", "tab_text_sheet");
            EXPECT_TRUE(s.Ui().Click(t, IDOK));
        });
        EXPECT_TRUE(s.Ui().Click(d, IDC_PPS_TABTEXT_DETAIL));
        EXPECT_TRUE(detailed);
    });
    ASSERT_TRUE(r.shown);
    ASSERT_EQ(r.result, IDOK);
    INTERSHEETLIST* stored = ReadInterSheetList(kVendor, kPrinter, GetPrinterDriverName(printer_), 1, FALSE);
    ASSERT_NE(stored, nullptr);
    ASSERT_EQ(DWORD{stored->dwCount}, 1u);
    const ISPERPAGE& row = stored->pPages[0];
    EXPECT_EQ(std::u16string(row.szPageNumber), u"3");
    EXPECT_EQ(LONG{row.fgUseTabPaper}, 1);
    EXPECT_EQ(std::u16string(row.TabText.szText), u"Results");
    EXPECT_EQ(LONG{row.TabText.nStyle}, 1);
    EXPECT_EQ(DWORD{row.TabText.dwSize}, 16u);
    const LONG tabs = stored->TabPaper.nNumberOfTab;
    FreeInterSheetList(stored);
    PrintedSources(r.devMode);
    const std::string bank = ",TAB" + std::to_string(tabs) + ",";
    const size_t set = listing_.find("@PJL SET PAGESET1=\"");
    ASSERT_NE(set, std::string::npos) << listing_;
    const std::string line = listing_.substr(set, listing_.find('\n', set) - set);
    EXPECT_NE(line.find(bank), std::string::npos) << line;
    EXPECT_NE(line.find(",3\""), std::string::npos) << line;
}

}  // namespace
