// The display table of the watermark edit dialog ("Dlg_Watermark").
#include "dproc/dialogs/watermark/watermark_ids.h"
#include "dproc/texts/disp_tables.h"

namespace {

DISPSTRING g_rows[] = {
    {{IDD_WATERMARK}, {}, "Dlg_Watermark"},
    {{IDC_WATERMARK_CURRENT_LABEL}, {}, "WM_Current"},
    {{IDC_WATERMARK_NAME_LABEL}, {}, "WM_Name"},
    {{IDC_WATERMARK_TEXT_LABEL}, {}, "WM_String"},
    {{IDC_WATERMARK_ADD}, {}, "WM_Add"},
    {{IDC_WATERMARK_DELETE}, {}, "WM_Delete"},
    {{IDC_WATERMARK_POSITION_GROUP}, {}, "WM_Position"},
    {{IDC_WATERMARK_POS_X_LABEL}, {}, "WM_Pos_X"},
    {{IDC_WATERMARK_POS_Y_LABEL}, {}, "WM_Pos_Y"},
    {{IDC_WATERMARK_CENTER}, {}, "WM_Pos_Center"},
    {{IDC_WATERMARK_ANGLE_LABEL}, {}, "WM_Angle"},
    {{IDC_WATERMARK_ANGLE_UNIT}, {}, "WM_AngleDegree"},
    {{IDC_WATERMARK_FONT_LABEL}, {}, "WM_Font"},
    {{IDC_WATERMARK_STYLE_LABEL}, {}, "WM_Style"},
    {{IDC_WATERMARK_COLOR_LABEL}, {}, "WM_Color"},
    {{IDC_WATERMARK_SIZE_LABEL}, {}, "WM_Size"},
    {{IDC_WATERMARK_SIZE_RANGE}, {}, "WM_SizePointRange"},
    {{IDC_WATERMARK_FRAME_LABEL}, {}, "WM_Box"},
    {{IDC_WATERMARK_DENSITY_LABEL}, {}, "WM_TextDensity"},
    {{IDC_WATERMARK_DENSITY_LIGHT}, {}, "WM_DensityLight"},
    {{IDC_WATERMARK_DENSITY_DARK}, {}, "WM_DensityThick"},
    {{IDC_WATERMARK_SHARING}, {}, "WM_Sharing"},
    {{IDC_WATERMARK_UP}, {}, "WM_Up"},
    {{IDC_WATERMARK_DOWN}, {}, "WM_Down"},
    {{IDC_WATERMARK_TRANSPARENT}, {}, "WM_Transparent"},
    {{IDC_WATERMARK_FIRST_PAGE}, {}, "WM_FirstPage"},
    {{IDC_WATERMARK_REPEAT}, {}, "WM_Repeat"},
    {},
};

}  // namespace

const DispTableDef kDispTable_Dlg_Watermark = {g_rows, nullptr};
