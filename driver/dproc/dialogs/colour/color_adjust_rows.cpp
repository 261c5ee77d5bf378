// The colour adjustment dialog: the display tables of the dialog and of its five pages (all from
// section "Dlg_ColorAdjust"; row 0 of each page's table is the page's tab label, and the dialog's
// table names each page's tab label by its template), the objects and the choices of the other
// settings and figure pages.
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
    // The tab labels of the pages, found by template.
    {{IDD_COLOR_ADJUST_MATCHING}, {}, "ColAdj_ColMatching"},
    {{IDD_COLOR_ADJUST_BALANCE}, {}, "ColAdj_ColBalance"},
    {{IDD_COLOR_ADJUST_ICC_PROFILE}, {}, "ColAdj_IccProf"},
    {{IDD_COLOR_ADJUST_OTHER}, {}, "ColAdj_ColOther"},
    {{IDD_COLOR_ADJUST_FIGURE}, {}, "ColAdj_ColEach"},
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

// ColAdjObjectTbl: the objects of the dialog's list.
const OPTIONROW kObjects[] = {
    OptionRow("CM_ObjectText", 0),
    OptionRow("CM_ObjectPhoto", 1),
    OptionRow("CM_ObjectFigure", 2),
    OptionEndRow(),
};
OPTIONROW g_objects[std::size(kObjects)];

// The values of the mode buttons (all objects, each object), which the constraint rules read as the
// options of "ColAdj_Object".
const OPTIONROW kModes[] = {
    OptionRow("ColAdj_AllObject", 0),
    OptionRow("ColAdj_EachObject", 1),
    OptionEndRow(),
};
OPTIONROW g_modes[std::size(kModes)];

const OPTIONROW kPureBlack[] = {
    OptionRow("OT_Auto", 0),
    OptionRow("OT_PureBlack_OFF", 1),
    OptionRow("OT_PureBlack_ON", 2),
    OptionEndRow(),
};
OPTIONROW g_pureBlack[std::size(kPureBlack)];

const OPTIONROW kSmoothing[] = {
    OptionRow("OT_SmoothAuto", 0),   OptionRow("OT_Smooth_OFF", 1),  OptionRow("OT_SmoothDark", 2),
    OptionRow("OT_SmoothMedium", 3), OptionRow("OT_SmoothLight", 4), OptionEndRow(),
};
OPTIONROW g_smoothing[std::size(kSmoothing)];

// Whose matching and balance, and whose screen and smoothing, the figure object takes.
const OPTIONROW kMatchBalance[] = {
    OptionRow("Each_MB_Auto", 1),
    OptionRow("Each_MB_Text", 2),
    OptionRow("Each_MB_Photo", 3),
    OptionEndRow(),
};
OPTIONROW g_matchBalance[std::size(kMatchBalance)];
const OPTIONROW kScreenSmooth[] = {
    OptionRow("Each_SS_Auto", 1),
    OptionRow("Each_SS_Text", 2),
    OptionRow("Each_SS_Photo", 3),
    OptionEndRow(),
};
OPTIONROW g_screenSmooth[std::size(kScreenSmooth)];

}  // namespace

const DispTableDef kDispTable_Dlg_ColorAdjust = {g_dialog, nullptr};
const DispTableDef kDispTable_Dlg_ColorAdjust_Matching = {g_matching, nullptr};
const DispTableDef kDispTable_Dlg_ColorAdjust_Balance = {g_balance, nullptr};
const DispTableDef kDispTable_Dlg_ColorAdjust_Other = {g_other, nullptr};
const DispTableDef kDispTable_Dlg_ColorAdjust_Figure = {g_figure, nullptr};
const DispTableDef kDispTable_Dlg_ColorAdjust_IccProf = {g_iccProfile, nullptr};
const OptionTableRows kOptionTable_ColAdj_Screen = TableRows(kScreen, g_screen);
const OptionTableRows kOptionTable_ColAdj_EachObject = TableRows(kObjects, g_objects);
const OptionTableRows kOptionTable_ColAdj_Object = TableRows(kModes, g_modes);
const OptionTableRows kOptionTable_ColAdj_PureBlack = TableRows(kPureBlack, g_pureBlack);
const OptionTableRows kOptionTable_ColAdj_Smoothing = TableRows(kSmoothing, g_smoothing);
const OptionTableRows kOptionTable_ColAdj_MatchBalance = TableRows(kMatchBalance, g_matchBalance);
const OptionTableRows kOptionTable_ColAdj_ScreenSmooth = TableRows(kScreenSmooth, g_screenSmooth);
