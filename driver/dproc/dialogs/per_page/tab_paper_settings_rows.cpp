// The display table of the tab paper dialog ("Dlg_TabPaperSettings") with the view labels and the
// single text it hands on.
#include "dproc/texts/disp_tables.h"

namespace {

constexpr LONG T = kDispTextOnly;

DISPSTRING g_rows[] = {
    {{T}, {}, "TabPaperViewTopSpace"}, {{T}, {}, "TabPaperViewBtmSpace"},  {{T}, {}, "TabPaperViewGap"},
    {{T}, {}, "TabPaperViewTextPos"},  {{T}, {}, "PPView_TabPositionNUM"}, {},
};

const UiTextDef kUiTexts[] = {
    {UT_PPView_TabPositionNUM, "PPView_TabPositionNUM", u"", kDispTextChars},
};

const CaptionDef kViewLabels[] = {
    {"TabPaperViewTopSpace", u""},
    {"TabPaperViewBtmSpace", u""},
    {"TabPaperViewGap", u""},
    {"TabPaperViewTextPos", u""},
};
const CaptionTableDef kCaptions[] = {{CT_TabPaperView, kViewLabels}};

const DispHandOn kHandOn = {HandOnRows::TextOnly, kUiTexts, kCaptions, nullptr};

}  // namespace

const DispTableDef kDispTable_Dlg_TabPaperSettings = {g_rows, &kHandOn};
