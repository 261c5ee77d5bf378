// What the device-dependent dialogs of this library use of the driver set around them: ZUNTAR_U,
// loaded from this library's folder while such a dialog is open (its exports fetched by name when
// a step needs them), and the driver's help file beside this library.
#pragma once

#include "common/model/disp_strings.h"
#include "common/sheet/stop_icon_info.h"
#include "dproc/exports.h"
#include "winplat/windows.h"

// At WM_INITDIALOG: loads "ZUNTAR_U.DLL" from this library's folder (GetSiblingLibraryPath) and
// keeps the handle; a handle kept from an earlier opening is released first, so one reference is
// held at a time. FALSE, with no handle kept, when the path cannot be built or the load fails.
BOOL LoadDialogUiLibrary();
// At WM_DESTROY: releases the kept handle and clears it; nothing without one.
void FreeDialogUiLibrary();
// The kept handle of ZUNTAR_U, or null.
HMODULE GetDialogUiLibrary();
// The export `name` of the kept ZUNTAR_U; null without the library or the export, in which case
// the caller skips the step that needs it.
FARPROC GetDialogUiExport(LPCSTR name);
// The hint line, stop icons and tool tips of the dialogs come from ZUNTAR_U's exports
// DispHintControl, StoreStopIconRect, ReqDrawStopInfoIcon and CreateToolWnd (their types and the
// stop-icon slot layout: common/sheet/stop_icon_info.h).
template <class Fn>
Fn GetDialogUiFn(LPCSTR name)
{
    return reinterpret_cast<Fn>(GetDialogUiExport(name));
}

// The page services of ZUNTAR_U that the dialogs call at their opening and at each change:
// DoConstraints (set, dialog, tooltip window, control id or 0 for the whole dialog, -1) -> 100 or
// 101 when the change is to be undone; ReplaceDlgDispString (dialog, display table) and
// ReplaceDlgDispStringCmnItem (dialog, common display table, ...) relabel the dialog.

// ZUNTAR_U's MyDialogBox: the modal dialog from template `templateId` of `templates` (this library's
// own dialogs: templates 155, 165, 166), its fonts fitted to the platform as ZUNTAR_U fits its own.
// ZUNTAR_U is loaded first when no opening has kept it. The dialog's result; IDCANCEL, with nothing
// opened, when ZUNTAR_U or its export cannot be had.
INT_PTR OpenDialogThroughUi(HINSTANCE templates, HWND owner, UINT templateId, DLGPROC proc, LPARAM param);

// WinHelpW on "ZUNTAR__.HLP" in this library's folder (module handle of GetDDProcInstance): the
// dialogs pass HELP_WM_HELP or HELP_CONTEXTMENU with their help-id table, or HELP_CONTEXT with a
// context number. FALSE when the path cannot be built or WinHelpW fails.
BOOL ShowDriverHelp(HWND window, UINT command, ULONG_PTR data);
