// DES (FIPS 46-3) in electronic-codebook mode, with the driver's padding and the key that a
// key source selects by key id and model id.
#include <cstring>

#include "common/crypto/cipher.h"
#include "common/system/byte_order.h"

namespace {

// Permutation tables as published: entry i names the input bit (1 = most significant) that
// becomes output bit i + 1.
constexpr BYTE kInitialPerm[64] = {
    58, 50, 42, 34, 26, 18, 10, 2,  60, 52, 44, 36, 28, 20, 12, 4,  62, 54, 46, 38, 30, 22,
    14, 6,  64, 56, 48, 40, 32, 24, 16, 8,  57, 49, 41, 33, 25, 17, 9,  1,  59, 51, 43, 35,
    27, 19, 11, 3,  61, 53, 45, 37, 29, 21, 13, 5,  63, 55, 47, 39, 31, 23, 15, 7,
};

constexpr BYTE kFinalPerm[64] = {
    40, 8,  48, 16, 56, 24, 64, 32, 39, 7,  47, 15, 55, 23, 63, 31, 38, 6,  46, 14, 54, 22,
    62, 30, 37, 5,  45, 13, 53, 21, 61, 29, 36, 4,  44, 12, 52, 20, 60, 28, 35, 3,  43, 11,
    51, 19, 59, 27, 34, 2,  42, 10, 50, 18, 58, 26, 33, 1,  41, 9,  49, 17, 57, 25,
};

constexpr BYTE kExpansion[48] = {
    32, 1,  2,  3,  4,  5,  4,  5,  6,  7,  8,  9,  8,  9,  10, 11, 12, 13, 12, 13, 14, 15, 16, 17,
    16, 17, 18, 19, 20, 21, 20, 21, 22, 23, 24, 25, 24, 25, 26, 27, 28, 29, 28, 29, 30, 31, 32, 1,
};

constexpr BYTE kRoundPerm[32] = {
    16, 7, 20, 21, 29, 12, 28, 17, 1,  15, 23, 26, 5,  18, 31, 10,
    2,  8, 24, 14, 32, 27, 3,  9,  19, 13, 30, 6,  22, 11, 4,  25,
};

constexpr BYTE kKeyPerm1[56] = {
    57, 49, 41, 33, 25, 17, 9,  1, 58, 50, 42, 34, 26, 18, 10, 2, 59, 51, 43, 35, 27, 19, 11, 3, 60, 52, 44, 36,
    63, 55, 47, 39, 31, 23, 15, 7, 62, 54, 46, 38, 30, 22, 14, 6, 61, 53, 45, 37, 29, 21, 13, 5, 28, 20, 12, 4,
};

constexpr BYTE kKeyPerm2[48] = {
    14, 17, 11, 24, 1,  5,  3,  28, 15, 6,  21, 10, 23, 19, 12, 4,  26, 8,  16, 7,  27, 20, 13, 2,
    41, 52, 31, 37, 47, 55, 30, 40, 51, 45, 33, 48, 44, 49, 39, 56, 34, 53, 46, 42, 50, 36, 29, 32,
};

constexpr BYTE kKeyShifts[16] = {1, 1, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2, 2, 2, 1};

// S-boxes S1..S8; row = outer bits of the 6-bit input, column = inner four.
constexpr BYTE kSboxes[8][64] = {
    {
        14, 4,  13, 1, 2,  15, 11, 8, 3, 10, 6, 12, 5,  9,  0,  7,  0,  15, 7,  4,  14, 2,
        13, 1,  10, 6, 12, 11, 9,  5, 3, 8,  4, 1,  14, 8,  13, 6,  2,  11, 15, 12, 9,  7,
        3,  10, 5,  0, 15, 12, 8,  2, 4, 9,  1, 7,  5,  11, 3,  14, 10, 0,  6,  13,
    },
    {
        15, 1,  8,  14, 6,  11, 3,  4, 9,  7,  2, 13, 12, 0,  5,  10, 3,  13, 4,  7, 15, 2,
        8,  14, 12, 0,  1,  10, 6,  9, 11, 5,  0, 14, 7,  11, 10, 4,  13, 1,  5,  8, 12, 6,
        9,  3,  2,  15, 13, 8,  10, 1, 3,  15, 4, 2,  11, 6,  7,  12, 0,  5,  14, 9,
    },
    {
        10, 0,  9,  14, 6, 3,  15, 5,  1,  13, 12, 7, 11, 4,  2,  8,  13, 7, 0,  9,  3, 4,
        6,  10, 2,  8,  5, 14, 12, 11, 15, 1,  13, 6, 4,  9,  8,  15, 3,  0, 11, 1,  2, 12,
        5,  10, 14, 7,  1, 10, 13, 0,  6,  9,  8,  7, 4,  15, 14, 3,  11, 5, 2,  12,
    },
    {
        7, 13, 14, 3, 0, 6,  9, 10, 1,  2, 8,  5, 11, 12, 4,  15, 13, 8,  11, 5,  6, 15,
        0, 3,  4,  7, 2, 12, 1, 10, 14, 9, 10, 6, 9,  0,  12, 11, 7,  13, 15, 1,  3, 14,
        5, 2,  8,  4, 3, 15, 0, 6,  10, 1, 13, 8, 9,  4,  5,  11, 12, 7,  2,  14,
    },
    {
        2,  12, 4, 1,  7,  10, 11, 6, 8, 5,  3, 15, 13, 0,  14, 9,  14, 11, 2,  12, 4,  7,
        13, 1,  5, 0,  15, 10, 3,  9, 8, 6,  4, 2,  1,  11, 10, 13, 7,  8,  15, 9,  12, 5,
        6,  3,  0, 14, 11, 8,  12, 7, 1, 14, 2, 13, 6,  15, 0,  9,  10, 4,  5,  3,
    },
    {
        12, 1,  10, 15, 9,  2,  6, 8,  0, 13, 3,  4,  14, 7,  5, 11, 10, 15, 4, 2,  7, 12,
        9,  5,  6,  1,  13, 14, 0, 11, 3, 8,  9,  14, 15, 5,  2, 8,  12, 3,  7, 0,  4, 10,
        1,  13, 11, 6,  4,  3,  2, 12, 9, 5,  15, 10, 11, 14, 1, 7,  6,  0,  8, 13,
    },
    {
        4, 11, 2,  14, 15, 0,  8,  13, 3, 12, 9,  7, 5,  10, 6,  1,  13, 0,  11, 7,  4, 9,
        1, 10, 14, 3,  5,  12, 2,  15, 8, 6,  1,  4, 11, 13, 12, 3,  7,  14, 10, 15, 6, 8,
        0, 5,  9,  2,  6,  11, 13, 8,  1, 4,  10, 7, 9,  5,  0,  15, 14, 2,  3,  12,
    },
    {
        13, 2, 8,  4, 6, 15, 11, 1,  10, 9,  3, 14, 5,  0,  12, 7,  1,  15, 13, 8,  10, 3,
        7,  4, 12, 5, 6, 11, 0,  14, 9,  2,  7, 11, 4,  1,  9,  12, 14, 2,  0,  6,  10, 13,
        15, 3, 5,  8, 2, 1,  14, 7,  4,  10, 8, 13, 15, 12, 9,  0,  3,  5,  6,  11,
    },
};

// Output bit i + 1 (of `outBits`) is input bit table[i] (of `inBits`), counted from the most
// significant end.
uint64_t Permute(uint64_t in, int inBits, const BYTE* table, int outBits)
{
    uint64_t out = 0;
    for (int i = 0; i < outBits; ++i) {
        out = (out << 1) | ((in >> (inBits - table[i])) & 1);
    }
    return out;
}

// The round function f(R, K).
uint32_t Feistel(uint32_t right, uint64_t roundKey)
{
    uint64_t x = Permute(right, 32, kExpansion, 48) ^ roundKey;
    uint32_t s = 0;
    for (int box = 0; box < 8; ++box) {
        unsigned six = unsigned(x >> (42 - 6 * box)) & 0x3f;
        unsigned row = ((six >> 4) & 2) | (six & 1);
        unsigned col = (six >> 1) & 0xf;
        s = (s << 4) | kSboxes[box][row * 16 + col];
    }
    return uint32_t(Permute(s, 32, kRoundPerm, 32));
}

void CryptBlock(const DESKEYSCHEDULE* ks, const BYTE in[kDesBlockBytes], BYTE out[kDesBlockBytes], bool decrypt)
{
    uint64_t block = Permute(LoadBe64(in), 64, kInitialPerm, 64);
    uint32_t left = uint32_t(block >> 32);
    uint32_t right = uint32_t(block);
    for (int r = 0; r < 16; ++r) {
        uint32_t next = left ^ Feistel(right, ks->round[decrypt ? 15 - r : r]);
        left = right;
        right = next;
    }
    // The halves leave the last round swapped.
    uint64_t preOutput = (uint64_t(right) << 32) | left;
    StoreBe64(out, Permute(preOutput, 64, kFinalPerm, 64));
}

PFN_SELECTDESKEY g_desKeySource = nullptr;

// The schedule-ready key for (keyId, modelId) from the installed key source.
bool KeyFromSource(LONG keyId, LONG modelId, BYTE key[kDesKeyBytes])
{
    if (!g_desKeySource) {
        return false;
    }
    DESKEYROW row{};
    bool ok = g_desKeySource(keyId, modelId, &row) && ArrangeDesKey(row.key, row.nibbleOrder, key);
    WipeSecret(&row, sizeof(row));
    return ok;
}

}  // namespace

