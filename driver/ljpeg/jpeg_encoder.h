// The encoder's internal pieces: parameter block, MCU planes, components, row fetchers, the
// block coder and the pipeline that runs them over one pass.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ljpeg/exports.h"
#include "ljpeg/jpeg_stream.h"
#include "ljpeg/jpeg_tables.h"

// The hot loops are plain C++ that the compiler vectorises; on x86-64 they get a second copy built
// for x86-64-v3 (AVX2), picked once at load time when the processor has it. The attribute goes on
// the definitions only. (Only with GCC: clang 14 cannot call such a function from another file.)
// Building with -DJPEG_VECTOR_CLONES= turns the second copy off.
#ifndef JPEG_VECTOR_CLONES
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && defined(__has_attribute)
#if __has_attribute(target_clones)
#define JPEG_VECTOR_CLONES __attribute__((target_clones("arch=x86-64-v3", "default")))
#endif
#endif
#endif
#ifndef JPEG_VECTOR_CLONES
#define JPEG_VECTOR_CLONES
#endif

// Passes of the pipeline.
constexpr uint8_t kJpegPassMeasure = 2;
constexpr uint8_t kJpegPassWrite = 3;

// One MCU of full-resolution samples (16 x 16 at most, lines 16 apart), the colour input split
// into planes, and the down-sampled chroma blocks.
struct JpegMcu {
    alignas(32) uint8_t r[16 * 16];
    alignas(32) uint8_t g[16 * 16];
    alignas(32) uint8_t b[16 * 16];
    alignas(32) uint8_t y[16 * 16];
    alignas(32) uint8_t cb[16 * 16];
    alignas(32) uint8_t cr[16 * 16];
    alignas(32) uint8_t cbSub[8 * 8];
    alignas(32) uint8_t crSub[8 * 8];
    // Where the Y samples are: `y` (16 apart), or for gray MCUs that lie wholly inside the image
    // the pixel block itself (its rows run bottom-up, so the stride is negative).
    const uint8_t* yPlane;
    ptrdiff_t yStride;
};

// What the row fetcher reads: the pixel block and the image geometry.
struct JpegSource {
    JpegStream* input;  // memory stream over the pixel block
    uint64_t width;
    uint64_t height;
    uint64_t rowBytes;     // row length in the pixel block
    uint64_t rowsInBlock;  // how many whole rows the pixel block holds (capacity / rowBytes)
    uint32_t mcuWidth;     // 8 or 16
    uint32_t mcuHeight;    // 8 or 16
    bool blueFirst;
};

// Fills one MCU's full-resolution planes (Y only for gray) at MCU column mcuX, row mcuY, repeating
// the image's right column and bottom row into the part of the MCU outside the image.
typedef bool (*JpegFetchFn)(const JpegSource* src, uint64_t mcuX, uint64_t mcuY, JpegMcu* mcu);

// Per component of the frame.
struct JpegComponent {
    uint8_t id;
    uint8_t h, v;     // sampling factors
    uint8_t quantId;  // 0 luminance, 1 chrominance
    int16_t dcPredictor;
    const JpegHuffCodes* dc;
    const JpegHuffCodes* ac;
    // Division by the divisor q = 8 x table value, rounding half away from zero, done as
    // ((|c| + q / 2) >> 3) x reciprocal >> 20, which is exact for every coefficient the DCT gives.
    uint16_t half[64];        // q / 2, row order
    uint32_t reciprocal[64];  // ceil(2^20 / table value)
};

// Entropy coder state of a scan: a 64-bit bit buffer and the coded bytes not yet handed to the
// output (drained whenever they pass kJpegDrainLevel; one MCU never codes more than 3,000 bytes).
struct JpegScanWriter {
    uint64_t bits;  // pending bits, in the low end
    int freeBits;   // room left in `bits`
    int used;       // bytes in `buffer`
    alignas(16) uint8_t buffer[8192];
};

constexpr int kJpegDrainLevel = 4096;

// Codes one 8 x 8 block of samples (rows `stride` apart) of a component.
typedef void (*JpegBlockCoderFn)(JpegScanWriter* w, JpegComponent* c, const uint8_t* samples, ptrdiff_t stride);

struct JpegEncodeParams {
    uint16_t version;          // 1
    uint16_t reserved;         // 0
    uint8_t quality;           // 1..100
    uint8_t sampling;          // 0 (2 x 2), 1 (2 x 1), 2 (1 x 1)
    uint16_t restartInterval;  // 0: no restart markers
    uint8_t pass;              // kJpegPassMeasure or kJpegPassWrite
    JpegFetchFn fetch;
    JpegBlockCoderFn coder;
};

// The row fetcher for a pixel format: 8 gray; 16, 24, 32 in either channel order. Null for any
// other bit count.
JpegFetchFn JpegSelectFetcher(int bitCount, bool blueFirst);

// Converts the first `lines` lines of the MCU's R, G, B planes: Y = (77 R + 150 G + 29 B + 128) >> 8,
// Cb = ((128 B - 43 R - 85 G + 128) >> 8) + 128 and Cr = ((128 R - 107 G - 21 B + 128) >> 8) + 128,
// both limited to 255.
void JpegConvertMcu(JpegMcu* mcu, int lines);

// Row length of the pixel block.
uint64_t JpegRowBytes(uint64_t width, int bitCount);

// Builds a component's divisors from its quantisation table (row order).
void JpegSetQuant(JpegComponent* c, const uint8_t table[64]);

// The block coder: level shift, forward DCT, quantisation and Huffman coding.
void JpegCodeBlock(JpegScanWriter* w, JpegComponent* c, const uint8_t* samples, ptrdiff_t stride);

// Quantised value of coefficient i of a block.
inline int32_t JpegQuantise(const JpegComponent* c, int i, int32_t coef)
{
    int32_t sign = coef >> 31;
    uint32_t mag = static_cast<uint32_t>((coef ^ sign) - sign);
    uint32_t q = (((mag + c->half[i]) >> 3) * c->reciprocal[i]) >> 20;
    return (static_cast<int32_t>(q) ^ sign) - sign;
}

// Runs the whole coding over one pass. Returns the measured size (measuring pass) or the bytes
// written (writing pass); 0 when the pass failed, with the failing steps' bits added to *status.
uint64_t JpegRunPipeline(const JPEGENCDESC* desc, const JpegEncodeParams* params, JpegStream* input, JpegStream* output,
                         uint16_t* status);
