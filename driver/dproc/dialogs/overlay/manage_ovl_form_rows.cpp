// The display table of the overlay form management dialog ("Dlg_ManageOvlForm"): the headers of
// its form list, which it hands on.
#include "dproc/texts/disp_tables.h"

namespace {

constexpr LONG T = kDispTextOnly;

DISPSTRING g_rows[] = {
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
