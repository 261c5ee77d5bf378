// The preset area of the document pages: the preset combo (owner-drawn, one item per preset of the
// sheet's list, or "Untitled" for settings that are no preset), its add and edit buttons, and the
// mark a setting change leaves on the remembered preset.
//
// The page framework passes every message of a document page through EasySetPageHook before the
// page's own switch, so that every page has the area without code of its own. The sheet's preset
// list (SHEETWORK pEasySets) is built at the first page's WM_INITDIALOG and freed with the last
// page of the area (a page destroyed earlier may still be drawn, and its combo holds the nodes).
#pragma once

#include "common/settings/oemdev.h"
#include "common/sheet/sheet_instance.h"
#include "dproc/presets/easyset_list.h"
#include "winplat/windows.h"

// The hook every document page passes its messages through; it never consumes one.
//   WM_INITDIALOG  keeps the context (lParam) in DWLP_USER; loads the sheet's lists and, once per
//                  sheet, the preset list; notes whether the sheet is a document sheet of a
//                  printer connection
//   PSN_SETACTIVE  fills the combo, shows the selection, sets the buttons
//   PSN_APPLY      the first page that applies writes the user's preset order, once per apply
//   WM_DRAWITEM    the combo's items: kind image, icon when shown, name
//   WM_COMMAND     the combo's tips; 1133 the add dialog, 1134 the edit dialog; CBN_SELENDOK of
//                  the combo applies the chosen preset
//   WM_DESTROY     the last page of the area frees the preset list
void EasySetPageHook(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
// After a change of a setting: the remembered preset is none any more (byEasySetKind 3,
// szEasySetName emptied), the sheet's list selects nothing and every page's combo shows
// "Untitled" with the add button enabled as the limits allow. `window` is the page or a dialog
// whose DWLP_USER holds the sheet's context. Nothing for null settings; only the mark without a
// context or preset list.
void SetEasySetUntitled(HWND window, OEMDEV* oem);

// The combo of `page`: one item per preset of the sheet's list (text the name, item data the
// node, tip the comment).
void FillEasySetCombo(HWND page, const UICONTEXT* ctx);
// Selects the combo item of the list's selection; without one the "Untitled" item (added when
// missing).
void ShowEasySetSelection(HWND page, const UICONTEXT* ctx);
// The add button: enabled only while the combo shows "Untitled", changes are allowed and the
// limits leave room (an administrator of the printer: fewer than 50 presets; other users: fewer
// than 20 personal ones). Both buttons are off on a document sheet of a printer connection.
void EnableEasySetButtons(HWND page, const UICONTEXT* ctx);
// The remembered preset of `oem` becomes the list's selection (kind 0 Default, 1 shared,
// 2 personal), or none (3) without one; the sheet is told of a change (PSM_CHANGED).
void SyncRememberedEasySet(HWND page, const EASYSETLIST* list, OEMDEV* oem);
// Hosted sheets only: the host's common option items take the applied settings (paper,
// orientation, media type, source, copies and collate, N-up, duplex, ICM, TrueType).
void SyncHostItemsFromSettings(HWND page, const UICONTEXT* ctx);

// The sheet's preset list (SHEETWORK pEasySets); null without one.
EASYSETLIST* GetSheetEasySets(const UICONTEXT* ctx);
// A preset's row in an owner-drawn list or combo: the kind image (shared, personal), the icon when
// the preset shows one, the name; without a preset `text` (the "Untitled" item). Item -1 and
// focus changes: the focus rectangle.
void DrawEasySetItem(const DRAWITEMSTRUCT* item, const EASYSETNODE* node, LPCWSTR text);

// The names a preset store is kept under for the sheet's printer: the vendor, the printer name and
// the driver name. FALSE when the printer's name cannot be had.
struct EasySetStoreNames {
    LPCWSTR vendor;
    WCHAR printer[MAX_PATH];
    WCHAR driver[MAX_PATH];
};
BOOL GetEasySetStoreNames(const UICONTEXT* ctx, EasySetStoreNames* out);
