// The paper view, by its recorded drawing calls: which pictures of ZUNTAR_R it draws where and how
// (the sheet and page picture by the settings, page orders and badges, finishing marks), the
// watermark font and colour, the label texts and sizes, the held values of a change being decided,
// and that nothing of the settings or of the GDI objects is left changed.
#include <cstring>
#include <string>
#include <vector>

#include "common/draw/tenth_degrees.h"
#include "common/paper/paper_geometry.h"
#include "dproc/preview/paper_view/paper_view.h"
#include "dproc/preview/paper_view/paper_view_ids.h"
#include "dproc/preview/paper_view/paper_view_parts.h"
#include "dproc/preview/paper_view/preview_pictures.h"
#include "dproc/sheet/paper_opt_lists.h"
#include "dproc/startup/model_loader.h"
#include "dproc/tests/page_fixture.h"
#include "platctl/gdi_control.h"
#include "testkit/pictures.h"

namespace {

// A picture as the recorder saw it: a pair shows once, as its image (SRCINVERT).
struct Drawn {
    UINT id;
    DWORD rop;
    RECT at;
};

std::vector<ZPLAT_GDI_RECORD> Records(HDC dc)
{
    std::vector<ZPLAT_GDI_RECORD> out(static_cast<size_t>(std::max(ZPlat_GdiRecordCount(dc), 0)));
    for (size_t i = 0; i < out.size(); ++i) {
        ZPlat_GdiGetRecord(dc, static_cast<int>(i), &out[i]);
    }
    return out;
}

std::vector<Drawn> Pictures(HDC dc)
{
    const std::vector<ZPLAT_GDI_RECORD> r = Records(dc);
    std::vector<Drawn> out;
    for (size_t i = 0; i < r.size(); ++i) {
        if (std::strcmp(r[i].call, "BitBlt") != 0 || r[i].sourceId == 0) {
            continue;
        }
        const bool mask = r[i].rop == SRCAND && i + 1 < r.size() && r[i + 1].rop == SRCINVERT &&
                          std::memcmp(&r[i].bounds, &r[i + 1].bounds, sizeof(RECT)) == 0;
        if (!mask) {
            out.push_back({r[i].sourceId, r[i].rop, r[i].bounds});
        }
    }
    return out;
}

std::vector<UINT> Ids(const std::vector<Drawn>& d)
{
    std::vector<UINT> ids;
    for (const Drawn& p : d) {
        ids.push_back(p.id);
    }
    return ids;
}

const Drawn* Find(const std::vector<Drawn>& d, UINT id)
{
    for (const Drawn& p : d) {
        if (p.id == id) {
            return &p;
        }
    }
    return nullptr;
}

std::vector<ZPLAT_GDI_RECORD> TextCalls(HDC dc)
{
    std::vector<ZPLAT_GDI_RECORD> out;
    for (const ZPLAT_GDI_RECORD& r : Records(dc)) {
        if (std::strcmp(r.call, "ExtTextOutW") == 0) {
            out.push_back(r);
        }
    }
    return out;
}

// The page picture of a table, row and column (0 normal, 1 enlarged, 2 reduced) for the rows that
// follow the rule.
UINT PageRowId(int table, int row, int column) { return IDB_PV_PAGE_ROWS_BASE + 18 * table + 3 * (row - 2) + column; }

// Page pictures of rows 0 and 1 (paper_view.list) that the cases expect.
constexpr UINT kPagePortrait = 217;         // colour, no N-up, portrait sheet, normal
constexpr UINT kPageLandscape = 219;        // landscape sheet
constexpr UINT kPage2UpLandscape = 221;     // colour 2-up, landscape sheet
constexpr UINT kPagePortraitReduced = 230;  // reduced
constexpr UINT kPagePortraitEnlarged = 246;
constexpr UINT kPageGray4UpPortrait = 264;
// Punch holes and staples by their runs.
constexpr UINT kPunchLeftPortrait = IDB_PV_PUNCH_FIRST + 2;    // punch 1, 4, 5
constexpr UINT kPunchLeftLandscape = IDB_PV_PUNCH_FIRST + 14;  // punch 1, 4, 5
constexpr UINT kPunchTopLandscape2 = IDB_PV_PUNCH_FIRST + 4;   // punch 2, 9
constexpr UINT kStapleLeftPortrait = IDB_PV_STAPLE_FIRST + 2;
constexpr UINT kStapleRightPortrait = IDB_PV_STAPLE_FIRST + 6;

constexpr int kViewWidth = 177;
constexpr int kViewHeight = 192;

class PaperViewTest : public dproctest::PageTest {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        StartPages();
        Oem().nOrientation = kPortrait;
        Oem().nPaperSize = DMPAPER_A4;
        Oem().nOutPaperSize = kOutPaperSameAsPaper2;
        Oem().bScaleAuto = 1;
        Oem().bNup = 0;
        Oem().nDuplex = kPrintOneSided;
        Oem().nColorMode = 0;
    }
    void TearDown() override
    {
        if (MODELINFO* mi = GetModelInfo()) {
            mi->aFeature[MF_BindingEdge] = fourEdge_;
        }
        PageTest::TearDown();
    }
    // Draws `paint` into a recording canvas and gives the pictures it drew.
    template <class Paint>
    std::vector<Drawn> Record(Paint paint)
    {
        testkit::Canvas canvas(kViewWidth, kViewHeight);
        ZPlat_GdiRecord(canvas.dc(), TRUE);
        paint(canvas.dc());
        return Pictures(canvas.dc());
    }
    std::vector<Drawn> RecordView()
    {
        return Record([&](HDC dc) { PaintPaperView(dc, RECT{0, 0, kViewWidth, kViewHeight}, &ctx_, &Oem()); });
    }
    // A model that binds on the usual edges (the sample model binds on four).
    void UsualBindingEdges()
    {
        fourEdge_ = GetModelInfo()->aFeature[MF_BindingEdge];
        GetModelInfo()->aFeature[MF_BindingEdge] = 0;
    }
    LONG fourEdge_ = 1;
};

