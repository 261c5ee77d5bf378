// Where the device-interface stand-in puts what it answers: the fields of each reply record, as
// offsets of its own (README.md lists them), and the writers that lay a fixture device out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "devif/devif_fixture.h"

enum class FieldType : uint8_t { U8, I16, U16, I32, U32, Text };

// One named field of a reply record: its offset in the record, its type and (texts) its width.
struct LayoutField {
    const char* name;
    uint32_t at;
    FieldType type;
    uint32_t width;
};

// The fields a fixture line may name: one header/footer preset, one profile record, the kind 4
// setting, and a middle-server item (those of every item, then those of its kind 1 to 10).
std::span<const LayoutField> HeaderFooterFields();
std::span<const LayoutField> ProfileFields();
std::span<const LayoutField> Kind4Fields();
std::span<const LayoutField> MsItemFields(uint32_t kind);

// Whether `value` is a valid value of the field (a number in its type's range; any text).
bool FieldValueValid(const LayoutField& field, const std::string& value);

// Reply sizes.
constexpr size_t kConfigBytes = 4;
constexpr size_t kCapabilityBytes = 768;
constexpr size_t kEncryptionBytes = 64;
constexpr size_t kStampBytes = 388;
constexpr size_t kStampEntry = 48;
constexpr uint32_t kStampEntries = 8;
constexpr size_t kProfileRecord = 268;
constexpr uint32_t kProfileEntries = 20;
constexpr size_t kKind4Bytes = 2828;
constexpr size_t kHeaderFooterBytes = 20004;
constexpr size_t kMsSettingBytes = 852572;

// Each writes the whole reply (its size above; kind 6 and 8 replies as many entries as asked,
// their bytes only) into `out`.
void WriteConfig(const FixtureDevice& d, uint8_t* out);
void WriteCapability(const FixtureDevice& d, uint8_t* out);
void WriteEncryption(const FixtureDevice& d, uint8_t* out);
// Kind 6 (stamps) and kind 8 (profiles) for `entries` entries asked: the bytes written.
size_t WriteStamps(const FixtureDevice& d, uint32_t entries, uint8_t* out);
size_t WriteProfiles(const FixtureDevice& d, uint32_t entries, uint8_t* out);
void WriteKind4(const FixtureDevice& d, uint8_t* out);
void WriteHeaderFooter(const FixtureDevice& d, uint8_t* out);
void WriteMsSetting(const FixtureDevice& d, uint8_t* out);
