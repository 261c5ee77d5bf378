// Positions and sizes, the non-client frame, showing and enabling windows, coordinate mapping
// and the rectangle helpers.
#include <algorithm>

#include "user/user_internal.h"

namespace zplat::user {

// Fixed metrics of the frame parts, in pixels (96 DPI).
namespace {
constexpr int kBorder = 1;
constexpr int kDlgFrame = 3;
constexpr int kSizeFrame = 4;
constexpr int kClientEdge = 2;
constexpr int kStaticEdge = 1;
constexpr int kCaption = 23;

void Grow(RECT& r, int n)
{
    r.left += n;
    r.top += n;
    r.right += n;
    r.bottom += n;
}

WindowPtr FindAt(const WindowPtr& parent, POINT screen)
{
    POINT origin = ClientOrigin(*parent);
    SIZE cs = ClientSize(*parent);
    POINT local{screen.x - origin.x, screen.y - origin.y};
    if (local.x < 0 || local.y < 0 || local.x >= cs.cx || local.y >= cs.cy) {
        return nullptr;
    }
    std::vector<WindowPtr> kids = parent->children;
    for (const WindowPtr& c : kids) {
        if (!c->alive || !(c->style & WS_VISIBLE) || !PtInRect(&c->rect, local)) {
            continue;
        }
        if (c->style & WS_DISABLED) {
            continue;  // the mouse passes disabled windows by
        }
        if (Send(c, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y)) == HTTRANSPARENT) {
            continue;
        }
        WindowPtr deeper = FindAt(c, screen);
        return deeper ? deeper : c;
    }
    return nullptr;
}

}  // namespace

RECT NcInsets(DWORD style, DWORD exStyle)
{
    RECT r{0, 0, 0, 0};
    if (style & WS_THICKFRAME) {
        Grow(r, kSizeFrame);
    } else if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME)) {
        Grow(r, kDlgFrame);
    } else if (style & WS_BORDER) {
        Grow(r, kBorder);
    }
    if (exStyle & WS_EX_CLIENTEDGE) {
        Grow(r, kClientEdge);
    }
    if (exStyle & WS_EX_STATICEDGE) {
        Grow(r, kStaticEdge);
    }
    if ((style & WS_CAPTION) == WS_CAPTION) {
        r.top += kCaption;
    }
    return r;
}

RECT ClientInWindow(const Window& w)
{
    RECT in = NcInsets(w.style, w.exStyle);
    LONG wd = w.rect.right - w.rect.left;
    LONG ht = w.rect.bottom - w.rect.top;
    RECT c{in.left, in.top, std::max(in.left, wd - in.right), std::max(in.top, ht - in.bottom)};
    return c;
}

SIZE ClientSize(const Window& w)
{
    RECT c = ClientInWindow(w);
    return SIZE{c.right - c.left, c.bottom - c.top};
}

POINT ClientOrigin(const Window& w)
{
    RECT ci = ClientInWindow(w);
    POINT p{w.rect.left + ci.left, w.rect.top + ci.top};
    WindowPtr parent = w.parent.lock();
    if (parent && parent != Desktop()) {
        POINT po = ClientOrigin(*parent);
        p.x += po.x;
        p.y += po.y;
    } else if (!parent) {
        p = POINT{0, 0};  // the desktop
    }
    return p;
}

HWND HitTest(POINT screen)
{
    std::vector<WindowPtr> tops = Desktop()->children;
    for (const WindowPtr& t : tops) {
        if (!t->alive || !(t->style & WS_VISIBLE)) {
            continue;
        }
        RECT r = t->rect;
        if (!PtInRect(&r, screen)) {
            continue;
        }
        if (t->style & WS_DISABLED) {
            return nullptr;
        }
        WindowPtr inner = FindAt(t, screen);
        return inner ? inner->handle : t->handle;
    }
    return nullptr;
}

