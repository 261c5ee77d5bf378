// What the colour-setting dialog of this library reaches of its property sheet through the page
// context: the live private settings it edits, the sub-dialogs' settings backup, the printer-
// resident profile lists, the permission and the sheet's default settings. Both kinds of session
// are served: the printer interface's own (SHEETINSTANCE, form byte 0) and a hosted one (form byte
// nonzero, the record layout of the user-interface library's hosted sessions). Every accessor
// accepts null and then gives the empty answer its comment names.
#pragma once

#include "common/settings/oemdev.h"
#include "common/sheet/sheet_instance.h"
#include "winplat/windows.h"

// 1 for the printer interface's own session; 0 for a hosted one and for null.
BOOL IsColourSheetUICore(const UICONTEXT* ctx);
// The settings the sheet's pages edit; null without them.
OEMDEV* GetColourSheetOEMDev(const UICONTEXT* ctx);
// The 7,808-byte backup (not aligned for OEMDEV: copy with memcpy); null without a session.
void* GetColourSheetBackup(const UICONTEXT* ctx);
// The user-interface library's work area (the resident profile lists); null without a session.
SHEETWORK* GetColourSheetWork(const UICONTEXT* ctx);
// Whether the user may change the document settings; 1 for null.
BOOL IsColourDocChangeAllowed(const UICONTEXT* ctx);
// The sheet's default settings into `out`: printer data "DefaultOEMDEV" of the sheet's printer when
// it is exactly 7,808 bytes and this driver's block (its texts terminated), else this library's
// settings template. FALSE, with nothing written, without a session.
BOOL LoadColourSheetDefaults(const UICONTEXT* ctx, OEMDEV* out);

// The resident profile lists of a sheet.
enum ResidentKind { RK_RGBSrc, RK_Sim, RK_Dest };
// Entry `k` of the sheet's list `kind`, or null when the sheet has no such entry: k is checked
// against the list's count and against the 12 entries a stored list holds.
const PROFREF* GetResidentEntry(const UICONTEXT* ctx, ResidentKind kind, LONG k);
// The number of entries of the list that may be shown (at most 12); 0 without a list.
LONG GetResidentCount(const UICONTEXT* ctx, ResidentKind kind);
