#include "dproc/texts/vpd_items.h"

#include <cstring>

BOOL ReadWideTextKeep(VPDFILE* vf, DWORD offset, LPWSTR dst, DWORD cchDst)
{
    if (!dst || cchDst == 0 || offset == 0) {
        return FALSE;
    }
    WCHAR work[kVpdMaxText + 1] = {};
    ReadWideTextCut(vf, offset, work, kVpdMaxText + 1);
    if (work[0] == 0) {
        return FALSE;
    }
    CopyWideCut(dst, cchDst, work);
    return TRUE;
}

bool SameKeyExact(LPCSTR a, LPCSTR b)
{
    return std::strcmp(a ? a : "", b ? b : "") == 0;
}

void CopyWideCut(LPWSTR dst, DWORD cchDst, LPCWSTR src)
{
    if (!dst || cchDst == 0) {
        return;
    }
    DWORD n = 0;
    while (src && n + 1 < cchDst && src[n] != 0) {
        dst[n] = src[n];
        ++n;
    }
    std::memset(dst + n, 0, (cchDst - n) * sizeof(WCHAR));
}
