// The display table of the paper source tray dialog ("Dlg_PaperSourceTraySetting"): the headers
// of its tray media list, which it hands on.
#include "dproc/texts/disp_tables.h"

namespace {

constexpr LONG T = kDispTextOnly;

DISPSTRING g_rows[] = {
    {{T}, {}, "MediaTypeList_Tray"},   {{T}, {}, "MediaTypeList_Size"},
    {{T}, {}, "MediaTypeList_Orient"}, {{T}, {}, "MediaTypeList_Type"},
    {{T}, {}, "MediaTypeList_Weight"}, {{T}, {}, "MediaTypeList_Color"},
    {{T}, {}, "MediaTypeList_Hole"},   {},
};

const CaptionDef kListHeaders[] = {
    {"MediaTypeList_Tray", u""}, {"MediaTypeList_Size", u""},   {"MediaTypeList_Orient", u""},
    {"MediaTypeList_Type", u""}, {"MediaTypeList_Weight", u""}, {"MediaTypeList_Color", u""},
    {"MediaTypeList_Hole", u""},
};
const CaptionTableDef kCaptions[] = {{CT_TrayMediaList, kListHeaders}};

const DispHandOn kHandOn = {HandOnRows::TextOnly, {}, kCaptions, nullptr};

}  // namespace

const DispTableDef kDispTable_Dlg_PaperSourceTraySetting = {g_rows, &kHandOn};
