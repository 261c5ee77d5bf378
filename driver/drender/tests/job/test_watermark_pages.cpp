// Watermarks printed through a printer DC of the sample model: the printer interface draws them at
// the end of each page, the renderer writes them into the job, and the job rendered back by the
// test-side interpreter of tools/pxl is compared with the same watermark drawn on a memory DC from
// its description (centre, angle, frame, cells of a tiling), over a window around the page centre.
// The pictures are left in <build>/pictures/drender.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "common/settings/devmode_records.h"
#include "drender/tests/print_app.h"
#include "drender/tests/render_compare.h"
#include "pxl/pxl_reader.h"
#include "pxl/pxl_render.h"
#include "testkit/pictures.h"
#include "winplat/gdi.h"

namespace {

constexpr int kWindowW = 2400;
constexpr int kWindowH = 1600;
constexpr WORD kPoints = 24;  // 200 dots at 600 dots an inch
constexpr double kPi = 3.14159265358979323846;

struct Mark {
    const char* name;
    int angle;
    WORD frame;  // 2 ellipse, 3 rectangle, 1 none
    bool tiled;
    BYTE colorMode;  // 1 greyscale
    COLORREF color;
    COLORREF drawn;  // the colour expected on the page
};

// (dx, dy) turned counterclockwise on the page (y downwards) by `angle` degrees about `c`, the
// offsets truncated toward zero.
POINT Turn(double dx, double dy, int angle, POINT c)
{
    const double a = angle * kPi / 180;
    return POINT{c.x + static_cast<LONG>(std::trunc(dx * std::cos(a) + dy * std::sin(a))),
                 c.y + static_cast<LONG>(std::trunc(dy * std::cos(a) - dx * std::sin(a)))};
}

// The watermark text centred on `c`: it starts half its advance (whole dots) left of the centre on
// the baseline half its cell height (whole dots) below the centre's top of cell, all turned about
// the centre; the frame 0.75 of the text's width and height (the height's at least) on each side.
void DrawStamp(HDC dc, const Mark& m, POINT c)
{
    HFONT font = CreateFontW(-200, 0, m.angle * 10, m.angle * 10, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0,
                             NONANTIALIASED_QUALITY, 0, u"Arial");
    HGDIOBJ oldFont = SelectObject(dc, font);
    SetTextAlign(dc, TA_LEFT | TA_BASELINE);
    SetTextColor(dc, m.drawn);
    SetBkMode(dc, TRANSPARENT);
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    SIZE size{};
    GetTextExtentPoint32W(dc, u"DRAFT", 5, &size);
    const POINT at = Turn(-(size.cx / 2), tm.tmHeight / 2 - tm.tmDescent, m.angle, c);
    TextOutW(dc, at.x, at.y, u"DRAFT", 5);
    if (m.frame == 2 || m.frame == 3) {
        const double hy = 0.75 * tm.tmHeight;
        const double hx = std::max(0.75 * size.cx, hy);
        std::vector<POINT> outline;
        if (m.frame == 3) {
            for (const auto& [x, y] : {std::pair{-hx, hy}, {hx, hy}, {hx, -hy}, {-hx, -hy}, {-hx, hy}}) {
                outline.push_back(Turn(x, y, m.angle, c));
            }
        } else {
            for (int i = 0; i <= 360; ++i) {
                outline.push_back(Turn(hx * std::cos(i * kPi / 180), hy * std::sin(i * kPi / 180), m.angle, c));
            }
        }
        HPEN pen = CreatePen(PS_SOLID, kPoints, m.drawn);
        HGDIOBJ oldPen = SelectObject(dc, pen);
        Polyline(dc, outline.data(), static_cast<int>(outline.size()));
        SelectObject(dc, oldPen);
        DeleteObject(pen);
    }
    SelectObject(dc, oldFont);
    DeleteObject(font);
}

class WatermarkPages : public printapp::PrintAppTest {
protected:
    void ReadDevice()
    {
        HDC dc = OpenDc();
        ASSERT_NE(dc, nullptr);
        ASSERT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 600);
        offset = {GetDeviceCaps(dc, PHYSICALOFFSETX), GetDeviceCaps(dc, PHYSICALOFFSETY)};
        page = {GetDeviceCaps(dc, HORZRES), GetDeviceCaps(dc, VERTRES)};
        DeleteDC(dc);
        centre = {page.cx / 2, page.cy / 2};
        window = {centre.x - kWindowW / 2, centre.y - kWindowH / 2};
    }

