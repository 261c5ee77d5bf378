// Messages: sends and posts, the spy, timers on the platform clock and the key state.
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

}  // namespace
