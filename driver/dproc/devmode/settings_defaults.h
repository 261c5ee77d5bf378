// The process's settings template and the other defaults of new settings: the built-in private
// settings block with the model's defaults laid over it at attach (LoadOEMDevDefaults) and the
// locale's paper and units laid over it before every reset (SetLocalePaperDefaults), the default
// per-page entry of the per-page setting editor, and the tab-text font and tab-paper defaults.
//
// Everything here is filled at attach (and the template's locale part again at each reset) and read
// afterwards; ResetSettingsTemplate puts the built-in contents back.
#pragma once

#include "common/model/model_info.h"
#include "common/model/vpd_reader.h"
#include "common/settings/oemdev.h"
#include "common/settings/per_page_list.h"
#include "winplat/windows.h"

OEMDEV* GetSettingsTemplate();
// Puts the built-in template, the empty default per-page entry, the built-in tab defaults and the
// cover option tables back.
void ResetSettingsTemplate();

// The key of the model's paper row for the user's country (paper code 1 when the country code is
// 1 or 2, else 9) into `key` (32 bytes); empty when the model or the row is missing.
void GetLocaleDefaultPaperKey(const MODELINFO* mi, char (&key)[32]);

// The model's defaults over the built-in template, in the fixed order of the default loader: paper
// (the row of `localePaperKey` when the file has it, else the section's default), output size,
// media, tray, copies, collate, user size, paper options, finishing, output tray and order, the
// default per-page entry, binding and image shifts, divided sets, cover and interleave trays,
// overlay location, watermark, colour settings, resolution, RGB profiles, profile location,
// destinations, simulation and destination profiles, paper-colour match, CMYK grey, the built-in
// font list, the model record's Excel job-control default, binding position, equal binding
// shifts, server paper size, font download, the resident-font substitutions (with `fontLibName`),
// tray media records, cover modes. A section, record, row or name the file lacks leaves its fields
// as they are.
void LoadOEMDevDefaults(VPDFILE* vf, MODELINFO* mi, LPCSTR localePaperKey, HMODULE self, LPCWSTR fontLibName);

// The default of "OvlForm_Location" (dwOvlSrcType) or "Prof_Location" (the five dwSrcType fields of
// the profile records): the option id of the row of `rows` whose key is the section's default item
// name. 1 when set; 0 when the section, its default or the row is missing.
BOOL LoadLocationDefault(VPDFILE* vf, LPCSTR section, const OUTTRAYROW* rows, OEMDEV* tmpl);

// The binding position step of the loader, on the value the template holds: with the model's
// binding-edge variant flag ("4Bind") 0 on a portrait page and 2 on a landscape page; without it a
// value outside 14-17 becomes 14.
void SetBindingPositionDefault(const MODELINFO* mi, OEMDEV* tmpl);

// nFrontCoverMode and nBackCoverMode (1 with the model's FCoverPrint / BCoverPrint flag, else 4),
// and which built-in cover option rows the features FrontCover_op and BackCover_op offer.
void SetCoverModeDefaults(const MODELINFO* mi, OEMDEV* tmpl);
// The option table that FrontCover_op (front) or BackCover_op offers: OT_FrontCover or OT_BackCover
// (the covers the driver prints: ids 1-3) with the model's flag, else OT_FrontCover2 or
// OT_BackCover2 (the covers the device adds through PJL: ids 4-5). The constraint engine's feature
// table takes its list from here.
int GetCoverOptionTable(bool front);

// The locale's paper over the template: the model's paper row for the user's country (Letter for
// the U.S. and Canada, else A4) gives nPaperSize, sizPaper and rcMargin; the user's measuring
// system gives the four unit bytes (1 inch, 0 metric), and `unitOut` too when given; the tab-paper
// defaults take the template's paper code. No row for the country: the paper fields stay.
void SetLocalePaperDefaults(const MODELINFO* mi, BYTE* unitOut = nullptr);
// The tab-text font ("ＭＳ Ｐゴシック" for a Japanese model, else "Arial") and the default TABPAPER
// from the model's tab-paper row of the default paper code (nothing more without that row).
void SetTabPaperDefaults(const MODELINFO* mi);
LPCWSTR GetDefaultTabFontFace();
const TABPAPER& GetDefaultTabPaper();
// The paper code the tab-paper defaults follow.
LONG GetTabPaperDefaultCode();

// The per-page row the per-page setting editor starts new pages from.
const ISPERPAGE& GetDefaultPerPageEntry();
