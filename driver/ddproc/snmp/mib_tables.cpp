/*
 * Constant rows that steer the device queries: which OID to ask, what the reply must be and which
 * key to answer. Option conditions are tried from the top until one holds, supply rows are found
 * by name, and the table walks append a row number to a column. Column and suffix are joined as
 * plain text, so a suffix starts with a dot and a column does not end with one. The records point
 * into the arrays here, which live as long as the library is loaded.
 */
#include "ddproc/snmp/mib_tables.h"

#include <iterator>

namespace {

// clang-format off
const OPTIONREQCOND kMemory[] = {
    {"128MB", ".1.3.6.1.2.1.25.2.3.1.5", ".1", kMibCompareInteger, "128"},
    {"256MB", ".1.3.6.1.2.1.25.2.3.1.5", ".1", kMibCompareInteger, "256"},
    {"384MB", ".1.3.6.1.2.1.25.2.3.1.5", ".1", kMibCompareInteger, "384"},
    {"512MB", ".1.3.6.1.2.1.25.2.3.1.5", ".1", kMibCompareInteger, "512"},
    {"640MB", ".1.3.6.1.2.1.25.2.3.1.5", ".1", kMibCompareInteger, "640"},
    {"768MB", ".1.3.6.1.2.1.25.2.3.1.5", ".1", kMibCompareInteger, "768"},
    {"896MB", ".1.3.6.1.2.1.25.2.3.1.5", ".1", kMibCompareInteger, "896"},
    {"1024MB", ".1.3.6.1.2.1.25.2.3.1.5", ".1", kMibCompareInteger, "1024"},
};
// Asks for .1.3.6.1.2.1.25.2.3.1.5.2: a reply without an error status answers "EnaOpHDD", an error
// status moves on to the second row. That row has no OID and matches at once, so a condition
// placed after it would never be reached.
const OPTIONREQCOND kHdd[] = {
    {"EnaOpHDD", ".1.3.6.1.2.1.25.2.3.1.5", ".2", kMibCompareExists, ""},
    {"DisOpHDD", "", "", kMibCompareExists, ""},
};
// A lone row without an OID gives a fixed answer, with no GET for this option.
const OPTIONREQCOND kManualFeed[] = {{"EnaOpManualFeed", "", "", kMibCompareExists, ""}};
// The last arc of the suffix picks the tray: ".1.1" here, up to ".1.5" for "OpInTray5". Only the
// presence of the row is tested, not its value.
const OPTIONREQCOND kInTray1[] = {{"EnaOpInTray1", ".1.3.6.1.2.1.43.8.2.1.2", ".1.1", kMibCompareExists, ""},
                                  {"DisOpInTray1", "", "", kMibCompareExists, ""}};
const OPTIONREQCOND kInTray2[] = {{"EnaOpInTray2", ".1.3.6.1.2.1.43.8.2.1.2", ".1.2", kMibCompareExists, ""},
                                  {"DisOpInTray2", "", "", kMibCompareExists, ""}};
const OPTIONREQCOND kInTray3[] = {{"EnaOpInTray3", ".1.3.6.1.2.1.43.8.2.1.2", ".1.3", kMibCompareExists, ""},
                                  {"DisOpInTray3", "", "", kMibCompareExists, ""}};
const OPTIONREQCOND kInTray4[] = {{"EnaOpInTray4", ".1.3.6.1.2.1.43.8.2.1.2", ".1.4", kMibCompareExists, ""},
                                  {"DisOpInTray4", "", "", kMibCompareExists, ""}};
const OPTIONREQCOND kInTray5[] = {{"EnaOpInTray5", ".1.3.6.1.2.1.43.8.2.1.2", ".1.5", kMibCompareExists, ""},
                                  {"DisOpInTray5", "", "", kMibCompareExists, ""}};
// The four output trays are answered as "DisOp..." whatever the device holds, because no condition
// asks it.
const OPTIONREQCOND kOutTray1[] = {{"DisOpOutTray1", "", "", kMibCompareExists, ""}};
const OPTIONREQCOND kOutTray2[] = {{"DisOpOutTray2", "", "", kMibCompareExists, ""}};
const OPTIONREQCOND kOutTray3[] = {{"DisOpOutTray3", "", "", kMibCompareExists, ""}};
const OPTIONREQCOND kOutTray4[] = {{"DisOpOutTray4", "", "", kMibCompareExists, ""}};
// Same pattern as the input trays: the device is asked first and the unconditional row catches an
// error status.
const OPTIONREQCOND kDuplex[] = {{"EnaOpDuplex", ".1.3.6.1.2.1.43.13.4.1.2", ".1.2", kMibCompareExists, ""},
                                 {"DisOpDuplex", "", "", kMibCompareExists, ""}};

// The count comes from the array itself, so adding a condition needs no second edit. `conds` must
// be an array, as std::size does not accept a pointer.
#define ROW(key, conds) {key, static_cast<INT>(std::size(conds)), conds}
const OPTIONREQROW kOptionRows[] = {
    ROW("OpMemory", kMemory),       ROW("OpHDD", kHdd),           ROW("OpManualFeed", kManualFeed),
    ROW("OpInTray1", kInTray1),     ROW("OpInTray2", kInTray2),   ROW("OpInTray3", kInTray3),
    ROW("OpInTray4", kInTray4),     ROW("OpInTray5", kInTray5),   ROW("OpOutTray1", kOutTray1),
    ROW("OpOutTray2", kOutTray2),   ROW("OpOutTray3", kOutTray3), ROW("OpOutTray4", kOutTray4),
    ROW("OpDuplex", kDuplex),
};
#undef ROW

// The kind passed by the caller is not the number stored on the device: kind 0 selects rows
// holding 1, kind 1 rows holding 2.
const INT kOvlKind0[] = {1};
const INT kOvlKind1[] = {2};
const MIBLOCATION kOvlLocations[] = {{"OvlForm_Memory", 3}, {"OvlForm_HDD", 4}, {"OvlForm_Flash", 5}};
// Either value marks a row for the RGB source list, so one row can cost two GETs: the second is
// sent when the first value does not match.
const INT kProfRgbSource[] = {1, 2};
const INT kProfSimulation[] = {3};
// Same value as for simulation, so a row holding 3 goes into both lists.
const INT kProfDestination[] = {3};
// The profile walk turns the device's code into the key by searching these rows, so their order is
// free but a code must not appear twice. A profile whose code is not listed is left out.
const MIBLOCATION kProfLocations[] = {
    {"Prof_Memory", 3}, {"Prof_HDD", 4}, {"Prof_Flash", 5}, {"internalROM", 1}, {"internalHD", 2},
};
// clang-format on

}  // namespace

