/*
 * Turns a fixture device into the raw bytes of each reply record. Tables of name, offset, type and
 * width describe the records; PutFields walks such a table and copies the fixture values that
 * carry its names, while the fixed records are written at literal offsets. Each writer first
 * clears the bytes it answers for, so that whatever the fixture leaves out reads as zero.
 * FieldValueValid has to accept a value before it gets here, as the writers convert numbers
 * without checking them again. The caller supplies a buffer large enough for the reply; no writer
 * is told its size.
 */
#include "devif/devif_layout.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace {

// clang-format off
constexpr LayoutField kHeaderFooter[] = {
    {"state", 0, FieldType::Text, 34},        {"name", 34, FieldType::Text, 326},
    {"date", 360, FieldType::Text, 32},       {"time", 392, FieldType::Text, 32},
    {"header", 424, FieldType::Text, 160},    {"header-user", 584, FieldType::Text, 32},
    {"header-date", 616, FieldType::Text, 32}, {"header-serial", 648, FieldType::Text, 32},
    {"header-job", 680, FieldType::Text, 32}, {"footer", 712, FieldType::Text, 160},
    {"footer-user", 872, FieldType::Text, 32}, {"footer-date", 904, FieldType::Text, 32},
    {"footer-serial", 936, FieldType::Text, 32}, {"footer-job", 968, FieldType::Text, 32},
};
// The last field ends at 968 + 32 = 1000, so presets follow each other without a gap: 4 + 20 *
// 1000 is the 20004 of kHeaderFooterBytes.
constexpr size_t kHeaderFooterEntry = 1000;

// The six fields fill the record completely: "space" ends at 224 + 44 = 268, which is
// kProfileRecord.
constexpr LayoutField kProfile[] = {
    {"state", 0, FieldType::Text, 32},     {"name", 32, FieldType::Text, 64},
    {"download", 96, FieldType::Text, 64}, {"storage", 160, FieldType::Text, 32},
    {"class", 192, FieldType::Text, 32},   {"space", 224, FieldType::Text, 44},
};

// Only these places of the 2828-byte reply can be set from the fixture; the bytes between them
// stay zero.
constexpr LayoutField kKind4[] = {
    {"date-time", 348, FieldType::U8, 1},          {"page-number", 624, FieldType::U8, 1},
    {"copy-protect", 1088, FieldType::Text, 32},   {"header-footer", 1652, FieldType::Text, 32},
};

// A middle-server item: the fields of every item, then those of each kind.
constexpr size_t kMsItemBytes = 8516;
// The head text takes bytes 0 to 31 and the item count 32 and 33; 34 and 35 stay zero.
constexpr size_t kMsItemsAt = 36;
constexpr size_t kMsMaxItems = 100;
// Directly behind room for all items: 36 + 100 * 8516 = 851636. A change to the item size or to
// kMsMaxItems has to move it too.
constexpr size_t kMsTailAt = 851636;
// These end at 364, where kind 1 begins. The kinds lie one behind the other and do not share
// bytes, so an item has the fields of its own kind filled and the ranges of the others zero.
constexpr LayoutField kMsCommon[] = {
    {"number", 0, FieldType::U8, 1},        {"title", 1, FieldType::Text, 64},
    {"description", 65, FieldType::Text, 256}, {"key", 321, FieldType::Text, 32},
    {"display", 353, FieldType::U8, 1},     {"input", 354, FieldType::U8, 1},
    {"short", 355, FieldType::Text, 8},     {"kind", 363, FieldType::U8, 1},
};
constexpr LayoutField kMsKind1[] = {
    {"default", 364, FieldType::Text, 128}, {"style", 492, FieldType::U8, 1}, {"class", 493, FieldType::U8, 1},
    {"min", 494, FieldType::U8, 1},         {"max", 495, FieldType::U8, 1},
};
// Bytes 502 and 503 are left unused, which puts "min" on a multiple of four.
constexpr LayoutField kMsKind2[] = {
    {"default", 496, FieldType::I32, 4}, {"style", 500, FieldType::U8, 1}, {"carried", 501, FieldType::U8, 1},
    {"min", 504, FieldType::I32, 4},     {"max", 508, FieldType::I32, 4},
};
constexpr LayoutField kMsKind3[] = {
    {"default", 512, FieldType::U8, 1}, {"yes", 513, FieldType::Text, 32}, {"no", 545, FieldType::Text, 32},
};
constexpr LayoutField kMsKind4[] = {
    {"year", 578, FieldType::I16, 2},        {"month", 580, FieldType::Text, 8},
    {"day", 588, FieldType::Text, 8},        {"hour", 596, FieldType::Text, 8},
    {"minute", 604, FieldType::Text, 8},     {"tz-hour", 612, FieldType::Text, 8},
    {"tz-minute", 620, FieldType::Text, 8},  {"format", 628, FieldType::U8, 1},
    {"previous", 629, FieldType::U8, 1},
};
constexpr LayoutField kMsKind5[] = {{"text", 630, FieldType::Text, 128}};
constexpr LayoutField kMsKind6[] = {{"default", 758, FieldType::Text, 32}, {"carried", 790, FieldType::U8, 1}};
// One count byte and 20 choices of 168 bytes end at 791 + 1 + 3360 = 4152, the first field of kind
// 7.
constexpr size_t kMsKind6Choices = 791;
constexpr LayoutField kMsKind7[] = {{"first", 4152, FieldType::U8, 1}, {"second", 4793, FieldType::U8, 1}};
// Twenty texts of 32 bytes end at 4153 + 640 = 4793, the offset of "second".
constexpr size_t kMsKind7Texts = 4153;
constexpr size_t kMsKind7Choices = 4794;
#define TEXT2_FIELDS(base)                                                                                             \
    {{"default", base, FieldType::Text, 128}, {"after", base + 128, FieldType::U8, 1},                                \
     {"text32", base + 129, FieldType::Text, 32}, {"text16", base + 161, FieldType::Text, 16},                        \
     {"class", base + 177, FieldType::U8, 1}, {"min", base + 178, FieldType::U8, 1},                                  \
     {"max", base + 179, FieldType::U8, 1}}
