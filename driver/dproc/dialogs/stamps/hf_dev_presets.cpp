#include "dproc/dialogs/stamps/hf_dev_presets.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "common/model/model_info.h"
#include "common/settings/text_carry.h"
#include "common/system/field_text.h"
#include "dproc/auth/sheet_login.h"
#include "dproc/auth/vlnt_client.h"
#include "dproc/dialogs/stamps/stamp_dlg_common.h"
#include "dproc/exports.h"
#include "dproc/sheet/sheet_context.h"
#include "dproc/startup/model_loader.h"
#include "dproc/store/stamp_formats.h"
#include "dproc/texts/option_texts.h"

namespace {

// Where the parts of a preset sit in its reply entry, and how far each field reaches (to the next
// field).
struct FieldSpan {
    size_t at;
    size_t bytes;
};
constexpr FieldSpan kState = {0, 34};
constexpr FieldSpan kName = {34, 326};
constexpr FieldSpan kDate = {360, 32};
constexpr FieldSpan kTime = {392, 32};
constexpr FieldSpan kHeader = {424, 160};
constexpr FieldSpan kHeaderFlags[4] = {{584, 32}, {616, 32}, {648, 32}, {680, 32}};  // user, date, serial, job
constexpr FieldSpan kFooter = {712, 160};
constexpr FieldSpan kFooterFlags[4] = {{872, 32}, {904, 32}, {936, 32}, {968, 32}};
static_assert(kFooterFlags[3].at + kFooterFlags[3].bytes == kHFDevEntryBytes);
static_assert(4 + kHFDevPresets * kHFDevEntryBytes == kVlntHeaderFooterBytes);

HFDEVPRESET g_presets[kHFDevPresets];
BOOL g_fetched = 0;
BOOL g_none = 0;

// The field's text exactly equal to `word` (its terminator inside the field).
bool FieldIs(const BYTE* entry, FieldSpan f, const char* word)
{
    const size_t n = std::strlen(word);
    return n < f.bytes && std::memcmp(entry + f.at, word, n + 1) == 0;
}

// The UTF-8 text of a field, read within the field whether or not the peer terminated it.
void FieldText(const BYTE* entry, FieldSpan f, WCHAR* out, size_t chars)
{
    Utf8FieldText(entry + f.at, f.bytes, out, chars);
}

OPTIONROW145* PresetRows() { return GetOptionRows<OPTIONROW145>(OT_HFE_SelectDevSetting); }

// Why a preset's texts cannot be shown and printed as the device gave them (its name, header or
// footer holds a control character); empty when they can. The reason is ASCII and never the text.
std::string RefusedPresetText(const HFDEVPRESET& p)
{
    const struct {
        const char* what;
        const WCHAR* text;
        size_t chars;
    } texts[] = {{"name", p.szName, kHFDevNameChars},
                 {"header", p.szHeader, kHFDevTextChars},
                 {"footer", p.szFooter, kHFDevTextChars}};
    for (const auto& t : texts) {
        const std::u16string_view text(t.text, std::char_traits<char16_t>::length(t.text));
        if (std::string refused = RefusedTextCharacter(text.substr(0, t.chars), TextCarry::Drawn); !refused.empty()) {
            return std::string("its ") + t.what + " holds " + refused;
        }
    }
    return {};
}

}  // namespace

HFDEVPRESET* GetHFDevPreset(int index) { return index >= 0 && index < kHFDevPresets ? &g_presets[index] : nullptr; }
BOOL IsHFDevFetched() { return g_fetched; }
BOOL IsHFDevNone() { return g_none; }

void SetHFDevQueryState(BOOL fetched, BOOL none)
{
    g_fetched = fetched ? 1 : 0;
    g_none = none ? 1 : 0;
}

void ParseHFDevPreset(const BYTE* entry, HFDEVPRESET* out)
{
    FieldText(entry, kName, out->szName, kHFDevNameChars);
    static const char* const kDates[] = {"Date1", "Date2", "Date3", "Date4", "Date5"};
    out->wDateCode = 0;
    for (WORD i = 0; i < 5; ++i) {
        if (FieldIs(entry, kDate, kDates[i])) {
            out->wDateCode = i;
        }
    }
    out->wTimeCode = FieldIs(entry, kTime, "Time1") ? 1 : FieldIs(entry, kTime, "Time2") ? 2 : 0;
    FieldText(entry, kHeader, out->szHeader, kHFDevTextChars);
    FieldText(entry, kFooter, out->szFooter, kHFDevTextChars);
    BYTE* header[4] = {&out->bHeaderUser, &out->bHeaderDateTime, &out->bHeaderSerial, &out->bHeaderJob};
    BYTE* footer[4] = {&out->bFooterUser, &out->bFooterDateTime, &out->bFooterSerial, &out->bFooterJob};
    for (int i = 0; i < 4; ++i) {
        *header[i] = FieldIs(entry, kHeaderFlags[i], "On") ? 1 : 0;
        *footer[i] = FieldIs(entry, kFooterFlags[i], "On") ? 1 : 0;
    }
}

