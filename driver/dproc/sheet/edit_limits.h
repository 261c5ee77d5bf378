// Limits of the edit fields, small resource texts, the width of a number's text and the size of a
// bitmap.
#pragma once

#include "common/model/vpd_reader.h"
#include "winplat/commctrl.h"
#include "winplat/windows.h"

// ---------------------------------------------------------------- limits

// From the model record (0 without one). The context argument is not used.
LONG GetCopiesMax(const void* context);
LONG GetUserPaperWidthMin();
LONG GetUserPaperWidthMax();
LONG GetUserPaperLengthMin();
LONG GetUserPaperLengthMax();
WORD GetExtentWidthMin();
WORD GetExtentWidthMax();
WORD GetExtentLengthMin();
WORD GetExtentLengthMax();

// Fixed.
LONG GetZoomMin();
LONG GetZoomMax();
LONG GetColAdjBrightnessMin();
LONG GetColAdjBrightnessMax();
LONG GetColAdjContrastMin();
LONG GetColAdjContrastMax();
LONG GetColAdjSaturationMin();
LONG GetColAdjSaturationMax();
// The colour balance (cyan, magenta, yellow, black) either way.
constexpr LONG kColAdjBalanceMin = -9;
constexpr LONG kColAdjBalanceMax = 9;

// From the range sections of the model file (built-in values until loaded, and when a section is
// missing). The image shift is in tenths of a millimetre (ten times the file's millimetres).
LONG GetBindShiftFrontMin();
LONG GetBindShiftFrontMax();
LONG GetBindShiftBackMin();
LONG GetBindShiftBackMax();
LONG GetDivideFinishMin();
LONG GetDivideFinishMax();
LONG GetImgShiftFrontHMin();
LONG GetImgShiftFrontVMin();
LONG GetImgShiftFrontHMax();
LONG GetImgShiftFrontVMax();
LONG GetImgShiftBackHMin();
LONG GetImgShiftBackVMin();
LONG GetImgShiftBackHMax();
LONG GetImgShiftBackVMax();

// Loading steps: the binding-shift ranges, the image-shift ranges, the divided-set range. A range
// whose section header cannot be read, or whose range record lies past the end of the file,
// keeps its values.
void LoadBindShiftRanges(VPDFILE* vf);
void LoadImgShiftRanges(VPDFILE* vf);
void LoadDivideFinishRange(VPDFILE* vf);
// Puts the built-in range values back.
void ResetRangeLimits();

// ---------------------------------------------------------------- texts and sizes

// String `id` of ZUNTAR_R into `buf` (cut to cch - 1 characters, terminated): the length; 0 and
// an empty text without ZUNTAR_R or the string.
int LoadImgResString(UINT id, LPWSTR buf, int cch);

// Strings 9015 (one-sided), 9016 (duplex, long edge) and 9017 (duplex, short edge) of ZUNTAR_R into
// `buf` (cut to cch - 1 characters, terminated): the length; 0 and an empty text without ZUNTAR_R
// or the string. The context is not used.
int LoadDuplexSimplexText(const void* context, LPWSTR buf, int cch);
int LoadDuplexVerticalText(const void* context, LPWSTR buf, int cch);
int LoadDuplexHorizontalText(const void* context, LPWSTR buf, int cch);

// Characters of the longer of the two numbers written in decimal (a minus sign counts).
int GetNumTextLimit(LONG a, LONG b);

// Width in the low 32 bits, height in the high 32 bits; 0 when the handle is not a bitmap.
ULONGLONG GetBitmapSize(HBITMAP bitmap);

// The 15 x 15 masked image list of the EasySet edit list: the top, middle and bottom thirds of
// bitmaps IDB_EDIT_EASYSET_LIST (images) and IDB_EDIT_EASYSET_LIST_MASK (masks) of ZUNTAR_R
// (dialogs/presets/edit_easyset_ids.h) as images 0, 1 and 2. A bitmap that cannot be read leaves
// the list with fewer images; null only when the list cannot be created.
HIMAGELIST CreateEditEasyImageList();
