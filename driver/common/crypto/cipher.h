// Ciphers behind the password protection: DES (electronic codebook), AES-256 in CBC mode and
// SHA-256, with the block handling, padding and key making the driver applies.
//
// Every buffer is enciphered and deciphered in place. Functions that add padding take the
// buffer's capacity `cap` in bytes and refuse, leaving the buffer as it was, when the padded
// text would not fit. Lengths are bytes. Key schedules and derived keys are wiped before the
// functions return; nothing here reports a key or a text anywhere.
#pragma once

#include <cstdint>

#include "winplat/windows.h"

// ---------------------------------------------------------------- SHA-256

constexpr int kSha256DigestBytes = 32;

// SHA-256 of `len` bytes; the 32-byte digest in its published (big-endian) byte order.
void Sha256(const BYTE* data, SIZE_T len, BYTE out[kSha256DigestBytes]);

// ---------------------------------------------------------------- DES

constexpr int kDesBlockBytes = 8;
constexpr int kDesKeyBytes = 8;

// The sixteen 48-bit round keys of one DES key.
struct DESKEYSCHEDULE {
    uint64_t round[16];
};

// Key schedule of an 8-byte key in the standard bit order (the parity bits are ignored).
void DesSetKey(const BYTE key[kDesKeyBytes], DESKEYSCHEDULE* ks);
void DesEncryptBlock(const DESKEYSCHEDULE* ks, const BYTE in[kDesBlockBytes], BYTE out[kDesBlockBytes]);
void DesDecryptBlock(const DESKEYSCHEDULE* ks, const BYTE in[kDesBlockBytes], BYTE out[kDesBlockBytes]);

// Encrypts `len` bytes in place under a plain 8-byte key. Every complete block is encrypted.
// With `padded` set, the r = len mod 8 remaining bytes are followed by 8 - r bytes of value
// 8 - r (a whole block of 0x08 when r is 0) and that block is encrypted too, so *outLen is len
// rounded up to the next multiple of 8, plus 8 when len already is one; the padded length must
// fit in `cap`. Without padding *outLen is len and a partial tail stays plain.
// FALSE (buffer untouched, *outLen 0) for bad arguments or a padded text that does not fit.
BOOL DesCryptWithKey(BYTE* data, int len, int cap, int padded, int* outLen, const BYTE key[kDesKeyBytes]);

// Decrypts `len` bytes in place under a plain 8-byte key: every complete block. With `padded`
// set, len must be a multiple of 8, and when the last byte v lies in 1..8 the byte at len - v
// is set to 0, which ends the text where its padding began; *outLen (may be null) is then
// len - v, else len. FALSE (buffer untouched) when there is no complete block, or for a padded
// length that is not a multiple of 8.
BOOL DesDecryptWithKey(BYTE* data, int len, int padded, const BYTE key[kDesKeyBytes], int* outLen);

// The key the schedule receives from a key-table row: the row's eight bytes are split into
// sixteen 4-bit groups (high half of a byte first) and group i of the key is group
// nibbleOrder[i] of the row. FALSE (key zeroed) when nibbleOrder is not a permutation of 0..15.
constexpr int kDesKeyNibbles = 16;
BOOL ArrangeDesKey(const BYTE rowKey[kDesKeyBytes], const BYTE nibbleOrder[kDesKeyNibbles], BYTE key[kDesKeyBytes]);

// What a key source hands out for a key id and model id: the selected key-table row's key bytes
// and the group order in which they enter the key schedule.
struct DESKEYROW {
    BYTE key[kDesKeyBytes];
    BYTE nibbleOrder[kDesKeyNibbles];
};

// A key source: fills `row` with the key that the key table selects for (keyId, modelId) and
// returns TRUE, or returns FALSE when it has no key table. The password-protection settings
// install the process's key source when the library attaches.
typedef BOOL (*PFN_SELECTDESKEY)(LONG keyId, LONG modelId, DESKEYROW* row);
void SetDesKeySource(PFN_SELECTDESKEY source);

