// The PJL job header and trailer. The header walks the commands of the start table
// ("PJL_StartCommand" of ZUNTAR_M.VPD) in file order and, for each command whose name it knows,
// expands the item (or items) that the job's settings call for; the model file thus decides which
// commands go out and in which order, the code which variant of each fits the job. The trailer
// expands the item "EndJob" of every end-table command named "Trailer".
//
// The colour-setting table (section "ColorSettingCommand" of ZUNTAR_D.VPD) names, per colour
// setting, the item of each colour-detail command.
#pragma once

#include "drender/ddi/pdev.h"
#include "winplat/windows.h"

struct PJLCOLORPAIR {
    CHAR szCommand[32];
    CHAR szItem[32];
};

// One colour setting; its pairs end with an all-zero pair, the table with an all-zero row.
struct PJLCOLORSET {
    CHAR szName[32];
    PJLCOLORPAIR* pPairs;
};

// Builds (and frees) the colour-setting table from ZUNTAR_D.VPD beside the library; a missing file
// or section leaves it empty.
void Pjl_LoadColorSettingCommands();
void Pjl_FreeColorSettingCommands();
const PJLCOLORSET* Pjl_GetColorSettings();
// Index of the first pair whose command equals `command` exactly, else of the closing pair.
int Pjl_FindColorPair(const PJLCOLORPAIR* pairs, LPCSTR command);

// Clears the collated copies and writes the header.
void Pjl_SendJobHeader(PDEV* pdev);
void Pjl_WriteJobHeader(PDEV* pdev);
void Pjl_WriteJobTrailer(PDEV* pdev);
// Writes the trailer (the job engine's call at the document's end).
void Pjl_SendJobTrailer(PDEV* pdev);
