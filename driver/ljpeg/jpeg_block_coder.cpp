// The block coder: level shift, forward DCT (integer Loeffler-Ligtenberg-Moschytz with 13-bit
// constants), quantisation and baseline Huffman coding of one 8 x 8 block.
#include <bit>
#include <cstring>

#include "ljpeg/jpeg_encoder.h"

namespace {

constexpr int kConstBits = 13;
constexpr int kPass1Bits = 2;

// Eight 32-bit lanes: one value of each of eight rows or columns of a block.
typedef int32_t Lanes __attribute__((vector_size(32)));
typedef uint8_t Bytes16 __attribute__((vector_size(16)));
typedef int16_t Words8 __attribute__((vector_size(16)));

// (x + 2^(n-1)) >> n, the shift arithmetic for negative x. (A macro: a function returning
// 32-byte vectors would have a different calling convention in the x86-64-v3 copy.)
#define DESCALE(x, n) (((x) + (1 << ((n)-1))) >> (n))

// The 8-point transform of eight rows (or columns) at once: d[k] holds input k of each of them
// in its lanes and receives output k. `Columns` selects the second pass's scaling.
template <bool Columns>
[[gnu::always_inline]] inline void Transform8(Lanes d[8])
{
    const Lanes t0 = d[0] + d[7], t7 = d[0] - d[7], t1 = d[1] + d[6], t6 = d[1] - d[6];
    const Lanes t2 = d[2] + d[5], t5 = d[2] - d[5], t3 = d[3] + d[4], t4 = d[3] - d[4];

    const Lanes t10 = t0 + t3, t13 = t0 - t3, t11 = t1 + t2, t12 = t1 - t2;
    constexpr int kShift = Columns ? kConstBits + kPass1Bits : kConstBits - kPass1Bits;
    if (Columns) {
        d[0] = DESCALE(t10 + t11, kPass1Bits);
        d[4] = DESCALE(t10 - t11, kPass1Bits);
    } else {
        d[0] = (t10 + t11) * (1 << kPass1Bits);
        d[4] = (t10 - t11) * (1 << kPass1Bits);
    }
    const Lanes z1 = (t12 + t13) * 4433;
    d[2] = DESCALE(z1 + t13 * 6270, kShift);
    d[6] = DESCALE(z1 - t12 * 15137, kShift);

    const Lanes o1 = t4 + t7, o2 = t5 + t6, o3 = t4 + t6, o4 = t5 + t7;
    const Lanes z5 = (o3 + o4) * 9633;
    const Lanes m4 = t4 * 2446, m5 = t5 * 16819, m6 = t6 * 25172, m7 = t7 * 12299;
    const Lanes n1 = o1 * -7373, n2 = o2 * -20995, n3 = o3 * -16069 + z5, n4 = o4 * -3196 + z5;
    d[7] = DESCALE(m4 + n1 + n3, kShift);
    d[5] = DESCALE(m5 + n2 + n4, kShift);
    d[3] = DESCALE(m6 + n2 + n3, kShift);
    d[1] = DESCALE(m7 + n1 + n4, kShift);
}

// Rows become columns: lane c of r[k] moves to lane k of r[c].
[[gnu::always_inline]] inline void Transpose(Lanes r[8])
{
    const Lanes t0 = __builtin_shufflevector(r[0], r[1], 0, 8, 1, 9, 4, 12, 5, 13);
    const Lanes t1 = __builtin_shufflevector(r[0], r[1], 2, 10, 3, 11, 6, 14, 7, 15);
    const Lanes t2 = __builtin_shufflevector(r[2], r[3], 0, 8, 1, 9, 4, 12, 5, 13);
    const Lanes t3 = __builtin_shufflevector(r[2], r[3], 2, 10, 3, 11, 6, 14, 7, 15);
    const Lanes t4 = __builtin_shufflevector(r[4], r[5], 0, 8, 1, 9, 4, 12, 5, 13);
    const Lanes t5 = __builtin_shufflevector(r[4], r[5], 2, 10, 3, 11, 6, 14, 7, 15);
    const Lanes t6 = __builtin_shufflevector(r[6], r[7], 0, 8, 1, 9, 4, 12, 5, 13);
    const Lanes t7 = __builtin_shufflevector(r[6], r[7], 2, 10, 3, 11, 6, 14, 7, 15);
    const Lanes u0 = __builtin_shufflevector(t0, t2, 0, 1, 8, 9, 4, 5, 12, 13);
    const Lanes u1 = __builtin_shufflevector(t0, t2, 2, 3, 10, 11, 6, 7, 14, 15);
    const Lanes u2 = __builtin_shufflevector(t1, t3, 0, 1, 8, 9, 4, 5, 12, 13);
    const Lanes u3 = __builtin_shufflevector(t1, t3, 2, 3, 10, 11, 6, 7, 14, 15);
    const Lanes u4 = __builtin_shufflevector(t4, t6, 0, 1, 8, 9, 4, 5, 12, 13);
    const Lanes u5 = __builtin_shufflevector(t4, t6, 2, 3, 10, 11, 6, 7, 14, 15);
    const Lanes u6 = __builtin_shufflevector(t5, t7, 0, 1, 8, 9, 4, 5, 12, 13);
    const Lanes u7 = __builtin_shufflevector(t5, t7, 2, 3, 10, 11, 6, 7, 14, 15);
    r[0] = __builtin_shufflevector(u0, u4, 0, 1, 2, 3, 8, 9, 10, 11);
    r[4] = __builtin_shufflevector(u0, u4, 4, 5, 6, 7, 12, 13, 14, 15);
    r[1] = __builtin_shufflevector(u1, u5, 0, 1, 2, 3, 8, 9, 10, 11);
    r[5] = __builtin_shufflevector(u1, u5, 4, 5, 6, 7, 12, 13, 14, 15);
    r[2] = __builtin_shufflevector(u2, u6, 0, 1, 2, 3, 8, 9, 10, 11);
    r[6] = __builtin_shufflevector(u2, u6, 4, 5, 6, 7, 12, 13, 14, 15);
    r[3] = __builtin_shufflevector(u3, u7, 0, 1, 2, 3, 8, 9, 10, 11);
    r[7] = __builtin_shufflevector(u3, u7, 4, 5, 6, 7, 12, 13, 14, 15);
}

// The 8 x 8 samples, level-shifted, as columns: lane r of d[k] is sample k of row r. The rows are
// transposed as bytes (interleaving bytes, then pairs, then quads), which takes fewer steps than
// transposing the widened values.
[[gnu::always_inline]] inline void LoadColumns(const uint8_t* samples, ptrdiff_t stride, Lanes d[8])
{
    Bytes16 row[8];
    for (int r = 0; r < 8; ++r) {
        row[r] = Bytes16{};
        std::memcpy(&row[r], samples + r * stride, 8);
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
        const Words8 low =
            __builtin_convertvector(__builtin_shufflevector(columns[j], columns[j], 0, 1, 2, 3, 4, 5, 6, 7), Words8);
        const Words8 high = __builtin_convertvector(
            __builtin_shufflevector(columns[j], columns[j], 8, 9, 10, 11, 12, 13, 14, 15), Words8);
        d[2 * j] = __builtin_convertvector(low, Lanes) - 128;
        d[2 * j + 1] = __builtin_convertvector(high, Lanes) - 128;
    }
}

// Forward DCT of a block, level-shifted, rows first, then columns, and the quantisation of each
// coefficient (rounding half away from zero): the quantised block in row order.
[[gnu::always_inline]] inline void TransformAndQuantise(const JpegComponent* c, const uint8_t* samples,
                                                        ptrdiff_t stride, int16_t out[64])
{
    Lanes d[8];
    LoadColumns(samples, stride, d);  // d[k]: sample k of every row
    Transform8<false>(d);
    Transpose(d);  // d[r]: row r's coefficients
    Transform8<true>(d);
    for (int r = 0; r < 8; ++r) {
        int32_t row[8];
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

}  // namespace

void JpegSetQuant(JpegComponent* c, const uint8_t table[64])
{
    for (int i = 0; i < 64; ++i) {
        const uint32_t t = table[i];
        c->half[i] = 4 * t;
        c->reciprocal[i] = static_cast<uint32_t>(((1u << 20) + t - 1) / t);
    }
}

JPEG_VECTOR_CLONES void JpegCodeBlock(JpegScanWriter* w, JpegComponent* c, const uint8_t* samples, ptrdiff_t stride)
{
    alignas(32) int16_t q[64];
    TransformAndQuantise(c, samples, stride, q);
    // Which coefficients are nonzero, one bit each in row order: a byte per coefficient, eight
    // bytes of 0 or 1 gathered into one by a multiplication (x86-64 is little-endian: byte i of
    // `eight` is flag 8 j + i); then each byte's bits moved to their zig-zag positions.
    alignas(32) uint8_t flags[64];
    for (int k = 0; k < 64; ++k) {
        flags[k] = q[k] != 0;
    }
    uint64_t nonzero = 0;
    for (int j = 0; j < 8; ++j) {
        uint64_t eight;
        std::memcpy(&eight, flags + 8 * j, 8);
        nonzero |= kZigZagBits.byByte[j][(eight * 0x0102040810204080ull) >> 56];
    }

    BitSink sink{w->bits, w->freeBits, w->buffer + w->used};

    // DC: the difference to the predictor, as a 16-bit value.
    const int16_t diff = static_cast<int16_t>(q[0] - c->dcPredictor);
    c->dcPredictor = q[0];
    sink.PutValue(c->dc->codeAndLength, 0, diff);

    // AC: run/size symbols, ZRL for each 16 zeros before a coefficient, EOB when 63 is zero.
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
        sink.PutValue(ac, run, q[kJpegZigZag[k]]);
        last = k;
    }
    if (last != 63) {
        sink.Put(ac[0x00] >> 8, static_cast<int>(ac[0x00] & 0xFF));
    }
    w->bits = sink.bits;
    w->freeBits = sink.freeBits;
    w->used = static_cast<int>(sink.out - w->buffer);
}