// The count of 0 makes MIB_IsModelOK accept a host without asking it anything.
const MODELCHECKINFO kModelCheckInfo = {0, "", kMibCompareExists, ""};

const OPTIONREQINFO kOptionReqInfo = {static_cast<INT>(std::size(kOptionRows)), kOptionRows};
// Adding or removing an option row stops the build until this number is changed too.
static_assert(std::size(kOptionRows) == 13);

// clang-format off
const MRKSUPROW kMrkSupRows[kMrkSupRowCount] = {
    {"Consumable1", kMrkSupLabel, 0, 0, "", RGB(0, 0, 0)},
    {"Consumable2", kMrkSupLevel, 1, 0, ".1.1", RGB(0, 255, 255)},
    {"Consumable3", kMrkSupLevel, 1, 0, ".1.2", RGB(255, 0, 255)},
    {"Consumable4", kMrkSupLevel, 1, 0, ".1.3", RGB(255, 255, 0)},
    {"Consumable5", kMrkSupLevel, 1, 0, ".1.4", RGB(0, 0, 0)},
    {"Consumable6", kMrkSupHidden, 0, 0, "", RGB(0, 0, 0)},
    {"Consumable7", kMrkSupHidden, 1, 0, "", RGB(0, 0, 0)},
    {"Consumable8", kMrkSupHidden, 1, 0, "", RGB(0, 0, 0)},
    {"Consumable9", kMrkSupHidden, 1, 0, "", RGB(0, 0, 0)},
    {"Consumable10", kMrkSupHidden, 1, 0, "", RGB(0, 0, 0)},
    {"Consumable11", kMrkSupStatus, 0, 1, ".1.8", RGB(0, 0, 0)},
    {"Consumable12", kMrkSupHidden, 0, 0, "", RGB(0, 0, 0)},
    {"", kMrkSupEnd, 0, 0, "", RGB(0, 0, 0)},
};
// clang-format on

const MRKSUPREQINFO kMrkSupReqInfo = {".1.3.6.1.2.1.43.11.1.1.8", ".1.3.6.1.2.1.43.11.1.1.9", kMrkSupRowCount,
                                      kMrkSupRows};

// Both selectors read the same column and differ only in the wanted value. The walk adds the row
// number, so row 4 of the column ending in ".2.1" is asked as ".2.1.4".
const OVLREQINFO kOvlReqInfo = {
    ".1.3.6.1.4.1.47163.1.1.1.1.6.12.1.1.3.1",
    ".1.3.6.1.4.1.47163.1.1.1.1.6.12.1.1.4.1",
    ".1.3.6.1.4.1.47163.1.1.1.1.6.12.1.1.5.1",
    static_cast<INT>(std::size(kOvlLocations)),
    kOvlLocations,
    "OvlForm_HDD",
    {".1.3.6.1.4.1.47163.1.1.1.1.6.12.1.1.2.1", 1, kOvlKind0},
    {".1.3.6.1.4.1.47163.1.1.1.1.6.12.1.1.2.1", 1, kOvlKind1},
};

// The three selectors share one column, so its value alone decides the lists: 1 or 2 gives RGB
// source, 3 gives simulation and destination together.
const PROFREQINFO kProfReqInfo = {
    ".1.3.6.1.4.1.47163.1.1.1.1.6.13.1.1.3.1",
    ".1.3.6.1.4.1.47163.1.1.1.1.6.13.1.1.4.1",
    ".1.3.6.1.4.1.47163.1.1.1.1.6.13.1.1.2.1",
    static_cast<INT>(std::size(kProfLocations)),
    kProfLocations,
    "Prof_HDD",
    {".1.3.6.1.4.1.47163.1.1.1.1.6.13.1.1.5.1", 2, kProfRgbSource},
    {".1.3.6.1.4.1.47163.1.1.1.1.6.13.1.1.5.1", 1, kProfSimulation},
    {".1.3.6.1.4.1.47163.1.1.1.1.6.13.1.1.5.1", 1, kProfDestination},
};
