// Activation contexts. The platform has one context for the whole process, so activating a
// module's context changes nothing: both calls succeed and do nothing.
#pragma once

#include "winplat/types.h"

inline BOOL ActivateActCtx(HANDLE, ULONG_PTR* lpCookie)
{
    if (lpCookie) {
        *lpCookie = 0;
    }
    return TRUE;
}
inline BOOL DeactivateActCtx(DWORD, ULONG_PTR) { return TRUE; }
