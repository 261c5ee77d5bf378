// Pattern brushes, gradients and bitmaps printed the way an application prints them, the job
// rendered by tools/pxl's interpreter at the printer's resolution over a window from the printable
// area's corner, against the same drawing on a memory DC. The pictures are left in
// <build>/pictures/drender.
//
// Tolerance: a pixel differs when a colour channel is off by more than 64 and its colour is not
// found within one pixel in the other picture (edges of fills and of scaled images may fall one dot
// apart); at most 1 % of the pixels inked in either picture may differ. The JPEG picture is
// compared more loosely, see there. Each test damages the job in ways the comparison must see.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/settings/devmode_records.h"
#include "drender/tests/print_app.h"
#include "drender/tests/render_compare.h"
#include "pxl/pxl_decode.h"
#include "pxl/pxl_reader.h"
#include "pxl/pxl_render.h"
#include "testkit/pictures.h"
#include "winplat/gdi.h"

namespace {

using rendertest::Tolerance;

// Changes an operator of the job; true when it is to be dropped.
using FaultFn = std::function<bool(pxl::Operator&)>;

struct Fault {
    const char* name;
    FaultFn apply;
};

// A packed DIB (header, colour table, rows) of w x h at the given depth, bottom-up; pixel (x, y)
// (top row 0) has the index or the B, G, R the function gives.
std::vector<BYTE> PackedDib(int w, int h, int bits, const std::vector<RGBQUAD>& table,
                            const std::function<void(int x, int y, BYTE* pixel)>& pixel)
{
    const int stride = ((w * bits + 31) / 32) * 4;
    std::vector<BYTE> dib(sizeof(BITMAPINFOHEADER) + 4 * table.size() + static_cast<size_t>(stride) * h, 0);
    auto* bh = reinterpret_cast<BITMAPINFOHEADER*>(dib.data());
    bh->biSize = sizeof(BITMAPINFOHEADER);
    bh->biWidth = w;
    bh->biHeight = h;
    bh->biPlanes = 1;
    bh->biBitCount = static_cast<WORD>(bits);
    bh->biCompression = BI_RGB;
    bh->biClrUsed = static_cast<DWORD>(table.size());
    if (!table.empty()) {
        std::memcpy(dib.data() + sizeof(BITMAPINFOHEADER), table.data(), 4 * table.size());
    }
    BYTE* rows = dib.data() + sizeof(BITMAPINFOHEADER) + 4 * table.size();
    for (int y = 0; y < h; ++y) {
        BYTE* row = rows + static_cast<size_t>(h - 1 - y) * stride;
        for (int x = 0; x < w; ++x) {
            pixel(x, y, row + x * bits / 8);
        }
    }
    return dib;
}

// A memory DC compatible with `dc` with a DIB section made from a packed DIB without a colour
// table selected into it; freed on scope exit. dc() is null when the section could not be made.
class SectionDc {
public:
    SectionDc(HDC dc, const std::vector<BYTE>& dib) : mem_(CreateCompatibleDC(dc))
    {
        void* pixels = nullptr;
        section_ = CreateDIBSection(mem_, reinterpret_cast<const BITMAPINFO*>(dib.data()), DIB_RGB_COLORS, &pixels,
                                    nullptr, 0);
        if (section_) {
            std::memcpy(pixels, dib.data() + sizeof(BITMAPINFOHEADER), dib.size() - sizeof(BITMAPINFOHEADER));
            old_ = SelectObject(mem_, section_);
        }
    }
    ~SectionDc()
    {
        if (section_) {
            SelectObject(mem_, old_);
            DeleteObject(section_);
        }
        DeleteDC(mem_);
    }
    SectionDc(const SectionDc&) = delete;
    SectionDc& operator=(const SectionDc&) = delete;
    HDC dc() const { return section_ ? mem_ : nullptr; }

private:
    HDC mem_;
    HBITMAP section_ = nullptr;
    HGDIOBJ old_ = nullptr;
};

class ImageRender : public printapp::PrintAppTest {
protected:
    void SetUp() override
    {
        PrintAppTest::SetUp();
        HDC dc = OpenDc();
        ASSERT_NE(dc, nullptr);
        ASSERT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 600);
        offset = {GetDeviceCaps(dc, PHYSICALOFFSETX), GetDeviceCaps(dc, PHYSICALOFFSETY)};
        DeleteDC(dc);
    }

    // The drawing on a memory DC of width x height pixels, `scaleDown` logical units a pixel.
    testkit::Picture Expected(const std::function<void(HDC)>& draw, int width, int height, const char* name)
    {
        testkit::Canvas canvas(width, height);
        if (scaleDown > 1) {
            SetMapMode(canvas.dc(), MM_ANISOTROPIC);
            SetWindowExtEx(canvas.dc(), scaleDown, scaleDown, nullptr);
            SetViewportExtEx(canvas.dc(), 1, 1, nullptr);
        }
        draw(canvas.dc());
        EXPECT_FALSE(testkit::SavePicture(canvas.dc(), "drender", std::string(name) + "-memory-dc").empty());
        return canvas.Pixels();
    }

    pxl::Job PrintJob(const std::function<void(HDC)>& draw, const DEVMODEW* devmode = nullptr)
    {
        const std::string bytes = Print(
            1, [&](HDC dc, int) { draw(dc); }, devmode);
        EXPECT_FALSE(bytes.empty());
        return Parse(bytes);
    }

    // The job's first page over width x height from the printable area's corner, at the printer's
    // resolution divided by `scaleDown` (saved under the name when one is given). A job the
    // interpreter stops on is a failure when `mustRender`.
    testkit::Picture Render(const pxl::Stream& stream, int width, int height, const char* name, bool mustRender)
    {
        pxl::RenderOptions options;
        options.dpi = 600.0 / scaleDown;
        options.cropX = (offset.x + scaleDown / 2) / scaleDown;
        options.cropY = (offset.y + scaleDown / 2) / scaleDown;
        options.cropWidth = width;
        options.cropHeight = height;
        testkit::Picture picture;
        const pxl::RenderResult r = pxl::Render(stream, options, [&](int page, HDC dc) {
            if (page == 0) {
                picture = testkit::Capture(dc);
                if (name) {
                    EXPECT_FALSE(testkit::SavePicture(dc, "drender", std::string(name) + "-job").empty());
                }
            }
        });
        if (mustRender) {
            EXPECT_TRUE(r.ok) << r.error;
            for (const auto& [op, count] : r.skipped) {
                ADD_FAILURE() << "operator not drawn: " << op << " x" << count;
            }
        }
        return picture;
    }

