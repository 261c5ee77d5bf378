// How the Watermarks/Forms page reads the device's permanent setting of kind 4: whether the device
// itself prints copy protection, header and footer, page numbers and the date and time. The page
// stores the result in the flags the constraint engine's stop icons read (GetWODeviceSettingFlags,
// ../../sheet/page_services.h), all cleared unless its last query succeeded completely.
#pragma once
#include <cstddef>

#include "dproc/sheet/page_services.h"
#include "winplat/windows.h"

// The flags of a kind-4 record of `length` bytes: all clear for a null record or one shorter than
// the 2,828 bytes of the record; every field is read inside them ("On" compared with its
// terminator).
WODeviceSettingFlags ParseWOKind4(const BYTE* record, size_t length);
