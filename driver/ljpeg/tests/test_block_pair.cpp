// The pair coder (two side-by-side blocks transformed together in 256-bit lanes) writes the same
// bits as the block coder called for each block in turn, and leaves the same DC predictor; the
// pair transform gives each block's coefficients exactly: over patterns that reach the transform's
// extremes, every quality's tables and both components. Whole colour files come out the same with
// and without the pair functions, in every sampling.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ljpeg/jpeg_encoder.h"
#include "ljpeg/tests/jpeg_test_util.h"

namespace {

constexpr ptrdiff_t kStride = 40;  // samples of a wider plane: the two blocks and some more

// 8 rows of kStride samples; the pair covers columns 0-15.
struct Patch {
    const char* name;
    std::vector<uint8_t> samples;
};

std::vector<Patch> Patches()
{
    std::vector<Patch> out;
    auto make = [&](const char* name, auto sample) {
        Patch p{name, std::vector<uint8_t>(8 * kStride)};
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < kStride; ++x) {
                p.samples[y * kStride + x] = static_cast<uint8_t>(sample(x, y));
            }
        }
        out.push_back(p);
    };
    make("all 0", [](int, int) { return 0; });
    make("all 255", [](int, int) { return 255; });
    make("checkerboard", [](int x, int y) { return (x + y) & 1 ? 255 : 0; });
    make("left 0, right 255", [](int x, int) { return x < 8 ? 0 : 255; });
    make("left checkerboard, right flat", [](int x, int y) { return x < 8 ? ((x + y) & 1 ? 255 : 0) : 77; });
    make("stripes across", [](int, int y) { return y & 1 ? 255 : 0; });
    make("gradient", [](int x, int y) { return x * 6 + y * 9; });
    uint32_t state = 99;
    make("noise", [&](int, int) {
        state = state * 1664525u + 1013904223u;
        return state >> 24;
    });
    return out;
}

struct Coder {
    JpegHuffCodes dc, ac;
    JpegComponent comp{};
    JpegScanWriter w{};

    Coder(int quality, int table)
    {
        JpegBuildHuffCodes(kJpegHuffTables[2 * table], &dc);
        JpegBuildHuffCodes(kJpegHuffTables[2 * table + 1], &ac);
        uint8_t quant[64];
        JpegScaleQuant(kJpegBaseQuant[table], quality, quant);
        JpegSetQuant(&comp, quant);
        comp.dc = &dc;
        comp.ac = &ac;
        w.freeBits = 64;
    }
};

// Whether the pair functions were picked; they must be exactly on an x86-64 processor with AVX2.
// Elsewhere the encoder codes one block at a time and there is no pair to compare.
bool PairPicked(bool picked)
{
#if defined(__x86_64__)
    EXPECT_EQ(picked, __builtin_cpu_supports("avx2") != 0);
#else
    EXPECT_FALSE(picked);
#endif
    return picked;
}

const int kQualities[] = {1, 25, 50, 75, 90, 95, 100};

TEST(BlockPair, SameBitsAsTwoSingleBlocks)
{
    const JpegPairCoderFn pair = JpegSelectPairCoder();
    if (!PairPicked(pair != nullptr)) {
        return;
    }
    const std::vector<Patch> patches = Patches();
    for (int table = 0; table < 2; ++table) {
        for (int quality : kQualities) {
            Coder paired(quality, table), single(quality, table);
            // One patch after another into the same writers, so that the DC predictor and the bit
            // buffer carry over from pair to pair, and each one's bytes are compared.
            for (const Patch& p : patches) {
                SCOPED_TRACE(std::string(p.name) + ", table " + std::to_string(table) + ", quality " +
                             std::to_string(quality));
                paired.w.used = 0;
                single.w.used = 0;
                pair(&paired.w, &paired.comp, p.samples.data(), kStride);
                JpegCodeBlock(&single.w, &single.comp, p.samples.data(), kStride);
                JpegCodeBlock(&single.w, &single.comp, p.samples.data() + 8, kStride);
                ASSERT_EQ(paired.w.used, single.w.used);
                EXPECT_EQ(std::memcmp(paired.w.buffer, single.w.buffer, size_t(single.w.used)), 0);
                EXPECT_EQ(paired.w.freeBits, single.w.freeBits);
                const int pending = 64 - single.w.freeBits;
                const uint64_t mask = pending ? ~0ull >> (64 - pending) : 0;
                EXPECT_EQ(paired.w.bits & mask, single.w.bits & mask);
                EXPECT_EQ(paired.comp.dcPredictor, single.comp.dcPredictor);
            }
        }
    }
}

