// The display tables of the copy protect dialog ("Dlg_CopyProtectEdit", which both tab pages apply
// too: the rows of 2126 and 2145 give the tab captions) and of its two colour dialogs, and the
// option tables of their lists. The stamp and pattern tables have 146-byte rows: behind the text
// the device-slot byte and the registered byte (copy_protect_stamps.h).
#include <iterator>

#include "dproc/dialogs/stamps/copy_protect_ids.h"
#include "dproc/dialogs/stamps/copy_protect_stamps.h"
#include "dproc/texts/disp_tables.h"
#include "dproc/texts/option_texts.h"

namespace {

// The first row pairs the dialog's own id with its text key, and the others pair one control each.
// Rows that share a key show the same text, so a key may repeat across tables. The empty last row
// marks the end, since the table definition below carries a pointer and no row count; add new rows
// above it.
DISPSTRING g_editRows[] = {
    {{IDD_COPY_PROTECT_EDIT}, {}, "Dlg_CopyProtectEdit"},
    {{IDD_CPE_PRINT_ITEM}, {}, "CPE_PrintItem"},
    {{IDD_CPE_COMPOSITE_METHOD}, {}, "CPE_CompositeMethod"},
    {{IDC_CPE_TYPE_LABEL}, {}, "CPE_Type"},
    {{IDC_CPE_STRING}, {}, "CPE_String"},
    {{IDC_CPE_DATETIME}, {}, "CPE_DateTime"},
    {{IDC_CPE_DT_FORMAT_LABEL}, {}, "CPE_DateTimeFormat"},
    {{IDC_CPE_DT_EDIT}, {}, "CPE_DateTimeEdit"},
    {{IDC_CPE_SERIAL}, {}, "CPE_SerialNumber"},
    {{IDC_CPE_DISTRIBUTION}, {}, "CPE_DistributionNumber"},
    {{IDC_CPE_START_LABEL}, {}, "CPE_StartNumber"},
    {{IDC_CPE_START_EDIT}, {}, "CPE_DistributionNumEdit"},
    {{IDC_CPE_JOB}, {}, "CPE_JobNumber"},
    {{IDC_CPE_TEXT_GROUP}, {}, "CPE_TextSetting"},
    {{IDC_CPE_SIZE_LABEL}, {}, "CPE_TextSize"},
    {{IDC_CPE_ANGLE_LABEL}, {}, "CPE_TextAngle"},
    {{IDC_CPE_METHOD_PATTERN}, {}, "CPE_CopyProtect"},
    {{IDC_CPE_METHOD_STAMP}, {}, "CPE_Stamp"},
    {{IDC_CPE_CP_GROUP}, {}, "CPE_CopyProtectSetting"},
    {{IDC_CPE_CP_EFFECT_LABEL}, {}, "CPE_CP_Effect"},
    {{IDC_CPE_CP_PLACE_LABEL}, {}, "CPE_CP_Placement"},
    {{IDC_CPE_CP_PATTERN_LABEL}, {}, "CPE_CP_Pattern"},
    {{IDC_CPE_CP_COLOR_LABEL}, {}, "CPE_CP_Color"},
    {{IDC_CPE_CP_COLOR_SET}, {}, "CPE_CP_ColorSetting"},
    {{IDC_CPE_SS_GROUP}, {}, "CPE_StampSetting"},
    {{IDC_CPE_SS_PLACE_LABEL}, {}, "CPE_SS_Placement"},
    {{IDC_CPE_SS_COLOR_LABEL}, {}, "CPE_SS_Color"},
    {{IDC_CPE_SS_COLOR_SET}, {}, "CPE_SS_ColorSetting"},
    {},
};

// The colour label uses the key CPE_CP_Color, as the page's own pattern colour label does, so a
// change to that text shows in both places. The three contrast rows have no counterpart in the
// stamp colour table.
DISPSTRING g_cpColorRows[] = {
    {{IDD_CPE_CP_COLOR_SETTING}, {}, "Dlg_CPE_CP_ColorSetting"},
    {{IDC_CPC_COLOR_LABEL}, {}, "CPE_CP_Color"},
    {{IDC_CPC_DENSITY_LABEL}, {}, "CPE_CP_Density"},
    {{IDC_CPC_DENSITY_LIGHT}, {}, "CPE_CP_Density_Light"},
    {{IDC_CPC_DENSITY_DARK}, {}, "CPE_CP_Density_Dark"},
    {{IDC_CPC_CONTRAST_LABEL}, {}, "CPE_CP_Contrast"},
    {{IDC_CPC_CONTRAST_MIN}, {}, "CPE_CP_Contrast_Min"},
    {{IDC_CPC_CONTRAST_MAX}, {}, "CPE_CP_Contrast_Max"},
    {},
};

DISPSTRING g_ssColorRows[] = {
    {{IDD_CPE_SS_COLOR_SETTING}, {}, "Dlg_CPE_SS_ColorSetting"},
    {{IDC_CPS_COLOR_LABEL}, {}, "CPE_SS_Color"},
    {{IDC_CPS_DENSITY_LABEL}, {}, "CPE_SS_Density"},
    {{IDC_CPS_DENSITY_LIGHT}, {}, "CPE_SS_Density_Light"},
    {{IDC_CPS_DENSITY_DARK}, {}, "CPE_SS_Density_Dark"},
    {},
};

// A row of the stamp or pattern tables: a fixed row, or a device slot (never registered yet).
constexpr OPTIONROW146 StampRow(const char* key, LONG id, bool deviceSlot)
{
    // The id goes in unchanged and only the device-slot bit is decided here. The registered bit
    // starts clear even for a device slot, and ApplyRegisteredStamps sets it later.
    OPTIONROW146 r = OptionRow<OPTIONROW146>(key, id);
    r.wData = deviceSlot ? kStampRowDeviceSlot : 0;
    return r;
}

// Ids repeat: CPE_InvalidCopy and CPE_MachineSetting1 both have id 1, so an id names a row only
// together with its device-slot bit. The order of the device rows matters too, because
// ApplyRegisteredStamps gives the first reply entry to the first device row, the second to the
// second, and never looks at the id.
const OPTIONROW146 kString[] = {
    StampRow("CPE_InvalidCopy", 1, false),
    StampRow("CPE_COPY", 2, false),
    StampRow("CPE_Invalid", 3, false),
    StampRow("CPE_InternalUse", 4, false),
    StampRow("CPE_Confidential", 5, false),
    StampRow("CPE_DRAFT", 6, false),
    StampRow("CPE_TopSecret", 7, false),
    StampRow("CPE_IllegalCopy", 8, false),
    StampRow("CPE_MachineSetting1", 1, true),
    StampRow("CPE_MachineSetting2", 2, true),
    StampRow("CPE_MachineSetting3", 3, true),
    StampRow("CPE_MachineSetting4", 4, true),
    StampRow("CPE_MachineSetting5", 5, true),
    StampRow("CPE_MachineSetting6", 6, true),
    StampRow("CPE_MachineSetting7", 7, true),
    StampRow("CPE_MachineSetting8", 8, true),
    OptionEndRow<OPTIONROW146>(),
};
// The writable counterpart of the const rows, sized with the end row: 8 fixed + 8 device + 1 end =
// 17. Taking the size from kString keeps both in step when a row is added.
OPTIONROW146 g_string[std::size(kString)];

// Every row before the end row is a device slot. ApplyRegisteredStamps fills the kString table
// only, so its registered texts do not reach these rows.
const OPTIONROW146 kPattern[] = {
    StampRow("CPE_CP_Pattern1", 1, true), StampRow("CPE_CP_Pattern2", 2, true), StampRow("CPE_CP_Pattern3", 3, true),
    StampRow("CPE_CP_Pattern4", 4, true), StampRow("CPE_CP_Pattern5", 5, true), StampRow("CPE_CP_Pattern6", 6, true),
    StampRow("CPE_CP_Pattern7", 7, true), StampRow("CPE_CP_Pattern8", 8, true), OptionEndRow<OPTIONROW146>(),
};
OPTIONROW146 g_pattern[std::size(kPattern)];

// The ids are not row positions: the third row, Large, has id 3, and no row has id 2. Look a size
// up by id, not by index.
const OPTIONROW kTextSize[] = {
    OptionRow("CPE_TextSize_Small", 0),
    OptionRow("CPE_TextSize_Normal", 1),
    OptionRow("CPE_TextSize_Large", 3),
    OptionEndRow(),
};
OPTIONROW g_textSize[std::size(kTextSize)];

// The figure in the key is not the id: CPE_TextAngle_0 has id 1, while id 0 belongs to
// CPE_TextAngle_P45.
const OPTIONROW kTextAngle[] = {
    OptionRow("CPE_TextAngle_P45", 0),
    OptionRow("CPE_TextAngle_0", 1),
    OptionRow("CPE_TextAngle_M45", 2),
    OptionEndRow(),
};
OPTIONROW g_textAngle[std::size(kTextAngle)];

const OPTIONROW kEffect[] = {
    OptionRow("CPE_CP_EmbossText", 0),
    OptionRow("CPE_CP_EmbossBackground", 1),
    OptionEndRow(),
};
OPTIONROW g_effect[std::size(kEffect)];

// Pattern and stamp placement share the ids 0 and 1 but have their own keys and arrays, so either
// wording can change alone.
const OPTIONROW kCpPlacement[] = {OptionRow("CPE_CP_Front", 0), OptionRow("CPE_CP_Back", 1), OptionEndRow()};
OPTIONROW g_cpPlacement[std::size(kCpPlacement)];
const OPTIONROW kSsPlacement[] = {OptionRow("CPE_SS_Front", 0), OptionRow("CPE_SS_Back", 1), OptionEndRow()};
OPTIONROW g_ssPlacement[std::size(kSsPlacement)];

// The pattern colours (the dialog's list and the page's list) and the stamp colours.
const OPTIONROW kCpColor[] = {
    OptionRow("CPE_CP_Black", 1),
    OptionRow("CPE_CP_Magenta", 6),
    OptionRow("CPE_CP_Cyan", 7),
    OptionEndRow(),
};
// One const source, two writable arrays: the dialog's list and the page's list each own their
// rows, so a write to one does not show in the other.
OPTIONROW g_cpColorDlg[std::size(kCpColor)];
OPTIONROW g_cpColorPage[std::size(kCpColor)];
// The ids 1, 6 and 7 match those of kCpColor and leave gaps, so they can't serve as list indexes.
const OPTIONROW kSsColor[] = {
    OptionRow("CPE_SS_Black", 1),
    OptionRow("CPE_SS_Magenta", 6),
    OptionRow("CPE_SS_Cyan", 7),
    OptionEndRow(),
};
OPTIONROW g_ssColorDlg[std::size(kSsColor)];
OPTIONROW g_ssColorPage[std::size(kSsColor)];

}  // namespace

