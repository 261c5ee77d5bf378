// Rows of the model's option lists.
//
// Every list is one block of fixed-size rows that begin with the same 48-byte head (row size, key,
// option id, flag, icon id) and end with a terminating row that carries only the row size. A list
// ends at its first row whose key is empty, so every reader walks rows only up to there; a list
// pointer that is null means the model has no such list.
//
// Little-endian, byte for byte as the rest of the driver reads them; the sizes below are also the
// values of the row size field.
#pragma once

#include <cstddef>

#include "winplat/windows.h"

// Icon of a row in lists (the system warning icon, drawn for rows a constraint forbids).
constexpr DWORD kOptionIconId = 32515;
// Key field width: at most 31 characters and a NUL.
constexpr int kOptionKeyBytes = 32;

// The head every row begins with (48 bytes).
struct OPTIONHEAD {
    DWORD cbRow;     // size of the row in bytes, also in the terminating row
    CHAR szKey[32];  // option key, 8-bit, compared without regard to case; empty ends the list
    LONG nId;        // option id: the value stored in the settings when the option is chosen
    LONG nFlag;      // greyed by a constraint
    DWORD dwIconId;
};

// One option of the generic lists (144 bytes): cover and insert trays, media list set, device option values.
struct OPTIONROW {
    OPTIONHEAD hd;
    WCHAR szText[48];  // display text, at most 47 characters
};

// Media types, weights, colours, combinations, folding, output order, per-page lists (240 bytes).
struct MEDIAROW {
    OPTIONHEAD hd;
    WCHAR szText[32];
    CHAR szInfo[128];  // the record's 8-bit text field
};

// Staple and hole punch (288 bytes): a media row and its per-edge block, copied in later from the
// built-in table of the option's key: for the binding edges left (15), right (16) and top (17), in
// that order, four values each (kEdgeFixFlag .. kEdgeQuestion).
struct FINISHROW {
    OPTIONHEAD hd;
    WCHAR szText[32];
    CHAR szInfo[128];
    LONG aEdge[12];
};

// The four values of one binding edge in FINISHROW::aEdge, at kEdgeValues * (edge - 15) + n:
// the fix flag (the replacement applies at that edge), the warning message number (the option is
// not allowed at that edge; 0: allowed), the replacement option id and the question message number
// that explains the replacement.
constexpr int kEdgeFixFlag = 0;
constexpr int kEdgeWarning = 1;
constexpr int kEdgeReplacement = 2;
constexpr int kEdgeQuestion = 3;
constexpr int kEdgeValues = 4;

// Input trays (256 bytes). A record marked as not shown leaves the head and text empty (only the
// 8-bit text is copied), which ends the list for every reader.
struct INTRAYROW {
    OPTIONHEAD hd;
    WCHAR szText[32];
    CHAR szInfo[128];
    BYTE abReserved[16];
};

// Media per input tray (112 bytes).
struct MEDIATRAYROW {
    OPTIONHEAD hd;
    WCHAR szText[32];
};

// Output trays, output methods, overlay and profile locations, transparency interleave, paper
// arrangement (272 bytes).
struct OUTTRAYROW {
    OPTIONHEAD hd;
    WCHAR szText[48];
    CHAR szInfo[128];
};

// Tab paper sizes (156 bytes).
struct TABPAPERROW {
    OPTIONHEAD hd;
    WCHAR szText[48];
    LONG aValue[3];  // record offsets 16, 20, 24
};

// Collate (180 bytes): no display text.
struct COLLATEROW {
    OPTIONHEAD hd;
    LONG nValue;       // record offset 24
    CHAR szInfo[64];   // record offset 28
    CHAR szInfo2[64];  // record offset 92
};

// Resolutions (120 bytes). The option id is the row's index in the list.
struct RESOLUTIONROW {
    OPTIONHEAD hd;
    WCHAR szText[32];
    SHORT nResoH;
    SHORT nResoV;
    SHORT nResoHV;   // the record's third value
    SHORT nResoBit;  // bits per pixel, from the key ("600dpi_4bit": 4)
};

// Output paper sizes (440 bytes).
struct OUTPAPERROW {
    OPTIONHEAD hd;
    WCHAR szText[48];
    WCHAR szText2[48];     // the display text again
    WCHAR szSubText[48];   // the record's second UTF-16 text
    WCHAR szSubText2[48];  // the second text again
    LONG nValue312;
    LONG nValue316;
};

// One entry of a paper size's pixel-size table: resolution, width and length in dots.
struct PAPERPIXELS {
    LONG nResolution;
    LONG nWidth;
    LONG nLength;
};

// One entry of a per-resolution margin table: resolution, then margins in dots.
struct PAPERRESMARGIN {
    LONG nResolution;
    LONG nLeft;
    LONG nTop;
    LONG nRight;
    LONG nBottom;
};

