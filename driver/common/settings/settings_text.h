// Texts in the fixed-size fields of the settings records. A record that came from outside (an
// application's DEVMODE, printer data, a preset, a settings file) may hold texts without a
// terminator: these functions terminate them, with the field functions of field_text.h (a cut
// never leaves the lead byte of a double-byte character without its trail byte, nor a UTF-16 high
// surrogate without its low one).
#pragma once

#include <cstddef>

#include "common/settings/devmode_records.h"
#include "common/settings/oemdev.h"
#include "common/system/field_text.h"
#include "winplat/windows.h"

// Terminates every 8-bit and UTF-16 text field of the record.
void TerminateSettingsTexts(OEMDEV* block);
void TerminateDevOptionTexts(DEVOPTION* devOption);
void TerminateDevDModeTexts(DEVDMODE* devDMode);

// Takes a private settings block from outside into `block`: copies 7,808 bytes from `source` (which
// may be `block` itself), clears the printer handle slot and terminates every text field. Whether the
// block is this driver's at all is IsAcceptedSettingsBlock's question (settings_accept.h).
void TakeSettingsBlockFromOutside(OEMDEV* block, const void* source);
