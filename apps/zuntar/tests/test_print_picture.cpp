// The picture decoders of zuntar print: every PNG colour type and depth, JPEG in grey, colour, CMYK
// and progressive form, PNM P1 to P6, each file written here with libpng's and libjpeg-turbo's own
// encoders (PNM by hand) and compared pixel by pixel with what was written; then files cut short,
// damaged or declaring huge or empty sizes, which must be refused with a reason.
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <dirent.h>
#include <jpeglib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "testkit/testkit.h"
#include "zuntar/print/picture.h"
#include "zuntar/print/picture_decode.h"
#include "zuntar/print/picture_libraries.h"
#include "zuntar/print/picture_spill.h"

namespace {

using zuntar::DecodePicture;
using zuntar::Picture;
using zuntar::PictureKind;
using zuntar::SniffPicture;
using Bytes = std::vector<std::uint8_t>;

struct Rgb {
    int r, g, b;
};

// An expected picture, top row first.
struct Expected {
    std::uint32_t width = 0, height = 0;
    std::vector<Rgb> pixels;
    Rgb& At(std::uint32_t x, std::uint32_t y) { return pixels[std::size_t(y) * width + x]; }
};

// The colour a decoder gives for the pixel (x, y) of a bottom-up 24-bit DIB.
Rgb DibPixel(const Picture& p, std::uint32_t x, std::uint32_t y)
{
    const std::size_t stride = (std::size_t(p.width) * 3 + 3) / 4 * 4;
    const std::uint8_t* px = p.bits.data() + std::size_t(p.height - 1 - y) * stride + std::size_t(x) * 3;
    return {px[2], px[1], px[0]};
}

// Checks the layout (size, zero padding) and every pixel within `tolerance`.
void ExpectPixels(const Picture& p, const Expected& e, int tolerance, const std::string& what)
{
    ASSERT_EQ(p.width, e.width) << what;
    ASSERT_EQ(p.height, e.height) << what;
    const std::size_t stride = (std::size_t(e.width) * 3 + 3) / 4 * 4;
    ASSERT_EQ(p.bits.size(), stride * e.height) << what;
    int wrong = 0;
    for (std::uint32_t y = 0; y < e.height; ++y) {
        for (std::size_t pad = std::size_t(e.width) * 3; pad < stride; ++pad) {
            EXPECT_EQ(p.bits[y * stride + pad], 0) << what << " padding of row " << y;
        }
        for (std::uint32_t x = 0; x < e.width && wrong < 5; ++x) {
            const Rgb got = DibPixel(p, x, y);
            const Rgb want = e.pixels[std::size_t(y) * e.width + x];
            if (std::abs(got.r - want.r) > tolerance || std::abs(got.g - want.g) > tolerance ||
                std::abs(got.b - want.b) > tolerance) {
                ADD_FAILURE() << what << " pixel (" << x << ", " << y << "): got " << got.r << "," << got.g << ","
                              << got.b << " want " << want.r << "," << want.g << "," << want.b;
                ++wrong;
            }
        }
    }
}

double Psnr(const Picture& p, const Expected& e)
{
    double sum = 0;
    for (std::uint32_t y = 0; y < e.height; ++y) {
        for (std::uint32_t x = 0; x < e.width; ++x) {
            const Rgb got = DibPixel(p, x, y);
            const Rgb want = e.pixels[std::size_t(y) * e.width + x];
            sum += (got.r - want.r) * (got.r - want.r) + (got.g - want.g) * (got.g - want.g) +
                   (got.b - want.b) * (got.b - want.b);
        }
    }
    const double mse = sum / (3.0 * e.width * e.height);
    return mse == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / mse);
}

// ---- PNG files through libpng's writer ----

void AppendToBytes(png_structp png, png_bytep data, std::size_t length)
{
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}
void FlushNothing(png_structp) {}

struct PngLayout {
    int colorType;
    int bitDepth;
    bool interlaced;
    bool trns;  // a tRNS chunk (one transparent colour, or palette alphas)
};

// A picture of 13 x 7 pixels in the given form, with the colours it must decode to. The samples
// make every value of low depths appear, 16-bit samples with a low byte that rounding must ignore,
// alphas from 0 to 255 and, with tRNS, one colour made transparent.
void MakePng(const PngLayout& layout, Bytes& file, Expected& expected)
{
    const std::uint32_t w = 13, h = 7;
    expected = {w, h, std::vector<Rgb>(w * h)};
    const int maxLevel = (1 << layout.bitDepth) - 1;
    const bool palette = layout.colorType == PNG_COLOR_TYPE_PALETTE;
    const bool alpha = (layout.colorType & PNG_COLOR_MASK_ALPHA) != 0;
    const bool grey = (layout.colorType & PNG_COLOR_MASK_COLOR) == 0;
    const int channels = palette || grey ? 1 : 3;
    const int samplesPerPixel = channels + (alpha ? 1 : 0);
    const int bytesPerSample = layout.bitDepth == 16 ? 2 : 1;
    // Rows are packed by libpng for depths under 8 (png_set_packing); one byte a sample here.
    std::vector<std::vector<std::uint8_t>> rows(h, std::vector<std::uint8_t>(w * samplesPerPixel * bytesPerSample));

    std::vector<png_color> colours;
    std::vector<png_byte> paletteAlpha;
    if (palette) {
        for (int i = 0; i <= maxLevel; ++i) {
            colours.push_back({png_byte(i * 37 % 256), png_byte(255 - i * 11 % 256), png_byte(i * 91 % 256)});
            paletteAlpha.push_back(png_byte(i == 1 ? 0 : i == 2 ? 128 : 255));
        }
    }
    // The transparent colour of a tRNS chunk for grey and RGB: level 1 / (1, 1, 1) at the file's depth.
    const int transparentLevel = 1;

    for (std::uint32_t y = 0; y < h; ++y) {
        for (std::uint32_t x = 0; x < w; ++x) {
            std::vector<int> samples;  // at the file's depth
            Rgb colour{};
            int a = 255;
            if (palette) {
                const int index = int(x + 3 * y) % (maxLevel + 1);
                samples.push_back(index);
                colour = {colours[index].red, colours[index].green, colours[index].blue};
                if (layout.trns) {
                    a = paletteAlpha[index];
                }
            } else if (layout.bitDepth < 8) {
                const int level = int(x + y) % (maxLevel + 1);
                samples.push_back(level);
                const int v = level * 255 / maxLevel;
                colour = {v, v, v};
                if (layout.trns && level == transparentLevel) {
                    a = 0;
                }
            } else {
                const int r8 = int(x * 255 / (w - 1)), g8 = int(y * 255 / (h - 1)), b8 = int((x * 7 + y * 29) % 256);
                const int values[3] = {r8, g8, b8};
                for (int c = 0; c < channels; ++c) {
                    const int v8 = values[c];
                    // 16-bit: v8 * 257 less a little, which rounds back to v8 when scaled.
                    samples.push_back(layout.bitDepth == 16 ? v8 * 257 - (v8 > 0 ? 100 : 0) : v8);
                }
                colour = grey ? Rgb{r8, r8, r8} : Rgb{r8, g8, b8};
                if (layout.trns && x == 4 && y == 2) {
                    // Exactly the transparent colour.
                    samples.assign(channels, transparentLevel);
                    colour = {0, 0, 0};
                    a = 0;
                }
                if (alpha) {
                    a = int((x * 20 + y * 40) % 256);
                    if (x == 0) {
                        a = 0;
                    } else if (x == w - 1) {
                        a = 255;
                    }
                    samples.push_back(layout.bitDepth == 16 ? a * 257 : a);
                }
            }
            auto* px = rows[y].data() + std::size_t(x) * samplesPerPixel * bytesPerSample;
            for (int s = 0; s < int(samples.size()); ++s) {
                if (bytesPerSample == 2) {
                    px[2 * s] = std::uint8_t(samples[s] >> 8);
                    px[2 * s + 1] = std::uint8_t(samples[s]);
                } else {
                    px[s] = std::uint8_t(samples[s]);
                }
            }
            // Over white.
            const auto over = [a](int c) { return (c * a + 255 * (255 - a) + 127) / 255; };
            expected.At(x, y) = {over(colour.r), over(colour.g), over(colour.b)};
        }
    }

    file.clear();
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    ASSERT_TRUE(png && info);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        FAIL() << "libpng could not write the test picture";
    }
    png_set_write_fn(png, &file, AppendToBytes, FlushNothing);
    png_set_IHDR(png, info, w, h, layout.bitDepth, layout.colorType,
                 layout.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (palette) {
        png_set_PLTE(png, info, colours.data(), int(colours.size()));
        if (layout.trns) {
            png_set_tRNS(png, info, paletteAlpha.data(), int(paletteAlpha.size()), nullptr);
        }
    } else if (layout.trns) {
        png_color_16 transparent{};
        transparent.gray = transparent.red = transparent.green = transparent.blue = transparentLevel;
        png_set_tRNS(png, info, nullptr, 0, &transparent);
    }
    png_set_pHYs(png, info, 3780, 11811, PNG_RESOLUTION_METER);  // 96.012 and 299.9994 dpi
    png_write_info(png, info);
    if (layout.bitDepth < 8) {
        png_set_packing(png);
    }
    std::vector<png_bytep> pointers;
    for (auto& row : rows) {
        pointers.push_back(row.data());
    }
    png_write_image(png, pointers.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
}

// clang-format off
const PngLayout kPngForms[] = {
    {PNG_COLOR_TYPE_GRAY, 1, false, false},       {PNG_COLOR_TYPE_GRAY, 2, false, false},
    {PNG_COLOR_TYPE_GRAY, 4, false, false},       {PNG_COLOR_TYPE_GRAY, 8, false, false},
    {PNG_COLOR_TYPE_GRAY, 16, false, false},      {PNG_COLOR_TYPE_GRAY, 2, false, true},
    {PNG_COLOR_TYPE_GRAY, 8, false, true},        {PNG_COLOR_TYPE_GRAY, 16, false, true},
    {PNG_COLOR_TYPE_RGB, 8, false, false},        {PNG_COLOR_TYPE_RGB, 16, false, false},
    {PNG_COLOR_TYPE_RGB, 8, false, true},         {PNG_COLOR_TYPE_RGB, 16, false, true},
    {PNG_COLOR_TYPE_PALETTE, 1, false, false},    {PNG_COLOR_TYPE_PALETTE, 2, false, false},
    {PNG_COLOR_TYPE_PALETTE, 4, false, false},    {PNG_COLOR_TYPE_PALETTE, 8, false, false},
    {PNG_COLOR_TYPE_PALETTE, 2, false, true},     {PNG_COLOR_TYPE_PALETTE, 8, false, true},
    {PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, false}, {PNG_COLOR_TYPE_GRAY_ALPHA, 16, false, false},
    {PNG_COLOR_TYPE_RGB_ALPHA, 8, false, false},  {PNG_COLOR_TYPE_RGB_ALPHA, 16, false, false},
};
// clang-format on

std::string Describe(const PngLayout& s)
{
    return "PNG colour type " + std::to_string(s.colorType) + " depth " + std::to_string(s.bitDepth) +
           (s.interlaced ? " interlaced" : "") + (s.trns ? " tRNS" : "");
}

TEST(PicturePng, EveryColourTypeAndDepthDecodesToTheColoursWritten)
{
    for (const bool interlaced : {false, true}) {
        for (PngLayout layout : kPngForms) {
            layout.interlaced = interlaced;
            Bytes file;
            Expected expected;
            MakePng(layout, file, expected);
            ASSERT_FALSE(file.empty());
            EXPECT_EQ(SniffPicture(file.data(), file.size()), PictureKind::Png);
            Picture picture;
            std::string reason;
            ASSERT_TRUE(DecodePicture(file, picture, reason)) << Describe(layout) << ": " << reason;
            // Compositing over white may round either way; everything else is exact.
            const bool composited = (layout.colorType & PNG_COLOR_MASK_ALPHA) != 0 || layout.trns;
            ExpectPixels(picture, expected, composited ? 1 : 0, Describe(layout));
            EXPECT_NEAR(picture.dpiX, 96.012, 0.001) << Describe(layout);
            EXPECT_NEAR(picture.dpiY, 299.999, 0.001) << Describe(layout);
            // 8-bit grey and RGB, not interlaced and without transparency, are decoded by the reader
            // itself; every other form by libpng (its compositing, expansion and reduction).
            const std::unique_ptr<zuntar::PictureReader> reader = zuntar::OpenPng(file.data(), file.size(), reason);
            ASSERT_NE(reader, nullptr) << Describe(layout) << ": " << reason;
            EXPECT_EQ(zuntar::DecodesOwnPngPixels(*reader),
                      !interlaced && layout.bitDepth == 8 && !layout.trns &&
                          (layout.colorType == PNG_COLOR_TYPE_GRAY || layout.colorType == PNG_COLOR_TYPE_RGB))
                << Describe(layout);
        }
    }
}

TEST(PicturePng, AlphaEndsComeOutWhiteAndOpaque)
{
    Bytes file;
    Expected expected;
    MakePng({PNG_COLOR_TYPE_RGB_ALPHA, 8, false, false}, file, expected);
    Picture picture;
    std::string reason;
    ASSERT_TRUE(DecodePicture(file, picture, reason)) << reason;
    // Column 0 is fully transparent, the last column opaque: (12 * 255 / 12, 255 * y / 6, ...).
    for (std::uint32_t y = 0; y < 7; ++y) {
        const Rgb clear = DibPixel(picture, 0, y);
        EXPECT_EQ(clear.r + clear.g + clear.b, 3 * 255) << y;
        const Rgb opaque = DibPixel(picture, 12, y);
        EXPECT_EQ(opaque.r, 255);
        EXPECT_EQ(opaque.g, int(y * 255 / 6));
        EXPECT_EQ(opaque.b, int((12 * 7 + y * 29) % 256));
    }
}

TEST(PicturePng, NoPhysicalSizeGivesNoResolution)
{
    // A 1 x 1 grey picture without pHYs, written by libpng.
    Bytes file;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &file, AppendToBytes, FlushNothing);
    png_set_IHDR(png, info, 1, 1, 8, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_byte sample = 200;
    png_write_row(png, &sample);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);

    Picture picture;
    std::string reason;
    ASSERT_TRUE(DecodePicture(file, picture, reason)) << reason;
    EXPECT_EQ(picture.dpiX, 0);
    EXPECT_EQ(picture.dpiY, 0);
    EXPECT_EQ(picture.bits, (Bytes{200, 200, 200, 0}));
}

