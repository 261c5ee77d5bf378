#include "common/model/disp_strings.h"

#include <cstring>

#include "common/model/vpd_items.h"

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