    // The job matches the expected picture within the tolerance, and each fault puts it outside.
    void ExpectMatch(const pxl::Job& job, const testkit::Picture& expected, const Tolerance& t, const char* name,
                     const std::vector<Fault>& faults)
    {
        const testkit::Picture rendered = Render(job.stream, expected.width, expected.height, name, true);
        ASSERT_EQ(rendered.width, expected.width);
        ASSERT_EQ(rendered.height, expected.height);
        const rendertest::Difference d = rendertest::Compare(rendered, expected, t);
        EXPECT_GT(d.inked, minInked);
        EXPECT_TRUE(d.Within(t)) << d.differing << " of " << d.inked << " inked pixels differ; pictures in "
                                 << testkit::PictureDir("drender");
        for (const Fault& f : faults) {
            pxl::Stream changed;
            changed.header = job.stream.header;
            for (pxl::Operator op : job.stream.ops) {
                if (!f.apply(op)) {
                    changed.ops.push_back(op);
                }
            }
            const testkit::Picture picture = Render(changed, expected.width, expected.height, nullptr, false);
            const rendertest::Difference fd = rendertest::Compare(picture, expected, t);
            EXPECT_FALSE(fd.Within(t)) << f.name << ": " << fd.differing << " of " << fd.inked << " differ";
        }
    }

    POINT offset{};       // of the printable area on the physical page
    int scaleDown = 1;    // printer dots to a pixel of the comparison
    int minInked = 5000;  // pixels a comparison must see inked
};

// Palettes with red and blue swapped.
bool PaletteSwapped(pxl::Operator& op)
{
    if (op.Name() == "SetColorSpace") {
        for (pxl::Attribute& a : op.attributes) {
            for (size_t i = 0; a.id == pxl::AttributeId("PaletteData") && i + 2 < a.value.bytes.size(); i += 3) {
                std::swap(a.value.bytes[i], a.value.bytes[i + 2]);
            }
        }
    }
    return false;
}

// Rectangles and polygons filled with pattern brushes of 1-bit, 8-bit and 24-bit bitmaps. The
// driver writes pattern brushes four times their size at 600 dots an inch, so that they look on
// paper as they do on a screen; the comparison is therefore made at 150 dots an inch, where the
// memory DC's pattern cells have the same size.
TEST_F(ImageRender, PatternBrushesFillAsTheApplicationDrewThem)
{
    scaleDown = 4;
    constexpr int kWidth = 480, kHeight = 260;
    const WORD cells[8] = {0xF0, 0xE1, 0xC3, 0x87, 0x0F, 0x1E, 0x3C, 0x78};
    const std::vector<RGBQUAD> table = {{0, 0, 255, 0}, {0, 160, 0, 0}, {200, 0, 0, 0}, {0, 220, 255, 0}};
    const std::vector<BYTE> dib8 =
        PackedDib(8, 8, 8, table, [](int x, int y, BYTE* p) { *p = static_cast<BYTE>((x / 2 + y / 4) % 4); });
    const std::vector<BYTE> dib24 = PackedDib(16, 8, 24, {}, [](int x, int y, BYTE* p) {
        p[0] = static_cast<BYTE>(x < 8 ? 255 : 0);  // blue
        p[1] = static_cast<BYTE>(y * 30);           // green
        p[2] = static_cast<BYTE>(x * 16);           // red
    });
    const auto draw = [&](HDC dc) {
        SelectObject(dc, GetStockObject(NULL_PEN));
        HBITMAP cell = CreateBitmap(8, 8, 1, 1, cells);
        HBRUSH brushes[3] = {CreatePatternBrush(cell), CreateDIBPatternBrushPt(dib8.data(), DIB_RGB_COLORS),
                             CreateDIBPatternBrushPt(dib24.data(), DIB_RGB_COLORS)};
        for (int i = 0; i < 3; ++i) {
            ASSERT_NE(brushes[i], nullptr) << i;
            HGDIOBJ old = SelectObject(dc, brushes[i]);
            const int x = 4 * (20 + 150 * i);
            Rectangle(dc, x, 80, x + 480, 440);
            const POINT triangle[3] = {{x, 960}, {x + 240, 520}, {x + 520, 920}};
            Polygon(dc, triangle, 3);
            SelectObject(dc, old);
            DeleteObject(brushes[i]);
        }
        DeleteObject(cell);
    };
    const testkit::Picture expected = Expected(draw, kWidth, kHeight, "pattern-brushes");
    const pxl::Job job = PrintJob(draw);
    EXPECT_GE(job.stream.All("BeginRastPattern").size(), 3u) << pxl::Listing(job.stream);
    ExpectMatch(job, expected, {}, "pattern-brushes",
                {{"the patterns painted in solid black", rendertest::PatternInBlack},
                 {"palettes with red and blue swapped", PaletteSwapped}});
}

void SetElements(pxl::Operator& op, const char* attribute, const std::function<double(size_t, double)>& f)
{
    for (pxl::Attribute& a : op.attributes) {
        for (size_t i = 0; a.id == pxl::AttributeId(attribute) && i < a.value.elements.size(); ++i) {
            a.value.elements[i] = f(i, a.value.elements[i]);
        }
    }
}

// Every image drawn where the first one of the page is.
FaultFn AllAtTheFirstPlace()
{
    auto first = std::make_shared<std::vector<double>>();
    return [first](pxl::Operator& op) {
        if (op.Name() == "SetCursor") {
            const pxl::Attribute* a = op.Find(pxl::AttributeId("Point"));
            if (a && first->empty()) {
                *first = a->value.elements;
            } else if (a) {
                SetElements(op, "Point", [&](size_t i, double v) { return i < first->size() ? (*first)[i] : v; });
            }
        }
        return false;
    };
}

// Clips dropped: every SetClip operator left out.
bool ClipsDropped(pxl::Operator& op) { return op.Name().rfind("SetClip", 0) == 0; }

// Rectangles filled left to right and top to bottom, and a triangle with a colour at each corner.
TEST_F(ImageRender, GradientsFillAsTheApplicationDrewThem)
{
    constexpr int kWidth = 520, kHeight = 240;
    const auto draw = [&](HDC dc) {
        TRIVERTEX h[2] = {{20, 20, 0xFF00, 0x2000, 0, 0}, {180, 120, 0, 0x4000, 0xFF00, 0}};
        TRIVERTEX v[2] = {{200, 20, 0xFF00, 0xFF00, 0, 0}, {320, 220, 0, 0x8000, 0x8000, 0}};
        TRIVERTEX t[3] = {{340, 220, 0xFF00, 0, 0, 0}, {420, 20, 0, 0xFF00, 0, 0}, {510, 200, 0, 0, 0xFF00, 0}};
        GRADIENT_RECT r{0, 1};
        GRADIENT_TRIANGLE tri{0, 1, 2};
        EXPECT_TRUE(GradientFill(dc, h, 2, &r, 1, GRADIENT_FILL_RECT_H));
        EXPECT_TRUE(GradientFill(dc, v, 2, &r, 1, GRADIENT_FILL_RECT_V));
        EXPECT_TRUE(GradientFill(dc, t, 3, &tri, 1, GRADIENT_FILL_TRIANGLE));
    };
    const testkit::Picture expected = Expected(draw, kWidth, kHeight, "gradients");
    const pxl::Job job = PrintJob(draw);
    ExpectMatch(job, expected, {}, "gradients",
                {{"every gradient at the first one's place", AllAtTheFirstPlace()},
                 {"the triangle's clip dropped", ClipsDropped}});
}

