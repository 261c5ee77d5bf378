// Tool tips (tooltips_class32): a pop-up window that keeps a list of tools (an owner window, an id,
// a rectangle and a text) and shows the text of one of them.
//
// With no mouse moves in the headless window manager a tip is shown only by tracking
// (TTM_TRACKACTIVATE with TTM_TRACKPOSITION); TTF_SUBCLASS tools are registered but their owners
// are not subclassed. Tests read the tools and the settings with ZPlat_ToolTipState/_Tool.
#include <algorithm>

#include "comctl/comctl_internal.h"

namespace zplat::comctl {
namespace {

struct Tool {
    HWND owner = nullptr;
    UINT_PTR id = 0;
    UINT flags = 0;
    RECT rect{};
    HINSTANCE hinst = nullptr;
    std::u16string text;
    bool callback = false;
    LPARAM lParam = 0;
};

struct ToolTipState : ControlState {
    std::vector<Tool> tools;
    bool active = true;
    int maxWidth = -1;
    int initial = 500;
    int autoPop = 5000;
    int reshow = 100;
    bool tracking = false;
    HWND trackOwner = nullptr;
    UINT_PTR trackId = 0;
    POINT trackPos{0, 0};
    COLORREF bk = CLR_DEFAULT;
    COLORREF fg = CLR_DEFAULT;
};

constexpr int kPad = 3;

ToolTipState* StateOfTip(HWND h)
{
    WindowPtr w = Peek(h);
    return w ? StateOf<ToolTipState>(*w) : nullptr;
}

bool ValidInfo(LPARAM lp)
{
    const auto* ti = reinterpret_cast<const TTTOOLINFOW*>(lp);
    return ti && ti->cbSize >= TTTOOLINFOW_V1_SIZE;
}

Tool* Find(ToolTipState& s, const TTTOOLINFOW& ti)
{
    for (Tool& t : s.tools) {
        if (t.owner == ti.hwnd && t.id == ti.uId) {
            return &t;
        }
    }
    return nullptr;
}

// The text a TTTOOLINFOW carries: a text, a string resource of hinst, or the callback marker.
void TakeText(Tool& t, const TTTOOLINFOW& ti)
{
    t.callback = ti.lpszText == LPSTR_TEXTCALLBACKW;
    t.text.clear();
    if (t.callback || !ti.lpszText) {
        return;
    }
    if (IS_INTRESOURCE(ti.lpszText)) {
        WCHAR buf[1024] = {};
        LoadStringW(ti.hinst, static_cast<UINT>(reinterpret_cast<ULONG_PTR>(ti.lpszText)), buf, 1024);
        t.text = buf;
        return;
    }
    t.text = Text(ti.lpszText, 8192);
}

void Fill(const Tool& t, TTTOOLINFOW& ti)
{
    ti.uFlags = t.flags;
    ti.hwnd = t.owner;
    ti.uId = t.id;
    ti.rect = t.rect;
    ti.hinst = t.hinst;
    if (t.callback) {
        ti.lpszText = LPSTR_TEXTCALLBACKW;
    } else if (ti.lpszText && !IS_INTRESOURCE(ti.lpszText) && ti.lpszText != LPSTR_TEXTCALLBACKW) {
        CopyOut(ti.lpszText, 80, t.text);  // the caller's buffer of 80 characters, as documented
    }
    if (ti.cbSize >= TTTOOLINFOW_V2_SIZE) {
        ti.lParam = t.lParam;
    }
}

HFONT TipFont(const Window& w) { return FontOf(w); }

// Sizes and places the window for the tracked tool's text and shows it.
void ShowTracked(const WindowPtr& w, ToolTipState& s)
{
    const Tool* tool = nullptr;
    for (const Tool& t : s.tools) {
        if (t.owner == s.trackOwner && t.id == s.trackId) {
            tool = &t;
        }
    }
    if (!s.tracking || !s.active || !tool) {
        if (w->style & WS_VISIBLE) {
            ShowWindow(w->handle, SW_HIDE);
        }
        return;
    }
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, TipFont(*w));
    // The text's own size; a text wider than the maximum width is broken into lines of that width.
    const auto* text = reinterpret_cast<LPCWSTR>(tool->text.c_str());
    const int len = static_cast<int>(tool->text.size());
    RECT r{0, 0, 4000, 0};
    DrawTextW(dc, text, len, &r, DT_CALCRECT | DT_NOPREFIX);
    if (s.maxWidth > 0 && r.right - r.left > s.maxWidth) {
        r = RECT{0, 0, s.maxWidth, 0};
        DrawTextW(dc, text, len, &r, DT_CALCRECT | DT_NOPREFIX | DT_WORDBREAK);
    }
    SelectObject(dc, old);
    DeleteDC(dc);
    const int width = (r.right - r.left) + 2 * kPad + 2;
    const int height = std::max<int>(r.bottom - r.top, 1) + 2 * kPad + 2;
    int x = s.trackPos.x;
    int y = s.trackPos.y;
    if (!(tool->flags & TTF_ABSOLUTE)) {
        y += 16;  // below the point, as beside a cursor
    }
    PositionWindow(w, HWND_TOP, x, y, width, height, SWP_NOACTIVATE);
    if (!(w->style & WS_VISIBLE)) {
        ShowWindow(w->handle, SW_SHOWNOACTIVATE);
    }
    Invalidate(w, nullptr, true, 0);
}

void Paint(const WindowPtr& w, const ToolTipState& s, HDC dc)
{
    SIZE cs = ClientSize(*w);
    RECT all{0, 0, cs.cx, cs.cy};
    FillSolid(dc, all, s.bk == CLR_DEFAULT ? SysColor(COLOR_INFOBK) : s.bk);
    FrameSolid(dc, all, SysColor(COLOR_WINDOWFRAME));
    for (const Tool& t : s.tools) {
        if (s.tracking && t.owner == s.trackOwner && t.id == s.trackId) {
            RECT r{kPad + 1, kPad + 1, cs.cx - kPad - 1, cs.cy - kPad - 1};
            DrawLabel(dc, TipFont(*w), t.text, r, DT_NOPREFIX | (s.maxWidth > 0 ? DT_WORDBREAK : 0),
                      s.fg == CLR_DEFAULT ? SysColor(COLOR_INFOTEXT) : s.fg);
            break;
        }
    }
}

}  // namespace

