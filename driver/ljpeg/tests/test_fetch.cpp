// The row fetchers with 2 x 2 sampling: every strip's Y samples and its down-sampled Cb and Cr
// equal the defining colour conversion of the packed pixels, with the right column and bottom row
// repeated past the image, averaged over 2 x 2 squares and truncated. Strips wholly inside the
// image go through the fetcher's combined conversion; those on the right or bottom edge through
// the full planes and JpegDownsampleStrip, as the pipeline runs them.
#include <gtest/gtest.h>

#include <memory>

#include "ljpeg/jpeg_encoder.h"
#include "ljpeg/tests/jpeg_test_util.h"

namespace {

using namespace jpegtest;

struct Ycc {
    int y, cb, cr;
};

Ycc Defining(const uint8_t* rgb)
{
    const int r = rgb[0], g = rgb[1], b = rgb[2];
    const int y = (77 * r + 150 * g + 29 * b + 128) >> 8;
    const int cb = ((128 * b - 43 * r - 85 * g + 128) >> 8) + 128;
    const int cr = ((128 * r - 107 * g - 21 * b + 128) >> 8) + 128;
    return {y, cb > 255 ? 255 : cb, cr > 255 ? 255 : cr};
}

// The sample of image position (x, y), clamped into the picture.
Ycc At(const Picture& ref, uint64_t x, uint64_t y)
{
    const uint32_t cx = x < ref.width ? static_cast<uint32_t>(x) : ref.width - 1;
    const uint32_t cy = y < ref.height ? static_cast<uint32_t>(y) : ref.height - 1;
    return Defining(ref.At(cx, cy));
}

struct Size {
    uint32_t width, height;
};

TEST(FetchColour, HalvedChromaEqualsTheAverageOfConvertedPixels)
{
    // Whole strips, a ragged right edge, a ragged bottom, a second strip across (wider than 512
    // pixels), a picture smaller than one MCU.
    const Size sizes[] = {{64, 32}, {45, 32}, {48, 21}, {530, 17}, {1040, 48}, {7, 5}};
    for (const PixelFormat& fmt : kFormats) {
        if (fmt.bitCount == 8) {
            continue;
        }
        for (const Size& size : sizes) {
            SCOPED_TRACE(std::string(fmt.name) + " " + std::to_string(size.width) + " x " +
                         std::to_string(size.height));
            const Picture pic = MakePhoto(size.width, size.height, 3, size.width + size.height);
            const Picture ref = Reference(pic, fmt);
            std::vector<uint8_t> pixels = PackPixels(pic, fmt);
            uint16_t status = JPEG_STATUS_BASE;
            JpegStream input;
            JpegInitMemoryStream(&input, pixels.data(), pixels.size(), &status);
            JpegSource src;
            src.input = &input;
            src.width = size.width;
            src.height = size.height;
            src.rowBytes = RowBytes(size.width, fmt.bitCount);
            src.rowsInBlock = pixels.size() / src.rowBytes;
            src.mcuWidth = 16;
            src.mcuHeight = 16;
            src.blueFirst = fmt.blueFirst == 1;
            const JpegFetchFn fetch = JpegSelectFetcher(fmt.bitCount, src.blueFirst);
            ASSERT_NE(fetch, nullptr);

            auto strip = std::make_unique<JpegStrip>();
            const uint32_t stripMcus = kJpegStripWidth / 16;
            const uint64_t mcusAcross = (size.width + 15) / 16;
            int wrong = 0;
            for (uint64_t my = 0; my * 16 < size.height; ++my) {
                for (uint64_t mx = 0; mx < mcusAcross; mx += stripMcus) {
                    const uint32_t count =
                        static_cast<uint32_t>(mcusAcross - mx < stripMcus ? mcusAcross - mx : stripMcus);
                    strip->chromaHalved = false;
                    ASSERT_TRUE(fetch(&src, mx, my, count, strip.get()));
                    if (!strip->chromaHalved) {
                        JpegDownsampleStrip(strip.get(), count * 16, 0);
                    }
                    for (uint32_t ly = 0; ly < 16 && wrong < 5; ++ly) {
                        for (uint32_t lx = 0; lx < count * 16; ++lx) {
                            const uint64_t x = mx * 16 + lx, y = my * 16 + ly;
                            const int got = strip->yPlane[ptrdiff_t(ly) * strip->yStride + lx];
                            if (got != At(ref, x, y).y && ++wrong < 5) {
                                ADD_FAILURE() << "Y at " << x << "," << y << ": " << got << " want " << At(ref, x, y).y;
                            }
                            if (ly % 2 || lx % 2) {
                                continue;
                            }
                            const Ycc q[4] = {At(ref, x, y), At(ref, x + 1, y), At(ref, x, y + 1),
                                              At(ref, x + 1, y + 1)};
                            const int cb = (q[0].cb + q[1].cb + q[2].cb + q[3].cb) >> 2;
                            const int cr = (q[0].cr + q[1].cr + q[2].cr + q[3].cr) >> 2;
                            const size_t at = size_t(ly / 2) * (kJpegStripWidth / 2) + lx / 2;
                            if ((strip->cbSub[at] != cb || strip->crSub[at] != cr) && ++wrong < 5) {
                                ADD_FAILURE() << "chroma at " << x << "," << y << ": " << int(strip->cbSub[at]) << ","
                                              << int(strip->crSub[at]) << " want " << cb << "," << cr;
                            }
                        }
                    }
                }
            }
            EXPECT_EQ(wrong, 0);
            EXPECT_EQ(status, JPEG_STATUS_BASE);
        }
    }
}

// A pixel block one row short: the strip that needs the missing row fails with JPEG_ERR_STREAM,
// in the combined conversion as in the other.
TEST(FetchColour, ShortPixelBlockFails)
{
    const PixelFormat& fmt = kFormats[3];  // 24 bits, blue first
    for (const Size size : {Size{32, 16}, Size{30, 16}}) {
        SCOPED_TRACE(size.width);
        const Picture pic = MakePhoto(size.width, size.height, 3);
        std::vector<uint8_t> pixels = PackPixels(pic, fmt);
        const uint64_t rowBytes = RowBytes(size.width, fmt.bitCount);
        pixels.resize(pixels.size() - rowBytes);
        uint16_t status = JPEG_STATUS_BASE;
        JpegStream input;
        JpegInitMemoryStream(&input, pixels.data(), pixels.size(), &status);
        const JpegSource src{&input, size.width, size.height, rowBytes, pixels.size() / rowBytes, 16, 16, true};
        auto strip = std::make_unique<JpegStrip>();
        EXPECT_FALSE(JpegSelectFetcher(fmt.bitCount, true)(&src, 0, 0, 2, strip.get()));
        EXPECT_EQ(status, JPEG_STATUS_BASE + JPEG_ERR_STREAM);
    }
}

}  // namespace