void DesSetKey(const BYTE key[kDesKeyBytes], DESKEYSCHEDULE* ks)
{
    uint64_t cd = Permute(LoadBe64(key), 64, kKeyPerm1, 56);
    uint32_t c = uint32_t(cd >> 28) & 0x0fffffff;
    uint32_t d = uint32_t(cd) & 0x0fffffff;
    for (int r = 0; r < 16; ++r) {
        int n = kKeyShifts[r];
        c = ((c << n) | (c >> (28 - n))) & 0x0fffffff;
        d = ((d << n) | (d >> (28 - n))) & 0x0fffffff;
        ks->round[r] = Permute((uint64_t(c) << 28) | d, 56, kKeyPerm2, 48);
    }
}

void DesEncryptBlock(const DESKEYSCHEDULE* ks, const BYTE in[kDesBlockBytes], BYTE out[kDesBlockBytes])
{
    CryptBlock(ks, in, out, false);
}

void DesDecryptBlock(const DESKEYSCHEDULE* ks, const BYTE in[kDesBlockBytes], BYTE out[kDesBlockBytes])
{
    CryptBlock(ks, in, out, true);
}

BOOL DesCryptWithKey(BYTE* data, int len, int cap, int padded, int* outLen, const BYTE key[kDesKeyBytes])
{
    if (outLen) {
        *outLen = 0;
    }
    if (!data || !outLen || !key || len < 0 || cap < len) {
        return FALSE;
    }
    int total = len;
    if (padded) {
        int n = kDesBlockBytes - len % kDesBlockBytes;
        if (n > cap - len) {
            return FALSE;
        }
        std::memset(data + len, n, size_t(n));
        total = len + n;
    }
    DESKEYSCHEDULE ks;
    DesSetKey(key, &ks);
    for (int off = 0; off + kDesBlockBytes <= total; off += kDesBlockBytes) {
        DesEncryptBlock(&ks, data + off, data + off);
    }
    WipeSecret(&ks, sizeof(ks));
    *outLen = total;
    return TRUE;
}

