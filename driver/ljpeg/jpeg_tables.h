// The fixed tables of the encoder (the example tables of the JPEG standard's Annex K), the
// zig-zag order, quality scaling and Huffman code generation.
#pragma once

#include <cstdint>

// Zig-zag position -> row-order index within an 8 x 8 block.
inline constexpr uint8_t kJpegZigZag[64] = {
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
    41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
    30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63,
};

// Base quantisation tables in row order: 0 luminance (and gray), 1 chrominance.
extern const uint8_t kJpegBaseQuant[2][64];

// A Huffman table as the DHT segment carries it.
struct JpegHuffTable {
    uint8_t tableClass;  // 0 DC, 1 AC
    uint8_t id;
    uint8_t bits[16];  // number of codes of each length 1..16
    const uint8_t* values;
    int valueCount;
};
// DC 0, AC 0, DC 1, AC 1: the order of the DHT segment.
extern const JpegHuffTable kJpegHuffTables[4];

// Codes and lengths of every symbol (length 0: the symbol has no code), and both in one word for
// the coder: code << 8 | length. `shifted` holds the same with room made for the symbol's value
// bits (as many as its low four bits say): code << size << 8 | (length + size), so that the coder
// ORs the value bits in and adds nothing.
struct JpegHuffCodes {
    uint16_t code[256];
    uint8_t length[256];
    uint32_t codeAndLength[256];
    uint64_t shifted[256];
};

// Quantisation table values (row order) for quality 1..100.
void JpegScaleQuant(const uint8_t base[64], int quality, uint8_t out[64]);

// Generates the codes of a table from its BITS and HUFFVAL.
void JpegBuildHuffCodes(const JpegHuffTable& table, JpegHuffCodes* out);