// ---- JPEG files through libjpeg-turbo's compressor ----

enum class JpegForm { Grey, Colour, Progressive, CmykAdobe, CmykPlain };

// A smooth 48 x 40 picture (JPEG keeps such pictures close) in the given form, at quality 95, with
// a JFIF density of 300 dots an inch (118 a centimetre when progressive); CMYK files carry no JFIF
// header, so no density.
void MakeJpeg(JpegForm form, Bytes& file, Expected& expected, std::uint32_t w = 48, std::uint32_t h = 40)
{
    expected = {w, h, std::vector<Rgb>(std::size_t(w) * h)};
    const bool cmyk = form == JpegForm::CmykAdobe || form == JpegForm::CmykPlain;
    const int components = form == JpegForm::Grey ? 1 : cmyk ? 4 : 3;
    std::vector<std::uint8_t> samples(std::size_t(w) * h * components);
    for (std::uint32_t y = 0; y < h; ++y) {
        for (std::uint32_t x = 0; x < w; ++x) {
            const int r = int(x * 255 / (w - 1)), g = int(y * 255 / (h - 1)), b = int((x + y) * 255 / (w + h - 2));
            std::uint8_t* s = samples.data() + (std::size_t(y) * w + x) * components;
            if (form == JpegForm::Grey) {
                s[0] = std::uint8_t(r);
                expected.At(x, y) = {r, r, r};
            } else if (cmyk) {
                // Inks from the colour with a little black: c = 255 - r, ..., k = 30.
                const int c = 255 - r, m = 255 - g, ye = 255 - b, k = 30;
                const int inks[4] = {c, m, ye, k};
                for (int i = 0; i < 4; ++i) {
                    s[i] = std::uint8_t(form == JpegForm::CmykAdobe ? 255 - inks[i] : inks[i]);
                }
                expected.At(x, y) = {(255 - c) * (255 - k) / 255, (255 - m) * (255 - k) / 255,
                                     (255 - ye) * (255 - k) / 255};
            } else {
                s[0] = std::uint8_t(r), s[1] = std::uint8_t(g), s[2] = std::uint8_t(b);
                expected.At(x, y) = {r, g, b};
            }
        }
    }
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = w;
    info.image_height = h;
    info.input_components = components;
    info.in_color_space = form == JpegForm::Grey ? JCS_GRAYSCALE : cmyk ? JCS_CMYK : JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    if (form == JpegForm::CmykPlain) {
        info.write_Adobe_marker = FALSE;
    }
    if (form == JpegForm::Progressive) {
        jpeg_simple_progression(&info);
    }
    const bool perCm = form == JpegForm::Progressive;
    info.density_unit = perCm ? 2 : 1;
    info.X_density = perCm ? 118 : 300;
    info.Y_density = perCm ? 118 : 300;
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < h) {
        JSAMPROW row = samples.data() + std::size_t(info.next_scanline) * w * components;
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    file.assign(buffer, buffer + size);
    std::free(buffer);
}

TEST(PictureJpeg, EveryFormDecodesCloseToWhatWasWritten)
{
    struct Case {
        JpegForm form;
        const char* name;
        double dpi;
    };
    const Case cases[] = {
        {JpegForm::Grey, "grey", 300},
        {JpegForm::Colour, "YCbCr", 300},
        {JpegForm::Progressive, "progressive", 299.72},
        {JpegForm::CmykAdobe, "CMYK with an Adobe marker (inverted)", 0},
        {JpegForm::CmykPlain, "CMYK without an Adobe marker", 0},
    };
    for (const Case& c : cases) {
        Bytes file;
        Expected expected;
        MakeJpeg(c.form, file, expected);
        EXPECT_EQ(SniffPicture(file.data(), file.size()), PictureKind::Jpeg);
        Picture picture;
        std::string reason;
        ASSERT_TRUE(DecodePicture(file, picture, reason)) << c.name << ": " << reason;
        ExpectPixels(picture, expected, 24, c.name);
        EXPECT_GT(Psnr(picture, expected), 36.0) << c.name;
        EXPECT_NEAR(picture.dpiX, c.dpi, 0.001) << c.name;
        EXPECT_NEAR(picture.dpiY, c.dpi, 0.001) << c.name;
    }
}

TEST(PictureJpeg, TwelveMegapixelPhotoDecodes)
{
    Bytes file;
    Expected expected;
    MakeJpeg(JpegForm::Colour, file, expected, 4000, 3000);
    Picture picture;
    std::string reason;
    ASSERT_TRUE(DecodePicture(file, picture, reason)) << reason;
    EXPECT_EQ(picture.width, 4000u);
    EXPECT_EQ(picture.height, 3000u);
    EXPECT_GT(Psnr(picture, expected), 36.0);
}

// ---- PNM files written by hand ----

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