TEST(BlockPair, PairTransformGivesEachBlocksCoefficients)
{
    const JpegPairTransformFn pair = JpegSelectPairTransform();
    if (!PairPicked(pair != nullptr)) {
        return;
    }
    const std::vector<Patch> patches = Patches();
    for (int table = 0; table < 2; ++table) {
        for (int quality : kQualities) {
            const Coder coder(quality, table);
            for (const Patch& p : patches) {
                SCOPED_TRACE(std::string(p.name) + ", table " + std::to_string(table) + ", quality " +
                             std::to_string(quality));
                alignas(32) int16_t paired[2][64];
                alignas(32) int16_t single[2][64];
                pair(&coder.comp, p.samples.data(), kStride, paired);
                JpegTransformBlock(&coder.comp, p.samples.data(), kStride, single[0]);
                JpegTransformBlock(&coder.comp, p.samples.data() + 8, kStride, single[1]);
                EXPECT_EQ(std::memcmp(paired, single, sizeof single), 0);
            }
        }
    }
}

// One pass of the pipeline over a bottom-up 24-bit picture into a buffer, with or without the
// pair functions.
std::vector<uint8_t> EncodeColour(const jpegtest::Picture& pic, int quality, int sampling, bool pairs)
{
    const jpegtest::PixelFormat& fmt = jpegtest::kFormats[3];  // 24 bits, blue first
    std::vector<uint8_t> pixels = jpegtest::PackPixels(pic, fmt);
    JPEGENCDESC desc = jpegtest::MakeDesc(pixels, pic.width, pic.height, fmt, quality, sampling);
    std::vector<uint8_t> out(pixels.size() * 2 + 4096);
    JpegEncodeParams params{};
    params.version = 1;
    params.quality = static_cast<uint8_t>(quality);
    params.sampling = static_cast<uint8_t>(sampling);
    params.pass = kJpegPassWrite;
    params.fetch = JpegSelectFetcher(fmt.bitCount, fmt.blueFirst == 1);
    params.coder = JpegCodeBlock;
    params.pairCoder = pairs ? JpegSelectPairCoder() : nullptr;
    params.pairTransform = pairs ? JpegSelectPairTransform() : nullptr;
    uint16_t status = JPEG_STATUS_BASE;
    JpegStream input, output;
    JpegInitMemoryStream(&input, pixels.data(), pixels.size(), &status);
    JpegInitMemoryStream(&output, out.data(), out.size(), &status);
    const uint64_t size = JpegRunPipeline(&desc, &params, &input, &output, &status);
    out.resize(size);
    return out;
}

TEST(BlockPair, ColourFilesAreTheSameWithAndWithoutPairs)
{
    // MCU counts across that are even, odd (the last MCU of a strip alone), one, and more than one
    // strip (strips hold 512 pixels); every sampling, so that Y pairs of 1 x 1 sampling and the
    // chroma pairs of each are crossed.
    struct Size {
        uint32_t width, height;
    };
    const Size sizes[] = {{64, 32}, {48, 16}, {8, 8}, {1080, 40}, {530, 21}};
    for (int sampling = 0; sampling <= 2; ++sampling) {
        for (const Size& size : sizes) {
            for (int quality : {50, 95}) {
                SCOPED_TRACE("sampling " + std::to_string(sampling) + ", " + std::to_string(size.width) + " x " +
                             std::to_string(size.height) + ", quality " + std::to_string(quality));
                // A photo tinted a different colour every 8 columns, so that blocks coded in the
                // wrong MCU show.
                jpegtest::Picture pic = jpegtest::MakePhoto(size.width, size.height, 3, size.width);
                for (uint32_t y = 0; y < pic.height; ++y) {
                    for (uint32_t x = 0; x < pic.width; ++x) {
                        uint8_t* px = pic.At(x, y);
                        px[(x / 8) % 3] = static_cast<uint8_t>(px[(x / 8) % 3] / 2 + (x / 8 * 53) % 128);
                    }
                }
                const std::vector<uint8_t> paired = EncodeColour(pic, quality, sampling, true);
                const std::vector<uint8_t> single = EncodeColour(pic, quality, sampling, false);
                ASSERT_GT(single.size(), 0u);
                EXPECT_EQ(paired, single);
                // And the file is the picture as libjpeg-turbo codes it: no block swapped or lost.
                const jpegtest::Decoded decoded = jpegtest::Decode(paired);
                const jpegtest::Decoded theirs = jpegtest::Decode(jpegtest::EncodeWithLibjpeg(pic, quality, sampling));
                ASSERT_TRUE(decoded.ok) << decoded.error;
                ASSERT_TRUE(theirs.ok) << theirs.error;
                EXPECT_GT(jpegtest::Psnr(decoded.pic, pic), jpegtest::Psnr(theirs.pic, pic) - 1.0);
            }
        }
    }
}

}  // namespace