// Paper sizes (1,004 bytes). The option id is the paper code. Lengths in 0.1 mm unless a field says
// dots.
struct PAPERSIZEROW {
    OPTIONHEAD hd;
    WCHAR szText[48];
    WCHAR szText2[48];     // the display text again
    WCHAR szSubText[48];   // the record's second UTF-16 text
    WCHAR szSubText2[48];  // the second text again
    CHAR szInfo[128];
    LONG nWidth;
    LONG nLength;
    LONG bPixelSize;  // the pixel-size table was copied
    PAPERPIXELS aPixels[6];
    LONG bFlag124;  // the next two values were copied
    LONG nValue128;
    LONG nValue132;
    LONG aMargin[4];               // printable-area margins left, top, right, bottom (when bMargins)
    PAPERRESMARGIN aResMargin[6];  // per-resolution margins (when bResMargins)
    LONG aExtra[4];                // record 272-287 (when bExtra)
    LONG bMargins;
    LONG bResMargins;
    LONG bExtra;
    LONG bRotatedFeed;
    LONG nValue444;
    LONG bMapped;  // the mapped paper below is complete
    CHAR szMappedKey[32];
    LONG nMappedId;
    LONG nMappedWidth;
    LONG nMappedLength;
    CHAR szMappedText[128];
};

// One installable device option (152 bytes): the option's head and text, and its value list.
struct DEVOPTIONDEF {
    OPTIONHEAD hd;  // key: the option key, also the name of its value section; id: its index
    WCHAR szText[48];
    OPTIONROW* pValues;  // the option's values, ended by a row with an empty key
};

#pragma pack(push, 1)

// Key and value of a machine variant (32 bytes).
struct MACHINEPAIR {
    CHAR szKey[16];
    CHAR szValue[16];
};

// One machine variant (28 bytes): name and its pairs, the last pair zero.
struct MACHINEROW {
    CHAR szName[16];
    LONG nPairs;  // pairs including the zero pair
    MACHINEPAIR* pPairs;
};

// One row of the built-in all-tray table (386 bytes): a tray, its id and text, and its key in each
// of the seven cover and insert tray lists (empty where the tray is not offered there).
struct ALLINTRAYROW {
    CHAR szKey[32];
    SHORT nTrayId;
    CHAR szText[128];
    CHAR aszListKey[7][32];
};

#pragma pack(pop)

static_assert(sizeof(OPTIONHEAD) == 48 && offsetof(OPTIONHEAD, szKey) == 4 && offsetof(OPTIONHEAD, nId) == 36);
static_assert(offsetof(OPTIONHEAD, nFlag) == 40 && offsetof(OPTIONHEAD, dwIconId) == 44);
static_assert(sizeof(OPTIONROW) == 144 && offsetof(OPTIONROW, szText) == 48);
static_assert(sizeof(MEDIAROW) == 240 && offsetof(MEDIAROW, szInfo) == 112);
static_assert(sizeof(FINISHROW) == 288 && offsetof(FINISHROW, aEdge) == 240);
static_assert(sizeof(INTRAYROW) == 256 && offsetof(INTRAYROW, abReserved) == 240);
static_assert(sizeof(MEDIATRAYROW) == 112);
static_assert(sizeof(OUTTRAYROW) == 272 && offsetof(OUTTRAYROW, szInfo) == 144);
static_assert(sizeof(TABPAPERROW) == 156 && offsetof(TABPAPERROW, aValue) == 144);
static_assert(sizeof(COLLATEROW) == 180 && offsetof(COLLATEROW, szInfo) == 52 && offsetof(COLLATEROW, szInfo2) == 116);
static_assert(sizeof(RESOLUTIONROW) == 120 && offsetof(RESOLUTIONROW, nResoH) == 112);
static_assert(sizeof(OUTPAPERROW) == 440 && offsetof(OUTPAPERROW, szSubText) == 240 &&
              offsetof(OUTPAPERROW, nValue312) == 432);
static_assert(sizeof(PAPERSIZEROW) == 1004);
static_assert(offsetof(PAPERSIZEROW, szSubText) == 240 && offsetof(PAPERSIZEROW, szInfo) == 432);
static_assert(offsetof(PAPERSIZEROW, nWidth) == 560 && offsetof(PAPERSIZEROW, bPixelSize) == 568);
static_assert(offsetof(PAPERSIZEROW, aPixels) == 572 && offsetof(PAPERSIZEROW, bFlag124) == 644);
static_assert(offsetof(PAPERSIZEROW, aMargin) == 656 && offsetof(PAPERSIZEROW, aResMargin) == 672);
static_assert(offsetof(PAPERSIZEROW, aExtra) == 792 && offsetof(PAPERSIZEROW, bMargins) == 808);
static_assert(offsetof(PAPERSIZEROW, bRotatedFeed) == 820 && offsetof(PAPERSIZEROW, bMapped) == 828);
static_assert(offsetof(PAPERSIZEROW, szMappedKey) == 832 && offsetof(PAPERSIZEROW, nMappedId) == 864);
static_assert(offsetof(PAPERSIZEROW, szMappedText) == 876);
static_assert(sizeof(DEVOPTIONDEF) == 152 && offsetof(DEVOPTIONDEF, pValues) == 144);
static_assert(sizeof(MACHINEPAIR) == 32 && sizeof(MACHINEROW) == 28 && offsetof(MACHINEROW, pPairs) == 20);
static_assert(sizeof(ALLINTRAYROW) == 386 && offsetof(ALLINTRAYROW, szText) == 34 &&
              offsetof(ALLINTRAYROW, aszListKey) == 162);

// Walks a list of rows of type Row up to (not including) its first row with an empty key; a null
// list has no rows. The number of rows.
template <class Row>
inline DWORD CountOptionRows(const Row* rows)
{
    DWORD n = 0;
    while (rows && rows[n].hd.szKey[0] != '\0') {
        ++n;
    }
    return n;
}
