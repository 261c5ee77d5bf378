// The resident font list of ZUNTAR_F.DLL.
#include "rindfnt/xl_font_data.h"

#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "common/model/model_read.h"
#include "common/model/vpd_reader.h"
#include "common/system/byte_order.h"
#include "common/system/heap_block.h"

namespace {

// An item of section "XLUserDeviceFont" (36 bytes).
struct EXCLUSION {
    char szName[32];
    LONG nKeep;
};
static_assert(sizeof(EXCLUSION) == 36);

constexpr char kModelFileName[] = "ZUNTAR_D.VPD";
constexpr int kFacesPerFamily = 4;

HMODULE g_module = nullptr;
EXCLUSION* g_exclusions = nullptr;
DWORD g_exclusionCount = 0;
bool g_exclusionsRead = false;
XLFONTITEM* g_fonts = nullptr;
WORD g_fontCount = 0;

// Reads the exclusion list of the model file beside the module, once: true when it is read or the
// file has no such section; false when the file cannot be opened or memory runs out.
bool ReadExclusionList()
{
    if (g_exclusionsRead) {
        return true;
    }
    char path[MAX_PATH] = {};
    const DWORD n = GetModuleFileNameA(g_module, path, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) {
        return false;
    }
    DWORD dir = n;
    while (dir > 0 && path[dir - 1] != '\\') {
        --dir;
    }
    if (dir == 0 || dir + sizeof kModelFileName > MAX_PATH) {
        return false;
    }
    std::memcpy(path + dir, kModelFileName, sizeof kModelFileName);
    VPDFILE* vf = Vpd_OpenEx(path, FALSE);
    if (!vf) {
        return false;
    }
    VPDSECTIONREF s;
    if (!OpenSection(vf, "XLUserDeviceFont", &s)) {
        Vpd_Close(vf);
        return true;  // no list; looked for again at the next call
    }
    EXCLUSION* items = nullptr;
    if (s.table.dwCount != 0) {
        // The list stays with the module until XLFont_Term.
        items = static_cast<EXCLUSION*>(AllocZeroed(static_cast<size_t>(s.table.dwCount) * sizeof(EXCLUSION)));
        if (!items) {
            Vpd_Close(vf);
            return false;
        }
    }
    for (DWORD i = 0; i < s.table.dwCount; ++i) {
        const DWORD at = SectionEntry(vf, s, i);
        if (at != 0) {
            Vpd_ReadBytes(vf, at, sizeof(EXCLUSION), &items[i]);
        }
    }
    Vpd_Close(vf);
    g_exclusions = items;
    g_exclusionCount = s.table.dwCount;
    g_exclusionsRead = true;
    return true;
}

// Whether the family named `name` (8-bit) is listed: the first exclusion item of that name decides.
bool IsFamilyKept(const char* name)
{
    for (DWORD i = 0; i < g_exclusionCount; ++i) {
        if (SameKeyFieldNoCase(g_exclusions[i].szName, sizeof g_exclusions[i].szName, name)) {
            return g_exclusions[i].nKeep != 0;
        }
    }
    return true;
}

// The family name and charset of a type-259 face: UTF-16, at most 32 characters, symbol names
// moved out of the 0xF000 range; `*kept` the characters kept. False when the resource is malformed.
bool ReadMetricsFace(const BYTE* res, DWORD size, XLFONTITEM* item, DWORD* kept)
{
    if (size < kXLFontHeaderMetricsOffset + 4) {
        return false;
    }
    const DWORD ifi = RecordDword(res, kXLFontHeaderMetricsOffset);
    if (ifi > size || size - ifi < kIfiSize) {
        return false;
    }
    const DWORD cjThis = RecordDword(res, ifi);
    const DWORD nameAt = RecordDword(res, ifi + kIfiFamilyNameOffset);
    if (cjThis < kIfiSize || cjThis > size - ifi || nameAt >= cjThis) {
        return false;
    }
    const BYTE charset = res[ifi + kIfiCharSetOffset];
    const BYTE* name = res + ifi + nameAt;
    const DWORD maxUnits = (cjThis - nameAt) / 2;
    WCHAR wide[32] = {};
    DWORD len = 0;
    for (; len < maxUnits; ++len) {
        const WCHAR c = RecordWord(name, 2 * len);
        if (c == 0) {
            break;
        }
        if (len < 32) {
            wide[len] = charset == 2 ? static_cast<WCHAR>(c & 0x0FFF) : c;
        }
    }
    if (len == maxUnits) {
        return false;  // no terminator within the structure
    }
    *kept = len < 32 ? len : 32;
    std::memcpy(item->abName, wide, *kept * sizeof(WCHAR));
    item->wCharset = charset;
    return true;
}

// The 8-bit name of a type-259 face's first `kept` characters, in the ANSI code page of the moment.
void AnsiName(const XLFONTITEM& item, DWORD kept, char (&ansi)[33])
{
    WCHAR wide[32] = {};
    std::memcpy(wide, item.abName, kept * sizeof(WCHAR));
    const int got = kept ? WideCharToMultiByte(CP_ACP, 0, wide, static_cast<int>(kept), ansi, 32, nullptr, nullptr) : 0;
    ansi[got > 0 ? got : 0] = '\0';
}

// The family name and charset of a type-258 face: 8-bit, at most 32 bytes kept, 31 compared.
bool ReadPfmFace(const BYTE* res, DWORD size, XLFONTITEM* item, char (&ansi)[33])
{
    if (size < kPfmFaceOffset + 4) {
        return false;
    }
    const DWORD faceAt = RecordDword(res, kPfmFaceOffset);
    if (faceAt >= size) {
        return false;
    }
    const char* name = reinterpret_cast<const char*>(res + faceAt);
    const size_t len = TextLengthA(name, size - faceAt);
    if (len == size - faceAt) {
        return false;
    }
    std::memcpy(item->abName, name, len < 32 ? len : 32);
    item->wCharset = res[kPfmCharSetOffset];
    CopyTextCut(ansi, 32, name, len);
    return true;
}

// One face of a family as the module's resources give it, before the exclusion list is applied.
struct Face {
    XLFONTITEM item;  // its number not set
    DWORD kept;       // type 259: UTF-16 characters of the name
    char ansi[33];    // type 258: the 8-bit name as compared
};

// The first face of each family of one resource type, read at the first list of that type while
// the module is loaded: its resources do not change while it is. `ok` false when a face could not
// be read (every list of the type then fails as the first did).
struct FaceSet {
    bool read = false;
    bool ok = false;
    std::vector<Face> faces;
};
FaceSet g_faceSets[2];  // type 259 (mode 0), type 258 (other modes)

// Reads the faces of `type` into `set`: false when memory runs out (nothing is kept).
bool ReadFaces(LPCWSTR type, int mode, FaceSet& set)
{
    WORD resources = 0;
    while (resources < 0xFFFF && FindResourceW(g_module, MAKEINTRESOURCEW(resources + 1), type)) {
        ++resources;
    }
    const DWORD families = (static_cast<DWORD>(resources) + kFacesPerFamily - 1) / kFacesPerFamily;
    std::vector<Face> faces;
    try {
        faces.reserve(families);
    } catch (const std::bad_alloc&) {
        return false;
    }
    bool ok = true;
    for (DWORD f = 1; f <= families; ++f) {
        const WORD id = static_cast<WORD>(kFacesPerFamily * (f - 1) + 1);
        HRSRC found = FindResourceW(g_module, MAKEINTRESOURCEW(id), type);
        if (!found) {
            break;
        }
        HGLOBAL loaded = LoadResource(g_module, found);
        const BYTE* res = loaded ? static_cast<const BYTE*>(LockResource(loaded)) : nullptr;
        const DWORD size = SizeofResource(g_module, found);
        Face face{};
        if (!res || !(mode == 0 ? ReadMetricsFace(res, size, &face.item, &face.kept)
                                : ReadPfmFace(res, size, &face.item, face.ansi))) {
            ok = false;
            break;
        }
        faces.push_back(face);
    }
    set.faces = std::move(faces);
    set.ok = ok;
    set.read = true;
    return true;
}

}  // namespace

