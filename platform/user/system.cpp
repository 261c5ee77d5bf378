// System colours and metrics, icons and cursors.
#include <algorithm>
#include <cstring>

#include "user/icons.h"
#include "user/user_internal.h"
#include "winplat/desktop.h"

namespace zplat::user {
namespace {

// The default colours of a current Windows desktop, by COLOR_* index.
const COLORREF kSysColors[31] = {
    RGB(200, 200, 200),  // COLOR_SCROLLBAR
    RGB(0, 0, 0),        // COLOR_BACKGROUND
    RGB(153, 180, 209),  // COLOR_ACTIVECAPTION
    RGB(191, 205, 219),  // COLOR_INACTIVECAPTION
    RGB(240, 240, 240),  // COLOR_MENU
    RGB(255, 255, 255),  // COLOR_WINDOW
    RGB(100, 100, 100),  // COLOR_WINDOWFRAME
    RGB(0, 0, 0),        // COLOR_MENUTEXT
    RGB(0, 0, 0),        // COLOR_WINDOWTEXT
    RGB(0, 0, 0),        // COLOR_CAPTIONTEXT
    RGB(180, 180, 180),  // COLOR_ACTIVEBORDER
    RGB(244, 247, 252),  // COLOR_INACTIVEBORDER
    RGB(171, 171, 171),  // COLOR_APPWORKSPACE
    RGB(0, 120, 215),    // COLOR_HIGHLIGHT
    RGB(255, 255, 255),  // COLOR_HIGHLIGHTTEXT
    RGB(240, 240, 240),  // COLOR_BTNFACE
    RGB(160, 160, 160),  // COLOR_BTNSHADOW
    RGB(109, 109, 109),  // COLOR_GRAYTEXT
    RGB(0, 0, 0),        // COLOR_BTNTEXT
    RGB(0, 0, 0),        // COLOR_INACTIVECAPTIONTEXT
    RGB(255, 255, 255),  // COLOR_BTNHIGHLIGHT
    RGB(105, 105, 105),  // COLOR_3DDKSHADOW
    RGB(227, 227, 227),  // COLOR_3DLIGHT
    RGB(0, 0, 0),        // COLOR_INFOTEXT
    RGB(255, 255, 225),  // COLOR_INFOBK
    RGB(181, 181, 181),  // 25, unused
    RGB(0, 102, 204),    // COLOR_HOTLIGHT
    RGB(185, 209, 234),  // COLOR_GRADIENTACTIVECAPTION
    RGB(215, 228, 242),  // COLOR_GRADIENTINACTIVECAPTION
    RGB(51, 153, 255),   // COLOR_MENUHILIGHT
    RGB(240, 240, 240),  // COLOR_MENUBAR
};

// Brushes made so far, by COLOR_* index, and the current cursor. A null brush has not been made
// yet.
struct SystemState {
    HBRUSH brushes[31]{};
    HCURSOR cursor = nullptr;
};

// Never destroyed, so brushes handed out and the cursor stay valid for code that runs at exit.
SystemState& Sys()
{
    static SystemState* s = new SystemState;
    return *s;
}

int Metric(int index)
{
    int w = 1280, h = 1024, dpi = 96;
    // The values above are the fallback for whatever DisplaySize does not set.
    gdi::DisplaySize(w, h, dpi);
    switch (index) {
    case SM_CXSCREEN:
        return w;
    case SM_CYSCREEN:
        return h;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
        return 17;
    case SM_CYCAPTION:
        // The same height that PaintNonClient gives the caption bar; the two have to change
        // together, or programs that compute their layout from metrics will be off.
        return 23;
    case SM_CXBORDER:
    case SM_CYBORDER:
        return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
        return 3;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR:
        return 32;
    case SM_CXFRAME:
    case SM_CYFRAME:
        return 4;
    case SM_CXEDGE:
    case SM_CYEDGE:
        return 2;
    case SM_CXSMICON:
    case SM_CYSMICON:
        return 16;
    case SM_CXMENUCHECK:
    case SM_CYMENUCHECK:
        return 13;
    default:
        // Metrics not listed above report 0 without setting an error, so a caller cannot tell them
        // from a true zero.
        return 0;
    }
}

// A system icon or cursor (load) by its ordinal name; null, with ERROR_RESOURCE_NAME_NOT_FOUND,
// for a name that is none.
template <class Handle>
Handle SystemImage(LPCWSTR name, Handle (*load)(WORD))
{
    // Only ordinal names are looked up; a pointer to a string is never read and ends in the error
    // below.
    Handle h = IS_INTRESOURCE(name) ? load(static_cast<WORD>(reinterpret_cast<ULONG_PTR>(name))) : nullptr;
    if (!h) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    }
    return h;
}

}  // namespace

