// What the device sheet's tests read of the Device Options page and of what the sheet stored.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>

#include "common/settings/devmode_records.h"
#include "testsupport/sheet_session.h"

namespace devsheettest {

// The sample model's installable options, by their index in the model's list.
constexpr int kOpInTrayUnit = 1;
constexpr int kOpInTray1 = 12;
constexpr int kOpInTray2 = 13;
constexpr int kOpInTray3 = 14;
constexpr int kOpInTray4 = 15;
constexpr DWORD kDis = 0;  // "DisOpInTrayN", "DisOpInTrayUnit": the first value of each
constexpr DWORD kEna = 1;

inline std::u16string ListText(HWND list, int i)
{
    const LRESULT len = SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
    std::u16string text(len > 0 ? static_cast<size_t>(len) : 0, u'\0');
    SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data()));
    return text;
}

// The list's row whose option text is `name` (before the TAB); -1 when none.
inline int FindRow(HWND list, const std::u16string& name)
{
    const int n = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
        if (ListText(list, i).rfind(name + u"\t", 0) == 0) {
            return i;
        }
    }
    return -1;
}

// The device option block of the device settings the sheet stored (both printer data chunks).
inline DEVOPTION StoredDevOption(const sheettest::SheetResult& r)
{
    const std::string bytes = r.devMode01 + r.devMode02;
    DEVOPTION dev{};
    if (bytes.size() >= offsetof(DEVDMODE, DevOption) + sizeof dev) {
        std::memcpy(&dev, bytes.data() + offsetof(DEVDMODE, DevOption), sizeof dev);
    }
    return dev;
}

}  // namespace devsheettest
