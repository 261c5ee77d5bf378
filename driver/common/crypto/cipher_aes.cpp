// AES-256 (FIPS 197) in CBC mode (SP 800-38A), with the driver's padding and its key and IV made
// from a 20-character key text.
#include <cstring>

#include "common/crypto/cipher.h"
#include "common/system/byte_order.h"

namespace {

constexpr int kRounds = 14;
constexpr int kKeyWords = 8;
constexpr int kScheduleWords = 4 * (kRounds + 1);

// The published S-box.
constexpr BYTE kSbox[256] = {
    0x63, 0x7c, 0x77, 0x7b, 0xf2, 0x6b, 0x6f, 0xc5, 0x30, 0x01, 0x67, 0x2b, 0xfe, 0xd7, 0xab, 0x76, 0xca, 0x82, 0xc9,
    0x7d, 0xfa, 0x59, 0x47, 0xf0, 0xad, 0xd4, 0xa2, 0xaf, 0x9c, 0xa4, 0x72, 0xc0, 0xb7, 0xfd, 0x93, 0x26, 0x36, 0x3f,
    0xf7, 0xcc, 0x34, 0xa5, 0xe5, 0xf1, 0x71, 0xd8, 0x31, 0x15, 0x04, 0xc7, 0x23, 0xc3, 0x18, 0x96, 0x05, 0x9a, 0x07,
    0x12, 0x80, 0xe2, 0xeb, 0x27, 0xb2, 0x75, 0x09, 0x83, 0x2c, 0x1a, 0x1b, 0x6e, 0x5a, 0xa0, 0x52, 0x3b, 0xd6, 0xb3,
    0x29, 0xe3, 0x2f, 0x84, 0x53, 0xd1, 0x00, 0xed, 0x20, 0xfc, 0xb1, 0x5b, 0x6a, 0xcb, 0xbe, 0x39, 0x4a, 0x4c, 0x58,
    0xcf, 0xd0, 0xef, 0xaa, 0xfb, 0x43, 0x4d, 0x33, 0x85, 0x45, 0xf9, 0x02, 0x7f, 0x50, 0x3c, 0x9f, 0xa8, 0x51, 0xa3,
    0x40, 0x8f, 0x92, 0x9d, 0x38, 0xf5, 0xbc, 0xb6, 0xda, 0x21, 0x10, 0xff, 0xf3, 0xd2, 0xcd, 0x0c, 0x13, 0xec, 0x5f,
    0x97, 0x44, 0x17, 0xc4, 0xa7, 0x7e, 0x3d, 0x64, 0x5d, 0x19, 0x73, 0x60, 0x81, 0x4f, 0xdc, 0x22, 0x2a, 0x90, 0x88,
    0x46, 0xee, 0xb8, 0x14, 0xde, 0x5e, 0x0b, 0xdb, 0xe0, 0x32, 0x3a, 0x0a, 0x49, 0x06, 0x24, 0x5c, 0xc2, 0xd3, 0xac,
    0x62, 0x91, 0x95, 0xe4, 0x79, 0xe7, 0xc8, 0x37, 0x6d, 0x8d, 0xd5, 0x4e, 0xa9, 0x6c, 0x56, 0xf4, 0xea, 0x65, 0x7a,
    0xae, 0x08, 0xba, 0x78, 0x25, 0x2e, 0x1c, 0xa6, 0xb4, 0xc6, 0xe8, 0xdd, 0x74, 0x1f, 0x4b, 0xbd, 0x8b, 0x8a, 0x70,
    0x3e, 0xb5, 0x66, 0x48, 0x03, 0xf6, 0x0e, 0x61, 0x35, 0x57, 0xb9, 0x86, 0xc1, 0x1d, 0x9e, 0xe1, 0xf8, 0x98, 0x11,
    0x69, 0xd9, 0x8e, 0x94, 0x9b, 0x1e, 0x87, 0xe9, 0xce, 0x55, 0x28, 0xdf, 0x8c, 0xa1, 0x89, 0x0d, 0xbf, 0xe6, 0x42,
    0x68, 0x41, 0x99, 0x2d, 0x0f, 0xb0, 0x54, 0xbb, 0x16,
};

// Multiplication in GF(2^8) modulo x^8 + x^4 + x^3 + x + 1.
constexpr BYTE Xtime(BYTE a) { return BYTE((a << 1) ^ ((a & 0x80) ? 0x1b : 0x00)); }

constexpr BYTE GfMul(BYTE a, BYTE b)
{
    BYTE r = 0;
    while (b) {
        if (b & 1) {
            r ^= a;
        }
        a = Xtime(a);
        b >>= 1;
    }
    return r;
}

constexpr uint32_t Word(BYTE b0, BYTE b1, BYTE b2, BYTE b3)
{
    return (uint32_t(b0) << 24) | (uint32_t(b1) << 16) | (uint32_t(b2) << 8) | uint32_t(b3);
}

constexpr uint32_t Rotr8(uint32_t w) { return (w >> 8) | (w << 24); }

struct Tables {
    BYTE invSbox[256];
    // Round lookup tables: SubBytes and MixColumns (encryption), InvSubBytes and InvMixColumns
    // (decryption) for one byte position; the other positions are byte rotations.
    uint32_t te[4][256];
    uint32_t td[4][256];
};

constexpr Tables MakeTables()
{
    Tables t{};
    for (int x = 0; x < 256; ++x) {
        t.invSbox[kSbox[x]] = BYTE(x);
    }
    for (int x = 0; x < 256; ++x) {
        BYTE s = kSbox[x];
        uint32_t e = Word(GfMul(s, 2), s, s, GfMul(s, 3));
        BYTE si = t.invSbox[x];
        uint32_t d = Word(GfMul(si, 14), GfMul(si, 9), GfMul(si, 13), GfMul(si, 11));
        for (int k = 0; k < 4; ++k) {
            t.te[k][x] = e;
            t.td[k][x] = d;
            e = Rotr8(e);
            d = Rotr8(d);
        }
    }
    return t;
}

constexpr Tables kT = MakeTables();

inline uint32_t SubWord(uint32_t w)
{
    return Word(kSbox[w >> 24], kSbox[(w >> 16) & 0xff], kSbox[(w >> 8) & 0xff], kSbox[w & 0xff]);
}

inline uint32_t InvMixColumn(uint32_t w)
{
    // td holds InvMixColumns of the inverse S-box; feeding it S-box values cancels the inverse.
    return kT.td[0][kSbox[w >> 24]] ^ kT.td[1][kSbox[(w >> 16) & 0xff]] ^ kT.td[2][kSbox[(w >> 8) & 0xff]] ^
           kT.td[3][kSbox[w & 0xff]];
}

// One column of a middle round through the lookup tables `t` (te or td): the four state words give
// the bytes that ShiftRows (or InvShiftRows) brings into the column.
inline uint32_t RoundColumn(const uint32_t (&t)[4][256], uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
    return t[0][a >> 24] ^ t[1][(b >> 16) & 0xff] ^ t[2][(c >> 8) & 0xff] ^ t[3][d & 0xff];
}

// One column of the last round, through a substitution box.
inline uint32_t LastColumn(const BYTE* box, uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
    return Word(box[a >> 24], box[(b >> 16) & 0xff], box[(c >> 8) & 0xff], box[d & 0xff]);
}

// One block through the round keys `rk`: the first key, kRounds - 1 middle rounds through the
// lookup tables `t` and a last round through `box`. Row r of column c comes from state word
// c + r * Step: Step 1 is ShiftRows (encryption), Step 3 InvShiftRows (decryption). `in` and `out`
// may be the same block.
template <int Step>
void CipherBlock(const uint32_t* rk, const uint32_t (&t)[4][256], const BYTE* box, const BYTE* in, BYTE* out)
{
    uint32_t s[4];
    for (int c = 0; c < 4; ++c) {
        s[c] = LoadBe32(in + 4 * c) ^ rk[c];
    }
    const auto at = [&s](int c, int r) { return s[(c + r * Step) & 3]; };
    for (int r = 1; r < kRounds; ++r) {
        rk += 4;
        uint32_t next[4];
        for (int c = 0; c < 4; ++c) {
            next[c] = RoundColumn(t, at(c, 0), at(c, 1), at(c, 2), at(c, 3)) ^ rk[c];
        }
        std::memcpy(s, next, sizeof s);
    }
    rk += 4;
    for (int c = 0; c < 4; ++c) {
        StoreBe32(out + 4 * c, LastColumn(box, at(c, 0), at(c, 1), at(c, 2), at(c, 3)) ^ rk[c]);
    }
}

inline void XorBlock(BYTE* dst, const BYTE* src)
{
    for (int i = 0; i < kAesBlockBytes; ++i) {
        dst[i] ^= src[i];
    }
}

}  // namespace

