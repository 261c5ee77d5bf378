// The middle-server setting cache: the item conversions as tables of fields per kind, proved to
// lie inside their records when compiled, and the registry value that holds the cache.
#include "dproc/auth/middle_server_cache.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdio>
#include <cstring>
#include <span>
#include <utility>

#include "common/model/vpd_reader.h"
#include "common/system/byte_order.h"
#include "common/system/field_text.h"
#include "common/system/heap_block.h"
#include "common/system/printer_info.h"
#include "common/system/user_registry.h"
#include "dproc/auth/ms_cipher_fields.h"
#include "dproc/startup/model_settings.h"

namespace {

// ---------------------------------------------------------------- the field tables

enum class RowType : BYTE {
    Bytes,    // `msBytes` plain bytes copied both ways
    Text,     // a text of `msBytes` bytes enciphered (at most `limit` characters) and back
    Long,     // an i32 as "%ld" text, read back as a number
    Flag,     // a u8 as "%d" text, read back as 1 for a nonzero number, else 0
    Short,    // an i16 as "%d" text, read back as a number held within the i16 range
    Choices,  // MSCHOICES at msAt and CICHOICES at ci.at (kChoiceRows per choice)
};

struct FieldRow {
    RowType type;
    WORD msAt;       // offset in the MSITEM (or MSCHOICE)
    WORD msBytes;    // Bytes: bytes copied; Text: the field's width
    CipherField ci;  // offset in the CIITEM (or CICHOICE); Bytes use ci.at only
    WORD limit;      // Text: the most characters enciphered
};

template <class T>
constexpr WORD W(T v)
{
    return static_cast<WORD>(v);
}

#define MS_AT(m) W(offsetof(MSITEM, m))
#define MS_SIZE(m) W(sizeof(std::declval<MSITEM&>().m))
#define CI_AT(m) W(offsetof(CIITEM, m))
#define CI_DATA(T, m) W(offsetof(CIITEM, Data) + offsetof(T, m))

constexpr FieldRow Bytes(WORD msAt, WORD bytes, WORD ciAt) { return {RowType::Bytes, msAt, bytes, {ciAt, 0, 0}, 0}; }
constexpr FieldRow Text(WORD msAt, WORD msBytes, WORD ciAt, WORD buffer, WORD lengthAt, WORD limit)
{
    return {RowType::Text, msAt, msBytes, {ciAt, buffer, lengthAt}, limit};
}
constexpr FieldRow Number(RowType type, WORD msAt, WORD ciAt, WORD buffer, WORD lengthAt)
{
    return {type, msAt, 0, {ciAt, buffer, lengthAt}, 0};
}
constexpr FieldRow Choices(WORD msAt, WORD ciAt) { return {RowType::Choices, msAt, 0, {ciAt, 0, 0}, 0}; }

// The item's key, which MiddleServerValuesCurrent compares too.
constexpr CipherField kKeyField = {CI_AT(Key), 49, CI_AT(wKeyLen)};

// Every item, whatever its kind.
constexpr FieldRow kHeadRows[] = {
    Bytes(MS_AT(byNumber), 1, CI_AT(byNumber)),
    Text(MS_AT(szTitle), MS_SIZE(szTitle), CI_AT(Title), 81, CI_AT(wTitleLen), 80),
    Text(MS_AT(szDescription), MS_SIZE(szDescription), CI_AT(Description), 273, CI_AT(wDescriptionLen), 272),
    {RowType::Text, MS_AT(szKey), MS_SIZE(szKey), kKeyField, 48},
    Bytes(MS_AT(byDisplay), 2, CI_AT(byDisplay)),  // display and input attributes
    Text(MS_AT(szShort), MS_SIZE(szShort), CI_AT(Short), 17, CI_AT(wShortLen), 16),
    Bytes(MS_AT(byKind), 1, CI_AT(byKind)),
};

constexpr FieldRow kTextRows[] = {
    Text(MS_AT(Text.szDefault), MS_SIZE(Text.szDefault), CI_DATA(CITEXTDATA, Default), 145,
         CI_DATA(CITEXTDATA, wDefaultLen), 144),
    Bytes(MS_AT(Text.byEditStyle), 4, CI_DATA(CITEXTDATA, byEditStyle)),  // style, class, minimum, maximum
};

constexpr FieldRow kNumberRows[] = {
    Number(RowType::Long, MS_AT(Number.nDefault), CI_DATA(CINUMBERDATA, Default), 33,
           CI_DATA(CINUMBERDATA, wDefaultLen)),
    Bytes(MS_AT(Number.byEditStyle), 2, CI_DATA(CINUMBERDATA, byEditStyle)),  // style, the carried byte
    Bytes(MS_AT(Number.nMin), 8, CI_DATA(CINUMBERDATA, nMin)),                // minimum, maximum
};

constexpr FieldRow kYesNoRows[] = {
    Number(RowType::Flag, MS_AT(YesNo.byDefault), CI_DATA(CIYESNODATA, Default), 17, CI_DATA(CIYESNODATA, wDefaultLen)),
    Text(MS_AT(YesNo.szLabel1), MS_SIZE(YesNo.szLabel1), CI_DATA(CIYESNODATA, Label1), 49,
         CI_DATA(CIYESNODATA, wLabel1Len), 48),
    Text(MS_AT(YesNo.szLabel0), MS_SIZE(YesNo.szLabel0), CI_DATA(CIYESNODATA, Label0), 49,
         CI_DATA(CIYESNODATA, wLabel0Len), 48),
};

#define DATE_TEXT(m, i)                                                                                                \
    Text(MS_AT(Date.m), MS_SIZE(Date.m), CI_DATA(CIDATEDATA, Fields[i].Text), 17, CI_DATA(CIDATEDATA, Fields[i].wLen), \
         16)
constexpr FieldRow kDateRows[] = {
    Number(RowType::Short, MS_AT(Date.nYear), CI_DATA(CIDATEDATA, Fields[0].Text), 17,
           CI_DATA(CIDATEDATA, Fields[0].wLen)),
    DATE_TEXT(szMonth, 1),
    DATE_TEXT(szDay, 2),
    DATE_TEXT(szHour, 3),
    DATE_TEXT(szMinute, 4),
    DATE_TEXT(szTzHour, 5),
    DATE_TEXT(szTzMinute, 6),
    Bytes(MS_AT(Date.byFormat), 2, CI_DATA(CIDATEDATA, byFormat)),  // format, previous-value flag
};
#undef DATE_TEXT

constexpr FieldRow kFixedRows[] = {
    Text(MS_AT(szFixed), MS_SIZE(szFixed), CI_DATA(CIFIXEDDATA, Text), 145, CI_DATA(CIFIXEDDATA, wTextLen), 144),
};

constexpr FieldRow kListRows[] = {
    Text(MS_AT(List.szDefaultKey), MS_SIZE(List.szDefaultKey), CI_DATA(CILISTDATA, DefaultKey), 49,
         CI_DATA(CILISTDATA, wDefaultKeyLen), 48),
    Bytes(MS_AT(List.byCarried), 1, CI_DATA(CILISTDATA, byCarried)),
    Choices(MS_AT(List.Choices), CI_DATA(CILISTDATA, Choices)),
};

constexpr auto kKind7Rows = [] {
    std::array<FieldRow, 23> rows{};
    rows[0] = Bytes(MS_AT(Kind7.byFirst), 1, CI_DATA(CIKIND7DATA, byFirst));
    for (WORD i = 0; i < 20; ++i) {
        rows[1 + i] = Text(W(MS_AT(Kind7.szTexts) + i * 32), 32, W(CI_DATA(CIKIND7DATA, Texts) + i * 49), 49,
                           W(CI_DATA(CIKIND7DATA, wTextLens) + i * 2), 48);
    }
    rows[21] = Bytes(MS_AT(Kind7.bySecond), 1, CI_DATA(CIKIND7DATA, bySecond));
    rows[22] = Choices(MS_AT(Kind7.Choices), CI_DATA(CIKIND7DATA, Choices));
    return rows;
}();

#define TEXT2_ROWS(area)                                                                                               \
    {                                                                                                                  \
        Text(MS_AT(area.szDefault), MS_SIZE(area.szDefault), CI_DATA(CITEXT2DATA, Default), 145,                       \
             CI_DATA(CITEXT2DATA, wDefaultLen), 144),                                                                  \
            Bytes(MS_AT(area.byAfter), 1, CI_DATA(CITEXT2DATA, byAfter)),                                              \
            Text(MS_AT(area.szText32), MS_SIZE(area.szText32), CI_DATA(CITEXT2DATA, Text32), 49,                       \
                 CI_DATA(CITEXT2DATA, wText32Len), 48),                                                                \
            Text(MS_AT(area.szText16), MS_SIZE(area.szText16), CI_DATA(CITEXT2DATA, Text16), 33,                       \
                 CI_DATA(CITEXT2DATA, wText16Len), 32),                                                                \
            Bytes(MS_AT(area.byCharClass), 3, CI_DATA(CITEXT2DATA, byCharClass)),                                      \
    }
constexpr FieldRow kText9Rows[] = TEXT2_ROWS(Text9);
constexpr FieldRow kText10Rows[] = TEXT2_ROWS(Text10);
#undef TEXT2_ROWS

// One choice, offsets in MSCHOICE and CICHOICE.
constexpr FieldRow kChoiceRows[] = {
    {RowType::Text,
     W(offsetof(MSCHOICE, szKey)),
     32,
     {W(offsetof(CICHOICE, Key)), 49, W(offsetof(CICHOICE, wKeyLen))},
     48},
    {RowType::Text,
     W(offsetof(MSCHOICE, szText)),
     128,
     {W(offsetof(CICHOICE, Text)), 145, W(offsetof(CICHOICE, wTextLen))},
     144},
};

// The rows of the data of each kind (index = kind; kind 8 and unknown kinds have none).
constexpr std::span<const FieldRow> kKindRows[] = {
    {}, kTextRows, kNumberRows, kYesNoRows, kDateRows, kFixedRows, kListRows, kKind7Rows, {}, kText9Rows, kText10Rows,
};

#undef MS_AT
#undef MS_SIZE
#undef CI_AT
#undef CI_DATA

// Every row lies inside its records: the plain field inside the MSITEM (or MSCHOICE), the
// ciphertext and its length inside the CIITEM (or CICHOICE), a kind's data inside CIITEM.Data, the
// characters enciphered shorter than the cipher buffer, and the numbers' texts short enough.
constexpr bool RowFits(const FieldRow& r, size_t msSize, size_t ciFrom, size_t ciTo)
{
    const size_t msAt = r.msAt, msBytes = r.msBytes, at = r.ci.at, buffer = r.ci.buffer, lengthAt = r.ci.lengthAt;
    const bool cipherFits = at >= ciFrom && at + buffer <= ciTo && lengthAt >= ciFrom && lengthAt + 2 <= ciTo &&
                            (lengthAt >= at + buffer || lengthAt + 2 <= at);
    switch (r.type) {
    case RowType::Bytes:
        return msAt + msBytes <= msSize && at >= ciFrom && at + msBytes <= ciTo;
    case RowType::Text:
        return msAt + msBytes <= msSize && r.limit < buffer && cipherFits;
    case RowType::Long:
        return msAt + 4 <= msSize && buffer >= 17 && cipherFits;
    case RowType::Short:
        return msAt + 2 <= msSize && buffer >= 17 && cipherFits;
    case RowType::Flag:
        return msAt + 1 <= msSize && buffer >= 17 && cipherFits;
    case RowType::Choices:
        return msAt + sizeof(MSCHOICES) <= msSize && at >= ciFrom && at + sizeof(CICHOICES) <= ciTo;
    }
    return false;
}

constexpr bool RowsFit(std::span<const FieldRow> rows, size_t msSize, size_t ciFrom, size_t ciTo)
{
    for (const FieldRow& r : rows) {
        if (!RowFits(r, msSize, ciFrom, ciTo)) {
            return false;
        }
    }
    return true;
}

constexpr bool KindRowsFit()
{
    for (std::span<const FieldRow> rows : kKindRows) {
        if (!RowsFit(rows, sizeof(MSITEM), offsetof(CIITEM, Data), offsetof(CIITEM, Data) + kCiKindDataBytes)) {
            return false;
        }
    }
    return true;
}

static_assert(RowsFit(kHeadRows, sizeof(MSITEM), 0, offsetof(CIITEM, Data)));
static_assert(KindRowsFit());
static_assert(RowsFit(kChoiceRows, sizeof(MSCHOICE), 0, sizeof(CICHOICE)));
static_assert(std::size(kKindRows) == MSK_Text10 + 1);

// ---------------------------------------------------------------- walking the tables

// Which way the rows are walked: from the device's record into the cache's, or back.
enum class Way { Pack, Unpack };

// The rows between an MSITEM (or MSCHOICE) and a CIITEM (or CICHOICE): packing reads `ms` and
// writes `ci`, unpacking the other way; the record that is read is not written.
void WalkRows(HANDLE printer, BYTE* ms, BYTE* ci, std::span<const FieldRow> rows, Way way);

BYTE ChoiceCount(BYTE stated) { return stated < kMsMaxChoices ? stated : kMsMaxChoices; }

void WalkChoices(HANDLE printer, MSCHOICES* ms, CICHOICES* ci, Way way)
{
    const BYTE count = ChoiceCount(way == Way::Pack ? ms->byCount : ci->byCount);
    (way == Way::Pack ? ci->byCount : ms->byCount) = count;
    for (BYTE i = 0; i < count; ++i) {
        WalkRows(printer, reinterpret_cast<BYTE*>(&ms->Choices[i]), reinterpret_cast<BYTE*>(&ci->Choices[i]),
                 kChoiceRows, way);
    }
}

// A Long, Flag or Short row: its number as the text it is stored as, or the text read back.
void PackNumber(HANDLE printer, const FieldRow& r, const BYTE* ms, BYTE* ci)
{
    long value = ms[r.msAt];
    if (r.type == RowType::Long) {
        value = static_cast<int32_t>(LoadLe32(ms + r.msAt));
    } else if (r.type == RowType::Short) {
        value = static_cast<int16_t>(LoadLe16(ms + r.msAt));
    }
    char text[16];
    std::snprintf(text, sizeof text, "%ld", value);
    PutCipherText(printer, ci, r.ci, text, sizeof text, r.ci.buffer - 1u);
}

void UnpackNumber(HANDLE printer, const FieldRow& r, const BYTE* ci, BYTE* ms)
{
    char text[18];
    GetCipherText(printer, ci, r.ci, text, sizeof text);
    const int value = AtoiSigned(text);
    if (r.type == RowType::Long) {
        const uint32_t v = static_cast<uint32_t>(value);
        std::memcpy(ms + r.msAt, &v, sizeof v);
    } else if (r.type == RowType::Short) {
        StoreLe16(ms + r.msAt, static_cast<uint16_t>(std::clamp(value, SHRT_MIN, SHRT_MAX)));
    } else {
        ms[r.msAt] = value != 0 ? 1 : 0;
    }
}

void WalkRows(HANDLE printer, BYTE* ms, BYTE* ci, std::span<const FieldRow> rows, Way way)
{
    const bool pack = way == Way::Pack;
    for (const FieldRow& r : rows) {
        switch (r.type) {
        case RowType::Bytes:
            std::memcpy(pack ? ci + r.ci.at : ms + r.msAt, pack ? ms + r.msAt : ci + r.ci.at, r.msBytes);
            break;
        case RowType::Text:
            if (pack) {
                PutCipherText(printer, ci, r.ci, reinterpret_cast<const char*>(ms + r.msAt), r.msBytes, r.limit);
            } else {
                GetCipherText(printer, ci, r.ci, reinterpret_cast<char*>(ms + r.msAt), r.msBytes);
            }
            break;
        case RowType::Long:
        case RowType::Flag:
        case RowType::Short:
            pack ? PackNumber(printer, r, ms, ci) : UnpackNumber(printer, r, ci, ms);
            break;
        case RowType::Choices:
            WalkChoices(printer, reinterpret_cast<MSCHOICES*>(ms + r.msAt), reinterpret_cast<CICHOICES*>(ci + r.ci.at),
                        way);
            break;
        }
    }
}

std::span<const FieldRow> RowsOfKind(BYTE kind)
{
    return kind < std::size(kKindRows) ? kKindRows[kind] : std::span<const FieldRow>{};
}

int CachedItemCount(SHORT stated) { return std::clamp<int>(stated, 0, kMsCachedItems); }

constexpr CipherField kTailField = {W(offsetof(CONTROLINFO, Tail)), 49, W(offsetof(CONTROLINFO, wTailLen))};
constexpr size_t kTailLimit = 48;

// ---------------------------------------------------------------- the registry value

constexpr DWORD kKeyPathChars = 3 * MAX_PATH + 64;

// The calling user's cache key of the printer, opened or created; null when it cannot be had.
HKEY OpenCacheKey(HANDLE printer)
{
    WCHAR path[kKeyPathChars];
    if (!printer || !BuildUserPrinterKeyPath(printer, GetVendorName(), path, kKeyPathChars)) {
        return nullptr;
    }
    const size_t used = std::char_traits<char16_t>::length(path);
    const size_t sub = std::size(kMsCacheSubkey);
    if (used + 1 + sub > kKeyPathChars) {
        return nullptr;
    }
    path[used] = u'\\';
    std::memcpy(path + used + 1, kMsCacheSubkey, sub * sizeof(WCHAR));
    HKEY key = nullptr;
    return OpenCurrentUserKey(TRUE, path, &key) == ERROR_SUCCESS ? key : nullptr;
}

// The stored value when it is exactly a cache's size (its contents not checked yet).
bool ReadCacheValue(HANDLE printer, LocalBlock<BYTE>& value)
{
    HKEY key = OpenCacheKey(printer);
    if (!key) {
        return false;
    }
    DWORD type = 0;
    DWORD size = 0;
    bool read = RegQueryValueExW(key, kMsCacheValue, nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
                type == REG_BINARY && size == sizeof(CONTROLINFO) && value.Allocate(size) &&
                RegQueryValueExW(key, kMsCacheValue, nullptr, &type, value.Get(), &size) == ERROR_SUCCESS &&
                size == sizeof(CONTROLINFO);
    RegCloseKey(key);
    return read;
}

// A stored value that is a valid cache, as the record.
const CONTROLINFO* ValidCache(const BYTE* value, DWORD size)
{
    if (!value || size != sizeof(CONTROLINFO)) {
        return nullptr;
    }
    const auto* ci = reinterpret_cast<const CONTROLINFO*>(value);
    double version = 0;
    std::memcpy(&version, &ci->dVersion, sizeof version);
    if (std::memcmp(ci->Magic, kControlInfoMagic, sizeof kControlInfoMagic) != 0 || version != kControlInfoVersion) {
        return nullptr;
    }
    return ci;
}

}  // namespace

// The walk writes only the record it fills, so the one it reads is taken as it is given.
void PackMsItem(HANDLE printer, const MSITEM* item, CIITEM* out)
{
    std::memset(out, 0, sizeof *out);
    auto* ms = reinterpret_cast<BYTE*>(const_cast<MSITEM*>(item));
    WalkRows(printer, ms, reinterpret_cast<BYTE*>(out), kHeadRows, Way::Pack);
    WalkRows(printer, ms, reinterpret_cast<BYTE*>(out), RowsOfKind(item->byKind), Way::Pack);
}

void UnpackMsItem(HANDLE printer, const CIITEM* item, MSITEM* out)
{
    std::memset(out, 0, sizeof *out);
    auto* ci = reinterpret_cast<BYTE*>(const_cast<CIITEM*>(item));
    WalkRows(printer, reinterpret_cast<BYTE*>(out), ci, kHeadRows, Way::Unpack);
    WalkRows(printer, reinterpret_cast<BYTE*>(out), ci, RowsOfKind(item->byKind), Way::Unpack);
}

void PackControlInfo(HANDLE printer, DWORD settingId, const MSSETTING* setting, CONTROLINFO* out)
{
    std::memset(out, 0, sizeof *out);
    std::memcpy(out->Magic, kControlInfoMagic, sizeof kControlInfoMagic);
    const double version = kControlInfoVersion;
    std::memcpy(&out->dVersion, &version, sizeof version);
    out->dwSettingId = settingId;
    CopyTextCut(out->szHead, sizeof out->szHead, setting->szHead, sizeof setting->szHead);
    out->nCount = setting->nCount;
    for (int i = 0; i < CachedItemCount(setting->nCount); ++i) {
        PackMsItem(printer, &setting->Items[i], &out->Items[i]);
    }
    PutCipherText(printer, reinterpret_cast<BYTE*>(out), kTailField, setting->szTail, sizeof setting->szTail,
                  kTailLimit);
}

BOOL UnpackControlInfo(HANDLE printer, const BYTE* value, DWORD size, DWORD* settingId, MSSETTING* setting)
{
    const CONTROLINFO* ci = ValidCache(value, size);
    if (!ci) {
        return FALSE;
    }
    if (settingId) {
        *settingId = ci->dwSettingId;
    }
    if (setting) {
        std::memset(setting, 0, offsetof(MSSETTING, szTail));
        CopyTextCut(setting->szHead, sizeof setting->szHead, ci->szHead, sizeof ci->szHead);
        setting->nCount = ci->nCount;
        for (int i = 0; i < CachedItemCount(ci->nCount); ++i) {
            UnpackMsItem(printer, &ci->Items[i], &setting->Items[i]);
        }
        std::memset(setting->szTail, 0, sizeof *setting - offsetof(MSSETTING, szTail));
        GetCipherText(printer, value, kTailField, setting->szTail, sizeof setting->szTail);
    }
    return TRUE;
}

void WriteControlInfo(HANDLE printer, DWORD settingId, const MSSETTING* setting)
{
    LocalBlock<CONTROLINFO> block;
    if (!setting || !block.Allocate(1)) {
        return;
    }
    HKEY key = OpenCacheKey(printer);
    if (!key) {
        return;
    }
    PackControlInfo(printer, settingId, setting, block.Get());
    RegSetValueExW(key, kMsCacheValue, 0, REG_BINARY, reinterpret_cast<const BYTE*>(block.Get()), sizeof(CONTROLINFO));
    RegCloseKey(key);
}

BOOL ReadControlInfo(HANDLE printer, DWORD* settingId, MSSETTING* setting)
{
    LocalBlock<BYTE> value;
    return ReadCacheValue(printer, value) &&
           UnpackControlInfo(printer, value.Get(), sizeof(CONTROLINFO), settingId, setting);
}

void DeleteControlInfo(HANDLE printer)
{
    if (HKEY key = OpenCacheKey(printer)) {
        RegDeleteValueW(key, kMsCacheValue);
        RegCloseKey(key);
    }
}

BOOL MiddleServerValuesCurrent(HANDLE printer, const OEMDEV* oem, const DEVOPTION*)
{
    if (!oem) {
        return FALSE;
    }
    if (oem->byUserType == 0) {
        return TRUE;
    }
    LocalBlock<BYTE> value;
    const CONTROLINFO* ci = ReadCacheValue(printer, value) ? ValidCache(value.Get(), sizeof(CONTROLINFO)) : nullptr;
    const MSLOGINVALUES* values = MsLoginValuesOf(oem);
    if (!ci || values->dwSettingId != ci->dwSettingId || values->nCount != ci->nCount || values->nCount <= 0 ||
        values->nCount > kMsCachedItems) {
        return FALSE;
    }
    for (int i = 0; i < values->nCount; ++i) {
        const CIITEM& item = ci->Items[i];
        // The key as the rebuilt setting holds it: its field's width less one character.
        char key[sizeof(MSITEM::szKey)] = {};
        GetCipherText(printer, reinterpret_cast<const BYTE*>(&item), kKeyField, key, sizeof key);
        if (values->Values[i].byKind != item.byKind || std::memcmp(values->Values[i].szKey, key, sizeof key) != 0) {
            return FALSE;
        }
    }
    return TRUE;
}
