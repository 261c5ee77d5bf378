// The lists a sheet keeps in its work area while it is open, loaded when its pages open and
// written back when its changes are applied: the ten per-page setting lists of the user and the
// user's stored credentials (copied into the sheet's settings once).
//
// The watermark, overlay and profile lists of the sheet are not loaded here yet.
#pragma once

#include "common/sheet/sheet_instance.h"
#include "winplat/windows.h"

// Each empty per-page list slot n (1 to 10) takes the user's stored list n (an empty list when
// none is stored), named by SetDefInterSheetList when it has no name; then, once per sheet, the
// user's stored credentials go into the settings (bCredLoaded set whatever the result). A list
// that cannot be had leaves its slot empty, to be tried again at the next call. Nothing for null or
// a sheet without a work area.
void LoadSheetLists(const UICONTEXT* ctx);
// Writes each loaded per-page list back as the user's list of its number, then the settings'
// credentials as the user's stored ones: the result of storing the credentials (FALSE for null).
BOOL SaveSheetLists(const UICONTEXT* ctx);
// Frees every per-page list and empties the slots; bCredLoaded stays as it is.
void FreeSheetLists(const UICONTEXT* ctx);
