// The finishing marks on the paper view's sheet: punch holes, staples, the binding edge, the duplex
// turning mark, the overlay mark and the booklet's fold and finishing marks.
//
// Marks of jobs that are not booklets are placed by the binding position: top-left, top-right or
// bottom-left of the sheet. A binding code outside the positions 14-17 (and the four-edge codes on
// models that bind on four edges) has no place on the sheet: such a code draws no mark.
#include "common/paper/paper_geometry.h"
#include "dproc/preview/paper_view/paper_view_ids.h"
#include "dproc/preview/paper_view/paper_view_parts.h"
#include "dproc/preview/paper_view/preview_pictures.h"
#include "dproc/sheet/sheet_context.h"
#include "dproc/startup/model_loader.h"

namespace {

// These two nColorMode values make DrawDuplexEdgeMark take the coloured picture; any other mode
// takes the gray one.
constexpr BYTE kColourFull = 0;
constexpr BYTE kColourTwo = 2;
constexpr int kLastCorner = 7;

RECT Shrunk(const RECT& r)
{
    // Works on a copy and moves each edge one pixel inwards: 0 to 100 becomes 1 to 99.
    RECT s = r;
    InflateRect(&s, -1, -1);
    return s;
}

// The corner of a mark of a job that is not a booklet, by the binding position; false when the
// position has no place on the sheet.
bool CornerOfBinding(BYTE binding, Corner& corner)
{
    switch (binding) {
    // The automatic position shares the top-left corner with left and top; just right binding
    // moves the mark across.
    case kBindingAuto:
    case kBindingLeft:
    case kBindingTop:
        corner = Corner::TopLeft;
        return true;
    case kBindingRight:
        corner = Corner::TopRight;
        return true;
    default:
        return false;
    }
}

// The code is worked out from the model, the orientation and the settings, so it can differ from
// the stored nBinding. Some marks below take their corner from one and their picture from the
// other.
BYTE BindingCode(const OEMDEV& s) { return GetBindingEdgeCode(GetModelInfo(), s.nOrientation, &s); }

// Punch-hole pictures: the first picture of a run of three, each for a group of nPunchNum values.
// Group A: (1, 6), (2, 9), (3, 12); group B: (1, 4, 5), (2, 7, 8), (3, 10, 11).
int PunchIndex(BYTE kind, bool groupA)
{
    static constexpr BYTE kGroupA[3][3] = {{1, 6, 0}, {2, 9, 0}, {3, 12, 0}};
    static constexpr BYTE kGroupB[3][3] = {{1, 4, 5}, {2, 7, 8}, {3, 10, 11}};
    const auto& g = groupA ? kGroupA : kGroupB;
    for (int i = 0; i < 3; ++i) {
        for (BYTE v : g[i]) {
            // Group A's rows are padded with 0, so the test of `v` keeps a kind of 0 from matching
            // the padding. Kind 9 gives 1 in group A and -1 in group B.
            if (v && v == kind) {
                return i;
            }
        }
    }
    return -1;
}

// The first picture of the run and its group, by binding code and sheet; 0 for other codes.
UINT PunchRun(BYTE code, bool landscape, bool& groupA)
{
    // Pictures of one run lie 4 ids apart, so the runs interleave: 10008, 10012, 10016 belong to
    // one and 10010, 10014, 10018 to the next.
    constexpr UINT kTopLandscape = IDB_PV_PUNCH_FIRST;        // 10008: group A
    constexpr UINT kLeftPortrait = IDB_PV_PUNCH_FIRST + 2;    // 10010: group B
    constexpr UINT kTopPortrait = IDB_PV_PUNCH_FIRST + 12;    // 10020: group A
    constexpr UINT kLeftLandscape = IDB_PV_PUNCH_FIRST + 14;  // 10022: group B
    switch (code) {
    case kBindingTop:
        groupA = true;
        return landscape ? kTopLandscape : kTopPortrait;
    case kBindingAuto:
    case kBindingLeft:
    case kBindingRight:
        groupA = false;
        return landscape ? kLeftLandscape : kLeftPortrait;
    case 11:
        // The group has to follow the run chosen on the next line: the top runs are drawn for
        // group A and the left runs for group B. Code 10 below keeps the same rule.
        groupA = landscape;
        return landscape ? kTopPortrait : kLeftLandscape;
    case 10:
        groupA = landscape;
        return landscape ? kTopLandscape : kLeftPortrait;
    default:
        return 0;
    }
}

// Staple pictures of jobs that are not booklets by binding code, sheet and nStapleMode; 0 none.
UINT StapleId(BYTE code, bool landscape, BYTE mode)
{
    // The ids count from 9988. Left binding on a portrait sheet gives 9990 for mode 3 and 9998 for
    // mode 2; a mode not listed for its code gives 0.
    constexpr UINT k9988 = IDB_PV_STAPLE_FIRST;
    auto id = [](int n) { return static_cast<UINT>(IDB_PV_STAPLE_FIRST + n); };
    switch (code) {
    case 10:
    case kBindingAuto:
    case kBindingLeft:
        if (mode == 1 || mode == 3) {
            return landscape ? k9988 : id(2);
        }
        return mode == 2 || mode == 5 ? (landscape ? id(16) : id(10)) : 0;
    case 11:
    case kBindingRight:
        if (mode == 1 || mode == 4) {
            return landscape ? id(4) : id(6);
        }
        return mode == 2 || mode == 6 ? (landscape ? id(18) : id(12)) : 0;
    case kBindingTop:
        if (mode == 1 || mode == 3) {
            return landscape ? k9988 : id(2);
        }
        if (mode == 2 || mode == 7) {
            return landscape ? id(8) : id(14);
        }
        return mode == 4 ? (landscape ? id(4) : id(6)) : 0;
    default:
        return 0;
    }
}

// Four-edge binding marks by the stored position: the picture with binding off (on: two ids on) and
// its corner; false for positions that have none.
bool FourEdgeMark(BYTE binding, bool landscape, UINT& off, Corner& corner)
{
    struct Mark {
        UINT off;
        Corner corner;
    };
    // Indexed by the stored positions 0 to 7, the first four on the long edge and the last four on
    // the short edge. Opposite edges share a picture and differ just in the corner.
    static constexpr Mark kMarks[8] = {
        {IDB_PV_BIND_LONG_LEFT, Corner::TopLeft},  {IDB_PV_BIND_LONG_LEFT, Corner::TopRight},
        {IDB_PV_BIND_LONG_TOP, Corner::TopLeft},   {IDB_PV_BIND_LONG_TOP, Corner::BottomLeft},
        {IDB_PV_BIND_SHORT_LEFT, Corner::TopLeft}, {IDB_PV_BIND_SHORT_LEFT, Corner::TopRight},
        {IDB_PV_BIND_SHORT_TOP, Corner::TopLeft},  {IDB_PV_BIND_SHORT_TOP, Corner::BottomLeft},
    };
    // Codes 10 and 11 below keep this corner, as they set the picture alone.
    corner = Corner::TopLeft;
    if (binding < 8) {
        off = kMarks[binding].off;
        corner = kMarks[binding].corner;
        return true;
    }
    // Code 10 is the long edge, which is the left side of a portrait sheet and the top of a
    // landscape one. Code 11 is the short edge and works the other way round.
    if (binding == 10) {
        off = landscape ? IDB_PV_BIND_LONG_TOP : IDB_PV_BIND_LONG_LEFT;
        return true;
    }
    if (binding == 11) {
        off = landscape ? IDB_PV_BIND_SHORT_LEFT : IDB_PV_BIND_SHORT_TOP;
        return true;
    }
    return false;
}

}  // namespace