BOOL PositionWindow(const WindowPtr& w, HWND insertAfter, int x, int y, int cx, int cy, UINT flags)
{
    WINDOWPOS wp{w->handle, insertAfter, x, y, cx, cy, flags};
    if (flags & SWP_NOMOVE) {
        wp.x = w->rect.left;
        wp.y = w->rect.top;
    }
    if (flags & SWP_NOSIZE) {
        wp.cx = w->rect.right - w->rect.left;
        wp.cy = w->rect.bottom - w->rect.top;
    }
    if (!(flags & SWP_NOSENDCHANGING)) {
        Send(w, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
        if (!w->alive) {
            return FALSE;
        }
    }
    wp.cx = std::max(wp.cx, 0);
    wp.cy = std::max(wp.cy, 0);
    const bool moved = wp.x != w->rect.left || wp.y != w->rect.top;
    const bool sized = wp.cx != w->rect.right - w->rect.left || wp.cy != w->rect.bottom - w->rect.top;
    wp.flags = flags & ~static_cast<UINT>(SWP_NOMOVE | SWP_NOSIZE);
    if (!moved) {
        wp.flags |= SWP_NOMOVE;
    }
    if (!sized) {
        wp.flags |= SWP_NOSIZE;
    }
    w->rect = RECT{wp.x, wp.y, wp.x + wp.cx, wp.y + wp.cy};
    if (sized) {
        w->surface.reset();
    }
    WindowPtr parent = w->parent.lock();
    if (!(flags & SWP_NOZORDER) && parent) {
        auto& sib = parent->children;
        sib.erase(std::remove(sib.begin(), sib.end(), w), sib.end());
        if (insertAfter == HWND_BOTTOM) {
            sib.push_back(w);
        } else if (insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST) {
            sib.insert(sib.begin(), w);
        } else {
            WindowPtr after = Peek(insertAfter);
            auto it = std::find(sib.begin(), sib.end(), after);
            sib.insert(it == sib.end() ? sib.begin() : it + 1, w);
        }
    }
    bool shown = false;
    if ((flags & SWP_SHOWWINDOW) && !(w->style & WS_VISIBLE)) {
        w->style |= WS_VISIBLE;
        shown = true;
    } else if ((flags & SWP_HIDEWINDOW) && (w->style & WS_VISIBLE)) {
        w->style &= ~static_cast<DWORD>(WS_VISIBLE);
        FocusLeaving(w, w->IsChild());
    }
    if (!(flags & SWP_NOREDRAW) && (moved || sized || shown || (flags & SWP_FRAMECHANGED))) {
        Invalidate(w, nullptr, true, 1);
    }
    Send(w, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
    return TRUE;
}

}  // namespace zplat::user

using namespace zplat::user;

// ---------------------------------------------------------------- showing and enabling

WINBASEAPI BOOL ShowWindow(HWND hWnd, int nCmdShow)
{
    ZUSER_LOCK;
    WindowPtr w = Lookup(hWnd);
    if (!w || w == Desktop()) {
        return FALSE;
    }
    const bool was = (w->style & WS_VISIBLE) != 0;
    const bool show = nCmdShow != SW_HIDE;
    if (show != was) {
        Send(w, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
        if (!w->alive) {
            return was;
        }
        if (show) {
            w->style |= WS_VISIBLE;
            Invalidate(w, nullptr, true, 1);
        } else {
            w->style &= ~static_cast<DWORD>(WS_VISIBLE);
            FocusLeaving(w, w->IsChild());
            if (!w->IsChild() && ActiveWindow() == w->handle) {
                WindowPtr owner = w->owner.lock();
                Activate(owner && owner->alive ? owner : nullptr);
            }
        }
    }
    const bool activating = nCmdShow == SW_SHOWNORMAL || nCmdShow == SW_SHOW || nCmdShow == SW_SHOWMAXIMIZED ||
                            nCmdShow == SW_RESTORE || nCmdShow == SW_SHOWDEFAULT;
    if (show && activating && !w->IsChild() && !(w->exStyle & WS_EX_NOACTIVATE) && w->alive) {
        Activate(w);
    }
    return was ? TRUE : FALSE;
}

WINBASEAPI BOOL IsWindowVisible(HWND hWnd)
{
    ZUSER_LOCK;
    WindowPtr w = Peek(hWnd);
    return w && Visible(*w);
}

WINBASEAPI BOOL EnableWindow(HWND hWnd, BOOL bEnable)
{
    ZUSER_LOCK;
    WindowPtr w = Lookup(hWnd);
    if (!w) {
        return FALSE;
    }
    const bool wasDisabled = (w->style & WS_DISABLED) != 0;
    if (bEnable && wasDisabled) {
        w->style &= ~static_cast<DWORD>(WS_DISABLED);
        Send(w, WM_ENABLE, TRUE, 0);
        Invalidate(w, nullptr, true, 1);
    } else if (!bEnable && !wasDisabled) {
        w->style |= WS_DISABLED;
        // A dialog remembers its focus control, to give it the focus back when enabled and
        // activated again (a modal dialog or message box disables its owner this way).
        WindowPtr f = Peek(FocusWindow());
        if (w->dialog && f && IsDescendant(w, f)) {
            w->dialog->savedFocus = f->handle;
        }
        FocusLeaving(w, false);
        Send(w, WM_ENABLE, FALSE, 0);
        Invalidate(w, nullptr, true, 1);
    }
    return wasDisabled ? TRUE : FALSE;
}

WINBASEAPI BOOL IsWindowEnabled(HWND hWnd)
{
    ZUSER_LOCK;
    WindowPtr w = Peek(hWnd);
    return w && !(w->style & WS_DISABLED);
}

// ---------------------------------------------------------------- position and size

WINBASEAPI BOOL MoveWindow(HWND hWnd, int X, int Y, int nWidth, int nHeight, BOOL bRepaint)
{
    ZUSER_LOCK;
    WindowPtr w = Lookup(hWnd);
    if (!w || w == Desktop()) {
        return FALSE;
    }
    return PositionWindow(w, nullptr, X, Y, nWidth, nHeight,
                          SWP_NOZORDER | SWP_NOACTIVATE | (bRepaint ? 0u : static_cast<UINT>(SWP_NOREDRAW)));
}

WINBASEAPI BOOL SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int X, int Y, int cx, int cy, UINT uFlags)
{
    ZUSER_LOCK;
    WindowPtr w = Lookup(hWnd);
    if (!w || w == Desktop()) {
        return FALSE;
    }
    if (!(uFlags & SWP_NOZORDER) && hWndInsertAfter != HWND_TOP && hWndInsertAfter != HWND_BOTTOM &&
        hWndInsertAfter != HWND_TOPMOST && hWndInsertAfter != HWND_NOTOPMOST) {
        WindowPtr after = Lookup(hWndInsertAfter);
        if (!after) {
            return FALSE;
        }
    }
    BOOL ok = PositionWindow(w, hWndInsertAfter, X, Y, cx, cy, uFlags);
    if (ok && (uFlags & SWP_SHOWWINDOW) && !(uFlags & SWP_NOACTIVATE) && !w->IsChild() && w->alive) {
        Activate(w);
    }
    return ok;
}

WINBASEAPI BOOL GetWindowRect(HWND hWnd, LPRECT lpRect)
{
    ZUSER_LOCK;
    WindowPtr w = LookupWithOut(hWnd, lpRect);
    if (!w) {
        return FALSE;
    }
    RECT r = w->rect;
    WindowPtr p = w->parent.lock();
    if (p && p != Desktop()) {
        POINT o = ClientOrigin(*p);
        OffsetRect(&r, o.x, o.y);
    }
    *lpRect = r;
    return TRUE;
}

WINBASEAPI BOOL GetClientRect(HWND hWnd, LPRECT lpRect)
{
    ZUSER_LOCK;
    WindowPtr w = LookupWithOut(hWnd, lpRect);
    if (!w) {
        return FALSE;
    }
    SIZE s = ClientSize(*w);
    *lpRect = RECT{0, 0, s.cx, s.cy};
    return TRUE;
}

WINBASEAPI int MapWindowPoints(HWND hWndFrom, HWND hWndTo, LPPOINT lpPoints, UINT cPoints)
{
    ZUSER_LOCK;
    // The client origin of a window; (0, 0) for none (the screen). False when the window is gone.
    auto originOf = [](HWND h, POINT& origin) {
        WindowPtr w = h ? Lookup(h) : nullptr;
        if (w) {
            origin = ClientOrigin(*w);
        }
        return w || !h;
    };
    POINT from{0, 0}, to{0, 0};
    if (!originOf(hWndFrom, from) || !originOf(hWndTo, to)) {
        return 0;
    }
    const LONG dx = from.x - to.x, dy = from.y - to.y;
    for (UINT i = 0; lpPoints && i < cPoints; ++i) {
        lpPoints[i].x += dx;
        lpPoints[i].y += dy;
    }
    SetLastError(0);
    return MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy));
}

