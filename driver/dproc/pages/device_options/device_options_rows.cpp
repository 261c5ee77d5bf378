// The display table of the Device Options page ("Property_10"): row 0 names the page; the rows
// without a control hold the names of the installable options for other users of the table; the
// web-utility table ("Marvisto").
#include <iterator>

#include "dproc/pages/device_options/device_options_ids.h"
#include "dproc/texts/disp_tables.h"
#include "dproc/texts/option_texts.h"

namespace {

constexpr LONG T = kDispTextOnly;

DISPSTRING g_dispRows[] = {
    {{IDD_DEVICE_OPTIONS_PAGE}, {}, "Prop_Configure"},
    {{IDC_DEVOPT_OPTION_LABEL}, {}, "DeviceOption"},
    {{IDC_DEVOPT_VALUE_LABEL}, {}, "OptionSetting"},
    {{IDC_DEVOPT_TRAY_LABEL}, {}, "MediaTypeInfo"},
    {{IDC_DEVOPT_TRAY_SETTING}, {}, "MediaTypeInfoSetting"},
    {{IDC_DEVOPT_REFRESH}, {}, "RefreshOption"},
    {{IDC_DEVOPT_ACQUISITION}, {}, "AcquisitionSetting"},
    {{IDC_DEVOPT_USER_KEY}, {}, "EncryptionKey"},
    {{IDC_DEVOPT_WEB_LABEL}, {}, "Marvisto"},
    {{IDC_DEVOPT_WEB_START}, {}, "StartUp"},
    {{T}, {}, "OpMemory"},
    {{T}, {}, "OpHDD"},
    {{T}, {}, "OpManualFeed"},
    {{T}, {}, "OpDuplex"},
    {{T}, {}, "OpInTrayUnit"},
    {{T}, {}, "OpOutTrayUnit"},
    {{T}, {}, "OpMailBinKit"},
    {{T}, {}, "OpPunchKit"},
    {{T}, {}, "OpSaddleKit"},
    {{T}, {}, "OpMultiFoldUnit"},
    {{T}, {}, "OpStacker"},
    {{T}, {}, "OpStaplerUnit"},
    {{T}, {}, "OpCoverSheetUnit"},
    {{T}, {}, "OpTrimmerUnit"},
    {},
};

// The web utilities the page can start: the device's web page.
const OPTIONROW kWebUtilities[] = {OptionRow("WebConnection", 0), OptionEndRow()};
OPTIONROW g_webUtilities[std::size(kWebUtilities)];

}  // namespace

const DispTableDef kDispTable_Property_10 = {g_dispRows, nullptr};
const OptionTableRows kOptionTable_Marvisto = TableRows(kWebUtilities, g_webUtilities);
