// The library's settings template: the built-in private settings block with the model's defaults
// laid over it when the library loads its model data (LoadOEMDevDefaults). Each library that loads
// model data keeps its own template; it is filled at load and read afterwards, and
// ResetSettingsTemplate puts the built-in contents back.
#pragma once

#include "common/model/model_info.h"
#include "common/model/vpd_reader.h"
#include "common/settings/oemdev.h"
#include "common/settings/per_page_list.h"
#include "winplat/windows.h"

OEMDEV* GetSettingsTemplate();
// Puts the built-in template back.
void ResetSettingsTemplate();

// The model's defaults over the built-in template (reset first), in the fixed order of the default
// loader: paper (the row of `localePaperKey` when the file has it, else the section's default),
// output size, media, tray, copies, collate, user size, paper options, finishing, output tray and
// order, binding and image shifts, divided sets, cover and interleave trays, overlay location,
// watermark, colour settings, resolution, RGB profiles, profile location, destinations, simulation
// and destination profiles, paper-colour match, CMYK grey, the built-in font list, the model
// record's Excel job-control default, binding position, equal binding shifts, server paper size,
// font download, the resident-font substitutions (with `fontLibName` loaded from the folder of
// `self`; none without a name), tray media records, cover modes. A section, record, row or name the
// file lacks leaves its fields as they are. The colour defaults take the ids of the built-in rows
// of the colour lists, so this runs before the lists are rebuilt from the model.
void LoadOEMDevDefaults(VPDFILE* vf, MODELINFO* mi, LPCSTR localePaperKey, HMODULE self, LPCWSTR fontLibName);

// The defaults of a new per-page entry (staple, paper source, print type) from the default items
// of the model's per-page sections into `entry`; a section without a default leaves its field.
void LoadPerPageEntryDefaults(VPDFILE* vf, ISPERPAGE* entry);

// The default of "OvlForm_Location" (dwOvlSrcType) or "Prof_Location" (the five dwSrcType fields of
// the profile records): the option id of the row of `rows` whose key is the section's default item
// name. 1 when set; 0 when the section, its default or the row is missing.
BOOL LoadLocationDefault(VPDFILE* vf, LPCSTR section, const OUTTRAYROW* rows, OEMDEV* tmpl);

// The binding position step of the loader, on the value the template holds: with the model's
// binding-edge variant flag ("4Bind") 0 on a portrait page and 2 on a landscape page; without it a
// value outside 14-17 becomes 14.
void SetBindingPositionDefault(const MODELINFO* mi, OEMDEV* tmpl);

// nFrontCoverMode and nBackCoverMode: 1 with the model's FCoverPrint / BCoverPrint flag, else 4.
void SetCoverModeDefaults(const MODELINFO* mi, OEMDEV* tmpl);
