// Arithmetic done in a faster form than it is defined: the colour conversion (16-bit lanes) and
// the quantisation (products with reciprocals instead of a division) must equal their definitions
// exactly.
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
    // All 2^24 inputs, 256 pixels (R, G, B bytes) at a time.
    const JpegConvertFn convert = JpegSelectConverter(24, false);
    ASSERT_NE(convert, nullptr);
    uint8_t pixels[3 * 256];
    uint8_t y[256], cb[256], cr[256];
    long mismatches = 0;
    for (int r = 0; r < 256; ++r) {
        for (int g = 0; g < 256; ++g) {
            for (int b = 0; b < 256; ++b) {
                pixels[3 * b] = static_cast<uint8_t>(r);
                pixels[3 * b + 1] = static_cast<uint8_t>(g);
                pixels[3 * b + 2] = static_cast<uint8_t>(b);
            }
            convert(pixels, 256, y, cb, cr);
            for (int b = 0; b < 256; ++b) {
                const Ycc want = Defining(r, g, b);
                if (y[b] != want.y || cb[b] != want.cb || cr[b] != want.cr) {
                    if (++mismatches < 5) {
                        ADD_FAILURE() << "R " << r << " G " << g << " B " << b << ": got " << int(y[b]) << ","
                                      << int(cb[b]) << "," << int(cr[b]) << " want " << want.y << "," << want.cb << ","
                                      << want.cr;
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
        for (int32_t first = -16383; first <= 16383; first += 8) {
            int16_t coef[8];
            int16_t got[8];
            for (int i = 0; i < 8; ++i) {
                coef[i] = static_cast<int16_t>(first + i > 16383 ? 16383 : first + i);
            }
            JpegQuantiseRow(&comp, t % 8, coef, got);
            for (int i = 0; i < 8; ++i) {
                const int32_t c = coef[i];
                const int32_t mag = c < 0 ? -c : c;
                const int32_t want = (mag + q / 2) / q * (c < 0 ? -1 : 1);
                if (got[i] != want && ++mismatches < 5) {
                    ADD_FAILURE() << "t " << t << " c " << c << ": got " << got[i] << " want " << want;
                }
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
}

}  // namespace
