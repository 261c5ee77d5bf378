// The display table of the Cover Page page ("Property_3"): row 0 names the page.
#include "dproc/pages/cover_page/cover_page_ids.h"
#include "dproc/texts/disp_tables.h"

namespace {

DISPSTRING g_dispRows[] = {
    {{IDD_COVER_PAGE}, {}, "Prop_CoverPage"},
    {},
};

}  // namespace

const DispTableDef kDispTable_Property_3 = {g_dispRows, nullptr};
