/*
 * Answers the three set reads alike, with no entries and a null buffer.
 */
#include "dproc/dialogs/watermark/watermark_sets.h"

namespace {

template <class T>
DWORD NoneInto(T** out)
{
    // Clearing the pointer leaves the caller no stale buffer to free.
    if (out) {
        *out = nullptr;
    }
    return 0;
}

}  // namespace

DWORD GetPublicWMarkList(HANDLE, WMINFO** out) { return NoneInto(out); }

DWORD GetPrivateWMarkList(LPCWSTR, LPCWSTR, LPCWSTR, WMINFO** out) { return NoneInto(out); }

DWORD GetWMarkOrder(LPCWSTR, LPCWSTR, LPCWSTR, DWORD, const WMINFO*, DWORD, const WMINFO*, WMORDER** out)
{
    return NoneInto(out);
}
