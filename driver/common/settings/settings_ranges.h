// The numbers of the private settings fields: read and written by their type, the names of their
// rows, and the fields whose values the field table bounds without the model (the fixed ranges,
// and the outer bounds of a dialog's limits) brought into those bounds. A value that came from
// elsewhere (an application's DEVMODE, printer data) and was not judged by the sheet's own rules
// is brought into these bounds before a job prints it, so that the device never gets a number the
// job's templates would cut or the device would refuse.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "common/settings/oemdev.h"
#include "common/settings/settings_fields.h"
#include "winplat/windows.h"

// The bounds that hold for a field without the model: a Range's, or a Limits' outer bounds. False
// for a field without them.
bool FixedSettingsBounds(const SettingsField& field, LONG* min, LONG* max);

// The number a numeric field holds at `at` (as its type gives it: unsigned 32-bit values as their
// bits); false for a type that holds no number.
BOOL ReadSettingsFieldNumber(const BYTE* at, SettingsFieldType type, LONG* value);

// Writes `value` into the numeric field at `at` as its type holds it (cut to its width).
void WriteSettingsFieldNumber(BYTE* at, SettingsFieldType type, LONG value);

// A field's name with every index in brackets written "*" ("PTInfoEach[3].nValue" gives
// "PTInfoEach[*].nValue"), as the tables name the rows of an array.
std::string SettingsFieldPattern(const char* field);

// SettingsFieldPattern without a heap block for the names of the settings table: the pattern of
// `field` (empty for null), held by this object. A name without brackets is its own pattern.
class SettingsFieldPatternOf {
public:
    explicit SettingsFieldPatternOf(const char* field);
    SettingsFieldPatternOf(const SettingsFieldPatternOf&) = delete;
    SettingsFieldPatternOf& operator=(const SettingsFieldPatternOf&) = delete;
    std::string_view view() const { return view_; }
    // Whether the pattern differs from the name (the name holds an index in brackets).
    bool differs() const { return differs_; }

private:
    std::string_view view_;
    bool differs_ = false;
    char short_[64];
    std::string long_;  // a pattern longer than short_ holds
};

// Brings every field that has fixed bounds into them (a value below them becomes the lowest, above
// them the highest). TRUE when a field changed; FALSE for a null block.
BOOL ClampSettingsRanges(OEMDEV* oem);
