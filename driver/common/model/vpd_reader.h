// Model description file reader.
//
// A model file (ZUNTAR_D.VPD, ZUNTAR__.VPD, ZUNTAR_M.VPD, ZUNTAR_C.VPD) is a read-only binary
// container: an 8-byte file header, a chain of named sections from offset 8, and inside each
// section an item table with string items or fixed-size typed records. All numbers are
// little-endian; all offsets are unsigned 32-bit byte offsets from the start of the file, and
// offset 0 means "none" wherever a section or an item is expected.
//
// The reader keeps the whole file in memory when it can (buffered mode) and otherwise reads
// through the file handle at each call (positioned mode); both give the same results. Every read
// is bounded by the file size and by the destination: a damaged file gives "nothing read", never
// a read or write outside the file or the destination.
#pragma once

#include <cstddef>

#include "winplat/windows.h"

// ---------------------------------------------------------------- file layout

// File header, at offset 0.
typedef struct _VPDHEADER {
    DWORD dwReserved;
    DWORD dwSectionEnd;  // a section offset that is not below this value ends the section walk
} VPDHEADER;

// Long section header (ZUNTAR_D.VPD, ZUNTAR__.VPD).
typedef struct _VPDSECTION {
    char szName[32];    // NUL-terminated within the field, compared without regard to case
    DWORD dwFirstItem;  // first VPDITEM of the section's item chain
    BYTE abReserved[12];
    DWORD dwNextSection;
} VPDSECTION;

// Item table, directly behind a long section header.
typedef struct _VPDITEMTABLE {
    DWORD dwCount;
    DWORD dwDefaultItem;  // the item or record a list selects by default
    DWORD dwItemArray;    // dwCount u32 offsets of the items or records, in list order
} VPDITEMTABLE;

// String item.
typedef struct _VPDITEM {
    DWORD dwName;       // 8-bit key
    DWORD dwAnsiValue;  // 8-bit value (system code page)
    DWORD dwWideValue;  // UTF-16LE value: the text shown to users
    DWORD dwNextItem;
} VPDITEM;

// Short section header (ZUNTAR_M.VPD), followed directly by a VPDENTRYBLOCK.
typedef struct _VPDSHORTSECTION {
    char szName[32];
    DWORD dwFirstEntry;
    DWORD dwNextSection;
} VPDSHORTSECTION;

typedef struct _VPDENTRYBLOCK {
    DWORD dwCount;
    DWORD dwEntryArray;  // dwCount u32 offsets of the entries
} VPDENTRYBLOCK;

// Command entry of a short section (ZUNTAR_M.VPD): `dwCount` children from `dwFirst`, back to back
// (the 64-byte pairs of a colour-setting command) or chained through their dwNextItem (the items of
// a PJL template).
typedef struct _VPDCOMMAND {
    char szName[32];
    DWORD dwCount;
    DWORD dwFirst;
} VPDCOMMAND;

// Item of a PJL template command.
typedef struct _VPDTEMPLATEITEM {
    char szKey[32];
    DWORD dwLength;  // of the text, its NUL included
    DWORD dwText;    // 8-bit text
    DWORD dwNextItem;
} VPDTEMPLATEITEM;

// What Vpd_ReadRange gives: the range record's last three fields, in this order.
typedef struct _VPDRANGE {
    LONG lMax;
    LONG lMin;
    LONG lDefault;
} VPDRANGE;

static_assert(sizeof(VPDHEADER) == 8);
static_assert(sizeof(VPDSECTION) == 52 && offsetof(VPDSECTION, dwFirstItem) == 32 &&
              offsetof(VPDSECTION, dwNextSection) == 48);
static_assert(sizeof(VPDITEMTABLE) == 12 && offsetof(VPDITEMTABLE, dwItemArray) == 8);
static_assert(sizeof(VPDITEM) == 16 && offsetof(VPDITEM, dwWideValue) == 8 && offsetof(VPDITEM, dwNextItem) == 12);
static_assert(sizeof(VPDSHORTSECTION) == 40 && offsetof(VPDSHORTSECTION, dwNextSection) == 36);
static_assert(sizeof(VPDENTRYBLOCK) == 8);
static_assert(sizeof(VPDCOMMAND) == 40 && offsetof(VPDCOMMAND, dwCount) == 32 && offsetof(VPDCOMMAND, dwFirst) == 36);
static_assert(sizeof(VPDTEMPLATEITEM) == 44 && offsetof(VPDTEMPLATEITEM, dwLength) == 32 &&
              offsetof(VPDTEMPLATEITEM, dwText) == 36 && offsetof(VPDTEMPLATEITEM, dwNextItem) == 40);