// Gradients keep to the call's clip and to every shape of the call, and leave the clip caches
// behind them: a triangle under a clip rectangle, a rectangle under an elliptic clip region, three
// rectangles in one call (two of them overlapping) and two triangles that turn opposite ways, and a
// fill under a clip region of two rectangles again after a gradient. Each is a job of its own.
TEST_F(ImageRender, GradientsKeepToTheClipAndToEveryShapeOfTheCall)
{
    constexpr int kWidth = 520, kHeight = 240;
    struct Case {
        const char* name;
        std::function<void(HDC)> draw;
    };
    const auto triangle = [](HDC dc, LONG dx) {
        TRIVERTEX t[3] = {
            {10 + dx, 230, 0xFF00, 0, 0, 0}, {100 + dx, 5, 0, 0xFF00, 0, 0}, {230 + dx, 200, 0, 0, 0xFF00, 0}};
        GRADIENT_TRIANGLE tri{0, 1, 2};
        EXPECT_TRUE(GradientFill(dc, t, 3, &tri, 1, GRADIENT_FILL_TRIANGLE));
    };
    const Case cases[] = {
        {"gradient-under-clips",
         [&](HDC dc) {
             const int saved = SaveDC(dc);
             IntersectClipRect(dc, 20, 20, 120, 120);
             triangle(dc, 0);
             RestoreDC(dc, saved);
             HRGN ellipse = CreateEllipticRgn(280, 20, 500, 220);
             SelectClipRgn(dc, ellipse);
             DeleteObject(ellipse);
             TRIVERTEX v[2] = {{260, 10, 0xFF00, 0xC000, 0, 0}, {510, 230, 0, 0x4000, 0xFF00, 0}};
             GRADIENT_RECT r{0, 1};
             EXPECT_TRUE(GradientFill(dc, v, 2, &r, 1, GRADIENT_FILL_RECT_H));
             SelectClipRgn(dc, nullptr);
         }},
        {"gradient-several-shapes",
         [](HDC dc) {
             // Three rectangles, the first and the last overlapping.
             TRIVERTEX v[6] = {{10, 10, 0xFF00, 0, 0, 0},      {90, 100, 0, 0, 0xFF00, 0},
                               {60, 130, 0, 0xFF00, 0, 0},     {200, 230, 0xFF00, 0xFF00, 0, 0},
                               {80, 20, 0x8000, 0, 0x8000, 0}, {240, 90, 0, 0x8000, 0x8000, 0}};
             GRADIENT_RECT rects[3] = {{0, 1}, {2, 3}, {4, 5}};
             EXPECT_TRUE(GradientFill(dc, v, 6, rects, 3, GRADIENT_FILL_RECT_V));
             // Two overlapping triangles, the second turning the other way.
             TRIVERTEX t[6] = {{270, 20, 0xFF00, 0, 0, 0},       {450, 30, 0, 0xFF00, 0, 0},
                               {300, 200, 0, 0, 0xFF00, 0},      {320, 100, 0xFF00, 0xFF00, 0, 0},
                               {400, 230, 0, 0xFF00, 0xFF00, 0}, {510, 60, 0xFF00, 0, 0xFF00, 0}};
             GRADIENT_TRIANGLE tris[2] = {{0, 1, 2}, {3, 4, 5}};
             EXPECT_TRUE(GradientFill(dc, t, 6, tris, 2, GRADIENT_FILL_TRIANGLE));
         }},
        {"fill-after-a-gradient",
         [&](HDC dc) {
             HRGN two = CreateRectRgn(20, 20, 140, 100);
             HRGN second = CreateRectRgn(60, 140, 240, 220);
             CombineRgn(two, two, second, RGN_OR);
             DeleteObject(second);
             HBRUSH red = CreateSolidBrush(RGB(220, 0, 0));
             HBRUSH blue = CreateSolidBrush(RGB(0, 0, 200));
             const RECT all{0, 0, kWidth, kHeight};
             SelectClipRgn(dc, two);
             FillRect(dc, &all, red);
             SelectClipRgn(dc, nullptr);
             triangle(dc, 270);
             SelectClipRgn(dc, two);
             FillRect(dc, &all, blue);
             SelectClipRgn(dc, nullptr);
             DeleteObject(red);
             DeleteObject(blue);
             DeleteObject(two);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const testkit::Picture expected = Expected(c.draw, kWidth, kHeight, c.name);
        const pxl::Job job = PrintJob(c.draw);
        ExpectMatch(job, expected, {}, c.name, {{"the clips dropped", ClipsDropped}});
    }
}

// A 24-bit bottom-up and a 32-bit top-down DIB through StretchDIBits at their size and three
// times it; a 24-bit DIB section through BitBlt, StretchBlt to twice its size and mirrored; and a
// transfer clipped to a rectangle. The driver sends them delta-row coded (rows that coding would
// make longer uncoded).
TEST_F(ImageRender, DirectColourBitmapsRenderAsTheApplicationDrewThem)
{
    constexpr int kWidth = 560, kHeight = 300, kW = 40, kH = 30;
    const auto colour = [](int x, int y, BYTE* p) {
        p[0] = static_cast<BYTE>(x * 6);                           // blue
        p[1] = static_cast<BYTE>(y * 8);                           // green
        p[2] = static_cast<BYTE>((x / 5 + y / 5) % 2 ? 255 : 40);  // red
    };
    std::vector<BYTE> dib24 = PackedDib(kW, kH, 24, {}, colour);
    std::vector<BYTE> dib32 = PackedDib(kW, kH, 32, {}, [&](int x, int y, BYTE* p) {
        colour(kW - 1 - x, y, p);
        p[3] = 0;
    });
    // The 32-bit one top-down: its rows flipped and the height negated.
    {
        auto* bh = reinterpret_cast<BITMAPINFOHEADER*>(dib32.data());
        const size_t stride = 4 * kW;
        BYTE* rows = dib32.data() + sizeof(BITMAPINFOHEADER);
        for (int y = 0; y < kH / 2; ++y) {
            std::swap_ranges(rows + y * stride, rows + (y + 1) * stride, rows + (kH - 1 - y) * stride);
        }
        bh->biHeight = -kH;
    }
    const auto info = [](std::vector<BYTE>& d) { return reinterpret_cast<BITMAPINFO*>(d.data()); };
    const auto bits = [](std::vector<BYTE>& d) { return d.data() + sizeof(BITMAPINFOHEADER); };
    const auto draw = [&](HDC dc) {
        StretchDIBits(dc, 20, 20, kW, kH, 0, 0, kW, kH, bits(dib24), info(dib24), DIB_RGB_COLORS, SRCCOPY);
        StretchDIBits(dc, 80, 20, 3 * kW, 3 * kH, 0, 0, kW, kH, bits(dib24), info(dib24), DIB_RGB_COLORS, SRCCOPY);
        StretchDIBits(dc, 220, 20, kW, kH, 0, 0, kW, kH, bits(dib32), info(dib32), DIB_RGB_COLORS, SRCCOPY);
        StretchDIBits(dc, 280, 20, 3 * kW, 3 * kH, 0, 0, kW, kH, bits(dib32), info(dib32), DIB_RGB_COLORS, SRCCOPY);
        {
            const SectionDc section(dc, dib24);
            HDC mem = section.dc();
            ASSERT_NE(mem, nullptr);
            EXPECT_TRUE(BitBlt(dc, 20, 150, kW, kH, mem, 0, 0, SRCCOPY));
            EXPECT_TRUE(StretchBlt(dc, 80, 150, 2 * kW, 2 * kH, mem, 0, 0, kW, kH, SRCCOPY));
            EXPECT_TRUE(StretchBlt(dc, 180 + 2 * kW, 150, -2 * kW, 2 * kH, mem, 0, 0, kW, kH, SRCCOPY));
        }
        // Three times the size, clipped to its middle.
        const int saved = SaveDC(dc);
        IntersectClipRect(dc, 420, 170, 500, 240);
        StretchDIBits(dc, 400, 150, 3 * kW, 3 * kH, 0, 0, kW, kH, bits(dib24), info(dib24), DIB_RGB_COLORS, SRCCOPY);
        RestoreDC(dc, saved);
    };
    const testkit::Picture expected = Expected(draw, kWidth, kHeight, "direct-bitmaps");
    const pxl::Job job = PrintJob(draw);
    const auto reads = job.stream.All("ReadImage");
    ASSERT_FALSE(reads.empty());
    for (const pxl::Operator* op : reads) {
        const pxl::Attribute* mode = op->Find(pxl::AttributeId("CompressMode"));
        ASSERT_NE(mode, nullptr);
        EXPECT_TRUE(mode->value.Int(0) == 3 || mode->value.Int(0) == 0) << "delta row, or uncoded";
    }
    ExpectMatch(job, expected, {}, "direct-bitmaps",
                {{"every image at the first one's place", AllAtTheFirstPlace()}, {"the clip dropped", ClipsDropped}});
}

// Moves each SetCursor by dx dots.
FaultFn MovedRight(double dx)
{
    return [dx](pxl::Operator& op) {
        if (op.Name() == "SetCursor") {
            SetElements(op, "Point", [dx](size_t i, double v) { return i == 0 ? v + dx : v; });
        }
        return false;
    };
}

// Stretches whose source rectangle runs past the bitmap: the destination's share of what lies
// outside is left as it is, as the memory DC leaves it, whether the printer scales the source, the
// source is reduced on the host first, or the destination is mirrored. Each is a job of its own.
TEST_F(ImageRender, AStretchWhoseSourceRunsPastTheBitmapLeavesTheRestOfItsDestination)
{
    constexpr int kWidth = 400, kHeight = 200, kW = 40, kH = 40;
    // Columns of three pixels in turn green and dark, so that a column too many or too few shows.
    const std::vector<BYTE> dib = PackedDib(kW, kH, 24, {}, [](int x, int y, BYTE* p) {
        p[0] = static_cast<BYTE>(6 * y);                   // blue
        p[1] = static_cast<BYTE>((x / 3) % 2 ? 220 : 30);  // green
        p[2] = static_cast<BYTE>(6 * x);                   // red
    });
    struct Case {
        const char* name;
        int x, y, w, h;         // the destination, as the application gives it
        int sx, sy;             // the source rectangle's corner; it is kW x kH
        long long sentWidth;    // SourceWidth of the image sent
        long long placedWidth;  // DestinationSize across
    };
    // clang-format off
    const Case cases[] = {
        {"stretch-from-left-of-the-bitmap", 220, 20, 160, 160, -10, 0, 30, 120},
        {"stretch-past-the-bottom-right", 20, 20, 160, 160, 10, 10, 30, 120},
        {"mirrored-stretch-a-column-past", 20 + 160, 20, -160, 160, 1, 0, 39, 156},
        {"mirrored-a-column-past", 20 + kW, 20, -kW, kH, 1, 0, 39, 39},
        {"reduced-from-left-of-the-bitmap", 20, 20, 32, 32, -10, 0, 24, 24},
    };
    // clang-format on
    minInked = 600;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto draw = [&](HDC dc) {
            const SectionDc section(dc, dib);
            ASSERT_NE(section.dc(), nullptr);
            EXPECT_TRUE(StretchBlt(dc, c.x, c.y, c.w, c.h, section.dc(), c.sx, c.sy, kW, kH, SRCCOPY));
        };
        const testkit::Picture expected = Expected(draw, kWidth, kHeight, c.name);
        const pxl::Job job = PrintJob(draw);
        const auto begins = job.stream.All("BeginImage");
        ASSERT_EQ(begins.size(), 1u) << pxl::Listing(job.stream);
        EXPECT_EQ(begins[0]->Find(pxl::AttributeId("SourceWidth"))->value.Int(0), c.sentWidth);
        EXPECT_EQ(begins[0]->Find(pxl::AttributeId("DestinationSize"))->value.Int(0), c.placedWidth);
        ExpectMatch(job, expected, {}, c.name, {{"the image 12 dots to the right", MovedRight(12)}});
    }
}

// A photograph-like bottom-up 24-bit DIB wide enough for the JPEG path, printed with JPEG chosen.
TEST_F(ImageRender, APhotoSentAsJpegRendersAsTheApplicationDrewIt)
{
    constexpr int kW = 1280, kH = 48, kWidth = kW + 40, kHeight = kH + 40;
    const std::vector<BYTE> photo = PackedDib(kW, kH, 24, {}, [](int x, int y, BYTE* p) {
        p[0] = static_cast<BYTE>(128 + 100 * std::sin(x / 40.0));                     // blue
        p[1] = static_cast<BYTE>(60 + 120 * std::abs(std::sin((x + 3 * y) / 25.0)));  // green
        p[2] = static_cast<BYTE>(static_cast<int>(200 - 120 * std::cos(y / 9.0)));                      // red
    });
    const auto draw = [&](HDC dc) {
        EXPECT_EQ(StretchDIBits(dc, 20, 20, kW, kH, 0, 0, kW, kH, photo.data() + sizeof(BITMAPINFOHEADER),
                                reinterpret_cast<const BITMAPINFO*>(photo.data()), DIB_RGB_COLORS, SRCCOPY),
                  kH);
    };
    std::vector<BYTE> dm = JpegDevMode();
    ASSERT_GE(dm.size(), sizeof(DOCDMODE));
    const testkit::Picture expected = Expected(draw, kWidth, kHeight, "jpeg-photo");
    const pxl::Job job = PrintJob(draw, reinterpret_cast<const DEVMODEW*>(dm.data()));
    const auto reads = job.stream.All("ReadImage");
    ASSERT_EQ(reads.size(), 1u) << pxl::Listing(job.stream);
    EXPECT_EQ(reads[0]->Find(pxl::AttributeId("CompressMode"))->value.Int(0), 2) << "JPEG";
    ExpectMatch(job, expected, {}, "jpeg-photo", {{"the photo 12 dots to the right", MovedRight(12)}});
}

// A photo drawn at half its size is reduced on the host first; with JPEG chosen the reduced picture
// still goes out as one JPEG block, and matches the memory DC's reduction.
TEST_F(ImageRender, APhotoReducedOnTheHostStillGoesAsJpeg)
{
    constexpr int kW = 1280, kH = 48, kWidth = kW + 40, kHeight = kH + 40;
    // Twice the drawn size; COLORONCOLOR keeps every second pixel of every second row.
    const std::vector<BYTE> photo = PackedDib(2 * kW, 2 * kH, 24, {}, [](int x, int y, BYTE* p) {
        x /= 2;
        y /= 2;
        p[0] = static_cast<BYTE>(128 + 100 * std::sin(x / 40.0));                     // blue
        p[1] = static_cast<BYTE>(60 + 120 * std::abs(std::sin((x + 3 * y) / 25.0)));  // green
        p[2] = static_cast<BYTE>(static_cast<int>(200 - 120 * std::cos(y / 9.0)));                      // red
    });
    const auto draw = [&](HDC dc) {
        SetStretchBltMode(dc, COLORONCOLOR);
        EXPECT_EQ(StretchDIBits(dc, 20, 20, kW, kH, 0, 0, 2 * kW, 2 * kH, photo.data() + sizeof(BITMAPINFOHEADER),
                                reinterpret_cast<const BITMAPINFO*>(photo.data()), DIB_RGB_COLORS, SRCCOPY),
                  2 * kH);
    };
    std::vector<BYTE> dm = JpegDevMode();
    ASSERT_GE(dm.size(), sizeof(DOCDMODE));
    const testkit::Picture expected = Expected(draw, kWidth, kHeight, "jpeg-reduced-photo");
    const pxl::Job job = PrintJob(draw, reinterpret_cast<const DEVMODEW*>(dm.data()));
    const auto begins = job.stream.All("BeginImage");
    const auto reads = job.stream.All("ReadImage");
    ASSERT_EQ(begins.size(), 1u) << pxl::Listing(job.stream);
    ASSERT_EQ(reads.size(), 1u) << pxl::Listing(job.stream);
    EXPECT_EQ(begins[0]->Find(pxl::AttributeId("SourceWidth"))->value.Int(0), kW) << "reduced on the host";
    EXPECT_EQ(begins[0]->Find(pxl::AttributeId("SourceHeight"))->value.Int(0), kH);
    EXPECT_EQ(reads[0]->Find(pxl::AttributeId("CompressMode"))->value.Int(0), 2) << "JPEG";
    const testkit::Picture rendered = Render(job.stream, kWidth, kHeight, nullptr, true);
    EXPECT_GE(rendertest::Psnr(rendered, expected, RECT{20, 20, 20 + kW, 20 + kH}), 35.0);
    ExpectMatch(job, expected, {}, "jpeg-reduced-photo", {{"the photo 12 dots to the right", MovedRight(12)}});
}

// The rows of every direct-colour image changed pixel by pixel (R, G, B): each block decoded (delta
// row against the image's seed row, or uncoded) and put back uncoded.
FaultFn DirectRowsChanged(const std::function<void(char* rgb)>& change)
{
    struct State {
        long long width = 0;
        bool direct = false;
        std::string seed;
    };
    auto state = std::make_shared<State>();
    return [state, change](pxl::Operator& op) {
        if (op.Name() == "BeginImage") {
            const pxl::Attribute* w = op.Find(pxl::AttributeId("SourceWidth"));
            const pxl::Attribute* m = op.Find(pxl::AttributeId("ColorMapping"));
            state->width = w ? w->value.Int(0) : 0;
            state->direct = m && m->value.Int(0) == 0;
            state->seed.clear();
        }
        if (op.Name() != "ReadImage" || !state->direct) {
            return false;
        }
        const pxl::Attribute* h = op.Find(pxl::AttributeId("BlockHeight"));
        const pxl::Attribute* c = op.Find(pxl::AttributeId("CompressMode"));
        const size_t lines = h ? static_cast<size_t>(h->value.Int(0)) : 0;
        const size_t rowBytes = static_cast<size_t>(state->width) * 3, stride = (rowBytes + 3) / 4 * 4;
        std::string rows = op.data, error;
        if (c && c->value.Int(0) == 3) {
            if (!pxl::DecodeDeltaRows(op.data, rowBytes, stride, lines, state->seed, rows, error)) {
                return false;
            }
        } else if (!c || c->value.Int(0) != 0) {
            return false;
        }
        for (size_t y = 0; y < lines && (y + 1) * stride <= rows.size(); ++y) {
            for (size_t x = 0; x + 3 <= rowBytes; x += 3) {
                change(&rows[y * stride + x]);
            }
        }
        op.data = rows;
        SetElements(op, "CompressMode", [](size_t, double) { return 0.0; });
        return false;
    };
}

FaultFn DirectRowsSwapped()
{
    return DirectRowsChanged([](char* rgb) { std::swap(rgb[0], rgb[2]); });
}

// Every delta-row block cut to its first row's commands: the rows after it repeat it.
bool DeltaRowsAfterTheFirstDropped(pxl::Operator& op)
{
    const pxl::Attribute* h = op.Find(pxl::AttributeId("BlockHeight"));
    const pxl::Attribute* c = op.Find(pxl::AttributeId("CompressMode"));
    if (op.Name() != "ReadImage" || !h || !c || c->value.Int(0) != 3 || op.data.size() < 2) {
        return false;
    }
    const size_t first = static_cast<BYTE>(op.data[0]) | (static_cast<size_t>(static_cast<BYTE>(op.data[1])) << 8);
    std::string cut = op.data.substr(0, 2 + first);
    for (long long y = 1; y < h->value.Int(0); ++y) {
        cut += std::string(2, '\0');
    }
    op.data = cut;
    return false;
}

// A DIB's rows put top-down and its height negated.
void MakeTopDown(std::vector<BYTE>& dib, size_t headerBytes)
{
    auto* bh = reinterpret_cast<BITMAPINFOHEADER*>(dib.data());
    const size_t stride = static_cast<size_t>(((bh->biWidth * bh->biBitCount + 31) / 32) * 4);
    BYTE* rows = dib.data() + headerBytes;
    const LONG h = bh->biHeight;
    for (LONG y = 0; y < h / 2; ++y) {
        std::swap_ranges(rows + y * stride, rows + (y + 1) * stride, rows + (h - 1 - y) * stride);
    }
    bh->biHeight = -h;
}

// Packed DIBs (`headers[i]` bytes of header and colour table before the rows), each of w x h in a
// column of its own: at its size, three times it, mirrored at twice it, and three times it
// clipped to a rectangle.
void DrawInColumns(HDC dc, const std::vector<std::vector<BYTE>>& dibs, const std::vector<size_t>& headers, int w, int h)
{
    for (size_t i = 0; i < dibs.size(); ++i) {
        const auto* info = reinterpret_cast<const BITMAPINFO*>(dibs[i].data());
        const BYTE* bits = dibs[i].data() + headers[i];
        const int x = 20 + static_cast<int>(i) * 135;
        StretchDIBits(dc, x, 20, w, h, 0, 0, w, h, bits, info, DIB_RGB_COLORS, SRCCOPY);
        StretchDIBits(dc, x, 60, 3 * w, 3 * h, 0, 0, w, h, bits, info, DIB_RGB_COLORS, SRCCOPY);
        StretchDIBits(dc, x + 2 * w, 160, -2 * w, 2 * h, 0, 0, w, h, bits, info, DIB_RGB_COLORS, SRCCOPY);
        const int saved = SaveDC(dc);
        IntersectClipRect(dc, x + 20, 250, x + 100, 300);
        StretchDIBits(dc, x, 230, 3 * w, 3 * h, 0, 0, w, h, bits, info, DIB_RGB_COLORS, SRCCOPY);
        RestoreDC(dc, saved);
    }
}

// 16-bit DIBs: 5-5-5 without masks, 5-5-5 and 5-6-5 with BI_BITFIELDS, bottom-up and top-down, at
// their size, three times it, mirrored and clipped. The driver sends them as R, G, B rows.
TEST_F(ImageRender, SixteenBitBitmapsRenderAsTheApplicationDrewThem)
{
    constexpr int kWidth = 560, kHeight = 330, kW = 40, kH = 30;
    const auto colour = [](int x, int y, BYTE rgb[3]) {
        rgb[0] = static_cast<BYTE>((x / 5 + y / 5) % 2 ? 248 : 40);  // red
        rgb[1] = static_cast<BYTE>(y * 8);                           // green
        rgb[2] = static_cast<BYTE>(x * 6);                           // blue
    };
    struct Source {
        const char* what;
        bool masks, green6, topDown;
    };
    const Source sources[4] = {{"5-5-5", false, false, false},
                               {"5-5-5 with masks, top-down", true, false, true},
                               {"5-6-5", true, true, false},
                               {"5-6-5, top-down", true, true, true}};
    std::vector<std::vector<BYTE>> dibs;
    std::vector<size_t> headers;
    for (const Source& s : sources) {
        const std::vector<RGBQUAD> masks =
            s.green6 ? std::vector<RGBQUAD>{{0x00, 0xF8, 0, 0}, {0xE0, 0x07, 0, 0}, {0x1F, 0x00, 0, 0}}
                     : std::vector<RGBQUAD>{{0x00, 0x7C, 0, 0}, {0xE0, 0x03, 0, 0}, {0x1F, 0x00, 0, 0}};
        const bool green6 = s.green6;
        std::vector<BYTE> dib =
            PackedDib(kW, kH, 16, s.masks ? masks : std::vector<RGBQUAD>{}, [&](int x, int y, BYTE* p) {
                BYTE c[3];
                colour(x, y, c);
                const WORD v = green6 ? static_cast<WORD>(((c[0] >> 3) << 11) | ((c[1] >> 2) << 5) | (c[2] >> 3))
                                      : static_cast<WORD>(((c[0] >> 3) << 10) | ((c[1] >> 3) << 5) | (c[2] >> 3));
                p[0] = static_cast<BYTE>(v);
                p[1] = static_cast<BYTE>(v >> 8);
            });
        auto* bh = reinterpret_cast<BITMAPINFOHEADER*>(dib.data());
        if (s.masks) {
            bh->biCompression = BI_BITFIELDS;
            bh->biClrUsed = 0;
        }
        headers.push_back(sizeof(BITMAPINFOHEADER) + (s.masks ? 12 : 0));
        if (s.topDown) {
            MakeTopDown(dib, headers.back());
        }
        dibs.push_back(std::move(dib));
    }
    const auto draw = [&](HDC dc) { DrawInColumns(dc, dibs, headers, kW, kH); };
    const testkit::Picture expected = Expected(draw, kWidth, kHeight, "sixteen-bit");
    const pxl::Job job = PrintJob(draw);
    EXPECT_EQ(job.stream.All("BeginImage").size(), 16u) << pxl::Listing(job.stream);
    ExpectMatch(job, expected, {}, "sixteen-bit",
                {{"red and blue swapped in the rows", DirectRowsSwapped()},
                 {"every image at the first one's place", AllAtTheFirstPlace()}});
}

// 1- and 8-bit DIBs with delta row chosen: at their size, three times it, mirrored and clipped,
// bottom-up and top-down. Every row the driver writes is delta-row coded, or uncoded where coding
// would not pay.
TEST_F(ImageRender, IndexedBitmapsThroughDeltaRowRenderAsTheApplicationDrewThem)
{
    constexpr int kWidth = 560, kHeight = 330, kW = 40, kH = 30;
    std::vector<RGBQUAD> table8(256);
    for (int i = 0; i < 256; ++i) {
        table8[i] = RGBQUAD{static_cast<BYTE>(7 * i), static_cast<BYTE>(255 - i), static_cast<BYTE>(16 * i), 0};
    }
    struct Source {
        int bits;
        bool topDown;
    };
    const Source sources[4] = {{1, false}, {1, true}, {8, false}, {8, true}};
    std::vector<std::vector<BYTE>> dibs;
    std::vector<size_t> headers;
    for (const Source& s : sources) {
        const std::vector<RGBQUAD> table =
            s.bits == 1 ? std::vector<RGBQUAD>{{40, 0, 200, 0}, {0, 230, 250, 0}} : table8;
        std::vector<BYTE> dib = PackedDib(kW, kH, s.bits, table, [&](int x, int y, BYTE* p) {
            if (s.bits == 1) {
                if ((x / 4 + y / 3) % 3 == 0 || y == x / 2) {
                    *p = static_cast<BYTE>(*p | (0x80 >> (x % 8)));
                }
            } else {
                *p = static_cast<BYTE>((x / 5) * 29 + (y / 6) * 7);  // bands of six equal rows
            }
        });
        headers.push_back(sizeof(BITMAPINFOHEADER) + 4 * table.size());
        if (s.topDown) {
            MakeTopDown(dib, headers.back());
        }
        dibs.push_back(std::move(dib));
    }
    const auto draw = [&](HDC dc) { DrawInColumns(dc, dibs, headers, kW, kH); };
    std::vector<BYTE> dm = DriverDevMode();
    ASSERT_GE(dm.size(), sizeof(DOCDMODE));
    reinterpret_cast<DOCDMODE*>(dm.data())->oemDev.nCompressMode = 3;  // delta row
    const testkit::Picture expected = Expected(draw, kWidth, kHeight, "indexed-delta-row");
    const pxl::Job job = PrintJob(draw, reinterpret_cast<const DEVMODEW*>(dm.data()));
    EXPECT_EQ(job.stream.All("BeginImage").size(), 16u) << pxl::Listing(job.stream);
    int deltaRows = 0;
    for (const pxl::Operator* op : job.stream.All("ReadImage")) {
        const long long mode = op->Find(pxl::AttributeId("CompressMode"))->value.Int(0);
        EXPECT_TRUE(mode == 3 || mode == 0) << mode;
        deltaRows += mode == 3 ? static_cast<int>(op->Find(pxl::AttributeId("BlockHeight"))->value.Int(0)) : 0;
    }
    EXPECT_GE(deltaRows, 16 * kH / 2) << "most rows delta-row coded";
    ExpectMatch(job, expected, {}, "indexed-delta-row",
                {{"each block's rows after the first repeating it", DeltaRowsAfterTheFirstDropped},
                 {"palettes with red and blue swapped", PaletteSwapped}});
}

// MaskBlt under a mapping mode of three dots a unit, where the engine hands the driver a stretch
// with a mask (DrvStretchBltROP), and at one dot a unit (DrvBitBlt with the mask): the driver has
// each rendered into a bitmap of the target and sends it as an image, the source where the mask
// is set and the paper elsewhere.
TEST_F(ImageRender, AMaskedStretchShowsTheSourceOnlyWhereTheMaskIsSet)
{
    constexpr int kWidth = 240, kHeight = 240, kW = 64, kH = 48;
    constexpr DWORD kDest = 0x00AA0029;  // D: the page as it is
    const std::vector<BYTE> picture = PackedDib(kW, kH, 24, {}, [](int x, int y, BYTE* p) {
        p[0] = static_cast<BYTE>(40 + 4 * x);         // blue
        p[1] = static_cast<BYTE>(200 - 5 * y);        // green
        p[2] = static_cast<BYTE>(x < 32 ? 220 : 30);  // red
    });
    // The mask: a ring, rows of a device bitmap word aligned.
    std::vector<BYTE> maskBits(static_cast<size_t>(kH) * 8, 0);
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            const int dx = x - kW / 2, dy = y - kH / 2, r2 = dx * dx + dy * dy;
            if (r2 >= 100 && r2 <= 484) {
                maskBits[static_cast<size_t>(y) * 8 + x / 8] |= static_cast<BYTE>(0x80 >> (x % 8));
            }
        }
    }
    const auto draw = [&](HDC dc) {
        const SectionDc section(dc, picture);
        HDC mem = section.dc();
        ASSERT_NE(mem, nullptr);
        HBITMAP mask = CreateBitmap(kW, kH, 1, 1, maskBits.data());
        SetMapMode(dc, MM_ANISOTROPIC);
        SetWindowExtEx(dc, 1, 1, nullptr);
        SetViewportExtEx(dc, 3, 3, nullptr);
        EXPECT_TRUE(MaskBlt(dc, 10, 10, kW, kH, mem, 0, 0, mask, 0, 0, MAKEROP4(SRCCOPY, kDest)));
        SetMapMode(dc, MM_TEXT);
        EXPECT_TRUE(MaskBlt(dc, 10, 185, kW, kH, mem, 0, 0, mask, 0, 0, MAKEROP4(SRCCOPY, kDest)));
        DeleteObject(mask);
    };
    const testkit::Picture expected = Expected(draw, kWidth, kHeight, "masked-stretch");
    const pxl::Job job = PrintJob(draw);
    const auto begins = job.stream.All("BeginImage");
    ASSERT_EQ(begins.size(), 2u) << pxl::Listing(job.stream);
    EXPECT_EQ(begins[0]->Find(pxl::AttributeId("SourceWidth"))->value.Int(0), 3 * kW)
        << "rendered at the target's size";
    EXPECT_EQ(begins[1]->Find(pxl::AttributeId("SourceWidth"))->value.Int(0), kW);
    ExpectMatch(job, expected, {}, "masked-stretch",
                {{"the paper outside the mask printed black", DirectRowsChanged([](char* rgb) {
                      if (rgb[0] == '\xFF' && rgb[1] == '\xFF' && rgb[2] == '\xFF') {
                          rgb[0] = rgb[1] = rgb[2] = 0;
                      }
                  })},
                 {"the image 12 dots to the right", MovedRight(12)}});
}

