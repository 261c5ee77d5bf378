// Reading helpers shared by the model record, the option lists and the device options.
#include "common/model/model_read.h"

#include <algorithm>
#include <cstring>

#include "common/model/model_records.h"
#include "common/model/option_lists.h"
#include "common/model/vpd_items.h"
#include "common/system/byte_order.h"

namespace {

constexpr DWORD kKeyValueRowSize = 64;

}  // namespace

void ReadTextCut(VPDFILE* vf, DWORD offset, LPSTR dst, size_t cbDst)
{
    if (!dst || cbDst == 0) {
        return;
    }
    dst[0] = '\0';
    char work[kVpdMaxText + 1];  // a text read into it is terminated
    if (offset != 0 && Vpd_ReadString(vf, offset, work, sizeof work)) {
        CopyTextCut(dst, cbDst, work, sizeof work);
    }
}

void ReadWideTextCut(VPDFILE* vf, DWORD offset, LPWSTR dst, size_t cchDst)
{
    if (!dst || cchDst == 0) {
        return;
    }
    dst[0] = 0;
    WCHAR work[kVpdMaxText + 1];  // a text read into it is terminated
    if (offset != 0 && Vpd_ReadWString(vf, offset, work, kVpdMaxText + 1)) {
        CopyWideTextCut(dst, cchDst, work, kVpdMaxText);
    }
}

bool OpenSection(VPDFILE* vf, LPCSTR name, VPDSECTIONREF* out)
{
    *out = VPDSECTIONREF{};
    out->dwSection = Vpd_FindSection(vf, name);
    return Vpd_ReadSectionHeader(vf, out->dwSection, &out->header) &&
           Vpd_ReadItemTable(vf, out->dwSection + kVpdItemTableOffset, &out->table);
}

bool OpenSectionArray(VPDFILE* vf, LPCSTR name, VPDSECTIONREF* out)
{
    if (!OpenSection(vf, name, out)) {
        return false;
    }
    if (vf->dwSize != 0) {
        const DWORD at = out->table.dwItemArray;
        const DWORD slots = at < vf->dwSize ? (vf->dwSize - at) / 4 : 0;
        out->table.dwCount = std::min(out->table.dwCount, slots);
    }
    return true;
}

DWORD SectionEntry(VPDFILE* vf, const VPDSECTIONREF& s, DWORD index)
{
    const unsigned long long at = static_cast<unsigned long long>(s.table.dwItemArray) + 4ull * index;
    DWORD entry = 0;
    if (at <= 0xFFFFFFFFull) {
        Vpd_ReadDword(vf, static_cast<DWORD>(at), &entry);
    }
    return entry;
}

bool ReadSectionRecord(VPDFILE* vf, const VPDSECTIONREF& s, DWORD index, BYTE* rec, DWORD recordSize)
{
    std::memset(rec, 0, recordSize);
    const DWORD at = SectionEntry(vf, s, index);
    return at != 0 && Vpd_Read(vf, rec, recordSize, at) > 0;
}

bool FindNamedRecord(VPDFILE* vf, const VPDSECTIONREF& s, LPCSTR name, BYTE* rec, DWORD size, DWORD* index)
{
    for (DWORD i = 0; i < s.table.dwCount; ++i) {
        if (!ReadSectionRecord(vf, s, i, rec, size)) {
            continue;
        }
        char recordName[kVpdMaxText + 1];
        ReadRecordName(vf, rec, recordName, sizeof recordName);
        if (SameKeyNoCase(recordName, name)) {
            if (index) {
                *index = i;
            }
            return true;
        }
    }
    return false;
}

bool ReadSectionDefaultRecord(VPDFILE* vf, LPCSTR section, BYTE* rec, DWORD size)
{
    std::memset(rec, 0, size);
    VPDSECTIONREF s;
    if (!vf || !OpenSection(vf, section, &s) || s.table.dwDefaultItem == 0) {
        return false;
    }
    return Vpd_Read(vf, rec, size, s.table.dwDefaultItem) > 0;
}

