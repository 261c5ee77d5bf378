// Page orders on the paper view's sheet: the order marks of booklets and of the device's two-in-one
// layouts, and otherwise the page-number badges of the N-up cells.
#include <array>
#include <vector>

#include "dproc/preview/paper_view/paper_view_ids.h"
#include "dproc/preview/paper_view/paper_view_parts.h"
#include "dproc/preview/paper_view/preview_pictures.h"

namespace {

constexpr int kMaxCells = 8;
constexpr int kNupTwo = 1;
constexpr int kNupFour = 2;
constexpr int kNupSix = 3;
constexpr int kNupNine = 4;
constexpr int kNupSixteen = 5;
constexpr BYTE kFirstGridOrder = 4;
constexpr BYTE kLastOrder = 7;

// The badges of the numbers a cell can show (1-7, 9, 13 and 16), in this order from `first`; 0
// for other numbers.
constexpr UINT CellBadgeId(UINT first, int n)
{
    if (n >= 1 && n <= 7) {
        return first + 2 * (n - 1);
    }
    return n == 9 ? first + 14 : n == 13 ? first + 16 : n == 16 ? first + 18 : 0;
}
// The badge of a page number (0: none): those of the cells, and the others that the second half of
// an order-mark row can hold (8, 10-12, 17, 18, 20, 29, 32) from 491.
constexpr UINT BadgeId(int n)
{
    constexpr int kSecondHalf[] = {8, 10, 11, 12, 17, 18, 20, 29, 32};
    for (int i = 0; i < static_cast<int>(std::size(kSecondHalf)); ++i) {
        if (kSecondHalf[i] == n) {
            return IDB_PV_BADGE_8 + 2 * i;
        }
    }
    return CellBadgeId(IDB_PV_BADGE_1, n);
}
// The turned badge of a first-half number.
constexpr UINT TurnedBadgeId(int n) { return CellBadgeId(IDB_PV_TURNED_BADGE_1, n); }
static_assert(BadgeId(9) == IDB_PV_BADGE_1 + 14 && BadgeId(12) == IDB_PV_BADGE_8 + 6 &&
              BadgeId(32) == IDB_PV_BADGE_8 + 16);

// The numbers that have a badge of their own in the N-up cells.
constexpr bool HasCellBadge(int n) { return (n >= 1 && n <= 7) || n == 9 || n == 13 || n == 16; }

// The first half of a sheet in an order table: pages a half, and the labels of its (at most four)
// marked cells.
struct FirstHalf {
    int perHalf;
    int count;
    int labels[4];
};
// clang-format off
constexpr FirstHalf kFirstHalves[] = {
    {1, 1, {1}},                                                                       // no N-up
    {2, 2, {1, 2}}, {2, 2, {2, 1}}, {2, 2, {1, 2}}, {2, 2, {2, 1}},                    // 2-up, orders 0-3
    {4, 4, {1, 2, 3, 4}}, {4, 4, {1, 3, 2, 4}}, {4, 4, {2, 1, 4, 3}}, {4, 4, {3, 1, 4, 2}},  // 4-up, 4-7
    {6, 4, {1, 3, 4, 6}}, {6, 4, {1, 5, 2, 6}}, {6, 4, {3, 1, 6, 4}}, {6, 4, {5, 1, 6, 2}},  // 6-up, portrait sheet
    {6, 4, {1, 2, 5, 6}}, {6, 4, {1, 4, 3, 6}}, {6, 4, {2, 1, 6, 5}}, {6, 4, {4, 1, 6, 3}},  // 6-up, landscape sheet
    {9, 4, {1, 3, 7, 9}}, {9, 4, {1, 7, 3, 9}}, {9, 4, {3, 1, 9, 7}}, {9, 4, {7, 1, 9, 3}},  // 9-up
    {16, 4, {1, 4, 13, 16}}, {16, 4, {1, 13, 4, 16}}, {16, 4, {4, 1, 16, 13}}, {16, 4, {13, 1, 16, 4}},  // 16-up
};
// clang-format on
constexpr int kOrderTables = 25;
static_assert(std::size(kFirstHalves) == kOrderTables);
constexpr int kTable2UpFirst = 1;
constexpr int kTable4UpFirst = 5;
constexpr int kTable6UpPortraitFirst = 9;
constexpr int kTable6UpLandscapeFirst = 13;
constexpr int kTable9UpFirst = 17;
constexpr int kTable16UpFirst = 21;

// One order-mark row (68 bytes): the number of cells (2, 4 or 8) and each cell's badge image and
// mask, the cells past the count zero. Row 0: the first half, then the second half's numbers (the
// first half's plus the pages a half); row 1: the first half twice; row 2: the first half reversed
// and turned, then the first half; row 3: the first half, then reversed and turned.
struct ORDERMARKROW {
    DWORD dwCount;
    struct {
        DWORD dwImage;
        DWORD dwMask;
    } aCell[kMaxCells];
};
static_assert(sizeof(ORDERMARKROW) == 68);
constexpr int kOrderRows = 4;

constexpr ORDERMARKROW MakeOrderRow(const FirstHalf& f, int row)
{
    ORDERMARKROW r{};
    r.dwCount = static_cast<DWORD>(2 * f.count);
    for (int i = 0; i < f.count; ++i) {
        const int reversed = f.labels[f.count - 1 - i];
        UINT first = BadgeId(f.labels[i]);
        UINT second = BadgeId(f.labels[i]);
        if (row == 0) {
            second = BadgeId(f.labels[i] + f.perHalf);
        } else if (row == 2) {
            first = TurnedBadgeId(reversed);
        } else if (row == 3) {
            second = TurnedBadgeId(reversed);
        }
        r.aCell[i] = {first, first + 1};
        r.aCell[f.count + i] = {second, second + 1};
    }
    return r;
}

constexpr auto kOrderMarks = [] {
    std::array<std::array<ORDERMARKROW, kOrderRows>, kOrderTables> t{};
    for (int i = 0; i < kOrderTables; ++i) {
        for (int r = 0; r < kOrderRows; ++r) {
            t[i][r] = MakeOrderRow(kFirstHalves[i], r);
        }
    }
    return t;
}();
// Every cell of every row names a badge that exists.
static_assert([] {
    for (const auto& table : kOrderMarks) {
        for (const ORDERMARKROW& row : table) {
            for (DWORD i = 0; i < row.dwCount; ++i) {
                if (row.aCell[i].dwImage == 0 || row.aCell[i].dwMask != row.aCell[i].dwImage + 1) {
                    return false;
                }
            }
        }
    }
    return true;
}());

// The table of the four-corner N-ups 4-up to 16-up for an order (-1 when the order is not one of
// theirs); 6-up by the sheet's orientation.
int GridTable(int nup, BYTE order, bool landscapeSheet)
{
    if (order < kFirstGridOrder || order > kLastOrder) {
        return -1;
    }
    const int k = order - kFirstGridOrder;
    switch (nup) {
    case kNupFour:
        return kTable4UpFirst + k;
    case kNupSix:
        return (landscapeSheet ? kTable6UpLandscapeFirst : kTable6UpPortraitFirst) + k;
    case kNupNine:
        return kTable9UpFirst + k;
    case kNupSixteen:
        return kTable16UpFirst + k;
    default:
        return -1;
    }
}

// The order-mark table of the settings (-1: no marks).
int OrderTable(const OEMDEV& s, const PaperLayout& l, bool landscape)
{
    const BYTE order = s.nPageLayout;
    if (l.nup == 0) {
        return 0;
    }
    if (l.nup == kNupTwo) {
        if (l.booklet) {
            return order > 3 ? -1 : kTable2UpFirst + (order % 2);
        }
        const bool fits = landscape ? (order == 2 || order == 3) : order <= 1;
        return fits ? kTable2UpFirst + order : -1;
    }
    return GridTable(l.nup, order, landscape);
}

RECT GridCell(const RECT& r, int cols, int rows, int col, int row)
{
    const int w = r.right - r.left;
    const int h = r.bottom - r.top;
    return RECT{r.left + MulDiv(w, col, cols), r.top + MulDiv(h, row, rows), r.left + MulDiv(w, col + 1, cols),
                r.top + MulDiv(h, row + 1, rows)};
}

// The cells of a grid that carry marks: all of a single row or column of at most two, else the four
// corners (top-left, top-right, bottom-left, bottom-right).
void GridCells(const RECT& r, int cols, int rows, std::vector<RECT>& out)
{
    if (cols * rows <= 2) {
        for (int row = 0; row < rows; ++row) {
            for (int col = 0; col < cols; ++col) {
                out.push_back(GridCell(r, cols, rows, col, row));
            }
        }
        return;
    }
    out.push_back(GridCell(r, cols, rows, 0, 0));
    out.push_back(GridCell(r, cols, rows, cols - 1, 0));
    out.push_back(GridCell(r, cols, rows, 0, rows - 1));
    out.push_back(GridCell(r, cols, rows, cols - 1, rows - 1));
}

// Columns and rows of one half of a sheet for an N-up.
void HalfGrid(int nup, bool landscape, int& cols, int& rows)
{
    static constexpr int kSide[] = {1, 0, 2, 0, 3, 4};
    cols = rows = kSide[nup];
    if (nup == kNupTwo) {
        cols = landscape ? 1 : 2;
        rows = landscape ? 2 : 1;
    } else if (nup == kNupSix) {
        cols = landscape ? 2 : 3;
        rows = landscape ? 3 : 2;
    }
}

// The order marks of row `row` of table `table` in the two halves of `content`.
void DrawOrderMarks(HDC dc, const RECT& content, int nup, int table, int row, bool landscape)
{
    const ORDERMARKROW& marks = kOrderMarks[table][row];
    const RECT halves[2] = {
        GridCell(content, landscape ? 2 : 1, landscape ? 1 : 2, 0, 0),
        GridCell(content, landscape ? 2 : 1, landscape ? 1 : 2, landscape ? 1 : 0, landscape ? 0 : 1)};
    int cols = 1;
    int rows = 1;
    HalfGrid(nup, landscape, cols, rows);
    const bool corners = nup == kNupNine || nup == kNupSixteen;
    for (int half = 0; half < 2; ++half) {
        std::vector<RECT> cells;
        GridCells(halves[half], cols, rows, cells);
        const bool turnedHalf = (row == 2 && half == 0) || (row == 3 && half == 1);
        for (size_t i = 0; i < cells.size(); ++i) {
            const size_t at = half * cells.size() + i;
            if (at >= marks.dwCount) {
                break;
            }
            const RECT c = cells[i];
            DrawPicture(dc, marks.aCell[at].dwImage, marks.aCell[at].dwMask, SRCCOPY, [&](const SIZE& sz) {
                if (corners) {
                    const bool right = i % 2 == 1;
                    const bool bottom = i >= 2;
                    return POINT{right ? c.right - 1 - sz.cx : c.left + 1, bottom ? c.bottom - 1 - sz.cy : c.top + 1};
                }
                const LONG x = (c.left + c.right) / 2 - sz.cx / 2;
                return POINT{x, turnedHalf ? c.top + 1 : c.bottom - 1 - sz.cy};
            });
        }
    }
}

// The page-number badges of the N-up cells.
void DrawNupBadges(HDC dc, const RECT& content, const OEMDEV& s, const PaperLayout& l, bool landscape)
{
    std::vector<RECT> cells;
    std::vector<int> numbers;
    if (l.nup == 0) {
        cells.push_back(content);
        numbers.push_back(1);
    } else if (l.nup == kNupTwo) {
        GridCells(content, landscape ? 2 : 1, landscape ? 1 : 2, cells);
        const bool reversed = (s.nPageLayout == 1 && landscape) || (s.nPageLayout == 3 && !landscape);
        numbers = reversed ? std::vector<int>{2, 1} : std::vector<int>{1, 2};
    } else {
        // The labels of the corner cells are those of the order tables; a 6-up sheet's grid is the
        // turned grid of a half of the other orientation.
        const int table = GridTable(l.nup, s.nPageLayout, !landscape);
        if (table < 0) {
            return;
        }
        int cols = 1;
        int rows = 1;
        HalfGrid(l.nup, !landscape, cols, rows);
        GridCells(content, cols, rows, cells);
        numbers.assign(kFirstHalves[table].labels, kFirstHalves[table].labels + kFirstHalves[table].count);
    }
    DrawPageNumberBadges(dc, cells, numbers);
}

}  // namespace

