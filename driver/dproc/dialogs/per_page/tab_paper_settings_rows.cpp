// The display table of the tab paper dialog ("Dlg_TabPaperSettings"): its controls, the view
// labels and the single text it hands on; and the tab-count table ("TabPaperNumofTab").
#include <iterator>

#include "dproc/dialogs/per_page/tab_paper_settings_ids.h"
#include "dproc/texts/disp_tables.h"
#include "dproc/texts/option_texts.h"

namespace {

constexpr LONG T = kDispTextOnly;

DISPSTRING g_rows[] = {
    {{IDD_TAB_PAPER_SETTINGS}, {}, "Dlg_TabPaperSettings"},
    {{IDC_TPS_CAPTION}, {}, "TabPaperListName"},
    {{IDC_TPS_PAPER_GROUP}, {}, "TabPaperPaper"},
    {{IDC_TPS_SIZE_LABEL}, {}, "TabPaperPaperSize"},
    {{IDC_TPS_COUNT_LABEL}, {}, "TabPaperNumofTab"},
    {{IDC_TPS_ADJUST_GROUP}, {}, "TabPaperPositionAdj"},
    {{IDC_TPS_ABOVE_LABEL}, {}, "TabPaperSpaceAbove"},
    {{IDC_TPS_ABOVE_RANGE}, {}, "TabPaperSpAboveRange"},
    {{IDC_TPS_BELOW_LABEL}, {}, "TabPaperSpaceBelow"},
    {{IDC_TPS_BELOW_RANGE}, {}, "TabPaperSpBelowRange"},
    {{IDC_TPS_GAP_LABEL}, {}, "TabPaperGap"},
    {{IDC_TPS_GAP_RANGE}, {}, "TabPaperGapRange"},
    {{IDC_TPS_TEXTPOS_LABEL}, {}, "TabPaperTextPosition"},
    {{IDC_TPS_TEXTPOS_RANGE}, {}, "TabPaperTextPosRange"},
    {{T}, {}, "TabPaperViewTopSpace"},
    {{T}, {}, "TabPaperViewBtmSpace"},
    {{T}, {}, "TabPaperViewGap"},
    {{T}, {}, "TabPaperViewTextPos"},
    {{T}, {}, "PPView_TabPositionNUM"},
    {},
};

const UiTextDef kUiTexts[] = {
    {UT_PPView_TabPositionNUM, "PPView_TabPositionNUM", u"", kDispTextChars},
};

const CaptionDef kViewLabels[] = {
    {"TabPaperViewTopSpace", u"TopSpace"},
    {"TabPaperViewBtmSpace", u"BottomSpace"},
    {"TabPaperViewGap", u"Gap"},
    {"TabPaperViewTextPos", u"TextPostion"},
};
const CaptionTableDef kCaptions[] = {{CT_TabPaperView, kViewLabels}};

const DispHandOn kHandOn = {HandOnRows::TextOnly, kUiTexts, kCaptions, nullptr};

const OPTIONROW kTabCounts[] = {
    OptionRow("TabNumber2", 2),   OptionRow("TabNumber3", 3),   OptionRow("TabNumber4", 4),
    OptionRow("TabNumber5", 5),   OptionRow("TabNumber6", 6),   OptionRow("TabNumber7", 7),
    OptionRow("TabNumber8", 8),   OptionRow("TabNumber9", 9),   OptionRow("TabNumber10", 10),
    OptionRow("TabNumber11", 11), OptionRow("TabNumber12", 12), OptionRow("TabNumber13", 13),
    OptionRow("TabNumber14", 14), OptionRow("TabNumber15", 15), OptionEndRow(),
};
OPTIONROW g_tabCounts[std::size(kTabCounts)];

}  // namespace

const DispTableDef kDispTable_Dlg_TabPaperSettings = {g_rows, &kHandOn};
const OptionTableRows kOptionTable_TabPaperNumofTab = TableRows(kTabCounts, g_tabCounts);
