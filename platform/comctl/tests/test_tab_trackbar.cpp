// The tab control (a refused TCN_SELCHANGING among its tables), the trackbar and the progress bar.
#include "comctl/tests/comctl_fixture.h"

namespace {

using namespace comctltest;

constexpr int kTab = 30;
constexpr int kTrack = 31;
constexpr int kProgress = 32;

class TabTest : public UiTest {
protected:
    HWND TabDialog(DWORD tabStyle = 0)
    {
        DialogTemplate t(WS_POPUP | WS_VISIBLE | WS_CAPTION, 200, 120, u"Tabs");
        t.Control(WC_TABCONTROLW, u"", kTab, WS_VISIBLE | WS_TABSTOP | tabStyle, 5, 5, 190, 90);
        t.Control(0x80, u"OK", IDOK, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 140, 100, 50, 14);
        HWND dlg = Dialog(t, [this](HWND h, UINT m, WPARAM, LPARAM l) -> INT_PTR {
            if (m == WM_NOTIFY && reinterpret_cast<NMHDR*>(l)->code == TCN_SELCHANGING && refuse_) {
                return Answer(h, TRUE);
            }
            return FALSE;
        });
        HWND tab = GetDlgItem(dlg, kTab);
        for (const char16_t* s : {u"General", u"Paper", u"Finishing"}) {
            TCITEMW it{};
            it.mask = TCIF_TEXT | TCIF_PARAM;
            it.pszText = const_cast<LPWSTR>(s);
            it.lParam = 7;
            SendMessageW(tab, TCM_INSERTITEMW, 99, reinterpret_cast<LPARAM>(&it));
        }
        return dlg;
    }
    static POINT TabPoint(HWND tab, int i)
    {
        RECT r;
        SendMessageW(tab, TCM_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r));
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    bool refuse_ = false;
};

TEST_F(TabTest, NotificationSequences)
{
    struct Case {
        const char* name;
        bool refuse;
        std::function<void(HWND dlg, HWND tab, UiScript& u)> action;
        std::vector<ExpectedMsg> expected;
        int selection;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"a click on another tab", false,
         [](HWND, HWND tab, UiScript& u) {
             POINT p = TabPoint(tab, 2);
             EXPECT_TRUE(u.ClickAt(tab, p.x, p.y));
         },
         {Notify(kTab, TCN_SELCHANGING), Notify(kTab, TCN_SELCHANGE), Notify(kTab, NM_CLICK)}, 2},
        {"a refused TCN_SELCHANGING keeps the tab", true,
         [](HWND, HWND tab, UiScript& u) {
             POINT p = TabPoint(tab, 1);
             EXPECT_TRUE(u.ClickAt(tab, p.x, p.y));
         },
         {Notify(kTab, TCN_SELCHANGING), Notify(kTab, NM_CLICK)}, 0},
        {"a click on the selected tab", false,
         [](HWND, HWND tab, UiScript& u) {
             POINT p = TabPoint(tab, 0);
             EXPECT_TRUE(u.ClickAt(tab, p.x, p.y));
         },
         {Notify(kTab, NM_CLICK)}, 0},
        {"the Right key", false,
         [](HWND, HWND tab, UiScript& u) {
             SetFocus(tab);
             u.Press(VK_RIGHT);
         },
         {Notify(kTab, TCN_KEYDOWN), Notify(kTab, TCN_SELCHANGING), Notify(kTab, TCN_SELCHANGE)}, 1},
        {"TCM_SETCURSEL from code notifies nothing", false,
         [](HWND, HWND tab, UiScript&) { EXPECT_EQ(SendMessageW(tab, TCM_SETCURSEL, 2, 0), 0); }, {}, 2},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        refuse_ = c.refuse;
        HWND dlg = TabDialog();
        HWND tab = GetDlgItem(dlg, kTab);
        SetFocus(GetDlgItem(dlg, IDOK));
        MessageLog log(dlg);
        c.action(dlg, tab, ui());
        EXPECT_TRUE(SameMessages(log.Significant({DM_GETDEFID}), c.expected));
        EXPECT_EQ(SendMessageW(tab, TCM_GETCURSEL, 0, 0), c.selection);
        DestroyWindow(dlg);
    }
}