TEST(PicturePnm, EveryKindAndMaximumValueDecodes)
{
    struct Case {
        const char* name;
        Bytes file;
        std::uint32_t width, height;
        std::vector<Rgb> pixels;  // top row first
    };
    const Rgb K{0, 0, 0}, W{255, 255, 255};
    const std::vector<Case> cases = {
        {"P1 with a comment, digits with and without spaces",
         Text("P1\n# a comment\n3 2\n1 0 1\n010\n"),
         3,
         2,
         {K, W, K, W, K, W}},
        {"P2, maxval 1000",
         Text("P2 2 2 1000\n0 500\n1000 250\n"),
         2,
         2,
         {{0, 0, 0}, {128, 128, 128}, {255, 255, 255}, {64, 64, 64}}},
        {"P3, maxval 15", Text("P3\n2 1\n15\n15 0 7   0 15 15\n"), 2, 1, {{255, 0, 119}, {0, 255, 255}}},
        {"P4, 10 wide: rows start on a byte",
         Bytes{'P', '4', ' ', '1', '0', ' ', '2', '\n', 0x80, 0x40, 0x7F, 0xC0},
         10,
         2,
         {K, W, W, W, W, W, W, W, W, K, W, K, K, K, K, K, K, K, K, K}},
        {"P5, maxval 255",
         Bytes{'P', '5', ' ', '3', ' ', '1', ' ', '2', '5', '5', '\n', 0, 128, 255},
         3,
         1,
         {{0, 0, 0}, {128, 128, 128}, {255, 255, 255}}},
        {"P5, maxval 100",
         Bytes{'P', '5', ' ', '2', ' ', '1', ' ', '1', '0', '0', '\n', 50, 100},
         2,
         1,
         {{128, 128, 128}, {255, 255, 255}}},
        {"P5, maxval 65535",
         Bytes{'P', '5', ' ', '2', ' ', '1', ' ', '6', '5', '5', '3', '5', '\n', 0x80, 0x00, 0x00, 0xFF},
         2,
         1,
         {{128, 128, 128}, {1, 1, 1}}},
        {"P6, maxval 255",
         Bytes{'P', '6', '\n', '2', ' ', '1', '\n', '2', '5', '5', '\n', 10, 20, 30, 200, 210, 220},
         2,
         1,
         {{10, 20, 30}, {200, 210, 220}}},
        {"P6, maxval 65535",
         Bytes{'P',  '6',  ' ',  '1',  ' ',  '2',  ' ',  '6',  '5',  '5',  '3',  '5', '\n',
               0xFF, 0xFF, 0x00, 0x00, 0x40, 0x00, 0x12, 0x34, 0xFE, 0xDC, 0x00, 0x80},
         1,
         2,
         {{255, 0, 64}, {18, 254, 0}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SniffPicture(c.file.data(), c.file.size()), PictureKind::Pnm) << c.name;
        Picture picture;
        std::string reason;
        ASSERT_TRUE(DecodePicture(c.file, picture, reason)) << c.name << ": " << reason;
        ExpectPixels(picture, {c.width, c.height, c.pixels}, 0, c.name);
        EXPECT_EQ(picture.dpiX, 0) << c.name;
    }
}

TEST(Picture, BitsAreBottomUpWithTheLastRowFirst)
{
    // Two rows: red over blue. The DIB's first row is the blue one, in B, G, R order, padded to 8.
    Picture picture;
    std::string reason;
    ASSERT_TRUE(DecodePicture(Text("P3 2 2 255\n255 0 0  255 0 0\n0 0 255  0 0 255\n"), picture, reason)) << reason;
    EXPECT_EQ(picture.bits, (Bytes{255, 0, 0, 255, 0, 0, 0, 0, /**/ 0, 0, 255, 0, 0, 255, 0, 0}));
}

TEST(Picture, KindIsTakenFromTheSignature)
{
    struct Case {
        Bytes data;
        PictureKind kind;
    };
    const Case cases[] = {
        {{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}, PictureKind::Png},
        {{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A}, PictureKind::Png},  // cut inside the signature
        {{0x89, 'P'}, PictureKind::Png},
        {{0x89}, PictureKind::Unknown},  // one byte tells nothing
        {{0x89, 'P', 'N', 'G', '\n', '\n', 0x1A, '\n'}, PictureKind::Unknown},
        {{0x89, 'P', 'N', 'G', '\n'}, PictureKind::Unknown},
        {{0xFF, 0xD8, 0xFF, 0xE0}, PictureKind::Jpeg},
        {{0xFF, 0xD8}, PictureKind::Jpeg},  // cut inside the signature
        {{0xFF}, PictureKind::Unknown},
        {{0xFF, 0xD8, 0x00}, PictureKind::Unknown},
        {Text("P1\n"), PictureKind::Pnm},
        {Text("P4 "), PictureKind::Pnm},
        {Text("P6#"), PictureKind::Pnm},
        {Text("P7\n"), PictureKind::Unknown},
        {Text("P0\n"), PictureKind::Unknown},
        {Text("P6x"), PictureKind::Unknown},
        {Text("P6"), PictureKind::Unknown},
        {Text("GIF89a"), PictureKind::Unknown},
        {{}, PictureKind::Unknown},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SniffPicture(c.data.data(), c.data.size()), c.kind) << std::string(c.data.begin(), c.data.end());
    }
    Picture picture;
    std::string reason;
    EXPECT_FALSE(DecodePicture(Text("GIF89a......"), picture, reason));
    EXPECT_EQ(reason, "not a PNG, JPEG or PNM picture");
}

// ---- Files that must be refused ----

// A refusal: false, a one-line reason that names the kind of file and contains `says`, nothing kept.
void ExpectRefused(const Bytes& file, const std::string& kind, const std::string& says, const std::string& what)
{
    Picture picture;
    picture.width = 5;
    std::string reason;
    EXPECT_FALSE(DecodePicture(file, picture, reason)) << what;
    EXPECT_NE(reason.find(kind), std::string::npos) << what << ": " << reason;
    EXPECT_NE(reason.find(says), std::string::npos) << what << ": " << reason;
    EXPECT_EQ(reason.find('\n'), std::string::npos) << what << ": " << reason;
    EXPECT_EQ(picture.width, 0u) << what;
    EXPECT_TRUE(picture.bits.empty()) << what;
}

struct Sample {
    std::string name;
    std::string kind;
    Bytes file;
    std::size_t complete;  // cuts from here on may still decode (the last number of a plain PNM)
};

std::vector<Sample> SmallSamples()
{
    std::vector<Sample> samples;
    Expected ignored;
    Bytes file;
    MakePng({PNG_COLOR_TYPE_RGB_ALPHA, 16, true, false}, file, ignored);
    samples.push_back({"interlaced RGBA PNG", "PNG", file, file.size()});
    MakePng({PNG_COLOR_TYPE_PALETTE, 4, false, true}, file, ignored);
    samples.push_back({"palette PNG", "PNG", file, file.size()});
    MakeJpeg(JpegForm::Colour, file, ignored, 24, 16);
    samples.push_back({"baseline JPEG", "JPEG", file, file.size()});
    MakeJpeg(JpegForm::Progressive, file, ignored, 24, 16);
    samples.push_back({"progressive JPEG", "JPEG", file, file.size()});
    MakeJpeg(JpegForm::CmykAdobe, file, ignored, 16, 16);
    samples.push_back({"CMYK JPEG", "JPEG", file, file.size()});
    file = Text("P6 4 3 65535\n");
    file.resize(file.size() + 4 * 3 * 6, 0x5A);
    samples.push_back({"P6 16-bit", "PNM", file, file.size()});
    file = Text("P3 2 2 255\n1 2 3 4 5 6\n7 8 9 10 11 12\n");
    samples.push_back({"P3", "PNM", file, file.size() - 3});
    file = Text("P1 3 2 101 010\n");
    samples.push_back({"P1", "PNM", file, file.size() - 2});
    file = Bytes{'P', '4', ' ', '9', ' ', '2', '\n', 0xAA, 0x80, 0x55, 0x00};
    samples.push_back({"P4", "PNM", file, file.size()});
    return samples;
}

TEST(PictureRefused, FilesCutShortAtEveryLength)
{
    for (const Sample& s : SmallSamples()) {
        Picture picture;
        std::string reason;
        ASSERT_TRUE(DecodePicture(s.file, picture, reason)) << s.name << ": " << reason;
        for (std::size_t cut = 0; cut < s.complete; ++cut) {
            const Bytes part(s.file.begin(), s.file.begin() + std::ptrdiff_t(cut));
            Picture p;
            std::string why;
            EXPECT_FALSE(DecodePicture(part, p, why)) << s.name << " cut to " << cut << " bytes";
            EXPECT_FALSE(why.empty()) << s.name << " cut to " << cut;
            EXPECT_TRUE(p.bits.empty()) << s.name << " cut to " << cut;
        }
        // Cut inside the pixels: said to be truncated.
        const std::size_t cut = s.complete - 1;
        ExpectRefused(Bytes(s.file.begin(), s.file.begin() + std::ptrdiff_t(cut)), s.kind, "truncated",
                      s.name + " cut by one byte");
    }
}

TEST(PictureRefused, DamagedBytesNeverCrash)
{
    // Every byte in turn set to three values: decoded or refused with a reason, never a crash (the
    // sanitizers watch), and a decoded picture is whole.
    for (const Sample& s : SmallSamples()) {
        for (std::size_t at = 0; at < s.file.size(); ++at) {
            for (const std::uint8_t value : {std::uint8_t(0x00), std::uint8_t(0xFF), std::uint8_t(s.file[at] ^ 0x10)}) {
                Bytes damaged = s.file;
                damaged[at] = value;
                Picture p;
                std::string why;
                if (DecodePicture(damaged, p, why)) {
                    EXPECT_EQ(p.bits.size(), (std::size_t(p.width) * 3 + 3) / 4 * 4 * p.height)
                        << s.name << " at " << at;
                } else {
                    EXPECT_FALSE(why.empty()) << s.name << " at " << at;
                }
            }
        }
    }
}

TEST(PictureRefused, DamagedContentIsNamed)
{
    Bytes png;
    Expected ignored;
    MakePng({PNG_COLOR_TYPE_RGB, 8, false, false}, png, ignored);
    Bytes badCrc = png;
    badCrc[29] ^= 0xFF;  // the IHDR chunk's CRC
    ExpectRefused(badCrc, "PNG", "damaged", "PNG with a bad IHDR CRC");
    // The last byte of the pixels' zlib stream is its Adler-32, which the reader leaves unchecked;
    // the IDAT chunk's CRC still catches the damage.
    const std::string text(png.begin(), png.end());
    const std::size_t idat = text.find("IDAT");
    ASSERT_NE(idat, std::string::npos);
    const std::size_t idatLength = std::size_t(png[idat - 4]) << 24 | std::size_t(png[idat - 3]) << 16 |
                                   std::size_t(png[idat - 2]) << 8 | png[idat - 1];
    Bytes badAdler = png;
    badAdler[idat + 4 + idatLength - 1] ^= 0x01;
    ExpectRefused(badAdler, "PNG", "damaged", "PNG whose pixels' Adler-32 is damaged");
    Bytes badDepth = png;
    badDepth[24] = 3;  // bit depth 3
    ExpectRefused(badDepth, "PNG", "damaged", "PNG of bit depth 3");

    Bytes jpeg;
    MakeJpeg(JpegForm::Colour, jpeg, ignored, 24, 16);
    for (std::size_t at = 2; at + 4 < jpeg.size(); ++at) {
        if (jpeg[at] == 0xFF && jpeg[at + 1] == 0xC0) {
            jpeg[at + 4] = 12;  // the frame's sample precision
            break;
        }
    }
    ExpectRefused(jpeg, "JPEG", "damaged", "JPEG of 12-bit samples");

    ExpectRefused(Text("P2 2 1 100\n50 101\n"), "PNM", "damaged", "PNM sample above its maximum value");
    ExpectRefused(Text("P3 1 1 255\n1 x 3\n"), "PNM", "damaged", "PNM sample that is not a number");
    ExpectRefused(Bytes{'P', '5', ' ', '1', ' ', '1', ' ', '1', '0', '\n', 11}, "PNM", "damaged",
                  "binary PNM sample above its maximum value");
}

