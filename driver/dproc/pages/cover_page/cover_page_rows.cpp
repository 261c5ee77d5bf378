// The display table of the Cover Page page ("Property_3": row 0 names the page, the other rows label
// its controls) and its cover mode tables: the covers the driver prints (ids 1 to 3) and those the
// device adds through PJL (ids 4 and 5), texts from the model's "FrontCover" and "BackCover"
// sections.
#include <iterator>

#include "dproc/pages/cover_page/cover_page_ids.h"
#include "dproc/texts/disp_tables.h"
#include "dproc/texts/option_texts.h"

namespace {

DISPSTRING g_dispRows[] = {
    {{IDD_COVER_PAGE}, {}, "Prop_CoverPage"},         {{IDC_COVER_FRONT}, {}, "FrontCover"},
    {{IDC_COVER_FRONT_TRAY_LABEL}, {}, "FCoverTray"}, {{IDC_COVER_BACK}, {}, "BackCover"},
    {{IDC_COVER_BACK_TRAY_LABEL}, {}, "BCoverTray"},  {{IDC_COVER_OHP}, {}, "OHP_Interleave"},
    {{IDC_COVER_OHP_TRAY_LABEL}, {}, "OHPIntTray"},   {{IDC_COVER_PER_PAGE}, {}, "PerPageSetting"},
    {{IDC_COVER_PER_PAGE_EDIT}, {}, "PerPageEdit"},   {{IDC_COVER_PI_FRONT}, {}, "PIFrontCover"},
    {{IDC_COVER_PI_BACK}, {}, "PIBackCover"},         {},
};

const OPTIONROW kFrontDriver[] = {OptionRow("Blank_FCover", 1), OptionRow("Print_S_FCover", 2),
                                  OptionRow("Print_D_FCover", 3), OptionEndRow()};
const OPTIONROW kFrontDevice[] = {OptionRow("Blank_FCover_PJL", 4), OptionRow("Print_FCover_PJL", 5), OptionEndRow()};
const OPTIONROW kBackDriver[] = {OptionRow("Blank_BCover", 1), OptionRow("Print_S_BCover", 2),
                                 OptionRow("Print_D_BCover", 3), OptionEndRow()};
const OPTIONROW kBackDevice[] = {OptionRow("Blank_BCover_PJL", 4), OptionRow("Print_BCover_PJL", 5), OptionEndRow()};
OPTIONROW g_frontDriver[std::size(kFrontDriver)];
OPTIONROW g_frontDevice[std::size(kFrontDevice)];
OPTIONROW g_backDriver[std::size(kBackDriver)];
OPTIONROW g_backDevice[std::size(kBackDevice)];

}  // namespace

const DispTableDef kDispTable_Property_3 = {g_dispRows, nullptr};
const OptionTableRows kOptionTable_FrontCover = TableRows(kFrontDriver, g_frontDriver);
const OptionTableRows kOptionTable_FrontCover2 = TableRows(kFrontDevice, g_frontDevice);
const OptionTableRows kOptionTable_BackCover = TableRows(kBackDriver, g_backDriver);
const OptionTableRows kOptionTable_BackCover2 = TableRows(kBackDevice, g_backDevice);
