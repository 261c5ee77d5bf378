// The display table of the Other page ("Property_Other"): row 0 names the page, the others label
// its controls.
#include "dproc/pages/other/other_ids.h"
#include "dproc/texts/disp_tables.h"

namespace {

DISPSTRING g_rows[] = {
    {{IDD_OTHER_PAGE}, {}, "Prop_Other"},
    {{IDC_OTHER_REMOVE_WHITE}, {}, "OverlayForPPT"},
    {{IDC_OTHER_JOB_CONTROL}, {}, "ExcelJobCtrl"},
    {{IDC_OTHER_VERSION}, {}, "VersionInfo"},
    {},
};

}  // namespace

const DispTableDef kDispTable_Property_Other = {g_rows, nullptr};
