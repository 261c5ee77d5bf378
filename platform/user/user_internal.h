// The window manager's own structures, shared by the files of the user area and by the controls
// built on it (this area's standard controls, and the common controls that join them). Not seen
// by driver code.
//
// A control joins the framework by registering a system class (RegisterSystemClass) whose
// procedure keeps its state in Window::control, notifies its parent with NotifyCommand or
// NotifyParent, asks for its colours with ControlColor, and paints with the helpers of
// draw_helpers.h.
#pragma once

#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "gdi/gdi_internal.h"
#include "platctl/user_control.h"

namespace zplat::user {

// Every entry point holds this lock for its whole run, window procedures included: the window
// manager is driven by one thread at a time.
std::recursive_mutex& UserLock();
#define ZUSER_LOCK std::lock_guard<std::recursive_mutex> zuserLock_(::zplat::user::UserLock())

struct DlgTemplate;  // dlg_template.h

// ---------------------------------------------------------------- classes

struct WindowClass {
    std::u16string name;
    ATOM atom = 0;
    UINT style = 0;
    WNDPROC proc = nullptr;
    int clsExtra = 0;
    int wndExtra = 0;
    HINSTANCE instance = nullptr;
    HICON icon = nullptr;
    HICON iconSm = nullptr;
    HCURSOR cursor = nullptr;
    HBRUSH background = nullptr;
    bool system = false;  // the platform's own classes: found from any instance
    int windows = 0;      // live windows of the class
};

// A class of the platform itself (controls, dialogs); registered once, found by name from any
// module.
struct SystemClassDesc {
    const char16_t* name;
    WNDPROC proc;
    UINT style;
    int wndExtra;
    HBRUSH background;  // may be a system colour brush, or null
    HCURSOR cursor;
};
void RegisterSystemClass(const SystemClassDesc& desc);
// Registers the platform's classes on first use (classes.cpp).
void EnsureSystemClasses();
// Another area's classes (the common controls): `provide` runs with the standard classes, on
// first use, and calls RegisterSystemClass for each. Called at load time.
void AddClassProvider(void (*provide)());
// Called by ZPlat_UserReset after every window is gone: other areas forget their state there.
void AddResetHook(void (*reset)());
// The class a window of `instance` gets for this name or atom; null when none.
std::shared_ptr<WindowClass> FindClass(LPCWSTR name, HINSTANCE instance);

// ---------------------------------------------------------------- windows

// State a built-in control keeps with its window.
struct ControlState {
    virtual ~ControlState() = default;
};

// The dialog base units of the default dialog font (MS Shell Dlg 8), in pixels.
constexpr int kBaseUnitX = 6;
constexpr int kBaseUnitY = 13;
// The dialog base units of a font (the default units for none): the average width of the letters
// and the font's height, as dialog templates and MapDialogRect use them.
SIZE BaseUnitsOfFont(HFONT font);

// State the dialog manager keeps with a dialog window.
struct DialogState {
    HFONT font = nullptr;   // the template's font
    bool ownsFont = false;  // made from the template: deleted with the dialog
    bool modal = false;
    bool ended = false;
    INT_PTR result = 0;
    HWND savedFocus = nullptr;  // the control that gets the focus back when the dialog is activated
    UINT templateId = 0;
    WORD defId = 0;  // set by DM_SETDEFID
    bool hasDefId = false;
    int baseX = kBaseUnitX, baseY = kBaseUnitY;  // dialog base units: from the template's font
};

struct Window {
    HWND handle = nullptr;
    std::shared_ptr<WindowClass> cls;
    WNDPROC proc = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    std::u16string text;
    HINSTANCE instance = nullptr;
    LONG_PTR id = 0;  // child windows: the control id
    LONG_PTR userData = 0;
    std::vector<uint8_t> extra;  // the class's window bytes (dialogs: DWLP_*)
    // SetPropW: the names (atoms as "#n") and their data, forgotten with the window.
    std::vector<std::pair<std::u16string, HANDLE>> props;

    std::weak_ptr<Window> parent;  // the desktop for top-level windows
    std::weak_ptr<Window> owner;
    std::vector<std::shared_ptr<Window>> children;  // z-order, top first

    RECT rect{};  // the window rectangle in the parent's client coordinates (screen for top-level)

    // Painting
    bool needsPaint = false;
    RECT update{};  // client coordinates
    bool erase = false;
    bool redraw = true;                     // WM_SETREDRAW
    std::shared_ptr<gdi::Surface> surface;  // the window's pixels, window-sized

