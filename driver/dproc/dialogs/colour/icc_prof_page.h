// The ICC profile page of the colour adjustment dialog (template 189, a tab page made with
// CreateChildDlg; hosted sheets on models with "ColorAdjustIccProf"): per object the RGB source
// and the destination profile, for all objects the simulation profile, the paper colour matching
// switch and the CMYK grey simulation. Editable only while the dialog edits each object on its
// own (ColorAdjustMFP.nMatchSettings 1); in any other mode every choice shows its first entry,
// disabled, and nothing is stored.
//
// The choices are the model's built-in profiles ("ColAdj_RGBProf", "ColAdj_DestinationProf",
// "ColAdj_SimulationProf"; their download-slot rows are never listed) and, in hosted sheets, the
// sheet's printer-resident profiles (res_profiles.h), listed behind them.
//
// How a choice is stored in OEMDEV: a built-in profile as its row id, with a record that is zero
// but for the row's display text in szProfileName; a printer-resident RGB source profile as 256 + k,
// a resident destination or simulation profile as 128 + k (k its index in the sheet's list), with
// a copy of the list's entry k as the record.
//
// Stored ids come from any DEVMODE or settings file: a resident index is used only when it lies
// below both the list's count and the 12 entries of its block; any other resident id stores the
// list's first entry's id with a zero record, and a stored id that no entry carries is replaced by
// the first entry when the page is filled in mode 1.
//
// Page protocol (col_adj_protocol.h): WM_COLADJ_REFRESH fills and selects every control from
// OEMDEV; WM_COLADJ_SAVE stores every control (mode 1) and always accepts (DWLP_MSGRESULT 1).
#pragma once

#include "common/sheet/sheet_instance.h"
#include "dproc/store/res_profiles.h"
#include "winplat/windows.h"

// The page's dialog procedure.
INT_PTR CALLBACK Prc_DlgColAdjIccProfProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The page's enabling step, which the colour adjustment dialog runs with its show flag: the stop
// icons shown and enabled with the flag; in mode 1 every choice keeps the enabling the constraint
// rules gave it, in any other mode they are disabled; Default enabled only in mode 1; the lock list
// disabled when the user may not change the document's settings.
void EnableColAdjIccProfPage(HWND page, BOOL show);

// The stores of a choice (object 1 photo, 2 figure, any other text), as described above. The
// settings and the resident lists are those of the sheet of `ctx`; nothing without settings.
void SetRGBSrcProfSel(const UICONTEXT* ctx, int object, LONG id);
void SetDestProfSel(const UICONTEXT* ctx, int object, LONG id);
void SetSimProfSel(const UICONTEXT* ctx, LONG id);

// FormatProfileEntryText (exported for ZUNTAR_D, dproc/exports.h): the text of a resident entry in
// the profile lists, "<download name> (<profile name>) <location>", or "<download name>
// <location>" when the profile name is empty; the location is the display text of the model's
// "Prof_Location" row whose id is dwSrcType (empty when none). Every name is read bounded to its
// field; the text is cut to cchOut - 1 characters and terminated.
// Returns 1 (0 for null arguments).