namespace {

LRESULT ToolTipMessage(const WindowPtr& w, ToolTipState* s, UINT msg, WPARAM wp, LPARAM lp)
{
    HWND h = w->handle;
    switch (msg) {
    case TTM_ADDTOOLW: {
        if (!ValidInfo(lp)) {
            return FALSE;
        }
        const auto& ti = *reinterpret_cast<const TTTOOLINFOW*>(lp);
        Tool t;
        t.owner = ti.hwnd;
        t.id = ti.uId;
        t.flags = ti.uFlags;
        t.rect = ti.rect;
        t.hinst = ti.hinst;
        t.lParam = ti.cbSize >= TTTOOLINFOW_V2_SIZE ? ti.lParam : 0;
        if ((t.flags & TTF_IDISHWND) && IsWindow(reinterpret_cast<HWND>(t.id))) {
            GetClientRect(reinterpret_cast<HWND>(t.id), &t.rect);
        }
        TakeText(t, ti);
        s->tools.push_back(std::move(t));
        return TRUE;
    }
    case TTM_DELTOOLW: {
        if (!ValidInfo(lp)) {
            return 0;
        }
        const auto& ti = *reinterpret_cast<const TTTOOLINFOW*>(lp);
        auto it = std::find_if(s->tools.begin(), s->tools.end(),
                               [&](const Tool& t) { return t.owner == ti.hwnd && t.id == ti.uId; });
        if (it != s->tools.end()) {
            if (s->tracking && it->owner == s->trackOwner && it->id == s->trackId) {
                s->tracking = false;
            }
            s->tools.erase(it);
            ShowTracked(w, *s);
        }
        return 0;
    }
    case TTM_NEWTOOLRECTW: {
        if (!ValidInfo(lp)) {
            return 0;
        }
        const auto& ti = *reinterpret_cast<const TTTOOLINFOW*>(lp);
        if (Tool* t = Find(*s, ti)) {
            t->rect = ti.rect;
        }
        return 0;
    }
    case TTM_GETTOOLINFOW: {
        if (!ValidInfo(lp)) {
            return FALSE;
        }
        auto& ti = *reinterpret_cast<TTTOOLINFOW*>(lp);
        Tool* t = Find(*s, ti);
        if (!t) {
            return FALSE;
        }
        Fill(*t, ti);
        return TRUE;
    }
    case TTM_SETTOOLINFOW: {
        if (!ValidInfo(lp)) {
            return 0;
        }
        const auto& ti = *reinterpret_cast<const TTTOOLINFOW*>(lp);
        if (Tool* t = Find(*s, ti)) {
            t->flags = ti.uFlags;
            t->rect = ti.rect;
            t->hinst = ti.hinst;
            if (ti.cbSize >= TTTOOLINFOW_V2_SIZE) {
                t->lParam = ti.lParam;
            }
            TakeText(*t, ti);
            ShowTracked(w, *s);
        }
        return 0;
    }
    case TTM_UPDATETIPTEXTW: {
        if (!ValidInfo(lp)) {
            return 0;
        }
        const auto& ti = *reinterpret_cast<const TTTOOLINFOW*>(lp);
        if (Tool* t = Find(*s, ti)) {
            t->hinst = ti.hinst;
            TakeText(*t, ti);
            ShowTracked(w, *s);
        }
        return 0;
    }
    case TTM_GETTEXTW: {
        if (!ValidInfo(lp)) {
            return 0;
        }
        auto& ti = *reinterpret_cast<TTTOOLINFOW*>(lp);
        Tool* t = Find(*s, ti);
        if (t && ti.lpszText && !IS_INTRESOURCE(ti.lpszText) && ti.lpszText != LPSTR_TEXTCALLBACKW) {
            CopyOut(ti.lpszText, wp ? static_cast<int>(std::min<WPARAM>(wp, 0x7FFFFFFF)) : 80, t->text);
        }
        return 0;
    }
    case TTM_GETTOOLCOUNT:
        return static_cast<LRESULT>(s->tools.size());
    case TTM_ENUMTOOLSW: {
        if (!ValidInfo(lp) || wp >= s->tools.size()) {
            return FALSE;
        }
        Fill(s->tools[wp], *reinterpret_cast<TTTOOLINFOW*>(lp));
        return TRUE;
    }
    case TTM_ACTIVATE:
        s->active = wp != 0;
        ShowTracked(w, *s);
        return 0;
    case TTM_SETDELAYTIME: {
        const int ms = static_cast<SHORT>(LOWORD(lp));
        switch (wp) {
        case TTDT_AUTOMATIC: {
            const int base = ms < 0 ? 500 : ms;
            s->initial = base;
            s->autoPop = base * 10;
            s->reshow = base / 5;
            break;
        }
        case TTDT_INITIAL:
            s->initial = ms < 0 ? 500 : ms;
            break;
        case TTDT_AUTOPOP:
            s->autoPop = ms < 0 ? 5000 : static_cast<int>(static_cast<WORD>(LOWORD(lp)));
            break;
        case TTDT_RESHOW:
            s->reshow = ms < 0 ? 100 : ms;
            break;
        default:
            break;
        }
        return 0;
    }
    case TTM_GETDELAYTIME:
        switch (wp) {
        case TTDT_INITIAL:
        case TTDT_AUTOMATIC:
            return s->initial;
        case TTDT_AUTOPOP:
            return s->autoPop;
        case TTDT_RESHOW:
            return s->reshow;
        default:
            return -1;
        }
    case TTM_SETMAXTIPWIDTH: {
        const int old = s->maxWidth;
        s->maxWidth = static_cast<int>(lp);
        ShowTracked(w, *s);
        return old;
    }
    case TTM_GETMAXTIPWIDTH:
        return s->maxWidth;
    case TTM_TRACKACTIVATE:
        if (wp) {
            if (!ValidInfo(lp)) {
                return 0;
            }
            const auto& ti = *reinterpret_cast<const TTTOOLINFOW*>(lp);
            if (!Find(*s, ti)) {
                return 0;
            }
            s->tracking = true;
            s->trackOwner = ti.hwnd;
            s->trackId = ti.uId;
        } else {
            s->tracking = false;
        }
        ShowTracked(w, *s);
        return 0;
    case TTM_TRACKPOSITION:
        s->trackPos = POINT{static_cast<SHORT>(LOWORD(lp)), static_cast<SHORT>(HIWORD(lp))};
        if (s->tracking) {
            ShowTracked(w, *s);
        }
        return 0;
    case TTM_POP:
        if (w->style & WS_VISIBLE) {
            ShowWindow(h, SW_HIDE);
        }
        return 0;
    case TTM_UPDATE:
        ShowTracked(w, *s);
        return 0;
    case TTM_SETTIPBKCOLOR:
        s->bk = static_cast<COLORREF>(wp);
        Invalidate(w, nullptr, true, 0);
        return 0;
    case TTM_SETTIPTEXTCOLOR:
        s->fg = static_cast<COLORREF>(wp);
        Invalidate(w, nullptr, true, 0);
        return 0;
    case TTM_GETTIPBKCOLOR:
        return s->bk == CLR_DEFAULT ? SysColor(COLOR_INFOBK) : s->bk;
    case TTM_GETTIPTEXTCOLOR:
        return s->fg == CLR_DEFAULT ? SysColor(COLOR_INFOTEXT) : s->fg;
    case TTM_RELAYEVENT:
        return 0;
    case WM_NCHITTEST:
        return HTTRANSPARENT;
    default:
        return ControlDefault(
            w, msg, wp, lp, [&](HDC dc) { Paint(w, *s, dc); }, kRepaintNever, ControlFont::Ignored);
    }
}

}  // namespace

