// Tool tips (tooltips_class32): a pop-up window that keeps a list of tools (an owner window, an id,
// a rectangle and a text) and shows the text of one of them.
//
// A tip shows by tracking (TTM_TRACKACTIVATE with TTM_TRACKPOSITION) or when the mouse rests on
// a tool: the mouse messages of a tool's window reach the tip through TTM_RELAYEVENT, sent by
// the owner or, for TTF_SUBCLASS tools, by the tip's own subclass of that window. After the
// initial delay the tip asks for a callback text (TTN_GETDISPINFOW to the tool's window), sends
// TTN_SHOW and shows below the cursor; it hides (TTN_POP) when the mouse leaves the tool, on a
// button press, or after the auto-pop delay. Tests read the tools and the settings with
// ZPlat_ToolTipState/_Tool.
#include <algorithm>
#include <map>

#include "comctl/comctl_internal.h"

namespace zplat::comctl {
namespace {

// The pair of owner and id is a tool's key throughout: messages, the tracked tool and the hovered
// tool name a tool by it, not by a pointer into the list.
struct Tool {
    HWND owner = nullptr;
    UINT_PTR id = 0;
    UINT flags = 0;
    // In client coordinates of the owner. Hit tests ignore it for TTF_IDISHWND tools, where the
    // whole window named by id counts.
    RECT rect{};
    HINSTANCE hinst = nullptr;
    std::u16string text;
    // While this is set text is empty, and ShowHover asks the owner for the text each time the tip
    // is about to show.
    bool callback = false;
    LPARAM lParam = 0;
};

struct ToolTipState : ControlState {
    std::vector<Tool> tools;
    bool active = true;
    // Zero or less means no limit: the text is broken only at its own line ends. A positive value
    // also turns on word wrapping in ShowText and Paint.
    int maxWidth = -1;
    int initial = 500;
    int autoPop = 5000;
    int reshow = 100;
    bool tracking = false;
    // Kept as a key because adding or deleting tools can move the list's elements. They keep their
    // old values when tracking ends, so read them only while tracking is true.
    HWND trackOwner = nullptr;
    UINT_PTR trackId = 0;
    POINT trackPos{0, 0};
    COLORREF bk = CLR_DEFAULT;
    COLORREF fg = CLR_DEFAULT;
    // The tool the mouse rests on: waiting for the initial delay, or shown with hoverText.
    bool hovering = false, hoverShown = false;
    HWND hoverOwner = nullptr;
    UINT_PTR hoverId = 0;
    // A copy of what ShowText measured, so that Paint draws the same text without asking the owner
    // again.
    std::u16string hoverText;
};

constexpr UINT_PTR kShowTimer = 1, kPopTimer = 2, kLeaveTimer = 3;
constexpr UINT kLeaveCheck = 100;  // ms between the checks that the mouse is still on the tool

// Windows subclassed for TTF_SUBCLASS tools: their own procedure and the tips they relay to.
struct Subclass {
    WNDPROC proc = nullptr;
    std::vector<HWND> tips;
};

// The map is allocated once and not freed, so window procedures that still run while static
// objects are destroyed find it intact.
std::map<HWND, Subclass>& Subclasses()
{
    static auto* m = new std::map<HWND, Subclass>;
    return *m;
}

bool MouseMessage(UINT msg)
{
    return msg == WM_MOUSEMOVE || msg == WM_LBUTTONDOWN || msg == WM_LBUTTONUP || msg == WM_RBUTTONDOWN ||
           msg == WM_RBUTTONUP;
}

// Stands in for the procedure of each window in Subclasses(). The tips get a mouse message first,
// then the window's own procedure handles it, whose result is returned.
LRESULT CALLBACK RelayProc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    ZUSER_LOCK;
    auto it = Subclasses().find(h);
    if (it == Subclasses().end()) {
        return DefWindowProcW(h, msg, wp, lp);
    }
    // Copied out because the entry may be erased below, before the final call needs it.
    const WNDPROC proc = it->second.proc;
    if (MouseMessage(msg)) {
        // A copy, since SendMessageW runs the tip and the notification handlers of its owners,
        // which may add or destroy tips and so change the stored list during the loop.
        const std::vector<HWND> tips = it->second.tips;
        for (HWND tip : tips) {
            // Relay reads just the window, the message and lParam, so the time and the screen
            // point stay zero.
            MSG m{h, msg, wp, lp, 0, {0, 0}};
            SendMessageW(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&m));
        }
    }
    // The last message a window gets. Dropping the entry here keeps a later window with the same
    // handle value from inheriting this procedure; the saved one still receives the message below.
    if (msg == WM_NCDESTROY) {
        SetWindowLongPtrW(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(proc));
        Subclasses().erase(h);
    }
    return CallWindowProcW(proc, h, msg, wp, lp);
}

