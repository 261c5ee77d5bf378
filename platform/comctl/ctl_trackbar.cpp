// The trackbar (msctls_trackbar32) and the progress bar (msctls_progress32).
//
// Trackbar: TBM_SETPOS and the range messages move the thumb without notifications. The user's
// keys (arrows: a line, Page Up/Down: a page, Home/End: the ends) and clicks in the channel (a
// page toward the click) move it and send WM_HSCROLL (WM_VSCROLL with TBS_VERT) with the TB_*
// code to the parent, TB_THUMBPOSITION when a click on the thumb is released, and TB_ENDTRACK
// when the key or button goes up. A move that would not change the position sends nothing.
#include <algorithm>

#include "comctl/comctl_internal.h"

namespace zplat::comctl {
namespace {

// Runs two range controls, each from a state struct that its message function changes and its
// paint function reads. Place turns a trackbar position into a client coordinate; the thumb, the
// tic marks and the click test share it, so what is drawn and what is hit agree. User input goes
// through Move, which clamps, stores, invalidates and then has Scroll tell the parent, while the
// position and range setters store and invalidate without Scroll. The parent's handler may destroy
// the control during that send, so a handler that sends twice checks w->alive in between.
struct TrackState : ControlState {
    int min = 0;
    int max = 100;
    int pos = 0;
    int line = 1;
    int page = 20;
    int freq = 1;
    std::vector<int> tics;
    bool focused = false;
    bool onThumb = false;  // a press on the thumb, to be released
    bool pressed = false;  // any press, to be released
};

constexpr int kThumbLong = 11;   // along the channel
constexpr int kThumbShort = 20;  // across it
constexpr int kMargin = 8;

bool Vertical(const Window& w) { return (w.style & TBS_VERT) != 0; }

// The channel is a strip 4 pixels thick through the middle of the client area, kMargin short of
// both ends. A client area of 200 x 30 gives {8, 13, 192, 17}. The max keeps the far end from
// falling before the near one: at a width of 10 both are 8 and the channel has no length.
RECT Channel(const Window& w)
{
    SIZE cs = ClientSize(w);
    if (Vertical(w)) {
        const int x = cs.cx / 2;
        return RECT{x - 2, kMargin, x + 2, std::max(kMargin, cs.cy - kMargin)};
    }
    const int y = cs.cy / 2;
    return RECT{kMargin, y - 2, std::max(kMargin, cs.cx - kMargin), y + 2};
}

// Where a position lies along the channel (client coordinate).
int Place(const Window& w, const TrackState& s, int pos)
{
    RECT c = Channel(w);
    const int from = Vertical(w) ? c.top : c.left;
    const int len = Vertical(w) ? c.bottom - c.top : c.right - c.left;
    // An empty range (min equal to max) counts as 1, which avoids a division by zero; the position
    // then lies at the start of the channel.
    const int range = std::max(1, s.max - s.min);
    // The product is formed in 64 bits because a wide range times the pixel length can exceed an
    // int. With a channel from 8 to 192 and a range of 0 to 100, position 50 gives 8 + 50 * 184 /
    // 100 = 100.
    return from + static_cast<int>(static_cast<long long>(pos - s.min) * len / range);
}

// The thumb is centred on the coordinate from Place. kThumbLong is odd, so the + 1 on the far side
// makes up for the halving: at 100 the thumb spans 95 to 106, which is 11 pixels with 100 in the
// middle.
RECT Thumb(const Window& w, const TrackState& s)
{
    SIZE cs = ClientSize(w);
    const int at = Place(w, s, s.pos);
    if (Vertical(w)) {
        const int x = cs.cx / 2;
        return RECT{x - kThumbShort / 2, at - kThumbLong / 2, x + kThumbShort / 2, at + kThumbLong / 2 + 1};
    }
    const int y = cs.cy / 2;
    return RECT{at - kThumbLong / 2, y - kThumbShort / 2, at + kThumbLong / 2 + 1, y + kThumbShort / 2};
}

// Sends straight to the parent, so the parent's handler has run by the time this returns. A
// trackbar without a parent, or directly on the desktop, has nobody to tell.
void Scroll(const WindowPtr& w, const TrackState& s, WORD code)
{
    WindowPtr p = w->parent.lock();
    if (!p || p == Desktop()) {
        return;
    }
    // Just the two thumb codes carry the position, cut to 16 bits; for the other codes the high
    // word is 0 and the parent has to ask with TBM_GETPOS.
    const WORD high = (code == TB_THUMBPOSITION || code == TB_THUMBTRACK) ? static_cast<WORD>(s.pos) : 0;
    Send(p, Vertical(*w) ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, high), reinterpret_cast<LPARAM>(w->handle));
}

// Moves to `to` (clamped) and notifies `code`; nothing when the position stays.
void Move(const WindowPtr& w, TrackState& s, int to, WORD code)
{
    to = std::clamp(to, s.min, s.max);
    if (to == s.pos) {
        return;
    }
    // The new position is stored before the parent hears of it, so a TBM_GETPOS from its handler
    // gets the new value. Scroll comes last because that handler may destroy the control, and the
    // state is not touched afterwards.
    s.pos = to;
    Invalidate(w, nullptr, true, 0);
    Scroll(w, s, code);
}

// Counts the tics as the style defines them. With TBS_AUTOTICKS, a range of 0 to 10 and a
// frequency of 5 give 10 / 5 + 1 = 3. Otherwise the count is that of the stored tics plus 2 for
// the ends, which are not in the list.
int NumTics(const Window& w, const TrackState& s)
{
    if (w.style & TBS_NOTICKS) {
        return 0;
    }
    if (w.style & TBS_AUTOTICKS) {
        return (s.max - s.min) / std::max(1, s.freq) + 1;
    }
    return static_cast<int>(s.tics.size()) + 2;
}

void Paint(const WindowPtr& w, const TrackState& s, HDC dc)
{
    SIZE cs = ClientSize(*w);
    RECT all{0, 0, cs.cx, cs.cy};
    HBRUSH back = ControlColor(*w, dc, WM_CTLCOLORSTATIC);
    FillRect(dc, &all, back);
    RECT c = Channel(*w);
    RECT e = c;
    DrawEdge3D(dc, e, Edge::Sunken);
    if (!(w->style & TBS_NOTICKS)) {
        HPEN pen = CreatePen(PS_SOLID, 1, SysColor(COLOR_BTNTEXT));
        HGDIOBJ old = SelectObject(dc, pen);
        // A tic is 3 pixels long and starts half a thumb's width beyond the channel, so the thumb
        // does not cover it. It is drawn below a horizontal channel and to the right of a vertical
        // one.
        auto tic = [&](int pos) {
            const int at = Place(*w, s, pos);
            if (Vertical(*w)) {
                MoveToEx(dc, c.right + kThumbShort / 2, at, nullptr);
                LineTo(dc, c.right + kThumbShort / 2 + 3, at);
            } else {
                MoveToEx(dc, at, c.bottom + kThumbShort / 2, nullptr);
                LineTo(dc, at, c.bottom + kThumbShort / 2 + 3);
            }
        };
        if (w->style & TBS_AUTOTICKS) {
            for (int p = s.min; p <= s.max; p += std::max(1, s.freq)) {
                tic(p);
            }
        } else {
            for (int p : s.tics) {
                tic(p);
            }
        }
        // The ends are drawn in both modes: they are not in the stored list, and the automatic
        // steps may miss the last one. A range of 0 to 10 with a frequency of 4 steps through 0, 4
        // and 8, and 10 comes from here.
        tic(s.min);
        tic(s.max);
        // The pen has to be out of the device context before it is deleted, as GDI does not delete
        // an object that is still selected.
        SelectObject(dc, old);
        DeleteObject(pen);
    }
    if (!(w->style & TBS_NOTHUMB)) {
        RECT t = Thumb(*w, s);
        FillSolid(dc, t, SysColor(COLOR_BTNFACE));
        RECT te = t;
        DrawEdge3D(dc, te, Edge::Raised);
    }
    if (s.focused) {
        DrawFocusRect(dc, &all);
    }
}

struct ProgressState : ControlState {
    int min = 0;
    int max = 100;
    int pos = 0;
    int step = 10;
    // CLR_DEFAULT stands for the system colour, which PaintProgress looks up at each paint, so a
    // bar without its own colour follows a change of the system colours.
    COLORREF bar = CLR_DEFAULT;
    COLORREF bk = CLR_DEFAULT;
};

void PaintProgress(const WindowPtr& w, const ProgressState& s, HDC dc)
{
    SIZE cs = ClientSize(*w);
    RECT all{0, 0, cs.cx, cs.cy};
    FillSolid(dc, all, s.bk == CLR_DEFAULT ? SysColor(COLOR_BTNFACE) : s.bk);
    RECT e = all;
    DrawEdge3D(dc, e, Edge::Sunken);
    const int range = std::max(1, s.max - s.min);
    const int done = std::clamp(s.pos, s.min, s.max) - s.min;
    // The filled part is measured inside e as DrawEdge3D leaves it. It grows from the left, or
    // from the bottom with PBS_VERTICAL. If e is 200 wide, position 25 of 0 to 100 fills 200 * 25
    // / 100 = 50 pixels; at the minimum the rectangle is empty and nothing is filled.
    RECT bar = e;
    if (w->style & PBS_VERTICAL) {
        bar.top = e.bottom - static_cast<int>(static_cast<long long>(e.bottom - e.top) * done / range);
    } else {
        bar.right = e.left + static_cast<int>(static_cast<long long>(e.right - e.left) * done / range);
    }
    if (!IsRectEmpty(&bar)) {
        FillSolid(dc, bar, s.bar == CLR_DEFAULT ? SysColor(COLOR_HIGHLIGHT) : s.bar);
    }
}

}  // namespace

