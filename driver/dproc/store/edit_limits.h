// Limits of the edit fields: from the model record, fixed, and from the range sections of the model
// file.
#pragma once

#include "common/model/vpd_reader.h"
#include "winplat/windows.h"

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
