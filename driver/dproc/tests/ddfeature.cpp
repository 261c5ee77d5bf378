// A stand-in device-dependent library for the device-dependent rows of the feature table: it
// lists options and reports fields for a few feature keys and answers null for any other key.
// Built also without its field export (DDFEATURE_LIST_ONLY) for the test of a missing export.
#include "ddproc/exports.h"
#include "dproc/constraints/feature_table.h"
#include "winplat/windows.h"

namespace {

bool Is(LPCWSTR key, const char16_t* want)
{
    int i = 0;
    for (; key[i] && want[i]; ++i) {
        if (key[i] != want[i]) {
            return false;
        }
    }
    return key[i] == want[i];
}

OPTIONROW Option(const char* key, LONG id)
{
    OPTIONROW r = {};
    r.hd.cbRow = sizeof(OPTIONROW);
    for (int i = 0; key[i] && i < 31; ++i) {
        r.hd.szKey[i] = key[i];
    }
    r.hd.nId = id;
    return r;
}

OPTIONROW g_foldList[] = {Option("FoldOff", 0), Option("FoldHalf", 5), Option("FoldTri", 9), Option("", 0)};

}  // namespace

// "DevSaddleFold" has three options; every other key none.
DLLEXPORT OPTIONHEAD* WINAPI DDProc_FeatureNameItemTable(LPCWSTR feature)
{
    return feature && Is(feature, u"DevSaddleFold") ? &g_foldList[0].hd : nullptr;
}

#ifndef DDFEATURE_LIST_ONLY
// "DevSaddleFold": byte 1466 of the settings (width 4) when settings are given; "DevTrayGuide": the
// last device-option value index of the block (width 8) when a block is given; else null.
DLLEXPORT void* WINAPI DDProc_FeatureNameValuePtr(LPCWSTR feature, OEMDEV* settings, DEVOPTION* devOption, LONG* width)
{
    if (!feature || !width) {
        return nullptr;
    }
    if (Is(feature, u"DevSaddleFold") && settings) {
        *width = 4;
        return reinterpret_cast<BYTE*>(settings) + 1466;
    }
    if (Is(feature, u"DevTrayGuide") && devOption) {
        *width = 8;
        return &devOption->OptionValue[kDevOptionValues - 1];
    }
    return nullptr;
}
#endif
