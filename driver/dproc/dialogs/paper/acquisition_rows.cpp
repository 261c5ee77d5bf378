// The display table of the device-information acquisition dialog ("Dlg_AcquisitionSetting"), and
// the values of its check box and address buttons as the rules name them ("AutoAcquisition":
// "AutoAcqOff", "AutoAcqOn"; "DestCustomize": "DestPrinterPort", "DestPrinterName").
#include <iterator>

#include "dproc/dialogs/paper/acquisition_dialog.h"
#include "dproc/dialogs/paper/acquisition_ids.h"
#include "dproc/texts/disp_tables.h"
#include "dproc/texts/option_texts.h"

namespace {

DISPSTRING g_rows[] = {
    {{IDD_ACQUISITION_SETTING}, {}, "Dlg_AcquisitionSetting"},
    {{IDC_ACQ_AUTO}, {}, "AutoAcquisition"},
    {{IDC_ACQ_GROUP}, {}, "DestCustomize"},
    {{IDC_ACQ_PORT}, {}, "AcquisitionPort"},
    {{IDC_ACQ_CUSTOM}, {}, "AcquisitionAddress"},
    {},
};

const OPTIONROW kAutoAcquisition[] = {OptionRow("AutoAcqOff", 0), OptionRow("AutoAcqOn", 1), OptionEndRow()};
OPTIONROW g_autoAcquisition[std::size(kAutoAcquisition)];
const OPTIONROW kDestCustomize[] = {OptionRow("DestPrinterPort", kAcquireFromPort),
                                    OptionRow("DestPrinterName", kAcquireFromAddress), OptionEndRow()};
OPTIONROW g_destCustomize[std::size(kDestCustomize)];

}  // namespace

const DispTableDef kDispTable_Dlg_AcquisitionSetting = {g_rows, nullptr};
const OptionTableRows kOptionTable_AutoAcquisition = TableRows(kAutoAcquisition, g_autoAcquisition);
const OptionTableRows kOptionTable_DestCustomize = TableRows(kDestCustomize, g_destCustomize);