void ApplyHFDevReply(const BYTE* reply)
{
    int16_t count;
    std::memcpy(&count, reply, sizeof count);
    g_none = count <= 0 ? 1 : 0;
    const int presets = count < 0 ? 0 : count > kHFDevPresets ? kHFDevPresets : count;
    OPTIONROW145* rows = PresetRows();
    bool naming = rows != nullptr;
    for (int i = 0; i < presets; ++i) {
        const BYTE* entry = reply + 4 + kHFDevEntryBytes * static_cast<size_t>(i);
        HFDEVPRESET& p = g_presets[i];
        p.bOn = 0;
        if (!FieldIs(entry, kState, "On")) {
            continue;
        }
        ParseHFDevPreset(entry, &p);
        if (const std::string refused = RefusedPresetText(p); !refused.empty()) {
            // Taken as the device gave it or not at all: as a preset that is off, and said in the log.
            const std::string line =
                "the device's header/footer preset " + std::to_string(i + 1) + ": " + refused + "; it is not offered";
            OutputDebugStringW(std::u16string(line.begin(), line.end()).c_str());
            continue;
        }
        p.bOn = 1;
        if (naming && !rows[i].hd.szKey[0]) {
            naming = false;  // the table ends before this preset: no row names it, nor any later one
        }
        if (naming) {
            // The packed row's text is written through its bytes (at most 47 characters).
            SetOptionRowTextAt(&rows[i], OptionTextChars(sizeof(OPTIONROW145)), p.szName);
            rows[i].bByDevice = 1;
        }
    }
}

BOOL TakeHFDevReply(const BYTE* reply)
{
    SetHFDevQueryState(0, 0);
    if (reply) {
        ApplyHFDevReply(reply);
        g_fetched = 1;
    }
    return g_fetched;
}

BOOL GetHFDevSettings(VLNTCONN* conn)
{
    std::vector<BYTE> reply(kVlntHeaderFooterBytes, 0);
    const BOOL read = conn && VLNT_GetHFDevSetting(conn, reply.data()) ? 1 : 0;
    return TakeHFDevReply(read ? reply.data() : nullptr);
}

BOOL QueryHFDevSettings(HWND owner, const UICONTEXT* ctx)
{
    const SheetDevLogin* login = SheetDeviceLogin(owner, ctx);
    return TakeHFDevReply(login && login->bHFRead ? login->abHF : nullptr);
}

int FindHFDevSettingRow(LONG setting)
{
    const OPTIONROW145* rows = PresetRows();
    for (int i = 0; rows && i < kHFDevPresets && rows[i].hd.szKey[0]; ++i) {
        if (rows[i].hd.nId == setting) {
            return i;
        }
    }
    return -1;
}

HFDetailCells BuildHFDetailCells(LONG setting, const HFDetailTexts& texts)
{
    HFDetailCells cells;
    const std::u16string* whole = !g_fetched ? &texts.unknown : nullptr;
    static const std::u16string kEmpty;
    if (g_fetched && g_none) {
        whole = &kEmpty;
    }
    const int row = FindHFDevSettingRow(setting);
    const HFDEVPRESET& p = g_presets[row < 0 ? 0 : row];
    for (auto& r : cells) {
        r = {whole ? *whole : texts.off, whole ? *whole : texts.off};
    }
    if (whole || !p.bOn) {
        return cells;
    }
    auto text = [](const WCHAR* w, size_t chars) {
        return std::u16string(reinterpret_cast<const char16_t*>(w), TextLengthW(w, chars));
    };
    const OPTIONROW* date = FindDateFormatRow(p.wDateCode);
    const OPTIONROW* time = p.wTimeCode ? FindTimeFormatRow(p.wTimeCode) : nullptr;
    const std::u16string sample = date ? BuildDateTimeSample(date, time, time != nullptr) : std::u16string();
    const BYTE header[] = {p.bHeaderDateTime, p.bHeaderSerial, p.bHeaderJob, p.bHeaderUser};
    const BYTE footer[] = {p.bFooterDateTime, p.bFooterSerial, p.bFooterJob, p.bFooterUser};
    cells[HFD_String] = {text(p.szHeader, kHFDevTextChars), text(p.szFooter, kHFDevTextChars)};
    cells[HFD_DateTime] = {header[0] ? sample : texts.off, footer[0] ? sample : texts.off};
    for (int i = 1; i < 4; ++i) {
        cells[HFD_DateTime + i] = {header[i] ? texts.on : texts.off, footer[i] ? texts.on : texts.off};
    }
    return cells;
}
