// The option tables of the Layout page: the N-up choices (with and without the poster rows, each
// also for hosted sheets), the print types and the binding edges; and its display table.
#include <iterator>

#include "dproc/pages/layout/layout_ids.h"
#include "dproc/texts/disp_tables.h"
#include "dproc/texts/option_texts.h"

namespace {

// An N-up row with the host's string id of the type (poster rows: none).
constexpr OPTIONROW146 Nup(const char* key, LONG id, WORD hostString = 0)
{
    OPTIONROW146 r = OptionRow<OPTIONROW146>(key, id);
    r.wData = hostString;
    return r;
}

#define NUP_ROWS                                                                                                       \
    Nup("2up", 1, 64866), Nup("4up", 2, 64867), Nup("6up", 3, 64868), Nup("9up", 4, 64869), Nup("16up", 5, 64870)
#define POSTER_ROWS Nup("2x2", 7), Nup("3x3", 8), Nup("4x4", 9)

const OPTIONROW146 kNup[] = {NUP_ROWS, POSTER_ROWS, OptionEndRow<OPTIONROW146>()};
const OPTIONROW146 kNupNoPoster[] = {NUP_ROWS, OptionEndRow<OPTIONROW146>()};

#undef NUP_ROWS
#undef POSTER_ROWS

OPTIONROW146 g_nup[std::size(kNup)];
OPTIONROW146 g_nupHosted[std::size(kNup)];
OPTIONROW146 g_nupNoPoster[std::size(kNupNoPoster)];
OPTIONROW146 g_nupNoPosterHosted[std::size(kNupNoPoster)];

const OPTIONROW kDoubleSides[] = {
    OptionRow("Simplex", 1),
    OptionRow("Duplex", 2),
    OptionRow("Booklet", 3),
    OptionEndRow(),
};
OPTIONROW g_doubleSides[std::size(kDoubleSides)];

// The binding edges: of a portrait and of a landscape sheet, of the device's own binding choice,
// and the long and short edge.
const OPTIONROW kEdgePortrait[] = {
    OptionRow("LongEdgeLeft", 0),
    OptionRow("LongEdgeRight", 1),
    OptionRow("ShortEdgeTop", 6),
    OptionRow("ShortEdgeBottom", 7),
    OptionEndRow(),
};
const OPTIONROW kEdgeLandscape[] = {
    OptionRow("LongEdgeTop", 2),
    OptionRow("LongEdgeBottom", 3),
    OptionRow("ShortEdgeLeft", 4),
    OptionRow("ShortEdgeRight", 5),
    OptionEndRow(),
};
const OPTIONROW kEdgeDevice[] = {
    OptionRow("AutoBinding", 14),
    OptionRow("LeftBinding", 15),
    OptionRow("RightBinding", 16),
    OptionRow("TopBinding", 17),
    OptionEndRow(),
};
const OPTIONROW kEdgeLongShort[] = {OptionRow("LongEdge", 10), OptionRow("ShortEdge", 11), OptionEndRow()};
OPTIONROW g_edgePortrait[std::size(kEdgePortrait)];
OPTIONROW g_edgeLandscape[std::size(kEdgeLandscape)];
OPTIONROW g_edgeDevice[std::size(kEdgeDevice)];
OPTIONROW g_edgeLongShort[std::size(kEdgeLongShort)];

}  // namespace

const OptionTableRows kOptionTable_Nup = TableRows(kNup, g_nup);
const OptionTableRows kOptionTable_NupHosted = TableRows(kNup, g_nupHosted);
const OptionTableRows kOptionTable_NupNoPoster = TableRows(kNupNoPoster, g_nupNoPoster);
const OptionTableRows kOptionTable_NupNoPosterHosted = TableRows(kNupNoPoster, g_nupNoPosterHosted);
const OptionTableRows kOptionTable_DoubleSides = TableRows(kDoubleSides, g_doubleSides);
const OptionTableRows kOptionTable_BindingEdge_PRN_Portrait = TableRows(kEdgePortrait, g_edgePortrait);
const OptionTableRows kOptionTable_BindingEdge_PRN_Landscape = TableRows(kEdgeLandscape, g_edgeLandscape);
const OptionTableRows kOptionTable_BindingEdge_MFP = TableRows(kEdgeDevice, g_edgeDevice);
const OptionTableRows kOptionTable_BindingEdge_PS = TableRows(kEdgeLongShort, g_edgeLongShort);

// The display table of the Layout page ("Property_2"): row 0 names the page, the others label its
// controls.
namespace {

DISPSTRING g_dispRows[] = {
    {{IDD_LAYOUT_PAGE}, {}, "Prop_Layout"},
    {{IDC_LAYOUT_NUP}, {}, "Nup"},
    {{IDC_LAYOUT_NUP_STYLE}, {}, "SetNupStyle"},
    {{IDC_LAYOUT_COMBINATION}, {}, "Combination"},
    {{IDC_LAYOUT_ROTATE180}, {}, "Rotate180"},
    {{IDC_LAYOUT_SKIP_BLANK}, {}, "SaveBlankPaper"},
    {{IDC_LAYOUT_CHAPTER}, {}, "Chapter"},
    {{IDC_LAYOUT_CHAPTER_LABEL}, {}, "ChapterText"},
    {{IDC_LAYOUT_PRINT_TYPE_LABEL}, {}, "DoubleSides"},
    {{IDC_LAYOUT_BOOKLET}, {}, "DriverBooklet"},
    {{IDC_LAYOUT_BINDING_LABEL}, {}, "BindingEdge"},
    {{IDC_LAYOUT_BINDING_SHIFT}, {}, "BindingShift"},
    {{IDC_LAYOUT_BINDING_SHIFT_SET}, {}, "SetBindingShift"},
    {{IDC_LAYOUT_IMAGE_SHIFT}, {}, "ImageShift"},
    {{IDC_LAYOUT_IMAGE_SHIFT_SET}, {}, "SetImageShift"},
    {{IDC_LAYOUT_PRINT_POSITION}, {}, "PrintPositionSetting"},
    {},
};

}  // namespace

const DispTableDef kDispTable_Property_2 = {g_dispRows, nullptr};
