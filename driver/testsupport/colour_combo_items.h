// For the tests of the colour-setting dialog: printer-resident profile entries as the stored lists
// hold them, their names read back bounded to their fields, and the items of a combo box whose
// item data are option ids (not row addresses).
#pragma once

#include <string>
#include <vector>

#include "common/settings/oemdev.h"
#include "common/system/field_text.h"
#include "winplat/windows.h"

namespace colourtest {

inline PROFREF Entry(const std::u16string& download, const std::u16string& profile, DWORD location)
{
    PROFREF e{};
    SetFieldTextW(e.szDownloadName, sizeof e.szDownloadName, download.c_str());
    SetFieldTextW(e.szProfileName, sizeof e.szProfileName, profile.c_str());
    e.dwSrcType = location;
    return e;
}
inline std::u16string DownloadName(const PROFREF& e)
{
    WCHAR t[41] = {};
    GetFieldTextW(e.szDownloadName, sizeof e.szDownloadName, t, 41);
    return t;
}
inline std::u16string ProfileName(const PROFREF& e)
{
    WCHAR t[41] = {};
    GetFieldTextW(e.szProfileName, sizeof e.szProfileName, t, 41);
    return t;
}

// The item data of combo `id`, in order.
inline std::vector<LONG> ItemData(HWND d, int id)
{
    std::vector<LONG> out;
    for (LRESULT i = 0, n = SendDlgItemMessageW(d, id, CB_GETCOUNT, 0, 0); i < n; ++i) {
        out.push_back(static_cast<LONG>(SendDlgItemMessageW(d, id, CB_GETITEMDATA, static_cast<WPARAM>(i), 0)));
    }
    return out;
}
// The text of item `index`.
inline std::u16string ItemText(HWND d, int id, int index)
{
    WCHAR t[600] = {};
    SendDlgItemMessageW(d, id, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(t));
    return t;
}
// The position of the item whose data is `data`, or -1.
inline int IndexOf(HWND d, int id, LONG data)
{
    const std::vector<LONG> all = ItemData(d, id);
    for (size_t i = 0; i < all.size(); ++i) {
        if (all[i] == data) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

}  // namespace colourtest
