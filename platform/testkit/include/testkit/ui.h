// The test script for windows and dialogs: it plays the user (clicks, choices in combo and list
// boxes, typing, keys), answers message boxes and modal dialogs, moves the clock for timers,
// reads what was shown or requested, records the messages windows receive and compares them
// with expected tables, and paints windows into pictures.
//
// A test that uses it derives from PlatformTest (which resets the window manager before and
// after each test) and makes one UiScript after PlatformTest::SetUp has run.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include "platctl/comctl_control.h"
#include "testkit/pictures.h"
#include "winplat/windows.h"

namespace testkit {

// ---------------------------------------------------------------- message records and tables

// What a notification carries after its NMHDR, for the codes of the common controls, property
// sheets and file dialogs the log knows (others leave it zero): list-view items (NMLISTVIEW,
// NMITEMACTIVATE), up-down steps (NMUPDOWN: item = iPos, subItem = iDelta), key notifications
// (LVN_KEYDOWN, TCN_KEYDOWN: key), PSN_* (PSHNOTIFY: param = its lParam), header clicks
// (HDN_ITEMCLICKW: item).
struct NotifyDetail {
    int item = 0;
    int subItem = 0;
    UINT newState = 0;
    UINT oldState = 0;
    UINT changed = 0;
    LPARAM param = 0;
    WORD key = 0;
};

// One message a window received, as the spy saw it just before the window's procedure.
struct MsgRecord {
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    UINT source = ZPLAT_MSG_SENT;  // ZPLAT_MSG_SENT, _POSTED, _PAINT
    int depth = 0;
    // Copies of what lParam pointed at.
    UINT notifyCode = 0;  // WM_NOTIFY: NMHDR code
    UINT_PTR notifyId = 0;
    NotifyDetail notify;              // WM_NOTIFY: the fields after the NMHDR, for the codes it knows
    DRAWITEMSTRUCT drawItem{};        // WM_DRAWITEM
    MEASUREITEMSTRUCT measureItem{};  // WM_MEASUREITEM
};

// Flags of a row of an expected table.
enum MsgFlag : unsigned {
    kExact = 0,
    kAnyWParam = 1u << 0,
    kAnyLParam = 1u << 1,
    kOptional = 1u << 2,    // the row may be missing
    kNotifyCode = 1u << 3,  // WM_NOTIFY: lParam holds the expected NMHDR code
    kPosted = 1u << 4,      // the message must have come from the queue
    kNotifyItem = 1u << 5,  // WM_NOTIFY: `item` must equal the notification's item (NotifyDetail)
};

struct ExpectedMsg {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    unsigned flags;
    int item = 0;  // with kNotifyItem
};

// WM_COMMAND from control `id` with a notification code; the control's handle is not compared.
ExpectedMsg Command(int id, WORD code, unsigned flags = 0);
// WM_NOTIFY from control `id` with an NMHDR code.
ExpectedMsg Notify(int id, UINT code, unsigned flags = 0);
// The same for a given item (list-view item, header item, up-down position).
ExpectedMsg NotifyItem(int id, UINT code, int item, unsigned flags = 0);
// Any message of that kind.
ExpectedMsg AnyOf(UINT message, unsigned flags = 0);

std::string MessageName(UINT message);
// The name of a WM_NOTIFY code of the common controls, sheets and dialogs ("LVN_ITEMCHANGED"), or
// its number.
std::string NotifyName(UINT code);
std::string Describe(const MsgRecord& m);

// Painting and queries that a window receives during almost every action: WM_PAINT,
// WM_ERASEBKGND, WM_NCPAINT, WM_CTLCOLOR*, WM_GETDLGCODE, WM_NCHITTEST, WM_SETCURSOR,
// WM_GETTEXT(LENGTH), WM_GETFONT, WM_WINDOWPOSCHANGING/CHANGED, WM_MOVE, WM_SIZE, WM_NCACTIVATE,
// WM_ACTIVATE, WM_SHOWWINDOW, WM_ENABLE, WM_DRAWITEM and the mouse and key messages themselves.
const std::set<UINT>& NoiseMessages();

// Compares messages with a table: rows in order, optional rows may be missing, nothing else may
// come between. On a mismatch both lists are shown.
::testing::AssertionResult SameMessages(const std::vector<MsgRecord>& actual, const std::vector<ExpectedMsg>& expected);

// Records the messages that chosen windows receive while it lives. Several logs may live at once.
class MessageLog {
public:
    // `window` null: every window. `withChildren`: its descendants too.
    explicit MessageLog(HWND window = nullptr, bool withChildren = false);
    ~MessageLog();
    MessageLog(const MessageLog&) = delete;
    MessageLog& operator=(const MessageLog&) = delete;

