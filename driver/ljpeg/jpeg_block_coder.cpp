// The block coder: level shift, forward DCT (integer Loeffler-Ligtenberg-Moschytz with 13-bit
// constants), quantisation and baseline Huffman coding of one 8 x 8 block.
#include <bit>
#include <cstring>
#include <utility>

#include "ljpeg/jpeg_encoder.h"

namespace {

constexpr int kConstBits = 13;
constexpr int kPass1Bits = 2;

// (x + 2^(n-1)) >> n, the shift arithmetic for negative x.
constexpr int32_t Descale(int32_t x, int n) { return (x + (1 << (n - 1))) >> n; }

// One 8-point transform over eight values `step` apart; `Columns` selects the second pass's scaling.
template <bool Columns>
inline void Transform8(int32_t* d, int step)
{
    const int32_t x0 = d[0 * step], x1 = d[1 * step], x2 = d[2 * step], x3 = d[3 * step];
    const int32_t x4 = d[4 * step], x5 = d[5 * step], x6 = d[6 * step], x7 = d[7 * step];
    const int32_t t0 = x0 + x7, t7 = x0 - x7, t1 = x1 + x6, t6 = x1 - x6;
    const int32_t t2 = x2 + x5, t5 = x2 - x5, t3 = x3 + x4, t4 = x3 - x4;

    const int32_t t10 = t0 + t3, t13 = t0 - t3, t11 = t1 + t2, t12 = t1 - t2;
    constexpr int kShift = Columns ? kConstBits + kPass1Bits : kConstBits - kPass1Bits;
    if (Columns) {
        d[0 * step] = Descale(t10 + t11, kPass1Bits);
        d[4 * step] = Descale(t10 - t11, kPass1Bits);
    } else {
        d[0 * step] = (t10 + t11) * (1 << kPass1Bits);
        d[4 * step] = (t10 - t11) * (1 << kPass1Bits);
    }
    const int32_t z1 = (t12 + t13) * 4433;
    d[2 * step] = Descale(z1 + t13 * 6270, kShift);
    d[6 * step] = Descale(z1 - t12 * 15137, kShift);

    const int32_t o1 = t4 + t7, o2 = t5 + t6, o3 = t4 + t6, o4 = t5 + t7;
    const int32_t z5 = (o3 + o4) * 9633;
    const int32_t m4 = t4 * 2446, m5 = t5 * 16819, m6 = t6 * 25172, m7 = t7 * 12299;
    const int32_t n1 = o1 * -7373, n2 = o2 * -20995, n3 = o3 * -16069 + z5, n4 = o4 * -3196 + z5;
    d[7 * step] = Descale(m4 + n1 + n3, kShift);
    d[5 * step] = Descale(m5 + n2 + n4, kShift);
    d[3 * step] = Descale(m6 + n2 + n3, kShift);
    d[1 * step] = Descale(m7 + n1 + n4, kShift);
}

// Appends the bytes of a full 64-bit buffer, each 0xFF followed by 0x00.
inline void EmitWord(JpegScanWriter* w, uint64_t word)
{
    uint8_t* out = w->buffer + w->used;
    const uint64_t inv = ~word;
    if (((inv - 0x0101010101010101ull) & ~inv & 0x8080808080808080ull) == 0) {
        for (int i = 0; i < 8; ++i) {
            out[i] = static_cast<uint8_t>(word >> (56 - 8 * i));
        }
        w->used += 8;
        return;
    }
    int n = 0;
    for (int i = 0; i < 8; ++i) {
        uint8_t b = static_cast<uint8_t>(word >> (56 - 8 * i));
        out[n++] = b;
        if (b == 0xFF) {
            out[n++] = 0x00;
        }
    }
    w->used += n;
}

// Appends `size` (1..32) bits.
inline void PutBits(JpegScanWriter* w, uint32_t code, int size)
{
    w->freeBits -= size;
    if (w->freeBits >= 0) {
        w->bits = (w->bits << size) | code;  // size < 64 here
        return;
    }
    // The buffer overflows: complete it with the high part of the code, emit it, keep the rest.
    const int high = size + w->freeBits;  // bits that still fit (0..size-1)
    uint64_t full = high ? (w->bits << high) | (code >> -w->freeBits) : w->bits;
    EmitWord(w, full);
    w->freeBits += 64;
    w->bits = code;  // only the low (size - high) bits matter; the rest are shifted out later
}

// Magnitude category of a value and its value bits (the value, minus one when negative).
inline void PutValue(JpegScanWriter* w, const JpegHuffCodes* t, int run, int32_t v)
{
    const int32_t sign = v >> 31;
    const uint32_t mag = static_cast<uint32_t>((v ^ sign) - sign);
    const int size = mag ? std::bit_width(mag) : 0;
    const uint32_t extra = static_cast<uint32_t>(v + sign) & ((1u << size) - 1);
    const int symbol = (run << 4) | size;
    PutBits(w, (static_cast<uint32_t>(t->code[symbol]) << size) | extra, t->length[symbol] + size);
}

// The zig-zag reordering with every index a constant, so that it compiles to plain moves.
template <size_t... K>
inline void ReorderZigZag(const int16_t* natural, int16_t* zz, std::index_sequence<K...>)
{
    ((zz[K] = natural[kJpegZigZag[K]]), ...);
}

// Forward DCT of a level-shifted block: eight times the orthonormal DCT, row order.
inline void ForwardDct(const uint8_t* samples, ptrdiff_t stride, int32_t out[64])
{
    for (int r = 0; r < 8; ++r) {
        for (int c = 0; c < 8; ++c) {
            out[r * 8 + c] = static_cast<int32_t>(samples[r * stride + c]) - 128;
        }
    }
    for (int r = 0; r < 8; ++r) {
        Transform8<false>(out + r * 8, 1);
    }
    for (int c = 0; c < 8; ++c) {
        Transform8<true>(out + c, 8);
    }
}

}  // namespace

