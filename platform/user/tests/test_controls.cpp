// The standard controls: the notifications each user action gives, in order (one table per
// behaviour), owner drawing with real DRAWITEMSTRUCTs, and the control messages' results.
#include "user/tests/ui_fixture.h"

namespace {

using namespace uitest;
using testkit::AnyOf;
using testkit::DialogTemplate;
using testkit::UiScript;

// Fills combo box `id` of a dialog with three paper sizes.
void AddPaperSizes(HWND dlg, int id)
{
    for (const char16_t* s : {u"A4", u"Letter", u"Legal"}) {
        SendDlgItemMessageW(dlg, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    }
}

class ControlTest : public UiTest {
protected:
    // A dialog with one of each control the tables use. The focus starts on OK.
    HWND ControlsDialog()
    {
        DialogTemplate t(WS_POPUP | WS_VISIBLE | WS_CAPTION, 260, 200, u"Controls");
        t.Control(0x80, u"Push", 10, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 5, 5, 40, 14);
        t.Control(0x80, u"Check", 11, WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 50, 5, 50, 10);
        t.Control(0x80, u"R1", 12, WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, 5, 22, 30, 10);
        t.Control(0x80, u"R2", 13, WS_VISIBLE | BS_AUTORADIOBUTTON, 40, 22, 30, 10);
        t.Control(0x80, u"R3", 14, WS_VISIBLE | BS_AUTORADIOBUTTON, 75, 22, 30, 10);
        t.Control(0x80, u"Notify", 15, WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_PUSHBUTTON | BS_NOTIFY, 110, 5, 40, 14);
        t.Control(0x80, u"Off", 16, WS_VISIBLE | WS_TABSTOP | WS_DISABLED, 155, 5, 40, 14);
        t.Control(0x81, u"", 20, WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 5, 40, 60, 12);
        t.Control(0x81, u"", 21, WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_NUMBER, 70, 40, 60, 12);
        t.Control(0x81, u"", 22, WS_VISIBLE | WS_TABSTOP | WS_BORDER, 135, 40, 60, 12);
        t.Control(0x85, u"", 30, WS_VISIBLE | WS_TABSTOP | WS_GROUP | CBS_DROPDOWNLIST | WS_VSCROLL, 5, 60, 80, 80);
        t.Control(0x85, u"", 31, WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST | WS_VSCROLL, 90, 60, 80, 80);
        t.Control(0x83, u"", 40, WS_VISIBLE | WS_TABSTOP | WS_BORDER | LBS_NOTIFY, 5, 80, 60, 40);
        t.Control(0x83, u"", 41, WS_VISIBLE | WS_TABSTOP | WS_BORDER, 70, 80, 60, 40);
        t.Control(0x82, u"link", 50, WS_VISIBLE | SS_NOTIFY, 5, 125, 40, 8);
        t.Control(0x82, u"label", 51, WS_VISIBLE, 50, 125, 40, 8);
        t.Control(0x80, u"OK", IDOK, WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, 150, 180, 50, 14);
        t.Control(0x80, u"Cancel", IDCANCEL, WS_VISIBLE | WS_TABSTOP, 205, 180, 50, 14);
        HWND dlg = Dialog(t, [](HWND h, UINT m, WPARAM, LPARAM) -> INT_PTR {
            if (m == WM_INITDIALOG) {
                for (int id : {30, 31}) {
                    AddPaperSizes(h, id);
                    SendDlgItemMessageW(h, id, CB_SETCURSEL, 0, 0);
                }
                SendDlgItemMessageW(h, 31, CB_SETEXTENDEDUI, TRUE, 0);
                for (int id : {40, 41}) {
                    for (const char16_t* s : {u"one", u"two", u"three"}) {
                        SendDlgItemMessageW(h, id, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
                    }
                }
                SendDlgItemMessageW(h, 22, EM_LIMITTEXT, 2, 0);
                CheckRadioButton(h, 12, 14, 12);
            }
            return FALSE;
        });
        SetFocus(GetDlgItem(dlg, IDOK));
        return dlg;
    }
};

struct SequenceCase {
    const char* name;
    std::function<void(HWND dlg, UiScript& ui)> action;
    std::vector<ExpectedMsg> expected;  // what the dialog receives, noise left out
    std::function<void(HWND dlg)> check;
};

// Runs each case on a new dialog from `make`, comparing what the dialog receives with its table.
void RunSequences(const std::vector<SequenceCase>& cases, const std::function<HWND()>& make, UiScript& ui)
{
    for (const SequenceCase& c : cases) {
        SCOPED_TRACE(c.name);
        HWND dlg = make();
        ASSERT_NE(dlg, nullptr);
        MessageLog log(dlg);
        c.action(dlg, ui);
        EXPECT_TRUE(SameMessages(log.Significant({DM_GETDEFID}), c.expected));
        if (c.check) {
            c.check(dlg);
        }
        DestroyWindow(dlg);
    }
}

TEST_F(ControlTest, NotificationSequencesOfUserActions)
{
    auto item = [](HWND d, int id) { return GetDlgItem(d, id); };
    // Opens combo 30's list and rests the mouse on item `index`; gives the list and the point.
    auto hover = [&](HWND d, UiScript& u, int index, POINT& at) {
        EXPECT_TRUE(u.OpenList(item(d, 30)));
        HWND list = u.DroppedList(item(d, 30));
        RECT r{};
        SendMessageW(list, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
        at = POINT{r.left + 5, (r.top + r.bottom) / 2};
        EXPECT_TRUE(u.MoveTo(list, at.x, at.y));
        return list;
    };
    // clang-format off
    const std::vector<SequenceCase> cases = {
        {"push button click", [&](HWND d, UiScript& u) { EXPECT_TRUE(u.Click(d, 10)); },
         {Command(10, BN_CLICKED)}, nullptr},
        {"auto check box click", [&](HWND d, UiScript& u) { EXPECT_TRUE(u.Click(d, 11)); },
         {Command(11, BN_CLICKED)}, [](HWND d) { EXPECT_EQ(IsDlgButtonChecked(d, 11), 1u); }},
        {"auto radio button click", [&](HWND d, UiScript& u) { EXPECT_TRUE(u.Click(d, 13)); },
         {Command(13, BN_CLICKED)},
         [](HWND d) {
             EXPECT_EQ(IsDlgButtonChecked(d, 12), 0u);
             EXPECT_EQ(IsDlgButtonChecked(d, 13), 1u);
         }},
        {"BM_CLICK on a radio button clicks it once", [&](HWND d, UiScript&) { SendMessageW(item(d, 14), BM_CLICK, 0, 0); },
         {Command(14, BN_CLICKED)}, [](HWND d) { EXPECT_EQ(IsDlgButtonChecked(d, 14), 1u); }},
        // An unchecked radio button that gets the keyboard focus is clicked (arrows, SetFocus); the
        // checked one (12 here) is not.
        {"arrow key to the next radio button",
         [&](HWND d, UiScript& u) {
             SetFocus(item(d, 12));
             u.Press(VK_RIGHT);
         },
         {AnyOf(WM_NEXTDLGCTL), Command(13, BN_CLICKED)},
         [](HWND d) {
             EXPECT_EQ(IsDlgButtonChecked(d, 12), 0u);
             EXPECT_EQ(IsDlgButtonChecked(d, 13), 1u);
         }},
        {"Tab into the radio group",
         [&](HWND d, UiScript& u) {
             SetFocus(item(d, 11));
             u.Press(VK_TAB);
         },
         {AnyOf(WM_NEXTDLGCTL)}, [](HWND d) { EXPECT_EQ(IsDlgButtonChecked(d, 12), 1u); }},
        {"SetFocus on an unchecked radio button", [&](HWND d, UiScript&) { SetFocus(item(d, 13)); },
         {Command(13, BN_CLICKED)},
         [](HWND d) {
             EXPECT_EQ(IsDlgButtonChecked(d, 12), 0u);
             EXPECT_EQ(IsDlgButtonChecked(d, 13), 1u);
         }},
        {"BM_SETDONTCLICK: the focus reaches a radio button without a click",
         [&](HWND d, UiScript& u) {
             SendMessageW(item(d, 12), BM_SETDONTCLICK, TRUE, 0);
             SetFocus(item(d, 11));
             u.Press(VK_TAB);
         },
         {AnyOf(WM_NEXTDLGCTL)}, [](HWND d) { EXPECT_EQ(GetFocus(), GetDlgItem(d, 12)); }},
        {"space bar on a check box",
         [&](HWND d, UiScript& u) {
             SetFocus(item(d, 11));
             u.Press(VK_SPACE);
         },
         {Command(11, BN_CLICKED)}, nullptr},
        {"BM_SETCHECK from code", [&](HWND d, UiScript&) { SendMessageW(item(d, 11), BM_SETCHECK, 1, 0); }, {},
         nullptr},
        {"button with BS_NOTIFY clicked, then left by Tab",
         [&](HWND d, UiScript& u) {
             EXPECT_TRUE(u.Click(d, 15));
             u.Press(VK_TAB);
         },
         {Command(15, BN_SETFOCUS), Command(15, BN_CLICKED), AnyOf(WM_NEXTDLGCTL), Command(15, BN_KILLFOCUS),
          Command(20, EN_SETFOCUS)},
         nullptr},
        {"click on a disabled button", [&](HWND d, UiScript& u) { EXPECT_FALSE(u.Click(d, 16)); }, {}, nullptr},
        {"edit text set from code",
         [&](HWND d, UiScript&) { SetWindowTextW(item(d, 20), u"from code"); },
         {Command(20, EN_UPDATE), Command(20, EN_CHANGE)}, nullptr},
        {"typing into an edit", [&](HWND d, UiScript& u) { EXPECT_TRUE(u.Type(d, 20, u"12")); },
         {Command(20, EN_SETFOCUS), Command(20, EN_UPDATE), Command(20, EN_CHANGE), Command(20, EN_UPDATE),
          Command(20, EN_CHANGE)},
         [](HWND d) { EXPECT_EQ(TextOf(GetDlgItem(d, 20)), u"12"); }},
        {"a number edit refuses letters", [&](HWND d, UiScript& u) { EXPECT_TRUE(u.Type(d, 21, u"a1")); },
         {Command(21, EN_SETFOCUS), Command(21, EN_UPDATE), Command(21, EN_CHANGE)},
         [](HWND d) { EXPECT_EQ(TextOf(GetDlgItem(d, 21)), u"1"); }},
        {"typing past the limit", [&](HWND d, UiScript& u) { EXPECT_TRUE(u.Type(d, 22, u"123")); },
         {Command(22, EN_SETFOCUS), Command(22, EN_UPDATE), Command(22, EN_CHANGE), Command(22, EN_UPDATE),
          Command(22, EN_CHANGE), Command(22, EN_MAXTEXT)},
         [](HWND d) { EXPECT_EQ(TextOf(GetDlgItem(d, 22)), u"12"); }},
        {"leaving an edit by a click elsewhere",
         [&](HWND d, UiScript& u) {
             SetFocus(item(d, 20));
             u.Click(d, 10);
         },
         {Command(20, EN_SETFOCUS), Command(20, EN_KILLFOCUS), Command(10, BN_CLICKED)}, nullptr},
        {"CB_SETCURSEL from code", [&](HWND d, UiScript&) { SendDlgItemMessageW(d, 30, CB_SETCURSEL, 2, 0); }, {},
         nullptr},
        {"the user's choice in a combo box", [&](HWND d, UiScript& u) { EXPECT_TRUE(u.Choose(d, 30, 2)); },
         {Command(30, CBN_SETFOCUS), Command(30, CBN_DROPDOWN), Command(30, CBN_SELCHANGE), Command(30, CBN_SELENDOK),
          Command(30, CBN_CLOSEUP)},
         [](HWND d) { EXPECT_EQ(SendDlgItemMessageW(d, 30, CB_GETCURSEL, 0, 0), 2); }},
        {"choosing the item already chosen", [&](HWND d, UiScript& u) { EXPECT_TRUE(u.Choose(d, 30, 0)); },
         {Command(30, CBN_SETFOCUS), Command(30, CBN_DROPDOWN), Command(30, CBN_SELENDOK), Command(30, CBN_CLOSEUP)},
         nullptr},
        {"a cancelled choice after an arrow key", [&](HWND d, UiScript& u) { EXPECT_TRUE(u.CancelChoice(item(d, 30), 1)); },
         {Command(30, CBN_SETFOCUS), Command(30, CBN_DROPDOWN), Command(30, CBN_SELCHANGE),
          Command(30, CBN_SELENDCANCEL), Command(30, CBN_CLOSEUP)},
         [](HWND d) {
             EXPECT_EQ(SendDlgItemMessageW(d, 30, CB_GETCURSEL, 0, 0), 1) << "Esc leaves the moved selection";
         }},
        {"the mouse over an open list moves the selection; the click announces it",
         [&](HWND d, UiScript& u) {
             POINT at{};
             HWND list = hover(d, u, 2, at);
             EXPECT_EQ(SendDlgItemMessageW(d, 30, CB_GETCURSEL, 0, 0), 2) << "the hovered item";
             EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 2);
             EXPECT_TRUE(u.ClickAt(list, at.x, at.y));
         },
         {Command(30, CBN_SETFOCUS), Command(30, CBN_DROPDOWN), Command(30, CBN_SELCHANGE), Command(30, CBN_SELENDOK),
          Command(30, CBN_CLOSEUP)},
         [](HWND d) { EXPECT_EQ(SendDlgItemMessageW(d, 30, CB_GETCURSEL, 0, 0), 2); }},
        {"hovering sends nothing: the list left with Esc",
         [&](HWND d, UiScript& u) {
             POINT at{};
             hover(d, u, 1, at);
             u.Press(VK_ESCAPE);
         },
         {Command(30, CBN_SETFOCUS), Command(30, CBN_DROPDOWN), Command(30, CBN_SELENDCANCEL), Command(30, CBN_CLOSEUP)},
         nullptr},
        {"arrow key on a closed combo box",
         [&](HWND d, UiScript& u) {
             SetFocus(item(d, 30));
             u.Press(VK_DOWN);
         },
         {Command(30, CBN_SETFOCUS), Command(30, CBN_SELENDOK), Command(30, CBN_SELCHANGE)}, nullptr},
        {"Down opens a combo box with the extended interface",
         [&](HWND d, UiScript& u) {
             SetFocus(item(d, 31));
             u.Press(VK_DOWN);
         },
         {Command(31, CBN_SETFOCUS), Command(31, CBN_DROPDOWN)},
         [](HWND d) { EXPECT_TRUE(SendDlgItemMessageW(d, 31, CB_GETDROPPEDSTATE, 0, 0)); }},
        {"Enter in an open list confirms it and does not press OK",
         [&](HWND d, UiScript& u) {
             EXPECT_TRUE(u.OpenList(item(d, 30)));
             u.Press(VK_DOWN);
             u.Press(VK_RETURN);
         },
         {Command(30, CBN_SETFOCUS), Command(30, CBN_DROPDOWN), Command(30, CBN_SELCHANGE), Command(30, CBN_SELENDOK),
          Command(30, CBN_CLOSEUP)},
         nullptr},
        {"click in a list box with LBS_NOTIFY", [&](HWND d, UiScript& u) { EXPECT_TRUE(u.Select(item(d, 40), 1)); },
         {Command(40, LBN_SETFOCUS), Command(40, LBN_SELCHANGE)}, nullptr},
        {"click in a list box without LBS_NOTIFY",
         [&](HWND d, UiScript& u) { EXPECT_TRUE(u.Select(item(d, 41), 1)); }, {Command(41, LBN_SETFOCUS)},
         [](HWND d) { EXPECT_EQ(SendDlgItemMessageW(d, 41, LB_GETCURSEL, 0, 0), 1); }},
        {"LB_SETCURSEL from code", [&](HWND d, UiScript&) { SendDlgItemMessageW(d, 40, LB_SETCURSEL, 2, 0); }, {},
         nullptr},
        {"arrow key in a list box",
         [&](HWND d, UiScript& u) {
             SetFocus(item(d, 40));
             u.Press(VK_DOWN);
         },
         {Command(40, LBN_SETFOCUS), Command(40, LBN_SELCHANGE)}, nullptr},
        {"click on a static with SS_NOTIFY", [&](HWND d, UiScript& u) { EXPECT_TRUE(u.Click(d, 50)); },
         {Command(50, STN_CLICKED)}, nullptr},
        {"click on a plain static reaches the dialog", [&](HWND d, UiScript& u) { EXPECT_FALSE(u.Click(d, 51)); }, {},
         nullptr},
        {"Esc in the dialog",
         [&](HWND d, UiScript& u) {
             SetFocus(item(d, 10));
             u.Press(VK_ESCAPE);
         },
         {Command(IDCANCEL, BN_CLICKED)}, nullptr},
    };
    // clang-format on
    RunSequences(
        cases, [this] { return ControlsDialog(); }, ui());
}

// ---------------------------------------------------------------- the edit of a drop-down combo box

class DropDownTest : public ControlTest {
protected:
    // Two drop-down combo boxes between a push button and OK: 32 starts on "A4", 33 takes at
    // most 3 characters from the user. The focus starts on OK.
    HWND DropDownDialog()
    {
        DialogTemplate t(WS_POPUP | WS_VISIBLE | WS_CAPTION, 200, 150, u"Drop-down");
        t.Control(0x80, u"Push", 10, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 5, 5, 40, 14);
        t.Control(0x85, u"", 32, WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL, 5, 25, 80, 80);
        t.Control(0x85, u"", 33, WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL, 90, 25, 80, 80);
        t.Control(0x80, u"OK", IDOK, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 90, 130, 50, 14);
        t.Control(0x80, u"Cancel", IDCANCEL, WS_VISIBLE | WS_TABSTOP, 145, 130, 50, 14);
        HWND dlg = Dialog(t, [](HWND h, UINT m, WPARAM, LPARAM) -> INT_PTR {
            if (m == WM_INITDIALOG) {
                AddPaperSizes(h, 32);
                AddPaperSizes(h, 33);
                SendDlgItemMessageW(h, 32, CB_SETCURSEL, 0, 0);
                SendDlgItemMessageW(h, 33, CB_LIMITTEXT, 3, 0);
            }
            return FALSE;
        });
        SetFocus(GetDlgItem(dlg, IDOK));
        return dlg;
    }
};

// The edit's text, selection and the combo box's state after an action.
struct FieldState {
    std::u16string text;
    LRESULT cursel;
    LRESULT editSel;  // CB_GETEDITSEL
};

TEST_F(DropDownTest, NotificationSequencesOfUserActionsInTheEdit)
{
    auto combo = [](HWND d, int id = 32) { return GetDlgItem(d, id); };
    auto edit = [&](HWND d, int id = 32) { return GetDlgItem(combo(d, id), 1001); };
    auto field = [&](HWND d) {
        return FieldState{TextOf(edit(d)), SendMessageW(combo(d), CB_GETCURSEL, 0, 0),
                          SendMessageW(combo(d), CB_GETEDITSEL, 0, 0)};
    };
    auto expectField = [&](HWND d, const std::u16string& text, LRESULT cursel) {
        FieldState f = field(d);
        EXPECT_EQ(f.text, text);
        EXPECT_EQ(TextOf(combo(d)), text) << "the combo box's text is its edit's";
        EXPECT_EQ(f.cursel, cursel);
    };
    // clang-format off
    const std::vector<SequenceCase> cases = {
        {"typing into the edit", [&](HWND d, UiScript& u) { EXPECT_TRUE(u.Type(edit(d), u"B5")); },
         {Command(32, CBN_SETFOCUS), Command(32, CBN_EDITUPDATE), Command(32, CBN_EDITCHANGE),
          Command(32, CBN_EDITUPDATE), Command(32, CBN_EDITCHANGE)},
         [&](HWND d) {
             expectField(d, u"B5", CB_ERR);  // text the user typed leaves the list without a selection
             EXPECT_EQ(GetFocus(), edit(d));
         }},
        {"typing past CB_LIMITTEXT", [&](HWND d, UiScript& u) { EXPECT_TRUE(u.Type(combo(d, 33), u"abcd")); },
         {Command(33, CBN_SETFOCUS), Command(33, CBN_EDITUPDATE), Command(33, CBN_EDITCHANGE),
          Command(33, CBN_EDITUPDATE), Command(33, CBN_EDITCHANGE), Command(33, CBN_EDITUPDATE),
          Command(33, CBN_EDITCHANGE)},
         [&](HWND d) { EXPECT_EQ(TextOf(combo(d, 33)), u"abc"); }},
        {"SetFocus on the combo box gives its edit the focus",
         [&](HWND d, UiScript&) { SetFocus(combo(d)); },
         {Command(32, CBN_SETFOCUS)}, [&](HWND d) { EXPECT_EQ(GetFocus(), edit(d)); }},
        {"Tab into the combo box",
         [&](HWND d, UiScript& u) {
             SetFocus(GetDlgItem(d, 10));
             u.Press(VK_TAB);
         },
         {AnyOf(WM_NEXTDLGCTL), Command(32, CBN_SETFOCUS)}, [&](HWND d) { EXPECT_EQ(GetFocus(), edit(d)); }},
        {"Tab from one edit of a combo box to the next",
         [&](HWND d, UiScript& u) {
             SetFocus(combo(d));
             u.Press(VK_TAB);
         },
         {Command(32, CBN_SETFOCUS), AnyOf(WM_NEXTDLGCTL), Command(32, CBN_KILLFOCUS), Command(33, CBN_SETFOCUS)},
         [&](HWND d) { EXPECT_EQ(GetFocus(), edit(d, 33)); }},
        {"leaving the edit by a click elsewhere",
         [&](HWND d, UiScript& u) {
             SetFocus(combo(d));
             EXPECT_TRUE(u.Click(d, 10));
         },
         {Command(32, CBN_SETFOCUS), Command(32, CBN_KILLFOCUS), Command(10, BN_CLICKED)}, nullptr},
        {"the drop button clicked while the edit has the focus keeps it there",
         [&](HWND d, UiScript& u) {
             SetFocus(combo(d));
             EXPECT_TRUE(u.OpenList(combo(d)));
         },
         {Command(32, CBN_SETFOCUS), Command(32, CBN_DROPDOWN)}, [&](HWND d) { EXPECT_EQ(GetFocus(), edit(d)); }},
        {"WM_SETTEXT from code", [&](HWND d, UiScript&) { EXPECT_TRUE(SetWindowTextW(combo(d), u"Custom")); }, {},
         [&](HWND d) {
             EXPECT_EQ(TextOf(edit(d)), u"Custom");
             EXPECT_EQ(TextOf(combo(d)), u"Custom");
         }},
        {"choosing from the list puts the item's text in the edit, selected",
         [&](HWND d, UiScript& u) { EXPECT_TRUE(u.Choose(combo(d), 2)); },
         {Command(32, CBN_SETFOCUS), Command(32, CBN_DROPDOWN), Command(32, CBN_SELCHANGE), Command(32, CBN_SELENDOK),
          Command(32, CBN_CLOSEUP)},
         [&](HWND d) {
             expectField(d, u"Legal", 2);
             EXPECT_EQ(field(d).editSel, MAKELONG(0, 5));
         }},
        {"F4 in the edit opens the list",
         [&](HWND d, UiScript& u) {
             SetFocus(combo(d));
             u.Press(VK_F4);
         },
         {Command(32, CBN_SETFOCUS), Command(32, CBN_DROPDOWN)},
         [&](HWND d) {
             EXPECT_TRUE(SendMessageW(combo(d), CB_GETDROPPEDSTATE, 0, 0));
             EXPECT_EQ(GetFocus(), edit(d));
         }},
        {"Down in the edit moves the selection",
         [&](HWND d, UiScript& u) {
             SetFocus(combo(d));
             u.Press(VK_DOWN);
         },
         {Command(32, CBN_SETFOCUS), Command(32, CBN_SELENDOK), Command(32, CBN_SELCHANGE)},
         [&](HWND d) {
             expectField(d, u"Letter", 1);
             EXPECT_EQ(field(d).editSel, MAKELONG(0, 6));
         }},
        {"Up in the edit moves the selection",
         [&](HWND d, UiScript& u) {
             SendMessageW(combo(d), CB_SETCURSEL, 2, 0);
             SetFocus(combo(d));
             u.Press(VK_UP);
         },
         {Command(32, CBN_SETFOCUS), Command(32, CBN_SELENDOK), Command(32, CBN_SELCHANGE)},
         [&](HWND d) { expectField(d, u"Letter", 1); }},
        {"Esc in the edit with the list open cancels the list, not the dialog",
         [&](HWND d, UiScript& u) {
             SetFocus(combo(d));
             u.Press(VK_F4);
             u.Press(VK_ESCAPE);
         },
         {Command(32, CBN_SETFOCUS), Command(32, CBN_DROPDOWN), Command(32, CBN_SELENDCANCEL),
          Command(32, CBN_CLOSEUP)},
         [&](HWND d) {
             EXPECT_FALSE(SendMessageW(combo(d), CB_GETDROPPEDSTATE, 0, 0));
             expectField(d, u"A4", 0);
         }},
        {"Enter in the edit with the list open confirms it and does not press OK",
         [&](HWND d, UiScript& u) {
             SetFocus(combo(d));
             u.Press(VK_F4);
             u.Press(VK_DOWN);
             u.Press(VK_RETURN);
         },
         {Command(32, CBN_SETFOCUS), Command(32, CBN_DROPDOWN), Command(32, CBN_SELCHANGE), Command(32, CBN_SELENDOK),
          Command(32, CBN_CLOSEUP)},
         [&](HWND d) { expectField(d, u"Letter", 1); }},
        {"Enter in the edit with the list closed presses OK",
         [&](HWND d, UiScript& u) {
             SetFocus(combo(d));
             u.Press(VK_RETURN);
         },
         {Command(32, CBN_SETFOCUS), Command(IDOK, BN_CLICKED)}, nullptr},
    };
    // clang-format on
    RunSequences(
        cases, [this] { return DropDownDialog(); }, ui());
}

TEST_F(DropDownTest, TheEditIsAChildOfId1001AndTakesTheComboBoxsTextMessages)
{
    DialogTemplate t(WS_POPUP, 200, 150);
    t.Control(0x85, u"", 1, WS_VISIBLE | CBS_DROPDOWN | CBS_AUTOHSCROLL, 5, 5, 90, 100);
    t.Control(0x85, u"", 2, WS_VISIBLE | CBS_DROPDOWNLIST, 100, 5, 90, 100);
    t.Control(0x85, u"", 3, WS_VISIBLE | CBS_SIMPLE, 5, 40, 90, 60);
    HWND dlg = Dialog(t, Nothing);
    HWND combo = GetDlgItem(dlg, 1);
    HWND edit = GetDlgItem(combo, 1001);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(GetParent(edit), combo);
    EXPECT_EQ(GetWindow(combo, GW_CHILD), edit);
    WCHAR cls[16] = {};
    GetClassNameW(edit, cls, 16);
    EXPECT_EQ(std::u16string(cls), u"Edit");
    EXPECT_EQ(GetDlgItem(dlg, 1001), nullptr) << "the edit is the combo box's child, not the dialog's";
    EXPECT_NE(GetDlgItem(GetDlgItem(dlg, 3), 1001), nullptr) << "a simple combo box has one too";
    HWND list = GetDlgItem(dlg, 2);
    EXPECT_EQ(GetDlgItem(list, 1001), nullptr) << "a drop-down list has no edit";
    EXPECT_EQ(GetWindow(list, GW_CHILD), nullptr);

    // The limit: 30,000 at first, CB_LIMITTEXT sets it (0: the largest), and it binds the user only.
    EXPECT_EQ(SendMessageW(edit, EM_GETLIMITTEXT, 0, 0), 30000);
    EXPECT_EQ(SendMessageW(combo, CB_LIMITTEXT, 5, 0), TRUE);
    EXPECT_EQ(SendMessageW(edit, EM_GETLIMITTEXT, 0, 0), 5);
    EXPECT_TRUE(SetWindowTextW(combo, u"longer than five"));
    EXPECT_EQ(TextOf(combo), u"longer than five");
    EXPECT_EQ(TextOf(edit), u"longer than five");
    EXPECT_EQ(GetWindowTextLengthW(combo), 16);
    EXPECT_EQ(SendMessageW(combo, CB_LIMITTEXT, 0, 0), TRUE);
    EXPECT_EQ(SendMessageW(edit, EM_GETLIMITTEXT, 0, 0), 0x7FFFFFFE);

    // The edit selection, in both directions.
    struct SelCase {
        LPARAM set;
        DWORD start, end;
    } sels[] = {
        {MAKELPARAM(1, 3), 1, 3},
        {MAKELPARAM(0, -1), 0, 16},  // -1: to the end
        {MAKELPARAM(2, 4), 2, 4},
    };
    for (const SelCase& c : sels) {
        EXPECT_EQ(SendMessageW(combo, CB_SETEDITSEL, 0, c.set), TRUE);
        DWORD a = 99, b = 99;
        EXPECT_EQ(SendMessageW(combo, CB_GETEDITSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b)),
                  MAKELONG(c.start, c.end));
        EXPECT_EQ(a, c.start);
        EXPECT_EQ(b, c.end);
        EXPECT_EQ(SendMessageW(edit, EM_GETSEL, 0, 0), MAKELONG(c.start, c.end)) << "the edit's own selection";
    }
    EXPECT_EQ(SendMessageW(combo, CB_SETEDITSEL, 0, MAKELPARAM(-1, 0)), TRUE);
    const LRESULT none = SendMessageW(combo, CB_GETEDITSEL, 0, 0);
    EXPECT_EQ(LOWORD(none), HIWORD(none)) << "-1 as the start removes the selection";
    for (UINT m : {CB_SETEDITSEL, CB_GETEDITSEL, CB_LIMITTEXT}) {
        EXPECT_EQ(SendMessageW(list, m, 0, 0), CB_ERR) << "a drop-down list has no edit: " << m;
    }

    // Characters sent to the combo box go to its edit.
    SetWindowTextW(combo, u"");
    SendMessageW(combo, WM_CHAR, u'x', 1);
    EXPECT_EQ(TextOf(edit), u"x");

    // The list's selection sets the edit's text; none, or none left, clears it.
    SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"A4"));
    SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"Letter"));
    EXPECT_EQ(SendMessageW(combo, CB_SETCURSEL, 1, 0), 1);
    EXPECT_EQ(TextOf(edit), u"Letter");
    EXPECT_EQ(SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(-1), 0), CB_ERR);
    EXPECT_EQ(TextOf(edit), u"");
    SendMessageW(combo, CB_SETCURSEL, 0, 0);
    EXPECT_EQ(TextOf(edit), u"A4");
    EXPECT_EQ(SendMessageW(combo, CB_RESETCONTENT, 0, 0), CB_OKAY);
    EXPECT_EQ(TextOf(edit), u"") << "CB_RESETCONTENT empties the edit too";
}

