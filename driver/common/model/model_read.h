// Small reading helpers shared by the model record, the option lists and the device options: texts
// cut to their field, record names, sections with their item tables, key-value tables.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

#include "common/model/vpd_reader.h"
#include "common/system/field_text.h"
#include "common/system/heap_block.h"
#include "common/system/key_compare.h"
#include "winplat/windows.h"

// The 8-bit text at `offset` into `dst`, cut to the field (cbDst - 1 bytes); empty when the offset is
// 0 or the text cannot be read.
void ReadTextCut(VPDFILE* vf, DWORD offset, LPSTR dst, size_t cbDst);
// The UTF-16 text at `offset` into `dst`, cut to the field (cchDst - 1 characters); empty when the
// offset is 0 or the text cannot be read.
void ReadWideTextCut(VPDFILE* vf, DWORD offset, LPWSTR dst, size_t cchDst);

// A long section and its item table.
struct VPDSECTIONREF {
    DWORD dwSection;  // offset of the section header
    VPDSECTION header;
    VPDITEMTABLE table;
};

// Finds a section and reads its header and item table; false when it is absent or unreadable.
bool OpenSection(VPDFILE* vf, LPCSTR name, VPDSECTIONREF* out);
// OpenSection for a section read through its item array: the count is cut to the array slots that
// lie inside the file (when its size is known), so that a damaged count makes no rows of nothing.
bool OpenSectionArray(VPDFILE* vf, LPCSTR name, VPDSECTIONREF* out);
// The offset of entry `index` in the section's item array (0 when it cannot be read).
DWORD SectionEntry(VPDFILE* vf, const VPDSECTIONREF& s, DWORD index);

// Reads record `index` of the section into `rec` (recordSize bytes, zeroed first): false when the
// record cannot be read.
bool ReadSectionRecord(VPDFILE* vf, const VPDSECTIONREF& s, DWORD index, BYTE* rec, DWORD recordSize);
// The first record of the section, in item-array order, whose name (ReadRecordName) equals `name`
// without regard to case: true, its bytes in `rec` (`size` of them) and its index in `*index` (when
// not null). False when no record has that name.
bool FindNamedRecord(VPDFILE* vf, const VPDSECTIONREF& s, LPCSTR name, BYTE* rec, DWORD size, DWORD* index);

// The default record of a section into `rec` (`size` bytes, zeroed first): false when the section
// is absent or has no default item, or nothing of the record could be read.
bool ReadSectionDefaultRecord(VPDFILE* vf, LPCSTR section, BYTE* rec, DWORD size);
// The name of a record (the 8-bit text whose offset stands at record offset 0) into `dst`, cut to
// the field; empty when it cannot be read.
void ReadRecordName(VPDFILE* vf, const BYTE* rec, LPSTR dst, size_t cbDst);
// The default value of a range section (the range record behind its item table): false when the
// section is absent or its record lies past the end of the file.
bool ReadSectionRangeDefault(VPDFILE* vf, LPCSTR section, LONG* value);

// The rows of a key-value section: the table behind the section's first entry holds {row count,
// first row, first row again} and then 64-byte rows {key char[32], value char[32]}. False when the
// section is absent.
bool FindKeyValueRows(VPDFILE* vf, LPCSTR section, DWORD* firstRow, DWORD* rowCount);
// Reads row `index`: key and value NUL-terminated, cut to 31 characters. False when nothing of it
// lies inside the file (the rows end there) or its offset does not fit 32 bits.
bool ReadKeyValueRow(VPDFILE* vf, DWORD firstRow, DWORD index, char (&key)[32], char (&value)[32]);

// Calls `row(key, value)` for each row of a key-value section, up to the row count and never past
// the end of the file. False when the section is absent.
template <class F>
bool ForEachKeyValue(VPDFILE* vf, LPCSTR section, F&& row)
{
    DWORD first = 0;
    DWORD count = 0;
    if (!FindKeyValueRows(vf, section, &first, &count)) {
        return false;
    }
    for (DWORD i = 0; i < count; ++i) {
        char key[32];
        char value[32];
        if (!ReadKeyValueRow(vf, first, i, key, value)) {
            break;
        }
        row(static_cast<LPCSTR>(key), static_cast<LPCSTR>(value));
    }
    return true;
}

// The value of row `key` (compared without regard to case; the last such row wins) of a section of
// 288-byte rows {key char[32], value char[256]} behind the section's first entry (which holds {row
// count, first row, first row again}), cut to `cbValue` - 1 bytes. *found tells whether a row matched.
void ReadKeyValue288(VPDFILE* vf, LPCSTR section, LPCSTR key, LPSTR value, size_t cbValue, bool* found);

// The model's vendor name (row "VendorName" of "RegistryKeySetting", in the ANSI code page) into
// `vendor` (`cchVendor` characters, 256 at most read, always ended); left as it is when the model
// has none.
void ReadModelVendorName(VPDFILE* vf, LPWSTR vendor, int cchVendor);

// The model's default watermark face (the value of the default item of section "WM_Font") into
// `face` (`cchFace` characters, always ended); left as it is when the model names none.
void ReadModelWatermarkFace(VPDFILE* vf, LPWSTR face, DWORD cchFace);

// A zero-filled block for a list that leaves its builder (stored in the model record or handed to
// the caller, who frees it with FreeLocalBlock): LocalAlloc(LPTR); null when `bytes` is 0 or the
// allocation fails.
void* AllocZeroed(size_t bytes);

// A zero-filled list of `count` rows and the empty row that ends it (AllocZeroed); null when it
// cannot be allocated.
template <class Row>
Row* AllocRows(size_t count)
{
    return static_cast<Row*>(AllocZeroed((count + 1) * sizeof(Row)));
}

// The list block of rows built in order: the rows, then a terminating row that holds only the row
// size, unless the last row built already ends the list (its key is empty); null when the block
// cannot be allocated.
template <class Row>
Row* ListFromRows(const std::vector<Row>& built)
{
    const bool ended = !built.empty() && built.back().hd.szKey[0] == '\0';
    auto* rows = static_cast<Row*>(AllocZeroed((built.size() + (ended ? 0 : 1)) * sizeof(Row)));
    if (!rows) {
        return nullptr;
    }
    std::copy(built.begin(), built.end(), rows);
    if (!ended) {
        rows[built.size()].hd.cbRow = sizeof(Row);
    }
    return rows;
}

// Opens `section` (OpenSectionArray) and allocates a list with a row for each of its entries
// (AllocRows); null when the section is absent or the list cannot be allocated.
template <class Row>
Row* OpenSectionRows(VPDFILE* vf, LPCSTR section, VPDSECTIONREF* s)
{
    return OpenSectionArray(vf, section, s) ? AllocRows<Row>(s->table.dwCount) : nullptr;
}
