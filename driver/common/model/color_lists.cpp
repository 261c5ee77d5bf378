#include "common/model/color_lists.h"

#include <cstring>
#include <iterator>

#include "common/model/vpd_items.h"
#include "common/settings/color_setting_ids.h"

namespace {

// ---------------------------------------------------------------- key tables

// A profile or option that exists for every object kind under its kind's prefix.
struct KINDKEY {
    LONG id;
    LPCSTR name;  // without the prefix
    BYTE kinds;   // bit 0 text, bit 1 image, bit 2 graphics: the kinds that have it
};
constexpr BYTE kAllKinds = 7;

constexpr KINDKEY kRGBProfKeys[] = {
    {0, "DeviceRGB", kAllKinds},
    {1, "sRGB", kAllKinds},
    {128, "AdobeRGB1998", kAllKinds},
    {129, "AppleRGB", kAllKinds},
    {130, "CIERGB", kAllKinds},
    {131, "ColorMatchRGB", kAllKinds},
    {132, "NTSC1953", kAllKinds},
    {133, "PAL", kAllKinds},
    {134, "SMPTE_C", kAllKinds},
    {135, "sRGB_MS", kAllKinds},
    {136, "WideGamutRGB", kAllKinds},
    {137, "SMPTE_240M", kAllKinds},
    {138, "EFIRGB", kAllKinds},
    {139, "sRGB_Standard", kAllKinds},
    {140, "ProPhotoRGB", kAllKinds},
    {141, "BlueAdjust", kAllKinds},
    {-1, nullptr, 0},
};
constexpr KINDKEY kColorMatchKeys[] = {
    {0, "Vivid", kAllKinds}, {1, "Photographic", kAllKinds}, {2, "Proof", kAllKinds}, {3, "Match", kAllKinds},
    {-1, nullptr, 0},
};
constexpr KINDKEY kGrayKeys[] = {
    {0, "4Color", kAllKinds},
    {1, "BandG", kAllKinds},
    {2, "BlackOnly", kAllKinds},
    {-1, nullptr, 0},
};
// The graphics column also names the two halftones that follow the text or the image.
constexpr KINDKEY kHalftoneKeys[] = {
    {0, "UltraDetail", kAllKinds}, {1, "Detail", kAllKinds}, {2, "Smooth", kAllKinds},
    {3, "HalftoneText", 4},        {4, "HalftoneImage", 4},  {-1, nullptr, 0},
};

constexpr const char* kPrefixes[3] = {"Text_", "Img_", "Graph_"};

// The maps as the lists read them (100-byte rows), made from the tables above when compiled.
constexpr size_t kMaxMapRows = std::size(kRGBProfKeys);

struct KeyMap {
    COLORKEYMAP rows[kMaxMapRows];
};

constexpr void KindKey(int kind, LPCSTR name, char (&out)[32]);

constexpr KeyMap MakeKeyMap(const KINDKEY* keys)
{
    KeyMap m{};
    size_t r = 0;
    for (; keys[r].name; ++r) {
        m.rows[r].nId = keys[r].id;
        char* const columns[3] = {m.rows[r].szTextKey, m.rows[r].szImageKey, m.rows[r].szGraphKey};
        for (int kind = 0; kind < 3; ++kind) {
            if (keys[r].kinds & (1 << kind)) {
                char key[32] = {};
                KindKey(kind, keys[r].name, key);
                for (size_t i = 0; i < sizeof key; ++i) {
                    columns[kind][i] = key[i];
                }
            }
        }
    }
    m.rows[r].nId = -1;
    return m;
}

enum class Ids { ColorSetting, Position, Kind };

struct LISTDEF {
    LPCSTR name;
    LPCSTR section;  // the section that rebuilds it (null: a colour destination)
    DWORD capacity;  // rows, the end row included
    Ids ids;
    const KINDKEY* keys;         // for Ids::Kind
    int kind;                    // 0 text, 1 image, 2 graphics (for Ids::Kind and the built-in keys)
    const char* const* builtin;  // built-in keys (null-ended); ids: the list's own rule
};

constexpr const char* kBuiltinColorSetting[] = {"Color_Auto", "Color_Doc", "Color_Photo", "Color_Presen", "Color_DTP",
                                                "Color_Web",  "Color_CAD", "Color_ICM",   "Color_Custom", nullptr};
constexpr const char* kBuiltinRGBShort[] = {"DeviceRGB", "sRGB", nullptr};
constexpr const char* kBuiltinRGBFull[] = {
    "DeviceRGB", "sRGB",          "AdobeRGB1998", "AppleRGB",   "CIERGB",       "ColorMatchRGB",
    "NTSC1953",  "PAL",           "SMPTE_C",      "sRGB_MS",    "WideGamutRGB", "SMPTE_240M",
    "EFIRGB",    "sRGB_Standard", "ProPhotoRGB",  "BlueAdjust", nullptr};
constexpr const char* kBuiltinColorMatch[] = {"Vivid", "Photographic", "Proof", "Match", nullptr};
constexpr const char* kBuiltinGray[] = {"4Color", "BandG", "BlackOnly", nullptr};
constexpr const char* kBuiltinHalftone[] = {"UltraDetail", "Detail", "Smooth", nullptr};
constexpr const char* kBuiltinGraphHalftone[] = {"HalftoneText", "HalftoneImage", "UltraDetail",
                                                 "Detail",       "Smooth",        nullptr};
constexpr const char* kBuiltinSimulation[] = {"Simu_None", "Simu_SWOP", "Simu_Euroscale", "Simu_CommercialPress",
                                              "Simu_TOYO", "Simu_DIC",  nullptr};
constexpr const char* kBuiltinDestination[] = {"Dest_Auto", nullptr};
constexpr const char* kBuiltinSimuGray[] = {"Simu_4Color", "Simu_BandG", "Simu_BlackOnly", nullptr};
constexpr const char* kBuiltinDestAuto[] = {"DestAuto", nullptr};

constexpr int kNoKind = -1;

// In ColorListId order. Built-in keys of a per-kind list take the kind's prefix.
constexpr LISTDEF kLists[] = {
    {"ColorSetting", "ColorSetting", 10, Ids::ColorSetting, nullptr, kNoKind, kBuiltinColorSetting},
    {"RGBProf", "RGBProf", 3, Ids::Position, nullptr, kNoKind, kBuiltinRGBShort},
    {"Text_RGBProfShort", "Text_RGBProf", 3, Ids::Kind, kRGBProfKeys, 0, kBuiltinRGBShort},
    {"Img_RGBProfShort", "Img_RGBProf", 3, Ids::Kind, kRGBProfKeys, 1, kBuiltinRGBShort},
    {"Graph_RGBProfShort", "Graph_RGBProf", 3, Ids::Kind, kRGBProfKeys, 2, kBuiltinRGBShort},
    {"Text_RGBProf", "Text_RGBProf", 17, Ids::Kind, kRGBProfKeys, 0, kBuiltinRGBFull},
    {"Img_RGBProf", "Img_RGBProf", 17, Ids::Kind, kRGBProfKeys, 1, kBuiltinRGBFull},
    {"Graph_RGBProf", "Graph_RGBProf", 17, Ids::Kind, kRGBProfKeys, 2, kBuiltinRGBFull},
    {"Text_RGBColorMatch", "Text_RGBColorMatch", 5, Ids::Kind, kColorMatchKeys, 0, kBuiltinColorMatch},
    {"Img_RGBColorMatch", "Img_RGBColorMatch", 5, Ids::Kind, kColorMatchKeys, 1, kBuiltinColorMatch},
    {"Graph_RGBColorMatch", "Graph_RGBColorMatch", 5, Ids::Kind, kColorMatchKeys, 2, kBuiltinColorMatch},
    {"Text_RGBGray", "Text_RGBGray", 4, Ids::Kind, kGrayKeys, 0, kBuiltinGray},
    {"Img_RGBGray", "Img_RGBGray", 4, Ids::Kind, kGrayKeys, 1, kBuiltinGray},
    {"Graph_RGBGray", "Graph_RGBGray", 4, Ids::Kind, kGrayKeys, 2, kBuiltinGray},
    {"Text_Halftone", "Text_Halftone", 4, Ids::Kind, kHalftoneKeys, 0, kBuiltinHalftone},
    {"Img_Halftone", "Img_Halftone", 4, Ids::Kind, kHalftoneKeys, 1, kBuiltinHalftone},
    {"Graph_Halftone", "Graph_Halftone", 6, Ids::Kind, kHalftoneKeys, 2, kBuiltinGraphHalftone},
    {"SimulationProf", "SimulationProf", 7, Ids::Position, nullptr, kNoKind, kBuiltinSimulation},
    {"DestinationProf", "DestinationProf", 2, Ids::Position, nullptr, kNoKind, kBuiltinDestination},
    {"Simu_CMYKGray", "Simu_CMYKGray", 4, Ids::Position, nullptr, kNoKind, kBuiltinSimuGray},
    {"Text_DestAuto", nullptr, 2, Ids::Position, nullptr, 0, kBuiltinDestAuto},
    {"Img_DestAuto", nullptr, 2, Ids::Position, nullptr, 1, kBuiltinDestAuto},
    {"Graph_DestAuto", nullptr, 2, Ids::Position, nullptr, 2, kBuiltinDestAuto},
};
static_assert(std::size(kLists) == CL_Count);

constexpr DWORD kMaxCapacity = 17;
using ListRows = OPTIONROW[CL_Count][kMaxCapacity];
ListRows g_lists;

bool Valid(ColorListId id) { return id >= 0 && id < CL_Count; }

// Appends at most 32 bytes of `text` to the `used` bytes of `out`, cut to 31 bytes in all and
// terminated; nothing behind the terminator written.
constexpr void AppendKeyCut(char (&out)[32], size_t& used, LPCSTR text)
{
    for (size_t i = 0; text[i] != '\0' && i < sizeof out && used + 1 < sizeof out; ++i) {
        out[used++] = text[i];
    }
    out[used] = '\0';
}

// The key of `name` in the column of object kind `kind` ("Text_" + name), or the name itself for a
// list of no kind.
constexpr void KindKey(int kind, LPCSTR name, char (&out)[32])
{
    size_t used = 0;
    out[0] = '\0';
    if (kind >= 0 && kind < 3) {
        AppendKeyCut(out, used, kPrefixes[kind]);
    }
    AppendKeyCut(out, used, name);
}

constexpr const char* MapKey(const COLORKEYMAP& row, int kind)
{
    return kind == 0 ? row.szTextKey : kind == 1 ? row.szImageKey : row.szGraphKey;
}

constexpr LONG MapId(const COLORKEYMAP* map, int kind, LPCSTR itemName)
{
    LONG id = 0;
    for (const COLORKEYMAP* row = map; row && row->nId != -1; ++row) {
        const char* key = MapKey(*row, kind);
        if (key[0] != '\0' && SameKeyNoCase(key, itemName)) {
            id = row->nId;
        }
    }
    return id;
}

constexpr KeyMap kKeyMaps[CKM_Count] = {MakeKeyMap(kRGBProfKeys), MakeKeyMap(kColorMatchKeys), MakeKeyMap(kGrayKeys),
                                        MakeKeyMap(kHalftoneKeys)};
static_assert(kKeyMaps[CKM_RGBProf].rows[15].nId == 141 && kKeyMaps[CKM_RGBProf].rows[16].nId == -1);
static_assert(kKeyMaps[CKM_Halftone].rows[3].szTextKey[0] == '\0' &&
              kKeyMaps[CKM_Halftone].rows[3].szGraphKey[0] == 'G');

constexpr const COLORKEYMAP* MapOf(const KINDKEY* keys)
{
    return keys == kRGBProfKeys      ? kKeyMaps[CKM_RGBProf].rows
           : keys == kColorMatchKeys ? kKeyMaps[CKM_ColorMatch].rows
           : keys == kGrayKeys       ? kKeyMaps[CKM_RGBGray].rows
           : keys == kHalftoneKeys   ? kKeyMaps[CKM_Halftone].rows
                                     : nullptr;
}

constexpr LONG KindId(const KINDKEY* keys, int kind, LPCSTR itemName) { return MapId(MapOf(keys), kind, itemName); }

constexpr LONG BuiltinId(const LISTDEF& d, DWORD position, LPCSTR key)
{
    switch (d.ids) {
    case Ids::ColorSetting:
        return ColorSettingIdForKey(key);
    case Ids::Kind:
        return KindId(d.keys, d.kind, key);
    case Ids::Position:
    default:
        return static_cast<LONG>(position);
    }
}

constexpr void FillRow(OPTIONROW& row, LPCSTR key, LONG id)
{
    row = OPTIONROW{};
    row.hd.cbRow = sizeof(OPTIONROW);
    size_t used = 0;
    AppendKeyCut(row.hd.szKey, used, key);
    row.hd.nId = id;
    row.hd.dwIconId = kOptionIconId;
}

void ClearList(ColorListId id)
{
    std::memset(g_lists[id], 0, sizeof g_lists[id]);
    for (DWORD r = 0; r < kLists[id].capacity; ++r) {
        g_lists[id][r].hd.cbRow = sizeof(OPTIONROW);
    }
}

// Every list as the built-in tables give it: the listed keys with their ids, then rows that carry
// only the row size up to the list's capacity, and nothing behind that. Made when compiled, so the
// rows are constant data of the module (shared file pages) and a reset only copies them.
struct BuiltinLists {
    ListRows rows;
};

constexpr BuiltinLists MakeBuiltinLists()
{
    BuiltinLists b{};
    for (int id = 0; id < CL_Count; ++id) {
        const LISTDEF& d = kLists[id];
        for (DWORD r = 0; r < d.capacity; ++r) {
            b.rows[id][r].hd.cbRow = sizeof(OPTIONROW);
        }
        for (DWORD r = 0; d.builtin[r] && r + 1 < d.capacity; ++r) {
            char key[32] = {};
            KindKey(d.kind, d.builtin[r], key);
            FillRow(b.rows[id][r], key, BuiltinId(d, r, key));
        }
    }
    return b;
}

// The graphics halftone rows are the only built-in rows with display texts.
constexpr const char16_t* kGraphHalftoneTexts[] = {u"Same as Text Setting", u"Same as Image Setting", u"UltraDetail",
                                                   u"Detail", u"Smooth"};

constexpr BuiltinLists MakeBuiltinListsWithTexts()
{
    BuiltinLists b = MakeBuiltinLists();
    for (size_t r = 0; r < std::size(kGraphHalftoneTexts); ++r) {
        WCHAR* text = b.rows[CL_Graph_Halftone][r].szText;
        for (size_t i = 0; kGraphHalftoneTexts[r][i] && i + 1 < std::size(OPTIONROW{}.szText); ++i) {
            text[i] = kGraphHalftoneTexts[r][i];
        }
    }
    return b;
}

constexpr BuiltinLists kBuiltinLists = MakeBuiltinListsWithTexts();
static_assert(sizeof kBuiltinLists.rows == sizeof g_lists);

// Rebuilds list `id` (and, for a per-kind RGB source list, its short list `shortId`) from its
// section. False when the section is absent.
bool Rebuild(VPDFILE* vf, ColorListId id, ColorListId shortId = CL_Count)
{
    const LISTDEF& d = kLists[id];
    VPDSECTIONREF s;
    if (!OpenSection(vf, d.section, &s)) {
        return false;
    }
    ClearList(id);
    if (shortId != CL_Count) {
        ClearList(shortId);
    }
    DWORD rows = 0;
    DWORD shortRows = 0;
    // A list numbered by position holds the items of the places it has rows for: an item that
    // cannot be read leaves its place out, and a later item keeps its own number, never one past
    // the list.
    const DWORD places = d.ids == Ids::Position ? d.capacity - 1 : s.table.dwCount;
    for (DWORD i = 0; i < s.table.dwCount && i < places && rows + 1 < d.capacity; ++i) {
        VPDITEM item{};
        if (!Vpd_ReadItem(vf, SectionEntry(vf, s, i), &item)) {
            continue;
        }
        char name[32] = {};
        ReadTextCut(vf, item.dwName, name, sizeof name);
        OPTIONROW& row = g_lists[id][rows++];
        FillRow(row, name, BuiltinId(d, i, name));
        ReadWideTextCut(vf, item.dwWideValue, row.szText, std::size(row.szText));
        if (shortId != CL_Count && i < 2 && shortRows + 1 < kLists[shortId].capacity) {
            g_lists[shortId][shortRows++] = row;
        }
    }
    return true;
}

}  // namespace

