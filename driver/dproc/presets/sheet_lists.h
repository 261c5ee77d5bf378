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
// The watermark lists join them (dialogs/watermark/watermark_sheet_sets.h): the printer's shared
// set (at most 30 kept), the user's personal set (20) and their order (50). Each is written back
// only when it differs from its store, the shared set never from a document sheet of a printer
// connection, so a sheet that only opened never cuts a longer shared set down nor needs the right
// to write it. The three printer-resident colour profile lists (store/res_profiles.h) are
// read when they have no block yet, written at every apply and freed with the others; the profile
// manager's OK writes them too.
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
// ISPERPAGE nCorrected and nDeclined, cleared in what is stored), the watermark lists, the three
// printer-resident profile lists that have a block (each whole or not at all), then the settings'
// credentials as the user's stored ones: FALSE when storing the credentials, a needed watermark
// write or a profile list failed (FALSE for null).
BOOL SaveSheetLists(const UICONTEXT* ctx);
// Frees every per-page list and empties the slots, and the sheet's font list; bCredLoaded stays as
// it is.
void FreeSheetLists(const UICONTEXT* ctx);
