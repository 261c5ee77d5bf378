// The backdrop, the sheet, the page picture and the frames of the paper view.
#include <algorithm>
#include <cstdlib>

#include "common/paper/paper_geometry.h"
#include "dproc/preview/paper_view/paper_view.h"
#include "dproc/preview/paper_view/paper_view_ids.h"
#include "dproc/preview/paper_view/paper_view_parts.h"
#include "dproc/preview/paper_view/preview_pictures.h"
#include "dproc/startup/model_loader.h"

namespace {

constexpr BYTE kColourFull = 0;
constexpr BYTE kColourTwo = 2;
constexpr int kBadgeX = 15;
constexpr int kGrayTables = 6;

// clang-format off
constexpr UINT kTwoColourBadge[] = {IDB_PV_TWO_COLOUR_BADGE_0, IDB_PV_TWO_COLOUR_BADGE_1,
                                    IDB_PV_TWO_COLOUR_BADGE_2, IDB_PV_TWO_COLOUR_BADGE_3,
                                    IDB_PV_TWO_COLOUR_BADGE_4, IDB_PV_TWO_COLOUR_BADGE_5};

// Posters by tiles per side (2, 3, 4): [margin lines][landscape][tiles - 2]; the mask is the id
// before the image.
constexpr UINT kPosterPicture[2][2][3] = {
    {{IDB_PV_POSTER_PORTRAIT_2, IDB_PV_POSTER_PORTRAIT_3, IDB_PV_POSTER_PORTRAIT_4},
     {IDB_PV_POSTER_LANDSCAPE_2, IDB_PV_POSTER_LANDSCAPE_3, IDB_PV_POSTER_LANDSCAPE_4}},
    {{IDB_PV_POSTER_LINES_PORTRAIT_2, IDB_PV_POSTER_LINES_PORTRAIT_3, IDB_PV_POSTER_LINES_PORTRAIT_4},
     {IDB_PV_POSTER_LINES_LANDSCAPE_2, IDB_PV_POSTER_LINES_LANDSCAPE_3, IDB_PV_POSTER_LINES_LANDSCAPE_4}},
};

// Page pictures, rows 0 (landscape sheet) and 1 (portrait sheet) of the twelve tables (colour N-up
// 0-5, then gray N-up 0-5): {normal, enlarged, reduced}.
constexpr UINT kPageRows01[12][2][3] = {
    {{219, 247, 231}, {217, 246, 230}}, {{221, 249, 237}, {220, 248, 236}},
    {{223, 251, 239}, {222, 250, 238}}, {{225, 253, 241}, {224, 252, 240}},
    {{227, 255, 243}, {226, 254, 242}}, {{229, 258, 245}, {228, 256, 244}},
    {{259, 283, 271}, {260, 284, 272}}, {{261, 285, 273}, {262, 286, 274}},
    {{263, 287, 275}, {264, 288, 276}}, {{265, 289, 277}, {266, 290, 278}},
    {{267, 291, 279}, {268, 292, 280}}, {{269, 293, 281}, {270, 294, 282}},
};
// clang-format on

struct Inset {
    // How many pixels of a sheet picture lie outside the paper on each side. DrawSheetPicture uses
    // it both to centre the paper and to cut the sheet rectangle out of the picture.
    int left, top, right, bottom;
};
constexpr Inset kSheetInset{0, 0, 4, 4};
constexpr Inset kAdhesiveLandscapeInset{0, 0, 30, 0};
constexpr Inset kAdhesivePortraitInset{0, 0, 0, 30};
constexpr Inset kAdhesivePortrait2Inset{0, 0, 10, 30};

struct SheetChoice {
    UINT image = 0;
    UINT mask = 0;
    Inset inset = kSheetInset;
    bool landscape = false;
};

// The adhesive-binding picture replacing the sheet (image 0: no picture for that binding).
void ChooseAdhesive(BYTE binding, SheetChoice& c)
{
    // Cleared first, so that a binding without a picture leaves id 0. DrawPicture then draws
    // nothing, the sheet stays empty and the callers skip their marks.
    c.image = 0;
    if (binding > kBindingTop) {
        return;
    }
    if (c.landscape) {
        const bool none = binding == 8 || binding == 9 || binding == 10 || binding == 12 || binding == 13;
        c.image = none ? 0 : IDB_PV_ADHESIVE_LANDSCAPE;
        c.inset = kAdhesiveLandscapeInset;
    } else if (binding == 0 || binding == 2 || binding == 4 || binding == 6 || binding == 10 ||
               binding == kBindingAuto || binding == kBindingLeft || binding == kBindingTop) {
        c.image = IDB_PV_ADHESIVE_PORTRAIT;
        c.inset = kAdhesivePortraitInset;
    } else if (binding == 1 || binding == 3 || binding == 5 || binding == 7 || binding == kBindingRight) {
        c.image = IDB_PV_ADHESIVE_PORTRAIT_2;
        c.inset = kAdhesivePortrait2Inset;
    }
    c.mask = c.image ? c.image + 1 : 0;
}

int Width(const RECT& r) { return std::abs(static_cast<int>(r.right - r.left)); }
int Height(const RECT& r) { return std::abs(static_cast<int>(r.bottom - r.top)); }

// The column of the page picture: normal, enlarged or reduced against the zoom that fits.
int PageImageColumn(const OEMDEV& s)
{
    // With automatic scaling nScale is not looked at and the normal picture is used.
    if (s.bScaleAuto) {
        return 0;
    }
    const LONG fit = CalcOutputZoomPercent(GetModelInfo(), &s);
    // With a fitting zoom of 81, an nScale of 70 gives column 2 (reduced), 100 gives column 1
    // (enlarged) and 81 gives column 0.
    return s.nScale < fit ? 2 : s.nScale > fit ? 1 : 0;
}

// Rows 0 and 1 are the plain landscape and portrait sheets; higher rows are for booklets and
// two-in-one layouts. A booklet is tested first, so its layout mode has no effect here.
int PageImageRow(const OEMDEV& s, const PaperLayout& l, BOOL landscape)
{
    if (l.booklet) {
        return landscape ? 2 : 3;
    }
    if (l.layout) {
        switch (s.nLayoutMode) {
        case 0:
        case 1:
            return landscape ? 2 : 3;
        case 2:
        case 3:
            if (landscape) {
                // Modes 2 and 3 have rows of their own, 4 and 5, only on a landscape sheet. On a
                // portrait sheet they fall through to plain row 1.
                return 4 + (s.nLayoutMode - 2);
            }
            break;
        // l.layout admits modes up to 5 only, so nothing else reaches this case and the row stays
        // at 6 or 7.
        default:  // 4, 5
            if (!landscape) {
                return 6 + (s.nLayoutMode - 4);
            }
            break;
        }
    }
    return landscape ? 0 : 1;
}

// True in exactly the cases where PageImageRow returns a row of 2 or more. The two must change
// together, or the frame will not match the page picture.
bool IsLayoutFrameCase(const OEMDEV& s, const PaperLayout& l, BOOL landscape)
{
    if (l.booklet) {
        return true;
    }
    if (!l.layout) {
        return false;
    }
    return s.nLayoutMode <= 1 || (s.nLayoutMode <= 3 ? landscape != FALSE : landscape == FALSE);
}

}  // namespace

