#include "dproc/startup/model_settings.h"

#include <cstring>
#include <iterator>
#include <string>

#include "common/model/model_read.h"
#include "common/model/vpd_check.h"
#include "common/model/vpd_items.h"
#include "common/system/byte_order.h"
#include "dproc/library/lazy_tables.h"

namespace {

const LPCWSTR kBuiltinVersions[VT_Count] = {u"6", u"6", u"6", u"6", u"5", u"1.2.6"};
constexpr WCHAR kBuiltinVendor[] = u"VORANTHEX";

WCHAR g_vendor[kSettingChars];
char g_consumUrl[kSettingChars];
char g_dlManager[kSettingChars];
BYTE g_orderButton = 1;
WCHAR g_versions[VT_Count][kVersionChars];

// Item names are read up to this many characters (a longer name matches nothing).
constexpr DWORD kVersionNameChars = 258;

// One version item: a match clears the value and takes at most 31 units of the item's UTF-16
// value, up to its terminator or the first unit that cannot be read.
void ReadVersionValue(VPDFILE* vf, DWORD offset, WCHAR (&out)[kVersionChars])
{
    std::memset(out, 0, sizeof out);
    for (int i = 0; offset != 0 && i < kVersionChars - 1; ++i) {
        BYTE unit[2] = {};
        const unsigned long long at = offset + 2ull * static_cast<unsigned>(i);
        if (at + 2 > 0xFFFFFFFFull || Vpd_Read(vf, unit, 2, static_cast<DWORD>(at)) != 2) {
            break;
        }
        const WCHAR c = LoadLe16(unit);
        if (c == 0) {
            break;
        }
        out[i] = c;
    }
}

struct WANTED {
    LPCSTR name;
    VersionText slot;
};

// Walks `count` items along the chain from `first`, reading each name and setting the versions
// whose name it is.
void ReadVersionItems(VPDFILE* vf, DWORD first, DWORD count, const WANTED* wanted, size_t nWanted)
{
    DWORD at = first;
    for (DWORD i = 0; i < count; ++i) {
        VPDITEM item{};
        if (!Vpd_ReadItem(vf, at, &item)) {
            break;
        }
        char name[kVersionNameChars + 1] = {};
        ReadTextCut(vf, item.dwName, name, sizeof name);
        for (size_t w = 0; w < nWanted; ++w) {
            if (name[0] != '\0' && SameKeyNoCase(name, wanted[w].name)) {
                ReadVersionValue(vf, item.dwWideValue, g_versions[wanted[w].slot]);
            }
        }
        at = item.dwNextItem;
    }
}

void ReadLongVersions(VPDFILE* vf, const WANTED* wanted, size_t nWanted)
{
    VPDSECTIONREF s;
    if (!vf || !OpenSection(vf, "Version", &s)) {
        return;
    }
    ReadVersionItems(vf, s.header.dwFirstItem, s.table.dwCount, wanted, nWanted);
}

// The short section named `name` of a ZUNTAR_M.VPD, walked from offset 8: its offset, 0 when
// absent. The walk ends at a next offset that is not below the file's section bound, that does
// not move forward, or at a header that cannot be read whole.
DWORD FindShortSection(VPDFILE* vf, LPCSTR name)
{
    VPDHEADER fh{};
    if (Vpd_Read(vf, &fh, sizeof fh, 0) != static_cast<int>(sizeof fh)) {
        return 0;
    }
    DWORD at = sizeof(VPDHEADER);
    while (at < fh.dwSectionEnd) {
        VPDSHORTSECTION h{};
        if (Vpd_Read(vf, &h, sizeof h, at) != static_cast<int>(sizeof h)) {
            return 0;
        }
        if (SameKeyFieldNoCase(h.szName, sizeof h.szName, name)) {
            return at;
        }
        if (h.dwNextSection <= at) {
            return 0;
        }
        at = h.dwNextSection;
    }
    return 0;
}

}  // namespace

LPCWSTR GetVendorName() { return g_vendor; }
LPCSTR GetConsumablesUrl() { return g_consumUrl; }
BYTE GetOrderButtonShown() { return g_orderButton; }
LPCSTR GetDLManagerFileName() { return g_dlManager; }

LPCWSTR GetVersionText(VersionText v)
{
    if (v == VT_Cst) {
        EnsureTable(LazyTable::Rules);  // read from the rule file with its rules
    }
    return (v >= 0 && v < VT_Count) ? g_versions[v] : u"";
}

