// The Huffman coding of quantised blocks (JpegCodeCoefficients) writes exactly the bits of a plain
// symbol-by-symbol coder: the DC difference, run/size symbols with ZRL for every sixteen zeros and
// EOB unless the last coefficient is nonzero, each followed by its value bits, and 0xFF bytes
// followed by 0x00. Blocks follow each other in one writer, so that the DC predictor and the bit
// buffer carry over and codes straddle the buffer's flushes at every offset.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ljpeg/jpeg_encoder.h"

namespace {

// Bits most significant first into bytes, each 0xFF followed by 0x00; the last partial byte kept.
struct PlainBits {
    std::vector<uint8_t> bytes;
    uint32_t partial = 0;
    int partialBits = 0;

    void Put(uint32_t value, int count)
    {
        for (int i = count - 1; i >= 0; --i) {
            partial = partial << 1 | (value >> i & 1);
            if (++partialBits == 8) {
                bytes.push_back(static_cast<uint8_t>(partial));
                if (partial == 0xFF) {
                    bytes.push_back(0);
                }
                partial = 0;
                partialBits = 0;
            }
        }
    }
};

int SizeOf(int v)
{
    int size = 0;
    for (int m = v < 0 ? -v : v; m; m >>= 1) {
        ++size;
    }
    return size;
}

void PutSymbolAndValue(PlainBits* out, const JpegHuffCodes& t, int symbol, int v)
{
    ASSERT_GT(t.length[symbol], 0) << "symbol " << symbol << " has no code";
    out->Put(t.code[symbol], t.length[symbol]);
    const int size = symbol & 15;
    out->Put(static_cast<uint32_t>(v < 0 ? v - 1 : v) & ((1u << size) - 1), size);
}

void PlainCode(PlainBits* out, const JpegHuffCodes& dc, const JpegHuffCodes& ac, int* predictor, const int16_t q[64])
{
    const int diff = q[0] - *predictor;
    *predictor = q[0];
    PutSymbolAndValue(out, dc, SizeOf(diff), diff);
    int run = 0;
    for (int k = 1; k < 64; ++k) {
        const int v = q[kJpegZigZag[k]];
        if (v == 0) {
            ++run;
            continue;
        }
        for (; run >= 16; run -= 16) {
            PutSymbolAndValue(out, ac, 0xF0, 0);
        }
        PutSymbolAndValue(out, ac, run << 4 | SizeOf(v), v);
        run = 0;
    }
    if (run > 0) {
        PutSymbolAndValue(out, ac, 0x00, 0);
    }
}

// A block given by its coefficients in zig-zag order (the rest zero). The DC values stay within
// +-1023, so that every difference has a code.
struct Block {
    const char* name;
    std::vector<int> zigzag;
};

std::vector<Block> Blocks()
{
    std::vector<Block> out = {
        {"all zero", {}},
        {"DC only", {-700}},
        {"last coefficient nonzero, no EOB",
         {3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
          0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1}},
        {"largest values", {1000, 1023, -1023, 1023, -1023}},
        {"every size, both signs",
         {-1000, 1, -1, 3, -3, 7, -7, 15, -15, 31, -31, 63, -63, 127, -127, 255, -255, 511, -511, 1023, -1023}},
    };
    // One nonzero coefficient after runs of 14 to 62 zeros: one ZRL, several, and the run that ends
    // at the last coefficient.
    for (int run : {14, 15, 16, 17, 31, 32, 33, 47, 48, 62}) {
        Block b{"a run of zeros", std::vector<int>(static_cast<size_t>(run) + 2, 0)};
        b.zigzag[0] = run;
        b.zigzag.back() = run % 2 ? -run : run;
        out.push_back(b);
    }
    // Dense and sparse blocks of small and large values.
    uint32_t state = 7;
    auto next = [&] {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    for (int density : {2, 5, 17, 50, 64}) {
        for (int range : {3, 40, 1023}) {
            Block b{"random", std::vector<int>(64, 0)};
            for (int k = 0; k < 64; ++k) {
                if (static_cast<int>(next() % 64) < density) {
                    b.zigzag[k] = static_cast<int>(next() % (2 * range + 1)) - range;
                }
            }
            out.push_back(b);
        }
    }
    return out;
}

TEST(CoefficientCoding, SameBitsAsPlainSymbolCoder)
{
    const std::vector<Block> blocks = Blocks();
    for (int table = 0; table < 2; ++table) {
        JpegHuffCodes dc, ac;
        JpegBuildHuffCodes(kJpegHuffTables[2 * table], &dc);
        JpegBuildHuffCodes(kJpegHuffTables[2 * table + 1], &ac);
        JpegComponent comp{};
        comp.dc = &dc;
        comp.ac = &ac;
        JpegScanWriter w{};
        w.freeBits = 64;
        std::vector<uint8_t> coded;
        PlainBits plain;
        int predictor = 0;
        // Every block after every other one (and after itself), so that each starts at many offsets
        // within the bit buffer.
        for (int round = 0; round < 3; ++round) {
            for (size_t i = 0; i < blocks.size(); ++i) {
                const Block& b = blocks[(i * (round + 1)) % blocks.size()];
                SCOPED_TRACE(std::string(b.name) + ", table " + std::to_string(table) + ", round " +
                             std::to_string(round) + ", block " + std::to_string(i));
                alignas(32) int16_t q[64] = {};
                for (size_t k = 0; k < b.zigzag.size(); ++k) {
                    q[kJpegZigZag[k]] = static_cast<int16_t>(b.zigzag[k]);
                }
                JpegCodeCoefficients(&w, &comp, q);
                PlainCode(&plain, dc, ac, &predictor, q);
                coded.insert(coded.end(), w.buffer, w.buffer + w.used);
                w.used = 0;
                EXPECT_EQ(comp.dcPredictor, predictor);
                // The bytes so far agree up to what the coder still holds in its bit buffer.
                ASSERT_LE(coded.size(), plain.bytes.size());
                ASSERT_TRUE(std::equal(coded.begin(), coded.end(), plain.bytes.begin()));
            }
        }
        // The pending bits complete the bytes.
        int pending = 64 - w.freeBits;
        const uint64_t bits = pending ? w.bits & (~0ull >> (64 - pending)) : 0;
        for (; pending >= 8; pending -= 8) {
            coded.push_back(static_cast<uint8_t>(bits >> (pending - 8)));
            if (coded.back() == 0xFF) {
                coded.push_back(0);
            }
        }
        EXPECT_EQ(coded, plain.bytes);
        ASSERT_EQ(pending, plain.partialBits);
        EXPECT_EQ(static_cast<uint32_t>(bits & ((1u << pending) - 1)), plain.partial);
    }
}

}  // namespace