void XLFont_SetModule(HMODULE module)
{
    // A new load of the module: its resources are read afresh.
    g_module = module;
    for (FaceSet& set : g_faceSets) {
        set = FaceSet{};
    }
}

BOOL XLFont_Init(int mode)
{
    if (!ReadExclusionList()) {
        return FALSE;
    }
    FaceSet& set = g_faceSets[mode == 0 ? 0 : 1];
    if (!set.read && !ReadFaces(MAKEINTRESOURCEW(mode == 0 ? kXLFontTypeMetrics : kXLFontTypePfm), mode, set)) {
        return FALSE;
    }
    if (!set.ok) {
        return FALSE;
    }
    LocalBlock<XLFONTITEM> list;
    if (!set.faces.empty() && !list.Allocate(set.faces.size())) {
        return FALSE;
    }
    WORD listed = 0;
    for (size_t f = 0; f < set.faces.size(); ++f) {
        const Face& face = set.faces[f];
        char ansi[33] = {};
        if (mode == 0) {
            AnsiName(face.item, face.kept, ansi);
        } else {
            std::memcpy(ansi, face.ansi, sizeof ansi);
        }
        if (!IsFamilyKept(ansi)) {
            continue;
        }
        XLFONTITEM item = face.item;
        item.wNumber = static_cast<WORD>(f + 1);
        list[listed++] = item;
    }
    FreeLocalBlock(g_fonts);
    g_fonts = list.Release();
    g_fontCount = listed;
    return TRUE;
}

WORD XLFont_Count() { return g_fontCount; }

BOOL XLFont_Get(WORD index, WORD* number, void* name, WORD cbName, WORD* charset)
{
    if (index >= g_fontCount) {
        return FALSE;
    }
    const XLFONTITEM& item = g_fonts[index];
    if (number) {
        *number = item.wNumber;
    }
    if (name && cbName != 0) {
        std::memcpy(name, item.abName, cbName < sizeof item.abName ? cbName : sizeof item.abName);
    }
    if (charset) {
        *charset = item.wCharset;
    }
    return TRUE;
}

void XLFont_Term()
{
    FreeLocalBlock(g_exclusions);
    g_exclusions = nullptr;
    g_exclusionCount = 0;
    g_exclusionsRead = false;
    FreeLocalBlock(g_fonts);
    g_fonts = nullptr;
    g_fontCount = 0;
}
