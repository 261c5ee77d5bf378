#include "common/settings/settings_ranges.h"

#include <cstdint>
#include <cstring>

#include "common/settings/settings_fields.h"

namespace {

// clang-format off
constexpr SettingsRange kRanges[] = {
    // The colour adjustment dialog's sliders: -9 to 9, for all objects and for text and photo.
    {"ColorAdjustMFP.MatchAll.nBrightness", -9, 9},
    {"ColorAdjustMFP.MatchAll.nContrast", -9, 9},
    {"ColorAdjustMFP.MatchAll.nSaturation", -9, 9},
    {"ColorAdjustMFP.BalanceAll.nCyan", -9, 9},
    {"ColorAdjustMFP.BalanceAll.nMagenta", -9, 9},
    {"ColorAdjustMFP.BalanceAll.nYellow", -9, 9},
    {"ColorAdjustMFP.BalanceAll.nBlack", -9, 9},
    {"ColorAdjustMFP.EachText.Match.nBrightness", -9, 9},
    {"ColorAdjustMFP.EachText.Match.nContrast", -9, 9},
    {"ColorAdjustMFP.EachText.Match.nSaturation", -9, 9},
    {"ColorAdjustMFP.EachText.Balance.nCyan", -9, 9},
    {"ColorAdjustMFP.EachText.Balance.nMagenta", -9, 9},
    {"ColorAdjustMFP.EachText.Balance.nYellow", -9, 9},
    {"ColorAdjustMFP.EachText.Balance.nBlack", -9, 9},
    {"ColorAdjustMFP.EachPhoto.Match.nBrightness", -9, 9},
    {"ColorAdjustMFP.EachPhoto.Match.nContrast", -9, 9},
    {"ColorAdjustMFP.EachPhoto.Match.nSaturation", -9, 9},
    {"ColorAdjustMFP.EachPhoto.Balance.nCyan", -9, 9},
    {"ColorAdjustMFP.EachPhoto.Balance.nMagenta", -9, 9},
    {"ColorAdjustMFP.EachPhoto.Balance.nYellow", -9, 9},
    {"ColorAdjustMFP.EachPhoto.Balance.nBlack", -9, 9},
    // The date/time and page number stamp dialog: first page and first number, 1 to 99999.
    {"DateTimePageNo.nPN_StartPage", 1, 99999},
    {"DateTimePageNo.nPN_StartNum", 1, 99999},
    // The page stamp's first page and number (no dialog sets them; the template's numbers).
    {"nPageStampStartPage", 1, 32767},
    {"nPageStampStartNum", 1, 32767},
    // The start numbers of the distribution number and of the header and footer: 1 to 99999999.
    {"dwStartNumber", 1, 99999999},
    {"dwHFE_StartNumber", 1, 99999999},
    // The divided output's sheets per set: 1 to 999.
    {"nPageLoopNum", 1, 999},
};
// clang-format on

// The value of a numeric field; false for a type that holds no number.
bool ReadNumber(const BYTE* at, SettingsFieldType type, LONG* value)
{
    switch (type) {
    case SettingsFieldType::U8:
        *value = *at;
        return true;
    case SettingsFieldType::I8:
        *value = static_cast<int8_t>(*at);
        return true;
    case SettingsFieldType::U16: {
        WORD v;
        std::memcpy(&v, at, sizeof v);
        *value = v;
        return true;
    }
    case SettingsFieldType::I16: {
        SHORT v;
        std::memcpy(&v, at, sizeof v);
        *value = v;
        return true;
    }
    case SettingsFieldType::I32:
    case SettingsFieldType::U32:
        std::memcpy(value, at, sizeof *value);
        return true;
    default:
        return false;
    }
}

void WriteNumber(BYTE* at, SettingsFieldType type, LONG value)
{
    switch (type) {
    case SettingsFieldType::U8:
    case SettingsFieldType::I8:
        *at = static_cast<BYTE>(value);
        break;
    case SettingsFieldType::U16:
    case SettingsFieldType::I16: {
        const WORD v = static_cast<WORD>(value);
        std::memcpy(at, &v, sizeof v);
        break;
    }
    default:
        std::memcpy(at, &value, sizeof value);
        break;
    }
}

}  // namespace

std::span<const SettingsRange> SettingsRanges() { return kRanges; }

BOOL ClampSettingsRanges(OEMDEV* oem)
{
    if (!oem) {
        return FALSE;
    }
    BOOL changed = FALSE;
    auto* bytes = reinterpret_cast<BYTE*>(oem);
    for (const SettingsRange& r : kRanges) {
        const SettingsField* f = FindSettingsField(r.field);
        LONG value = 0;
        if (!f || !ReadNumber(bytes + f->offset, f->type, &value)) {
            continue;
        }
        const LONG clamped = value < r.min ? r.min : value > r.max ? r.max : value;
        if (clamped != value) {
            WriteNumber(bytes + f->offset, f->type, clamped);
            changed = TRUE;
        }
    }
    return changed;
}
