// The resident font substitution list of the settings template, checked against ZUNTAR_F's fonts.
#include "common/model/xl_font_list.h"
#include "common/system/module_path.h"

#include <cstring>

#include "common/model/model_read.h"

namespace {

void ClearSubstitutions(OEMDEV* t)
{
    std::memset(t->SubTTFontName, 0, sizeof t->SubTTFontName);
    std::memset(t->SubPrnFontName, 0, sizeof t->SubPrnFontName);
    std::memset(t->bySubPrnFontIndex, 0, sizeof t->bySubPrnFontIndex);
    t->SubFontEntryNum = 0;
    for (int i = 0; i < kFontSubstitutionSlots; ++i) {
        t->SubTTFontNameNumber[i] = 0;
    }
}

LONG ByteSum(const CHAR (&name)[32])
{
    LONG sum = 0;
    for (CHAR c : name) {
        sum += static_cast<BYTE>(c);
    }
    return sum;
}

// The library's font number of the resident font `residentName` (compared without regard to case
// with its name in the ANSI code page): true and `*number` when listed.
bool FindResidentFont(PFN_GetXLFontData getData, WORD fontCount, const char* residentName, WORD* number)
{
    for (WORD j = 0; j < fontCount; ++j) {
        WCHAR wide[33] = {};
        WORD n = 0;
        if (!getData(j, &n, wide, 64, nullptr)) {
            continue;
        }
        const int len = static_cast<int>(TextLengthW(wide, 32));
        char name[33] = {};
        const int got = len ? WideCharToMultiByte(CP_ACP, 0, wide, len, name, 32, nullptr, nullptr) : 0;
        name[got > 0 ? got : 0] = '\0';
        if (SameKeyNoCase(name, residentName)) {
            *number = n;
            return true;
        }
    }
    return false;
}

}  // namespace

void BuildXLFontSubList(HMODULE self, VPDFILE* vf, LPCWSTR fontLibName, OEMDEV* tmpl)
{
    WCHAR path[MAX_PATH];
    if (!tmpl || !fontLibName || !BuildModuleDirPath(self, fontLibName, path, MAX_PATH)) {
        return;
    }
    HMODULE lib = LoadLibraryW(path);
    if (!lib) {
        return;
    }
    auto init = reinterpret_cast<PFN_InitXLFontData>(GetProcAddress(lib, "InitXLFontData"));
    auto term = reinterpret_cast<PFN_TermXLFontData>(GetProcAddress(lib, "TermXLFontData"));
    auto count = reinterpret_cast<PFN_GetXLFontCount>(GetProcAddress(lib, "GetXLFontCount"));
    auto data = reinterpret_cast<PFN_GetXLFontData>(GetProcAddress(lib, "GetXLFontData"));
    if (!init || !term || !count || !data || !init(0)) {
        FreeLibrary(lib);
        return;
    }
    const WORD fonts = count();
    ClearSubstitutions(tmpl);

    int kept = 0;
    VPDSECTIONREF s;
    if (OpenSection(vf, "XLFontSubList", &s)) {
        for (DWORD i = 0; i < s.table.dwCount && kept < kFontSubstitutionSlots; ++i) {
            char entry[kXLFontSubEntrySize] = {};
            const DWORD at = SectionEntry(vf, s, i);
            if (at == 0 || Vpd_Read(vf, entry, sizeof entry, at) <= 0) {
                continue;
            }
            // Zero-filled: the names are stored whole, bytes after the terminator included, and the
            // byte sums count every byte of the field.
            char trueType[32] = {};
            char resident[32] = {};
            CopyTextCut(trueType, sizeof trueType, entry, 32);
            CopyTextCut(resident, sizeof resident, entry + 32, 32);
            WORD number = 0;
            if (!FindResidentFont(data, fonts, resident, &number)) {
                continue;
            }
            std::memcpy(tmpl->SubTTFontName[kept], trueType, sizeof trueType);
            std::memcpy(tmpl->SubPrnFontName[kept], resident, sizeof resident);
            tmpl->bySubPrnFontIndex[kept] = static_cast<BYTE>(number & 0xFF);
            ++kept;
        }
    }
    tmpl->SubFontEntryNum = static_cast<WORD>(kept);
    for (int k = 0; k < kept; ++k) {
        tmpl->SubTTFontNameNumber[k] = ByteSum(tmpl->SubTTFontName[k]);
    }
    term();
    FreeLibrary(lib);
}