// Makes the tip hear the mouse messages of target. A window is subclassed once however many tools
// or tips use it.
void SubclassFor(HWND tip, HWND target)
{
    if (!IsWindow(target)) {
        return;
    }
    // Without this lookup a second call would save RelayProc as the window's own procedure, and
    // RelayProc would then call itself without end.
    auto it = Subclasses().find(target);
    if (it == Subclasses().end()) {
        Subclass sc;
        sc.proc = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(target, GWLP_WNDPROC));
        // The entry goes in before the procedure is swapped, so RelayProc finds it from its first
        // message on.
        it = Subclasses().emplace(target, sc).first;
        SetWindowLongPtrW(target, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RelayProc));
    }
    // A tip listed twice would get each message twice.
    if (std::find(it->second.tips.begin(), it->second.tips.end(), tip) == it->second.tips.end()) {
        it->second.tips.push_back(tip);
    }
}

// Takes the tip out of every relay list. The windows stay subclassed, even with an empty list, and
// RelayProc then just forwards to their own procedure until WM_NCDESTROY.
void ForgetTip(HWND tip)
{
    for (auto& [target, sc] : Subclasses()) {
        sc.tips.erase(std::remove(sc.tips.begin(), sc.tips.end(), tip), sc.tips.end());
    }
}

// Pixels between the text and the one-pixel frame. ShowText adds it on both sides and Paint insets
// by it, so the two must change together.
constexpr int kPad = 3;

ToolTipState* StateOfTip(HWND h)
{
    WindowPtr w = Peek(h);
    return w ? StateOf<ToolTipState>(*w) : nullptr;
}

// Accepts the short V1 structure, which ends before lParam. Code that touches lParam must
// therefore check for TTTOOLINFOW_V2_SIZE itself.
bool ValidInfo(LPARAM lp)
{
    const auto* ti = reinterpret_cast<const TTTOOLINFOW*>(lp);
    return ti && ti->cbSize >= TTTOOLINFOW_V1_SIZE;
}

// The pointer leads into the tools vector and holds only until a tool is added or erased. With
// duplicate keys the first one is found.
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
    // The marker is not a readable pointer, so it is tested before lpszText is used as a string. A
    // null text leaves the tool with an empty text, which ShowHover does not show.
    t.callback = ti.lpszText == LPSTR_TEXTCALLBACKW;
    t.text.clear();
    if (t.callback || !ti.lpszText) {
        return;
    }
    if (IS_INTRESOURCE(ti.lpszText)) {
        // Zeroed, so a resource that fails to load gives an empty text.
        WCHAR buf[1024] = {};
        LoadStringW(ti.hinst, static_cast<UINT>(reinterpret_cast<ULONG_PTR>(ti.lpszText)), buf, 1024);
        t.text = buf;
        return;
    }
    t.text = Text(ti.lpszText, 8192);
}

// Writes a tool into the caller's structure. Owner and id are written too because TTM_ENUMTOOLSW
// finds the tool by index and the caller may not know them. On entry lpszText must be null or
// point to a buffer; null means no text is wanted.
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

// Sizes the window for a text, places it at a point of the screen and shows it.
void ShowText(const WindowPtr& w, ToolTipState& s, const std::u16string& tipText, POINT at);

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
    POINT at = s.trackPos;
    if (!(tool->flags & TTF_ABSOLUTE)) {
        // A position of (100, 200) puts the window at (100, 216); with TTF_ABSOLUTE it stays at
        // (100, 200).
        at.y += 16;  // below the point, as beside a cursor
    }
    ShowText(w, s, tool->text, at);
}