void DrawPunchMarks(HDC dc, const RECT& sheet, const OEMDEV* s, BOOL landscape)
{
    if (!dc || !s) {
        return;
    }
    const PaperLayout l = ReadPaperLayout(*s);
    // Booklets, jobs with bMusenToji set and four-edge models show no punch holes, even with
    // bPunch on.
    if (l.booklet || s->bMusenToji || !s->bPunch || l.fourEdge) {
        return;
    }
    Corner corner;
    // The corner comes from the stored position, while the picture below follows the resolved
    // code.
    if (!CornerOfBinding(s->nBinding, corner)) {
        return;
    }
    bool groupA = false;
    // PunchRun also sets groupA, which PunchIndex reads, so it must be called first.
    const UINT run = PunchRun(BindingCode(*s), landscape != FALSE, groupA);
    const int index = PunchIndex(s->nPunchNum, groupA);
    if (run && index >= 0) {
        // Top binding on a landscape sheet with nPunchNum 9 gives run 10008 and index 1, so
        // picture 10012. A kind that is not in the run's group draws nothing.
        DrawPicturePair(dc, run + 4 * index, InCorner(Shrunk(sheet), corner));
    }
}

void DrawStapleMarks(HDC dc, const RECT& sheet, const OEMDEV* s, BOOL landscape)
{
    if (!dc || !s || s->bMusenToji) {
        return;
    }
    const PaperLayout l = ReadPaperLayout(*s);
    const RECT r = Shrunk(sheet);
    if (l.booklet) {
        // In a booklet, either plain stapling or the combined centre staple and fold brings the
        // centre mark.
        if (!s->bStaple && !s->bCenterStapleFold) {
            return;
        }
        constexpr UINT kCentreTop = IDB_PV_STAPLE_FIRST + 14;    // 10002: portrait sheet
        constexpr UINT kCentreLeft = IDB_PV_STAPLE_FIRST + 16;   // 10004: landscape sheet
        constexpr UINT kCentreRight = IDB_PV_STAPLE_FIRST + 18;  // 10006
        UINT id = 0;
        POINT off{};
        if (landscape) {
            bool right = false;
            // When the driver makes the booklet, nBookletOrder decides the side; otherwise the
            // resolved binding code does.
            if (l.byDriver) {
                right = s->nBookletOrder == 2;
            } else {
                const BYTE code = BindingCode(*s);
                // Lets through 10, 11 and the codes from 14 up to kBindingTop. Other codes have no
                // side, so no mark is drawn.
                if (code == 12 || code == 13 || code < 10 || code > kBindingTop) {
                    return;
                }
                right = code == 11 || code == kBindingRight;
            }
            id = right ? kCentreRight : kCentreLeft;
            off = right ? POINT{5, 0} : POINT{-4, 0};
        } else {
            // Just a driver-made booklet can have its staple in the bottom version; any other
            // portrait booklet takes the top one.
            const bool bottom = l.byDriver && s->nBookletOrder == 4;
            id = bottom ? IDB_PV_BOOKLET_STAPLE_BOTTOM : kCentreTop;
            off = bottom ? POINT{0, 5} : POINT{0, -4};
        }
        DrawPicturePair(dc, id, CentredOn(r, off.x, off.y));
        return;
    }
    if (!s->bStaple || l.fourEdge) {
        return;
    }
    const BYTE code = BindingCode(*s);
    Corner corner;
    // Unlike the punch holes, the staple takes its corner from the resolved code, the same value
    // that picks its picture.
    if (!CornerOfBinding(code, corner)) {
        return;
    }
    // On a portrait sheet bound at the top, mode 4 uses the same picture as right binding, so the
    // mark has to move to the right corner.
    if (code == kBindingTop && s->nStapleMode == 4 && !landscape) {
        corner = Corner::TopRight;
    }
    DrawPicturePair(dc, StapleId(code, landscape != FALSE, s->nStapleMode), InCorner(r, corner));
}

