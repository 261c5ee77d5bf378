// The model's factory presets, installed once as a printer's shared presets when the printer is set
// up: the exports SetEasySetPreset and SetEasySetPresetByHandle (dproc/exports.h).
//
// Section "EasySet" of ZUNTAR_D.VPD lists preset files by their UTF-16 values: names relative to
// the folder of this library. A name that is absolute or has a ".." component is refused. A file
// is installed when it loads (the bounded settings-file reader), has record version 1, names the
// printer's driver exactly (case included) and either no language or the model's user-interface
// language (case ignored), and holds settings whose values an imported preset's judge takes
// (HasEasySetOEMDev; a refused value is logged); the first file of a name wins. Installed presets are shared,
// protected, with all content flags off and no icon. The section's default item also becomes the
// printer's first default settings ("EasySetFirstOEMDev").
#pragma once

#include "dproc/presets/easyset_list.h"
#include "winplat/windows.h"

// Whether a preset file name from the model may be joined to the library's folder: not empty, not
// absolute (no leading separator, no drive), no ".." component.
bool IsSafePresetFileName(LPCWSTR name);

// The model's default settings with the preset's OEMDEV section read in (content flags as the
// preset has them), remembered as shared preset `name`, written as printer data
// "EasySetFirstOEMDev" (7,808 bytes): 1 when written.
LONG StoreEasySetFirstOEMDev(HANDLE printer, const EASYSETNODE* node);