// The tool the mouse rests on, shown: its text (asked of the tool's window for a callback
// text), TTN_SHOW, the window below the cursor, and the auto-pop timer.
void ShowHover(const WindowPtr& w, ToolTipState& s)
{
    HWND h = w->handle;
    // Timers repeat, so this one is stopped at its first tick.
    KillTimer(h, kShowTimer);
    Tool* tool = nullptr;
    // The tool is looked up again by key, as it may have been deleted during the delay.
    for (Tool& t : s.tools) {
        if (t.owner == s.hoverOwner && t.id == s.hoverId) {
            tool = &t;
        }
    }
    if (!s.hovering || !tool || !s.active) {
        s.hovering = false;
        return;
    }
    // Text, owner and id are copied because the handlers of the notifications below may change the
    // list and leave the tool pointer dangling.
    std::u16string text = tool->text;
    const HWND owner = tool->owner;
    const UINT_PTR id = tool->id;
    if (tool->callback) {
        NMTTDISPINFOW di{};
        di.hdr = NMHDR{h, id, TTN_GETDISPINFOW};
        di.uFlags = tool->flags;
        di.lParam = tool->lParam;
        SendMessageW(owner, WM_NOTIFY, id, reinterpret_cast<LPARAM>(&di));
        // The handler may have destroyed the tip itself.
        if (!w->alive) {
            return;
        }
        if (di.lpszText && IS_INTRESOURCE(di.lpszText)) {
            WCHAR buf[1024] = {};
            LoadStringW(di.hinst, static_cast<UINT>(reinterpret_cast<ULONG_PTR>(di.lpszText)), buf, 1024);
            text = buf;
        } else {
            // The answer may be a pointer or the text written into szText. The structure starts
            // zeroed, so an owner that does not answer yields an empty text and no tip.
            text = Text(di.lpszText && di.lpszText != LPSTR_TEXTCALLBACKW ? di.lpszText : di.szText, 8192);
        }
        // The owner asks for its answer to be kept: the tool gets a fixed text and later hovers
        // send no TTN_GETDISPINFOW. The tool is searched for anew since the list may have changed.
        if (di.uFlags & TTF_DI_SETITEM) {
            for (Tool& t : s.tools) {
                if (t.owner == owner && t.id == id) {
                    t.text = text;
                    t.callback = false;
                }
            }
        }
    }
    // The mouse may have left, and EndHover run, while the owner was supplying the text.
    if (text.empty() || !s.hovering) {
        return;
    }
    NMHDR show{h, id, TTN_SHOW};
    SendMessageW(owner, WM_NOTIFY, id, reinterpret_cast<LPARAM>(&show));
    if (!w->alive || !s.hovering) {
        return;
    }
    // Set before the window shows, because Paint draws hoverText only when this is true.
    s.hoverShown = true;
    s.hoverText = text;
    POINT at;
    GetCursorPos(&at);
    at.y += 16;
    ShowText(w, s, text, at);
    // At least 1 ms, so an auto-pop delay of 0 hides the tip almost at once.
    SetTimer(h, kPopTimer, static_cast<UINT>(std::max(s.autoPop, 1)), nullptr);
}

// The mouse left the tool, pressed a button or rested past the auto-pop delay: the tip hides
// (TTN_POP when it was shown).
void EndHover(const WindowPtr& w, ToolTipState& s)
{
    HWND h = w->handle;
    KillTimer(h, kShowTimer);
    KillTimer(h, kPopTimer);
    KillTimer(h, kLeaveTimer);
    const bool shown = s.hoverShown;
    const HWND owner = s.hoverOwner;
    const UINT_PTR id = s.hoverId;
    // Cleared before the window hides and TTN_POP goes out, so a nested call from the handler sees
    // nothing shown and sends no second TTN_POP.
    s.hovering = s.hoverShown = false;
    s.hoverText.clear();
    if (shown) {
        if (w->style & WS_VISIBLE) {
            ShowWindow(h, SW_HIDE);
        }
        NMHDR pop{h, id, TTN_POP};
        SendMessageW(owner, WM_NOTIFY, id, reinterpret_cast<LPARAM>(&pop));
    }
}

