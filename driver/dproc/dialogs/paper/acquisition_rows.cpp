// The display table of the device-information acquisition dialog ("Dlg_AcquisitionSetting").
#include "dproc/dialogs/paper/acquisition_ids.h"
#include "dproc/texts/disp_tables.h"

namespace {

DISPSTRING g_rows[] = {
    {{IDD_ACQUISITION_SETTING}, {}, "Dlg_AcquisitionSetting"},
    {{IDC_ACQ_AUTO}, {}, "AutoAcquisition"},
    {{IDC_ACQ_PORT}, {}, "AcquisitionPort"},
    {{IDC_ACQ_CUSTOM}, {}, "AcquisitionAddress"},
    {},
};

}  // namespace

const DispTableDef kDispTable_Dlg_AcquisitionSetting = {g_rows, nullptr};
