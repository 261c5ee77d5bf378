// What the overlay tests make and read: Windows paths of test files, form file bytes, the cells of
// the device overlay list views, a printer behind the SNMP test agent.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "common/settings/form_records.h"
#include "platctl/control.h"
#include "platctl/store_control.h"
#include "winplat/commctrl.h"

namespace ovltest {

inline std::u16string WindowsPath(const std::string& posix)
{
    WCHAR w[1024];
    const DWORD n = ZPlat_ToWindowsPath(posix.c_str(), w, 1024);
    return std::u16string(w, n);
}

// A form file of `size` bytes: a header (magic, `version`, size 96, the name, A4 at 600 dpi in the
// given orientation and colour), then form data.
inline std::string FormBytes(const char* name, WORD version = 1, size_t size = kVfoHeaderBytes + 4,
                             WORD orientation = 1, WORD colour = 2)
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
    bytes += "DATA";
    bytes.resize(size, '\0');
    return bytes;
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

}  // namespace ovltest
