// The encoder's internal pieces: parameter block, MCU planes, components, row fetchers, the
// block coder and the pipeline that runs them over one pass.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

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

// A strip of MCUs of one MCU row, at most kJpegStripMcus of them side by side, as planes of
// samples kJpegStripWidth apart: the full-resolution Y, Cb and Cr and the down-sampled chroma.
constexpr uint32_t kJpegStripWidth = 512;
struct JpegStrip {
    alignas(32) uint8_t y[16 * kJpegStripWidth];
    alignas(32) uint8_t cb[16 * kJpegStripWidth];
    alignas(32) uint8_t cr[16 * kJpegStripWidth];
    alignas(32) uint8_t cbSub[8 * kJpegStripWidth / 2];  // down-sampled lines kJpegStripWidth / 2 apart
    alignas(32) uint8_t crSub[8 * kJpegStripWidth / 2];
    // Where the Y samples are: `y`, or for a gray strip that lies wholly inside the image the
    // pixel block itself (the stride is negative when its rows run bottom-up).
    const uint8_t* yPlane;
    ptrdiff_t yStride;
    // Set by the fetcher when it wrote cbSub and crSub (2 x 2 sampling) itself, leaving cb and cr
    // unused.
    bool chromaHalved;
};

// Rows read a band at a time (Jpeg_EncodeBands): the input stream covers `rows` image rows from
// `firstRow`, asked of the caller for each row of MCUs before its strips are fetched.
struct JpegBandReader {
    const JPEGBANDIO* io;
    uint64_t pixelBytes;  // of a row
    uint64_t firstRow = 0;
    uint64_t rows = 0;
};

// What the row fetcher reads: the pixel block and the image geometry.
struct JpegSource {
    JpegStream* input;  // memory stream over the pixel block
    uint64_t width;
    uint64_t height;
    uint64_t rowBytes;     // row length in the pixel block (top-down rows: the distance between rows)
    uint64_t rowsInBlock;  // how many whole rows the pixel block holds (capacity / rowBytes)
    uint32_t mcuWidth;     // 8 or 16
    uint32_t mcuHeight;    // 8 or 16
    bool blueFirst;
    bool topDown = false;             // image row 0 first in the block (else last)
    JpegBandReader* bands = nullptr;  // set: the block is one band of top-down rows
};

// Fills a strip's full-resolution planes (Y only for gray) with `mcuCount` MCUs of MCU row mcuY
// from MCU column mcuX on, repeating the image's right column and bottom row into the part of the
// strip outside the image; for 2 x 2 sampling it may write the down-sampled chroma instead of the
// full-resolution planes (JpegStrip::chromaHalved). False when a line lies outside the pixel block (JPEG_ERR_STREAM is
// added to the status word) or the strip holds no pixel of the image.
typedef bool (*JpegFetchFn)(const JpegSource* src, uint64_t mcuX, uint64_t mcuY, uint32_t mcuCount, JpegStrip* strip);

// Converts `count` pixels of one pixel format to Y, Cb and Cr samples.
typedef void (*JpegConvertFn)(const uint8_t* pixels, uint32_t count, uint8_t* y, uint8_t* cb, uint8_t* cr);