// ---------------------------------------------------------------- owner drawing

class OwnerDrawTest : public ControlTest {
protected:
    HWND OwnerDrawDialog()
    {
        DialogTemplate t(WS_POPUP | WS_VISIBLE, 200, 150);
        t.Control(0x85, u"", 60, WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS, 5, 5,
                  90, 100);
        t.Control(u"ComboBox", u"", 61, WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST | CBS_OWNERDRAWVARIABLE, 100, 5, 90,
                  100);
        t.Control(0x83, u"", 70, WS_VISIBLE | WS_TABSTOP | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS, 5, 60, 90, 60);
        t.Control(0x80, u"OK", IDOK, WS_VISIBLE | WS_TABSTOP, 120, 120, 50, 14);
        HWND dlg = Dialog(t, [this](HWND, UINT m, WPARAM, LPARAM l) -> INT_PTR {
            if (m == WM_MEASUREITEM) {
                auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(l);
                mis->itemHeight = mis->CtlID == 61 ? 20 + 2 * (mis->itemData & 3) : 18;
                return TRUE;
            }
            if (m == WM_DELETEITEM) {
                deleted.push_back(reinterpret_cast<DELETEITEMSTRUCT*>(l)->itemData);
                return TRUE;
            }
            return FALSE;
        });
        SetFocus(GetDlgItem(dlg, IDOK));
        return dlg;
    }
    // The WM_DRAWITEM requests of a control; `field`: those of a combo box's selection field,
    // else those of its list items.
    std::vector<DRAWITEMSTRUCT> Draws(const MessageLog& log, UINT id, bool field = true)
    {
        std::vector<DRAWITEMSTRUCT> out;
        for (const auto& m : log.Only({WM_DRAWITEM})) {
            const bool isField = (m.drawItem.itemState & ODS_COMBOBOXEDIT) != 0;
            if (m.drawItem.CtlID == id && (m.drawItem.CtlType != ODT_COMBOBOX || isField == field)) {
                out.push_back(m.drawItem);
            }
        }
        return out;
    }
    std::vector<ULONG_PTR> deleted;
};

