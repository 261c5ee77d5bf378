// The vector page printed through a printer DC of the sample model and rendered back by the
// test-side interpreter of tools/pxl, against the same page drawn on a memory DC (anti-aliasing off
// on both sides), on two pages. The pictures are left in <build>/pictures/drender.
//
// Scale: the driver writes the 8 x 8 hatches four times their size at 600 dots an inch, and the
// dashes of cosmetic pens likewise (72, 24 for PS_DASH), so that they look on paper as they do on
// a screen. The comparison is therefore made at a quarter of the printer's resolution: the job is
// rendered at 150 dots an inch and the memory DC maps four logical units to a pixel, where GDI's own
// hatches and dashes have the same size.
// Position: GDI's (0, 0) is the printable area's corner, the device's the physical page's; the
// driver moves the page origin to the printable offset, so the window compared starts there.
//
// Tolerance: a pixel differs when a colour channel is off by more than 64; a differing pixel is
// forgiven when its colour lies within one pixel in the other picture (edges of lines and fills
// may fall one dot apart; the driver's hatch lines are two pixels wide at this scale where GDI's
// are one, which shows along clip edges). At most 1 % of the pixels inked in either picture may
// differ after that; each fault of the table below differs by far more.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "drender/tests/draw/vector_page.h"
#include "drender/tests/print_app.h"
#include "drender/tests/render_compare.h"
#include "pxl/pxl_reader.h"
#include "pxl/pxl_render.h"
#include "testkit/pictures.h"
#include "winplat/gdi.h"

namespace {

// Channels off by up to 64, 1 % of the inked pixels.
const rendertest::Tolerance kTolerance{};

class DrawRender : public printapp::PrintAppTest {
protected:
    static constexpr int kScaleDown = 4;
    static constexpr int kExtent = drawtest::kVectorPageExtent / kScaleDown;

    // The job's pages rendered over the drawing's window, at a quarter of the printer's
    // resolution (saved as <pictureName>-<page>.png when a name is given).
    std::vector<testkit::Picture> RenderJob(const pxl::Stream& stream, const char* pictureName)
    {
        pxl::RenderOptions options;
        options.dpi = static_cast<double>(dpi) / kScaleDown;
        options.cropX = (offset.x + kScaleDown / 2) / kScaleDown;
        options.cropY = (offset.y + kScaleDown / 2) / kScaleDown;
        options.cropWidth = kExtent;
        options.cropHeight = kExtent;
        return RenderWindow(stream, options, pictureName);
    }

    std::vector<testkit::Picture> RenderWindow(const pxl::Stream& stream, const pxl::RenderOptions& options,
                                               const char* pictureName)
    {
        std::vector<testkit::Picture> pictures;
        const pxl::RenderResult r = pxl::Render(stream, options, [&](int page, HDC dc) {
            pictures.push_back(testkit::Capture(dc));
            if (pictureName) {
                const std::string name = pictureName + ("-" + std::to_string(page + 1));
                EXPECT_FALSE(testkit::SavePicture(dc, "drender", name).empty());
            }
        });
        EXPECT_TRUE(r.ok) << r.error;
        for (const auto& [name, count] : r.skipped) {
            ADD_FAILURE() << "operator not drawn: " << name << " x" << count;
        }
        return pictures;
    }

    void ReadDevice()
    {
        HDC dc = OpenDc();
        ASSERT_NE(dc, nullptr);
        dpi = GetDeviceCaps(dc, LOGPIXELSX);
        ASSERT_EQ(GetDeviceCaps(dc, LOGPIXELSY), dpi);
        offset = {GetDeviceCaps(dc, PHYSICALOFFSETX), GetDeviceCaps(dc, PHYSICALOFFSETY)};
        printable = {GetDeviceCaps(dc, HORZRES), GetDeviceCaps(dc, VERTRES)};
        DeleteDC(dc);
    }

