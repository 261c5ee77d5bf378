// The near-white tests of images and patterns, and the dither cells of the grey levels.
#include <gtest/gtest.h>

#include <vector>

#include "drender/draw/dither.h"
#include "drender/image/near_white.h"
#include "drender/tests/xl_test_kit.h"

namespace {

using Bytes = std::vector<BYTE>;

// The tests reach the checks through pdev, the device that PdevTest provides. One device serves
// all the cases of a test, so any device state that can decide a result has to be set before the
// call that depends on it.
class NearWhite : public xltest::PdevTest {};

// Of the eight ways to mix FE and FF in three bytes, six count as white; FE FF FF and FF FE FE do
// not. A plain check that each byte is at least FE would therefore fail the second and third
// cases.
TEST_F(NearWhite, DirectRows)
{
    struct Case {
        const char* what;
        int depth;
        Bytes row;
        // Compared as a number, so a row with ink has to give exactly 1, not just any nonzero
        // value.
        int nonWhite;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"24: all six white patterns", 24,
         {0xFF, 0xFF, 0xFF, 0xFE, 0xFE, 0xFE, 0xFF, 0xFE, 0xFF, 0xFE, 0xFE, 0xFF, 0xFF, 0xFF, 0xFE, 0xFE, 0xFF, 0xFE}, 0},
        {"24: FE FF FF is not white", 24, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0xFF}, 1},
        {"24: FF FE FE is not white", 24, {0xFF, 0xFE, 0xFE}, 1},
        {"24: a dark last pixel", 24, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x10, 0x20}, 1},
        {"32: the fourth byte is not looked at", 32, {0xFE, 0xFF, 0xFE, 0x00, 0xFF, 0xFF, 0xFF, 0x12}, 0},
        {"32: a grey pixel", 32, {0xFF, 0xFF, 0xFF, 0xFF, 0x80, 0x80, 0x80, 0xFF}, 1},
        {"16: 0x7FFF is white", 16, {0xFF, 0x7F, 0xFF, 0x7F}, 0},
        {"16: 0xFFFF is not", 16, {0xFF, 0x7F, 0xFF, 0xFF}, 1},
        {"8: bytes FE and FF", 8, {0xFE, 0xFF, 0xFF}, 0},
        {"8: byte FD", 8, {0xFE, 0xFD}, 1},
    };
    // clang-format on
    for (const auto& c : cases) {
        // The whole row counts as pixels here: the 18 bytes of the first case are 144 bits, or six
        // 24-bit pixels.
        const DWORD bits = static_cast<DWORD>(c.row.size() * 8);
        EXPECT_EQ(IsRowNonWhite(pdev, c.row.data(), c.depth, bits), c.nonWhite) << c.what;
    }
}

TEST_F(NearWhite, IndexedRowsLookAtThePaletteFirst)
{
    const Bytes whitePalette = {0xFF, 0xFF, 0xFF, 0xFE, 0xFE, 0xFE};
    const Bytes mixed = {0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00};  // entry 1 black
    const Bytes black = {0x00, 0x00, 0x00, 0x10, 0x10, 0x10};
    // Sixteen entries of three bytes, all white at first; index 3 * 5 = 15 is the first byte of
    // entry 5, which becomes 20 FF FF.
    Bytes mixed16(48, 0xFF);
    mixed16[3 * 5] = 0x20;  // entry 5 has ink
    // One byte per entry, each level equal to its index, so pixel FE means level FE.
    Bytes gray256(256);
    for (int i = 0; i < 256; ++i) {
        gray256[i] = static_cast<BYTE>(i);
    }
    struct Case {
        const char* what;
        Bytes row;
        int kind;
        Bytes palette;
        int depthCode;
        // Bounds the pixels separately from the row's byte count: in the bytes 00 01 the single
        // black pixel is bit 16, seen with 16 bits and left out with 15.
        DWORD bits;
        int nonWhite;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"white palette: any pixel is white", {0xFF}, kPaletteRgb, whitePalette, 1, 8, 0},
        {"no white entry: any pixel shows", {0x00}, kPaletteRgb, black, 1, 8, 1},
        {"1-bit, the black entry unused", {0x00, 0x00}, kPaletteRgb, mixed, 1, 16, 0},
        {"1-bit, the black entry used by the last pixel", {0x00, 0x01}, kPaletteRgb, mixed, 1, 16, 1},
        {"1-bit, a used pixel past the bit count is not seen", {0x00, 0x01}, kPaletteRgb, mixed, 1, 15, 0},
        {"4-bit, entry 5 in the low nibble", {0x00, 0x05}, kPaletteRgb, mixed16, 2, 16, 1},
        {"4-bit, entry 5 absent", {0x01, 0x23}, kPaletteRgb, mixed16, 2, 16, 0},
        {"8-bit gray, only FE and FF", {0xFE, 0xFF}, kPaletteGray, gray256, 3, 16, 0},
        {"8-bit gray, a level FD", {0xFE, 0xFD}, kPaletteGray, gray256, 3, 16, 1},
    };
    // clang-format on
    for (const auto& c : cases) {
        // With kXlMarkImage set the answer is 1 whatever the row holds, as the check after the
        // loop shows, so each case starts with a clear mask.
        pdev->dwObjectMask = 0;
        EXPECT_EQ(IsIndexedRowNonWhite(pdev, c.row.data(), static_cast<DWORD>(c.row.size()), c.kind, c.palette.data(),
                                       static_cast<DWORD>(c.palette.size()), c.depthCode, c.bits),
                  c.nonWhite)
            << c.what;
    }
    pdev->dwObjectMask = kXlMarkImage;
    const BYTE white = 0xFF;
    // The first case has the same row and palette and gives 0, so the 1 here can come only from
    // the mask.
    EXPECT_EQ(IsIndexedRowNonWhite(pdev, &white, 1, kPaletteRgb, whitePalette.data(), 6, 1, 8), 1)
        << "a page already marked answers at once";
}