void DrawPageNumberBadges(HDC dc, std::span<const RECT> cells, std::span<const int> numbers)
{
    for (size_t i = 0; i < cells.size() && i < numbers.size(); ++i) {
        if (!HasCellBadge(numbers[i])) {
            continue;
        }
        const RECT c = cells[i];
        DrawPicturePair(dc, BadgeId(numbers[i]), [&](const SIZE& sz) {
            return POINT{(c.left + c.right) / 2 - sz.cx / 2, c.bottom - 1 - sz.cy};
        });
    }
}

void DrawPageOrders(HDC dc, const RECT& content, const OEMDEV* s, BOOL landscape)
{
    if (!dc || !s) {
        return;
    }
    const PaperLayout l = ReadPaperLayout(*s);
    const bool land = landscape != FALSE;
    int row = -1;
    if (l.booklet) {
        row = 1;
    } else if (l.layout) {
        static constexpr int kRowOfMode[] = {0, 1, 2, 3, 2, 3};
        const BYTE mode = s->nLayoutMode;
        const bool usable = mode <= 1 || (mode <= 3 ? land : !land);
        row = usable ? kRowOfMode[mode] : -1;
    }
    const int table = row >= 0 ? OrderTable(*s, l, land) : -1;
    if (table >= 0) {
        DrawOrderMarks(dc, content, l.nup, table, row, land);
    } else {
        DrawNupBadges(dc, content, *s, l, land);
    }
}
