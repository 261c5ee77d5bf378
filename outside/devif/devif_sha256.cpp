// SHA-256 (FIPS 180-4). The round constants and the initial hash are made as the standard defines
// them: the first 32 bits of the fractional parts of the cube roots of the first 64 primes and of
// the square roots of the first 8.
#include "devif/devif_sha256.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

struct Constants {
    std::array<uint32_t, 64> k{};
    std::array<uint32_t, 8> h{};
};

// Moves the first 32 fraction bits in front of the point and cuts off the rest: the root of 2
// gives 0.41421356... * 2^32, which is 0x6A09E667. The largest root taken is below 7, so even a
// 53-bit mantissa keeps 50 fraction bits.
uint32_t FractionBits(long double root) { return static_cast<uint32_t>((root - std::floor(root)) * 4294967296.0L); }

const Constants& Made()
{
    // Computed on the first call and shared by later ones.
    static const Constants c = [] {
        Constants out;
        int found = 0;
        for (int n = 2; found < 64; ++n) {
            bool prime = true;
            for (int d = 2; d * d <= n; ++d) {
                prime = prime && n % d != 0;
            }
            if (!prime) {
                continue;
            }
            out.k[found] = FractionBits(std::cbrt(static_cast<long double>(n)));
            if (found < 8) {
                out.h[found] = FractionBits(std::sqrt(static_cast<long double>(n)));
            }
            ++found;
        }
        return out;
    }();
    return c;
}

// n has to lie between 1 and 31, because a shift by 32 is undefined; the callers pass 2 to 25.
uint32_t Rotate(uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

}  // namespace

std::string Sha256Hex(const std::string& text)
{
    const Constants& c = Made();
    std::vector<uint8_t> m(text.begin(), text.end());
    const uint64_t bits = static_cast<uint64_t>(text.size()) * 8;
    // Padding makes whole blocks of 64 with the bit length in the last 8 bytes. A text of 3 bytes
    // fits one block; one of 56 has no room left for the length and takes two.
    m.push_back(0x80);
    while (m.size() % 64 != 56) {
        m.push_back(0);
    }
    for (int i = 7; i >= 0; --i) {
        m.push_back(static_cast<uint8_t>(bits >> (8 * i)));
    }
    std::array<uint32_t, 8> h = c.h;
    for (size_t block = 0; block < m.size(); block += 64) {
        uint32_t w[64];
        for (int i = 0; i < 16; ++i) {
            const uint8_t* b = &m[block + 4 * i];
            // Words are put together high byte first, independent of the host's byte order.
            w[i] = uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3];
        }
        for (int i = 16; i < 64; ++i) {
            w[i] = w[i - 16] + w[i - 7] + (Rotate(w[i - 15], 7) ^ Rotate(w[i - 15], 18) ^ (w[i - 15] >> 3)) +
                   (Rotate(w[i - 2], 17) ^ Rotate(w[i - 2], 19) ^ (w[i - 2] >> 10));
        }
        std::array<uint32_t, 8> v = h;  // a b c d e f g h
        for (int i = 0; i < 64; ++i) {
            const uint32_t choose = (v[4] & v[5]) ^ (~v[4] & v[6]);
            const uint32_t majority = (v[0] & v[1]) ^ (v[0] & v[2]) ^ (v[1] & v[2]);
            const uint32_t t1 = v[7] + (Rotate(v[4], 6) ^ Rotate(v[4], 11) ^ Rotate(v[4], 25)) + choose + c.k[i] + w[i];
            const uint32_t t2 = (Rotate(v[0], 2) ^ Rotate(v[0], 13) ^ Rotate(v[0], 22)) + majority;
            // t1 and t2 are taken from the old state, so they must be ready before this shift.
            // Afterwards v[4] holds the former v[3], to which t1 is added.
            for (int j = 7; j > 0; --j) {
                v[j] = v[j - 1];
            }
            v[4] += t1;
            v[0] = t1 + t2;
        }
        for (int j = 0; j < 8; ++j) {
            h[j] += v[j];
        }
    }
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    for (uint32_t word : h) {
        for (int shift = 28; shift >= 0; shift -= 4) {
            out += kHex[(word >> shift) & 0xF];
        }
    }
    return out;
}
