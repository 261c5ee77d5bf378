/*
 * Answers questions about the model, the driver and a printer. Model facts come from the model
 * record and the settings template, the vendor name from the model settings, and the rest from a
 * printer's handle or name. The language tag and the driver name are returned in static buffers
 * shared by all callers, so a caller that needs the text beyond the next call has to copy it.
 */
#include "dproc/store/driver_facts.h"

#include <string>

#include "common/system/key_compare.h"
#include "common/system/printer_info.h"
#include "dproc/devmode/settings_defaults.h"
#include "dproc/exports.h"
#include "dproc/library/model_record.h"
#include "dproc/startup/model_settings.h"

namespace {

constexpr int kLangTagChars = 64;

struct LangTag {
    LANGID lang;
    const char* tag;
};

// clang-format off
const LangTag kLangTags[] = {
    {0x009, "EN"}, {0x409, "EN-US"}, {0x809, "EN-GB"}, {0x00C, "FR"}, {0x007, "DE"}, {0x010, "IT"},
    {0x00A, "ES"}, {0x011, "JA"}, {0x804, "ZH-CN"}, {0x404, "ZH-TW"}, {0x012, "KO"}, {0x005, "CS"},
    {0x00D, "HE"}, {0x00E, "HU"}, {0x015, "PL"}, {0x016, "PT"}, {0x019, "RU"}, {0x01B, "SK"},
    {0x001, "AR"}, {0x006, "DA"}, {0x01D, "SV"}, {0x00B, "FI"}, {0x014, "NO"}, {0x013, "NL"},
    {0x018, "RO"}, {0x01F, "TR"}, {0x008, "EL"}, {0x027, "LT"}, {0x025, "ET"}, {0x026, "LV"},
    {0x024, "SL"}, {0x022, "UK"}, {0x01A, "HR"}, {0x03E, "MS"}, {0x021, "ID"}, {0x01E, "TH"},
    {0x02A, "VI"}, {0x020, "UR"}, {0x039, "HI"}, {0x050, "MN"}, {0x036, "AF"}, {0x003, "CA"},
    {0x029, "FA"}, {0x023, "BE"}, {0x002, "BG"}, {0x03A, "MT"},
};
// clang-format on
static_assert(sizeof(kLangTags) / sizeof(kLangTags[0]) == 46);

WCHAR g_langTag[kLangTagChars];
WCHAR g_driverName[MAX_PATH];

}  // namespace

LPCWSTR GetUILangTag()
{
    const MODELINFO* mi = GetModelInfo();
    // Without a model record the id is 0, which no row has, so the result is "0000".
    const LANGID lang = mi ? static_cast<LANGID>(mi->nUILanguage) : 0;
    char tag[16] = {};
    bool found = false;
    for (const LangTag& row : kLangTags) {
        // The whole id is compared, with no fallback to the primary language: 0x00C gives "FR",
        // but 0x40C has no row and ends as "040C".
        if (row.lang == lang) {
            lstrcpynA(tag, row.tag, sizeof tag);
            found = true;
            break;
        }
    }
    if (!found) {
        wsprintfA(tag, "%04x", static_cast<UINT>(lang));
    }
    MultiByteToWideChar(CP_ACP, 0, tag, -1, g_langTag, kLangTagChars);
    g_langTag[kLangTagChars - 1] = 0;
    CharUpperW(g_langTag);
    return g_langTag;
}

LPCWSTR GetDriverEnvironment() { return u"Windows NT x64"; }

LPCWSTR GetPrinterDriverName(HANDLE printer)
{
    GetDriverNameByHandle(printer, g_driverName, MAX_PATH);
    return g_driverName;
}

BOOL WINAPI GetCompanyName(LPWSTR buffer, DWORD count)
{
    if (!buffer || count == 0) {
        return FALSE;
    }
    // Clears all `count` characters, so `count` must not exceed the real buffer size. The copy
    // keeps room for the terminator: a count of 4 turns "VORANTHEX" into "VOR".
    for (DWORD i = 0; i < count; ++i) {
        buffer[i] = 0;
    }
    lstrcpynW(buffer, GetVendorName(), static_cast<int>(count));
    return TRUE;
}

BOOL CanAdministerPrinter(LPCWSTR printerName)
{
    if (!printerName) {
        return FALSE;
    }
    // OpenPrinterW takes a pointer to non-const text, so it is given a copy.
    std::u16string name = printerName;
    PRINTER_DEFAULTSW admin{nullptr, nullptr, PRINTER_ACCESS_ADMINISTER};
    HANDLE printer = nullptr;
    if (!OpenPrinterW(name.data(), &printer, &admin)) {
        return FALSE;
    }
    ClosePrinter(printer);
    return TRUE;
}

BOOL GetOvlLocationIdByName(LPCSTR name, LONG* id)
{
    const MODELINFO* mi = GetModelInfo();
    if (name && mi) {
        // The row with an empty key ends the list.
        for (const OUTTRAYROW* row = mi->pOvlFormLocation; row && row->hd.szKey[0]; ++row) {
            if (SameKeyExact(row->hd.szKey, name)) {
                if (id) {
                    *id = row->hd.nId;
                }
                return TRUE;
            }
        }
    }
    if (id) {
        *id = GetSettingsTemplate()->dwOvlSrcType;
    }
    return FALSE;
}
