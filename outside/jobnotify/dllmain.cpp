// Entry point of ZUNTAR_N.DLL.
#include <algorithm>
#include <string>

#include "jobnotify/exports.h"

namespace {

constexpr size_t kMaxTextBytes = 260;
// The log keeps its newest lines within this many bytes: past it, the lines of its last half (and
// the new one) take the place of the whole file.
constexpr LONGLONG kMaxLogBytes = 64 * 1024;

// The text up to its first control character, at most kMaxTextBytes bytes.
std::string LineText(LPCSTR text)
{
    std::string s;
    for (size_t i = 0; text && i < kMaxTextBytes && static_cast<unsigned char>(text[i]) >= 0x20; ++i) {
        s += text[i];
    }
    return s;
}

bool WriteAll(HANDLE file, const std::string& bytes)
{
    DWORD written = 0;
    return WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
           written == bytes.size();
}

// The whole lines of the last `keep` bytes of an open file.
std::string LastLines(HANDLE file, LONGLONG size, LONGLONG keep)
{
    LARGE_INTEGER at;
    at.QuadPart = size - keep;
    std::string tail(static_cast<size_t>(keep), '\0');
    DWORD got = 0;
    if (!SetFilePointerEx(file, at, nullptr, FILE_BEGIN) ||
        !ReadFile(file, tail.data(), static_cast<DWORD>(tail.size()), &got, nullptr)) {
        return {};
    }
    tail.resize(got);
    const size_t firstEnd = tail.find('\n');
    return firstEnd == std::string::npos ? std::string() : tail.substr(firstEnd + 1);
}

// Writes the log anew from `text`: a new file beside it, then moved over it.
bool ReplaceLog(const std::u16string& log, const std::string& text)
{
    std::u16string temp = log + u".";
    for (char c : std::to_string(GetCurrentProcessId())) {
        temp += static_cast<char16_t>(c);
    }
    HANDLE file = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    const bool ok = WriteAll(file, text) && FlushFileBuffers(file);
    CloseHandle(file);
    if (!ok || !MoveFileExW(temp.c_str(), log.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        DeleteFileW(temp.c_str());
        return false;
    }
    return true;
}

}  // namespace

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }

BOOL WINAPI QdcSetNotifyPrint(LPCSTR jobId, LPCSTR printerName)
{
    WCHAR path[MAX_PATH];
    const DWORD n = GetTempPathW(MAX_PATH, path);
    constexpr WCHAR kLog[] = u"ZUNTAR_N.LOG";
    if (n == 0 || n + sizeof kLog / sizeof kLog[0] > MAX_PATH) {
        return FALSE;
    }
    const std::u16string log = std::u16string(path, n) + kLog;
    HANDLE file = CreateFileW(log.c_str(), GENERIC_READ | FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return FALSE;
    }
    const std::string line = LineText(jobId) + "\t" + LineText(printerName) + "\r\n";
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file, &size)) {
        CloseHandle(file);
        return FALSE;
    }
    if (size.QuadPart + static_cast<LONGLONG>(line.size()) <= kMaxLogBytes) {
        const bool ok = WriteAll(file, line);
        CloseHandle(file);
        return ok;
    }
    const std::string kept = LastLines(file, size.QuadPart, std::min(size.QuadPart, kMaxLogBytes / 2));
    CloseHandle(file);
    return ReplaceLog(log, kept + line);
}
