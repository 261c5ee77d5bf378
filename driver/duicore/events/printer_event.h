// Printer events, the first-time initialization of a printer, the device auto-configuration
// (installed options and tray media read from the device through ZUNTAR_D) and the fetch and
// storage of the device passphrase.
#pragma once

#include "common/device/device_acquire.h"
#include "common/model/dev_options.h"
#include "common/model/model_info.h"
#include "common/model/option_lists.h"
#include "common/settings/devmode_records.h"
#include "winplat/windows.h"

using PfnGetPrinterIPAddress = BOOL(WINAPI*)(LPCWSTR, const DEVOPTION*, LPSTR, DWORD, DWORD*);

// The first-time initialization: default watermarks, presets and key material through ZUNTAR_U,
// then a device DMode (configured from the device when automatic acquisition is on) stored as
// printer data. Every step is best effort. Always 1.
int InitializePrinter(LPCWSTR printerName);
// "InitializeData" of the printer: true when it is nonzero, and also when it cannot be told (the
// printer cannot be opened, the value cannot be written or read); a missing value is written as 0.
bool IsPrinterInitialized(LPCWSTR printerName);
bool SetPrinterInitialized(LPCWSTR printerName, bool initialized);

// Reads the installed options and the trays' media from the device into `devOption`, by the one
// acquisition the Device Options page runs too (common/device/device_acquire.h): device
// communication, SNMP for the options it leaves unanswered when ZUNTAR_D exports its SNMP queries,
// the trays, then a block that acquires automatically reset to the printer's default device
// options first when the device names another main body. `changed` (when given) tells whether an
// option changed or a tray's media key was taken. False, with `devOption` untouched, when an
// argument or a device-communication export of ZUNTAR_D is missing, or the device's address, its
// options or its trays cannot be had through device communication: an answer that fails in part
// changes nothing either.
bool AcquireDeviceOptions(HMODULE zuntarD, LPCWSTR printerName, const DEVOPTIONDEF* options, const MODELINFO* model,
                          const MEDIALISTSET* media, DEVOPTION* devOption, LONG* changed);

// What an acquisition got from the device: its answers, or the step that stopped it (with
// `devOption` untouched): ZUNTAR_D or an argument missing, no device address, the installed options
// not answered (the device did not answer, is not the supported model or failed a list of them),
// the trays' media not answered.
enum class DeviceAnswer { Taken, NoQueries, NoAddress, NoOptions, NoTrays };
constexpr size_t kDeviceAddressBytes = 64;
// AcquireDeviceOptions, saying which step stopped it; `address` gets the device address asked
// (empty when there is none).
DeviceAnswer AcquireDeviceAnswers(HMODULE zuntarD, LPCWSTR printerName, const DEVOPTIONDEF* options,
                                  const MODELINFO* model, const MEDIALISTSET* media, DEVOPTION* devOption,
                                  LONG* changed, char (&address)[kDeviceAddressBytes]);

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
