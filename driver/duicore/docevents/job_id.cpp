/*
 * Joins a random half and a clock half into one identifier and passes it to the renderer.
 * SendJobId calls MakeJobId, which gives up when either half fails, so an incomplete identifier is
 * not sent. The text goes into one process-wide buffer just before the escape; LastJobId returns
 * that buffer itself, and the next SendJobId overwrites it. NotifyPrintJob reads it there, so
 * SendJobId has to run first.
 */
#include "duicore/docevents/job_id.h"

#include <cstring>

#include "common/system/render_escapes.h"

namespace {

char g_lastJobId[kJobIdBytes] = {};

using PfnSystemTime = void(WINAPI*)(LPSYSTEMTIME);

// Kernel32.dll of the system directory, by its full path.
HMODULE LoadSystemKernel()
{
    WCHAR path[MAX_PATH];
    const UINT n = GetSystemDirectoryW(path, MAX_PATH);
    constexpr WCHAR kName[] = u"\\Kernel32.dll";
    // On success n leaves out the terminator, while the 14 characters of kName include theirs, so
    // n may be at most 246. A buffer that is too small makes n exceed MAX_PATH and fails here too.
    if (n == 0 || n + sizeof kName / sizeof kName[0] > MAX_PATH) {
        return nullptr;
    }
    std::memcpy(path + n, kName, sizeof kName);
    return LoadLibraryW(path);
}

}  // namespace

bool FormatJobIdHost(WCHAR out[kJobIdHostChars + 1])
{
    out[0] = 0;
    GUID random{};
    if (FAILED(CoCreateGuid(&random))) {
        return false;
    }
    // Three bytes make 24 bits, which %06X prints as exactly six digits: 0x01, 0x02, 0x03 give
    // 010203.
    const unsigned value = (static_cast<unsigned>(random.Data4[5]) << 16) |
                           (static_cast<unsigned>(random.Data4[6]) << 8) | random.Data4[7];
    WCHAR text[kJobIdHostChars + 1] = {};
    wsprintfW(text, u"ACDE48%06X", value);
    std::memcpy(out, text, sizeof text);
    return true;
}

bool FormatJobIdTime(WCHAR out[kJobIdTimeChars + 1])
{
    out[0] = 0;
    HMODULE kernel = LoadSystemKernel();
    if (!kernel) {
        return false;
    }
    auto systemTime = reinterpret_cast<PfnSystemTime>(GetProcAddress(kernel, "GetSystemTime"));
    auto localTime = reinterpret_cast<PfnSystemTime>(GetProcAddress(kernel, "GetLocalTime"));
    bool ok = false;
    if (systemTime && localTime) {
        SYSTEMTIME t{};
        systemTime(&t);
        WCHAR text[kJobIdTimeChars + 1] = {};
        // Hexadecimal, not decimal: 31 December, 23:59:58.999 gives 0C1F173B3A03E7.
        wsprintfW(text, u"%02X%02X%02X%02X%02X%04X", t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds);
        std::memcpy(out, text, sizeof text);
        ok = true;
    }
    FreeLibrary(kernel);
    return ok;
}

bool MakeJobId(WCHAR* dst, DWORD count)
{
    if (!dst || count == 0) {
        return false;
    }
    dst[0] = 0;
    WCHAR host[kJobIdHostChars + 1];
    WCHAR time[kJobIdTimeChars + 1];
    if (!FormatJobIdHost(host) || !FormatJobIdTime(time)) {
        return false;
    }
    WCHAR id[kJobIdChars + 1] = {};
    std::memcpy(id, host, kJobIdHostChars * sizeof(WCHAR));
    std::memcpy(id + kJobIdHostChars, time, kJobIdTimeChars * sizeof(WCHAR));
    // A short buffer cuts the identifier and still counts as success: count 11 keeps 10
    // characters.
    const DWORD n = count - 1 < kJobIdChars ? count - 1 : kJobIdChars;
    std::memcpy(dst, id, n * sizeof(WCHAR));
    dst[n] = 0;
    return true;
}

void SendJobId(HANDLE, HDC hdc)
{
    WCHAR id[kJobIdBytes];
    if (!MakeJobId(id, kJobIdBytes)) {
        return;
    }
    char text[kJobIdBytes] = {};
    if (WideCharToMultiByte(CP_ACP, 0, id, -1, text, kJobIdBytes, nullptr, nullptr) == 0) {
        return;
    }
    text[kJobIdBytes - 1] = 0;
    std::memcpy(g_lastJobId, text, kJobIdBytes);
    ExtEscape(hdc, static_cast<int>(ESC_SETJOBID), static_cast<int>(kJobIdBytes), text, 0, nullptr);
}

const char* LastJobId() { return g_lastJobId; }
