// The procedures of the Layout page's setting dialogs, which the launcher table
// (dialogs/sub_dialogs.h) opens: each edits the sheet's current settings in place, keeps its own
// backup of them (Cancel restores them byte for byte) and ends with IDOK (1) or IDCANCEL (2).
#pragma once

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

// The picture of the binding shift dialog: by mode (1 automatic, else parallel), sheet orientation
// and binding edge code (16 and 17 take the base's neighbours above, any other edge the one below);
// its mask is the picture id plus 12.
UINT BindShiftPictureId(BYTE bindingMode, bool portrait, BYTE edge);
