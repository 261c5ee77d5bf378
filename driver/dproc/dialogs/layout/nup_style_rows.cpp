// The option tables of the N-up style dialog: every page order, and the horizontal, vertical and
// corner orders that take their texts from it (CopyNupStyleTexts).
#include <iterator>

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
