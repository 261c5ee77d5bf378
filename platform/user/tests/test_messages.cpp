// Messages: sends and posts, the spy, timers on the platform clock and the key state.
#include <algorithm>
#include <vector>

#include "user/tests/ui_fixture.h"

namespace {

using namespace uitest;

class MessageTest : public UiTest {};

TEST_F(MessageTest, SentMessagesArriveAtOncePostedOnesWhenTheQueueIsPumped)
{
    HWND w = Popup(0, 0, 50, 50);
    HWND other = Popup(0, 0, 50, 50);
    MessageLog log(w);
    PostMessageW(w, WM_APP + 1, 1, 0);
    PostMessageW(other, WM_APP + 9, 0, 0);
    PostMessageW(w, WM_APP + 2, 2, 0);
    SendMessageW(w, WM_APP + 3, 3, 0);
    EXPECT_TRUE(SameMessages(log.All(), {{WM_APP + 3, 3, 0, testkit::kExact}}));
    DestroyWindow(other);  // its posted message is dropped with it
    log.Clear();
    ui().Pump();
    EXPECT_TRUE(SameMessages(log.Only({WM_APP + 1, WM_APP + 2, WM_APP + 9}),
                             {{WM_APP + 1, 1, 0, testkit::kPosted}, {WM_APP + 2, 2, 0, testkit::kPosted}}));
    EXPECT_TRUE(PostMessageW(nullptr, WM_APP, 0, 0)) << "a thread message is accepted";
}

// SendMessageTimeoutW: one window, or every top-level window (not their children) for
// HWND_BROADCAST; windows answer at once, so the limit never runs out.
TEST_F(MessageTest, SendWithTimeoutAndBroadcast)
{
    HWND a = Popup(0, 0, 50, 50);
    HWND b = Popup(0, 0, 50, 50);
    HWND child = CreateWindowExW(0, u"Static", u"", WS_CHILD, 0, 0, 10, 10, a, nullptr, nullptr, nullptr);
    ASSERT_NE(child, nullptr);
    MessageLog log;
    DWORD_PTR answer = 77;
    EXPECT_TRUE(SendMessageTimeoutW(HWND_BROADCAST, WM_DEVMODECHANGE, 0, 5, SMTO_NORMAL, 1000, &answer));
    EXPECT_EQ(answer, 0u);
    std::vector<HWND> reached;
    for (const auto& m : log.Only({WM_DEVMODECHANGE})) {
        EXPECT_EQ(m.lParam, 5);
        reached.push_back(m.hwnd);
    }
    EXPECT_EQ(std::count(reached.begin(), reached.end(), a), 1);
    EXPECT_EQ(std::count(reached.begin(), reached.end(), b), 1);
    EXPECT_EQ(std::count(reached.begin(), reached.end(), child), 0);

    answer = 77;
    EXPECT_TRUE(SendMessageTimeoutW(child, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(u"x"), SMTO_BLOCK, 10, &answer));
    EXPECT_EQ(answer, 1u) << "WM_SETTEXT's own answer";
    DestroyWindow(b);
    EXPECT_FALSE(SendMessageTimeoutW(b, WM_APP, 0, 0, SMTO_NORMAL, 10, &answer));
}

TEST_F(MessageTest, SendsNestAndTheSpySeesTheDepth)
{
    HWND w = Popup(0, 0, 50, 50);
    OnMessage() = [](HWND h, UINT m, WPARAM wp, LPARAM, bool& handled) -> LRESULT {
        if (m == WM_APP && wp < 3) {
            handled = true;
            return 1 + SendMessageW(h, WM_APP, wp + 1, 0);
        }
        return 0;
    };
    MessageLog log(w);
    EXPECT_EQ(SendMessageW(w, WM_APP, 0, 0), 3);
    auto msgs = log.Only({WM_APP});
    ASSERT_EQ(msgs.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(msgs[static_cast<size_t>(i)].depth, i);
    }
}

TEST_F(MessageTest, TimersFireOnThePlatformClockInTimeOrder)
{
    HWND w = Popup(0, 0, 50, 50);
    std::vector<std::pair<UINT_PTR, DWORD>> fired;
    OnMessage() = [&](HWND, UINT m, WPARAM wp, LPARAM, bool& handled) -> LRESULT {
        if (m == WM_TIMER) {
            handled = true;
            fired.emplace_back(wp, GetTickCount());
        }
        return 0;
    };
    const DWORD start = GetTickCount();
    EXPECT_EQ(SetTimer(w, 7, 100, nullptr), 7u);
    EXPECT_EQ(SetTimer(w, 8, 250, nullptr), 8u);
    ui().AdvanceClock(99);
    EXPECT_TRUE(fired.empty());
    ui().AdvanceClock(1);
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0], std::make_pair(UINT_PTR(7), start + 100));
    ui().AdvanceClock(300);
    const std::vector<std::pair<UINT_PTR, DWORD>> expected = {
        {7, start + 100}, {7, start + 200}, {8, start + 250}, {7, start + 300}, {7, start + 400}};
    EXPECT_EQ(fired, expected);
    EXPECT_EQ(GetTickCount(), start + 400);

    // Setting a timer again restarts it; killing it stops it; a second kill fails.
    fired.clear();
    SetTimer(w, 7, 100, nullptr);
    ui().AdvanceClock(50);
    SetTimer(w, 7, 100, nullptr);
    ui().AdvanceClock(60);
    EXPECT_TRUE(fired.empty() || fired.front().first == 8);
    EXPECT_TRUE(KillTimer(w, 7));
    EXPECT_FALSE(KillTimer(w, 7));
    EXPECT_TRUE(KillTimer(w, 8));
    fired.clear();
    ui().AdvanceClock(1000);
    EXPECT_TRUE(fired.empty());
}