void DrawBindingMarks(HDC dc, const RECT& sheet, const OEMDEV* s, BOOL landscape)
{
    if (!dc || !s || s->bMusenToji) {
        return;
    }
    const PaperLayout l = ReadPaperLayout(*s);
    const RECT r = Shrunk(sheet);
    // A booklet always gets its mark; bBinding just chooses between the on and the off picture.
    // For booklets not made by the driver the side comes from the stored position, and just on a
    // landscape sheet.
    if (l.booklet) {
        if (landscape) {
            const bool right = l.byDriver ? s->nBookletOrder == 2 : s->nBinding == kBindingRight;
            const UINT id = s->bBinding ? IDB_PV_BOOKLET_BIND_LANDSCAPE : IDB_PV_BOOKLET_BIND_LANDSCAPE_OFF;
            DrawPicture(dc, id, 0, SRCAND, CentredOn(r, right ? 4 : -4, -2));
        } else {
            const bool bottom = l.byDriver && s->nBookletOrder == 4;
            const UINT id = s->bBinding ? IDB_PV_BOOKLET_BIND_PORTRAIT : IDB_PV_BOOKLET_BIND_PORTRAIT_OFF;
            DrawPicture(dc, id, 0, SRCAND, CentredOn(r, -2, bottom ? 4 : -4));
        }
        return;
    }
    UINT off = 0;
    Corner corner = Corner::TopLeft;
    if (l.fourEdge) {
        // Four-edge models use the stored position directly as the table index, without resolving
        // it.
        if (!FourEdgeMark(s->nBinding, landscape != FALSE, off, corner)) {
            return;
        }
    } else {
        // Here both values must be usable: the stored position for the corner and the resolved
        // code for the picture.
        if (!CornerOfBinding(s->nBinding, corner)) {
            return;
        }
        const BYTE code = BindingCode(*s);
        // The range test relies on the automatic, left and right codes being consecutive. All
        // three use the left-edge picture, and the corner tells right from left.
        if (code >= kBindingAuto && code <= kBindingRight) {
            off = landscape ? IDB_PV_BIND_SHORT_LEFT : IDB_PV_BIND_LONG_LEFT;
        } else if (code == kBindingTop) {
            off = landscape ? IDB_PV_BIND_LONG_TOP : IDB_PV_BIND_SHORT_TOP;
        } else {
            return;
        }
    }
    // The picture for binding switched on lies two ids after the one for off, in both branches.
    DrawPicturePair(dc, s->bBinding ? off + 2 : off, InCorner(r, corner));
}