TEST_F(OwnerDrawTest, ComboSelectionFieldIsDrawnThroughDrawItem)
{
    HWND dlg = OwnerDrawDialog();
    HWND combo = GetDlgItem(dlg, 60);
    ui().Pump();
    EXPECT_EQ(SendMessageW(combo, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0), 18);
    RECT wr;
    GetWindowRect(combo, &wr);
    EXPECT_EQ(wr.bottom - wr.top, 18 + 6) << "the box is as high as its field and frame";

    MessageLog log(dlg);
    InvalidateRect(combo, nullptr, TRUE);
    UpdateWindow(combo);
    auto draws = Draws(log, 60);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(static_cast<int>(draws[0].itemID), -1) << "an empty selection";
    EXPECT_EQ(draws[0].CtlType, static_cast<UINT>(ODT_COMBOBOX));
    EXPECT_EQ(draws[0].itemAction, static_cast<UINT>(ODA_DRAWENTIRE));
    EXPECT_EQ(draws[0].itemState, static_cast<UINT>(ODS_COMBOBOXEDIT));
    EXPECT_EQ(draws[0].hwndItem, combo);
    EXPECT_NE(draws[0].hDC, nullptr);
    EXPECT_EQ(draws[0].rcItem.bottom - draws[0].rcItem.top, 18);

    SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"A4"));
    SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"A3"));
    SendMessageW(combo, CB_SETITEMDATA, 1, 0xA3);
    SendMessageW(combo, CB_SETCURSEL, 1, 0);
    SetFocus(combo);
    log.Clear();
    UpdateWindow(combo);
    draws = Draws(log, 60);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].itemID, 1u);
    EXPECT_EQ(draws[0].itemData, 0xA3u);
    EXPECT_EQ(draws[0].itemState, static_cast<UINT>(ODS_COMBOBOXEDIT | ODS_SELECTED | ODS_FOCUS));

    EnableWindow(combo, FALSE);
    log.Clear();
    UpdateWindow(combo);
    draws = Draws(log, 60);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_TRUE(draws[0].itemState & ODS_DISABLED);
    EXPECT_FALSE(draws[0].itemState & ODS_FOCUS);
}

