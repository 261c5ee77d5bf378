// The per-page setting dialog: its display table ("Dlg_PerPageSetting") with the list headers, the
// column texts and the single texts it hands on, the names of the ten per-page lists, the tab
// positions and the columns of the per-page list.
#include <iterator>

#include "dproc/dialogs/per_page/per_page_setting_ids.h"
#include "dproc/texts/disp_tables.h"
#include "dproc/texts/option_texts.h"

namespace {

constexpr LONG T = kDispTextOnly;

DISPSTRING g_rows[] = {
    {{IDD_PER_PAGE_SETTING}, {}, "Dlg_PerPageSetting"},
    {{IDC_PPS_LIST_GROUP}, {}, "PerPageSettingList"},
    {{IDC_PPS_LIST_LABEL}, {}, "PerPageListName"},
    {{IDC_PPS_RENAME}, {}, "PerPageListNameEdit"},
    {{IDC_PPS_UP}, {}, "PerPageListUp"},
    {{IDC_PPS_DOWN}, {}, "PerPageListDown"},
    {{IDC_PPS_ADD}, {}, "PerPageListAdd"},
    {{IDC_PPS_DELETE}, {}, "PerPageListDelete"},
    {{IDC_PPS_EDIT_GROUP}, {}, "PerPageAddEdit"},
    {{IDC_PPS_PAGES_LABEL}, {}, "PerPageNumber"},
    {{IDC_PPS_PAGES_EXPLAIN}, {}, "PerPageNumExp"},
    {{IDC_PPS_ATTR_LABEL}, {}, "PerPageSettingChange"},
    {{IDC_PPS_TABPOS_LABEL}, {}, "PerPageTabPosition"},
    {{IDC_PPS_TABTEXT_LABEL}, {}, "PerPageCaption"},
    {{IDC_PPS_TABTEXT_DETAIL}, {}, "PerPageCaptionDetail"},
    {{IDC_PPS_PUNCH}, {}, "PerPagePunchSetting"},
    {{IDC_PPS_STAPLE}, {}, "PerPageStapleSetting"},
    {{IDC_PPS_TABPAPER}, {}, "PerPageTabPaperSetting"},
    {{T}, {}, "PerPageListNum"},
    {{T}, {}, "PerPageListPrintType"},
    {{T}, {}, "PerPageListTabPaper"},
    {{T}, {}, "PerPageListPaperSrc"},
    {{T}, {}, "PerPageListStaple"},
    {{T}, {}, "PerPageListHolePunch"},
    {{T}, {}, "PerPageListStapleEnd"},
    {{T}, {}, "PerPageListCaption"},
    {{T}, {}, "PerPageListCapPos"},
    {{T}, {}, "PPList_PrintTypeStart"},
    {{T}, {}, "PPList_PrintTypeEnd"},
    {{T}, {}, "PPView_PrintType"},
    {{T}, {}, "PPView_TabPosition"},
    {{T}, {}, "PPView_PageNumber"},
    {},
};

const UiTextDef kUiTexts[] = {
    {UT_PPList_PrintTypeStart, "PPList_PrintTypeStart", u"", kDispTextChars},
    {UT_PPList_PrintTypeEnd, "PPList_PrintTypeEnd", u"", kDispTextChars},
    {UT_PPView_PrintType, "PPView_PrintType", u"", kDispTextChars},
    {UT_PPView_TabPosition, "PPView_TabPosition", u"", kDispTextChars},
    {UT_PPView_PageNumber, "PPView_PageNumber", u"", kDispTextChars},
};

const CaptionDef kListHeaders[] = {
    {"PerPageListNum", u""},       {"PerPageListPrintType", u""}, {"PerPageListTabPaper", u""},
    {"PerPageListPaperSrc", u""},  {"PerPageListStaple", u""},    {"PerPageListHolePunch", u""},
    {"PerPageListStapleEnd", u""}, {"PerPageListCaption", u""},   {"PerPageListCapPos", u""},
};
const CaptionTableDef kCaptions[] = {{CT_PerPageListHeaders, kListHeaders}};

const DispHandOn kHandOn = {HandOnRows::TextOnly, kUiTexts, kCaptions, SetPerPageColumnText};

const OPTIONROW kListNames[] = {
    OptionRow("PerPageList1", 0),
    OptionRow("PerPageList2", 1),
    OptionRow("PerPageList3", 2),
    OptionRow("PerPageList4", 3),
    OptionRow("PerPageList5", 4),
    OptionRow("PerPageList6", 5),
    OptionRow("PerPageList7", 6),
    OptionRow("PerPageList8", 7),
    OptionRow("PerPageList9", 8),
    OptionRow("PerPageList10", 9),
    OptionEndRow(),
};
OPTIONROW g_listNames[std::size(kListNames)];

const OPTIONROW kTabPositions[] = {OptionRow("TabContinue", 0), OptionEndRow()};
OPTIONROW g_tabPositions[std::size(kTabPositions)];

constexpr PERPAGECOLROW Column(const char* key, PerPageColumn id) { return OptionRow<PERPAGECOLROW>(key, id); }

const PERPAGECOLROW kColumns[] = {
    Column("PerPageListPrintType", PPC_PrintType),  Column("PerPageListTabPaper", PPC_TabPaper),
    Column("PerPageListPaperSrc", PPC_PaperSource), Column("PerPageListStaple", PPC_Staple),
    Column("PerPageListStapleEnd", PPC_StapleEnd),  Column("PerPageListHolePunch", PPC_HolePunch),
    Column("PerPageListCaption", PPC_Caption),      OptionEndRow<PERPAGECOLROW>(),
};
PERPAGECOLROW g_columns[std::size(kColumns)];

}  // namespace

const DispTableDef kDispTable_Dlg_PerPageSetting = {g_rows, &kHandOn};
const OptionTableRows kOptionTable_PerPageListName = TableRows(kListNames, g_listNames);
const OptionTableRows kOptionTable_PerPageTabPosition = TableRows(kTabPositions, g_tabPositions);
const OptionTableRows kOptionTable_PerPageColumns = TableRows(kColumns, g_columns);
