#include "common/system/port_address.h"

#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "common/sheet/sheet_instance.h"
#include "common/system/field_text.h"
#include "common/system/heap_block.h"
#include "common/system/printer_info.h"
#include "common/system/scoped_handle.h"

namespace {

using XcvDataFn = BOOL (*)(HANDLE, LPCWSTR, PBYTE, DWORD, PBYTE, DWORD, PDWORD, PDWORD);

constexpr WCHAR kMonitorsKey[] = u"System\\CurrentControlSet\\Control\\Print\\Monitors";
constexpr WCHAR kSpoolerFile[] = u"\\WINSPOOL.DRV";
constexpr size_t kMaxMonitorPath = 1023;  // characters of a monitor key path
constexpr DWORD kMaxValueBytes = 512;     // bytes of a monitor's address value
constexpr DWORD kDevAddressChars = 63;    // a printer name for the port lookup: at most 62 characters

// The port monitors' keys, tried in this order, and the value that holds the port's address there
// (and the value that holds it instead when the first is empty).
struct PortMonitorAddrKey {
    LPCWSTR monitorKey;
    LPCWSTR value;
    LPCWSTR otherValue;
};
const PortMonitorAddrKey kPortMonitorAddrKeys[] = {
    {u"Standard TCP/IP Port\\Ports\\", u"IPAddress", u"HostName"},
    {u"TRV Port\\Ports\\", u"IPAddress", nullptr},
    {u"Halden Port\\Ports\\", u"IPAddress", nullptr},
    {u"LPR Port\\Ports\\", u"Server Name", nullptr},
    {u"Halden Port+\\Ports\\", u"IPAddress", nullptr},
    {u"Digital Network Port\\Ports\\", u"TCP/IP Address", nullptr},
    {u"HP Standard TCP/IP Port\\Ports\\", u"IPAddress", nullptr},
};

// The result convention for a found wide address (see port_address.h).
BOOL HandOut(LPCWSTR address, LPSTR out, DWORD cbOut, LPDWORD needed)
{
    if (!address || !address[0]) {
        return FALSE;
    }
    const int n = WideCharToMultiByte(CP_ACP, 0, address, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 0) {
        return FALSE;
    }
    if (!out || cbOut < static_cast<DWORD>(n)) {
        if (needed) {
            *needed = static_cast<DWORD>(n);
        }
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return TRUE;
    }
    const int written = WideCharToMultiByte(CP_ACP, 0, address, -1, out, n, nullptr, nullptr);
    if (written <= 0) {
        return FALSE;
    }
    if (needed) {
        *needed = static_cast<DWORD>(written);
    }
    return TRUE;
}

// A REG_SZ value of at most kMaxValueBytes, terminated, into `text` (kMaxValueBytes / 2 + 1
// characters).
bool ReadAddressValue(HKEY key, LPCWSTR name, WCHAR* text)
{
    DWORD type = 0;
    DWORD size = kMaxValueBytes;
    std::memset(text, 0, kMaxValueBytes + sizeof(WCHAR));
    return RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(text), &size) == ERROR_SUCCESS &&
           (type == REG_SZ || type == REG_EXPAND_SZ);
}

HMODULE LoadSpoolerLibrary()
{
    WCHAR path[MAX_PATH];
    const UINT n = GetSystemDirectoryW(path, MAX_PATH);
    if (n == 0 || n + sizeof(kSpoolerFile) / sizeof(WCHAR) > MAX_PATH) {
        return nullptr;
    }
    lstrcpyW(path + n, kSpoolerFile);
    return LoadLibraryW(path);
}

bool IsNt5OrLater()
{
    OSVERSIONINFOW v{};
    v.dwOSVersionInfoSize = sizeof v;
    return GetVersionExW(&v) && v.dwPlatformId == VER_PLATFORM_WIN32_NT && v.dwMajorVersion >= 5;
}

// The answers of GetPrinterPortAddress kept by the PrinterAddressScopes of the thread that opened
// the outermost one; the lookups of other threads meanwhile go their own way. Plain globals, not
// thread_local ones: a module's thread-local storage outlives its unloading in the threads that
// used it.
struct PrinterAddressAnswer {
    std::u16string printer;
    bool found = false;
    std::string address;  // without its terminator
};
std::atomic<std::thread::id> g_addressOwner;
int g_addressScopes = 0;                                        // of the owner
std::vector<PrinterAddressAnswer>* g_addressAnswers = nullptr;  // the owner's, made by its first scope

// Room for an address kept: kMaxValueBytes of UTF-16 text in any ANSI code page.
constexpr DWORD kKeptAddressBytes = kMaxValueBytes * 2 + 1;

