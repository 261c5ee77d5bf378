// Display-string rows made by tests: one row from its control ids, text and key, and a common
// table ("Property_0") whose rows have texts.
#pragma once

#include <initializer_list>
#include <vector>

#include "common/sheet/common_ids.h"
#include "dproc/texts/disp_strings.h"

namespace dproctest {

inline DISPSTRING Row(std::initializer_list<LONG> ids, const char16_t* text, const char* key)
{
    DISPSTRING r{};
    int i = 0;
    for (LONG id : ids) {
        r.anCtrlId[i++] = id;
    }
    for (int c = 0; text[c] && c < kDispTextChars - 1; ++c) {
        r.szText[c] = text[c];
    }
    for (int c = 0; key[c] && c < 31; ++c) {
        r.szKey[c] = key[c];
    }
    return r;
}

// Rows 0 to 5 caption the view button, row 6 the device web-page button, row 7 is a text-only row;
// ended by an empty row.
inline std::vector<DISPSTRING> CommonTableWithTexts()
{
    return {
        Row({IDC_PAGE_VIEW}, u"Printer View", "ViewPrinter"),
        Row({IDC_PAGE_VIEW}, u"Paper View", "ViewPaper"),
        Row({IDC_PAGE_VIEW}, u"Cover View", "ViewCover"),
        Row({IDC_PAGE_VIEW}, u"Overlay View", "ViewOverlay"),
        Row({IDC_PAGE_VIEW}, u"Watermark View", "ViewWatermark"),
        Row({IDC_PAGE_VIEW}, u"Quality View", "ViewQuality"),
        Row({IDC_PAGE_DEVICE_WEB_PAGE}, u"Printer Information", "PrinterInfoBT"),
        Row({kDispTextOnly}, u"Factory Defaults", "EasySetDefaults"),
        {},
    };
}

}  // namespace dproctest
