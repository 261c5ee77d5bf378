// The printer's shared watermark set in its printer data: "WMInfoCnt" (REG_DWORD, the count) and
// "WaterMark1" .. "WaterMarkN" (REG_BINARY, one 449-byte WMINFO each), and how a new printer
// receives its default set.
#pragma once

#include "common/settings/wminfo.h"
#include "winplat/windows.h"

// Gives the printer the default watermarks (the built-in six, or the model's "Watermark" section
// as ZUNTAR_U loaded it) as its shared set, only when no set was ever stored ("WMInfoCnt" cannot be
// read): a stored set of any size, even 0, is the administrators' and stays. The records go first,
// the count last, so a failed write leaves no count and the next initialisation tries again. TRUE
// when a set was kept or written.
BOOL WriteDefWMarkInfo(HANDLE printer);

// The watermark editing dialog's two counters (the first compared with 20, the second with 30 by
// the engine's fixed stop icons); zero until that dialog sets them.
struct WatermarkCounters {
    LONG nFirst = 0;
    LONG nSecond = 0;
};
WatermarkCounters& GetWatermarkCounters();
