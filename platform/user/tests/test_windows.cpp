// The window tree: creation and destruction order, window data and subclassing, failures on bad
// handles, navigation, geometry, showing, enabling and classes.
#include <algorithm>
#include <map>

#include "user/tests/ui_fixture.h"

namespace {

using namespace uitest;

class WindowTest : public UiTest {};

struct Event {
    HWND hwnd;
    UINT msg;
};

// The events came in exactly the expected order.
void ExpectEvents(const std::vector<Event>& events, const std::vector<std::pair<HWND, UINT>>& expected)
{
    ASSERT_EQ(events.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(events[i].hwnd, expected[i].first) << i;
        EXPECT_EQ(events[i].msg, expected[i].second) << i;
    }
}

TEST_F(WindowTest, CreationAndDestructionReachEveryWindowInWindowsOrder)
{
    std::vector<Event> events;
    OnMessage() = [&](HWND h, UINT m, WPARAM, LPARAM, bool&) -> LRESULT {
        if (m == WM_NCCREATE || m == WM_CREATE || m == WM_DESTROY || m == WM_NCDESTROY) {
            events.push_back({h, m});
        }
        return 0;
    };
    HWND top = Popup(10, 10, 200, 100);
    HWND a = Child(top, 1, 0, 0, 50, 50);
    HWND a1 = Child(a, 11, 0, 0, 10, 10);
    HWND b = Child(top, 2, 60, 0, 50, 50);
    ASSERT_TRUE(top && a && a1 && b);
    const std::vector<std::pair<HWND, UINT>> created = {{top, WM_NCCREATE}, {top, WM_CREATE},  {a, WM_NCCREATE},
                                                        {a, WM_CREATE},     {a1, WM_NCCREATE}, {a1, WM_CREATE},
                                                        {b, WM_NCCREATE},   {b, WM_CREATE}};
    ASSERT_NO_FATAL_FAILURE(ExpectEvents(events, created));

    events.clear();
    EXPECT_TRUE(DestroyWindow(top));
    // WM_DESTROY from the parent down, WM_NCDESTROY from the children up.
    const std::vector<std::pair<HWND, UINT>> destroyed = {{top, WM_DESTROY}, {a, WM_DESTROY},    {a1, WM_DESTROY},
                                                          {b, WM_DESTROY},   {a1, WM_NCDESTROY}, {a, WM_NCDESTROY},
                                                          {b, WM_NCDESTROY}, {top, WM_NCDESTROY}};
    ASSERT_NO_FATAL_FAILURE(ExpectEvents(events, destroyed));
    for (HWND h : {top, a, a1, b}) {
        EXPECT_FALSE(IsWindow(h));
    }
}

TEST_F(WindowTest, CreationCanBeRefusedByTheProcedure)
{
    OnMessage() = [](HWND, UINT m, WPARAM, LPARAM, bool& handled) -> LRESULT {
        if (m == WM_CREATE) {
            handled = true;
            return -1;
        }
        return 0;
    };
    EXPECT_EQ(Popup(0, 0, 10, 10), nullptr);
    OnMessage() = [](HWND, UINT m, WPARAM, LPARAM, bool& handled) -> LRESULT {
        if (m == WM_NCCREATE) {
            handled = true;
            return FALSE;
        }
        return 0;
    };
    EXPECT_EQ(Popup(0, 0, 10, 10), nullptr);
    OnMessage() = nullptr;
    EXPECT_EQ(CreateWindowExW(0, u"NoSuchClass", u"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr),
              nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CANNOT_FIND_WND_CLASS));
    EXPECT_EQ(CreateWindowExW(0, u"ZTestWindow", u"", WS_CHILD, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr),
              nullptr)
        << "a child needs a parent";
}

TEST_F(WindowTest, AProcedureCanDestroyItsOwnWindow)
{
    HWND top = Popup(0, 0, 100, 100);
    HWND child = Child(top, 5, 0, 0, 10, 10);
    int afterwards = 0;
    OnMessage() = [&](HWND h, UINT m, WPARAM, LPARAM, bool& handled) -> LRESULT {
        if (m == WM_APP) {
            handled = true;
            DestroyWindow(h);
            ++afterwards;  // the procedure carries on after its window is gone
            return 7;
        }
        return 0;
    };
    EXPECT_EQ(SendMessageW(top, WM_APP, 0, 0), 7);
    EXPECT_EQ(afterwards, 1);
    EXPECT_FALSE(IsWindow(top));
    EXPECT_FALSE(IsWindow(child));
    EXPECT_EQ(SendMessageW(top, WM_APP, 0, 0), 0);
}

TEST_F(WindowTest, WindowDataAndSubclassing)
{
    HWND w = Popup(0, 0, 100, 100);
    EXPECT_EQ(SetWindowLongPtrW(w, GWLP_USERDATA, 0x1234), 0);
    EXPECT_EQ(GetWindowLongPtrW(w, GWLP_USERDATA), 0x1234);
    EXPECT_EQ(SetWindowLongPtrW(w, 8, -5), 0);
    EXPECT_EQ(GetWindowLongPtrW(w, 8), -5);
    EXPECT_EQ(GetWindowLongW(w, 12), -1) << "the high half of -5";
    SetLastError(0);
    EXPECT_EQ(GetWindowLongPtrW(w, 9), 0) << "past the 16 bytes of the class";
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_INDEX));
    EXPECT_EQ(GetWindowLongPtrW(w, -100), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_INDEX));

    // Subclassing: the new procedure sees the message first and hands on what it does not take.
    static WNDPROC previous = nullptr;
    static std::vector<UINT> seen;
    seen.clear();
    WNDPROC sub = [](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        seen.push_back(m);
        if (m == WM_APP + 1) {
            return 42;
        }
        return CallWindowProcW(previous, h, m, wp, lp);
    };
    previous = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(sub)));
    EXPECT_EQ(previous, &TestWindowProc);
    EXPECT_EQ(SendMessageW(w, WM_APP + 1, 0, 0), 42);
    EXPECT_TRUE(SetWindowTextW(w, u"through the original"));
    EXPECT_EQ(TextOf(w), u"through the original");
    EXPECT_EQ(seen.front(), static_cast<UINT>(WM_APP + 1));

    // Style changes are announced.
    std::vector<UINT> styleMsgs;
    OnMessage() = [&](HWND, UINT m, WPARAM, LPARAM, bool&) -> LRESULT {
        if (m == WM_STYLECHANGING || m == WM_STYLECHANGED) {
            styleMsgs.push_back(m);
        }
        return 0;
    };
    LONG_PTR style = GetWindowLongPtrW(w, GWL_STYLE);
    EXPECT_EQ(SetWindowLongPtrW(w, GWL_STYLE, style | WS_BORDER), style);
    EXPECT_EQ(styleMsgs, (std::vector<UINT>{WM_STYLECHANGING, WM_STYLECHANGED}));
    EXPECT_TRUE(GetWindowLongPtrW(w, GWL_STYLE) & WS_BORDER);
}

