// What the window manager shows or is asked to do and cannot: message boxes (answered by the
// platform's driver), help and shell requests (recorded, never executed), and the handlers and
// reset that the test script uses.
#include <algorithm>

#include "user/icons.h"
#include "user/user_internal.h"

namespace zplat::user {
namespace {

// Created on first use and never destroyed, so code that runs at program exit can still add or
// read records.
std::vector<ZPLAT_UI_RECORD>& Records()
{
    static auto* v = new std::vector<ZPLAT_UI_RECORD>;
    return *v;
}

// The buttons of a message box type, in their order on the box.
std::vector<int> Buttons(UINT type)
{
    switch (type & MB_TYPEMASK) {
    case MB_OK:
        return {IDOK};
    case MB_OKCANCEL:
        return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE:
        return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL:
        return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO:
        return {IDYES, IDNO};
    case MB_RETRYCANCEL:
        return {IDRETRY, IDCANCEL};
    case MB_CANCELTRYCONTINUE:
        return {IDCANCEL, IDTRYAGAIN, IDCONTINUE};
    // An unknown type gives an empty list, which MessageBoxW takes as an invalid style.
    default:
        return {};
    }
}

void ClearRecords() { Records().clear(); }

// ZPlat_UserReset calls these functions but does not remove them, so one registration serves every
// later reset.
std::vector<void (*)()>& ResetHooks()
{
    static auto* v = new std::vector<void (*)()>;
    return *v;
}

}  // namespace

Hooks& TheHooks()
{
    static Hooks* h = new Hooks;
    return *h;
}

void AddRecord(const ZPLAT_UI_RECORD& r) { Records().push_back(r); }

namespace {
// Counts the message boxes put up. It is only compared for change, so its absolute value carries
// no meaning and it is not reset.
unsigned g_boxesShown = 0;
}  // namespace

// Moving the focus runs window procedures, and one that loses the focus may put up a message box
// or destroy w. False tells the caller that one of these happened and that the click should not be
// carried on as usual.
bool TakeFocusOnClick(const WindowPtr& w)
{
    const unsigned boxes = g_boxesShown;
    SetFocusTo(w);
    return w->alive && g_boxesShown == boxes;
}

void AddResetHook(void (*reset)()) { ResetHooks().push_back(reset); }

}  // namespace zplat::user

using namespace zplat::user;

// Runs a message box without drawing one: it takes the activation and disables the owner, delivers
// waiting messages, asks the handler for an answer, then puts everything back and records the
// result. Zero is returned only for an unknown button set or an owner that is not found.
WINBASEAPI int MessageBoxW(HWND hWnd, LPCWSTR lpText, LPCWSTR lpCaption, UINT uType)
{
    ZUSER_LOCK;
    std::vector<int> buttons = Buttons(uType);
    if (buttons.empty()) {
        SetLastError(ERROR_INVALID_MSGBOX_STYLE);
        return 0;
    }
    WindowPtr owner;
    if (hWnd) {
        owner = Lookup(hWnd);
        if (!owner) {
            return 0;
        }
    }
    // The default button's index sits in bits 8 to 11. MB_YESNO with MB_DEFBUTTON2 gives index 1,
    // IDNO; MB_DEFBUTTON3 gives 2, which is past the end, so the first button, IDYES, is used.
    const size_t defIndex = (uType & MB_DEFMASK) >> 8;
    const int byDefault = buttons[defIndex < buttons.size() ? defIndex : 0];

    ZPLAT_UI_RECORD rec{};
    rec.kind = ZPLAT_UI_MESSAGEBOX;
    rec.window = hWnd;
    rec.type = uType;
    std::u16string text = TextOf(lpText);
    std::u16string caption = lpCaption ? TextOf(lpCaption) : std::u16string(u"Error");
    // The record has fixed-size fields, while the handler below is given the full strings.
    CopyText(rec.text, std::size(rec.text), text);
    CopyText(rec.caption, std::size(rec.caption), caption);

    // The box takes the activation and the keyboard focus, and disables its owner, while it is up.
    ++g_boxesShown;
    // Must be read before Activate(nullptr) clears the activation, or there would be nothing to
    // return to.
    WindowPtr previous = Peek(ActiveWindow());
    WindowPtr ownerTop = owner ? TopLevelOf(owner) : nullptr;
    Activate(nullptr);
    // Activate may have run handlers that destroyed the owner, hence the test of alive. An owner
    // that was already disabled is left out, so it is not enabled by mistake when the box closes.
    const bool disabled = ownerTop && ownerTop->alive && !(ownerTop->style & WS_DISABLED);
    if (disabled) {
        EnableWindow(ownerTop->handle, FALSE);
    }
    // What the box's own message loop delivers while it waits.
    PumpPosted();
    PaintPending();

    int answer = 0;
    Hooks& hk = TheHooks();
    if (hk.msgbox) {
        // The handler runs with the user lock held and while the owner is still disabled.
        answer = hk.msgbox(hk.msgboxContext, hWnd, reinterpret_cast<LPCWSTR>(text.c_str()),
                           reinterpret_cast<LPCWSTR>(caption.c_str()), uType);
    }
    // An answer counts only if the box has that button. With no handler the answer is 0, which is
    // no button, so the default is returned and the record says the box was not answered.
    rec.answered = std::find(buttons.begin(), buttons.end(), answer) != buttons.end();
    if (!rec.answered) {
        answer = byDefault;
    }
    // The owner is enabled before it is activated, so the activation does not go to a disabled
    // window.
    if (disabled && ownerTop->alive) {
        EnableWindow(ownerTop->handle, TRUE);
    }
    // The owner's top-level window comes first, then the window that was active before; if neither
    // is left, nothing is activated.
    WindowPtr back = ownerTop && ownerTop->alive ? ownerTop : previous && previous->alive ? previous : nullptr;
    if (back) {
        Activate(back);
    }
    rec.result = answer;
    // Added only once the box is closed, so a box opened meanwhile by a handler comes earlier in
    // the list.
    AddRecord(rec);
    return answer;
}

