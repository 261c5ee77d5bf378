// Dialogs: creation from templates, the result slot, modal dialogs answered by the script (also
// nested ones), keyboard navigation, dialog items, message boxes, help and shell requests.
#include "user/tests/ui_fixture.h"

namespace {

using namespace uitest;
using testkit::DialogTemplate;

// Fixture for the dialog tests that also lends them the test module with the dialog templates 300
// and 301. The module is loaded on demand, so a test that builds its templates in memory does not
// touch it.
class DialogTest : public UiTest {
protected:
    // Loads ZTEST_UI.DLL on the first call and gives the cached handle afterwards. The path is
    // built from the length the conversion returns. A failed load leaves mod_ null, so the next
    // call tries again and the caller has to check the result before using it.
    HMODULE TestModule()
    {
        if (!mod_) {
            WCHAR dir[1024];
            DWORD n = ZPlat_ToWindowsPath(ZTEST_MODULE_DIR, dir, 1024);
            std::u16string path = std::u16string(dir, n) + u"\\ZTEST_UI.DLL";
            mod_ = LoadLibraryW(path.c_str());
        }
        return mod_;
    }
    // The order matters: the base class cleans up first, while the module is still loaded, and the
    // module is released last. The other way round, the cleanup could run with the module's
    // templates already unmapped.
    void TearDown() override
    {
        UiTest::TearDown();
        if (mod_) {
            FreeLibrary(mod_);
        }
    }
    HMODULE mod_ = nullptr;
};

// A dialog with an edit, an owner-drawn combo box, a check box and OK/Cancel.
DialogTemplate Form()
{
    // The numeric classes are the predefined control ordinals of dialog templates; the style
    // prefixes beside them (SS_, ES_, CBS_) show which control is meant. The order of the Control
    // calls is also the tab order.
    DialogTemplate t(WS_POPUP | WS_CAPTION | WS_VISIBLE, 200, 100, u"Form");
    // The label has no WS_TABSTOP, which makes the edit 100 the first tab stop. Several tests
    // count on the focus starting there.
    t.Control(0x82, u"&Name:", 50, SS_LEFT | WS_VISIBLE, 5, 5, 40, 8);
    t.Control(0x81, u"text", 100, WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 50, 5, 60, 12);
    // CBS_OWNERDRAWFIXED makes the combo box ask its parent for sizes with WM_MEASUREITEM while it
    // is being created, which the message order test looks for.
    t.Control(0x85, u"", 101, WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS, 50, 20,
              60, 80);
    t.Control(u"Button", u"&Check", 102, WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 50, 40, 60, 10);
    t.Control(u"Button", u"OK", IDOK, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 90, 80, 50, 14);
    t.Control(u"Button", u"Cancel", IDCANCEL, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 145, 80, 50, 14);
    return t;
}

TEST_F(DialogTest, InitDialogComesAfterTheControlsWithTheParameterAndTheFirstTabStop)
{
    DialogTemplate t = Form();
    // The log has to exist before the dialog, because the messages compared below are sent while
    // Dialog is still creating it.
    MessageLog log;
    HWND seenFocus = nullptr;
    LPARAM seenParam = 0;
    HWND dlg = Dialog(
        t,
        [&](HWND h, UINT m, WPARAM w, LPARAM l) -> INT_PTR {
            if (m == WM_INITDIALOG) {
                // For WM_INITDIALOG, wParam is the control that would get the focus and lParam is
                // the creation parameter.
                seenFocus = reinterpret_cast<HWND>(w);
                seenParam = l;
                // Cancel is the last control of the template, so finding it here shows that the
                // earlier ones were created too.
                EXPECT_NE(GetDlgItem(h, IDCANCEL), nullptr) << "every control exists already";
                return TRUE;
            }
            return FALSE;
        },
        nullptr, 0x5A5A);
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(seenParam, 0x5A5A);
    EXPECT_EQ(seenFocus, GetDlgItem(dlg, 100));
    EXPECT_EQ(GetFocus(), GetDlgItem(dlg, 100)) << "TRUE from WM_INITDIALOG: the focus goes to that control";
    DWORD a = 0, b = 0;
    // EM_GETSEL fills both ends through the pointers. The edit holds "text", so a full selection
    // runs from 0 to 4.
    SendDlgItemMessageW(dlg, 100, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
    EXPECT_EQ(a, 0u);
    EXPECT_EQ(b, 4u) << "the dialog manager selects an edit's text when it gives it the focus";

    // What the dialog itself received, in order: the font, the owner-drawn combo box's measure
    // requests (before WM_INITDIALOG), WM_INITDIALOG.
    std::vector<ExpectedMsg> expected = {
        testkit::AnyOf(WM_NCCREATE),    testkit::AnyOf(WM_CREATE),
        testkit::AnyOf(WM_SETFONT),     testkit::AnyOf(WM_MEASUREITEM),
        testkit::AnyOf(WM_MEASUREITEM), {WM_INITDIALOG, reinterpret_cast<WPARAM>(seenFocus), 0x5A5A, testkit::kExact},
    };
    std::vector<testkit::MsgRecord> toDialog;
    // Keeps the five kinds of message under test, sent to the dialog itself, in their order of
    // arrival. Other messages in between, and those sent to the controls, do not disturb the
    // comparison.
    for (const auto& m : log.All()) {
        if (m.hwnd == dlg && (m.message == WM_NCCREATE || m.message == WM_CREATE || m.message == WM_SETFONT ||
                              m.message == WM_MEASUREITEM || m.message == WM_INITDIALOG)) {
            toDialog.push_back(m);
        }
    }
    EXPECT_TRUE(SameMessages(toDialog, expected));
    // Entries 0 to 2 are WM_NCCREATE, WM_CREATE and WM_SETFONT, so the two measure requests stand
    // at 3 and 4. Item -1 is the combo box's selection field and item 0 stands for the rows of its
    // list.
    EXPECT_EQ(static_cast<int>(toDialog[3].measureItem.itemID), -1) << "the selection field first";
    EXPECT_EQ(toDialog[4].measureItem.itemID, 0u);
    EXPECT_EQ(toDialog[3].measureItem.CtlType, static_cast<UINT>(ODT_COMBOBOX));
}

// A dialog procedure's return value normally says just whether it handled the message; the result
// for the sender goes through DWLP_MSGRESULT. The test sends a handled notification, an unhandled
// one and a colour message, whose return value bypasses the slot.
TEST_F(DialogTest, ResultSlotConventionForNotifications)
{
    DialogTemplate t(WS_POPUP | WS_VISIBLE, 100, 50);
    t.Control(0x80, u"OK", IDOK, WS_VISIBLE | WS_TABSTOP, 5, 5, 40, 14);
    HBRUSH own = CreateSolidBrush(RGB(1, 2, 3));
    HWND dlg = Dialog(t, [&](HWND h, UINT m, WPARAM, LPARAM l) -> INT_PTR {
        if (m == WM_NOTIFY) {
            auto* hdr = reinterpret_cast<NMHDR*>(l);
            if (hdr->code == static_cast<UINT>(-201)) {  // a refusal: keep the page
                SetWindowLongPtrW(h, DWLP_MSGRESULT, TRUE);
                return TRUE;
            }
            if (hdr->code == static_cast<UINT>(-200)) {
                SetWindowLongPtrW(h, DWLP_MSGRESULT, 99);
                return FALSE;  // not handled: the slot does not count
            }
        }
        if (m == WM_CTLCOLORSTATIC) {
            return reinterpret_cast<INT_PTR>(own);  // returned as it stands
        }
        return FALSE;
    });
    NMHDR hdr{dlg, 0, static_cast<UINT>(-201)};
    EXPECT_EQ(SendMessageW(dlg, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&hdr)), TRUE);
    // Reading the slot does not call the dialog procedure, so the value of the last notification
    // is still there.
    EXPECT_EQ(GetWindowLongPtrW(dlg, DWLP_MSGRESULT), TRUE) << "read back after the notification";
    hdr.code = static_cast<UINT>(-200);
    EXPECT_EQ(SendMessageW(dlg, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&hdr)), 0);
    // The handler for -200 left 99 in the slot. WM_NULL makes the dialog manager call the
    // procedure again, which writes nothing this time, so the 0 read next comes from the clearing
    // before that call.
    SendMessageW(dlg, WM_NULL, 0, 0);
    EXPECT_EQ(GetWindowLongPtrW(dlg, DWLP_MSGRESULT), 0) << "cleared before every call of the dialog procedure";
    EXPECT_EQ(SendMessageW(dlg, WM_CTLCOLORSTATIC, 0, 0), reinterpret_cast<LRESULT>(own));
    EXPECT_NE(GetWindowLongPtrW(dlg, DWLP_DLGPROC), 0);
    DeleteObject(own);
}