void ReadRecordName(VPDFILE* vf, const BYTE* rec, LPSTR dst, size_t cbDst)
{
    ReadTextCut(vf, RecordDword(rec, list_record::kName), dst, cbDst);
}

bool ReadSectionRangeDefault(VPDFILE* vf, LPCSTR section, LONG* value)
{
    if (!vf) {
        return false;
    }
    const DWORD at = Vpd_FindSection(vf, section);
    VPDRANGE range{};
    if (at == 0 || !Vpd_ReadRange(vf, at + kVpdRangeOffset, &range)) {
        return false;
    }
    *value = range.lDefault;
    return true;
}

bool FindKeyValueRows(VPDFILE* vf, LPCSTR section, DWORD* firstRow, DWORD* rowCount)
{
    *firstRow = 0;
    *rowCount = 0;
    VPDSECTIONREF s;
    if (!OpenSection(vf, section, &s)) {
        return false;
    }
    DWORD head[2] = {};  // row count, first row (the repeated first row is not needed)
    DWORD at = SectionEntry(vf, s, 0);
    if (at != 0) {
        Vpd_ReadBytes(vf, at, sizeof head, head);
    }
    *rowCount = head[0];
    *firstRow = head[1];
    return true;
}

bool ReadKeyValueRow(VPDFILE* vf, DWORD firstRow, DWORD index, char (&key)[32], char (&value)[32])
{
    const unsigned long long at = static_cast<unsigned long long>(firstRow) + 1ull * kKeyValueRowSize * index;
    char row[kKeyValueRowSize] = {};
    if (firstRow == 0 || at > 0xFFFFFFFFull || Vpd_Read(vf, row, sizeof row, static_cast<DWORD>(at)) <= 0) {
        return false;
    }
    CopyTextCut(key, sizeof key, row, 32);
    CopyTextCut(value, sizeof value, row + 32, 32);
    return true;
}

void ReadKeyValue288(VPDFILE* vf, LPCSTR section, LPCSTR key, LPSTR value, size_t cbValue, bool* found)
{
    constexpr DWORD kRow = 288;
    *found = false;
    VPDSECTIONREF s;
    if (!OpenSection(vf, section, &s)) {
        return;
    }
    DWORD head[3] = {};  // row count, first row, first row again
    const DWORD table = SectionEntry(vf, s, 0);
    if (table == 0 || Vpd_Read(vf, head, sizeof head, table) != static_cast<int>(sizeof head)) {
        return;
    }
    for (DWORD i = 0; i < head[0]; ++i) {
        const unsigned long long at = static_cast<unsigned long long>(head[1]) + 1ull * kRow * i;
        char row[kRow] = {};
        if (head[1] == 0 || at > 0xFFFFFFFFull || Vpd_Read(vf, row, sizeof row, static_cast<DWORD>(at)) <= 0) {
            break;
        }
        if (SameKeyFieldNoCase(row, 32, key)) {
            CopyTextCut(value, cbValue, row + 32, 256);
            *found = true;
        }
    }
}

void* AllocZeroed(size_t bytes) { return bytes ? static_cast<void*>(LocalAlloc(LPTR, bytes)) : nullptr; }

void ReadModelVendorName(VPDFILE* vf, LPWSTR vendor, int cchVendor)
{
    char value[256] = {};
    bool found = false;
    ReadKeyValue288(vf, "RegistryKeySetting", "VendorName", value, sizeof value, &found);
    if (found && cchVendor > 0) {
        std::memset(vendor, 0, static_cast<size_t>(cchVendor) * sizeof(WCHAR));
        MultiByteToWideChar(CP_ACP, 0, value, -1, vendor, cchVendor);
        vendor[cchVendor - 1] = 0;
    }
}

void ReadModelWatermarkFace(VPDFILE* vf, LPWSTR face, DWORD cchFace)
{
    char name[kItemNameChars + 1] = {};
    WCHAR value[LF_FACESIZE] = {};
    if (cchFace > 0 && Vpd_GetDefaultItemName(vf, "WM_Font", name, sizeof name) &&
        Vpd_GetItemText(vf, "WM_Font", name, value, LF_FACESIZE)) {
        CopyWideCut(face, cchFace, value);
    }
}