TEST_F(OwnerDrawTest, OpenListItemsAreDrawnInTheListWindow)
{
    HWND dlg = OwnerDrawDialog();
    HWND combo = GetDlgItem(dlg, 60);
    for (const char16_t* s : {u"A4", u"A3", u"B5"}) {
        SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    }
    SendMessageW(combo, CB_SETCURSEL, 2, 0);
    EXPECT_EQ(FindWindowW(u"ComboLBox", nullptr), nullptr);
    ASSERT_TRUE(ui().OpenList(combo));
    HWND list = FindWindowW(u"ComboLBox", nullptr);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(ui().DroppedList(combo), list);
    RECT lr, cr;
    GetWindowRect(list, &lr);
    GetWindowRect(combo, &cr);
    EXPECT_EQ(lr.top, cr.bottom) << "the list drops below the box";
    EXPECT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), 3);

    MessageLog log(dlg);
    ui().Pump();  // paints the new list
    auto draws = Draws(log, 60, false);
    ASSERT_EQ(draws.size(), 3u);
    for (UINT i = 0; i < 3; ++i) {
        EXPECT_EQ(draws[i].itemID, i);
        EXPECT_EQ(draws[i].hwndItem, combo);
        EXPECT_EQ(draws[i].rcItem.top, static_cast<LONG>(i * 18));
        EXPECT_EQ((draws[i].itemState & ODS_SELECTED) != 0, i == 2);
    }
    EXPECT_EQ(GetFocus(), combo) << "the box keeps the focus while its list is open";
    ui().Press(VK_ESCAPE);
    EXPECT_EQ(FindWindowW(u"ComboLBox", nullptr), nullptr);
    EXPECT_FALSE(IsWindow(list));
}

