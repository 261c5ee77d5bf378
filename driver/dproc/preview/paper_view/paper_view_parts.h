// The steps of the paper view (paper_view.h), in the order DrawPaperView runs them, for the views
// that reuse some of them and for tests, which record the calls of each step on their own DC.
//
// Each step reads a settings block (the sheet's with its held values applied, or a block of its
// own) and the sheet-landscape flag that DrawSheetPicture reports; model facts come from the
// process's model record.
#pragma once

#include <span>

#include "common/settings/oemdev.h"
#include "common/sheet/sheet_instance.h"
#include "winplat/windows.h"

// What the settings make of the sheet.
struct PaperLayout {
    int nup = 0;            // effective N-up: nNup 1-5 while bNup is set, else 0 (posters too)
    bool poster = false;    // bNup set and nNup 7, 8 or 9
    bool layout = false;    // the device's two-in-one layout: bLayout set and nLayoutMode 0-5
    bool turned = false;    // 2-up and 6-up turn the pages on the sheet
    bool booklet = false;   // nDuplex 3
    bool byDriver = false;  // a booklet the driver makes (the model's BookletPrint "Driver")
    bool fourEdge = false;  // the model binds on four edges (BindingEdge "4Bind")
};
PaperLayout ReadPaperLayout(const OEMDEV& s);

// The values of the set hold slots of `work` into `s` (orientation, papers, N-up, layout, print
// type, binding, staple, punch and the user paper sizes).
void ApplyPreviewHolds(const SHEETWORK& work, OEMDEV& s);

// The whole picture into `dc` (the memory DC): everything but the final copy.
void PaintPaperView(HDC dc, const RECT& rect, const UICONTEXT* ctx, const OEMDEV* s);

// ---------------------------------------------------------------- the sheet

// The space the labels keep above the sheet.
constexpr int kLabelBand = 27;

struct SheetPicture {
    RECT sheet{};      // the paper without its shadow (empty at the origin: no sheet drawn)
    RECT bitmap{};     // the whole picture
    BOOL landscape{};  // the drawn sheet is wider than high
};
SheetPicture DrawSheetPicture(HDC dc, const RECT& area, const OEMDEV* s);
// The page picture centred on the sheet: colour or gray, by N-up, turned by the sheet and layout,
// normal, enlarged or reduced against the fitting zoom.
void DrawPageImage(HDC dc, const RECT& sheet, const OEMDEV* s, BOOL landscape);
// The page frame and the N-up cell frame; the content rectangle (the page frame's place, the sheet
// when that picture is missing).
RECT DrawPageFrames(HDC dc, const RECT& sheet, const OEMDEV* s, BOOL landscape);
// The two paper lines, the arrow between them and the copies, in white in `font`.
void DrawPaperLabels(HDC dc, const RECT& inner, const UICONTEXT* ctx, const OEMDEV* s, HFONT font);

// ---------------------------------------------------------------- orders and marks

// Booklet and two-in-one order marks, else the page-number badges of the N-up cells.
void DrawPageOrders(HDC dc, const RECT& content, const OEMDEV* s, BOOL landscape);
// The badge of each cell's number (1-7, 9, 13 and 16 have one; others are skipped), centred, its
// bottom one pixel above the cell's.
void DrawPageNumberBadges(HDC dc, std::span<const RECT> cells, std::span<const int> numbers);
void DrawPunchMarks(HDC dc, const RECT& sheet, const OEMDEV* s, BOOL landscape);
void DrawStapleMarks(HDC dc, const RECT& sheet, const OEMDEV* s, BOOL landscape);
void DrawBindingMarks(HDC dc, const RECT& sheet, const OEMDEV* s, BOOL landscape);
void DrawDuplexEdgeMark(HDC dc, const RECT& sheet, const OEMDEV* s, BOOL landscape);
// Reads the sheet's own settings through the context.
void DrawOverlayMark(HDC dc, const RECT& sheet, const UICONTEXT* ctx, BOOL landscape);
void DrawWatermarkMarks(HDC dc, const RECT& content, const OEMDEV* s, BOOL landscape);
void DrawBookletFoldMark(HDC dc, const RECT& bitmap, const OEMDEV* s, BOOL landscape);
void DrawBookletFinishMark(HDC dc, const RECT& bitmap, const OEMDEV* s, BOOL landscape);
