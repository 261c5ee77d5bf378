// Messages: synchronous sends, the posted-message queue, timers on the platform clock, the
// default window procedure and the message spy.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platctl/control.h"
#include "user/user_internal.h"

namespace zplat::user {
namespace {

// A timer is identified by window and id together; hwnd is null for one that belongs to no window.
// The due time is an absolute GetTickCount64 value in milliseconds.
struct Timer {
    HWND hwnd;
    UINT_PTR id;
    UINT elapse;
    ULONGLONG due;
    TIMERPROC proc;
};

struct Queue {
    std::deque<MSG> posted;
    std::vector<Timer> timers;
    // The next id to try for a timer without a window. ResetQueue leaves it alone, so it keeps
    // counting across resets.
    UINT_PTR nextThreadTimer = 0x7FFE;
    // How many procedures called through Send or a timer are running inside one another; the spy
    // is given it.
    int depth = 0;
    bool quit = false;  // PostQuitMessage: WM_QUIT once no other message waits
    int quitCode = 0;
};

Queue& Q()
{
    // Allocated once and not deleted, so the queue still exists for code that runs during static
    // destruction.
    static Queue* q = new Queue;
    return *q;
}

// A message loop that keeps finding work stops after this many messages in one go.
constexpr int kPumpCap = 100000;

// Runs before the procedure and before depth is raised: an outermost message reports depth 0, one
// sent from its handler reports 1.
void Spy(HWND h, UINT msg, WPARAM wp, LPARAM lp, UINT source)
{
    Hooks& hk = TheHooks();
    if (hk.spy) {
        ZPLAT_USER_MSG m{h, msg, wp, lp, source, Q().depth};
        hk.spy(hk.spyContext, &m);
    }
}

void DispatchTimer(const Timer& t, ULONGLONG now)
{
    // The window may have gone since the timer was chosen.
    if (t.hwnd && !Peek(t.hwnd)) {
        return;
    }
    // A timer procedure replaces the WM_TIMER message. With neither a procedure nor a window
    // nothing is called.
    if (t.proc) {
        Spy(t.hwnd, WM_TIMER, t.id, reinterpret_cast<LPARAM>(t.proc), ZPLAT_MSG_POSTED);
        ++Q().depth;
        t.proc(t.hwnd, WM_TIMER, t.id, static_cast<DWORD>(now));
        --Q().depth;
    } else if (t.hwnd) {
        Send(Peek(t.hwnd), WM_TIMER, t.id, 0, ZPLAT_MSG_POSTED);
    }
}

// The pointer leads into the timers vector, and SetTimer or KillTimer can invalidate it, so it
// must not be kept across a call into a window or timer procedure.
Timer* FindTimer(HWND h, UINT_PTR id)
{
    for (Timer& t : Q().timers) {
        if (t.hwnd == h && t.id == id) {
            return &t;
        }
    }
    return nullptr;
}

HBRUSH BrushOfClass(const Window& w)
{
    HBRUSH b = w.cls ? w.cls->background : nullptr;
    ULONG_PTR v = reinterpret_cast<ULONG_PTR>(b);
    // A class may give a system colour number plus one in place of a brush handle: 6 is
    // COLOR_WINDOW (5) + 1 and yields SysBrush(5). Null stays null, meaning no background.
    if (v > 0 && v <= 31) {
        return SysBrush(static_cast<int>(v - 1));  // COLOR_* + 1
    }
    return b;
}

// Gives both halves of a colour answer: the text and background colours are set in the DC, and the
// brush is returned. Edit controls and list boxes use the window colours, the rest the face
// colour, apart from the scroll bar's own brush.
LRESULT CtlColorDefault(UINT msg, HDC hdc)
{
    const bool window = msg == WM_CTLCOLOREDIT || msg == WM_CTLCOLORLISTBOX;
    SetTextColor(hdc, SysColor(COLOR_WINDOWTEXT));
    SetBkColor(hdc, SysColor(window ? COLOR_WINDOW : COLOR_3DFACE));
    if (msg == WM_CTLCOLORSCROLLBAR) {
        return reinterpret_cast<LRESULT>(SysBrush(COLOR_SCROLLBAR));
    }
    return reinterpret_cast<LRESULT>(SysBrush(window ? COLOR_WINDOW : COLOR_3DFACE));
}

}  // namespace

// The common path into a window procedure. A null or dead window gives 0, so callers can pass the
// result of Peek unchecked, but that 0 looks the same as a procedure's own 0.
LRESULT Send(const WindowPtr& w, UINT msg, WPARAM wp, LPARAM lp, UINT source)
{
    if (!w || !w->alive || !w->proc) {
        return 0;
    }
    WindowPtr keep = w;  // the window may be destroyed while its procedure runs
    Spy(w->handle, msg, wp, lp, source);
    ++Q().depth;
    LRESULT r = w->proc(w->handle, msg, wp, lp);
    --Q().depth;
    return r;
}

LRESULT SendH(HWND h, UINT msg, WPARAM wp, LPARAM lp) { return Send(Peek(h), msg, wp, lp); }

LRESULT NotifyCommand(const Window& ctl, WORD code)
{
    WindowPtr p = ctl.parent.lock();
    // The desktop does not count as a parent to notify, and a control that is no longer alive
    // sends nothing.
    if (!p || p == Desktop() || !ctl.alive) {
        return 0;
    }
    return Send(p, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(ctl.id), code), reinterpret_cast<LPARAM>(ctl.handle));
}

