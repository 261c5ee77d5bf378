#include "common/settings/settings_ranges.h"

#include <cstring>
#include <string>
#include <string_view>

#include "common/settings/settings_fields.h"

void WriteSettingsFieldNumber(BYTE* at, SettingsFieldType type, LONG value)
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

BOOL ReadSettingsFieldNumber(const BYTE* at, SettingsFieldType type, LONG* value)
{
    switch (type) {
    case SettingsFieldType::U8:
        *value = *at;
        return TRUE;
    case SettingsFieldType::I8:
        *value = static_cast<int8_t>(*at);
        return TRUE;
    case SettingsFieldType::U16: {
        WORD v;
        std::memcpy(&v, at, sizeof v);
        *value = v;
        return TRUE;
    }
    case SettingsFieldType::I16: {
        SHORT v;
        std::memcpy(&v, at, sizeof v);
        *value = v;
        return TRUE;
    }
    case SettingsFieldType::I32:
    case SettingsFieldType::U32:
        std::memcpy(value, at, sizeof *value);
        return TRUE;
    default:
        return FALSE;
    }
}

bool FixedSettingsBounds(const SettingsField& field, LONG* min, LONG* max)
{
    const SettingRule& r = field.rule;
    const bool bounded = r.values == SettingValues::Range || (r.values == SettingValues::Limits && (r.min || r.max));
    if (bounded) {
        *min = r.min;
        *max = r.max;
    }
    return bounded;
}

std::string SettingsFieldPattern(const char* field) { return std::string(SettingsFieldPatternOf(field).view()); }

SettingsFieldPatternOf::SettingsFieldPatternOf(const char* field)
{
    if (!field) {
        return;
    }
    const std::string_view name(field);
    if (name.find('[') == std::string_view::npos) {
        view_ = name;
        return;
    }
    // The pattern is never longer than the name.
    char* out = short_;
    if (name.size() > sizeof short_) {
        long_.resize(name.size());
        out = long_.data();
    }
    size_t n = 0;
    for (size_t i = 0; i < name.size(); ++i) {
        out[n++] = name[i];
        if (name[i] == '[') {
            const size_t close = name.find(']', i + 1);
            if (close != std::string_view::npos && close > i + 1) {
                out[n++] = '*';
                i = close - 1;
            }
        }
    }
    view_ = std::string_view(out, n);
    differs_ = view_ != name;
}

BOOL ClampSettingsRanges(OEMDEV* oem)
{
    if (!oem) {
        return FALSE;
    }
    BOOL changed = FALSE;
    auto* bytes = reinterpret_cast<BYTE*>(oem);
    for (const SettingsField& f : SettingsFieldTable()) {
        LONG min = 0, max = 0, value = 0;
        if (!FixedSettingsBounds(f, &min, &max) || !ReadSettingsFieldNumber(bytes + f.offset, f.type, &value)) {
            continue;
        }
        const LONG clamped = value < min ? min : value > max ? max : value;
        if (clamped != value) {
            WriteSettingsFieldNumber(bytes + f.offset, f.type, clamped);
            changed = TRUE;
        }
    }
    return changed;
}
