#include "common/model/disp_strings.h"

#include <algorithm>
#include <cstring>
#include <iterator>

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
    // A text that is all zeros already is left unwritten: the tables are the module's data, whose
    // pages are copied only when written.
    for (DISPSTRING* row = table; row && !IsDispTableEnd(*row); ++row) {
        if (std::any_of(std::begin(row->szText), std::end(row->szText), [](WCHAR c) { return c != 0; })) {
            std::memset(row->szText, 0, sizeof row->szText);
        }
    }
}