    void Watch(HWND window, bool withChildren = false);
    void Clear() { records_.clear(); }
    // Everything recorded, in order.
    const std::vector<MsgRecord>& All() const { return records_; }
    // Without the noise messages (and without anything in `alsoDrop`).
    std::vector<MsgRecord> Significant(const std::set<UINT>& alsoDrop = {}) const;
    // Only messages of these kinds.
    std::vector<MsgRecord> Only(std::initializer_list<UINT> messages) const;
    // WM_COMMAND notification codes from control `id`, in order.
    std::vector<WORD> CommandCodes(int id) const;

    void Take(const ZPLAT_USER_MSG& m);  // called by the spy

private:
    bool Wants(HWND h) const;
    struct Watched {
        HWND window;
        bool children;
    };
    std::vector<Watched> watched_;
    bool everything_ = false;
    std::vector<MsgRecord> records_;
};

// ---------------------------------------------------------------- records of what was shown

struct MessageBoxRecord {
    HWND owner;
    std::u16string caption;
    std::u16string text;
    UINT type;
    int answer;
    bool answered;  // by the script (otherwise the default button)
};

struct HelpRecord {
    HWND window;
    std::u16string file;
    UINT command;
    ULONG_PTR data;
    INT_PTR context;  // HELP_CONTEXT: the context; HELP_WM_HELP/CONTEXTMENU: what the map gives
};

struct ShellRecord {
    HWND window;
    std::u16string verb;
    std::u16string file;
    std::u16string parameters;
    std::u16string directory;
    int show;
};

struct DialogRecord {
    HWND owner;
    UINT templateId;
    INT_PTR result;
    bool answered;  // ended by the script's callback (not by the Esc the platform pressed)
};

// ---------------------------------------------------------------- the script

// Every action delivers the messages it posted before it returns; painting happens when the
// script pumps the queue (Pump, AdvanceClock), while a message box is up, and in pictures.
class UiScript {
public:
    using DialogDriver = std::function<void(HWND dialog)>;

    UiScript();
    ~UiScript();
    UiScript(const UiScript&) = delete;
    UiScript& operator=(const UiScript&) = delete;

    // The mouse. Each returns true when the click reached `window` itself or one of its
    // children; false when it reached another window or none (hidden, disabled).
    bool Click(HWND window);
    bool Click(HWND dialog, int id);
    bool ClickAt(HWND window, int x, int y);
    bool DoubleClick(HWND window);
    // Moves the mouse to (x, y) in the window's client coordinates; false when the move reached
    // another window or none.
    bool MoveTo(HWND window, int x, int y);
    bool RightClick(HWND window);

    // Combo boxes, as a user chooses: click the box (its list drops), click the item in the
    // list. False when the box could not be opened or has no such item.
    bool Choose(HWND combo, int index);
    bool Choose(HWND dialog, int id, int index);
    bool ChooseText(HWND combo, const std::u16string& text);
    // Opens the list, moves the selection `moves` items with the arrow keys (negative: up) and
    // presses Esc.
    bool CancelChoice(HWND combo, int moves = 0);
    // Clicks the box so its list drops (and leaves it open).
    bool OpenList(HWND combo);
    // The open list's window ("ComboLBox") of a combo box, or null.
    HWND DroppedList(HWND combo) const;

    // List boxes: clicks the item (scrolled into view first).
    bool Select(HWND listbox, int index);

    // Typing: clicks into the edit (a drop-down combo box's own edit when given the combo box),
    // selects its text when `replace` (as a user does before overtyping), and types each
    // character.
    bool Type(HWND edit, const std::u16string& text, bool replace = true);
    bool Type(HWND dialog, int id, const std::u16string& text, bool replace = true);
    // Keys, to the focus window through the dialog manager.
    void Press(UINT vk);
    void KeyDown(UINT vk);
    void KeyUp(UINT vk);
    // A key pressed while others are held (Shift+Tab: PressWith(VK_TAB, {VK_SHIFT})).
    void PressWith(UINT vk, std::initializer_list<UINT> held);

    // Answers. Message boxes: the next box whose caption or text contains `match` (empty: any
    // box) is answered with `button`. Dialogs: the next modal dialog made from template
    // `templateId` is driven by `drive` (which ends it, for example by clicking OK).
    void AnswerMessageBox(const std::u16string& match, int button);
    void AnswerDialog(UINT templateId, DialogDriver drive);
    // Answers not used yet.
    size_t PendingAnswers() const { return boxes_.size() + dialogs_.size(); }

    // Property sheets (PropertySheetW, CommonPropertySheetUIW): the next sheet is driven by
    // `drive`, which ends it, for example with PressSheetButton(sheet, PSBTN_OK).
    void AnswerPropertySheet(DialogDriver drive);
    // Clicks the sheet's button (PSBTN_OK, PSBTN_CANCEL, PSBTN_APPLYNOW, PSBTN_HELP) as the user
    // does; false when the button is missing, hidden or disabled.
    bool PressSheetButton(HWND sheet, int button);
    // Clicks the tab of page `index`, as the user picks a page; false when there is no such tab.
    // Whether the page came to the front (a page may refuse to be left) tells SheetPage.
    bool PickTab(HWND sheet, int index);
    // The sheet's tab control and its current page's window.
    static HWND SheetTab(HWND sheet);
    static HWND SheetPage(HWND sheet);

