// The settings text file and the engine that holds one such document in memory.
//
// The file: UTF-8 without a byte-order mark (a mark is not recognised: it is the first character of
// the first line), lines ended by CR LF only (a lone CR or LF is an ordinary character), the text
// cut at its first NUL. Line by line:
// - a section header: after blanks (spaces and tabs) are trimmed, "[" and a later "]" with at least
//   one character between them; the name is the text up to the first "]" (inner blanks kept, at
//   most 255 characters), whatever follows the "]" is ignored; "[]" is no header;
// - a comment: the first character other than a blank is ";";
// - a key line: the key is the trimmed text before the first "=", the value the trimmed text after
//   it, each cut to 1,023 characters; a line whose key is empty counts as a blank line; a line
//   without "=" is a key line whose key is the whole line, untrimmed, with an empty value;
// - an empty line is a blank line.
// Lines before the first header belong to a nameless section, rendered without a header. Sections
// and keys of the same name are not merged: lookups take the first, the others stay as they are.
// Names compare exactly, case included.
//
// Values: integers are signed decimal text; strings are quoted, with five escapes (\n, \r, \", \'
// and \\). What the engine does not understand (comments, blank lines, unknown sections and keys)
// survives a read, change and write untouched, and a changed value replaces its line in place.
//
// Texts are UTF-16 unless named ANSI (the system code page). Functions that fail leave the last
// error of the failing step (ERROR_INVALID_PARAMETER for bad arguments).
#pragma once

#include <cstddef>

#include "winplat/windows.h"

// Kinds of line (INILINE nKind).
enum IniLineKind : LONG {
    INILINE_COMMENT = 0,
    INILINE_KEY = 1,
    INILINE_BLANK = 2,
};

// One line. Its texts lie in the same block behind the node: the raw text always, the key and the
// value except for a comment (null there).
struct INILINE {
    WCHAR* pszRaw;
    LONG nKind;
    WCHAR* pszKey;
    WCHAR* pszValue;
    INILINE* pPrev;
    INILINE* pNext;
};

struct IniKeyIndex;  // ini_doc.cpp

// One section, its name behind the node (empty for the nameless section).
struct INISECTION {
    WCHAR* pszName;
    INILINE* pFirst;
    INILINE* pLast;
    INISECTION* pPrev;
    INISECTION* pNext;
    // The first key line of each key, built at the first look-up in a section of more than a few
    // lines and kept up to date by the functions here that add and replace lines (null: none).
    IniKeyIndex* pKeyIndex;
};

// A document: its sections in document order. The document owns its sections and lines.
struct INIDOC {
    INISECTION* pFirst;
    INISECTION* pLast;
    // The section Ini_FindSection found last, tried first by the next look-up (null: none).
    mutable INISECTION* pLastFound;
    // Ini_LoadFile: the file holds a line feed without a carriage return before it (a line end that
    // is none in this format, which ends lines only at CR LF).
    bool bareLineFeeds;
};

constexpr size_t kIniSectionNameMax = 255;  // characters of a section name
constexpr size_t kIniKeyMax = 1023;         // characters of a key, and of a value
// Characters of the working buffer of a string read, and of an integer read, terminator included.
constexpr DWORD kIniStringChars = 1024;
constexpr DWORD kIniIntChars = 64;
// The largest settings file that is loaded (1 MiB): about twice the largest document the driver
// writes (every list at its limit, every text at its longest).
constexpr DWORD kIniFileMaxBytes = 1u << 20;

// A new empty document; null when memory runs out.
INIDOC* Ini_New();
// Frees a document with its sections and lines; null is allowed.
void Ini_Free(INIDOC* doc);

// A new document from a settings file, read once through the reader of files users name
// (common/system/outside_file.h): null for a null or empty path, a file that cannot be opened or
// read, one that is not a regular file (a FIFO, a device, a folder: never waited for), an empty
// file, a file larger than kIniFileMaxBytes (ERROR_FILE_TOO_LARGE) or one whose text is empty
// (ERROR_INVALID_DATA: it starts with a NUL). A file that is there but refused is named in the log
// with the reason.
INIDOC* Ini_LoadFile(LPCWSTR path);
// Renders the document and writes it as UTF-8 without a byte-order mark, whole or not at all, as
// the writer of files users name writes (WriteWholeFile): never through a link, FIFO, device or
// another user's file; a failed or refused save leaves the old file as it was and names the reason
// in the log.
BOOL Ini_SaveFile(const INIDOC* doc, LPCWSTR path);

