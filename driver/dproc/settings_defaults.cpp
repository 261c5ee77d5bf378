/*
 * Keeps one settings block for the whole process and hands out its address, so a reset or load
 * shows through every pointer already given out. Loading restores the built-in block first, then
 * lets the font list builder write into it. The paper key lookup leaves the block alone.
 */
#include "settings_defaults.h"

#include <cstring>

#include "model_read.h"
#include "settings_template.h"
#include "xl_font_list.h"

namespace {

OEMDEV g_template;

}  // namespace

OEMDEV* GetSettingsTemplate() { return &g_template; }

void ResetSettingsTemplate() { g_template = BuiltinSettingsTemplate(); }

void GetLocaleDefaultPaperKey(const MODELINFO* mi, char (&key)[32])
{
    // Cleared first, so every path without a matching row leaves an empty key. A failed locale
    // query keeps country 0, which selects code 9.
    std::memset(key, 0, sizeof key);
    WCHAR text[8] = {};
    LONG country = 0;
    if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_ICOUNTRY, text, 8) > 0) {
        for (int i = 0; text[i] >= u'0' && text[i] <= u'9' && country < 100000; ++i) {
            country = country * 10 + (text[i] - u'0');
        }
    }
    const LONG code = (country == 1 || country == 2) ? 1 : 9;
    for (const PAPERSIZEROW* row = mi ? mi->pPaperSize : nullptr; row && row->hd.szKey[0] != '\0'; ++row) {
        if (row->hd.nId == code) {
            CopyTextCut(key, sizeof key, row->hd.szKey, sizeof row->hd.szKey);
            return;
        }
    }
}

void LoadOEMDevDefaults(VPDFILE* vf, const MODELINFO*, LPCSTR, HMODULE self, LPCWSTR fontLibName)
{
    ResetSettingsTemplate();
    if (fontLibName) {
        BuildXLFontSubList(self, vf, fontLibName, &g_template);
    }
}

void SetLocalePaperDefaults(const MODELINFO*) {}

void SetTabPaperDefaults(const MODELINFO*) {}
