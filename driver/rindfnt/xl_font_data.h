// The resident font list of ZUNTAR_F.DLL: the families of the printer's resident PCL XL fonts, read
// from the module's own font resources, less the families the model description excludes.
//
// Resources (language 1033), face i (0 regular, 1 bold, 2 italic, 3 bold italic) of family f at id
// 4(f - 1) + 1 + i:
//   type 259: u32 60 (header size), u32 resource size, u32 offset of the IFIMETRICS, u32 offset of
//             the PCL XL descriptor, u32 face number, u32 offset of the width table (0 for fixed
//             pitch), zeros up to 60; then the IFIMETRICS with its names, the width table (u16 per
//             code from chFirstChar to chLastChar) and the descriptor {u32 size; u16 n; n bytes: the
//             16-character PCL XL name and " B", "  I" or " BI" when the device emulates the style}.
//   type 258: printer font metrics in the PFM layout from dfType on; dfCharSet at byte 19, dfFace
//             (offset of the 8-bit face name) at byte 39.
// tools/fontmetrics/README.md describes how they are made.
#pragma once

#include <cstddef>

#include "winplat/windows.h"

// Resource types of the faces.
constexpr WORD kXLFontTypeMetrics = 259;  // header, IFIMETRICS, widths, descriptor
constexpr WORD kXLFontTypePfm = 258;      // printer font metrics

// Offsets the list reads.
constexpr DWORD kXLFontHeaderMetricsOffset = 8;  // u32: offset of the IFIMETRICS in the resource
constexpr DWORD kIfiSize = 192;                  // IFIMETRICS without its names (64-bit layout)
constexpr DWORD kIfiFamilyNameOffset = 8;        // PTRDIFF dpwszFamilyName, from the structure's start
constexpr DWORD kIfiCharSetOffset = 44;          // BYTE jWinCharSet
constexpr DWORD kPfmCharSetOffset = 19;          // BYTE dfCharSet
constexpr DWORD kPfmFaceOffset = 39;             // u32 dfFace

// One listed family (68 bytes).
struct XLFONTITEM {
    WORD wNumber;     // family number, counted from 1 in resource order
    BYTE abName[64];  // UTF-16 (mode 0) or 8-bit (other modes) family name, zero-padded
    WORD wCharset;
};
static_assert(sizeof(XLFONTITEM) == 68 && offsetof(XLFONTITEM, abName) == 2 && offsetof(XLFONTITEM, wCharset) == 66);

// The module whose resources are read (set at process attach).
void XLFont_SetModule(HMODULE module);

// InitXLFontData: builds the family list from the type-259 resources (mode 0) or the type-258
// resources (other modes), leaving out the families that section "XLUserDeviceFont" of the
// ZUNTAR_D.VPD beside the module marks with keep 0. FALSE when that file cannot be opened, a
// resource cannot be loaded or is malformed, or memory runs out; an earlier list then stays.
BOOL XLFont_Init(int mode);
// GetXLFontCount: the number of listed families (0 before a successful init and after term).
WORD XLFont_Count();
// GetXLFontData: FALSE when `index` is not below the count; otherwise copies the family number,
// min(cbName, 64) bytes of the name and the charset into the outputs that are given.
BOOL XLFont_Get(WORD index, WORD* number, void* name, WORD cbName, WORD* charset);
// TermXLFontData: frees the exclusion list and the family list.
void XLFont_Term();
