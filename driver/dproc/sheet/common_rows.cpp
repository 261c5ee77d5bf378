// The common display table of every page ("Property_0"): the captions of the view button, the
// device web-page button and the preset names it hands on.
#include "common/sheet/common_ids.h"
#include "dproc/texts/disp_tables.h"

namespace {

constexpr LONG T = kDispTextOnly;

DISPSTRING g_rows[] = {
    {{IDC_PAGE_VIEW}, {}, "ViewPrinter"},  // rows 0 to 5: the view button's captions
    {{IDC_PAGE_VIEW}, {}, "ViewPaper"},
    {{IDC_PAGE_VIEW}, {}, "ViewCover"},
    {{IDC_PAGE_VIEW}, {}, "ViewOverlay"},
    {{IDC_PAGE_VIEW}, {}, "ViewWatermark"},
    {{IDC_PAGE_VIEW}, {}, "ViewQuality"},
    {{IDC_PAGE_DEVICE_WEB_PAGE}, {}, "PrinterInfoBT"},
    {{T}, {}, "EasySetDefaults"},
    {{T}, {}, "EasySetUntitled"},
    {{IDC_EASYSET_LABEL}, {}, "EasySet"},
    {{IDC_EASYSET_ADD}, {}, "SaveEasySet"},
    {{IDC_EASYSET_EDIT}, {}, "EditEasySet"},
    {},
};

const UiTextDef kUiTexts[] = {
    {UT_EasySetDefaults, "EasySetDefaults", u"Default", 32},
    {UT_EasySetUntitled, "EasySetUntitled", u"Untitled", 32},
};

const DispHandOn kHandOn = {HandOnRows::AllWithText, kUiTexts, {}, nullptr};

}  // namespace

const DispTableDef kDispTable_Property_0 = {g_rows, &kHandOn};
