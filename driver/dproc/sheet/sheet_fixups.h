// Settings fix-ups on the page's current settings and the watermark fix-ups of the pages.
//
// Each returns 1 when it changed the settings and 0 when it left them alone. The forms that work on
// a settings block directly ("DM") are in common/settings/settings_fixups.h.
#pragma once

#include "common/settings/oemdev.h"
#include "common/settings/wminfo.h"
#include "common/sheet/sheet_instance.h"
#include "winplat/windows.h"

// FixBindingEdgeDM on the page's settings, for models with the binding-edge variant flag only
// (else 0).
BOOL FixBindingEdge(const UICONTEXT* ctx);
// FixNupStyleDM, FixStapleOpDM and FixBookletBindingDM on the page's settings.
BOOL FixNupStyle(const UICONTEXT* ctx);
BOOL FixStapleOp(const UICONTEXT* ctx);
BOOL FixBookletBinding(const UICONTEXT* ctx);

// Sheets hosted by another program only (0 in the printer interface's own sheets): a poster layout
// becomes the template's N-up when the printer spools RAW only, the model has no posters or, on
// Windows 2000 and later, the host's item named by string id 419 selects 1 (FixPosterNupDM); a
// booklet becomes the template's print type on the same terms but the model's (FixBookletPrintTypeDM).
BOOL FixPosterNup(const UICONTEXT* ctx);
BOOL FixBookletPrintType(const UICONTEXT* ctx);
// The fix-ups of a whole settings block (a preset or a settings file being applied) as the page of
// `ctx` would make them (FixDModeAllDM): the poster and booklet fix-ups in hosted sheets, then the
// binding edge (variant models), N-up style, staple and booklet order. The hole punch is not among
// them. `oem` may be the page's own settings. 0 without a context or a block.
BOOL FixDModeAll(const UICONTEXT* ctx, OEMDEV* oem);

// The watermark's font face becomes the model's default watermark face (the face of a new
// watermark, "Arial" when the model names none) when the display has no TrueType font of that face
// (or no display DC can be had).
BOOL FixWMarkFontFace(WMINFO* wm);

// Brings the embedded watermark of `oem` (WmkInfo, wWmkListPos) in line with the page's watermark
// lists (SHEETWORK): with the watermark on and an order list, the first order entry whose list
// holds a record of the entry's name that equals the embedded record (after the font fix of both)
// becomes the position, and the embedded record that record; otherwise the position stays when it
// is below the number of entries (else 0), and the first record of that entry's name becomes the
// embedded record (font fixed).
BOOL SyncWMarkSelection(const UICONTEXT* ctx, OEMDEV* oem);
