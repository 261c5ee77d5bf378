// Handlers that do drastic things in the middle of a control's notification: destroy the whole
// dialog, or open a modal dialog (as a page does when a list choice needs a sub-dialog).
#include "user/tests/ui_fixture.h"

namespace {

using namespace uitest;
using testkit::DialogTemplate;
using testkit::UiScript;

class ReentrancyTest : public UiTest {
protected:
    DialogTemplate Page()
    {
        DialogTemplate t(WS_POPUP | WS_VISIBLE | WS_CAPTION, 200, 120, u"Page");
        t.Control(0x80, u"Go", 10, WS_VISIBLE | WS_TABSTOP, 5, 5, 40, 14);
        t.Control(0x81, u"", 20, WS_VISIBLE | WS_TABSTOP | WS_BORDER, 5, 25, 60, 12);
        t.Control(0x85, u"", 30, WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS, 5,
                  45, 80, 80);
        t.Control(0x83, u"", 40, WS_VISIBLE | WS_TABSTOP | LBS_NOTIFY, 100, 5, 60, 40);
        t.Control(0x80, u"OK", IDOK, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 140, 100, 50, 14);
        return t;
    }
    static void Fill(HWND dlg)
    {
        for (const char16_t* s : {u"A4", u"Letter", u"User Size"}) {
            SendDlgItemMessageW(dlg, 30, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
            SendDlgItemMessageW(dlg, 40, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
        }
        SendDlgItemMessageW(dlg, 30, CB_SETCURSEL, 0, 0);
    }
};

// Each user action ends in a handler that destroys the dialog; the control that notified is gone
// when the notification returns, and nothing is touched afterwards.
TEST_F(ReentrancyTest, AHandlerDestroysTheDialogDuringANotification)
{
    struct Case {
        const char* name;
        WORD code;
        std::function<void(HWND, UiScript&)> action;
    };
    const std::vector<Case> cases = {
        {"button click", BN_CLICKED, [](HWND d, UiScript& u) { u.Click(d, 10); }},
        {"typing", EN_CHANGE, [](HWND d, UiScript& u) { u.Type(d, 20, u"abc"); }},
        {"text set from code", EN_UPDATE, [](HWND d, UiScript&) { SetDlgItemTextW(d, 20, u"x"); }},
        {"combo choice", CBN_SELENDOK, [](HWND d, UiScript& u) { u.Choose(d, 30, 1); }},
        {"combo drop", CBN_DROPDOWN, [](HWND d, UiScript& u) { u.Choose(d, 30, 1); }},
        {"combo close", CBN_CLOSEUP, [](HWND d, UiScript& u) { u.CancelChoice(GetDlgItem(d, 30), 1); }},
        {"list selection", LBN_SELCHANGE, [](HWND d, UiScript& u) { u.Select(GetDlgItem(d, 40), 2); }},
        {"focus leaving", EN_KILLFOCUS,
         [](HWND d, UiScript& u) {
             SetFocus(GetDlgItem(d, 20));
             u.Press(VK_TAB);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DialogTemplate t = Page();
        bool destroyedInHandler = false;
        HWND dlg = Dialog(t, [&](HWND h, UINT m, WPARAM w, LPARAM) -> INT_PTR {
            if (m == WM_INITDIALOG) {
                Fill(h);
            }
            if (m == WM_COMMAND && HIWORD(w) == c.code && !destroyedInHandler) {
                destroyedInHandler = true;
                DestroyWindow(h);
                return TRUE;
            }
            return FALSE;
        });
        ASSERT_NE(dlg, nullptr);
        c.action(dlg, ui());
        ui().Pump();
        EXPECT_TRUE(destroyedInHandler);
        EXPECT_FALSE(IsWindow(dlg));
        EXPECT_EQ(FindWindowW(u"ComboLBox", nullptr), nullptr) << "an open list went with its combo box";
        EXPECT_EQ(GetFocus(), nullptr);
    }
}

// A list choice that opens a sub-dialog from CBN_SELENDOK, as the Basic page does for the user
// paper size: the sub-dialog is answered by the script; the combo box loses the focus to it and
// gets it back, and its list closes afterwards without a second outcome.
TEST_F(ReentrancyTest, AModalDialogOpenedFromCbnSelendok)
{
    DialogTemplate sub(WS_POPUP | WS_CAPTION | DS_MODALFRAME, 120, 60, u"User Paper Size");
    sub.Control(0x81, u"210", 100, WS_VISIBLE | WS_TABSTOP | WS_BORDER, 5, 5, 50, 12);
    sub.Control(0x80, u"OK", IDOK, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 5, 40, 50, 14);
    INT_PTR subResult = 0;
    std::u16string typed;
    DialogTemplate t = Page();
    HWND dlg = Dialog(t, [&](HWND h, UINT m, WPARAM w, LPARAM) -> INT_PTR {
        if (m == WM_INITDIALOG) {
            Fill(h);
            return TRUE;
        }
        if (m == WM_COMMAND && w == MAKEWPARAM(30, CBN_SELENDOK) &&
            SendDlgItemMessageW(h, 30, CB_GETCURSEL, 0, 0) == 2) {
            fns_.push_back(std::make_unique<testkit::FnDialog>([&](HWND s, UINT sm, WPARAM sw, LPARAM) -> INT_PTR {
                if (sm == WM_COMMAND && sw == MAKEWPARAM(IDOK, BN_CLICKED)) {
                    typed = TextOf(GetDlgItem(s, 100));
                    EndDialog(s, IDOK);
                    return TRUE;
                }
                return sm == WM_INITDIALOG;
            }));
            subResult = DialogBoxIndirectParamW(nullptr, sub.Get(), h, testkit::FnDialog::Proc, 0);
            return TRUE;
        }
        return FALSE;
    });
    ASSERT_NE(dlg, nullptr);
    ui().AnswerDialog(0, [&](HWND s) {
        EXPECT_TRUE(ui().Type(s, 100, u"297"));
        ui().Press(VK_RETURN);
    });
    MessageLog log(dlg);
    ASSERT_TRUE(ui().Choose(dlg, 30, 2));
    EXPECT_EQ(subResult, IDOK);
    EXPECT_EQ(typed, u"297");
    EXPECT_EQ(log.CommandCodes(30), (std::vector<WORD>{CBN_SETFOCUS, CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDOK,
                                                       CBN_KILLFOCUS, CBN_SETFOCUS, CBN_CLOSEUP}));
    EXPECT_EQ(GetFocus(), GetDlgItem(dlg, 30));
    EXPECT_FALSE(SendDlgItemMessageW(dlg, 30, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_EQ(FindWindowW(u"ComboLBox", nullptr), nullptr);
}

}  // namespace