// An index out of range gives 0, which is also black, so the result alone does not show a bad
// index. The limit of 31 must match the table and the brush array.
COLORREF SysColor(int index) { return index >= 0 && index < 31 ? kSysColors[index] : 0; }

// Makes each brush on first use and then returns the same handle to all callers, who do not own
// it. If creation fails, the slot stays null and the next call tries again. The cache is shared
// state, so GetSysColorBrush takes the user lock before coming here.
HBRUSH SysBrush(int index)
{
    if (index < 0 || index >= 31) {
        return nullptr;
    }
    SystemState& s = Sys();
    if (!s.brushes[index]) {
        s.brushes[index] = CreateSolidBrush(kSysColors[index]);
        // Shared by everybody: DeleteObject must leave it alone, as it leaves stock objects.
        ZGDI_LOCK;
        if (auto o = gdi::LookupObject(s.brushes[index])) {
            o->stock = true;
        }
    }
    return s.brushes[index];
}

}  // namespace zplat::user

using namespace zplat::user;

WINBASEAPI DWORD GetSysColor(int nIndex) { return SysColor(nIndex); }

WINBASEAPI HBRUSH GetSysColorBrush(int nIndex)
{
    ZUSER_LOCK;
    return SysBrush(nIndex);
}

WINBASEAPI int GetSystemMetrics(int nIndex) { return Metric(nIndex); }

// SPI_GETWORKAREA: the whole screen, as the desktop has no task bar.
WINBASEAPI BOOL SystemParametersInfoW(UINT uiAction, UINT, PVOID pvParam, UINT)
{
    // Any other action, or a null pointer, fails with ERROR_INVALID_PARAMETER and writes nothing.
    if (uiAction != SPI_GETWORKAREA || !pvParam) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *static_cast<RECT*>(pvParam) = RECT{0, 0, Metric(SM_CXSCREEN), Metric(SM_CYSCREEN)};
    return TRUE;
}

// The low word is the base width, 8, and the high word the base height, 16. A horizontal dialog
// unit is a quarter of the width and a vertical one an eighth of the height, so 40 by 10 units
// make 80 by 20 pixels.
WINBASEAPI LONG GetDialogBaseUnits() { return MAKELONG(8, 16); }

// ---------------------------------------------------------------- icons

WINBASEAPI HICON LoadIconW(HINSTANCE hInstance, LPCWSTR lpIconName)
{
    ZUSER_LOCK;
    // A null module means the predefined system icons, which are known by ordinal only; otherwise
    // the icon comes from the given module.
    return hInstance ? ModuleIcon(hInstance, lpIconName) : SystemImage(lpIconName, SystemIcon);
}

WINBASEAPI BOOL DestroyIcon(HICON hIcon)
{
    ZUSER_LOCK;
    // Only checks that the handle is known. This call frees nothing, so an icon shared by several
    // users survives one of them destroying it.
    return IconExists(hIcon) ? TRUE : (SetLastError(ERROR_INVALID_ICON_HANDLE), FALSE);
}

// The unnamed parameter is the frame of an animated cursor; it is ignored, so the step a caller
// passes makes no difference.
WINBASEAPI BOOL DrawIconEx(HDC hdc, int xLeft, int yTop, HICON hIcon, int cxWidth, int cyWidth, UINT,
                           HBRUSH hbrFlickerFreeDraw, UINT diFlags)
{
    ZUSER_LOCK;
    return DrawIconImpl(hdc, xLeft, yTop, hIcon, cxWidth, cyWidth, hbrFlickerFreeDraw, diFlags);
}

WINBASEAPI BOOL DrawIcon(HDC hDC, int X, int Y, HICON hIcon)
{
    ZUSER_LOCK;
    // Zero sizes together with DI_DEFAULTSIZE ask for the default icon size instead of an empty
    // drawing.
    return DrawIconImpl(hDC, X, Y, hIcon, 0, 0, nullptr, DI_NORMAL | DI_DEFAULTSIZE);
}

// ---------------------------------------------------------------- cursors

WINBASEAPI HCURSOR LoadCursorW(HINSTANCE hInstance, LPCWSTR lpCursorName)
{
    ZUSER_LOCK;
    // Cursors are not loaded from modules: any module handle fails as if the name were missing,
    // and only the predefined ones can be had.
    if (hInstance) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    return SystemImage(lpCursorName, SystemCursor);
}

WINBASEAPI HCURSOR SetCursor(HCURSOR hCursor)
{
    ZUSER_LOCK;
    // Only the handle is stored, and nothing is drawn. The former one is returned so that a caller
    // can put it back; null is accepted and means no cursor.
    HCURSOR old = Sys().cursor;
    Sys().cursor = hCursor;
    return old;
}

WINBASEAPI HCURSOR GetCursor()
{
    ZUSER_LOCK;
    return Sys().cursor;
}
