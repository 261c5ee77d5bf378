// The display table of the Other page ("Property_Other").
#include "dproc/pages/other/other_ids.h"
#include "dproc/texts/disp_tables.h"

namespace {

DISPSTRING g_rows[] = {
    {{IDD_OTHER_PAGE}, {}, "Prop_Other"},
    {},
};

}  // namespace

const DispTableDef kDispTable_Property_Other = {g_rows, nullptr};
