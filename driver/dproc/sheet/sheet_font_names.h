// The sheet's list of font faces, which the font pickers of its pages and dialogs share (the tab
// text details dialog, the Watermarks/Forms page): built by the first picker that needs it, kept
// for the sheet's life and freed with the sheet's other lists (FreeSheetLists). No picker frees it.
#pragma once

#include "common/sheet/sheet_instance.h"
#include "dproc/sheet/font_name_list.h"
#include "winplat/windows.h"

// The sheet's face list; when the sheet has none yet, one is built from the TrueType families of
// `dc` that are not device fonts and whose names do not begin with "$", "&" or "@". Null when the
// context has no work area or memory is short.
FONTNAMELIST* GetSheetFontNames(const UICONTEXT* ctx, HDC dc);
// Frees the work area's face list and clears its pointer (nothing for none).
void FreeSheetFontNames(SHEETWORK* work);
