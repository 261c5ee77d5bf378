// The sheet-session fixture (testsupport/sheet_session.h) over the real modules: both sheets opened
// through the spooler, their pages by template id, and what OK and Cancel leave.
#include <cstring>

#include "testsupport/sheet_session.h"

namespace {

using sheettest::SheetKind;
using sheettest::SheetSession;
using sheettest::SheetSessionTest;

// The document sheet's pages by template id, in tab order: each comes to the front when the
// script asks for it and is made only then; an id that the sheet does not hold gives none.
TEST_F(SheetSessionTest, DocumentSheetPagesById)
{
    const std::vector<int> expected = {100, 101, 110, 113, 104, 105, 187};
    std::vector<int> ids;
    const auto r = RunSheet(SheetKind::Document, [&](SheetSession& s) {
        ids = s.PageIds();
        EXPECT_EQ(s.PageIfMade(100), platctl::SheetPage(s.Sheet())) << "the first page is shown at once";
        EXPECT_EQ(s.PageIfMade(187), nullptr) << "not made before it is shown";
        for (int id : expected) {
            SCOPED_TRACE(id);
            HWND page = s.Page(id);
            ASSERT_NE(page, nullptr);
            EXPECT_EQ(page, platctl::SheetPage(s.Sheet()));
            EXPECT_EQ(s.PageIfMade(id), page);
            EXPECT_TRUE(IsChild(s.Sheet(), page));
        }
        EXPECT_EQ(s.Page(161), nullptr) << "no page table names the Initialize page";
        EXPECT_EQ(s.Page(156), nullptr) << "a page of the device sheet";
        EXPECT_EQ(platctl::SheetPage(s.Sheet()), s.PageIfMade(187)) << "a missing page switches nothing";
    });
    EXPECT_TRUE(r.shown);
    EXPECT_EQ(ids, expected);
    EXPECT_EQ(r.result, IDCANCEL);
    EXPECT_TRUE(r.devMode.empty());
}

// OK hands back the DEVMODE the sheet started from, merged and unchanged by pages that changed
// nothing; the script may press OK itself. The document sheet stores no printer data.
TEST_F(SheetSessionTest, DocumentSheetOkHandsBackTheDevMode)
{
    std::u16string name = kPrinter;
    const LONG size = DocumentPropertiesW(nullptr, printer_, name.data(), nullptr, nullptr, 0);
    ASSERT_GT(size, static_cast<LONG>(sizeof(DEVMODEW)));
    std::vector<BYTE> in(static_cast<size_t>(size));
    ASSERT_EQ(DocumentPropertiesW(nullptr, printer_, name.data(), reinterpret_cast<DEVMODEW*>(in.data()), nullptr,
                                  DM_OUT_BUFFER),
              IDOK);
    // 7 copies, through the driver's merge once, as an application's DEVMODE comes back from it.
    reinterpret_cast<DEVMODEW*>(in.data())->dmCopies = 7;
    std::vector<BYTE> copy = in;
    ASSERT_EQ(DocumentPropertiesW(nullptr, printer_, name.data(), reinterpret_cast<DEVMODEW*>(in.data()),
                                  reinterpret_cast<DEVMODEW*>(copy.data()), DM_OUT_BUFFER | DM_IN_BUFFER),
              IDOK);
    const std::string chunk1 = PrinterData(u"Private DevMode01");
    const struct {
        const char* what;
        bool scriptPressesOk;
        int end;
    } cases[] = {
        {"ended by the fixture", false, PSBTN_OK},
        {"ended by the script", true, PSBTN_CANCEL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto r = RunSheet(
            SheetKind::Document,
            [&](SheetSession& s) {
                for (int id : s.PageIds()) {
                    s.Page(id);
                }
                if (c.scriptPressesOk) {
                    EXPECT_TRUE(s.Ok());
                }
            },
            c.end, reinterpret_cast<const DEVMODEW*>(in.data()));
        EXPECT_EQ(r.result, IDOK);
        ASSERT_EQ(r.devMode.size(), in.size());
        EXPECT_EQ(reinterpret_cast<const DEVMODEW*>(r.devMode.data())->dmCopies, 7);
        EXPECT_EQ(std::memcmp(r.devMode.data(), in.data(), in.size()), 0);
        EXPECT_EQ(r.devMode01, chunk1);
    }
}

// The device sheet through the spooler: its two pages; OK stores both chunks of the device
// settings, Cancel stores nothing.
TEST_F(SheetSessionTest, DeviceSheetStoresThePrinterDataOnOk)
{
    const struct {
        const char* what;
        int end;
        BOOL result;
        bool stored;
    } cases[] = {
        {"Cancel", PSBTN_CANCEL, FALSE, false},
        {"OK", PSBTN_OK, TRUE, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DeletePrinterDataW(printer_, const_cast<LPWSTR>(u"Private DevMode01"));
        DeletePrinterDataW(printer_, const_cast<LPWSTR>(u"Private DevMode02"));
        std::vector<int> ids;
        const auto r = RunSheet(
            SheetKind::Device,
            [&](SheetSession& s) {
                ids = s.PageIds();
                EXPECT_NE(s.Page(157), nullptr);
            },
            c.end);
        EXPECT_TRUE(r.shown);
        EXPECT_EQ(ids, (std::vector<int>{156, 157}));
        EXPECT_EQ(r.result, c.result);
        EXPECT_EQ(r.devMode01.size(), c.stored ? 1024u : 0u);
        EXPECT_EQ(r.devMode02.size(), c.stored ? 232u : 0u);
    }
}

}  // namespace
