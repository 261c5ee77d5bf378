// The display table of the Watermarks/Forms page ("Property_4"): row 0 names the page.
#include "dproc/pages/watermarks_forms/watermarks_forms_ids.h"
#include "dproc/texts/disp_tables.h"

namespace {

DISPSTRING g_dispRows[] = {
    {{IDD_WATERMARKS_FORMS_PAGE}, {}, "Prop_WatermarksForms"},
    {},
};

}  // namespace

const DispTableDef kDispTable_Property_4 = {g_dispRows, nullptr};