constexpr LayoutField kMsKind9[] = TEXT2_FIELDS(8155);
// Each of these two blocks is 180 bytes long, so this one ends at 8335 + 180 = 8515, one byte
// short of kMsItemBytes.
constexpr LayoutField kMsKind10[] = TEXT2_FIELDS(8335);
#undef TEXT2_FIELDS
// clang-format on

constexpr std::span<const LayoutField> kMsKinds[] = {
    {}, kMsKind1, kMsKind2, kMsKind3, kMsKind4, kMsKind5, kMsKind6, kMsKind7, {}, kMsKind9, kMsKind10,
};

// A choice list: a count byte, then 20 choices {key 32, text 128, 8 bytes}.
constexpr size_t kChoiceBytes = 168;
constexpr size_t kMaxChoices = 20;

// Copied bytewise because a record offset need not be aligned for the type; the value keeps the
// byte order of the host.
void Put16(uint8_t* p, size_t at, uint16_t v) { std::memcpy(p + at, &v, sizeof v); }
void Put32(uint8_t* p, size_t at, uint32_t v) { std::memcpy(p + at, &v, sizeof v); }

// A text into a field of `width` bytes: cut to the field and not terminated when it fills it; with
// the full-width knob, the text repeated (or "W") over the whole field without a terminator.
void PutText(const FixtureDevice& d, uint8_t* p, size_t at, size_t width, const std::string& text)
{
    // Clearing first gives a short text its terminator and leaves no older bytes behind it.
    std::memset(p + at, 0, width);
    if (d.fullWidth) {
        const std::string fill = text.empty() ? "W" : text;
        // With "AB" and a width of 5 the field becomes ABABA.
        for (size_t i = 0; i < width; ++i) {
            p[at + i] = static_cast<uint8_t>(fill[i % fill.size()]);
        }
        return;
    }
    // In a field of 32, a text of 31 bytes keeps one zero behind it, while texts of 32 and of 40
    // both fill it without one.
    std::memcpy(p + at, text.data(), std::min(width, text.size()));
}

// Base 0 lets the prefix choose the base: "0x10" is 16, "010" is 8 and "10" is 10. Text that is no
// number gives 0.
long long Number(const std::string& text) { return std::strtoll(text.c_str(), nullptr, 0); }

