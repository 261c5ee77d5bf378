// The page framework's stop icons and item tips: the process's table of stop-icon slots (one per
// icon control the pages and dialogs have, each with its picture, where the template placed it,
// whether a rule shows it and its tip), placing and drawing the icons after each constraint
// evaluation with their tooltip windows, and the tips of greyed list items.
//
// The exports StoreStopIconRect, ReqDrawStopInfoIcon and CreateToolWnd are declared in exports.h.
#pragma once

#include <cstddef>

#include "common/sheet/stop_icon_info.h"
#include "common/sheet/stop_icon_slots.h"
#include "winplat/windows.h"

// The table: a slot for every stop-icon control of the pages and dialogs with its picture, in the
// fixed order, then the end slot. Built on first use; null when memory is short.
STOPICONINFO* GetStopIconTbl();
// The table when it was built, else null (it is not built by asking).
STOPICONINFO* FindStopIconTbl();
// The slot of icon control `ctrlId` in `table`, or null.
STOPICONINFO* FindStopIconSlot(STOPICONINFO* table, LONG ctrlId);

// Draws the slot's picture on the icon control (on the DC of `item` when given, else the control's
// own DC): the mask (SRCAND), then the image (SRCINVERT), at (0, 0) in the control's client size.
// Nothing when either picture is missing.
void DrawStopIconBitmap(HWND dialog, const DRAWITEMSTRUCT* item, const STOPICONINFO* slot);
// 1 when the slot of control `ctrlId` in the process's table is not shown, or the control has none.
BOOL IsStopIconOff(HWND dialog, LONG ctrlId);
// What ReqDrawStopInfoIcon does for a slot, with the rectangle, the show flag and the picture given
// by the caller: status icons that are not constraint stop icons.
void ShowStateIcon(HWND dialog, LONG ctrlId, const DRAWITEMSTRUCT* item, const RECT& rect, BOOL show, UINT imageId,
                   UINT maskId);

// Registers `text` as the tip of slot `index`'s icon control with the tooltip window `tip` (one tool
// on the control's client rectangle, tip width 1,024, no initial delay, shown 30 s), replacing an
// earlier tip of that icon. Every backslash-n pair of the text becomes a blank and a line feed, in
// the text itself. Does nothing without a tooltip window or when the icon control is not in the
// dialog.
void SetStopIconTip(HWND dialog, HWND tip, LPWSTR text, STOPICONINFO* table, int index);
// Gives every slot of the process's table whose icon control exists in the dialog a new tooltip
// window, owned by the icon control (an earlier window of the slot is destroyed).
void CreateStopIconTips(HWND dialog);
// The same for the one slot of `ctrlId` in `table`: its new tooltip window, or null when the dialog
// has no such control or the table no slot for it (nothing is changed then). For dialogs that swap
// their child pages.
HWND RecreateStopIconTip(HWND dialog, LONG ctrlId, STOPICONINFO* table);
// A new tooltip window of the style the framework uses (always tips, no prefix handling), owned by
// `owner`; null when it cannot be made.
HWND NewToolTipWindow(HWND owner);
// Destroys the tool-tip windows the process's table still holds, clearing them (process detach).
void DestroyStopIconTips();

// The combo-item tip list: a text per (control id, option id).
// A new zero-filled text of `capacity` characters (and a terminator) at the head of the list; null
// when memory is short.
LPWSTR AddComboTipText(LONG ctrlId, LONG optionId, size_t capacity);
// The text of the first node with that pair, or null.
LPWSTR FindComboTipText(LONG ctrlId, LONG optionId);
// Frees every node; the list is empty after.
void FreeComboTipList();