TEST_F(NearWhite, PixelBlocks)
{
    // Two rows of two 24-bit pixels, rows 8 bytes apart, walked upwards from pPixels.
    Bytes pixels = {0xFE, 0xFF, 0xFE, 0xFE, 0xFF, 0xFE, 0, 0, 0xFE, 0xFF, 0xFE, 0xFE, 0xFF, 0xFE, 0, 0};
    JPEGENCDESC d{};
    d.pPixels = pixels.data();
    d.cbPixels = static_cast<DWORD>(pixels.size());
    d.nWidth = 2;
    d.nHeight = 2;
    // Each row is six bytes of pixels and two zero bytes of padding. Those zeros would be ink if
    // read as pixels, so the first check also shows that they are skipped.
    d.lStride = -8;
    EXPECT_FALSE(IsPixelBlockNonWhite(pdev, &d, 24)) << "all FE FF FE";
    // The second row starts at byte 8 and its second pixel at 8 + 3 = 11.
    pixels[11] = 0xFD;
    pixels[12] = 0xFF;
    pixels[13] = 0xFF;
    EXPECT_TRUE(IsPixelBlockNonWhite(pdev, &d, 24)) << "one FD FF FF in the second row";
    // The block still holds the FD pixel, so FALSE comes from the depth alone.
    EXPECT_FALSE(IsPixelBlockNonWhite(pdev, &d, 8)) << "8 bits is not tested";
    Bytes words = {0xFF, 0x7F, 0xFF, 0x7F};
    d.pPixels = words.data();
    d.nHeight = 1;
    EXPECT_FALSE(IsPixelBlockNonWhite(pdev, &d, 16));
    // The second little-endian word turns from 0x7FFF into 0x7F00.
    words[2] = 0x00;
    EXPECT_TRUE(IsPixelBlockNonWhite(pdev, &d, 16));
}

TEST(Dither, CellsOfTheGreyLevels)
{
    // Sixteen rows of two bytes, the leftmost column in the high bit; a set bit is white and a
    // cleared one is ink.
    BYTE out[32];
    // A single threshold for the whole cell: levels below 128 are ink, and 128 itself is already
    // white.
    BYTE solid[1] = {128};
    for (int level : {0, 127}) {
        BuildDitherPattern(out, static_cast<BYTE>(level), solid, kDitherSolid);
        EXPECT_EQ(Bytes(out, out + 32), Bytes(32, 0x00)) << "kind 1, level " << level << ": all ink";
    }
    for (int level : {128, 255}) {
        BuildDitherPattern(out, static_cast<BYTE>(level), solid, kDitherSolid);
        EXPECT_EQ(Bytes(out, out + 32), Bytes(32, 0xFF)) << "kind 1, level " << level << ": all white";
    }

    // Kind 2: eight rows per group of eight levels.
    Bytes rows(256);
    // Each table byte holds its own index, so an output byte tells which table row it was taken
    // from. Level 21 falls in the group 16 to 23.
    for (int i = 0; i < 256; ++i) {
        rows[i] = static_cast<BYTE>(i);
    }
    BuildDitherPattern(out, 21, rows.data(), kDitherRows8);  // group 16
    for (int y = 0; y < 16; ++y) {
        EXPECT_EQ(out[2 * y], 16 + y % 8) << "row " << y;
        EXPECT_EQ(out[2 * y + 1], 16 + y % 8) << "row " << y;
    }
    // The table's last group holds F8 to FF, so a cell of nothing but FF shows that level 255 does
    // not take its rows from the table.
    BuildDitherPattern(out, 255, rows.data(), kDitherRows8);
    EXPECT_EQ(Bytes(out, out + 32), Bytes(32, 0xFF));

    // Kind 3: a threshold of 100 in column 1 of row 0, 0 elsewhere: level 50 is ink only there.
    Bytes matrix8(64, 0);
    // Level 50 is below 100, so bit 0x40 is cleared and FF becomes BF; the zero thresholds leave
    // every other pixel white.
    matrix8[1] = 100;
    BuildDitherPattern(out, 50, matrix8.data(), kDitherMatrix8);
    EXPECT_EQ(out[0], 0xBF);
    EXPECT_EQ(out[1], 0xBF) << "the 8-column row repeats in the second byte";
    EXPECT_EQ(out[16], 0xBF) << "row 8 repeats row 0";
    EXPECT_EQ(out[2], 0xFF);

    // Kind 4: column 9 of row 15.
    Bytes matrix16(256, 0);
    // Row 15 is written to bytes 30 and 31. Column 9 is the second bit of byte 31, and a 16-column
    // row is not repeated, so byte 30 stays FF.
    matrix16[15 * 16 + 9] = 200;
    BuildDitherPattern(out, 10, matrix16.data(), kDitherMatrix16);
    EXPECT_EQ(out[30], 0xFF);
    EXPECT_EQ(out[31], 0xBF);

    // Level 255 is white in the solid kind, and the cell before this one was mostly FF, so the
    // zeros are written because of the kind.
    BuildDitherPattern(out, 255, solid, 9);
    EXPECT_EQ(Bytes(out, out + 32), Bytes(32, 0x00)) << "unknown kind";
}

}  // namespace
