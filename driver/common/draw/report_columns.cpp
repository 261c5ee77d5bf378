/*
 * Works out column widths for a list view in report mode and applies them, and helps to set such a
 * list up. ColumnNeeds measures captions and cells by messages to the control, FitColumnWidths
 * does the arithmetic without touching a window, and SetWidths applies the result.
 * FitReportColumns squeezes or stretches the columns to the client width, while WidenReportColumns
 * only lets them grow. Both measure the rows present at the time, so they belong after the list
 * has been filled.
 */
#include "common/draw/report_columns.h"

#include <algorithm>
#include <iterator>
#include <numeric>
#include <vector>

#include "winplat/commctrl.h"

// Example: needs 100, 300, 50 with captions 40, 60, 50 in a view of 300 give the common width 150
// and the widths 100, 150, 50.
void FitColumnWidths(const int* need, const int* caption, int* width, int count, int view)
{
    if (count <= 0) {
        return;
    }
    std::copy(need, need + count, width);
    // When even the captions do not fit, narrowing cannot help, so every column keeps its full
    // need and the sum exceeds the view.
    if (view <= 0 || std::accumulate(caption, caption + count, 0L) > view) {
        return;
    }
    if (std::accumulate(need, need + count, 0L) > view) {
        // The widest common width `cap` at which the columns fit: a column needing less keeps its
        // width, one needing more is narrowed to `cap`, but never below its caption.
        auto total = [&](int cap) {
            long sum = 0;
            for (int c = 0; c < count; ++c) {
                sum += std::max(std::min(need[c], cap), caption[c]);
            }
            return sum;
        };
        // A binary search works because the total never falls as cap grows. Low always fits: at
        // cap 0 the total is that of the captions, which was checked above.
        int low = 0;
        int high = *std::max_element(need, need + count);
        while (low < high) {
            // The middle is rounded up so that low = mid always advances; with low 4 and high 5,
            // rounding down would give 4 again without end.
            const int mid = low + (high - low + 1) / 2;
            if (total(mid) <= view) {
                low = mid;
            } else {
                high = mid - 1;
            }
        }
        for (int c = 0; c < count; ++c) {
            width[c] = std::max(std::min(need[c], low), caption[c]);
        }
    }
    // What the columns leave of the view (the rest below a common width, or all the room they do
    // not need) goes to the last column, so that it ends at the view's right edge.
    width[count - 1] += static_cast<int>(view - std::accumulate(width, width + count, 0L));
}

namespace {

// What each column of `list` needs for its texts and for its caption; false without a header or
// columns.
bool ColumnNeeds(HWND list, int firstRoom, int cellRoom, int pictureColumn, int pictureRoom, std::vector<int>& need,
                 std::vector<int>& caption)
{
    HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
    if (!header) {
        return false;
    }
    const int margin = static_cast<int>(SendMessageW(header, HDM_GETBITMAPMARGIN, 0, 0));
    const int columns = static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0));
    const int rows = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    if (columns <= 0) {
        return false;
    }
    need.assign(static_cast<size_t>(columns), 0);
    caption.assign(static_cast<size_t>(columns), 0);
    for (int c = 0; c < columns; ++c) {
        // Room for 128 characters and the terminator; a longer text is measured by its beginning
        // only.
        WCHAR text[129] = {};
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT;
        column.pszText = text;
        column.cchTextMax = static_cast<int>(std::size(text));
        SendMessageW(list, LVM_GETCOLUMNW, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&column));
        text[std::size(text) - 1] = 0;
        auto width = [list](LPCWSTR t) {
            return static_cast<int>(SendMessageW(list, LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(t)));
        };
        // The caption is the starting value for the column's need, so a need is never smaller than
        // its caption, even in a list without rows.
        int needed = width(text) + 2 * margin;
        caption[static_cast<size_t>(c)] = needed;
        // With firstRoom 6, cellRoom 12, pictureColumn 2 and pictureRoom 16, the first three
        // columns get 6, 12 and 28. A pictureColumn of -1 matches no column.
        const int room = (c == 0 ? firstRoom : cellRoom) + (c == pictureColumn ? pictureRoom : 0);
        for (int r = 0; r < rows; ++r) {
            LVITEMW cell{};
            cell.iSubItem = c;
            cell.pszText = text;
            cell.cchTextMax = static_cast<int>(std::size(text));
            // The buffer is shared by all cells, so it is emptied first; otherwise a cell that
            // returns nothing would be measured with the previous text.
            text[0] = 0;
            SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(r), reinterpret_cast<LPARAM>(&cell));
            text[std::size(text) - 1] = 0;
            needed = std::max(needed, width(text) + room);
        }
        need[static_cast<size_t>(c)] = needed;
    }
    return true;
}

void SetWidths(HWND list, const std::vector<int>& widths)
{
    for (size_t c = 0; c < widths.size(); ++c) {
        // Columns that already have the wanted width are skipped, which spares the control
        // needless layout work.
        if (widths[c] != static_cast<int>(SendMessageW(list, LVM_GETCOLUMNWIDTH, c, 0))) {
            SendMessageW(list, LVM_SETCOLUMNWIDTH, c, widths[c]);
        }
    }
}

}  // namespace

void FitReportColumns(HWND list, int firstRoom, int cellRoom, int pictureColumn, int pictureRoom)
{
    std::vector<int> need;
    std::vector<int> caption;
    if (!ColumnNeeds(list, firstRoom, cellRoom, pictureColumn, pictureRoom, need, caption)) {
        return;
    }
    // The client area leaves out a visible vertical scroll bar, so the last column ends beside the
    // bar and not beneath it.
    RECT client{};
    GetClientRect(list, &client);
    std::vector<int> widths(need.size());
    FitColumnWidths(need.data(), caption.data(), widths.data(), static_cast<int>(need.size()),
                    client.right - client.left);
    SetWidths(list, widths);
}

void WidenReportColumns(HWND list, int firstRoom, int cellRoom, int pictureColumn, int pictureRoom)
{
    std::vector<int> need;
    std::vector<int> caption;
    if (!ColumnNeeds(list, firstRoom, cellRoom, pictureColumn, pictureRoom, need, caption)) {
        return;
    }
    for (size_t c = 0; c < need.size(); ++c) {
        // The present width is a lower limit, so a column the user has widened is not narrowed;
        // the sum may exceed the view.
        need[c] = std::max(need[c], static_cast<int>(SendMessageW(list, LVM_GETCOLUMNWIDTH, c, 0)));
    }
    SetWidths(list, need);
}

HWND BeginReportListBuild(HWND dialog, int id)
{
    HWND list = GetDlgItem(dialog, id);
    if (!list) {
        return nullptr;
    }
    // Drawing stays off after this function returns, until the list is sent WM_SETREDRAW with TRUE
    // once it is filled.
    SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    if (HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0))) {
        // Without HDS_BUTTONS the captions no longer act as push buttons; the other header styles
        // are kept.
        SetWindowLongPtrW(header, GWL_STYLE,
                          GetWindowLongPtrW(header, GWL_STYLE) & ~static_cast<LONG_PTR>(HDS_BUTTONS));
    }
    return list;
}

void InsertReportColumn(HWND list, int index, LPWSTR text, int cx)
{
    LVCOLUMNW col{};
    col.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
    col.fmt = LVCFMT_LEFT;
    col.cx = cx;
    col.pszText = text;
    // The subitem equals the column index, which ColumnNeeds relies on when it reads the cells of
    // column c as subitem c.
    col.iSubItem = index;
    SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&col));
}
