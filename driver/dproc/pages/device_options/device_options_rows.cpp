// The display table of the Device Options page ("Property_10"): row 0 names the page.
#include "dproc/pages/device_options/device_options_ids.h"
#include "dproc/texts/disp_tables.h"

namespace {

DISPSTRING g_dispRows[] = {
    {{IDD_DEVICE_OPTIONS_PAGE}, {}, "Prop_Configure"},
    {},
};

}  // namespace

const DispTableDef kDispTable_Property_10 = {g_dispRows, nullptr};