// A file cut inside its signature is the picture it began, cut short: refused, never taken as text.
TEST(PictureRefused, ACutSignatureIsATruncatedPicture)
{
    ExpectRefused(Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A}, "PNG", "truncated", "7 bytes of PNG's signature");
    ExpectRefused(Bytes{0xFF, 0xD8}, "JPEG", "truncated", "a JPEG of its start marker");
}

// Faults a JPEG decoder goes past (bytes between markers) leave the picture decoded, with what was
// wrong kept for the command to say; a sound file has no warning.
TEST(PictureJpeg, DataTheDecoderWentPastIsReported)
{
    Bytes jpeg;
    Expected expected;
    MakeJpeg(JpegForm::Colour, jpeg, expected, 24, 16);
    Picture sound;
    std::string reason;
    ASSERT_TRUE(DecodePicture(jpeg, sound, reason)) << reason;
    EXPECT_EQ(sound.warning, "");
    // Three bytes after the JFIF segment, before the next marker (a quantization table's).
    ASSERT_GE(jpeg.size(), 24u);
    ASSERT_EQ(jpeg[2], 0xFF);
    ASSERT_EQ(jpeg[3], 0xE0);
    const std::size_t end = 4 + (std::size_t(jpeg[4]) << 8 | jpeg[5]);
    ASSERT_EQ(jpeg[end], 0xFF);
    ASSERT_EQ(jpeg[end + 1], 0xDB);
    jpeg.insert(jpeg.begin() + std::ptrdiff_t(end), {0x12, 0x34, 0x56});
    Picture damaged;
    ASSERT_TRUE(DecodePicture(jpeg, damaged, reason)) << reason;
    EXPECT_EQ(damaged.warning, "damaged JPEG file (Corrupt JPEG data: 3 extraneous bytes before marker 0xdb)");
    EXPECT_EQ(damaged.bits, sound.bits) << "decoded all the same";
}

// A picture read in bands of any height is the picture decoded whole, row for row, padding
// included: the last band may be short, and a band asked past the end holds the rows left.
TEST(PictureBands, BandsOfAnyHeightMakeTheWholePicture)
{
    std::vector<Sample> samples = SmallSamples();
    Expected ignored;
    Bytes file;
    MakePng({PNG_COLOR_TYPE_RGB, 8, false, false}, file, ignored);
    samples.push_back({"RGB PNG", "PNG", file, file.size()});
    MakeJpeg(JpegForm::Grey, file, ignored, 30, 37);
    samples.push_back({"grey JPEG", "JPEG", file, file.size()});
    MakeJpeg(JpegForm::Colour, file, ignored, 33, 41);
    samples.push_back({"colour JPEG of odd width", "JPEG", file, file.size()});
    for (const Sample& s : samples) {
        Picture whole;
        std::string reason;
        ASSERT_TRUE(DecodePicture(s.file, whole, reason)) << s.name << ": " << reason;
        const std::size_t rowBytes = zuntar::PictureRowBytes(whole.width);
        for (const std::uint32_t bandRows : {1u, 2u, 5u, whole.height}) {
            const std::unique_ptr<zuntar::PictureReader> reader =
                zuntar::OpenPicture(s.file.data(), s.file.size(), reason);
            ASSERT_NE(reader, nullptr) << s.name << ": " << reason;
            EXPECT_EQ(reader->width, whole.width);
            EXPECT_EQ(reader->height, whole.height);
            // Each band bottom-up; the whole picture's DIB holds the bands from the last one.
            Bytes dib(whole.bits.size(), 0xEE);
            for (std::uint32_t y = 0; y < whole.height; y += bandRows) {
                const std::uint32_t rows = std::min(bandRows, whole.height - y);
                Bytes band(rowBytes * rows, 0xEE);
                ASSERT_TRUE(reader->ReadBand(bandRows, band.data(), reason)) << s.name << " at row " << y;
                std::copy(band.begin(), band.end(), dib.begin() + std::ptrdiff_t((whole.height - y - rows) * rowBytes));
            }
            EXPECT_EQ(dib, whole.bits) << s.name << " in bands of " << bandRows;
            EXPECT_EQ(reader->warning, whole.warning) << s.name;
        }
    }
}

// A picture whose header is sound opens; damage after its first rows (a file cut short, a sample
// out of range) is found by the band that reaches it, named as the whole decoding names it, and the
// reader stays failed.
TEST(PictureBands, DamageInALaterBandFailsThatBand)
{
    Bytes jpeg;
    Expected ignored;
    MakeJpeg(JpegForm::Colour, jpeg, ignored, 64, 256);
    // 64 x 64 grey noise (which deflate cannot shrink) in IDAT chunks of 256 bytes.
    Bytes png;
    png_structp writer = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(writer);
    png_set_write_fn(writer, &png, AppendToBytes, FlushNothing);
    png_set_compression_buffer_size(writer, 256);
    png_set_IHDR(writer, info, 64, 64, 8, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(writer, info);
    unsigned seed = 7;
    for (int y = 0; y < 64; ++y) {
        png_byte row[64];
        for (png_byte& sample : row) {
            seed = seed * 1103515245 + 12345;
            sample = png_byte(seed >> 16);
        }
        png_write_row(writer, row);
    }
    png_write_end(writer, info);
    png_destroy_write_struct(&writer, &info);
    // A 4 x 6 grey PNM of maximum value 100 with a sample of 200 in its fifth row.
    const Bytes pnm = [] {
        Bytes f = Text("P5 4 6 100\n");
        const std::size_t start = f.size();
        f.resize(start + 4 * 6, 50);
        f[start + 4 * 4 + 1] = 200;
        return f;
    }();
    struct Case {
        const char* what;
        Bytes file;
        std::uint32_t bandRows;
        const char* says;
    };
    const Case cases[] = {
        {"JPEG cut at nine tenths", Bytes(jpeg.begin(), jpeg.begin() + std::ptrdiff_t(jpeg.size() * 9 / 10)), 64,
         "truncated JPEG file"},
        {"PNG cut at nine tenths", Bytes(png.begin(), png.begin() + std::ptrdiff_t(png.size() * 9 / 10)), 16,
         "truncated PNG file"},
        {"PNM with a sample past its maximum in its fifth row", pnm, 2,
         "damaged PNM file (a sample that is not a number up to the maximum value)"},
    };
    for (const Case& c : cases) {
        std::string reason;
        const std::unique_ptr<zuntar::PictureReader> reader = zuntar::OpenPicture(c.file.data(), c.file.size(), reason);
        ASSERT_NE(reader, nullptr) << c.what << ": " << reason;
        Bytes band(zuntar::PictureRowBytes(reader->width) * c.bandRows);
        ASSERT_TRUE(reader->ReadBand(c.bandRows, band.data(), reason)) << c.what << ": " << reason;
        bool failed = false;
        for (std::uint32_t y = c.bandRows; y < reader->height && !failed; y += c.bandRows) {
            failed = !reader->ReadBand(c.bandRows, band.data(), reason);
        }
        EXPECT_TRUE(failed) << c.what;
        EXPECT_EQ(reason, c.says) << c.what;
        EXPECT_FALSE(reader->ReadBand(1, band.data(), reason)) << c.what << ": read again";
    }
}

// A chunk's or a frame's declared size decides no allocation past what a picture of the limits
// needs: a PNG text chunk that claims 2 GiB in a 44-byte file, and a progressive JPEG whose
// coefficients would take 1.5 GiB, are refused in a process that may take 512 MiB more.
TEST(PictureRefused, DeclaredSizesTakeNoMemoryTheFileCannotFill)
{
    Bytes png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    const Bytes ihdr{0, 0, 0, 13, 'I', 'H', 'D', 'R', 0, 0, 0, 1, 0, 0, 0, 1, 8, 2, 0, 0, 0};
    png.insert(png.end(), ihdr.begin(), ihdr.end());
    const std::uint32_t crc = std::uint32_t(crc32(0, ihdr.data() + 4, 17));
    for (int shift = 24; shift >= 0; shift -= 8) {
        png.push_back(std::uint8_t(crc >> shift));
    }
    png.insert(png.end(), {0x7F, 0xFF, 0xFF, 0xF0, 't', 'E', 'X', 't', 'a', 'b', 'c'});
    ASSERT_EQ(png.size(), 44u);

    // 16,384 x 16,000 progressive, every component at full resolution: 3 x 2 bytes a pixel.
    Bytes jpeg;
    Expected ignored;
    MakeJpeg(JpegForm::Progressive, jpeg, ignored, 16, 16);
    bool patched = false;
    for (std::size_t at = 2; at + 19 < jpeg.size() && !patched; ++at) {
        if (jpeg[at] == 0xFF && jpeg[at + 1] == 0xC2 && jpeg[at + 9] == 3) {
            jpeg[at + 5] = 16000 >> 8, jpeg[at + 6] = 16000 & 0xFF;
            jpeg[at + 7] = 16384 >> 8, jpeg[at + 8] = 0;
            jpeg[at + 11] = jpeg[at + 14] = jpeg[at + 17] = 0x11;
            patched = true;
        }
    }
    ASSERT_TRUE(patched) << "no progressive frame header";

    struct Case {
        const char* what;
        const Bytes& file;
        const char* says;
    };
    const Case cases[] = {
        {"PNG text chunk of 2 GiB", png, "PNG"},
        {"progressive JPEG of 1.5 GiB of coefficients", jpeg, "JPEG picture too large"},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(testkit::RunsWithinMemory(std::size_t(512) << 20, [&] {
            Picture picture;
            std::string reason;
            return !DecodePicture(c.file, picture, reason) && reason.find(c.says) != std::string::npos;
        })) << c.what;
    }
}

void AppendBigEndian32(Bytes& out, std::uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(std::uint8_t(v >> shift));
    }
}

