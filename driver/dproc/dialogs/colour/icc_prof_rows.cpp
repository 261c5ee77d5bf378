// The built-in profile tables of the colour adjustment dialog's ICC profile page, whose texts come
// from the model's sections of the same names. The download-slot rows (bFlag 1) are never listed:
// they stand for the printer-resident profiles, which the page lists from the sheet's lists.
#include <iterator>

#include "dproc/texts/option_texts.h"

namespace {

// A row counts as built-in unless slot is given as 1. The flag is what keeps a row out of the
// page's lists and id searches, while the row itself stays in the table.
constexpr PROFOPTIONROW ProfRow(const char* key, LONG id, BYTE slot = 0)
{
    PROFOPTIONROW r = OptionRow<PROFOPTIONROW>(key, id);
    r.bFlag = slot;
    return r;
}

// Builds ten rows with consecutive ids. The prefix must be a string literal, as it is joined to
// the number by the preprocessor's neighbour: "ColAdj_DestProf_DL" with 128 gives
// ColAdj_DestProf_DL01 as 128 up to ColAdj_DestProf_DL10 as 137.
#define DOWNLOAD_SLOTS(prefix, first)                                                                                  \
    ProfRow(prefix "01", (first) + 0, 1), ProfRow(prefix "02", (first) + 1, 1), ProfRow(prefix "03", (first) + 2, 1),  \
        ProfRow(prefix "04", (first) + 3, 1), ProfRow(prefix "05", (first) + 4, 1),                                    \
        ProfRow(prefix "06", (first) + 5, 1), ProfRow(prefix "07", (first) + 6, 1),                                    \
        ProfRow(prefix "08", (first) + 7, 1), ProfRow(prefix "09", (first) + 8, 1),                                    \
        ProfRow(prefix "10", (first) + 9, 1)

// The order here is the order in the list; the ids are what gets stored, so rows may be moved but
// not renumbered. Listed ids must stay below 256, where resident ids begin, and the end row must
// stay last.
const PROFOPTIONROW kRGBProf[] = {
    ProfRow("ColAdj_DeviceRGB", 0),           ProfRow("ColAdj_sRGB", 1),
    ProfRow("ColAdj_AppleRGB", 129),          ProfRow("ColAdj_AdobeRGB1998", 128),
    ProfRow("ColAdj_ColorMatchRGB", 131),     ProfRow("ColAdj_BlueAdjust", 141),
    DOWNLOAD_SLOTS("ColAdj_RGBProf_DL", 256), OptionEndRow<PROFOPTIONROW>(),
};
// Writable rows sized from the constant table, so both grow together when a row is added.
PROFOPTIONROW g_rgbProf[std::size(kRGBProf)];

const PROFOPTIONROW kDestProf[] = {
    ProfRow("ColAdj_DestAuto", 0),
    DOWNLOAD_SLOTS("ColAdj_DestProf_DL", 128),
    OptionEndRow<PROFOPTIONROW>(),
};
PROFOPTIONROW g_destProf[std::size(kDestProf)];

// Listed ids must stay below 128 here, since the page takes 128 and above as resident entries.
const PROFOPTIONROW kSimProf[] = {
    ProfRow("ColAdj_Simu_None", 0),
    ProfRow("ColAdj_Simu_SWOP", 1),
    ProfRow("ColAdj_Simu_Euroscale", 2),
    ProfRow("ColAdj_Simu_CommercialPress", 3),
    ProfRow("ColAdj_Simu_TOYO", 4),
    ProfRow("ColAdj_Simu_DIC", 5),
    DOWNLOAD_SLOTS("ColAdj_SimuProf_DL", 128),
    OptionEndRow<PROFOPTIONROW>(),
};
PROFOPTIONROW g_simProf[std::size(kSimProf)];

#undef DOWNLOAD_SLOTS

// Plain OPTIONROW rows without a slot flag, as this choice has no download entries.
const OPTIONROW kSimCMYKGray[] = {
    OptionRow("ColAdj_Simu_4Color", 0),
    OptionRow("ColAdj_Simu_BandG", 1),
    OptionRow("ColAdj_Simu_BlackOnly", 2),
    OptionEndRow(),
};
OPTIONROW g_simCMYKGray[std::size(kSimCMYKGray)];

}  // namespace

// Each constant table is paired with its own writable rows; a mismatched pair would join tables of
// different lengths.
const OptionTableRows kOptionTable_ColAdj_RGBProf = TableRows(kRGBProf, g_rgbProf);
const OptionTableRows kOptionTable_ColAdj_DestinationProf = TableRows(kDestProf, g_destProf);
const OptionTableRows kOptionTable_ColAdj_SimulationProf = TableRows(kSimProf, g_simProf);
const OptionTableRows kOptionTable_ColAdj_Simu_CMYKGray = TableRows(kSimCMYKGray, g_simCMYKGray);