HBRUSH ControlColor(const Window& ctl, HDC dc, UINT msg)
{
    WindowPtr p = ctl.parent.lock();
    LRESULT r = 0;
    if (p && p != Desktop() && ctl.IsChild()) {
        r = Send(p, msg, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(ctl.handle));
    }
    // A zero answer brings in the default colours as well as the brush, replacing any colours the
    // parent set in the DC.
    if (!r) {
        r = CtlColorDefault(msg, dc);
    }
    return reinterpret_cast<HBRUSH>(r);
}

// True says that a parent was there to ask, not that it drew anything; false says that nobody was
// asked.
bool SendDrawItem(const Window& ctl, UINT ctlType, UINT itemId, UINT action, UINT state, HDC dc, const RECT& r,
                  ULONG_PTR data)
{
    WindowPtr p = ctl.parent.lock();
    if (!p || p == Desktop() || !ctl.alive) {
        return false;
    }
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ctlType;
    dis.CtlID = static_cast<UINT>(ctl.id);
    dis.itemID = itemId;
    dis.itemAction = action;
    dis.itemState = state;
    dis.hwndItem = ctl.handle;
    dis.hDC = dc;
    dis.rcItem = r;
    dis.itemData = data;
    // The parent draws with the control's font selected, and the DC gets its earlier font back
    // afterwards.
    HGDIOBJ old = dc ? SelectObject(dc, FontOf(ctl)) : nullptr;
    Send(p, WM_DRAWITEM, static_cast<WPARAM>(dis.CtlID), reinterpret_cast<LPARAM>(&dis));
    if (old) {
        SelectObject(dc, old);
    }
    return true;
}

int SendMeasureItem(const Window& ctl, UINT ctlType, UINT itemId, ULONG_PTR data, UINT width, int fallback)
{
    MEASUREITEMSTRUCT mis{};
    mis.CtlType = ctlType;
    mis.CtlID = static_cast<UINT>(ctl.id);
    mis.itemID = itemId;
    mis.itemWidth = width;
    // The fallback is filled in first, so a parent that ignores the message leaves it in force.
    mis.itemHeight = static_cast<UINT>(fallback);
    mis.itemData = data;
    WindowPtr p = ctl.parent.lock();
    if (p && p != Desktop()) {
        Send(p, WM_MEASUREITEM, static_cast<WPARAM>(ctl.id), reinterpret_cast<LPARAM>(&mis));
    }
    // Heights are held to 1..255, so an answer of 0 becomes 1 and 300 becomes 255. With height 0
    // an item could not be hit in ItemAtY.
    return static_cast<int>(std::clamp<UINT>(mis.itemHeight, 1, 255));
}

