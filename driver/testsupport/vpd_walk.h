// Reads everything a loader could reach in a model file, whatever the file holds, and folds every
// result into a digest. Used by the reader's fuzz target and by its damaged-file tests: a walk must
// end, stay inside its buffers, and give the same digest in buffered and in positioned mode.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "common/model/vpd_reader.h"

namespace vpdwalk {

// Enough to reach every structure of a small file, few enough to keep a fuzz run fast.
constexpr DWORD kMaxSections = 16;
constexpr DWORD kMaxEntries = 12;
constexpr DWORD kMaxRows = 4;

class Digest {
public:
    void Add(const void* data, size_t n)
    {
        const auto* p = static_cast<const uint8_t*>(data);
        for (size_t i = 0; i < n; ++i) {
            h_ = (h_ ^ p[i]) * 1099511628211ull;
        }
    }
    template <class T>
    void Value(const T& v)
    {
        Add(&v, sizeof v);
    }
    uint64_t Get() const { return h_; }

private:
    uint64_t h_ = 1469598103934665603ull;
};

inline void Texts(VPDFILE* vf, DWORD offset, Digest& d)
{
    char a[kVpdMaxText + 1] = {};
    WCHAR w[kVpdMaxText + 1] = {};
    d.Value(Vpd_ReadString(vf, offset, a, sizeof a));
    d.Add(a, sizeof a);
    d.Value(Vpd_ReadWString(vf, offset, w, kVpdMaxText + 1));
    d.Add(w, sizeof w);
    // A small destination: the text fits or nothing is written.
    char small[8] = {};
    d.Value(Vpd_ReadString(vf, offset, small, sizeof small));
    d.Add(small, sizeof small);
}

// One entry: as a string item (its texts), as every typed record size, as a key-value table head.
inline void Entry(VPDFILE* vf, DWORD at, Digest& d)
{
    VPDITEM item{};
    d.Value(Vpd_ReadItem(vf, at, &item));
    d.Value(item);
    Texts(vf, item.dwName, d);
    Texts(vf, item.dwAnsiValue, d);
    Texts(vf, item.dwWideValue, d);
    BYTE rec[620] = {};
    BOOL(*const reads[])
    (VPDFILE*, DWORD, LPVOID) = {Vpd_ReadRec28,  Vpd_ReadRec32,  Vpd_ReadRec148,
                                 Vpd_ReadRec156, Vpd_ReadRec320, Vpd_ReadRec620};
    for (auto read : reads) {
        std::memset(rec, 0, sizeof rec);
        d.Value(read(vf, at, rec));
        d.Add(rec, sizeof rec);
    }
    // A key-value table: {rows, first row, first row}, rows of 64 or 288 bytes.
    DWORD head[3] = {};
    d.Value(Vpd_ReadBytes(vf, at, sizeof head, head));
    for (DWORD row = 0; row < head[0] && row < kMaxRows; ++row) {
        char kv[288] = {};
        d.Value(Vpd_ReadBytes(vf, head[1] + row * 64, 64, kv));
        d.Value(Vpd_ReadBytes(vf, head[2] + row * 288, 288, kv));
        d.Add(kv, sizeof kv);
    }
}

inline void LongSection(VPDFILE* vf, const char* name, Digest& d)
{
    DWORD at = Vpd_FindSection(vf, name);
    d.Value(at);
    VPDSECTION sec{};
    if (!Vpd_ReadSectionHeader(vf, at, &sec)) {
        return;
    }
    VPDITEMTABLE table{};
    d.Value(Vpd_ReadItemTable(vf, at + kVpdItemTableOffset, &table));
    d.Value(table);
    VPDRANGE range{};
    d.Value(Vpd_ReadRange(vf, at + kVpdRangeOffset, &range));
    d.Value(range);
    char def[64] = {};
    d.Value(Vpd_GetDefaultItemName(vf, name, def, sizeof def));
    d.Add(def, sizeof def);
    Entry(vf, table.dwDefaultItem, d);
    DWORD next = sec.dwFirstItem;
    for (DWORD i = 0; i < table.dwCount && i < kMaxEntries; ++i) {
        DWORD fromArray = 0;
        d.Value(Vpd_ReadDword(vf, table.dwItemArray + 4 * i, &fromArray));
        Entry(vf, fromArray, d);
        VPDITEM item{};
        if (!Vpd_ReadItem(vf, next, &item)) {
            break;
        }
        Entry(vf, next, d);
        next = item.dwNextItem;
    }
}

// The short-header chain of ZUNTAR_M.VPD, walked as its loaders do.
inline void ShortSections(VPDFILE* vf, DWORD bound, Digest& d)
{
    DWORD at = sizeof(VPDHEADER);
    for (DWORD n = 0; n < kMaxSections && at < bound; ++n) {
        VPDSHORTSECTION sec{};
        VPDENTRYBLOCK block{};
        if (Vpd_Read(vf, &sec, sizeof sec, at) != static_cast<int>(sizeof sec)) {
            break;
        }
        d.Value(Vpd_Read(vf, &block, sizeof block, at + sizeof sec));
        d.Value(block);
        for (DWORD i = 0; i < block.dwCount && i < kMaxEntries; ++i) {
            DWORD entry = 0;
            d.Value(Vpd_ReadDword(vf, block.dwEntryArray + 4 * i, &entry));
            Entry(vf, entry, d);
        }
        if (sec.dwNextSection <= at) {
            break;
        }
        at = sec.dwNextSection;
    }
}

// Walks the whole file: every long section by its own name, then the short chain.
inline uint64_t WalkModelFile(VPDFILE* vf)
{
    Digest d;
    d.Value(vf->dwSize);
    VPDHEADER header{};
    d.Value(Vpd_Read(vf, &header, sizeof header, 0));
    d.Value(header);
    std::vector<std::vector<char>> names;
    DWORD at = sizeof(VPDHEADER);
    for (DWORD n = 0; n < kMaxSections && at < header.dwSectionEnd; ++n) {
        VPDSECTION sec{};
        if (Vpd_Read(vf, &sec, sizeof sec, at) != static_cast<int>(sizeof sec)) {
            break;
        }
        names.emplace_back(sec.szName, sec.szName + sizeof sec.szName);
        names.back().push_back('\0');
        if (sec.dwNextSection <= at) {
            break;
        }
        at = sec.dwNextSection;
    }
    for (const auto& name : names) {
        LongSection(vf, name.data(), d);
    }
    LongSection(vf, "NoSuchSection", d);
    ShortSections(vf, header.dwSectionEnd, d);
    return d.Get();
}

}  // namespace vpdwalk
