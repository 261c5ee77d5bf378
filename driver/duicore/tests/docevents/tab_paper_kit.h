// The tab paper the tab tests work with: 223 x 297 mm, the strip from 210 mm, five tabs, 10 mm
// above and below, 2 mm gaps, the text 1 mm in; on A4 tab paper (code 9). By hand:
//   tabW = 2230 - 2100 = 130, tabH = (2970 - 10 x (4 x 2 + 10 + 10)) / 5 = 2690 / 5 = 538,
//   pitch = 538 + 20 = 558.
#pragma once

#include "common/settings/per_page_list.h"

namespace tabtest {

inline TABPAPER FiveTabs()
{
    TABPAPER p{};
    p.nPaperSize = 9;
    p.sizPaper_cx = 2230;
    p.sizPaper_cy = 2970;
    p.ofsHorzTab = 2100;
    p.nNumberOfTab = 5;
    p.nSpaceAbove = 10;
    p.nSpaceBelow = 10;
    p.nGap = 2;
    p.nTextPosition = 1;
    return p;
}

}  // namespace tabtest
