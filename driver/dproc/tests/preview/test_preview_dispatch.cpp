// The preview's dispatcher on the pages of the template library: which picture each page gets
// (read back from the DC's recorded calls and from the stand-in ZUNTAR_D's printer view), the view
// toggle and its captions, the web-page button, and the printer view's block.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "common/sheet/common_ids.h"
#include "dproc/exports.h"
#include "dproc/pages/basic/basic_ids.h"
#include "dproc/pages/device_options/device_options_ids.h"
#include "dproc/pages/quality/quality_ids.h"
#include "dproc/preview/dispatch/preview_dispatch.h"
#include "dproc/preview/page_view.h"
#include "dproc/sheet/sheet_context.h"
#include "dproc/startup/model_loader.h"
#include "dproc/tests/page_fixture.h"
#include "testkit/pictures.h"
#include "testsupport/gdi_records.h"

namespace {

using dproctest::PageTest;

class PreviewTest : public PageTest {
protected:
    // The stand-in's printer-view calls so far, with the last block and rectangle.
    static int PrinterViews(PRNVIEWINFO* info, RECT* rect)
    {
        using Fn = int(WINAPI*)(PRNVIEWINFO*, RECT*);
        auto fn = reinterpret_cast<Fn>(GetProcAddress(GetDevProcModule(), "DdHook_PrinterView"));
        return fn ? fn(info, rect) : -1;
    }
    // The calls DrawPreview of `pageId` records, by name.
    std::vector<std::string> Preview(LONG pageId)
    {
        testkit::Canvas canvas(240, 200);
        std::vector<std::string> calls;
        for (const ZPLAT_GDI_RECORD& r :
             gditest::RecordCalls(canvas.dc(), [&] { DrawPreview(pageId, nullptr, canvas.dc(), kRect, &ctx_, 0); })) {
            calls.push_back(r.call);
        }
        return calls;
    }
    std::u16string Caption(HWND page)
    {
        WCHAR text[64] = {};
        GetDlgItemTextW(page, IDC_PAGE_VIEW, text, 64);
        return text;
    }
    void Click(HWND page, int id, WORD code = 0)
    {
        SendMessageW(page, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(GetDlgItem(page, id)));
    }
    void Activate(HWND page)
    {
        NMHDR n{sheet_, 0, static_cast<UINT>(PSN_SETACTIVE)};
        SendMessageW(page, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&n));
    }

    static constexpr RECT kRect{0, 0, 200, 160};
};

// Which picture: the Quality page composes the quality view and copies it once; the device pages
// and, with the switch on, every page hand ZUNTAR_D the block (show byte 0 on the device pages)
// with the rectangle inset by 2 and then frame it; other pages the paper view. What reaches the
// page's DC tells them apart: the printer view's frame is drawn on it, the other two views are
// copied to it once.
TEST_F(PreviewTest, EachPageGetsItsPicture)
{
    StartPages();
    const struct {
        LONG page;
        LONG printerView;
        int views;  // printer views drawn by the call
        BYTE show;
    } cases[] = {
        {IDD_QUALITY_PAGE, 0, 0, 0}, {IDD_BASIC_PAGE, 0, 0, 0},   {IDD_DEVICE_OPTIONS_PAGE, 0, 1, 0}, {157, 1, 1, 0},
        {IDD_BASIC_PAGE, 1, 1, 1},   {IDD_QUALITY_PAGE, 1, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.page) + " switch " + std::to_string(c.printerView));
        Work().bPrinterView = c.printerView;
        PRNVIEWINFO info{};
        RECT rect{};
        const int before = PrinterViews(&info, &rect);
        const auto calls = Preview(c.page);
        const int after = PrinterViews(&info, &rect);
        EXPECT_EQ(after - before, c.views);
        if (c.views) {
            EXPECT_EQ(info.bShowSelection, c.show);
            EXPECT_EQ(rect.left, 2);
            EXPECT_EQ(rect.bottom, 158);
            EXPECT_EQ(static_cast<const DEVOPTION*>(info.pDevOption), GetSheetDevOption(&ctx_));
            EXPECT_EQ(static_cast<const DEVOPTIONDEF*>(info.pOptionDefs), GetDevOptionDefs());
            // The frame: two pens of two lines each.
            EXPECT_EQ(std::count(calls.begin(), calls.end(), "LineTo"), 4);
        } else {
            // The quality view and the paper view are composed off-screen and copied once.
            ASSERT_FALSE(calls.empty());
            EXPECT_EQ(calls.back(), "BitBlt");
            EXPECT_EQ(std::count(calls.begin(), calls.end(), "BitBlt"), 1);
            EXPECT_EQ(std::count(calls.begin(), calls.end(), "LineTo"), 0);
        }
    }
}