// A relayed mouse message: a move onto a tool starts the initial delay, a move off it or a button
// ends the tip.
void Relay(const WindowPtr& w, ToolTipState& s, const MSG& m)
{
    if (m.message != WM_MOUSEMOVE) {
        EndHover(w, s);
        return;
    }
    // The halves are signed: with the mouse captured a point can lie left of or above the client
    // area, and 0xFFF6 must read as -10, not 65526.
    const POINT pt{static_cast<SHORT>(LOWORD(m.lParam)), static_cast<SHORT>(HIWORD(m.lParam))};
    const Tool* hit = nullptr;
    for (const Tool& t : s.tools) {
        // Tracked tools show only through TTM_TRACKACTIVATE, not by hovering.
        if (t.flags & TTF_TRACK) {
            continue;
        }
        if ((t.flags & TTF_IDISHWND) ? reinterpret_cast<HWND>(t.id) == m.hwnd
                                     : t.owner == m.hwnd && PtInRect(&t.rect, pt)) {
            hit = &t;
            break;
        }
    }
    // Moves within a tool do not restart the timer, so the initial delay counts from the first
    // move onto it.
    if (hit && s.hovering && hit->owner == s.hoverOwner && hit->id == s.hoverId) {
        return;  // still on the same tool
    }
    EndHover(w, s);
    // EndHover may have sent TTN_POP, whose handler can destroy the tip.
    if (!hit || !s.active || !w->alive) {
        return;
    }
    s.hovering = true;
    s.hoverOwner = hit->owner;
    s.hoverId = hit->id;
    SetTimer(w->handle, kShowTimer, static_cast<UINT>(std::max(s.initial, 0)), nullptr);
    SetTimer(w->handle, kLeaveTimer, kLeaveCheck, nullptr);
}

// Whether the cursor is still on the tool the tip waits for or shows (the tool's window gets no
// message when the mouse moves on to another window).
bool CursorOnTool(const ToolTipState& s)
{
    for (const Tool& t : s.tools) {
        if (t.owner != s.hoverOwner || t.id != s.hoverId) {
            continue;
        }
        POINT p;
        GetCursorPos(&p);
        const HWND window = (t.flags & TTF_IDISHWND) ? reinterpret_cast<HWND>(t.id) : t.owner;
        // Another window covering the tool counts as having left it.
        if (zplat::user::HitTest(p) != window) {
            return false;
        }
        // The tool's rectangle is in client coordinates, the cursor position in screen
        // coordinates.
        ScreenToClient(window, &p);
        return (t.flags & TTF_IDISHWND) || PtInRect(&t.rect, p);
    }
    // The hovered tool was deleted, so the next leave check ends the hover.
    return false;
}

void ShowText(const WindowPtr& w, ToolTipState& s, const std::u16string& tipText, POINT at)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, TipFont(*w));
    // The text's own size; a text wider than the maximum width is broken into lines of that width.
    const auto* text = reinterpret_cast<LPCWSTR>(tipText.c_str());
    const int len = static_cast<int>(tipText.size());
    // The width only gives the measurement room; without DT_WORDBREAK it does not wrap the text.
    RECT r{0, 0, 4000, 0};
    DrawTextW(dc, text, len, &r, DT_CALCRECT | DT_NOPREFIX);
    if (s.maxWidth > 0 && r.right - r.left > s.maxWidth) {
        r = RECT{0, 0, s.maxWidth, 0};
        DrawTextW(dc, text, len, &r, DT_CALCRECT | DT_NOPREFIX | DT_WORDBREAK);
    }
    SelectObject(dc, old);
    DeleteDC(dc);
    // Padding and a frame pixel on each side: a text of 120 by 16 makes a window of 128 by 24.
    const int width = (r.right - r.left) + 2 * kPad + 2;
    const int height = std::max<int>(r.bottom - r.top, 1) + 2 * kPad + 2;
    // Neither this nor SW_SHOWNOACTIVATE below takes the activation from the window the user works
    // in.
    PositionWindow(w, HWND_TOP, at.x, at.y, width, height, SWP_NOACTIVATE);
    if (!(w->style & WS_VISIBLE)) {
        ShowWindow(w->handle, SW_SHOWNOACTIVATE);
    }
    // A new text may need the same size and place, in which case the move alone would not cause a
    // repaint.
    Invalidate(w, nullptr, true, 0);
}