TEST_F(OwnerDrawTest, VariableItemsAreMeasuredAndItemDataStandsForTheText)
{
    HWND dlg = OwnerDrawDialog();
    HWND combo = GetDlgItem(dlg, 61);
    MessageLog log(dlg);
    EXPECT_EQ(SendMessageW(combo, CB_ADDSTRING, 0, 0x101), 0);
    EXPECT_EQ(SendMessageW(combo, CB_ADDSTRING, 0, 0x203), 1);
    auto measures = log.Only({WM_MEASUREITEM});
    ASSERT_EQ(measures.size(), 2u);
    EXPECT_EQ(measures[0].measureItem.itemID, 0u);
    EXPECT_EQ(measures[0].measureItem.itemData, 0x101u);
    EXPECT_EQ(measures[1].measureItem.itemID, 1u);
    EXPECT_EQ(SendMessageW(combo, CB_GETITEMHEIGHT, 0, 0), 22);
    EXPECT_EQ(SendMessageW(combo, CB_GETITEMHEIGHT, 1, 0), 26);

    // Without CBS_HASSTRINGS the "text" of an item is its item data.
    ULONG_PTR data = 0;
    EXPECT_EQ(SendMessageW(combo, CB_GETLBTEXT, 1, reinterpret_cast<LPARAM>(&data)),
              static_cast<LRESULT>(sizeof(ULONG_PTR)));
    EXPECT_EQ(data, 0x203u);
    EXPECT_EQ(SendMessageW(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), 0x203), 1);
    EXPECT_EQ(SendMessageW(combo, CB_GETITEMDATA, 0, 0), 0x101);

    // Deleting owner-drawn items tells the owner about each.
    EXPECT_EQ(SendMessageW(combo, CB_DELETESTRING, 0, 0), 1);
    EXPECT_EQ(deleted, (std::vector<ULONG_PTR>{0x101}));
    SendMessageW(combo, CB_ADDSTRING, 0, 0x305);
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    EXPECT_EQ(deleted, (std::vector<ULONG_PTR>{0x101, 0x203, 0x305}));
}

