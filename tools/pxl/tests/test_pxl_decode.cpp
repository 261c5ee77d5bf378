// The raster decoders against byte vectors worked out by hand from the codings' definitions:
// run-length counts and repeats, delta-row commands with short and extended offsets, rows carried
// as the seed of the next, and JPEG pictures made by libjpeg-turbo's own compressor. Damaged data
// is refused with a message.
#include "pxl/pxl_decode.h"

#include "pxl/tests/jpeg_pictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Takes ints so that values above 0x7F need no cast in a braced list; zero bytes are kept, as each
// one is appended by itself.
std::string B(std::initializer_list<int> bytes)
{
    std::string s;
    for (int b : bytes) {
        s += static_cast<char>(b);
    }
    return s;
}

// The loop variable is unsigned because a negative char would be widened to an int and print as
// FFFFFFFE instead of FE. The buffer of four holds two digits, the space and the terminator.
std::string Hex(const std::string& s)
{
    std::string out;
    char two[4];
    for (unsigned char c : s) {
        std::snprintf(two, sizeof two, "%02X ", c);
        out += two;
    }
    return out;
}

TEST(PxlDecode, RunLengthRows)
{
    struct Case {
        const char* name;
        std::string in;
        size_t stride, lines;
        std::string want;
    };
    // A control byte from 0 to 127 copies that many bytes plus one. Read as a signed number from
    // -1 to -127, it repeats the next byte one more time than its size: FE is -2 and gives three
    // copies, 81 is -127 and gives 128. Runs ignore row ends, so F9 05 gives eight bytes that fill
    // two rows of 4.
    const std::vector<Case> cases = {
        {"a repeat of three", B({0xFE, 0x41, 0x00, 0x42}), 4, 1, B({0x41, 0x41, 0x41, 0x42})},
        {"a literal of two, then a repeat", B({0x01, 0x41, 0x42, 0xFF, 0x43}), 4, 1, B({0x41, 0x42, 0x43, 0x43})},
        {"130 equal bytes as a repeat of 128 and one of 2", B({0x81, 0x07, 0xFF, 0x07}), 130, 1,
         std::string(130, '\x07')},
        {"-128 is no run at all", B({0x80, 0x00, 0x09, 0x80, 0xFD, 0x01}), 5, 1, B({0x09, 0x01, 0x01, 0x01, 0x01})},
        {"two rows from runs that cross the row boundary", B({0xF9, 0x05}), 4, 2, std::string(8, '\x05')},
        {"bytes past the last row are left", B({0xFD, 0x02, 0x00, 0x0C}), 4, 1, std::string(4, '\x02')},
    };
    for (const Case& c : cases) {
        std::string out, error;
        ASSERT_TRUE(pxl::DecodeRunLength(c.in, c.stride, c.lines, out, error)) << c.name << ": " << error;
        EXPECT_EQ(Hex(out), Hex(c.want)) << c.name;
    }
    // All are decoded as one row of 4: 03 asks for four literal bytes where two follow, FE has
    // nothing to repeat, and FE 01 is a whole run that yields only three bytes.
    const std::vector<std::pair<std::string, const char*>> damaged = {
        {B({0x03, 0x01, 0x02}), "runs past the data"},
        {B({0xFE}), "without its byte"},
        {B({0xFE, 0x01}), "3 bytes for 1 lines of 4"},
    };
    for (const auto& [in, message] : damaged) {
        std::string out, error;
        EXPECT_FALSE(pxl::DecodeRunLength(in, 4, 1, out, error)) << Hex(in);
        EXPECT_NE(error.find(message), std::string::npos) << Hex(in) << ": " << error;
    }
}

// One delta row (its count in front) against a seed, giving the row.
struct DeltaCase {
    const char* name;
    std::string seed;
    // Without the byte count, which Counted adds; the seed's size sets the row's width.
    std::string commands;
    std::string want;
};

std::string Counted(const std::string& commands)
{
    // The count is two bytes, low byte first, and doesn't include itself.
    return B({static_cast<int>(commands.size() & 0xFF), static_cast<int>(commands.size() >> 8)}) + commands;
}

