// The up-down control: the notifications of the user's steps (one table per behaviour, a refused
// UDN_DELTAPOS among them), the buddy's text kept and re-read, ranges, bases, and
// InitCommonControls(Ex).
#include "comctl/tests/comctl_fixture.h"

namespace {

using namespace comctltest;

constexpr int kEdit = 10;
constexpr int kSpin = 11;

class UpDownTest : public UiTest {
protected:
    // A dialog with an edit and an up-down (its buddy set at WM_INITDIALOG, range 0..20, 5), whose
    // procedure refuses UDN_DELTAPOS while refuse_ is set.
    HWND SpinDialog(DWORD spinStyle)
    {
        DialogTemplate t(WS_POPUP | WS_VISIBLE | WS_CAPTION, 120, 60, u"Spin");
        t.Control(0x81, u"", kEdit, WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_NUMBER, 10, 10, 40, 12);
        t.Control(UPDOWN_CLASSW, u"", kSpin, WS_VISIBLE | spinStyle, 50, 10, 10, 12);
        t.Control(0x80, u"OK", IDOK, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 60, 40, 50, 14);
        return Dialog(t, [this](HWND h, UINT m, WPARAM, LPARAM l) -> INT_PTR {
            if (m == WM_INITDIALOG) {
                SendDlgItemMessageW(h, kSpin, UDM_SETBUDDY, reinterpret_cast<WPARAM>(GetDlgItem(h, kEdit)), 0);
                SendDlgItemMessageW(h, kSpin, UDM_SETRANGE, 0, MAKELPARAM(20, 0));
                SendDlgItemMessageW(h, kSpin, UDM_SETPOS, 0, MAKELPARAM(5, 0));
            }
            if (m == WM_NOTIFY && reinterpret_cast<NMHDR*>(l)->code == UDN_DELTAPOS && refuse_) {
                return Answer(h, TRUE);
            }
            return FALSE;
        });
    }
    // The points of the arrows in the up-down's client area.
    static POINT UpArrow(HWND spin)
    {
        RECT r;
        GetClientRect(spin, &r);
        return POINT{r.right / 2, 2};
    }
    static POINT DownArrow(HWND spin)
    {
        RECT r;
        GetClientRect(spin, &r);
        return POINT{r.right / 2, r.bottom - 2};
    }
    bool refuse_ = false;
};

// WM_VSCROLL from the up-down; its handle is filled in when the table is compared.
ExpectedMsg Scroll(WORD code, int pos)
{
    return ExpectedMsg{WM_VSCROLL, MAKEWPARAM(code, static_cast<WORD>(pos)), 0, 0};
}

TEST_F(UpDownTest, NotificationsOfTheUsersSteps)
{
    using Action = void (*)(HWND dlg, HWND spin, UiScript & u);
    const Action clickUp = [](HWND, HWND spin, UiScript& u) {
        POINT p = UpArrow(spin);
        EXPECT_TRUE(u.ClickAt(spin, p.x, p.y));
    };
    const Action clickDown = [](HWND, HWND spin, UiScript& u) {
        POINT p = DownArrow(spin);
        EXPECT_TRUE(u.ClickAt(spin, p.x, p.y));
    };
    const Action typeThenClickUp = [](HWND dlg, HWND spin, UiScript& u) {
        SetDlgItemTextW(dlg, kEdit, u"12");
        POINT p = UpArrow(spin);
        EXPECT_TRUE(u.ClickAt(spin, p.x, p.y));
    };
    const Action topThenClickUp = [](HWND, HWND spin, UiScript& u) {
        SendMessageW(spin, UDM_SETPOS32, 0, 20);
        POINT p = UpArrow(spin);
        EXPECT_TRUE(u.ClickAt(spin, p.x, p.y));
    };
    const Action upKeyInBuddy = [](HWND dlg, HWND, UiScript& u) {
        SetFocus(GetDlgItem(dlg, kEdit));
        u.Press(VK_UP);
    };
    const Action setPosFromCode = [](HWND, HWND spin, UiScript&) {
        EXPECT_EQ(SendMessageW(spin, UDM_SETPOS, 0, MAKELPARAM(9, 0)), 5);
    };
    struct Case {
        const char* name;
        DWORD style;
        bool refuse;
        Action action;
        std::vector<ExpectedMsg> expected;  // the WM_VSCROLL rows come from the up-down
        int pos;                            // the position afterwards
        std::u16string buddy;               // the buddy's text afterwards
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"click on the up arrow", UDS_SETBUDDYINT, false, clickUp,
         {Command(kEdit, EN_SETFOCUS), NotifyItem(kSpin, UDN_DELTAPOS, 5), Command(kEdit, EN_UPDATE),
          Command(kEdit, EN_CHANGE), Scroll(SB_THUMBPOSITION, 6), Scroll(SB_ENDSCROLL, 6)},
         6, u"6"},
        {"click on the down arrow", UDS_SETBUDDYINT, false, clickDown,
         {Command(kEdit, EN_SETFOCUS), NotifyItem(kSpin, UDN_DELTAPOS, 5), Command(kEdit, EN_UPDATE),
          Command(kEdit, EN_CHANGE), Scroll(SB_THUMBPOSITION, 4), Scroll(SB_ENDSCROLL, 4)},
         4, u"4"},
        {"a refused step: the scroll messages come, nothing moves", UDS_SETBUDDYINT, true, clickUp,
         {Command(kEdit, EN_SETFOCUS), NotifyItem(kSpin, UDN_DELTAPOS, 5), Scroll(SB_THUMBPOSITION, 5),
          Scroll(SB_ENDSCROLL, 5)},
         5, u"5"},
        {"a step reads the buddy's text first", UDS_SETBUDDYINT, false, typeThenClickUp,
         {Command(kEdit, EN_UPDATE), Command(kEdit, EN_CHANGE), Command(kEdit, EN_SETFOCUS),
          NotifyItem(kSpin, UDN_DELTAPOS, 12), Command(kEdit, EN_UPDATE), Command(kEdit, EN_CHANGE),
          Scroll(SB_THUMBPOSITION, 13), Scroll(SB_ENDSCROLL, 13)},
         13, u"13"},
        {"the up arrow at the top of the range", UDS_SETBUDDYINT, false, topThenClickUp,
         {Command(kEdit, EN_UPDATE), Command(kEdit, EN_CHANGE), Command(kEdit, EN_SETFOCUS),
          NotifyItem(kSpin, UDN_DELTAPOS, 20), Scroll(SB_THUMBPOSITION, 20), Scroll(SB_ENDSCROLL, 20)},
         20, u"20"},
        {"UDS_WRAP goes round", UDS_SETBUDDYINT | UDS_WRAP, false, topThenClickUp,
         {Command(kEdit, EN_UPDATE), Command(kEdit, EN_CHANGE), Command(kEdit, EN_SETFOCUS),
          NotifyItem(kSpin, UDN_DELTAPOS, 20), Command(kEdit, EN_UPDATE), Command(kEdit, EN_CHANGE),
          Scroll(SB_THUMBPOSITION, 0), Scroll(SB_ENDSCROLL, 0)},
         0, u"0"},
        {"the Up key in the buddy (UDS_ARROWKEYS)", UDS_SETBUDDYINT | UDS_ARROWKEYS, false, upKeyInBuddy,
         {Command(kEdit, EN_SETFOCUS), NotifyItem(kSpin, UDN_DELTAPOS, 5), Command(kEdit, EN_UPDATE),
          Command(kEdit, EN_CHANGE), Scroll(SB_THUMBPOSITION, 6), Scroll(SB_ENDSCROLL, 6)},
         6, u"6"},
        {"UDM_SETPOS from code writes the buddy and notifies nothing", UDS_SETBUDDYINT, false, setPosFromCode,
         {Command(kEdit, EN_UPDATE), Command(kEdit, EN_CHANGE)},
         9, u"9"},
        {"without UDS_SETBUDDYINT the buddy is left alone", 0, false, clickUp,
         {Command(kEdit, EN_SETFOCUS), NotifyItem(kSpin, UDN_DELTAPOS, 5), Scroll(SB_THUMBPOSITION, 6),
          Scroll(SB_ENDSCROLL, 6)},
         6, u""},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        refuse_ = c.refuse;
        HWND dlg = SpinDialog(c.style);
        ASSERT_NE(dlg, nullptr);
        if (!(c.style & UDS_SETBUDDYINT)) {
            SetDlgItemTextW(dlg, kEdit, u"");
        }
        HWND spin = GetDlgItem(dlg, kSpin);
        SetFocus(GetDlgItem(dlg, IDOK));
        MessageLog log(dlg);
        c.action(dlg, spin, ui());
        std::vector<ExpectedMsg> expected = c.expected;
        for (ExpectedMsg& m : expected) {
            if (m.message == WM_VSCROLL) {
                m.lParam = reinterpret_cast<LPARAM>(spin);
            }
        }
        EXPECT_TRUE(SameMessages(log.Significant({DM_GETDEFID}), expected));
        EXPECT_EQ(LOWORD(SendMessageW(spin, UDM_GETPOS32, 0, 0)), c.pos);
        if (c.style & UDS_SETBUDDYINT) {
            EXPECT_EQ(TextOf(GetDlgItem(dlg, kEdit)), c.buddy);
        }
        DestroyWindow(dlg);
    }
}