LRESULT NotifyParent(const Window& ctl, NMHDR* hdr)
{
    WindowPtr p = ctl.parent.lock();
    if (!p || p == Desktop() || !ctl.alive) {
        return 0;
    }
    // Sender and id are filled in here; the caller sets the code and any fields that follow the
    // header.
    hdr->hwndFrom = ctl.handle;
    hdr->idFrom = static_cast<UINT_PTR>(ctl.id);
    return Send(p, WM_NOTIFY, static_cast<WPARAM>(ctl.id), reinterpret_cast<LPARAM>(hdr));
}

void PumpPosted()
{
    Queue& q = Q();
    // The queue is tested afresh each time round, so messages posted by handlers are delivered in
    // the same call, up to the cap.
    for (int n = 0; n < kPumpCap && !q.posted.empty(); ++n) {
        // Copied and removed before delivery, because the handler may post, pump or drop messages
        // itself.
        MSG m = q.posted.front();
        q.posted.pop_front();
        if (!m.hwnd) {
            continue;  // thread messages: nobody here reads them
        }
        WindowPtr w = Peek(m.hwnd);
        if (w) {
            Send(w, m.message, m.wParam, m.lParam, ZPLAT_MSG_POSTED);
        }
    }
}

void FireDueTimers()
{
    Queue& q = Q();
    ULONGLONG now = GetTickCount64();
    // Due timers are noted by key, not by pointer, since their procedures may add or kill timers.
    std::vector<std::pair<HWND, UINT_PTR>> due;
    for (const Timer& t : q.timers) {
        if (t.due <= now) {
            due.emplace_back(t.hwnd, t.id);
        }
    }
    // The earliest due time goes first, and equal times keep their order in the list. No procedure
    // runs during the sort, so each key still finds its timer.
    std::stable_sort(due.begin(), due.end(), [&](const auto& a, const auto& b) {
        return FindTimer(a.first, a.second)->due < FindTimer(b.first, b.second)->due;
    });
    for (const auto& [h, id] : due) {
        Timer* t = FindTimer(h, id);
        // An earlier procedure may have killed this timer or set it anew for later.
        if (!t || t->due > now) {
            continue;
        }
        // Rescheduled before the call, so a nested run does not fire it again and a SetTimer in
        // the procedure has the last word. Counting from now merges missed ticks: due 100,
        // interval 10, now 135 fires once and is next due at 145.
        t->due = now + t->elapse;
        // The procedure may change the vector, so it is given a copy.
        Timer copy = *t;
        DispatchTimer(copy, now);
    }
}

void KillWindowTimers(HWND h)
{
    auto& v = Q().timers;
    v.erase(std::remove_if(v.begin(), v.end(), [h](const Timer& t) { return t.hwnd == h; }), v.end());
}

void DropWindowMessages(HWND h)
{
    auto& v = Q().posted;
    v.erase(std::remove_if(v.begin(), v.end(), [h](const MSG& m) { return m.hwnd == h; }), v.end());
}

void ResetQueue()
{
    Queue& q = Q();
    q.posted.clear();
    q.timers.clear();
    // The depth is cleared too, so a reset belongs outside any running window procedure; a Send
    // still on the stack would lower it below zero afterwards.
    q.depth = 0;
    q.quit = false;
}

}  // namespace zplat::user

using namespace zplat::user;

WINBASEAPI LRESULT SendMessageW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    ZUSER_LOCK;
    WindowPtr w = Lookup(hWnd);
    if (!w) {
        return 0;
    }
    return Send(w, Msg, wParam, lParam);
}

WINBASEAPI LRESULT SendMessageTimeoutW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam, UINT, UINT,
                                       DWORD_PTR* lpdwResult)
{
    ZUSER_LOCK;
    if (hWnd == HWND_BROADCAST) {
        // A copy of the list is walked, because handlers may create or destroy top-level windows;
        // those destroyed on the way are skipped.
        const std::vector<WindowPtr> tops = Desktop()->children;
        for (const WindowPtr& w : tops) {
            if (w->alive) {
                Send(w, Msg, wParam, lParam);
            }
        }
        if (lpdwResult) {
            *lpdwResult = 0;
        }
        return TRUE;
    }
    WindowPtr w = Lookup(hWnd);
    if (!w) {
        return FALSE;
    }
    // The timeout and its flags are not used: the call returns when the procedure does.
    const LRESULT r = Send(w, Msg, wParam, lParam);
    if (lpdwResult) {
        *lpdwResult = static_cast<DWORD_PTR>(r);
    }
    return TRUE;
}