TEST_F(MessageTest, TimerProceduresAndWindowlessTimers)
{
    static std::vector<std::pair<HWND, UINT_PTR>> calls;
    calls.clear();
    TIMERPROC proc = [](HWND h, UINT, UINT_PTR id, DWORD) { calls.emplace_back(h, id); };
    HWND w = Popup(0, 0, 50, 50);
    SetTimer(w, 3, 100, proc);
    UINT_PTR a = SetTimer(nullptr, 0, 100, proc);
    UINT_PTR b = SetTimer(nullptr, 0, 100, proc);
    EXPECT_NE(a, 0u);
    EXPECT_NE(a, b);
    ui().AdvanceClock(100);
    EXPECT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0], std::make_pair(w, UINT_PTR(3)));
    // A timer dies with its window; a procedure may kill its own timer.
    DestroyWindow(w);
    static UINT_PTR self = 0;
    self = SetTimer(nullptr, 0, 10, [](HWND h, UINT, UINT_PTR id, DWORD) {
        calls.emplace_back(h, id);
        KillTimer(nullptr, self);
    });
    KillTimer(nullptr, a);
    KillTimer(nullptr, b);
    calls.clear();
    ui().AdvanceClock(500);
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(MessageTest, KeyStateFollowsTheScript)
{
    HWND w = Popup(0, 0, 50, 50);
    SetFocus(w);
    EXPECT_EQ(GetKeyState(VK_RETURN), 0);
    ui().KeyDown(VK_RETURN);
    EXPECT_LT(GetKeyState(VK_RETURN), 0) << "down: bit 15";
    EXPECT_EQ(GetKeyState(VK_RETURN) & 1, 1) << "toggled by the press";
    ui().KeyUp(VK_RETURN);
    EXPECT_EQ(GetKeyState(VK_RETURN), 1);
    ui().Press(VK_RETURN);
    EXPECT_EQ(GetKeyState(VK_RETURN), 0);
    EXPECT_EQ(GetAsyncKeyState(VK_SHIFT), 0);
}