void DrawPreviewBackdrop(HDC dc, const RECT& rect, const OEMDEV* s)
{
    if (!dc) {
        return;
    }
    const SIZE tile = GetPictureSize(IDB_PV_BACKDROP_TILE);
    // A tile that did not load has size 0 and the loops below would not advance.
    if (tile.cx > 0 && tile.cy > 0) {
        // The last column and row are cut at the rectangle's edges.
        const int saved = SaveDC(dc);
        IntersectClipRect(dc, rect.left, rect.top, rect.right, rect.bottom);
        for (LONG y = rect.top; y < rect.bottom; y += tile.cy) {
            for (LONG x = rect.left; x < rect.right; x += tile.cx) {
                DrawPicture(dc, IDB_PV_BACKDROP_TILE, 0, SRCCOPY, At(x, y));
            }
        }
        // Lifts the clipping again, so that the badge and the caller's later steps are not cut at
        // this rectangle.
        RestoreDC(dc, saved);
    }
    // The last test keeps the index inside the badge table; a larger setting draws no badge.
    if (!s || s->nColorMode != kColourTwo || s->nSelectTwoColors >= std::size(kTwoColourBadge)) {
        return;
    }
    const PaperLayout l = ReadPaperLayout(*s);
    if (!l.layout && s->nOrientation != kPortrait && s->nOrientation != kLandscape) {
        return;
    }
    const bool sheetPortrait = l.layout ? l.turned : !l.turned;
    const int c = !l.booklet && s->nOrientation == kPortrait && sheetPortrait ? 0 : 4;
    // Centres the badge's top edge in the space under the label band. With top 0, height 227 and c
    // = 4 this is 27 + (200 + 4) / 2 = 129.
    const int y = rect.top + kLabelBand + (Height(rect) - kLabelBand + c) / 2;
    DrawPicturePair(dc, kTwoColourBadge[s->nSelectTwoColors], At(kBadgeX, y));
}