WINBASEAPI BOOL PostMessageW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    ZUSER_LOCK;
    // A null window is accepted and makes a thread message, which a GetMessageW or PeekMessageW
    // loop can receive but PumpPosted discards.
    if (hWnd && !Lookup(hWnd)) {
        return FALSE;
    }
    MSG m{};
    m.hwnd = hWnd;
    m.message = Msg;
    m.wParam = wParam;
    m.lParam = lParam;
    // Time and cursor position are those of the posting, not of the later delivery.
    m.time = GetTickCount();
    GetCursorPos(&m.pt);
    Q().posted.push_back(m);
    return TRUE;
}

WINBASEAPI LRESULT CallWindowProcW(WNDPROC lpPrevWndFunc, HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    ZUSER_LOCK;
    if (!lpPrevWndFunc) {
        return 0;
    }
    // Called directly, without the spy or a change of depth, so a message passed down a subclass
    // chain is reported once.
    return lpPrevWndFunc(hWnd, Msg, wParam, lParam);
}

WINBASEAPI LRESULT DefWindowProcW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    ZUSER_LOCK;
    WindowPtr w = Lookup(hWnd);
    if (!w) {
        return 0;
    }
    switch (Msg) {
    case WM_NCCREATE: {
        auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        // The name may also be a resource number or start with 0xFFFF, which marks an ordinal;
        // neither is text to keep.
        if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName) && cs->lpszName[0] != 0xFFFF) {
            w->text = TextOf(cs->lpszName);
        }
        return TRUE;
    }
    case WM_SETTEXT:
        w->text = TextOf(reinterpret_cast<LPCWSTR>(lParam));
        if (!w->IsChild()) {
            Invalidate(w, nullptr, false, 0);
        }
        return TRUE;
    case WM_GETTEXT: {
        if (wParam == 0 || !lParam) {
            return 0;
        }
        auto* buf = reinterpret_cast<WCHAR*>(lParam);
        CopyText(buf, wParam, w->text);
        // wParam counts the terminator but the result does not: a text of 5 with room for 4
        // returns 3.
        return static_cast<LRESULT>(std::min<size_t>(w->text.size(), wParam - 1));
    }
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(w->text.size());
    case WM_CLOSE:
        DestroyWindowInternal(w);
        return 0;
    case WM_SYSCOMMAND:
        // The low four bits of a system command are reserved for the system and are masked off.
        // Going through WM_CLOSE lets the window's own procedure decide whether to close.
        if ((wParam & 0xFFF0) == SC_CLOSE) {
            Send(w, WM_CLOSE, 0, 0);
        }
        return 0;
    case WM_ERASEBKGND: {
        HBRUSH b = BrushOfClass(*w);
        if (!b) {
            // Zero tells the sender that the background was not erased.
            return 0;
        }
        RECT rc{0, 0, ClientSize(*w).cx, ClientSize(*w).cy};
        FillRect(reinterpret_cast<HDC>(wParam), &rc, b);
        return 1;
    }
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // The empty Begin/End pair validates the update region; without it the window would go on
        // asking to be painted.
        BeginPaint(hWnd, &ps);
        EndPaint(hWnd, &ps);
        return 0;
    }
    // WM_MOVE and WM_SIZE come from here, so a procedure that keeps this message from
    // DefWindowProcW gets neither by this path.
    case WM_WINDOWPOSCHANGED: {
        auto* wp = reinterpret_cast<const WINDOWPOS*>(lParam);
        if (wp && !(wp->flags & SWP_NOMOVE)) {
            RECT ci = ClientInWindow(*w);
            Send(w, WM_MOVE, 0, MAKELPARAM(w->rect.left + ci.left, w->rect.top + ci.top));
        }
        // The WM_MOVE handler may have destroyed the window.
        if (wp && !(wp->flags & SWP_NOSIZE) && w->alive) {
            SIZE sz = ClientSize(*w);
            Send(w, WM_SIZE, SIZE_RESTORED, MAKELPARAM(sz.cx, sz.cy));
        }
        return 0;
    }
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
        return CtlColorDefault(Msg, reinterpret_cast<HDC>(wParam));
    case WM_HELP:
    case WM_CONTEXTMENU:
        if (w->IsChild()) {
            WindowPtr p = w->parent.lock();
            // Each child that leaves the message to this default passes it one level up, until a
            // parent handles it or a top-level window ends the climb.
            return p ? Send(p, Msg, wParam, lParam) : 0;
        }
        return 0;
    case WM_RBUTTONUP: {
        // The words are read as signed, since a captured mouse can be left of or above the client
        // area: 0xFFFF is -1.
        POINT pt{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
        ClientToScreen(hWnd, &pt);
        Send(w, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hWnd), MAKELPARAM(pt.x, pt.y));
        return 0;
    }
    case WM_SETREDRAW:
        w->redraw = wParam != 0;
        return 0;
    case WM_NCHITTEST: {
        POINT pt{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
        RECT r;
        GetWindowRect(hWnd, &r);
        return PtInRect(&r, pt) ? HTCLIENT : HTNOWHERE;
    }
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE) {
            WindowPtr f = Peek(FocusWindow());
            // Focus already inside the window stays where it is, for instance on a control that an
            // earlier handler chose.
            if (!f || (f != w && !IsDescendant(w, f))) {
                SetFocusTo(w);
            }
        }
        return 0;
    case WM_NOTIFYFORMAT:
        return lParam == 3 /* NF_QUERY */ ? 2 /* NFR_UNICODE */ : 0;
    default:
        return 0;
    }
}