// Appends a chunk: its length, type, data and CRC (made wrong when `goodCrc` is false).
void AppendChunk(Bytes& file, const char* type, const Bytes& data, bool goodCrc = true)
{
    AppendBigEndian32(file, std::uint32_t(data.size()));
    Bytes body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    file.insert(file.end(), body.begin(), body.end());
    const std::uint32_t crc = std::uint32_t(crc32(0, body.data(), uInt(body.size())));
    AppendBigEndian32(file, goodCrc ? crc : crc ^ 0x10);
}

// A PNG's signature and IHDR chunk: 8 bits a sample, not interlaced.
Bytes PngStart(std::uint32_t width, std::uint32_t height, int colorType)
{
    Bytes file{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes ihdr;
    AppendBigEndian32(ihdr, width);
    AppendBigEndian32(ihdr, height);
    ihdr.insert(ihdr.end(), {8, std::uint8_t(colorType), 0, 0, 0});
    AppendChunk(file, "IHDR", ihdr);
    return file;
}

// A PNG of the given declared size: signature, IHDR (8-bit RGB) with its CRC, a few IDAT bytes, IEND.
Bytes PngDeclaring(std::uint32_t width, std::uint32_t height)
{
    Bytes file = PngStart(width, height, PNG_COLOR_TYPE_RGB);
    AppendChunk(file, "IDAT", Bytes{0x78, 0x9C, 0x03, 0x00});
    AppendChunk(file, "IEND", Bytes{});
    return file;
}

// A JPEG whose frame header declares the given size.
Bytes JpegDeclaring(std::uint32_t width, std::uint32_t height)
{
    Bytes file;
    Expected ignored;
    MakeJpeg(JpegForm::Colour, file, ignored, 16, 16);
    for (std::size_t at = 2; at + 9 < file.size(); ++at) {
        if (file[at] == 0xFF && file[at + 1] == 0xC0) {
            file[at + 5] = std::uint8_t(height >> 8), file[at + 6] = std::uint8_t(height);
            file[at + 7] = std::uint8_t(width >> 8), file[at + 8] = std::uint8_t(width);
            return file;
        }
    }
    ADD_FAILURE() << "no frame header";
    return file;
}

TEST(PictureRefused, HugeAndEmptyDeclaredSizes)
{
    struct Case {
        std::string name;
        Bytes file;
        std::string kind, says;
    };
    const std::vector<Case> cases = {
        {"PNG 65536 wide", PngDeclaring(65536, 1), "PNG", "too large"},
        {"PNG 16385 x 16384", PngDeclaring(16385, 16384), "PNG", "too large"},
        {"PNG 2^31 - 1 tall", PngDeclaring(1, 0x7FFFFFFF), "PNG", "too large"},
        // At the limit the size is taken, but the file is far too short for it.
        {"PNG 16384 x 16384 in a few bytes", PngDeclaring(16384, 16384), "PNG", "truncated"},
        {"PNG 0 wide", PngDeclaring(0, 10), "PNG", "damaged"},
        {"JPEG 40000 x 40000", JpegDeclaring(40000, 40000), "JPEG", "too large"},
        // libjpeg-turbo's own limit on a side.
        {"JPEG 65535 x 1", JpegDeclaring(65535, 1), "JPEG", "65500"},
        {"JPEG 16000 x 16000 in a few bytes", JpegDeclaring(16000, 16000), "JPEG", "truncated"},
        {"JPEG 0 tall", JpegDeclaring(16, 0), "JPEG", "damaged"},
        {"JPEG 0 wide", JpegDeclaring(0, 16), "JPEG", "damaged"},
        {"PNM 65536 wide", Text("P6 65536 1 255\n"), "PNM", "too large"},
        {"PNM 4294967295 tall", Text("P5 1 4294967295 255\n"), "PNM", "too large"},
        {"PNM 16385 x 16384", Text("P5 16385 16384 255\n"), "PNM", "too large"},
        {"PNM 16384 x 16384 in a few bytes", Text("P5 16384 16384 255\n\x01\x02"), "PNM", "truncated"},
        {"plain PNM 16384 x 16384", Text("P2 16384 16384 255\n1 2 3\n"), "PNM", "truncated"},
        {"PNM 0 wide", Text("P6 0 1 255\n"), "PNM", "damaged"},
        {"PNM maxval 0", Text("P6 1 1 0\n\x01\x01\x01"), "PNM", "damaged"},
        {"PNM maxval 65536", Text("P5 1 1 65536\n\x01\x01"), "PNM", "damaged"},
    };
    for (const Case& c : cases) {
        ExpectRefused(c.file, c.kind, c.says, c.name);
    }
}

// ---- The pixels of 8-bit grey and RGB PNGs, decoded by the reader itself ----

// 8-bit samples, `channels` a pixel, as a PNG encoder filters them: row y with filters[y % size]
// (0 none, 1 sub, 2 up, 3 average, 4 Paeth), each row its filter byte first.
Bytes FilterRows(const Bytes& samples, std::uint32_t width, std::uint32_t height, int channels,
                 const std::vector<int>& filters)
{
    const std::size_t n = std::size_t(width) * channels;
    Bytes out;
    for (std::uint32_t y = 0; y < height; ++y) {
        const int filter = filters[y % filters.size()];
        out.push_back(std::uint8_t(filter));
        for (std::size_t i = 0; i < n; ++i) {
            const int x = samples[y * n + i];
            const int a = i >= std::size_t(channels) ? samples[y * n + i - channels] : 0;
            const int b = y > 0 ? samples[(y - 1) * n + i] : 0;
            const int c = y > 0 && i >= std::size_t(channels) ? samples[(y - 1) * n + i - channels] : 0;
            int predicted = 0;
            if (filter == 1) {
                predicted = a;
            } else if (filter == 2) {
                predicted = b;
            } else if (filter == 3) {
                predicted = (a + b) / 2;
            } else if (filter == 4) {
                const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
                predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
            }
            out.push_back(std::uint8_t(x - predicted));
        }
    }
    return out;
}

// A zlib stream of `data` at the given level (0: stored blocks).
Bytes Deflate(const Bytes& data, int level = 6)
{
    uLongf size = compressBound(uLong(data.size()));
    Bytes out(size);
    EXPECT_EQ(compress2(out.data(), &size, data.data(), uLong(data.size()), level), Z_OK);
    out.resize(size);
    return out;
}

// `stream` as IDAT chunks of the given sizes, the last one holding the rest.
void AppendIdats(Bytes& file, const Bytes& stream, const std::vector<std::size_t>& sizes = {})
{
    std::size_t at = 0;
    for (const std::size_t size : sizes) {
        const std::size_t take = std::min(size, stream.size() - at);
        AppendChunk(file, "IDAT",
                    Bytes(stream.begin() + std::ptrdiff_t(at), stream.begin() + std::ptrdiff_t(at + take)));
        at += take;
    }
    AppendChunk(file, "IDAT", Bytes(stream.begin() + std::ptrdiff_t(at), stream.end()));
}

// Samples with smooth runs, edges and noise, so that Paeth's predictor takes each of its three
// neighbours and sums wrap past 255.
Bytes TestSamples(std::uint32_t width, std::uint32_t height, int channels, unsigned seed = 1)
{
    Bytes samples(std::size_t(width) * height * channels);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        seed = seed * 1103515245 + 12345;
        const std::size_t pixel = i / channels, x = pixel % width, y = pixel / width;
        const int noise = int(seed >> 16) & 0xFF;
        samples[i] = std::uint8_t(y % 4 == 3  ? noise
                                  : x % 7 < 3 ? x * 9 + y * 31 + i % channels * 80
                                              : 250 - noise % 9);
    }
    return samples;
}

// What a picture of these samples decodes to: a bottom-up DIB of BGR rows padded to 4 bytes.
Bytes DibOf(const Bytes& samples, std::uint32_t width, std::uint32_t height, int channels)
{
    const std::size_t stride = zuntar::PictureRowBytes(width);
    Bytes dib(stride * height, 0);
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::uint8_t* s = samples.data() + (std::size_t(y) * width + x) * channels;
            std::uint8_t* d = dib.data() + (height - 1 - y) * stride + std::size_t(x) * 3;
            d[0] = s[channels == 3 ? 2 : 0];
            d[1] = s[channels == 3 ? 1 : 0];
            d[2] = s[0];
        }
    }
    return dib;
}

struct PngDecoded {
    bool opened = false, decoded = false, own = false;
    std::string reason;
    Bytes dib;  // bottom-up, as DecodePicture gives it
};

// Decodes a PNG through the reader, in bands of `bandRows` rows, its pixels decoded as asked.
PngDecoded DecodePng(const Bytes& file, zuntar::PngDecoding decoding, std::uint32_t bandRows)
{
    PngDecoded d;
    const std::unique_ptr<zuntar::PictureReader> reader = zuntar::OpenPng(file.data(), file.size(), d.reason, decoding);
    if (!reader) {
        return d;
    }
    d.opened = true;
    d.own = zuntar::DecodesOwnPngPixels(*reader);
    const std::size_t rowBytes = zuntar::PictureRowBytes(reader->width);
    d.dib.assign(rowBytes * reader->height, 0xEE);
    for (std::uint32_t y = 0; y < reader->height; y += bandRows) {
        const std::uint32_t rows = std::min(bandRows, reader->height - y);
        Bytes band(rowBytes * rows, 0xEE);
        if (!reader->ReadBand(rows, band.data(), d.reason)) {
            d.dib.clear();
            return d;
        }
        std::copy(band.begin(), band.end(), d.dib.begin() + std::ptrdiff_t((reader->height - y - rows) * rowBytes));
    }
    d.decoded = true;
    return d;
}