// The dialog procedure of the test module's dialogs 300 (outer) and 301 (inner): button 10 of
// the outer dialog opens the inner one from its handler and keeps its result.
INT_PTR g_innerResult = 0;
// Both dialogs share this procedure. Their creation parameter is the module handle, kept in
// DWLP_USER because button 10 needs it later to find template 301. The procedure is a plain
// function pointer and cannot capture anything, hence the global for the inner result.
INT_PTR CALLBACK ModuleDialogProc(HWND h, UINT m, WPARAM w, LPARAM l)
{
    if (m == WM_INITDIALOG) {
        SetWindowLongPtrW(h, DWLP_USER, l);
        return TRUE;
    }
    if (m == WM_COMMAND && HIWORD(w) == BN_CLICKED) {
        switch (LOWORD(w)) {
        case 10:
            // DialogBoxParamW runs its own message loop and returns after the inner dialog has
            // ended. The click on button 10 therefore does not come back to its sender before
            // g_innerResult is set.
            g_innerResult =
                DialogBoxParamW(reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(h, DWLP_USER)), MAKEINTRESOURCEW(301), h,
                                ModuleDialogProc, GetWindowLongPtrW(h, DWLP_USER));
            return TRUE;
        case IDOK:
            // The result tells how the dialog was left: 7 when button 20 is checked, otherwise
            // IDOK. IsDlgButtonChecked gives 0 for a control that does not exist, so a dialog
            // without a button 20 ends with IDOK.
            EndDialog(h, IsDlgButtonChecked(h, 20) ? 7 : IDOK);
            return TRUE;
        case IDCANCEL:
            EndDialog(h, IDCANCEL);
            return TRUE;
        default:
            break;
        }
    }
    return FALSE;
}

