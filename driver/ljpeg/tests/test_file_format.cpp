// The file the encoder writes: its segments byte by byte, its tables against libjpeg-turbo's,
// the coded data of gray pictures against libjpeg-turbo's integer DCT, the colour conversion and
// the edge repetition.
#include <gtest/gtest.h>

#include <cstdio>

#include <jpeglib.h>

#include "ljpeg/jpeg_tables.h"
#include "ljpeg/tests/jpeg_test_util.h"
#include "testkit/testkit.h"

namespace {

using namespace jpegtest;
using Bytes = std::vector<uint8_t>;

class FileFormat : public EncoderTest {
protected:
    Bytes Encode(const Picture& pic, const PixelFormat& fmt, int quality, int sampling)
    {
        Bytes pixels = PackPixels(pic, fmt);
        return EncodeTwice(encode_, MakeDesc(pixels, pic.width, pic.height, fmt, quality, sampling));
    }
};

const PixelFormat& kGray = kFormats[0];
const PixelFormat& kRgb24 = kFormats[4];

std::vector<uint8_t> Markers(const std::vector<Segment>& segs)
{
    std::vector<uint8_t> m;
    for (const auto& s : segs) {
        m.push_back(s.marker);
    }
    return m;
}

// Segment order, lengths and the fixed fields, written out by hand from the JFIF and T.81 layouts.
TEST_F(FileFormat, GraySegmentsByteByByte)
{
    Bytes jpeg = Encode(MakeUniform(10, 3, {200}), kGray, 50, 0);
    std::vector<Segment> segs = ParseSegments(jpeg);
    ASSERT_EQ(Markers(segs), (std::vector<uint8_t>{0xD8, 0xE0, 0xC4, 0xDB, 0xC0, 0xDA, 0xD9}));
    EXPECT_EQ(segs[1].payload, (Bytes{'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0}));
    EXPECT_EQ(segs[2].payload.size() + 2, 210u);
    EXPECT_EQ(segs[3].payload.size() + 2, 67u);
    EXPECT_EQ(segs[4].payload, (Bytes{8, 0, 3, 0, 10, 1, 1, 0x11, 0}));
    EXPECT_EQ(segs[5].payload, (Bytes{1, 1, 0x00, 0, 63, 0}));
    // DHT: DC 0 then AC 0.
    EXPECT_EQ(segs[2].payload[0], 0x00);
    EXPECT_EQ(segs[2].payload[1 + 16 + 12], 0x10);
}

TEST_F(FileFormat, ColourSegmentsBySampling)
{
    const uint8_t kLumaFactors[3] = {0x22, 0x21, 0x11};
    for (int sampling : {0, 1, 2}) {
        SCOPED_TRACE(sampling);
        Bytes jpeg = Encode(MakeUniform(300, 2, {1, 2, 3}), kRgb24, 75, sampling);
        std::vector<Segment> segs = ParseSegments(jpeg);
        ASSERT_EQ(Markers(segs), (std::vector<uint8_t>{0xD8, 0xE0, 0xC4, 0xDB, 0xC0, 0xDA, 0xD9}));
        EXPECT_EQ(segs[2].payload.size() + 2, 418u);
        EXPECT_EQ(segs[3].payload.size() + 2, 132u);
        EXPECT_EQ(segs[4].payload,
                  (Bytes{8, 0, 2, 0x01, 0x2C, 3, 1, kLumaFactors[sampling], 0, 2, 0x11, 1, 3, 0x11, 1}));
        EXPECT_EQ(segs[5].payload, (Bytes{3, 1, 0x00, 2, 0x11, 3, 0x11, 0, 63, 0}));
        const Bytes& dht = segs[2].payload;
        EXPECT_EQ(dht[0], 0x00);
        EXPECT_EQ(dht[29], 0x10);
        EXPECT_EQ(dht[29 + 179], 0x01);
        EXPECT_EQ(dht[29 + 179 + 29], 0x11);
    }
}

// The quantisation tables follow the quality scaling: 50 gives the base tables, 100 all ones,
// 1 all 255; and they equal libjpeg-turbo's for the same quality, as do the Huffman tables.
TEST_F(FileFormat, TablesMatchLibjpeg)
{
    Picture pic = MakePhoto(16, 16, 3);
    for (int quality : {1, 10, 49, 50, 51, 75, 95, 100}) {
        SCOPED_TRACE(quality);
        Tables ours = ReadTables(ParseSegments(Encode(pic, kRgb24, quality, 0)));
        Tables theirs = ReadTables(ParseSegments(EncodeWithLibjpeg(pic, quality, 0)));
        EXPECT_EQ(ours.quant[0], theirs.quant[0]);
        EXPECT_EQ(ours.quant[1], theirs.quant[1]);
        for (int key : {0x00, 0x01, 0x10, 0x11}) {
            EXPECT_EQ(ours.huff[key], theirs.huff[key]) << "Huffman table " << key;
        }
        if (quality == 50) {
            EXPECT_EQ(ours.quant[0], Bytes(kJpegBaseQuant[0], kJpegBaseQuant[0] + 64));
            EXPECT_EQ(ours.quant[1], Bytes(kJpegBaseQuant[1], kJpegBaseQuant[1] + 64));
        }
        if (quality == 100) {
            EXPECT_EQ(ours.quant[0], Bytes(64, 1));
        }
        if (quality == 1) {
            EXPECT_EQ(ours.quant[1], Bytes(64, 255));
        }
    }
}

// For gray pictures the tables, the transform, the quantisation, the edge repetition and the
// coding are all fixed, so the coded data must equal libjpeg-turbo's (integer DCT, standard
// tables, same quality) bit for bit.
TEST_F(FileFormat, GrayCodedDataEqualsLibjpegIntegerDct)
{
    struct Size {
        uint32_t width, height;
    };
    const Size kGraySizes[] = {{1, 1}, {7, 9}, {8, 8}, {17, 33}, {1000, 1}, {123, 77}};
    for (const auto& size : kGraySizes) {
        for (int quality : {1, 25, 50, 75, 95, 100}) {
            SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height) + " q" +
                         std::to_string(quality));
            Picture pic = MakePhoto(size.width, size.height, 1, quality);
            std::vector<Segment> ours = ParseSegments(Encode(pic, kGray, quality, 0));
            std::vector<Segment> theirs = ParseSegments(EncodeWithLibjpeg(pic, quality, 0));
            ASSERT_FALSE(ours.empty());
            ASSERT_FALSE(theirs.empty());
            EXPECT_EQ(FindSegment(ours, 0xC0)->payload, FindSegment(theirs, 0xC0)->payload);
            EXPECT_EQ(ReadTables(ours).quant[0], ReadTables(theirs).quant[0]);
            EXPECT_EQ(FindSegment(ours, 0xDA)->entropy, FindSegment(theirs, 0xDA)->entropy);
        }
    }
}

// Blocks of only 0 and 255 in the patterns that drive the transform's sums to their limits (flat
// blocks, the alternating signs of the highest frequencies, edges, random blocks): the coded data
// must still equal libjpeg-turbo's bit for bit, which a sum leaving its lane's range would break.
TEST_F(FileFormat, GrayExtremeBlocksEqualLibjpegIntegerDct)
{
    // Whether sample (x, y) of a 64 x 64 picture is 255.
    struct Pattern {
        const char* name;
        bool (*high)(uint32_t x, uint32_t y);
    };
    // + - - + + - - +: the sign of the fourth basis function along eight samples.
    static constexpr bool kFourth[8] = {true, false, false, true, true, false, false, true};
    const Pattern kPatterns[] = {
        {"all 0", [](uint32_t, uint32_t) { return false; }},
        {"all 255", [](uint32_t, uint32_t) { return true; }},
        {"fourth across", [](uint32_t x, uint32_t) { return kFourth[x % 8]; }},
        {"fourth down", [](uint32_t, uint32_t y) { return kFourth[y % 8]; }},
        {"fourth both", [](uint32_t x, uint32_t y) { return kFourth[x % 8] == kFourth[y % 8]; }},
        {"checkerboard", [](uint32_t x, uint32_t y) { return (x + y) % 2 == 0; }},
        {"columns", [](uint32_t x, uint32_t) { return x % 2 == 0; }},
        {"left half", [](uint32_t x, uint32_t) { return x % 8 < 4; }},
        {"top half", [](uint32_t, uint32_t y) { return y % 8 < 4; }},
        {"corner", [](uint32_t x, uint32_t y) { return x % 8 < 4 && y % 8 < 4; }},
        {"random", [](uint32_t x, uint32_t y) { return (((x * 2654435761u) ^ (y * 40503u + x * y)) >> 7 & 1) != 0; }},
    };
    for (const Pattern& pattern : kPatterns) {
        Picture pic = MakeUniform(64, 64, {0});
        for (uint32_t y = 0; y < 64; ++y) {
            for (uint32_t x = 0; x < 64; ++x) {
                *pic.At(x, y) = pattern.high(x, y) ? 255 : 0;
            }
        }
        for (int quality : {100, 50}) {
            SCOPED_TRACE(std::string(pattern.name) + " q" + std::to_string(quality));
            std::vector<Segment> ours = ParseSegments(Encode(pic, kGray, quality, 0));
            std::vector<Segment> theirs = ParseSegments(EncodeWithLibjpeg(pic, quality, 0));
            ASSERT_FALSE(ours.empty());
            ASSERT_FALSE(theirs.empty());
            EXPECT_EQ(FindSegment(ours, 0xDA)->entropy, FindSegment(theirs, 0xDA)->entropy);
        }
    }
}

// Uniform pictures at quality 100 without subsampling decode to exactly the Y, Cb, Cr values of
// the fixed-point conversion, for every pixel format and channel order.
TEST_F(FileFormat, ColourConversionOfEachFormat)
{
    struct Row {
        WORD bitCount;
        BYTE blueFirst;
        Bytes pixel;  // the pixel's bytes as they lie in the block
        uint8_t y, cb, cr;
    };
    const Row kRows[] = {
        {16, 1, {0xFF, 0x7F}, 248, 128, 128},  // 5-5-5 white is 248, not 255
        {16, 0, {0xFF, 0x7F}, 248, 128, 128},
        {16, 1, {0x00, 0x7C}, 75, 86, 252},         // bits 10-14: red when blue-first
        {16, 0, {0x00, 0x7C}, 28, 252, 108},        // ... blue when red-first
        {16, 1, {0xE0, 0x03}, 145, 46, 24},         // bits 5-9: green in both orders
        {24, 1, {0x00, 0x00, 0xFF}, 77, 85, 255},   // B, G, R
        {24, 0, {0x00, 0x00, 0xFF}, 29, 255, 107},  // R, G, B
        {24, 0, {0x00, 0x00, 0x00}, 0, 128, 128},
        {24, 1, {0xFF, 0xFF, 0xFF}, 255, 128, 128},
        {24, 0, {10, 200, 30}, 124, 75, 47},
        {32, 1, {30, 200, 10, 0x99}, 124, 75, 47},
        {32, 0, {10, 200, 30, 0x00}, 124, 75, 47},
        {8, 0, {77}, 77, 0, 0},
    };
    for (const Row& row : kRows) {
        SCOPED_TRACE(std::to_string(row.bitCount) + (row.blueFirst ? " blue-first" : " red-first") + " pixel " +
                     std::to_string(row.pixel[0]));
        const uint32_t w = 3, h = 2;
        const uint64_t rowBytes = RowBytes(w, row.bitCount);
        Bytes pixels(rowBytes * h, 0);
        for (uint32_t y = 0; y < h; ++y) {
            for (uint32_t x = 0; x < w; ++x) {
                std::copy(row.pixel.begin(), row.pixel.end(), pixels.begin() + y * rowBytes + x * row.pixel.size());
            }
        }
        PixelFormat fmt{"", row.bitCount, row.blueFirst};
        Bytes jpeg = EncodeTwice(encode_, MakeDesc(pixels, w, h, fmt, 100, 2));
        Decoded dec = Decode(jpeg, 1);
        ASSERT_TRUE(dec.ok) << dec.error;
        const uint8_t* p = dec.pic.At(2, 1);
        EXPECT_EQ(p[0], row.y);
        if (row.bitCount != 8) {
            EXPECT_EQ(p[1], row.cb);
            EXPECT_EQ(p[2], row.cr);
        }
    }
}

// Reads the quantised coefficients of component `ci`, MCU-padded, row by row.
std::vector<std::vector<JCOEF>> ReadCoefficients(const Bytes& jpeg, int ci, int* blocksAcross)
{
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(&cinfo, TRUE);
    jvirt_barray_ptr* arrays = jpeg_read_coefficients(&cinfo);
    jpeg_component_info* comp = &cinfo.comp_info[ci];
    std::vector<std::vector<JCOEF>> blocks;
    // Whole MCUs, with the blocks that lie past the image's edge.
    const JDIMENSION across =
        (comp->width_in_blocks + comp->h_samp_factor - 1) / comp->h_samp_factor * comp->h_samp_factor;
    const JDIMENSION down =
        (comp->height_in_blocks + comp->v_samp_factor - 1) / comp->v_samp_factor * comp->v_samp_factor;
    *blocksAcross = static_cast<int>(across);
    for (JDIMENSION by = 0; by < down; ++by) {
        JBLOCKARRAY rows =
            (*cinfo.mem->access_virt_barray)(reinterpret_cast<j_common_ptr>(&cinfo), arrays[ci], by, 1, FALSE);
        for (JDIMENSION bx = 0; bx < across; ++bx) {
            blocks.emplace_back(rows[0][bx], rows[0][bx] + 64);
        }
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return blocks;
}

// A 17 x 17 picture with 2 x 2 sampling has 2 x 2 MCUs: the second MCU column repeats column
// 16 to the right and the second MCU row repeats row 16 downwards, so every block that starts
// at x 16 has no horizontal frequency and every block that starts at y 16 no vertical one.
TEST_F(FileFormat, RightColumnAndBottomRowAreRepeated)
{
    Picture pic = MakePhoto(17, 17, 3, 9);
    Bytes jpeg = Encode(pic, kRgb24, 95, 0);
    for (int ci = 0; ci < 3; ++ci) {
        SCOPED_TRACE(ci);
        int across = 0;
        auto blocks = ReadCoefficients(jpeg, ci, &across);
        const int edge = ci == 0 ? 2 : 1;  // first block index at x (and y) 16
        ASSERT_EQ(across, ci == 0 ? 4 : 2);
        ASSERT_EQ(blocks.size(), size_t(across * across));
        for (int by = 0; by < across; ++by) {
            for (int bx = 0; bx < across; ++bx) {
                const auto& b = blocks[by * across + bx];
                for (int v = 0; v < 8; ++v) {
                    for (int u = 0; u < 8; ++u) {
                        if ((bx >= edge && u > 0) || (by >= edge && v > 0)) {
                            EXPECT_EQ(b[v * 8 + u], 0)
                                << "block " << bx << "," << by << " coefficient " << u << "," << v;
                        }
                    }
                }
            }
        }
    }
}

// A uniform picture codes every block after the first as a zero DC difference (luminance DC
// code 00) and an EOB (1010): for mid-gray even the first does, so 64 blocks make 48 bytes of the
// repeated bits 001010.
TEST_F(FileFormat, UniformPictureCodesZeroDifferenceAndEob)
{
    Bytes jpeg = Encode(MakeUniform(64, 64, {128}), kGray, 95, 0);
    std::vector<Segment> segs = ParseSegments(jpeg);
    ASSERT_FALSE(segs.empty());
    Bytes expected;
    for (int i = 0; i < 16; ++i) {
        expected.insert(expected.end(), {0x28, 0xA2, 0x8A});
    }
    EXPECT_EQ(FindSegment(segs, 0xDA)->entropy, expected);

    // Any other level: the first block differs, the other 63 are six bits each.
    Bytes other = Encode(MakeUniform(64, 64, {37}), kGray, 95, 0);
    Decoded dec = Decode(other);
    ASSERT_TRUE(dec.ok);
    EXPECT_EQ(Psnr(dec.pic, MakeUniform(64, 64, {37})), 99);
}

}  // namespace
