// Ciphertext fields of the middle-server records: a text enciphered in the registry form of
// password_protect.h into a region of a record, with its length in a u16 at another offset.
// Records are addressed by byte offsets, as their 16-bit fields stand at odd offsets.
#pragma once

#include <cstddef>

#include "winplat/windows.h"

// Where a ciphertext lies in its record: `buffer` bytes at `at` (the cipher buffer), its u16 length
// at `lengthAt`.
struct CipherField {
    WORD at;
    WORD buffer;
    WORD lengthAt;
};

// Enciphers at most `limit` characters of `text` (read within `textBytes`, up to its first NUL) into
// the field of `record`: the region is zeroed, then holds the ciphertext, and the length is stored.
// TRUE when stored (an empty text in the plain mode has length 0). FALSE when the text does not
// fit the cipher buffer or cannot be enciphered: the region and the length are zero then, so a text
// is never left in clear. The work buffer is wiped.
BOOL PutCipherText(HANDLE printer, BYTE* record, const CipherField& field, const char* text, size_t textBytes,
                   size_t limit);

// Deciphers the field of `record` into `out` (outBytes > 0): at most outBytes - 1 characters, the
// rest of `out` zeroed. TRUE when the field reads back (an empty field included); FALSE, with `out`
// empty, when its length exceeds its buffer, it cannot be deciphered, or it holds bytes with a
// length of 0 (a text left in clear). The work buffer is wiped.
BOOL GetCipherText(HANDLE printer, const BYTE* record, const CipherField& field, char* out, size_t outBytes);
