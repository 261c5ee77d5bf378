// The option tables of the Quality page: the colour choices (of the two-colour list and of the
// radio buttons), the two-colour pairs, the halftone patterns and the image compression methods;
// and its display table.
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

// The radio buttons offer colour and grayscale only.
const OPTIONROW kSelectColorRadio[] = {OptionRow("FullColor", 0), OptionRow("Grayscale", 1), OptionEndRow()};
OPTIONROW g_selectColorRadio[std::size(kSelectColorRadio)];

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

const OPTIONROW kPattern[] = {OptionRow("Pattern_Fine", 0), OptionRow("Pattern_Coarse", 1), OptionEndRow()};
OPTIONROW g_pattern[std::size(kPattern)];

const OPTIONROW kImageCompression[] = {OptionRow("Comp_DeltaRow", 3), OptionRow("Comp_JPEG", 4), OptionEndRow()};
OPTIONROW g_imageCompression[std::size(kImageCompression)];

}  // namespace

const OptionTableRows kOptionTable_SelectColor = TableRows(kSelectColor, g_selectColor);
const OptionTableRows kOptionTable_SelectColor_RB = TableRows(kSelectColorRadio, g_selectColorRadio);
const OptionTableRows kOptionTable_TwoColors = TableRows(kTwoColors, g_twoColors);
const OptionTableRows kOptionTable_Pattern = TableRows(kPattern, g_pattern);
const OptionTableRows kOptionTable_ImageCompression = TableRows(kImageCompression, g_imageCompression);

// The display table of the Quality page ("Property_6"): row 0 names the page, the others label its
// controls.
namespace {

DISPSTRING g_dispRows[] = {
    {{IDD_QUALITY_PAGE}, {}, "Prop_Quality"},
    {{IDC_QUALITY_COLOR_GROUP}, {}, "SelectColor_RB"},
    {{IDC_QUALITY_FULL_COLOR}, {}, "FullColor"},
    {{IDC_QUALITY_GRAYSCALE}, {}, "Grayscale"},
    {{IDC_QUALITY_SELECT_COLOR_LABEL}, {}, "SelectColor"},
    {{IDC_QUALITY_TWO_COLORS_LABEL}, {}, "TwoColors"},
    {{IDC_QUALITY_COLOR_ADJUST}, {}, "ColorAdjustment"},
    {{IDC_QUALITY_COLOR_MATCH_LABEL}, {}, "ColorSetting"},
    {{IDC_QUALITY_COLOR_DETAIL}, {}, "Color_Detail"},
    {{IDC_QUALITY_RESOLUTION_LABEL}, {}, "Resolution"},
    {{IDC_QUALITY_PATTERN_LABEL}, {}, "Pattern"},
    {{IDC_QUALITY_COMPRESSION_LABEL}, {}, "ImageCompression"},
    {{IDC_QUALITY_GLOSSY}, {}, "GlossyMode"},
    {{IDC_QUALITY_TONER_SAVE}, {}, "TonerSave"},
    {{IDC_QUALITY_POINT4}, {}, "Point4Character"},
    {{IDC_QUALITY_DIMIN_BARCODE}, {}, "DiminBarcode"},
    {{IDC_QUALITY_SEPARATION}, {}, "ColorSeparation"},
    {{IDC_QUALITY_FONT_SETTING}, {}, "FontSetting"},
    {{IDC_QUALITY_OPTION}, {}, "QualityOption"},
    {},
};

}  // namespace

const DispTableDef kDispTable_Property_6 = {g_dispRows, nullptr};