// Offsets inside a section and a range record.
constexpr DWORD kVpdItemTableOffset = 52;  // item table: section + 52
constexpr DWORD kVpdRangeOffset = 64;      // range record: section + 64, behind the item table
constexpr DWORD kVpdRangeSize = 48;
constexpr DWORD kVpdRangeMinOffset = 36;  // i32 minimum, maximum, default at 36, 40, 44

// Texts hold at most this many characters before their terminator.
constexpr DWORD kVpdMaxText = 290;

// ---------------------------------------------------------------- open file

// One open model file. The caller owns it from Vpd_OpenEx to Vpd_Close; one thread at a time.
typedef struct _VPDFILE {
    HANDLE hFile;
    union {
        WCHAR wszPath[MAX_PATH];
        char szPath[MAX_PATH];
    };
    BOOL bWidePath;  // 1: wszPath holds the path, 0: szPath
    BYTE* pBuffer;   // the whole file, or null in positioned mode
    DWORD dwSize;    // file size in bytes (0 when it could not be had)
    // The sections the section walk reaches (offset and name), the first of each name only, sorted
    // by name without regard to case: made in one walk at open in buffered mode, otherwise at the
    // first Vpd_FindSection, and searched by it from then on. Null before, or when it could not be
    // had (each look-up then walks).
    struct VpdSectionIndexEntry* pSectionIndex;
    DWORD dwSectionCount;
    DWORD dwSectionEnd;    // the header's dwSectionEnd, once bSectionEndRead
    BOOL bSectionEndRead;  // 1: the header was read (at open or the first look-up; once per open file)
    // The piece of the platform's shared file data that holds the file's bytes, and after them its
    // section index, when pBuffer points into it (see Vpd_OpenEx; given back at Vpd_Close), or
    // null.
    LPCVOID pShared;
    BOOL bSharedIndex;  // 1: pSectionIndex points into pShared too (then not this context's to free)
    // Positioned mode: the blocks of the file read so far (a few, reused as the reads move on), so
    // that a loader's many small reads cost few reads of the file. Made at the first read; null in
    // buffered mode or when it could not be had (every read then goes to the file).
    struct VpdBlockCache* pBlocks;
} VPDFILE;

// Opens a model file for reading, with read sharing. `path` is a UTF-16 path when `bWidePath` is 1,
// an 8-bit path (system code page) when it is 0. Null when the context cannot be allocated, the
// path does not fit MAX_PATH or the file cannot be opened.
// A file is read once per process: the first open reads it straight into a piece of the platform's
// shared file data and makes its section index behind the bytes; the platform keeps the piece for
// the modules of the process (ZPlat_ShareFileData), and a later open of the same file, by any path
// and from any module, takes it while the file has not changed.
VPDFILE* Vpd_OpenEx(LPCVOID path, BOOL bWidePath);
VPDFILE* Vpd_Open(LPCWSTR path);
// Closes the handle and frees the buffer and the context; null is ignored.
void Vpd_Close(VPDFILE* vf);

// ---------------------------------------------------------------- reads

// Copies up to `count` bytes from `offset`: the number copied (fewer at the end of the file,
// 0 at or past it); -1 on a read error (positioned mode only). Positioned mode reads the file in
// blocks and keeps the last ones read: the file is taken not to change while it is open.
int Vpd_Read(VPDFILE* vf, LPVOID dst, DWORD count, DWORD offset);

// Offset of the long section header named `name` (whole name, without regard to case), or 0:
// the first such section of the chain from offset 8. The walk stops at dwSectionEnd and at a
// dwNextSection that does not move forward. The file header is read and the chain walked once per
// open file: an index of its sections made at the first look-up answers the later ones.
DWORD Vpd_FindSection(VPDFILE* vf, LPCSTR name);