BOOL LookUpPrinterPortAddress(LPCWSTR printerName, LPSTR out, DWORD cbOut, LPDWORD needed)
{
    std::u16string name = printerName;
    ScopedPrinter printer;
    if (!OpenPrinterW(name.data(), printer.put(), nullptr)) {
        return FALSE;
    }
    DWORD size = 0;
    if (GetPrinterW(printer.get(), 2, nullptr, 0, &size) || GetLastError() != ERROR_INSUFFICIENT_BUFFER || size == 0) {
        return FALSE;
    }
    GlobalBlock<BYTE> info;
    if (!info.Allocate(size) || !GetPrinterW(printer.get(), 2, info.Get(), size, &size)) {
        return FALSE;
    }
    const LPCWSTR port = reinterpret_cast<const PRINTER_INFO_2W*>(info.Get())->pPortName;
    return port ? GetPortAddress(port, out, cbOut, needed) : FALSE;
}

// A kept answer given as the lookup gives it (the result convention of port_address.h).
BOOL HandOutKept(const PrinterAddressAnswer& a, LPSTR out, DWORD cbOut, LPDWORD needed)
{
    if (!a.found) {
        return FALSE;
    }
    const DWORD n = static_cast<DWORD>(a.address.size() + 1);
    if (needed) {
        *needed = n;
    }
    if (!out || cbOut < n) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return TRUE;
    }
    std::memcpy(out, a.address.c_str(), n);
    return TRUE;
}

}  // namespace

PrinterAddressScope::PrinterAddressScope()
{
    const std::thread::id self = std::this_thread::get_id();
    std::thread::id none;
    if (g_addressOwner.compare_exchange_strong(none, self) || none == self) {
        if (g_addressScopes++ == 0) {
            g_addressAnswers = new std::vector<PrinterAddressAnswer>;
        }
        active_ = true;
    }
}

PrinterAddressScope::~PrinterAddressScope()
{
    if (active_ && --g_addressScopes == 0) {
        delete g_addressAnswers;
        g_addressAnswers = nullptr;
        g_addressOwner.store(std::thread::id());
    }
}

BOOL GetPortAddressByXcv(LPCWSTR xcvName, LPSTR out, DWORD cbOut, LPDWORD needed)
{
    if (!xcvName) {
        return FALSE;
    }
    std::u16string name = xcvName;
    PRINTER_DEFAULTSW admin{nullptr, nullptr, SERVER_ACCESS_ADMINISTER};
    ScopedPrinter xcv;
    if (!OpenPrinterW(name.data(), xcv.put(), &admin)) {
        return FALSE;
    }
    ScopedLibrary lib(LoadSpoolerLibrary());
    auto xcvData = lib.get() ? reinterpret_cast<XcvDataFn>(GetProcAddress(lib.get(), "XcvDataW")) : nullptr;
    if (!xcvData) {
        return FALSE;
    }
    DWORD size = 0;
    DWORD status = 0;
    xcvData(xcv.get(), u"IPAddress", nullptr, 0, nullptr, 0, &size, &status);
    if (size == 0 || size > 0xFFFFFFFFu - sizeof(WCHAR)) {
        return FALSE;
    }
    // One character more than the monitor asks for, so that the text is terminated whatever it sent.
    GlobalBlock<BYTE> data;
    if (!data.Allocate(size + sizeof(WCHAR))) {
        return FALSE;
    }
    if (!xcvData(xcv.get(), u"IPAddress", nullptr, 0, data.Get(), size, &size, &status) || status != ERROR_SUCCESS) {
        return FALSE;
    }
    std::u16string address(reinterpret_cast<const WCHAR*>(data.Get()));
    return HandOut(address.c_str(), out, cbOut, needed);
}

BOOL GetPortAddressFromRegistry(LPCWSTR portName, LPSTR out, DWORD cbOut, LPDWORD needed)
{
    if (!portName) {
        return FALSE;
    }
    for (const PortMonitorAddrKey& row : kPortMonitorAddrKeys) {
        std::u16string path = std::u16string(kMonitorsKey) + u"\\" + row.monitorKey + portName;
        if (path.size() > kMaxMonitorPath) {
            path.resize(kMaxMonitorPath);
        }
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) {
            continue;
        }
        WCHAR text[kMaxValueBytes / sizeof(WCHAR) + 1];
        bool found = ReadAddressValue(key, row.value, text) && text[0];
        if (!found && row.otherValue) {
            found = ReadAddressValue(key, row.otherValue, text) && text[0];
        }
        RegCloseKey(key);
        if (found && HandOut(text, out, cbOut, needed)) {
            return TRUE;
        }
    }
    return FALSE;
}

