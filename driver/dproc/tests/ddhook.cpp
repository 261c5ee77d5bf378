// A stand-in device-dependent library for the page framework's tests: its hook consumes the one
// message a test names (DdHook_Consume; for one template only: DdHook_ConsumeFor) and answers it
// with the given result; its logo painter fills a red square at the page's top-left corner so that
// a picture shows whether it ran; its printer view keeps the last block and rectangle it was handed
// (DdHook_PrinterView) and fills the rectangle blue.
#include "common/sheet/prn_view_info.h"
#include "winplat/windows.h"

namespace {

UINT g_consume = 0;
INT_PTR g_result = 0;
UINT g_consumeTemplate = 0;
PRNVIEWINFO g_view{};
RECT g_viewRect{};
int g_viewCalls = 0;

}  // namespace

DLLEXPORT void WINAPI DdHook_Consume(UINT message, INT_PTR result)
{
    g_consume = message;
    g_result = result;
}

// The hook consumes the message only for dialog template `templateId` from now on (0: for any).
DLLEXPORT void WINAPI DdHook_ConsumeFor(UINT templateId) { g_consumeTemplate = templateId; }

DLLEXPORT INT_PTR WINAPI DDProc_DlgProc(UINT templateId, HWND, UINT message, WPARAM, LPARAM, BOOL* handled)
{
    if (g_consume && message == g_consume && (g_consumeTemplate == 0 || templateId == g_consumeTemplate)) {
        *handled = TRUE;
        return g_result;
    }
    return 0;
}

DLLEXPORT BOOL WINAPI DrawLogoImage(HDC dc, HWND, const RECT*, WORD kind)
{
    const RECT square{0, 0, 12, 12 + kind};
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(dc, &square, red);
    DeleteObject(red);
    return TRUE;
}

DLLEXPORT int WINAPI DrawPrinterView(HDC dc, const RECT* rect, const PRNVIEWINFO* info)
{
    g_view = *info;
    g_viewRect = *rect;
    ++g_viewCalls;
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    FillRect(dc, rect, blue);
    DeleteObject(blue);
    return 1;
}

// The calls of DrawPrinterView so far, with the last block and rectangle.
DLLEXPORT int WINAPI DdHook_PrinterView(PRNVIEWINFO* info, RECT* rect)
{
    *info = g_view;
    *rect = g_viewRect;
    return g_viewCalls;
}
