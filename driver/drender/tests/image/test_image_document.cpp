// Bitmaps printed the way an application prints them (a printer DC on a printer of the sample
// model): BitBlt, StretchBlt (reduced and mirrored), StretchDIBits of DIBs of every depth, top-down
// and bottom-up, a pattern-brush fill and a gradient. The job is read back by the independent
// reader, and the images' rows are decoded from the protocol's definition of delta-row coding and
// compared with the DIBs' pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "common/settings/devmode_records.h"
#include "drender/tests/print_app.h"
#include "pxl/pxl_reader.h"
#include "pxl/pxl_render.h"
#include "testkit/pictures.h"
#include "winplat/gdi.h"

namespace {

long long Attr(const pxl::Operator* op, const char* name, size_t element = 0)
{
    const pxl::Attribute* a = op ? op->Find(pxl::AttributeId(name)) : nullptr;
    return a ? a->value.Int(element) : -1;
}

// One image of the job: its BeginImage, its rows decoded (packed, as the device reads them).
struct Image {
    const pxl::Operator* begin = nullptr;
    std::vector<std::string> rows;
    std::string error;
};

// Delta-row rows: a 16-bit length, then commands of a count (top three bits, 1..8) and an offset
// (low five bits, 31 continued in further bytes) applied to the seed row.
bool DecodeDelta(const std::string& data, size_t rows, size_t rowBytes, std::string* seed,
                 std::vector<std::string>* out)
{
    size_t i = 0;
    for (size_t r = 0; r < rows; ++r) {
        if (i + 2 > data.size()) {
            return false;
        }
        const size_t length = static_cast<BYTE>(data[i]) | (static_cast<BYTE>(data[i + 1]) << 8);
        i += 2;
        const size_t end = i + length;
        if (end > data.size()) {
            return false;
        }
        size_t pos = 0;
        while (i < end) {
            const BYTE cmd = static_cast<BYTE>(data[i++]);
            const size_t count = (cmd >> 5) + 1u;
            size_t offset = cmd & 0x1F;
            if (offset == 31) {
                BYTE more = 255;
                while (more == 255 && i < end) {
                    more = static_cast<BYTE>(data[i++]);
                    offset += more;
                }
            }
            pos += offset;
            for (size_t k = 0; k < count && i < end; ++k) {
                if (pos < rowBytes) {
                    (*seed)[pos] = data[i];
                }
                ++pos;
                ++i;
            }
        }
        out->push_back(*seed);
    }
    return i == data.size();
}

std::vector<Image> Images(const pxl::Stream& s)
{
    std::vector<Image> images;
    std::string seed;
    size_t rowBytes = 0;
    for (const auto& op : s.ops) {
        const std::string name = op.Name();
        if (name == "BeginImage") {
            images.push_back(Image{&op, {}, ""});
            const long long depth = Attr(&op, "ColorDepth");
            const long long bits = Attr(&op, "ColorMapping") == 0 ? 24 : (depth == 0 ? 1 : (depth == 1 ? 4 : 8));
            rowBytes = static_cast<size_t>((Attr(&op, "SourceWidth") * bits + 7) / 8);
            seed.assign(rowBytes, '\0');
        } else if (name == "ReadImage" && !images.empty()) {
            Image& image = images.back();
            const size_t rows = static_cast<size_t>(Attr(&op, "BlockHeight"));
            const size_t padded = (rowBytes + 3) / 4 * 4;
            if (Attr(&op, "CompressMode") == 0) {
                // Rows that delta row would have made longer, padded. Here each becomes the seed of
                // the next delta row, as a printer may take it (pxlrender keeps the last delta row
                // instead): the driver's rows must decode either way.
                if (op.data.size() != rows * padded) {
                    image.error = "uncoded rows of " + std::to_string(op.data.size()) + " bytes";
                }
                for (size_t r = 0; r < rows && (r + 1) * padded <= op.data.size(); ++r) {
                    image.rows.push_back(op.data.substr(r * padded, rowBytes));
                    seed = image.rows.back();
                }
            } else if (Attr(&op, "CompressMode") != 3) {
                image.error = "compress mode " + std::to_string(Attr(&op, "CompressMode"));
            } else if (!DecodeDelta(op.data, rows, rowBytes, &seed, &image.rows)) {
                image.error = "delta-row data does not decode";
            }
        }
    }
    return images;
}

// A DIB of the given depth, w x h, top-down when `topDown`; pixel (x, y) has index or colour f(x, y).
struct Dib {
    std::vector<BYTE> header;  // BITMAPINFO with its colour table
    std::vector<BYTE> bits;
    int stride = 0;
    BITMAPINFO* info() { return reinterpret_cast<BITMAPINFO*>(header.data()); }
};

Dib MakeDib(int w, int h, int bits, bool topDown)
{
    Dib d;
    const int colors = bits <= 8 ? 1 << bits : 0;
    d.header.assign(sizeof(BITMAPINFOHEADER) + 4 * (colors ? colors : 1), 0);
    BITMAPINFOHEADER& bh = d.info()->bmiHeader;
    bh.biSize = sizeof(BITMAPINFOHEADER);
    bh.biWidth = w;
    bh.biHeight = topDown ? -h : h;
    bh.biPlanes = 1;
    bh.biBitCount = static_cast<WORD>(bits);
    bh.biCompression = BI_RGB;
    auto* table = reinterpret_cast<RGBQUAD*>(d.header.data() + sizeof(BITMAPINFOHEADER));
    for (int i = 0; i < colors; ++i) {
        // Entry i: red i*16 (wrapping), green 255 - i, blue 7 i.
        table[i] = RGBQUAD{static_cast<BYTE>(7 * i), static_cast<BYTE>(255 - i), static_cast<BYTE>(16 * i), 0};
    }
    d.stride = ((w * bits + 31) / 32) * 4;
    d.bits.assign(static_cast<size_t>(d.stride) * h, 0);
    for (int y = 0; y < h; ++y) {
        BYTE* row = d.bits.data() + static_cast<size_t>(topDown ? y : h - 1 - y) * d.stride;
        for (int x = 0; x < w; ++x) {
            const int v = (x * 3 + y * 5) % (colors ? colors : 256);
            switch (bits) {
            case 1:
                row[x / 8] = static_cast<BYTE>(row[x / 8] | (v << (7 - x % 8)));
                break;
            case 4:
                row[x / 2] = static_cast<BYTE>(row[x / 2] | (x % 2 ? v : v << 4));
                break;
            case 8:
                row[x] = static_cast<BYTE>(v);
                break;
            case 16: {
                const WORD p = static_cast<WORD>(((x & 31) << 10) | ((y & 31) << 5) | ((x + y) & 31));
                row[2 * x] = static_cast<BYTE>(p);
                row[2 * x + 1] = static_cast<BYTE>(p >> 8);
                break;
            }
            default: {
                BYTE* p = row + x * (bits / 8);
                p[0] = static_cast<BYTE>(x * 4);  // blue
                p[1] = static_cast<BYTE>(y * 4);  // green
                p[2] = static_cast<BYTE>(v);      // red
                break;
            }
            }
        }
    }
    return d;
}

// The R, G, B the device should read for pixel (x, y) of the DIB (top row 0).
void ExpectedRgb(Dib& d, int x, int y, BYTE rgb[3])
{
    const BITMAPINFOHEADER& bh = d.info()->bmiHeader;
    const int h = bh.biHeight < 0 ? -bh.biHeight : bh.biHeight;
    const BYTE* row = d.bits.data() + static_cast<size_t>(bh.biHeight < 0 ? y : h - 1 - y) * d.stride;
    const int bits = bh.biBitCount;
    if (bits == 16) {
        const WORD p = static_cast<WORD>(row[2 * x] | (row[2 * x + 1] << 8));
        const auto widen = [](int v) { return static_cast<BYTE>((v << 3) | (v >> 2)); };
        rgb[0] = widen((p >> 10) & 31);
        rgb[1] = widen((p >> 5) & 31);
        rgb[2] = widen(p & 31);
        return;
    }
    const BYTE* p = row + x * (bits / 8);
    rgb[0] = p[2];
    rgb[1] = p[1];
    rgb[2] = p[0];
}

class ImageDocument : public printapp::PrintAppTest {};

TEST_F(ImageDocument, BitmapsOfEveryDepthPatternsAndGradients)
{
    struct Source {
        int bits;
        bool topDown;
    };
    const std::vector<Source> sources = {{1, false}, {4, true}, {8, false}, {16, true}, {24, false}, {32, true}};
    std::vector<Dib> dibs;
    for (const auto& s : sources) {
        dibs.push_back(MakeDib(20, 12, s.bits, s.topDown));
    }
    const std::string bytes = Print(1, [&](HDC dc, int) {
        // Each DIB at its own size, then twice its size.
        for (size_t i = 0; i < dibs.size(); ++i) {
            const int x = 100 + static_cast<int>(i) * 100;
            EXPECT_EQ(StretchDIBits(dc, x, 100, 20, 12, 0, 0, 20, 12, dibs[i].bits.data(), dibs[i].info(),
                                    DIB_RGB_COLORS, SRCCOPY),
                      12)
                << "depth " << sources[i].bits;
            EXPECT_EQ(StretchDIBits(dc, x, 200, 40, 24, 0, 0, 20, 12, dibs[i].bits.data(), dibs[i].info(),
                                    DIB_RGB_COLORS, SRCCOPY),
                      12)
                << "depth " << sources[i].bits;
        }
        // A 24-bit DIB section blitted, reduced and mirrored.
        HDC mem = CreateCompatibleDC(dc);
        void* pixels = nullptr;
        HBITMAP section = CreateDIBSection(mem, dibs[4].info(), DIB_RGB_COLORS, &pixels, nullptr, 0);
        ASSERT_NE(section, nullptr);
        std::memcpy(pixels, dibs[4].bits.data(), dibs[4].bits.size());
        HGDIOBJ old = SelectObject(mem, section);
        EXPECT_TRUE(BitBlt(dc, 100, 400, 20, 12, mem, 0, 0, SRCCOPY));
        EXPECT_TRUE(StretchBlt(dc, 200, 400, 10, 6, mem, 0, 0, 20, 12, SRCCOPY));
        EXPECT_TRUE(StretchBlt(dc, 320, 400, -20, 12, mem, 0, 0, 20, 12, SRCCOPY));
        SelectObject(mem, old);
        DeleteObject(section);
        DeleteDC(mem);
        // A pattern brush from an 8 x 8 one-bit bitmap.
        const WORD cells[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
        HBITMAP cell = CreateBitmap(8, 8, 1, 1, cells);
        HBRUSH brush = CreatePatternBrush(cell);
        RECT area{100, 500, 300, 600};
        EXPECT_NE(FillRect(dc, &area, brush), 0);
        DeleteObject(brush);
        DeleteObject(cell);
        // A horizontal gradient.
        TRIVERTEX v[2] = {{400, 500, 0xFF00, 0, 0, 0}, {600, 560, 0, 0, 0xFF00, 0}};
        GRADIENT_RECT r{0, 1};
        EXPECT_TRUE(GradientFill(dc, v, 2, &r, 1, GRADIENT_FILL_RECT_H));
    });
    ASSERT_FALSE(bytes.empty());
    const pxl::Job job = Parse(bytes);
    const std::vector<Image> images = Images(job.stream);
    ASSERT_EQ(images.size(), 2 * dibs.size() + 4) << pxl::Listing(job.stream);
    for (const auto& image : images) {
        EXPECT_EQ(image.error, "");
        EXPECT_EQ(static_cast<long long>(image.rows.size()), Attr(image.begin, "SourceHeight"));
    }

    // The DIBs: indexed depths keep their indices (with the DIB's colours as palette), direct ones
    // are R, G, B; at twice the size the printer scales (the same source, DestinationSize doubled).
    for (size_t i = 0; i < dibs.size(); ++i) {
        const int bits = sources[i].bits;
        for (int copy = 0; copy < 2; ++copy) {
            const Image& image = images[2 * i + copy];
            const std::string what = "depth " + std::to_string(bits) + (copy ? " doubled" : "");
            EXPECT_EQ(Attr(image.begin, "SourceWidth"), 20) << what;
            EXPECT_EQ(Attr(image.begin, "DestinationSize", 0), copy ? 40 : 20) << what;
            EXPECT_EQ(Attr(image.begin, "ColorMapping"), bits <= 8 ? 1 : 0) << what;
            int wrong = 0;
            for (int y = 0; y < 12 && y < static_cast<int>(image.rows.size()); ++y) {
                const std::string& row = image.rows[y];
                for (int x = 0; x < 20; ++x) {
                    if (bits <= 8) {
                        const int v = (x * 3 + y * 5) % (1 << bits);
                        int got;
                        if (bits == 1) {
                            got = (static_cast<BYTE>(row[x / 8]) >> (7 - x % 8)) & 1;
                        } else if (bits == 4) {
                            got = x % 2 ? static_cast<BYTE>(row[x / 2]) & 15 : static_cast<BYTE>(row[x / 2]) >> 4;
                        } else {
                            got = static_cast<BYTE>(row[x]);
                        }
                        wrong += got != v;
                    } else {
                        BYTE rgb[3];
                        ExpectedRgb(dibs[i], x, y, rgb);
                        // 5-bit parts may be widened to 8 bits by scaling or by repeating bits.
                        const int slack = bits == 16 ? 8 : 0;
                        for (int c = 0; c < 3; ++c) {
                            if (std::abs(static_cast<BYTE>(row[3 * x + c]) - rgb[c]) > slack) {
                                ++wrong;
                                break;
                            }
                        }
                    }
                }
            }
            EXPECT_EQ(wrong, 0) << what;
        }
    }
    // The palettes: the DIB's colour table as R, G, B.
    const auto spaces = job.stream.All("SetColorSpace");
    bool paletteSeen = false;
    for (const pxl::Operator* op : spaces) {
        const pxl::Attribute* data = op->Find(pxl::AttributeId("PaletteData"));
        if (data && data->value.bytes.size() == 48) {
            paletteSeen = true;
            EXPECT_EQ(static_cast<BYTE>(data->value.bytes[3 * 5]), 16 * 5) << "entry 5 red";
            EXPECT_EQ(static_cast<BYTE>(data->value.bytes[3 * 5 + 1]), 250) << "entry 5 green";
            EXPECT_EQ(static_cast<BYTE>(data->value.bytes[3 * 5 + 2]), 35) << "entry 5 blue";
        }
    }
    EXPECT_TRUE(paletteSeen) << "the 4-bit DIB's palette";

    // BitBlt: the section as it is. StretchBlt into half the size: reduced on the host. Mirrored:
    // each row right to left.
    const Image& blit = images[2 * dibs.size()];
    const Image& reduced = images[2 * dibs.size() + 1];
    const Image& mirrored = images[2 * dibs.size() + 2];
    EXPECT_EQ(Attr(blit.begin, "SourceWidth"), 20);
    EXPECT_EQ(Attr(reduced.begin, "SourceWidth"), 10);
    EXPECT_EQ(Attr(reduced.begin, "SourceHeight"), 6);
    ASSERT_EQ(mirrored.rows.size(), 12u);
    int wrong = 0;
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 20; ++x) {
            BYTE rgb[3];
            ExpectedRgb(dibs[4], 19 - x, y, rgb);
            wrong += std::memcmp(mirrored.rows[y].data() + 3 * x, rgb, 3) != 0;
        }
    }
    EXPECT_EQ(wrong, 0) << "mirrored";

