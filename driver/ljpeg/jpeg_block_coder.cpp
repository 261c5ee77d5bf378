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
    void Put(uint32_t code, int size)
    {
        freeBits -= size;
        if (freeBits >= 0) [[likely]] {
            bits = (bits << size) | code;  // size < 64 here
            return;
        }
        // The buffer overflows: complete it with the high part of the code, emit it, keep the rest.
        const int high = size + freeBits;  // bits that still fit (0..size-1)
        const uint64_t full = high ? (bits << high) | (code >> -freeBits) : bits;
        EmitWord(full);
        freeBits += 64;
        bits = code;  // only the low (size - high) bits matter; the rest are shifted out later
    }

    // A symbol of table `t` (run << 4 | magnitude category of v) followed by v's value bits (the
    // value, minus one when negative).
    void PutValue(const uint32_t* t, int run, int32_t v)
    {
        const int32_t sign = v >> 31;
        const uint32_t mag = static_cast<uint32_t>((v ^ sign) - sign);
        const int size = std::bit_width(mag);
        const uint32_t extra = static_cast<uint32_t>(v + sign) & ((1u << size) - 1);
        const uint32_t entry = t[(run << 4) | size];
        Put(((entry >> 8) << size) | extra, static_cast<int>(entry & 0xFF) + size);
    }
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

// Each coefficient's Huffman value bits, in row order, as one word: the mask of its magnitude's
// bits (2^size - 1) in the low half, the value bits (the value, minus one when negative, cut to
// size bits) in the high half. Done eight coefficients at a time: the mask by smearing the
// magnitude's top bit downwards.
[[gnu::always_inline]] inline void CodeWords(const int16_t q[64], uint32_t words[64])
{
    for (int r = 0; r < 8; ++r) {
        Words8 v;
        std::memcpy(&v, q + 8 * r, sizeof v);
        const Words8 sign = v >> 15;
        JpegWords8 mask = (JpegWords8)((v ^ sign) - sign);
        mask |= mask >> 1;
        mask |= mask >> 2;
        mask |= mask >> 4;
        mask |= mask >> 8;
        const Words8 bits = (v + sign) & (Words8)mask;
        const Words8 low = InterleaveLow((Words8)mask, bits), high = InterleaveHigh((Words8)mask, bits);
        std::memcpy(words + 8 * r, &low, sizeof low);
        std::memcpy(words + 8 * r + 4, &high, sizeof high);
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

    alignas(32) uint32_t words[64];
    CodeWords(q, words);

    BitSink sink{w->bits, w->freeBits, w->buffer + w->used};

    // DC: the difference to the predictor, as a 16-bit value.
    const int16_t diff = static_cast<int16_t>(q[0] - c->dcPredictor);
    c->dcPredictor = q[0];
    sink.PutValue(c->dc->codeAndLength, 0, diff);

    // AC: run/size symbols, ZRL for each 16 zeros before a coefficient, EOB when 63 is zero; each
    // symbol's value bits taken from the words worked out above.
    const uint32_t* ac = c->ac->codeAndLength;
    nonzero &= ~1ull;
    int last = 0;
    while (nonzero) {
        const int k = std::countr_zero(nonzero);
        nonzero &= nonzero - 1;
        int run = k - last - 1;
        while (run >= 16)
            [[unlikely]]
            {
                sink.Put(ac[0xF0] >> 8, static_cast<int>(ac[0xF0] & 0xFF));
                run -= 16;
            }
        const uint32_t word = words[kJpegZigZag[k]];
        const int size = std::bit_width(word & 0xFFFF);
        const uint32_t entry = ac[(run << 4) | size];
        sink.Put(((entry >> 8) << size) | (word >> 16), static_cast<int>(entry & 0xFF) + size);
        last = k;
    }
    if (last != 63) {
        sink.Put(ac[0x00] >> 8, static_cast<int>(ac[0x00] & 0xFF));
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
