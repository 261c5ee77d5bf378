// A page of vector drawing printed the way an application prints it (a printer DC on a printer of
// the sample model): lines of several widths and styles, curves, polygons with both fill modes,
// hatches and clips, on two pages; the job is read back with the independent reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "drender/tests/draw/vector_page.h"
#include "drender/tests/print_app.h"
#include "pxl/pxl_reader.h"
#include "winplat/gdi.h"

namespace {

long long Attr(const pxl::Operator* op, const char* name, size_t element = 0)
{
    const pxl::Attribute* a = op ? op->Find(pxl::AttributeId(name)) : nullptr;
    return a ? a->value.Int(element) : -1;
}

class DrawDocument : public printapp::PrintAppTest {};

TEST_F(DrawDocument, LinesCurvesShapesHatchesAndClipsOnTwoPages)
{
    const std::string bytes = Print(2, [](HDC dc, int) { drawtest::DrawVectorPage(dc); });
    pxl::Job job;
    const pxl::Result r = pxl::ParseJob(bytes, job);
    ASSERT_TRUE(r.ok) << r.error;
    const pxl::Stream& s = job.stream;

    // Each page is drawn the same way: the per-page state (patterns, clips) is written again.
    std::vector<std::vector<const pxl::Operator*>> pages(2);
    int page = -1;
    for (const auto& op : s.ops) {
        if (op.Name() == "BeginPage") {
            ++page;
        }
        if (page >= 0 && page < 2) {
            pages[page].push_back(&op);
        }
    }
    ASSERT_EQ(page, 1) << pxl::Listing(s);
    for (int p = 0; p < 2; ++p) {
        const auto count = [&](const char* name) {
            return std::count_if(pages[p].begin(), pages[p].end(),
                                 [&](const pxl::Operator* op) { return op->Name() == name; });
        };
        // The platform hands ellipses over as polygons and wide pens as filled outlines.
        EXPECT_EQ(count("BezierRelPath"), 1) << "the curve, page " << p + 1;
        EXPECT_EQ(count("BeginRastPattern"), 1) << "the hatch, defined once on page " << p + 1;
        const auto clipBox = std::find_if(pages[p].begin(), pages[p].end(), [](const pxl::Operator* op) {
            return op->Name() == "SetClipRectangle" && Attr(op, "BoundingBox", 0) == 100 &&
                   Attr(op, "BoundingBox", 1) == 1000 && Attr(op, "BoundingBox", 2) == 500 &&
                   Attr(op, "BoundingBox", 3) == 1200;
        });
        EXPECT_NE(clipBox, pages[p].end()) << "the rectangle clip, page " << p + 1;
        EXPECT_EQ(count("SetClipReplace"), 1) << "the elliptic clip, page " << p + 1;
        EXPECT_EQ(count("PaintPath"), 9) << "page " << p + 1;
        std::vector<long long> fillModes, widths, dashCounts;
        bool redBrush = false;
        for (const pxl::Operator* op : pages[p]) {
            if (op->Name() == "SetFillMode") {
                fillModes.push_back(Attr(op, "FillMode"));
            } else if (op->Name() == "SetBrushSource" && op->Find(pxl::AttributeId("RGBColor"))) {
                redBrush =
                    redBrush || op->Find(pxl::AttributeId("RGBColor"))->value.bytes == std::string("\xFF\0\0", 3);
            } else if (op->Name() == "SetPenWidth") {
                widths.push_back(Attr(op, "PenWidth"));
            } else if (op->Name() == "SetLineDash" && op->Find(pxl::AttributeId("LineDashStyle"))) {
                dashCounts.push_back(
                    static_cast<long long>(op->Find(pxl::AttributeId("LineDashStyle"))->value.elements.size()));
            }
        }
        EXPECT_NE(std::find(fillModes.begin(), fillModes.end(), 1), fillModes.end()) << "eEvenOdd, page " << p + 1;
        EXPECT_NE(std::find(fillModes.begin(), fillModes.end(), 0), fillModes.end()) << "eNonZero, page " << p + 1;
        EXPECT_TRUE(redBrush) << "the wide red pen's outline, page " << p + 1;
        EXPECT_NE(std::find(widths.begin(), widths.end(), 1), widths.end()) << "one-dot lines, page " << p + 1;
        EXPECT_FALSE(dashCounts.empty()) << "the dashed pen, page " << p + 1;
    }
}

// IntersectClipRect and ExcludeClipRect on a page without a clip region start from the whole page,
// as SelectClipRgn with the same rectangle would give: the shapes drawn afterwards are printed
// within the clip.
TEST_F(DrawDocument, IntersectClipRectAndExcludeClipRectWithoutAClipRegion)
{
    const std::string bytes = Print(1, [](HDC dc, int) {
        EXPECT_EQ(IntersectClipRect(dc, 100, 1000, 500, 1200), SIMPLEREGION);
        EXPECT_TRUE(Ellipse(dc, 50, 950, 600, 1300));
        SelectClipRgn(dc, nullptr);
        EXPECT_EQ(ExcludeClipRect(dc, 700, 1000, 1100, 1300), COMPLEXREGION);
        EXPECT_TRUE(Rectangle(dc, 650, 950, 1200, 1350));
        SelectClipRgn(dc, nullptr);
    });
    pxl::Job job;
    const pxl::Result r = pxl::ParseJob(bytes, job);
    ASSERT_TRUE(r.ok) << r.error;
    std::vector<const pxl::Operator*> ops;
    for (const auto& op : job.stream.ops) {
        if (op.Name() == "SetClipRectangle" || op.Name() == "SetClipReplace" || op.Name() == "PaintPath") {
            ops.push_back(&op);
        }
    }
    const auto clipBox = std::find_if(ops.begin(), ops.end(), [](const pxl::Operator* op) {
        return op->Name() == "SetClipRectangle" && Attr(op, "BoundingBox", 0) == 100 &&
               Attr(op, "BoundingBox", 1) == 1000 && Attr(op, "BoundingBox", 2) == 500 &&
               Attr(op, "BoundingBox", 3) == 1200;
    });
    ASSERT_NE(clipBox, ops.end()) << "the IntersectClipRect clip\n" << pxl::Listing(job.stream);
    ASSERT_NE(clipBox + 1, ops.end());
    EXPECT_EQ(clipBox[1]->Name(), "PaintPath") << "the ellipse within the rectangle";
    const auto frame =
        std::find_if(clipBox + 1, ops.end(), [](const pxl::Operator* op) { return op->Name() == "SetClipReplace"; });
    ASSERT_NE(frame, ops.end()) << "the ExcludeClipRect clip\n" << pxl::Listing(job.stream);
    ASSERT_NE(frame + 1, ops.end());
    EXPECT_EQ(frame[1]->Name(), "PaintPath") << "the rectangle around the hole";
    EXPECT_EQ(std::count_if(ops.begin(), ops.end(), [](const pxl::Operator* op) { return op->Name() == "PaintPath"; }),
              2);
}

}  // namespace
