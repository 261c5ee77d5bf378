// What start-up and shutdown call of the property-page framework: the edit input rules, the tab
// hint texts and the stop-icon tool tips.
//
// The framework's input-rule and tab-hint tables hold no rows, so those steps load and free
// nothing.
#pragma once

#include "common/model/model_info.h"
#include "common/model/vpd_reader.h"
#include "winplat/windows.h"

// For each named row of the edit input-rule table, the rule of the model-file section of that name.
void LoadInputRules(VPDFILE* vf, const MODELINFO* mi);
// Frees every loaded rule.
void FreeInputRules();
// The tab captions and tab hints of the pages.
void LoadTabHintTexts(VPDFILE* vf);
// Destroys the tool-tip windows the stop-icon table still holds, clearing them.
void DestroyStopIconTips();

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

// A rule's number text read as a number: a decimal integer, negative when the text holds '-' (as
// its first character); with a '.', the integer part plus the value of the first character after
// the point when that is a digit. The text is not changed.
LONG ParseRuleNumText(LPCWSTR text);
