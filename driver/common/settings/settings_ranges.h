// The ranges of the settings fields whose values the pages and dialogs keep within bounds: a value
// that came from elsewhere (an application's DEVMODE, a settings file, a preset, printer data) is
// brought into its field's range before a job prints it, so that the device gets what a user
// could have set, never a number the job's templates would cut or the device would refuse.
#pragma once

#include <span>

#include "common/settings/oemdev.h"
#include "winplat/windows.h"

struct SettingsRange {
    const char* field;  // as the settings field table names it
    LONG min;
    LONG max;
};

// The table, one row per field.
std::span<const SettingsRange> SettingsRanges();

// Brings every field of the table into its range (a value below it becomes the minimum, above it
// the maximum). TRUE when a field changed; FALSE for a null block.
BOOL ClampSettingsRanges(OEMDEV* oem);
