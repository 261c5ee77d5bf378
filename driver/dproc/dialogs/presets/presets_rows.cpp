// The display tables of the preset dialogs: the add, edit and option dialogs and the child of the
// import and export file dialogs.
#include "dproc/dialogs/presets/edit_easyset_ids.h"
#include "dproc/texts/disp_tables.h"

namespace {

// Stands in the id place of rows that belong to no control or template; such a text can only be
// found by its name.
constexpr LONG T = kDispTextOnly;

// The first row pairs the template's own id with a text, the following rows pair its controls. No
// row count goes into the DispTableDef below, so the empty last row has to stay as the end mark.
DISPSTRING g_saveRows[] = {
    {{IDD_SAVE_EASYSET}, {}, "Dlg_SaveEasySet"},           {{IDC_EASYSET_NAME_LABEL}, {}, "SaveEasy_Name"},
    {{IDC_EASYSET_COMMENT_LABEL}, {}, "SaveEasy_Comment"}, {{IDC_EASYSET_USE_ICON}, {}, "SaveEasy_Icon"},
    {{IDC_EASYSET_SHARE}, {}, "SaveEasy_Sharing"},         {},
};
// The name, icon, share and comment controls have the same ids as in the add dialog but their own
// text names here, so rewording one dialog leaves the other alone.
DISPSTRING g_editRows[] = {
    {{IDD_EDIT_EASYSET}, {}, "Dlg_EditEasySet"},
    {{IDC_EDIT_EASYSET_LIST_LABEL}, {}, "EditEasy_List"},
    {{T}, {}, "EditEasy_Num"},
    {{IDC_EDIT_EASYSET_UP}, {}, "EditEasy_Up"},
    {{IDC_EDIT_EASYSET_DOWN}, {}, "EditEasy_Down"},
    {{IDC_EDIT_EASYSET_DELETE}, {}, "EditEasy_Del"},
    {{IDC_EDIT_EASYSET_IMPORT}, {}, "EditEasy_Import"},
    {{IDC_EDIT_EASYSET_EXPORT}, {}, "EditEasy_Export"},
    {{IDC_EASYSET_NAME_LABEL}, {}, "EditEasy_Name"},
    {{IDC_EASYSET_USE_ICON}, {}, "EditEasy_Icon"},
    {{IDC_EASYSET_SHARE}, {}, "EditEasy_Sharing"},
    {{IDC_EASYSET_COMMENT_LABEL}, {}, "EditEasy_Comment"},
    {{IDC_EDIT_EASYSET_OPTION}, {}, "EditEasy_Option"},
    {{T}, {}, "EditEasy_ShowSetting"},
    {{T}, {}, "EditEasy_HideSetting"},
    {{T}, {}, "EditEasy_Control"},
    {{T}, {}, "EditEasy_Value1"},
    {{T}, {}, "EditEasy_Value2"},
    {},
};
// FIRST + 0 to FIRST + 5 give 1920 to 1925, and flag 6 follows at 1926. Flag 7 breaks the run: its
// box is 1928, because 1927 is a stop icon id of the edit dialog. Adding the flag number to FIRST
// is therefore right only up to 6.
DISPSTRING g_optRows[] = {
    {{IDD_EASYSET_OPT}, {}, "Dlg_EasySetOpt"},
    {{IDC_EASYSET_OPT_GROUP}, {}, "EasyOpt_CallItem"},
    {{IDC_EASYSET_OPT_FIRST}, {}, "EasyOpt_Paper"},
    {{IDC_EASYSET_OPT_FIRST + 1}, {}, "EasyOpt_Copies"},
    {{IDC_EASYSET_OPT_FIRST + 2}, {}, "EasyOpt_PaperTypeList"},
    {{IDC_EASYSET_OPT_FIRST + 3}, {}, "EasyOpt_OverlayList"},
    {{IDC_EASYSET_OPT_FIRST + 4}, {}, "EasyOpt_PerPageList"},
    {{IDC_EASYSET_OPT_FIRST + 5}, {}, "EasyOpt_WMList"},
    {{IDC_EASYSET_OPT_WMPUB}, {}, "EasyOpt_WMPub"},
    {{IDC_EASYSET_OPT_PROFILE}, {}, "EasyOpt_ColorProfile"},
    {{IDC_EASYSET_OPT_ALL}, {}, "EasyOpt_SelectAll"},
    {},
};
// Import and export use the same template 169 and the same label ids. They need separate tables
// because the title, labels and filter differ by direction.
DISPSTRING g_importRows[] = {
    {{IDD_EASYSET_FILE}, {}, "Dlg_ImportEasySet"},
    {{IDC_EASYSET_NAME_LABEL}, {}, "ImportEasyFile_Name"},
    {{IDC_EASYSET_COMMENT_LABEL}, {}, "ImportEasyFile_Comment"},
    {{T}, {}, "ImportEasyFile_Filter"},
    {},
};
DISPSTRING g_exportRows[] = {
    {{IDD_EASYSET_FILE}, {}, "Dlg_ExportEasySet"},
    {{IDC_EASYSET_NAME_LABEL}, {}, "ExportEasyFile_Name"},
    {{IDC_EASYSET_COMMENT_LABEL}, {}, "ExportEasyFile_Comment"},
    {{T}, {}, "ExportEasyFile_Filter"},
    {},
};

}  // namespace

// The row arrays are private to this file, so other code reaches them through these definitions.
const DispTableDef kDispTable_Dlg_SaveEasySet = {g_saveRows, nullptr};
const DispTableDef kDispTable_Dlg_EditEasySet = {g_editRows, nullptr};
const DispTableDef kDispTable_Dlg_EasySetOpt = {g_optRows, nullptr};
const DispTableDef kDispTable_Dlg_ImportEasySet = {g_importRows, nullptr};
const DispTableDef kDispTable_Dlg_ExportEasySet = {g_exportRows, nullptr};
