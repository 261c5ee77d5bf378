#include "common/model/vpd_items.h"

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