void DrawDuplexEdgeMark(HDC dc, const RECT& sheet, const OEMDEV* s, BOOL landscape)
{
    if (!dc || !s || (s->nDuplex != kPrintTwoSided && s->nDuplex != kPrintBooklet)) {
        return;
    }
    const PaperLayout l = ReadPaperLayout(*s);
    const MODELINFO* mi = GetModelInfo();
    bool physPortrait = s->nOrientation == kPortrait;
    // A driver-made booklet or a turned sheet lies across its orientation. The flip happens once,
    // even when both hold.
    if (l.byDriver || l.turned) {
        physPortrait = !physPortrait;
    }
    int code = s->nBinding;
    if (code == kBindingAuto) {
        if (l.booklet && !l.byDriver) {
            code = physPortrait ? kBindingLeft : kBindingTop;
        } else if (const PAPERSIZEROW* row =
                       FindPaperRow(mi, ResolveOutPaperSize(mi, s->nPaperSize, s->nOutPaperSize))) {
            // A portrait sheet whose paper is not fed rotated binds left, and one fed rotated
            // binds at the top. For a landscape sheet it is the reverse.
            code = (physPortrait != (row->bRotatedFeed == 0)) ? kBindingTop : kBindingLeft;
        } else {
            code = kBindingLeft;
        }
    }
    const bool land = landscape != FALSE;
    // Stored positions 0 to 7 already are table indexes and pass through unchanged; the switch
    // maps the other codes to them, so left binding on a landscape sheet becomes 4.
    int index = code;
    switch (code) {
    case 10:
        index = land ? 2 : 0;
        break;
    case 11:
        index = land ? 4 : 6;
        break;
    case kBindingLeft:
        index = land ? 4 : 0;
        break;
    case kBindingRight:
        index = land ? 5 : 1;
        break;
    case kBindingTop:
        index = land ? 2 : 6;
        break;
    default:
        break;
    }
    // For driver-made booklets the order replaces the index found from the binding; an order
    // outside 1 to 4 keeps it.
    if (l.byDriver) {
        switch (s->nBookletOrder) {
        case 1:
            index = land ? 4 : 0;
            break;
        case 2:
            index = land ? 5 : 1;
            break;
        case 3:
            index = land ? 2 : 6;
            break;
        case 4:
            index = land ? 3 : 7;
            break;
        default:
            break;
        }
    }
    // Codes that no case mapped, such as 8 or 12, would lie beyond the table and draw nothing.
    if (index < 0 || index > kLastCorner) {
        return;
    }
    // clang-format off
    struct EdgeMark { UINT colour; UINT gray; bool fromRight; bool fromBottom; int dy; };
    // The mark sits opposite the binding edge: index 0, bound left, is placed from the right, and
    // index 2, bound at the top, from the bottom. The gray ids of entries 3 and 7 are constants of
    // their own, so gray cannot be derived from colour by a fixed step.
    static constexpr EdgeMark kMarks[8] = {
        {IDB_PV_DUPLEX_FIRST + 10, IDB_PV_DUPLEX_GRAY_FIRST + 8, true, false, -2},
        {IDB_PV_DUPLEX_FIRST + 8, IDB_PV_DUPLEX_GRAY_FIRST + 6, false, false, -2},
        {IDB_PV_DUPLEX_FIRST + 6, IDB_PV_DUPLEX_GRAY_FIRST + 4, false, true, 6},
        {IDB_PV_DUPLEX_FIRST + 4, IDB_PV_DUPLEX_GRAY_3, false, false, -4},
        {IDB_PV_DUPLEX_FIRST + 2, IDB_PV_DUPLEX_GRAY_FIRST + 2, true, false, -2},
        {IDB_PV_DUPLEX_FIRST, IDB_PV_DUPLEX_GRAY_FIRST, false, false, -2},
        {IDB_PV_DUPLEX_FIRST + 14, IDB_PV_DUPLEX_GRAY_FIRST + 10, false, true, 6},
        {IDB_PV_DUPLEX_FIRST + 12, IDB_PV_DUPLEX_GRAY_7, false, false, -4},
    };
    // clang-format on
    const EdgeMark& m = kMarks[index];
    DrawPicturePair(dc, s->nColorMode == kColourFull || s->nColorMode == kColourTwo ? m.colour : m.gray,
                    [&](const SIZE& sz) {
                        // The picture's size is needed to place it from the far edge. With the
                        // sheet's right at 200 and a picture 20 wide, x is 186, so the mark
                        // reaches 6 pixels past the sheet.
                        const LONG x = m.fromRight ? sheet.right - sz.cx + 6 : sheet.left - 2;
                        const LONG y = m.fromBottom ? sheet.bottom - sz.cy + m.dy : sheet.top + m.dy;
                        return POINT{x, y};
                    });
}

