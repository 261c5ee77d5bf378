// Start-up of the common controls: their window classes (there from the start, as with
// comctl32 version 6), InitCommonControls(Ex), the helpers every control uses, and the reset of
// the area's state with the window manager's.
#include <algorithm>

#include "comctl/comctl_internal.h"

namespace zplat::comctl {
namespace {

void ProvideClasses()
{
    HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
    const SystemClassDesc table[] = {
        {UPDOWN_CLASSW, UpDownProc, CS_HREDRAW | CS_VREDRAW, 0, nullptr, arrow},
        {TOOLTIPS_CLASSW, ToolTipProc, CS_DBLCLKS | CS_SAVEBITS, 0, nullptr, arrow},
        {WC_HEADERW, HeaderProc, CS_DBLCLKS, 0, nullptr, arrow},
        {WC_LISTVIEWW, ListViewProc, CS_DBLCLKS, 0, nullptr, arrow},
        {WC_TABCONTROLW, TabProc, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, 0, nullptr, arrow},
        {TRACKBAR_CLASSW, TrackBarProc, CS_DBLCLKS, 0, nullptr, arrow},
        {PROGRESS_CLASSW, ProgressProc, CS_HREDRAW | CS_VREDRAW, 0, nullptr, arrow},
    };
    for (const SystemClassDesc& d : table) {
        RegisterSystemClass(d);
    }
}

// Runs at load time: the window manager learns of the classes, and forgets the image lists with
// everything else.
[[maybe_unused]] const bool g_registered = [] {
    AddClassProvider(&ProvideClasses);
    AddResetHook(&ResetImageLists);
    return true;
}();

}  // namespace

LRESULT Notify(const Window& ctl, UINT code, NMHDR* hdr)
{
    hdr->code = code;
    return NotifyParent(ctl, hdr);
}

LRESULT NotifyPlain(const Window& ctl, UINT code)
{
    NMHDR hdr{};
    return Notify(ctl, code, &hdr);
}

int TextWidth(HFONT font, const std::u16string& text)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    SIZE sz{};
    GetTextExtentPoint32W(dc, reinterpret_cast<LPCWSTR>(text.c_str()), static_cast<int>(text.size()), &sz);
    SelectObject(dc, old);
    DeleteDC(dc);
    return sz.cx;
}

int CopyOut(LPWSTR buffer, int cap, const std::u16string& text)
{
    if (!buffer || cap <= 0) {
        return 0;
    }
    CopyText(buffer, static_cast<size_t>(cap), text);
    return static_cast<int>(std::min<size_t>(text.size(), static_cast<size_t>(cap) - 1));
}

DlgTemplate CodeTemplate(DWORD style, short cx, short cy, const std::u16string& title)
{
    DlgTemplate t;
    t.style = style | DS_SETFONT;
    t.exStyle = WS_EX_CONTROLPARENT;
    t.cx = cx;
    t.cy = cy;
    t.hasFont = true;
    t.pointSize = 8;
    t.weight = FW_NORMAL;
    t.face = u"MS Shell Dlg";
    t.title.present = true;
    t.title.text = title;
    return t;
}

DlgItem CodeItem(const char16_t* cls, const char16_t* text, DWORD id, DWORD style, short x, short y, short cx, short cy)
{
    DlgItem it;
    it.cls.present = true;
    it.cls.text = cls;
    it.title.present = true;
    it.title.text = text;
    it.id = id;
    it.style = WS_CHILD | style;
    it.x = x;
    it.y = y;
    it.cx = cx;
    it.cy = cy;
    return it;
}

void DrawArrow(HDC dc, const RECT& r, Arrow dir, COLORREF color)
{
    const int cx = (r.left + r.right) / 2;
    const int cy = (r.top + r.bottom) / 2;
    const int size = std::max(1, std::min({3, (r.right - r.left) / 3, (r.bottom - r.top) / 3}));
    POINT pts[3];
    switch (dir) {
    case Arrow::Up:
        pts[0] = {cx - size, cy + size / 2 + 1};
        pts[1] = {cx + size, cy + size / 2 + 1};
        pts[2] = {cx, cy - size / 2 - 1};
        break;
    case Arrow::Down:
        pts[0] = {cx - size, cy - size / 2 - 1};
        pts[1] = {cx + size, cy - size / 2 - 1};
        pts[2] = {cx, cy + size / 2 + 1};
        break;
    case Arrow::Left:
        pts[0] = {cx + size / 2 + 1, cy - size};
        pts[1] = {cx + size / 2 + 1, cy + size};
        pts[2] = {cx - size / 2 - 1, cy};
        break;
    case Arrow::Right:
        pts[0] = {cx - size / 2 - 1, cy - size};
        pts[1] = {cx - size / 2 - 1, cy + size};
        pts[2] = {cx + size / 2 + 1, cy};
        break;
    }
    HBRUSH b = CreateSolidBrush(color);
    HPEN p = CreatePen(PS_SOLID, 1, color);
    HGDIOBJ ob = SelectObject(dc, b);
    HGDIOBJ op = SelectObject(dc, p);
    Polygon(dc, pts, 3);
    SelectObject(dc, ob);
    SelectObject(dc, op);
    DeleteObject(b);
    DeleteObject(p);
}

}  // namespace zplat::comctl

using namespace zplat::comctl;

WINBASEAPI void InitCommonControls()
{
    ZUSER_LOCK;
    EnsureSystemClasses();
}

WINBASEAPI BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* picce)
{
    ZUSER_LOCK;
    constexpr DWORD kKnown = 0xFFFF;
    if (!picce || picce->dwSize != sizeof(INITCOMMONCONTROLSEX) || (picce->dwICC & ~kKnown)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    EnsureSystemClasses();
    return TRUE;
}
