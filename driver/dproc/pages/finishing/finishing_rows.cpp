// The display table of the Finishing page ("Property_12"): row 0 names the page, the others label
// its controls.
#include "dproc/pages/finishing/finishing_ids.h"
#include "dproc/texts/disp_tables.h"

namespace {

// Pairs the page's dialog and control ids with the keys of their texts. The lists, the set count's
// edit and its up-down have no row here; their contents come from the settings and the model in
// page_finishing.cpp. A new row goes before the empty one.
DISPSTRING g_dispRows[] = {
    {{IDD_FINISHING_PAGE}, {}, "Prop_Finisher"},
    {{IDC_FIN_STAPLE}, {}, "Staple"},
    {{IDC_FIN_PUNCH}, {}, "HolePunch"},
    {{IDC_FIN_CENTER_STAPLE}, {}, "CenterStaple"},
    {{IDC_FIN_CENTER_ERASE}, {}, "CenterErase"},
    {{IDC_FIN_FOLDING}, {}, "Folding"},
    {{IDC_FIN_ADHESIVE}, {}, "AdhesiveBind"},
    {{IDC_FIN_TRIM}, {}, "Trim"},
    {{IDC_FIN_COMBINATION}, {}, "Combination"},
    {{IDC_FIN_DIVIDE}, {}, "DivideOutput"},
    {{IDC_FIN_DIVIDE_LABEL}, {}, "DivideFinish"},
    {{IDC_FIN_DIVIDE_RANGE}, {}, "DivideFinishRange"},
    {{IDC_FIN_OUTPUT_TRAY_LABEL}, {}, "OutputTray"},
    {{IDC_FIN_OUTPUT_ORDER_LABEL}, {}, "OutputOrder"},
    {{IDC_FIN_PILE_MODE}, {}, "PileMode"},
    {{IDC_FIN_TANDEM}, {}, "Tandem"},
    {{IDC_FIN_ARRANGEMENT_LABEL}, {}, "PaperArrangement"},
    {},
};

}  // namespace

// Passes the rows as a bare pointer with no count, so the empty last row is what marks their end.
const DispTableDef kDispTable_Property_12 = {g_dispRows, nullptr};
