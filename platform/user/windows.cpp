// The window tree: handles, creation and destruction, window data, texts and tree queries.
#include <algorithm>
#include <cstring>

#include "kernel/internal.h"
#include "user/user_internal.h"

namespace zplat::user {
namespace {

// Keeps the tree of windows and the table that turns handles into shared Window objects. Creation
// links a window under its parent, enters it in the table and only then sends the creation
// messages; destruction first sends WM_DESTROY down the tree, then takes it apart from the leaves
// up. Parent and owner links are weak, so the children lists and the table hold a window in place.
// A window procedure may destroy windows during any message, so callers keep a WindowPtr of their
// own and creation tests `alive` after sending. The queries and data calls below work on the same
// objects under the user lock.
struct WindowTable {
    HandleMap<HWND, WindowPtr> windows{0x60000000};  // window handles live in their own range
    WindowPtr desktop;
};

WindowTable& Table()
{
    static WindowTable* t = new WindowTable;  // lives until process exit
    return *t;
}

// Finds the list through `w->parent`, which it leaves set for the caller to replace or reset
// afterwards. `w` must be the caller's own pointer, not a reference into the parent's list, since
// the erase moves those elements.
void Unlink(const WindowPtr& w)
{
    WindowPtr p = w->parent.lock();
    if (p) {
        auto& c = p->children;
        c.erase(std::remove(c.begin(), c.end(), w), c.end());
    }
}

// The windows owned by `w` (top-level windows whose owner it is).
std::vector<WindowPtr> OwnedBy(const WindowPtr& w)
{
    // A list of its own, because destroying an owned window changes the desktop's children while
    // the caller is still looping.
    std::vector<WindowPtr> out;
    for (const WindowPtr& top : Desktop()->children) {
        if (top->owner.lock() == w) {
            out.push_back(top);
        }
    }
    return out;
}

// Parents hear WM_DESTROY before their children, while all their handles still work. The caller
// has already set `destroying` on `w`.
void SendDestroy(const WindowPtr& w)
{
    Send(w, WM_DESTROY, 0, 0);
    // A copy, since handlers may destroy or create children; those already gone are skipped by the
    // test below.
    std::vector<WindowPtr> kids = w->children;
    for (const WindowPtr& c : kids) {
        if (c->alive && !c->destroying) {
            // Set before the message goes out, so that a DestroyWindow on this child from its own
            // handler returns at once instead of starting a second teardown.
            c->destroying = true;
            SendDestroy(c);
        }
    }
}

// Works from the leaves up: for a parent P with a child C, SendDestroy reaches P then C, while
// WM_NCDESTROY reaches C then P.
void Finish(const WindowPtr& w)
{
    std::vector<WindowPtr> kids = w->children;
    for (const WindowPtr& c : kids) {
        if (c->alive) {
            Finish(c);
        }
    }
    Send(w, WM_NCDESTROY, 0, 0);
    // Cleared only after WM_NCDESTROY, so the procedure can still use its handle during that last
    // message; from here on Peek no longer finds the window.
    w->alive = false;
    KillWindowTimers(w->handle);
    DropWindowMessages(w->handle);
    ForgetWindow(w->handle);
    // A font the dialog merely uses is left alone; only one made from its template is deleted.
    if (w->dialog && w->dialog->ownsFont && w->dialog->font) {
        DeleteObject(w->dialog->font);
        w->dialog->font = nullptr;
    }
    if (w->cls) {
        // Balances the increment in CreateWindowInternal, which each window passes once.
        --w->cls->windows;
    }
    // Must come before `parent` is reset, as Unlink reaches the sibling list through it.
    Unlink(w);
    Table().windows.Erase(w->handle);
    // The control's state stays with the window object: a control procedure that is still running
    // (its parent destroyed it from a notification) may touch it until it returns.
    w->surface.reset();
    w->parent.reset();
    w->owner.reset();
}

}  // namespace

// Recursive because entry points nest: a window procedure runs with the lock held and calls back
// into the API, and CreateWindowInternal itself calls DestroyWindow. The mutex is never deleted,
// so it outlasts static destructors.
std::recursive_mutex& UserLock()
{
    static std::recursive_mutex* m = new std::recursive_mutex;
    return *m;
}

// Made on first use, without a class or a procedure. It has no parent, which ends the loops that
// climb the tree, and it is in the handle table, so its handle can be looked up like another
// window's.
WindowPtr Desktop()
{
    WindowTable& t = Table();
    if (!t.desktop) {
        auto d = std::make_shared<Window>();
        d->handle = t.windows.NewValue();
        d->style = WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
        int w = 1280, h = 1024, dpi = 96;
        gdi::DisplaySize(w, h, dpi);
        d->rect = RECT{0, 0, w, h};
        d->text = u"";
        t.desktop = d;
        t.windows.Put(d->handle, d);
    }
    return t.desktop;
}

// Gives the caller a shared pointer, which keeps the object valid even if the window is destroyed
// while the caller works with it. A window past WM_NCDESTROY counts as gone.
WindowPtr Peek(HWND h)
{
    WindowTable& t = Table();
    WindowPtr* w = t.windows.Find(h);
    return w && (*w)->alive ? *w : nullptr;
}

WindowPtr Lookup(HWND h)
{
    WindowPtr w = Peek(h);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    }
    return w;
}