// Control nests four deep: the outer DialogBoxParamW runs the script for 300, whose click on
// button 10 runs the handler, which opens 301 and so runs the second script. Everything unwinds in
// reverse, which is why the outer script can check the inner result right after its click.
TEST_F(DialogTest, NestedModalDialogOpenedFromAHandlerIsAnsweredByTheScript)
{
    HMODULE mod = TestModule();
    ASSERT_NE(mod, nullptr);
    HWND owner = Popup(0, 0, 300, 300);
    SetActiveWindow(owner);
    // Both flags start false and are set inside the scripts, so a script that was not run makes
    // the test fail rather than pass unnoticed.
    bool ownerDisabled = false;
    bool innerRan = false;
    // The answers are registered before the dialog opens, since DialogBoxParamW blocks until the
    // dialog is over. They are matched by template id, so the order of the two registrations does
    // not decide which dialog gets which.
    ui().AnswerDialog(300, [&](HWND outer) {
        ownerDisabled = !IsWindowEnabled(owner);
        EXPECT_TRUE(ui().Type(outer, 100, u"typed"));
        EXPECT_TRUE(ui().Click(outer, 10));  // opens 301 from the button's handler
        EXPECT_EQ(g_innerResult, 7);
        EXPECT_EQ(GetActiveWindow(), outer);
        EXPECT_EQ(GetFocus(), GetDlgItem(outer, 10)) << "the focus came back to the button";
        EXPECT_TRUE(ui().Click(outer, IDOK));
    });
    ui().AnswerDialog(301, [&](HWND inner) {
        innerRan = true;
        EXPECT_EQ(GetActiveWindow(), inner);
        EXPECT_FALSE(IsWindowEnabled(GetParent(inner))) << "the inner dialog disables the outer one";
        // Checking button 20 first makes OK end the inner dialog with 7 instead of IDOK, a value
        // that cannot be mistaken for the plain result.
        EXPECT_TRUE(ui().Click(inner, 20));
        EXPECT_TRUE(ui().Click(inner, IDOK));
    });
    INT_PTR r = DialogBoxParamW(mod, MAKEINTRESOURCEW(300), owner, ModuleDialogProc, reinterpret_cast<LPARAM>(mod));
    EXPECT_EQ(r, IDOK);
    EXPECT_TRUE(innerRan);
    EXPECT_TRUE(ownerDisabled);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(GetActiveWindow(), owner);
    // Both registered answers have been used up.
    EXPECT_EQ(ui().PendingAnswers(), 0u);
    auto dialogs = ui().Dialogs();
    ASSERT_EQ(dialogs.size(), 2u);
    // The inner dialog comes first in the records although it was opened second, because it ended
    // first.
    EXPECT_EQ(dialogs[0].templateId, 301u);
    EXPECT_EQ(dialogs[0].result, 7);
    EXPECT_TRUE(dialogs[0].answered);
    EXPECT_EQ(dialogs[1].templateId, 300u);
    EXPECT_EQ(dialogs[1].owner, owner);
}

TEST_F(DialogTest, ModelessDialogFromAModuleTemplate)
{
    HMODULE mod = TestModule();
    ASSERT_NE(mod, nullptr);
    HWND owner = Popup(0, 0, 300, 300);
    // CreateDialogParamW returns as soon as the dialog exists and runs no message loop, so the
    // checks can be made directly here instead of from a script.
    HWND dlg = CreateDialogParamW(mod, MAKEINTRESOURCEW(300), owner, ModuleDialogProc, reinterpret_cast<LPARAM>(mod));
    ASSERT_NE(dlg, nullptr);
    EXPECT_FALSE(IsWindowVisible(dlg)) << "the template has no WS_VISIBLE";
    EXPECT_EQ(GetParent(dlg), owner);
    EXPECT_EQ(GetWindowLongPtrW(dlg, DWLP_USER), reinterpret_cast<LONG_PTR>(mod));
    WCHAR cls[16];
    GetClassNameW(GetDlgItem(dlg, 100), cls, 16);
    EXPECT_EQ(std::u16string(cls), u"Edit") << "a predefined control of a plain template";
    EXPECT_EQ(TextOf(dlg), u"Outer");
    // The template's size is given in dialog units. MapDialogRect converts it with the dialog's
    // own font, and the client area must come out the same in pixels.
    RECT r{0, 0, 160, 80};
    MapDialogRect(dlg, &r);
    RECT client;
    GetClientRect(dlg, &client);
    EXPECT_TRUE(EqualRect(&r, &client));
    EXPECT_TRUE(IsWindowEnabled(owner)) << "a modeless dialog leaves its owner alone";
    // EndDialog notes the result for a modal loop to pick up. This dialog has no such loop, so the
    // call succeeds and the window stays.
    EXPECT_TRUE(EndDialog(dlg, 3)) << "accepted, but a modeless dialog stays";
    EXPECT_TRUE(IsWindow(dlg));
    // A missing template gives a null window here; the modal call in the next test reports the
    // same failure as -1.
    EXPECT_EQ(CreateDialogParamW(mod, MAKEINTRESOURCEW(999), owner, ModuleDialogProc, 0), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
    EXPECT_FALSE(EndDialog(owner, 1)) << "not a dialog";
}

// Covers the ways a modal call can end without a script's answer: by Esc, by giving up on a dialog
// that ignores Esc, by EndDialog before the dialog is shown, and by a missing template.
TEST_F(DialogTest, UnansweredModalDialogsAreCancelledOrAbandoned)
{
    HMODULE mod = TestModule();
    ASSERT_NE(mod, nullptr);
    // Esc arrives as the command IDCANCEL, which ModuleDialogProc turns into EndDialog with
    // IDCANCEL.
    EXPECT_EQ(DialogBoxParamW(mod, MAKEINTRESOURCEW(301), nullptr, ModuleDialogProc, 0), IDCANCEL)
        << "nobody answered: Esc is pressed for the user";
    ASSERT_EQ(ui().Dialogs().size(), 1u);
    EXPECT_FALSE(ui().Dialogs()[0].answered);

    // A dialog that does not end on Esc is destroyed and gives -1.
    int destroyed = 0;
    DialogTemplate t(WS_POPUP, 50, 50);
    // The callback object is stored in fns_, which keeps it alive beyond this statement while the
    // static FnDialog::Proc is in use.
    fns_.push_back(std::make_unique<testkit::FnDialog>([&](HWND, UINT m, WPARAM, LPARAM) -> INT_PTR {
        if (m == WM_DESTROY) {
            ++destroyed;
        }
        // Claiming WM_COMMAND as handled without calling EndDialog leaves the modal loop running
        // after Esc. The call then has to give up: the window gets one WM_DESTROY and the result
        // is -1.
        return m == WM_COMMAND;  // swallows IDCANCEL
    }));
    EXPECT_EQ(DialogBoxIndirectParamW(nullptr, t.Get(), nullptr, testkit::FnDialog::Proc, 0), -1);
    EXPECT_EQ(destroyed, 1);

    // EndDialog in WM_INITDIALOG: the dialog never shows and the script is not asked.
    bool asked = false;
    // An answer is registered here on purpose, so that asked staying false means the script was
    // passed over and not merely absent.
    ui().AnswerDialog(0, [&](HWND) { asked = true; });
    std::vector<UINT> seen;
    fns_.push_back(std::make_unique<testkit::FnDialog>([&](HWND h, UINT m, WPARAM, LPARAM) -> INT_PTR {
        seen.push_back(m);
        if (m == WM_INITDIALOG) {
            // The dialog is already ended when WM_INITDIALOG returns. The loop then hands back 55
            // without showing the window, which the missing WM_SHOWWINDOW in seen confirms.
            EndDialog(h, 55);
        }
        return FALSE;
    }));
    EXPECT_EQ(DialogBoxIndirectParamW(nullptr, t.Get(), nullptr, testkit::FnDialog::Proc, 0), 55);
    EXPECT_FALSE(asked);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), static_cast<UINT>(WM_SHOWWINDOW)), 0);
    EXPECT_EQ(DialogBoxParamW(mod, MAKEINTRESOURCEW(999), nullptr, ModuleDialogProc, 0), -1) << "no such template";
}