void Paint(const WindowPtr& w, const ToolTipState& s, HDC dc)
{
    SIZE cs = ClientSize(*w);
    RECT all{0, 0, cs.cx, cs.cy};
    FillSolid(dc, all, s.bk == CLR_DEFAULT ? SysColor(COLOR_INFOBK) : s.bk);
    FrameSolid(dc, all, SysColor(COLOR_WINDOWFRAME));
    // A hover text takes precedence over a tracked tool.
    if (s.hoverShown) {
        // The inverse of the sizes in ShowText: a client width of 128 gives a label from 4 to 124,
        // the measured 120.
        RECT r{kPad + 1, kPad + 1, cs.cx - kPad - 1, cs.cy - kPad - 1};
        DrawLabel(dc, TipFont(*w), s.hoverText, r, DT_NOPREFIX | (s.maxWidth > 0 ? DT_WORDBREAK : 0),
                  s.fg == CLR_DEFAULT ? SysColor(COLOR_INFOTEXT) : s.fg);
        return;
    }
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
            // The client area at this moment replaces the caller's rectangle; it is what
            // TTM_GETTOOLINFOW reports.
            GetClientRect(reinterpret_cast<HWND>(t.id), &t.rect);
        }
        TakeText(t, ti);
        if (t.flags & TTF_SUBCLASS) {
            // The window to listen to is the one under the mouse: the tool's own window for
            // TTF_IDISHWND, otherwise the owner.
            SubclassFor(h, (t.flags & TTF_IDISHWND) ? reinterpret_cast<HWND>(t.id) : t.owner);
        }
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
            // Compared before the erase, which invalidates the iterator. A hovered tool needs no
            // such step: the leave timer no longer finds it and calls EndHover.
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
            // A V1 structure has no lParam, so the stored value stays.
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
            // wParam is the buffer size in characters, with 80 assumed for 0. The cap keeps a huge
            // value from turning negative as an int. A callback tool gives an empty text here.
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
        // Tracking is left as it is, so activating the tip again brings a tracked tool back.
        s->active = wp != 0;
        ShowTracked(w, *s);
        return 0;
    case TTM_SETDELAYTIME: {
        // Read as signed 16 bits, so that -1 restores a default.
        const int ms = static_cast<SHORT>(LOWORD(lp));
        switch (wp) {
        case TTDT_AUTOMATIC: {
            // The other delays follow from the base: 400 gives 400, 4000 and 80, and a negative
            // value gives the initial 500, 5000 and 100.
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
            // The longest delay is 32767 ms, as a larger word reads as negative and selects 5000.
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
            // An unknown tool leaves the current tracking untouched.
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
        // Stored even when nothing is tracked, so the owner can set the position before it
        // activates the tip. The signed halves allow screens left of or above the primary one.
        s->trackPos = POINT{static_cast<SHORT>(LOWORD(lp)), static_cast<SHORT>(HIWORD(lp))};
        if (s->tracking) {
            ShowTracked(w, *s);
        }
        return 0;
    case TTM_POP:
        // Only hides the window. Tracking stays on, so TTM_UPDATE or a new position shows the tip
        // again.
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
        if (const auto* m = reinterpret_cast<const MSG*>(lp); m && MouseMessage(m->message)) {
            Relay(w, *s, *m);
        }
        return 0;
    case WM_TIMER:
        // The show and pop timers act on their tick, while the leave timer keeps ticking without
        // effect as long as the cursor stays on the tool.
        if (wp == kShowTimer) {
            ShowHover(w, *s);
        } else if (wp == kPopTimer || (wp == kLeaveTimer && !CursorOnTool(*s))) {
            EndHover(w, *s);
        }
        return 0;
    case WM_DESTROY:
        // Done while the handle is still valid, so subclassed windows stop relaying to it.
        ForgetTip(h);
        return ControlDefault(
            w, msg, wp, lp, [&](HDC dc) { Paint(w, *s, dc); }, kRepaintNever, ControlFont::Ignored);
    case WM_NCHITTEST:
        // The tip lets the mouse through to the window beneath, so it does not take clicks meant
        // for the tool it covers.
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
        // Added whatever the creator passed: the tip stays off the taskbar and is not activated by
        // a click.
        w->exStyle |= WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE;
    });
}

// With WS_POPUP the owner is not a parent, so the tip can reach past its edges. The tip starts
// without tools, and a failed creation returns null.
HWND CreateToolTipFor(HWND owner)
{
    return CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                           CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr, nullptr, nullptr);
}

}  // namespace zplat::comctl

using namespace zplat::comctl;

// On failure out is left unwritten and the last error is ERROR_INVALID_PARAMETER.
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
    // The stored key outlives tracking, so it is reported only while tracking is on.
    out->trackedOwner = s->tracking ? s->trackOwner : nullptr;
    out->trackedId = s->tracking ? s->trackId : 0;
    out->trackPosition = s->trackPos;
    // True for a hover tip as well as a tracked one.
    out->shown = IsWindowVisible(tooltip);
    return TRUE;
}

// The index follows the order in which the tools were added; deleting one shifts those after it
// down. TTM_ENUMTOOLSW uses the same index.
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