void DrawOverlayMark(HDC dc, const RECT& sheet, const UICONTEXT* ctx, BOOL landscape)
{
    const OEMDEV* s = GetSheetOEMDev(ctx);
    if (!dc || !s || !s->bOverlay) {
        return;
    }
    const PaperLayout l = ReadPaperLayout(*s);
    if (!l.booklet) {
        DrawPicture(dc, landscape ? IDB_PV_OVERLAY_LANDSCAPE : IDB_PV_OVERLAY_PORTRAIT, 0, SRCAND, CentredOn(sheet));
        return;
    }
    const int w = sheet.right - sheet.left;
    const int h = sheet.bottom - sheet.top;
    if (landscape) {
        // A quarter of the width leads from the middle of the open sheet to the middle of one
        // half. At a width of 200 the shift is 46 to the right, or 46 to the left for a
        // right-bound booklet.
        const bool right = l.byDriver ? s->nBookletOrder == 2 : s->nBinding == kBindingRight;
        DrawPicturePair(dc, IDB_PV_BOOKLET_OVERLAY_LANDSCAPE, CentredOn(sheet, right ? 4 - w / 4 : w / 4 - 4, 0));
    } else {
        // The same along the height: at 120 the shift is 26 down, or 26 up for driver order 4.
        const bool bottom = l.byDriver && s->nBookletOrder == 4;
        DrawPicturePair(dc, IDB_PV_BOOKLET_OVERLAY_PORTRAIT, CentredOn(sheet, 0, bottom ? 4 - h / 4 : h / 4 - 4));
    }
}