    // Life
    bool alive = true;
    bool destroying = false;

    HFONT font = nullptr;  // WM_SETFONT of the built-in controls
    // Drawn below its siblings in pictures (group boxes, WS_EX_TRANSPARENT windows): it frames
    // the controls that lie inside it rather than covering them.
    bool paintsUnder = false;
    std::unique_ptr<ControlState> control;
    std::unique_ptr<DialogState> dialog;

    bool IsChild() const { return (style & WS_CHILD) != 0; }
};
using WindowPtr = std::shared_ptr<Window>;

// The window of a handle, or null (last error ERROR_INVALID_WINDOW_HANDLE).
WindowPtr Lookup(HWND h);
// Lookup for a call that writes through an out pointer: also null, with ERROR_INVALID_PARAMETER,
// when the pointer is missing.
WindowPtr LookupWithOut(HWND h, const void* out);
// The same without touching the last error.
WindowPtr Peek(HWND h);
WindowPtr Desktop();
// Parent in the tree (null for the desktop and for top-level windows when `realParentOnly`).
WindowPtr ParentOf(const Window& w);
WindowPtr TopLevelOf(const WindowPtr& w);
bool IsDescendant(const WindowPtr& ancestor, const WindowPtr& w);
// CreateWindowExW; `dialog` gives the window dialog state before its first message.
HWND CreateWindowInternal(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int cx,
                          int cy, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param, bool dialog);
BOOL DestroyWindowInternal(const WindowPtr& w);
// Visible: the window and all its ancestors have WS_VISIBLE.
bool Visible(const Window& w);
// Enabled for input: neither the window nor an ancestor is disabled.
bool EnabledChain(const Window& w);
template <typename T>
T* StateOf(const Window& w)
{
    return dynamic_cast<T*>(w.control.get());
}

// Geometry (geometry.cpp). Non-client insets (border, frame, caption) of a style.
RECT NcInsets(DWORD style, DWORD exStyle);
// The client rectangle in the window's own coordinates (origin at the window's top-left).
RECT ClientInWindow(const Window& w);
SIZE ClientSize(const Window& w);
// The screen position of the client area's origin.
POINT ClientOrigin(const Window& w);
// Windows that lie on a point (screen coordinates), top first, for the mouse.
HWND HitTest(POINT screen);
// Moves and sizes a window and sends WM_WINDOWPOSCHANGING/CHANGED, WM_MOVE and WM_SIZE.
BOOL PositionWindow(const WindowPtr& w, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);

// ---------------------------------------------------------------- messages (messages.cpp)

LRESULT Send(const WindowPtr& w, UINT msg, WPARAM wp, LPARAM lp, UINT source = ZPLAT_MSG_SENT);
LRESULT SendH(HWND h, UINT msg, WPARAM wp, LPARAM lp);
// WM_COMMAND with the notification code to the control's parent; 0 when there is none.
LRESULT NotifyCommand(const Window& ctl, WORD code);
// The brush a control paints its background with: WM_CTLCOLOR* to its parent (which may also set
// the DC's text and background colours), the default when the parent gives none.
HBRUSH ControlColor(const Window& ctl, HDC dc, UINT msg);
// WM_DRAWITEM to the control's parent for one of its items (itemId), with the control's font
// selected into the DC; false when it has none.
bool SendDrawItem(const Window& ctl, UINT ctlType, UINT itemId, UINT action, UINT state, HDC dc, const RECT& r,
                  ULONG_PTR data = 0);
// WM_MEASUREITEM to the control's parent for one of its items: the height the parent gives, kept
// to 1..255 (fallback when the control has no parent).
int SendMeasureItem(const Window& ctl, UINT ctlType, UINT itemId, ULONG_PTR data, UINT width, int fallback);
// WM_NOTIFY to the control's parent, with hwndFrom and idFrom filled in.
LRESULT NotifyParent(const Window& ctl, NMHDR* hdr);
// Delivers posted messages; false when the cap on messages was reached.
void PumpPosted();
void FireDueTimers();
void KillWindowTimers(HWND h);
void ResetQueue();
void DropWindowMessages(HWND h);

// ---------------------------------------------------------------- painting (paint.cpp)

void Invalidate(const WindowPtr& w, const RECT* rc, bool erase, int children /*-1 by style, 0 none, 1 all*/);
void PaintPending();
void PaintNow(const WindowPtr& w, bool children);
// Installs the window-DC hook of the drawing services.
void InstallDcHook();
// Draws the frame and caption of a window into its surface.
void PaintNonClient(const WindowPtr& w);
// The font a control paints with: the one it was given, else the default GUI font.
HFONT FontOf(const Window& w);

// ---------------------------------------------------------------- focus and activation (focus.cpp)

HWND FocusWindow();
void SetFocusTo(const WindowPtr& w);
void Activate(const WindowPtr& top);
// A control takes the focus for a mouse click on it; false when the click is lost: the control
// went, or a message box came up meanwhile (from a kill-focus handler's validation, say), which
// on Windows takes the button's release and so the click.
bool TakeFocusOnClick(const WindowPtr& w);
// The window whose SetFocus is activating its top-level window, while it does.
HWND PendingFocus();
HWND ActiveWindow();
// Moves the focus out of a window that is disabled, hidden or destroyed.
void FocusLeaving(const WindowPtr& w, bool toParent);
void SetKeyDown(UINT vk, bool down);
bool KeyDown(UINT vk);
void ForgetWindow(HWND h);  // focus, activation, capture

// ---------------------------------------------------------------- dialogs (dialogs.cpp)

LRESULT CALLBACK DialogWindowProc(HWND, UINT, WPARAM, LPARAM);
// The outermost dialog that handles the keyboard for a window (IsDialogMessage's dialog).
WindowPtr DialogRootOf(const WindowPtr& w);
// Finds a control by id among the dialog's descendants that belong to it (child dialogs with
// WS_EX_CONTROLPARENT included).
HWND FindDialogControl(const WindowPtr& dlg, int id);
// Checks the radio button and unchecks the others of its group.
void CheckRadioInGroup(const WindowPtr& button);
// Runs a modal dialog that was already made: shows it, hands it to the modal handler, waits for
// EndDialog, destroys it and gives its result. For the property sheets and common dialogs too.
INT_PTR RunModal(const WindowPtr& dlg, HWND owner, UINT templateId);
// Reads the template of CreateDialogParamW (`name` in `instance`) or of CreateDialogIndirectParamW
// (`memory`); templateId is the resource id (0 for memory that is no module's dialog resource).
// False (last error set) when it cannot be found or read.
bool ReadDialogTemplate(HINSTANCE instance, LPCWSTR name, LPCDLGTEMPLATEW memory, DlgTemplate& out, UINT& templateId);
// Makes a dialog from a template already read (and possibly changed, as property sheets change
// their pages' styles); as CreateDialogIndirectParamW with `modal` false.
HWND CreateDialogFromTemplate(HINSTANCE instance, const DlgTemplate& t, HWND parentOrOwner, DLGPROC proc, LPARAM param,
                              bool modal, UINT templateId);
// The dialog-unit conversions of a window without a font of its own (the base units of the
// default dialog font, MS Shell Dlg 8).
int DialogUnitsToPixelsX(int v);
int DialogUnitsToPixelsY(int v);
// The base units of a template's dialog: from the average width of the letters A-Z and a-z and
// the height of its font, as Windows computes them; the defaults without a font.
SIZE TemplateBaseUnits(const DlgTemplate& t);

// ---------------------------------------------------------------- records and hooks (records.cpp)

void AddRecord(const ZPLAT_UI_RECORD& r);
struct Hooks {
    ZPLAT_USER_SPY spy = nullptr;
    void* spyContext = nullptr;
    ZPLAT_USER_MODAL modal = nullptr;
    void* modalContext = nullptr;
    ZPLAT_USER_MSGBOX msgbox = nullptr;
    void* msgboxContext = nullptr;
};
Hooks& TheHooks();
void CopyText(WCHAR* dst, size_t cap, const std::u16string& s);

// ---------------------------------------------------------------- system things (system.cpp)

COLORREF SysColor(int index);
HBRUSH SysBrush(int index);
void ResetInputState();

// Text helpers.
std::u16string TextOf(LPCWSTR s, size_t max = SIZE_MAX);
// Upper case of ASCII and Latin-1 letters, for comparisons without regard to case.
char16_t FoldCase(char16_t c);
// Compares without regard to case (ASCII and Latin-1 letters).
bool SameNoCase(const std::u16string& a, const std::u16string& b);

}  // namespace zplat::user
