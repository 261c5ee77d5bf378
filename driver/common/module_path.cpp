/*
 * Builds the path of a file beside a module: drops the last kModuleFileNameChars characters of the
 * module's own path and appends the given name.
 */
#include "module_path.h"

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
    // The 1 is for the terminator, which the second loop copies with the name.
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
