/*
 * Keeps three tables of display strings whose rows tie control ids to text keys, and fills their
 * texts from named sections of the model file. A table number is range-checked and then indexes
 * kTables, which pairs the rows with their section. Asking for rows first makes sure the model
 * data has been read, while filling, heading and reset work on the tables directly, because the
 * model load itself calls them. Texts of the tray table's text-only rows are passed on to the
 * column headings kept by dd_startup.cpp.
 */
#include "ddproc/startup/dd_disp_tables.h"

#include <cstring>
#include <iterator>

#include "common/sheet/common_ids.h"
#include "common/system/field_text.h"
#include "ddproc/startup/dd_startup.h"

namespace {

// Takes the control id's place in rows that label no control; ApplyTrayDlgHeadings finds its rows
// by it.
constexpr LONG T = kDispTextOnly;

// Buttons of the device-dependent dialogs.
constexpr LONG kIdOk = 1;
constexpr LONG kIdCancel = 2;
constexpr LONG kIdHelp = 9;

// The common table: rows 0 to 5 are the view button's captions (the relabelling of ZUNTAR_U skips
// rows 1 to 5), then the device web-page button and the dialog buttons.
DISPSTRING g_common[] = {
    {{IDC_PAGE_VIEW}, {}, "ViewPrinter"},
    {{IDC_PAGE_VIEW}, {}, "ViewPaper"},
    {{IDC_PAGE_VIEW}, {}, "ViewCover"},
    {{IDC_PAGE_VIEW}, {}, "ViewOverlay"},
    {{IDC_PAGE_VIEW}, {}, "ViewWatermark"},
    {{IDC_PAGE_VIEW}, {}, "ViewQuality"},
    {{IDC_PAGE_DEVICE_WEB_PAGE}, {}, "PrinterInfoBT"},
    {{kIdOk}, {}, "OK"},
    {{kIdCancel}, {}, "Cancel"},
    {{IDC_PAGE_DEFAULT}, {}, "Default"},
    {{kIdHelp}, {}, "Help"},
    {},
};

// The colour-setting dialog table: row 0 is the caption of the colour-setting templates, then the
// group titles and labels of the five layouts (ddproc/dialogs/colour/colour_setting_ids.h).
constexpr LONG kTplColorSetting = 123;
DISPSTRING g_colorSetting[] = {
    {{kTplColorSetting}, {}, "Dlg_ColorSetting"},
    {{1501}, {}, "Img_Group"},
    {{1506}, {}, "Text_Group"},
    {{1473}, {}, "Graph_Group"},
    {{1502}, {}, "Img_RGBProf"},
    {{1507}, {}, "Text_RGBProf"},
    {{1511}, {}, "Graph_RGBProf"},
    {{1632}, {}, "RGBProf"},
    {{1468}, {}, "Img_RGBColorMatch"},
    {{1465}, {}, "Text_RGBColorMatch"},
    {{1514}, {}, "Graph_RGBColorMatch"},
    {{1469}, {}, "Img_RGBGray"},
    {{1466}, {}, "Text_RGBGray"},
    {{1517}, {}, "Graph_RGBGray"},
    {{1471}, {}, "Img_Halftone"},
    {{1467}, {}, "Text_Halftone"},
    {{1520}, {}, "Graph_Halftone"},
    {{1597}, {}, "Img_Destination"},
    {{1589}, {}, "Text_Destination"},
    {{1582}, {}, "Graph_Destination"},
    {{1630}, {}, "DestinationGroup"},
    {{1408}, {}, "DestinationProf"},
    {{1523}, {}, "SimulationGroup"},
    {{1398}, {}, "SimulationProf"},
    {{1625}, {}, "Simu_CMYKGray"},
    {{1526}, {}, "MatchPaperColor"},
    {{1477}, {}, "Graph_MatchImage"},
    {{1475}, {}, "Graph_MatchText"},
    {},
};

// The paper-source-tray dialog table: the caption (dialog id 155), the labels of the media group
// and the text-only headings of the tray list.
constexpr LONG kDlgPaperSourceTray = 155;
DISPSTRING g_paperSourceTray[] = {
    {{kDlgPaperSourceTray}, {}, "Dlg_PaperSourceTraySetting"},
    {{1845}, {}, "MediaType_Info"},
    {{1859}, {}, "MediaType_Size"},
    {{1861}, {}, "MediaType_Orientation"},
    {{1005}, {}, "MediaType_Paper"},
    {{1084}, {}, "MediaType_Weight"},
    {{1089}, {}, "MediaType_Color"},
    {{1097}, {}, "MediaType_Hole"},
    {{T}, {}, "MediaTypeList_Tray"},
    {{T}, {}, "MediaTypeList_Size"},
    {{T}, {}, "MediaTypeList_Orient"},
    {{T}, {}, "MediaTypeList_Type"},
    {{T}, {}, "MediaTypeList_Weight"},
    {{T}, {}, "MediaTypeList_Color"},
    {{T}, {}, "MediaTypeList_Hole"},
    {},
};

// The rows are not const: the load writes the texts into them in place.
struct DispTableDef {
    DISPSTRING* rows;
    LPCSTR section;
};
// The order must follow DDDispTable, as the enum value is the index: DDT_PaperSourceTray is 2 and
// picks the third row.
const DispTableDef kTables[DDT_Count] = {
    {g_common, "Property_0"},
    {g_colorSetting, "Dlg_ColorSetting"},
    {g_paperSourceTray, "Dlg_PaperSourceTraySetting"},
};

bool Valid(DDDispTable table) { return table >= 0 && table < DDT_Count; }

}  // namespace

DISPSTRING* GetDDProcDispTable(DDDispTable table)
{
    // The model load calls this function too, for the tray table, so this line is also reached on
    // the loading thread before the load has ended.
    EnsureDDProcModelData();
    return Valid(table) ? kTables[table].rows : nullptr;
}

LPCSTR GetDDProcDispSection(DDDispTable table) { return Valid(table) ? kTables[table].section : ""; }

BOOL LoadDDProcDispTable(VPDFILE* vf, DDDispTable table)
{
    return Valid(table) ? LoadDispStrings(vf, kTables[table].section, kTables[table].rows) : FALSE;
}

void ApplyTrayDlgHeadings(const DISPSTRING* rows)
{
    // GetTrayDlgColumnTbl would ask for the model data again in the middle of its load, so the
    // plain accessor is used.
    TrayDlgColumn* columns = GetTrayDlgColumns();
    for (const DISPSTRING* row = rows; row && row->szKey[0] != '\0'; ++row) {
        // Rows with a real control id, such as 1845, are passed over. A text-only row without a
        // text leaves the built-in heading, so "Size" stays when the model names none.
        if (row->anCtrlId[0] != kDispTextOnly || row->szText[0] == 0) {
            continue;
        }
        for (int c = 0; c < kTrayDlgColumnCount; ++c) {
            if (std::strncmp(columns[c].key, row->szKey, sizeof columns[c].key) == 0) {
                CopyWideCut(columns[c].text, std::size(columns[c].text), row->szText);
            }
        }
    }
}

void ResetDDProcDispTables()
{
    for (const DispTableDef& t : kTables) {
        ClearDispTexts(t.rows);
    }
    ResetTrayDlgColumns();
}