namespace {

LRESULT TrackBarMessage(const WindowPtr& w, TrackState* s, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case TBM_GETPOS:
        return s->pos;
    case TBM_SETPOS:
        s->pos = std::clamp(static_cast<int>(lp), s->min, s->max);
        Invalidate(w, nullptr, true, 0);
        return 0;
    case TBM_GETRANGEMIN:
        return s->min;
    case TBM_GETRANGEMAX:
        return s->max;
    case TBM_SETRANGE:
        // Both ends arrive as signed 16-bit words, so the cast through SHORT is what keeps
        // negative ends: 0xFFF6 becomes -10 and not 65526. A maximum below the minimum is raised
        // to it, which std::clamp needs on the next line.
        s->min = static_cast<SHORT>(LOWORD(lp));
        s->max = std::max(s->min, static_cast<int>(static_cast<SHORT>(HIWORD(lp))));
        s->pos = std::clamp(s->pos, s->min, s->max);
        // A new range resets the page to a fifth of its length, replacing a size set earlier: 0 to
        // 50 gives 10, and 0 to 3 gives the least value, 1. The messages that set one end alone
        // leave the page as it is.
        s->page = std::max(1, (s->max - s->min) / 5);
        Invalidate(w, nullptr, true, 0);
        return 0;
    case TBM_SETRANGEMIN:
        // An end cannot pass the other one: with a range of 0 to 100, a new minimum of 150 becomes
        // 100. The position is clamped again because it may now lie outside.
        s->min = std::min(static_cast<int>(lp), s->max);
        s->pos = std::clamp(s->pos, s->min, s->max);
        Invalidate(w, nullptr, true, 0);
        return 0;
    case TBM_SETRANGEMAX:
        s->max = std::max(static_cast<int>(lp), s->min);
        s->pos = std::clamp(s->pos, s->min, s->max);
        Invalidate(w, nullptr, true, 0);
        return 0;
    case TBM_SETTICFREQ:
        s->freq = std::max(1, static_cast<int>(wp));
        Invalidate(w, nullptr, true, 0);
        return 0;
    case TBM_SETTIC:
        // The ends are refused because they count as tics already; storing them would make NumTics
        // count them twice.
        if (static_cast<int>(lp) <= s->min || static_cast<int>(lp) >= s->max) {
            return FALSE;
        }
        s->tics.push_back(static_cast<int>(lp));
        std::sort(s->tics.begin(), s->tics.end());
        Invalidate(w, nullptr, true, 0);
        return TRUE;
    case TBM_GETTIC:
        return static_cast<int>(wp) >= 0 && wp < s->tics.size() ? s->tics[wp] : -1;
    case TBM_CLEARTICS:
        s->tics.clear();
        Invalidate(w, nullptr, true, 0);
        return 0;
    case TBM_GETNUMTICS:
        return NumTics(*w, *s);
    case TBM_SETPAGESIZE: {
        const int old = s->page;
        s->page = static_cast<int>(lp);
        return old;
    }
    case TBM_GETPAGESIZE:
        return s->page;
    case TBM_SETLINESIZE: {
        const int old = s->line;
        s->line = static_cast<int>(lp);
        return old;
    }
    case TBM_GETLINESIZE:
        return s->line;
    case TBM_GETTHUMBRECT:
        if (lp) {
            *reinterpret_cast<RECT*>(lp) = Thumb(*w, *s);
        }
        return 0;
    case TBM_GETCHANNELRECT:
        if (lp) {
            *reinterpret_cast<RECT*>(lp) = Channel(*w);
        }
        return 0;
    case WM_GETDLGCODE:
        // Without this answer a dialog would use the arrow keys to move the focus between
        // controls, and they would not reach WM_KEYDOWN below.
        return DLGC_WANTARROWS;
    case WM_KEYDOWN:
        switch (wp) {
        case VK_LEFT:
        case VK_UP:
            Move(w, *s, s->pos - s->line, TB_LINEUP);
            break;
        case VK_RIGHT:
        case VK_DOWN:
            Move(w, *s, s->pos + s->line, TB_LINEDOWN);
            break;
        case VK_PRIOR:
            Move(w, *s, s->pos - s->page, TB_PAGEUP);
            break;
        case VK_NEXT:
            Move(w, *s, s->pos + s->page, TB_PAGEDOWN);
            break;
        case VK_HOME:
            Move(w, *s, s->min, TB_TOP);
            break;
        case VK_END:
            Move(w, *s, s->max, TB_BOTTOM);
            break;
        default:
            break;
        }
        return 0;
    case WM_KEYUP:
        switch (wp) {
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN:
        case VK_PRIOR:
        case VK_NEXT:
        case VK_HOME:
        case VK_END:
            // Sent on release even when the key press sent nothing because the thumb was already
            // at its end.
            Scroll(w, *s, TB_ENDTRACK);
            break;
        default:
            break;
        }
        return 0;
    case WM_LBUTTONDOWN: {
        SetFocusTo(w);
        // Moving the focus runs other windows' handlers, which may destroy this control; the press
        // is then dropped before the state is touched.
        if (!w->alive) {
            return 0;
        }
        POINT pt{static_cast<SHORT>(LOWORD(lp)), static_cast<SHORT>(HIWORD(lp))};
        RECT t = Thumb(*w, *s);
        s->pressed = true;
        s->onThumb = PtInRect(&t, pt) != FALSE;
        if (!s->onThumb) {
            // Only the coordinate along the channel decides the direction, so a click beside the
            // channel pages as well.
            const int at = Vertical(*w) ? pt.y : pt.x;
            if (at < Place(*w, *s, s->pos)) {
                Move(w, *s, s->pos - s->page, TB_PAGEUP);
            } else {
                Move(w, *s, s->pos + s->page, TB_PAGEDOWN);
            }
        }
        return 0;
    }
    case WM_LBUTTONUP:
        if (s->pressed) {
            // The flags are cleared before the sends, as the first handler may destroy the control
            // or cause more mouse messages; TB_ENDTRACK follows only if the control is still
            // alive.
            s->pressed = false;
            if (s->onThumb) {
                s->onThumb = false;
                Scroll(w, *s, TB_THUMBPOSITION);
            }
            if (w->alive) {
                Scroll(w, *s, TB_ENDTRACK);
            }
        }
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        s->focused = msg == WM_SETFOCUS;
        Invalidate(w, nullptr, true, 0);
        return 0;
    default:
        return ControlDefault(
            w, msg, wp, lp, [&](HDC dc) { Paint(w, *s, dc); }, kRepaintOnEnable, ControlFont::Ignored);
    }
}

}  // namespace

