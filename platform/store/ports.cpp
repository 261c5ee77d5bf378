// Ports and their monitors: local ports write to a file, Standard TCP/IP ports have a device
// address, which the monitor keeps in the registry and answers through XcvDataW, and LPR ports
// name a server, which their monitor keeps in the registry.
//
// XcvDataW is also an export of the system library "winspool.drv".
#include <algorithm>

#include "store/spooler_core.h"

namespace zstore {
namespace {

constexpr size_t kMaxAddress = 255;
constexpr DWORD kRawPort = 9100;
constexpr DWORD kRawProtocol = 1;

bool Is(const std::u16string& a, const char16_t* b) { return Fold(a) == Fold(b); }

// The key where `monitor` keeps the values of `port`: "...\Monitors\<monitor>\Ports\<port>".
std::vector<std::u16string> MonitorPortKey(const char16_t* monitor, const std::u16string& port)
{
    auto path = SplitKeyPath(kMonitorsKeyPath);
    path.push_back(monitor);
    path.push_back(u"Ports");
    path.push_back(port);
    return path;
}

void SetText(int64_t key, const char16_t* name, const std::u16string& text)
{
    SetValue(key, name, REG_SZ, text.c_str(), (text.size() + 1) * sizeof(WCHAR));
}

void SetDword(int64_t key, const char16_t* name, DWORD v) { SetValue(key, name, REG_DWORD, &v, sizeof v); }

bool IsValidAddress(const std::u16string& a)
{
    if (a.empty() || a.size() > kMaxAddress) {
        return false;
    }
    for (char16_t c : a) {
        bool ok = (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'.' ||
                  c == u'-' || c == u':' || c == u'_' || c == u'[' || c == u']';
        if (!ok) {
            return false;
        }
    }
    return true;
}

// An address the TCP/IP monitor keeps as "IPAddress": IPv4 digits and dots, or IPv6 (a ':').
bool IsNumericAddress(const std::u16string& a)
{
    if (a.find(u':') != std::u16string::npos) {
        return true;
    }
    for (char16_t c : a) {
        if (!(c >= u'0' && c <= u'9') && c != u'.') {
            return false;
        }
    }
    return true;
}

// A port name the registry can hold as one key name.
bool IsKeyName(const std::u16string& name)
{
    return name.find(u'\\') == std::u16string::npos && name.size() <= ZREG_MAX_KEY_NAME;
}

// Whether a local port's name is relative: no drive ("C:") and no leading separator.
bool IsRelativeName(const std::u16string& name)
{
    return !name.empty() && name[0] != u'\\' && name[0] != u'/' && !(name.size() >= 2 && name[1] == u':');
}

}  // namespace

std::u16string StoredPortName(const std::u16string& name)
{
    const std::string state = StateFolder();
    if (state.empty() || IsRelativeName(name)) {
        return name;
    }
    const auto posix = zplat::ToPosix(name);
    const std::string prefix = state + (state.back() == '/' ? "" : "/");
    if (!posix || posix->size() <= prefix.size() || posix->compare(0, prefix.size(), prefix) != 0) {
        return name;
    }
    std::u16string inside = zplat::Utf8ToUtf16(posix->substr(prefix.size()));
    std::replace(inside.begin(), inside.end(), u'/', u'\\');
    return inside;
}

std::string PortFilePath(const std::u16string& name)
{
    if (!IsRelativeName(name)) {
        return PosixPath(name);
    }
    // Inside the state folder, and only there: no empty, "." or ".." part.
    std::string path = StateFolder();
    const std::string relative = zplat::Utf16ToUtf8(name);
    for (size_t at = 0; at <= relative.size();) {
        const size_t end = std::min(relative.find_first_of("\\/", at), relative.size());
        const std::string part = relative.substr(at, end - at);
        if (part.empty() || part == "." || part == "..") {
            Fail(ERROR_INVALID_NAME);
        }
        path += "/" + part;
        at = end + 1;
    }
    return path;
}

std::optional<PortRow> FindPort(const std::u16string& name)
{
    Stmt s("SELECT name, monitor, address FROM ports WHERE fold = ?");
    s.Bind(1, Fold(StoredPortName(name)));
    return s.Row() ? std::optional<PortRow>(PortRow{s.Text(0), s.Text(1), s.Text(2)}) : std::nullopt;
}

void InsertPort(const std::u16string& given, const std::u16string& monitor, const std::u16string& address)
{
    const std::u16string name = Is(monitor, ZPLAT_MONITOR_LOCAL) ? StoredPortName(given) : given;
    if (name.empty() || name.size() > 1024 || !IsValidUtf16(name)) {
        Fail(ERROR_INVALID_PARAMETER);
    }
    if (FindPort(name)) {
        Fail(ERROR_ALREADY_EXISTS);
    }
    std::u16string canonical;
    if (Is(monitor, ZPLAT_MONITOR_LOCAL)) {
        canonical = ZPLAT_MONITOR_LOCAL;
        PortFilePath(name);  // the name is the file a job goes to
        if (!address.empty()) {
            Fail(ERROR_INVALID_PARAMETER);
        }
    } else if (Is(monitor, ZPLAT_MONITOR_TCPIP)) {
        canonical = ZPLAT_MONITOR_TCPIP;
        if (!IsValidAddress(address) || !IsKeyName(name)) {
            Fail(ERROR_INVALID_PARAMETER);
        }
        const bool numeric = IsNumericAddress(address);
        int64_t key = CreateKey(kMachineRoot, MonitorPortKey(ZPLAT_MONITOR_TCPIP, name));
        SetText(key, u"IPAddress", numeric ? address : u"");
        SetText(key, u"HostName", numeric ? u"" : address);
        SetDword(key, u"PortNumber", kRawPort);
        SetDword(key, u"Protocol", kRawProtocol);
    } else if (Is(monitor, ZPLAT_MONITOR_LPR)) {
        canonical = ZPLAT_MONITOR_LPR;
        if (!IsValidAddress(address) || !IsKeyName(name)) {
            Fail(ERROR_INVALID_PARAMETER);
        }
        const size_t colon = name.find(u':');
        int64_t key = CreateKey(kMachineRoot, MonitorPortKey(ZPLAT_MONITOR_LPR, name));
        SetText(key, u"Server Name", address);
        SetText(key, u"Printer Name", colon == std::u16string::npos ? std::u16string() : name.substr(colon + 1));
    } else {
        Fail(ERROR_INVALID_PARAMETER);
    }
    Stmt s("INSERT INTO ports(fold, name, monitor, address) VALUES(?, ?, ?, ?)");
    s.Bind(1, Fold(name)).Bind(2, name).Bind(3, canonical).Bind(4, address).Run();
}

}  // namespace zstore

using namespace zstore;

BOOL XcvDataW(HANDLE hXcv, LPCWSTR pszDataName, PBYTE, DWORD, PBYTE pOutputData, DWORD cbOutputData,
              PDWORD pcbOutputNeeded, PDWORD pdwStatus)
{
    if (!pcbOutputNeeded || !pdwStatus || !pszDataName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::optional<PortRow> port;
    bool isPort = false;
    DWORD err = Run(false, [&] {
        PrinterHandle& h = HandleOf(hXcv);
        if (h.kind != HandleKind::XcvPort && h.kind != HandleKind::XcvMonitor) {
            Fail(ERROR_INVALID_HANDLE);
        }
        isPort = h.kind == HandleKind::XcvPort;
        if (isPort) {
            port = FindPort(h.target);
        }
    });
    if (err != ERROR_SUCCESS) {
        SetLastError(err);
        return FALSE;
    }
    *pcbOutputNeeded = 0;
    std::u16string command = WideArg(pszDataName, 256);
    if (!isPort || command != u"IPAddress") {
        *pdwStatus = ERROR_INVALID_PARAMETER;
        return TRUE;
    }
    if (!port) {
        *pdwStatus = ERROR_UNKNOWN_PORT;
        return TRUE;
    }
    if (!Is(port->monitor, ZPLAT_MONITOR_TCPIP)) {
        *pdwStatus = ERROR_INVALID_PARAMETER;
        return TRUE;
    }
    DWORD need = static_cast<DWORD>((port->address.size() + 1) * sizeof(WCHAR));
    *pcbOutputNeeded = need;
    if (!pOutputData || cbOutputData < need) {
        *pdwStatus = ERROR_INSUFFICIENT_BUFFER;
        return TRUE;
    }
    std::memcpy(pOutputData, port->address.c_str(), need);
    *pdwStatus = ERROR_SUCCESS;
    return TRUE;
}

BOOL ZPlat_AddPort(LPCWSTR portName, LPCWSTR monitor, LPCWSTR address)
{
    DWORD err = Run(true, [&] {
        if (!EffectiveUser().admin) {
            Fail(ERROR_ACCESS_DENIED);
        }
        InsertPort(WideArg(portName), WideArg(monitor, 256), WideArg(address, 1024));
    });
    SetLastError(err);
    return err == ERROR_SUCCESS;
}

BOOL ZPlat_DeletePort(LPCWSTR portName)
{
    DWORD err = Run(true, [&] {
        if (!EffectiveUser().admin) {
            Fail(ERROR_ACCESS_DENIED);
        }
        auto port = FindPort(WideArg(portName));
        if (!port) {
            Fail(ERROR_UNKNOWN_PORT);
        }
        Stmt use("SELECT 1 FROM printers WHERE port = ? LIMIT 1");
        use.Bind(1, port->name);
        if (use.Row()) {
            Fail(ERROR_BUSY);
        }
        for (const char16_t* monitor : {ZPLAT_MONITOR_TCPIP, ZPLAT_MONITOR_LPR}) {
            if (Is(port->monitor, monitor)) {
                if (auto key = FindKey(kMachineRoot, MonitorPortKey(monitor, port->name))) {
                    DeleteKeyTree(*key);
                }
            }
        }
        Stmt d("DELETE FROM ports WHERE fold = ?");
        d.Bind(1, Fold(port->name)).Run();
    });
    SetLastError(err);
    return err == ERROR_SUCCESS;
}

BOOL ZPlat_GetPort(LPCWSTR portName, LPWSTR monitor, DWORD cchMonitor, LPWSTR address, DWORD cchAddress)
{
    std::optional<PortRow> port;
    DWORD err = Run(false, [&] { port = FindPort(WideArg(portName)); });
    if (err == ERROR_SUCCESS && !port) {
        err = ERROR_UNKNOWN_PORT;
    }
    if (err != ERROR_SUCCESS) {
        SetLastError(err);
        return FALSE;
    }
    if ((monitor && cchMonitor <= port->monitor.size()) || (address && cchAddress <= port->address.size())) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    if (monitor) {
        std::memcpy(monitor, port->monitor.c_str(), (port->monitor.size() + 1) * sizeof(WCHAR));
    }
    if (address) {
        std::memcpy(address, port->address.c_str(), (port->address.size() + 1) * sizeof(WCHAR));
    }
    return TRUE;
}

namespace {

// The spooler library: what callers bind by name from WINSPOOL.DRV of the system directory.
[[maybe_unused]] const bool g_winspool = [] {
    zplat::RegisterSystemModule(u"winspool.drv", {{"XcvDataW", reinterpret_cast<FARPROC>(&XcvDataW)}});
    return true;
}();

}  // namespace
