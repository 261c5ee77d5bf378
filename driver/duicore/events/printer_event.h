// Printer events, the first-time initialization of a printer, the device auto-configuration
// (installed options and tray media read from the device through ZUNTAR_D) and the fetch and
// storage of the device passphrase.
#pragma once

#include "common/model/dev_options.h"
#include "common/model/model_info.h"
#include "common/model/option_lists.h"
#include "common/settings/devmode_records.h"
#include "winplat/windows.h"

// Exchange records of ZUNTAR_D's device queries.
struct OPTIONREQITEM {
    CHAR szOptionKey[32];
    CHAR szValueKey[32];  // filled by the device: empty when unknown
};
struct TRAYSTATUSITEM {
    CHAR szTrayKey[32];
    CHAR szMedia[6][32];  // size, direction, media type, weight, colour, punch
    LONG nReserved;
};
static_assert(sizeof(OPTIONREQITEM) == 64 && sizeof(TRAYSTATUSITEM) == 228);

using PfnGetPrinterIPAddress = BOOL(WINAPI*)(LPCWSTR, const DEVOPTION*, LPSTR, DWORD, DWORD*);
using PfnOptionRequest = BOOL(WINAPI*)(LPCSTR, DWORD, OPTIONREQITEM*);
using PfnInputTrayStatus = BOOL(WINAPI*)(LPCSTR, DWORD, TRAYSTATUSITEM*);
using PfnMibIsAccessOK = BOOL(WINAPI*)(LPCSTR);

// The first-time initialization: default watermarks, presets and key material through ZUNTAR_U,
// then a device DMode (configured from the device when automatic acquisition is on) stored as
// printer data. Every step is best effort. Always 1.
int InitializePrinter(LPCWSTR printerName);
// "InitializeData" of the printer: true when it is nonzero, and also when it cannot be told (the
// printer cannot be opened, the value cannot be written or read); a missing value is written as 0.
bool IsPrinterInitialized(LPCWSTR printerName);
bool SetPrinterInitialized(LPCWSTR printerName, bool initialized);

// Reads the installed options and the trays' media from the device into `devOption`; `changed`
// (when given) tells whether anything was set. The options come from device communication
// (DDProc_OptionRequest); those it leaves unanswered (the per-tray options "OpInTray1" to
// "OpInTray5" among them) are asked by SNMP (MIB_OptionRequest) when ZUNTAR_D exports its SNMP
// queries and the device answers SNMP at all (MIB_IsAccessOK). False, with `devOption` untouched,
// when an argument or a device-communication export of ZUNTAR_D is missing or the device's address
// or options cannot be had through device communication.
bool AcquireDeviceOptions(HMODULE zuntarD, LPCWSTR printerName, const DEVOPTIONDEF* options, const MODELINFO* model,
                          const MEDIALISTSET* media, DEVOPTION* devOption, LONG* changed);

// The device's passphrase through ZUNTAR_U's VLNT_GetEncryption: at most 20 bytes of it into `out`
// (len bytes, zeroed first), its length in *len and its key state (1 factory default, 2 user
// defined, 3 unidentified, else 0). Nonzero when the device answered.
int FetchDevicePassphrase(HMODULE zuntarU, HANDLE printer, DEVOPTION* devOption, OEMDEV* oem, BYTE* out, DWORD* len,
                          LONG* keyState);
// With the model asking for device encryption, the device's passphrase fetched and stored into the
// bundle's device options (nothing when the device does not answer).
void UpdateDevicePassphrase(HANDLE printer, SELFDMODE* bundle);
// Stores the passphrase in the device option block in the model's protection (DES: 72 bytes of
// cipher; AES under the printer's key material; plain text when the model asks for none), and
// EncryptionKey 1 for a user-defined passphrase. Always 0.
int StoreDevicePassphrase(HANDLE printer, const BYTE* text, DWORD len, LONG keyState, DEVOPTION* devOption);