TEST(PxlDecode, DeltaRowCommands)
{
    const std::string zeros10(10, '\0');
    // An offset field of 31 means that further bytes are added to it, up to and including the
    // first that isn't FF. So 1F 09 reaches 31 + 9 = 40, and 1F FF 00 reaches 31 + 255 + 0 = 286.
    std::string at40(48, '\0'), at31(32, '\0'), at286(290, '\0');
    at40[40] = '\x77';
    at31[31] = '\x66';
    at286[286] = '\x55';
    // A command's top three bits hold the number of replacement bytes less one, its low five bits
    // the offset from the end of the previous replacement. 21 puts two bytes at 1 and 2, and the
    // 02 after it skips 3 and 4 to put one byte at 5. 63 asks for four bytes from position 3 of a
    // 4-byte row, so only the first of them lands.
    const std::vector<DeltaCase> cases = {
        {"a first row of 10 bytes: eight and two", zeros10, B({0xE0, 1, 2, 3, 4, 5, 6, 7, 8, 0x20, 9, 10}),
         B({1, 2, 3, 4, 5, 6, 7, 8, 9, 10})},
        {"byte 2 of 4 changed", B({1, 2, 3, 4}), B({0x02, 0x33}), B({1, 2, 0x33, 4})},
        {"two runs, the second offset from the end of the first", std::string(8, '\0'),
         B({0x21, 0xAA, 0xBB, 0x02, 0xCC}), B({0, 0xAA, 0xBB, 0, 0, 0xCC, 0, 0})},
        {"nine bytes changed: eight and one", std::string(9, '\0'), B({0xE0, 1, 1, 1, 1, 1, 1, 1, 1, 0x00, 2}),
         B({1, 1, 1, 1, 1, 1, 1, 1, 2})},
        {"offset 31: 31 and a further 0", std::string(32, '\0'), B({0x1F, 0x00, 0x66}), at31},
        {"offset 40: 31 and a further 9", std::string(48, '\0'), B({0x1F, 0x09, 0x77}), at40},
        {"offset 286: 31, 255 and 0", std::string(290, '\0'), B({0x1F, 0xFF, 0x00, 0x55}), at286},
        {"an empty row repeats the seed", B({9, 8, 7}), "", B({9, 8, 7})},
        {"replacement bytes past the row's end are dropped", B({1, 2, 3, 4}), B({0x63, 9, 9, 9, 9}), B({1, 2, 3, 9})},
    };
    for (const DeltaCase& c : cases) {
        // The decoder overwrites the seed with the row it made, so it gets a copy and the case
        // keeps its own.
        std::string seed = c.seed, out, error;
        ASSERT_TRUE(pxl::DecodeDeltaRows(Counted(c.commands), c.seed.size(), c.seed.size(), 1, seed, out, error))
            << c.name << ": " << error;
        EXPECT_EQ(Hex(out), Hex(c.want)) << c.name;
        EXPECT_EQ(Hex(seed), Hex(c.want)) << c.name << ": the row is the next seed";
    }
}

TEST(PxlDecode, DeltaRowsBuildOnTheRowBeforeAndArePaddedToTheStride)
{
    // Three rows of 3 bytes laid 4 apart: the first from a zero seed, the second changes its last
    // byte, the third repeats it.
    const std::string in = Counted(B({0x40, 1, 2, 3})) + Counted(B({0x02, 9})) + Counted("");
    std::string seed, out, error;
    ASSERT_TRUE(pxl::DecodeDeltaRows(in, 3, 4, 3, seed, out, error)) << error;
    // Each row of 3 bytes is followed by one zero byte that fills it up to the stride of 4.
    EXPECT_EQ(Hex(out), Hex(B({1, 2, 3, 0, 1, 2, 9, 0, 1, 2, 9, 0})));
    // The next block goes on from the last row.
    ASSERT_TRUE(pxl::DecodeDeltaRows(Counted(B({0x00, 7})), 3, 4, 1, seed, out, error)) << error;
    // The seed still holds 1 2 9, so the command changes the first byte alone. The output has this
    // block's row only, not the three from before.
    EXPECT_EQ(Hex(out), Hex(B({7, 2, 9, 0})));

    // Two rows of 3 are asked for. The first entry holds one good row and then stops, the second
    // counts five bytes where one follows, the third has an offset whose FF calls for another
    // byte, the fourth wants two replacement bytes and has one, and the last is half of a count.
    const std::vector<std::pair<std::string, const char*>> damaged = {
        {Counted(B({0x00, 1})), "ends after 1 of 2 rows"},
        {B({0x05, 0x00, 0x00}), "runs past the data"},
        {Counted(B({0x1F, 0xFF})), "offset runs past its row"},
        {Counted(B({0x20, 1})), "replacement bytes run past their row"},
        {B({0x01}), "ends after 0 of 2 rows"},
    };
    for (const auto& [data, message] : damaged) {
        std::string s, o, e;
        EXPECT_FALSE(pxl::DecodeDeltaRows(data, 3, 4, 2, s, o, e)) << Hex(data);
        EXPECT_NE(e.find(message), std::string::npos) << Hex(data) << ": " << e;
    }
}

