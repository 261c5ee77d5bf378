// The command templates of ZUNTAR_M.VPD: the BeginPage values, the PJL job header and trailer,
// loaded beside the library at the document's start and freed at its end.
#pragma once

#include "common/model/vpd_reader.h"
#include "winplat/windows.h"

struct PJLTEMPLATEITEM {
    CHAR szKey[32];
    CHAR szText[512];
};

// One command of a template section; its items end with an all-zero item (null when they could
// not be allocated). A table ends with an all-zero row.
struct PJLTEMPLATE {
    CHAR szName[32];
    PJLTEMPLATEITEM* pItems;
};

enum PjlTable { kPjlBeginPage = 0, kPjlStartCommand = 1, kPjlEndCommand = 2 };

// Builds the three tables from ZUNTAR_M.VPD beside the library (a missing file or section leaves
// its table empty), with the default key ids of "PJL_Encryption" and the colour-setting table of
// ZUNTAR_D.VPD, when the first user (a PDEV whose document starts) comes; later users share
// them. The tables are freed when the last user frees them (at its document's end, or when it is
// disabled in the middle of one); a free by a PDEV that holds nothing does nothing.
void Pjl_LoadTemplates(const void* user);
void Pjl_FreeTemplates(const void* user);
// The table, or null when it is empty.
const PJLTEMPLATE* Pjl_GetTable(PjlTable table);
// The items of the command of that name (exact), or null.
const PJLTEMPLATEITEM* Pjl_FindCommand(const PJLTEMPLATE* table, LPCSTR name);
// Offset of the short section header of that name (without regard to case), or 0.
DWORD Pjl_FindSection(VPDFILE* vf, LPCSTR name);
// Index of the first item whose key equals `key` exactly; otherwise the index of the closing item.
int Pjl_FindItem(const PJLTEMPLATEITEM* items, LPCSTR key);
// Unescapes a quoted template text into `out` (no terminator written): the number of bytes.
DWORD Pjl_UnescapeText(LPCSTR text, BYTE* out, DWORD capacity);