// ---------------------------------------------------------------- timers

WINBASEAPI UINT_PTR SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, TIMERPROC lpTimerFunc)
{
    ZUSER_LOCK;
    if (hWnd && !Lookup(hWnd)) {
        return 0;
    }
    // Intervals below 10 ms are raised to 10, so a timer always moves forward when it is
    // rescheduled.
    uElapse = std::clamp<UINT>(uElapse, 10u, 0x7FFFFFFFu);
    Queue& q = Q();
    UINT_PTR id = nIDEvent;
    // Without a window the caller's id counts just when it names an existing timer, which is then
    // replaced. Otherwise a new id is drawn, so callers must keep the returned one.
    if (!hWnd && (!id || !FindTimer(nullptr, id))) {
        do {
            id = q.nextThreadTimer++;
        } while (FindTimer(nullptr, id));
    }
    ULONGLONG due = GetTickCount64() + uElapse;
    // Setting an existing timer again restarts its interval and replaces its procedure; it keeps
    // its place in the list.
    if (Timer* t = FindTimer(hWnd, id)) {
        t->elapse = uElapse;
        t->due = due;
        t->proc = lpTimerFunc;
    } else {
        q.timers.push_back(Timer{hWnd, id, uElapse, due, lpTimerFunc});
    }
    // Zero would read as failure, so a window's timer 0 returns 1. It is still stored under 0, the
    // id that KillTimer and WM_TIMER use.
    return hWnd ? (id ? id : 1) : id;
}

