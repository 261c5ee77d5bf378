// The forward DCT (integer Loeffler-Ligtenberg-Moschytz with 13-bit constants) and quantisation of
// 8 x 8 blocks in 16-bit lanes, written once for two widths: one block in 128-bit vectors, and two
// blocks side by side in 256-bit vectors, one block in each 128-bit half, so that every step stays
// within its half. Included by the block coders only. Everything here has internal linkage: each
// file that includes it is built for its own instruction set, and its copy must stay its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "ljpeg/jpeg_encoder.h"

namespace {

constexpr int kConstBits = 13;
constexpr int kPass1Bits = 2;

typedef uint8_t Bytes16 __attribute__((vector_size(16)));
typedef int16_t Words8 __attribute__((vector_size(16)));
typedef int32_t Dwords4 __attribute__((vector_size(16)));
typedef int64_t Qwords2 __attribute__((vector_size(16)));
typedef uint8_t Bytes32 __attribute__((vector_size(32)));
typedef int16_t Words16 __attribute__((vector_size(32)));
typedef int32_t Dwords8 __attribute__((vector_size(32)));
typedef int64_t Qwords4 __attribute__((vector_size(32)));

// The vector types of one width, by its 16-bit type.
template <class W>
struct Lanes;
template <>
struct Lanes<Words8> {
    typedef Bytes16 Bytes;
    typedef Dwords4 Dwords;
    typedef Qwords2 Qwords;
    typedef JpegWords8 Unsigned;
    static constexpr int kBlocks = 1;
};
#if defined(__AVX2__)
template <>
struct Lanes<Words16> {
    typedef Bytes32 Bytes;
    typedef Dwords8 Dwords;
    typedef Qwords4 Qwords;
    typedef JpegWords16 Unsigned;
    static constexpr int kBlocks = 2;
};
#endif

// Lane i of the result is a[2 i] k[2 i] + a[2 i + 1] k[2 i + 1], in 32 bits, exact.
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

// 32-bit lanes back to 16 bits, the low half's lanes before the high half's within each 128
// bits; the values fit.
[[gnu::always_inline]] inline Words8 Narrow(Dwords4 low, Dwords4 high)
{
#if defined(__x86_64__) || defined(__i386__)
    return __builtin_ia32_packssdw128(low, high);
#else
    return __builtin_convertvector(__builtin_shufflevector(low, high, 0, 1, 2, 3, 4, 5, 6, 7), Words8);
#endif
}

// a and b interleaved within each 128 bits, from the low (lanes 0-3) or high (4-7) 16-bit lanes
// of each: a0 b0 a1 b1 ...
[[gnu::always_inline]] inline Words8 InterleaveLow(Words8 a, Words8 b)
{
    return __builtin_shufflevector(a, b, 0, 8, 1, 9, 2, 10, 3, 11);
}
[[gnu::always_inline]] inline Words8 InterleaveHigh(Words8 a, Words8 b)
{
    return __builtin_shufflevector(a, b, 4, 12, 5, 13, 6, 14, 7, 15);
}

// The same for bytes, 32-bit and 64-bit lanes.
[[gnu::always_inline]] inline Bytes16 InterleaveLow(Bytes16 a, Bytes16 b)
{
    return __builtin_shufflevector(a, b, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23);
}
[[gnu::always_inline]] inline Bytes16 InterleaveHigh(Bytes16 a, Bytes16 b)
{
    return __builtin_shufflevector(a, b, 8, 24, 9, 25, 10, 26, 11, 27, 12, 28, 13, 29, 14, 30, 15, 31);
}
[[gnu::always_inline]] inline Dwords4 InterleaveLow(Dwords4 a, Dwords4 b)
{
    return __builtin_shufflevector(a, b, 0, 4, 1, 5);
}
[[gnu::always_inline]] inline Dwords4 InterleaveHigh(Dwords4 a, Dwords4 b)
{
    return __builtin_shufflevector(a, b, 2, 6, 3, 7);
}
[[gnu::always_inline]] inline Qwords2 InterleaveLow(Qwords2 a, Qwords2 b)
{
    return __builtin_shufflevector(a, b, 0, 2);
}
[[gnu::always_inline]] inline Qwords2 InterleaveHigh(Qwords2 a, Qwords2 b)
{
    return __builtin_shufflevector(a, b, 1, 3);
}

#if defined(__AVX2__)
// The 256-bit forms, for a file built for AVX2 (ljpeg/jpeg_block_pair.cpp): each works within the
// two 128-bit halves as the 128-bit form does within its one.
[[gnu::always_inline]] inline Dwords8 MultiplyPairs(Words16 a, Words16 k) { return __builtin_ia32_pmaddwd256(a, k); }
[[gnu::always_inline]] inline Words16 Narrow(Dwords8 low, Dwords8 high)
{
    return __builtin_ia32_packssdw256(low, high);
}
[[gnu::always_inline]] inline Words16 InterleaveLow(Words16 a, Words16 b)
{
    return __builtin_shufflevector(a, b, 0, 16, 1, 17, 2, 18, 3, 19, 8, 24, 9, 25, 10, 26, 11, 27);
}
[[gnu::always_inline]] inline Words16 InterleaveHigh(Words16 a, Words16 b)
{
    return __builtin_shufflevector(a, b, 4, 20, 5, 21, 6, 22, 7, 23, 12, 28, 13, 29, 14, 30, 15, 31);
}
[[gnu::always_inline]] inline Bytes32 InterleaveLow(Bytes32 a, Bytes32 b)
{
    return __builtin_shufflevector(a, b, 0, 32, 1, 33, 2, 34, 3, 35, 4, 36, 5, 37, 6, 38, 7, 39, 16, 48, 17, 49, 18, 50,
                                   19, 51, 20, 52, 21, 53, 22, 54, 23, 55);
}
[[gnu::always_inline]] inline Bytes32 InterleaveHigh(Bytes32 a, Bytes32 b)
{
    return __builtin_shufflevector(a, b, 8, 40, 9, 41, 10, 42, 11, 43, 12, 44, 13, 45, 14, 46, 15, 47, 24, 56, 25, 57,
                                   26, 58, 27, 59, 28, 60, 29, 61, 30, 62, 31, 63);
}
[[gnu::always_inline]] inline Dwords8 InterleaveLow(Dwords8 a, Dwords8 b)
{
    return __builtin_shufflevector(a, b, 0, 8, 1, 9, 4, 12, 5, 13);
}
[[gnu::always_inline]] inline Dwords8 InterleaveHigh(Dwords8 a, Dwords8 b)
{
    return __builtin_shufflevector(a, b, 2, 10, 3, 11, 6, 14, 7, 15);
}
[[gnu::always_inline]] inline Qwords4 InterleaveLow(Qwords4 a, Qwords4 b)
{
    return __builtin_shufflevector(a, b, 0, 4, 2, 6);
}
[[gnu::always_inline]] inline Qwords4 InterleaveHigh(Qwords4 a, Qwords4 b)
{
    return __builtin_shufflevector(a, b, 1, 5, 3, 7);
}
[[gnu::always_inline]] inline Words16 PairOf(int a, int b, Words16)
{
    const int16_t x = static_cast<int16_t>(a), y = static_cast<int16_t>(b);
    return Words16{x, y, x, y, x, y, x, y, x, y, x, y, x, y, x, y};
}
[[gnu::always_inline]] inline Bytes32 LoadRow(const uint8_t* samples, Bytes32)
{
    typedef uint64_t Quarters __attribute__((vector_size(32)));
    uint64_t first, second;
    std::memcpy(&first, samples, 8);
    std::memcpy(&second, samples + 8, 8);
    return (Bytes32)Quarters{first, 0, second, 0};
}
#endif

// (x + 2^(n-1)) >> n, the shift arithmetic for negative x.
template <int N, class D>
[[gnu::always_inline]] inline D Descale(D x)
{
    return (x + (1 << (N - 1))) >> N;
}

// ka a + kb b, lane by lane, descaled by N bits, from a and b interleaved (low and high halves).
template <int N, class W>
[[gnu::always_inline]] inline W Combine2(W low, W high, W k)
{
    return Narrow(Descale<N>(MultiplyPairs(low, k)), Descale<N>(MultiplyPairs(high, k)));
}

// The same for four inputs: pairs (a, b) and (c, d) interleaved, constants k1 for the first
// pair and k2 for the second.
template <int N, class W>
[[gnu::always_inline]] inline W Combine4(const W ab[2], const W cd[2], W k1, W k2)
{
    const auto low = MultiplyPairs(ab[0], k1) + MultiplyPairs(cd[0], k2);
    const auto high = MultiplyPairs(ab[1], k1) + MultiplyPairs(cd[1], k2);
    return Narrow(Descale<N>(low), Descale<N>(high));
}

// A pair of 13-bit constants repeated over the lanes.
[[gnu::always_inline]] inline Words8 PairOf(int a, int b, Words8)
{
    const int16_t x = static_cast<int16_t>(a), y = static_cast<int16_t>(b);
    return Words8{x, y, x, y, x, y, x, y};
}
template <class W>
[[gnu::always_inline]] inline W Pair(int a, int b)
{
    return PairOf(a, b, W{});
}

// The 8-point transform of eight rows (or columns) at once: d[k] holds input k of each of them
// in its lanes and receives output k. `Columns` selects the second pass's scaling. Each rotation
// is written as one sum of products per output: for the even part
// d2 = 4433 (t12 + t13) + 6270 t13 and d6 = 4433 (t12 + t13) - 15137 t12; for the odd part,
// with z5 = 9633 (t4 + t5 + t6 + t7),
// d7 = 2446 t4 - 7373 (t4 + t7) - 16069 (t4 + t6) + z5, d5 = 16819 t5 - 20995 (t5 + t6) - 3196 (t5 + t7) + z5,
// d3 = 25172 t6 - 20995 (t5 + t6) - 16069 (t4 + t6) + z5, d1 = 12299 t7 - 7373 (t4 + t7) - 3196 (t5 + t7) + z5,
// each collected into one constant per input. Every sum and difference stays within 16 bits (a
// row pass output is at most 4 x 1024 in magnitude, so a column pass sum of eight is at most
// 32768, reached only by -128 everywhere); the products go to 32 bits.
template <bool Columns, class W>
[[gnu::always_inline]] inline void Transform8(W d[8])
{
    const W t0 = d[0] + d[7], t7 = d[0] - d[7], t1 = d[1] + d[6], t6 = d[1] - d[6];
    const W t2 = d[2] + d[5], t5 = d[2] - d[5], t3 = d[3] + d[4], t4 = d[3] - d[4];

    const W t10 = t0 + t3, t13 = t0 - t3, t11 = t1 + t2, t12 = t1 - t2;
    constexpr int kShift = Columns ? kConstBits + kPass1Bits : kConstBits - kPass1Bits;
    if (Columns) {
        constexpr int16_t kHalf = 1 << (kPass1Bits - 1);
        d[0] = (t10 + t11 + kHalf) >> kPass1Bits;
        d[4] = (t10 - t11 + kHalf) >> kPass1Bits;
    } else {
        d[0] = (t10 + t11) << kPass1Bits;
        d[4] = (t10 - t11) << kPass1Bits;
    }
    const W even[2] = {InterleaveLow(t12, t13), InterleaveHigh(t12, t13)};
    d[2] = Combine2<kShift>(even[0], even[1], Pair<W>(4433, 4433 + 6270));
    d[6] = Combine2<kShift>(even[0], even[1], Pair<W>(4433 - 15137, 4433));

    const W p45[2] = {InterleaveLow(t4, t5), InterleaveHigh(t4, t5)};
    const W p67[2] = {InterleaveLow(t6, t7), InterleaveHigh(t6, t7)};
    d[7] = Combine4<kShift>(p45, p67, Pair<W>(2446 - 7373 - 16069 + 9633, 9633), Pair<W>(-16069 + 9633, -7373 + 9633));
    d[5] = Combine4<kShift>(p45, p67, Pair<W>(9633, 16819 - 20995 - 3196 + 9633), Pair<W>(-20995 + 9633, -3196 + 9633));
    d[3] =
        Combine4<kShift>(p45, p67, Pair<W>(-16069 + 9633, -20995 + 9633), Pair<W>(25172 - 20995 - 16069 + 9633, 9633));
    d[1] = Combine4<kShift>(p45, p67, Pair<W>(-7373 + 9633, -3196 + 9633), Pair<W>(9633, 12299 - 7373 - 3196 + 9633));
}

// Rows become columns, in each block: lane c of r[k] moves to lane k of r[c].
template <class W>
[[gnu::always_inline]] inline void Transpose(W r[8])
{
    typedef typename Lanes<W>::Dwords D;
    typedef typename Lanes<W>::Qwords Q;
    D a[8];
    for (int i = 0; i < 4; ++i) {
        a[2 * i] = (D)InterleaveLow(r[2 * i], r[2 * i + 1]);       // rows 2i, 2i+1: columns 0-3
        a[2 * i + 1] = (D)InterleaveHigh(r[2 * i], r[2 * i + 1]);  // columns 4-7
    }
    Q b[8];
    for (int h = 0; h < 2; ++h) {  // columns 0-3, then 4-7
        const D r01 = a[h], r23 = a[2 + h], r45 = a[4 + h], r67 = a[6 + h];
        b[4 * h + 0] = (Q)InterleaveLow(r01, r23);   // columns 4h, 4h+1 of rows 0-3
        b[4 * h + 1] = (Q)InterleaveHigh(r01, r23);  // columns 4h+2, 4h+3
        b[4 * h + 2] = (Q)InterleaveLow(r45, r67);   // the same of rows 4-7
        b[4 * h + 3] = (Q)InterleaveHigh(r45, r67);
    }
    for (int h = 0; h < 2; ++h) {
        for (int j = 0; j < 2; ++j) {
            const Q top = b[4 * h + j], bottom = b[4 * h + 2 + j];
            r[4 * h + 2 * j] = (W)InterleaveLow(top, bottom);
            r[4 * h + 2 * j + 1] = (W)InterleaveHigh(top, bottom);
        }
    }
}

// One row of eight samples of each block into the low 64 bits of its 128 (each as one 64-bit load:
// filling a zeroed vector in memory instead would reload it before the store has landed). The
// second block's row starts 8 samples on.
[[gnu::always_inline]] inline Bytes16 LoadRow(const uint8_t* samples, Bytes16)
{
    typedef uint64_t Halves __attribute__((vector_size(16)));
    uint64_t eight;
    std::memcpy(&eight, samples, 8);
    return (Bytes16)Halves{eight, 0};
}

// The 8 x 8 samples of each block, level-shifted, as columns: lane r of d[k] is sample k of row r.
// The rows are transposed as bytes (interleaving bytes, then pairs, then quads), which takes fewer
// steps than transposing the widened values.
template <class W>
[[gnu::always_inline]] inline void LoadColumns(const uint8_t* samples, ptrdiff_t stride, W d[8])
{
    typedef typename Lanes<W>::Bytes B;
    typedef typename Lanes<W>::Dwords D;
    B row[8];
    for (int r = 0; r < 8; ++r) {
        row[r] = LoadRow(samples + r * stride, B{});
    }
    B pairs[4], quads[4], columns[4];
    for (int i = 0; i < 4; ++i) {
        pairs[i] = InterleaveLow(row[2 * i], row[2 * i + 1]);
    }
    for (int i = 0; i < 2; ++i) {
        quads[2 * i] = (B)InterleaveLow((W)pairs[2 * i], (W)pairs[2 * i + 1]);
        quads[2 * i + 1] = (B)InterleaveHigh((W)pairs[2 * i], (W)pairs[2 * i + 1]);
    }
    // quads[0], quads[1]: columns 0-3 and 4-7 of rows 0-3; quads[2], quads[3]: the same of rows 4-7.
    for (int i = 0; i < 2; ++i) {
        columns[2 * i] = (B)InterleaveLow((D)quads[i], (D)quads[i + 2]);
        columns[2 * i + 1] = (B)InterleaveHigh((D)quads[i], (D)quads[i + 2]);
    }
    // columns[j] holds columns 2 j and 2 j + 1, eight bytes each, widened by interleaving zeros.
    for (int j = 0; j < 4; ++j) {
        d[2 * j] = (W)InterleaveLow(columns[j], B{}) - 128;
        d[2 * j + 1] = (W)InterleaveHigh(columns[j], B{}) - 128;
    }
}

// Forward DCT of each block, level-shifted, rows first, then columns, and the quantisation of
// each coefficient (rounding half away from zero): out[b] receives block b's quantised
// coefficients in row order. Block b's samples start 8 b samples on.
template <class W>
[[gnu::always_inline]] inline void TransformAndQuantise(const JpegComponent* c, const uint8_t* samples,
                                                        ptrdiff_t stride, int16_t* const out[])
{
    W d[8];
    LoadColumns(samples, stride, d);  // d[k]: sample k of every row
    Transform8<false>(d);
    Transpose(d);  // d[r]: row r's coefficients
    Transform8<true>(d);
    for (int r = 0; r < 8; ++r) {
        const W q = JpegQuantiseLanes<typename Lanes<W>::Unsigned>(c, r, d[r]);
        for (int b = 0; b < Lanes<W>::kBlocks; ++b) {
            std::memcpy(out[b] + 8 * r, reinterpret_cast<const char*>(&q) + 16 * b, 16);
        }
    }
}

}  // namespace
