// The other defaults of new settings in this library, beside the settings template
// (common/settings/settings_defaults.h): the locale's paper and units laid over the template before
// every reset (SetLocalePaperDefaults), the default per-page entry of the per-page setting editor,
// the tab-text font and tab-paper defaults and the cover option tables.
//
// Everything here is filled at attach (and the template's locale part again at each reset) and read
// afterwards; ResetUiSettingDefaults puts the built-in contents back.
#pragma once

#include "common/model/model_info.h"
#include "common/model/vpd_reader.h"
#include "common/settings/oemdev.h"
#include "common/settings/per_page_list.h"
#include "common/settings/settings_defaults.h"
#include "winplat/windows.h"

// Puts the built-in template, the empty default per-page entry, the built-in tab defaults and the
// cover option tables back.
void ResetUiSettingDefaults();

// The key of the model's paper row for the user's country (paper code 1 when the country code is
// 1 or 2, else 9) into `key` (32 bytes); empty when the model or the row is missing.
void GetLocaleDefaultPaperKey(const MODELINFO* mi, char (&key)[32]);

// Everything reset (ResetUiSettingDefaults), then the model's defaults over the settings template
// (LoadOEMDevDefaults), the default per-page entry from the model's per-page sections, and the cover
// option tables by the model's FCoverPrint and BCoverPrint flags.
void LoadUiSettingDefaults(VPDFILE* vf, MODELINFO* mi, LPCSTR localePaperKey, HMODULE self, LPCWSTR fontLibName);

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