// A const at namespace scope is local to its source file unless an extern declaration comes first,
// so a new table here needs one in an included header before other files can use it.
const DispTableDef kDispTable_Dlg_CopyProtectEdit = {g_editRows, nullptr};
const DispTableDef kDispTable_Dlg_CPE_CP_ColorSetting = {g_cpColorRows, nullptr};
const DispTableDef kDispTable_Dlg_CPE_SS_ColorSetting = {g_ssColorRows, nullptr};

// Each entry joins const rows to the writable array sized from them. Keep the pairs matched: an
// array sized from a shorter table would lack room for the rows and their end row.
const OptionTableRows kOptionTable_CPE_CP_Color = TableRows(kCpColor, g_cpColorDlg);
const OptionTableRows kOptionTable_CPE_SS_Color = TableRows(kSsColor, g_ssColorDlg);
// ApplyRegisteredStamps reads the stamp table as OPTIONROW146, so these rows must keep that type;
// a plain OPTIONROW has a different layout.
const OptionTableRows kOptionTable_CPE_String = TableRows(kString, g_string);
const OptionTableRows kOptionTable_CPE_TextSize = TableRows(kTextSize, g_textSize);
const OptionTableRows kOptionTable_CPE_TextAngle = TableRows(kTextAngle, g_textAngle);
const OptionTableRows kOptionTable_CPE_CP_Effect = TableRows(kEffect, g_effect);
const OptionTableRows kOptionTable_CPE_CP_Placement = TableRows(kCpPlacement, g_cpPlacement);
const OptionTableRows kOptionTable_CPE_CP_Pattern = TableRows(kPattern, g_pattern);
// Differs from kOptionTable_CPE_CP_Color only in its target, the page's array, so a colour added
// to kCpColor reaches both lists.
const OptionTableRows kOptionTable_CPE_CP_Color2 = TableRows(kCpColor, g_cpColorPage);
const OptionTableRows kOptionTable_CPE_SS_Placement = TableRows(kSsPlacement, g_ssPlacement);
const OptionTableRows kOptionTable_CPE_SS_Color2 = TableRows(kSsColor, g_ssColorPage);
