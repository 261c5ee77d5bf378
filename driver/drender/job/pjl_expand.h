// Turning one command template of ZUNTAR_M.VPD into a PJL line: the placeholders
// %s{word(Name),maxlen,encoding,cipher} are resolved to the job's values (pjl_values.h), enciphered
// for the device when the template asks for it (pjl_crypt.h), and the finished line goes to the
// byte sink.
//
// Values come in two kinds:
// - texts of the model file (device texts of the model's lists) are finished with
//   Pjl_PutValueText, where two backslashes stand for a line break;
// - texts that come from applications and users (document, user and host names, e-mail address,
//   box, department and account texts, typed values) are finished with Pjl_PutUserText: a quote
//   becomes an apostrophe and every control character (CR, LF, NUL, ESC, ...) a blank, so such a
//   value can never end its line, leave its quotes or start a new PJL command or language.
#pragma once

#include "drender/ddi/pdev.h"
#include "winplat/windows.h"

// Size of the value area of one placeholder and of one finished line.
constexpr DWORD kPjlValueSize = 512;
constexpr DWORD kPjlLineSize = 1024;

// Cipher kinds of a placeholder.
constexpr int kPjlCipherNone = 0;
constexpr int kPjlCipherDes = 1;
constexpr int kPjlCipherAes = 2;

// What a value provider is asked: the PDEV, the form (API or plain), UTF-8 or the ANSI code page,
// the cipher that will follow, and the area for the value's text (at most `capacity` bytes; the
// area holds capacity + 1 bytes, so a text of exactly `capacity` bytes is still terminated).
struct PjlValueRequest {
    PDEV* pdev;
    bool api;
    bool utf8;
    int cipher;
    char* out;
    DWORD capacity;
};

// Expands one template text and writes the line through XL_Write. TRUE on success, also when
// nothing had to be written (an empty text, or an empty value under /OMIT); FALSE when the line
// was dropped (a null text, a malformed placeholder, a value that cannot be given).
BOOL Pjl_ExpandLine(PDEV* pdev, LPCSTR text);

// Resolves the placeholder that starts at the first '%' of `text` into `value` (`size` bytes,
// zeroed by the caller) and its length (a value may hold any byte). FALSE drops the line.
BOOL Pjl_ResolveValue(PDEV* pdev, LPCSTR text, char* value, DWORD size, DWORD* length);

// Finishes a text of the model file (ANSI code page): converted to UTF-8 or copied, cut at a whole
// character within `capacity` bytes, terminated when shorter, and each pair of backslashes turned
// into CR LF. Always 1.
int Pjl_PutValueText(LPCSTR source, BOOL utf8, char* dest, DWORD capacity);

// Finishes a text from an application or a user (UTF-16, at most `units` units, stopping at a NUL):
// quotes become apostrophes and control characters blanks, then it is converted to UTF-8 or to the
// ANSI code page and cut at a whole character within `capacity` bytes, and terminated. Returns the
// bytes written.
DWORD Pjl_PutUserTextW(const WCHAR* source, size_t units, bool utf8, char* dest, DWORD capacity);
// The same for an 8-bit text in the ANSI code page (at most `bytes` bytes).
DWORD Pjl_PutUserText(const char* source, size_t bytes, bool utf8, char* dest, DWORD capacity);