// The sheet and the page picture by orientation, N-up, layout, booklet, poster, colour and scaling.
TEST_F(PaperViewTest, SheetAndPagePictureBySettings)
{
    struct Case {
        const char* what;
        BYTE orientation, bNup, nNup, bLayout, layoutMode, duplex, colour, scaleAuto;
        SHORT scale;
        UINT sheet;
        UINT page;
        DWORD pageRop;
    };
    // clang-format off
    const Case cases[] = {
        {"portrait A4: portrait sheet, row 1", kPortrait, 0, 0, 0, 0, 1, 0, 1, 100, IDB_PV_SHEET_PORTRAIT, kPagePortrait, SRCCOPY},
        {"landscape: landscape sheet, row 0", kLandscape, 0, 0, 0, 0, 1, 0, 1, 100, IDB_PV_SHEET_LANDSCAPE, kPageLandscape, SRCCOPY},
        {"portrait 2-up: landscape sheet, 2-up row 0", kPortrait, 1, 1, 0, 0, 1, 0, 1, 100, IDB_PV_SHEET_LANDSCAPE, kPage2UpLandscape, SRCCOPY},
        {"2-up with layout mode 0: portrait sheet, row 3", kPortrait, 1, 1, 1, 0, 1, 0, 1, 100, IDB_PV_SHEET_PORTRAIT, PageRowId(1, 3, 0), SRCCOPY},
        {"layout mode 0 alone: landscape sheet, row 2", kPortrait, 0, 0, 1, 0, 1, 0, 1, 100, IDB_PV_SHEET_LANDSCAPE, PageRowId(0, 2, 0), SRCCOPY},
        {"layout mode 2 on a portrait sheet: row 1", kLandscape, 0, 0, 1, 2, 1, 0, 1, 100, IDB_PV_SHEET_PORTRAIT, kPagePortrait, SRCCOPY},
        {"booklet of portrait pages: landscape sheet whatever the layout, row 2", kPortrait, 0, 0, 1, 0, 3, 0, 1, 100, IDB_PV_SHEET_LANDSCAPE, PageRowId(0, 2, 0), SRCCOPY},
        {"grayscale 4-up", kPortrait, 1, 2, 0, 0, 1, 1, 1, 100, IDB_PV_SHEET_PORTRAIT, kPageGray4UpPortrait, SRCCOPY},
        {"two colours use the colour tables", kPortrait, 0, 0, 0, 0, 1, 2, 1, 100, IDB_PV_SHEET_PORTRAIT, kPagePortrait, SRCCOPY},
        {"reduced: zoom 50 below the fit", kPortrait, 0, 0, 0, 0, 1, 0, 0, 50, IDB_PV_SHEET_PORTRAIT, kPagePortraitReduced, SRCCOPY},
        {"enlarged: zoom 150 above the fit", kPortrait, 0, 0, 0, 0, 1, 0, 0, 150, IDB_PV_SHEET_PORTRAIT, kPagePortraitEnlarged, SRCCOPY},
        {"normal: zoom equal to the fit", kPortrait, 0, 0, 0, 0, 1, 0, 0, 100, IDB_PV_SHEET_PORTRAIT, kPagePortrait, SRCCOPY},
        {"automatic scaling: normal whatever the zoom", kPortrait, 0, 0, 0, 0, 1, 0, 1, 50, IDB_PV_SHEET_PORTRAIT, kPagePortrait, SRCCOPY},
        {"poster 3x3 with margin lines: page picture through SRCAND", kPortrait, 1, 8, 0, 0, 1, 0, 1, 100, IDB_PV_POSTER_LINES_PORTRAIT_3, kPagePortrait, SRCAND},
    };
    // clang-format on
    for (const Case& c : cases) {
        Oem().nOrientation = c.orientation;
        Oem().bNup = c.bNup;
        Oem().nNup = c.nNup;
        Oem().bLayout = c.bLayout;
        Oem().nLayoutMode = c.layoutMode;
        Oem().nDuplex = c.duplex;
        Oem().nColorMode = c.colour;
        Oem().bScaleAuto = c.scaleAuto;
        Oem().nScale = c.scale;
        Oem().nPosterMarginLine = 1;
        const std::vector<Drawn> d = RecordView();
        const Drawn* sheet = Find(d, c.sheet);
        const Drawn* page = Find(d, c.page);
        ASSERT_NE(sheet, nullptr) << c.what;
        ASSERT_NE(page, nullptr) << c.what;
        EXPECT_EQ(page->rop, c.pageRop) << c.what;
        // The page picture is centred on the sheet (its shadow of 4 pixels right and below aside).
        EXPECT_NEAR((page->at.left + page->at.right) / 2, (sheet->at.left + sheet->at.right - 4) / 2, 1) << c.what;
        EXPECT_NEAR((page->at.top + page->at.bottom) / 2, (sheet->at.top + sheet->at.bottom - 4) / 2, 1) << c.what;
        // The sheet sits below the labels' band.
        EXPECT_GE(sheet->at.top, 2 + kLabelBand) << c.what;
    }
}

// The sheet picture's place: centred in the area below the 27-pixel band, its shadow inset counted.
TEST_F(PaperViewTest, SheetPlacementAndUnknownOrientation)
{
    testkit::Canvas canvas(kViewWidth, kViewHeight);
    const RECT area{2, 2, 175, 190};
    const SheetPicture sp = DrawSheetPicture(canvas.dc(), area, &Oem());
    const SIZE size = GetPictureSize(IDB_PV_SHEET_PORTRAIT);
    const LONG x = area.left + (173 + 4 - size.cx - 0) / 2;
    const LONG y = area.top + kLabelBand + (188 + 4 - size.cy - 0 - kLabelBand) / 2;
    EXPECT_EQ(sp.bitmap.left, x);
    EXPECT_EQ(sp.bitmap.top, y);
    EXPECT_EQ(sp.sheet.right, x + size.cx - 4);
    EXPECT_EQ(sp.sheet.bottom, y + size.cy - 4);
    EXPECT_FALSE(sp.landscape);

    // An orientation that is neither portrait nor landscape draws no sheet and no marks.
    Oem().nOrientation = 0;
    Oem().bPunch = 1;
    Oem().bWmk = 1;
    const std::vector<Drawn> d = RecordView();
    EXPECT_EQ(Find(d, IDB_PV_SHEET_PORTRAIT), nullptr);
    EXPECT_EQ(Find(d, IDB_PV_SHEET_LANDSCAPE), nullptr);
    EXPECT_EQ(Find(d, kPagePortrait), nullptr);
    const SheetPicture none = DrawSheetPicture(canvas.dc(), area, &Oem());
    EXPECT_EQ(none.sheet.right, 0);
    EXPECT_EQ(none.bitmap.bottom, 0);
}

