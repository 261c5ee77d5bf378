// The preview of the document and device pages: the hook every document page passes its messages
// through, and the drawing of the preview picture and the function-icon panel.
// (dispatch/preview_dispatch.h, quality/quality_view.h).
#pragma once

#include "common/sheet/sheet_instance.h"
#include "winplat/windows.h"

// The document pages' hook of the view toggle (IDC_PAGE_VIEW) and the device web-page button
// (IDC_PAGE_DEVICE_WEB_PAGE), called for every message; it never consumes one.
void PageViewCmdProc(LONG pageId, HWND page, UINT message, WPARAM wParam, LPARAM lParam);
// Draws the preview of page `pageId` into `rect` of `dc` (the page window and the last argument are
// not used).
void DrawPreview(LONG pageId, HWND page, HDC dc, const RECT& rect, const UICONTEXT* ctx, LONG reserved);
// Draws the function-icon panel (IDC_PAGE_FUNCTION_ICONS) into `rect` of `dc`, its cells' tips in
// the page's tool-tip window.
void DrawFunctionPanel(HDC dc, const RECT& rect, HWND page, HWND toolWnd);