TEST_F(UpDownTest, GetPosReReadsTheBuddy)
{
    HWND dlg = SpinDialog(UDS_SETBUDDYINT);
    HWND spin = GetDlgItem(dlg, kSpin);
    HWND edit = GetDlgItem(dlg, kEdit);
    SetWindowTextW(edit, u"17");
    LRESULT r = SendMessageW(spin, UDM_GETPOS, 0, 0);
    EXPECT_EQ(LOWORD(r), 17);
    EXPECT_EQ(HIWORD(r), 0);
    SetWindowTextW(edit, u"abc");
    r = SendMessageW(spin, UDM_GETPOS, 0, 0);
    EXPECT_EQ(LOWORD(r), 17) << "an unreadable text keeps the position";
    EXPECT_NE(HIWORD(r), 0);
    SetWindowTextW(edit, u"21");
    r = SendMessageW(spin, UDM_GETPOS, 0, 0);
    EXPECT_EQ(LOWORD(r), 17) << "out of range";
    EXPECT_NE(HIWORD(r), 0);
    BOOL error = FALSE;
    SetWindowTextW(edit, u"3");
    EXPECT_EQ(SendMessageW(spin, UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(&error)), 3);
    EXPECT_FALSE(error);
    SetWindowTextW(edit, u"x");
    EXPECT_EQ(SendMessageW(spin, UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(&error)), 3);
    EXPECT_TRUE(error);
}