WindowPtr LookupWithOut(HWND h, const void* out)
{
    // The handle is checked first, so with both a bad handle and a null pointer the error is the
    // one for the handle.
    WindowPtr w = Lookup(h);
    if (w && !out) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return w;
}

WindowPtr ParentOf(const Window& w) { return w.parent.lock(); }

// Climbs parents until a window that lacks WS_CHILD or sits directly on the desktop: a button in a
// panel in a popup gives the popup. Owner links are not followed. The desktop gives itself, null
// gives null.
WindowPtr TopLevelOf(const WindowPtr& w)
{
    WindowPtr desktop = Desktop();
    WindowPtr cur = w;
    while (cur) {
        WindowPtr p = cur->parent.lock();
        if (!p || p == desktop || !cur->IsChild()) {
            return cur;
        }
        cur = p;
    }
    return nullptr;
}

// Strict: a window is not its own descendant, so SetParent tests that case separately. Styles play
// no part here, unlike in IsChild.
bool IsDescendant(const WindowPtr& ancestor, const WindowPtr& w)
{
    if (!ancestor || !w) {
        return false;
    }
    for (WindowPtr cur = w->parent.lock(); cur; cur = cur->parent.lock()) {
        if (cur == ancestor) {
            return true;
        }
    }
    return false;
}

bool Visible(const Window& w)
{
    if (!(w.style & WS_VISIBLE)) {
        return false;
    }
    WindowPtr desktop = Desktop();
    for (WindowPtr p = w.parent.lock(); p && p != desktop; p = p->parent.lock()) {
        if (!(p->style & WS_VISIBLE)) {
            return false;
        }
        // The walk ends after testing the first ancestor without WS_CHILD; the styles of windows
        // above that one have no effect.
        if (!p->IsChild()) {
            break;
        }
    }
    return true;
}

// Climbs in the same way as Visible, so disabling a dialog shuts off its controls without touching
// their own style bits.
bool EnabledChain(const Window& w)
{
    if (w.style & WS_DISABLED) {
        return false;
    }
    WindowPtr desktop = Desktop();
    for (WindowPtr p = w.parent.lock(); p && p != desktop; p = p->parent.lock()) {
        if (p->style & WS_DISABLED) {
            return false;
        }
        if (!p->IsChild()) {
            break;
        }
    }
    return true;
}

std::u16string TextOf(LPCWSTR s, size_t max)
{
    std::u16string out;
    // Null and integer resource ids give an empty text; an id is not an address and must not be
    // read through.
    if (!s || IS_INTRESOURCE(s)) {
        return out;
    }
    // The limit is tested before the character is read, so a buffer without a terminator is fine
    // when `max` is its length: with 3, "Hello" gives "Hel" and s[3] is never read.
    for (size_t i = 0; i < max && s[i]; ++i) {
        out.push_back(s[i]);
    }
    return out;
}

