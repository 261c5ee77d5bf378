// The page framework's stop icons and item tips: the table of stop-icon slots (one per icon control
// the pages have, each with where its icon stands, whether it is shown and its tip text), placing
// and hiding the icons after each constraint evaluation, and the tips of greyed list items.
#pragma once

#include <cstddef>

#include "winplat/windows.h"

constexpr int kStopIconSlots = 110;  // the end slot included
constexpr int kStopIconTipChars = 4096;
constexpr BYTE kStopIconHeaderAdded = 0x01;

struct STOPICONINFO {
    RECT rcIcon;   // where the icon stands while shown (dialog coordinates); empty until first placed
    LONG nCtrlId;  // the icon control; 0 ends the table
    LONG bShown;
    BYTE fHeader;  // kStopIconHeaderAdded once the tip's header was added in this evaluation
    BYTE byReserved25[7];
    HWND hTip;  // the slot's tooltip window, null for none
    WCHAR szTip[kStopIconTipChars];
};
static_assert(sizeof(STOPICONINFO) == 8232 && offsetof(STOPICONINFO, nCtrlId) == 16);
static_assert(offsetof(STOPICONINFO, fHeader) == 24 && offsetof(STOPICONINFO, hTip) == 32);

// The table: a slot for every stop-icon control of the feature table and every icon the engine
// shows by its built-in conditions, in control order, then the end slot. Built on first use.
STOPICONINFO* GetStopIconTbl();
// The table when it was built, else null (it is not built by asking).
STOPICONINFO* FindStopIconTbl();
// For the slot of `ctrlId` whose control exists in the dialog: a shown slot's icon control is moved
// onto the slot's rectangle (taken from the control the first time) and shown; otherwise it is moved
// to an empty rectangle and hidden. The DRAWITEMSTRUCT, when given, is the icon's owner drawing.
void ReqDrawStopInfoIcon(HWND dialog, LONG ctrlId, const DRAWITEMSTRUCT* dis, STOPICONINFO* table);
// Registers `text` as the tip of slot `index`'s icon control with the slot's tooltip window `tip`
// (tip width 1,024, no initial delay, shown 30 s), replacing an earlier tip of that icon. Every
// backslash-n pair of the text becomes a blank and a line feed, in the text itself. Does nothing
// without a tooltip window or when the icon control is not in the dialog.
void SetStopIconTip(HWND dialog, HWND tip, LPWSTR text, STOPICONINFO* table, int index);
// Gives every slot whose icon control exists in the dialog a new tooltip window, owned by the icon
// control (an earlier window of the slot is destroyed).
void CreateStopIconTips(HWND dialog);
// The same for the one slot of `ctrlId` in `table`: its new tooltip window, or null when the dialog
// has no such control or the table no slot for it (nothing is changed then). For dialogs that swap
// their child pages.
HWND RecreateStopIconTip(HWND dialog, LONG ctrlId, STOPICONINFO* table);
// What a page or dialog does at WM_INITDIALOG: the tooltip windows of its stop icons
// (CreateStopIconTips), and a new tooltip window of the dialog's own, owned by the dialog, which it
// keeps and passes to DoConstraints.
HWND CreateToolWnd(HWND dialog);

// The combo-item tip list: a text per (control id, option id).
// A new zero-filled text of `capacity` characters (and a terminator) at the head of the list; null
// when memory is short.
LPWSTR AddComboTipText(LONG ctrlId, LONG optionId, size_t capacity);
// The text of the first node with that pair, or null.
LPWSTR FindComboTipText(LONG ctrlId, LONG optionId);
// Frees every node; the list is empty after.
void FreeComboTipList();
