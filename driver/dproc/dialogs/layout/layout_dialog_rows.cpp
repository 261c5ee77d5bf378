// The display tables of the image shift, binding shift and print position dialogs: the rows that
// name their controls ("Dlg_SetImgShiftMFP", "Dlg_SetBindShift", "Dlg_PrintPosition"), and the
// option table of the print position's radio buttons.
#include <iterator>

#include "dproc/dialogs/layout/bind_shift_ids.h"
#include "dproc/dialogs/layout/image_shift_ids.h"
#include "dproc/dialogs/layout/print_position_ids.h"
#include "dproc/texts/disp_tables.h"
#include "dproc/texts/option_texts.h"

namespace {

DISPSTRING g_imgShift[] = {
    {{IDD_IMAGE_SHIFT}, {}, "Dlg_SetImgShiftMFP"},
    {{IDC_IMGSHIFT_SETUP_LABEL}, {}, "ImgShiftMFP_Setup"},
    {{IDC_IMGSHIFT_DRIVER}, {}, "ImgShiftMFP_Driver"},
    {{IDC_IMGSHIFT_PRINTER}, {}, "ImgShiftMFP_Printer"},
    {{IDC_IMGSHIFT_UNIT_LABEL}, {}, "ImgShiftMFP_Unit"},
    {{IDC_IMGSHIFT_MM}, {}, "ImgShiftMFP_MM"},
    {{IDC_IMGSHIFT_INCH}, {}, "ImgShiftMFP_Inch"},
    {{IDC_IMGSHIFT_FRONT_GROUP}, {}, "ImgShiftMFP_Front"},
    {{IDC_IMGSHIFT_FRONT_LEFT}, {}, "ImgShiftMFP_FrontL"},
    {{IDC_IMGSHIFT_FRONT_RIGHT}, {}, "ImgShiftMFP_FrontR"},
    {{IDC_IMGSHIFT_FRONT_TOP}, {}, "ImgShiftMFP_FrontT"},
    {{IDC_IMGSHIFT_FRONT_BOTTOM}, {}, "ImgShiftMFP_FrontB"},
    {{IDC_IMGSHIFT_BACK_GROUP}, {}, "ImgShiftMFP_Back"},
    {{IDC_IMGSHIFT_BACK_LEFT}, {}, "ImgShiftMFP_BackL"},
    {{IDC_IMGSHIFT_BACK_RIGHT}, {}, "ImgShiftMFP_BackR"},
    {{IDC_IMGSHIFT_BACK_TOP}, {}, "ImgShiftMFP_BackT"},
    {{IDC_IMGSHIFT_BACK_BOTTOM}, {}, "ImgShiftMFP_BackB"},
    {{IDC_IMGSHIFT_BACK_AUTO}, {}, "ImgShiftMFP_Auto"},
    {},
};

DISPSTRING g_bindShift[] = {
    {{IDD_BIND_SHIFT}, {}, "Dlg_SetBindShift"},
    {{IDC_BINDSHIFT_MODE_GROUP}, {}, "BindShift_Mode"},
    {{IDC_BINDSHIFT_PARALLEL}, {}, "BindShift_Parallel"},
    {{IDC_BINDSHIFT_AUTO}, {}, "BindShift_Auto"},
    {{IDC_BINDSHIFT_FRONT_LABEL}, {}, "BindShift_Front"},
    {{IDC_BINDSHIFT_BACK_LABEL}, {}, "BindShift_Back"},
    {{IDC_BINDSHIFT_SAME}, {}, "BindShift_Same"},
    {{IDC_BINDSHIFT_UNIT_GROUP}, {}, "BindShift_Unit"},
    {{IDC_BINDSHIFT_MM}, {}, "BindShift_MM"},
    {{IDC_BINDSHIFT_INCH}, {}, "BindShift_Inch"},
    {},
};

DISPSTRING g_printPosition[] = {
    {{IDD_PRINT_POSITION}, {}, "Dlg_PrintPosition"},     {{IDC_PRNPOS_TOP_EDGE}, {}, "PrnPos_TopEdge"},
    {{IDC_PRNPOS_CENTER}, {}, "PrnPos_Center"},          {{IDC_PRNPOS_BACK_EDGE}, {}, "PrnPos_BackEdge"},
    {{IDC_PRNPOS_DIRECTION}, {}, "PrnPos_Direction_ST"}, {},
};

}  // namespace

const DispTableDef kDispTable_Dlg_SetImgShiftMFP = {g_imgShift, nullptr};
const DispTableDef kDispTable_Dlg_SetBindShift = {g_bindShift, nullptr};
const DispTableDef kDispTable_Dlg_PrintPosition = {g_printPosition, nullptr};

// The values of the print position's three radio buttons, by the keys the rules name them with:
// the option list of the "PrintPosition" feature rows, which the rules grey and compare against.
namespace {

const OPTIONROW kPrintPosition[] = {
    OptionRow("PrnPos_TopEdge", 0),
    OptionRow("PrnPos_Center", 1),
    OptionRow("PrnPos_BackEdge", 2),
    OptionEndRow(),
};
OPTIONROW g_printPositionValues[std::size(kPrintPosition)];

}  // namespace

const OptionTableRows kOptionTable_PrintPosition = TableRows(kPrintPosition, g_printPositionValues);
