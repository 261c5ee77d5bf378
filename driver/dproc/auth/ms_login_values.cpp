#include "dproc/auth/ms_login_values.h"

#include <cstring>
#include <iterator>

namespace {

// clang-format off
constexpr CipherField kTextField[] = {{34, 113, 148}};   // kinds 1, 9, 10
constexpr CipherField kShortField[] = {{34, 17, 52}};    // kinds 2, 3
constexpr CipherField kMidField[] = {{34, 33, 68}};      // kinds 5, 6
constexpr CipherField kDateFields[] = {                  // kind 4, after the format byte
    {35, 17, 52}, {54, 17, 72}, {74, 17, 92}, {94, 17, 112}, {114, 17, 132}, {134, 17, 152}, {154, 17, 172},
};
// clang-format on

constexpr std::span<const CipherField> kFieldsOfKind[] = {
    {}, kTextField, kShortField, kShortField, kDateFields, kMidField, kMidField, {}, {}, kTextField, kTextField,
};

// Each field lies inside the value, after the key and the kind (kind 4: after its format byte), with
// its length behind its cipher buffer.
constexpr bool FieldsFit()
{
    for (size_t kind = 0; kind < std::size(kFieldsOfKind); ++kind) {
        const size_t from = kind == MSK_Date ? kMsValueFormatAt + 1 : offsetof(MSLOGINVALUE, Value);
        for (const CipherField& f : kFieldsOfKind[kind]) {
            const size_t at = f.at, end = f.at + f.buffer, lengthAt = f.lengthAt;
            if (at < from || end > lengthAt || lengthAt + 2 > sizeof(MSLOGINVALUE)) {
                return false;
            }
        }
    }
    return true;
}
static_assert(FieldsFit() && std::size(kFieldsOfKind) == MSK_Text10 + 1);

}  // namespace

std::span<const CipherField> MsValueFields(BYTE kind)
{
    return kind < std::size(kFieldsOfKind) ? kFieldsOfKind[kind] : std::span<const CipherField>{};
}

BOOL SetMsLoginValueText(HANDLE printer, MSLOGINVALUE* value, size_t index, LPCSTR text)
{
    if (!value) {
        return FALSE;
    }
    const std::span<const CipherField> fields = MsValueFields(value->byKind);
    if (index >= fields.size()) {
        return FALSE;
    }
    // The whole text is given: one that its buffer cannot hold is refused, not cut.
    const size_t length = text ? std::strlen(text) : 0;
    return PutCipherText(printer, reinterpret_cast<BYTE*>(value), fields[index], text, length + 1, length);
}
