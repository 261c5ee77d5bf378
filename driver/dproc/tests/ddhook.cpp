// A stand-in device-dependent library for the page framework's tests: its hook consumes the one
// message a test names (DdHook_Consume) and answers it with the given result; its logo painter fills
// a red square at the page's top-left corner so that a picture shows whether it ran.
#include "winplat/windows.h"

namespace {

UINT g_consume = 0;
INT_PTR g_result = 0;

}  // namespace

DLLEXPORT void WINAPI DdHook_Consume(UINT message, INT_PTR result)
{
    g_consume = message;
    g_result = result;
}

DLLEXPORT INT_PTR WINAPI DDProc_DlgProc(UINT, HWND, UINT message, WPARAM, LPARAM, BOOL* handled)
{
    if (g_consume && message == g_consume) {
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
