// The display table of the overlay form management dialog ("Dlg_ManageOvlForm"): the rows that
// name its controls, and the headers of its form lists, which it hands on.
#include "dproc/dialogs/overlay/manage_ovl_form_ids.h"
#include "dproc/texts/disp_tables.h"

namespace {

constexpr LONG T = kDispTextOnly;

DISPSTRING g_rows[] = {
    {{IDD_MANAGE_OVL_FORM}, {}, "Dlg_ManageOvlForm"},
    {{IDC_OVLMAN_AVAILABLE_LABEL}, {}, "OvlForm_Available"},
    {{IDC_OVLMAN_DRV_LABEL}, {}, "OvlForm_DrvList"},
    {{IDC_OVLMAN_ADD}, {}, "OvlForm_Add"},
    {{IDC_OVLMAN_ADD_ALL}, {}, "OvlForm_AddAll"},
    {{IDC_OVLMAN_REMOVE}, {}, "OvlForm_Remove"},
    {{IDC_OVLMAN_NEW}, {}, "OvlForm_New"},
    {{IDC_OVLMAN_EDIT_GROUP}, {}, "OvlForm_Edit"},
    {{IDC_OVLMAN_ID_LABEL}, {}, "OvlForm_FileName"},
    {{IDC_OVLMAN_NAME_LABEL}, {}, "OvlForm_FormName"},
    {{IDC_OVLMAN_LOCATION_LABEL}, {}, "OvlForm_Location"},
    {{T}, {}, "OvlForm_FileNameList"},
    {{T}, {}, "OvlForm_FormNameList"},
    {{T}, {}, "OvlForm_LocationList"},
    {},
};

const CaptionDef kListHeaders[] = {
    {"OvlForm_FileNameList", u"File Name"},
    {"OvlForm_FormNameList", u"Form Name"},
    {"OvlForm_LocationList", u"Location"},
};
const CaptionTableDef kCaptions[] = {{CT_OvlFormList, kListHeaders}};

const DispHandOn kHandOn = {HandOnRows::TextOnly, {}, kCaptions, nullptr};

}  // namespace

const DispTableDef kDispTable_Dlg_ManageOvlForm = {g_rows, &kHandOn};
