// The display table of the user paper size dialog ("Dlg_UserPaper"): the caption and the labels.
#include "dproc/dialogs/paper/user_paper_ids.h"
#include "dproc/texts/disp_tables.h"

namespace {

DISPSTRING g_rows[] = {
    {{IDD_USER_PAPER}, {}, "Dlg_UserPaper"},
    {{IDC_USER_PAPER_WIDTH_LABEL}, {}, "UserPaper_Width"},
    {{IDC_USER_PAPER_LENGTH_LABEL}, {}, "UserPaper_Length"},
    {{IDC_USER_PAPER_UNIT}, {}, "UserPaper_Unit"},
    {{IDC_USER_PAPER_MM}, {}, "UserPaper_MM"},
    {{IDC_USER_PAPER_INCH}, {}, "UserPaper_Inch"},
    {},
};

}  // namespace

const DispTableDef kDispTable_Dlg_UserPaper = {g_rows, nullptr};
