// The colour profiles stored in the device, read when the profile manager opens and sorted into
// the three list kinds (RGB source, simulation, destination) of SHEETWORK::DevProfLists.
//
// Two routes, by the model's "ColorProfileSource": "Velnet" asks the device-interface library
// (profile information, kind 8), any other value asks the device's SNMP agent through ZUNTAR_D
// (MIB_ProfileRequest). Both answers are brought into the SNMP reply's layout (PROFINFO) first.
//
// Every answer is outside input: a device-interface reply is read as at most 20 records within
// its 5,368-byte buffer, every text bounded to its field and terminated; a reply block's counts
// are trusted only as far as the block the caller hands in says (BuildDevProfList is given its
// size). Every failure leaves the lists empty, with no message from here.
#pragma once

#include "common/device/mib_records.h"
#include "common/sheet/sheet_instance.h"
#include "dproc/store/res_profiles.h"
#include "winplat/windows.h"

constexpr DWORD kDevProfMaxRecords = 20;  // records of a device-interface answer that are used

// Builds a reply block (LocalAlloc: the header, then the RGB source, simulation and destination
// entries) from a device-interface answer of `bytes` bytes; *out null when none can be had.
// Records: a 16-bit count at byte 0 (at most 20 used, and no more than the answer holds), 268-byte
// records from byte 8 with the texts state (0), profile name (32), download name (96), storage (160),
// device class (192) and colour space (224). Kept: state "On" and class "Scnr" or "Mntr" in "RGB"
// (RGB source) or class "Prtr" in "CMYK" (simulation and destination).
void ConvertDevProfileInfo(const BYTE* answer, DWORD bytes, PROFINFO** out);

// Replaces the device list of `kind` with the reply's entries of that kind whose location key is
// one of the model's "Prof_Location" keys (exact), names cut to 40 characters. `replyBytes` is the
// size of the block `reply` heads: entries outside it are not read.
void BuildDevProfList(const PROFINFO* reply, DWORD replyBytes, SHEETWORK* work, ProfKind kind);
// Frees the device list of `kind` and clears its count.
void FreeDevProfList(SHEETWORK* work, ProfKind kind);

// Fills the three device lists of the sheet of `ctx` from the device (or leaves them empty).
void QueryDevProfiles(HWND dialog, const UICONTEXT* ctx);