    // File dialogs (GetOpenFileNameW, GetSaveFileNameW): the next one is answered by typing
    // `path` into the file name edit and pressing Open or Save (the dialog may stay open, for
    // example after a message box; then the platform presses Esc), or by pressing Cancel, or by
    // `drive`.
    void AnswerFileDialog(const std::u16string& path);
    void CancelFileDialog();
    void AnswerFileDialog(DialogDriver drive);
    // A control of the caller's child template in a file dialog (the first child dialog that has
    // `id`); null when there is none.
    static HWND FileDialogChildItem(HWND fileDialog, int id);
    // The colour dialog (ChooseColorW): the next one is answered by typing the colour's red, green
    // and blue into its edits and pressing OK, or by pressing Cancel.
    void AnswerChooseColor(COLORREF color);
    void CancelChooseColor();

    // The queue and the clock.
    void Pump();
    void AdvanceClock(DWORD millis);

    // What was shown or requested since the script started (or Forget()).
    std::vector<MessageBoxRecord> MessageBoxes() const;
    std::vector<HelpRecord> HelpCalls() const;
    std::vector<ShellRecord> ShellCalls() const;
    std::vector<DialogRecord> Dialogs() const;
    void Forget();

private:
    static int OnMessageBox(void* self, HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);
    static void OnModal(void* self, HWND dialog, UINT templateId);
    std::vector<ZPLAT_UI_RECORD> Records(int kind) const;

    struct BoxAnswer {
        std::u16string match;
        int button;
    };
    struct DialogAnswer {
        UINT templateId;
        DialogDriver drive;
        bool anyFileDialog = false;  // either file dialog
    };
    std::vector<BoxAnswer> boxes_;
    std::vector<DialogAnswer> dialogs_;
};

// ---------------------------------------------------------------- dialog templates in memory

// Builds a DLGTEMPLATEEX (with DS_SETFONT, "MS Shell Dlg" 8) for CreateDialogIndirectParamW and
// DialogBoxIndirectParamW. Controls name their class by text ("Button") or by the predefined
// ordinals 0x80 (Button) to 0x85 (ComboBox).
class DialogTemplate {
public:
    DialogTemplate(DWORD style, short cx, short cy, const std::u16string& title = u"", short x = 0, short y = 0);
    DialogTemplate& Control(const std::u16string& cls, const std::u16string& text, DWORD id, DWORD style, short x,
                            short y, short cx, short cy, DWORD exStyle = 0);
    DialogTemplate& Control(WORD clsOrdinal, const std::u16string& text, DWORD id, DWORD style, short x, short y,
                            short cx, short cy, DWORD exStyle = 0);
    // A control whose title is a resource id (the icon or bitmap of an SS_ICON or SS_BITMAP
    // static, loaded from the dialog's module).
    DialogTemplate& ImageControl(WORD clsOrdinal, WORD imageId, DWORD id, DWORD style, short x, short y, short cx,
                                 short cy);
    // The template bytes (4-byte aligned storage).
    LPCDLGTEMPLATEW Get();
    size_t Size() const { return bytes_.size(); }

private:
    void Word(WORD w);
    void Dword(DWORD d);
    void Text(const std::u16string& s);
    void Align();
    DialogTemplate& Item(bool ordinal, WORD clsOrdinal, const std::u16string& cls, const std::u16string& text, DWORD id,
                         DWORD style, short x, short y, short cx, short cy, DWORD exStyle, WORD titleId = 0);
    std::vector<uint8_t> bytes_;
    std::vector<uint32_t> aligned_;
    WORD count_ = 0;
    size_t countAt_ = 0;
};

// A dialog procedure made of a function, for tests: the function given to the constructor
// handles every message of the next dialog made (also those before WM_INITDIALOG).
using DialogFn = std::function<INT_PTR(HWND, UINT, WPARAM, LPARAM)>;
class FnDialog {
public:
    explicit FnDialog(DialogFn fn);
    ~FnDialog();
    FnDialog(const FnDialog&) = delete;
    FnDialog& operator=(const FnDialog&) = delete;
    static INT_PTR CALLBACK Proc(HWND, UINT, WPARAM, LPARAM);

private:
    DialogFn fn_;
};

// ---------------------------------------------------------------- pictures of windows

// The window with its children painted, as a picture.
Picture SnapshotWindow(HWND window);
// Writes the picture as <build>/pictures/<topic>/<name>.png; the path, "" on failure.
std::string SaveWindowPicture(HWND window, const std::string& topic, const std::string& name);

}  // namespace testkit
