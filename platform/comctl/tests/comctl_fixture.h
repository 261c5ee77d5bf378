// Shared pieces of the common-control tests: the window-manager tests' fixture and script, and
// helpers for dialogs whose procedure answers notifications through DWLP_MSGRESULT.
#pragma once

#include <functional>

#include "platctl/comctl_control.h"
#include "testkit/pictures.h"
#include "user/tests/ui_fixture.h"

namespace comctltest {

using namespace uitest;
using testkit::AnyOf;
using testkit::DialogTemplate;
using testkit::MsgRecord;
using testkit::Notify;
using testkit::NotifyItem;
using testkit::UiScript;

// A dialog procedure's answer to a notification: `refuse` returns TRUE through DWLP_MSGRESULT.
inline INT_PTR Answer(HWND dialog, LRESULT result)
{
    SetWindowLongPtrW(dialog, DWLP_MSGRESULT, result);
    return TRUE;
}

// The notifications of one control among what a log recorded.
inline std::vector<MsgRecord> NotificationsOf(const testkit::MessageLog& log, int id)
{
    std::vector<MsgRecord> out;
    for (const MsgRecord& m : log.Only({WM_NOTIFY})) {
        if (static_cast<int>(m.wParam) == id) {
            out.push_back(m);
        }
    }
    return out;
}

inline std::u16string ClassOf(HWND h)
{
    WCHAR buf[64] = {};
    GetClassNameW(h, buf, 64);
    return buf;
}

}  // namespace comctltest