const COLORKEYMAP* GetColorKeyMap(ColorKeyMapId id) { return id >= 0 && id < CKM_Count ? kKeyMaps[id].rows : nullptr; }

LONG ColorKeyMapLookup(const COLORKEYMAP* map, int kind, LPCSTR name)
{
    return kind >= 0 && kind < 3 && name ? MapId(map, kind, name) : 0;
}

OPTIONROW* GetColorList(ColorListId id) { return Valid(id) ? g_lists[id] : nullptr; }
DWORD GetColorListCapacity(ColorListId id) { return Valid(id) ? kLists[id].capacity : 0; }
LPCSTR GetColorListName(ColorListId id) { return Valid(id) ? kLists[id].name : ""; }

void RebuildColorLists(VPDFILE* vf)
{
    Rebuild(vf, CL_ColorSetting);
    Rebuild(vf, CL_RGBProf);
    Rebuild(vf, CL_Text_RGBProf, CL_Text_RGBProfShort);
    Rebuild(vf, CL_Img_RGBProf, CL_Img_RGBProfShort);
    if (!Rebuild(vf, CL_Graph_RGBProf, CL_Graph_RGBProfShort)) {
        ClearList(CL_Graph_RGBProf);
        ClearList(CL_Graph_RGBProfShort);
    }
    for (ColorListId id : {CL_Text_RGBColorMatch, CL_Img_RGBColorMatch, CL_Graph_RGBColorMatch, CL_Text_RGBGray,
                           CL_Img_RGBGray, CL_Graph_RGBGray, CL_Text_Halftone, CL_Img_Halftone, CL_Graph_Halftone,
                           CL_SimulationProf, CL_DestinationProf, CL_Simu_CMYKGray}) {
        Rebuild(vf, id);
    }
}