void AesSetKey256(const BYTE key[kAes256KeyBytes], AESKEY256* ks)
{
    uint32_t* w = ks->enc;
    for (int i = 0; i < kKeyWords; ++i) {
        w[i] = LoadBe32(key + 4 * i);
    }
    uint32_t rcon = 0x01;
    for (int i = kKeyWords; i < kScheduleWords; ++i) {
        uint32_t temp = w[i - 1];
        if (i % kKeyWords == 0) {
            temp = SubWord((temp << 8) | (temp >> 24)) ^ (rcon << 24);
            rcon = Xtime(BYTE(rcon));
        } else if (i % kKeyWords == 4) {
            temp = SubWord(temp);
        }
        w[i] = w[i - kKeyWords] ^ temp;
    }
    // Equivalent inverse cipher: round keys in reverse order, InvMixColumns on the inner ones.
    for (int r = 0; r <= kRounds; ++r) {
        for (int c = 0; c < 4; ++c) {
            uint32_t v = ks->enc[4 * (kRounds - r) + c];
            ks->dec[4 * r + c] = (r == 0 || r == kRounds) ? v : InvMixColumn(v);
        }
    }
}

void AesEncryptBlock(const AESKEY256* ks, const BYTE in[kAesBlockBytes], BYTE out[kAesBlockBytes])
{
    CipherBlock<1>(ks->enc, kT.te, kSbox, in, out);
}

