// What start-up and shutdown call of the property-page framework for the edit input rules
// (input_rules.h), the flags other pages leave for the constraint engine, and the number texts of
// the rules.
#pragma once

#include "common/model/model_info.h"
#include "common/model/vpd_reader.h"
#include "dproc/sheet/input_rules.h"
#include "winplat/windows.h"

// What the watermarks/forms page found in the device's own settings (set after it read them from
// the device, cleared by that page): the device prints copy protection, a header and footer, page
// numbers, the date and time. The engine's fixed stop icons read them.
struct WODeviceSettingFlags {
    LONG bCopyProtect = 0;
    LONG bHeaderFooter = 0;
    LONG bPageNumber = 0;
    LONG bDateTime = 0;
};
WODeviceSettingFlags& GetWODeviceSettingFlags();
// Whether transparency interleaving can be offered: written by each constraint evaluation, read by
// the cover-page page.
LONG& OhpInterleaveAvailable();

// A rule's number text read as a number. Each part is read as a decimal integer is (blanks skipped,
// an optional sign, the digits up to the first other character; held at the ends of LONG).
// Without a '.': the text's value; when the text holds a '-' anywhere, the value of the text from
// its second character, negated. With a '.': the size of the part before the point plus the one
// character after it read as a digit (0 when it is no digit), so "2.5" gives 7 (not 25), negated
// as a whole when the text holds a '-'. The text is not changed; null gives 0.
LONG ParseRuleNumText(LPCWSTR text);
