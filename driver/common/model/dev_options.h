// Installable device options: the model's list of options (section "DeviceOption", one value
// section per option) and the default image of the device option block DEVOPTION.
//
// The list holds every option of the file; DEVOPTION records the selected value (an index into the
// option's kept values) of at most the first 64. One option without its value section leaves the
// model without any device options.
#pragma once

#include "common/model/model_info.h"
#include "common/model/option_rows.h"
#include "common/model/vpd_reader.h"
#include "common/settings/devmode_records.h"
#include "winplat/windows.h"

// The option key whose middle-server value is offered only when the model enables
// "InterimAuthenticSetting".
constexpr char kDevUserAuthOption[] = "DevUserAuthentication";
constexpr char kDevUserAuthInterimValue[] = "DevUserAuthentic_InterSV";

// The process's default image of DEVOPTION, copied into every new device DMode.
DEVOPTION* DevOptionDefaultImage();
// Puts the built-in values back into the default image: every tray row with an empty key, tray id
// 0, paper size 9, direction 1, type 256, weight 257, colour 257, not pre-punched; automatic
// acquisition and the constraint messages on; everything else 0.
void ResetDevOptionDefaultImage();

// Builds the option list (rows up to the first empty key, each with its value list) and records
// OptionCount and each option's default value index in the default image. Null, with OptionCount 0
// and no default indexes, when section "DeviceOption" is absent, an allocation fails or any option
// lacks its value section.
DEVOPTIONDEF* BuildDevOptionDefs(VPDFILE* vf, const MODELINFO* mi);
// The value list of one option: the string items of the section named `optionKey`, in item-array
// order, ids numbered over the values kept. Without the model's InterimAuthenticSetting,
// "DevUserAuthentic_InterSV" of "DevUserAuthentication" is dropped. `defaultIndex` (when not null)
// receives the id of the value that is the section's default item; it is left as it was when no
// kept value is. Null when the section is absent or the list cannot be allocated.
OPTIONROW* BuildDevOptionValues(VPDFILE* vf, const MODELINFO* mi, LPCSTR optionKey, DWORD* defaultIndex);
// Frees each option's value list and the list; null is ignored.
void FreeDevOptionDefs(DEVOPTIONDEF* defs);

// An input-tray unit that brings trays: an "OpInTray" option without a tray number (a paper feed
// unit) whose "DeviceOption" record names the first tray it brings (1 to kMaxUnitFirstTray).
constexpr LONG kMaxUnitFirstTray = 99;
struct InTrayUnit {
    CHAR szKey[kOptionKeyBytes];  // empty: the model names no such unit
    LONG nFirstTray;
};
// The model's unit as the last BuildDevOptionDefs read it (the first option that names a tray).
InTrayUnit GetInTrayUnit();

// Fills the tray media defaults of the default image from the model's defaults (paper by the
// locale paper key when the file has that paper, else the section's default; media type, weight,
// colour, pre-punched), and the defaults of automatic acquisition, EMF spooling and the passphrase
// kind. A zero or missing model value leaves the image's value.
void LoadDevOptionDefaults(VPDFILE* vf, LPCSTR localePaperKey);

// Readers' lookups: the option whose key is `key` (null when none), and the value of an option by
// key (null when none). Both walk up to the first empty key.
const DEVOPTIONDEF* FindDevOption(const DEVOPTIONDEF* defs, LPCSTR key);
const OPTIONROW* FindDevOptionValue(const DEVOPTIONDEF* option, LPCSTR valueKey);
