// zuntar printer defaults|caps: what an application gets from the driver for a printer, through
// the driver folder's ZUNTAR_U.DLL bound by export name as the printer interface binds it.
//
//   defaults: the default DEVMODE (public fields, then the main private settings; --all: every
//             named field of the private settings block)
//   caps:     the answer to every DC_* capability query, with the entries of the list queries
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "zuntar/cli.h"
#include "common/settings/devmode_records.h"
#include "common/settings/settings_fields.h"
#include "common/settings/settings_text.h"
#include "zuntar/store_cli.h"

namespace zuntar {
namespace {

using PFN_GetDriverVersion = WORD (*)();
using PFN_ResetDocDMode = BOOL (*)(DEVMODEW*, OEMDEV*, ULONG_PTR, LPCWSTR);
using PFN_ResetDevDMode = BOOL (*)(DEVDMODE*);
using PFN_DeviceCapabilities = DWORD (*)(DEVMODEW*, OEMDEV*, DEVDMODE*, ULONG_PTR, WORD, void*);

constexpr DWORD kNotSupported = 0xFFFFFFFF;
// dmFields as the printer interface sets it (DM_COLLATE added when one copy is the most).
constexpr DWORD kPublicFields = 0x02003F0F;

// ZUNTAR_U.DLL of the driver folder, loaded (its start-up runs) and bound.
struct UiLibrary {
    HMODULE module = nullptr;
    PFN_GetDriverVersion getDriverVersion = nullptr;
    PFN_ResetDocDMode resetDocDMode = nullptr;
    PFN_ResetDevDMode resetDevDMode = nullptr;
    PFN_DeviceCapabilities deviceCapabilities = nullptr;
    ~UiLibrary()
    {
        if (module) {
            FreeLibrary(module);
        }
    }
};

int Bind(UiLibrary& lib)
{
    const std::string path = DriverDir() + "/ZUNTAR_U.DLL";
    lib.module = LoadLibraryW(WindowsPath(path).c_str());
    if (!lib.module) {
        return Fail("cannot load " + path);
    }
    lib.getDriverVersion = reinterpret_cast<PFN_GetDriverVersion>(GetProcAddress(lib.module, "Prc_GetDriverVersion"));
    lib.resetDocDMode = reinterpret_cast<PFN_ResetDocDMode>(GetProcAddress(lib.module, "Prc_ResetDocDMode"));
    lib.resetDevDMode = reinterpret_cast<PFN_ResetDevDMode>(GetProcAddress(lib.module, "Prc_ResetDevDMode"));
    lib.deviceCapabilities =
        reinterpret_cast<PFN_DeviceCapabilities>(GetProcAddress(lib.module, "Prc_DeviceCapabilities"));
    if (!lib.getDriverVersion || !lib.resetDocDMode || !lib.resetDevDMode || !lib.deviceCapabilities) {
        return Fail(path + " lacks the DEVMODE services (Prc_ResetDocDMode, Prc_DeviceCapabilities, ...)");
    }
    return 0;
}

// The defaults bundle as the printer interface builds it: the printer's handle in the settings,
// the document and device defaults, then the public header fields and the signature.
std::unique_ptr<SELFDMODE> DefaultBundle(const UiLibrary& lib, HANDLE printer, const std::u16string& name)
{
    auto b = std::make_unique<SELFDMODE>();
    SetSettingsPrinter(&b->docDMode.oemDev, printer);
    lib.resetDocDMode(&b->docDMode.dmPublic, &b->docDMode.oemDev, 0, name.c_str());
    lib.resetDevDMode(&b->devDMode);
    DEVMODEW& dm = b->docDMode.dmPublic;
    dm.dmSpecVersion = DM_SPECVERSION;
    dm.dmDriverVersion = lib.getDriverVersion();
    dm.dmSize = sizeof(DEVMODEW);
    dm.dmDriverExtra = kDModeDriverExtra;
    b->docDMode.dwDModeSignature = DMODE_SIGNATURE;
    const DWORD copies = lib.deviceCapabilities(&dm, &b->docDMode.oemDev, &b->devDMode, 0, DC_COPIES, nullptr);
    dm.dmFields = kPublicFields | (copies == 1 ? DM_COLLATE : 0);
    return b;
}

std::string Quoted(const WCHAR* text, size_t cch)
{
    std::u16string s;
    for (size_t i = 0; i < cch && text[i]; ++i) {
        s += text[i];
    }
    return "\"" + Utf8(s) + "\"";
}

// ---------------------------------------------------------------- defaults

struct PublicField {
    const char* name;
    size_t offset;
    int width;  // 2 or 4 (-2, -4: shown in hexadecimal); 0: a 32-character text
    const char* const* meaning;  // texts of values 0, 1, 2, ... (null-ended), or null
};

const char* const kOrientations[] = {"", "portrait", "landscape", nullptr};
const char* const kColors[] = {"", "monochrome", "colour", nullptr};
const char* const kDuplex[] = {"", "one-sided", "two-sided, long edge", "two-sided, short edge", nullptr};
const char* const kTrueType[] = {"", "bitmap", "download", "substitute device fonts", "outline", nullptr};

const PublicField kPublicFieldRows[] = {
    {"dmDeviceName", offsetof(DEVMODEW, dmDeviceName), 0, nullptr},
    {"dmSpecVersion", offsetof(DEVMODEW, dmSpecVersion), -2, nullptr},
    {"dmDriverVersion", offsetof(DEVMODEW, dmDriverVersion), -2, nullptr},
    {"dmSize", offsetof(DEVMODEW, dmSize), 2, nullptr},
    {"dmDriverExtra", offsetof(DEVMODEW, dmDriverExtra), 2, nullptr},
    {"dmFields", offsetof(DEVMODEW, dmFields), -4, nullptr},
    {"dmOrientation", offsetof(DEVMODEW, dmOrientation), 2, kOrientations},
    {"dmPaperSize", offsetof(DEVMODEW, dmPaperSize), 2, nullptr},
    {"dmPaperLength", offsetof(DEVMODEW, dmPaperLength), 2, nullptr},
    {"dmPaperWidth", offsetof(DEVMODEW, dmPaperWidth), 2, nullptr},
    {"dmScale", offsetof(DEVMODEW, dmScale), 2, nullptr},
    {"dmCopies", offsetof(DEVMODEW, dmCopies), 2, nullptr},
    {"dmDefaultSource", offsetof(DEVMODEW, dmDefaultSource), 2, nullptr},
    {"dmPrintQuality", offsetof(DEVMODEW, dmPrintQuality), 2, nullptr},
    {"dmColor", offsetof(DEVMODEW, dmColor), 2, kColors},
    {"dmDuplex", offsetof(DEVMODEW, dmDuplex), 2, kDuplex},
    {"dmYResolution", offsetof(DEVMODEW, dmYResolution), 2, nullptr},
    {"dmTTOption", offsetof(DEVMODEW, dmTTOption), 2, kTrueType},
    {"dmCollate", offsetof(DEVMODEW, dmCollate), 2, nullptr},
    {"dmFormName", offsetof(DEVMODEW, dmFormName), 0, nullptr},
    {"dmICMMethod", offsetof(DEVMODEW, dmICMMethod), 4, nullptr},
    {"dmICMIntent", offsetof(DEVMODEW, dmICMIntent), 4, nullptr},
    {"dmMediaType", offsetof(DEVMODEW, dmMediaType), 4, nullptr},
};

// The private settings shown without --all.
const char* const kMainPrivateFields[] = {
    "szModelCode", "szPDLName", "nOrientation", "nPaperSize", "sizPaper.cx", "sizPaper.cy", "rcMargin.left",
    "rcMargin.top", "rcMargin.right", "rcMargin.bottom", "nOutPaperSize", "sizInUserDefPaperMM.cx",
    "sizInUserDefPaperMM.cy", "bScaleAuto", "nScale", "nDefaultSource", "nMediaType", "nCopies", "bCollate",
    "bNup", "nNup", "nPageLayout", "nDuplex", "nBookletOrder", "nBinding", "nStapleMode", "nPunchNum",
    "nOutBin", "nFrontCoverMode", "nBackCoverMode", "wWmkListPos", "nColorMode", "nColorMatch",
    "byResolution", "nResoH", "nResoV", "nResoBit", "nCharRGBColor", "CharRGBSc.szProfileName", "nTTFont",
    "nFontDownLoad", "SubFontEntryNum",
};

std::string FieldValue(const OEMDEV& oem, const SettingsField& f)
{
    const BYTE* at = reinterpret_cast<const BYTE*>(&oem) + f.offset;
    auto number = [&](auto v) {
        std::memcpy(&v, at, sizeof v);
        return std::to_string(v);
    };
    switch (f.type) {
    case SettingsFieldType::U8: return number(BYTE{});
    case SettingsFieldType::I8: return number(int8_t{});
    case SettingsFieldType::U16: return number(WORD{});
    case SettingsFieldType::I16: return number(SHORT{});
    case SettingsFieldType::I32: return number(LONG{});
    case SettingsFieldType::U32: return number(DWORD{});
    case SettingsFieldType::Text8: {
        CHAR text[512];
        GetFieldTextA(at, f.width, text, sizeof text);
        std::u16string w(sizeof text, u'\0');
        const int n = MultiByteToWideChar(CP_ACP, 0, text, -1, w.data(), static_cast<int>(w.size()));
        w.resize(n > 0 ? static_cast<size_t>(n - 1) : 0);
        return "\"" + Utf8(w) + "\"";
    }
    case SettingsFieldType::Text16: {
        WCHAR text[512];
        GetFieldTextW(at, f.width, text, 512);
        return Quoted(text, 512);
    }
    default:
        return "(" + std::to_string(f.width) + " bytes)";
    }
}

void PrintPublic(const DEVMODEW& dm)
{
    std::printf("public DEVMODE (%u bytes)\n", dm.dmSize);
    for (const PublicField& f : kPublicFieldRows) {
        const BYTE* at = reinterpret_cast<const BYTE*>(&dm) + f.offset;
        std::string value;
        DWORD number = 0;
        if (f.width == 0) {
            WCHAR text[CCHFORMNAME];
            std::memcpy(text, at, sizeof text);
            value = Quoted(text, CCHFORMNAME);
        } else if (f.width == 2 || f.width == -2) {
            SHORT v;
            std::memcpy(&v, at, 2);
            number = static_cast<DWORD>(v);
            char hex[16];
            std::snprintf(hex, sizeof hex, "0x%04x", static_cast<WORD>(v));
            value = f.width < 0 ? hex : std::to_string(v);
        } else {
            std::memcpy(&number, at, 4);
            char hex[16];
            std::snprintf(hex, sizeof hex, "0x%08x", number);
            value = f.width < 0 ? hex : std::to_string(number);
        }
        if (f.meaning) {
            int n = 0;
            while (f.meaning[n]) {
                ++n;
            }
            if (number < static_cast<DWORD>(n) && f.meaning[number][0]) {
                value += std::string(" (") + f.meaning[number] + ")";
            }
        }
        std::printf("  %-18s %s\n", f.name, value.c_str());
    }
}

}  // namespace

int ShowPrinterDefaults(HANDLE printer, const std::u16string& name, bool all)
{
    UiLibrary lib;
    if (int rc = Bind(lib); rc != 0) {
        return rc;
    }
    auto b = DefaultBundle(lib, printer, name);
    PrintPublic(b->docDMode.dmPublic);
    const OEMDEV& oem = b->docDMode.oemDev;
    std::printf("private settings (%u bytes, signature 0x%08x)\n", kOemDevSize, b->docDMode.dwDModeSignature);
    if (all) {
        for (const SettingsField& f : SettingsFieldTable()) {
            if (f.name[0] && f.type != SettingsFieldType::Handle && f.type != SettingsFieldType::Reserved) {
                std::printf("  %-32s %s\n", f.name, FieldValue(oem, f).c_str());
            }
        }
        return 0;
    }
    for (const char* fieldName : kMainPrivateFields) {
        if (const SettingsField* f = FindSettingsField(fieldName)) {
            std::printf("  %-32s %s\n", f->name, FieldValue(oem, *f).c_str());
        }
    }
    return 0;
}

namespace {

// ---------------------------------------------------------------- capabilities

enum class Entries { None, Words, Points, Names, Pairs, Dwords, Extent };

struct CapabilityRow {
    WORD index;
    const char* name;
    Entries entries;
};

const CapabilityRow kCapabilities[] = {
    {DC_FIELDS, "DC_FIELDS", Entries::None},           {DC_PAPERS, "DC_PAPERS", Entries::Words},
    {DC_PAPERSIZE, "DC_PAPERSIZE", Entries::Points},      {DC_MINEXTENT, "DC_MINEXTENT", Entries::Extent},
    {DC_MAXEXTENT, "DC_MAXEXTENT", Entries::Extent},      {DC_BINS, "DC_BINS", Entries::Words},
    {DC_DUPLEX, "DC_DUPLEX", Entries::None},           {DC_SIZE, "DC_SIZE", Entries::None},
    {DC_EXTRA, "DC_EXTRA", Entries::None},            {DC_VERSION, "DC_VERSION", Entries::None},
    {DC_DRIVER, "DC_DRIVER", Entries::None},          {DC_BINNAMES, "DC_BINNAMES", Entries::Names},
    {DC_ENUMRESOLUTIONS, "DC_ENUMRESOLUTIONS", Entries::Pairs}, {DC_FILEDEPENDENCIES, "DC_FILEDEPENDENCIES", Entries::None},
    {DC_TRUETYPE, "DC_TRUETYPE", Entries::None},        {DC_PAPERNAMES, "DC_PAPERNAMES", Entries::Names},
    {DC_ORIENTATION, "DC_ORIENTATION", Entries::None},     {DC_COPIES, "DC_COPIES", Entries::None},
    {DC_BINADJUST, "DC_BINADJUST", Entries::None},       {DC_EMF_COMPLIANT, "DC_EMF_COMPLIANT", Entries::None},
    {DC_DATATYPE_PRODUCED, "DC_DATATYPE_PRODUCED", Entries::None}, {DC_COLLATE, "DC_COLLATE", Entries::None},
    {DC_MANUFACTURER, "DC_MANUFACTURER", Entries::None},    {DC_MODEL, "DC_MODEL", Entries::None},
    {DC_PERSONALITY, "DC_PERSONALITY", Entries::None},     {DC_PRINTRATE, "DC_PRINTRATE", Entries::None},
    {DC_PRINTRATEUNIT, "DC_PRINTRATEUNIT", Entries::None},   {DC_PRINTERMEM, "DC_PRINTERMEM", Entries::None},
    {DC_MEDIAREADY, "DC_MEDIAREADY", Entries::Names},     {DC_STAPLE, "DC_STAPLE", Entries::None},
    {DC_PRINTRATEPPM, "DC_PRINTRATEPPM", Entries::None},    {DC_COLORDEVICE, "DC_COLORDEVICE", Entries::None},
    {DC_NUP, "DC_NUP", Entries::None},             {DC_MEDIATYPENAMES, "DC_MEDIATYPENAMES", Entries::Names},
    {DC_MEDIATYPES, "DC_MEDIATYPES", Entries::Dwords},
};

// Bytes of one entry of a list query (names: 64 characters, bins' names 24).
size_t EntryBytes(const CapabilityRow& c)
{
    switch (c.entries) {
    case Entries::Words: return 2;
    case Entries::Points:
    case Entries::Pairs: return 8;
    case Entries::Dwords: return 4;
    case Entries::Names: return (c.index == DC_BINNAMES ? 24 : 64) * sizeof(WCHAR);
    default: return 0;
    }
}

std::string EntryText(const CapabilityRow& c, const BYTE* e)
{
    switch (c.entries) {
    case Entries::Words: {
        WORD w;
        std::memcpy(&w, e, 2);
        char text[16];
        std::snprintf(text, sizeof text, w & 0x1000 ? "0x%04x" : "%u", w);
        return text;
    }
    case Entries::Points:
    case Entries::Pairs: {
        LONG v[2];
        std::memcpy(v, e, 8);
        return std::to_string(v[0]) + "x" + std::to_string(v[1]);
    }
    case Entries::Dwords: {
        DWORD d;
        std::memcpy(&d, e, 4);
        return std::to_string(d);
    }
    case Entries::Names: {
        const size_t chars = EntryBytes(c) / sizeof(WCHAR);
        std::vector<WCHAR> text(chars);
        std::memcpy(text.data(), e, chars * sizeof(WCHAR));
        return Quoted(text.data(), chars);
    }
    default:
        return {};
    }
}

}  // namespace

int ShowPrinterCaps(HANDLE printer, const std::u16string& name)
{
    UiLibrary lib;
    if (int rc = Bind(lib); rc != 0) {
        return rc;
    }
    auto b = DefaultBundle(lib, printer, name);
    DEVMODEW* dm = &b->docDMode.dmPublic;
    OEMDEV* oem = &b->docDMode.oemDev;
    for (const CapabilityRow& c : kCapabilities) {
        const DWORD result = lib.deviceCapabilities(dm, oem, &b->devDMode, 0, c.index, nullptr);
        std::string line;
        if (result == kNotSupported) {
            line = "not supported";
        } else if (c.entries == Entries::Extent) {
            line = std::to_string(result & 0xFFFF) + " x " + std::to_string(result >> 16) + " (0.1 mm)";
        } else if (c.entries == Entries::None) {
            char hex[16];
            std::snprintf(hex, sizeof hex, "0x%08x", result);
            line = c.index == DC_FIELDS ? hex : std::to_string(result);
        } else {
            // The second call writes the entries into room for exactly that many.
            std::vector<BYTE> entries(static_cast<size_t>(result) * EntryBytes(c) + 1);
            const DWORD written = lib.deviceCapabilities(dm, oem, &b->devDMode, 0, c.index, entries.data());
            line = std::to_string(written);
            for (DWORD i = 0; i < written && i < result; ++i) {
                line += (i ? ", " : ": ") + EntryText(c, entries.data() + i * EntryBytes(c));
            }
        }
        std::printf("%-21s %s\n", c.name, line.c_str());
    }
    return 0;
}

}  // namespace zuntar