SheetPicture DrawSheetPicture(HDC dc, const RECT& area, const OEMDEV* s)
{
    SheetPicture out;
    if (!dc || !s) {
        return out;
    }
    const PaperLayout l = ReadPaperLayout(*s);
    const bool portraitPage = s->nOrientation == kPortrait;
    const bool landscapePage = s->nOrientation == kLandscape;
    SheetChoice c;
    if (l.booklet) {
        if (!portraitPage && !landscapePage) {
            return out;
        }
        // A booklet sheet lies across the page: a portrait page gives a landscape sheet, unless
        // 2-up or 6-up turns it back. The two-in-one layout is not considered.
        c.landscape = portraitPage ? !l.turned : l.turned;
    } else if (l.poster) {
        // Posters take any orientation but portrait as landscape, whereas the other branches draw
        // no sheet for an unknown value.
        c.landscape = !portraitPage;
        // The poster flag holds only for nNup 7 to 9, so the last index is 0 to 2.
        c.image = kPosterPicture[s->nPosterMarginLine ? 1 : 0][c.landscape ? 1 : 0][s->nNup - 7];
        c.mask = c.image - 1;
    } else {
        if (!portraitPage && !landscapePage) {
            return out;
        }
        // The inequality works as an exclusive or: landscape at 2-up gives a portrait sheet, and
        // so does portrait without turning. A two-in-one layout then flips the result once more.
        c.landscape = landscapePage != l.turned;
        if (l.layout) {
            c.landscape = !c.landscape;
        }
    }
    if (!l.poster) {
        c.image = c.landscape ? IDB_PV_SHEET_LANDSCAPE : IDB_PV_SHEET_PORTRAIT;
        c.mask = c.image + 1;
        // Comes after the orientation is settled because ChooseAdhesive picks by c.landscape. It
        // replaces the image, the mask and the inset together.
        if (s->bMusenToji && !l.booklet) {
            ChooseAdhesive(s->nBinding, c);
        }
    }
    out.landscape = c.landscape;
    const Inset in = c.inset;
    // Centres the paper, not the whole picture, and vertically only in the space below the label
    // band. For an area 200 wide and a picture 104 wide with a right inset of 4, the offset is
    // (200 + 4 - 104) / 2 = 50, so the paper covers 50 to 150.
    const DrawnPicture d = DrawPicture(dc, c.image, c.mask, SRCCOPY, [&](const SIZE& size) {
        return POINT{area.left + (Width(area) + in.right - size.cx - in.left) / 2,
                     area.top + kLabelBand + (Height(area) + in.bottom - size.cy - in.top - kLabelBand) / 2};
    });
    // When the picture did not load both rectangles stay zero, which callers read as "no sheet".
    if (d.drawn) {
        out.bitmap = d.rc;
        out.sheet = RECT{d.rc.left + in.left, d.rc.top + in.top, d.rc.right - in.right, d.rc.bottom - in.bottom};
    }
    return out;
}

