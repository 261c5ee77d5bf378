#include "dproc/dialogs/colour/dl_manager.h"

#include <string>
#include <string_view>

#include "dproc/exports.h"
#include "dproc/startup/model_settings.h"

namespace {

constexpr char16_t kDefaultName[] = u"VEPROFDL.EXE";
constexpr char16_t kAppPathsKey[] = u"Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\";
constexpr int kNameChars = 256;

bool IsSeparator(WCHAR c) { return c == u'\\' || c == u'/'; }
bool IsUnsafeChar(WCHAR c) { return c < 0x20 || c == 0x7F || c == u'"'; }

// A bare file name: no folder, no drive, no "..", nothing that would break the quoted command line.
bool IsBareName(std::u16string_view name)
{
    if (name.empty() || name.find(u"..") != std::u16string_view::npos) {
        return false;
    }
    for (WCHAR c : name) {
        if (IsSeparator(c) || c == u':' || IsUnsafeChar(c)) {
            return false;
        }
    }
    return true;
}

// An absolute folder ("X:\..." or "X:/...") without ".." steps, quotes or control characters.
bool IsAbsoluteFolder(std::u16string_view dir)
{
    if (dir.size() < 3 || !((dir[0] >= u'A' && dir[0] <= u'Z') || (dir[0] >= u'a' && dir[0] <= u'z')) ||
        dir[1] != u':' || !IsSeparator(dir[2])) {
        return false;
    }
    size_t start = 0;
    for (size_t i = 0; i <= dir.size(); ++i) {
        if (i == dir.size() || IsSeparator(dir[i])) {
            if (dir.substr(start, i - start) == u"..") {
                return false;
            }
            start = i + 1;
        } else if (IsUnsafeChar(dir[i])) {
            return false;
        }
    }
    return true;
}

// The model's file name, or the built-in one when the model gives none.
std::u16string ProgramName()
{
    WCHAR wide[kNameChars + 1] = {};
    const LPCSTR name = GetDLManagerFileName();
    if (name && name[0]) {
        MultiByteToWideChar(CP_ACP, 0, name, -1, wide, kNameChars);
        wide[kNameChars] = 0;
    }
    return wide[0] ? std::u16string(wide) : std::u16string(kDefaultName);
}

// The value "Path" of the name's App Paths key; empty when the key or a text value is missing.
std::u16string AppPathsFolder(const std::u16string& name)
{
    const std::u16string keyName = std::u16string(kAppPathsKey) + name;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, keyName.c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) {
        return {};
    }
    WCHAR value[kDLManagerPathChars + 1] = {};
    DWORD type = 0;
    DWORD size = kDLManagerPathChars * sizeof(WCHAR);
    const bool read =
        RegQueryValueExW(key, u"Path", nullptr, &type, reinterpret_cast<BYTE*>(value), &size) == ERROR_SUCCESS &&
        type == REG_SZ;
    RegCloseKey(key);
    value[kDLManagerPathChars] = 0;  // a value that fills the buffer has no terminator of its own
    return read ? std::u16string(value) : std::u16string();
}

// A regular file with a program's name: what the system would start.
bool IsStartableFile(const std::u16string& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        return false;
    }
    if (path.size() < 4) {
        return false;
    }
    const std::u16string ext = path.substr(path.size() - 4);
    return lstrcmpiW(ext.c_str(), u".exe") == 0 || lstrcmpiW(ext.c_str(), u".com") == 0;
}

std::u16string DLManagerPath()
{
    WCHAR path[kDLManagerPathChars] = {};
    GetDLManagerPath(path, kDLManagerPathChars);
    return path;
}

}  // namespace

void GetDLManagerPath(LPWSTR out, int chars)
{
    if (!out || chars <= 0) {
        return;
    }
    out[0] = 0;
    const std::u16string name = ProgramName();
    if (!IsBareName(name)) {
        return;
    }
    std::u16string path = AppPathsFolder(name);
    if (!IsAbsoluteFolder(path)) {
        return;  // an empty "Path" too: never the current or root folder
    }
    if (!IsSeparator(path.back())) {
        path += u'\\';
    }
    path += name;
    if (path.size() >= static_cast<size_t>(chars)) {
        return;
    }
    path.copy(out, path.size());
    out[path.size()] = 0;
}

BOOL WINAPI IsInstalledDLManager()
{
    const std::u16string path = DLManagerPath();
    return !path.empty() && IsStartableFile(path) ? 1 : 0;
}

BOOL RunDLManager()
{
    const std::u16string path = DLManagerPath();
    if (path.empty() || !IsStartableFile(path)) {
        return 0;
    }
    // The program by its full path; the command line is only that path, quoted so that blanks do
    // not split it.
    std::u16string commandLine = u"\"" + path + u"\"";
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
        return 0;
    }
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return 1;
}