// Every call on a destroyed window and on a value that never was a window fails as Windows
// fails it, with ERROR_INVALID_WINDOW_HANDLE.
TEST_F(WindowTest, BadHandlesGiveWindowsFailureResults)
{
    HWND gone = Popup(0, 0, 10, 10);
    DestroyWindow(gone);
    HWND never = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x12345678));
    struct Call {
        const char* name;
        std::function<bool(HWND)> fails;  // true when the call gave its failure result
    };
    RECT r;
    POINT pt{1, 1};
    WCHAR buf[8];
    PAINTSTRUCT ps;
    const std::vector<Call> calls = {
        {"SendMessageW", [](HWND h) { return SendMessageW(h, WM_USER, 1, 2) == 0; }},
        {"PostMessageW", [](HWND h) { return !PostMessageW(h, WM_USER, 1, 2); }},
        {"DestroyWindow", [](HWND h) { return !DestroyWindow(h); }},
        {"GetParent", [](HWND h) { return GetParent(h) == nullptr; }},
        {"GetWindow", [](HWND h) { return GetWindow(h, GW_CHILD) == nullptr; }},
        {"GetWindowLongPtrW", [](HWND h) { return GetWindowLongPtrW(h, GWL_STYLE) == 0; }},
        {"SetWindowLongPtrW", [](HWND h) { return SetWindowLongPtrW(h, GWLP_USERDATA, 1) == 0; }},
        {"SetWindowTextW", [](HWND h) { return !SetWindowTextW(h, u"x"); }},
        {"GetWindowTextW", [&](HWND h) { return GetWindowTextW(h, buf, 8) == 0; }},
        {"ShowWindow", [](HWND h) { return !ShowWindow(h, SW_SHOW); }},
        {"EnableWindow", [](HWND h) { return !EnableWindow(h, FALSE); }},
        {"MoveWindow", [](HWND h) { return !MoveWindow(h, 0, 0, 1, 1, TRUE); }},
        {"SetWindowPos", [](HWND h) { return !SetWindowPos(h, nullptr, 0, 0, 1, 1, SWP_NOZORDER); }},
        {"GetWindowRect", [&](HWND h) { return !GetWindowRect(h, &r); }},
        {"GetClientRect", [&](HWND h) { return !GetClientRect(h, &r); }},
        {"ScreenToClient", [&](HWND h) { return !ScreenToClient(h, &pt); }},
        {"MapWindowPoints", [&](HWND h) { return MapWindowPoints(h, nullptr, &pt, 1) == 0; }},
        {"InvalidateRect", [](HWND h) { return !InvalidateRect(h, nullptr, TRUE); }},
        {"UpdateWindow", [](HWND h) { return !UpdateWindow(h); }},
        {"BeginPaint", [&](HWND h) { return BeginPaint(h, &ps) == nullptr; }},
        {"GetDC", [](HWND h) { return GetDC(h) == nullptr; }},
        {"SetFocus", [](HWND h) { return SetFocus(h) == nullptr; }},
        {"SetTimer", [](HWND h) { return SetTimer(h, 1, 100, nullptr) == 0; }},
        {"GetDlgItem", [](HWND h) { return GetDlgItem(h, 1) == nullptr; }},
        {"SetDlgItemTextW", [](HWND h) { return !SetDlgItemTextW(h, 1, u"x"); }},
        {"EndDialog", [](HWND h) { return !EndDialog(h, 1); }},
        {"DefWindowProcW", [](HWND h) { return DefWindowProcW(h, WM_GETTEXTLENGTH, 0, 0) == 0; }},
        {"GetClassNameW", [&](HWND h) { return GetClassNameW(h, buf, 8) == 0; }},
        {"CreateDialogParamW parent",
         [](HWND h) { return CreateDialogIndirectParamW(nullptr, nullptr, h, nullptr, 0) == nullptr; }},
    };
    for (HWND bad : {gone, never}) {
        for (const Call& c : calls) {
            SetLastError(0);
            EXPECT_TRUE(c.fails(bad)) << c.name;
            if (std::string(c.name) != "CreateDialogParamW parent") {
                EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE)) << c.name;
            }
        }
        EXPECT_FALSE(IsWindow(bad));
        EXPECT_FALSE(IsWindowVisible(bad));
        EXPECT_FALSE(IsWindowEnabled(bad));
    }
    EXPECT_EQ(CallWindowProcW(nullptr, never, WM_USER, 0, 0), 0);
    EXPECT_EQ(DialogBoxParamW(nullptr, MAKEINTRESOURCEW(1), never, nullptr, 0), 0)
        << "a bad owner gives 0, every other failure -1";
}