// The backdrop: tiles from the top-left corner, the last ones cut; the two-colour badge at x 15.
TEST_F(PaperViewTest, BackdropAndTwoColourBadge)
{
    const RECT area{2, 2, 175, 190};
    const SIZE tile = GetPictureSize(IDB_PV_BACKDROP_TILE);
    ASSERT_GT(tile.cx, 0);
    Oem().nColorMode = 2;
    Oem().nSelectTwoColors = 3;
    std::vector<Drawn> d = Record([&](HDC dc) { DrawPreviewBackdrop(dc, area, &Oem()); });
    const size_t cols = (173 + tile.cx - 1) / tile.cx, rows = (188 + tile.cy - 1) / tile.cy;
    ASSERT_EQ(d.size(), cols * rows + 1);
    EXPECT_EQ(d[0].at.left, 2);
    EXPECT_EQ(d[0].at.top, 2);
    EXPECT_EQ(d[cols * rows - 1].at.left, 2 + static_cast<LONG>(cols - 1) * tile.cx);
    const Drawn& badge = d.back();
    EXPECT_EQ(badge.id, static_cast<UINT>(IDB_PV_TWO_COLOUR_BADGE_3));
    EXPECT_EQ(badge.at.left, 15);
    EXPECT_EQ(badge.at.top, 2 + kLabelBand + (188 - kLabelBand + 0) / 2) << "portrait page on a portrait sheet";
    Oem().nOrientation = kLandscape;
    d = Record([&](HDC dc) { DrawPreviewBackdrop(dc, area, &Oem()); });
    EXPECT_EQ(d.back().at.top, 2 + kLabelBand + (188 - kLabelBand + 4) / 2);
    Oem().nSelectTwoColors = 6;
    d = Record([&](HDC dc) { DrawPreviewBackdrop(dc, area, &Oem()); });
    EXPECT_EQ(d.size(), cols * rows) << "no badge for a value without one";
}

// Frames: the page frame gives the content rectangle and is drawn only with both borders on; a
// plain 2-up's cell frame starts at the sheet's centre line.
TEST_F(PaperViewTest, PageFrames)
{
    const RECT sheet{20, 60, 134, 140};  // landscape, 114 x 80
    Oem().bNup = 1;
    Oem().nNup = 1;
    Oem().bNupBorder_ui = 1;
    Oem().bPageBorder = 1;
    RECT content{};
    std::vector<Drawn> d = Record([&](HDC dc) { content = DrawPageFrames(dc, sheet, &Oem(), TRUE); });
    const SIZE frame = GetPictureSize(IDB_PV_PAGE_FRAME_LANDSCAPE);
    EXPECT_EQ(content.left, 77 - frame.cx / 2);
    EXPECT_EQ(content.bottom - content.top, frame.cy);
    ASSERT_EQ(Ids(d), (std::vector<UINT>{IDB_PV_PAGE_FRAME_LANDSCAPE, IDB_PV_CELLS_FIRST}));
    EXPECT_EQ(d[0].rop, SRCAND);
    EXPECT_EQ(d[1].at.left, 77) << "from the centre line";
    // Without the page border only the cells; in a layout the layout pictures.
    Oem().bPageBorder = 0;
    Oem().bLayout = 1;
    Oem().nLayoutMode = 0;
    d = Record([&](HDC dc) { content = DrawPageFrames(dc, sheet, &Oem(), TRUE); });
    ASSERT_EQ(Ids(d), std::vector<UINT>{IDB_PV_LAYOUT_CELLS_2UP_LANDSCAPE});
    EXPECT_EQ(content.right - content.left, GetPictureSize(IDB_PV_LAYOUT_FRAME_LANDSCAPE).cx);
}

// The per-page editor's form: a given sheet rectangle and only punch and staple marks, or the full
// picture with frames, marks and the border.
TEST_F(PaperViewTest, DrawPaperViewInRect)
{
    UsualBindingEdges();
    Oem().nBinding = kBindingLeft;
    Oem().bPunch = 1;
    Oem().nPunchNum = 1;
    Oem().bStaple = 1;
    Oem().nStapleMode = 1;
    Oem().bWmk = 1;
    const RECT rect{0, 0, kViewWidth, kViewHeight};
    const RECT sheet{30, 40, 110, 154};
    std::vector<Drawn> d = Record([&](HDC dc) { DrawPaperViewInRect(&Oem(), dc, rect, &ctx_, FALSE, &sheet); });
    EXPECT_EQ(Ids(d), (std::vector<UINT>{kPunchLeftPortrait, kStapleLeftPortrait}));
    EXPECT_EQ(d[0].at.left, 31);
    testkit::Canvas canvas(kViewWidth, kViewHeight);
    ZPlat_GdiRecord(canvas.dc(), TRUE);
    DrawPaperViewInRect(&Oem(), canvas.dc(), rect, &ctx_, TRUE, nullptr);
    d = Pictures(canvas.dc());
    EXPECT_NE(Find(d, IDB_PV_SHEET_PORTRAIT), nullptr);
    EXPECT_NE(Find(d, kPagePortrait), nullptr);
    EXPECT_NE(Find(d, IDB_PV_BIND_LONG_LEFT), nullptr);
    EXPECT_EQ(Find(d, IDB_PV_BACKDROP_TILE), nullptr) << "no backdrop";
    EXPECT_EQ(Find(d, IDB_PV_BADGE_1), nullptr) << "no page orders";
    int texts = 0;
    int lines = 0;
    for (const ZPLAT_GDI_RECORD& r : Records(canvas.dc())) {
        texts += std::strcmp(r.call, "ExtTextOutW") == 0;
        lines += std::strcmp(r.call, "LineTo") == 0;
    }
    EXPECT_EQ(texts, 1) << "the watermark mark, no labels";
    EXPECT_EQ(lines, 4) << "the border";
}