void DrawBookletFoldMark(HDC dc, const RECT& bitmap, const OEMDEV* s, BOOL landscape)
{
    if (!dc || !s) {
        return;
    }
    const PaperLayout l = ReadPaperLayout(*s);
    if (!l.booklet) {
        return;
    }
    const LONG cx = (bitmap.left + bitmap.right) / 2;
    const LONG cy = (bitmap.top + bitmap.bottom) / 2;
    if (landscape) {
        // A right-bound booklet has the mark at the middle of the bitmap, set 3 pixels left of it;
        // any other landscape booklet has it at the left edge. Portrait booklets do the same with
        // the middle height and the top.
        const bool centre = l.byDriver ? s->nBookletOrder == 2 : s->nBinding == kBindingRight;
        if (centre) {
            DrawPicturePair(dc, IDB_PV_FOLD_CENTRE, At(cx - 3, bitmap.top - 2));
        } else {
            DrawPicturePair(dc, IDB_PV_FOLD_LEFT, At(bitmap.left, bitmap.top - 2));
        }
    } else if (l.byDriver && s->nBookletOrder == 4) {
        DrawPicturePair(dc, IDB_PV_FOLD_MIDDLE, At(bitmap.left - 2, cy - 3));
    } else {
        DrawPicturePair(dc, IDB_PV_FOLD_TOP, At(bitmap.left - 2, bitmap.top));
    }
}

void DrawBookletFinishMark(HDC dc, const RECT& bitmap, const OEMDEV* s, BOOL landscape)
{
    if (!dc || !s) {
        return;
    }
    const PaperLayout l = ReadPaperLayout(*s);
    if (!l.booklet) {
        return;
    }
    // Rows 0 and 1 are landscape, bound left and right; rows 2 and 3 are portrait, top and bottom.
    // Row 3 is reached by driver-made booklets alone.
    static constexpr UINT kRows[4] = {IDB_PV_FINISH_ROW0, IDB_PV_FINISH_ROW1, IDB_PV_FINISH_ROW2, IDB_PV_FINISH_ROW3};
    int row = 0;
    if (l.byDriver) {
        row = landscape ? (s->nBookletOrder == 2 ? 1 : 0) : (s->nBookletOrder == 4 ? 3 : 2);
    } else {
        row = landscape ? (s->nBinding == kBindingRight ? 1 : 0) : 2;
    }
    int column = 0;
    // The combined case has to be tested first, or a stapled and folded booklet would stop at the
    // fold column. bCenterStapleFold counts as both by itself.
    if ((s->bStaple && s->bFolding) || s->bCenterStapleFold) {
        column = 3;
    } else if (s->bFolding) {
        column = 2;
    } else if (s->bStaple) {
        column = 1;
    }
    constexpr int kFinishX = 5;
    // Each column takes two ids, so a booklet that is just folded, in row 1, uses
    // IDB_PV_FINISH_ROW1 + 4. The x position is fixed; just the top follows the bitmap.
    DrawPicturePair(dc, kRows[row] + 2 * column, At(kFinishX, bitmap.top));
}