    // The gradient: a 32-bit picture of 200 x 60, red on the left, blue on the right.
    const Image& gradient = images.back();
    EXPECT_EQ(Attr(gradient.begin, "SourceWidth"), 200);
    EXPECT_EQ(Attr(gradient.begin, "SourceHeight"), 60);
    ASSERT_FALSE(gradient.rows.empty());
    EXPECT_GT(static_cast<BYTE>(gradient.rows[0][0]), 200) << "red at the left";
    EXPECT_GT(static_cast<BYTE>(gradient.rows[0][3 * 199 + 2]), 200) << "blue at the right";

    // The pattern brush: a raster pattern of 8 x 8, delta-row coded, selected as the brush.
    const auto patterns = job.stream.All("BeginRastPattern");
    bool cellSeen = false;
    for (const pxl::Operator* op : patterns) {
        cellSeen = cellSeen || (Attr(op, "SourceWidth") == 8 && Attr(op, "SourceHeight") == 8);
    }
    EXPECT_TRUE(cellSeen) << pxl::Listing(job.stream);
    EXPECT_FALSE(job.stream.All("EndRastPattern").empty());
}

// Indexed DIBs (run-length coded when the settings choose it, which the test-side interpreter
// reads) at their own size, three times their size and mirrored: the job rendered by tools/pxl's
// interpreter against the same drawing on a memory DC, at the printer's resolution over a window
// from the printable area's corner. A pixel differs when a channel is off by more than 64 and the colour is not
// found within one pixel in the other picture (scaled edges may fall one dot apart); at most 1 %
// of the inked pixels may differ. A palette with red and blue swapped, or images left unmirrored,
// fall far outside that.
TEST_F(ImageDocument, IndexedImagesRenderAsTheApplicationDrewThem)
{
    constexpr int kWidth = 520, kHeight = 200;
    const std::vector<std::pair<int, bool>> sources = {{1, false}, {4, true}, {8, false}, {8, true}};
    std::vector<Dib> dibs;
    for (const auto& [bits, topDown] : sources) {
        dibs.push_back(MakeDib(20, 12, bits, topDown));
    }
    const auto draw = [&](HDC dc) {
        for (size_t i = 0; i < dibs.size(); ++i) {
            const int x = 20 + static_cast<int>(i) * 120;
            StretchDIBits(dc, x, 20, 20, 12, 0, 0, 20, 12, dibs[i].bits.data(), dibs[i].info(), DIB_RGB_COLORS,
                          SRCCOPY);
            StretchDIBits(dc, x, 50, 60, 36, 0, 0, 20, 12, dibs[i].bits.data(), dibs[i].info(), DIB_RGB_COLORS,
                          SRCCOPY);
            StretchDIBits(dc, x + 60, 110, -60, 36, 0, 0, 20, 12, dibs[i].bits.data(), dibs[i].info(), DIB_RGB_COLORS,
                          SRCCOPY);
        }
    };
    testkit::Canvas canvas(kWidth, kHeight);
    draw(canvas.dc());
    const testkit::Picture expected = canvas.Pixels();

    std::vector<BYTE> dm = DriverDevMode();
    ASSERT_GE(dm.size(), sizeof(DOCDMODE));
    reinterpret_cast<DOCDMODE*>(dm.data())->oemDev.nCompressMode = 2;  // run-length
    const std::string bytes = Print(
        1, [&](HDC dc, int) { draw(dc); }, reinterpret_cast<const DEVMODEW*>(dm.data()));
    ASSERT_FALSE(bytes.empty());
    const pxl::Job job = Parse(bytes);
    for (const pxl::Operator* op : job.stream.All("ReadImage")) {
        EXPECT_NE(Attr(op, "CompressMode"), 3) << "indexed images with run-length chosen";
    }

    // The driver moves the page origin to the printable area's corner, where the memory DC's
    // (0, 0) is.
    HDC printerDc = OpenDc();
    ASSERT_NE(printerDc, nullptr);
    const POINT offset{GetDeviceCaps(printerDc, PHYSICALOFFSETX), GetDeviceCaps(printerDc, PHYSICALOFFSETY)};
    DeleteDC(printerDc);
    const auto render = [&](const pxl::Stream& stream) {
        pxl::RenderOptions options;
        options.dpi = 600;
        options.cropX = offset.x;
        options.cropY = offset.y;
        options.cropWidth = kWidth;
        options.cropHeight = kHeight;
        testkit::Picture picture;
        const pxl::RenderResult r = pxl::Render(stream, options, [&](int, HDC dc) { picture = testkit::Capture(dc); });
        EXPECT_TRUE(r.ok) << r.error;
        return picture;
    };
    const auto differing = [&](const testkit::Picture& got, long long* inked) {
        const auto distance = [](COLORREF a, COLORREF b) {
            return std::max({std::abs(GetRValue(a) - GetRValue(b)), std::abs(GetGValue(a) - GetGValue(b)),
                             std::abs(GetBValue(a) - GetBValue(b))});
        };
        const auto near = [&](const testkit::Picture& p, int x, int y, COLORREF c) {
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx >= 0 && ny >= 0 && nx < p.width && ny < p.height && distance(p.At(nx, ny), c) <= 64) {
                        return true;
                    }
                }
            }
            return false;
        };
        long long count = 0;
        *inked = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const COLORREF a = got.At(x, y), b = expected.At(x, y);
                *inked += a != RGB(255, 255, 255) || b != RGB(255, 255, 255);
                count += distance(a, b) > 64 && !(near(expected, x, y, a) && near(got, x, y, b));
            }
        }
        return count;
    };
    const testkit::Picture rendered = render(job.stream);
    ASSERT_EQ(rendered.width, kWidth);
    ASSERT_EQ(rendered.height, kHeight);
    long long inked = 0;
    const long long wrong = differing(rendered, &inked);
    EXPECT_GT(inked, 5000);
    EXPECT_LE(wrong * 100, inked) << wrong << " of " << inked << " inked pixels differ";

    // The faults the comparison must see.
    const std::vector<std::pair<const char*, std::function<void(pxl::Operator&)>>> faults = {
        {"palettes with red and blue swapped",
         [](pxl::Operator& op) {
             if (op.Name() == "SetColorSpace") {
                 for (pxl::Attribute& a : op.attributes) {
                     for (size_t i = 0; a.id == pxl::AttributeId("PaletteData") && i + 2 < a.value.bytes.size();
                          i += 3) {
                         std::swap(a.value.bytes[i], a.value.bytes[i + 2]);
                     }
                 }
             }
         }},
        {"every image at the first image's place",
         [](pxl::Operator& op) {
             if (op.Name() == "SetCursor") {
                 for (pxl::Attribute& a : op.attributes) {
                     a.value.elements.assign(a.value.elements.size(), 20.0);
                 }
             }
         }},
    };
    for (const auto& [name, apply] : faults) {
        pxl::Stream changed = job.stream;
        for (pxl::Operator& op : changed.ops) {
            apply(op);
        }
        long long faultInked = 0;
        const long long faultWrong = differing(render(changed), &faultInked);
        EXPECT_GT(faultWrong * 100, faultInked) << name << ": within the tolerance";
    }
}

}  // namespace
