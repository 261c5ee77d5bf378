// Helpers for the encoder's tests: test pictures in every pixel format, the module's export and a
// fixture that loads it, decoding and encoding with libjpeg-turbo, PSNR and a walk over a JPEG
// file's segments.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ljpeg/exports.h"
#include "testkit/testkit.h"

namespace jpegtest {

// A picture as the tests see it: top-down, 1 (gray) or 3 (R, G, B) samples per pixel.
struct Picture {
    uint32_t width = 0;
    uint32_t height = 0;
    int channels = 0;
    std::vector<uint8_t> samples;
    uint8_t* At(uint32_t x, uint32_t y) { return &samples[(size_t(y) * width + x) * channels]; }
    const uint8_t* At(uint32_t x, uint32_t y) const { return &samples[(size_t(y) * width + x) * channels]; }
};

// A photograph-like test picture: smooth gradients, a few edges and mild noise (deterministic).
Picture MakePhoto(uint32_t width, uint32_t height, int channels, uint32_t seed = 1);
// Every pixel the same.
Picture MakeUniform(uint32_t width, uint32_t height, const std::vector<uint8_t>& pixel);

// Pixel formats of the descriptor.
struct PixelFormat {
    const char* name;
    WORD bitCount;
    BYTE blueFirst;
};
extern const PixelFormat kFormats[7];  // gray 8, then 16, 24 and 32 bits in both channel orders

// The bottom-up pixel block of a picture in a format (gray pictures for 8 bits, colour for the
// rest), with the row length the encoder expects.
std::vector<uint8_t> PackPixels(const Picture& pic, const PixelFormat& fmt);
// What the picture looks like after packing (5-5-5 keeps the top five bits of each channel).
Picture Reference(const Picture& pic, const PixelFormat& fmt);
uint64_t RowBytes(uint32_t width, WORD bitCount);

// A descriptor over a pixel block.
JPEGENCDESC MakeDesc(const std::vector<uint8_t>& pixels, uint32_t width, uint32_t height, const PixelFormat& fmt,
                     int quality, int sampling);

// Jpeg_EncodeStart from the ZUNTAR_J.DLL of the driver folder (the module stays loaded).
PFN_JPEG_ENCODESTART LoadEncoder();

// A test with the encoder of the driver folder (LoadEncoder) in `encode_`.
class EncoderTest : public testkit::PlatformTest {
protected:
    void SetUp() override
    {
        PlatformTest::SetUp();
        encode_ = LoadEncoder();
        ASSERT_NE(encode_, nullptr) << "Jpeg_EncodeStart not found in ZUNTAR_J.DLL";
    }
    PFN_JPEG_ENCODESTART encode_ = nullptr;
};

// The rows of a bottom-up pixel block turned top-down, `stride` bytes apart, the bytes between one
// row's pixels and the next row set to `filler`; the last row ends with its pixels.
std::vector<uint8_t> TopDownCopy(const std::vector<uint8_t>& bottomUp, uint32_t width, uint32_t height, WORD bitCount,
                                 uint64_t stride, uint8_t filler);

// Measures, allocates exactly and encodes. Fails the current test when either call fails or the
// two sizes differ.
std::vector<uint8_t> EncodeTwice(PFN_JPEG_ENCODESTART encode, JPEGENCDESC desc);

// libjpeg-turbo decoding. colourSpace: 0 as the file says (gray or RGB), 1 raw Y/Cb/Cr.
struct Decoded {
    bool ok = false;
    std::string error;
    Picture pic;
};
Decoded Decode(const std::vector<uint8_t>& jpeg, int colourSpace = 0);

// libjpeg-turbo encoding of the same picture: baseline, integer DCT, standard Huffman tables.
// sampling as the descriptor's code (ignored for gray).
std::vector<uint8_t> EncodeWithLibjpeg(const Picture& pic, int quality, int sampling);

// Peak signal-to-noise ratio in dB (99 for identical pictures).
double Psnr(const Picture& a, const Picture& b);

// One marker segment of a JPEG file; for SOS, `entropy` holds the coded data up to the next marker.
struct Segment {
    uint8_t marker = 0;
    std::vector<uint8_t> payload;  // without the length field
    std::vector<uint8_t> entropy;
};
// The file's segments from SOI to EOI; empty when the file is not well formed.
std::vector<Segment> ParseSegments(const std::vector<uint8_t>& jpeg);
const Segment* FindSegment(const std::vector<Segment>& segs, uint8_t marker);

// Tables carried by a file: quantisation tables by id (row order) and Huffman tables by class
// and id (class << 4 | id) as BITS followed by HUFFVAL.
struct Tables {
    std::vector<std::vector<uint8_t>> quant = std::vector<std::vector<uint8_t>>(4);
    std::vector<std::vector<uint8_t>> huff = std::vector<std::vector<uint8_t>>(32);
};
Tables ReadTables(const std::vector<Segment>& segs);

}  // namespace jpegtest