// DesCryptWithKey / DesDecryptWithKey under the key that the installed key source selects for
// (keyId, modelId). FALSE, with the buffer untouched, when no key source is installed or it has
// no key: there is never a fallback to plain text.
BOOL DesCryptByKeyId(BYTE* data, int len, int cap, int padded, int* outLen, LONG keyId, LONG modelId);
BOOL DesDecryptByKeyId(BYTE* data, int len, int padded, LONG keyId, LONG modelId, int* outLen);

// ---------------------------------------------------------------- AES-256-CBC

constexpr int kAesBlockBytes = 16;
constexpr int kAes256KeyBytes = 32;
constexpr int kAesKeyTextChars = 20;

// Round keys of one 256-bit key (14 rounds), for encryption and for the equivalent inverse
// cipher.
struct AESKEY256 {
    uint32_t enc[60];
    uint32_t dec[60];
};

void AesSetKey256(const BYTE key[kAes256KeyBytes], AESKEY256* ks);
void AesEncryptBlock(const AESKEY256* ks, const BYTE in[kAesBlockBytes], BYTE out[kAesBlockBytes]);
void AesDecryptBlock(const AESKEY256* ks, const BYTE in[kAesBlockBytes], BYTE out[kAesBlockBytes]);

// CBC over whole blocks in place (`len` a multiple of 16); `iv` is updated to the last cipher
// block, so consecutive calls continue one chain. FALSE (nothing done) for a partial block.
BOOL AesCbcEncrypt(const AESKEY256* ks, BYTE iv[kAesBlockBytes], BYTE* data, SIZE_T len);
BOOL AesCbcDecrypt(const AESKEY256* ks, BYTE iv[kAesBlockBytes], BYTE* data, SIZE_T len);

// AES-256-CBC in place under a plain key and IV. With padding, n = 16 - (len mod 16) bytes
// (1 to 16) of value n - 1 are appended and *outLen is len + n, which must fit in `cap`; with
// `unpadded` set, len must be a multiple of 16 and *outLen is len. FALSE (buffer untouched,
// *outLen 0) otherwise.
BOOL AesEncryptWithKey(BYTE* data, int len, int cap, int unpadded, const BYTE key[kAes256KeyBytes],
                       const BYTE iv[kAesBlockBytes], int* outLen);

// Decrypts `len` bytes (a multiple of 16) in place. The last byte v counts the padding: the
// text length *outLen is len - v - 1 and the v + 1 padding bytes are set to 0. When v + 1
// exceeds len (a wrong key or a damaged text) the whole buffer is zeroed and *outLen is 0.
// len 0 gives *outLen 0 and TRUE. FALSE (buffer untouched, *outLen 0) for a partial block.
BOOL AesDecryptWithKey(BYTE* data, int len, const BYTE key[kAes256KeyBytes], const BYTE iv[kAesBlockBytes],
                       int* outLen);

// Key and IV made from a key text of 20 8-bit characters: the key is SHA-256 of the first 10
// characters, the IV the first 16 bytes of SHA-256 of the last 10. At most 20 characters are
// read; a text that ends earlier (NUL) counts as padded with zero bytes.
void AesKeyFromText(const char* keyText, BYTE key[kAes256KeyBytes], BYTE iv[kAesBlockBytes]);

// AesEncryptWithKey / AesDecryptWithKey with the key and IV of a key text (AesKeyFromText).
BOOL AesEncryptText(BYTE* data, int len, int cap, int unpadded, const char* keyText, int* outLen);
BOOL AesDecryptText(BYTE* data, int len, const char* keyText, int* outLen);

// ---------------------------------------------------------------- helpers

// Zeroes memory that held a key or a text in a way the compiler keeps.
void WipeSecret(void* p, SIZE_T n);