char16_t FoldCase(char16_t c)
{
    // Upper case lies 32 below: 0xE9 (é) becomes 0xC9 (É). 0xF7 is the division sign, not a
    // letter, and 0xFF (ÿ) is left out because its capital lies outside Latin-1.
    if ((c >= u'a' && c <= u'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7)) {
        return static_cast<char16_t>(c - 32);
    }
    return c;
}

bool SameNoCase(const std::u16string& a, const std::u16string& b) { return SameFolded(a, b, FoldCase); }

void CopyText(WCHAR* dst, size_t cap, const std::u16string& s)
{
    if (!dst || cap == 0) {
        return;
    }
    // `cap` counts the terminator: with 4, "Hello" is cut to "Hel" plus the zero.
    size_t n = std::min(cap - 1, s.size());
    std::memcpy(dst, s.data(), n * sizeof(WCHAR));
    dst[n] = 0;
}

// Creation with the dialog manager's extras: `dialog` gives the window dialog state before its
// first message.
HWND CreateWindowInternal(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int cx,
                          int cy, HWND hWndParent, HMENU hMenu, HINSTANCE hInstance, LPVOID param, bool dialog)
{
    // Has to precede FindClass, or the first window of a built-in class would not find it.
    EnsureSystemClasses();
    InstallDcHook();
    std::shared_ptr<WindowClass> cls = FindClass(className, hInstance);
    if (!cls) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    WindowPtr parent = Desktop();
    WindowPtr owner;
    // The meaning of hWndParent depends on the style: for a child it is the parent in the tree and
    // is required; otherwise it names the owner, and the window hangs under the desktop.
    if (style & WS_CHILD) {
        if (!hWndParent) {
            SetLastError(1406L);  // ERROR_TLW_WITH_WSCHILD
            return nullptr;
        }
        parent = Lookup(hWndParent);
        if (!parent) {
            return nullptr;
        }
    } else if (hWndParent) {
        WindowPtr given = Lookup(hWndParent);
        if (!given) {
            return nullptr;
        }
        // Ownership is held between top-level windows: given a button as owner, the dialog around
        // it becomes the owner, and is the one whose destruction takes this window along.
        owner = TopLevelOf(given);
    }
    if (!(style & WS_CHILD) && !(style & WS_POPUP)) {
        style |= WS_CAPTION | WS_CLIPSIBLINGS;  // overlapped windows always have a caption
    }
    if (x == CW_USEDEFAULT) {
        x = y = 0;
    }
    // A default width replaces the height too, whatever was passed: 0 by 0 for a child, 640 by 480
    // otherwise. A default x likewise discards y.
    if (cx == CW_USEDEFAULT) {
        cx = (style & WS_CHILD) ? 0 : 640;
        cy = (style & WS_CHILD) ? 0 : 480;
    }
    cx = std::max(cx, 0);
    cy = std::max(cy, 0);

    auto w = std::make_shared<Window>();
    w->handle = Table().windows.NewValue();
    w->cls = cls;
    w->proc = cls->proc;
    const bool showAfter = (style & WS_VISIBLE) != 0;
    // The window stays hidden through its creation messages and is shown at the end by ShowWindow.
    // The CREATESTRUCTW still carries the style with WS_VISIBLE.
    w->style = style & ~static_cast<DWORD>(WS_VISIBLE);
    w->exStyle = exStyle;
    // For a child the menu argument carries the control id.
    if (w->style & WS_CHILD) {
        w->id = reinterpret_cast<LONG_PTR>(hMenu);
    }
    w->instance = hInstance;
    size_t extra = static_cast<size_t>(std::max(cls->wndExtra, 0));
    // Dialog state comes with the flag or with a class that uses the dialog procedure. The extra
    // bytes are then raised to at least DLGWINDOWEXTRA, so the DWLP_* slots exist even when the
    // class asks for none.
    if (dialog || cls->proc == DialogWindowProc) {
        w->dialog = std::make_unique<DialogState>();
        extra = std::max<size_t>(extra, DLGWINDOWEXTRA);
    }
    w->extra.assign(extra, 0);
    w->parent = parent;
    w->owner = owner;
    w->rect = RECT{x, y, x + cx, y + cy};
    if (w->IsChild()) {
        parent->children.push_back(w);  // children go below their siblings: tab order is creation order
    } else {
        // A new top-level window goes to the top of the z-order.
        parent->children.insert(parent->children.begin(), w);
    }
    // Entered before the first message, so the procedure can already use the handle while handling
    // WM_NCCREATE.
    Table().windows.Put(w->handle, w);
    ++cls->windows;

    // Holds the adjusted position, size and style, but the parent handle as the caller gave it,
    // not the owner found from it. It lives on this stack frame, so procedures must not keep the
    // pointer.
    CREATESTRUCTW cs{};
    cs.lpCreateParams = param;
    cs.hInstance = hInstance;
    cs.hMenu = hMenu;
    cs.hwndParent = hWndParent;
    cs.x = x;
    cs.y = y;
    cs.cx = cx;
    cs.cy = cy;
    cs.style = static_cast<LONG>(style);
    cs.lpszName = windowName;
    cs.lpszClass = className;
    cs.dwExStyle = exStyle;
    HWND h = w->handle;
    // A zero answer refuses the window. It is taken apart with Finish alone, so it gets
    // WM_NCDESTROY but no WM_DESTROY; `destroying` keeps a nested DestroyWindow from running the
    // teardown again.
    if (!Send(w, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
        if (w->alive) {
            w->destroying = true;
            Finish(w);
        }
        return nullptr;
    }
    // An answer of -1 goes through the full destruction, WM_DESTROY included. The `alive` test
    // comes first so that a window destroyed during WM_NCCREATE gets no WM_CREATE.
    if (!w->alive || Send(w, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        if (w->alive) {
            DestroyWindow(h);
        }
        return nullptr;
    }
    if (!w->alive) {
        return nullptr;
    }
    SIZE sz = ClientSize(*w);
    Send(w, WM_SIZE, SIZE_RESTORED, MAKELPARAM(sz.cx, sz.cy));
    if (w->alive) {
        RECT ci = ClientInWindow(*w);
        // The position is that of the client area: a window at left 10 whose client area starts 3
        // pixels in reports 13.
        Send(w, WM_MOVE, 0, MAKELPARAM(w->rect.left + ci.left, w->rect.top + ci.top));
    }
    if (!w->alive) {
        return nullptr;
    }
    if (showAfter) {
        ShowWindow(h, SW_SHOW);
    }
    // Showing runs handlers that may destroy the window, so the handle is checked once more before
    // it is returned.
    return Peek(h) ? h : nullptr;
}

BOOL DestroyWindowInternal(const WindowPtr& w)
{
    if (w == Desktop()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    // A second call during destruction, from a WM_DESTROY handler for example, succeeds without
    // doing anything.
    if (w->destroying) {
        return TRUE;
    }
    w->destroying = true;
    // Owned windows go first, while the owner is still whole. One handler may destroy another
    // window of the list, hence the test on each.
    for (const WindowPtr& o : OwnedBy(w)) {
        if (o->alive && !o->destroying) {
            DestroyWindowInternal(o);
        }
    }
    // Cleared before the focus moves, so Visible is already false for this window when another one
    // is sought.
    if (w->style & WS_VISIBLE) {
        w->style &= ~static_cast<DWORD>(WS_VISIBLE);
    }
    FocusLeaving(w, w->IsChild());
    if (!w->IsChild() && ActiveWindow() == w->handle) {
        WindowPtr owner = w->owner.lock();
        // Activation returns to the owner unless that is going too. When destroying A takes its
        // owned dialog B along, A is already marked, so B hands activation to nobody.
        Activate(owner && owner->alive && !owner->destroying ? owner : nullptr);
    }
    // Two passes, so the whole subtree has had WM_DESTROY before the first handle in it becomes
    // invalid.
    SendDestroy(w);
    Finish(w);
    return TRUE;
}

}  // namespace zplat::user

using namespace zplat::user;

// ---------------------------------------------------------------- creation and destruction

WINBASEAPI HWND CreateWindowExW(DWORD dwExStyle, LPCWSTR lpClassName, LPCWSTR lpWindowName, DWORD dwStyle, int X, int Y,
                                int nWidth, int nHeight, HWND hWndParent, HMENU hMenu, HINSTANCE hInstance,
                                LPVOID lpParam)
{
    ZUSER_LOCK;
    return CreateWindowInternal(dwExStyle, lpClassName, lpWindowName, dwStyle, X, Y, nWidth, nHeight, hWndParent, hMenu,
                                hInstance, lpParam, false);
}

WINBASEAPI BOOL DestroyWindow(HWND hWnd)
{
    ZUSER_LOCK;
    WindowPtr w = Lookup(hWnd);
    if (!w) {
        return FALSE;
    }
    return DestroyWindowInternal(w);
}

WINBASEAPI BOOL IsWindow(HWND hWnd)
{
    ZUSER_LOCK;
    // True from before WM_NCCREATE until WM_NCDESTROY has returned; the last error is left alone.
    return Peek(hWnd) != nullptr;
}

WINBASEAPI BOOL IsChild(HWND hWndParent, HWND hWnd)
{
    ZUSER_LOCK;
    WindowPtr p = Peek(hWndParent);
    WindowPtr w = Peek(hWnd);
    if (!p || !w) {
        return FALSE;
    }
    // Each link on the way up must be a WS_CHILD window, so a popup ends the search, and an owner
    // is not a parent. A window is not its own child.
    for (WindowPtr cur = w; cur && cur->IsChild(); cur = cur->parent.lock()) {
        if (cur->parent.lock() == p) {
            return TRUE;
        }
    }
    return FALSE;
}

WINBASEAPI HWND GetParent(HWND hWnd)
{
    ZUSER_LOCK;
    WindowPtr w = Lookup(hWnd);
    if (!w) {
        return nullptr;
    }
    if (w->IsChild()) {
        WindowPtr p = w->parent.lock();
        return p ? p->handle : nullptr;
    }
    // A popup reports its owner. An overlapped window gives null even if it has one; GetWindow
    // with GW_OWNER tells.
    if (w->style & WS_POPUP) {
        WindowPtr o = w->owner.lock();
        return o ? o->handle : nullptr;
    }
    return nullptr;
}

WINBASEAPI HWND SetParent(HWND hWndChild, HWND hWndNewParent)
{
    ZUSER_LOCK;
    WindowPtr w = Lookup(hWndChild);
    if (!w) {
        return nullptr;
    }
    WindowPtr np = hWndNewParent ? Lookup(hWndNewParent) : Desktop();
    // Refuses the window itself and its descendants as the new parent, which would close a loop in
    // the tree and make the climbing functions run forever. When `np` is null, Lookup has already
    // set the error.
    if (!np || np == w || IsDescendant(w, np) || w == Desktop()) {
        if (np) {
            SetLastError(ERROR_INVALID_PARAMETER);
        }
        return nullptr;
    }
    WindowPtr old = w->parent.lock();
    // Unlink needs the old parent, so the new one is stored after it.
    Unlink(w);
    w->parent = np;
    // Goes in on top of its new siblings, whereas creation puts a child at the bottom. Style and
    // `rect` keep their values, so the same numbers now count from the new parent's client area.
    np->children.insert(np->children.begin(), w);
    Invalidate(w, nullptr, true, 1);
    return old == Desktop() || !old ? GetDesktopWindow() : old->handle;
}

WINBASEAPI HWND GetWindow(HWND hWnd, UINT uCmd)
{
    ZUSER_LOCK;
    WindowPtr w = Lookup(hWnd);
    if (!w) {
        return nullptr;
    }
    // Child and owner are answered before the sibling commands because they need no parent, which
    // the desktop lacks.
    if (uCmd == GW_CHILD) {
        return w->children.empty() ? nullptr : w->children.front()->handle;
    }
    if (uCmd == GW_OWNER) {
        WindowPtr o = w->owner.lock();
        return o ? o->handle : nullptr;
    }
    WindowPtr p = w->parent.lock();
    if (!p) {
        return nullptr;
    }
    const auto& sib = p->children;
    auto it = std::find(sib.begin(), sib.end(), w);
    if (it == sib.end()) {
        return nullptr;
    }
    switch (uCmd) {
    case GW_HWNDFIRST:
        return sib.front()->handle;
    case GW_HWNDLAST:
        return sib.back()->handle;
    case GW_HWNDNEXT:
        // The list runs from the top down, so next is the window below and previous the one above.
        return it + 1 == sib.end() ? nullptr : (*(it + 1))->handle;
    case GW_HWNDPREV:
        return it == sib.begin() ? nullptr : (*(it - 1))->handle;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
}

WINBASEAPI HWND GetDesktopWindow()
{
    ZUSER_LOCK;
    return Desktop()->handle;
}

WINBASEAPI HWND FindWindowW(LPCWSTR lpClassName, LPCWSTR lpWindowName)
{
    ZUSER_LOCK;
    EnsureSystemClasses();
    // Matches against the stored text, without sending WM_GETTEXT. A null class or title matches
    // any window, and the topmost match wins.
    std::u16string title = TextOf(lpWindowName);
    for (const WindowPtr& w : Desktop()->children) {
        if (!w->alive || !w->cls) {
            continue;
        }
        if (lpClassName) {
            // A small integer in place of the name is a class atom and is compared as a number.
            if (IS_INTRESOURCE(lpClassName)) {
                if (w->cls->atom != static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(lpClassName))) {
                    continue;
                }
            } else if (!SameNoCase(w->cls->name, TextOf(lpClassName))) {
                continue;
            }
        }
        if (lpWindowName && !SameNoCase(w->text, title)) {
            continue;
        }
        return w->handle;
    }
    return nullptr;
}

WINBASEAPI int GetDlgCtrlID(HWND hWnd)
{
    ZUSER_LOCK;
    WindowPtr w = Lookup(hWnd);
    if (!w || !w->IsChild()) {
        return 0;
    }
    return static_cast<int>(w->id);
}

// ---------------------------------------------------------------- window data

namespace {
// The window's extra bytes at index read as a T, and with newValue that value written there;
// 0, with ERROR_INVALID_INDEX, when the bytes lie outside the window's extra bytes.
template <class T>
T ExtraValue(const WindowPtr& w, int index, const T* newValue = nullptr)
{
    // The negative test must come before the cast, which would turn -1 into a huge offset. With 8
    // extra bytes, an 8-byte value fits at index 0, but at 4 it would end at 12 and is refused.
    if (index < 0 || static_cast<size_t>(index) + sizeof(T) > w->extra.size()) {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    T old;
    // Copied bytewise because the index need not be aligned for T.
    std::memcpy(&old, w->extra.data() + index, sizeof old);
    if (newValue) {
        std::memcpy(w->extra.data() + index, newValue, sizeof(T));
    }
    return old;
}
}  // namespace

WINBASEAPI LONG_PTR GetWindowLongPtrW(HWND hWnd, int nIndex)
{
    ZUSER_LOCK;
    WindowPtr w = Lookup(hWnd);
    if (!w) {
        return 0;
    }
    switch (nIndex) {
    case GWLP_WNDPROC:
        return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_HINSTANCE:
        return reinterpret_cast<LONG_PTR>(w->instance);
    case GWLP_HWNDPARENT: {
        WindowPtr p = w->IsChild() ? w->parent.lock() : w->owner.lock();
        return p ? reinterpret_cast<LONG_PTR>(p->handle) : 0;
    }
    case GWLP_ID:
        return w->id;
    case GWL_STYLE:
        // Passing through LONG extends the sign, so a style with WS_POPUP, the top bit, comes back
        // negative.
        return static_cast<LONG>(w->style);
    case GWL_EXSTYLE:
        return static_cast<LONG>(w->exStyle);
    case GWLP_USERDATA:
        return w->userData;
    default:
        break;
    }
    // Indexes from 0 address the extra bytes; a negative one not handled above fails there with
    // ERROR_INVALID_INDEX.
    return ExtraValue<LONG_PTR>(w, nIndex);
}

namespace {
LONG_PTR SetStyle(const WindowPtr& w, int index, DWORD value)
{
    DWORD& field = index == GWL_STYLE ? w->style : w->exStyle;
    STYLESTRUCT ss{field, value};
    // The procedure gets a pointer to `ss` and may change styleNew, which is what gets stored.
    Send(w, WM_STYLECHANGING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&ss));
    if (!w->alive) {
        return 0;
    }
    // Read again, since the handler may have set the style itself in the meantime.
    DWORD old = field;
    field = ss.styleNew;
    ss.styleOld = old;
    Send(w, WM_STYLECHANGED, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&ss));
    return static_cast<LONG>(old);
}
}  // namespace

WINBASEAPI LONG_PTR SetWindowLongPtrW(HWND hWnd, int nIndex, LONG_PTR dwNewLong)
{
    ZUSER_LOCK;
    WindowPtr w = Lookup(hWnd);
    if (!w) {
        return 0;
    }
    LONG_PTR old = 0;
    switch (nIndex) {
    case GWLP_WNDPROC:
        // A null procedure is refused, as the next message would be sent through it. The old one
        // is returned so that a subclass can pass messages on.
        if (!dwNewLong) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        old = reinterpret_cast<LONG_PTR>(w->proc);
        w->proc = reinterpret_cast<WNDPROC>(dwNewLong);
        return old;
    case GWLP_HINSTANCE:
        old = reinterpret_cast<LONG_PTR>(w->instance);
        w->instance = reinterpret_cast<HINSTANCE>(dwNewLong);
        return old;
    case GWLP_HWNDPARENT: {
        // Sets the owner, so it applies to windows without WS_CHILD; a child changes its parent
        // with SetParent. Zero clears the owner, and a control given here stands for its top-level
        // window.
        if (w->IsChild()) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        WindowPtr o = w->owner.lock();
        old = o ? reinterpret_cast<LONG_PTR>(o->handle) : 0;
        WindowPtr no = dwNewLong ? Peek(reinterpret_cast<HWND>(dwNewLong)) : nullptr;
        w->owner = no ? TopLevelOf(no) : nullptr;
        return old;
    }
    case GWLP_ID:
        old = w->id;
        w->id = dwNewLong;
        return old;
    case GWL_STYLE:
    case GWL_EXSTYLE:
        return SetStyle(w, nIndex, static_cast<DWORD>(dwNewLong));
    case GWLP_USERDATA:
        old = w->userData;
        w->userData = dwNewLong;
        return old;
    default:
        break;
    }
    return ExtraValue<LONG_PTR>(w, nIndex, &dwNewLong);
}

namespace {
// The window's own fields that GetWindowLongW and SetWindowLongW reach through their LONG_PTR forms.
bool IsLongField(int index)
{
    return index == GWL_STYLE || index == GWL_EXSTYLE || index == GWL_ID || index == GWL_USERDATA;
}
}  // namespace

WINBASEAPI LONG GetWindowLongW(HWND hWnd, int nIndex)
{
    // These fields go through the LONG_PTR form, which takes the lock itself. The rest is read as
    // 4 bytes, so with 8 extra bytes index 4 works here, though an 8-byte read there would not.
    if (IsLongField(nIndex)) {
        return static_cast<LONG>(GetWindowLongPtrW(hWnd, nIndex));
    }
    ZUSER_LOCK;
    WindowPtr w = Lookup(hWnd);
    return w ? ExtraValue<LONG>(w, nIndex) : 0;
}

WINBASEAPI LONG SetWindowLongW(HWND hWnd, int nIndex, LONG dwNewLong)
{
    if (IsLongField(nIndex)) {
        // Styles are bit sets: they are not sign-extended.
        const bool style = nIndex == GWL_STYLE || nIndex == GWL_EXSTYLE;
        // Ids and user data do keep their sign: an id of -1 is stored as -1 and GetDlgCtrlID
        // returns -1.
        return static_cast<LONG>(
            SetWindowLongPtrW(hWnd, nIndex, style ? static_cast<LONG_PTR>(static_cast<DWORD>(dwNewLong)) : dwNewLong));
    }
    ZUSER_LOCK;
    WindowPtr w = Lookup(hWnd);
    return w ? ExtraValue<LONG>(w, nIndex, &dwNewLong) : 0;
}

// ---------------------------------------------------------------- texts

WINBASEAPI BOOL SetWindowTextW(HWND hWnd, LPCWSTR lpString)
{
    ZUSER_LOCK;
    WindowPtr w = Lookup(hWnd);
    if (!w) {
        return FALSE;
    }
    // Goes through the procedure, so a control that handles WM_SETTEXT sees its new text; nothing
    // is stored here.
    return Send(w, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(lpString)) != 0;
}

WINBASEAPI int GetWindowTextW(HWND hWnd, LPWSTR lpString, int nMaxCount)
{
    ZUSER_LOCK;
    // A count of zero or less is passed on as a missing buffer, so both cases fail with
    // ERROR_INVALID_PARAMETER and the write below has room for one character.
    WindowPtr w = LookupWithOut(hWnd, nMaxCount > 0 ? lpString : nullptr);
    if (!w) {
        return 0;
    }
    // Leaves an empty string for a procedure that writes nothing.
    lpString[0] = 0;
    return static_cast<int>(Send(w, WM_GETTEXT, static_cast<WPARAM>(nMaxCount), reinterpret_cast<LPARAM>(lpString)));
}

WINBASEAPI int GetWindowTextLengthW(HWND hWnd)
{
    ZUSER_LOCK;
    WindowPtr w = Lookup(hWnd);
    if (!w) {
        return 0;
    }
    return static_cast<int>(Send(w, WM_GETTEXTLENGTH, 0, 0));
}

// ---------------------------------------------------------------- properties and enumeration

namespace {

// The name a property is kept under: its text, or "#n" for an atom.
std::u16string PropName(LPCWSTR s)
{
    // MAKEINTATOM(5) becomes "#5", so the text "#5" reaches the same entry. Null would pass as
    // atom 0, so callers rule it out first.
    if (IS_INTRESOURCE(s)) {
        return u"#" + zplat::Utf8ToUtf16(std::to_string(reinterpret_cast<ULONG_PTR>(s)));
    }
    return zplat::WideFromPtr(s);
}

// The result points into the vector and holds only until an entry is added or removed.
std::pair<std::u16string, HANDLE>* FindProp(Window& w, const std::u16string& name)
{
    for (auto& p : w.props) {
        if (SameNoCase(p.first, name)) {
            return &p;
        }
    }
    return nullptr;
}

void CollectDescendants(const Window& w, std::vector<HWND>& out)
{
    // With A above B and A1 inside A, the order is A, A1, B.
    for (const WindowPtr& c : w.children) {
        out.push_back(c->handle);
        CollectDescendants(*c, out);
    }
}

}  // namespace

// Names compare without regard to case; an atom (MAKEINTATOM) names its own entry.
WINBASEAPI BOOL SetPropW(HWND hWnd, LPCWSTR lpString, HANDLE hData)
{
    ZUSER_LOCK;
    WindowPtr w = Lookup(hWnd);
    if (!w || !lpString) {
        if (w) {
            SetLastError(ERROR_INVALID_PARAMETER);
        }
        return FALSE;
    }
    const std::u16string name = PropName(lpString);
    // An existing entry is overwritten, so no two names in the list are equal under SameNoCase.
    if (auto* p = FindProp(*w, name)) {
        p->second = hData;
    } else {
        w->props.emplace_back(name, hData);
    }
    return TRUE;
}

WINBASEAPI HANDLE GetPropW(HWND hWnd, LPCWSTR lpString)
{
    ZUSER_LOCK;
    WindowPtr w = Peek(hWnd);
    auto* p = w && lpString ? FindProp(*w, PropName(lpString)) : nullptr;
    // A missing property and one stored with null data look the same to the caller.
    return p ? p->second : nullptr;
}

WINBASEAPI HANDLE RemovePropW(HWND hWnd, LPCWSTR lpString)
{
    ZUSER_LOCK;
    WindowPtr w = Peek(hWnd);
    auto* p = w && lpString ? FindProp(*w, PropName(lpString)) : nullptr;
    if (!p) {
        return nullptr;
    }
    // Taken out first, since the erase invalidates `p`; the pointer's distance from the start of
    // the vector gives the index to erase.
    HANDLE data = p->second;
    w->props.erase(w->props.begin() + (p - w->props.data()));
    return data;
}

// Every descendant of the window, each child followed by its own descendants, in z-order; the
// list is taken before the first call, and windows destroyed meanwhile are skipped. A NULL
// parent enumerates the top-level windows and theirs. Stops when the callback returns FALSE.
WINBASEAPI BOOL EnumChildWindows(HWND hWndParent, WNDENUMPROC lpEnumFunc, LPARAM lParam)
{
    ZUSER_LOCK;
    WindowPtr p = hWndParent ? Lookup(hWndParent) : Desktop();
    if (!p || !lpEnumFunc) {
        return FALSE;
    }
    std::vector<HWND> all;
    CollectDescendants(*p, all);
    // Windows created by the callback are not visited, and a window without descendants gives TRUE
    // with no call made.
    for (HWND h : all) {
        if (Peek(h) && !lpEnumFunc(h, lParam)) {
            return FALSE;
        }
    }
    return TRUE;
}