// Whitens the picture outside `keep` and inside `drop` (either may be null), so that a comparison
// looks only at one part of a page.
void Whiten(testkit::Picture& p, const RECT* keep, const RECT* drop)
{
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            const auto inside = [x, y](const RECT* r) {
                return x >= r->left && x < r->right && y >= r->top && y < r->bottom;
            };
            if ((keep && !inside(keep)) || (drop && inside(drop))) {
                p.px[static_cast<size_t>(y) * static_cast<size_t>(p.width) + static_cast<size_t>(x)] =
                    RGB(255, 255, 255);
            }
        }
    }
}

// The stream with a fault applied to every operator.
pxl::Stream Damaged(const pxl::Stream& stream, const FaultFn& fault)
{
    pxl::Stream changed;
    changed.header = stream.header;
    for (pxl::Operator op : stream.ops) {
        if (!fault(op)) {
            changed.ops.push_back(op);
        }
    }
    return changed;
}

// One page as an application prints it, with JPEG chosen: a photo, icons of every bit depth at
// their size and three times it, and a rectangle filled with a pattern brush. The photo goes out
// as JPEG and is held to PSNR >= 35 dB; the icons and the photo are compared at the printer's
// resolution, the pattern fill at 150 dots an inch (where the memory DC's pattern cells have the
// printed size, see the pattern brush test).
TEST_F(ImageRender, APageWithAPhotoIconsOfEveryDepthAndAPatternFill)
{
    constexpr int kW = 1280, kH = 48, kIcon = 32, kWidth = 1320, kHeight = 400;
    const RECT photoArea{20, 20, 20 + kW, 20 + kH};
    const RECT patternArea{896, 128, 1280, 384};  // in dots; a multiple of 32 on every side
    const std::vector<BYTE> photo = PackedDib(kW, kH, 24, {}, [](int x, int y, BYTE* p) {
        p[0] = static_cast<BYTE>(128 + 100 * std::sin(x / 40.0));                     // blue
        p[1] = static_cast<BYTE>(60 + 120 * std::abs(std::sin((x + 3 * y) / 25.0)));  // green
        p[2] = static_cast<BYTE>(static_cast<int>(200 - 120 * std::cos(y / 9.0)));                      // red
    });
    std::vector<RGBQUAD> table16(16), table8(256);
    for (int i = 0; i < 16; ++i) {
        table16[i] =
            RGBQUAD{static_cast<BYTE>(16 * i), static_cast<BYTE>(200 - 9 * i), static_cast<BYTE>(255 - 15 * i), 0};
    }
    for (int i = 0; i < 256; ++i) {
        table8[i] = RGBQUAD{static_cast<BYTE>(7 * i), static_cast<BYTE>(255 - i), static_cast<BYTE>(16 * i), 0};
    }
    const auto rgb = [](int x, int y, BYTE c[3]) {  // blue, green, red of a direct-colour icon
        c[0] = static_cast<BYTE>(x * 7);
        c[1] = static_cast<BYTE>((x / 4 + y / 4) % 2 ? 230 : 30);
        c[2] = static_cast<BYTE>(y * 7);
    };
    std::vector<std::vector<BYTE>> icons;
    std::vector<size_t> headers;
    icons.push_back(PackedDib(kIcon, kIcon, 1, {{40, 0, 200, 0}, {0, 230, 250, 0}}, [](int x, int y, BYTE* p) {
        if ((x / 4 + y / 3) % 3 == 0 || y == x / 2) {
            *p = static_cast<BYTE>(*p | (0x80 >> (x % 8)));
        }
    }));
    icons.push_back(PackedDib(kIcon, kIcon, 4, table16, [](int x, int y, BYTE* p) {
        const BYTE v = static_cast<BYTE>((x / 2 + y / 4) % 16);
        *p = static_cast<BYTE>(x % 2 ? (*p | v) : (*p | (v << 4)));
    }));
    icons.push_back(PackedDib(kIcon, kIcon, 8, table8,
                              [](int x, int y, BYTE* p) { *p = static_cast<BYTE>((x / 4) * 29 + (y / 4) * 7); }));
    icons.push_back(PackedDib(kIcon, kIcon, 16, {}, [&](int x, int y, BYTE* p) {
        BYTE c[3];
        rgb(x, y, c);
        const WORD v = static_cast<WORD>(((c[2] >> 3) << 10) | ((c[1] >> 3) << 5) | (c[0] >> 3));
        p[0] = static_cast<BYTE>(v);
        p[1] = static_cast<BYTE>(v >> 8);
    }));
    icons.push_back(PackedDib(kIcon, kIcon, 24, {}, [&](int x, int y, BYTE* p) { rgb(kIcon - 1 - x, y, p); }));
    icons.push_back(PackedDib(kIcon, kIcon, 32, {}, [&](int x, int y, BYTE* p) {
        rgb(x, kIcon - 1 - y, p);
        p[3] = 0;
    }));
    for (const auto& icon : icons) {
        headers.push_back(sizeof(BITMAPINFOHEADER) +
                          4 * reinterpret_cast<const BITMAPINFOHEADER*>(icon.data())->biClrUsed);
    }
    MakeTopDown(icons[5], headers[5]);
    const std::vector<BYTE> cell =
        PackedDib(8, 8, 8, {{0, 0, 255, 0}, {0, 160, 0, 0}, {200, 0, 0, 0}, {0, 220, 255, 0}},
                  [](int x, int y, BYTE* p) { *p = static_cast<BYTE>((x / 2 + y / 4) % 4); });
    const auto draw = [&](HDC dc) {
        EXPECT_EQ(StretchDIBits(dc, photoArea.left, photoArea.top, kW, kH, 0, 0, kW, kH,
                                photo.data() + sizeof(BITMAPINFOHEADER),
                                reinterpret_cast<const BITMAPINFO*>(photo.data()), DIB_RGB_COLORS, SRCCOPY),
                  kH);
        for (size_t i = 0; i < icons.size(); ++i) {
            const auto* info = reinterpret_cast<const BITMAPINFO*>(icons[i].data());
            const BYTE* bits = icons[i].data() + headers[i];
            const int x = 20 + static_cast<int>(i) * 140;
            StretchDIBits(dc, x, 100, kIcon, kIcon, 0, 0, kIcon, kIcon, bits, info, DIB_RGB_COLORS, SRCCOPY);
            StretchDIBits(dc, x, 150, 3 * kIcon, 3 * kIcon, 0, 0, kIcon, kIcon, bits, info, DIB_RGB_COLORS, SRCCOPY);
        }
        SelectObject(dc, GetStockObject(NULL_PEN));
        HBRUSH brush = CreateDIBPatternBrushPt(cell.data(), DIB_RGB_COLORS);
        ASSERT_NE(brush, nullptr);
        HGDIOBJ old = SelectObject(dc, brush);
        Rectangle(dc, patternArea.left, patternArea.top, patternArea.right + 1, patternArea.bottom + 1);
        SelectObject(dc, old);
        DeleteObject(brush);
    };
    std::vector<BYTE> dm = JpegDevMode();
    ASSERT_GE(dm.size(), sizeof(DOCDMODE));
    const pxl::Job job = PrintJob(draw, reinterpret_cast<const DEVMODEW*>(dm.data()));
    EXPECT_EQ(job.stream.All("BeginImage").size(), 13u) << pxl::Listing(job.stream);
    EXPECT_EQ(job.stream.All("BeginRastPattern").size(), 1u);
    int jpegBlocks = 0;
    for (const pxl::Operator* op : job.stream.All("ReadImage")) {
        jpegBlocks += op->Find(pxl::AttributeId("CompressMode"))->value.Int(0) == 2 ? 1 : 0;
    }
    EXPECT_EQ(jpegBlocks, 1) << "the photo, and only the photo, as JPEG";

    // The photo and the icons at 600 dots an inch, the pattern fill left out (with a margin for
    // its edge).
    const RECT noPattern{patternArea.left - 2, patternArea.top - 2, patternArea.right + 3, patternArea.bottom + 3};
    scaleDown = 1;
    const testkit::Picture expectedImages = [&] {
        testkit::Picture p = Expected(draw, kWidth, kHeight, "photo-icons-pattern");
        Whiten(p, nullptr, &noPattern);
        return p;
    }();
    const auto images = [&](const pxl::Stream& stream, const char* name) {
        testkit::Picture p = Render(stream, kWidth, kHeight, name, name != nullptr);
        Whiten(p, nullptr, &noPattern);
        return p;
    };
    const testkit::Picture renderedImages = images(job.stream, "photo-icons-pattern");
    EXPECT_GE(rendertest::Psnr(renderedImages, expectedImages, photoArea), 35.0);
    const rendertest::Difference d = rendertest::Compare(renderedImages, expectedImages, {});
    EXPECT_GT(d.inked, 60000);
    EXPECT_TRUE(d.Within({})) << d.differing << " of " << d.inked << " inked pixels differ; pictures in "
                              << testkit::PictureDir("drender");

    // The pattern fill at 150 dots an inch, the rest left out.
    scaleDown = 4;
    const RECT fill{patternArea.left / 4, patternArea.top / 4, patternArea.right / 4 + 1, patternArea.bottom / 4 + 1};
    const testkit::Picture expectedFill = [&] {
        testkit::Picture p = Expected(draw, kWidth / 4, kHeight / 4, "photo-icons-pattern-fill");
        Whiten(p, &fill, nullptr);
        return p;
    }();
    const auto pattern = [&](const pxl::Stream& stream, const char* name) {
        testkit::Picture p = Render(stream, kWidth / 4, kHeight / 4, name, name != nullptr);
        Whiten(p, &fill, nullptr);
        return p;
    };
    const rendertest::Difference f =
        rendertest::Compare(pattern(job.stream, "photo-icons-pattern-fill"), expectedFill, {});
    EXPECT_GT(f.inked, 5000);
    EXPECT_TRUE(f.Within({})) << f.differing << " of " << f.inked << " inked pixels of the fill differ";

    // Damaged jobs the comparisons must see.
    scaleDown = 1;
    const testkit::Picture moved = images(Damaged(job.stream, MovedRight(12)), nullptr);
    EXPECT_LT(rendertest::Psnr(moved, expectedImages, photoArea), 35.0) << "the images 12 dots to the right";
    EXPECT_FALSE(rendertest::Compare(moved, expectedImages, {}).Within({})) << "the images 12 dots to the right";
    EXPECT_FALSE(
        rendertest::Compare(images(Damaged(job.stream, PaletteSwapped), nullptr), expectedImages, {}).Within({}))
        << "palettes with red and blue swapped";
    EXPECT_FALSE(
        rendertest::Compare(images(Damaged(job.stream, AllAtTheFirstPlace()), nullptr), expectedImages, {}).Within({}))
        << "every image at the first one's place";
    scaleDown = 4;
    EXPECT_FALSE(
        rendertest::Compare(pattern(Damaged(job.stream, rendertest::PatternInBlack), nullptr), expectedFill, {})
            .Within({}))
        << "the pattern painted in solid black";
}

}  // namespace