BOOL LoadColorDestTable(VPDFILE* vf, int kind)
{
    ColorListId id;
    LPCSTR section;
    switch (kind) {
    case kColorKindText:
        id = CL_Text_DestAuto;
        section = "Text_Destination";
        break;
    case kColorKindImage:
        id = CL_Img_DestAuto;
        section = "Img_Destination";
        break;
    case kColorKindGraphics:
        id = CL_Graph_DestAuto;
        section = "Graph_Destination";
        break;
    default:
        return FALSE;
    }
    OPTIONROW copy[2];
    std::memcpy(copy, g_lists[id], sizeof copy);
    VPDSECTIONREF s;
    if (!OpenSection(vf, section, &s)) {
        return FALSE;
    }
    ClearList(id);
    const DWORD capacity = kLists[id].capacity;
    for (DWORD i = 0; i < s.table.dwCount && i + 1 < capacity; ++i) {
        VPDITEM item{};
        if (!Vpd_ReadItem(vf, SectionEntry(vf, s, i), &item)) {
            continue;
        }
        char name[kItemNameChars + 1] = {};
        ReadTextCut(vf, item.dwName, name, sizeof name);
        for (const OPTIONROW& c : copy) {
            if (c.hd.szKey[0] != '\0' && name[0] != '\0' && SameKeyFieldNoCase(c.hd.szKey, sizeof c.hd.szKey, name)) {
                OPTIONROW& row = g_lists[id][i];
                row = c;
                row.hd.cbRow = sizeof(OPTIONROW);
                row.hd.dwIconId = kOptionIconId;
                ReadWideTextKeep(vf, item.dwWideValue, row.szText, std::size(row.szText));
                break;
            }
        }
    }
    return TRUE;
}

void ResetColorLists() { std::memcpy(g_lists, kBuiltinLists.rows, sizeof g_lists); }
