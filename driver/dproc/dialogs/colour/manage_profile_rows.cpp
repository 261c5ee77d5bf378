// The display table of the profile manager dialog ("Dlg_ManageProfile") and what it hands on: the
// profile kind captions and the headers of its profile list.
#include "dproc/texts/disp_tables.h"

namespace {

constexpr LONG T = kDispTextOnly;

DISPSTRING g_rows[] = {
    {{T}, {}, "Prof_RGBColor"},
    {{T}, {}, "Prof_Simulation"},
    {{T}, {}, "Prof_Destination"},
    {{T}, {}, "Prof_FileNameList"},
    {{T}, {}, "Prof_ProfNameList"},
    {{T}, {}, "Prof_LocationList"},
    {},
};

const CaptionDef kKinds[] = {
    {"Prof_RGBColor", u"RGB Color"},
    {"Prof_Simulation", u"Simulation"},
    {"Prof_Destination", u"Destination"},
};
const CaptionDef kListHeaders[] = {
    {"Prof_FileNameList", u""},
    {"Prof_ProfNameList", u""},
    {"Prof_LocationList", u""},
};
const CaptionTableDef kCaptions[] = {{CT_ProfKinds, kKinds}, {CT_ProfList, kListHeaders}};

const DispHandOn kHandOn = {HandOnRows::TextOnly, {}, kCaptions, nullptr};

}  // namespace

const DispTableDef kDispTable_Dlg_ManageProfile = {g_rows, &kHandOn};
