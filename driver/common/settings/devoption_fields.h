// The fields of the device option block (DEVOPTION, devmode_records.h) that the device sheet's
// controls show, by name: the rows are the settings field table's (settings_fields.h), with offsets
// from the start of DEVOPTION. The settings field table holds the private settings block only.
#pragma once

#include <span>

#include "common/settings/settings_fields.h"

// Every row of the table, in byte order.
std::span<const SettingsField> DevOptionFieldTable();
// The row of the field with exactly this name (case-sensitive); null when there is none.
const SettingsField* FindDevOptionField(const char* name);
