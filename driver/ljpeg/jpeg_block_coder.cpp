// The block coder: level shift, forward DCT (integer Loeffler-Ligtenberg-Moschytz with 13-bit
// constants), quantisation and baseline Huffman coding of one 8 x 8 block.
#include <bit>
#include <cstring>

#include "ljpeg/jpeg_encoder.h"

namespace {

constexpr int kConstBits = 13;
constexpr int kPass1Bits = 2;

typedef uint8_t Bytes16 __attribute__((vector_size(16)));
typedef int16_t Words8 __attribute__((vector_size(16)));
typedef int32_t Dwords4 __attribute__((vector_size(16)));

// Eight 16-bit lanes hold one value of each of eight rows or columns of a block. Every sum and
// difference the transform forms stays within 16 bits (a row pass output is at most 4 x 1024 in
// magnitude, so a column pass sum of eight is at most 32768, reached only by -128 everywhere);
// the products go to 32 bits, two at a time: lane i of the result is a[2 i] k[2 i] +
// a[2 i + 1] k[2 i + 1], exact.
[[gnu::always_inline]] inline Dwords4 MultiplyPairs(Words8 a, Words8 k)
{
#if defined(__x86_64__) || defined(__i386__)
    return __builtin_ia32_pmaddwd128(a, k);
#else
    const Dwords4 even = __builtin_convertvector(__builtin_shufflevector(a, a, 0, 2, 4, 6), Dwords4) *
                         __builtin_convertvector(__builtin_shufflevector(k, k, 0, 2, 4, 6), Dwords4);
    const Dwords4 odd = __builtin_convertvector(__builtin_shufflevector(a, a, 1, 3, 5, 7), Dwords4) *
                        __builtin_convertvector(__builtin_shufflevector(k, k, 1, 3, 5, 7), Dwords4);
    return even + odd;
#endif
}

// Two 32-bit halves (lanes 0-3 and 4-7) back to eight 16-bit lanes; the values fit.
[[gnu::always_inline]] inline Words8 Narrow(Dwords4 low, Dwords4 high)
{
#if defined(__x86_64__) || defined(__i386__)
    return __builtin_ia32_packssdw128(low, high);
#else
    return __builtin_convertvector(__builtin_shufflevector(low, high, 0, 1, 2, 3, 4, 5, 6, 7), Words8);
#endif
}

// a and b interleaved, lanes 0-3 (low) or 4-7 (high) of each: a0 b0 a1 b1 ...
[[gnu::always_inline]] inline Words8 InterleaveLow(Words8 a, Words8 b)
{
    return __builtin_shufflevector(a, b, 0, 8, 1, 9, 2, 10, 3, 11);
}
[[gnu::always_inline]] inline Words8 InterleaveHigh(Words8 a, Words8 b)
{
    return __builtin_shufflevector(a, b, 4, 12, 5, 13, 6, 14, 7, 15);
}

// (x + 2^(n-1)) >> n, the shift arithmetic for negative x.
template <int N>
[[gnu::always_inline]] inline Dwords4 Descale(Dwords4 x)
{
    return (x + (1 << (N - 1))) >> N;
}

// ka a + kb b, lane by lane, descaled by N bits, from a and b interleaved (low and high halves).
template <int N>
[[gnu::always_inline]] inline Words8 Combine2(Words8 low, Words8 high, Words8 k)
{
    return Narrow(Descale<N>(MultiplyPairs(low, k)), Descale<N>(MultiplyPairs(high, k)));
}

// The same for four inputs: pairs (a, b) and (c, d) interleaved, constants k1 for the first
// pair and k2 for the second.
template <int N>
[[gnu::always_inline]] inline Words8 Combine4(const Words8 ab[2], const Words8 cd[2], Words8 k1, Words8 k2)
{
    const Dwords4 low = MultiplyPairs(ab[0], k1) + MultiplyPairs(cd[0], k2);
    const Dwords4 high = MultiplyPairs(ab[1], k1) + MultiplyPairs(cd[1], k2);
    return Narrow(Descale<N>(low), Descale<N>(high));
}

// A pair of 13-bit constants repeated over the eight lanes.
constexpr Words8 Pair(int a, int b)
{
    return Words8{int16_t(a), int16_t(b), int16_t(a), int16_t(b), int16_t(a), int16_t(b), int16_t(a), int16_t(b)};
}

// The 8-point transform of eight rows (or columns) at once: d[k] holds input k of each of them
// in its lanes and receives output k. `Columns` selects the second pass's scaling. Each rotation
// is written as one sum of products per output: for the even part
// d2 = 4433 (t12 + t13) + 6270 t13 and d6 = 4433 (t12 + t13) - 15137 t12; for the odd part,
// with z5 = 9633 (t4 + t5 + t6 + t7),
// d7 = 2446 t4 - 7373 (t4 + t7) - 16069 (t4 + t6) + z5, d5 = 16819 t5 - 20995 (t5 + t6) - 3196 (t5 + t7) + z5,
// d3 = 25172 t6 - 20995 (t5 + t6) - 16069 (t4 + t6) + z5, d1 = 12299 t7 - 7373 (t4 + t7) - 3196 (t5 + t7) + z5,
// each collected into one constant per input.
template <bool Columns>
[[gnu::always_inline]] inline void Transform8(Words8 d[8])
{
    const Words8 t0 = d[0] + d[7], t7 = d[0] - d[7], t1 = d[1] + d[6], t6 = d[1] - d[6];
    const Words8 t2 = d[2] + d[5], t5 = d[2] - d[5], t3 = d[3] + d[4], t4 = d[3] - d[4];

    const Words8 t10 = t0 + t3, t13 = t0 - t3, t11 = t1 + t2, t12 = t1 - t2;
    constexpr int kShift = Columns ? kConstBits + kPass1Bits : kConstBits - kPass1Bits;
    if (Columns) {
        constexpr int16_t kHalf = 1 << (kPass1Bits - 1);
        d[0] = (t10 + t11 + kHalf) >> kPass1Bits;
        d[4] = (t10 - t11 + kHalf) >> kPass1Bits;
    } else {
        d[0] = (t10 + t11) << kPass1Bits;
        d[4] = (t10 - t11) << kPass1Bits;
    }
    const Words8 even[2] = {InterleaveLow(t12, t13), InterleaveHigh(t12, t13)};
    d[2] = Combine2<kShift>(even[0], even[1], Pair(4433, 4433 + 6270));
    d[6] = Combine2<kShift>(even[0], even[1], Pair(4433 - 15137, 4433));

    const Words8 p45[2] = {InterleaveLow(t4, t5), InterleaveHigh(t4, t5)};
    const Words8 p67[2] = {InterleaveLow(t6, t7), InterleaveHigh(t6, t7)};
    d[7] = Combine4<kShift>(p45, p67, Pair(2446 - 7373 - 16069 + 9633, 9633), Pair(-16069 + 9633, -7373 + 9633));
    d[5] = Combine4<kShift>(p45, p67, Pair(9633, 16819 - 20995 - 3196 + 9633), Pair(-20995 + 9633, -3196 + 9633));
    d[3] = Combine4<kShift>(p45, p67, Pair(-16069 + 9633, -20995 + 9633), Pair(25172 - 20995 - 16069 + 9633, 9633));
    d[1] = Combine4<kShift>(p45, p67, Pair(-7373 + 9633, -3196 + 9633), Pair(9633, 12299 - 7373 - 3196 + 9633));
}

// Rows become columns: lane c of r[k] moves to lane k of r[c].
[[gnu::always_inline]] inline void Transpose(Words8 r[8])
{
    Dwords4 a[8];
    for (int i = 0; i < 4; ++i) {
        a[2 * i] = (Dwords4)InterleaveLow(r[2 * i], r[2 * i + 1]);       // rows 2i, 2i+1: columns 0-3
        a[2 * i + 1] = (Dwords4)InterleaveHigh(r[2 * i], r[2 * i + 1]);  // columns 4-7
    }
    typedef int64_t Qwords2 __attribute__((vector_size(16)));
    Qwords2 b[8];
    for (int h = 0; h < 2; ++h) {  // columns 0-3, then 4-7
        const Dwords4 r01 = a[h], r23 = a[2 + h], r45 = a[4 + h], r67 = a[6 + h];
        b[4 * h + 0] = (Qwords2)__builtin_shufflevector(r01, r23, 0, 4, 1, 5);  // columns 4h, 4h+1 of rows 0-3
        b[4 * h + 1] = (Qwords2)__builtin_shufflevector(r01, r23, 2, 6, 3, 7);  // columns 4h+2, 4h+3
        b[4 * h + 2] = (Qwords2)__builtin_shufflevector(r45, r67, 0, 4, 1, 5);  // the same of rows 4-7
        b[4 * h + 3] = (Qwords2)__builtin_shufflevector(r45, r67, 2, 6, 3, 7);
    }
    for (int h = 0; h < 2; ++h) {
        for (int j = 0; j < 2; ++j) {
            const Qwords2 top = b[4 * h + j], bottom = b[4 * h + 2 + j];
            r[4 * h + 2 * j] = (Words8)__builtin_shufflevector(top, bottom, 0, 2);
            r[4 * h + 2 * j + 1] = (Words8)__builtin_shufflevector(top, bottom, 1, 3);
        }
    }
}

// The 8 x 8 samples, level-shifted, as columns: lane r of d[k] is sample k of row r. The rows are
// transposed as bytes (interleaving bytes, then pairs, then quads), which takes fewer steps than
// transposing the widened values.
[[gnu::always_inline]] inline void LoadColumns(const uint8_t* samples, ptrdiff_t stride, Words8 d[8])
{
    // Each row as one 64-bit load into the low half of a vector (filling a zeroed vector in memory
    // instead would reload it before the store has landed).
    typedef uint64_t Halves __attribute__((vector_size(16)));
    Bytes16 row[8];
    for (int r = 0; r < 8; ++r) {
        uint64_t eight;
        std::memcpy(&eight, samples + r * stride, 8);
        row[r] = (Bytes16)Halves{eight, 0};
    }
    Bytes16 pairs[4], quads[4], columns[4];
    for (int i = 0; i < 4; ++i) {
        pairs[i] =
            __builtin_shufflevector(row[2 * i], row[2 * i + 1], 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23);
    }
    for (int i = 0; i < 2; ++i) {
        quads[2 * i] = __builtin_shufflevector(pairs[2 * i], pairs[2 * i + 1], 0, 1, 16, 17, 2, 3, 18, 19, 4, 5, 20, 21,
                                               6, 7, 22, 23);
        quads[2 * i + 1] = __builtin_shufflevector(pairs[2 * i], pairs[2 * i + 1], 8, 9, 24, 25, 10, 11, 26, 27, 12, 13,
                                                   28, 29, 14, 15, 30, 31);
    }
    // quads[0], quads[1]: columns 0-3 and 4-7 of rows 0-3; quads[2], quads[3]: the same of rows 4-7.
    for (int i = 0; i < 2; ++i) {
        columns[2 * i] =
            __builtin_shufflevector(quads[i], quads[i + 2], 0, 1, 2, 3, 16, 17, 18, 19, 4, 5, 6, 7, 20, 21, 22, 23);
        columns[2 * i + 1] = __builtin_shufflevector(quads[i], quads[i + 2], 8, 9, 10, 11, 24, 25, 26, 27, 12, 13, 14,
                                                     15, 28, 29, 30, 31);
    }
    // columns[j] holds columns 2 j and 2 j + 1, eight bytes each.
    for (int j = 0; j < 4; ++j) {
        d[2 * j] =
            __builtin_convertvector(__builtin_shufflevector(columns[j], columns[j], 0, 1, 2, 3, 4, 5, 6, 7), Words8) -
            128;
        d[2 * j + 1] = __builtin_convertvector(
                           __builtin_shufflevector(columns[j], columns[j], 8, 9, 10, 11, 12, 13, 14, 15), Words8) -
                       128;
    }
}

// Forward DCT of a block, level-shifted, rows first, then columns, and the quantisation of each
// coefficient (rounding half away from zero): the quantised block in row order.
[[gnu::always_inline]] inline void TransformAndQuantise(const JpegComponent* c, const uint8_t* samples,
                                                        ptrdiff_t stride, int16_t out[64])
{
    Words8 d[8];
    LoadColumns(samples, stride, d);  // d[k]: sample k of every row
    Transform8<false>(d);
    Transpose(d);  // d[r]: row r's coefficients
    Transform8<true>(d);
    for (int r = 0; r < 8; ++r) {
        int16_t row[8];
        std::memcpy(row, &d[r], sizeof row);
        JpegQuantiseRow(c, r, row, out + 8 * r);
    }
}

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
    TransformAndQuantise(c, samples, stride, q);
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