// By default one control that cannot be created makes the whole dialog fail. With DS_NOFAILCREATE
// the control is left out and creation goes on, shown by the OK button that follows the unknown
// control in the template.
TEST_F(DialogTest, UnknownControlClassFailsTheDialogUnlessNoFailCreate)
{
    DialogTemplate bad(WS_POPUP, 50, 50);
    bad.Control(u"NoSuchControl", u"", 5, WS_VISIBLE, 0, 0, 10, 10);
    EXPECT_EQ(Dialog(bad, Nothing), nullptr);
    DialogTemplate tolerant(WS_POPUP | DS_NOFAILCREATE, 50, 50);
    tolerant.Control(u"NoSuchControl", u"", 5, WS_VISIBLE, 0, 0, 10, 10);
    tolerant.Control(0x80, u"OK", IDOK, WS_VISIBLE, 0, 20, 10, 10);
    HWND dlg = Dialog(tolerant, Nothing);
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(GetDlgItem(dlg, 5), nullptr);
    EXPECT_NE(GetDlgItem(dlg, IDOK), nullptr);
}

TEST_F(DialogTest, KeyboardNavigationAndDefaultButtons)
{
    // Tab follows the order of this list. WS_GROUP on 20 opens the radio group and WS_GROUP on 30
    // closes it, so the arrow keys move among 20, 21 and 22. The disabled edit 11 and the hidden
    // edit 12 sit between the first edit and the group to be skipped.
    DialogTemplate t(WS_POPUP | WS_VISIBLE, 200, 120);
    t.Control(0x81, u"", 10, WS_VISIBLE | WS_TABSTOP, 5, 5, 50, 12);
    t.Control(0x81, u"", 11, WS_VISIBLE | WS_TABSTOP | WS_DISABLED, 5, 20, 50, 12);
    t.Control(0x81, u"", 12, WS_TABSTOP, 5, 35, 50, 12);  // hidden
    t.Control(0x80, u"A", 20, WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, 5, 50, 50, 10);
    t.Control(0x80, u"B", 21, WS_VISIBLE | BS_AUTORADIOBUTTON, 5, 62, 50, 10);
    t.Control(0x80, u"C", 22, WS_VISIBLE | BS_AUTORADIOBUTTON, 5, 74, 50, 10);
    t.Control(0x80, u"Go", 30, WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, 100, 100, 40, 14);
    t.Control(0x80, u"Cancel", IDCANCEL, WS_VISIBLE | WS_TABSTOP, 150, 100, 40, 14);
    std::vector<std::pair<int, int>> commands;
    HWND dlg = Dialog(t, [&](HWND, UINT m, WPARAM w, LPARAM) -> INT_PTR {
        if (m == WM_COMMAND && (HIWORD(w) == BN_CLICKED)) {
            commands.emplace_back(LOWORD(w), HIWORD(w));
        }
        // TRUE for WM_INITDIALOG lets the dialog manager place the focus on edit 10. For commands
        // the procedure returns FALSE and merely records them.
        return m == WM_INITDIALOG;
    });
    ASSERT_NE(dlg, nullptr);
    // Button 20 is checked before the first Tab. An automatic radio button clicks itself when it
    // gets the focus unchecked, so without this the Tab would add a command of its own.
    CheckRadioButton(dlg, 20, 22, 20);
    EXPECT_EQ(GetFocus(), GetDlgItem(dlg, 10));
    ui().Press(VK_TAB);
    EXPECT_EQ(GetFocus(), GetDlgItem(dlg, 20)) << "disabled and hidden controls are passed over";
    ui().Press(VK_DOWN);
    EXPECT_EQ(GetFocus(), GetDlgItem(dlg, 21)) << "arrows move within the group";
    EXPECT_EQ(IsDlgButtonChecked(dlg, 21), static_cast<UINT>(BST_CHECKED));
    EXPECT_EQ(IsDlgButtonChecked(dlg, 20), static_cast<UINT>(BST_UNCHECKED));
    // Tab reached the checked button, which stays as it is; the arrow's unchecked one clicked itself.
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].first, 21);
    // Button 22 has no tab stop, so Tab goes from 21 straight to 30.
    ui().Press(VK_TAB);
    EXPECT_EQ(GetFocus(), GetDlgItem(dlg, 30)) << "Tab leaves the group from its checked button";
    ui().PressWith(VK_TAB, {VK_SHIFT});
    EXPECT_EQ(GetFocus(), GetDlgItem(dlg, 21)) << "back to the group's checked button, which has the tab stop";
    EXPECT_EQ(commands.size(), 1u) << "coming back to the checked button clicks nothing";
    SetFocus(GetDlgItem(dlg, 20));  // SetFocus on an unchecked button clicks it
    EXPECT_EQ(commands.size(), 2u);
    EXPECT_EQ(IsDlgButtonChecked(dlg, 20), static_cast<UINT>(BST_CHECKED));

    // Drops the two clicks recorded so far, so that the list below holds just the three key
    // presses.
    commands.clear();
    SetFocus(GetDlgItem(dlg, 10));
    // Enter in an edit presses the default button 30, Esc sends IDCANCEL whatever has the focus,
    // and Enter on the focused Cancel button presses that one. This gives 30, IDCANCEL, IDCANCEL.
    ui().Press(VK_RETURN);  // the default push button
    ui().Press(VK_ESCAPE);
    SetFocus(GetDlgItem(dlg, IDCANCEL));
    ui().Press(VK_RETURN);  // a focused push button is the one Enter presses
    EXPECT_EQ(commands,
              (std::vector<std::pair<int, int>>{{30, BN_CLICKED}, {IDCANCEL, BN_CLICKED}, {IDCANCEL, BN_CLICKED}}));
    // The low word is the default button's id and the high word says that there is one. It is
    // still 30 after Enter pressed Cancel, since the focus does not change the stored default.
    EXPECT_EQ(SendMessageW(dlg, DM_GETDEFID, 0, 0), MAKELONG(30, DC_HASDEFID));
    // DM_SETDEFID changes the stored id and takes the default style off the old button, so 30 ends
    // up as a plain push button.
    SendMessageW(dlg, DM_SETDEFID, IDCANCEL, 0);
    EXPECT_EQ(SendMessageW(dlg, DM_GETDEFID, 0, 0), MAKELONG(IDCANCEL, DC_HASDEFID));
    EXPECT_EQ(GetWindowLongPtrW(GetDlgItem(dlg, 30), GWL_STYLE) & BS_TYPEMASK, BS_PUSHBUTTON);

    // WM_NEXTDLGCTL with a window; with a direction.
    SendMessageW(dlg, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dlg, 10)), TRUE);
    EXPECT_EQ(GetFocus(), GetDlgItem(dlg, 10));
    SendMessageW(dlg, WM_NEXTDLGCTL, 1, FALSE);
    EXPECT_EQ(GetFocus(), GetDlgItem(dlg, IDCANCEL)) << "previous, wrapping round";
}