TEST_F(UpDownTest, RangesBasesAndBuddies)
{
    HWND dlg = SpinDialog(UDS_SETBUDDYINT);
    HWND spin = GetDlgItem(dlg, kSpin);
    HWND edit = GetDlgItem(dlg, kEdit);
    EXPECT_EQ(SendMessageW(spin, UDM_GETRANGE, 0, 0), MAKELONG(20, 0)) << "upper in the low word";
    SendMessageW(spin, UDM_SETRANGE32, static_cast<WPARAM>(-5), 5000);
    int lo = 0, hi = 0;
    SendMessageW(spin, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lo), reinterpret_cast<LPARAM>(&hi));
    EXPECT_EQ(lo, -5);
    EXPECT_EQ(hi, 5000);
    SendMessageW(spin, UDM_SETPOS32, 0, 1234);
    EXPECT_EQ(TextOf(edit), u"1,234") << "thousands separators without UDS_NOTHOUSANDS";
    EXPECT_EQ(LOWORD(SendMessageW(spin, UDM_GETPOS, 0, 0)), 1234);
    SendMessageW(spin, UDM_SETPOS32, 0, 99999);
    EXPECT_EQ(SendMessageW(spin, UDM_GETPOS32, 0, 0), 5000) << "clamped to the range";
    EXPECT_EQ(SendMessageW(spin, UDM_GETBASE, 0, 0), 10);
    EXPECT_EQ(SendMessageW(spin, UDM_SETBASE, 8, 0), 0) << "only 10 and 16";
    EXPECT_EQ(SendMessageW(spin, UDM_SETBASE, 16, 0), 10);
    SendMessageW(spin, UDM_SETPOS32, 0, 42);
    EXPECT_EQ(TextOf(edit), u"0x002A");
    SetWindowTextW(edit, u"0x10");
    EXPECT_EQ(LOWORD(SendMessageW(spin, UDM_GETPOS, 0, 0)), 16);
    EXPECT_EQ(reinterpret_cast<HWND>(SendMessageW(spin, UDM_GETBUDDY, 0, 0)), edit);
    EXPECT_EQ(reinterpret_cast<HWND>(SendMessageW(spin, UDM_SETBUDDY, 0, 0)), edit);
    EXPECT_EQ(SendMessageW(spin, UDM_GETBUDDY, 0, 0), 0);
    EXPECT_NE(HIWORD(SendMessageW(spin, UDM_GETPOS, 0, 0)), 0) << "no buddy to read";
}