TEST_F(WindowTest, TreeNavigationFollowsCreationOrder)
{
    HWND top = Popup(0, 0, 200, 200);
    HWND a = Child(top, 1, 0, 0, 10, 10);
    HWND b = Child(top, 2, 0, 0, 10, 10);
    HWND c = Child(top, 3, 0, 0, 10, 10);
    HWND owned = CreateWindowExW(0, u"ZTestWindow", u"owned", WS_POPUP, 0, 0, 10, 10, b, nullptr, nullptr, nullptr);
    HWND overlapped =
        CreateWindowExW(0, u"ZTestWindow", u"Plain Title", 0, 0, 0, 10, 10, top, nullptr, nullptr, nullptr);

    EXPECT_EQ(GetWindow(top, GW_CHILD), a);
    EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), b);
    EXPECT_EQ(GetWindow(b, GW_HWNDNEXT), c);
    EXPECT_EQ(GetWindow(c, GW_HWNDNEXT), nullptr);
    EXPECT_EQ(GetWindow(c, GW_HWNDPREV), b);
    EXPECT_EQ(GetWindow(b, GW_HWNDFIRST), a);
    EXPECT_EQ(GetWindow(a, GW_HWNDLAST), c);

    EXPECT_EQ(GetParent(b), top);
    EXPECT_EQ(GetParent(owned), top) << "a popup's parent is its (top-level) owner";
    EXPECT_EQ(GetWindow(owned, GW_OWNER), top);
    EXPECT_EQ(GetParent(overlapped), nullptr);
    EXPECT_TRUE(IsChild(top, b));
    EXPECT_FALSE(IsChild(top, owned));
    EXPECT_EQ(GetDlgCtrlID(c), 3);
    EXPECT_EQ(GetDlgCtrlID(top), 0);

    EXPECT_EQ(FindWindowW(u"ztestwindow", u"PLAIN TITLE"), overlapped) << "class and title without case";
    EXPECT_EQ(FindWindowW(nullptr, u"no such title"), nullptr);
    WCHAR cls[32];
    EXPECT_EQ(GetClassNameW(a, cls, 32), 11);
    EXPECT_EQ(std::u16string(cls), u"ZTestWindow");
    EXPECT_EQ(GetClassNameW(a, cls, 5), 4);
    EXPECT_EQ(std::u16string(cls), u"ZTes");

    // Moving in the z-order and to another parent.
    EXPECT_TRUE(SetWindowPos(a, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
    EXPECT_EQ(GetWindow(top, GW_CHILD), b);
    EXPECT_EQ(SetParent(c, a), top);
    EXPECT_EQ(GetParent(c), a);
    EXPECT_EQ(SetParent(a, c), nullptr) << "a window cannot go under its own descendant";
}

TEST_F(WindowTest, GeometryOfFramedWindowsAndTheirChildren)
{
    HWND top = Popup(100, 50, 300, 200, WS_POPUP | WS_CAPTION | WS_VISIBLE);
    HWND child = CreateWindowExW(WS_EX_CLIENTEDGE, u"ZTestWindow", u"", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 20, 60,
                                 40, top, reinterpret_cast<HMENU>(7), nullptr, nullptr);
    RECT r;
    ASSERT_TRUE(GetWindowRect(top, &r));
    EXPECT_EQ(r.left, 100);
    EXPECT_EQ(r.top, 50);
    RECT client;
    GetClientRect(top, &client);
    RECT adjusted = client;
    AdjustWindowRectEx(&adjusted, WS_POPUP | WS_CAPTION, FALSE, 0);
    EXPECT_EQ(adjusted.right - adjusted.left, 300);
    EXPECT_EQ(adjusted.bottom - adjusted.top, 200);

    // The child's window rectangle is in the parent's client coordinates; its client area lies
    // inside its border (1) and client edge (2).
    POINT origin{0, 0};
    ClientToScreen(top, &origin);
    GetWindowRect(child, &r);
    EXPECT_EQ(r.left, origin.x + 10);
    EXPECT_EQ(r.top, origin.y + 20);
    GetClientRect(child, &client);
    EXPECT_EQ(client.right, 60 - 6);
    EXPECT_EQ(client.bottom, 40 - 6);
    POINT p{0, 0};
    MapWindowPoints(child, top, &p, 1);
    EXPECT_EQ(p.x, 13);
    EXPECT_EQ(p.y, 23);
    ScreenToClient(child, &origin);
    EXPECT_EQ(origin.x, -13);

    // Moving announces the new position and client size.
    std::vector<std::pair<UINT, LPARAM>> moves;
    OnMessage() = [&](HWND h, UINT m, WPARAM, LPARAM l, bool&) -> LRESULT {
        if (h == child && (m == WM_MOVE || m == WM_SIZE)) {
            moves.emplace_back(m, l);
        }
        return 0;
    };
    MoveWindow(child, 5, 6, 70, 50, TRUE);
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(moves[0], std::make_pair(static_cast<UINT>(WM_MOVE), MAKELPARAM(8, 9)));
    EXPECT_EQ(moves[1], std::make_pair(static_cast<UINT>(WM_SIZE), MAKELPARAM(64, 44)));
}

TEST_F(WindowTest, ShowingEnablingAndWhereTheFocusGoes)
{
    HWND top = Popup(0, 0, 200, 200);
    HWND panel = Child(top, 1, 0, 0, 100, 100);
    HWND hidden = Child(panel, 2, 0, 0, 10, 10, WS_CHILD);
    HWND field = Child(panel, 3, 0, 20, 10, 10);
    EXPECT_FALSE(IsWindowVisible(hidden));

    // Enabling works on hidden windows too and reports the previous state.
    std::vector<WPARAM> enables;
    OnMessage() = [&](HWND h, UINT m, WPARAM w, LPARAM, bool&) -> LRESULT {
        if (h == hidden && m == WM_ENABLE) {
            enables.push_back(w);
        }
        return 0;
    };
    EXPECT_FALSE(EnableWindow(hidden, FALSE));
    EXPECT_TRUE(EnableWindow(hidden, FALSE)) << "was disabled already";
    EXPECT_FALSE(IsWindowEnabled(hidden));
    EXPECT_TRUE(EnableWindow(hidden, TRUE));
    EXPECT_TRUE(IsWindowEnabled(hidden));
    EXPECT_EQ(enables, (std::vector<WPARAM>{FALSE, TRUE}));

    // Visibility follows the ancestors.
    EXPECT_TRUE(IsWindowVisible(field));
    EXPECT_TRUE(ShowWindow(panel, SW_HIDE));
    EXPECT_FALSE(IsWindowVisible(field));
    EXPECT_FALSE(ShowWindow(panel, SW_SHOW));
    EXPECT_TRUE(IsWindowVisible(field));

    // Hiding the focus window gives the focus to its parent; disabling it takes the focus away.
    std::vector<std::pair<HWND, UINT>> focus;
    OnMessage() = [&](HWND h, UINT m, WPARAM, LPARAM, bool&) -> LRESULT {
        if (m == WM_SETFOCUS || m == WM_KILLFOCUS) {
            focus.emplace_back(h, m);
        }
        return 0;
    };
    SetFocus(field);
    EXPECT_EQ(GetFocus(), field);
    EXPECT_EQ(GetActiveWindow(), top);
    ShowWindow(field, SW_HIDE);
    EXPECT_EQ(GetFocus(), panel);
    ShowWindow(field, SW_SHOW);
    SetFocus(field);
    focus.clear();
    EnableWindow(panel, FALSE);
    EXPECT_EQ(GetFocus(), nullptr);
    EXPECT_EQ(focus, (std::vector<std::pair<HWND, UINT>>{{field, WM_KILLFOCUS}}));
}

TEST_F(WindowTest, ClassesRegisterOnceAndStayWhileInUse)
{
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = u"ZTestOnce";
    wc.hInstance = reinterpret_cast<HINSTANCE>(0x10);
    ATOM atom = RegisterClassW(&wc);
    EXPECT_NE(atom, 0);
    EXPECT_EQ(RegisterClassW(&wc), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_ALREADY_EXISTS));
    HWND w = CreateWindowExW(0, MAKEINTATOM(atom), u"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, wc.hInstance, nullptr);
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(UnregisterClassW(u"ZTestOnce", wc.hInstance));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_HAS_WINDOWS));
    DestroyWindow(w);
    EXPECT_TRUE(UnregisterClassW(u"ZTestOnce", wc.hInstance));
    EXPECT_FALSE(UnregisterClassW(u"ZTestOnce", wc.hInstance));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_DOES_NOT_EXIST));

    // The platform's classes: found by name from any instance, and the dialog class by its atom.
    WNDCLASSW button{};
    EXPECT_TRUE(GetClassInfoW(nullptr, u"BUTTON", &button));
    EXPECT_NE(button.lpfnWndProc, nullptr);
    WNDCLASSW dialog{};
    EXPECT_TRUE(GetClassInfoW(nullptr, WC_DIALOG, &dialog));
    EXPECT_EQ(dialog.cbWndExtra, DLGWINDOWEXTRA);
    EXPECT_EQ(std::u16string(dialog.lpszClassName), u"#32770");
}

