// The records a caller exchanges with ZUNTAR_D's device queries (DDProc_OptionRequest,
// DDProc_InputTrayStatus, MIB_OptionRequest): the caller writes the keys it asks about, the device's
// answers come back in the other fields. They cross modules byte for byte.
#pragma once

#include "winplat/windows.h"

// An option question: the option key in, the device's value key out (empty when unknown).
struct OPTIONREQITEM {
    char key[32];
    char value[32];
};
static_assert(sizeof(OPTIONREQITEM) == 64);

// A tray question: the tray key in, the tray's media keys (empty when the device gives none) and a
// value out.
struct TRAYSTATUSITEM {
    CHAR szTrayKey[32];
    CHAR szPaperSize[32];
    CHAR szOrientation[32];
    CHAR szMediaType[32];
    CHAR szWeight[32];
    CHAR szColor[32];
    CHAR szPunch[32];
    INT nValue;
};
static_assert(sizeof(TRAYSTATUSITEM) == 228);

// The media keys of a tray the device did not report, in the order of the item's six media fields:
// DDProc_InputTrayStatus writes them before it looks the tray up. They say nothing of the tray's
// media, so an acquisition keeps what the settings hold where it finds one.
constexpr const char* kTrayUnreportedKeys[6] = {
    "MediaTypeList_Size_Unknown",   "MediaTypeList_Orient_Unknown", "MediaTypeList_Type_Unknown",
    "MediaTypeList_Weight_Unknown", "MediaTypeList_Color_Unknown",  "MediaTypeList_Hole_Unknown",
};
