/*
 * Ignores page messages and fills the preview and function panel areas with plain system colours.
 */
#include "dproc/preview/page_view.h"

void PageViewCmdProc(LONG, HWND, UINT, WPARAM, LPARAM) {}

void DrawPreview(LONG, HWND, HDC dc, const RECT& rect, const UICONTEXT*, LONG)
{
    if (dc) {
        FillRect(dc, &rect, GetSysColorBrush(COLOR_WINDOW));
    }
}

void DrawFunctionPanel(HDC dc, const RECT& rect, HWND, HWND)
{
    if (dc) {
        FillRect(dc, &rect, GetSysColorBrush(COLOR_BTNFACE));
    }
}