void JpegSetQuant(JpegComponent* c, const uint8_t table[64])
{
    for (int i = 0; i < 64; ++i) {
        const uint32_t t = table[i];
        c->half[i] = static_cast<uint16_t>(4 * t);
        c->reciprocal[i] = static_cast<uint32_t>(((1u << 20) + t - 1) / t);
    }
}

JPEG_VECTOR_CLONES void JpegCodeBlock(JpegScanWriter* w, JpegComponent* c, const uint8_t* samples, ptrdiff_t stride)
{
    alignas(32) int32_t coef[64];
    ForwardDct(samples, stride, coef);
    alignas(32) int16_t q[64];
    for (int i = 0; i < 64; ++i) {
        q[i] = static_cast<int16_t>(JpegQuantise(c, i, coef[i]));
    }
    alignas(32) int16_t zz[64];
    ReorderZigZag(q, zz, std::make_index_sequence<64>{});
    // Which coefficients are nonzero, one bit each in zig-zag order: a byte per coefficient, then
    // eight bytes of 0 or 1 gathered into one by a multiplication (x86-64 is little-endian: byte i
    // of `eight` is flag 8 j + i).
    alignas(32) uint8_t flags[64];
    for (int k = 0; k < 64; ++k) {
        flags[k] = zz[k] != 0;
    }
    uint64_t nonzero = 0;
    for (int j = 0; j < 8; ++j) {
        uint64_t eight;
        std::memcpy(&eight, flags + 8 * j, 8);
        nonzero |= ((eight * 0x0102040810204080ull) >> 56) << (8 * j);
    }

    // DC: the difference to the predictor, as a 16-bit value.
    const int16_t diff = static_cast<int16_t>(zz[0] - c->dcPredictor);
    c->dcPredictor = static_cast<int16_t>(zz[0]);
    PutValue(w, c->dc, 0, diff);

    // AC: run/size symbols, ZRL for each 16 zeros before a coefficient, EOB when 63 is zero.
    nonzero &= ~1ull;
    int last = 0;
    while (nonzero) {
        const int k = std::countr_zero(nonzero);
        nonzero &= nonzero - 1;
        int run = k - last - 1;
        while (run >= 16) {
            PutBits(w, c->ac->code[0xF0], c->ac->length[0xF0]);
            run -= 16;
        }
        PutValue(w, c->ac, run, zz[k]);
        last = k;
    }
    if (last != 63) {
        PutBits(w, c->ac->code[0x00], c->ac->length[0x00]);
    }
}
