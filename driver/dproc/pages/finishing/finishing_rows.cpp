// The display table of the Finishing page ("Property_12"): row 0 names the page.
#include "dproc/pages/finishing/finishing_ids.h"
#include "dproc/texts/disp_tables.h"

namespace {

DISPSTRING g_dispRows[] = {
    {{IDD_FINISHING_PAGE}, {}, "Prop_Finisher"},
    {},
};

}  // namespace

const DispTableDef kDispTable_Property_12 = {g_dispRows, nullptr};
