// The pair coder (two side-by-side blocks transformed together in 256-bit lanes) writes the same
// bits as the block coder called for each block in turn, and leaves the same DC predictor: over
// patterns that reach the transform's extremes, every quality's tables and both components.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ljpeg/jpeg_encoder.h"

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

TEST(BlockPair, SameBitsAsTwoSingleBlocks)
{
    // The pair coder is picked exactly on an x86-64 processor with AVX2; elsewhere the encoder
    // codes one block at a time and there is no pair to compare.
    const JpegPairCoderFn pair = JpegSelectPairCoder();
#if defined(__x86_64__)
    ASSERT_EQ(pair != nullptr, __builtin_cpu_supports("avx2") != 0);
#else
    ASSERT_EQ(pair, nullptr);
#endif
    if (!pair) {
        return;
    }
    const std::vector<Patch> patches = Patches();
    for (int table = 0; table < 2; ++table) {
        for (int quality : {1, 25, 50, 75, 90, 95, 100}) {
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

}  // namespace