LRESULT CALLBACK ToolTipProc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    return ControlProc<ToolTipState>(h, msg, wp, lp, ToolTipMessage, [](const WindowPtr& w, ToolTipState&, LPARAM) {
        w->exStyle |= WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE;
    });
}

HWND CreateToolTipFor(HWND owner)
{
    return CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                           CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr, nullptr, nullptr);
}

}  // namespace zplat::comctl

using namespace zplat::comctl;

WINBASEAPI BOOL ZPlat_ToolTipState(HWND tooltip, ZPLAT_TOOLTIP_STATE* out)
{
    ZUSER_LOCK;
    ToolTipState* s = StateOfTip(tooltip);
    if (!s || !out) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *out = ZPLAT_TOOLTIP_STATE{};
    out->active = s->active;
    out->toolCount = static_cast<int>(s->tools.size());
    out->maxTipWidth = s->maxWidth;
    out->delayInitial = s->initial;
    out->delayAutoPop = s->autoPop;
    out->delayReshow = s->reshow;
    out->tracking = s->tracking;
    out->trackedOwner = s->tracking ? s->trackOwner : nullptr;
    out->trackedId = s->tracking ? s->trackId : 0;
    out->trackPosition = s->trackPos;
    out->shown = IsWindowVisible(tooltip);
    return TRUE;
}

WINBASEAPI BOOL ZPlat_ToolTipTool(HWND tooltip, int index, ZPLAT_TOOLTIP_TOOL* out)
{
    ZUSER_LOCK;
    ToolTipState* s = StateOfTip(tooltip);
    if (!s || !out || index < 0 || static_cast<size_t>(index) >= s->tools.size()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const Tool& t = s->tools[static_cast<size_t>(index)];
    *out = ZPLAT_TOOLTIP_TOOL{};
    out->owner = t.owner;
    out->id = t.id;
    out->flags = t.flags;
    out->rect = t.rect;
    out->callbackText = t.callback;
    CopyText(out->text, std::size(out->text), t.text);
    return TRUE;
}