TEST_F(OwnerDrawTest, EmptyFocusedListBoxDrawsOnlyItsFocusRectangle)
{
    HWND dlg = OwnerDrawDialog();
    HWND list = GetDlgItem(dlg, 70);
    SetFocus(list);
    MessageLog log(dlg);
    InvalidateRect(list, nullptr, TRUE);
    UpdateWindow(list);
    auto draws = Draws(log, 70);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(static_cast<int>(draws[0].itemID), -1);
    EXPECT_EQ(draws[0].itemAction, static_cast<UINT>(ODA_FOCUS));
    EXPECT_EQ(draws[0].CtlType, static_cast<UINT>(ODT_LISTBOX));

    SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"x"));
    SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"y"));
    SendMessageW(list, LB_SETCURSEL, 1, 0);
    log.Clear();
    UpdateWindow(list);
    draws = Draws(log, 70);
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[1].itemState, static_cast<UINT>(ODS_SELECTED | ODS_FOCUS));
    EXPECT_EQ(draws[0].itemState, 0u);
    RECT r;
    EXPECT_EQ(SendMessageW(list, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r)), 1);
    EXPECT_EQ(r.top, 18);
    EXPECT_EQ(SendMessageW(list, LB_ITEMFROMPOINT, 0, MAKELPARAM(3, 20)), MAKELONG(1, 0));
}

