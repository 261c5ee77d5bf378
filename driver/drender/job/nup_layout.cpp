/*
 * Turns the settings and the page counter into the origin, rotation, scale and clip of each page.
 * For N-up and booklet, Nup_PlacePage first computes the grid into the PDEV's nupState, then
 * Nup_BeginCell reads it back, keeps the face's values in sheetLayout at the first cell and lets
 * Nup_PlaceCell write origin and turn. Nup_DrawCellBorder relies on the same stored grid, so it
 * must run before the next layout replaces it. Plain pages go through PlacePage, and both paths
 * share the binding and image shift calculations further down.
 */
#include "drender/job/nup_layout.h"

#include <algorithm>
#include <cstring>

#include "common/paper/paper_geometry.h"
#include "drender/ddi/render_model.h"
#include "drender/draw/clip.h"
#include "drender/draw/path_out.h"
#include "drender/draw/pen_brush.h"
#include "drender/job/job_engine.h"
#include "drender/job/page_fit.h"
#include "drender/job/page_geom.h"
#include "drender/xl/xl_encoder.h"

namespace {

// Page scales are held in millionths, so this value is 1:1 and 500000 is half size.
constexpr LONG kUnitScale = 1000000;

// By layout row: cells, sheet orientation for a portrait and for a landscape page, columns and
// rows on a landscape sheet, columns and rows on a portrait sheet.
constexpr BYTE kLayout[kLayoutRows][7] = {
    {1, 1, 2, 1, 1, 1, 1}, {2, 2, 1, 2, 1, 1, 2},  {4, 1, 2, 2, 2, 2, 2}, {6, 2, 1, 3, 2, 2, 3},
    {9, 1, 2, 3, 3, 3, 3}, {16, 1, 2, 4, 4, 4, 4}, {2, 2, 1, 2, 1, 1, 2},
};

// A cell order: for the layout rows it names (bit per row), the sheet orientation (0: either) and
// the page layouts (none listed: any other), the cells in page order.
struct CellOrder {
    // Bit n stands for layout row n, so one entry can serve several rows: kTwoUp sets bits 1 and
    // 6, for 2-up and booklet.
    BYTE rowMask;
    BYTE sheet;
    BYTE layouts[2];
    BYTE count;
    BYTE cells[kMaxCells];
};

constexpr BYTE kTwoUp = 1 << 1 | 1 << 6;
constexpr BYTE kFourUp = 1 << 2, kSixUp = 1 << 3, kNineUp = 1 << 4, kSixteenUp = 1 << 5;

// The first match wins, so a row's entries for particular layouts must stand before its {0, 0}
// entry, which takes any layout. Cells are numbered row by row: in 4-up with layout 5, the order
// 0, 2, 1, 3 puts the second page below the first, not beside it. 6-up has separate entries for
// each sheet orientation because its grid is 2 by 3 on one and 3 by 2 on the other.
constexpr CellOrder kCellOrders[] = {
    {1 << 0, 0, {0, 0}, 1, {0}},
    {kTwoUp, 0, {1, 3}, 2, {1, 0}},
    {kTwoUp, 0, {0, 0}, 2, {0, 1}},
    {kFourUp, 0, {5, 5}, 4, {0, 2, 1, 3}},
    {kFourUp, 0, {6, 6}, 4, {1, 0, 3, 2}},
    {kFourUp, 0, {7, 7}, 4, {1, 3, 0, 2}},
    {kFourUp, 0, {0, 0}, 4, {0, 1, 2, 3}},
    {kSixUp, 1, {5, 5}, 6, {0, 2, 4, 1, 3, 5}},
    {kSixUp, 1, {6, 6}, 6, {1, 0, 3, 2, 5, 4}},
    {kSixUp, 1, {7, 7}, 6, {1, 3, 5, 0, 2, 4}},
    {kSixUp, 2, {5, 5}, 6, {0, 3, 1, 4, 2, 5}},
    {kSixUp, 2, {6, 6}, 6, {2, 1, 0, 5, 4, 3}},
    {kSixUp, 2, {7, 7}, 6, {2, 5, 1, 4, 0, 3}},
    {kSixUp, 0, {0, 0}, 6, {0, 1, 2, 3, 4, 5}},
    {kNineUp, 0, {5, 5}, 9, {0, 3, 6, 1, 4, 7, 2, 5, 8}},
    {kNineUp, 0, {6, 6}, 9, {2, 1, 0, 5, 4, 3, 8, 7, 6}},
    {kNineUp, 0, {7, 7}, 9, {2, 5, 8, 1, 4, 7, 0, 3, 6}},
    {kNineUp, 0, {0, 0}, 9, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
    {kSixteenUp, 0, {5, 5}, 16, {0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15}},
    {kSixteenUp, 0, {6, 6}, 16, {3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12}},
    {kSixteenUp, 0, {7, 7}, 16, {3, 7, 11, 15, 2, 6, 10, 14, 1, 5, 9, 13, 0, 4, 8, 12}},
    {kSixteenUp, 0, {0, 0}, 16, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
};

int FindCellOrder(int row, BYTE sheet, BYTE pageLayout)
{
    for (int i = 0; i < static_cast<int>(sizeof kCellOrders / sizeof kCellOrders[0]); ++i) {
        const CellOrder& o = kCellOrders[i];
        const bool any = o.layouts[0] == 0;
        if ((o.rowMask & (1 << row)) && (o.sheet == 0 || o.sheet == sheet) &&
            (any || pageLayout == o.layouts[0] || pageLayout == o.layouts[1])) {
            return i;
        }
    }
    // Each row from 0 to 6 has an entry for any sheet and layout, so only a row outside that range
    // ends here and gets the single-cell order.
    return 0;
}

// The turn of a page whose orientation differs from its sheet's: for 4-, 9- and 16-up or for the
// turned layouts, the kept sheet orientation and the page's, the binding positions (none listed:
// any other), the second origin ((o, 0) or (0, t)) and the angle. Tried in order.
struct TurnRule {
    // Compared with NupTurnsSheet of the layout row: true for 2-up, 6-up and booklet.
    bool turnedLayout;
    BYTE sheet;
    BYTE page;
    BYTE bindings[6];
    BYTE bindingCount;
    bool alongX;  // second origin (o, 0), else (0, t)
    SHORT angle;
};

// Within each group of layout kind, sheet and page, the entry that lists bindings must come before
// the one with a count of 0, which takes the rest. For a 4-up page of orientation 2 on a sheet of
// orientation 1, binding 6 turns by -90 about (o, 0) and binding 0 by 90 about (0, t). A page that
// matches its sheet finds no rule and is not turned.
constexpr TurnRule kTurnRules[] = {
    {false, 1, 2, {1, 6, 7, 16, 17}, 5, true, -90},
    {false, 1, 2, {}, 0, false, 90},
    {true, 2, 1, {2, 3, 5, 14, 16, 17}, 6, true, -90},
    {true, 2, 1, {}, 0, false, 90},
    {false, 2, 1, {4, 15}, 2, false, 90},
    {false, 2, 1, {}, 0, true, -90},
    {true, 1, 2, {0, 14, 15}, 3, false, 90},
    {true, 1, 2, {}, 0, true, -90},
};

// Limits a coordinate to the 16-bit range instead of letting it wrap: 40000 becomes 32767, where a
// bare cast would give -25536.
SHORT Clamp16(long long v) { return static_cast<SHORT>(std::clamp<long long>(v, -32768, 32767)); }

// Ceiling of resolution x tenths / 254 (0.1 mm to dots).
LONG TenthsToDots(LONG resolution, LONG tenths) { return static_cast<LONG>((resolution * 1LL * tenths + 253) / 254); }

// The binding position with automatic (14) resolved for the page's orientation.
LONG BindingPosition(const OEMDEV& s)
{
    LONG b = s.nBinding;
    if (b == 14) {
        const MODELINFO* mi = GetRenderModel();
        b = GetBindingEdgeCode(mi, GetPhysicalOrientation(mi, s.nOrientation, &s), &s);
    }
    return b;
}

// The binding width of this side in mm.
LONG BindingWidth(const PDEV* pdev, const OEMDEV& s) { return IsBackSide(pdev) ? s.nBindingDown : s.nBindingUp; }

// The page's orientation as the layout sees it: the sheet orientation it would start a face with.
BYTE PageSheetOrientation(const PDEV* pdev, const OEMDEV& s)
{
    // For the rows that turn the sheet the answer is the opposite of the page's own orientation: a
    // portrait page in 2-up gives 2.
    return NupSheetOrientation(NupLayoutRow(pdev), s.nOrientation == 2 ? 2 : 1);
}

void SetScaleIfNotUnit(PDEV* pdev, long long scale)
{
    // A scale of 1:1 writes no operator, and zero or a negative value is ignored, as it would
    // collapse or mirror the page.
    if (scale > 0 && scale != kUnitScale) {
        const LONG v = static_cast<LONG>(std::min<long long>(scale, 0x7FFFFFFF));
        XL_SetPageScale(pdev, v, v);
    }
}

// The zoom of a fixed scale and the binding shrink, after the page's own scale.
void WriteZoomAndShrink(PDEV* pdev, const OEMDEV& s)
{
    if (!s.bScaleAuto) {
        // The fixed scale is taken relative to the fit percentage, in whole percent: a scale of 50
        // with a fit of 70 gives 50 * 100 / 70 = 71, written as 710000.
        SetScaleIfNotUnit(pdev, s.nScale * 100LL / CalcFitZoomPercent(pdev) * 10000);
    }
    if (s.nBindingMode == 1) {
        // Without a binding the percentage is 100, which is 1:1, so nothing is written.
        SetScaleIfNotUnit(pdev, CalcBindingShrinkPercent(pdev) * 10000LL);
    }
}

// The binding fields of the settings, and back.
SheetLayout KeptBinding(const OEMDEV& s)
{
    // The orientation and the half-turn flag stay 0 here; Nup_BeginCell fills them in before it
    // stores the layout.
    SheetLayout l{};
    l.nBinding = s.nBinding;
    l.bBinding = s.bBinding;
    l.nBindingUp = s.nBindingUp;
    l.nBindingDown = s.nBindingDown;
    l.bImgShift = s.bImgShift;
    l.nBindingMode = s.nBindingMode;
    return l;
}

void SetBinding(OEMDEV& s, const SheetLayout& l)
{
    s.nBinding = l.nBinding;
    s.bBinding = l.bBinding;
    s.nBindingUp = l.nBindingUp;
    s.nBindingDown = l.nBindingDown;
    s.bImgShift = l.bImgShift;
    s.nBindingMode = l.nBindingMode;
}

void RestartPageClip(PDEV* pdev)
{
    // The state is marked first so that the clip is handled as changed under the origin and scale
    // just written.
    pdev->draw.iPageClipState = kPageClipChanged;
    XL_EnsurePageClip(pdev);
}

}  // namespace

NupState LoadNupState(const PDEV* pdev)
{
    NupState st;
    // The PDEV holds the grid as plain bytes, so callers work on a copy, and a change counts only
    // after StoreNupState.
    std::memcpy(&st, pdev->nupState, sizeof st);
    return st;
}

void StoreNupState(PDEV* pdev, const NupState& state) { std::memcpy(pdev->nupState, &state, sizeof state); }

SheetLayout LoadSheetLayout(const PDEV* pdev)
{
    SheetLayout l;
    std::memcpy(&l, pdev->sheetLayout, sizeof l);
    return l;
}

void StoreSheetLayout(PDEV* pdev, const SheetLayout& layout) { std::memcpy(pdev->sheetLayout, &layout, sizeof layout); }

int NupLayoutRow(const PDEV* pdev)
{
    // Booklet is tested first, so it wins over whatever N-up code the settings hold.
    if (IsBookletPrint(pdev)) {
        return 6;
    }
    const int code = GetNupPagesOp(&PdevSettings(pdev));
    // Codes from 6 up fall back to a single cell, so an N-up code cannot select the booklet row.
    return code < 6 ? code : 0;
}

int NupCellsPerFace(const PDEV* pdev) { return kLayout[NupLayoutRow(pdev)][0]; }

BYTE NupSheetOrientation(int row, BYTE pageOrientation)
{
    return kLayout[row >= 0 && row < kLayoutRows ? row : 0][pageOrientation == 2 ? 2 : 1];
}

void NupGrid(int row, BYTE sheetOrientation, int* columns, int* rows)
{
    // Entries 3 and 4 describe the landscape grid, 5 and 6 the portrait one: 6-up is 3 columns by
    // 2 rows on landscape and 2 by 3 on portrait.
    const BYTE* r = kLayout[row >= 0 && row < kLayoutRows ? row : 0];
    *columns = sheetOrientation == 1 ? r[5] : r[3];
    *rows = sheetOrientation == 1 ? r[6] : r[4];
}

// These rows must stay the ones whose kLayout entry gives a portrait page a landscape sheet; the
// cell scale and the turn rules depend on it.
bool NupTurnsSheet(int row) { return row == 1 || row == 3 || row == 6; }

const BYTE* NupCellOrder(int row, BYTE sheetOrientation, BYTE pageLayout, int* count)
{
    const CellOrder& o = kCellOrders[FindCellOrder(row, sheetOrientation, pageLayout)];
    *count = o.count;
    // The pointer leads into the constant table, so it stays valid and must not be freed.
    return o.cells;
}

void Nup_SheetAttr(const PDEV* pdev, PAGEATTR* attr)
{
    // Apply this once per attribute: in 2-up a second call would turn the sheet orientation back
    // from 2 to 1.
    if (IsNupOrBooklet(pdev)) {
        attr->nOrientation = NupSheetOrientation(NupLayoutRow(pdev), attr->nOrientation == 2 ? 2 : 1);
    }
}

int Nup_ComputeLayout(PDEV* pdev, const OEMDEV* s, LONG counter)
{
    NupState st{};
    const int row = NupLayoutRow(pdev);
    const int cells = kLayout[row][0];
    // The face's first page decides the sheet's orientation; the later ones go on that sheet.
    const BYTE kept = LoadSheetLayout(pdev).nOrientation;
    // In 4-up, page 5 has 5 % 4 = 1 and so goes on the sheet orientation kept by page 4. A kept
    // value of 0 means that no face has stored one yet, and the page's own orientation decides.
    const BYTE sheet = counter % cells != 0 && kept != 0 ? kept : PageSheetOrientation(pdev, *s);
    st.nLayoutRow = static_cast<BYTE>(row);
    st.nSheetOrientation = sheet == 2 ? 2 : 1;
    // The index is stored so that placing the page and drawing its border use the same cell order.
    st.nOrder = static_cast<SHORT>(FindCellOrder(row, st.nSheetOrientation, s->nPageLayout));
    int columns = 1, rows = 1;
    NupGrid(row, st.nSheetOrientation, &columns, &rows);
    st.nColumns = static_cast<BYTE>(columns);
    st.nRows = static_cast<BYTE>(rows);

    PAGEGEOM out{};
    ComputeOutSheetGeometry(&out, s, st.nSheetOrientation);
    const long long W = out.nPhysWidth, H = out.nPhysHeight, X = out.nOffsetX, Y = out.nOffsetY;
    // R and Bm are the unprintable margins on the right and at the bottom; X and Y are those on
    // the left and at the top.
    const long long R = W - out.nPrintableWidth - X, Bm = H - out.nPrintableHeight - Y;
    // The larger of two opposite margins is taken off on both sides. With W 5000, X 100, R 150 and
    // two columns, a cell is (5000 - 300) / 2 = 2350 wide.
    st.nCellWidth = static_cast<LONG>((W - 2 * std::max(R, X)) / columns);
    st.nCellHeight = static_cast<LONG>((H - 2 * std::max(Bm, Y)) / rows);

    PAGEGEOM page{};
    ComputeSheetGeometry(&page, s, st.nSheetOrientation);
    // On these rows the page stands across the sheet, so its width and height, and below also the
    // margins, change places.
    const bool turned = NupTurnsSheet(row);
    // The page's width and height as it stands in the cell.
    const long long pw = turned ? page.nPhysHeight : page.nPhysWidth;
    const long long ph = turned ? page.nPhysWidth : page.nPhysHeight;
    long long scale = kUnitScale;
    if (pw > 0 && ph > 0) {
        // The smaller ratio wins, so the whole page fits its cell. A cell of 2350 and a page width
        // of 3500 give 2350 * 10000 / 3500 = 6714, then 671400 millionths. A page without a size
        // keeps 1:1.
        scale = std::min(st.nCellWidth * 10000LL / pw * 100, st.nCellHeight * 10000LL / ph * 100);
    }
    const long long printW = turned ? pw - Bm - Y : pw - R - X;
    const long long printH = turned ? ph - R - X : ph - Bm - Y;
    st.nScaleX = st.nScaleY = static_cast<LONG>(std::clamp<long long>(scale, 0, 0x7FFFFFFF));
    // Continuing that example, 3500 less margins of 250 leaves 3250, which scales to 2182; the
    // centring offset is then (2350 - 2182) / 2 = 84.
    st.nScaledWidth = static_cast<LONG>(printW * (scale / 100) / 10000);
    st.nScaledHeight = static_cast<LONG>(printH * (scale / 100) / 10000);
    st.nCenterX = (st.nCellWidth - st.nScaledWidth) / 2;
    st.nCenterY = (st.nCellHeight - st.nScaledHeight) / 2;
    // With two columns, cell 3 lies in column 1 and row 1. The origins start at the real left and
    // top margins, not at the larger ones used for the cell size.
    for (int i = 0; i < cells && i < kMaxCells; ++i) {
        st.aCell[i][0] = static_cast<LONG>(X + st.nCellWidth * (i % columns));
        st.aCell[i][1] = static_cast<LONG>(Y + st.nCellHeight * ((i / columns) % rows));
    }
    StoreNupState(pdev, st);
    return 1;
}

void Nup_PlaceCell(PDEV* pdev, LONG counter)
{
    const NupState st = LoadNupState(pdev);
    const SheetLayout kept = LoadSheetLayout(pdev);
    const OEMDEV& s = PdevSettings(pdev);
    const CellOrder& order = kCellOrders[st.nOrder];
    // The counter starts at 0 and runs on across sheets; the remainder finds its place on the
    // current face.
    const int g = order.cells[counter % order.count];
    const long long z = CalcBindingShrinkPercent(pdev);
    LONG bx = 0, by = 0, ix = 0, iy = 0;
    CalcPageShifts(pdev, counter, &bx, &by, &ix, &iy);
    // The binding shrink draws the cells towards the first cell's origin, and the shifts are added
    // unshrunk. With origins 100 and 2450, a centring of 84 and 90 percent, x is 2434 * 90 / 100 +
    // 100 = 2290 before the shifts.
    const long long x = (st.aCell[g][0] + st.nCenterX - st.aCell[0][0]) * z / 100 + st.aCell[0][0] + bx + ix;
    const long long y = (st.aCell[g][1] + st.nCenterY - st.aCell[0][1]) * z / 100 + st.aCell[0][1] + by + iy;
    XL_SetPageOriginAt(pdev, Clamp16(x), Clamp16(y));

    // o and t are the width and height the page covers after the shrink; the second origin is
    // relative to the one just set.
    long long o = z * st.nScaledWidth / 100, t = z * st.nScaledHeight / 100;
    const bool turnedLayout = NupTurnsSheet(st.nLayoutRow);
    const BYTE page = PageSheetOrientation(pdev, s);
    for (const TurnRule& r : kTurnRules) {
        if (r.turnedLayout != turnedLayout || r.sheet != kept.nOrientation || r.page != page) {
            continue;
        }
        const BYTE* end = r.bindings + r.bindingCount;
        // The raw binding setting is compared, so automatic (14) is matched as a value of its own
        // and is not resolved to an edge.
        if (r.bindingCount != 0 && std::find(r.bindings, end, s.nBinding) == end) {
            continue;
        }
        XL_SetPageOriginAt(pdev, r.alongX ? Clamp16(o) : 0, r.alongX ? 0 : Clamp16(t));
        XL_SetPageRotation(pdev, r.angle);
        // After a quarter turn the page's own axes see width and height exchanged, and the half
        // turn below measures along those axes.
        std::swap(o, t);
        break;
    }
    // Only a difference from the face's first page calls for a half turn. The origin moves to the
    // opposite corner first, so the turned page covers the same area.
    if ((s.bRotate180 != 0) != (kept.bRotate180 != 0)) {
        XL_SetPageOriginAt(pdev, Clamp16(o), Clamp16(t));
        XL_SetPageRotation(pdev, 180);
    }
}

int Nup_BeginCell(PDEV* pdev, OEMDEV* s, LONG counter)
{
    const NupState st = LoadNupState(pdev);
    const int cells = kLayout[st.nLayoutRow < kLayoutRows ? st.nLayoutRow : 0][0];
    if (counter % cells != 0) {
        // The previous cell's placement and clip are undone (a clip rectangle intersects).
        XL_SetPageDefaultCTM(pdev);
        XL_SetPageScale(pdev, kUnitScale, kUnitScale);
        XL_SetClipToPage(pdev);
    } else {
        pdev->bSheetOpen = 1;
        SheetLayout kept = KeptBinding(*s);
        kept.nOrientation = st.nSheetOrientation;
        kept.bRotate180 = s->bRotate180;
        // Must be stored before Nup_PlaceCell runs, which reads the sheet orientation and the
        // half-turn flag from here.
        StoreSheetLayout(pdev, kept);
    }
    Nup_PlaceCell(pdev, counter);
    // The scale follows origin and turn because those are in sheet dots; set earlier, it would
    // scale the cell offsets as well.
    XL_SetPageScale(pdev, st.nScaleX, st.nScaleY);
    WriteZoomAndShrink(pdev, *s);
    // The cell's clip is worked out on the sheet in its own orientation.
    ComputeOutSheetGeometry(&pdev->sheetGeom, s, st.nSheetOrientation);
    pdev->bNupCellsLaidOut = 1;
    // What is remembered of the clip belongs to the previous placement, so it is dropped before
    // the new page clip is set.
    ForgetClipState(pdev);
    RestartPageClip(pdev);
    return 1;
}

void Nup_PlacePage(PDEV* pdev, OEMDEV* s, LONG counter)
{
    Nup_ComputeLayout(pdev, s, counter);
    Nup_BeginCell(pdev, s, counter);
}

void Nup_DrawCellBorder(PDEV* pdev, const OEMDEV* s, LONG counter)
{
    // A booklet's pages are framed by the booklet's own border switch, N-up cells by theirs.
    if ((IsBookletPrint(pdev) ? !s->bBookletBorder : !s->bNupBorder_ui) || counter <= 0) {
        return;
    }
    const NupState st = LoadNupState(pdev);
    const CellOrder& order = kCellOrders[st.nOrder];
    // The counter has already moved past the page to be framed, which is also why a counter of 0
    // draws nothing.
    const LONG placed = counter - 1;
    const int g = order.cells[placed % order.count];
    LONG bx = 0, by = 0, ix = 0, iy = 0;
    CalcPageShifts(pdev, placed, &bx, &by, &ix, &iy);
    XL_SetPageDefaultCTM(pdev);
    XL_SetPageOriginAt(pdev, Clamp16(st.aCell[0][0] + bx + ix), Clamp16(st.aCell[0][1] + by + iy));
    // Only the binding shrink is applied, not the cell scale, since the grid below is in sheet
    // dots. The origin is the first cell's, so the coordinates are taken relative to it.
    XL_SetPageScale(pdev, CalcBindingShrinkPercent(pdev) * 10000, CalcBindingShrinkPercent(pdev) * 10000);
    XL_SetColorSpace(pdev, s->nColorMode == 1 ? 1 : 2, nullptr, 0);
    XL_SetBrushSource(pdev, nullptr, 0, 0, 0, 0, TRUE);
    XL_SetROP(pdev, 240);
    XL_SetClipToPage(pdev);
    XL_SetFillMode(pdev, 1);
    XL_SetLineDash(pdev, nullptr, 0);
    XL_SetPenWidth(pdev, 2);
    XL_SetPenSource(pdev, FALSE, 0, 0, 0, 0);
    const LONG left = st.aCell[g][0] - st.aCell[0][0], top = st.aCell[g][1] - st.aCell[0][1];
    const LONG right = left + st.nCellWidth, bottom = top + st.nCellHeight;
    if (s->bPageBorder != 2) {
        const SHORT box[4] = {Clamp16(left), Clamp16(top), Clamp16(right), Clamp16(bottom)};
        XL_Rectangle(pdev, 2, box, FALSE);
        return;
    }
    // Only the lines between cells: the edges that do not lie on the grid's outside.
    const int column = st.nColumns ? g % st.nColumns : 0, row = st.nColumns ? g / st.nColumns : 0;
    struct Edge {
        bool drawn;
        LONG x0, y0, x1, y1;
    };
    const Edge edges[] = {
        {column != 0, left, top, left, bottom},
        {column != st.nColumns - 1, right, top, right, bottom},
        {row != 0, left, top, right, top},
        {row != st.nRows - 1, left, bottom, right, bottom},
    };
    bool any = false;
    for (const Edge& e : edges) {
        if (!e.drawn) {
            continue;
        }
        // The path is opened at the first edge drawn, so a grid of one cell, which has no inner
        // edges, writes no empty path.
        if (!any) {
            XL_NewPath(pdev);
        }
        XL_SetCursor(pdev, e.x0, e.y0);
        const POINTS to{Clamp16(e.x1), Clamp16(e.y1)};
        XL_LinePath(pdev, &to, 1);
        any = true;
    }
    if (any) {
        XL_PaintPath(pdev);
    }
}

void PlacePage(PDEV* pdev, LONG counter)
{
    const OEMDEV& s = PdevSettings(pdev);
    LONG x = 0, y = 0;
    CalcPageOrigin(pdev, counter, &x, &y);
    XL_SetPageOriginAt(pdev, Clamp16(x), Clamp16(y));
    if (s.bScaleAuto) {
        // The fit scale and the fixed scale exclude each other: WriteZoomAndShrink writes its zoom
        // only when bScaleAuto is off.
        SetScaleIfNotUnit(pdev, CalcFitScale(pdev, s.nOrientation));
    }
    WriteZoomAndShrink(pdev, s);
    RestartPageClip(pdev);
}

int CalcPageOrigin(PDEV* pdev, LONG counter, LONG* x, LONG* y)
{
    const OEMDEV& s = PdevSettings(pdev);
    // The fitted offset applies only to a fitted page on an output paper that differs from the
    // original; otherwise the page starts at the device's printable offset.
    if (IsOutPaperAsOriginal(GetRenderModel(), &s) || !IsFittedPage(pdev) || IsNupOrBooklet(pdev)) {
        *x = pdev->devGeom.nOffsetX;
        *y = pdev->devGeom.nOffsetY;
    } else {
        LONG w = 0, h = 0;
        CalcFitPageOffset(pdev, x, y, &w, &h);
    }
    LONG bx = 0, by = 0, ix = 0, iy = 0;
    CalcPageShifts(pdev, counter, &bx, &by, &ix, &iy);
    *x += bx + ix;
    *y += by + iy;
    return 1;
}

int CalcPageShifts(PDEV* pdev, LONG counter, LONG* bindX, LONG* bindY, LONG* imageX, LONG* imageY)
{
    *bindX = *bindY = *imageX = *imageY = 0;
    OEMDEV& s = PdevSettings(pdev);
    // Later cells of a face shift as its first cell does.
    const bool laterCell = IsNupOrBooklet(pdev) && counter % NupCellsPerFace(pdev) != 0;
    const SheetLayout own = KeptBinding(s);
    // The values are exchanged in the PDEV's own settings, not in a copy, because
    // CalcBindingShrinkShift fetches the settings from the PDEV again.
    if (laterCell) {
        SetBinding(s, LoadSheetLayout(pdev));
    }
    CalcBindingShift(pdev, &s, bindX, bindY);
    if (IsImageShiftByDriver(pdev)) {
        const IMGSHIFT shift = IsBackSide(pdev) ? s.ImgShiftBackSide : s.ImgShiftFronSide;
        const LONG dx = TenthsToDots(s.nResoH, shift.nX), dy = TenthsToDots(s.nResoH, shift.nY);
        *imageX = shift.byHShift == 0 ? -dx : dx;
        *imageY = shift.byVShift == 0 ? -dy : dy;
    }
    if (laterCell) {
        // The page's own binding must be back before returning, or the face's values would stay in
        // the settings for later pages.
        SetBinding(s, own);
    }
    return (*bindX | *bindY | *imageX | *imageY) != 0 ? 1 : 0;
}

int CalcBindingShift(PDEV* pdev, const OEMDEV* s, LONG* x, LONG* y)
{
    *x = *y = 0;
    if (!s->bBinding) {
        return 1;
    }
    if (s->nBindingMode == 1) {
        return CalcBindingShrinkShift(pdev, x, y);
    }
    const LONG b = BindingPosition(*s);
    // A position outside 0 to 17 leaves the shift at 0.
    if (b < 0 || b > 17) {
        return 1;
    }
    // The width in mm becomes tenths and is rounded up to dots: 5 mm at 600 dpi is (600 * 50 +
    // 253) / 254 = 119.
    const LONG e = TenthsToDots(s->nResoH, BindingWidth(pdev, *s) * 10);
    // Adding 18 on a front side lets one set hold both sides, with the direction reversed between
    // them. Binding 0 is 18 on the front, found in kRight, and shifts by +e; on the back it is 0,
    // found in kLeft, and shifts by -e. Positions 8 to 14 are in no set and do not shift.
    const LONG d = IsBackSide(pdev) ? b : b + 18;
    static const BYTE kLeft[] = {0, 4, 15, 19, 23, 34}, kRight[] = {1, 5, 16, 18, 22, 33};
    static const BYTE kUp[] = {2, 6, 17, 21, 25}, kDown[] = {3, 7, 20, 24, 35};
    auto in = [d](const BYTE* set, size_t n) { return std::find(set, set + n, d) != set + n; };
    if (in(kLeft, sizeof kLeft)) {
        *x = -e;
    } else if (in(kRight, sizeof kRight)) {
        *x = e;
    } else if (in(kUp, sizeof kUp)) {
        *y = -e;
    } else if (in(kDown, sizeof kDown)) {
        *y = e;
    }
    return 1;
}

LONG CalcBindingShrinkPercent(PDEV* pdev)
{
    const OEMDEV& s = PdevSettings(pdev);
    if (!s.bBinding || s.nBindingMode != 1) {
        return 100;
    }
    const LONG b = BindingPosition(s);
    const LONG c = BindingWidth(pdev, s) * 10;
    LONG dx = 0, dy = 0;
    if (b == 2 || b == 3 || b == 6 || b == 7 || b == 17) {
        // These positions take the binding strip from the height; 0, 1, 4, 5, 15 and 16 take it
        // from the width.
        dy = c;
    } else if (!(b >= 8 && b <= 14) && b <= 17) {
        dx = c;
    }
    PAGEGEOM out{};
    ComputeOutSheetGeometry(&out, &s, s.nOrientation);
    const long long w = out.nPaperWidth, h = out.nPaperHeight;
    if (w <= 0 || h <= 0) {
        return 100;
    }
    // The tighter direction sets one percentage for both axes, so the page keeps its proportions.
    // A strip of 100 on a paper width of 2100 leaves 2000 * 100 / 2100 = 95.
    const long long p = std::min((w - dx) * 100 / w, (h - dy) * 100 / h);
    // The lower limit of 1 keeps a strip as wide as the paper from giving a zero or negative
    // scale.
    return static_cast<LONG>(std::clamp<long long>(p, 1, 100));
}

int CalcBindingShrinkShift(PDEV* pdev, LONG* x, LONG* y)
{
    *x = *y = 0;
    const OEMDEV& s = PdevSettings(pdev);
    const long long g = CalcBindingShrinkPercent(pdev);
    PAGEGEOM out{};
    ComputeOutSheetGeometry(&out, &s, s.nOrientation);
    const long long f = out.nPrintableWidth, h = out.nPrintableHeight;
    // Half the space freed by the shrink centres the page along the bound edge: a height of 7000
    // at 95 percent leaves 350, so 175.
    const LONG h2 = static_cast<LONG>((h - g * h / 100) / 2);
    const LONG f2 = static_cast<LONG>((f - f * g / 100) / 2);
    const bool portrait = s.nOrientation != 2;
    // The two resolutions change places on a landscape page.
    const LONG rx = portrait ? s.nResoH : s.nResoV, ry = portrait ? s.nResoV : s.nResoH;
    const LONG w = BindingWidth(pdev, s);
    const bool back = IsBackSide(pdev);
    // Across the bound edge the page is not centred: it moves by the full binding width on one
    // side of the sheet and by 0 on the other. For position 0 the front moves and the back stays;
    // for position 1 it is the reverse.
    switch (BindingPosition(s)) {
    case 0:
    case 4:
    case 15:
        *x = back ? 0 : TenthsToDots(rx, w * 10);
        *y = h2;
        break;
    case 1:
    case 5:
    case 16:
        *x = back ? TenthsToDots(rx, w * 10) : 0;
        *y = h2;
        break;
    case 2:
    case 6:
    case 17:
        *x = f2;
        *y = back ? 0 : TenthsToDots(ry, w * 10);
        break;
    case 3:
    case 7:
        *x = f2;
        *y = back ? TenthsToDots(ry, w * 10) : 0;
        break;
    // Other positions have no bound edge here, so both shifts stay 0.
    default:
        break;
    }
    return 1;
}
