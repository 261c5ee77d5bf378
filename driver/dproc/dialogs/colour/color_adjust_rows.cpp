// The colour adjustment dialog: the display tables of the dialog and of its five pages (all from
// section "Dlg_ColorAdjust"; row 0 of each page's table is the page's tab label), and the screen
// choices.
#include <iterator>

#include "dproc/dialogs/colour/color_adjust_ids.h"
#include "dproc/texts/disp_tables.h"
#include "dproc/texts/option_texts.h"

namespace {

DISPSTRING g_dialog[] = {
    {{IDD_COLOR_ADJUST}, {}, "Dlg_ColorAdjust"},
    {{IDC_COLADJ_ALL_OBJECTS}, {}, "ColAdj_AllObject"},
    {{IDC_COLADJ_EACH_OBJECT}, {}, "ColAdj_EachObject"},
    {{IDC_COLADJ_MANAGE_PROFILE}, {}, "ColAdj_ManageProfile"},
    {{IDC_COLADJ_PROFILE_DOWNLOAD}, {}, "ColAdj_Profile_Download"},
    {},
};
DISPSTRING g_matching[] = {
    {{IDD_COLOR_ADJUST_MATCHING}, {}, "ColAdj_ColMatching"},
    {{IDC_COLADJ_MATCH_TYPE_LABEL}, {}, "ColAdj_ColorMatchType"},
    {{IDC_COLADJ_BRIGHTNESS_LABEL}, {}, "ColAdj_Brightness"},
    {{IDC_COLADJ_CONTRAST_LABEL}, {}, "ColAdj_Contrast"},
    {{IDC_COLADJ_SATURATION_LABEL}, {}, "ColAdj_Saturation"},
    {},
};
DISPSTRING g_balance[] = {
    {{IDD_COLOR_ADJUST_BALANCE}, {}, "ColAdj_ColBalance"}, {{IDC_COLADJ_CYAN_LABEL}, {}, "ColAdj_Cyan"},
    {{IDC_COLADJ_MAGENTA_LABEL}, {}, "ColAdj_Magenta"},    {{IDC_COLADJ_YELLOW_LABEL}, {}, "ColAdj_Yellow"},
    {{IDC_COLADJ_BLACK_LABEL}, {}, "ColAdj_Black"},        {},
};
DISPSTRING g_other[] = {
    {{IDD_COLOR_ADJUST_OTHER}, {}, "ColAdj_ColOther"},
    {{IDC_COLADJ_PURE_BLACK_LABEL}, {}, "ColAdj_PureBlack"},
    {{IDC_COLADJ_SCREEN_LABEL}, {}, "ColAdj_Screen"},
    {{IDC_COLADJ_SMOOTHING_LABEL}, {}, "ColAdj_Smoothing"},
    {},
};
DISPSTRING g_figure[] = {
    {{IDD_COLOR_ADJUST_FIGURE}, {}, "Dummy"},
    {{IDC_COLADJ_MATCH_BALANCE_LABEL}, {}, "ColAdj_MatchBalance"},
    {{IDC_COLADJ_SCREEN_SMOOTH_LABEL}, {}, "ColAdj_ScreenSmooth"},
    {},
};
DISPSTRING g_iccProfile[] = {
    {{IDD_COLOR_ADJUST_ICC_PROFILE}, {}, "ColAdj_IccProf"},
    {{IDC_COLADJ_RGB_PROFILE_LABEL}, {}, "ColAdj_RGBProf"},
    {{IDC_COLADJ_DESTINATION_PROFILE_LABEL}, {}, "ColAdj_DestinationProf"},
    {{IDC_COLADJ_SIMULATION_PROFILE_LABEL}, {}, "ColAdj_SimulationProf"},
    {{IDC_COLADJ_MATCH_PAPER_COLOR}, {}, "ColAdj_MatchPaperColor"},
    {{IDC_COLADJ_SIMULATION_CMYK_GRAY_LABEL}, {}, "ColAdj_Simu_CMYKGray"},
    {},
};

const OPTIONROW kScreen[] = {
    OptionRow("OT_ScreenAuto", 0),
    OptionRow("OT_ScreenGrad", 1),
    OptionRow("OT_ScreenReso", 2),
    OptionRow("OT_ScreenHiReso", 3),
    OptionEndRow(),
};
OPTIONROW g_screen[std::size(kScreen)];

}  // namespace

const DispTableDef kDispTable_Dlg_ColorAdjust = {g_dialog, nullptr};
const DispTableDef kDispTable_Dlg_ColorAdjust_Matching = {g_matching, nullptr};
const DispTableDef kDispTable_Dlg_ColorAdjust_Balance = {g_balance, nullptr};
const DispTableDef kDispTable_Dlg_ColorAdjust_Other = {g_other, nullptr};
const DispTableDef kDispTable_Dlg_ColorAdjust_Figure = {g_figure, nullptr};
const DispTableDef kDispTable_Dlg_ColorAdjust_IccProf = {g_iccProfile, nullptr};
const OptionTableRows kOptionTable_ColAdj_Screen = TableRows(kScreen, g_screen);
