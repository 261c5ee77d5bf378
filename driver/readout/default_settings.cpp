// The private settings block of a driver DEVMODE by the field table: shown, and one field set from
// a text.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>

#include "common/settings/devmode_records.h"
#include "common/settings/settings_fields.h"
#include "common/settings/settings_text.h"
#include "common/settings/settings_value.h"
#include "readout/readout.h"
#include "readout/readout_internal.h"

namespace readout {
namespace {

// The private settings shown without `all`.
// clang-format off
const char* const kMainPrivateFields[] = {
    "szModelCode", "szPDLName", "nOrientation", "nPaperSize", "sizPaper.cx", "sizPaper.cy", "rcMargin.left",
    "rcMargin.top", "rcMargin.right", "rcMargin.bottom", "nOutPaperSize", "sizInUserDefPaperMM.cx",
    "sizInUserDefPaperMM.cy", "bScaleAuto", "nScale", "nDefaultSource", "nMediaType", "nCopies", "bCollate",
    "bNup", "nNup", "nPageLayout", "nDuplex", "nBookletOrder", "nBinding", "nStapleMode", "nPunchNum",
    "nOutBin", "nFrontCoverMode", "nBackCoverMode", "wWmkListPos", "nColorMode", "nColorMatch",
    "byResolution", "nResoH", "nResoV", "nResoBit", "nCharRGBColor", "CharRGBSc.szProfileName", "nTTFont",
    "nFontDownLoad", "SubFontEntryNum",
};
// clang-format on

}  // namespace

std::string FieldValue(const OEMDEV& oem, const SettingsField& f)
{
    const BYTE* at = reinterpret_cast<const BYTE*>(&oem) + f.offset;
    if (IsPasswordSettingsField(f)) {
        // A stored password, enciphered or not, is never shown: only whether one is there.
        return std::all_of(at, at + f.width, [](BYTE b) { return b == 0; }) ? "(empty)" : "(set)";
    }
    auto number = [&](auto v) {
        std::memcpy(&v, at, sizeof v);
        return std::to_string(v);
    };
    switch (f.type) {
    case SettingsFieldType::U8:
        return number(BYTE{});
    case SettingsFieldType::I8:
        return number(int8_t{});
    case SettingsFieldType::U16:
        return number(WORD{});
    case SettingsFieldType::I16:
        return number(SHORT{});
    case SettingsFieldType::I32:
        return number(LONG{});
    case SettingsFieldType::U32:
        return number(DWORD{});
    case SettingsFieldType::Text8: {
        CHAR text[512];
        GetFieldTextA(at, f.width, text, sizeof text);
        std::u16string w(sizeof text, u'\0');
        const int n = MultiByteToWideChar(CP_ACP, 0, text, -1, w.data(), static_cast<int>(w.size()));
        w.resize(n > 0 ? static_cast<size_t>(n - 1) : 0);
        return "\"" + Utf8(w) + "\"";
    }
    case SettingsFieldType::Text16: {
        WCHAR text[512];
        const size_t n = GetFieldTextW(at, f.width, text, 512);
        return "\"" + Utf8(std::u16string(text, n)) + "\"";
    }
    default:
        return "(" + std::to_string(f.width) + " bytes)";
    }
}

void ShowDevModePrivateSettings(const BYTE* docDMode, bool all, std::string& out)
{
    const auto& doc = *reinterpret_cast<const DOCDMODE*>(docDMode);
    const OEMDEV& oem = doc.oemDev;
    Appendf(out, "private settings (%u bytes, signature 0x%08x)\n", kOemDevSize, doc.dwDModeSignature);
    if (all) {
        for (const SettingsField& f : SettingsFieldTable()) {
            if (f.name[0] && f.type != SettingsFieldType::Handle && f.type != SettingsFieldType::Reserved) {
                Appendf(out, "  %-32s %s\n", f.name, FieldValue(oem, f).c_str());
            }
        }
        return;
    }
    for (const char* fieldName : kMainPrivateFields) {
        if (const SettingsField* f = FindSettingsField(fieldName)) {
            Appendf(out, "  %-32s %s\n", f->name, FieldValue(oem, *f).c_str());
        }
    }
}

std::string GetDevModePrivateSetting(const BYTE* docDMode, const std::string& name)
{
    const SettingsField* f = FindSettingsField(name.c_str());
    if (!f || f->type == SettingsFieldType::Reserved || f->type == SettingsFieldType::Handle) {
        return {};
    }
    return FieldValue(reinterpret_cast<const DOCDMODE*>(docDMode)->oemDev, *f);
}

std::string SetDevModePrivateSetting(BYTE* docDMode, const std::string& name, const std::string& value)
{
    const SettingsField* f = FindSettingsField(name.c_str());
    if (!f || f->type == SettingsFieldType::Reserved) {
        return "no private setting named " + name;
    }
    if (f->rule.values == SettingValues::Fixed || f->rule.values == SettingValues::Secret ||
        f->type == SettingsFieldType::Bytes || f->type == SettingsFieldType::Handle) {
        return name + " cannot be set here";
    }
    // The value as UTF-16: arguments are UTF-8 text.
    std::u16string wide;
    if (!value.empty()) {
        const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, value.data(), static_cast<int>(value.size()),
                                          nullptr, 0);
        if (n <= 0) {
            return name + " takes UTF-8 text";
        }
        wide.resize(static_cast<size_t>(n));
        MultiByteToWideChar(CP_UTF8, 0, value.data(), static_cast<int>(value.size()), wide.data(), n);
    }
    const std::string allowed = StoreSettingsText(*f, wide, docDMode + offsetof(DOCDMODE, oemDev));
    if (!allowed.empty()) {
        return name + " " + SettingsValueForMessage(wide) + " is out of range (" + allowed + ")";
    }
    return {};
}

}  // namespace readout
