// The display tables of the file dialogs that create and import overlay form files
// ("Dlg_CreateOvlForm", "Dlg_ImportOvlForm"): each is the dialog's title, which it hands on; the
// create table also labels the form-name row of the chooser in both modes.
#include "dproc/dialogs/overlay/form_file_ids.h"
#include "dproc/texts/disp_tables.h"

namespace {

constexpr LONG T = kDispTextOnly;

DISPSTRING g_createRows[] = {
    {{T}, {}, "Dlg_CreateOvlForm"},
    {{IDC_FORM_FILE_NAME_LABEL}, {}, "OvlCreate_FormName"},
    {},
};
DISPSTRING g_importRows[] = {
    {{T}, {}, "Dlg_ImportOvlForm"},
    {},
};

// Both titles, for both tables: each table's row names only its own.
const UiTextDef kTitles[] = {
    {UT_CreateOvlFormTitle, "Dlg_CreateOvlForm", u"Create New Overlay Form File", 64},
    {UT_ImportOvlFormTitle, "Dlg_ImportOvlForm", u"Import Overlay Form File", 64},
};

const DispHandOn kHandOn = {HandOnRows::AllWithText, kTitles, {}, nullptr};

}  // namespace

const DispTableDef kDispTable_Dlg_CreateOvlForm = {g_createRows, &kHandOn};
const DispTableDef kDispTable_Dlg_ImportOvlForm = {g_importRows, &kHandOn};
