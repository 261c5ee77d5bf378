// What the overlay tests make and read: Windows paths of test files, form file bytes, the cells of
// the device overlay list views, a printer behind the SNMP test agent, the user's stored forms.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "common/settings/form_records.h"
#include "platctl/control.h"
#include "platctl/store_control.h"
#include "pxl/form_files.h"
#include "winplat/commctrl.h"

namespace ovltest {

inline std::u16string WindowsPath(const std::string& posix)
{
    WCHAR w[1024];
    const DWORD n = ZPlat_ToWindowsPath(posix.c_str(), w, 1024);
    return std::u16string(w, n);
}

// Where FormBytes cuts nothing: the whole header and drawing.
constexpr size_t kWholeForm = static_cast<size_t>(-1);

// A form file: a header (magic, `version`, size 96, the name, A4 at 600 dpi in the given orientation
// and colour), then a drawing the renderer's check takes (a filled rectangle); cut after `size`
// bytes when that is less (the header alone at 96, no form below).
inline std::string FormBytes(const char* name, WORD version = 1, size_t size = kWholeForm, WORD orientation = 1,
                             WORD colour = 2)
{
    FormHeaderInfo info{};
    std::strncpy(info.szFormName, name, sizeof info.szFormName - 1);
    info.nPaperWidth = 2100;
    info.nPaperLength = 2970;
    info.wColor = colour;
    info.wOrientation = orientation;
    info.wResolution = 600;
    VFOHEADER h{};
    BuildVfoHeader(info, &h);
    h.bytes[4] = static_cast<BYTE>(version);
    std::string bytes(reinterpret_cast<const char*>(h.bytes), kVfoHeaderBytes);
    bytes += formtest::RectangleDrawing();
    return bytes.substr(0, size);
}

// The number of items of list view `id` of `d`, and the text of one cell.
inline int ListItems(HWND d, int id) { return static_cast<int>(SendDlgItemMessageW(d, id, LVM_GETITEMCOUNT, 0, 0)); }
inline std::u16string ListCell(HWND d, int id, int item, int column)
{
    WCHAR text[128] = {};
    LVITEMW lv{};
    lv.iSubItem = column;
    lv.pszText = text;
    lv.cchTextMax = 128;
    SendDlgItemMessageW(d, id, LVM_GETITEMTEXTW, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&lv));
    return text;
}

// Puts `printer` on a TCP/IP port of 127.0.0.1 whose SNMP requests go to `agentPort`; false when a
// step fails.
inline bool PutPrinterBehindAgent(HANDLE printer, unsigned short agentPort)
{
    ZPlat_SetPortMap(161, agentPort);
    if (!ZPlat_AddPort(u"IP_127.0.0.1", ZPLAT_MONITOR_TCPIP, u"127.0.0.1")) {
        return false;
    }
    DWORD needed = 0;
    GetPrinterW(printer, 2, nullptr, 0, &needed);
    std::vector<BYTE> info(needed);
    if (!GetPrinterW(printer, 2, info.data(), needed, &needed)) {
        return false;
    }
    reinterpret_cast<PRINTER_INFO_2W*>(info.data())->pPortName = const_cast<LPWSTR>(u"IP_127.0.0.1");
    return SetPrinterW(printer, 2, info.data(), 0) != FALSE;
}

// The user's key of `printer` (named `printerName`) that holds the stored forms:
// "Software\<vendor>\<driver name>\<printer name>" of HKEY_CURRENT_USER.
inline std::u16string UserFormsKey(HANDLE printer, const std::u16string& printerName)
{
    DWORD needed = 0;
    GetPrinterDriverW(printer, nullptr, 1, nullptr, 0, &needed);
    std::vector<BYTE> driver(needed);
    if (!needed || !GetPrinterDriverW(printer, nullptr, 1, driver.data(), needed, &needed)) {
        return {};
    }
    return std::u16string(u"Software\\VORANTHEX\\") + reinterpret_cast<DRIVER_INFO_1W*>(driver.data())->pName + u"\\" +
           printerName;
}

// Stores `entries` under `key` as "Form1"... with "FormCount": false when the key cannot be made.
inline bool StoreForms(const std::u16string& key, const std::vector<std::u16string>& entries)
{
    HKEY k = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr) !=
        ERROR_SUCCESS) {
        return false;
    }
    for (size_t i = 0; i < entries.size(); ++i) {
        const std::string number = std::to_string(i + 1);
        const std::u16string name = u"Form" + std::u16string(number.begin(), number.end());
        RegSetValueExW(k, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(entries[i].c_str()),
                       static_cast<DWORD>((entries[i].size() + 1) * sizeof(WCHAR)));
    }
    const DWORD count = static_cast<DWORD>(entries.size());
    RegSetValueExW(k, u"FormCount", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&count), sizeof count);
    RegCloseKey(k);
    return true;
}

// The "FormCount" entries stored under `key`, each as stored (none without the key).
inline std::vector<std::u16string> StoredForms(const std::u16string& key)
{
    std::vector<std::u16string> entries;
    HKEY k = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) {
        return entries;
    }
    DWORD count = 0;
    DWORD size = sizeof count;
    RegQueryValueExW(k, u"FormCount", nullptr, nullptr, reinterpret_cast<BYTE*>(&count), &size);
    for (DWORD i = 1; i <= count && i < 100; ++i) {
        WCHAR text[200] = {};
        size = sizeof text - sizeof(WCHAR);
        const std::string number = std::to_string(i);
        const std::u16string name = u"Form" + std::u16string(number.begin(), number.end());
        RegQueryValueExW(k, name.c_str(), nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size);
        entries.emplace_back(text);
    }
    RegCloseKey(k);
    return entries;
}

}  // namespace ovltest