TEST_F(UpDownTest, AutoBuddyAlignedRight)
{
    DialogTemplate t(WS_POPUP | WS_VISIBLE, 120, 40);
    t.Control(0x81, u"7", kEdit, WS_VISIBLE | WS_BORDER, 10, 10, 40, 12);
    t.Control(UPDOWN_CLASSW, u"", kSpin, WS_VISIBLE | UDS_AUTOBUDDY | UDS_ALIGNRIGHT | UDS_SETBUDDYINT, 0, 0, 10, 12);
    HWND dlg = Dialog(t, Nothing);
    HWND spin = GetDlgItem(dlg, kSpin);
    HWND edit = GetDlgItem(dlg, kEdit);
    EXPECT_EQ(reinterpret_cast<HWND>(SendMessageW(spin, UDM_GETBUDDY, 0, 0)), edit);
    RECT e, s;
    GetWindowRect(edit, &e);
    GetWindowRect(spin, &s);
    EXPECT_EQ(s.top, e.top);
    EXPECT_EQ(s.left, e.right - 2) << "beside the buddy, overlapping its border";
    EXPECT_EQ(e.right - e.left, 60 - 15 + 2) << "the buddy gave up the up-down's width";
}

TEST_F(UpDownTest, InitCommonControls)
{
    InitCommonControls();
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_STANDARD_CLASSES};
    EXPECT_TRUE(InitCommonControlsEx(&icc));
    icc.dwICC = ICC_WIN95_CLASSES | ICC_TAB_CLASSES;
    EXPECT_TRUE(InitCommonControlsEx(&icc));
    icc.dwSize = 12;
    EXPECT_FALSE(InitCommonControlsEx(&icc));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_FALSE(InitCommonControlsEx(nullptr));
    for (const char16_t* cls :
         {UPDOWN_CLASSW, TOOLTIPS_CLASSW, WC_LISTVIEWW, WC_HEADERW, WC_TABCONTROLW, TRACKBAR_CLASSW, PROGRESS_CLASSW}) {
        WNDCLASSW wc{};
        EXPECT_TRUE(GetClassInfoW(nullptr, cls, &wc)) << testkit::U8(cls);
    }
}

}  // namespace