void DrawPageImage(HDC dc, const RECT& sheet, const OEMDEV* s, BOOL landscape)
{
    if (!dc || !s) {
        return;
    }
    const PaperLayout l = ReadPaperLayout(*s);
    // Tables 0-5 are the colour ones and 6-11 the gray ones, each indexed by the effective N-up;
    // two-colour mode shares the colour tables.
    const int table = (s->nColorMode == kColourFull || s->nColorMode == kColourTwo ? 0 : kGrayTables) + l.nup;
    const int column = PageImageColumn(*s);
    const int row = PageImageRow(*s, l, landscape);
    // Each table has six further rows of three pictures, hence 18 ids a table. Gray with nup 1 is
    // table 7; with row 5 and column 2 the id is 551 + 126 + 9 + 2 = 688.
    const UINT id = row < 2 ? kPageRows01[table][row][column]
                            : static_cast<UINT>(IDB_PV_PAGE_ROWS_BASE + 18 * table + 3 * (row - 2) + column);
    // A poster's page picture is combined with AND so that the dark lines of the sheet beneath
    // stay visible; elsewhere the copy covers the sheet.
    DrawPicture(dc, id, 0, l.poster ? SRCAND : SRCCOPY, CentredOn(sheet));
}

RECT DrawPageFrames(HDC dc, const RECT& sheet, const OEMDEV* s, BOOL landscape)
{
    if (!dc || !s) {
        return sheet;
    }
    const PaperLayout l = ReadPaperLayout(*s);
    const bool layoutFrame = IsLayoutFrameCase(*s, l, landscape);
    const UINT frame = layoutFrame ? (landscape ? IDB_PV_LAYOUT_FRAME_LANDSCAPE : IDB_PV_LAYOUT_FRAME_PORTRAIT)
                                   : (landscape ? IDB_PV_PAGE_FRAME_LANDSCAPE : IDB_PV_PAGE_FRAME_PORTRAIT);
    RECT content = sheet;
    // The frame is measured even when it will not be painted, because the content rectangle
    // depends on its size.
    const SIZE size = GetPictureSize(frame);
    if (size.cx > 0 && size.cy > 0) {
        const POINT p = CentredOn(sheet)(size);
        content = RECT{p.x, p.y, p.x + size.cx, p.y + size.cy};
        // N-up needs both border settings, with bPageBorder exactly 1. A booklet made by the
        // driver goes by its own border setting instead.
        const bool shown = (l.nup && s->bNupBorder_ui && s->bPageBorder == 1) || (l.byDriver && s->bBookletBorder);
        if (shown) {
            DrawPicture(dc, frame, 0, SRCAND, At(p.x, p.y));
        }
    }
    // Cell frames do not depend on bPageBorder, so they can appear without the page frame.
    if (s->bNupBorder_ui && l.nup) {
        const int side = landscape ? 0 : 1;
        // Two ids per N-up value, landscape first: nup 3 on a portrait sheet is 297 + 4 + 1 = 302.
        UINT cells = IDB_PV_CELLS_FIRST + 2 * (l.nup - 1) + side;
        if (layoutFrame) {
            // The 2-up layout pictures do not sit next to each other, so they are named one by
            // one; the rule for the rest starts at nup 2.
            cells = l.nup == 1 ? (landscape ? IDB_PV_LAYOUT_CELLS_2UP_LANDSCAPE : IDB_PV_LAYOUT_CELLS_2UP_PORTRAIT)
                               : IDB_PV_LAYOUT_CELLS_FIRST + 2 * (l.nup - 2) + side;
        }
        // The plain 2-up picture starts at the sheet's middle instead of being centred across it:
        // its left edge on a landscape sheet, its top edge on a portrait one. The other axis stays
        // centred.
        const bool fromCentre = !layoutFrame && l.nup == 1;
        DrawPicture(dc, cells, 0, SRCAND, [&](const SIZE& sz) {
            POINT p = CentredOn(sheet)(sz);
            if (fromCentre && landscape) {
                p.x = (sheet.left + sheet.right) / 2;
            } else if (fromCentre) {
                p.y = (sheet.top + sheet.bottom) / 2;
            }
            return p;
        });
    }
    return content;
}
