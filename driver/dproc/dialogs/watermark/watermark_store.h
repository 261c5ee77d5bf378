// The printer's shared watermark set in its printer data: "WMInfoCnt" (REG_DWORD, the count) and
// "WaterMark1" .. "WaterMarkN" (REG_BINARY, one 449-byte WMINFO each), and how a new printer
// receives its default set.
#pragma once

#include "common/settings/wminfo.h"
#include "winplat/windows.h"

// A printer whose "WMInfoCnt" counts at least this many watermarks keeps its set.
constexpr int kDefaultWatermarkCount = 6;

// Gives the printer the default watermarks (the built-in six, or the model's "Watermark" section
// as ZUNTAR_U loaded it) unless its "WMInfoCnt" can be read and counts at least six: writes
// "WMInfoCnt" and one "WaterMark%d" value per default watermark, numbered from 1. Failed writes
// are not reported.
void WriteDefaultWatermarks(HANDLE printer);

// The watermark editing dialog's two counters (the first compared with 20, the second with 30 by
// the engine's fixed stop icons); zero until that dialog sets them.
struct WatermarkCounters {
    LONG nFirst = 0;
    LONG nSecond = 0;
};
WatermarkCounters& GetWatermarkCounters();
