// The acquisition of a device's installed options and input-tray media into a device option block:
// one routine for every road that takes them from the device, the Device Options page of ZUNTAR_U
// (its automatic acquisition, its refresh button, its acquisition settings dialog) and ZUNTAR_C's
// automatic configuration (the first initialization of a printer, `zuntar printer configure`), so
// that the same device gives the same settings whichever road asked it.
//
// In order:
//   1. The installable options by device communication (DDProc_OptionRequest). The options it
//      leaves without a value (the per-tray options "OpInTray1".. among them) are asked by SNMP
//      (MIB_OptionRequest) when the caller has the SNMP queries and the device passes SNMP's access
//      check (MIB_IsAccessOK); an SNMP request that fails gives none of its answers, and an option
//      nobody answers keeps its value.
//   2. The trays' media (DDProc_InputTrayStatus) for the model's input trays but the automatic one
//      (at most ten).
//   A device-communication answer that fails, in part or whole, changes nothing: the block is
//   written only once every question was answered, and the user is asked nothing before.
//   3. When the device names another main body ("OpMachine") than the block holds, the caller
//      decides: reset the trays, the passphrase and the options to the defaults first, keep them,
//      or decline (nothing is changed).
//   4. Each option whose answer is a value of its list (without regard to case) takes that value;
//      an answer the list lacks keeps the value.
//   5. The trays' keys and ids are written into the block's tray rows; a media key found in its
//      list (without regard to case) sets the tray's field; an empty key, one the list lacks, or
//      the key of a tray the device did not report (kTrayUnreportedKeys) keeps the field. The
//      weight is taken only with the model's media dialog type 1, colour and pre-punching with any
//      type but 3.
//
// The device is an unauthenticated peer: every key it returns is read only up to the end of its
// field.
#pragma once

#include <string>
#include <vector>

#include "common/device/device_requests.h"
#include "common/model/dev_options.h"
#include "common/model/model_info.h"
#include "common/model/option_lists.h"
#include "common/settings/devmode_records.h"
#include "winplat/windows.h"

using PfnDeviceOptionRequest = BOOL(WINAPI*)(LPCSTR address, DWORD count, OPTIONREQITEM* items);
using PfnDeviceTrayStatus = BOOL(WINAPI*)(LPCSTR address, DWORD count, TRAYSTATUSITEM* items);
using PfnDeviceAccessCheck = BOOL(WINAPI*)(LPCSTR address);

// ZUNTAR_D's queries as the caller bound them.
struct DeviceQueries {
    PfnDeviceOptionRequest optionRequest;  // DDProc_OptionRequest (required)
    PfnDeviceTrayStatus trayStatus;        // DDProc_InputTrayStatus (null: the trays are not asked)
    PfnDeviceAccessCheck snmpAccess;       // MIB_IsAccessOK (null: SNMP is not asked)
    PfnDeviceOptionRequest snmpOptions;    // MIB_OptionRequest (null: SNMP is not asked)
};

// What the acquisition reads of the model and of the printer.
struct DeviceModel {
    const DEVOPTIONDEF* options;  // the installable options
    const MODELINFO* model;       // the trays, the automatic tray, the media dialog type
    const MEDIALISTSET* media;    // the six per-tray media lists
    const DEVOPTION* defaults;    // what a change of the main body resets to: the printer's default device options
};

// What happens when the device names another main body than the block holds.
enum class MainBodyChange {
    Reset,    // the trays, the passphrase and the options to the defaults, then the device's answers
    Keep,     // the device's answers over what the block holds
    Decline,  // nothing changes
};
using MainBodyDecision = MainBodyChange (*)(void* context);

struct DeviceAcquisition {
    bool optionsAnswered = false;  // device communication answered the options
    bool traysAsked = false;       // the tray media were asked
    bool traysAnswered = false;    // the device answered the tray media
    bool declined = false;         // the main-body decision declined: nothing changed
    bool taken = false;            // the block holds the device's answers (nothing changed otherwise)
    bool reset = false;            // the block was reset to the defaults
    bool optionsChanged = false;   // an option's value changed (a reset counts)
    bool trayMediaTaken = false;   // a tray's media key was found in its list
};

// Acquires the installed options and the tray media from the device at `address` into `dev`, in
// the order above; `dev` changes only when the result is `taken`. `decide` (null: keep) is asked
// only when the main body differs and every answer came.
DeviceAcquisition AcquireDeviceSettings(const DeviceQueries& queries, LPCSTR address, const DeviceModel& model,
                                        DEVOPTION* dev, MainBodyDecision decide, void* context);

// The rule of the automatic roads (the page's automatic acquisition, ZUNTAR_C's configuration): a
// block that acquires automatically (`context` is the DEVOPTION) is reset, any other keeps.
MainBodyChange ResetWhenAutomatic(void* context);

// A value of a device option block that the model does not offer: where it is ("Option3 (OpDuplex)",
// "SourceTray2 PaperType"), the value and what is allowed.
struct DevOptionProblem {
    std::string field;
    std::string value;
    std::string allowed;
};

// The values of a device option block outside what the model offers: a count above the model's
// installable options, an option's value beyond its value list, and a tray row's tray or media (its
// size, direction, type, weight, colour and pre-punching) that is neither 0 (none set) nor an id of
// the model's list for it (a list the model leaves empty puts no limit). `model` and `media` may be
// null (the trays are then not judged).
std::vector<DevOptionProblem> FindBadDevOption(const DEVOPTION& dev, const DEVOPTIONDEF* options,
                                               const MODELINFO* model, const MEDIALISTSET* media);

// A printer's stored default device options: printer data "DefaultDevOption" when it holds exactly
// 968 bytes and FindBadDevOption finds nothing in it, into `out` with its texts terminated. FALSE,
// `out` untouched, otherwise (a refused value is named in the log); the caller then takes the
// model's defaults.
BOOL ReadPrinterDefaultDevOption(HANDLE printer, const DEVOPTIONDEF* options, const MODELINFO* model,
                                 const MEDIALISTSET* media, DEVOPTION* out);