TEST_F(DialogTest, DialogItemFunctions)
{
    DialogTemplate t(WS_POPUP, 100, 100);
    t.Control(0x81, u"", 10, WS_VISIBLE, 0, 0, 50, 12);
    for (int id = 20; id <= 22; ++id) {
        t.Control(0x80, u"r", static_cast<DWORD>(id), WS_VISIBLE | BS_RADIOBUTTON, 0, 0, 10, 10);
    }
    t.Control(0x80, u"c", 30, WS_VISIBLE | BS_CHECKBOX, 0, 0, 10, 10);
    HWND dlg = Dialog(t, Nothing);
    ASSERT_NE(dlg, nullptr);

    // One conversion by GetDlgItemInt: the text, whether a sign is accepted, the expected value
    // and the expected success flag. A failure also gives 0, so the flag is needed to tell it from
    // a real zero.
    struct IntCase {
        const char16_t* text;
        BOOL isSigned;
        UINT value;
        BOOL ok;
    };
    // The limits are tested from both sides: 4294967295 is the largest unsigned value and one more
    // fails; 2147483647 is the largest signed value and one more fails, while -2147483648 still
    // fits and comes back as the bits 0x80000000.
    const IntCase cases[] = {
        {u"42", FALSE, 42, TRUE},
        {u"  42 ", FALSE, 42, TRUE},
        {u"-5", TRUE, static_cast<UINT>(-5), TRUE},
        {u"-5", FALSE, 0, FALSE},
        {u"+7", TRUE, 7, TRUE},
        {u"12a", FALSE, 0, FALSE},
        {u"", FALSE, 0, FALSE},
        {u"4294967295", FALSE, 4294967295u, TRUE},
        {u"4294967296", FALSE, 0, FALSE},
        {u"2147483647", TRUE, 2147483647u, TRUE},
        {u"2147483648", TRUE, 0, FALSE},
        {u"-2147483648", TRUE, 0x80000000u, TRUE},
    };
    for (const IntCase& c : cases) {
        SetDlgItemTextW(dlg, 10, c.text);
        // Starts as neither TRUE nor FALSE, so the comparison also proves that the function wrote
        // the flag.
        BOOL ok = 2;
        EXPECT_EQ(GetDlgItemInt(dlg, 10, &ok, c.isSigned), c.value) << testkit::U8(c.text);
        EXPECT_EQ(ok, c.ok) << testkit::U8(c.text);
    }
    EXPECT_TRUE(SetDlgItemInt(dlg, 10, static_cast<UINT>(-12), TRUE));
    EXPECT_EQ(TextOf(GetDlgItem(dlg, 10)), u"-12");
    // Taken as unsigned, the same bits are 4294967296 - 12 = 4294967284.
    EXPECT_TRUE(SetDlgItemInt(dlg, 10, static_cast<UINT>(-12), FALSE));
    EXPECT_EQ(TextOf(GetDlgItem(dlg, 10)), u"4294967284");

    // 8-bit texts in the ANSI code page, cut without splitting a double-byte character.
    ZPlat_SetAnsiCodePage(932);
    const char sjis[] = "\x82\xa0\x82\xa2x";  // two kana and x
    EXPECT_TRUE(SetDlgItemTextA(dlg, 10, sjis));
    EXPECT_EQ(TextOf(GetDlgItem(dlg, 10)), u"\u3042\u3044x");
    char buf[8];
    // A buffer of 4 has room for 3 bytes and the terminator. The first kana takes 2 and the second
    // would need bytes 3 and 4, so the copy stops at 2. With 8 bytes all 5 (2 + 2 + 1) fit.
    EXPECT_EQ(GetDlgItemTextA(dlg, 10, buf, 4), 2u) << "three bytes would split the second kana";
    EXPECT_EQ(std::string(buf), "\x82\xa0");
    EXPECT_EQ(GetDlgItemTextA(dlg, 10, buf, 8), 5u);
    ZPlat_SetAnsiCodePage(1252);

    CheckRadioButton(dlg, 20, 22, 21);
    EXPECT_EQ(IsDlgButtonChecked(dlg, 20), 0u);
    EXPECT_EQ(IsDlgButtonChecked(dlg, 21), 1u);
    EXPECT_TRUE(CheckDlgButton(dlg, 30, BST_CHECKED));
    EXPECT_EQ(IsDlgButtonChecked(dlg, 30), 1u);
    // There is no control 31. It stands for a missing item in this call and the next ones.
    EXPECT_FALSE(CheckDlgButton(dlg, 31, BST_CHECKED));
    // The result 0 would also be right for an empty text, so the error code has to tell the cases
    // apart. Clearing it first makes sure it comes from the next call.
    SetLastError(0);
    EXPECT_EQ(SendDlgItemMessageW(dlg, 31, WM_GETTEXTLENGTH, 0, 0), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CONTROL_ID_NOT_FOUND));
    // The buffer starts with a letter, so the 0 found afterwards shows that a missing control
    // still yields an empty string.
    WCHAR w[4] = {u'x'};
    EXPECT_EQ(GetDlgItemTextW(dlg, 31, w, 4), 0u);
    EXPECT_EQ(w[0], 0);

    // The dialog's base units are 6 by 13 pixels: x becomes x * 6 / 4 and y becomes y * 13 / 8. So
    // 4 gives 6, 8 gives 12 across and 13 down, and 16 gives 26 down.
    RECT r{4, 8, 8, 16};
    EXPECT_TRUE(MapDialogRect(dlg, &r));
    EXPECT_EQ(r.left, 6);
    EXPECT_EQ(r.top, 13);
    EXPECT_EQ(r.right, 12);
    EXPECT_EQ(r.bottom, 26);
    // GetDialogBaseUnits describes the system font, so its width of 8 differs from the 6 used for
    // this dialog.
    EXPECT_EQ(LOWORD(GetDialogBaseUnits()), 8);
    RECT client;
    GetClientRect(dlg, &client);
    EXPECT_EQ(client.right, 150) << "100 dialog units at 6 pixels per 4 units";
    // 100 * 13 / 8 is 162.5, rounded up to 163.
    EXPECT_EQ(client.bottom, 163);
}

