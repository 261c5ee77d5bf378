// The printer's shared watermark set in its printer data: "WMInfoCnt" (REG_DWORD, the count) and
// "WaterMark1" .. "WaterMarkN" (REG_BINARY, one 449-byte WMINFO each), and the built-in watermarks
// that a new printer receives.
#pragma once

#include "common/settings/wminfo.h"
#include "winplat/windows.h"

// The built-in watermarks, in the order a printer receives them.
constexpr int kDefaultWatermarkCount = 6;
const WMINFO* DefaultWatermarks();

// Gives the printer the built-in watermarks unless its "WMInfoCnt" can be read and counts at least
// as many: writes "WMInfoCnt" and one "WaterMark%d" value per built-in watermark, numbered from 1.
// Failed writes are not reported.
void WriteDefaultWatermarks(HANDLE printer);
