// What the preset tests share: preset records made by hand from the header's byte layout, the
// printer data and per-user values of the preset stores as bytes, and lists read back as
// {kind, name, text} rows.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "common/system/printer_info.h"
#include "dproc/presets/easyset_list.h"
#include "dproc/presets/easyset_store.h"
#include "dproc/startup/model_settings.h"
#include "dproc/store/driver_facts.h"
#include "testkit/testkit.h"

namespace presettest {

// The header's fields by their byte offsets, written without the header's own type.
constexpr size_t kHdrBytes = 780;
constexpr size_t kAtVersion = 4, kAtName = 8, kAtComment = 72, kAtModel = 584, kAtLanguage = 744, kAtContent = 760,
                 kAtProtected = 768, kAtTextLen = 776;

inline void PutU32(std::string& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i) {
        b[at + i] = static_cast<char>(v >> (8 * i));
    }
}
inline void PutWide(std::string& b, size_t at, const std::u16string& s)
{
    for (size_t i = 0; i < s.size(); ++i) {
        b[at + 2 * i] = static_cast<char>(s[i] & 0xFF);
        b[at + 2 * i + 1] = static_cast<char>(s[i] >> 8);
    }
}

// One stored record: "VXES", version, name, then `text` as its settings text.
inline std::string Record(const std::u16string& name, const std::string& text, uint32_t version = 1)
{
    std::string b(kHdrBytes, '\0');
    b.replace(0, 4, "VXES");
    PutU32(b, kAtVersion, version);
    PutWide(b, kAtName, name);
    PutU32(b, kAtTextLen, static_cast<uint32_t>(text.size()));
    return b + text;
}

// A new node named `name` with `bytes` bytes of text (a repeated letter), not linked.
inline EASYSETNODE* Preset(const std::u16string& name, size_t bytes = 2, char fill = 't')
{
    EASYSETHDR h{};
    std::memcpy(h.dwMagic, "VXES", 4);
    h.dwVersionNum = 1;
    std::memcpy(h.szName, name.c_str(), (name.size() + 1) * sizeof(WCHAR));
    const std::string text(bytes, fill);
    return NewEasySetNode(h, text.data(), static_cast<DWORD>(text.size()));
}

struct Row {
    LONG personal;
    std::u16string name;
    std::string text;
    bool operator==(const Row&) const = default;
};
inline std::vector<Row> Rows(const EASYSETLIST* list)
{
    std::vector<Row> rows;
    for (const EASYSETNODE* n = GetFirstEasySet(list); n; n = GetNextEasySet(n)) {
        rows.push_back(
            {n->bPersonal, n->hdr.szName, std::string(reinterpret_cast<const char*>(n->pText), n->hdr.dwTextLen)});
    }
    return rows;
}

// A list owned by the test.
struct ListHolder {
    EASYSETLIST* list = NewEasySetList();
    ~ListHolder() { FreeEasySetList(list); }
    EASYSETLIST* operator->() const { return list; }
    operator EASYSETLIST*() const { return list; }
};

// The printer data value's bytes; "(none)" when it cannot be read.
inline std::string Data(HANDLE printer, const std::u16string& value)
{
    std::u16string v = value;
    DWORD type = 0;
    DWORD needed = 0;
    GetPrinterDataW(printer, v.data(), &type, nullptr, 0, &needed);
    std::string bytes(needed, '\0');
    if (GetPrinterDataW(printer, v.data(), &type, reinterpret_cast<BYTE*>(bytes.data()), needed, &needed) !=
        ERROR_SUCCESS) {
        return "(none)";
    }
    return bytes;
}
inline void SetData(HANDLE printer, const std::u16string& value, const std::string& bytes, DWORD type = REG_BINARY)
{
    std::u16string v = value;
    ASSERT_EQ(SetPrinterDataW(printer, v.data(), type, reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data())),
                              static_cast<DWORD>(bytes.size())),
              DWORD(ERROR_SUCCESS));
}
inline std::string Dword(uint32_t v)
{
    std::string b(4, '\0');
    PutU32(b, 0, v);
    return b;
}
inline std::u16string ChunkName(int n)
{
    WCHAR text[32];
    wsprintfW(text, u"EasySetData%04d", n);
    return text;
}

}  // namespace presettest
