// The preview through the real sheets of the sample printer (the sheet-session fixture, the real
// ZUNTAR_D and ZUNTAR_R): the device sheet's preview shows the printer picture with its installed
// options, and the Basic page's view button toggles to it and back.
#include <string>

#include "dproc/sheet/sheet_context.h"
#include "testsupport/sheet_session.h"

namespace {

using sheettest::SheetKind;
using sheettest::SheetSession;

constexpr int kPrinterPreview = 1104;
constexpr int kPagePreview = 1235;
constexpr int kViewButton = 1130;
// The main body's colour in ZUNTAR_D's picture list, as a COLORREF.
constexpr COLORREF kBodyColour = RGB(0xA6, 0xAC, 0xAF);

class PreviewSheetTest : public sheettest::SheetSessionTest {
protected:
    // The pixel of the main body's plate, near its top-left corner, in the page's picture: the
    // 200 x 200 picture is centred in the preview control inset by 2, its plate at (40, 62).
    static COLORREF BodyPixel(HWND page, int previewId)
    {
        HWND preview = GetDlgItem(page, previewId);
        RECT r{};
        GetClientRect(preview, &r);
        MapWindowPoints(preview, page, reinterpret_cast<POINT*>(&r), 2);
        const int cx = (r.left + 2) + (r.right - r.left - 4) / 2;
        const int cy = (r.top + 2) + (r.bottom - r.top - 4) / 2;
        const testkit::Picture p = testkit::SnapshotWindow(page);
        return p.At(cx - 100 + 43, cy - 100 + 65);
    }
    // The sheet's printer-view switch, read through the page's context.
    static LONG PrinterViewOn(HWND page)
    {
        const SHEETWORK* work = GetSheetWork(GetDlgUIContext(page));
        return work ? static_cast<LONG>(work->bPrinterView) : -1;
    }
    static std::u16string Caption(HWND page)
    {
        WCHAR text[64] = {};
        GetDlgItemTextW(page, kViewButton, text, 64);
        return text;
    }
};

TEST_F(PreviewSheetTest, DeviceSheetShowsThePrinter)
{
    COLORREF body = 0;
    const auto r = RunSheet(SheetKind::Device, [&](SheetSession& s) {
        HWND page = s.Page(156);
        ASSERT_NE(page, nullptr);
        body = BodyPixel(page, kPrinterPreview);
        testkit::SaveWindowPicture(s.Sheet(), "preview", "device-156");
    });
    ASSERT_TRUE(r.shown);
    EXPECT_EQ(body, kBodyColour);
}

TEST_F(PreviewSheetTest, BasicPageTogglesToThePrinterAndBack)
{
    COLORREF before = 0, on = 0;
    LONG switchOn = -1, switchOff = -1;
    std::u16string onCaption, offCaption;
    const auto r = RunSheet(SheetKind::Document, [&](SheetSession& s) {
        HWND page = s.Page(100);
        ASSERT_NE(page, nullptr);
        before = BodyPixel(page, kPagePreview);
        ASSERT_TRUE(platctl::Click(GetDlgItem(page, kViewButton)));
        on = BodyPixel(page, kPagePreview);
        onCaption = Caption(page);
        switchOn = PrinterViewOn(page);
        testkit::SaveWindowPicture(s.Sheet(), "preview", "basic-printer-view");
        ASSERT_TRUE(platctl::Click(GetDlgItem(page, kViewButton)));
        offCaption = Caption(page);
        switchOff = PrinterViewOn(page);
    });
    ASSERT_TRUE(r.shown);
    EXPECT_NE(before, kBodyColour);
    EXPECT_EQ(on, kBodyColour);
    EXPECT_EQ(onCaption, u"Paper View");
    EXPECT_EQ(switchOn, 1);
    // Back to the paper view, which paints the area (not part of this build yet: the printer
    // picture stays until then).
    EXPECT_EQ(switchOff, 0);
    EXPECT_EQ(offCaption, u"Printer View");
}

}  // namespace
