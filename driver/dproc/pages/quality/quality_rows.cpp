// The option tables of the Quality page: the colour choices, the two-colour pairs and the image
// compression methods; and its display table.
#include <iterator>

#include "dproc/pages/quality/quality_ids.h"
#include "dproc/texts/disp_tables.h"
#include "dproc/texts/option_texts.h"

namespace {

const OPTIONROW kSelectColor[] = {
    OptionRow("FullColor", 0),
    OptionRow("Grayscale", 1),
    OptionRow("2Color", 2),
    OptionEndRow(),
};
OPTIONROW g_selectColor[std::size(kSelectColor)];

const OPTIONROW kTwoColors[] = {
    OptionRow("BlackRed", 0),
    OptionRow("BlackGreen", 1),
    OptionRow("BlackBlue", 2),
    OptionRow("BlackCyan", 3),
    OptionRow("BlackMagenta", 4),
    OptionRow("BlackYellow", 5),
    OptionEndRow(),
};
OPTIONROW g_twoColors[std::size(kTwoColors)];

const OPTIONROW kImageCompression[] = {OptionRow("Comp_DeltaRow", 3), OptionRow("Comp_JPEG", 4), OptionEndRow()};
OPTIONROW g_imageCompression[std::size(kImageCompression)];

}  // namespace

const OptionTableRows kOptionTable_SelectColor = TableRows(kSelectColor, g_selectColor);
const OptionTableRows kOptionTable_TwoColors = TableRows(kTwoColors, g_twoColors);
const OptionTableRows kOptionTable_ImageCompression = TableRows(kImageCompression, g_imageCompression);

// The display table of the Quality page ("Property_6"): row 0 names the page.
namespace {

DISPSTRING g_dispRows[] = {
    {{IDD_QUALITY_PAGE}, {}, "Prop_Quality"},
    {},
};

}  // namespace

const DispTableDef kDispTable_Property_6 = {g_dispRows, nullptr};
