// The process's settings template: the built-in private settings block with the model's and the
// locale's defaults laid over it at attach, copied into every new document's settings.
//
// The full default loader comes with its own change; until then the template is the built-in one
// with the model's resident-font substitutions, and the locale steps leave it as it is.
#pragma once

#include "model_info.h"
#include "oemdev.h"
#include "vpd_reader.h"
#include "winplat/windows.h"

OEMDEV* GetSettingsTemplate();
// Puts the built-in template back.
void ResetSettingsTemplate();

// The key of the model's paper row for the user's country (paper code 1 when the country code is
// 1 or 2, else 9) into `key` (32 bytes); empty when the model or the row is missing.
void GetLocaleDefaultPaperKey(const MODELINFO* mi, char (&key)[32]);

// The model's defaults over the template; with `fontLibName` the resident-font substitutions.
void LoadOEMDevDefaults(VPDFILE* vf, const MODELINFO* mi, LPCSTR localePaperKey, HMODULE self, LPCWSTR fontLibName);
// The locale's paper and unit defaults over the template (nothing yet).
void SetLocalePaperDefaults(const MODELINFO* mi);
// The tab-text font and tab-paper defaults (nothing yet).
void SetTabPaperDefaults(const MODELINFO* mi);