// Page orders: booklet and two-in-one order marks, else the N-up badges, in cell order.
TEST_F(PaperViewTest, PageOrdersAndBadges)
{
    const UINT b1 = IDB_PV_BADGE_1, b2 = b1 + 2, b3 = b1 + 4, b4 = b1 + 6, b13 = b1 + 16, b16 = b1 + 18;
    const UINT t1 = IDB_PV_TURNED_BADGE_1;
    struct Case {
        const char* what;
        BYTE bNup, nNup, order, bLayout, mode, duplex;
        BOOL landscape;
        std::vector<UINT> badges;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"no N-up: badge 1", 0, 0, 0, 0, 0, 1, FALSE, {b1}},
        {"4-up order 6: 2 1 4 3", 1, 2, 6, 0, 0, 1, FALSE, {b2, b1, b4, b3}},
        {"4-up order 0 is no 4-up order: nothing", 1, 2, 0, 0, 0, 1, FALSE, {}},
        {"2-up right to left on a landscape sheet: 2 1", 1, 1, 1, 0, 0, 1, TRUE, {b2, b1}},
        {"2-up order 1 on a portrait sheet: 1 2", 1, 1, 1, 0, 0, 1, FALSE, {b1, b2}},
        {"16-up order 4: corners 1 4 13 16", 1, 5, 4, 0, 0, 1, FALSE, {b1, b4, b13, b16}},
        {"booklet 2-up order 0: 1 2 | 1 2", 1, 1, 0, 0, 0, 3, TRUE, {b1, b2, b1, b2}},
        {"booklet 2-up order 3 takes order 1's labels: 2 1 | 2 1", 1, 1, 3, 0, 0, 3, TRUE, {b2, b1, b2, b1}},
        {"booklet 2-up order 5: no marks, the 2-up badges", 1, 1, 5, 0, 0, 3, TRUE, {b1, b2}},
        {"layout mode 0: first half, then its pages plus one", 0, 0, 0, 1, 0, 1, FALSE, {b1, b2}},
        {"layout mode 2 on a landscape sheet: turned first half, then the first", 0, 0, 0, 1, 2, 1, TRUE, {t1, b1}},
        {"layout mode 5 on a portrait sheet: the first, then turned", 0, 0, 0, 1, 5, 1, FALSE, {b1, t1}},
        {"layout mode 2 on a portrait sheet: no marks, the N-up badges", 1, 2, 4, 1, 2, 1, FALSE, {b1, b2, b3, b4}},
        {"layout 4-up order 4 row 0: 1 2 3 4 | 5 6 7 8", 1, 2, 4, 1, 0, 1, FALSE,
         {b1, b2, b3, b4, b1 + 8, b1 + 10, b1 + 12, IDB_PV_BADGE_8}},
    };
    // clang-format on
    const RECT content{20, 40, 126, 146};
    for (const Case& c : cases) {
        Oem().bNup = c.bNup;
        Oem().nNup = c.nNup;
        Oem().nPageLayout = c.order;
        Oem().bLayout = c.bLayout;
        Oem().nLayoutMode = c.mode;
        Oem().nDuplex = c.duplex;
        const std::vector<Drawn> d = Record([&](HDC dc) { DrawPageOrders(dc, content, &Oem(), c.landscape); });
        EXPECT_EQ(Ids(d), c.badges) << c.what;
    }
}

// Where badges and order marks go: centred at the bottom of their cell, at the top of a turned
// half's cells, in the outer corners of 16-up's corner cells.
TEST_F(PaperViewTest, BadgePlacement)
{
    const RECT content{20, 40, 126, 146};  // 106 x 106
    const SIZE badge = GetPictureSize(IDB_PV_BADGE_1);
    Oem().bNup = 1;
    Oem().nNup = 2;
    Oem().nPageLayout = 6;
    std::vector<Drawn> d = Record([&](HDC dc) { DrawPageOrders(dc, content, &Oem(), FALSE); });
    ASSERT_EQ(d.size(), 4u);
    // Badge 2 in the top-left quadrant {20, 40, 73, 93}.
    EXPECT_EQ(d[0].at.left, (20 + 73) / 2 - badge.cx / 2);
    EXPECT_EQ(d[0].at.bottom, 93 - 1);

    Oem().nNup = 5;
    Oem().nPageLayout = 4;
    Oem().bLayout = 1;
    Oem().nLayoutMode = 1;
    d = Record([&](HDC dc) { DrawPageOrders(dc, content, &Oem(), FALSE); });
    ASSERT_EQ(d.size(), 8u);
    // The top half {20, 40, 126, 93}: 1 in the top-left corner, 16 in the bottom-right one.
    EXPECT_EQ(d[0].at.left, 21);
    EXPECT_EQ(d[0].at.top, 41);
    EXPECT_EQ(d[3].at.right, 126 - 1);
    EXPECT_EQ(d[3].at.bottom, 93 - 1);

    Oem().bNup = 0;
    Oem().nLayoutMode = 2;
    d = Record([&](HDC dc) { DrawPageOrders(dc, content, &Oem(), TRUE); });
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(d[0].at.top, 41) << "the turned half's mark hangs from the cell top";
    EXPECT_EQ(d[1].at.bottom, 145) << "the other half's stands on the cell bottom";
}