WINBASEAPI BOOL MessageBeep(UINT uType)
{
    ZUSER_LOCK;
    ZPLAT_UI_RECORD rec{};
    rec.kind = ZPLAT_UI_BEEP;
    rec.type = uType;
    AddRecord(rec);
    return TRUE;
}

WINBASEAPI BOOL WinHelpW(HWND hWndMain, LPCWSTR lpszHelp, UINT uCommand, ULONG_PTR dwData)
{
    ZUSER_LOCK;
    ZPLAT_UI_RECORD rec{};
    rec.kind = ZPLAT_UI_WINHELP;
    rec.window = hWndMain;
    rec.type = uCommand;
    rec.data = dwData;
    CopyText(rec.text, std::size(rec.text), TextOf(lpszHelp));
    if (uCommand == HELP_CONTEXT || uCommand == HELP_CONTEXTPOPUP) {
        rec.result = static_cast<INT_PTR>(dwData);
    } else if ((uCommand == HELP_WM_HELP || uCommand == HELP_CONTEXTMENU) && dwData) {
        // The help-id map: pairs of {control id, context}, ended by a zero id.
        const auto* map = reinterpret_cast<const DWORD*>(dwData);
        WindowPtr w = Peek(hWndMain);
        // A window that is not a child has no control id. It gets 0, which matches no entry
        // because a zero id ends the map.
        const DWORD id = w && w->IsChild() ? static_cast<DWORD>(w->id) : 0;
        // For control 102, the map {101, 5001, 102, 5002, 0, 0} matches at i = 1 and gives 5002.
        // Without a match the result stays 0. The limit of 8192 pairs bounds the search if no zero
        // id turns up.
        for (size_t i = 0; i < 8192 && map[2 * i]; ++i) {
            if (map[2 * i] == id) {
                rec.result = static_cast<LONG>(map[2 * i + 1]);
                break;
            }
        }
    }
    AddRecord(rec);
    return TRUE;
}

WINBASEAPI HINSTANCE ShellExecuteW(HWND hwnd, LPCWSTR lpOperation, LPCWSTR lpFile, LPCWSTR lpParameters,
                                   LPCWSTR lpDirectory, INT nShowCmd)
{
    ZUSER_LOCK;
    ZPLAT_UI_RECORD rec{};
    rec.kind = ZPLAT_UI_SHELLEXECUTE;
    rec.window = hwnd;
    rec.type = static_cast<UINT>(nShowCmd);
    CopyText(rec.caption, std::size(rec.caption), lpOperation ? TextOf(lpOperation) : std::u16string(u"open"));
    CopyText(rec.text, std::size(rec.text), TextOf(lpFile));
    CopyText(rec.parameters, std::size(rec.parameters), TextOf(lpParameters));
    CopyText(rec.directory, std::size(rec.directory), TextOf(lpDirectory));
    // ShellExecute reports success by a value above 32, so callers take the request as carried
    // out.
    rec.result = 42;
    AddRecord(rec);
    return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(42));
}

// ---------------------------------------------------------------- control interface

WINBASEAPI void ZPlat_UserSetModalHandler(ZPLAT_USER_MODAL handler, void* context)
{
    ZUSER_LOCK;
    TheHooks().modal = handler;
    TheHooks().modalContext = context;
}

WINBASEAPI void ZPlat_UserSetMessageBoxHandler(ZPLAT_USER_MSGBOX handler, void* context)
{
    ZUSER_LOCK;
    // A null handler brings back the default answers of MessageBoxW.
    TheHooks().msgbox = handler;
    TheHooks().msgboxContext = context;
}

WINBASEAPI int ZPlat_UserRecordCount()
{
    ZUSER_LOCK;
    return static_cast<int>(Records().size());
}

WINBASEAPI BOOL ZPlat_UserGetRecord(int index, ZPLAT_UI_RECORD* out)
{
    ZUSER_LOCK;
    if (index < 0 || static_cast<size_t>(index) >= Records().size() || !out) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *out = Records()[static_cast<size_t>(index)];
    return TRUE;
}

WINBASEAPI void ZPlat_UserClearRecords()
{
    ZUSER_LOCK;
    ClearRecords();
}

WINBASEAPI void ZPlat_UserReset()
{
    ZUSER_LOCK;
    // The handlers go first, so that windows destroyed below cannot call into the test script
    // through them.
    TheHooks() = Hooks{};
    for (int guard = 0; guard < 100000; ++guard) {
        auto& tops = Desktop()->children;
        if (tops.empty()) {
            break;
        }
        // Destroying a window can run handlers that change the list, so the front is fetched anew
        // each time instead of iterating. The guard bounds the loop if handlers keep creating
        // windows.
        WindowPtr w = tops.front();
        DestroyWindowInternal(w);
        if (!tops.empty() && tops.front() == w) {
            tops.erase(tops.begin());  // could not be destroyed: forget it
        }
    }
    // The queue, input state and records are cleared after the windows are gone, because
    // destroying them may still post messages or add records.
    ResetQueue();
    ResetInputState();
    ClearRecords();
    SetCursor(nullptr);
    ForgetModuleIcons();
    for (void (*reset)() : ResetHooks()) {
        reset();
    }
}
