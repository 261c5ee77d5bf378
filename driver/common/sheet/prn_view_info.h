// The printer-view block that the user-interface library (ZUNTAR_U) fills each time it draws the
// printer view and hands to DrawPrinterView of the device-dependent library (ZUNTAR_D). Both
// modules compile this header, so the byte layout below is the contract between them.
//
// The two pointers are addresses in the calling process, valid only for the duration of the call:
// the receiver reads through them and keeps nothing.
#pragma once

#include <cstddef>

#include "common/model/option_rows.h"
#include "common/settings/devmode_records.h"
#include "winplat/windows.h"

constexpr int kPrnViewTrayKeyChars = 32;
// Bytes a device page fills: the show byte and the two pointers; the rest stays zero.
constexpr size_t kPrnViewDevicePart = 17;

// The output flags (aOutFlag), in the block's order: each is set by one output tray code.
enum PrnViewOutFlag : int {
    PVO_Out258,
    PVO_Out271,
    PVO_Out272,
    PVO_Out274,
    PVO_Out276,
    PVO_Out273,
    PVO_Out275,
    PVO_Out277,
    PVO_Out278,
    PVO_Out279,
    PVO_Out280,
    PVO_OutCount
};

#pragma pack(push, 1)

struct PRNVIEWINFO {
    BYTE bShowSelection;                     // 1: a document page, show the job's tray and output; 0: a device page
    const DEVOPTIONDEF* pOptionDefs;         // the model's installable options, ended by an empty key
    const DEVOPTION* pDevOption;             // the sheet's installed-option value indexes
    CHAR szInTrayKey[kPrnViewTrayKeyChars];  // the job's input tray key; empty when no tray row matched
    LONG aOutFlag[PVO_OutCount];             // 1 for the job's output tray (at most one)
    LONG bCenterStapleFold;                  // 1 when centre staple and fold is on
    LONG bInserterTray1;                     // 1 when a post-inserter cover comes from tray code 1001
    LONG bInserterTray2;                     // 1 when one comes from tray code 1002
};

#pragma pack(pop)

static_assert(sizeof(PRNVIEWINFO) == 105 && alignof(PRNVIEWINFO) == 1);
static_assert(offsetof(PRNVIEWINFO, pOptionDefs) == 1 && offsetof(PRNVIEWINFO, pDevOption) == 9 &&
              offsetof(PRNVIEWINFO, szInTrayKey) == kPrnViewDevicePart);
static_assert(offsetof(PRNVIEWINFO, aOutFlag) == 49 && offsetof(PRNVIEWINFO, bCenterStapleFold) == 93 &&
              offsetof(PRNVIEWINFO, bInserterTray1) == 97 && offsetof(PRNVIEWINFO, bInserterTray2) == 101);
