// The procedures of the Layout page's setting dialogs, which the launcher table
// (dialogs/sub_dialogs.h) opens: each edits the sheet's current settings in place, keeps its own
// backup of them (Cancel restores them byte for byte) and ends with IDOK (1) or IDCANCEL (2).
#pragma once

#include <cstdint>

#include "common/sheet/sheet_instance.h"
#include "winplat/windows.h"

// The image shift (template 182): where the image is moved on the front and the back, in tenths of
// a millimetre or thousandths of an inch.
INT_PTR CALLBACK Prc_DlgSetImgShiftMFPProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The print position (template 163): top edge, centre or back edge of the output paper.
INT_PTR CALLBACK Prc_DlgPrintPositionProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The binding shift (template 117): the binding margin of the front and the back, in millimetres
// or hundredths of an inch.
INT_PTR CALLBACK Prc_DlgSetBindShiftProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The N-up details (template 116): pages per sheet, page order and border, or the poster's margin
// lines.
INT_PTR CALLBACK Prc_DlgSetNupStyleProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Shows and enables the N-up dialog's controls for the sheet's N-up type and refills the type and
// order lists (the order list for the type's layout class).
void RefreshNupDetailCtrls(HWND dialog, const UICONTEXT* ctx);
// The booklet details (template 134): binding side and border.
INT_PTR CALLBACK Prc_DlgSetBookletStyleProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The conversions of the two dialogs, in 64-bit arithmetic (division truncates toward zero).
// Image shift: tenths of a millimetre <-> thousandths of an inch, rounded to the nearest; a
// negative value converts as its magnitude with the sign put back, so that a shift to the left
// or the top survives a round trip through the other unit as one to the right or the bottom does.
constexpr int64_t ImgShiftMmToInch(int64_t tenths)
{
    return tenths < 0 ? -((-tenths * 1000 + 127) / 254) : (tenths * 1000 + 127) / 254;
}
constexpr int64_t ImgShiftInchToMm(int64_t thousandths)
{
    return thousandths < 0 ? -((-thousandths * 254 + 500) / 1000) : (thousandths * 254 + 500) / 1000;
}
// Binding shift: millimetres <-> hundredths of an inch; the limits turned inwards.
constexpr int64_t BindShiftMmToInch(int64_t mm) { return (mm * 1000 + 127) / 254; }
constexpr int64_t BindShiftInchToMm(int64_t hundredths) { return ((hundredths * 254 + 50) / 100 + 5) / 10; }
constexpr int64_t BindShiftLowerToInch(int64_t mm) { return (mm * 1000 + 253) / 254; }
constexpr int64_t BindShiftUpperToInch(int64_t mm) { return mm * 1000 / 254; }

// The image-shift limits (tenths of a millimetre) in thousandths of an inch, never reaching past
// the millimetre range: limits of equal magnitude m give -(m x 1000 / 254) to m x 1000 / 254,
// others the lower limit rounded up and the upper one down.
void ImgShiftInchLimits(int64_t lower, int64_t upper, int64_t* inchLower, int64_t* inchUpper);

// The picture of the binding shift dialog: by mode (1 automatic, else parallel), sheet orientation
// and binding edge code (16 and 17 take the base's neighbours above, any other edge the one below);
// its mask is the picture id plus 12.
UINT BindShiftPictureId(BYTE bindingMode, bool portrait, BYTE edge);
