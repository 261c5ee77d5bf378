// The messages every control answers alike: the end of each control procedure's switch, for the
// standard controls of this area and the common controls built on it.
#pragma once

#include "user/user_internal.h"

namespace zplat::user {

// Whether a control keeps the font WM_SETFONT gives it (WM_GETFONT gives it back) or leaves both
// messages to DefWindowProcW.
enum class ControlFont { Kept, Ignored };

// A control procedure, under the user lock: WM_NCCREATE gives the window a new State, which
// setup(w, state, lParam) prepares from the window's style and creation data, then goes to
// DefWindowProcW; every later message goes to handle(w, state*, msg, wp, lp), or to DefWindowProcW
// while the window has no State. Messages to a window that is gone give 0.
template <class State, class Handle, class Setup>
LRESULT ControlProc(HWND h, UINT msg, WPARAM wp, LPARAM lp, Handle&& handle, Setup&& setup)
{
    ZUSER_LOCK;
    WindowPtr w = Lookup(h);
    if (!w) {
        return 0;
    }
    if (msg == WM_NCCREATE) {
        w->control = std::make_unique<State>();
        setup(w, *StateOf<State>(*w), lp);
        return DefWindowProcW(h, msg, wp, lp);
    }
    auto* s = StateOf<State>(*w);
    if (!s) {
        return DefWindowProcW(h, msg, wp, lp);
    }
    return handle(w, s, msg, wp, lp);
}

// ControlProc for a control whose state needs no preparing.
template <class State, class Handle>
LRESULT ControlProc(HWND h, UINT msg, WPARAM wp, LPARAM lp, Handle&& handle)
{
    return ControlProc<State>(h, msg, wp, lp, handle, [](const WindowPtr&, State&, LPARAM) {});
}

// Messages after which a control paints itself again (flags).
enum ControlRepaint : unsigned {
    kRepaintNever = 0,
    kRepaintOnEnable = 1,  // WM_ENABLE, answered 0
    kRepaintOnText = 2,    // WM_SETTEXT, once DefWindowProcW has taken the text
};

// A control's answer to a message its own switch does not take: WM_SETFONT keeps the font and
// redraws when lParam asks, WM_GETFONT gives it back, WM_ERASEBKGND leaves the background to
// WM_PAINT, which draws with `paint(dc)` between BeginPaint and EndPaint, and the messages of
// `repaint` paint the control again; anything else goes to DefWindowProcW.
template <typename PaintFn>
LRESULT ControlDefault(const WindowPtr& w, UINT msg, WPARAM wp, LPARAM lp, PaintFn&& paint,
                       unsigned repaint = kRepaintNever, ControlFont font = ControlFont::Kept)
{
    HWND h = w->handle;
    const bool keepsFont = font == ControlFont::Kept;
    switch (msg) {
    case WM_ENABLE:
        if (!(repaint & kRepaintOnEnable)) {
            break;
        }
        Invalidate(w, nullptr, true, 0);
        return 0;
    case WM_SETTEXT:
        if (repaint & kRepaintOnText) {
            LRESULT r = DefWindowProcW(h, msg, wp, lp);
            Invalidate(w, nullptr, true, 0);
            return r;
        }
        break;
    case WM_SETFONT:
        if (!keepsFont) {
            break;
        }
        w->font = reinterpret_cast<HFONT>(wp);
        if (lp) {
            Invalidate(w, nullptr, true, 0);
        }
        return 0;
    case WM_GETFONT:
        if (!keepsFont) {
            break;
        }
        return reinterpret_cast<LRESULT>(w->font);
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        if (dc) {
            paint(dc);
            EndPaint(h, &ps);
        }
        return 0;
    }
    default:
        break;
    }
    return DefWindowProcW(h, msg, wp, lp);
}

}  // namespace zplat::user
