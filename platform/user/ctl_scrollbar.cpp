// The SCROLLBAR control, as far as dialog templates need it: a range, a position, and a plain
// picture. Clicks send WM_HSCROLL or WM_VSCROLL with SB_LINEUP or SB_LINEDOWN to the parent.
#include <algorithm>

#include "user/controls.h"
#include "user/draw_helpers.h"

namespace zplat::user {
namespace {

// Keeps a range and a position, draws a thumb from them, and reports clicks to the parent.
// ScrollBarProc passes messages to ScrollBarMessage, and Paint reads the state without changing
// it. A click does not move the position: the parent has to answer with SBM_SETPOS.
struct ScrollState : ControlState {
    int minPos = 0;
    int maxPos = 100;
    int pos = 0;
};

void Paint(const Window& w, const ScrollState& s, HDC dc)
{
    const bool vertical = (w.style & SBS_VERT) != 0;
    SIZE cs = ClientSize(w);
    RECT r{0, 0, cs.cx, cs.cy};
    FillRect(dc, &r, ControlColor(w, dc, WM_CTLCOLORSCROLLBAR));
    // At least 1, so an empty range does not divide by zero.
    const int span = std::max(1, s.maxPos - s.minPos);
    const int length = vertical ? cs.cy : cs.cx;
    const int thumb = std::max(8, length / 8);
    // The thumb travels the length minus its own size: 200 pixels give a thumb of 25, and position
    // 50 of 0 to 100 puts it at 175 * 50 / 100 = 87.
    const int at = (length - thumb) * (s.pos - s.minPos) / span;
    RECT t = vertical ? RECT{0, at, cs.cx, at + thumb} : RECT{at, 0, at + thumb, cs.cy};
    FillSolid(dc, t, SysColor(COLOR_3DFACE));
    DrawEdge3D(dc, t, Edge::Raised);
}

}  // namespace

namespace {

LRESULT ScrollBarMessage(const WindowPtr& w, ScrollState* s, UINT msg, WPARAM wp, LPARAM lp)
{
    HWND h = w->handle;
    const bool vertical = (w->style & SBS_VERT) != 0;
    switch (msg) {
    case SBM_SETPOS: {
        int old = s->pos;
        // std::clamp needs a lower bound no greater than the upper one; the max ensures that, and
        // a reversed range gives minPos.
        s->pos = std::clamp(static_cast<int>(wp), s->minPos, std::max(s->minPos, s->maxPos));
        if (lp) {
            Invalidate(w, nullptr, true, 0);
        }
        return old;
    }
    case SBM_GETPOS:
        return s->pos;
    case SBM_SETRANGE:
        s->minPos = static_cast<int>(wp);
        s->maxPos = static_cast<int>(lp);
        // The old position may lie outside the new range and is pulled in.
        s->pos = std::clamp(s->pos, s->minPos, std::max(s->minPos, s->maxPos));
        Invalidate(w, nullptr, true, 0);
        return s->pos;
    case SBM_GETRANGE:
        if (wp) {
            *reinterpret_cast<int*>(wp) = s->minPos;
        }
        if (lp) {
            *reinterpret_cast<int*>(lp) = s->maxPos;
        }
        return 0;
    case WM_LBUTTONDOWN: {
        SIZE cs = ClientSize(*w);
        const int at = vertical ? static_cast<SHORT>(HIWORD(lp)) : static_cast<SHORT>(LOWORD(lp));
        const int mid = (vertical ? cs.cy : cs.cx) / 2;
        WindowPtr p = w->parent.lock();
        // A bar without a parent, or directly on the desktop, has nobody to tell.
        if (p && p != Desktop()) {
            // The bar's halves act as its two arrows; a click exactly in the middle counts as
            // down. The handle tells the parent which bar was clicked.
            Send(p, vertical ? WM_VSCROLL : WM_HSCROLL, at < mid ? SB_LINEUP : SB_LINEDOWN,
                 reinterpret_cast<LPARAM>(h));
        }
        return 0;
    }
    default:
        return ControlDefault(
            w, msg, wp, lp, [&](HDC dc) { Paint(*w, *s, dc); }, kRepaintNever, ControlFont::Ignored);
    }
}

}  // namespace

LRESULT CALLBACK ScrollBarProc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    return ControlProc<ScrollState>(h, msg, wp, lp, ScrollBarMessage);
}

}  // namespace zplat::user