// 1 when something was read (a header cut by the end of the file arrives zero-filled at its
// tail when the caller zeroed it); 0 when nothing was read. Offset 0 never holds a section or an
// item, so those two reads fail there.
BOOL Vpd_ReadSectionHeader(VPDFILE* vf, DWORD offset, VPDSECTION* out);
// The count is capped at what the file can hold (one u32 array slot per item), so a damaged
// count cannot send a loader around the item chain billions of times.
BOOL Vpd_ReadItemTable(VPDFILE* vf, DWORD offset, VPDITEMTABLE* out);
BOOL Vpd_ReadItem(VPDFILE* vf, DWORD offset, VPDITEM* out);

// 1 unless a read error occurred: bytes past the end of the file leave the destination as it was.
BOOL Vpd_ReadBytes(VPDFILE* vf, DWORD offset, DWORD count, LPVOID dst);
BOOL Vpd_ReadDword(VPDFILE* vf, DWORD offset, DWORD* out);

// 8-bit text: 1 and the text with its NUL copied when a NUL lies within the first 291 bytes
// (bytes past the end of the file count as NUL) and the text with its NUL fits in `cbDst` bytes;
// 0 otherwise (the destination untouched) and on a read error.
BOOL Vpd_ReadString(VPDFILE* vf, DWORD offset, LPSTR dst, DWORD cbDst);
// UTF-16 text: 1 and the text with its terminator copied when it holds 1 to 290 characters and
// fits in `cchDst` characters; 0 and the destination untouched when the text is empty, longer, or
// does not fit. Units that cannot be read count as NUL.
BOOL Vpd_ReadWString(VPDFILE* vf, DWORD offset, LPWSTR dst, DWORD cchDst);

// Range record at `offset` (a section + kVpdRangeOffset): 1 and {maximum, minimum, default};
// 0 and `out` untouched when any part of the 48-byte record lies past the end of the file.
BOOL Vpd_ReadRange(VPDFILE* vf, DWORD offset, VPDRANGE* out);

// Typed records of a fixed size: the destination holds that many bytes. 1; 0 when nothing read.
BOOL Vpd_ReadRec28(VPDFILE* vf, DWORD offset, LPVOID dst);
BOOL Vpd_ReadRec32(VPDFILE* vf, DWORD offset, LPVOID dst);
BOOL Vpd_ReadRec148(VPDFILE* vf, DWORD offset, LPVOID dst);
BOOL Vpd_ReadRec156(VPDFILE* vf, DWORD offset, LPVOID dst);
BOOL Vpd_ReadRec320(VPDFILE* vf, DWORD offset, LPVOID dst);
BOOL Vpd_ReadRec620(VPDFILE* vf, DWORD offset, LPVOID dst);

// Name of the default item of section `section` into `dst` (cbDst bytes, zeroed first): 1; 0 when
// the section or its default item is absent or the name has cbDst - 1 characters or more.
BOOL Vpd_GetDefaultItemName(VPDFILE* vf, LPCSTR section, LPSTR dst, DWORD cbDst);

// ---------------------------------------------------------------- numbers in texts

// Blanks (spaces), one optional sign, decimal digits: their value; 0 for null. Clamped to the
// range of an int.
int AtoiSigned(LPCSTR text);
// The decimal number that begins at the first digit of the text ("Msg007" gives 7); 0 when the
// text has no digit. Clamped to the range of an int.
int NumberInName(LPCSTR text);
// The first two numbers of a version text ("2.1" gives 2 and 1): the first begins at the first
// digit, the second at the first digit after the first number. A number that is missing gives 0;
// values are clamped to the range of a SHORT. Returns how many numbers were found (0 to 2).
int ParseTwoNumbers(LPCSTR text, SHORT* first, SHORT* second);

// ---------------------------------------------------------------- test hook

// Frees the whole-file buffer and the section index, so that every later read goes to the file as
// when the buffer could not be had at open (positioned mode). For tests of that mode.
void VpdTest_UseFileReads(VPDFILE* vf);
// Vpd_Open without reading the file into a buffer: the context reads through the file handle from
// the start, as VpdTest_UseFileReads leaves it, without the whole-file read it throws away.
VPDFILE* VpdTest_OpenFileReads(LPCWSTR path);
// Gives `to` a copy of the section index of `from` (made first when it is not yet), so that a
// second context of the same file answers look-ups without walking the chain again. For fuzz
// targets that hold the two modes' loaders to each other (the reader's own target holds their
// look-ups to each other). 0 when either is null or the index cannot be had.
BOOL VpdTest_CopySectionIndex(VPDFILE* from, VPDFILE* to);