// Punch, staple and binding marks by binding position, sheet and kind.
TEST_F(PaperViewTest, PunchStapleAndBindingMarks)
{
    UsualBindingEdges();
    const RECT sheet{40, 60, 120, 174};
    struct Case {
        const char* what;
        BYTE binding, punch, staple, stapleMode;
        BOOL landscape;
        std::vector<UINT> marks;  // in drawing order: binding, punch, staple
        LONG firstLeft;           // the first mark's left edge (-1: not checked)
    };
    const UINT bindLeft = IDB_PV_BIND_LONG_LEFT, bindShort = IDB_PV_BIND_SHORT_LEFT;
    // clang-format off
    const std::vector<Case> cases = {
        {"punch 4 with top binding: no holes", kBindingTop, 4, 0, 0, FALSE, {IDB_PV_BIND_SHORT_TOP}, -1},
        {"punch 4 with left binding, portrait: as punch 1", kBindingLeft, 4, 0, 0, FALSE, {bindLeft, kPunchLeftPortrait}, 41},
        {"punch 4 with left binding, landscape", kBindingLeft, 4, 0, 0, TRUE, {bindShort, kPunchLeftLandscape}, 41},
        {"punch 9 with top binding", kBindingTop, 9, 0, 0, TRUE, {IDB_PV_BIND_LONG_TOP, kPunchTopLandscape2}, 41},
        {"staple 1 with left binding, portrait", kBindingLeft, 0, 1, 1, FALSE, {bindLeft, kStapleLeftPortrait}, 41},
        {"staple 4 with right binding, portrait: top-right", kBindingRight, 0, 1, 4, FALSE, {bindLeft, kStapleRightPortrait}, -1},
        {"staple 4 with top binding on a portrait sheet: top-right", kBindingTop, 0, 1, 4, FALSE, {IDB_PV_BIND_SHORT_TOP, kStapleRightPortrait}, -1},
        {"staple 9 has no picture", kBindingLeft, 0, 1, 9, FALSE, {bindLeft}, -1},
        {"long-edge code 10: no place on the sheet, no marks", 10, 1, 1, 1, FALSE, {}, -1},
        {"code 12: nothing", 12, 1, 1, 1, TRUE, {}, -1},
    };
    // clang-format on
    for (const Case& c : cases) {
        Oem().nBinding = c.binding;
        Oem().bPunch = c.punch != 0;
        Oem().nPunchNum = c.punch;
        Oem().bStaple = c.staple;
        Oem().nStapleMode = c.stapleMode;
        Oem().bBinding = 0;
        const std::vector<Drawn> d = Record([&](HDC dc) {
            DrawBindingMarks(dc, sheet, &Oem(), c.landscape);
            DrawPunchMarks(dc, sheet, &Oem(), c.landscape);
            DrawStapleMarks(dc, sheet, &Oem(), c.landscape);
        });
        EXPECT_EQ(Ids(d), c.marks) << c.what;
        if (c.firstLeft >= 0 && d.size() > 1) {
            EXPECT_EQ(d[1].at.left, c.firstLeft) << c.what;
            EXPECT_EQ(d[1].at.top, sheet.top + 1) << c.what;
        }
        if (c.binding == kBindingRight && !d.empty()) {
            EXPECT_EQ(d.back().at.right, sheet.right - 1) << c.what;
        }
    }
    // A model that binds on four edges: no punch or staple marks outside booklets; its own binding
    // marks by position (bottom-left for the long bottom edge, the "on" picture two ids on).
    GetModelInfo()->aFeature[MF_BindingEdge] = 1;
    Oem().nBinding = 3;
    Oem().bBinding = 1;
    Oem().bPunch = 1;
    Oem().nPunchNum = 1;
    Oem().bStaple = 1;
    Oem().nStapleMode = 1;
    const std::vector<Drawn> d = Record([&](HDC dc) {
        DrawBindingMarks(dc, sheet, &Oem(), FALSE);
        DrawPunchMarks(dc, sheet, &Oem(), FALSE);
        DrawStapleMarks(dc, sheet, &Oem(), FALSE);
    });
    ASSERT_EQ(Ids(d), std::vector<UINT>{IDB_PV_BIND_LONG_TOP + 2});
    EXPECT_EQ(d[0].at.bottom, sheet.bottom - 1);
    EXPECT_EQ(d[0].at.left, sheet.left + 1);
}

// Booklet marks: centre staple, binding line, fold and finishing marks by booklet order.
TEST_F(PaperViewTest, BookletMarks)
{
    const RECT sheet{20, 60, 134, 140};
    Oem().nDuplex = kPrintBooklet;
    Oem().bStaple = 1;
    Oem().bFolding = 1;
    Oem().bBinding = 1;
    Oem().nBookletOrder = 2;  // right
    std::vector<Drawn> d = Record([&](HDC dc) {
        DrawStapleMarks(dc, sheet, &Oem(), TRUE);
        DrawBindingMarks(dc, sheet, &Oem(), TRUE);
        DrawBookletFoldMark(dc, sheet, &Oem(), TRUE);
        DrawBookletFinishMark(dc, sheet, &Oem(), TRUE);
    });
    const UINT staple = IDB_PV_STAPLE_FIRST + 18;  // the centre mark to the right
    ASSERT_EQ(Ids(d),
              (std::vector<UINT>{staple, IDB_PV_BOOKLET_BIND_LANDSCAPE, IDB_PV_FOLD_CENTRE, IDB_PV_FINISH_ROW1 + 6}));
    const SIZE s = GetPictureSize(staple);
    EXPECT_EQ(d[0].at.left, (21 + 133) / 2 - s.cx / 2 + 5);
    EXPECT_EQ(d[1].rop, SRCAND) << "the binding line is drawn through SRCAND alone";
    EXPECT_EQ(d[2].at.left, (20 + 134) / 2 - 3);
    EXPECT_EQ(d[3].at.left, 5);
    EXPECT_EQ(d[3].at.top, sheet.top);

    Oem().nBookletOrder = 4;  // bottom, on a portrait sheet
    Oem().bStaple = 0;
    Oem().bCenterStapleFold = 1;
    d = Record([&](HDC dc) {
        DrawStapleMarks(dc, sheet, &Oem(), FALSE);
        DrawBookletFinishMark(dc, sheet, &Oem(), FALSE);
    });
    EXPECT_EQ(Ids(d), (std::vector<UINT>{IDB_PV_BOOKLET_STAPLE_BOTTOM, IDB_PV_FINISH_ROW3 + 6}));
}

// The duplex turning mark by binding, booklet order and colour mode.
TEST_F(PaperViewTest, DuplexEdgeMark)
{
    UsualBindingEdges();
    const RECT sheet{40, 60, 120, 174};
    struct Case {
        const char* what;
        BYTE duplex, binding, colour, bookletOrder;
        BOOL landscape;
        UINT mark;  // 0: none
    };
    // clang-format off
    const Case cases[] = {
        {"simplex: none", kPrintOneSided, kBindingLeft, 0, 0, FALSE, 0},
        {"left binding, portrait: index 0", kPrintTwoSided, kBindingLeft, 0, 0, FALSE, IDB_PV_DUPLEX_FIRST + 10},
        {"left binding in gray", kPrintTwoSided, kBindingLeft, 1, 0, FALSE, IDB_PV_DUPLEX_GRAY_FIRST + 8},
        {"top binding, landscape: index 2", kPrintTwoSided, kBindingTop, 2, 0, TRUE, IDB_PV_DUPLEX_FIRST + 6},
        {"automatic on A4 (not rotated), portrait: left", kPrintTwoSided, kBindingAuto, 0, 0, FALSE, IDB_PV_DUPLEX_FIRST + 10},
        {"code 12 is its own index, above 7: none", kPrintTwoSided, 12, 0, 0, FALSE, 0},
        {"driver booklet bottom order on a portrait sheet: index 7", kPrintBooklet, kBindingLeft, 1, 4, FALSE, IDB_PV_DUPLEX_GRAY_7},
    };
    // clang-format on
    for (const Case& c : cases) {
        Oem().nDuplex = c.duplex;
        Oem().nBinding = c.binding;
        Oem().nColorMode = c.colour;
        Oem().nBookletOrder = c.bookletOrder;
        const std::vector<Drawn> d = Record([&](HDC dc) { DrawDuplexEdgeMark(dc, sheet, &Oem(), c.landscape); });
        EXPECT_EQ(Ids(d), c.mark ? std::vector<UINT>{c.mark} : std::vector<UINT>{}) << c.what;
    }
    Oem().nDuplex = kPrintTwoSided;
    Oem().nBinding = kBindingLeft;
    Oem().nColorMode = 0;
    const std::vector<Drawn> d = Record([&](HDC dc) { DrawDuplexEdgeMark(dc, sheet, &Oem(), FALSE); });
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].at.right, sheet.right + 6) << "index 0: right - width + 6";
    EXPECT_EQ(d[0].at.top, sheet.top - 2);
}