TEST_F(OwnerDrawTest, OwnerDrawnButtonsAskTheirParentToDraw)
{
    DialogTemplate t(WS_POPUP | WS_VISIBLE, 100, 60);
    t.Control(0x80, u"", 80, WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW, 5, 5, 40, 20);
    t.Control(0x80, u"OK", IDOK, WS_VISIBLE | WS_TABSTOP, 50, 40, 40, 14);
    HWND dlg = Dialog(t, Nothing);
    HWND b = GetDlgItem(dlg, 80);
    SetFocus(GetDlgItem(dlg, IDOK));
    ui().Pump();
    MessageLog log(dlg);
    SendMessageW(b, BM_SETSTATE, TRUE, 0);
    UpdateWindow(b);
    SendMessageW(b, BM_SETSTATE, FALSE, 0);
    SetFocus(b);
    UpdateWindow(b);
    auto draws = Draws(log, 80);
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].CtlType, static_cast<UINT>(ODT_BUTTON));
    EXPECT_EQ(draws[0].itemAction, static_cast<UINT>(ODA_DRAWENTIRE));
    EXPECT_EQ(draws[0].itemState, static_cast<UINT>(ODS_SELECTED));
    EXPECT_EQ(draws[1].itemState, static_cast<UINT>(ODS_FOCUS));
    EXPECT_EQ(draws[1].hwndItem, b);
    EXPECT_TRUE(ui().Click(b));
    EXPECT_EQ(log.CommandCodes(80), (std::vector<WORD>{BN_CLICKED}));
}

// ---------------------------------------------------------------- control messages

TEST_F(ControlTest, ComboAndListMessagesGiveWindowsResults)
{
    DialogTemplate t(WS_POPUP, 200, 150);
    t.Control(0x85, u"", 1, WS_VISIBLE | CBS_DROPDOWNLIST | CBS_SORT, 5, 5, 90, 100);
    t.Control(0x83, u"", 2, WS_VISIBLE | LBS_SORT, 5, 30, 90, 60);
    HWND dlg = Dialog(t, Nothing);
    for (UINT base : {0u, 1u}) {
        const bool combo = base == 0;
        HWND h = GetDlgItem(dlg, combo ? 1 : 2);
        const UINT add = combo ? CB_ADDSTRING : LB_ADDSTRING, ins = combo ? CB_INSERTSTRING : LB_INSERTSTRING,
                   del = combo ? CB_DELETESTRING : LB_DELETESTRING, count = combo ? CB_GETCOUNT : LB_GETCOUNT,
                   text = combo ? CB_GETLBTEXT : LB_GETTEXT, len = combo ? CB_GETLBTEXTLEN : LB_GETTEXTLEN,
                   find = combo ? CB_FINDSTRING : LB_FINDSTRING,
                   exact = combo ? CB_FINDSTRINGEXACT : LB_FINDSTRINGEXACT,
                   setSel = combo ? CB_SETCURSEL : LB_SETCURSEL, getSel = combo ? CB_GETCURSEL : LB_GETCURSEL,
                   setData = combo ? CB_SETITEMDATA : LB_SETITEMDATA, getData = combo ? CB_GETITEMDATA : LB_GETITEMDATA;
        SCOPED_TRACE(combo ? "combo box" : "list box");
        EXPECT_EQ(SendMessageW(h, add, 0, reinterpret_cast<LPARAM>(u"Letter")), 0);
        EXPECT_EQ(SendMessageW(h, add, 0, reinterpret_cast<LPARAM>(u"a4")), 0) << "sorted without case";
        EXPECT_EQ(SendMessageW(h, add, 0, reinterpret_cast<LPARAM>(u"B5")), 1);
        EXPECT_EQ(SendMessageW(h, ins, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(u"Zz")), 3)
            << "insert does not sort";
        EXPECT_EQ(SendMessageW(h, ins, 9, reinterpret_cast<LPARAM>(u"x")), -1);
        EXPECT_EQ(SendMessageW(h, count, 0, 0), 4);
        WCHAR buf[32];
        EXPECT_EQ(SendMessageW(h, text, 2, reinterpret_cast<LPARAM>(buf)), 6);
        EXPECT_EQ(std::u16string(buf), u"Letter");
        EXPECT_EQ(SendMessageW(h, len, 1, 0), 2);
        EXPECT_EQ(SendMessageW(h, len, 7, 0), -1);
        EXPECT_EQ(SendMessageW(h, exact, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(u"LETTER")), 2);
        EXPECT_EQ(SendMessageW(h, exact, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(u"Lett")), -1);
        EXPECT_EQ(SendMessageW(h, find, 2, reinterpret_cast<LPARAM>(u"a")), 0) << "wraps round after the start";
        EXPECT_EQ(SendMessageW(h, setSel, 9, 0), -1);
        EXPECT_EQ(SendMessageW(h, getSel, 0, 0), -1);
        EXPECT_EQ(SendMessageW(h, setSel, 2, 0), 2);
        EXPECT_EQ(SendMessageW(h, setData, 2, 77), combo ? 0 : TRUE);
        EXPECT_EQ(SendMessageW(h, getData, 2, 0), 77);
        EXPECT_EQ(SendMessageW(h, getData, 9, 0), -1);
        EXPECT_EQ(SendMessageW(h, del, 0, 0), 3) << "the remaining count";
        EXPECT_EQ(SendMessageW(h, getSel, 0, 0), 1) << "the selection follows its item";
        EXPECT_EQ(SendMessageW(h, del, 1, 0), 2);
        EXPECT_EQ(SendMessageW(h, getSel, 0, 0), -1) << "the selected item went";
        EXPECT_EQ(SendMessageW(h, del, 5, 0), -1);
    }
    HWND combo = GetDlgItem(dlg, 1);
    SendMessageW(combo, CB_SETCURSEL, 0, 0);
    EXPECT_EQ(TextOf(combo), u"B5") << "a drop-down list's text is its selection";
    EXPECT_TRUE(SetWindowTextW(combo, u"zz"));
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 1) << "setting the text selects that item";
    EXPECT_EQ(SendMessageW(combo, CB_SETEXTENDEDUI, TRUE, 0), CB_OKAY);
    EXPECT_TRUE(SendMessageW(combo, CB_GETEXTENDEDUI, 0, 0));
    EXPECT_EQ(SendMessageW(combo, CB_SETITEMHEIGHT, 0, 300), CB_ERR);
    EXPECT_EQ(SendMessageW(combo, CB_SETITEMHEIGHT, 0, 21), CB_OKAY);
    EXPECT_EQ(SendMessageW(combo, CB_GETITEMHEIGHT, 0, 0), 21);
    EXPECT_EQ(SendMessageW(combo, CB_GETTOPINDEX, 0, 0), 0);
    EXPECT_FALSE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_EQ(SendMessageW(combo, CB_RESETCONTENT, 0, 0), CB_OKAY);
    EXPECT_EQ(SendMessageW(combo, CB_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), -1);
}