BOOL DesDecryptWithKey(BYTE* data, int len, int padded, const BYTE key[kDesKeyBytes], int* outLen)
{
    if (outLen) {
        *outLen = 0;
    }
    if (!data || !key || len < kDesBlockBytes || (padded && len % kDesBlockBytes)) {
        return FALSE;
    }
    DESKEYSCHEDULE ks;
    DesSetKey(key, &ks);
    for (int off = 0; off + kDesBlockBytes <= len; off += kDesBlockBytes) {
        DesDecryptBlock(&ks, data + off, data + off);
    }
    WipeSecret(&ks, sizeof(ks));
    int textLen = len;
    if (padded) {
        int v = data[len - 1];
        if (v >= 1 && v <= kDesBlockBytes) {
            data[len - v] = 0;
            textLen = len - v;
        }
    }
    if (outLen) {
        *outLen = textLen;
    }
    return TRUE;
}

BOOL ArrangeDesKey(const BYTE rowKey[kDesKeyBytes], const BYTE nibbleOrder[kDesKeyNibbles], BYTE key[kDesKeyBytes])
{
    if (!key) {
        return FALSE;
    }
    std::memset(key, 0, kDesKeyBytes);
    if (!rowKey || !nibbleOrder) {
        return FALSE;
    }
    unsigned seen = 0;
    for (int i = 0; i < kDesKeyNibbles; ++i) {
        if (nibbleOrder[i] >= kDesKeyNibbles || (seen & (1u << nibbleOrder[i]))) {
            std::memset(key, 0, kDesKeyBytes);
            return FALSE;
        }
        seen |= 1u << nibbleOrder[i];
        int from = nibbleOrder[i];
        BYTE nibble = (from % 2 == 0) ? BYTE(rowKey[from / 2] >> 4) : BYTE(rowKey[from / 2] & 0x0f);
        key[i / 2] |= (i % 2 == 0) ? BYTE(nibble << 4) : nibble;
    }
    return TRUE;
}

void SetDesKeySource(PFN_SELECTDESKEY source) { g_desKeySource = source; }

BOOL DesCryptByKeyId(BYTE* data, int len, int cap, int padded, int* outLen, LONG keyId, LONG modelId)
{
    if (outLen) {
        *outLen = 0;
    }
    BYTE key[kDesKeyBytes];
    if (!KeyFromSource(keyId, modelId, key)) {
        return FALSE;
    }
    BOOL ok = DesCryptWithKey(data, len, cap, padded, outLen, key);
    WipeSecret(key, sizeof(key));
    return ok;
}

BOOL DesDecryptByKeyId(BYTE* data, int len, int padded, LONG keyId, LONG modelId, int* outLen)
{
    if (outLen) {
        *outLen = 0;
    }
    BYTE key[kDesKeyBytes];
    if (!KeyFromSource(keyId, modelId, key)) {
        return FALSE;
    }
    BOOL ok = DesDecryptWithKey(data, len, padded, key, outLen);
    WipeSecret(key, sizeof(key));
    return ok;
}