namespace {
// Moves a point by the window's client origin: sign +1 from client to screen, -1 back.
BOOL MoveByClientOrigin(HWND hWnd, LPPOINT lpPoint, int sign)
{
    ZUSER_LOCK;
    WindowPtr w = Lookup(hWnd);
    if (!w || !lpPoint) {
        return FALSE;
    }
    POINT o = ClientOrigin(*w);
    lpPoint->x += sign * o.x;
    lpPoint->y += sign * o.y;
    return TRUE;
}
}  // namespace

WINBASEAPI BOOL ScreenToClient(HWND hWnd, LPPOINT lpPoint) { return MoveByClientOrigin(hWnd, lpPoint, -1); }

WINBASEAPI BOOL ClientToScreen(HWND hWnd, LPPOINT lpPoint) { return MoveByClientOrigin(hWnd, lpPoint, 1); }

WINBASEAPI BOOL AdjustWindowRectEx(LPRECT lpRect, DWORD dwStyle, BOOL, DWORD dwExStyle)
{
    if (!lpRect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    RECT in = NcInsets(dwStyle, dwExStyle);
    lpRect->left -= in.left;
    lpRect->top -= in.top;
    lpRect->right += in.right;
    lpRect->bottom += in.bottom;
    return TRUE;
}

// ---------------------------------------------------------------- rectangles

WINBASEAPI BOOL SetRect(LPRECT lprc, int xLeft, int yTop, int xRight, int yBottom)
{
    if (!lprc) {
        return FALSE;
    }
    *lprc = RECT{xLeft, yTop, xRight, yBottom};
    return TRUE;
}

WINBASEAPI BOOL SetRectEmpty(LPRECT lprc) { return SetRect(lprc, 0, 0, 0, 0); }

WINBASEAPI BOOL CopyRect(LPRECT lprcDst, const RECT* lprcSrc)
{
    if (!lprcDst || !lprcSrc) {
        return FALSE;
    }
    *lprcDst = *lprcSrc;
    return TRUE;
}

WINBASEAPI BOOL InflateRect(LPRECT lprc, int dx, int dy)
{
    if (!lprc) {
        return FALSE;
    }
    lprc->left -= dx;
    lprc->top -= dy;
    lprc->right += dx;
    lprc->bottom += dy;
    return TRUE;
}

WINBASEAPI BOOL OffsetRect(LPRECT lprc, int dx, int dy)
{
    if (!lprc) {
        return FALSE;
    }
    lprc->left += dx;
    lprc->top += dy;
    lprc->right += dx;
    lprc->bottom += dy;
    return TRUE;
}

WINBASEAPI BOOL IsRectEmpty(const RECT* lprc)
{
    return !lprc || lprc->right <= lprc->left || lprc->bottom <= lprc->top;
}

WINBASEAPI BOOL IntersectRect(LPRECT lprcDst, const RECT* a, const RECT* b)
{
    if (!lprcDst || !a || !b) {
        return FALSE;
    }
    RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
           std::min(a->bottom, b->bottom)};
    if (IsRectEmpty(&r)) {
        *lprcDst = RECT{0, 0, 0, 0};
        return FALSE;
    }
    *lprcDst = r;
    return TRUE;
}

WINBASEAPI BOOL UnionRect(LPRECT lprcDst, const RECT* a, const RECT* b)
{
    if (!lprcDst || !a || !b) {
        return FALSE;
    }
    if (IsRectEmpty(a)) {
        *lprcDst = IsRectEmpty(b) ? RECT{0, 0, 0, 0} : *b;
    } else if (IsRectEmpty(b)) {
        *lprcDst = *a;
    } else {
        *lprcDst = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                        std::max(a->bottom, b->bottom)};
    }
    return !IsRectEmpty(lprcDst);
}

WINBASEAPI BOOL EqualRect(const RECT* a, const RECT* b)
{
    return a && b && a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}

WINBASEAPI BOOL PtInRect(const RECT* lprc, POINT pt)
{
    return lprc && pt.x >= lprc->left && pt.x < lprc->right && pt.y >= lprc->top && pt.y < lprc->bottom;
}
