// Both sheets of the sample printer as an application and the spooler open them, with the real
// modules of the driver folder (the sheet-session fixture): every page of the document sheet is
// shown, every tab carries the page's name from the model and its tab tip, and OK hands back the
// settings the sheet opened with (visiting the pages changes nothing) and stores nothing; the device
// sheet shows its pages too. A picture of each page in its sheet is left in
// <build>/pictures/sheets/.
#include <string>
#include <vector>

#include "common/settings/devmode_records.h"
#include "dproc/pages/quality/quality_ids.h"
#include "dproc/tests/combo_items.h"
#include "testsupport/layout_check.h"
#include "testsupport/sheet_session.h"
#include "winplat/commctrl.h"

namespace {

using sheettest::SheetKind;
using sheettest::SheetSession;

class SheetsEndToEndTest : public sheettest::SheetSessionTest {
protected:
    // The printer's settings as an application gets them (DocumentPropertiesW without a prompt).
    std::vector<BYTE> DocumentSettings()
    {
        std::u16string name = kPrinter;
        const LONG size = DocumentPropertiesW(nullptr, printer_, name.data(), nullptr, nullptr, 0);
        EXPECT_GT(size, 0);
        std::vector<BYTE> out(size > 0 ? static_cast<size_t>(size) : 0);
        EXPECT_EQ(DocumentPropertiesW(nullptr, printer_, name.data(), reinterpret_cast<DEVMODEW*>(out.data()), nullptr,
                                      DM_OUT_BUFFER),
                  IDOK);
        return out;
    }
    // The tab control's page windows, by index, as the user picks them.
    static HWND Pick(SheetSession& s, int index)
    {
        return platctl::PickTab(s.Sheet(), index) ? platctl::SheetPage(s.Sheet()) : nullptr;
    }

