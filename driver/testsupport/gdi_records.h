// The drawing calls a DC records while a test's drawing code runs (the platform's per-DC call
// recorder): name, bounds, raster operation and source bitmap of each.
#pragma once

#include <algorithm>
#include <functional>
#include <vector>

#include "platctl/gdi_control.h"

namespace gditest {

// Records the calls `draw` makes on `dc` (earlier records are cleared) and switches recording off.
inline std::vector<ZPLAT_GDI_RECORD> RecordCalls(HDC dc, const std::function<void()>& draw)
{
    ZPlat_GdiRecord(dc, TRUE);
    draw();
    std::vector<ZPLAT_GDI_RECORD> calls(static_cast<size_t>(std::max(ZPlat_GdiRecordCount(dc), 0)));
    for (size_t i = 0; i < calls.size(); ++i) {
        ZPlat_GdiGetRecord(dc, static_cast<int>(i), &calls[i]);
    }
    ZPlat_GdiRecord(dc, FALSE);
    return calls;
}

}  // namespace gditest
