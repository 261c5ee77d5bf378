// Pictures of every size and pixel format go through ZUNTAR_J.DLL's export and come back from
// libjpeg-turbo's decoder close to what went in.
#include <gtest/gtest.h>

#include <cstdio>

#include "ljpeg/tests/jpeg_test_util.h"
#include "testkit/testkit.h"

namespace {

using namespace jpegtest;

// The driver's default: quality 95 with 2 x 2 chroma sampling.
constexpr int kDefaultQuality = 95;
constexpr int kDefaultSampling = 0;

class EncodePictures : public EncoderTest {};

struct Size {
    uint32_t width, height;
};
const Size kSizes[] = {{1, 1}, {7, 9}, {8, 8}, {17, 33}, {1000, 1}, {64, 48}};

// Each picture decodes to its size and components, the two calls agree on the size, and the
// quality is no worse than libjpeg-turbo's own encoder gives with the same tables and sampling
// (less a small margin for our fixed-point colour conversion and box down-sampling).
TEST_F(EncodePictures, EverySizeAndFormatDecodesWithLibjpeg)
{
    for (const Size& size : kSizes) {
        for (const PixelFormat& fmt : kFormats) {
            const bool gray = fmt.bitCount == 8;
            for (int sampling : {0, 1, 2}) {
                if (gray && sampling != 0) {
                    continue;  // sampling means nothing for gray
                }
                SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height) + " " + fmt.name +
                             " sampling " + std::to_string(sampling));
                Picture pic = MakePhoto(size.width, size.height, gray ? 1 : 3, size.width * 7 + size.height);
                std::vector<uint8_t> pixels = PackPixels(pic, fmt);
                std::vector<uint8_t> jpeg =
                    EncodeTwice(encode_, MakeDesc(pixels, size.width, size.height, fmt, kDefaultQuality, sampling));
                ASSERT_FALSE(jpeg.empty());
                Decoded dec = Decode(jpeg);
                ASSERT_TRUE(dec.ok) << dec.error;
                ASSERT_EQ(dec.pic.width, size.width);
                ASSERT_EQ(dec.pic.height, size.height);
                ASSERT_EQ(dec.pic.channels, gray ? 1 : 3);

                Picture ref = Reference(pic, fmt);
                const double ours = Psnr(dec.pic, ref);
                Decoded theirs = Decode(EncodeWithLibjpeg(ref, kDefaultQuality, sampling));
                ASSERT_TRUE(theirs.ok);
                const double baseline = Psnr(theirs.pic, ref);
                EXPECT_GE(ours, baseline - (gray ? 0.0 : 1.0)) << "ours " << ours << " dB, libjpeg-turbo " << baseline;
                EXPECT_GE(ours, gray ? 40.0 : 28.0);
            }
        }
    }
}

// Figures for the note: PSNR at the default quality on a 256 x 256 photograph-like picture.
TEST_F(EncodePictures, PsnrAtDefaultQuality)
{
    for (const PixelFormat& fmt : {kFormats[0], kFormats[3]}) {
        const bool gray = fmt.bitCount == 8;
        Picture pic = MakePhoto(256, 256, gray ? 1 : 3, 5);
        std::vector<uint8_t> pixels = PackPixels(pic, fmt);
        std::vector<uint8_t> jpeg =
            EncodeTwice(encode_, MakeDesc(pixels, 256, 256, fmt, kDefaultQuality, kDefaultSampling));
        Decoded dec = Decode(jpeg);
        ASSERT_TRUE(dec.ok) << dec.error;
        std::vector<uint8_t> lj = EncodeWithLibjpeg(pic, kDefaultQuality, kDefaultSampling);
        Decoded theirs = Decode(lj);
        const double ours = Psnr(dec.pic, pic);
        const double baseline = Psnr(theirs.pic, pic);
        std::printf("[ figures  ] %s 256x256 q%d: PSNR %.2f dB, %zu bytes; libjpeg-turbo %.2f dB, %zu bytes\n",
                    fmt.name, kDefaultQuality, ours, jpeg.size(), baseline, lj.size());
        EXPECT_GE(ours, baseline - (gray ? 0.0 : 1.0));
        EXPECT_LE(double(jpeg.size()), double(lj.size()) * 1.02);
    }
}

// The caller's stride is not read: only the width decides the row length.
TEST_F(EncodePictures, StrideHasNoEffect)
{
    Picture pic = MakePhoto(13, 11, 3);
    std::vector<uint8_t> pixels = PackPixels(pic, kFormats[3]);
    JPEGENCDESC desc = MakeDesc(pixels, 13, 11, kFormats[3], 80, 0);
    std::vector<uint8_t> a = EncodeTwice(encode_, desc);
    desc.lStride = 12345;
    std::vector<uint8_t> b = EncodeTwice(encode_, desc);
    EXPECT_EQ(a, b);
}

// The fourth byte of a 32-bit pixel is ignored.
TEST_F(EncodePictures, FourthByteIgnored)
{
    Picture pic = MakePhoto(9, 5, 3);
    std::vector<uint8_t> pixels = PackPixels(pic, kFormats[5]);
    std::vector<uint8_t> a = EncodeTwice(encode_, MakeDesc(pixels, 9, 5, kFormats[5], 90, 2));
    for (size_t i = 3; i < pixels.size(); i += 4) {
        pixels[i] = static_cast<uint8_t>(i * 37);
    }
    std::vector<uint8_t> b = EncodeTwice(encode_, MakeDesc(pixels, 9, 5, kFormats[5], 90, 2));
    EXPECT_EQ(a, b);
}

}  // namespace