TEST_F(ControlTest, EditMessages)
{
    DialogTemplate t(WS_POPUP, 200, 100);
    t.Control(0x81, u"Hello", 1, WS_VISIBLE | WS_BORDER, 5, 5, 90, 12);
    t.Control(0x81, u"secret", 2, WS_VISIBLE | ES_PASSWORD, 5, 20, 90, 12);
    t.Control(0x81, u"", 3, WS_VISIBLE | ES_MULTILINE, 5, 35, 90, 30);
    int changes = 0;
    HWND dlg = Dialog(t, [&](HWND, UINT m, WPARAM w, LPARAM) -> INT_PTR {
        if (m == WM_COMMAND && HIWORD(w) == EN_CHANGE) {
            ++changes;
        }
        return FALSE;
    });
    HWND e = GetDlgItem(dlg, 1);
    DWORD a = 9, b = 9;
    SendMessageW(e, EM_SETSEL, 1, 3);
    EXPECT_EQ(SendMessageW(e, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b)), MAKELONG(1, 3));
    EXPECT_EQ(a, 1u);
    EXPECT_EQ(b, 3u);
    SendMessageW(e, EM_SETSEL, 4, 2);
    SendMessageW(e, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
    EXPECT_EQ(a, 2u) << "given backwards, read in order";
    EXPECT_EQ(b, 4u);
    SendMessageW(e, EM_SETSEL, 0, -1);
    SendMessageW(e, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
    EXPECT_EQ(b, 5u);
    SendMessageW(e, EM_SETSEL, 1, 4);
    changes = 0;
    SendMessageW(e, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(u"ipp"));
    EXPECT_EQ(TextOf(e), u"Hippo");
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(SendMessageW(e, EM_GETMODIFY, 0, 0));

    // The limit binds the user, not code.
    SendMessageW(e, EM_LIMITTEXT, 3, 0);
    EXPECT_EQ(SendMessageW(e, EM_GETLIMITTEXT, 0, 0), 3);
    SetWindowTextW(e, u"longer than three");
    EXPECT_EQ(TextOf(e), u"longer than three");
    EXPECT_FALSE(SendMessageW(e, EM_GETMODIFY, 0, 0));

    HWND p = GetDlgItem(dlg, 2);
    EXPECT_EQ(TextOf(p), u"secret");
    EXPECT_EQ(SendMessageW(p, EM_GETPASSWORDCHAR, 0, 0), u'*');
    EXPECT_FALSE(SendMessageW(e, EM_SETTABSTOPS, 0, 0)) << "single-line edits have no tab stops";
    int stop = 40;
    EXPECT_TRUE(SendMessageW(GetDlgItem(dlg, 3), EM_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&stop)));
}

// A multi-line edit's tab stop (dialog units of its font) holds the text after a TAB in one column,
// behind the longest text before it, as an information pane of "label<TAB>value" lines needs.
TEST_F(ControlTest, EditTabStopLinesValuesUp)
{
    DialogTemplate t(WS_POPUP, 200, 100);
    t.Control(0x81, u"", 3, WS_VISIBLE | ES_MULTILINE | ES_READONLY, 5, 5, 190, 60);
    HWND dlg = Dialog(t, [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; });
    HWND e = GetDlgItem(dlg, 3);
    const std::u16string longest = u"Resolution:";
    HDC dc = GetDC(e);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(e, WM_GETFONT, 0, 0)));
    SIZE size{};
    GetTextExtentPoint32W(dc, longest.c_str(), static_cast<int>(longest.size()), &size);
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(e, dc);
    RECT unit{0, 0, 4, 8};
    ASSERT_TRUE(MapDialogRect(dlg, &unit));
    const int stop = (size.cx * 4 + unit.right - 1) / unit.right + 4;
    ASSERT_TRUE(SendMessageW(e, EM_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&stop)));
    SetWindowTextW(e, (u"Ab:\tXX\r\n" + longest + u"\tXX").c_str());
    const testkit::Picture p = testkit::SnapshotWindow(e);
    // Per line: where the last run of ink (the value) starts, and where the ink before it ends.
    const auto runs = [&](int line) {
        std::vector<bool> ink(static_cast<size_t>(p.width), false);
        for (int y = 1 + line * tm.tmHeight; y < 1 + (line + 1) * tm.tmHeight && y < p.height; ++y) {
            for (int x = 0; x < p.width; ++x) {
                const COLORREF c = p.At(x, y);
                ink[static_cast<size_t>(x)] =
                    ink[static_cast<size_t>(x)] || GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 160;
            }
        }
        int last = p.width - 1;
        while (last > 0 && !ink[static_cast<size_t>(last)]) {
            --last;
        }
        int start = last;
        for (int gap = 0; start > 0 && gap < 3; --start) {
            gap = ink[static_cast<size_t>(start - 1)] ? 0 : gap + 1;
        }
        int before = start;
        while (before > 0 && !ink[static_cast<size_t>(before)]) {
            --before;
        }
        return std::pair{start + 3, before};
    };
    const auto [valueShort, labelShort] = runs(0);
    const auto [valueLong, labelLong] = runs(1);
    EXPECT_EQ(valueShort, valueLong) << "one column";
    EXPECT_GT(valueLong, labelLong) << "behind the longest label";
    EXPECT_GE(valueLong - 2, size.cx) << "the stop is at least the label's width from the left";
    EXPECT_LT(labelShort, labelLong);
}

// A handler that sets the text again from every EN_CHANGE recurses without end, which overflows
// the stack on Windows: the test fails loudly instead of the recursion being cut off unseen. A
// handler that changes the text a few times over works.
TEST_F(ControlTest, EnChangeRecursionWithoutEndStopsTheProcess)
{
    DialogTemplate t(WS_POPUP, 200, 100);
    t.Control(0x81, u"", 3, WS_VISIBLE | ES_MULTILINE, 5, 35, 90, 30);
    int changes = 0;
    bool endless = false;
    HWND dlg = Dialog(t, [&](HWND h, UINT m, WPARAM w, LPARAM) -> INT_PTR {
        if (m == WM_COMMAND && HIWORD(w) == EN_CHANGE && (endless || ++changes < 10)) {
            SetDlgItemTextW(h, 3, u"again");
        }
        return FALSE;
    });
    SetDlgItemTextW(dlg, 3, u"start");
    EXPECT_EQ(changes, 10);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    endless = true;
    EXPECT_DEATH(SetDlgItemTextW(dlg, 3, u"start"), "EN_CHANGE nested 256 deep");
}

}  // namespace
