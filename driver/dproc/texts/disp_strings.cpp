#include "dproc/texts/disp_strings.h"

#include <cstring>

#include "common/model/vpd_items.h"
#include "common/system/module_path.h"
#include "dproc/exports.h"

BOOL LoadDispStrings(VPDFILE* vf, LPCSTR section, DISPSTRING* table)
{
    return ForEachChainItem(vf, section,
                            [&](const VPDITEM& item, LPCSTR name) {
                                if (!table || name[0] == '\0') {
                                    return;
                                }
                                for (DISPSTRING* row = table; !IsDispTableEnd(*row) && row->szKey[0] != '\0'; ++row) {
                                    if (SameKeyNoCase(row->szKey, name)) {
                                        ReadWideTextKeep(vf, item.dwWideValue, row->szText, kDispTextChars);
                                        return;
                                    }
                                }
                            })
               ? TRUE
               : FALSE;
}

void ClearDispTexts(DISPSTRING* table)
{
    for (DISPSTRING* row = table; row && !IsDispTableEnd(*row); ++row) {
        std::memset(row->szText, 0, sizeof row->szText);
    }
}

BOOL WINAPI SetDispStringSingle(HMODULE module, LPCSTR section, LPCSTR key, LPWSTR dest)
{
    if (!section || !key || !dest) {
        return FALSE;
    }
    WCHAR path[MAX_PATH];
    if (!BuildModuleDirPath(module, u"ZUNTAR_D.VPD", path, MAX_PATH)) {
        return FALSE;
    }
    VPDFILE* vf = Vpd_Open(path);
    if (!vf) {
        return FALSE;
    }
    BOOL found = FALSE;
    ForEachChainItem(vf, section, [&](const VPDITEM& item, LPCSTR name) {
        if (!found && name[0] != '\0' && SameKeyNoCase(name, key)) {
            found = TRUE;
            WCHAR text[kDispSingleChars] = {};
            if (ReadWideTextKeep(vf, item.dwWideValue, text, kDispSingleChars)) {
                lstrcpynW(dest, text, kDispSingleChars);
            }
        }
    });
    Vpd_Close(vf);
    return found;
}
