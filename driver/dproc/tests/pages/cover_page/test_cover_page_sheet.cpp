// The Cover Page page in the real document sheet (DocumentPropertiesW through the spooler): the user
// adds a front cover from the second tray and chooses per-page list 3, presses OK; the DEVMODE
// handed back and the user's stored lists show both, and a two-page job printed with those settings
// starts with the cover sheet. The sheet's lists are loaded once, whichever pages the user visits.
#include <cstring>
#include <string>
#include <vector>

#include "common/model/option_rows.h"
#include "common/settings/devmode_records.h"
#include "common/settings/per_page_store.h"
#include "common/settings/stored_dev_dmode.h"
#include "common/system/printer_info.h"
#include "dproc/pages/cover_page/cover_page_ids.h"
#include "dproc/store/driver_facts.h"
#include "testsupport/sheet_session.h"

namespace {

using sheettest::SheetKind;
using sheettest::SheetSession;

class CoverPageSheetTest : public sheettest::SheetSessionTest {
protected:
    static const DOCDMODE* Doc(const std::vector<BYTE>& dm) { return reinterpret_cast<const DOCDMODE*>(dm.data()); }
    // The user's stored per-page list `number` of the printer, read afresh (vendor and driver names
    // as the driver keeps them).
    std::u16string StoredName(int number)
    {
        INTERSHEETLIST* list = ReadInterSheetList(kVendor, kPrinter, DriverName().c_str(), number, FALSE);
        const std::u16string name = list ? list->szListName : u"(none)";
        FreeInterSheetList(list);
        return name;
    }
    bool StoreName(int number, const char16_t* name)
    {
        INTERSHEETLIST list{};
        lstrcpynW(list.szListName, name, kInterSheetListNameChars);
        return WriteInterSheetList(kVendor, kPrinter, DriverName().c_str(), number, &list) != FALSE;
    }
    std::u16string DriverName() { return GetPrinterDriverName(printer_); }
    static std::u16string ItemText(HWND page, int id, int index)
    {
        WCHAR text[64] = {};
        SendDlgItemMessageW(page, id, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
        return text;
    }
    static LONG ItemId(HWND page, int id, int index)
    {
        const auto* row = reinterpret_cast<const OPTIONHEAD*>(SendDlgItemMessageW(page, id, CB_GETITEMDATA, index, 0));
        return row ? row->nId : -1;
    }

    // The device settings' EMF spooling switch, in the printer data that holds it.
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
    // The media source each page of the printed two-page job begins with ("" when the page keeps
    // the sheet's source).
    std::vector<std::string> PrintedSources(std::vector<BYTE> devMode)
    {
        const std::string listing = PrintTwoPages(std::move(devMode), ZUNTAR_EXE, PXLDUMP_EXE);
        std::vector<std::string> sources;
        for (size_t at = listing.find("BeginPage"); at != std::string::npos; at = listing.find("BeginPage", at + 1)) {
            const std::string line = listing.substr(at, listing.find('\n', at) - at);
            const size_t src = line.find("MediaSource=");
            sources.push_back(src == std::string::npos ? "" : line.substr(src, line.find(' ', src) - src));
        }
        return sources;
    }

    static constexpr WCHAR kVendor[] = u"VORANTHEX";
};

TEST_F(CoverPageSheetTest, FrontCoverAndPerPageListThroughTheSheet)
{
    // EMF spooling (on in the sample's device settings) hands pages on without per-page lists: the
    // printer's administrator turned it off.
    ASSERT_TRUE(SetEmfSpooling(false));
    // The document prints as a booklet (set on the Layout page): the cover sheet wraps it.
    std::vector<BYTE> start(sizeof(DOCDMODE));
    std::u16string name = kPrinter;
    ASSERT_EQ(DocumentPropertiesW(nullptr, printer_, name.data(), reinterpret_cast<DEVMODEW*>(start.data()), nullptr,
                                  DM_OUT_BUFFER),
              IDOK);
    reinterpret_cast<DOCDMODE*>(start.data())->oemDev.nDuplex = 3;
    LONG frontTray = 0;
    std::u16string shownAfterStoreChanged;
    const auto r = RunSheet(
        SheetKind::Document,
        [&](SheetSession& s) {
            // The Basic page opens first: the sheet's lists are loaded now.
            ASSERT_NE(s.Page(100), nullptr);
            // Changed in the store meanwhile: the sheet keeps what it loaded.
            ASSERT_TRUE(StoreName(3, u"Elsewhere"));
            HWND page = s.Page(IDD_COVER_PAGE);
            ASSERT_NE(page, nullptr);
            shownAfterStoreChanged = ItemText(page, IDC_COVER_PER_PAGE_LIST, 2);
            ASSERT_TRUE(platctl::Click(GetDlgItem(page, IDC_COVER_FRONT)));
            ASSERT_TRUE(platctl::Choose(GetDlgItem(page, IDC_COVER_FRONT_MODE), 1));  // printed on its front
            ASSERT_TRUE(platctl::Choose(GetDlgItem(page, IDC_COVER_FRONT_TRAY), 2));  // "Tray 2"
            frontTray = ItemId(page, IDC_COVER_FRONT_TRAY, 2);
            ASSERT_TRUE(platctl::Click(GetDlgItem(page, IDC_COVER_PER_PAGE)));
            ASSERT_TRUE(platctl::Choose(GetDlgItem(page, IDC_COVER_PER_PAGE_LIST), 2));
            testkit::SaveWindowPicture(s.Sheet(), "sheets", "cover-page-chosen");
        },
        PSBTN_OK, reinterpret_cast<const DEVMODEW*>(start.data()));
    ASSERT_TRUE(r.shown);
    ASSERT_EQ(r.result, IDOK);
    EXPECT_EQ(shownAfterStoreChanged, u"Setting List 3") << "lists are loaded once per sheet";
    ASSERT_GE(r.devMode.size(), sizeof(DOCDMODE));
    const OEMDEV& oem = Doc(r.devMode)->oemDev;
    EXPECT_EQ(oem.bFrontCover, 1);
    EXPECT_EQ(oem.nFrontCoverMode, 2);
    EXPECT_EQ(oem.nFrontCoverTray, frontTray);
    EXPECT_EQ(oem.nBackCoverTray, frontTray) << "a booklet's back cover comes from the front cover's tray";
    EXPECT_EQ(oem.CoverMFP.bUsePerPageSet, 1);
    EXPECT_EQ(SHORT{oem.CoverMFP.nPerPageList}, 3);
    // OK wrote the sheet's lists back as the user's.
    EXPECT_EQ(StoredName(3), u"Setting List 3");
    EXPECT_EQ(StoredName(1), u"Setting List 1");

    // A two-page booklet printed with these settings: its sheet, the cover, is fed from the cover
    // tray; without the cover the same job takes it from the job's own source.
    const std::vector<std::string> covered = PrintedSources(r.devMode);
    std::vector<BYTE> plain = r.devMode;
    reinterpret_cast<DOCDMODE*>(plain.data())->oemDev.bFrontCover = 0;
    const std::vector<std::string> uncovered = PrintedSources(plain);
    ASSERT_FALSE(covered.empty());
    ASSERT_FALSE(uncovered.empty());
    EXPECT_NE(covered[0], uncovered[0]) << "the cover sheet comes from the cover tray";
}

TEST_F(CoverPageSheetTest, SheetClosedWithoutVisitingThePage)
{
    // Only the first page is made; closing frees the lists it loaded (the sanitizers see a leak).
    const auto r = RunSheet(SheetKind::Document, nullptr, PSBTN_CANCEL);
    ASSERT_TRUE(r.shown);
    EXPECT_EQ(r.result, IDCANCEL);
    EXPECT_EQ(StoredName(3), u"") << "Cancel stores no list";
}

}  // namespace