BOOL GetPortAddress(LPCWSTR portName, LPSTR out, DWORD cbOut, LPDWORD needed)
{
    if (!portName) {
        return FALSE;
    }
    if (!IsNt5OrLater()) {
        return GetPortAddressFromRegistry(portName, out, cbOut, needed);
    }
    constexpr WCHAR kXcvPrefix[] = u",XcvPort ";
    const size_t chars = sizeof(kXcvPrefix) / sizeof(WCHAR) - 1 + static_cast<size_t>(lstrlenW(portName)) + 1;
    GlobalBlock<WCHAR> xcvName;
    if (!xcvName.Allocate(chars)) {
        return FALSE;
    }
    lstrcpyW(xcvName.Get(), kXcvPrefix);
    lstrcatW(xcvName.Get(), portName);
    return GetPortAddressByXcv(xcvName.Get(), out, cbOut, needed) ||
           GetPortAddressFromRegistry(portName, out, cbOut, needed);
}

BOOL GetPrinterPortAddress(LPCWSTR printerName, LPSTR out, DWORD cbOut, LPDWORD needed)
{
    if (!printerName) {
        return FALSE;
    }
    if (g_addressOwner.load() != std::this_thread::get_id()) {
        return LookUpPrinterPortAddress(printerName, out, cbOut, needed);
    }
    std::vector<PrinterAddressAnswer>& kept = *g_addressAnswers;
    for (const PrinterAddressAnswer& a : kept) {
        if (a.printer == printerName) {
            return HandOutKept(a, out, cbOut, needed);
        }
    }
    const auto text = std::make_unique<char[]>(kKeptAddressBytes);
    DWORD got = 0;
    PrinterAddressAnswer a{printerName, false, {}};
    a.found = LookUpPrinterPortAddress(printerName, text.get(), kKeptAddressBytes, &got) != FALSE;
    if (a.found && (got == 0 || got > kKeptAddressBytes)) {
        // Larger than any address kept: asked again for the caller's buffer, and not kept.
        return LookUpPrinterPortAddress(printerName, out, cbOut, needed);
    }
    if (a.found) {
        a.address.assign(text.get(), got - 1);
    }
    kept.push_back(std::move(a));
    return HandOutKept(kept.back(), out, cbOut, needed);
}

BOOL GetDevAddressForPrinter(HANDLE printer, const DEVOPTION* devOption, LPSTR out, DWORD cbOut)
{
    if (!devOption || !out || cbOut == 0) {
        return FALSE;
    }
    if (devOption->CustomAcquisition == 0) {
        WCHAR name[kDevAddressChars];
        DWORD needed = 0;
        if (GetPrinterNameByHandle(printer, name, kDevAddressChars) &&
            GetPrinterPortAddress(name, out, cbOut, &needed) && needed <= cbOut && out[0]) {
            return TRUE;
        }
        std::memset(out, 0, cbOut);
        return FALSE;
    }
    if (devOption->CustomAcquisition == 2) {
        WCHAR address[sizeof(devOption->IPAddress) / sizeof(WCHAR)];
        const size_t len = GetFieldTextW(devOption->IPAddress, sizeof(devOption->IPAddress), address,
                                         sizeof(devOption->IPAddress) / sizeof(WCHAR));
        std::string ansi;
        const int n = len ? WideCharToMultiByte(CP_ACP, 0, address, -1, nullptr, 0, nullptr, nullptr) : 0;
        if (n > 0) {
            ansi.resize(static_cast<size_t>(n));
            WideCharToMultiByte(CP_ACP, 0, address, -1, ansi.data(), n, nullptr, nullptr);
        }
        SetFieldTextA(out, cbOut, ansi.c_str());
        return out[0] != 0;
    }
    return out[0] != 0;
}

BOOL IsValidDeviceAddress(LPCSTR address)
{
    if (!address) {
        return FALSE;
    }
    const size_t len = TextLengthA(address, kSheetDevAddressChars);
    if (len == 0 || len >= static_cast<size_t>(kSheetDevAddressChars)) {
        return FALSE;
    }
    size_t begin = 0;
    size_t end = len;
    const bool bracketed = address[0] == '[';
    if (bracketed) {
        if (len < 3 || address[len - 1] != ']') {
            return FALSE;
        }
        begin = 1;
        end = len - 1;
    }
    bool colon = false;
    bool nameOnly = false;
    for (size_t i = begin; i < end; ++i) {
        const char c = address[i];
        const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (c == ':') {
            colon = true;
        } else if (c == '-') {
            nameOnly = true;
        } else if (!hex && !letter && c != '.') {
            return FALSE;
        } else if (letter && !hex) {
            nameOnly = true;
        }
    }
    if (colon && nameOnly) {
        return FALSE;  // a ":" only in an IPv6 literal (no port, no letters beyond a-f)
    }
    if (bracketed && !colon) {
        return FALSE;
    }
    return address[begin] != '.' && address[begin] != '-' && address[end - 1] != '-';
}