WINBASEAPI BOOL KillTimer(HWND hWnd, UINT_PTR uIDEvent)
{
    ZUSER_LOCK;
    auto& v = Q().timers;
    for (auto it = v.begin(); it != v.end(); ++it) {
        if (it->hwnd == hWnd && it->id == uIDEvent) {
            // Timer messages are made on demand and not queued, so no late WM_TIMER is left behind
            // in the queue.
            v.erase(it);
            return TRUE;
        }
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
}

// ---------------------------------------------------------------- message loops

namespace {

// Whether a message is one that a PeekMessageW/GetMessageW filter lets through: hWnd NULL takes
// every message, (HWND)-1 only those posted to no window, any other the window's and its
// descendants'; a range of 0..0 takes every message.
bool Passes(const MSG& m, HWND hWnd, UINT first, UINT last)
{
    if (hWnd == reinterpret_cast<HWND>(-1)) {
        if (m.hwnd) {
            return false;
        }
    } else if (hWnd && m.hwnd != hWnd) {
        WindowPtr w = Peek(m.hwnd), filter = Peek(hWnd);
        if (!w || !filter || (w != filter && !IsDescendant(filter, w))) {
            return false;
        }
    }
    // Both ends of the range are included.
    return (first == 0 && last == 0) || (m.message >= first && m.message <= last);
}

// The next message a loop gets: a posted one in posting order, else a due timer's WM_TIMER, else
// WM_QUIT after PostQuitMessage. Windows that need painting are painted here (the message loops
// never see WM_PAINT). False when none waits.
bool NextMessage(MSG& out, HWND hWnd, UINT first, UINT last, bool remove)
{
    Queue& q = Q();
    for (auto it = q.posted.begin(); it != q.posted.end(); ++it) {
        // A message for a window that no longer exists is stepped over, not removed.
        if (it->hwnd && !Peek(it->hwnd)) {
            continue;
        }
        if (Passes(*it, hWnd, first, last)) {
            out = *it;
            if (remove) {
                q.posted.erase(it);
            }
            return true;
        }
    }
    const ULONGLONG now = GetTickCount64();
    Timer* due = nullptr;
    for (Timer& t : q.timers) {
        MSG m{};
        m.hwnd = t.hwnd;
        m.message = WM_TIMER;
        // Among due timers the earliest wins; the strict comparison gives a tie to the one earlier
        // in the list.
        if (t.due <= now && Passes(m, hWnd, first, last) && (!due || t.due < due->due)) {
            due = &t;
        }
    }
    if (due) {
        out = MSG{};
        out.hwnd = due->hwnd;
        out.message = WM_TIMER;
        out.wParam = due->id;
        out.lParam = reinterpret_cast<LPARAM>(due->proc);
        out.time = static_cast<DWORD>(now);
        GetCursorPos(&out.pt);
        if (remove) {
            // A look without removal leaves the timer due, so the next call finds it again.
            due->due = now + due->elapse;
        }
        return true;
    }
    // Painting waits until no posted message or due timer passes the filter.
    PaintPending();
    // WM_QUIT is delivered whatever the filter says, and just once when removed.
    if (q.quit) {
        out = MSG{};
        out.message = WM_QUIT;
        out.wParam = static_cast<WPARAM>(q.quitCode);
        out.time = static_cast<DWORD>(now);
        if (remove) {
            q.quit = false;
        }
        return true;
    }
    return false;
}

}  // namespace

WINBASEAPI BOOL PeekMessageW(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg)
{
    ZUSER_LOCK;
    if (!lpMsg || (hWnd && hWnd != reinterpret_cast<HWND>(-1) && !Lookup(hWnd))) {
        if (!lpMsg) {
            SetLastError(ERROR_INVALID_PARAMETER);
        }
        return FALSE;
    }
    return NextMessage(*lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, (wRemoveMsg & PM_REMOVE) != 0) ? TRUE : FALSE;
}

// Waits for the next message: with the manual clock the wait moves the clock on to the next
// timer. A loop that would wait for ever (nothing posted, no timer that could fire) stops the
// process with a message: on Windows it would hang.
WINBASEAPI BOOL GetMessageW(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax)
{
    ZUSER_LOCK;
    if (!lpMsg) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    if (hWnd && hWnd != reinterpret_cast<HWND>(-1) && !Lookup(hWnd)) {
        return -1;
    }
    for (int n = 0; n < kPumpCap; ++n) {
        if (NextMessage(*lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, true)) {
            // Zero ends the usual loop; the error results above are -1, which a plain truth test
            // would take for a message.
            return lpMsg->message == WM_QUIT ? FALSE : TRUE;
        }
        ULONGLONG next = ~0ull;
        for (const Timer& t : Q().timers) {
            MSG m{};
            m.hwnd = t.hwnd;
            m.message = WM_TIMER;
            // Timers the filter would hold back are left out, since moving the clock to them would
            // produce no message.
            if (Passes(m, hWnd, wMsgFilterMin, wMsgFilterMax)) {
                next = std::min(next, t.due);
            }
        }
        const ULONGLONG now = GetTickCount64();
        if (next == ~0ull || !ZPlat_ClockIsManual()) {
            break;
        }
        // Moves exactly to the next due time: at 100 with a timer due at 150 it advances 50, and
        // the next turn finds that timer due.
        ZPlat_ClockAdvance(next > now ? next - now : 0);
    }
    std::fprintf(stderr, "GetMessageW: no message can arrive (nothing posted, no timer due): the loop would wait "
                         "for ever on Windows\n");
    std::abort();
}

// Hands a message to its window's procedure; a WM_TIMER with a timer procedure in lParam calls
// that instead. Messages for no window are not dispatched.
WINBASEAPI LRESULT DispatchMessageW(const MSG* lpMsg)
{
    ZUSER_LOCK;
    if (!lpMsg) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // NextMessage puts the timer procedure in lParam, which is how it arrives here; the window's
    // procedure is then bypassed.
    if (lpMsg->message == WM_TIMER && lpMsg->lParam) {
        auto proc = reinterpret_cast<TIMERPROC>(lpMsg->lParam);
        Spy(lpMsg->hwnd, WM_TIMER, lpMsg->wParam, lpMsg->lParam, ZPLAT_MSG_POSTED);
        ++Q().depth;
        proc(lpMsg->hwnd, WM_TIMER, lpMsg->wParam, lpMsg->time);
        --Q().depth;
        return 0;
    }
    WindowPtr w = lpMsg->hwnd ? Lookup(lpMsg->hwnd) : nullptr;
    return w ? Send(w, lpMsg->message, lpMsg->wParam, lpMsg->lParam, ZPLAT_MSG_POSTED) : 0;
}

WINBASEAPI void PostQuitMessage(int nExitCode)
{
    ZUSER_LOCK;
    // A flag and not a queued message, so posted messages and due timers that pass the filter
    // still come first. A second call replaces the exit code.
    Q().quit = true;
    Q().quitCode = nExitCode;
}

// ---------------------------------------------------------------- driving the queue

WINBASEAPI void ZPlat_UserPump()
{
    ZUSER_LOCK;
    // Posted messages go first, then timers, then whatever the timers posted. Painting comes last
    // so that it shows the result of all of them.
    PumpPosted();
    FireDueTimers();
    PumpPosted();
    PaintPending();
}

WINBASEAPI void ZPlat_UserAdvanceClock(DWORD millis)
{
    ZUSER_LOCK;
    Queue& q = Q();
    const ULONGLONG target = GetTickCount64() + millis;
    // The clock moves from one due time to the next, so timers fire at their own times and not
    // together at the end: fresh intervals of 10 and 25 advanced by 30 stop at 10, 20, 25 and 30.
    for (int n = 0; n < kPumpCap; ++n) {
        PumpPosted();
        ULONGLONG next = ~0ull;
        for (const Timer& t : q.timers) {
            next = std::min(next, t.due);
        }
        // With no timers next keeps its maximum value, so this also ends the loop at once.
        if (next > target) {
            break;
        }
        ULONGLONG now = GetTickCount64();
        if (next > now && ZPlat_ClockIsManual()) {
            ZPlat_ClockAdvance(next - now);
        } else if (next > now) {
            break;  // a real clock cannot be moved
        }
        FireDueTimers();
    }
    ULONGLONG now = GetTickCount64();
    // Covers the stretch between the last timer fired and the target.
    if (target > now && ZPlat_ClockIsManual()) {
        ZPlat_ClockAdvance(target - now);
    }
    FireDueTimers();
    PumpPosted();
    PaintPending();
}

WINBASEAPI void ZPlat_UserSetSpy(ZPLAT_USER_SPY spy, void* context)
{
    ZUSER_LOCK;
    // A null spy turns reporting off; the context is handed back to the spy unchanged with each
    // message.
    TheHooks().spy = spy;
    TheHooks().spyContext = context;
}
