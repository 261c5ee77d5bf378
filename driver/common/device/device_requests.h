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