LRESULT CALLBACK TrackBarProc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    return ControlProc<TrackState>(h, msg, wp, lp, TrackBarMessage);
}

namespace {

LRESULT ProgressMessage(const WindowPtr& w, ProgressState* s, UINT msg, WPARAM wp, LPARAM lp)
{
    // Shared by the messages that change the position or the range. It returns the position from
    // before the move, which is the result that PBM_SETPOS, PBM_DELTAPOS and PBM_STEPIT hand back.
    auto moveTo = [&](int to) {
        const int old = s->pos;
        s->pos = ClampBetween(to, s->min, s->max);
        Invalidate(w, nullptr, true, 0);
        return old;
    };
    switch (msg) {
    case PBM_SETRANGE: {
        const LRESULT old = MAKELONG(static_cast<WORD>(s->min), static_cast<WORD>(s->max));
        // These words are taken as unsigned, 0 to 65535, unlike those of TBM_SETRANGE; negative
        // ends need PBM_SETRANGE32. The old range is packed before it is overwritten, with 16 bits
        // for each end.
        s->min = LOWORD(lp);
        s->max = HIWORD(lp);
        moveTo(s->pos);
        return old;
    }
    case PBM_SETRANGE32: {
        const LRESULT old = MAKELONG(static_cast<WORD>(s->min), static_cast<WORD>(s->max));
        s->min = static_cast<int>(wp);
        s->max = static_cast<int>(lp);
        moveTo(s->pos);
        return old;
    }
    case PBM_GETRANGE:
        if (lp) {
            auto* r = reinterpret_cast<PBRANGE*>(lp);
            r->iLow = s->min;
            r->iHigh = s->max;
        }
        // The result is one end, chosen by wParam, while the structure, if given, receives both.
        return wp ? s->min : s->max;
    case PBM_SETPOS:
        return moveTo(static_cast<int>(wp));
    case PBM_DELTAPOS:
        return moveTo(s->pos + static_cast<int>(wp));
    case PBM_SETSTEP: {
        const int old = s->step;
        s->step = static_cast<int>(wp);
        return old;
    }
    case PBM_STEPIT: {
        int to = s->pos + s->step;
        if (to > s->max) {
            // What goes beyond the maximum is counted on from the minimum: in a range of 0 to 100,
            // a step of 10 from 95 makes 105 and lands on 5. Landing exactly on the maximum does
            // not wrap.
            to = s->min + (to - s->max);  // wraps round, as the control does
        }
        return moveTo(to);
    }
    case PBM_GETPOS:
        return s->pos;
    case PBM_SETBARCOLOR: {
        const COLORREF old = s->bar;
        s->bar = static_cast<COLORREF>(lp);
        Invalidate(w, nullptr, true, 0);
        return old;
    }
    case PBM_SETBKCOLOR: {
        const COLORREF old = s->bk;
        s->bk = static_cast<COLORREF>(lp);
        Invalidate(w, nullptr, true, 0);
        return old;
    }
    default:
        return ControlDefault(
            w, msg, wp, lp, [&](HDC dc) { PaintProgress(w, *s, dc); }, kRepaintNever, ControlFont::Ignored);
    }
}

}  // namespace

LRESULT CALLBACK ProgressProc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    return ControlProc<ProgressState>(h, msg, wp, lp, ProgressMessage);
}

}  // namespace zplat::comctl