    std::vector<BYTE> MarkDevMode(const Mark& m)
    {
        return EditedDevMode([&](DOCDMODE& d) {
            OEMDEV& o = d.oemDev;
            o.nTTFont = 1;  // outlines downloaded, drawn by the interpreter as GDI draws them
            o.nFontDownLoad = 1;
            o.nColorMode = m.colorMode;
            o.bWmk = 1;
            WMINFO& w = o.WmkInfo;
            std::memset(w.szWmkStr, 0, sizeof w.szWmkStr);
            std::memcpy(w.szWmkStr, u"DRAFT", 5 * sizeof(WCHAR));
            std::memset(w.szFontName, 0, sizeof w.szFontName);
            std::memcpy(w.szFontName, u"Arial", 5 * sizeof(WCHAR));
            w.nStyle = 1;
            w.wSize = kPoints;
            w.crColor = m.color;
            w.nAngle = static_cast<SHORT>(m.angle);
            w.ptWmkPos = POINT{0, 0};
            w.wFrame = m.frame;
            w.bBkGrnd = 0;
            w.bFstPg = 0;
            w.bMultiStamp = m.tiled ? 1 : 0;
        });
    }

    testkit::Picture Rendered(const pxl::Stream& stream, const std::string& name)
    {
        pxl::RenderOptions options;
        options.dpi = 600;
        options.cropX = offset.x + window.x;
        options.cropY = offset.y + window.y;
        options.cropWidth = kWindowW;
        options.cropHeight = kWindowH;
        std::vector<testkit::Picture> pictures;
        const pxl::RenderResult r = pxl::Render(stream, options, [&](int, HDC dc) {
            pictures.push_back(testkit::Capture(dc));
            EXPECT_FALSE(testkit::SavePicture(dc, "drender", name).empty());
        });
        EXPECT_TRUE(r.ok) << r.error;
        for (const auto& [op, count] : r.skipped) {
            ADD_FAILURE() << "operator not drawn: " << op << " x" << count;
        }
        EXPECT_EQ(pictures.size(), 1u);
        return pictures.empty() ? testkit::Picture{} : pictures[0];
    }

    // The mark on a memory DC of the window, moved by `shift` pixels to the right.
    testkit::Picture Expected(const Mark& m, int shift, const std::string& name)
    {
        testkit::Canvas canvas(kWindowW, kWindowH);
        SetViewportOrgEx(canvas.dc(), -window.x + shift, -window.y, nullptr);
        if (!m.tiled) {
            DrawStamp(canvas.dc(), m, centre);
        } else {
            // Upright cells: the text's width and height plus 200 dots, one cell on the centre.
            HFONT font = CreateFontW(-200, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, NONANTIALIASED_QUALITY,
                                     0, u"Arial");
            HGDIOBJ old = SelectObject(canvas.dc(), font);
            SIZE size{};
            GetTextExtentPoint32W(canvas.dc(), u"DRAFT", 5, &size);
            TEXTMETRICW tm{};
            GetTextMetricsW(canvas.dc(), &tm);
            SelectObject(canvas.dc(), old);
            DeleteObject(font);
            // Half the width and half the height are whole dots.
            const LONG cellW = size.cx / 2 * 2 + 200;
            const LONG cellH = tm.tmHeight / 2 * 2 + 200;
            for (int row = -4; row <= 4; ++row) {
                for (int column = -4; column <= 4; ++column) {
                    DrawStamp(canvas.dc(), m, POINT{centre.x + column * cellW, centre.y + row * cellH});
                }
            }
        }
        if (!name.empty()) {
            EXPECT_FALSE(testkit::SavePicture(canvas.dc(), "drender", name).empty());
        }
        return canvas.Pixels();
    }

    POINT offset{};
    SIZE page{};
    POINT centre{};
    POINT window{};
};