// The named fields of one record (values checked when the fixture was read).
void PutFields(const FixtureDevice& d, uint8_t* p, std::span<const LayoutField> layout, const FixtureFields& fields)
{
    // The layout leads, not the record: a name the layout lacks is passed over silently. This lets
    // WriteMsSetting run the same fields through the common table and then through the table of
    // the kind.
    for (const LayoutField& f : layout) {
        auto it = fields.find(f.name);
        if (it == fields.end()) {
            continue;
        }
        const long long v = f.type == FieldType::Text ? 0 : Number(it->second);
        switch (f.type) {
        case FieldType::U8:
            p[f.at] = static_cast<uint8_t>(v);
            break;
        case FieldType::I16:
        case FieldType::U16:
            Put16(p, f.at, static_cast<uint16_t>(v));
            break;
        case FieldType::I32:
        case FieldType::U32:
            Put32(p, f.at, static_cast<uint32_t>(v));
            break;
        case FieldType::Text:
            PutText(d, p, f.at, f.width, it->second);
            break;
        }
    }
}

// The count byte and the choices written are independent: with three choices listed and a stated
// count of 200, the byte says 200 and three choices follow. Without a stated count the byte is the
// number listed, even where only the first 20 are written.
void PutChoices(const FixtureDevice& d, uint8_t* p, size_t at, const FixtureMsItem& item)
{
    const size_t listed = item.choices.size();
    p[at] = static_cast<uint8_t>(d.choiceCount ? *d.choiceCount : listed);
    for (size_t i = 0; i < std::min(listed, kMaxChoices); ++i) {
        // The second choice of a kind 6 item starts at 791 + 1 + 168 = 960; its last 8 bytes stay
        // zero.
        const size_t c = at + 1 + i * kChoiceBytes;
        PutText(d, p, c, 32, item.choices[i].first);
        PutText(d, p, c + 32, 128, item.choices[i].second);
    }
}

// An item without a "kind" counts as kind 0.
uint32_t KindOf(const FixtureMsItem& item)
{
    auto it = item.fields.find("kind");
    return it == item.fields.end() ? 0 : static_cast<uint32_t>(Number(it->second));
}

}  // namespace

std::span<const LayoutField> HeaderFooterFields() { return kHeaderFooter; }
std::span<const LayoutField> ProfileFields() { return kProfile; }
std::span<const LayoutField> Kind4Fields() { return kKind4; }

// Kind 0 stands for the fields common to the items. Kind 8 has no fields of its own and gives an
// empty span, as does a kind above 10.
std::span<const LayoutField> MsItemFields(uint32_t kind)
{
    return kind == 0                    ? std::span<const LayoutField>(kMsCommon)
           : kind < std::size(kMsKinds) ? kMsKinds[kind]
                                        : std::span<const LayoutField>{};
}

bool FieldValueValid(const LayoutField& field, const std::string& value)
{
    if (field.type == FieldType::Text) {
        return true;
    }
    // strtoll would stop at the terminator of an empty text and so pass the end check below with
    // the value 0.
    if (value.empty()) {
        return false;
    }
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so an older error would
    // make a good value fail.
    errno = 0;
    const long long v = std::strtoll(value.c_str(), &end, 0);
    if (*end != 0 || errno != 0) {
        return false;
    }
    switch (field.type) {
    case FieldType::U8:
        return v >= 0 && v <= UINT8_MAX;
    case FieldType::I16:
        return v >= INT16_MIN && v <= INT16_MAX;
    case FieldType::U16:
        return v >= 0 && v <= UINT16_MAX;
    case FieldType::I32:
        return v >= INT32_MIN && v <= INT32_MAX;
    // This is U32. The value is held in a long long, so -1 is refused here and does not wrap to
    // 4294967295.
    default:
        return v >= 0 && v <= UINT32_MAX;
    }
}

void WriteConfig(const FixtureDevice& d, uint8_t* out)
{
    std::memset(out, 0, kConfigBytes);
    Put16(out, 0, static_cast<uint16_t>(d.port));
    out[2] = static_cast<uint8_t>(d.ssl);
    out[3] = static_cast<uint8_t>(d.disabled);
}

void WriteCapability(const FixtureDevice& d, uint8_t* out)
{
    std::memset(out, 0, kCapabilityBytes);
    PutText(d, out, 16, 32, d.authType);
    // The stated count replaces the real one without changing which servers are written; at most
    // 20 are.
    Put16(out, 48, static_cast<uint16_t>(d.serverCount ? *d.serverCount : d.servers.size()));
    // Each server takes 34 bytes, a number and a 32-byte text, so 20 of them end at 50 + 680 =
    // 730, where the account track begins.
    for (size_t i = 0; i < std::min<size_t>(d.servers.size(), 20); ++i) {
        Put16(out, 50 + 34 * i, static_cast<uint16_t>(d.servers[i].first));
        PutText(d, out, 52 + 34 * i, 32, d.servers[i].second);
    }
    PutText(d, out, 730, 32, d.accountTrack);
    out[762] = static_cast<uint8_t>(d.noRecord);
    Put32(out, 764, d.msId);
}