// Decodes `file` by the reader's own path and by libpng: both give `want` (the pixels), or both
// refuse the file with a reason naming PNG and `refusal` ("truncated", "damaged").
void ExpectSameAsLibpng(const Bytes& file, const Bytes& want, const std::string& refusal, const std::string& what)
{
    SCOPED_TRACE(what);
    const PngDecoded own = DecodePng(file, zuntar::PngDecoding::Fastest, 3);
    const PngDecoded libpng = DecodePng(file, zuntar::PngDecoding::LibpngOnly, 3);
    ASSERT_TRUE(own.opened) << own.reason;
    ASSERT_TRUE(libpng.opened) << libpng.reason;
    EXPECT_TRUE(own.own) << "the reader's own decoding";
    EXPECT_FALSE(libpng.own);
    if (refusal.empty()) {
        ASSERT_TRUE(libpng.decoded) << libpng.reason;
        ASSERT_TRUE(own.decoded) << own.reason;
        EXPECT_TRUE(libpng.dib == want) << "libpng's pixels";
        EXPECT_TRUE(own.dib == want) << "the reader's pixels";
    } else {
        EXPECT_FALSE(libpng.decoded) << "libpng took it";
        EXPECT_FALSE(own.decoded) << "the reader took it";
        for (const std::string& reason : {libpng.reason, own.reason}) {
            EXPECT_NE(reason.find("PNG"), std::string::npos) << reason;
            EXPECT_NE(reason.find(refusal), std::string::npos) << reason;
            EXPECT_EQ(reason.find('\n'), std::string::npos) << reason;
        }
    }
}

// Every filter on every row, over the first row (whose row above is zeros), in grey and RGB,
// at widths around the vector widths: the pixels written.
TEST(PicturePngOwn, EveryFilterAtEveryWidthGivesThePixelsWritten)
{
    const std::vector<std::vector<int>> filterSets = {{0}, {1}, {2}, {3}, {4}, {4, 1, 0, 2, 3, 4, 4}};
    for (const int colorType : {PNG_COLOR_TYPE_GRAY, PNG_COLOR_TYPE_RGB}) {
        const int channels = colorType == PNG_COLOR_TYPE_RGB ? 3 : 1;
        for (const std::uint32_t width : {1u, 2u, 5u, 6u, 15u, 16u, 17u, 33u, 100u}) {
            const std::uint32_t height = 11;
            const Bytes samples = TestSamples(width, height, channels, width);
            for (const std::vector<int>& filters : filterSets) {
                Bytes file = PngStart(width, height, colorType);
                AppendIdats(file, Deflate(FilterRows(samples, width, height, channels, filters)));
                AppendChunk(file, "IEND", {});
                ExpectSameAsLibpng(file, DibOf(samples, width, height, channels), "",
                                   "colour type " + std::to_string(colorType) + ", " + std::to_string(width) +
                                       " wide, filters from " + std::to_string(filters[0]) + " (" +
                                       std::to_string(filters.size()) + ")");
            }
        }
    }
}

// The IDAT chunks and the zlib stream in every layout a writer may give them, and every fault in
// them and in the chunks up to IEND: decoded to the pixels written, or refused, as libpng does.
TEST(PicturePngOwn, StreamLayoutsAndFaultsAsLibpngTakesThem)
{
    const std::uint32_t w = 33, h = 11;
    const Bytes samples = TestSamples(w, h, 3);
    const Bytes want = DibOf(samples, w, h, 3);
    const Bytes rows = FilterRows(samples, w, h, 3, {4, 1, 0, 2, 3});
    const Bytes stream = Deflate(rows);
    ASSERT_LT(stream.size(), 8192u);
    // The stream with a last row more than the picture has; the stream one row short.
    Bytes longer = rows;
    longer.insert(longer.end(), rows.end() - std::ptrdiff_t(1 + w * 3), rows.end());
    const Bytes shorter(rows.begin(), rows.end() - std::ptrdiff_t(1 + w * 3));
    // A filter type of 5 on the fourth row.
    Bytes badFilter = rows;
    badFilter[3 * (1 + w * 3)] = 5;
    // The stream's header naming a 64 KiB window (CINFO 8), its check bits made right; and one
    // asking for a preset dictionary.
    Bytes bigWindow = stream;
    bigWindow[0] = 0x88;
    bigWindow[1] = std::uint8_t(31 - (0x88 * 256 + (bigWindow[1] & 0xE0)) % 31 + (bigWindow[1] & 0xE0));
    Bytes dictionary = stream;
    dictionary[1] = std::uint8_t(0x20 + 31 - (0x78 * 256 + 0x20) % 31);
    Bytes badAdler = stream;
    badAdler.back() ^= 0x55;
    Bytes extraBytes = stream;
    extraBytes.insert(extraBytes.end(), {1, 2, 3, 4, 5});

    const auto png = [&](const Bytes& s, const std::vector<std::size_t>& sizes,
                         const std::function<void(Bytes&)>& tail) {
        Bytes file = PngStart(w, h, PNG_COLOR_TYPE_RGB);
        AppendIdats(file, s, sizes);
        tail(file);
        return file;
    };
    const auto iend = [](Bytes& file) { AppendChunk(file, "IEND", {}); };
    // The whole stream, then a chunk of the given type and data, then IEND.
    const auto beforeIend = [&](const char* type, const Bytes& data, bool goodCrc = true) {
        return png(stream, {}, [&](Bytes& f) {
            AppendChunk(f, type, data, goodCrc);
            AppendChunk(f, "IEND", {});
        });
    };
    struct Case {
        std::string what;
        Bytes file;
        std::string refusal;  // empty: decoded
    };
    Bytes withChunksBefore = PngStart(w, h, PNG_COLOR_TYPE_RGB);
    AppendChunk(withChunksBefore, "gAMA", {0, 0, 0xB1, 0x8F});
    AppendChunk(withChunksBefore, "sRGB", {0});
    AppendChunk(withChunksBefore, "tEXt", {'a', 0, 'b'});
    AppendIdats(withChunksBefore, stream);
    iend(withChunksBefore);
    Bytes badSecondCrc = PngStart(w, h, PNG_COLOR_TYPE_RGB);
    AppendChunk(badSecondCrc, "IDAT", Bytes(stream.begin(), stream.begin() + 100));
    AppendChunk(badSecondCrc, "IDAT", Bytes(stream.begin() + 100, stream.begin() + 200), false);
    AppendChunk(badSecondCrc, "IDAT", Bytes(stream.begin() + 200, stream.end()));
    iend(badSecondCrc);
    const Bytes whole = png(stream, {}, iend);
    const std::vector<Case> cases = {
        {"one IDAT chunk", whole, ""},
        {"IDAT chunks of one byte", png(stream, std::vector<std::size_t>(stream.size() - 1, 1), iend), ""},
        {"IDAT chunks of 7 bytes and empty ones",
         png(stream, {7, 0, 7, 0, 0, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7}, iend), ""},
        {"stored blocks, the header split across chunks", png(Deflate(rows, 0), {1, 3, 600, 2}, iend), ""},
        {"the Adler-32 alone in its own chunk", png(stream, {stream.size() - 4}, iend), ""},
        {"an empty IDAT chunk after the stream", beforeIend("IDAT", {}), ""},
        {"an IDAT chunk of other bytes after the stream", beforeIend("IDAT", {9, 9, 9}), ""},
        {"ancillary chunks before and after the pixels", withChunksBefore, ""},
        {"bytes after the stream's end in its chunk", png(extraBytes, {}, iend), ""},
        {"a stream of a row more than the picture", png(Deflate(longer), {}, iend), ""},
        {"a wrong Adler-32 (not checked, as libpng is told)", png(badAdler, {}, iend), ""},
        {"IEND holding data",
         png(stream, {},
             [](Bytes& f) {
                 AppendChunk(f, "IEND", {1, 2, 3, 4});
             }),
         ""},
        {"an ancillary chunk with a bad CRC after the pixels", beforeIend("tEXt", {'a', 0, 'b'}, false), ""},
        {"bytes after IEND",
         png(stream, {},
             [](Bytes& f) {
                 AppendChunk(f, "IEND", {});
                 f.insert(f.end(), {0xDE, 0xAD});
             }),
         ""},
        {"a bad CRC in the second of three IDAT chunks", badSecondCrc, "damaged"},
        {"a stream one row short", png(Deflate(shorter), {}, iend), "damaged"},
        {"a stream cut before its end (the chunk's CRC right)", png(Bytes(stream.begin(), stream.end() - 30), {}, iend),
         "damaged"},
        {"a stream without its Adler-32", png(Bytes(stream.begin(), stream.end() - 4), {}, iend), "damaged"},
        {"a filter type of 5", png(Deflate(badFilter), {}, iend), "damaged"},
        {"a stream header naming a 64 KiB window", png(bigWindow, {}, iend), "damaged"},
        {"a stream asking for a preset dictionary", png(dictionary, {}, iend), "damaged"},
        {"a critical chunk with a bad CRC after the pixels", beforeIend("ABCD", {1}, false), "damaged"},
        {"a second IHDR after the pixels", beforeIend("IHDR", Bytes(13, 1)), "damaged"},
        {"a chunk type that is no name after the pixels", beforeIend("a1b2", {}), "damaged"},
        {"IEND with a bad CRC", png(stream, {}, [](Bytes& f) { AppendChunk(f, "IEND", {}, false); }), "damaged"},
        {"no IEND", png(stream, {}, [](Bytes&) {}), "truncated"},
        {"cut inside IEND", Bytes(whole.begin(), whole.end() - 2), "truncated"},
        {"cut inside the IDAT chunk", Bytes(whole.begin(), whole.end() - 40), "truncated"},
    };
    for (const Case& c : cases) {
        ExpectSameAsLibpng(c.file, want, c.refusal, c.what);
    }
}

// A picture of several bufferfuls of rows and a stream longer than the 8192 bytes libpng hands
// zlib at a time: the pixels, in bands of any height; and whether the stream's end lies in the
// piece that ends the pixels or the next one decides nothing.
TEST(PicturePngOwn, LargePicturesInBandsOfAnyHeight)
{
    for (const int colorType : {PNG_COLOR_TYPE_GRAY, PNG_COLOR_TYPE_RGB}) {
        const int channels = colorType == PNG_COLOR_TYPE_RGB ? 3 : 1;
        const std::uint32_t w = 301, h = 203;
        const Bytes samples = TestSamples(w, h, channels, 5);
        const Bytes stream = Deflate(FilterRows(samples, w, h, channels, {4, 4, 1, 2, 2, 3, 0}));
        ASSERT_GT(stream.size(), 3 * 8192u);
        const Bytes want = DibOf(samples, w, h, channels);
        for (const std::vector<std::size_t>& sizes :
             {std::vector<std::size_t>{}, {10000, 10000}, {8192, 8193, 1}, {stream.size() - 3}, {stream.size() - 6}}) {
            Bytes file = PngStart(w, h, colorType);
            AppendIdats(file, stream, sizes);
            AppendChunk(file, "IEND", {});
            ExpectSameAsLibpng(file, want, "",
                               "colour type " + std::to_string(colorType) + " in " + std::to_string(sizes.size() + 1) +
                                   " IDAT chunks");
            for (const std::uint32_t bandRows : {1u, 7u, 64u, h}) {
                const PngDecoded d = DecodePng(file, zuntar::PngDecoding::Fastest, bandRows);
                EXPECT_TRUE(d.own);
                EXPECT_TRUE(d.dib == want) << "bands of " << bandRows << ": " << d.reason;
            }
        }
    }
}