TEST_F(WatermarkPages, PrintedMarksMatchTheirDrawingOnAMemoryDc)
{
    ReadDevice();
    const Mark marks[] = {
        {"upright", 0, 1, false, 0, RGB(0, 0, 255), RGB(0, 0, 255)},
        {"turned-45", 45, 1, false, 0, RGB(0, 128, 0), RGB(0, 128, 0)},
        {"rectangle-30", 30, 3, false, 0, RGB(200, 0, 0), RGB(200, 0, 0)},
        {"ellipse-0", 0, 2, false, 0, RGB(0, 0, 0), RGB(0, 0, 0)},
        {"grey-red", 0, 1, false, 1, RGB(255, 0, 0), RGB(76, 76, 76)},
        {"tiled", 0, 1, true, 0, RGB(0, 0, 255), RGB(0, 0, 255)},
    };
    for (const Mark& m : marks) {
        SCOPED_TRACE(m.name);
        // The interpreter's wide lines and the memory DC's differ at their joins and ends: frames
        // may differ in 3 % of their pixels (a frame one dot off differs in more).
        rendertest::Tolerance tolerance{};
        if (m.frame == 2 || m.frame == 3) {
            tolerance.percent = 3;
        }
        const std::vector<BYTE> dm = MarkDevMode(m);
        const std::string bytes = Print(
            1, [](HDC, int) {}, reinterpret_cast<const DEVMODEW*>(dm.data()));
        const pxl::Job job = Parse(bytes);
        EXPECT_GE(job.stream.All("Text").size(), m.tiled ? 9u : 1u);
        const testkit::Picture printed = Rendered(job.stream, std::string("watermark-") + m.name);
        const testkit::Picture expected = Expected(m, 0, std::string("watermark-") + m.name + "-memory-dc");
        const rendertest::Difference d = rendertest::Compare(printed, expected, tolerance);
        EXPECT_GT(d.inked, 5000);
        EXPECT_TRUE(d.Within(tolerance)) << d.differing << " of " << d.inked << " inked pixels differ";
        // The comparison sees a mark 4 dots off.
        const rendertest::Difference off = rendertest::Compare(printed, Expected(m, 4, ""), tolerance);
        EXPECT_FALSE(off.Within(tolerance)) << off.differing << " of " << off.inked;
    }
}

// 4-up: the printer interface draws the mark at the end of each page, so each of the sheet's four
// cells carries it, each under the clip of its own cell (SetClipRectangle replaces the clip the
// cell before set).
TEST_F(WatermarkPages, EachCellOfAFourUpSheetCarriesTheMark)
{
    const Mark m{"four-up", 0, 1, false, 0, RGB(0, 0, 255), RGB(0, 0, 255)};
    std::vector<BYTE> dm = MarkDevMode(m);
    auto& d = *reinterpret_cast<DOCDMODE*>(dm.data());
    d.oemDev.bNup = 1;
    d.oemDev.nNup = 2;
    const std::string bytes = Print(
        4, [](HDC, int) {}, reinterpret_cast<const DEVMODEW*>(dm.data()));
    const pxl::Job job = Parse(bytes);
    pxl::RenderOptions options;
    options.dpi = 50;
    std::vector<testkit::Picture> sheets;
    const pxl::RenderResult r = pxl::Render(job.stream, options, [&](int, HDC dc) {
        sheets.push_back(testkit::Capture(dc));
        EXPECT_FALSE(testkit::SavePicture(dc, "drender", "watermark-four-up").empty());
    });
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(sheets.size(), 1u);
    const testkit::Picture& p = sheets[0];
    for (int cell = 0; cell < 4; ++cell) {
        SCOPED_TRACE("cell " + std::to_string(cell + 1));
        const int x0 = cell % 2 * p.width / 2, y0 = cell / 2 * p.height / 2;
        long long blue = 0;
        for (int y = y0; y < y0 + p.height / 2; ++y) {
            for (int x = x0; x < x0 + p.width / 2; ++x) {
                const COLORREF c = p.At(x, y);
                blue += GetBValue(c) > 192 && GetRValue(c) < 64 && GetGValue(c) < 64;
            }
        }
        EXPECT_GT(blue, 20);
    }
}

}  // namespace
