#include "common/system/module_path.h"

namespace {

// The first `keep(own, len)` characters of the module's own path (`len` characters), then `name`,
// into `out`. `keep` answers false when the own path does not fit its rule.
template <typename Keep>
BOOL BuildBesideOwnPath(HMODULE self, LPCWSTR name, LPWSTR out, DWORD cchOut, Keep keep)
{
    if (!out || cchOut == 0) {
        return FALSE;
    }
    out[0] = 0;
    if (!name) {
        return FALSE;
    }
    WCHAR own[MAX_PATH];
    DWORD len = GetModuleFileNameW(self, own, MAX_PATH);
    DWORD kept = 0;
    if (len == 0 || len >= MAX_PATH || !keep(own, len, &kept)) {
        return FALSE;
    }
    DWORD nameLen = static_cast<DWORD>(lstrlenW(name));
    if (kept + nameLen + 1 > cchOut) {
        return FALSE;
    }
    for (DWORD i = 0; i < kept; ++i) {
        out[i] = own[i];
    }
    for (DWORD i = 0; i <= nameLen; ++i) {
        out[kept + i] = name[i];
    }
    return TRUE;
}

}  // namespace

BOOL BuildSiblingPath(HMODULE self, LPCWSTR siblingName, LPWSTR out, DWORD cchOut)
{
    return BuildBesideOwnPath(self, siblingName, out, cchOut, [](const WCHAR*, DWORD len, DWORD* kept) {
        if (len < kModuleFileNameChars) {
            return false;
        }
        *kept = len - kModuleFileNameChars;
        return true;
    });
}

BOOL BuildModuleDirPath(HMODULE self, LPCWSTR fileName, LPWSTR out, DWORD cchOut)
{
    return BuildBesideOwnPath(self, fileName, out, cchOut, [](const WCHAR* own, DWORD len, DWORD* kept) {
        while (len > 0 && own[len - 1] != u'\\' && own[len - 1] != u'/' && own[len - 1] != u':') {
            --len;
        }
        *kept = len;
        return true;
    });
}

BOOL ShowHelpBesideModule(HMODULE self, HWND window, UINT command, ULONG_PTR data)
{
    WCHAR path[MAX_PATH];
    if (!BuildModuleDirPath(self, u"ZUNTAR__.HLP", path, MAX_PATH)) {
        return FALSE;
    }
    return WinHelpW(window, path, command, data);
}
