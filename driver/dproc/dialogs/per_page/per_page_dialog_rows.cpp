// The display tables of the list name, per-page staple and per-page punch dialogs
// ("Dlg_PerPageEditListName", "Dlg_PerPageStaple", "Dlg_PerPagePunch").
#include "dproc/dialogs/per_page/per_page_list_name_ids.h"
#include "dproc/dialogs/per_page/per_page_punch_ids.h"
#include "dproc/dialogs/per_page/per_page_staple_ids.h"
#include "dproc/texts/disp_tables.h"

namespace {

// Ties control ids to text keys for three dialogs, one table each. In every table the first row
// gives the dialog's own template id its caption key, the second row serves the label, and an
// empty row ends the list. Each exported DispTableDef makes one table available outside.
DISPSTRING g_listName[] = {
    {{IDD_PER_PAGE_LIST_NAME}, {}, "Dlg_PerPageEditListName"},
    {{IDC_PPLN_LABEL}, {}, "PerPageEditListName"},
    {},
};
DISPSTRING g_staple[] = {
    {{IDD_PER_PAGE_STAPLE}, {}, "Dlg_PerPageStaple"},
    {{IDC_PPST_LABEL}, {}, "PerPageStaple"},
    {},
};
DISPSTRING g_punch[] = {
    {{IDD_PER_PAGE_PUNCH}, {}, "Dlg_PerPagePunch"},
    {{IDC_PPPU_LABEL}, {}, "PerPagePunch"},
    {},
};

}  // namespace

const DispTableDef kDispTable_Dlg_PerPageEditListName = {g_listName, nullptr};
const DispTableDef kDispTable_Dlg_PerPageStaple = {g_staple, nullptr};
const DispTableDef kDispTable_Dlg_PerPagePunch = {g_punch, nullptr};
