// ZUNTAR_D's own display-string tables, filled from its model file when it loads its model data:
// the common table (section "Property_0"), the colour-setting dialog table ("Dlg_ColorSetting")
// and the paper-source-tray dialog table ("Dlg_PaperSourceTraySetting"), and the media-type list
// headings that the tray dialog table's text-only rows relabel.
#pragma once

#include "common/model/disp_strings.h"
#include "winplat/windows.h"

enum DDDispTable { DDT_Common, DDT_ColorSetting, DDT_PaperSourceTray, DDT_Count };

// The table's rows (ended by an empty row) and the model section that fills it; null and "" for an
// unknown table.
DISPSTRING* GetDDProcDispTable(DDDispTable table);
LPCSTR GetDDProcDispSection(DDDispTable table);

// Fills one table from its section (LoadDispStrings): FALSE when the section is absent, the table
// then as it was.
BOOL LoadDDProcDispTable(VPDFILE* vf, DDDispTable table);

// For each row of `rows` whose first control id is kDispTextOnly and whose text is not empty, up to
// the first row with an empty key: the media-type list heading whose key equals the row's key
// (letter case counts) takes the row's text.
void ApplyTrayDlgHeadings(const DISPSTRING* rows);

// Every table's texts emptied and the headings back to their built-in texts.
void ResetDDProcDispTables();
