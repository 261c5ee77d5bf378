// The display table of the Printer Settings page ("Property_11"): row 0 names the page.
#include "dproc/pages/printer_settings/printer_settings_ids.h"
#include "dproc/texts/disp_tables.h"

namespace {

DISPSTRING g_dispRows[] = {
    {{IDD_PRINTER_SETTINGS_PAGE}, {}, "Prop_Settings"},
    {},
};

}  // namespace

const DispTableDef kDispTable_Property_11 = {g_dispRows, nullptr};
