#include "common/draw/report_columns.h"

#include <algorithm>
#include <iterator>

#include "winplat/commctrl.h"

void FitReportColumns(HWND list, int firstRoom, int cellRoom, int pictureColumn, int pictureRoom)
{
    HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
    if (!header) {
        return;
    }
    const int margin = static_cast<int>(SendMessageW(header, HDM_GETBITMAPMARGIN, 0, 0));
    const int columns = static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0));
    const int rows = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    for (int c = 0; c < columns; ++c) {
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
        int needed = width(text) + 2 * margin;
        const int room = (c == 0 ? firstRoom : cellRoom) + (c == pictureColumn ? pictureRoom : 0);
        for (int r = 0; r < rows; ++r) {
            LVITEMW cell{};
            cell.iSubItem = c;
            cell.pszText = text;
            cell.cchTextMax = static_cast<int>(std::size(text));
            text[0] = 0;
            SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(r), reinterpret_cast<LPARAM>(&cell));
            text[std::size(text) - 1] = 0;
            needed = std::max(needed, width(text) + room);
        }
        if (needed > static_cast<int>(SendMessageW(list, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(c), 0))) {
            SendMessageW(list, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(c), needed);
        }
    }
}
