// The fixed ranges of the numeric settings fields: the fields whose limits do not depend on the
// model (the colour adjustment, the stamps' and numbers' starts, ...) and the fields that no page
// or dialog edits, bounded by what the code that reads them takes (a count by its slots, a length
// by its buffer, a size or margin by the page geometry). A value that came from elsewhere (an
// application's DEVMODE, a settings file, a preset, printer data) is brought into its field's range
// before a job prints it, so that the device gets what a user could have set, never a number the
// job's templates would cut or the device would refuse. The fields that a page or dialog edits with
// the model's limits are judged by the sheet's own table (dproc/devmode/settings_ranges.h).
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "common/settings/oemdev.h"
#include "common/settings/settings_fields.h"
#include "winplat/windows.h"

struct SettingsRange {
    const char* field;  // as the settings field table names it; "[*]" stands for every index
    LONG min;
    LONG max;
};

// The table, one row per field (an array's row covers its elements).
std::span<const SettingsRange> SettingsRanges();

// The row of a field ("PTInfoEach[3].nValue" finds "PTInfoEach[*].nValue"); null when it has none.
const SettingsRange* FindSettingsRange(const char* field);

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

// The range row of the field at `index` of SettingsFieldTable(), as FindSettingsRange finds it by
// the field's name (looked up once a process); null for a field without one or an index past the
// table.
const SettingsRange* SettingsRangeAt(size_t index);

// Brings every field that has a row into its range (a value below it becomes the minimum, above it
// the maximum). TRUE when a field changed; FALSE for a null block.
BOOL ClampSettingsRanges(OEMDEV* oem);
