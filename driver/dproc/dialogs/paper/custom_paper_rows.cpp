// The display table of the custom paper dialog ("Dlg_CustomPaper"): the caption and the labels.
#include "dproc/dialogs/paper/custom_paper_ids.h"
#include "dproc/texts/disp_tables.h"

namespace {

// Each row pairs a control id with the key of its text, and the first row uses the template's own
// id for the caption. New rows belong before the empty one, which closes the table.
DISPSTRING g_rows[] = {
    {{IDD_CUSTOM_PAPER}, {}, "Dlg_CustomPaper"},         {{IDC_CUSTOM_PAPER_LIST_LABEL}, {}, "CustomPaperList"},
    {{IDC_CUSTOM_PAPER_ADD}, {}, "Paper_Add"},           {{IDC_CUSTOM_PAPER_DELETE}, {}, "Paper_Del"},
    {{IDC_CUSTOM_PAPER_GROUP}, {}, "Paper_Setting"},     {{IDC_CUSTOM_PAPER_NAME_LABEL}, {}, "Paper_Name"},
    {{IDC_CUSTOM_PAPER_WIDTH_LABEL}, {}, "Paper_Width"}, {{IDC_CUSTOM_PAPER_LENGTH_LABEL}, {}, "Paper_Length"},
    {{IDC_CUSTOM_PAPER_UNIT}, {}, "Paper_Unit"},         {{IDC_CUSTOM_PAPER_MM}, {}, "Paper_MM"},
    {{IDC_CUSTOM_PAPER_INCH}, {}, "Paper_Inch"},         {},
};

}  // namespace

// Exposes the rows under one name; g_rows itself is visible only in this file.
const DispTableDef kDispTable_Dlg_CustomPaper = {g_rows, nullptr};
