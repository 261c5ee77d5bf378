// The display table of the Basic page ("Property_1"): row 0 names the page; the "CopiesRange" text
// row is the format of the copies range label.
#include "dproc/pages/basic/basic_ids.h"
#include "dproc/texts/disp_tables.h"

namespace {

DISPSTRING g_dispRows[] = {
    {{IDD_BASIC_PAGE}, {}, "Prop_Basic"},
    {{kDispTextOnly}, {}, "CopiesRange"},
    {},
};

}  // namespace

const DispTableDef kDispTable_Property_1 = {g_dispRows, nullptr};
