// Turning one command template of ZUNTAR_M.VPD into a PJL line: the placeholders
// %s{word(Name),maxlen,encoding,cipher} are resolved to the job's values (pjl_values.h), enciphered
// for the device when the template asks for it (pjl_crypt.h), and the finished line goes to the
// byte sink.
//
// A value never ends its line, leaves its quotes or starts a new PJL command or language, whoever
// gave it: texts of applications and users (document, user and host names, e-mail address, box,
// department and account texts, typed values), texts of the model file (the device texts of its
// lists), identifiers and numbers all pass Pjl_CleanValue on their way into the line, where a quote
// becomes an apostrophe and every control character a blank (and the log names the value that had
// to be changed: the texts users give are refused where they are entered instead,
// common/settings/text_carry.h). Only enciphered values do not: an AES
// value goes out in hexadecimal, and a DES value that holds a byte that would end its line is left
// out with its line.
#pragma once

#include "drender/ddi/pdev.h"
#include "winplat/windows.h"

// Size of an unescaped template text, of the value area of one placeholder and of one finished
// line. The value area holds the longest value a placeholder can name (a maximum length of three
// digits, 999 bytes), so that a job's name of 255 characters goes out whole in UTF-8.
constexpr DWORD kPjlTemplateSize = 512;
constexpr DWORD kPjlValueSize = 1024;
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
// was dropped (a null text, a malformed placeholder, a value that cannot be given). `written`,
// when given, receives the bytes handed to XL_Write (0 when none).
BOOL Pjl_ExpandLine(PDEV* pdev, LPCSTR text, DWORD* written = nullptr);

// Resolves the placeholder that starts at the first '%' of `text` into `value` (`size` bytes,
// zeroed by the caller) and its length: a text cleaned by Pjl_CleanValue, or an enciphered value
// (DES bytes may be any byte but those that end a line). FALSE drops the line.
BOOL Pjl_ResolveValue(PDEV* pdev, LPCSTR text, char* value, DWORD size, DWORD* length);

// Finishes a value text (UTF-16, at most `units` units, stopping at a NUL): converted to UTF-8 or
// to the ANSI code page, cut at a whole character within `capacity` bytes, and terminated when
// shorter. Returns the bytes written.
DWORD Pjl_PutValueTextW(const WCHAR* source, size_t units, bool utf8, char* dest, DWORD capacity);
// The same for an 8-bit text in the ANSI code page (at most `bytes` bytes, stopping at a NUL).
DWORD Pjl_PutValueText(const char* source, size_t bytes, bool utf8, char* dest, DWORD capacity);

// Makes a value text of `length` bytes (UTF-8, or the ANSI code page; its buffer holds length + 1)
// safe inside a PJL line, in place, character by character: a quote becomes an apostrophe, and
// each control character (C0, DEL, C1) and the line and paragraph separators (U+2028, U+2029) a
// blank. The result never grows past `length` (it ends at a whole character) and is terminated;
// returns its length. `changed`, when given, tells whether a character was replaced.
DWORD Pjl_CleanValue(char* value, DWORD length, bool utf8, bool* changed = nullptr);