void AesDecryptBlock(const AESKEY256* ks, const BYTE in[kAesBlockBytes], BYTE out[kAesBlockBytes])
{
    CipherBlock<3>(ks->dec, kT.td, kT.invSbox, in, out);
}

BOOL AesCbcEncrypt(const AESKEY256* ks, BYTE iv[kAesBlockBytes], BYTE* data, SIZE_T len)
{
    if (!ks || !iv || (len && !data) || len % kAesBlockBytes) {
        return FALSE;
    }
    for (SIZE_T off = 0; off < len; off += kAesBlockBytes) {
        BYTE* block = data + off;
        XorBlock(block, iv);
        AesEncryptBlock(ks, block, block);
        std::memcpy(iv, block, kAesBlockBytes);
    }
    return TRUE;
}

BOOL AesCbcDecrypt(const AESKEY256* ks, BYTE iv[kAesBlockBytes], BYTE* data, SIZE_T len)
{
    if (!ks || !iv || (len && !data) || len % kAesBlockBytes) {
        return FALSE;
    }
    BYTE next[kAesBlockBytes];
    for (SIZE_T off = 0; off < len; off += kAesBlockBytes) {
        BYTE* block = data + off;
        std::memcpy(next, block, kAesBlockBytes);
        AesDecryptBlock(ks, block, block);
        XorBlock(block, iv);
        std::memcpy(iv, next, kAesBlockBytes);
    }
    return TRUE;
}

