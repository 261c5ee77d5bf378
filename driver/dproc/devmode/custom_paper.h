// The printer's custom papers: the printer data value "CustomPaperData" (up to ten named sizes), and
// which of the print server's forms are offered as papers besides the model's and the custom ones.
#pragma once

#include <cstddef>

#include "winplat/windows.h"

constexpr int kCustomPaperRecords = 10;
constexpr DWORD kCustomPaperDataSize = 682;
constexpr int kCustomPaperNameChars = 20;

#pragma pack(push, 1)

// One custom paper (68 bytes). Sizes in thousandths of a millimetre, as spooler forms have them.
struct CUSTOMPAPER {
    WCHAR szName[kCustomPaperNameChars];  // at most 19 characters
    LONG nWidth;
    LONG nLength;
    LONG nImageLeft;  // imageable rectangle: left and top margins, width and length less the
    LONG nImageTop;   // right and bottom margins
    LONG nImageRight;
    LONG nImageBottom;
    SHORT nPaperCode;  // 512-522, kept for life
    SHORT nUnit;       // shown in 0 millimetres, 1 inches
};

// The stored value (682 bytes): the count and ten records, of which the first nPaperCount count.
struct CUSTOMPAPERDATA {
    SHORT nPaperCount;
    CUSTOMPAPER Papers[kCustomPaperRecords];
};

#pragma pack(pop)

static_assert(sizeof(CUSTOMPAPER) == 68 && offsetof(CUSTOMPAPER, nWidth) == 40);
static_assert(offsetof(CUSTOMPAPER, nLength) == 44 && offsetof(CUSTOMPAPER, nImageLeft) == 48);
static_assert(offsetof(CUSTOMPAPER, nPaperCode) == 64 && offsetof(CUSTOMPAPER, nUnit) == 66);
static_assert(sizeof(CUSTOMPAPERDATA) == kCustomPaperDataSize && offsetof(CUSTOMPAPERDATA, Papers) == 2);

// Reads "CustomPaperData" of the printer into the zeroed buffer: 1 when it was read; 0 (and a
// zeroed buffer, no custom papers) for a null buffer, a missing value or a failed read.
BOOL GetCustomPaperData(HANDLE printer, CUSTOMPAPERDATA* data);
// Stores the 682 bytes as REG_BINARY "CustomPaperData": 1 when stored.
BOOL SetCustomPaperData(HANDLE printer, const CUSTOMPAPERDATA* data);
// The number of records that count: nPaperCount limited to 0..10 (0 for null data).
int CustomPaperCount(const CUSTOMPAPERDATA* data);

// Drops the counted records that cannot be offered as papers, keeping the order of the others, and
// sets nPaperCount to the number kept (also returned). A record is kept when its size passes the
// size test of IsValidCustomPaper (the model's extents, or a model paper's exact size), its
// imageable rectangle lies within the paper, and the custom paper dialog would have stored it beside
// the records kept before it (FindBadCustomPapers: a code of 512 to 522 and a name, each not taken,
// no model paper's name, no quotation mark or control character in it), so that data stored by other means never offers a paper that prints as
// another. Each dropped record is said once per process in the
// log, with the printer's name: `printerName`, or when it is null the name of `printer`, asked only
// when a record is dropped.
int KeepUsableCustomPapers(CUSTOMPAPERDATA* data, HANDLE printer, LPCWSTR printerName);

// Whether a record's size is one the model takes (within its extents, or a model paper's exact size)
// and its imageable rectangle lies within the paper.
enum class CustomPaperSizeCheck { Ok, OutsideExtents, ImageOutside };
CustomPaperSizeCheck CheckCustomPaperSize(const CUSTOMPAPER& paper);

// 1 when a server form is offered as a paper: its size lies within the model's extents (width
// against the width limits, length against the length limits, bounds included; the form's sizes in
// thousandths, the limits in tenths of a millimetre) or equals a model paper's size exactly, and its
// name is neither a model paper's display text nor (with `data`) a counted custom paper's name
// (both compared case-sensitively) and holds no quotation mark or control character (as a custom
// paper's name). The process's model record decides.
BOOL IsValidCustomPaper(const CUSTOMPAPERDATA* data, const FORM_INFO_1W* form);
