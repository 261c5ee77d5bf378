// The display table of the header and footer edit dialog ("Dlg_HeaderFooterEdit": its controls,
// then the texts of the details list) and its option tables: the twenty device settings
// HFE_DevSetting01 to HFE_DevSetting20, the pages and the text colours.
#include <iterator>

#include "dproc/dialogs/stamps/header_footer_edit_ids.h"
#include "dproc/texts/disp_tables.h"
#include "dproc/texts/option_texts.h"

namespace {

constexpr LONG T = kDispTextOnly;

DISPSTRING g_rows[] = {
    {{IDD_HEADER_FOOTER_EDIT}, {}, "Dlg_HeaderFooterEdit"},
    {{IDC_HFE_DEV_LABEL}, {}, "HFE_DevSetting"},
    {{IDC_HFE_NUMBER_GROUP}, {}, "HFE_DistributionNumber"},
    {{IDC_HFE_PRINT_HEADER}, {}, "HFE_PrintHeader"},
    {{IDC_HFE_PRINT_FOOTER}, {}, "HFE_PrintFooter"},
    {{IDC_HFE_START_LABEL}, {}, "HFE_StartNumber"},
    {{IDC_HFE_START_EDIT}, {}, "HFE_DistributionNumEdit"},
    {{IDC_HFE_PAGES_LABEL}, {}, "HFE_PagetoPrint"},
    {{IDC_HFE_COLOR_LABEL}, {}, "HFE_TextColor"},
    {{T}, {}, "HFE_Detail_PrintItem"},
    {{T}, {}, "HFE_Detail_Header"},
    {{T}, {}, "HFE_Detail_Footer"},
    {{T}, {}, "HFE_Detail_String"},
    {{T}, {}, "HFE_Detail_DateTime"},
    {{T}, {}, "HFE_Detail_SerialNum"},
    {{T}, {}, "HFE_Detail_JobNum"},
    {{T}, {}, "HFE_Detail_UserName"},
    {{T}, {}, "HFE_Detail_ON"},
    {{T}, {}, "HFE_Detail_OFF"},
    {{T}, {}, "HFE_Detail_Unknown"},
    {},
};

constexpr OPTIONROW145 DevSetting(int n)
{
    char key[32] = "HFE_DevSetting00";
    key[14] = static_cast<char>('0' + n / 10);
    key[15] = static_cast<char>('0' + n % 10);
    return OptionRow<OPTIONROW145>(key, n);
}

const OPTIONROW145 kDevSettings[] = {
    DevSetting(1),  DevSetting(2),  DevSetting(3),
    DevSetting(4),  DevSetting(5),  DevSetting(6),
    DevSetting(7),  DevSetting(8),  DevSetting(9),
    DevSetting(10), DevSetting(11), DevSetting(12),
    DevSetting(13), DevSetting(14), DevSetting(15),
    DevSetting(16), DevSetting(17), DevSetting(18),
    DevSetting(19), DevSetting(20), OptionEndRow<OPTIONROW145>(),
};
OPTIONROW145 g_devSettings[std::size(kDevSettings)];

const OPTIONROW kPagetoPrint[] = {
    OptionRow("HFE_AllPages", 0),
    OptionRow("HFE_1stPageOnly", 1),
    OptionEndRow(),
};
OPTIONROW g_pagetoPrint[std::size(kPagetoPrint)];

const OPTIONROW kTextColor[] = {
    OptionRow("HFE_Black", 1),  OptionRow("HFE_Red", 2),     OptionRow("HFE_Green", 3), OptionRow("HFE_Blue", 4),
    OptionRow("HFE_Yellow", 5), OptionRow("HFE_Magenta", 6), OptionRow("HFE_Cyan", 7),  OptionEndRow(),
};
OPTIONROW g_textColor[std::size(kTextColor)];

}  // namespace

const DispTableDef kDispTable_Dlg_HeaderFooterEdit = {g_rows, nullptr};
const OptionTableRows kOptionTable_HFE_SelectDevSetting = TableRows(kDevSettings, g_devSettings);
const OptionTableRows kOptionTable_HFE_PagetoPrint = TableRows(kPagetoPrint, g_pagetoPrint);
const OptionTableRows kOptionTable_HFE_TextColor = TableRows(kTextColor, g_textColor);
