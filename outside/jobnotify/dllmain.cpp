// Entry point of ZUNTAR_N.DLL.
#include <string>

#include "jobnotify/exports.h"

namespace {

constexpr size_t kMaxTextBytes = 260;

// The text up to its first control character, at most kMaxTextBytes bytes.
std::string LineText(LPCSTR text)
{
    std::string s;
    for (size_t i = 0; text && i < kMaxTextBytes && static_cast<unsigned char>(text[i]) >= 0x20; ++i) {
        s += text[i];
    }
    return s;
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
    for (size_t i = 0; i < sizeof kLog / sizeof kLog[0]; ++i) {
        path[n + i] = kLog[i];
    }
    HANDLE file =
        CreateFileW(path, FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return FALSE;
    }
    const std::string line = LineText(jobId) + "\t" + LineText(printerName) + "\r\n";
    DWORD written = 0;
    const BOOL ok =
        WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr) && written == line.size();
    CloseHandle(file);
    return ok;
}
