#include "common/settings/devoption_fields.h"

#include <cstddef>
#include <cstring>

#include "common/settings/devmode_records.h"

namespace {

// A member of DEVOPTION: its name, offset, width and type all taken from the member itself.
// clang-format off
#define DO_FIELD(m)                                                                                                    \
    SettingsField{#m, static_cast<WORD>(offsetof(DEVOPTION, m)), static_cast<WORD>(sizeof(DEVOPTION::m)),             \
                  SettingsFieldTypeOf<decltype(DEVOPTION::m)>(), false, {}}
// clang-format on

constexpr SettingsField kFields[] = {
    DO_FIELD(EncryptionKey),    DO_FIELD(Marvisto),        DO_FIELD(EMFSpool),
    DO_FIELD(DisplayConstMsg),  DO_FIELD(UseServerForm),   DO_FIELD(FirstSheetAll),
    DO_FIELD(HardSecurityMode), DO_FIELD(VerifyAuthentic), DO_FIELD(PopupAuthenticDlg),
};

// The rows lie in the block, in byte order, none over another.
constexpr bool IsTiledInOrder()
{
    size_t end = 0;
    for (const SettingsField& f : kFields) {
        if (f.offset < end || f.offset + f.width > sizeof(DEVOPTION)) {
            return false;
        }
        end = f.offset + f.width;
    }
    return true;
}
static_assert(IsTiledInOrder(), "the device option fields must lie in DEVOPTION in byte order");

}  // namespace

std::span<const SettingsField> DevOptionFieldTable() { return kFields; }

const SettingsField* FindDevOptionField(const char* name)
{
    for (const SettingsField& f : kFields) {
        if (name && std::strcmp(f.name, name) == 0) {
            return &f;
        }
    }
    return nullptr;
}