// Runs four message boxes: one answered by the script, one whose scripted answer does not fit, one
// without an answer and one with an invalid style. The dialog procedure notes how the focus leaves
// and returns to the edit meanwhile.
TEST_F(DialogTest, MessageBoxesAreRecordedAnsweredAndTakeTheFocusWhileUp)
{
    DialogTemplate t = Form();
    std::vector<std::pair<int, int>> editFocus;
    HWND dlg = Dialog(t, [&](HWND, UINT m, WPARAM w, LPARAM) -> INT_PTR {
        if (m == WM_COMMAND && LOWORD(w) == 100 && (HIWORD(w) == EN_SETFOCUS || HIWORD(w) == EN_KILLFOCUS)) {
            editFocus.emplace_back(LOWORD(w), HIWORD(w));
        }
        return m == WM_INITDIALOG;
    });
    ASSERT_EQ(GetFocus(), GetDlgItem(dlg, 100));
    ui().AnswerMessageBox(u"Question", IDNO);
    ui().AnswerMessageBox(u"zoom", IDCANCEL);  // not a button of MB_OK: the default is used
    // Forgets the EN_SETFOCUS from opening the dialog, so that the list starts with the first box.
    editFocus.clear();
    EXPECT_EQ(MessageBoxW(dlg, u"Remove the paper option?", u"Question", MB_YESNO | MB_ICONQUESTION), IDNO);
    EXPECT_EQ(MessageBoxW(dlg, u"The zoom must lie in 25..400.", u"Warning", MB_OK | MB_ICONWARNING), IDOK);
    // MB_DEFBUTTON2 makes the second of Yes, No and Cancel the default, so an unanswered box gives
    // IDNO.
    EXPECT_EQ(MessageBoxW(nullptr, u"Nobody answers", u"Info", MB_YESNOCANCEL | MB_DEFBUTTON2), IDNO);
    // An undefined button set gives 0 and an error. No box is shown or recorded, so the four calls
    // leave three records.
    EXPECT_EQ(MessageBoxW(dlg, u"bad", u"bad", 7), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_MSGBOX_STYLE));

    auto boxes = ui().MessageBoxes();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].caption, u"Question");
    EXPECT_EQ(boxes[0].text, u"Remove the paper option?");
    EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));
    EXPECT_EQ(boxes[0].owner, dlg);
    EXPECT_TRUE(boxes[0].answered);
    // An answer that is not among the box's buttons counts as no answer at all.
    EXPECT_FALSE(boxes[1].answered);
    EXPECT_EQ(boxes[1].answer, IDOK);
    EXPECT_FALSE(boxes[2].answered);
    EXPECT_EQ(boxes[2].answer, IDNO) << "the second button is the default";

    // Each box took the focus from the edit and gave it back.
    EXPECT_EQ(GetFocus(), GetDlgItem(dlg, 100));
    // Two boxes owned by the dialog give two pairs of kill and set. The third box has no owner and
    // its effect on the edit is left open, so the test compares the first four entries and needs
    // at least that many.
    ASSERT_GE(editFocus.size(), 4u);
    const std::vector<std::pair<int, int>> focus = {
        {100, EN_KILLFOCUS}, {100, EN_SETFOCUS}, {100, EN_KILLFOCUS}, {100, EN_SETFOCUS}};
    const std::vector<std::pair<int, int>> firstFour(editFocus.begin(), editFocus.begin() + 4);
    EXPECT_EQ(firstFour, focus);
}

