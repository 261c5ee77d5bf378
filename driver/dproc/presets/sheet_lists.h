// The lists a sheet keeps in its work area while it is open, loaded when its pages open and
// written back when its changes are applied: the ten per-page setting lists of the user and the
// user's stored credentials (copied into the sheet's settings once).
//
// The framework loads them when a document page of the sheet opens (only the slots still empty, so
// changes made between two pages' openings survive), writes them back once per apply of the sheet
// and frees them once, when the sheet's last page goes; pages never free them themselves, since a
// page the user never visited is never made.
//
// The overlay list is the model's kind: the form files (model "Overlay" = "SoftOverlay") or the
// overlays taken from the device; it is written back only when it changed.
//
// The watermark and profile lists of the sheet are not loaded here yet. When the shared
// watermarks join: a sheet holds at most 30 of them, so the loader keeps both the count it kept
// and the count the store had, and the shared list is written back only when the user changed it
// (never on a document sheet of a printer connection): a store of more than 30 is never cut down by
// a sheet that only opened.
#pragma once

#include "common/sheet/sheet_instance.h"
#include "winplat/windows.h"

// Each empty per-page list slot n (1 to 10) takes the user's stored list n (an empty list when
// none is stored; cut to its first 20 rows when the store holds more), named by
// SetDefInterSheetList when it has no name; then, once per sheet, the
// user's stored credentials go into the settings (bCredLoaded set whatever the result). A list
// that cannot be had leaves its slot empty, to be tried again at the next call. Nothing for null or
// a sheet without a work area.
void LoadSheetLists(const UICONTEXT* ctx);
// Writes each loaded per-page list back as the user's list of its number (its rows' rule marks,
// ISPERPAGE nCorrected and nDeclined, cleared in what is stored), then the settings'
// credentials as the user's stored ones: the result of storing the credentials (FALSE for null).
BOOL SaveSheetLists(const UICONTEXT* ctx);
// Frees every per-page list and empties the slots; bCredLoaded stays as it is.
void FreeSheetLists(const UICONTEXT* ctx);
