// The display table of the tab text details dialog ("Dlg_TabTextDetails") and its four choice
// tables: orientation, vertical and horizontal position, font style.
#include <iterator>

#include "dproc/dialogs/per_page/tab_text_details_ids.h"
#include "dproc/texts/disp_tables.h"
#include "dproc/texts/option_texts.h"

namespace {

// The first row is keyed by the template id and the others by label and group ids; the empty row
// at the end closes the table.
DISPSTRING g_rows[] = {
    {{IDD_TAB_TEXT_DETAILS}, {}, "Dlg_TabTextDetails"}, {{IDC_TTD_TEXT_GROUP}, {}, "TabText"},
    {{IDC_TTD_ORIENT_LABEL}, {}, "TabTextOrientation"}, {{IDC_TTD_POSV_LABEL}, {}, "TabTextPositionV"},
    {{IDC_TTD_POSH_LABEL}, {}, "TabTextPositionH"},     {{IDC_TTD_FONT_GROUP}, {}, "TabTextFontSetting"},
    {{IDC_TTD_FACE_LABEL}, {}, "TabTextFontName"},      {{IDC_TTD_STYLE_LABEL}, {}, "TabTextFontStyle"},
    {{IDC_TTD_SIZE_LABEL}, {}, "TabTextFontSize"},      {},
};

// The ids are what the dialog stores in the row's nOrient. Id 2 is also tested by value when the
// combo is filled, which leaves it out for other interface languages, so it can't be renumbered
// here alone.
const OPTIONROW kOrientations[] = {OptionRow("TabNormal", 0), OptionRow("TabFlipped", 1), OptionRow("Tabvertical", 2),
                                   OptionEndRow()};
// Sized from the constant table, end row included: four elements for three choices.
OPTIONROW g_orientations[std::size(kOrientations)];
// Rows are added to the combo in this order, while the id is what gets stored: the centre comes
// first yet is 1, the value the Default button sets.
const OPTIONROW kPositionsV[] = {OptionRow("TabCenterV", 1), OptionRow("TabTop", 0), OptionRow("TabBottom", 2),
                                 OptionEndRow()};
OPTIONROW g_positionsV[std::size(kPositionsV)];
const OPTIONROW kPositionsH[] = {OptionRow("TabCenterH", 1), OptionRow("TabRight", 2), OptionRow("TabLeft", 0),
                                 OptionEndRow()};
OPTIONROW g_positionsH[std::size(kPositionsH)];
// Style 3 is 1 + 2, bold and italic together.
const OPTIONROW kStyles[] = {OptionRow("TabTextRegular", 0), OptionRow("TabTextBold", 1), OptionRow("TabTextItalic", 2),
                             OptionRow("TabTextBoldItalic", 3), OptionEndRow()};
OPTIONROW g_styles[std::size(kStyles)];

}  // namespace

const DispTableDef kDispTable_Dlg_TabTextDetails = {g_rows, nullptr};
// Each constant table must be paired with the writable array sized from it.
const OptionTableRows kOptionTable_TabTextOrientation = TableRows(kOrientations, g_orientations);
const OptionTableRows kOptionTable_TabTextPositionV = TableRows(kPositionsV, g_positionsV);
const OptionTableRows kOptionTable_TabTextPositionH = TableRows(kPositionsH, g_positionsH);
const OptionTableRows kOptionTable_TabTextFontStyle = TableRows(kStyles, g_styles);
