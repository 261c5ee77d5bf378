// The display table of the date, time and page number stamp dialog ("Dlg_DateTimePageEdit") and
// the option tables of its six lists.
#include <iterator>

#include "dproc/dialogs/stamps/date_time_page_edit_ids.h"
#include "dproc/texts/disp_tables.h"
#include "dproc/texts/option_texts.h"

namespace {

// Supplies the date, time and page number stamp dialog with its label keys and with the rows of
// its six lists. Two macros build the colour and position rows once for both halves of the dialog,
// differing only in the key prefix. Each list has constant rows and a modifiable array of the same
// length, and the definitions at the end join the two for the option table code. The option ids
// given here are what the dialog stores, and they also choose the swatch or picture it draws, so
// ids and drawing code must change together.
DISPSTRING g_rows[] = {
    {{IDD_DATE_TIME_PAGE_EDIT}, {}, "Dlg_DateTimePageEdit"},
    {{IDC_DPE_DATETIME}, {}, "DPE_DateTime"},
    {{IDC_DPE_FORMAT_LABEL}, {}, "DPE_DateTimeFormat"},
    {{IDC_DPE_FORMAT_EDIT}, {}, "DPE_DateTimeEdit"},
    {{IDC_DPE_DT_PAGES_LABEL}, {}, "DPE_DateTimePagetoPrint"},
    {{IDC_DPE_DT_COLOR_LABEL}, {}, "DPE_DateTimeColor"},
    {{IDC_DPE_DT_POS_LABEL}, {}, "DPE_DateTimePosition"},
    {{IDC_DPE_PAGENO}, {}, "DPE_PageNumber"},
    {{IDC_DPE_START_PAGE_LABEL}, {}, "DPE_PageNumStartPage"},
    {{IDC_DPE_START_PAGE_RANGE}, {}, "DPE_PageNumStartPageRange"},
    {{IDC_DPE_START_NUM_LABEL}, {}, "DPE_PageNumStartNum"},
    {{IDC_DPE_START_NUM_RANGE}, {}, "DPE_PageNumStartNumRange"},
    {{IDC_DPE_COVER}, {}, "DPE_PageNumPrintCover"},
    {{IDC_DPE_PN_COLOR_LABEL}, {}, "DPE_PageNumColor"},
    {{IDC_DPE_PN_POS_LABEL}, {}, "DPE_PageNumPosition"},
    {},
};

// The prefix must be a string literal, because it is joined to the colour name: "DPE_DateTime"
// gives "DPE_DateTimeBlack". The ids match the cases of SwatchFor in the dialog.
#define COLOURS(prefix)                                                                                                \
    OptionRow(prefix "Black", 1), OptionRow(prefix "Red", 2), OptionRow(prefix "Green", 3),                            \
        OptionRow(prefix "Blue", 4), OptionRow(prefix "Yellow", 5), OptionRow(prefix "Magenta", 6),                    \
        OptionRow(prefix "Cyan", 7), OptionEndRow()
// Ids run row by row through a grid of three by three, from 1 at the top left to 9 at the bottom
// right. The dialog computes the picture from the id: BottomLeft, 7, uses index 12.
#define POSITIONS(prefix)                                                                                              \
    OptionRow(prefix "TopLeft", 1), OptionRow(prefix "Top", 2), OptionRow(prefix "TopRight", 3),                       \
        OptionRow(prefix "Left", 4), OptionRow(prefix "Center", 5), OptionRow(prefix "Right", 6),                      \
        OptionRow(prefix "BottomLeft", 7), OptionRow(prefix "Bottom", 8), OptionRow(prefix "BottomRight", 9),          \
        OptionEndRow()

// The id is the value stored in nDT_PagetoPrint, so reordering the rows is harmless to stored
// settings but renumbering them is not.
const OPTIONROW kDtPages[] = {OptionRow("DPE_DateTimeAllPages", 1), OptionRow("DPE_DateTime1stPageOnly", 2),
                              OptionEndRow()};
const OPTIONROW kDtColor[] = {COLOURS("DPE_DateTime")};
const OPTIONROW kDtPosition[] = {POSITIONS("DPE_DateTime")};
// These ids are stored in nPN_PrintCover.
const OPTIONROW kPnCover[] = {OptionRow("DPE_PageNumPrintFBCover", 1), OptionRow("DPE_PageNumPrintBCover", 2),
                              OptionEndRow()};
const OPTIONROW kPnColor[] = {COLOURS("DPE_PageNum")};
const OPTIONROW kPnPosition[] = {POSITIONS("DPE_PageNum")};
#undef COLOURS
#undef POSITIONS

// Sizes are taken from the constant tables and include the end row: three entries for the pages,
// eight for the colours and ten for the positions. A row added above enlarges its array by itself.
OPTIONROW g_dtPages[std::size(kDtPages)];
OPTIONROW g_dtColor[std::size(kDtColor)];
OPTIONROW g_dtPosition[std::size(kDtPosition)];
OPTIONROW g_pnCover[std::size(kPnCover)];
OPTIONROW g_pnColor[std::size(kPnColor)];
OPTIONROW g_pnPosition[std::size(kPnPosition)];

}  // namespace

const DispTableDef kDispTable_Dlg_DateTimePageEdit = {g_rows, nullptr};
// Each definition must name the constant rows and the array of the same list; the colour tables
// have equal lengths, so swapping their arrays would still compile.
const OptionTableRows kOptionTable_DPE_DateTimePagetoPrint = TableRows(kDtPages, g_dtPages);
const OptionTableRows kOptionTable_DPE_DateTimeColor = TableRows(kDtColor, g_dtColor);
const OptionTableRows kOptionTable_DPE_DateTimePosition = TableRows(kDtPosition, g_dtPosition);
const OptionTableRows kOptionTable_DPE_PageNumPrintCover = TableRows(kPnCover, g_pnCover);
const OptionTableRows kOptionTable_DPE_PageNumColor = TableRows(kPnColor, g_pnColor);
const OptionTableRows kOptionTable_DPE_PageNumPosition = TableRows(kPnPosition, g_pnPosition);
