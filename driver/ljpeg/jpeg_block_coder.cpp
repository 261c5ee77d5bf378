// The block coder: level shift, forward DCT, quantisation (ljpeg/jpeg_dct_lanes.h) and baseline
// Huffman coding of one 8 x 8 block.
#include <bit>
#include <cstring>

#include "ljpeg/jpeg_dct_lanes.h"
#include "ljpeg/jpeg_encoder.h"

namespace {

// The scan writer's bit buffer and output position, held in locals while one block is coded (the
// writer's byte buffer may alias anything, so stores into it would otherwise reload the state).
struct BitSink {
    uint64_t bits;  // pending bits, in the low end
    int freeBits;   // room left in `bits`
    uint8_t* out;

    // Appends the bytes of a full 64-bit buffer, each 0xFF followed by 0x00.
    void EmitWord(uint64_t word)
    {
        const uint64_t inv = ~word;
        if (((inv - 0x0101010101010101ull) & ~inv & 0x8080808080808080ull) == 0) {
            const uint64_t be = __builtin_bswap64(word);  // x86-64 is little-endian
            std::memcpy(out, &be, 8);
            out += 8;
            return;
        }
        for (int i = 0; i < 8; ++i) {
            const uint8_t b = static_cast<uint8_t>(word >> (56 - 8 * i));
            *out++ = b;
            if (b == 0xFF) {
                *out++ = 0x00;
            }
        }
    }

    // Appends `size` (1..32) bits.
    void Put(uint64_t code, int size)
    {
        if (size <= freeBits) [[likely]] {
            freeBits -= size;
            bits = (bits << size) | code;  // size < 64 here
            return;
        }
        // The buffer overflows: complete it with the high part of the code, emit it, keep the rest.
        const int rest = size - freeBits;  // bits that do not fit (1..size)
        const uint64_t full = freeBits ? (bits << freeBits) | (code >> rest) : bits;
        EmitWord(full);
        freeBits = 64 - rest;
        bits = code;  // only the low `rest` bits matter; the rest are shifted out later
    }

    // A symbol's entry of JpegHuffCodes::shifted followed by `extra`, the symbol's value bits.
    void PutSymbol(uint64_t entry, uint32_t extra) { Put((entry >> 8) | extra, static_cast<int>(entry & 0xFF)); }
};

// Moves the bits of a row-order mask of the 64 coefficients to their zig-zag positions, a byte at a
// time: entry [j][b] holds the zig-zag bits of coefficients 8 j + i for each bit i set in b.
struct ZigZagBits {
    uint64_t byByte[8][256];
};

constexpr ZigZagBits MakeZigZagBits()
{
    uint8_t position[64] = {};  // row-order index -> zig-zag position
    for (int k = 0; k < 64; ++k) {
        position[kJpegZigZag[k]] = static_cast<uint8_t>(k);
    }
    ZigZagBits t{};
    for (int j = 0; j < 8; ++j) {
        for (int b = 0; b < 256; ++b) {
            uint64_t bits = 0;
            for (int i = 0; i < 8; ++i) {
                if (b >> i & 1) {
                    bits |= 1ull << position[8 * j + i];
                }
            }
            t.byByte[j][b] = bits;
        }
    }
    return t;
}

constexpr ZigZagBits kZigZagBits = MakeZigZagBits();

// Bit i of the result is set when coefficient i of the sixteen (two rows) is nonzero.
[[gnu::always_inline]] inline uint32_t NonzeroBitsOfTwoRows(const int16_t* q)
{
#if defined(__x86_64__) || defined(__i386__)
    typedef char Chars16 __attribute__((vector_size(16)));
    Words8 a, b;
    std::memcpy(&a, q, sizeof a);
    std::memcpy(&b, q + 8, sizeof b);
    // Lanes of -1 where zero, packed to bytes; the bytes' top bits gathered and inverted.
    const Chars16 zero = (Chars16)__builtin_ia32_packsswb128(a == 0, b == 0);
    return ~static_cast<uint32_t>(__builtin_ia32_pmovmskb128(zero)) & 0xFFFF;
#else
    uint32_t bits = 0;
    for (int i = 0; i < 16; ++i) {
        bits |= static_cast<uint32_t>(q[i] != 0) << i;
    }
    return bits;
#endif
}

// Each coefficient's magnitude category as a mask (2^size - 1) and its value bits (the value,
// minus one when negative, cut to size bits), in row order. Done sixteen coefficients at a time:
// the mask by smearing the magnitude's top bit downwards.
[[gnu::always_inline]] inline void ValueBits(const int16_t q[64], uint16_t masks[64], uint16_t values[64])
{
    typedef int16_t Words16 __attribute__((vector_size(32)));
    typedef uint16_t UWords16 __attribute__((vector_size(32)));
    for (int i = 0; i < 64; i += 16) {
        Words16 v;
        std::memcpy(&v, q + i, sizeof v);
        const Words16 sign = v >> 15;
        UWords16 mask = (UWords16)((v ^ sign) - sign);
        mask |= mask >> 1;
        mask |= mask >> 2;
        mask |= mask >> 4;
        mask |= mask >> 8;
        const Words16 bits = (v + sign) & (Words16)mask;
        std::memcpy(masks + i, &mask, sizeof mask);
        std::memcpy(values + i, &bits, sizeof bits);
    }
}

// The Huffman coding of a quantised block.
[[gnu::always_inline]] inline void CodeQuantised(JpegScanWriter* w, JpegComponent* c, const int16_t q[64])
{
    // Which coefficients are nonzero, one bit each in row order, eight rows' bits at a time; then
    // each row's byte of bits moved to their zig-zag positions.
    uint64_t nonzero = 0;
    for (int j = 0; j < 8; j += 2) {
        const uint32_t two = NonzeroBitsOfTwoRows(q + 8 * j);
        nonzero |= kZigZagBits.byByte[j][two & 0xFF] | kZigZagBits.byByte[j + 1][two >> 8];
    }

    alignas(32) uint16_t masks[64];
    alignas(32) uint16_t values[64];
    ValueBits(q, masks, values);

    BitSink sink{w->bits, w->freeBits, w->buffer + w->used};

    // DC: the difference to the predictor, as a 16-bit value.
    const int32_t diff = static_cast<int16_t>(q[0] - c->dcPredictor);
    c->dcPredictor = q[0];
    const int32_t sign = diff >> 31;
    const int dcSize = std::bit_width(static_cast<uint32_t>((diff ^ sign) - sign));
    sink.PutSymbol(c->dc->shifted[dcSize], static_cast<uint32_t>(diff + sign) & ((1u << dcSize) - 1));

    // AC: run/size symbols, ZRL for each 16 zeros before a coefficient, EOB when 63 is zero. The
    // map is shifted past each coded coefficient, so that its lowest bit counts the next run;
    // each symbol's value bits and size come from the masks and values worked out above.
    // The symbol's table entry is found from the mask's leading zeros: (run << 4) | size is
    // (run << 4) + 32 - leading zeros, the 32 added to the table's start.
    const uint64_t* ac = c->ac->shifted;
    const uint64_t* acPast32 = ac + 32;
    const uint8_t* order = kJpegZigZag + 1;  // the zig-zag order from the position after the last coded
    uint64_t rest = nonzero >> 1;            // bit i: the coefficient at order[i]
    while (rest) {
        uint64_t run = static_cast<uint64_t>(std::countr_zero(rest));
        rest = (rest >> run) >> 1;
        const unsigned z = order[run];
        order += run + 1;
        while (run >= 16)
            [[unlikely]]
            {
                sink.PutSymbol(ac[0xF0], 0);
                run -= 16;
            }
        const int zeros = std::countl_zero(static_cast<uint32_t>(masks[z]));
        sink.PutSymbol(acPast32[static_cast<ptrdiff_t>(run << 4) - zeros], values[z]);
    }
    if (order != kJpegZigZag + 64) {
        sink.PutSymbol(ac[0x00], 0);
    }
    w->bits = sink.bits;
    w->freeBits = sink.freeBits;
    w->used = static_cast<int>(sink.out - w->buffer);
}

}  // namespace