// Without ZUNTAR_D the printer view draws nothing at all, not even the frame.
TEST_F(PreviewTest, UnboundPrinterViewDrawsNothing)
{
    StartPages(nullptr);
    EXPECT_TRUE(Preview(IDD_DEVICE_OPTIONS_PAGE).empty());
    Work().bPrinterView = 1;
    EXPECT_TRUE(Preview(IDD_BASIC_PAGE).empty());
}

// The toggle: a click with notification 0 flips the sheet's switch and relabels the button; another
// page of the sheet takes the matching caption when it becomes active; other notification codes do
// nothing.
TEST_F(PreviewTest, ToggleRecaptionsPerPage)
{
    StartPages();
    HWND quality = OpenPage(IDD_QUALITY_PAGE, Prc_DocQualityProc);
    ASSERT_NE(quality, nullptr);
    EXPECT_EQ(testkit::U8(Caption(quality)), "Printer View");
    Click(quality, IDC_PAGE_VIEW, BN_DOUBLECLICKED);
    EXPECT_EQ(static_cast<LONG>(Work().bPrinterView), 0);
    Click(quality, IDC_PAGE_VIEW);
    EXPECT_EQ(static_cast<LONG>(Work().bPrinterView), 1);
    EXPECT_EQ(testkit::U8(Caption(quality)), "Quality View");

    HWND basic = OpenPage(IDD_BASIC_PAGE, Prc_DocPaper1Proc);
    ASSERT_NE(basic, nullptr);
    Activate(basic);
    EXPECT_EQ(testkit::U8(Caption(basic)), "Paper View");
    Click(basic, IDC_PAGE_VIEW);
    EXPECT_EQ(static_cast<LONG>(Work().bPrinterView), 0);
    EXPECT_EQ(testkit::U8(Caption(basic)), "Printer View");
    Activate(quality);
    EXPECT_EQ(testkit::U8(Caption(quality)), "Printer View");
    DestroyWindow(basic);
    DestroyWindow(quality);
}

