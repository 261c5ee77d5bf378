// The display table of the Initialize page ("Property_13"): row 0 names the page.
#include "dproc/pages/initialize/initialize_ids.h"
#include "dproc/texts/disp_tables.h"

namespace {

DISPSTRING g_dispRows[] = {
    {{IDD_INITIALIZE_PAGE}, {}, "Prop_Initialize"},
    {},
};

}  // namespace

const DispTableDef kDispTable_Property_13 = {g_dispRows, nullptr};