namespace {

// CBC (AesCbcEncrypt or AesCbcDecrypt) over `len` bytes with the schedule of `key`, chained from a
// copy of `iv`; the schedule is wiped after.
void CbcWithKey(BOOL (*cbc)(const AESKEY256*, BYTE*, BYTE*, SIZE_T), const BYTE* key, const BYTE* iv, BYTE* data,
                SIZE_T len)
{
    AESKEY256 ks;
    AesSetKey256(key, &ks);
    BYTE chain[kAesBlockBytes];
    std::memcpy(chain, iv, kAesBlockBytes);
    cbc(&ks, chain, data, len);
    WipeSecret(&ks, sizeof(ks));
}

// `run(key, iv)` with the key and IV made from a key text (AesKeyFromText), wiped after; FALSE
// without a key text. `*outLen` is cleared first.
template <typename Run>
BOOL WithTextKey(const char* keyText, int* outLen, Run run)
{
    if (outLen) {
        *outLen = 0;
    }
    if (!keyText) {
        return FALSE;
    }
    BYTE key[kAes256KeyBytes];
    BYTE iv[kAesBlockBytes];
    AesKeyFromText(keyText, key, iv);
    BOOL ok = run(key, iv);
    WipeSecret(key, sizeof(key));
    WipeSecret(iv, sizeof(iv));
    return ok;
}

}  // namespace

BOOL AesEncryptWithKey(BYTE* data, int len, int cap, int unpadded, const BYTE key[kAes256KeyBytes],
                       const BYTE iv[kAesBlockBytes], int* outLen)
{
    if (outLen) {
        *outLen = 0;
    }
    if (!data || !key || !iv || !outLen || len < 0 || cap < len) {
        return FALSE;
    }
    int total = len;
    if (unpadded) {
        if (len % kAesBlockBytes) {
            return FALSE;
        }
    } else {
        int n = kAesBlockBytes - len % kAesBlockBytes;
        if (n > cap - len) {
            return FALSE;
        }
        std::memset(data + len, n - 1, size_t(n));
        total = len + n;
    }
    CbcWithKey(AesCbcEncrypt, key, iv, data, SIZE_T(total));
    *outLen = total;
    return TRUE;
}

BOOL AesDecryptWithKey(BYTE* data, int len, const BYTE key[kAes256KeyBytes], const BYTE iv[kAesBlockBytes], int* outLen)
{
    if (outLen) {
        *outLen = 0;
    }
    if ((!data && len) || !key || !iv || !outLen || len < 0 || len % kAesBlockBytes) {
        return FALSE;
    }
    if (len == 0) {
        return TRUE;
    }
    CbcWithKey(AesCbcDecrypt, key, iv, data, SIZE_T(len));
    int pad = int(data[len - 1]) + 1;
    if (pad > len) {
        WipeSecret(data, SIZE_T(len));
        return TRUE;
    }
    std::memset(data + len - pad, 0, size_t(pad));
    *outLen = len - pad;
    return TRUE;
}

void AesKeyFromText(const char* keyText, BYTE key[kAes256KeyBytes], BYTE iv[kAesBlockBytes])
{
    BYTE text[kAesKeyTextChars] = {};
    for (int i = 0; keyText && i < kAesKeyTextChars && keyText[i]; ++i) {
        text[i] = BYTE(keyText[i]);
    }
    constexpr int half = kAesKeyTextChars / 2;
    BYTE digest[kSha256DigestBytes];
    Sha256(text, half, key);
    Sha256(text + half, half, digest);
    std::memcpy(iv, digest, kAesBlockBytes);
    WipeSecret(digest, sizeof(digest));
    WipeSecret(text, sizeof(text));
}

BOOL AesEncryptText(BYTE* data, int len, int cap, int unpadded, const char* keyText, int* outLen)
{
    return WithTextKey(keyText, outLen, [&](const BYTE* key, const BYTE* iv) {
        return AesEncryptWithKey(data, len, cap, unpadded, key, iv, outLen);
    });
}

BOOL AesDecryptText(BYTE* data, int len, const char* keyText, int* outLen)
{
    return WithTextKey(keyText, outLen,
                       [&](const BYTE* key, const BYTE* iv) { return AesDecryptWithKey(data, len, key, iv, outLen); });
}
