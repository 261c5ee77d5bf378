#include "common/system/module_path.h"

BOOL BuildSiblingPath(HMODULE self, LPCWSTR siblingName, LPWSTR out, DWORD cchOut)
{
    if (!out || cchOut == 0) {
        return FALSE;
    }
    out[0] = 0;
    if (!siblingName) {
        return FALSE;
    }
    WCHAR own[MAX_PATH];
    DWORD len = GetModuleFileNameW(self, own, MAX_PATH);
    if (len == 0 || len >= MAX_PATH || len < kModuleFileNameChars) {
        return FALSE;
    }
    DWORD keep = len - kModuleFileNameChars;
    DWORD nameLen = static_cast<DWORD>(lstrlenW(siblingName));
    if (keep + nameLen + 1 > cchOut) {
        return FALSE;
    }
    for (DWORD i = 0; i < keep; ++i) {
        out[i] = own[i];
    }
    for (DWORD i = 0; i <= nameLen; ++i) {
        out[keep + i] = siblingName[i];
    }
    return TRUE;
}

BOOL BuildModuleDirPath(HMODULE self, LPCWSTR fileName, LPWSTR out, DWORD cchOut)
{
    if (!out || cchOut == 0) {
        return FALSE;
    }
    out[0] = 0;
    if (!fileName) {
        return FALSE;
    }
    WCHAR own[MAX_PATH];
    DWORD len = GetModuleFileNameW(self, own, MAX_PATH);
    if (len == 0 || len >= MAX_PATH) {
        return FALSE;
    }
    DWORD keep = len;
    while (keep > 0 && own[keep - 1] != u'\\' && own[keep - 1] != u'/' && own[keep - 1] != u':') {
        --keep;
    }
    DWORD nameLen = static_cast<DWORD>(lstrlenW(fileName));
    if (keep + nameLen + 1 > cchOut) {
        return FALSE;
    }
    for (DWORD i = 0; i < keep; ++i) {
        out[i] = own[i];
    }
    for (DWORD i = 0; i <= nameLen; ++i) {
        out[keep + i] = fileName[i];
    }
    return TRUE;
}
