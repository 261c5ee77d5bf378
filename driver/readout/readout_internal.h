// What the files of this folder share; not for use outside it (readout.h is the folder's
// interface).
#pragma once

#include <string>

#include "common/model/vpd_reader.h"
#include "common/settings/oemdev.h"
#include "common/settings/settings_fields.h"
#include "winplat/windows.h"

namespace readout {

struct ModelFile {
    VPDFILE* vf;
};

// printf-style formatting, appended to `out`.
void Appendf(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Text from a model file or a device, safe to print: control characters are escaped (\xNN).
std::string Printable(const std::string& s);

// The value of a private setting as the settings are shown (numbers, quoted texts, whether a
// password is set).
std::string FieldValue(const OEMDEV& oem, const SettingsField& f);

// UTF-16 to UTF-8 (a text that does not convert gives an empty string).
std::string Utf8(const std::u16string& text);

}  // namespace readout