    int dpi = 0;
    POINT offset{};     // of the printable area on the physical page
    POINT printable{};  // its size
};

TEST_F(DrawRender, TheJobsPictureMatchesTheMemoryDcDrawing)
{
    ReadDevice();
    ASSERT_EQ(dpi, 600);
    testkit::Canvas canvas(kExtent, kExtent);
    SetMapMode(canvas.dc(), MM_ANISOTROPIC);
    SetWindowExtEx(canvas.dc(), kScaleDown, kScaleDown, nullptr);
    SetViewportExtEx(canvas.dc(), 1, 1, nullptr);
    drawtest::DrawVectorPage(canvas.dc(), kScaleDown);
    EXPECT_FALSE(testkit::SavePicture(canvas.dc(), "drender", "vector-page-memory-dc").empty());
    const testkit::Picture expected = canvas.Pixels();

    // Two pages: the second must be drawn and clipped as the first (its patterns and clips are
    // written again).
    const std::string bytes = Print(2, [](HDC dc, int) { drawtest::DrawVectorPage(dc); });
    pxl::Job job;
    const pxl::Result parsed = pxl::ParseJob(bytes, job);
    ASSERT_TRUE(parsed.ok) << parsed.error;
    const std::vector<testkit::Picture> rendered = RenderJob(job.stream, "vector-page-job");
    ASSERT_EQ(rendered.size(), 2u);
    for (size_t page = 0; page < rendered.size(); ++page) {
        ASSERT_EQ(rendered[page].width, expected.width);
        ASSERT_EQ(rendered[page].height, expected.height);
        const rendertest::Difference d = rendertest::Compare(rendered[page], expected, kTolerance);
        EXPECT_GT(d.inked, 5000) << "page " << page + 1;
        EXPECT_TRUE(d.Within(kTolerance)) << "page " << page + 1 << ": " << d.differing << " of " << d.inked
                                          << " inked pixels differ; pictures in " << testkit::PictureDir("drender");
    }

    // The comparison sees the faults that matter: the job with one operator of each kind
    // missing or changed renders outside the tolerance.
    struct Fault {
        const char* name;
        // Changes an operator of the given page (0 for the first); true when it is to be dropped.
        std::function<bool(pxl::Operator&, int page)> apply;
    };
    const std::vector<Fault> faults = {
        {"the rectangle clip dropped", [](pxl::Operator& op, int) { return op.Name() == "SetClipRectangle"; }},
        {"the elliptic clip dropped", [](pxl::Operator& op, int) { return op.Name() == "SetClipReplace"; }},
        {"the clips of the second page dropped",
         [](pxl::Operator& op, int page) {
             return page == 1 && (op.Name() == "SetClipRectangle" || op.Name() == "SetClipReplace");
         }},
        {"even-odd filled as non-zero",
         [](pxl::Operator& op, int) {
             if (op.Name() == "SetFillMode") {
                 for (pxl::Attribute& a : op.attributes) {
                     a.value.elements.assign(a.value.elements.size(), 0.0);
                 }
             }
             return false;
         }},
        {"the hatch painted in solid black", [](pxl::Operator& op, int) { return rendertest::PatternInBlack(op); }},
    };
    for (const Fault& f : faults) {
        pxl::Stream changed;
        changed.header = job.stream.header;
        int page = -1;
        for (pxl::Operator op : job.stream.ops) {
            page += op.Name() == "BeginPage";
            if (!f.apply(op, page)) {
                changed.ops.push_back(op);
            }
        }
        bool outside = false;
        for (const testkit::Picture& picture : RenderJob(changed, nullptr)) {
            outside = outside || !rendertest::Compare(picture, expected, kTolerance).Within(kTolerance);
        }
        EXPECT_TRUE(outside) << f.name << ": every page within the tolerance";
    }
}

// Marks at two corners of the printable area land where the device caps put them on the physical
// page: the job is rendered at the printer's resolution over a window at each corner of the page
// and compared with a memory DC whose origin is moved by the physical offset.
TEST_F(DrawRender, MarksAtThePrintableCornersLandAtThePhysicalOffset)
{
    ReadDevice();
    ASSERT_EQ(dpi, 600);
    ASSERT_GT(offset.x, 0);
    ASSERT_GT(offset.y, 0);
    constexpr int kMarkW = 40, kMarkH = 20, kWindow = 300;
    // Black marks, one at the printable area's top left, one at its bottom right.
    const auto draw = [&](HDC dc) {
        SelectObject(dc, GetStockObject(NULL_PEN));
        SelectObject(dc, GetStockObject(BLACK_BRUSH));
        Rectangle(dc, 0, 0, kMarkW + 1, kMarkH + 1);
        Rectangle(dc, printable.x - kMarkW, printable.y - kMarkH, printable.x + 1, printable.y + 1);
    };
    const std::string bytes = Print(1, [&](HDC dc, int) { draw(dc); });
    pxl::Job job;
    const pxl::Result parsed = pxl::ParseJob(bytes, job);
    ASSERT_TRUE(parsed.ok) << parsed.error;

    struct Corner {
        const char* name;
        POINT window;  // of the physical page
        RECT mark;     // where the mark must be in the window
    };
    const Corner corners[] = {
        {"top left", {0, 0}, {offset.x, offset.y, offset.x + kMarkW, offset.y + kMarkH}},
        {"bottom right",
         {offset.x + printable.x - kWindow + 50, offset.y + printable.y - kWindow + 50},
         {kWindow - 50 - kMarkW, kWindow - 50 - kMarkH, kWindow - 50, kWindow - 50}},
    };
    for (const Corner& c : corners) {
        testkit::Canvas canvas(kWindow, kWindow);
        SetViewportOrgEx(canvas.dc(), offset.x - c.window.x, offset.y - c.window.y, nullptr);
        draw(canvas.dc());
        pxl::RenderOptions options;
        options.dpi = dpi;
        options.cropX = c.window.x;
        options.cropY = c.window.y;
        options.cropWidth = kWindow;
        options.cropHeight = kWindow;
        const std::vector<testkit::Picture> pictures = RenderWindow(job.stream, options, nullptr);
        ASSERT_EQ(pictures.size(), 1u) << c.name;
        const RECT ink = testkit::InkBox(pictures[0]);
        EXPECT_EQ(ink.left, c.mark.left) << c.name;
        EXPECT_EQ(ink.top, c.mark.top) << c.name;
        EXPECT_EQ(ink.right, c.mark.right) << c.name;
        EXPECT_EQ(ink.bottom, c.mark.bottom) << c.name;
        EXPECT_TRUE(testkit::SamePicture(pictures[0], canvas.Pixels())) << c.name;
    }
}

}  // namespace