void WriteEncryption(const FixtureDevice& d, uint8_t* out)
{
    std::memset(out, 0, kEncryptionBytes);
    PutText(d, out, 0, 32, d.encryptionState);
    PutText(d, out, 32, 32, d.passphrase);
}

size_t WriteStamps(const FixtureDevice& d, uint32_t entries, uint8_t* out)
{
    const size_t n = std::min(entries, kStampEntries);
    // Eight entries would need 8 + 48 * 8 = 392 bytes, more than the 388 of the reply, so the size
    // is capped; one entry gives 56.
    const size_t bytes = std::min(kStampBytes, 8 + kStampEntry * n);
    std::memset(out, 0, bytes);
    Put16(out, 0, static_cast<uint16_t>(std::min(d.stamps.size(), n)));
    for (size_t i = 0; i < std::min(d.stamps.size(), n); ++i) {
        const size_t at = 8 + kStampEntry * i;
        out[at] = static_cast<uint8_t>(d.stamps[i].first);
        // The cap shortens the eighth text: its entry starts at 344, leaving 388 - 344 - 1 = 43
        // bytes where the others have 47.
        PutText(d, out, at + 1, std::min(kStampEntry - 1, bytes - at - 1), d.stamps[i].second);
    }
    return bytes;
}

size_t WriteProfiles(const FixtureDevice& d, uint32_t entries, uint8_t* out)
{
    const size_t n = std::min(entries, kProfileEntries);
    // Unlike the stamps, the size follows the records present, not the entries asked for: three
    // profiles with 20 asked give 8 + 268 * 3 = 812 bytes. With profileFill the missing ones are
    // made up from kFill.
    const size_t records = d.profileFill ? n : std::min(d.profiles.size(), n);
    const size_t bytes = 8 + kProfileRecord * records;
    std::memset(out, 0, bytes);
    Put16(out, 0, static_cast<uint16_t>(records));
    for (size_t i = 0; i < records; ++i) {
        static const FixtureFields kFill = {{"state", "On"}, {"name", "Filler"}, {"storage", "DownloadHdd"}};
        PutFields(d, out + 8 + kProfileRecord * i, kProfile, i < d.profiles.size() ? d.profiles[i] : kFill);
    }
    return bytes;
}

void WriteKind4(const FixtureDevice& d, uint8_t* out)
{
    std::memset(out, 0, kKind4Bytes);
    PutFields(d, out, kKind4, d.kind4);
}

void WriteHeaderFooter(const FixtureDevice& d, uint8_t* out)
{
    std::memset(out, 0, kHeaderFooterBytes);
    // The count written is capped together with the presets, so it matches the entries that
    // follow.
    const size_t n = std::min<size_t>(d.hfPresets.size(), 20);
    Put16(out, 0, static_cast<uint16_t>(n));
    for (size_t i = 0; i < n; ++i) {
        PutFields(d, out + 4 + kHeaderFooterEntry * i, kHeaderFooter, d.hfPresets[i]);
    }
}

void WriteMsSetting(const FixtureDevice& d, uint8_t* out)
{
    std::memset(out, 0, kMsSettingBytes);
    PutText(d, out, 0, 32, d.msHead);
    // A stated msCount goes out as it is, whatever the number of items written below.
    Put16(out, 32, static_cast<uint16_t>(d.msCount ? *d.msCount : static_cast<int32_t>(d.msItems.size())));
    for (size_t i = 0; i < std::min(d.msItems.size(), kMsMaxItems); ++i) {
        const FixtureMsItem& item = d.msItems[i];
        uint8_t* p = out + kMsItemsAt + kMsItemBytes * i;
        const uint32_t kind = KindOf(item);
        PutFields(d, p, kMsCommon, item.fields);
        // For kind 0 this writes the common fields a second time with the same bytes.
        PutFields(d, p, MsItemFields(kind), item.fields);
        if (kind == 6) {
            PutChoices(d, p, kMsKind6Choices, item);
        } else if (kind == 7) {
            for (size_t t = 0; t < std::min<size_t>(item.texts.size(), 20); ++t) {
                PutText(d, p, kMsKind7Texts + 32 * t, 32, item.texts[t]);
            }
            PutChoices(d, p, kMsKind7Choices, item);
        }
    }
    PutText(d, out, kMsTailAt, 32, d.msTail);
}
