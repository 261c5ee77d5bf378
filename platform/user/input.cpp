// The user's input as the test script gives it: mouse clicks that reach the window under the
// pointer, and keys delivered the way a message loop with IsDialogMessage delivers them.
#include "user/user_internal.h"

namespace zplat::user {
namespace {

// The character a key types, as TranslateMessage makes it (0 for none).
WCHAR CharOfKey(UINT vk)
{
    // Shift is read from the tracked key state when the character is made, so a script must press
    // VK_SHIFT before the letter.
    const bool shift = KeyDown(VK_SHIFT);
    // Letter key codes equal the capital letters, so without Shift adding 32 gives the small one:
    // 'A' is 65, and 65 + 32 = 97 is 'a'.
    if (vk >= 'A' && vk <= 'Z') {
        return static_cast<WCHAR>(shift ? vk : vk + 32);
    }
    if (vk >= '0' && vk <= '9') {
        return static_cast<WCHAR>(vk);
    }
    switch (vk) {
    case VK_SPACE:
        return u' ';
    case VK_RETURN:
        return u'\r';
    case VK_BACK:
        return u'\b';
    case VK_TAB:
        return u'\t';
    case VK_ESCAPE:
        return 0x1B;
    default:
        return 0;
    }
}

// A press carries repeat count 1. A release also sets bits 30 and 31, the "was down" and "going
// up" flags of WM_KEYUP.
LPARAM KeyData(bool down) { return down ? 1 : static_cast<LPARAM>(0xC0000001u); }

// Enter or Escape on a dialog: a beep when the button is disabled, else BN_CLICKED of the id to the
// dialog.
void PressDialogButton(const WindowPtr& root, int id, HWND button)
{
    // A button that does not exist still leads to the command: Escape in a dialog without a Cancel
    // button sends IDCANCEL with a null lParam.
    WindowPtr bw = Peek(button);
    if (bw && (bw->style & WS_DISABLED)) {
        MessageBeep(0);
        return;
    }
    Send(root, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

// The dialog manager's handling of a key press; true when it took the key.
bool DialogKey(const WindowPtr& focus, UINT vk)
{
    // Outside a dialog the key is refused here, and the caller delivers it as an ordinary
    // WM_KEYDOWN.
    WindowPtr root = DialogRootOf(focus);
    if (!root) {
        return false;
    }
    MSG m{};
    m.hwnd = focus->handle;
    m.message = WM_KEYDOWN;
    m.wParam = vk;
    m.lParam = KeyData(true);
    // The control is shown the very key and message, so its answer can differ from key to key.
    // When the dialog itself has the focus nobody is asked and no exception applies.
    const LRESULT code = focus == root ? 0 : Send(focus, WM_GETDLGCODE, vk, reinterpret_cast<LPARAM>(&m));
    // The control may be destroyed while it answers. Reporting the key as taken keeps the callers
    // from delivering it to a dead window.
    if (!focus->alive) {
        return true;
    }
    if (code & (DLGC_WANTMESSAGE | DLGC_WANTALLKEYS)) {
        return false;
    }
    switch (vk) {
    case VK_TAB: {
        if (code & DLGC_WANTTAB) {
            return false;
        }
        // With lParam 0, wParam is a direction: 1 for the previous control, 0 for the next.
        Send(root, WM_NEXTDLGCTL, KeyDown(VK_SHIFT) ? 1 : 0, 0);
        return true;
    }
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: {
        if (code & DLGC_WANTARROWS) {
            return false;
        }
        // Left and Up step backwards through the group, Right and Down forwards.
        HWND next = GetNextDlgGroupItem(root->handle, focus->handle, vk == VK_LEFT || vk == VK_UP);
        WindowPtr nw = Peek(next);
        // A radio button clicks itself as it gets the focus.
        if (nw && nw != focus) {
            // With lParam TRUE, wParam is the handle of the control that is to get the focus, not
            // a direction.
            Send(root, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(next), TRUE);
        }
        // The arrow counts as taken even when the group has no other control to move to.
        return true;
    }
    case VK_RETURN: {
        HWND button = nullptr;
        int id = IDOK;
        // A focused push button is pressed itself, ahead of the dialog's default button.
        if (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
            button = focus->handle;
            id = static_cast<int>(focus->id);
        } else {
            // The answer holds the default id in its low word and DC_HASDEFID in its high word;
            // without that mark the id stays IDOK.
            LRESULT def = Send(root, DM_GETDEFID, 0, 0);
            if (HIWORD(def) == DC_HASDEFID) {
                id = LOWORD(def);
            }
            button = FindDialogControl(root, id);
        }
        PressDialogButton(root, id, button);
        return true;
    }
    case VK_ESCAPE:
        PressDialogButton(root, IDCANCEL, FindDialogControl(root, IDCANCEL));
        return true;
    default:
        return false;
    }
}

// Sends WM_HELP synchronously, because the structure lives on this stack frame. DefWindowProcW
// hands the message from child to parent with the same lParam, so a parent still reads which
// control asked.
void SendHelp(const WindowPtr& w)
{
    HELPINFO hi{};
    hi.cbSize = sizeof hi;
    hi.iContextType = HELPINFO_WINDOW;
    // A control id belongs to child windows; any other window reports 0.
    hi.iCtrlId = w->IsChild() ? static_cast<int>(w->id) : 0;
    hi.hItemHandle = w->handle;
    hi.dwContextId = 0;
    GetCursorPos(&hi.MousePos);
    Send(w, WM_HELP, 0, reinterpret_cast<LPARAM>(&hi));
}

}  // namespace
}  // namespace zplat::user

using namespace zplat::user;

// The window passed in only gives the origin of x and y. The hit test chooses who gets the click,
// so a child or a window lying above it may be the target. Returns the target's handle, which the
// click itself may have destroyed, or null when nothing was clicked.
WINBASEAPI HWND ZPlat_UserClick(HWND hwnd, int x, int y, UINT flags)
{
    ZUSER_LOCK;
    WindowPtr w = Lookup(hwnd);
    if (!w) {
        return nullptr;
    }
    SIZE cs = ClientSize(*w);
    if (x == CW_USEDEFAULT) {
        x = cs.cx / 2;
    }
    if (y == CW_USEDEFAULT) {
        y = cs.cy / 2;
    }
    POINT screen = ClientOrigin(*w);
    screen.x += x;
    screen.y += y;
    // The cursor moves before any message goes out, so handlers that ask for its position see the
    // click point.
    SetCursorPos(screen.x, screen.y);
    WindowPtr target = Peek(HitTest(screen));
    if (!target || !EnabledChain(*target)) {
        return nullptr;
    }
    WindowPtr top = TopLevelOf(target);
    // The top-level window is activated ahead of the button message, unless it is active already
    // or refuses activation by style.
    if (top && ActiveWindow() != top->handle && !(top->exStyle & WS_EX_NOACTIVATE)) {
        Activate(top);
        // Activation runs window procedures, and one of them may destroy the target.
        if (!target->alive) {
            return nullptr;
        }
    }
    POINT local = screen;
    ScreenToClient(target->handle, &local);
    const bool right = flags & ZPLAT_CLICK_RIGHT;
    // The Shift and Control flags go into the messages' wParam alone; the tracked state of those
    // keys is not changed.
    WPARAM keys = (flags & ZPLAT_CLICK_SHIFT ? MK_SHIFT : 0) | (flags & ZPLAT_CLICK_CONTROL ? MK_CONTROL : 0);
    const LPARAM at = MAKELPARAM(local.x, local.y);
    const UINT down = right ? WM_RBUTTONDOWN : WM_LBUTTONDOWN;
    const UINT up = right ? WM_RBUTTONUP : WM_LBUTTONUP;
    const UINT dbl = right ? WM_RBUTTONDBLCLK : WM_LBUTTONDBLCLK;
    const UINT vk = right ? VK_RBUTTON : VK_LBUTTON;
    const WPARAM button = right ? MK_RBUTTON : MK_LBUTTON;
    // The handle is looked up again before each later message, since the handler of the previous
    // one may have destroyed the window; Send ignores a null window.
    HWND h = target->handle;
    // The button counts as down just while the down message is handled, so KeyDown agrees with the
    // message.
    SetKeyDown(vk, true);
    Send(target, down, keys | button, at);
    SetKeyDown(vk, false);
    Send(Peek(h), up, keys, at);
    // A double click is down, up, double-click, up. A class without CS_DBLCLKS gets a second plain
    // down message instead.
    if (flags & ZPLAT_CLICK_DOUBLE) {
        WindowPtr again = Peek(h);
        const bool dblClass = again && again->cls && (again->cls->style & CS_DBLCLKS);
        SetKeyDown(vk, true);
        Send(again, dblClass ? dbl : down, keys | button, at);
        SetKeyDown(vk, false);
        Send(Peek(h), up, keys, at);
    }
    // Posted messages are handled before returning, so the script sees the click's full effect.
    PumpPosted();
    return h;
}

WINBASEAPI HWND ZPlat_UserMouseMove(HWND hwnd, int x, int y)
{
    ZUSER_LOCK;
    WindowPtr w = Lookup(hwnd);
    if (!w) {
        return nullptr;
    }
    SIZE cs = ClientSize(*w);
    POINT screen = ClientOrigin(*w);
    screen.x += x == CW_USEDEFAULT ? cs.cx / 2 : x;
    screen.y += y == CW_USEDEFAULT ? cs.cy / 2 : y;
    SetCursorPos(screen.x, screen.y);
    // A window with the mouse capture gets the move wherever the pointer is, without the hit test
    // or the check for disabled windows.
    WindowPtr target = Peek(GetCapture());
    if (!target) {
        target = Peek(HitTest(screen));
        if (!target || !EnabledChain(*target)) {
            return nullptr;
        }
    }
    POINT local = screen;
    ScreenToClient(target->handle, &local);
    // Unlike a click, which takes its modifiers from flags, a move reports the buttons and keys
    // tracked as down.
    const WPARAM keys = (KeyDown(VK_LBUTTON) ? MK_LBUTTON : 0) | (KeyDown(VK_RBUTTON) ? MK_RBUTTON : 0) |
                        (KeyDown(VK_SHIFT) ? MK_SHIFT : 0) | (KeyDown(VK_CONTROL) ? MK_CONTROL : 0);
    HWND h = target->handle;
    Send(target, WM_MOUSEMOVE, keys, MAKELPARAM(local.x, local.y));
    PumpPosted();
    return h;
}

WINBASEAPI BOOL ZPlat_UserKey(UINT vk, BOOL down)
{
    ZUSER_LOCK;
    vk &= 0xFF;
    // The state is recorded even when no window is there to take the key, so modifiers work for
    // later input.
    SetKeyDown(vk, down != FALSE);
    WindowPtr target = Peek(FocusWindow());
    if (!target) {
        target = Peek(ActiveWindow());
    }
    if (!target) {
        return FALSE;
    }
    // Releases skip the dialog handling, so the focused window gets WM_KEYUP even when the dialog
    // manager took the press.
    if (!down) {
        Send(target, WM_KEYUP, vk, KeyData(false));
        PumpPosted();
        return TRUE;
    }
    // F1 turns into WM_HELP; the window sees neither WM_KEYDOWN nor a character.
    if (vk == VK_F1) {
        SendHelp(target);
        PumpPosted();
        return TRUE;
    }
    if (DialogKey(target, vk)) {
        PumpPosted();
        return TRUE;
    }
    if (!target->alive) {
        return TRUE;
    }
    Send(target, WM_KEYDOWN, vk, KeyData(true));
    const WCHAR ch = CharOfKey(vk);
    // The focus is read again because the WM_KEYDOWN handler may have moved it; the character goes
    // to the new focus window. Without one no character is sent, even if the active window got the
    // key.
    WindowPtr now = Peek(FocusWindow());
    if (ch && now) {
        Send(now, WM_CHAR, ch, KeyData(true));
    }
    PumpPosted();
    return TRUE;
}

WINBASEAPI BOOL ZPlat_UserChar(WCHAR ch)
{
    ZUSER_LOCK;
    // A bare character needs a focus window; there is no fallback to the active window, and no key
    // state or WM_KEYDOWN goes with it.
    WindowPtr target = Peek(FocusWindow());
    if (!target) {
        return FALSE;
    }
    Send(target, WM_CHAR, ch, 1);
    PumpPosted();
    return TRUE;
}

// A key press that types a character posts WM_CHAR for it to the key's window.
WINBASEAPI BOOL TranslateMessage(const MSG* lpMsg)
{
    ZUSER_LOCK;
    if (!lpMsg || lpMsg->message != WM_KEYDOWN) {
        return FALSE;
    }
    const WCHAR ch = CharOfKey(static_cast<UINT>(lpMsg->wParam));
    if (!ch) {
        return FALSE;
    }
    // The character joins the end of the queue, behind messages already posted.
    return PostMessageW(lpMsg->hwnd, WM_CHAR, ch, lpMsg->lParam);
}

// A message for the dialog or one of its controls is the dialog manager's: key presses move the
// focus and press buttons as the keys of the test script do (unless the control asks for the key
// with WM_GETDLGCODE); everything else is dispatched. TRUE for every such message.
WINBASEAPI BOOL IsDialogMessageW(HWND hDlg, LPMSG lpMsg)
{
    ZUSER_LOCK;
    WindowPtr dlg = Peek(hDlg), target = lpMsg ? Peek(lpMsg->hwnd) : nullptr;
    // Anything not addressed to the dialog or a window inside it is left to the caller's own loop.
    if (!dlg || !target || (target != dlg && !IsDescendant(dlg, target))) {
        return FALSE;
    }
    if (lpMsg->message == WM_KEYDOWN && static_cast<UINT>(lpMsg->wParam) == VK_F1) {
        SendHelp(target);
        return TRUE;
    }
    if (lpMsg->message == WM_KEYDOWN && DialogKey(target, static_cast<UINT>(lpMsg->wParam) & 0xFF)) {
        return TRUE;
    }
    if (!target->alive) {
        return TRUE;
    }
    Send(target, lpMsg->message, lpMsg->wParam, lpMsg->lParam, ZPLAT_MSG_POSTED);
    // A loop skips its own TranslateMessage when this function returns TRUE, so the character has
    // to be made here.
    if (lpMsg->message == WM_KEYDOWN) {
        TranslateMessage(lpMsg);
    }
    return TRUE;
}