// A stream the reader's own inflater does not vouch for after its first bufferfuls: zlib's whole
// first half, then a last block that codes the rest as literals with a distance code of one code
// (incomplete, which zlib takes). zlib takes over from the stream's start, through the rows
// already handed out: the pixels, in bands of any height. And faults past the first bands of a
// stream the inflater takes (the file cut short, a damaged byte): the bands before them decoded,
// the band that reaches them failed as with libpng alone.
TEST(PicturePngOwn, ZlibTakesOverAndLaterFaultsFailTheirBand)
{
    const std::uint32_t w = 301, h = 203;
    const Bytes samples = TestSamples(w, h, 3, 9);
    const Bytes rows = FilterRows(samples, w, h, 3, {4, 1, 2, 0, 3});
    const Bytes want = DibOf(samples, w, h, 3);
    const std::size_t half = rows.size() / 2;
    Bytes stream(compressBound(uLong(half)) + 16);
    z_stream z{};
    ASSERT_EQ(deflateInit(&z, 6), Z_OK);
    z.next_in = const_cast<Bytef*>(rows.data());
    z.avail_in = uInt(half);
    z.next_out = stream.data();
    z.avail_out = uInt(stream.size());
    ASSERT_EQ(deflate(&z, Z_FULL_FLUSH), Z_OK);
    stream.resize(z.total_out);
    deflateEnd(&z);
    // The last block, its bits first bit lowest, its Huffman codes first bit highest: literals 0-254
    // of 8 bits and 255 and the block's end of 9; code length codes 8 (one bit, 0), 1 and 9 (two
    // bits, 10 and 11); one distance code of one bit.
    unsigned used = 8;
    const auto put = [&](unsigned value, unsigned n) {
        for (unsigned i = 0; i < n; ++i) {
            if (used == 8) {
                stream.push_back(0);
                used = 0;
            }
            stream.back() |= std::uint8_t(((value >> i) & 1u) << used++);
        }
    };
    const auto code = [&](unsigned value, unsigned n) {
        for (unsigned i = n; i-- > 0;) {
            put((value >> i) & 1u, 1);
        }
    };
    put(1, 1);
    put(2, 2);
    put(0, 5);
    put(0, 5);
    put(14, 4);
    for (const unsigned length : {0, 0, 0, 0, 1, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2}) {
        put(length, 3);
    }
    for (int i = 0; i < 255; ++i) {
        code(0, 1);
    }
    code(3, 2);
    code(3, 2);
    code(2, 2);
    for (std::size_t i = half; i < rows.size(); ++i) {
        rows[i] == 255 ? code(510, 9) : code(rows[i], 8);
    }
    code(511, 9);
    const uLong adler = adler32(adler32(0, nullptr, 0), rows.data(), uInt(rows.size()));
    for (int shift = 24; shift >= 0; shift -= 8) {
        stream.push_back(std::uint8_t(adler >> shift));
    }
    Bytes file = PngStart(w, h, PNG_COLOR_TYPE_RGB);
    AppendIdats(file, stream, {20000});
    AppendChunk(file, "IEND", {});
    ExpectSameAsLibpng(file, want, "", "zlib taking over");
    for (const std::uint32_t bandRows : {1u, 7u, 64u, h}) {
        const PngDecoded d = DecodePng(file, zuntar::PngDecoding::Fastest, bandRows);
        EXPECT_TRUE(d.dib == want) << "bands of " << bandRows << ": " << d.reason;
    }

    Bytes whole = PngStart(w, h, PNG_COLOR_TYPE_RGB);
    AppendIdats(whole, Deflate(rows));
    AppendChunk(whole, "IEND", {});
    // A damaged byte in the one IDAT chunk, its CRC made right.
    Bytes damaged = whole;
    damaged[damaged.size() * 3 / 4] ^= 0x5A;
    const std::size_t crcAt = damaged.size() - 12 - 4;
    const std::uint32_t crc = std::uint32_t(crc32(0, damaged.data() + 33 + 4, uInt(crcAt - 33 - 4)));
    for (int i = 0; i < 4; ++i) {
        damaged[crcAt + std::size_t(i)] = std::uint8_t(crc >> (24 - 8 * i));
    }
    struct Case {
        const char* what;
        Bytes file;
    };
    // Cut inside a later IDAT chunk (a chunk cut short is refused before its data is inflated).
    const Bytes deflated = Deflate(rows);
    Bytes chunked = PngStart(w, h, PNG_COLOR_TYPE_RGB);
    AppendIdats(chunked, deflated, std::vector<std::size_t>(deflated.size() / 4096, 4096));
    AppendChunk(chunked, "IEND", {});
    const Case cases[] = {
        {"cut at three quarters", Bytes(chunked.begin(), chunked.begin() + std::ptrdiff_t(chunked.size() * 3 / 4))},
        {"a damaged byte at three quarters, its chunk's CRC made right", damaged},
    };
    for (const Case& c : cases) {
        for (const std::uint32_t bandRows : {7u, 64u}) {
            SCOPED_TRACE(std::string(c.what) + ", bands of " + std::to_string(bandRows));
            std::string reasons[2];
            std::uint32_t failedAt[2] = {};
            const zuntar::PngDecoding decodings[2] = {zuntar::PngDecoding::Fastest, zuntar::PngDecoding::LibpngOnly};
            for (int k = 0; k < 2; ++k) {
                const std::unique_ptr<zuntar::PictureReader> reader =
                    zuntar::OpenPng(c.file.data(), c.file.size(), reasons[k], decodings[k]);
                ASSERT_NE(reader, nullptr) << reasons[k];
                EXPECT_EQ(zuntar::DecodesOwnPngPixels(*reader), k == 0);
                Bytes band(zuntar::PictureRowBytes(w) * bandRows);
                failedAt[k] = h;
                for (std::uint32_t y = 0; y < h; y += bandRows) {
                    if (!reader->ReadBand(bandRows, band.data(), reasons[k])) {
                        failedAt[k] = y;
                        break;
                    }
                }
            }
            EXPECT_GT(failedAt[0], 0u);
            EXPECT_LT(failedAt[0], h);
            EXPECT_EQ(failedAt[0], failedAt[1]) << reasons[0] << " / " << reasons[1];
            EXPECT_EQ(reasons[0], reasons[1]);
        }
    }
}

// Compressed pixels past 4 MiB in several IDAT chunks are not joined for the reader's own
// inflater: zlib inflates them chunk by chunk, to the pixels written.
TEST(PicturePngOwn, MoreThanFourMegabytesInChunksAreInflatedByZlib)
{
    const std::uint32_t w = 1300, h = 1100;
    Bytes samples(std::size_t(w) * h * 3);
    unsigned seed = 11;
    for (std::uint8_t& sample : samples) {
        seed = seed * 1103515245 + 12345;
        sample = std::uint8_t(seed >> 16);
    }
    const Bytes stream = Deflate(FilterRows(samples, w, h, 3, {0}), 1);
    ASSERT_GT(stream.size(), 4u << 20);
    Bytes file = PngStart(w, h, PNG_COLOR_TYPE_RGB);
    AppendIdats(file, stream, std::vector<std::size_t>(4, 1u << 20));
    AppendChunk(file, "IEND", {});
    ExpectSameAsLibpng(file, DibOf(samples, w, h, 3), "", "4 chunks of 1 MiB and the rest");
}

// ---- Pictures a decoder needs whole: progressive JPEG and interlaced PNG ----

// A private folder for the pictures' spill files, and the spill setting put back afterwards.
class SpillFolder {
public:
    SpillFolder()
    {
        char name[] = "/tmp/zuntar-spill-test-XXXXXX";
        if (mkdtemp(name)) {
            path_ = name;
        }
    }
    ~SpillFolder()
    {
        zuntar::SetPictureSpill("");
        rmdir(path_.c_str());
    }
    const std::string& Path() const { return path_; }
    // The names the folder lists (a spill file has none).
    std::vector<std::string> Listed() const
    {
        std::vector<std::string> names;
        if (DIR* dir = opendir(path_.c_str())) {
            while (const dirent* e = readdir(dir)) {
                if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) {
                    names.push_back(e->d_name);
                }
            }
            closedir(dir);
        }
        return names;
    }
    // The permission bits of each file of the folder this process holds open.
    std::vector<unsigned> OpenFiles() const
    {
        std::vector<unsigned> modes;
        if (DIR* dir = opendir("/proc/self/fd")) {
            while (const dirent* e = readdir(dir)) {
                const std::string fd = std::string("/proc/self/fd/") + e->d_name;
                char target[4096];
                const ssize_t n = readlink(fd.c_str(), target, sizeof target - 1);
                struct stat st {};
                if (n > 0 && std::string(target, std::size_t(n)).rfind(path_ + "/", 0) == 0 &&
                    stat(fd.c_str(), &st) == 0) {
                    modes.push_back(st.st_mode & 07777);
                }
            }
            closedir(dir);
        }
        return modes;
    }

private:
    std::string path_;
};

// A picture read through OpenPicture in bands of `bandRows` rows, as one bottom-up DIB; empty with
// `reason` set when it fails.
Bytes ReadInBands(const Bytes& file, std::uint32_t bandRows, std::string& reason)
{
    const std::unique_ptr<zuntar::PictureReader> reader = zuntar::OpenPicture(file.data(), file.size(), reason);
    if (!reader) {
        return {};
    }
    const std::size_t rowBytes = zuntar::PictureRowBytes(reader->width);
    Bytes dib(rowBytes * reader->height), band(rowBytes * bandRows);
    for (std::uint32_t y = 0; y < reader->height; y += bandRows) {
        const std::uint32_t rows = std::min(bandRows, reader->height - y);
        if (!reader->ReadBand(bandRows, band.data(), reason)) {
            return {};
        }
        std::copy_n(band.begin(), rows * rowBytes,
                    dib.begin() + std::ptrdiff_t((reader->height - y - rows) * rowBytes));
    }
    return dib;
}

