// The ICM dialog's display table ("Dlg_ICM") and the values of its radio buttons, which the
// constraint rules read as the options of "ICM_Method" and "ICM_Intent".
#include <iterator>

#include "dproc/dialogs/colour/icm_ids.h"
#include "dproc/texts/disp_tables.h"
#include "dproc/texts/option_texts.h"

namespace {

DISPSTRING g_rows[] = {
    {{IDD_ICM}, {}, "Dlg_ICM"},
    {{IDC_ICM_METHOD_GROUP}, {}, "ICM_Method"},
    {{IDC_ICM_HOST}, {}, "ICM_Host"},
    {{IDC_ICM_PRINTER}, {}, "ICM_Printer"},
    {{IDC_ICM_PRINTER_CALIB}, {}, "ICM_PrinterCalib"},
    {{IDC_ICM_INTENT_GROUP}, {}, "ICM_Intent"},
    {{IDC_ICM_PICTURES}, {}, "ICM_Pictures"},
    {{IDC_ICM_GRAPHICS}, {}, "ICM_Graphics"},
    {{IDC_ICM_PROOF}, {}, "ICM_Proof"},
    {{IDC_ICM_MATCH}, {}, "ICM_Match"},
    {},
};

const OPTIONROW kMethod[] = {
    OptionRow("ICM_Host", 2),
    OptionRow("ICM_Printer", 3),
    OptionRow("ICM_PrinterCalib", 4),
    OptionEndRow(),
};
OPTIONROW g_method[std::size(kMethod)];

const OPTIONROW kIntent[] = {
    OptionRow("ICM_Graphics", 1),
    OptionRow("ICM_Pictures", 2),
    OptionRow("ICM_Proof", 3),
    OptionRow("ICM_Match", 4),
    OptionEndRow(),
};
OPTIONROW g_intent[std::size(kIntent)];

}  // namespace

const DispTableDef kDispTable_Dlg_ICM = {g_rows, nullptr};
const OptionTableRows kOptionTable_ICM_Method = TableRows(kMethod, g_method);
const OptionTableRows kOptionTable_ICM_Intent = TableRows(kIntent, g_intent);
