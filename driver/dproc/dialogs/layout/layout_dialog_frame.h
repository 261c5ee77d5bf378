// What the three setting dialogs of the Layout page (image shift, binding shift, print position)
// share: the device-dependent hook, relabelling, help, bounded reading of an edit, 16-bit stores
// of 64-bit results, the range message with up to four numbers, and the picture pairs.
#pragma once

#include <cstdint>

#include "common/sheet/sheet_instance.h"
#include "dproc/texts/disp_tables.h"
#include "winplat/commctrl.h"
#include "winplat/windows.h"

// The device-dependent hook (DDProc_DlgProc of ZUNTAR_D, when bound) for template `templateId`:
// TRUE, with its result in `result`, when it handled the message.
BOOL RunLayoutDlgDevHook(UINT templateId, HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result);

// The start of a layout dialog's procedure that keeps a settings backup: the device-dependent hook,
// then commands and drawing ignored until WM_INITDIALOG stored the context, then the backup hook
// (WM_INITDIALOG pushes, IDCANCEL restores, WM_DESTROY drops). TRUE, with the procedure's result in
// `result`, when the message is done.
BOOL RunLayoutDlgPrologue(UINT templateId, HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result);

// WM_INITDIALOG's relabelling: the common table, then the dialog's own table.
void RelabelLayoutDlg(HWND dialog, const UICONTEXT* ctx, UINT templateId, DispTableId table);

// WM_HELP and WM_CONTEXTMENU through the driver's help with `helpMap` ({id, context} pairs ended by
// {0, 0}).
void ShowLayoutDlgHelp(const DWORD* helpMap, UINT message, WPARAM wParam, LPARAM lParam);

// Disables every control of `lockList` (ended by 0) when the user may not change the document's
// settings. TRUE when they were disabled.
BOOL LockLayoutDlg(HWND dialog, const UICONTEXT* ctx, const LONG* lockList);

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
int ShowLayoutRangeMessage(HWND dialog, int unitEntry, const LONG* numbers, int count);

// A picture pair of ZUNTAR_R on an owner-drawn item: the mask with SRCAND, then the image with
// SRCINVERT at the item's top-left corner, with black text and white background colours that are
// put back afterwards.
void DrawLayoutPicturePair(const DRAWITEMSTRUCT* item, UINT imageId, UINT maskId);