int FormatDataVersion(LPWSTR out, int cchOut)
{
    if (!out || cchOut <= 0) {
        return 0;
    }
    return wnsprintfW(out, cchOut, u"%s.%s.%s.%s.%s", GetVersionText(VT_Basic), GetVersionText(VT_UISetup),
                      GetVersionText(VT_Localize), GetVersionText(VT_Command), GetVersionText(VT_Cst));
}

void ReadModelVersions(VPDFILE* vf)
{
    static const WANTED wanted[] = {
        {"Ver_Basic", VT_Basic}, {"Ver_UISetup", VT_UISetup}, {"Ver_Localize", VT_Localize}};
    ReadLongVersions(vf, wanted, std::size(wanted));
}

void ReadDriverVersion(HMODULE module)
{
    static const WANTED wanted[] = {{"Ver_driver", VT_Driver}};
    VPDFILE* vf = Vpd_OpenBeside(module, u"ZUNTAR__.VPD", Vpd_CheckLongSections, "the driver's version is not known");
    ReadLongVersions(vf, wanted, std::size(wanted));
    Vpd_Close(vf);
}

void ReadCommandVersion(HMODULE module)
{
    VPDFILE* vf = Vpd_OpenBeside(module, u"ZUNTAR_M.VPD", Vpd_CheckShortSections, "the command version is not known");
    ReadCommandVersionFrom(vf);
    Vpd_Close(vf);
}

void ReadCommandVersionFrom(VPDFILE* vf)
{
    static const WANTED wanted[] = {{"Ver_Command", VT_Command}};
    if (!vf) {
        return;
    }
    const DWORD at = FindShortSection(vf, "Version");
    VPDSHORTSECTION h{};
    VPDENTRYBLOCK block{};
    if (at != 0 && Vpd_Read(vf, &h, sizeof h, at) == static_cast<int>(sizeof h) &&
        Vpd_Read(vf, &block, sizeof block, at + sizeof h) == static_cast<int>(sizeof block)) {
        // No item is smaller than 16 bytes: a count the file cannot hold is cut to what it can.
        const DWORD most = vf->dwSize / sizeof(VPDITEM);
        ReadVersionItems(vf, h.dwFirstEntry, block.dwCount < most ? block.dwCount : most, wanted, std::size(wanted));
    }
}

void ReadCstVersion(const BYTE* header240)
{
    if (!header240) {
        return;
    }
    const char* key = reinterpret_cast<const char*>(header240 + 48);
    if (!SameKeyFieldNoCase(key, 64, "Ver_Cst")) {
        return;
    }
    char text[129] = {};
    CopyTextCut(text, sizeof text, reinterpret_cast<const char*>(header240 + 112), 128);
    WCHAR wide[129] = {};
    MultiByteToWideChar(CP_ACP, 0, text, -1, wide, static_cast<int>(std::size(wide)));
    CopyWideCut(g_versions[VT_Cst], kVersionChars, wide);
}

void ReadModelSettings(VPDFILE* vf)
{
    bool found = false;
    char value[kSettingChars] = {};
    ReadKeyValue288(vf, "RegistryKeySetting", "VendorName", value, sizeof value, &found);
    if (found) {
        std::memset(g_vendor, 0, sizeof g_vendor);
        MultiByteToWideChar(CP_ACP, 0, value, -1, g_vendor, kSettingChars);
        g_vendor[kSettingChars - 1] = 0;
    }
    ReadKeyValue288(vf, "ConsumSetting", "URL", value, sizeof value, &found);
    if (found) {
        CopyTextCut(g_consumUrl, sizeof g_consumUrl, value, sizeof value);
    }
    ReadKeyValue288(vf, "DLManagerSetting", "DLFileName", value, sizeof value, &found);
    if (found) {
        CopyTextCut(g_dlManager, sizeof g_dlManager, value, sizeof value);
    }
    VPDSECTIONREF s;
    if (OpenSection(vf, "Trovmart", &s)) {
        g_orderButton = 0;
        BYTE record[20] = {};
        const DWORD at = SectionEntry(vf, s, 0);
        if (at != 0 && Vpd_Read(vf, record, sizeof record, at) == static_cast<int>(sizeof record)) {
            g_orderButton = record[16];
        }
    }
}

void ResetModelSettings()
{
    CopyWideCut(g_vendor, kSettingChars, kBuiltinVendor);
    g_consumUrl[0] = '\0';
    g_dlManager[0] = '\0';
    g_orderButton = 1;
    for (int v = 0; v < VT_Count; ++v) {
        CopyWideCut(g_versions[v], kVersionChars, kBuiltinVersions[v]);
    }
}