// Per component of the frame.
struct JpegComponent {
    uint8_t id;
    uint8_t h, v;     // sampling factors
    uint8_t quantId;  // 0 luminance, 1 chrominance
    int16_t dcPredictor;
    const JpegHuffCodes* dc;
    const JpegHuffCodes* ac;
    // Division by the divisor q = 8 x table value t, rounding half away from zero, done in 16-bit
    // lanes: with y = (|c| + 4 t) >> 3 and c = ceil(log2 t), the quotient floor(y / t) is
    // floor(y x ceil(2^(13 + c) / t) / 2^(13 + c)), taken as two high halves of 16 x 16-bit
    // products: (y << 4) x multiplier, then x 2^(15 - c). Exact for every |c| below 16384.
    uint16_t half[64];        // 4 t, row order
    uint16_t multiplier[64];  // ceil(2^(13 + c) / t)
    uint16_t scale[64];       // 2^(15 - c)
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
// Codes two 8 x 8 blocks of a component side by side: the one at `samples`, then the one 8
// samples on; the same bytes as two calls of the block coder.
typedef JpegBlockCoderFn JpegPairCoderFn;
// Transforms and quantises two 8 x 8 blocks of a component side by side (the one at `samples`,
// then the one 8 samples on) into q[0] and q[1], row order, without coding them.
typedef void (*JpegPairTransformFn)(const JpegComponent* c, const uint8_t* samples, ptrdiff_t stride, int16_t q[2][64]);

struct JpegPixelHash;

struct JpegEncodeParams {
    uint16_t version;          // 1
    uint16_t reserved;         // 0
    uint8_t quality;           // 1..100
    uint8_t sampling;          // 0 (2 x 2), 1 (2 x 1), 2 (1 x 1)
    uint16_t restartInterval;  // 0: no restart markers
    uint8_t pass;              // kJpegPassMeasure or kJpegPassWrite
    JpegFetchFn fetch;
    JpegBlockCoderFn coder;
    JpegPairCoderFn pairCoder;          // null: pairs of blocks go through `coder` one by one
    JpegPairTransformFn pairTransform;  // null: pairs are transformed one block at a time
    JpegPixelHash* hash;                // when set, each MCU row's pixel rows are folded into it once it is coded
    bool topDown;                       // the rows run top-down, lStride apart (else the bottom-up pixel block)
    JpegBandReader* bands = nullptr;    // set (with topDown): the rows come a band at a time
};

// Has the band reader load the rows of the row of MCUs that starts at image row `first` into the
// source's input stream; false (JPEG_ERR_STREAM added to the status word) when the caller gave
// none.
bool JpegLoadBand(const JpegSource* src, uint64_t first);

// The row fetcher for a pixel format: 8 gray; 16, 24, 32 in either channel order. Null for any
// other bit count.
JpegFetchFn JpegSelectFetcher(int bitCount, bool blueFirst);

// The colour conversion of a colour pixel format (16, 24, 32 bits in either channel order; null
// otherwise): Y = (77 R + 150 G + 29 B + 128) >> 8, Cb = ((128 B - 43 R - 85 G + 128) >> 8) + 128
// and Cr = ((128 R - 107 G - 21 B + 128) >> 8) + 128, both limited to 255.
JpegConvertFn JpegSelectConverter(int bitCount, bool blueFirst);

// Down-samples the first `pixels` columns of a strip's Cb and Cr planes into cbSub and crSub:
// sampling 0 averages 2 x 2 squares, 1 horizontal pairs, the fraction dropped.
void JpegDownsampleStrip(JpegStrip* strip, uint32_t pixels, int sampling);

// Row length of the pixel block.
uint64_t JpegRowBytes(uint64_t width, int bitCount);

// Builds a component's divisors from its quantisation table (row order).
void JpegSetQuant(JpegComponent* c, const uint8_t table[64]);

// The block coder: level shift, forward DCT, quantisation and Huffman coding.
void JpegCodeBlock(JpegScanWriter* w, JpegComponent* c, const uint8_t* samples, ptrdiff_t stride);

// Level shift, forward DCT and quantisation of one 8 x 8 block into q (row order).
void JpegTransformBlock(const JpegComponent* c, const uint8_t* samples, ptrdiff_t stride, int16_t q[64]);

// The Huffman coding of one block's quantised coefficients (row order) into the scan writer. The
// coefficients and the DC difference must stay below 32768 in magnitude (the transform gives at
// most 2048).
void JpegCodeCoefficients(JpegScanWriter* w, JpegComponent* c, const int16_t q[64]);

// The pair coder that transforms both blocks in one pass of 256-bit lanes (built for AVX2 on
// x86-64 only, where JPEG_PAIR_AVX2 is defined: call it only through JpegSelectPairCoder).
void JpegCodeBlockPair(JpegScanWriter* w, JpegComponent* c, const uint8_t* samples, ptrdiff_t stride);

// JpegCodeBlockPair when the build has it and this processor runs AVX2; else null.
JpegPairCoderFn JpegSelectPairCoder();

// The transform half of the pair coder, under the same conditions (JpegSelectPairTransform).
void JpegTransformBlockPair(const JpegComponent* c, const uint8_t* samples, ptrdiff_t stride, int16_t q[2][64]);

// JpegTransformBlockPair when the build has it and this processor runs AVX2; else null.
JpegPairTransformFn JpegSelectPairTransform();

// The high 16 bits of the unsigned 16 x 16-bit products of a and b, lane by lane.
typedef uint16_t JpegWords8 __attribute__((vector_size(16)));
[[gnu::always_inline]] inline JpegWords8 JpegMultiplyHigh(JpegWords8 a, JpegWords8 b)
{
#if defined(__x86_64__) || defined(__i386__)
    typedef short Signed8 __attribute__((vector_size(16)));
    return (JpegWords8)__builtin_ia32_pmulhuw128((Signed8)a, (Signed8)b);
#else
    typedef uint32_t Wide8 __attribute__((vector_size(32)));
    return __builtin_convertvector((__builtin_convertvector(a, Wide8) * __builtin_convertvector(b, Wide8)) >> 16,
                                   JpegWords8);
#endif
}
// Row `row`'s divisor words (8 of them) repeated over the lanes of U.
[[gnu::always_inline]] inline JpegWords8 JpegRowWords(const uint16_t* words, JpegWords8)
{
    JpegWords8 v;
    std::memcpy(&v, words, sizeof v);
    return v;
}
#if defined(__AVX2__)
// The same two helpers over 16 lanes, for a file built for AVX2 (ljpeg/jpeg_block_pair.cpp).
typedef uint16_t JpegWords16 __attribute__((vector_size(32)));
[[gnu::always_inline]] inline JpegWords16 JpegMultiplyHigh(JpegWords16 a, JpegWords16 b)
{
    typedef short Signed16 __attribute__((vector_size(32)));
    return (JpegWords16)__builtin_ia32_pmulhuw256((Signed16)a, (Signed16)b);
}

[[gnu::always_inline]] inline JpegWords16 JpegRowWords(const uint16_t* words, JpegWords16)
{
    const JpegWords8 v = JpegRowWords(words, JpegWords8{});
    return __builtin_shufflevector(v, v, 0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3, 4, 5, 6, 7);
}
#endif

// Quantises coefficients of row `row` of a block (each of magnitude below 16384), eight lanes at
// a time: the lanes of v hold that row of one block, or of two blocks side by side. U is the
// unsigned type of v's width.
template <class U, class S>
[[gnu::always_inline]] inline S JpegQuantiseLanes(const JpegComponent* c, int row, S v)
{
    const U half = JpegRowWords(c->half + 8 * row, U{});
    const U multiplier = JpegRowWords(c->multiplier + 8 * row, U{});
    const U scale = JpegRowWords(c->scale + 8 * row, U{});
    const S sign = v >> 15;
    const U mag = (U)((v ^ sign) - sign);
    const U y = ((mag + half) >> 3) << 4;
    const S q = (S)JpegMultiplyHigh(JpegMultiplyHigh(y, multiplier), scale);
    return (q ^ sign) - sign;
}

// Quantises row `row` (coefficients 8 row .. 8 row + 7) of one block.
[[gnu::always_inline]] inline void JpegQuantiseRow(const JpegComponent* c, int row, const int16_t coef[8],
                                                   int16_t out[8])
{
    typedef int16_t Lanes16 __attribute__((vector_size(16)));
    Lanes16 v;
    std::memcpy(&v, coef, sizeof v);
    const Lanes16 q = JpegQuantiseLanes<JpegWords8>(c, row, v);
    std::memcpy(out, &q, sizeof q);
}

// Runs the whole coding over one pass. Returns the measured size (measuring pass) or the bytes
// written (writing pass); 0 when the pass failed, with the failing steps' bits added to *status.
uint64_t JpegRunPipeline(const JPEGENCDESC* desc, const JpegEncodeParams* params, JpegStream* input, JpegStream* output,
                         uint16_t* status);
