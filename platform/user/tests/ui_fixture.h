// Shared pieces of the window-manager tests: a fixture with a script, a window class that
// records what its windows receive, and small helpers.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "testkit/testkit.h"
#include "testkit/ui.h"

namespace uitest {

using testkit::Command;
using testkit::ExpectedMsg;
using testkit::MessageLog;
using testkit::SameMessages;

// A window class "ZTestWindow" whose windows call `OnMessage` when set and otherwise behave as
// DefWindowProcW, with 16 bytes of window data.
inline std::function<LRESULT(HWND, UINT, WPARAM, LPARAM, bool&)>& OnMessage()
{
    static std::function<LRESULT(HWND, UINT, WPARAM, LPARAM, bool&)> f;
    return f;
}

inline LRESULT CALLBACK TestWindowProc(HWND h, UINT m, WPARAM w, LPARAM l)
{
    if (OnMessage()) {
        bool handled = false;
        LRESULT r = OnMessage()(h, m, w, l, handled);
        if (handled) {
            return r;
        }
    }
    return DefWindowProcW(h, m, w, l);
}

inline void RegisterTestClass()
{
    WNDCLASSW wc{};
    wc.lpfnWndProc = TestWindowProc;
    wc.cbWndExtra = 16;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1));
    wc.lpszClassName = u"ZTestWindow";
    RegisterClassW(&wc);  // once per process; later calls fail harmlessly
}

class UiTest : public testkit::PlatformTest {
protected:
    void SetUp() override
    {
        PlatformTest::SetUp();
        RegisterTestClass();
        OnMessage() = nullptr;
        script_ = std::make_unique<testkit::UiScript>();
    }
    void TearDown() override
    {
        // The test's handlers capture its locals: they must not see the windows' last messages.
        OnMessage() = nullptr;
        fns_.clear();
        PlatformTest::TearDown();
    }

    HWND Popup(int x, int y, int w, int h, DWORD style = WS_POPUP | WS_VISIBLE)
    {
        return CreateWindowExW(0, u"ZTestWindow", u"popup", style, x, y, w, h, nullptr, nullptr, nullptr, nullptr);
    }
    HWND Child(HWND parent, int id, int x, int y, int w, int h, DWORD style = WS_CHILD | WS_VISIBLE)
    {
        return CreateWindowExW(0, u"ZTestWindow", u"child", style, x, y, w, h, parent,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
    }
    // A modeless dialog from a template in memory, driven by a function.
    HWND Dialog(testkit::DialogTemplate& t, testkit::DialogFn fn, HWND parent = nullptr, LPARAM param = 0)
    {
        fns_.push_back(std::make_unique<testkit::FnDialog>(std::move(fn)));
        return CreateDialogIndirectParamW(nullptr, t.Get(), parent, testkit::FnDialog::Proc, param);
    }

    testkit::UiScript& ui() { return *script_; }

    std::unique_ptr<testkit::UiScript> script_;
    std::vector<std::unique_ptr<testkit::FnDialog>> fns_;
};

// A dialog function that handles nothing.
inline INT_PTR Nothing(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

inline std::u16string TextOf(HWND h)
{
    WCHAR buf[512] = {};
    GetWindowTextW(h, buf, 512);
    return buf;
}

}  // namespace uitest
