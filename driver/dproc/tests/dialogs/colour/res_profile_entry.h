// A printer-resident profile entry for the colour profile tests.
#pragma once

#include "common/system/field_text.h"
#include "dproc/store/res_profiles.h"

namespace colourtest {

inline RESPROFILE Entry(const char16_t* download, const char16_t* name, DWORD location)
{
    RESPROFILE e = {};
    SetFieldTextW(e.szDownloadName, sizeof e.szDownloadName, download);
    SetFieldTextW(e.szProfileName, sizeof e.szProfileName, name);
    e.dwSrcType = location;
    return e;
}

}  // namespace colourtest