// PeekMessageW takes posted messages in posting order through its window and range filters
// (PM_NOREMOVE leaves them), then due timers as WM_TIMER; GetMessageW waits for a timer by moving
// the manual clock on and returns FALSE for WM_QUIT, which comes after every other message.
TEST_F(MessageTest, MessageLoopsPeekGetAndDispatch)
{
    HWND w = Popup(0, 0, 50, 50);
    HWND child = Child(w, 5, 0, 0, 10, 10);
    HWND other = Popup(0, 0, 50, 50);
    MessageLog log(w);
    PostMessageW(other, WM_APP + 1, 1, 0);
    PostMessageW(child, WM_APP + 2, 2, 0);
    PostMessageW(nullptr, WM_APP + 3, 3, 0);
    PostMessageW(w, WM_USER, 4, 0);
    MSG m{};
    struct Case {
        HWND filter;
        UINT first, last;
        UINT expected;  // 0: none
    };
    const Case cases[] = {
        {nullptr, 0, 0, WM_APP + 1},
        {w, 0, 0, WM_APP + 2},  // the window's descendants count
        {reinterpret_cast<HWND>(-1), 0, 0, WM_APP + 3},
        {nullptr, WM_USER, WM_USER, WM_USER},
        {child, WM_USER, WM_USER, 0},
    };
    for (const Case& c : cases) {
        const BOOL found = PeekMessageW(&m, c.filter, c.first, c.last, PM_NOREMOVE);
        EXPECT_EQ(found != FALSE, c.expected != 0) << c.expected;
        if (found) {
            EXPECT_EQ(m.message, c.expected);
        }
    }
    ASSERT_TRUE(PeekMessageW(&m, w, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.hwnd, child);
    EXPECT_EQ(DispatchMessageW(&m), 0);
    ASSERT_TRUE(PeekMessageW(&m, w, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_USER));
    DispatchMessageW(&m);
    EXPECT_TRUE(SameMessages(log.Only({WM_USER}), {{WM_USER, 4, 0, testkit::kPosted}}));

    // The rest through GetMessageW: the posted ones, then the timer (the clock moves on to it),
    // then WM_QUIT with the exit code, which comes once nothing else is posted.
    EXPECT_EQ(SetTimer(w, 9, 500, nullptr), 9u);
    const DWORD start = GetTickCount();
    std::vector<UINT> got;
    while (GetMessageW(&m, nullptr, 0, 0) > 0) {
        got.push_back(m.message);
        if (m.message == WM_TIMER) {
            EXPECT_EQ(m.wParam, 9u);
            EXPECT_EQ(GetTickCount() - start, 500u);
            KillTimer(w, 9);
            PostQuitMessage(7);
            PostMessageW(w, WM_APP + 4, 0, 0);
        }
        DispatchMessageW(&m);
    }
    EXPECT_EQ(m.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(m.wParam, 7u);
    EXPECT_EQ(got, (std::vector<UINT>{WM_APP + 1, WM_APP + 3, WM_TIMER, WM_APP + 4}));
    EXPECT_FALSE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) << "WM_QUIT comes once";
    EXPECT_EQ(GetMessageW(&m, reinterpret_cast<HWND>(0x1234), 0, 0), -1);
}

// A loop that waits with nothing posted and no timer would hang on Windows: it stops the test.
TEST_F(MessageTest, GetMessageWithNothingToWaitForStopsTheProcess)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    MSG m{};
    EXPECT_DEATH(GetMessageW(&m, nullptr, 0, 0), "would wait for ever");
}

// IsDialogMessageW takes the dialog's messages: Tab moves the focus, Enter presses the default
// button, characters reach the focused edit; messages of other windows are not its own.
TEST_F(MessageTest, IsDialogMessageHandlesTheDialogsKeys)
{
    HWND outside = Popup(0, 0, 10, 10);
    testkit::DialogTemplate t(WS_POPUP | WS_VISIBLE, 150, 60);
    t.Control(0x81, u"", 11, WS_VISIBLE | WS_TABSTOP | WS_BORDER, 5, 5, 60, 12);
    t.Control(0x81, u"", 12, WS_VISIBLE | WS_TABSTOP | WS_BORDER, 5, 20, 60, 12);
    t.Control(u"Button", u"OK", IDOK, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 90, 40, 50, 14);
    int ok = 0;
    HWND dlg = Dialog(t, [&](HWND, UINT msg, WPARAM wp, LPARAM) -> INT_PTR {
        ok += msg == WM_COMMAND && LOWORD(wp) == IDOK;
        return msg == WM_INITDIALOG;
    });
    ASSERT_NE(dlg, nullptr);
    SetActiveWindow(dlg);
    HWND first = GetDlgItem(dlg, 11);
    ASSERT_EQ(GetFocus(), first);
    MSG key{first, WM_KEYDOWN, 'A', 1, 0, {}};
    EXPECT_TRUE(IsDialogMessageW(dlg, &key));
    ui().Pump();
    EXPECT_EQ(TextOf(first), u"a") << "the key was dispatched and translated";
    MSG tab{first, WM_KEYDOWN, VK_TAB, 1, 0, {}};
    EXPECT_TRUE(IsDialogMessageW(dlg, &tab));
    EXPECT_EQ(GetFocus(), GetDlgItem(dlg, 12));
    MSG enter{GetDlgItem(dlg, 12), WM_KEYDOWN, VK_RETURN, 1, 0, {}};
    EXPECT_TRUE(IsDialogMessageW(dlg, &enter));
    EXPECT_EQ(ok, 1);
    MSG stranger{outside, WM_KEYDOWN, VK_TAB, 1, 0, {}};
    EXPECT_FALSE(IsDialogMessageW(dlg, &stranger));
    EXPECT_EQ(GetFocus(), GetDlgItem(dlg, 12));
}

}  // namespace