// Overlay marks: a SRCAND picture centred on the sheet, a pair beside the fold for booklets.
TEST_F(PaperViewTest, OverlayMark)
{
    const RECT sheet{20, 60, 134, 140};
    Oem().bOverlay = 1;
    std::vector<Drawn> d = Record([&](HDC dc) { DrawOverlayMark(dc, sheet, &ctx_, TRUE); });
    ASSERT_EQ(Ids(d), std::vector<UINT>{IDB_PV_OVERLAY_LANDSCAPE});
    EXPECT_EQ(d[0].rop, SRCAND);
    Oem().nDuplex = kPrintBooklet;
    Oem().nBookletOrder = 1;
    d = Record([&](HDC dc) { DrawOverlayMark(dc, sheet, &ctx_, TRUE); });
    ASSERT_EQ(Ids(d), std::vector<UINT>{IDB_PV_BOOKLET_OVERLAY_LANDSCAPE});
    const SIZE s = GetPictureSize(IDB_PV_BOOKLET_OVERLAY_LANDSCAPE);
    EXPECT_EQ(d[0].at.left, (20 + 134) / 2 - s.cx / 2 + 114 / 4 - 4);
    Oem().bOverlay = 0;
    EXPECT_TRUE(Record([&](HDC dc) { DrawOverlayMark(dc, sheet, &ctx_, TRUE); }).empty());
}

// Watermark marks: the font asked for, the colour, the cells and the position rule.
TEST_F(PaperViewTest, WatermarkMarks)
{
    const RECT content{0, 0, 120, 90};
    Oem().bWmk = 1;
    Oem().WmkInfo.nAngle = -45;
    Oem().WmkInfo.crColor = RGB(255, 0, 0);
    Oem().WmkInfo.bBkGrnd = 0;
    Oem().WmkInfo.ptWmkPos = {0, 0};
    auto texts = [&](BOOL landscape) {
        testkit::Canvas canvas(kViewWidth, kViewHeight);
        ZPlat_GdiRecord(canvas.dc(), TRUE);
        DrawWatermarkMarks(canvas.dc(), content, &Oem(), landscape);
        return TextCalls(canvas.dc());
    };
    std::vector<ZPLAT_GDI_RECORD> t = texts(TRUE);
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(std::u16string(t[0].text), u"********");
    EXPECT_EQ(t[0].fontRequest.lfEscapement, 3150) << "-45 degrees";
    EXPECT_EQ(t[0].fontRequest.lfOrientation, 3150);
    EXPECT_EQ(std::u16string(t[0].fontRequest.lfFaceName), u"Times New Roman");
    EXPECT_EQ(t[0].fontRequest.lfHeight, -MulDiv(10, 96, 72));
    EXPECT_EQ(t[0].fontRequest.lfWeight, FW_NORMAL);
    EXPECT_EQ(t[0].textColor, RGB(255, 0, 0));
    EXPECT_EQ(t[0].bkMode, TRANSPARENT);
    const LONG x0 = t[0].bounds.left;

    // Grayscale: red becomes gray 76; behind the text: each value halved plus 125 first.
    Oem().nColorMode = 1;
    EXPECT_EQ(texts(TRUE)[0].textColor, RGB(76, 76, 76));
    Oem().WmkInfo.bBkGrnd = 1;
    EXPECT_EQ(texts(TRUE)[0].textColor, RGB(163, 163, 163));  // 252, 125, 125 in gray
    Oem().nColorMode = 0;
    EXPECT_EQ(texts(TRUE)[0].textColor, RGB(252, 125, 125));

    // x 50 moves the mark a third of the cell to the right.
    Oem().WmkInfo.ptWmkPos = {50, 0};
    EXPECT_EQ(texts(TRUE)[0].bounds.left, x0 + 120 / 3);
    Oem().WmkInfo.ptWmkPos = {0, 0};

    // An angle above a full turn comes back into it; 4-up: four cells in 4-point text; a booklet
    // splits the content into halves of two cells each in 3-point text.
    Oem().WmkInfo.nAngle = 370;
    Oem().bNup = 1;
    Oem().nNup = 2;
    t = texts(TRUE);
    ASSERT_EQ(t.size(), 4u);
    EXPECT_EQ(t[0].fontRequest.lfEscapement, 100);
    EXPECT_EQ(t[0].fontRequest.lfHeight, -MulDiv(4, 96, 72));
    Oem().nDuplex = kPrintBooklet;
    t = texts(TRUE);
    ASSERT_EQ(t.size(), 8u);
    EXPECT_EQ(t[0].fontRequest.lfHeight, -MulDiv(3, 96, 72));
    Oem().bWmk = 0;
    EXPECT_TRUE(texts(TRUE).empty());
}

// The place of the mark follows the sine and cosine of the escapement (at 0 degrees the tables hold
// the values of half a degree: sine 8, cosine 999).
TEST_F(PaperViewTest, WatermarkPositionFromTheAngleTables)
{
    const RECT content{0, 0, 120, 90};
    Oem().bWmk = 1;
    Oem().WmkInfo.nAngle = 0;
    Oem().WmkInfo.ptWmkPos = {0, 0};
    testkit::Canvas canvas(kViewWidth, kViewHeight);
    ZPlat_GdiSetFixedMetrics(TRUE);
    ZPlat_GdiRecord(canvas.dc(), TRUE);
    DrawWatermarkMarks(canvas.dc(), content, &Oem(), TRUE);
    const std::vector<ZPLAT_GDI_RECORD> t = TextCalls(canvas.dc());
    ZPlat_GdiSetFixedMetrics(FALSE);
    ASSERT_EQ(t.size(), 1u);
    // Fixed metrics, 10 points at 96 DPI: em 13, each character 7 wide; "********" is 56 x 13.
    const LONG hw = 28, hh = 6;
    const LONG s = GetSinTenthDeg(0), c = GetCosTenthDeg(0);
    EXPECT_EQ(t[0].bounds.left, 60 + (-s * hh - c * hw) / 1000);  // 60 - 28
    EXPECT_EQ(t[0].bounds.top, 45 + (s * hw - c * hh) / 1000);    // 45 - 5
}

