#include "common/system/host_info.h"

namespace {

// 1 when the file name of the current process's executable is `upperName` (upper case), compared
// without regard to case.
BOOL IsHostProgram(LPCWSTR upperName)
{
    WCHAR path[MAX_PATH] = {};
    const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) {
        return FALSE;
    }
    const WCHAR* name = path;
    for (const WCHAR* p = path; *p; ++p) {
        if (*p == u'\\' || *p == u'/' || *p == u':') {
            name = p + 1;
        }
    }
    WCHAR upper[MAX_PATH];
    lstrcpynW(upper, name, MAX_PATH);
    CharUpperW(upper);
    return lstrcmpW(upper, upperName) == 0 ? TRUE : FALSE;
}

}  // namespace

BOOL IsHostExcel() { return IsHostProgram(u"EXCEL.EXE"); }

BOOL IsExplorerHost() { return IsHostProgram(u"EXPLORER.EXE"); }

int GetOSVersionClass()
{
    OSVERSIONINFOW info{};
    info.dwOSVersionInfoSize = sizeof info;
    if (!GetVersionExW(&info) || info.dwPlatformId != VER_PLATFORM_WIN32_NT) {
        return -1;
    }
    if (info.dwMajorVersion == 4) {
        return 0;
    }
    if (info.dwMajorVersion == 5) {
        switch (info.dwMinorVersion) {
        case 0:
            return 1;
        case 1:
            return 2;
        case 2:
            return 3;
        default:
            return 4;
        }
    }
    return info.dwMajorVersion > 5 ? 4 : -1;
}
