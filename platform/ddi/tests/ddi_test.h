// The fixture of the driver interface tests: a fresh state with a printer on the recording
// test driver.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platctl/gdi_control.h"
#include "testkit/recdrv.h"
#include "testkit/testkit.h"
#include "winplat/winddi.h"

namespace ddi_test {

class PrinterTest : public testkit::PlatformTest {
protected:
    void SetUp() override
    {
        PlatformTest::SetUp();
        ASSERT_TRUE(driver.Loaded());
        output = testkit::MakeRecordingPrinter(u"Recorder");
        ASSERT_FALSE(output.empty());
        baseline = ZPlat_DdiLiveObjects();
    }
    void TearDown() override
    {
        driver.Reset();
        PlatformTest::TearDown();
    }
    // Changes the driver's options: change(options) edits the current ones.
    template <typename Change>
    void SetOptions(Change&& change)
    {
        RECDRV_OPTIONS o = driver.Options();
        change(o);
        driver.SetOptions(o);
    }
    HDC Open(const char16_t* printer = u"Recorder")
    {
        HDC dc = CreateDCW(nullptr, printer, nullptr, nullptr);
        EXPECT_NE(dc, nullptr) << "CreateDCW: " << GetLastError();
        return dc;
    }
    // A DC with a document and a page started; the log starts after them.
    HDC OpenPage()
    {
        HDC dc = Open();
        DOCINFOW di{sizeof(DOCINFOW), u"Test", nullptr, nullptr, 0};
        EXPECT_GT(StartDocW(dc, &di), 0);
        EXPECT_GT(StartPage(dc), 0);
        return dc;
    }
    // Runs `draw` on a started page (while a hook set before watches the driver's calls), then
    // ends the page, the document and the DC.
    template <typename Draw>
    void OnPage(Draw&& draw)
    {
        HDC dc = OpenPage();
        draw(dc);
        EXPECT_GT(EndPage(dc), 0);
        EXPECT_GT(EndDoc(dc), 0);
        EXPECT_TRUE(DeleteDC(dc));
    }
    // The drawing calls of the log (the lines of Drv* calls that draw).
    std::vector<std::string> DrawingCalls() const
    {
        static const char* const kDrawing[] = {
            "DrvStrokePath ", "DrvFillPath ",   "DrvStrokeAndFillPath ", "DrvLineTo ",       "DrvPaint ",  "DrvBitBlt ",
            "DrvCopyBits ",   "DrvStretchBlt ", "DrvStretchBltROP ",     "DrvGradientFill ", "DrvTextOut "};
        std::vector<std::string> out;
        for (const std::string& l : driver.Log()) {
            for (const char* d : kDrawing) {
                if (l.rfind(d, 0) == 0) {
                    out.push_back(l);
                }
            }
        }
        return out;
    }
    void ExpectNoLeftovers()
    {
        EXPECT_EQ(driver.LivePdevs(), 0);
        EXPECT_EQ(ZPlat_DdiLiveObjects(), baseline);
    }

    testkit::RecordingDriver driver;
    std::string output;
    ULONG baseline = 0;
};

}  // namespace ddi_test