TEST_F(TabTest, ItemsRectanglesAndToolTips)
{
    HWND dlg = TabDialog();
    HWND tab = GetDlgItem(dlg, kTab);
    EXPECT_EQ(SendMessageW(tab, TCM_GETITEMCOUNT, 0, 0), 3);
    EXPECT_EQ(SendMessageW(tab, TCM_GETCURSEL, 0, 0), 0) << "the first tab inserted is selected";
    WCHAR buf[32] = {};
    TCITEMW it{};
    it.mask = TCIF_TEXT | TCIF_PARAM;
    it.pszText = buf;
    it.cchTextMax = 32;
    EXPECT_TRUE(SendMessageW(tab, TCM_GETITEMW, 1, reinterpret_cast<LPARAM>(&it)));
    EXPECT_EQ(std::u16string(buf), u"Paper");
    EXPECT_EQ(it.lParam, 7);
    EXPECT_FALSE(SendMessageW(tab, TCM_GETITEMW, 5, reinterpret_cast<LPARAM>(&it)));
    RECT r0, r1;
    SendMessageW(tab, TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r0));
    SendMessageW(tab, TCM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r1));
    EXPECT_EQ(r1.left, r0.right) << "side by side";
    EXPECT_EQ(r1.top, r0.top);
    EXPECT_GT(r0.right - r0.left, 20);
    TCHITTESTINFO ht{};
    ht.pt = POINT{(r1.left + r1.right) / 2, (r1.top + r1.bottom) / 2};
    EXPECT_EQ(SendMessageW(tab, TCM_HITTEST, 0, reinterpret_cast<LPARAM>(&ht)), 1);
    RECT client;
    GetClientRect(tab, &client);
    RECT display = client;
    SendMessageW(tab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&display));
    EXPECT_GT(display.top, r0.bottom) << "the display area lies below the tabs";
    EXPECT_GT(display.left, 0);
    RECT back = display;
    SendMessageW(tab, TCM_ADJUSTRECT, TRUE, reinterpret_cast<LPARAM>(&back));
    EXPECT_TRUE(EqualRect(&back, &client));

    EXPECT_EQ(SendMessageW(tab, TCM_GETTOOLTIPS, 0, 0), 0);
    HWND tips = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0, dlg, nullptr,
                                nullptr, nullptr);
    SendMessageW(tab, TCM_SETTOOLTIPS, reinterpret_cast<WPARAM>(tips), 0);
    EXPECT_EQ(reinterpret_cast<HWND>(SendMessageW(tab, TCM_GETTOOLTIPS, 0, 0)), tips);
    EXPECT_TRUE(SendMessageW(tab, TCM_DELETEITEM, 0, 0));
    EXPECT_EQ(SendMessageW(tab, TCM_GETCURSEL, 0, 0), -1) << "the selected tab went";

    HWND own = TabDialog(TCS_TOOLTIPS);
    HWND ownTips = reinterpret_cast<HWND>(SendMessageW(GetDlgItem(own, kTab), TCM_GETTOOLTIPS, 0, 0));
    EXPECT_EQ(ClassOf(ownTips), u"tooltips_class32") << "TCS_TOOLTIPS makes one";
    testkit::SaveWindowPicture(own, "comctl", "tab_control");
}

class TrackBarTest : public UiTest {
protected:
    HWND BarsDialog()
    {
        DialogTemplate t(WS_POPUP | WS_VISIBLE | WS_CAPTION, 200, 80, u"Bars");
        t.Control(TRACKBAR_CLASSW, u"", kTrack, WS_VISIBLE | WS_TABSTOP | TBS_AUTOTICKS, 5, 5, 190, 20);
        t.Control(PROGRESS_CLASSW, u"", kProgress, WS_VISIBLE, 5, 35, 190, 10);
        t.Control(0x80, u"OK", IDOK, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 140, 60, 50, 14);
        HWND dlg = Dialog(t, Nothing);
        HWND tb = GetDlgItem(dlg, kTrack);
        SendMessageW(tb, TBM_SETRANGE, TRUE, MAKELPARAM(0, 40));
        SendMessageW(tb, TBM_SETTICFREQ, 10, 0);
        SendMessageW(tb, TBM_SETPOS, TRUE, 20);
        return dlg;
    }
};

ExpectedMsg HScroll(WORD code, HWND tb, WORD pos = 0)
{
    return ExpectedMsg{WM_HSCROLL, MAKEWPARAM(code, pos), reinterpret_cast<LPARAM>(tb), 0};
}

