// The overlay selection dialog: its display table ("Dlg_OverlayInfo"), the rows that name its
// controls and the information labels it hands on, and the option tables of the pages that get the overlay and of its placement.
#include <iterator>

#include "dproc/dialogs/overlay/overlay_info_ids.h"
#include "dproc/texts/disp_tables.h"
#include "dproc/texts/option_texts.h"

namespace {

// Id of the rows that belong to no control and only supply a text.
constexpr LONG T = kDispTextOnly;

// The first row carries the dialog's template id instead of a control id; the empty row ends the
// table.
DISPSTRING g_rows[] = {
    {{IDD_OVERLAY_INFO}, {}, "Dlg_OverlayInfo"},
    {{IDC_OVLINFO_SELECT_LABEL}, {}, "Ovl_SelectForm"},
    {{IDC_OVLINFO_GROUP}, {}, "OvlInfo_Info"},
    {{IDC_OVLINFO_BROWSE}, {}, "Ovl_Browse"},
    {{IDC_OVLINFO_DELETE}, {}, "Ovl_Del"},
    {{IDC_OVLINFO_METHOD_LABEL}, {}, "Ovl_PrintMethod"},
    {{IDC_OVLINFO_PAGES_LABEL}, {}, "Ovl_Pages"},
    {{IDC_OVLINFO_PLACEMENT_LABEL}, {}, "Ovl_Placement"},
    {{T}, {}, "OvlInfo_FormName"},
    {{T}, {}, "OvlInfo_FileName"},
    {{T}, {}, "OvlInfo_Folder"},
    {{T}, {}, "OvlInfo_Paper"},
    {{T}, {}, "OvlInfo_Orientation"},
    {{T}, {}, "OvlInfo_Color"},
    {{T}, {}, "OvlInfo_Resolution"},
    {},
};

// The names repeat those of the seven text-only rows in g_rows, so a name changed here must change
// there too.
const CaptionDef kInfoLabels[] = {
    {"OvlInfo_FormName", u"Overlay Name:"}, {"OvlInfo_FileName", u"File Name:"},      {"OvlInfo_Folder", u"Folder:"},
    {"OvlInfo_Paper", u"Paper Size:"},      {"OvlInfo_Orientation", u"Orientation:"}, {"OvlInfo_Color", u"Color:"},
    {"OvlInfo_Resolution", u"Resolution:"},
};
const CaptionTableDef kCaptions[] = {{CT_OvlInfo, kInfoLabels}};

const DispHandOn kHandOn = {HandOnRows::AllWithText, {}, kCaptions, nullptr};

// An option's id is not its row index: Ovl_EvenPage is row 2 but has id 4.
const OPTIONROW kPages[] = {
    OptionRow("Ovl_AllPage", 2),
    OptionRow("Ovl_FirstPage", 3),
    OptionRow("Ovl_EvenPage", 4),
    OptionRow("Ovl_OddPage", 5),
    OptionEndRow(),
};
// Sized from kPages with its end row, so four options give 5 elements and a new option enlarges
// both arrays.
OPTIONROW g_pages[std::size(kPages)];

const OPTIONROW kPlacement[] = {OptionRow("Ovl_Back", 0), OptionRow("Ovl_Front", 1), OptionEndRow()};
OPTIONROW g_placement[std::size(kPlacement)];

}  // namespace

const DispTableDef kDispTable_Dlg_OverlayInfo = {g_rows, &kHandOn};
// Pairs the constant rows with the writable array of the same length.
const OptionTableRows kOptionTable_Ovl_Pages = TableRows(kPages, g_pages);
const OptionTableRows kOptionTable_Ovl_Placement = TableRows(kPlacement, g_placement);