// The web-page button opens "http://<address>/" for a host-name or IP address only; an empty
// address and any other character open nothing, and the button is enabled only with an address.
TEST_F(PreviewTest, WebPageOnlyForAHostAddress)
{
    StartPages();
    HWND page = OpenPage(IDD_BASIC_PAGE, Prc_DocPaper1Proc);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(static_cast<LONG>(Work().bDevAddressStored), 1);
    const std::string seventy(70, 'a');
    const struct {
        std::string address;
        const char* url;  // null: nothing opened
    } cases[] = {
        {"192.0.2.7", "http://192.0.2.7/"},
        {"printer-7.example.test", "http://printer-7.example.test/"},
        {"[2001:db8::7]", "http://[2001:db8::7]/"},
        {std::string(62, 'b'), nullptr},  // filled below: 62 characters pass
        {"", nullptr},
        {"a b", nullptr},
        {"x\"y", nullptr},
        {"x/../y", nullptr},
        {"host%20", nullptr},
        {"a&calc", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        std::memset(Work().szDevAddress, 0, sizeof Work().szDevAddress);
        std::memcpy(Work().szDevAddress, c.address.data(), std::min(c.address.size(), sizeof Work().szDevAddress));
        ui_->Forget();
        Click(page, IDC_PAGE_DEVICE_WEB_PAGE);
        const auto calls = ui_->ShellCalls();
        const bool fits = c.address.size() == 62;
        if (c.url || fits) {
            ASSERT_EQ(calls.size(), 1u);
            EXPECT_EQ(testkit::U8(calls[0].verb), "open");
            EXPECT_EQ(testkit::U8(calls[0].file), c.url ? c.url : "http://" + c.address + "/");
            EXPECT_EQ(calls[0].show, SW_SHOW);
        } else {
            EXPECT_TRUE(calls.empty());
        }
    }
    // The area's 63 bytes all taken, no terminator: the text is cut at the area's end and still
    // checked.
    std::memset(Work().szDevAddress, 'c', sizeof Work().szDevAddress);
    ui_->Forget();
    Click(page, IDC_PAGE_DEVICE_WEB_PAGE);
    EXPECT_EQ(ui_->ShellCalls().size(), 1u);
    Work().szDevAddress[5] = ' ';
    ui_->Forget();
    Click(page, IDC_PAGE_DEVICE_WEB_PAGE);
    EXPECT_TRUE(ui_->ShellCalls().empty());

    // Longer texts than the area holds: at most 64 host characters pass.
    EXPECT_TRUE(IsWebHostAddress(std::string(64, 'a').c_str()));
    EXPECT_FALSE(IsWebHostAddress(std::string(65, 'a').c_str()));
    EXPECT_FALSE(IsWebHostAddress(seventy.c_str()));
    EXPECT_FALSE(IsWebHostAddress(nullptr));

    for (bool has : {true, false}) {
        Work().szDevAddress[0] = has ? '1' : 0;
        EnableWebPageButton(page, &ctx_);
        EXPECT_EQ(IsWindowEnabled(GetDlgItem(page, IDC_PAGE_DEVICE_WEB_PAGE)) != 0, has);
    }
    DestroyWindow(page);
}

// The block: a device page fills only the show byte and the two pointers; a document page the tray
// key (by the held tray while its slot is set), one output flag, centre staple and fold and both
// inserter flags; an unknown tray leaves the key empty.
TEST_F(PreviewTest, PrinterViewBlock)
{
    StartPages();
    Oem().nDefaultSource = 258;  // "InTray2"
    Oem().nOutBin = 273;
    Oem().bCenterStapleFold = 1;
    Oem().CoverMFP.bPIFCover = 1;
    Oem().CoverMFP.nPIFCoverTray = 1001;
    Oem().CoverMFP.bPIBCover = 1;
    Oem().CoverMFP.nPIBCoverTray = 1002;

    PRNVIEWINFO device{};
    BuildPrnViewInfo(0, &ctx_, &device);
    const auto* bytes = reinterpret_cast<const BYTE*>(&device);
    for (size_t i = kPrnViewDevicePart; i < sizeof device; ++i) {
        ASSERT_EQ(bytes[i], 0) << i;
    }
    EXPECT_NE(static_cast<const DEVOPTION*>(device.pDevOption), nullptr);

    PRNVIEWINFO doc{};
    BuildPrnViewInfo(1, &ctx_, &doc);
    EXPECT_STREQ(doc.szInTrayKey, "InTray2");
    for (int k = 0; k < PVO_OutCount; ++k) {
        EXPECT_EQ(static_cast<LONG>(doc.aOutFlag[k]), k == PVO_Out273 ? 1 : 0) << k;
    }
    EXPECT_EQ(offsetof(PRNVIEWINFO, aOutFlag) + 4 * PVO_Out273, 69u);
    EXPECT_EQ(static_cast<LONG>(doc.bCenterStapleFold), 1);
    EXPECT_EQ(static_cast<LONG>(doc.bInserterTray1), 1);
    EXPECT_EQ(static_cast<LONG>(doc.bInserterTray2), 1);

    // A pending question about a new tray and output still shows the previous ones.
    Work().aHold4[PH_InputTray] = {1, 1000};
    Work().aHold4[PH_OutputTray] = {1, 258};
    Work().aHold4[PH_BackCover] = {1, 0};
    PRNVIEWINFO held{};
    BuildPrnViewInfo(1, &ctx_, &held);
    EXPECT_STREQ(held.szInTrayKey, "InTrayLCT");
    EXPECT_EQ(static_cast<LONG>(held.aOutFlag[PVO_Out258]), 1);
    EXPECT_EQ(static_cast<LONG>(held.aOutFlag[PVO_Out273]), 0);
    EXPECT_EQ(static_cast<LONG>(held.bInserterTray2), 0);

    Work().aHold4[PH_InputTray] = {1, 4711};
    Work().aHold4[PH_OutputTray] = {1, 281};
    PRNVIEWINFO unknown{};
    BuildPrnViewInfo(1, &ctx_, &unknown);
    EXPECT_EQ(unknown.szInTrayKey[0], 0);
    for (int k = 0; k < PVO_OutCount; ++k) {
        EXPECT_EQ(static_cast<LONG>(unknown.aOutFlag[k]), 0) << k;
    }

    PRNVIEWINFO none{};
    BuildPrnViewInfo(1, nullptr, &none);
    EXPECT_EQ(static_cast<const DEVOPTION*>(none.pDevOption), nullptr);
    EXPECT_EQ(none.bShowSelection, 0);
}

}  // namespace