    // The caption of tab `index` and the tip its tool-tip window holds for it.
    static std::u16string TabText(HWND tab, int index)
    {
        WCHAR text[128] = {};
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = text;
        item.cchTextMax = 128;
        SendMessageW(tab, TCM_GETITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
        return text;
    }
    static std::u16string TabTip(HWND tab, int index)
    {
        HWND tip = reinterpret_cast<HWND>(SendMessageW(tab, TCM_GETTOOLTIPS, 0, 0));
        WCHAR text[512] = {};
        TTTOOLINFOW ti{};
        ti.cbSize = sizeof ti;
        ti.hwnd = tab;
        ti.uId = static_cast<UINT_PTR>(index);
        ti.lpszText = text;
        if (!tip || !SendMessageW(tip, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&ti))) {
            return u"(no tip)";
        }
        ti.lpszText = text;
        SendMessageW(tip, TTM_GETTEXTW, 512, reinterpret_cast<LPARAM>(&ti));
        return text;
    }
};

TEST_F(SheetsEndToEndTest, DocumentSheetTabsTipsAndOk)
{
    struct Tab {
        int page;
        const char16_t* caption;
        const char16_t* tip;
    };
    const std::vector<Tab> tabs = {
        {100, u"Basic",
         u"Paper size, output size and zoom, orientation\r\nPaper source and media type, copies, output method"},
        {101, u"Layout", u"Pages per sheet, two-sided and booklet printing\r\nBinding edge and image shift"},
        {110, u"Finishing", u"Staple, hole punch and folding\r\nOutput tray and output order"},
        {113, u"Cover Page", u"Front and back covers\r\nTransparency interleaving and per-page settings"},
        {104, u"Watermarks/Forms",
         u"Watermarks and overlay forms\r\nHeader and footer, date and page numbers, copy protection"},
        {105, u"Quality", u"Colour mode, colour settings and image quality"},
        {187, u"Other", u"Application settings and the driver's version"},
    };
    const std::string dm01 = PrinterData(u"Private DevMode01");
    const std::string dm02 = PrinterData(u"Private DevMode02");
    // What the sheet opens with: the printer's settings as an application gets them.
    const std::vector<BYTE> before = DocumentSettings();
    ASSERT_FALSE(before.empty());
    std::vector<LONG> pages;
    const auto r = RunSheet(
        SheetKind::Document,
        [&](SheetSession& s) {
            HWND tab = platctl::SheetTab(s.Sheet());
            ASSERT_EQ(SendMessageW(tab, TCM_GETITEMCOUNT, 0, 0), static_cast<LRESULT>(tabs.size()));
            for (size_t k = 0; k < tabs.size(); ++k) {
                SCOPED_TRACE(tabs[k].page);
                EXPECT_EQ(TabText(tab, static_cast<int>(k)), tabs[k].caption);
                EXPECT_EQ(TabTip(tab, static_cast<int>(k)), tabs[k].tip);
                HWND page = Pick(s, static_cast<int>(k));
                ASSERT_NE(page, nullptr);
                EXPECT_TRUE(IsWindowVisible(page));
                pages.push_back(static_cast<LONG>(GetWindowLongPtrW(page, GWLP_ID)));
                testkit::SaveWindowPicture(s.Sheet(), "sheets", "document-" + std::to_string(tabs[k].page));
            }
        },
        PSBTN_OK);
    ASSERT_TRUE(r.shown);
    EXPECT_EQ(r.result, IDOK);
    ASSERT_EQ(pages.size(), tabs.size());
    for (size_t k = 0; k < tabs.size(); ++k) {
        EXPECT_EQ(pages[k], tabs[k].page) << "each page carries its page id";
    }
    ASSERT_EQ(r.devMode.size(), before.size());
    EXPECT_TRUE(r.devMode == before) << "visiting the pages changes no setting";
    EXPECT_EQ(r.devMode01, dm01) << "a document sheet stores nothing";
    EXPECT_EQ(r.devMode02, dm02);
}

// OK on a sheet where nothing was changed hands back the settings it was given, and so does the
// next sheet given those (the way the user's default settings are stored and opened again): the
// resolution keeps the row the settings chose among the model's rows of the same dots per inch
// ("600dpi_4bit", third value 4, before "600dpi_1bit", 1), also after the user chose the fast one.
TEST_F(SheetsEndToEndTest, OkOnAnUnchangedSheetKeepsTheSettings)
{
    const std::vector<BYTE> defaults = DocumentSettings();
    ASSERT_GE(defaults.size(), sizeof(DOCDMODE));
    ASSERT_EQ(+reinterpret_cast<const DOCDMODE*>(defaults.data())->oemDev.nResoHV, 4);
    // The same settings with "600 dpi (fast)" chosen on the Quality page.
    const auto fast = RunSheet(
        SheetKind::Document,
        [](SheetSession& s) {
            HWND page = s.Page(IDD_QUALITY_PAGE);
            ASSERT_NE(page, nullptr);
            ASSERT_TRUE(
                s.Ui().Choose(page, IDC_QUALITY_RESOLUTION, dproctest::ComboIndexOf(page, IDC_QUALITY_RESOLUTION, 1)));
        },
        PSBTN_OK, reinterpret_cast<const DEVMODEW*>(defaults.data()));
    ASSERT_EQ(fast.result, IDOK);
    ASSERT_EQ(+reinterpret_cast<const DOCDMODE*>(fast.devMode.data())->oemDev.byResolution, 1);
    for (const auto* start : {&defaults, &fast.devMode}) {
        std::vector<BYTE> in = *start;
        for (int round = 1; round <= 2; ++round) {
            SCOPED_TRACE(testing::Message() << (start == &defaults ? "defaults" : "fast") << ", OK " << round);
            const auto r =
                RunSheet(SheetKind::Document, nullptr, PSBTN_OK, reinterpret_cast<const DEVMODEW*>(in.data()));
            ASSERT_EQ(r.result, IDOK);
            ASSERT_EQ(r.devMode.size(), start->size());
            const OEMDEV& oem = reinterpret_cast<const DOCDMODE*>(r.devMode.data())->oemDev;
            EXPECT_EQ(+oem.nResoHV, 4);
            EXPECT_TRUE(r.devMode == *start) << "nothing changed, nothing differs";
            in = r.devMode;
        }
    }
}

TEST_F(SheetsEndToEndTest, DeviceSheetPages)
{
    const std::string dm01 = PrinterData(u"Private DevMode01");
    std::vector<LONG> pages;
    std::vector<std::u16string> captions;
    const auto r = RunSheet(SheetKind::Device, [&](SheetSession& s) {
        HWND tab = platctl::SheetTab(s.Sheet());
        const int n = static_cast<int>(SendMessageW(tab, TCM_GETITEMCOUNT, 0, 0));
        for (int k = 0; k < n; ++k) {
            captions.push_back(TabText(tab, k));
            HWND page = Pick(s, k);
            ASSERT_NE(page, nullptr);
            pages.push_back(static_cast<LONG>(GetWindowLongPtrW(page, GWLP_ID)));
            testkit::SaveWindowPicture(s.Sheet(), "sheets", "device-" + std::to_string(pages.back()));
        }
    });
    ASSERT_TRUE(r.shown);
    EXPECT_FALSE(r.result);
    EXPECT_EQ(captions, (std::vector<std::u16string>{u"Device Options", u"Printer Settings"}));
    EXPECT_EQ(pages, (std::vector<LONG>{156, 157}));
    EXPECT_EQ(r.devMode01, dm01) << "Cancel stores nothing";
}

// Every page of both sheets as it first shows: no caption is cut, no list shows half a row, no
// control lies outside its page (testsupport/layout_check.h).
TEST_F(SheetsEndToEndTest, EveryPageShowsWholeCaptionsAndRows)
{
    for (const SheetKind kind : {SheetKind::Document, SheetKind::Device}) {
        const auto r = RunSheet(kind, [&](SheetSession& s) {
            for (int id : s.PageIds()) {
                HWND page = s.Page(id);
                ASSERT_NE(page, nullptr);
                SCOPED_TRACE(id);
                const std::vector<std::string> faults = uilayout::LayoutFaults(page);
                EXPECT_TRUE(faults.empty()) << uilayout::Lines(faults);
            }
        });
        ASSERT_TRUE(r.shown);
    }
}

}  // namespace
