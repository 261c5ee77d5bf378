// The option tables and display tables of the N-up and booklet details dialogs: every page order,
// and the horizontal, vertical and corner orders that take their texts from it (CopyNupStyleTexts).
#include <iterator>

#include "dproc/dialogs/layout/booklet_style_ids.h"
#include "dproc/dialogs/layout/nup_style_ids.h"
#include "dproc/texts/disp_tables.h"
#include "dproc/texts/option_texts.h"

namespace {

const OPTIONROW kNupStyle[] = {
    OptionRow("LeftToRight", 0),     OptionRow("RightToLeft", 1),      OptionRow("TopToBottom", 2),
    OptionRow("BottomToTop", 3),     OptionRow("UpperLeft_Rows", 4),   OptionRow("UpperLeft_Colum", 5),
    OptionRow("UpperRight_Rows", 6), OptionRow("UpperRight_Colum", 7), OptionEndRow(),
};
const OPTIONROW kNupStyleHorz[] = {OptionRow("LeftToRight", 0), OptionRow("RightToLeft", 1), OptionEndRow()};
const OPTIONROW kNupStyleVert[] = {OptionRow("TopToBottom", 2), OptionRow("BottomToTop", 3), OptionEndRow()};
const OPTIONROW kNupStyleCorner[] = {
    OptionRow("UpperLeft_Rows", 4),
    OptionRow("UpperLeft_Colum", 5),
    OptionRow("UpperRight_Rows", 6),
    OptionRow("UpperRight_Colum", 7),
    OptionEndRow(),
};

OPTIONROW g_nupStyle[std::size(kNupStyle)];
OPTIONROW g_nupStyleHorz[std::size(kNupStyleHorz)];
OPTIONROW g_nupStyleVert[std::size(kNupStyleVert)];
OPTIONROW g_nupStyleCorner[std::size(kNupStyleCorner)];

}  // namespace

const OptionTableRows kOptionTable_NupStyle = TableRows(kNupStyle, g_nupStyle);
const OptionTableRows kOptionTable_NupStyleHorz = TableRows(kNupStyleHorz, g_nupStyleHorz);
const OptionTableRows kOptionTable_NupStyleVert = TableRows(kNupStyleVert, g_nupStyleVert);
const OptionTableRows kOptionTable_NupStyleCorner = TableRows(kNupStyleCorner, g_nupStyleCorner);

// The border kinds of the N-up dialog and the booklet bindings of a portrait and a landscape
// document.
namespace {

const OPTIONROW kBorderLine[] = {OptionRow("BorderLine_Frame", 1), OptionRow("BorderLine_Line", 2), OptionEndRow()};
const OPTIONROW kBookletPort[] = {OptionRow("BookletLeft", 1), OptionRow("BookletRight", 2), OptionEndRow()};
const OPTIONROW kBookletLand[] = {OptionRow("BookletTop", 3), OptionRow("BookletBottom", 4), OptionEndRow()};
OPTIONROW g_borderLine[std::size(kBorderLine)];
OPTIONROW g_bookletPort[std::size(kBookletPort)];
OPTIONROW g_bookletLand[std::size(kBookletLand)];

DISPSTRING g_nupStyleRows[] = {
    {{IDD_NUP_STYLE}, {}, "Dlg_SetNupStyle"},          {{IDC_NUP_TYPE_LABEL}, {}, "Nup"},
    {{IDC_NUP_ORDER_LABEL}, {}, "NupStyle"},           {{IDC_NUP_BORDER}, {}, "BorderLine"},
    {{IDC_NUP_POSTER_MARGIN}, {}, "PosterMarginLine"}, {},
};
DISPSTRING g_bookletRows[] = {
    {{IDD_BOOKLET_STYLE}, {}, "Dlg_SetBookletStyle"},
    {{IDC_BOOKLET_BINDING_LABEL}, {}, "BookletBinding"},
    {{IDC_BOOKLET_BORDER}, {}, "BookletBorder"},
    {},
};

}  // namespace

const OptionTableRows kOptionTable_BorderLine = TableRows(kBorderLine, g_borderLine);
const OptionTableRows kOptionTable_BookletBinding_Port = TableRows(kBookletPort, g_bookletPort);
const OptionTableRows kOptionTable_BookletBinding_Land = TableRows(kBookletLand, g_bookletLand);
const DispTableDef kDispTable_Dlg_SetNupStyle = {g_nupStyleRows, nullptr};
const DispTableDef kDispTable_Dlg_SetBookletStyle = {g_bookletRows, nullptr};
