// Applying a display-string table to a page or dialog.
#include "dproc/exports.h"
#include "dproc/texts/disp_strings.h"

BOOL WINAPI ReplaceDlgDispString(HWND window, const DISPSTRING* table)
{
    ForEachDispAssignment(table, DispApply::Dialog, [&](LONG id, LPCWSTR text, bool caption) {
        if (caption) {
            SetWindowTextW(window, text);
        } else {
            SetDlgItemTextW(window, static_cast<int>(id), text);
        }
    });
    return TRUE;
}

BOOL WINAPI ReplaceDlgDispStringCmnItem(HWND window, const DISPSTRING* table, ...)
{
    ForEachDispAssignment(table, DispApply::Common,
                          [&](LONG id, LPCWSTR text, bool) { SetDlgItemTextW(window, static_cast<int>(id), text); });
    return TRUE;
}