TEST(PxlDecode, JpegPicturesInGrayAndRgb)
{
    // 32 x 16 pixels: left half red, right half blue (the edge on a block boundary, also of the
    // halved colour planes); in gray, left dark, right light.
    const int w = 32, h = 16;
    std::string rgb, gray;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            rgb += x < 16 ? B({255, 0, 0}) : B({0, 0, 255});
            gray += static_cast<char>(x < 16 ? 40 : 220);
        }
    }
    struct Case {
        const char* name;
        const std::string& pixels;
        int components;
    };
    for (const Case& c : {Case{"rgb", rgb, 3}, Case{"gray", gray, 1}}) {
        // Rounds a row up to a multiple of 4 bytes. Both widths here are multiples already, 96 for
        // rgb and 32 for gray, so these rows carry no padding.
        const size_t stride = (static_cast<size_t>(w * c.components) + 3) / 4 * 4;
        std::string out, error;
        ASSERT_TRUE(pxl::DecodeJpeg(pxltest::CompressJpeg(c.pixels, w, h, c.components), w, h, c.components, stride,
                                    out, error))
            << c.name << ": " << error;
        // Has to stop the test when it fails, as the loops below index out by this size.
        ASSERT_EQ(out.size(), stride * h) << c.name;
        int worst = 0;
        for (int y = 0; y < h; ++y) {
            for (int i = 0; i < w * c.components; ++i) {
                const int got =
                    static_cast<unsigned char>(out[static_cast<size_t>(y) * stride + static_cast<size_t>(i)]);
                // The source pixels are packed without padding, so their rows are w * components
                // apart, while the decoded rows are a stride apart.
                const int want = static_cast<unsigned char>(c.pixels[static_cast<size_t>(y * w * c.components + i)]);
                worst = std::max(worst, std::abs(got - want));
            }
        }
        // JPEG is lossy, so the bytes can't be compared for equality. The limit still catches real
        // mistakes: red and blue swapped would be off by about 255, and the two gray halves are
        // 180 apart.
        EXPECT_LE(worst, 24) << c.name;
    }

    const std::string good = pxltest::CompressJpeg(rgb, w, h, 3);
    struct Damaged {
        const char* name;
        std::string data;
        size_t width, lines;
        const char* message;
    };
    // The message gives the picture's own size first and the size asked for second.
    const std::vector<Damaged> damaged = {
        {"a picture of another height", good, 32, 4, "32 x 16 for 32 x 4"},
        {"a picture of another width", good, 8, 16, "32 x 16 for 8 x 16"},
        {"no picture at all", "not a jpeg", 32, 16, "JPEG data"},
        {"a stream cut inside its header", good.substr(0, 40), 32, 16, "JPEG data"},
        {"nothing", "", 32, 16, "JPEG data"},
    };
    for (const Damaged& d : damaged) {
        std::string out, error;
        // The stride of 96 fits 32 pixels of 3 bytes and is more than the 8-pixel case needs, so
        // the two size cases are refused for their dimensions and not for a short row.
        EXPECT_FALSE(pxl::DecodeJpeg(d.data, d.width, d.lines, 3, 96, out, error)) << d.name;
        EXPECT_NE(error.find(d.message), std::string::npos) << d.name << ": " << error;
    }
}

}  // namespace
