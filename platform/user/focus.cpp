// Keyboard focus, the active window, mouse capture, the cursor position and the key state that
// the test script sets.
#include <cstring>

#include "user/user_internal.h"
#include "winplat/desktop.h"

namespace zplat::user {
namespace {

// Keeps one shared record of focus, activation, capture, cursor and keys, reached through In().
// Exported calls such as SetFocus take ZUSER_LOCK, look up the handle and pass on to SetFocusTo or
// Activate, which take no lock themselves. Those two change the record first and then send
// messages to the old and new windows. A message handler may call back in and change the record
// again, so both check that their target still stands before telling the new window. Stored
// handles can outlive their windows, so the exported getters for focus, active window and capture
// check them with Peek.
struct InputState {
    HWND focus = nullptr;
    HWND active = nullptr;
    HWND capture = nullptr;
    HWND pending = nullptr;  // the window SetFocus activates its top-level window for
    POINT cursor{0, 0};
    BYTE keys[256]{};
};

InputState& In()
{
    // Created on first use and never deleted, so it stays usable while other static objects are
    // being destroyed at exit.
    static InputState* s = new InputState;
    return *s;
}

}  // namespace

HWND FocusWindow() { return In().focus; }

HWND ActiveWindow() { return In().active; }

HWND PendingFocus() { return In().pending; }

void SetFocusTo(const WindowPtr& w)
{
    InputState& s = In();
    HWND target = w ? w->handle : nullptr;
    if (target == s.focus) {
        return;
    }
    if (w) {
        WindowPtr top = TopLevelOf(w);
        if (top && top->handle != s.active) {
            // The outer value is saved because a handler run by Activate can enter SetFocusTo
            // again for another window. During the activation PendingFocus() reports the target.
            const HWND outer = s.pending;
            s.pending = target;
            Activate(top);
            s.pending = outer;
            // The activation messages may have destroyed w or already given it the focus; going on
            // would then focus a dead window or repeat the messages.
            if (!w->alive || s.focus == target) {
                return;
            }
        }
    }
    // The focus is recorded before WM_KILLFOCUS goes out, so a handler that asks for the focus
    // already sees the new window.
    HWND old = s.focus;
    s.focus = target;
    if (WindowPtr ow = Peek(old)) {
        Send(ow, WM_KILLFOCUS, reinterpret_cast<WPARAM>(target), 0);
    }
    // Skipped if the WM_KILLFOCUS handler destroyed w or moved the focus elsewhere. The old handle
    // is passed on only if Peek still finds it.
    if (w && w->alive && s.focus == target) {
        Send(w, WM_SETFOCUS, reinterpret_cast<WPARAM>(Peek(old) ? old : nullptr), 0);
    }
}

void Activate(const WindowPtr& top)
{
    InputState& s = In();
    HWND target = top ? top->handle : nullptr;
    if (target == s.active) {
        return;
    }
    HWND old = s.active;
    s.active = target;
    WindowPtr ow = Peek(old);
    if (ow) {
        Send(ow, WM_NCACTIVATE, FALSE, 0);
        Send(ow, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), reinterpret_cast<LPARAM>(target));
    }
    if (top && top->alive && s.active == target) {
        Send(top, WM_NCACTIVATE, TRUE, 0);
        // Activating a window does not itself move the focus; that is left to whoever handles
        // these messages.
        Send(top, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0), reinterpret_cast<LPARAM>(ow ? old : nullptr));
    } else if (!top && ow) {
        WindowPtr f = Peek(s.focus);
        // With no new active window, the focus is dropped only if it lies in the window that lost
        // activation.
        if (f && (f == ow || IsDescendant(ow, f))) {
            SetFocusTo(nullptr);
        }
    }
}

// Does nothing unless the focus is on w or one of its descendants. It then goes to the parent if
// toParent is set, or to no window if the parent is missing, being destroyed or the desktop.
void FocusLeaving(const WindowPtr& w, bool toParent)
{
    WindowPtr f = Peek(In().focus);
    if (!f || (f != w && !IsDescendant(w, f))) {
        return;
    }
    WindowPtr p = toParent ? w->parent.lock() : nullptr;
    if (p == Desktop() || (p && (p->destroying || !p->alive))) {
        p = nullptr;
    }
    SetFocusTo(p);
}

// Clears the handle without sending messages, unlike SetFocusTo and Activate.
void ForgetWindow(HWND h)
{
    InputState& s = In();
    if (s.focus == h) {
        s.focus = nullptr;
    }
    if (s.active == h) {
        s.active = nullptr;
    }
    if (s.capture == h) {
        s.capture = nullptr;
    }
}