// Scaled numbers: the whole part, then the remainder without trailing zeros.
TEST(FormatScaledNum, Table)
{
    struct Case {
        LONG value, divisor;
        int size;
        const char16_t* text;
    };
    const Case cases[] = {
        {2105, 10, 32, u"210.5"},   {2100, 10, 32, u"210"},    {8500, 1000, 32, u"8.5"}, {8505, 1000, 32, u"8.505"},
        {8050, 1000, 32, u"8.05"},  {1169, 100, 32, u"11.69"}, {7, 1, 32, u"7"},         {7, 0, 32, u"7"},
        {-2105, 10, 32, u"-210.5"}, {2105, 10, 4, u"210"},     {2105, 10, 1, u""},
    };
    for (const Case& c : cases) {
        WCHAR text[32] = {u'?'};
        FormatScaledNum(c.value, c.divisor, text, c.size);
        EXPECT_EQ(std::u16string(text), c.text) << c.value << "/" << c.divisor << " in " << c.size;
    }
}

// Shortening with an ellipsis; no division by zero for an empty or zero-width text.
TEST_F(PaperViewTest, FitTextWithEllipsis)
{
    testkit::Canvas canvas(200, 40);
    ZPlat_GdiSetFixedMetrics(TRUE);
    testkit::UseFont font(canvas.dc(), testkit::Font(u"Arial", 10));  // every character 5 wide
    WCHAR text[64] = u"Extra Long Custom Paper Name";
    const int length = 28;
    int n = FitTextWithEllipsis(canvas.dc(), text, length, length * 5, 60);
    EXPECT_EQ(std::u16string(text), u"Extra Lon...");  // 9 characters and the ellipsis: 60 pixels
    EXPECT_EQ(n, 12);
    WCHAR empty[8] = u"";
    EXPECT_EQ(FitTextWithEllipsis(canvas.dc(), empty, 0, 0, 60), 0);
    EXPECT_EQ(std::u16string(empty), u"");
    WCHAR zero[16] = u"abc";
    EXPECT_EQ(FitTextWithEllipsis(canvas.dc(), zero, 3, 0, 60), 3) << "a zero width: nothing done";
    EXPECT_EQ(FitTextWithEllipsis(canvas.dc(), zero, 3, 15, 10), 3) << "no room for the ellipsis";
    EXPECT_EQ(std::u16string(zero), u"abc");
    ZPlat_GdiSetFixedMetrics(FALSE);
}

// The labels: model papers in millimetres, custom papers in the inch unit with the rounding at the
// model's limits, a paper whose row is missing shown without a size, the copies.
TEST_F(PaperViewTest, LabelTexts)
{
    MODELINFO* mi = GetModelInfo();
    const SHORT widthMax = mi->nUserWidthMax, lengthMax = mi->nUserLengthMax;
    mi->nUserLengthMax = 2970;  // a maximum whose inch value rounds up but is shown truncated
    auto row = [](LONG code, const char16_t* name, LONG w, LONG l, SHORT unit) {
        PAPEROPT r{};
        r.hd.cbRow = sizeof r;
        std::strcpy(r.hd.szKey, "CustomPaper");
        r.hd.nId = code;
        std::char_traits<char16_t>::copy(r.szText, name, std::char_traits<char16_t>::length(name));
        r.nPaperCode = code;
        r.nWidth = w;
        r.nLength = l;
        r.nUnit = unit;
        return r;
    };
    std::vector<PAPEROPT> papers = {row(DMPAPER_A4, u"A4", 2100, 2970, 0), row(512, u"Card", 900, 2970, 1),
                                    row(0x1001, u"Form", 900, 2970, 1), PAPEROPT{}};
    PaperOptLists lists{};
    lists.built = TRUE;
    lists.paperList = papers.data();
    lists.paperCount = 3;
    lists.outPaperList = papers.data();
    lists.outPaperCount = 3;
    Work().pPaperLists = &lists;
    Oem().nCopies = 12;

    // Fixed metrics: characters 3 pixels wide, so that the long model names fit.
    ZPlat_GdiSetFixedMetrics(TRUE);
    auto labels = [&]() {
        testkit::Canvas canvas(kViewWidth, kViewHeight);
        ZPlat_GdiRecord(canvas.dc(), TRUE);
        HFONT font = testkit::Font(u"Arial", -6, FW_BOLD);
        DrawPaperLabels(canvas.dc(), RECT{2, 2, 175, 190}, &ctx_, &Oem(), font);
        DeleteObject(font);
        std::vector<std::u16string> out;
        for (const ZPLAT_GDI_RECORD& r : TextCalls(canvas.dc())) {
            out.push_back(r.text);
            EXPECT_EQ(r.textColor, RGB(255, 255, 255));
        }
        return out;
    };
    struct Case {
        const char* what;
        SHORT paper;
        SHORT out;
        std::u16string line1;
        std::u16string line2;
    };
    const std::vector<Case> cases = {
        {"model paper in millimetres; output the same", DMPAPER_A4, kOutPaperSameAsPaper2, u"A4 (210x297mm)",
         u"A4 (210x297mm)"},
        {"custom paper at the minimum width (rounded up) and maximum length (truncated); model output: the name", 512,
         DMPAPER_A3, u"Card (3.544x11.692\")", u"A3 (297 x 420 mm)"},
        {"a server form: rounded to nearest", 0x1001, 512, u"Form (3.543x11.693\")", u"Card (3.544x11.692\")"},
        {"a custom code no row has: the name alone (empty), no size", 513, kOutPaperSameAsPaper2, u"", u""},
    };
    for (const Case& c : cases) {
        Oem().nPaperSize = c.paper;
        Oem().nOutPaperSize = c.out;
        const std::vector<std::u16string> t = labels();
        ASSERT_EQ(t.size(), 3u) << c.what;
        EXPECT_EQ(t[0], c.line1) << c.what;
        EXPECT_EQ(t[1], c.line2) << c.what;
        EXPECT_EQ(t[2], u"x12") << c.what;
    }
    // A name too long for the picture is cut with three periods.
    std::char_traits<char16_t>::copy(papers[1].szText, u"A Very Very Long Custom Paper Name Of Forty-Six", 47);
    Oem().nPaperSize = 512;
    Oem().nOutPaperSize = kOutPaperSameAsPaper2;
    const std::u16string cut = labels()[0];
    EXPECT_EQ(cut.substr(cut.size() - 3), u"...");
    EXPECT_LE(cut.size() * 3, 175u - 2 * 4) << "fits inner.right - 2 x0";
    ZPlat_GdiSetFixedMetrics(FALSE);
    Work().pPaperLists = nullptr;
    mi->nUserWidthMax = widthMax;
    mi->nUserLengthMax = lengthMax;
}

