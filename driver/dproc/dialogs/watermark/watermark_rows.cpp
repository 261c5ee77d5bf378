// The display table of the watermark edit dialog ("Dlg_Watermark").
#include <iterator>

#include "dproc/dialogs/watermark/watermark_ids.h"
#include "dproc/texts/disp_tables.h"
#include "dproc/texts/option_texts.h"

namespace {

// Each row ties one resource id to the key of its text; the first names the dialog template
// itself, the others its controls. The table is handed on below as a bare pointer with no row
// count, so the empty last row has to mark its end, and new rows go before it.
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

// The styles (option id = WMINFO nStyle), the colours of colour models (option id = the colour;
// WM_ColorSetting stands for a colour picked in the colour chooser) and the frames (id = wFrame).
const OPTIONROW kStyles[] = {OptionRow("WM_Style_R", 1), OptionRow("WM_Style_I", 2), OptionRow("WM_Style_B", 3),
                             OptionRow("WM_Style_BI", 4), OptionEndRow()};
// The ids are in COLORREF order, with red in the low byte: 0x0000FF is red, 0xFF0000 is blue, and
// 0x00FFFF is red plus green, so yellow. The chooser row uses -1 because black already takes 0,
// and as 32 bits it is 0xFFFFFFFF, which no plain RGB value equals.
const OPTIONROW kColors[] = {
    OptionRow("WM_Red", 0x0000FF),   OptionRow("WM_Yellow", 0x00FFFF),  OptionRow("WM_Blue", 0xFF0000),
    OptionRow("WM_Green", 0x00FF00), OptionRow("WM_Magenta", 0xFF00FF), OptionRow("WM_Cyan", 0xFFFF00),
    OptionRow("WM_Black", 0x000000), OptionRow("WM_ColorSetting", -1),  OptionEndRow()};
// Ids start at 1, so having no frame is the value 1, not 0.
const OPTIONROW kFrames[] = {OptionRow("WM_NoBox", 1), OptionRow("WM_Circle", 2), OptionRow("WM_Square", 3),
                             OptionEndRow()};

// Writable partners of the constant tables, sized from them so that a new row cannot leave the two
// unequal. The end row counts too: four styles make five entries.
OPTIONROW g_styles[std::size(kStyles)];
OPTIONROW g_colors[std::size(kColors)];
OPTIONROW g_frames[std::size(kFrames)];

}  // namespace

// A const at namespace scope is private to its source unless an extern declaration came first, so
// these names need one in an included header.
const DispTableDef kDispTable_Dlg_Watermark = {g_rows, nullptr};
const OptionTableRows kOptionTable_WM_Style = TableRows(kStyles, g_styles);
const OptionTableRows kOptionTable_WM_Color = TableRows(kColors, g_colors);
const OptionTableRows kOptionTable_WM_Box = TableRows(kFrames, g_frames);