void JpegSetQuant(JpegComponent* c, const uint8_t table[64])
{
    for (int i = 0; i < 64; ++i) {
        const uint32_t t = table[i] ? table[i] : 1;
        const int bits = std::bit_width(t - 1);  // ceil(log2 t)
        c->half[i] = static_cast<uint16_t>(4 * t);
        c->multiplier[i] = static_cast<uint16_t>(((1u << (13 + bits)) + t - 1) / t);
        c->scale[i] = static_cast<uint16_t>(1u << (15 - bits));
    }
}

JPEG_VECTOR_CLONES void JpegCodeBlock(JpegScanWriter* w, JpegComponent* c, const uint8_t* samples, ptrdiff_t stride)
{
    alignas(32) int16_t q[64];
    int16_t* const out[1] = {q};
    TransformAndQuantise<Words8>(c, samples, stride, out);
    CodeQuantised(w, c, q);
}

JPEG_VECTOR_CLONES void JpegTransformBlock(const JpegComponent* c, const uint8_t* samples, ptrdiff_t stride,
                                           int16_t q[64])
{
    int16_t* const out[1] = {q};
    TransformAndQuantise<Words8>(c, samples, stride, out);
}

JPEG_VECTOR_CLONES void JpegCodeCoefficients(JpegScanWriter* w, JpegComponent* c, const int16_t q[64])
{
    CodeQuantised(w, c, q);
}

// The pair functions where the build has them (x86-64), picked only when this processor runs AVX2.
#if defined(JPEG_PAIR_AVX2)
static bool PairsRun() { return __builtin_cpu_supports("avx2"); }
static constexpr JpegPairCoderFn kPairCoder = JpegCodeBlockPair;
static constexpr JpegPairTransformFn kPairTransform = JpegTransformBlockPair;
#else
static bool PairsRun() { return false; }
static constexpr JpegPairCoderFn kPairCoder = nullptr;
static constexpr JpegPairTransformFn kPairTransform = nullptr;
#endif

JpegPairCoderFn JpegSelectPairCoder() { return PairsRun() ? kPairCoder : nullptr; }

JpegPairTransformFn JpegSelectPairTransform() { return PairsRun() ? kPairTransform : nullptr; }
