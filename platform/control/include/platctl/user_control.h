// Driving the platform's window manager, for the command line and tests (driver code never uses
// these): the user's input, answers to modal dialogs and message boxes, the clock for timers,
// what was shown or requested, a message spy and pictures of windows.
//
// The test kit wraps these in a script (platform/testkit/include/testkit/ui.h).
#pragma once

#include "winplat/user.h"

// ---------------------------------------------------------------- the user's input

// Flags of ZPlat_UserClick.
#define ZPLAT_CLICK_LEFT 0x0000
#define ZPLAT_CLICK_RIGHT 0x0001    // right button: WM_RBUTTONDOWN/UP, then WM_CONTEXTMENU
#define ZPLAT_CLICK_DOUBLE 0x0002   // a second press follows as a double click
#define ZPLAT_CLICK_SHIFT 0x0004    // with the shift key held
#define ZPLAT_CLICK_CONTROL 0x0008  // with the control key held

// A mouse click at (x, y) in the client coordinates of the window; CW_USEDEFAULT for x or y
// means the middle of the client area. The click reaches the window that a real click there
// would reach: the deepest visible, enabled child under the point, skipping windows that answer
// WM_NCHITTEST with HTTRANSPARENT; the top-level window is activated first. Returns the window
// that got the click, NULL (nothing sent) when the point hits nothing that takes input: hidden,
// disabled (also through a disabled ancestor, as under a modal dialog), or a bad handle.
// Posted messages are delivered afterwards.
WINBASEAPI HWND ZPlat_UserClick(HWND hwnd, int x, int y, UINT flags);

// The mouse moved to (x, y) in the client coordinates of the window (CW_USEDEFAULT: the middle
// of the client area), no button changing. WM_MOUSEMOVE reaches the window that holds the
// capture, else the window a click there would reach, in its client coordinates, with the MK_*
// flags of the buttons and keys held. Returns that window, NULL (nothing sent) when the point
// hits nothing that takes input. Posted messages are delivered afterwards.
WINBASEAPI HWND ZPlat_UserMouseMove(HWND hwnd, int x, int y);

// A key pressed (down TRUE) or released, delivered to the focus window (or the active window
// when nothing has the focus) the way a message loop with IsDialogMessage delivers it: Tab and
// the arrow keys move the focus within a dialog, Enter presses the default button, Esc sends
// IDCANCEL, F1 sends WM_HELP, unless the focus window asks for the key (WM_GETDLGCODE).
// Keys that type a character (letters, digits, space, Enter, Backspace, Tab, Esc) also send
// WM_CHAR when the dialog manager did not take them. GetKeyState follows every call.
WINBASEAPI BOOL ZPlat_UserKey(UINT vk, BOOL down);
// A typed character (WM_CHAR) to the focus window.
WINBASEAPI BOOL ZPlat_UserChar(WCHAR ch);

// Delivers posted messages, then WM_TIMER of timers that are due, then WM_PAINT to every
// window that needs painting (parents before children), as an idle message loop would.
WINBASEAPI void ZPlat_UserPump();
// Advances the platform clock (it must be manual, platctl/control.h) by the given time; every
// timer fires each time the clock passes its due time, in time order, with the queue pumped
// after each.
WINBASEAPI void ZPlat_UserAdvanceClock(DWORD millis);

// ---------------------------------------------------------------- answers

// Called when a modal dialog has been made and shown (after WM_INITDIALOG). The handler drives
// it (clicks, keys, EndDialog) and returns; when the dialog has not ended by then, the platform
// presses Esc for it (WM_COMMAND IDCANCEL), and a dialog that still does not end is destroyed
// and gives -1. templateId is the resource id of the template (0 when it came from memory that
// is no module's dialog resource).
typedef void (*ZPLAT_USER_MODAL)(void* context, HWND dialog, UINT templateId);
WINBASEAPI void ZPlat_UserSetModalHandler(ZPLAT_USER_MODAL handler, void* context);

// Called for every message box: returns the button pressed (IDOK, IDYES, ...), or 0 to press
// the default button. An answer that is not a button of the box counts as 0.
typedef int (*ZPLAT_USER_MSGBOX)(void* context, HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);
WINBASEAPI void ZPlat_UserSetMessageBoxHandler(ZPLAT_USER_MSGBOX handler, void* context);

// ---------------------------------------------------------------- records

// clang-format off
#define ZPLAT_UI_MESSAGEBOX 1    // window = owner, type = MB_* type, result = the answer
#define ZPLAT_UI_DIALOG 2        // a modal dialog: window = owner, type = template id, result,
                                 // caption = the dialog's title
#define ZPLAT_UI_WINHELP 3       // window, type = command, data = dwData, text = help file;
                                 // HELP_WM_HELP and HELP_CONTEXTMENU: result = the context the
                                 // help-id map gives the window's control id (-1 none, 0 no map)
#define ZPLAT_UI_SHELLEXECUTE 4  // window, type = show command, caption = verb, text = file,
                                 // parameters, directory
#define ZPLAT_UI_BEEP 5          // type = the MessageBeep type
// clang-format on

typedef struct ZPLAT_UI_RECORD {
    int kind;
    BOOL answered;  // message boxes and dialogs: the driver answered (else the default did)
    HWND window;
    UINT type;
    INT_PTR result;
    ULONG_PTR data;
    WCHAR text[1024];
    WCHAR caption[256];
    WCHAR parameters[512];
    WCHAR directory[260];
} ZPLAT_UI_RECORD;

WINBASEAPI int ZPlat_UserRecordCount();
WINBASEAPI BOOL ZPlat_UserGetRecord(int index, ZPLAT_UI_RECORD* out);
WINBASEAPI void ZPlat_UserClearRecords();

// ---------------------------------------------------------------- message spy

#define ZPLAT_MSG_SENT 0    // sent (SendMessage and the platform's own sends)
#define ZPLAT_MSG_POSTED 1  // taken from the queue (posted messages, WM_TIMER)
#define ZPLAT_MSG_PAINT 2   // WM_PAINT of a window that needs painting

typedef struct ZPLAT_USER_MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    UINT source;  // ZPLAT_MSG_*
    int depth;    // 0 for a message that nothing else is delivering
} ZPLAT_USER_MSG;

// Called for every message just before it reaches a window's procedure (lParam pointers are
// valid during the call). NULL switches the spy off.
typedef void (*ZPLAT_USER_SPY)(void* context, const ZPLAT_USER_MSG* msg);
WINBASEAPI void ZPlat_UserSetSpy(ZPLAT_USER_SPY spy, void* context);

// ---------------------------------------------------------------- pictures and reset

// Repaints the window and its visible descendants (frames, WM_ERASEBKGND, WM_PAINT, owner-drawn
// parts through WM_DRAWITEM) and returns a new 32-bit DIB section of the whole window with its
// children drawn over it; the caller deletes it. NULL for a bad handle.
WINBASEAPI HBITMAP ZPlat_UserSnapshot(HWND hwnd);

// Destroys every window, and forgets the queue, timers, records, focus, key state and handlers.
// Application classes stay registered.
WINBASEAPI void ZPlat_UserReset();