TEST_F(TrackBarTest, ScrollMessagesOfTheUsersMoves)
{
    struct Case {
        const char* name;
        std::function<void(HWND tb, UiScript& u)> action;
        std::function<std::vector<ExpectedMsg>(HWND tb)> expected;
        int pos;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"the Right key",
         [](HWND tb, UiScript& u) {
             SetFocus(tb);
             u.Press(VK_RIGHT);
         },
         [](HWND tb) { return std::vector<ExpectedMsg>{HScroll(TB_LINEDOWN, tb), HScroll(TB_ENDTRACK, tb)}; }, 21},
        {"Page Up",
         [](HWND tb, UiScript& u) {
             SetFocus(tb);
             u.Press(VK_PRIOR);
         },
         [](HWND tb) { return std::vector<ExpectedMsg>{HScroll(TB_PAGEUP, tb), HScroll(TB_ENDTRACK, tb)}; }, 12},
        {"End",
         [](HWND tb, UiScript& u) {
             SetFocus(tb);
             u.Press(VK_END);
         },
         [](HWND tb) { return std::vector<ExpectedMsg>{HScroll(TB_BOTTOM, tb), HScroll(TB_ENDTRACK, tb)}; }, 40},
        {"Home at the start moves nothing",
         [](HWND tb, UiScript& u) {
             SendMessageW(tb, TBM_SETPOS, TRUE, 0);
             SetFocus(tb);
             u.Press(VK_HOME);
         },
         [](HWND tb) { return std::vector<ExpectedMsg>{HScroll(TB_ENDTRACK, tb)}; }, 0},
        {"a click in the channel right of the thumb",
         [](HWND tb, UiScript& u) {
             RECT c;
             SendMessageW(tb, TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(&c));
             EXPECT_TRUE(u.ClickAt(tb, c.right - 3, (c.top + c.bottom) / 2));
         },
         [](HWND tb) { return std::vector<ExpectedMsg>{HScroll(TB_PAGEDOWN, tb), HScroll(TB_ENDTRACK, tb)}; }, 28},
        {"a click on the thumb",
         [](HWND tb, UiScript& u) {
             RECT t;
             SendMessageW(tb, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&t));
             EXPECT_TRUE(u.ClickAt(tb, (t.left + t.right) / 2, (t.top + t.bottom) / 2));
         },
         [](HWND tb) {
             return std::vector<ExpectedMsg>{HScroll(TB_THUMBPOSITION, tb, 20), HScroll(TB_ENDTRACK, tb)};
         },
         20},
        {"TBM_SETPOS from code", [](HWND tb, UiScript&) { SendMessageW(tb, TBM_SETPOS, TRUE, 33); },
         [](HWND) { return std::vector<ExpectedMsg>{}; }, 33},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND dlg = BarsDialog();
        HWND tb = GetDlgItem(dlg, kTrack);
        MessageLog log(dlg);
        c.action(tb, ui());
        EXPECT_TRUE(SameMessages(log.Significant({DM_GETDEFID}), c.expected(tb)));
        EXPECT_EQ(SendMessageW(tb, TBM_GETPOS, 0, 0), c.pos);
        DestroyWindow(dlg);
    }
}

TEST_F(TrackBarTest, RangesAndTheProgressBar)
{
    HWND dlg = BarsDialog();
    HWND tb = GetDlgItem(dlg, kTrack);
    EXPECT_EQ(SendMessageW(tb, TBM_GETRANGEMIN, 0, 0), 0);
    EXPECT_EQ(SendMessageW(tb, TBM_GETRANGEMAX, 0, 0), 40);
    EXPECT_EQ(SendMessageW(tb, TBM_GETNUMTICS, 0, 0), 5);
    SendMessageW(tb, TBM_SETPOS, TRUE, 99);
    EXPECT_EQ(SendMessageW(tb, TBM_GETPOS, 0, 0), 40) << "clamped";
    SendMessageW(tb, TBM_SETRANGEMAX, TRUE, 30);
    EXPECT_EQ(SendMessageW(tb, TBM_GETPOS, 0, 0), 30);
    EXPECT_EQ(SendMessageW(tb, TBM_SETPAGESIZE, 0, 3), 8);
    EXPECT_EQ(SendMessageW(tb, TBM_GETPAGESIZE, 0, 0), 3);

    HWND pb = GetDlgItem(dlg, kProgress);
    EXPECT_EQ(SendMessageW(pb, PBM_SETRANGE, 0, MAKELPARAM(0, 200)), MAKELONG(0, 100));
    EXPECT_EQ(SendMessageW(pb, PBM_SETPOS, 50, 0), 0);
    EXPECT_EQ(SendMessageW(pb, PBM_SETPOS, 500, 0), 50);
    EXPECT_EQ(SendMessageW(pb, PBM_GETPOS, 0, 0), 200) << "clamped";
    PBRANGE r{};
    SendMessageW(pb, PBM_GETRANGE, TRUE, reinterpret_cast<LPARAM>(&r));
    EXPECT_EQ(r.iHigh, 200);
    SendMessageW(pb, PBM_SETPOS, 100, 0);
    EXPECT_EQ(SendMessageW(pb, PBM_SETBARCOLOR, 0, RGB(0, 160, 0)), static_cast<LRESULT>(CLR_DEFAULT));
    EXPECT_EQ(SendMessageW(pb, PBM_SETBARCOLOR, 0, RGB(0, 160, 0)), RGB(0, 160, 0));
    testkit::Picture p = testkit::SnapshotWindow(pb);
    ASSERT_GT(p.width, 10);
    EXPECT_EQ(p.At(p.width / 4, p.height / 2), RGB(0, 160, 0)) << "the first half is the bar";
    EXPECT_EQ(p.At(p.width * 3 / 4, p.height / 2), GetSysColor(COLOR_BTNFACE));
    testkit::SaveWindowPicture(dlg, "comctl", "trackbar_progress");
}

}  // namespace
