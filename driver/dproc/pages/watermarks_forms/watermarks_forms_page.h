// What the Watermarks/Forms page learns from the device each time it is shown: whether the device
// itself prints copy protection, header and footer, date/time and page numbers (its permanent
// setting of kind 4). The stop-icon rules read these flags; they are all off unless the last query
// succeeded completely.
#pragma once
#include <cstddef>

#include "winplat/windows.h"

struct WODevFlags {
    bool bDevCopyProtectOn = false;
    bool bDevHeaderFooterOn = false;
    bool bDevDateTimeOn = false;
    bool bDevPageNumberOn = false;
};

// The flags of a kind-4 record of `length` bytes: all off for a null record or one shorter than the
// 2,828 bytes of the record; every field is read inside them ("On" compared with its terminator).
WODevFlags ParseWOKind4(const BYTE* record, size_t length);

// The flags of the last activation of the page.
const WODevFlags& GetWODevFlags();
