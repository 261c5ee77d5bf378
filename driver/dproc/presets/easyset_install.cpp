/*
 * Installs the model's factory presets as a printer's shared presets, once per printer. A mark in
 * the printer data ends the work early when it is already set. Otherwise the files named in the
 * model file are gathered into a temporary list, which is saved to the printer. The mark is
 * written only after a successful save, so a failed run is tried again at the next call.
 */
#include "dproc/presets/easyset_install.h"

#include <cstring>
#include <string>

#include "common/model/model_read.h"
#include "common/model/vpd_reader.h"
#include "common/settings/oemdev.h"
#include "common/settings/settings_defaults.h"
#include "common/system/field_text.h"
#include "common/system/module_path.h"
#include "common/system/scoped_handle.h"
#include "dproc/exports.h"
#include "dproc/library/module_handles.h"
#include "dproc/presets/easyset_apply.h"
#include "dproc/presets/easyset_build.h"
#include "dproc/presets/easyset_oemdev.h"
#include "dproc/presets/easyset_store.h"
#include "dproc/store/driver_facts.h"

namespace {

// Printer data value that holds a nonzero DWORD once the presets are installed.
constexpr WCHAR kInstalledMark[] = u"SetEasySetPreset";
constexpr WCHAR kFirstOEMDev[] = u"EasySetFirstOEMDev";

bool IsSeparator(WCHAR c) { return c == u'\\' || c == u'/'; }

// Only a value of exactly DWORD size that is not 0 counts. A missing value, a 0 or a single byte
// of 1 (`needed` 1, not 4) reads as not installed.
bool AlreadyInstalled(HANDLE printer)
{
    DWORD type = 0;
    DWORD done = 0;
    DWORD needed = 0;
    return GetPrinterDataW(printer, const_cast<LPWSTR>(kInstalledMark), &type, reinterpret_cast<BYTE*>(&done),
                           sizeof done, &needed) == ERROR_SUCCESS &&
           needed == sizeof done && done != 0;
}

struct VpdHolder {
    VPDFILE* vf = nullptr;
    ~VpdHolder() { Vpd_Close(vf); }
};

// Whether a file's header lets it be installed on this printer.
bool Installable(const EASYSETHDR& hdr, LPCWSTR driverName, LPCWSTR language)
{
    // A file without a language fits every language; otherwise the tags must match, ignoring case.
    // A file with no version number reads as 0 and is refused.
    WCHAR fileLanguage[8];
    GetFieldTextW(hdr.szLanguage, sizeof hdr.szLanguage, fileLanguage, 8);
    return hdr.dwVersionNum == 1 && FieldTextEqualsW(hdr.szModel, sizeof hdr.szModel, driverName) &&
           (fileLanguage[0] == 0 || lstrcmpiW(fileLanguage, language) == 0);
}

// Reads the preset files of the model's section into `list`.
void CollectFactoryPresets(VPDFILE* vf, HANDLE printer, EASYSETLIST* list)
{
    VPDSECTIONREF section;
    if (!OpenSectionArray(vf, "EasySet", &section)) {
        return;
    }
    WCHAR driverName[MAX_PATH];
    lstrcpynW(driverName, GetPrinterDriverName(printer), MAX_PATH);
    WCHAR language[64];
    lstrcpynW(language, GetUILangTag(), 64);
    for (DWORD i = 0; i < section.table.dwCount; ++i) {
        const DWORD at = SectionEntry(vf, section, i);
        VPDITEM item{};
        WCHAR value[kVpdMaxText + 1] = {};
        WCHAR path[MAX_PATH] = {};
        // The name is checked before a path is built from it. A failing step skips this entry
        // only, and the rest are still read.
        if (!at || !Vpd_ReadItem(vf, at, &item) || !Vpd_ReadWString(vf, item.dwWideValue, value, kVpdMaxText + 1) ||
            !IsSafePresetFileName(value) || !BuildModuleDirPath(GetPrcModuleInst(), value, path, MAX_PATH)) {
            continue;
        }
        // The file is read once: its header is judged on the preset made of it, and its values as
        // an imported preset's are.
        EASYSETNODE* node = LoadEasySetFile(path, nullptr, nullptr);
        if (!node || !Installable(node->hdr, driverName, language) || !HasEasySetOEMDev(node)) {
            FreeEasySetNode(node);
            continue;
        }
        node->bBuiltIn = 0;
        std::memset(node->hdr.byContent, 0, sizeof node->hdr.byContent);
        node->hdr.wProtected = 1;
        WCHAR name[kEasySetNameChars];
        GetFieldTextW(node->hdr.szName, sizeof node->hdr.szName, name, kEasySetNameChars);
        // The first preset of a name wins and later ones are dropped, as are those past
        // kMaxPublicEasySets. A node that was not added is still owned here and must be freed.
        if (FindEasySet(list, name, 0) || CountPublicEasySets(list) >= kMaxPublicEasySets ||
            !AddEasySet(list, node, 0)) {
            FreeEasySetNode(node);
            continue;
        }
        // Reached only when the default item's preset was accepted; if it was skipped, no first
        // settings are stored in this run.
        if (at == section.table.dwDefaultItem) {
            StoreEasySetFirstOEMDev(printer, node);
        }
    }
}

}  // namespace