// Properties: names without regard to case, atoms as names of their own, replaced by a second
// SetPropW, gone with RemovePropW. EnumChildWindows: every descendant, each child followed by its
// own, until the callback says stop.
TEST_F(WindowTest, PropertiesAndChildEnumeration)
{
    HWND w = Popup(0, 0, 100, 100);
    int a = 1, b = 2;
    EXPECT_TRUE(SetPropW(w, u"Zuntar.Page", &a));
    EXPECT_TRUE(SetPropW(w, MAKEINTATOM(0xC123), &b));
    EXPECT_EQ(GetPropW(w, u"ZUNTAR.page"), &a);
    EXPECT_EQ(GetPropW(w, MAKEINTATOM(0xC123)), &b);
    EXPECT_EQ(GetPropW(w, u"#49443"), &b) << "an atom is its own name";
    EXPECT_TRUE(SetPropW(w, u"zuntar.page", &b));
    EXPECT_EQ(GetPropW(w, u"Zuntar.Page"), &b);
    EXPECT_EQ(RemovePropW(w, u"Zuntar.Page"), &b);
    EXPECT_EQ(GetPropW(w, u"Zuntar.Page"), nullptr);
    EXPECT_EQ(RemovePropW(w, u"Zuntar.Page"), nullptr);
    EXPECT_FALSE(SetPropW(reinterpret_cast<HWND>(0x1234), u"x", &a));

    HWND first = Child(w, 1, 0, 0, 10, 10);
    HWND inner = Child(first, 11, 0, 0, 5, 5);
    HWND second = Child(w, 2, 20, 0, 10, 10);
    struct Seen {
        std::vector<HWND> order;
        size_t stopAfter = 100;
    } seen;
    auto proc = [](HWND h, LPARAM lp) -> BOOL {
        auto* s = reinterpret_cast<Seen*>(lp);
        s->order.push_back(h);
        return s->order.size() < s->stopAfter;
    };
    EnumChildWindows(w, proc, reinterpret_cast<LPARAM>(&seen));
    ASSERT_EQ(seen.order.size(), 3u);
    const auto at = std::find(seen.order.begin(), seen.order.end(), first);
    ASSERT_NE(at, seen.order.end());
    ASSERT_NE(at + 1, seen.order.end());
    EXPECT_EQ(at[1], inner) << "a child's own children come right after it";
    EXPECT_NE(std::find(seen.order.begin(), seen.order.end(), second), seen.order.end());
    seen = Seen{{}, 2};
    EnumChildWindows(w, proc, reinterpret_cast<LPARAM>(&seen));
    EXPECT_EQ(seen.order.size(), 2u);
}

}  // namespace