// A new document from UTF-16 text of `chars` characters (cut at its first NUL), or from `bytes` bytes
// of it (half of them are characters; the text may lie at any address), or from UTF-8 bytes as a
// file holds them (invalid sequences become U+FFFD). Null for null text, no text (a zero length:
// ERROR_INVALID_PARAMETER; nothing before the first NUL: ERROR_INVALID_DATA) or when memory runs
// out.
INIDOC* Ini_ParseText(const WCHAR* text, size_t chars);
INIDOC* Ini_ParseBuffer(const void* text, size_t bytes);
INIDOC* Ini_ParseUtf8(const void* bytes, size_t count);

// The whole document as UTF-16 text with CR LF line ends, not terminated, in a new GlobalAlloc
// block the caller frees (FreeGlobalMem), its size in *bytes; null when memory runs out.
WCHAR* Ini_BuildText(const INIDOC* doc, DWORD* bytes);

// The first section with exactly this name, or null.
INISECTION* Ini_FindSection(const INIDOC* doc, LPCWSTR name);
// The first key line of the section with exactly this key, or null.
INILINE* Ini_FindKey(const INISECTION* section, LPCWSTR key);

// Whether the first section `section` has a key line `key` whose value is not empty (what the
// readers take; otherwise they take their default).
bool Ini_HasValue(const INIDOC* doc, LPCWSTR section, LPCWSTR key);
// Copies the value of the first key line `key` of the first section `section` unchanged (quotes
// and escapes included), or `def` (empty when null) when there is none or its value is empty, into
// `buffer`: cleared first, at most chars - 1 characters, always terminated. FALSE only for bad
// arguments (a null or empty section or key, a null buffer, a zero size).
BOOL Ini_GetRaw(const INIDOC* doc, LPCWSTR section, LPCWSTR key, LPCWSTR def, WCHAR* buffer, DWORD chars);
// Sets the value unchanged: the key line replaces the first one of that key in its place, or is
// appended at the end of the section; a missing section is appended at the end of the document.
// Refused (ERROR_INVALID_PARAMETER, nothing changed): a null or empty section, key or value; a
// section name that could not be read back as one (longer than 255 characters, holding "]");
// a key that could not be read back as the same key (holding "=", beginning or ending with a
// blank, beginning with ";" or "["); a key or value holding the line end CR LF. When memory runs
// out the document stays as it was, except that a section just appended stays (empty).
BOOL Ini_SetRaw(INIDOC* doc, LPCWSTR section, LPCWSTR key, LPCWSTR value);

// Sets a quoted string: the text with LF, CR, double and single quote and backslash escaped by a
// backslash, between double quotes (the empty text gives ""). The ANSI form converts from the
// system code page first.
BOOL Ini_SetString(INIDOC* doc, LPCWSTR section, LPCWSTR key, LPCWSTR text);
BOOL Ini_SetStringA(INIDOC* doc, LPCWSTR section, LPCWSTR key, LPCSTR text);
// Reads a quoted string: an opening double quote and (in a value longer than one character) a
// closing one are dropped, the escapes decoded (a backslash before any other character drops both,
// a backslash at the end is dropped), at most chars - 1 characters stored, terminated. A missing or
// empty value leaves the buffer untouched and succeeds.
BOOL Ini_GetString(const INIDOC* doc, LPCWSTR section, LPCWSTR key, WCHAR* buffer, DWORD chars);
// The same into an ANSI buffer of `bytes` bytes: a missing or empty value stores the empty text; a
// text whose ANSI form does not fit (terminator included) fails with ERROR_INSUFFICIENT_BUFFER and
// stores the empty text.
BOOL Ini_GetStringA(const INIDOC* doc, LPCWSTR section, LPCWSTR key, CHAR* buffer, DWORD bytes);
// Reads an integer: leading white space, an optional sign, decimal digits up to the first other
// character (at most 63 characters of the value are looked at); no digits give 0, so do a missing
// key and a quoted or hexadecimal number. A number beyond 32 bits gives the nearest 32-bit one.
BOOL Ini_GetInt(const INIDOC* doc, LPCWSTR section, LPCWSTR key, LONG* value);