// The held values of a change being decided are drawn; the settings are byte for byte the same
// afterwards, nothing GDI made is left, and the picture reaches the target in one copy.
TEST_F(PaperViewTest, HeldValuesDrawnAndSettingsUnchanged)
{
    const RECT rect{0, 0, kViewWidth, kViewHeight};
    // The landscape picture, drawn from landscape settings.
    Oem().nOrientation = kLandscape;
    testkit::Canvas landscape(kViewWidth, kViewHeight);
    DrawPaperView(landscape.dc(), rect, &ctx_);
    // Portrait settings with landscape held.
    Oem().nOrientation = kPortrait;
    PREVIEWHOLD8& slot = Work().aHold8[PH_Orientation];
    slot.bSet = 1;
    slot.abValue[0] = kLandscape;
    PREVIEWHOLD8& nup = Work().aHold8[PH_NupOn];
    nup.bSet = 0;
    nup.abValue[0] = 1;  // not set: not applied
    std::vector<BYTE> before(reinterpret_cast<BYTE*>(&Oem()), reinterpret_cast<BYTE*>(&Oem()) + sizeof(OEMDEV));
    testkit::Canvas held(kViewWidth, kViewHeight);
    ZPlat_GdiRecord(held.dc(), TRUE);
    const ULONG objects = ZPlat_GdiLiveObjects();
    DrawPaperView(held.dc(), rect, &ctx_);
    EXPECT_EQ(ZPlat_GdiLiveObjects(), objects);
    EXPECT_EQ(std::memcmp(before.data(), &Oem(), sizeof(OEMDEV)), 0);
    EXPECT_TRUE(testkit::SamePicture(held.Pixels(), landscape.Pixels()));
    const std::vector<ZPLAT_GDI_RECORD> r = Records(held.dc());
    ASSERT_EQ(r.size(), 1u);
    EXPECT_STREQ(r[0].call, "BitBlt");
    EXPECT_EQ(r[0].rop, static_cast<DWORD>(SRCCOPY));

    // The user paper sizes are held as a pair.
    Oem().nPaperSize = kPaperUserDefined;
    const OEMSIZE16 heldSize{1000, 2000};
    std::memcpy(Work().aHold8[PH_UserPaperMM].abValue, &heldSize, sizeof heldSize);
    Work().aHold8[PH_UserPaperMM].bSet = 1;
    OEMDEV copy = Oem();
    ApplyPreviewHolds(Work(), copy);
    const OEMSIZE16 applied = copy.sizInUserDefPaperMM;
    EXPECT_EQ(applied.cx, 1000);
    EXPECT_EQ(applied.cy, 2000);
    EXPECT_EQ(copy.nOrientation, kLandscape);
    EXPECT_EQ(copy.bNup, Oem().bNup);
}

// Every state of the view leaves no GDI object behind; a picture ZUNTAR_R lacks draws nothing.
TEST_F(PaperViewTest, NoObjectsLeftAndMissingPicturesSkipped)
{
    UsualBindingEdges();
    Oem().bWmk = 1;
    Oem().bOverlay = 1;
    Oem().bPunch = 1;
    Oem().nPunchNum = 1;
    Oem().bStaple = 1;
    Oem().nStapleMode = 1;
    Oem().nBinding = kBindingLeft;
    Oem().nDuplex = kPrintTwoSided;
    Oem().nColorMode = 2;
    const ULONG objects = ZPlat_GdiLiveObjects();
    for (BYTE duplex : {kPrintTwoSided, kPrintBooklet}) {
        for (BYTE n : {0, 1, 2, 3, 4, 5, 8}) {
            Oem().nDuplex = duplex;
            Oem().bNup = n != 0;
            Oem().nNup = n;
            testkit::Canvas canvas(kViewWidth, kViewHeight);
            DrawPaperView(canvas.dc(), RECT{0, 0, kViewWidth, kViewHeight}, &ctx_);
        }
    }
    EXPECT_EQ(ZPlat_GdiLiveObjects(), objects);

    const std::vector<Drawn> d = Record([](HDC dc) {
        EXPECT_FALSE(DrawPicturePair(dc, 65001, CentredOn(RECT{0, 0, 10, 10})).drawn);
        EXPECT_FALSE(DrawPicture(dc, 65001, 0, SRCCOPY, At(0, 0)).drawn);
        EXPECT_FALSE(DrawPicture(dc, IDB_PV_SHEET_PORTRAIT, 65001, SRCCOPY, At(0, 0)).drawn) << "a missing mask";
    });
    EXPECT_TRUE(d.empty());
    EXPECT_EQ(ZPlat_GdiLiveObjects(), objects);
}

// Whether the printed sheet is portrait.
TEST_F(PaperViewTest, IsSheetPortrait)
{
    struct Case {
        BYTE orientation, bNup, nNup, bLayout, duplex;
        BOOL ignoreLayout;
        BOOL portrait;
    };
    const Case cases[] = {
        {kPortrait, 0, 0, 0, 1, FALSE, TRUE},  {kPortrait, 1, 1, 0, 1, FALSE, FALSE},
        {kPortrait, 1, 2, 0, 1, FALSE, TRUE},  {kLandscape, 1, 3, 0, 1, FALSE, TRUE},
        {kPortrait, 1, 1, 1, 1, FALSE, TRUE},  {kPortrait, 1, 1, 1, 1, TRUE, FALSE},
        {kPortrait, 0, 0, 0, 3, FALSE, FALSE}, {0, 0, 0, 0, 1, FALSE, FALSE},
    };
    for (const Case& c : cases) {
        Oem().nOrientation = c.orientation;
        Oem().bNup = c.bNup;
        Oem().nNup = c.nNup;
        Oem().bLayout = c.bLayout;
        Oem().nLayoutMode = 0;
        Oem().nDuplex = c.duplex;
        EXPECT_EQ(IsSheetPortrait(&Oem(), c.ignoreLayout), c.portrait)
            << int(c.orientation) << " nup " << int(c.nNup) << " layout " << int(c.bLayout);
    }
    EXPECT_FALSE(IsSheetPortrait(nullptr, FALSE));
}

}  // namespace