void SetKeyDown(UINT vk, bool down)
{
    BYTE& k = In().keys[vk & 0xFF];
    // Bit 0 flips only when the key goes from up to down, so repeated down calls do not toggle it.
    // From 0, down gives 0x81, up 0x01, down again 0x80 and up 0.
    if (down && !(k & 0x80)) {
        k ^= 1;
    }
    k = static_cast<BYTE>(down ? (k | 0x80) : (k & ~0x80));
}

bool KeyDown(UINT vk) { return (In().keys[vk & 0xFF] & 0x80) != 0; }

void ResetInputState()
{
    InputState& s = In();
    s.focus = s.active = s.capture = s.pending = nullptr;
    s.cursor = POINT{0, 0};
    std::memset(s.keys, 0, sizeof s.keys);
}

}  // namespace zplat::user

using namespace zplat::user;

WINBASEAPI HWND SetFocus(HWND hWnd)
{
    ZUSER_LOCK;
    HWND old = In().focus;
    if (!hWnd) {
        SetFocusTo(nullptr);
        return old;
    }
    WindowPtr w = Lookup(hWnd);
    if (!w || w == Desktop()) {
        return nullptr;
    }
    // A window whose top-level window is disabled cannot take the focus.
    WindowPtr top = TopLevelOf(w);
    if (top && (top->style & WS_DISABLED)) {
        return nullptr;
    }
    SetFocusTo(w);
    return Peek(old) ? old : nullptr;
}

WINBASEAPI HWND GetFocus()
{
    ZUSER_LOCK;
    return Peek(In().focus) ? In().focus : nullptr;
}

WINBASEAPI HWND GetActiveWindow()
{
    ZUSER_LOCK;
    return Peek(In().active) ? In().active : nullptr;
}

WINBASEAPI HWND GetForegroundWindow() { return GetActiveWindow(); }

// One desktop: bringing a window to the foreground activates its top-level window.
WINBASEAPI BOOL SetForegroundWindow(HWND hWnd)
{
    ZUSER_LOCK;
    WindowPtr w = Lookup(hWnd);
    if (!w) {
        return FALSE;
    }
    Activate(TopLevelOf(w));
    return TRUE;
}

WINBASEAPI HWND SetActiveWindow(HWND hWnd)
{
    ZUSER_LOCK;
    HWND old = In().active;
    WindowPtr w = Lookup(hWnd);
    if (!w) {
        return nullptr;
    }
    Activate(TopLevelOf(w));
    return Peek(old) ? old : nullptr;
}

WINBASEAPI SHORT GetKeyState(int nVirtKey)
{
    ZUSER_LOCK;
    BYTE k = In().keys[nVirtKey & 0xFF];
    // Bit 15 is the down state, which makes the result negative, and bit 0 is the toggle: a stored
    // 0x81 returns 0x8001.
    return static_cast<SHORT>(((k & 0x80) ? 0x8000 : 0) | (k & 1));
}

WINBASEAPI SHORT GetAsyncKeyState(int vKey)
{
    ZUSER_LOCK;
    return static_cast<SHORT>((In().keys[vKey & 0xFF] & 0x80) ? 0x8000 : 0);
}

WINBASEAPI HWND SetCapture(HWND hWnd)
{
    ZUSER_LOCK;
    HWND old = In().capture;
    WindowPtr w = Lookup(hWnd);
    if (!w) {
        return nullptr;
    }
    // Recorded before the old owner is told, so its handler already sees the new capture. Setting
    // the same window again sends nothing.
    In().capture = hWnd;
    if (old && old != hWnd) {
        SendH(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hWnd));
    }
    return Peek(old) ? old : nullptr;
}

WINBASEAPI BOOL ReleaseCapture()
{
    ZUSER_LOCK;
    HWND old = In().capture;
    // Cleared before the message, so a handler that calls ReleaseCapture again finds no owner and
    // the notice is not repeated.
    In().capture = nullptr;
    if (old) {
        SendH(old, WM_CAPTURECHANGED, 0, 0);
    }
    return TRUE;
}

WINBASEAPI HWND GetCapture()
{
    ZUSER_LOCK;
    return Peek(In().capture) ? In().capture : nullptr;
}

WINBASEAPI BOOL GetCursorPos(LPPOINT lpPoint)
{
    ZUSER_LOCK;
    if (!lpPoint) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *lpPoint = In().cursor;
    return TRUE;
}

WINBASEAPI BOOL SetCursorPos(int X, int Y)
{
    ZUSER_LOCK;
    In().cursor = POINT{X, Y};
    return TRUE;
}