// Where the focus goes after WM_INITDIALOG, one case a dialog: the focus notifications its two
// edits send. TRUE gives the focus to wParam's control, or when the dialog procedure hid or
// disabled it, to the next tab stop; a SetFocus of the procedure's own takes the focus straight
// there, without a round trip through the first control.
TEST_F(DialogTest, FocusAfterInitDialog)
{
    // One way of handling WM_INITDIALOG, with the focus notifications expected from it. A stray
    // notification from edit 1 would make the recorded list longer than expected and fail the
    // case.
    struct Case {
        const char* name;
        bool child;  // a child dialog of an active window, else a visible top-level dialog
        std::function<INT_PTR(HWND)> init;
        std::vector<ExpectedMsg> expected;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"TRUE: the first tab stop", false, [](HWND) -> INT_PTR { return TRUE; },
         {Command(1, EN_SETFOCUS)}},
        {"TRUE after hiding the first tab stop (child dialog)", true,
         [](HWND h) -> INT_PTR { ShowWindow(GetDlgItem(h, 1), SW_HIDE); return TRUE; },
         {Command(2, EN_SETFOCUS)}},
        {"TRUE after disabling the first tab stop", false,
         [](HWND h) -> INT_PTR { EnableWindow(GetDlgItem(h, 1), FALSE); return TRUE; },
         {Command(2, EN_SETFOCUS)}},
        {"SetFocus in WM_INITDIALOG, then FALSE", false,
         [](HWND h) -> INT_PTR { SetFocus(GetDlgItem(h, 2)); return FALSE; },
         {Command(2, EN_SETFOCUS)}},
        {"SetFocus in WM_INITDIALOG of a child dialog", true,
         [](HWND h) -> INT_PTR { SetFocus(GetDlgItem(h, 2)); return FALSE; },
         {Command(2, EN_SETFOCUS)}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND host = nullptr;
        // The host is activated before the log starts, so its own activation is not recorded.
        if (c.child) {
            host = Popup(0, 0, 300, 200);
            SetActiveWindow(host);
        }
        // The child form uses DS_CONTROL, which lets the keyboard handling of the parent dialog
        // take in its controls.
        DialogTemplate t((c.child ? WS_CHILD | DS_CONTROL : WS_POPUP) | WS_VISIBLE, 150, 60);
        t.Control(0x81, u"one", 1, WS_VISIBLE | WS_TABSTOP | WS_BORDER, 5, 5, 60, 12);
        t.Control(0x81, u"two", 2, WS_VISIBLE | WS_TABSTOP | WS_BORDER, 5, 20, 60, 12);
        MessageLog log;
        HWND dlg = Dialog(
            t, [&](HWND h, UINT m, WPARAM, LPARAM) -> INT_PTR { return m == WM_INITDIALOG ? c.init(h) : FALSE; }, host);
        ASSERT_NE(dlg, nullptr);
        if (!c.child) {
            // Activates the top-level dialog while the log is still recording, so a second focus
            // change caused by activation would be caught as well.
            SetActiveWindow(dlg);
        }
        // The notifications are copied before the windows are destroyed, so the ones sent during
        // destruction do not count.
        std::vector<testkit::MsgRecord> focus;
        for (const auto& m : log.All()) {
            if (m.hwnd == dlg && m.message == WM_COMMAND &&
                (HIWORD(m.wParam) == EN_SETFOCUS || HIWORD(m.wParam) == EN_KILLFOCUS)) {
                focus.push_back(m);
            }
        }
        EXPECT_TRUE(SameMessages(focus, c.expected));
        // The windows go before the next case, which then starts without a leftover holding the
        // focus. The dialog goes first because it may be a child of host.
        DestroyWindow(dlg);
        if (host) {
            DestroyWindow(host);
        }
    }
}

// The pages' validation pattern: an edit that warns with a message box from EN_KILLFOCUS. The
// box takes the mouse button's release, so the click that took the focus away is lost, as on
// Windows: the button is not pressed.
TEST_F(DialogTest, AClickThatMakesAKillFocusHandlerWarnIsLost)
{
    DialogTemplate t = Form();
    // The procedure captures this by reference, so the test can switch the warning off later while
    // the dialog stays open.
    bool warn = true;
    int okPressed = 0, checkClicked = 0;
    HWND dlg = Dialog(t, [&](HWND h, UINT m, WPARAM w, LPARAM) -> INT_PTR {
        // The press on another control moves the focus, which sends EN_KILLFOCUS here before the
        // button is released. The message box opens inside that handler, in the middle of the
        // click.
        if (m == WM_COMMAND && LOWORD(w) == 100 && HIWORD(w) == EN_KILLFOCUS && warn) {
            MessageBoxW(h, u"The value must lie in 1..999.", u"Warning", MB_OK | MB_ICONWARNING);
        } else if (m == WM_COMMAND && LOWORD(w) == IDOK) {
            ++okPressed;
        } else if (m == WM_COMMAND && LOWORD(w) == 102 && HIWORD(w) == BN_CLICKED) {
            ++checkClicked;
        }
        return m == WM_INITDIALOG;
    });
    ASSERT_EQ(GetFocus(), GetDlgItem(dlg, 100));
    ui().Click(dlg, IDOK);
    EXPECT_EQ(okPressed, 0) << "OK is not pressed";
    // The edit must have the focus again, otherwise the next click would not send EN_KILLFOCUS and
    // no box would open.
    SetFocus(GetDlgItem(dlg, 100));
    ui().Click(dlg, 102);
    EXPECT_EQ(checkClicked, 0) << "the check box is not toggled";
    EXPECT_EQ(IsDlgButtonChecked(dlg, 102), 0u);
    // One box for each lost click, which shows that the clicks did reach the handler and were not
    // simply missed.
    EXPECT_EQ(ui().MessageBoxes().size(), 2u);
    SetFocus(GetDlgItem(dlg, 100));
    warn = false;
    ui().Click(dlg, 102);
    EXPECT_EQ(checkClicked, 1) << "without a warning the click goes through";
}

