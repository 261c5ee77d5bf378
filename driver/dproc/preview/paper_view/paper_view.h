// The paper view: the preview picture of most document pages. A sheet of paper drawn from the
// pictures of ZUNTAR_R over a tiled backdrop, turned to match orientation, N-up, poster, booklet
// and two-in-one layout, with a page picture that tells colour and scaling, frames and page-number
// badges, the finishing marks (staples, punch holes, binding edge, folds), the overlay and
// watermark marks, and two labels naming the document and output paper with the copies.
//
// Every picture is loaded by number from ZUNTAR_R (GetImgResInst), used and deleted within the
// call; a picture ZUNTAR_R lacks is left out. The geometry comes from the pictures' sizes: the
// paper's dimensions choose pictures, they are never scaled.
#pragma once

#include "common/settings/oemdev.h"
#include "common/sheet/sheet_instance.h"
#include "winplat/windows.h"

// The preview of a document page into `rect` of `dc` (the control's item rectangle). The sheet's
// held preview values (SHEETWORK hold slots) are drawn instead of the live settings while a change
// is being decided; the settings are the same afterwards. Drawn off-screen and copied in one
// BitBlt; nothing without settings or when no memory DC can be made.
void DrawPaperView(HDC dc, const RECT& rect, const UICONTEXT* ctx);

// The sheet of `settings` (the per-page editor's own block) into `rect`: with `sheetRect` given
// that rectangle is the sheet (portrait) and no sheet is drawn. `full` 0: only the sheet and the
// punch and staple marks; otherwise also the page picture and overlay mark (both from the sheet's
// own settings), the frames, binding, watermark and duplex marks and the border. No backdrop,
// page orders, booklet marks or labels.
void DrawPaperViewInRect(const OEMDEV* settings, HDC dc, const RECT& rect, const UICONTEXT* ctx, BOOL full,
                         const RECT* sheetRect);

// Whether the printed sheet ends up portrait: the page orientation, swapped for a booklet made by
// the driver, else for 2-up and 6-up (any value but portrait counts as landscape); then inverted by
// a two-in-one layout unless `ignoreLayout` is set. FALSE for null.
BOOL IsSheetPortrait(const OEMDEV* settings, BOOL ignoreLayout);

// Display-name kinds of GetPaperSizeDispName.
enum PaperNameKind : int {
    PNK_PaperFirst = 0,  // the paper-size row's first name (also any kind not listed)
    PNK_Paper = 1,       // the paper-size row's second name
    PNK_OutFirst = 2,    // the output-paper row's first name
    PNK_Out = 3,         // the output-paper row's second name
};
// The display name of a paper code into `text` (`size` characters, always terminated; emptied
// first): custom papers and server forms by the sheet's paper list row (its name and unit), other
// codes by the model's rows of `kind`. `unitFlag` (may be null) receives 1 for inches: the row's
// for custom papers and forms, else byUnitOutUserDefPaper (kinds 2, 3) or byUnitInUserDefPaper.
// No match leaves the text empty.
void GetPaperSizeDispName(LONG paperCode, const UICONTEXT* ctx, LPWSTR text, int size, int kind, BYTE* unitFlag);

// `value` / `divisor` as decimal text: the whole part, then for a divisor of 2 or more the
// remainder with as many digits as the divisor needs and no trailing zeros ("210.5", "210", "8.5").
// Cut to `size` - 1 characters; a divisor below 1 counts as 1.
void FormatScaledNum(LONG value, LONG divisor, LPWSTR text, int size);

// Width and length (0.1 mm) and margins of a paper code from the sheet's paper list (or output
// list): 0 when that list is empty. Custom papers and forms: the list row's size (zero when no row
// has the code; still 1); 256: the user size of `settings` (output or input); other codes the
// model row's size and margins (zero when absent). Margins start as the model's defaults.
BOOL GetPaperDimensions(const UICONTEXT* ctx, const OEMDEV* settings, LONG code, BOOL outputList, LONG size[2],
                        LONG margins[4]);

// Shortens `text` (`length` characters, `textWidth` pixels wide in the DC's font) so that it fits
// in `maxWidth` with the ellipsis ("..." of the ANSI code page) appended: from an estimate by the
// average character width down, the first prefix that fits (none: the ellipsis alone); terminated.
// `text` must hold `length` + 4 characters. The new length; `length` unchanged (nothing done) for
// an empty text, a zero width or no room even for the ellipsis.
int FitTextWithEllipsis(HDC dc, LPWSTR text, int length, int textWidth, int maxWidth);

// The tiled backdrop of a preview and, in two-colour mode, the two-colour badge.
void DrawPreviewBackdrop(HDC dc, const RECT& rect, const OEMDEV* settings);
