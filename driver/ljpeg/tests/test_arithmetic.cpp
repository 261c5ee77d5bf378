// Arithmetic done in a faster form than it is defined: the colour conversion (16-bit lanes) and
// the quantisation (a reciprocal instead of a division) must equal their definitions exactly.
#include <gtest/gtest.h>

#include <vector>

#include "ljpeg/jpeg_encoder.h"

namespace {

struct Ycc {
    int y, cb, cr;
};

Ycc Defining(int r, int g, int b)
{
    const int y = (77 * r + 150 * g + 29 * b + 128) >> 8;
    const int cb = ((128 * b - 43 * r - 85 * g + 128) >> 8) + 128;
    const int cr = ((128 * r - 107 * g - 21 * b + 128) >> 8) + 128;
    return {y, cb > 255 ? 255 : cb, cr > 255 ? 255 : cr};
}

TEST(ColourConversion, EqualsDefiningFormulasForAllInputs)
{
    // All 2^24 inputs, an MCU (256 pixels) at a time.
    JpegMcu mcu{};
    long mismatches = 0;
    for (int r = 0; r < 256; ++r) {
        for (int g = 0; g < 256; ++g) {
            for (int b = 0; b < 256; ++b) {
                mcu.r[b] = static_cast<uint8_t>(r);
                mcu.g[b] = static_cast<uint8_t>(g);
                mcu.b[b] = static_cast<uint8_t>(b);
            }
            JpegConvertMcu(&mcu, 16);
            for (int b = 0; b < 256; ++b) {
                const Ycc want = Defining(r, g, b);
                if (mcu.y[b] != want.y || mcu.cb[b] != want.cb || mcu.cr[b] != want.cr) {
                    if (++mismatches < 5) {
                        ADD_FAILURE() << "R " << r << " G " << g << " B " << b << ": got " << int(mcu.y[b]) << ","
                                      << int(mcu.cb[b]) << "," << int(mcu.cr[b]) << " want " << want.y << "," << want.cb
                                      << "," << want.cr;
                    }
                }
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
}

// Quantising c by q = 8 x t is floor((|c| + q / 2) / q) with the sign of c, for every table value
// and every coefficient the transform can give (eight times the orthonormal DCT of samples in
// -128..127 stays well inside +-16383).
TEST(Quantisation, ReciprocalEqualsDivision)
{
    long mismatches = 0;
    for (int t = 1; t <= 255; ++t) {
        uint8_t table[64];
        for (auto& v : table) {
            v = static_cast<uint8_t>(t);
        }
        JpegComponent comp{};
        JpegSetQuant(&comp, table);
        const int q = 8 * t;
        for (int32_t c = -16383; c <= 16383; ++c) {
            const int32_t mag = c < 0 ? -c : c;
            const int32_t want = (mag + q / 2) / q * (c < 0 ? -1 : 1);
            const int32_t got = JpegQuantise(&comp, t % 64, c);
            if (got != want && ++mismatches < 5) {
                ADD_FAILURE() << "t " << t << " c " << c << ": got " << got << " want " << want;
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
}

}  // namespace
