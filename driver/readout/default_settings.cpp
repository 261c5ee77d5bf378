// The private settings block of a driver DEVMODE by the field table: shown, and one field set from
// a text.
#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/settings/devmode_records.h"
#include "common/settings/settings_fields.h"
#include "common/settings/settings_text.h"
#include "common/settings/text_carry.h"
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

namespace {

struct NumberRange {
    SettingsFieldType type;
    long long min;
    long long max;
};

const NumberRange kNumberRanges[] = {
    {SettingsFieldType::U8, 0, 255},
    {SettingsFieldType::I8, -128, 127},
    {SettingsFieldType::U16, 0, 65535},
    {SettingsFieldType::I16, -32768, 32767},
    {SettingsFieldType::I32, -2147483648LL, 2147483647LL},
    {SettingsFieldType::U32, 0, 4294967295LL},
};

}  // namespace

std::string SetDevModePrivateSetting(BYTE* docDMode, const std::string& name, const std::string& value)
{
    const SettingsField* f = FindSettingsField(name.c_str());
    if (!f || f->type == SettingsFieldType::Reserved) {
        return "no private setting named " + name;
    }
    if (IsPasswordSettingsField(*f) || f->type == SettingsFieldType::Bytes || f->type == SettingsFieldType::Handle) {
        return name + " cannot be set here";
    }
    BYTE* at = docDMode + offsetof(DOCDMODE, oemDev) + f->offset;
    if (f->type == SettingsFieldType::Text8 || f->type == SettingsFieldType::Text16) {
        const size_t chars = SettingsFieldChars(*f);
        std::u16string wide(value.size() + 1, u'\0');
        const int n = MultiByteToWideChar(CP_UTF8, 0, value.c_str(), -1, wide.data(), static_cast<int>(wide.size()));
        wide.resize(n > 0 ? static_cast<size_t>(n - 1) : 0);
        // The text goes in as given or not at all: never with characters replaced.
        if (const std::string refused = RefusedSettingsText(*f, wide); !refused.empty()) {
            return name + " " + refused;
        }
        std::string narrow(wide.size() * 2 + 1, '\0');
        if (f->type == SettingsFieldType::Text8) {
            const int m = WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, narrow.data(),
                                              static_cast<int>(narrow.size()), nullptr, nullptr);
            narrow.resize(m > 0 ? static_cast<size_t>(m - 1) : 0);
        }
        const size_t length = f->type == SettingsFieldType::Text8 ? narrow.size() : wide.size();
        if (length + 1 > chars) {
            return name + " takes at most " + std::to_string(chars - 1) + " characters";
        }
        std::memset(at, 0, f->width);
        if (f->type == SettingsFieldType::Text8) {
            std::memcpy(at, narrow.data(), narrow.size());
        } else {
            std::memcpy(at, wide.data(), wide.size() * sizeof(WCHAR));
        }
        return {};
    }
    const NumberRange* range = nullptr;
    for (const NumberRange& r : kNumberRanges) {
        if (r.type == f->type) {
            range = &r;
        }
    }
    const std::string rangeText = range ? std::to_string(range->min) + " to " + std::to_string(range->max) : "";
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(value.c_str(), &end, 10);
    if (!range || value.empty() || *end != '\0' || errno == ERANGE || v < range->min || v > range->max) {
        return name + " takes a whole number from " + rangeText;
    }
    switch (f->type) {
    case SettingsFieldType::U8:
    case SettingsFieldType::I8: {
        const auto b = static_cast<BYTE>(v);
        std::memcpy(at, &b, 1);
        break;
    }
    case SettingsFieldType::U16:
    case SettingsFieldType::I16: {
        const auto w = static_cast<WORD>(v);
        std::memcpy(at, &w, 2);
        break;
    }
    default: {
        const auto d = static_cast<DWORD>(v);
        std::memcpy(at, &d, 4);
        break;
    }
    }
    return {};
}

}  // namespace readout