// Carries what the message box handler sees back to the test. The handler is a plain function
// pointer with a context argument, so it cannot capture locals. The starting values, -1 paints and
// an enabled owner, are the opposite of what is expected, so a handler that did not run is
// noticed.
struct BoxWitness {
    int* paints;
    int paintsWhenAsked = -1;
    bool ownerEnabled = true;
    HWND owner;
};

TEST_F(DialogTest, WhileAMessageBoxIsUpItsOwnerIsDisabledAndPendingPaintingHappens)
{
    HWND w = Popup(0, 0, 50, 50);
    // Works off the painting caused by creating the window, so that the later count comes from
    // InvalidateRect alone.
    ui().Pump();
    int paints = 0;
    OnMessage() = [&](HWND, UINT m, WPARAM, LPARAM, bool&) -> LRESULT {
        paints += m == WM_PAINT;
        return 0;
    };
    InvalidateRect(w, nullptr, TRUE);
    BoxWitness witness{&paints, -1, true, w};
    // The handler takes the place of the user and is called while the box is up. By then the box's
    // loop has delivered the pending WM_PAINT, raising paints from 0 to 1, and the owner is
    // disabled.
    ZPlat_UserSetMessageBoxHandler(
        [](void* ctx, HWND, LPCWSTR, LPCWSTR, UINT) -> int {
            auto* b = static_cast<BoxWitness*>(ctx);
            b->paintsWhenAsked = *b->paints;
            b->ownerEnabled = IsWindowEnabled(b->owner) != FALSE;
            return IDOK;
        },
        &witness);
    EXPECT_EQ(MessageBoxW(w, u"text", u"caption", MB_OK), IDOK);
    EXPECT_EQ(witness.paintsWhenAsked, 1) << "the box's loop painted the invalid window";
    EXPECT_FALSE(witness.ownerEnabled);
    // The owner is enabled again by the time MessageBoxW returns.
    EXPECT_TRUE(IsWindowEnabled(w));
}

TEST_F(DialogTest, HelpAndShellRequestsAreRecordedNotExecuted)
{
    DialogTemplate t = Form();
    std::vector<int> helpIds;
    std::vector<HWND> contextMenus;
    HWND dlg = Dialog(t, [&](HWND, UINT m, WPARAM w, LPARAM l) -> INT_PTR {
        if (m == WM_HELP) {
            // The lParam of WM_HELP points to a HELPINFO, whose iCtrlId names the control F1 was
            // pressed on, although the message arrives at the dialog.
            helpIds.push_back(reinterpret_cast<HELPINFO*>(l)->iCtrlId);
            return TRUE;
        }
        if (m == WM_CONTEXTMENU) {
            // The wParam of WM_CONTEXTMENU stays the window that was clicked when the control
            // passes the message up to its parent.
            contextMenus.push_back(reinterpret_cast<HWND>(w));
            return TRUE;
        }
        return m == WM_INITDIALOG;
    });
    // F1 on a control and a right click reach the dialog procedure through the controls.
    SetFocus(GetDlgItem(dlg, 102));
    ui().Press(VK_F1);
    EXPECT_EQ(helpIds, (std::vector<int>{102}));
    EXPECT_TRUE(ui().RightClick(GetDlgItem(dlg, 102)));
    EXPECT_EQ(contextMenus, (std::vector<HWND>{GetDlgItem(dlg, 102)}));

    // Pairs of control id and help topic, ended by two zeros. The edit 100 maps to topic 5010; the
    // check box 102 maps to 0xFFFFFFFF, which reads as -1 and means that it has no topic.
    static const DWORD map[] = {100, 5010, 102, 0xFFFFFFFF, 0, 0};
    WinHelpW(GetDlgItem(dlg, 100), u"C:\\driver\\ZUNTAR__.HLP", HELP_WM_HELP, reinterpret_cast<ULONG_PTR>(map));
    WinHelpW(GetDlgItem(dlg, 102), u"C:\\driver\\ZUNTAR__.HLP", HELP_CONTEXTMENU, reinterpret_cast<ULONG_PTR>(map));
    // With HELP_CONTEXT the last argument is the topic number itself, not a pointer to a table.
    WinHelpW(dlg, u"C:\\driver\\ZUNTAR__.HLP", HELP_CONTEXT, 1000);
    auto help = ui().HelpCalls();
    ASSERT_EQ(help.size(), 3u);
    EXPECT_EQ(help[0].context, 5010);
    EXPECT_EQ(help[1].context, -1) << "a control without a topic";
    EXPECT_EQ(help[2].command, static_cast<UINT>(HELP_CONTEXT));
    EXPECT_EQ(help[2].context, 1000);
    EXPECT_EQ(help[2].file, u"C:\\driver\\ZUNTAR__.HLP");

    HINSTANCE r = ShellExecuteW(dlg, u"open", u"http://192.0.2.7/", nullptr, u"C:\\", SW_SHOW);
    // ShellExecuteW reports success by a value above 32; smaller values are error codes.
    EXPECT_GT(reinterpret_cast<INT_PTR>(r), 32);
    auto shell = ui().ShellCalls();
    ASSERT_EQ(shell.size(), 1u);
    EXPECT_EQ(shell[0].verb, u"open");
    EXPECT_EQ(shell[0].file, u"http://192.0.2.7/");
    EXPECT_EQ(shell[0].directory, u"C:\\");
    EXPECT_EQ(shell[0].show, SW_SHOW);
}

}  // namespace
