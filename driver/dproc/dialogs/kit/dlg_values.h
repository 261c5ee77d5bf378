// What the dialogs' own handlers share beside the frame (sub_dlg_frame.h): relabelling, the lock
// list, bounded reading of an edit, 16-bit stores of 64-bit results, the spin step, the range
// message with up to four numbers, and the picture pairs.
#pragma once

#include <cstdint>

#include "common/sheet/sheet_instance.h"
#include "dproc/texts/disp_tables.h"
#include "winplat/commctrl.h"
#include "winplat/windows.h"

// WM_INITDIALOG's relabelling: the common table, then the dialog's own table.
void RelabelSubDlg(HWND dialog, const UICONTEXT* ctx, UINT templateId, DispTableId table);

// Disables every control of `lockList` (ended by 0) when the user may not change the document's
// settings. TRUE when they were disabled.
BOOL LockSubDlg(HWND dialog, const UICONTEXT* ctx, const LONG* lockList);

// The text of edit `id`, at most count - 1 characters, always terminated; empty when the control is
// missing.
void ReadDlgEditText(HWND dialog, int id, LPWSTR text, int count);
// The text of edit `id` as a signed number: an optional minus and one to nine digits, nothing
// else (at most 64 characters read). False, `out` untouched, for any other text.
bool ReadDlgEditSigned(HWND dialog, int id, LONG* out);

// A 64-bit result held in the range of a signed 16-bit field.
SHORT ClampToShort(int64_t value);
// A value pulled into [lower, upper] (lower wins when the limits are crossed).
int64_t ClampToRange(int64_t value, int64_t lower, int64_t upper);

// UDN_DELTAPOS: the spin's new position, its old one plus the step held in the spin's range.
int64_t SpinStepPosition(const NMUPDOWN* ud);

// The range message: a warning box with caption MessageStr entry 1 and the text entry 2, two line
// breaks and entry `unitEntry`, formatted through the checked formatter with `count` (at most 4)
// numbers. MessageBoxW's result.
int ShowRangeMessage(HWND dialog, int unitEntry, const LONG* numbers, int count);

// A picture pair of ZUNTAR_R on an owner-drawn item: the mask with SRCAND, then the image with
// SRCINVERT at the item's top-left corner, with black text and white background colours that are
// put back afterwards.
void DrawPicturePair(const DRAWITEMSTRUCT* item, UINT imageId, UINT maskId);