bool IsSafePresetFileName(LPCWSTR name)
{
    if (!name || name[0] == 0 || IsSeparator(name[0])) {
        return false;
    }
    // A colon would allow a drive ("C:x") or a named stream ("a:b").
    for (const WCHAR* c = name; *c; ++c) {
        if (*c == u':') {
            return false;
        }
    }
    // Each part between separators is tested when its end is reached, the last one at the
    // terminating 0. In "a\..\b" the second part starts at 2 and ends at 4, so its length is 2 and
    // both characters are dots: refused. "a..b" is one part of length 4 and passes.
    const WCHAR* part = name;
    for (const WCHAR* c = name;; ++c) {
        if (*c == 0 || IsSeparator(*c)) {
            if (c - part == 2 && part[0] == u'.' && part[1] == u'.') {
                return false;
            }
            if (*c == 0) {
                return true;
            }
            part = c + 1;
        }
    }
}

LONG StoreEasySetFirstOEMDev(HANDLE printer, const EASYSETNODE* node)
{
    if (!printer || !node) {
        return 0;
    }
    OEMDEV oem;
    // Starting from the template gives every field a value before the preset's section is read
    // over it.
    std::memcpy(&oem, GetSettingsTemplate(), sizeof oem);
    if (!ReadEasySetOEMDev(node, &oem)) {
        return 0;
    }
    // No process's printer handle goes into printer data.
    SetSettingsPrinter(&oem, nullptr);
    // Set after the read, so the stored settings remember this preset whatever its text holds.
    oem.byEasySetKind = kEasySetKindShared;
    GetFieldTextW(node->hdr.szName, sizeof node->hdr.szName, oem.szEasySetName, kEasySetNameChars);
    return SetPrinterDataW(printer, const_cast<LPWSTR>(kFirstOEMDev), REG_BINARY, reinterpret_cast<BYTE*>(&oem),
                           sizeof oem) == ERROR_SUCCESS
               ? 1
               : 0;
}

BOOL WINAPI SetEasySetPresetByHandle(HANDLE printer)
{
    if (!printer) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (AlreadyInstalled(printer)) {
        return TRUE;
    }
    WCHAR modelPath[MAX_PATH];
    VpdHolder model;
    if (!BuildModuleDirPath(GetPrcModuleInst(), u"ZUNTAR_D.VPD", modelPath, MAX_PATH) ||
        !(model.vf = Vpd_Open(modelPath))) {
        return FALSE;
    }
    EASYSETLIST* list = NewEasySetList();
    if (!list) {
        return FALSE;
    }
    CollectFactoryPresets(model.vf, printer, list);
    BOOL ok = SavePublicEasySets(list, printer) ? TRUE : FALSE;
    FreeEasySetList(list);
    if (ok) {
        DWORD one = 1;
        ok = SetPrinterDataW(printer, const_cast<LPWSTR>(kInstalledMark), REG_DWORD, reinterpret_cast<BYTE*>(&one),
                             sizeof one) == ERROR_SUCCESS;
    }
    return ok;
}

BOOL WINAPI SetEasySetPreset(LPCWSTR printerName)
{
    if (!printerName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::u16string name = printerName;
    // Writing printer data needs administer access, so a user without it fails here, before any
    // preset is read.
    PRINTER_DEFAULTSW admin{nullptr, nullptr, PRINTER_ACCESS_ADMINISTER};
    ScopedPrinter printer;
    if (!OpenPrinterW(name.data(), printer.put(), &admin)) {
        return FALSE;
    }
    return SetEasySetPresetByHandle(printer.get());
}