// 8-bit RGB samples as a PNG through libpng's writer, interlaced or not, at a fast compression.
Bytes PngOfSamples(const Bytes& samples, std::uint32_t width, std::uint32_t height, bool interlaced)
{
    Bytes file;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &file, AppendToBytes, FlushNothing);
    png_set_compression_level(png, 1);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_bytep> rows(height);
    for (std::uint32_t y = 0; y < height; ++y) {
        rows[y] = const_cast<png_bytep>(samples.data() + std::size_t(y) * width * 3);
    }
    png_write_image(png, rows.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return file;
}

// What the progressive JPEGs and interlaced PNGs of these tests are made of.
std::vector<Sample> WholePictureSamples()
{
    std::vector<Sample> samples;
    Expected ignored;
    Bytes file;
    MakeJpeg(JpegForm::Progressive, file, ignored, 333, 250);
    samples.push_back({"progressive JPEG 333 x 250", "JPEG", file, file.size()});
    const Bytes rgb = TestSamples(301, 203, 3, 5);
    samples.push_back({"interlaced RGB PNG 301 x 203", "PNG", PngOfSamples(rgb, 301, 203, true), 0});
    for (PngLayout layout : kPngForms) {
        layout.interlaced = true;
        MakePng(layout, file, ignored);
        samples.push_back({Describe(layout), "PNG", file, file.size()});
    }
    return samples;
}

// Through a file the pictures come out as they do in memory, in bands of any height (the JPEG's
// coefficient windows slide down its arrays, a PNG band takes its rows of every pass), and the
// file goes with the picture's reader.
TEST(PictureSpill, AFileGivesThePixelsOfMemory)
{
    SpillFolder folder;
    ASSERT_FALSE(folder.Path().empty());
    for (const Sample& s : WholePictureSamples()) {
        zuntar::SetPictureSpill("");
        std::string reason;
        const Bytes inMemory = ReadInBands(s.file, 7, reason);
        ASSERT_FALSE(inMemory.empty()) << s.name << ": " << reason;
        zuntar::SetPictureSpill(folder.Path(), 0);
        for (const std::uint32_t bandRows : {1u, 7u, 64u, 250u}) {
            EXPECT_EQ(ReadInBands(s.file, bandRows, reason), inMemory) << s.name << " in bands of " << bandRows;
            EXPECT_TRUE(folder.OpenFiles().empty()) << s.name;
        }
    }
    EXPECT_TRUE(folder.Listed().empty());
}

// The file is owner-only and has no name while a reader holds it: a progressive JPEG's from its
// opening (its scans are all read there) to its last band, an interlaced PNG's from its first band
// (its passes are all read there) to its last; a picture refused leaves none behind.
TEST(PictureSpill, TheFileIsPrivateAndGoesWithItsPicture)
{
    SpillFolder folder;
    ASSERT_FALSE(folder.Path().empty());
    zuntar::SetPictureSpill(folder.Path(), 0);
    for (const Sample& s : WholePictureSamples()) {
        if (s.name.find(" x ") == std::string::npos) {
            continue;  // the larger two
        }
        std::string reason;
        std::unique_ptr<zuntar::PictureReader> reader = zuntar::OpenPicture(s.file.data(), s.file.size(), reason);
        ASSERT_NE(reader, nullptr) << s.name << ": " << reason;
        Bytes band(zuntar::PictureRowBytes(reader->width) * 100);
        ASSERT_TRUE(reader->ReadBand(100, band.data(), reason)) << s.name << ": " << reason;
        EXPECT_EQ(folder.OpenFiles(), std::vector<unsigned>{0600}) << s.name;
        EXPECT_TRUE(folder.Listed().empty()) << s.name;
        while (reader->ReadBand(100, band.data(), reason) && folder.OpenFiles().size() == 1) {}
        EXPECT_TRUE(folder.OpenFiles().empty()) << s.name << ": open after the last band";
        reader.reset();

        // Cut in its last scan or pass: refused at its opening or its first band.
        const Bytes cut(s.file.begin(), s.file.end() - std::ptrdiff_t(s.file.size() / 5));
        EXPECT_TRUE(ReadInBands(cut, 100, reason).empty()) << s.name;
        EXPECT_NE(reason.find("truncated"), std::string::npos) << s.name << ": " << reason;
        EXPECT_TRUE(folder.OpenFiles().empty()) << s.name << " cut";
    }
    EXPECT_TRUE(folder.Listed().empty());
}

// A picture that needs more than it may hold in memory without a folder for the rest, a folder
// that is not there and a file that cannot grow (a full disk) refuse the picture with the reason,
// and leave nothing open.
TEST(PictureSpill, FailuresAreNamedAndLeaveNothing)
{
    SpillFolder folder;
    ASSERT_FALSE(folder.Path().empty());
    for (const Sample& s : WholePictureSamples()) {
        if (s.name.find(" x ") == std::string::npos) {
            continue;
        }
        struct Case {
            const char* what;
            std::string folder;
            std::uint64_t memoryBytes;
            unsigned long long fileBytes;  // the file size limit, 0 for none
            std::string says;
        };
        const Case cases[] = {
            {"no folder", "", 1000, 0, s.kind + " picture too large to decode in memory ("},
            {"a folder that is not there", folder.Path() + "/gone", 0, 0,
             s.kind +
                 " picture could not be decoded (its temporary file could not be made: No such file or directory)"},
            {"a full disk", folder.Path(), 0, 16384,
             s.kind + " picture could not be decoded (its temporary file could not be written: File too large)"},
        };
        for (const Case& c : cases) {
            zuntar::SetPictureSpill(c.folder, c.memoryBytes);
            std::string reason;
            const auto read = [&] { return !ReadInBands(s.file, 16, reason).empty(); };
            EXPECT_FALSE(c.fileBytes ? testkit::RunsWithFileSizeLimit(c.fileBytes, read) : read())
                << s.name << ", " << c.what;
            EXPECT_NE(reason.find(c.says), std::string::npos) << s.name << ", " << c.what << ": " << reason;
            EXPECT_EQ(reason.find('\n'), std::string::npos) << reason;
            EXPECT_TRUE(folder.OpenFiles().empty()) << s.name << ", " << c.what;
        }
    }
    EXPECT_TRUE(folder.Listed().empty());
}

// A progressive JPEG of 12 MP (36 MB of coefficients) and an interlaced PNG of 12 MP (36 MB of
// passes) are read, band by band, in a process that may take 24 MiB more: what they need whole is
// in the file, and only windows of it in memory.
TEST(PictureSpill, LargePicturesInBoundedMemory)
{
    SpillFolder folder;
    ASSERT_FALSE(folder.Path().empty());
    zuntar::SetPictureSpill(folder.Path());
    Expected ignored;
    Bytes jpeg;
    MakeJpeg(JpegForm::Progressive, jpeg, ignored, 4000, 3000);
    const Bytes png = PngOfSamples(TestSamples(4000, 3000, 3, 9), 4000, 3000, true);
    for (const Bytes* file : {static_cast<const Bytes*>(&jpeg), &png}) {
        EXPECT_TRUE(testkit::RunsWithinMemory(std::size_t(24) << 20, [&] {
            std::string reason;
            const std::unique_ptr<zuntar::PictureReader> reader =
                zuntar::OpenPicture(file->data(), file->size(), reason);
            if (!reader) {
                return false;
            }
            Bytes band(zuntar::PictureRowBytes(reader->width) * 64);
            for (std::uint32_t y = 0; y < reader->height; y += 64) {
                if (!reader->ReadBand(64, band.data(), reason)) {
                    return false;
                }
            }
            return true;
        })) << (file == &jpeg ? "progressive JPEG" : "interlaced PNG");
    }
    EXPECT_TRUE(folder.Listed().empty());
}

// The decoders' libraries are loaded at the first picture of their kind: a table is filled whole,
// or not at all with the missing library or function named.
TEST(PictureLibraries, TableIsFilledOrNamesWhatIsMissing)
{
    struct MathCalls {
        double (*cos)(double) = nullptr;
        double (*sqrt)(double) = nullptr;
    };
    using Function = zuntar::LibraryFunction<MathCalls>;
    const auto storeCos = [](MathCalls& t, void* a) { t.cos = reinterpret_cast<double (*)(double)>(a); };
    const auto storeSqrt = [](MathCalls& t, void* a) { t.sqrt = reinterpret_cast<double (*)(double)>(a); };
    const Function present[] = {{"cos", storeCos}, {"sqrt", storeSqrt}};
    const Function oneMissing[] = {{"cos", storeCos}, {"zuntar_no_such_function", storeSqrt}};
    struct Case {
        const char* what;
        const char* soname;
        const Function (&functions)[2];
        std::string why;  // the start of the reason; empty when loaded
    };
    const Case cases[] = {
        {"all present", "libm.so.6", present, ""},
        {"library missing", "libzuntar-missing.so.0", present, "cannot load libzuntar-missing.so.0: "},
        {"function missing", "libm.so.6", oneMissing, "libm.so.6 has no function zuntar_no_such_function"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const zuntar::LoadedLibrary<MathCalls> loaded = zuntar::LoadLibraryTable(c.soname, c.functions);
        EXPECT_EQ(loaded.why.substr(0, c.why.size()), c.why);
        EXPECT_EQ(loaded.why.empty(), c.why.empty()) << loaded.why;
        if (c.why.empty()) {
            ASSERT_NE(loaded.calls.cos, nullptr);
            ASSERT_NE(loaded.calls.sqrt, nullptr);
            EXPECT_EQ(loaded.calls.cos(0.0), 1.0);
            EXPECT_EQ(loaded.calls.sqrt(16.0), 4.0);
        } else {
            EXPECT_EQ(loaded.calls.cos, nullptr) << "a table that could not be filled is left empty";
            EXPECT_EQ(loaded.calls.sqrt, nullptr);
        }
    }
    std::string why;
    EXPECT_NE(zuntar::LoadPng(&why), nullptr) << why;
    EXPECT_NE(zuntar::LoadJpeg(&why), nullptr) << why;
}

}  // namespace
