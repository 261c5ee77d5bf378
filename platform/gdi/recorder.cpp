// The per-DC call recorder.
#include <algorithm>
#include <cstring>

#include "gdi/gdi_internal.h"

namespace zplat::gdi {

// Keeps a log of drawing calls on a DC, as snapshots that the ZPlat_Gdi calls below read back by
// index. Drawing code calls Record, often with bounds from BoundsOf, and nothing is stored until
// ZPlat_GdiRecord turns recording on. Each record copies the DC's handles, colours and font
// request at that moment, so later changes to the DC don't alter it.
void Record(DcObj& dc, const char* call, const RECT& bounds, DWORD rop, int count, const WCHAR* text, int textLen,
            HGDIOBJ source)
{
    if (!dc.recording) {
        return;
    }
    ZPLAT_GDI_RECORD r{};
    // The record starts zeroed and the last byte is never written, so a long name is cut but still
    // terminated.
    std::strncpy(r.call, call, sizeof r.call - 1);
    r.bounds = bounds;
    r.rop = rop;
    r.pen = dc.s.hPen;
    r.brush = dc.s.hBrush;
    r.font = dc.s.hFont;
    r.source = source;
    if (auto bm = source ? Lookup<BitmapObj>(source, OBJ_BITMAP) : nullptr) {
        r.sourceId = bm->resourceId;
    }
    if (auto font = dc.s.hFont ? Lookup<FontObj>(dc.s.hFont, OBJ_FONT) : nullptr) {
        r.fontRequest = font->lf;
    }
    r.textColor = dc.s.text;
    r.bkColor = dc.s.bk;
    r.bkMode = dc.s.bkMode;
    r.count = count;
    if (text && textLen > 0) {
        int n = std::min(textLen, 63);
        std::copy(text, text + n, r.text);
    }
    dc.records.push_back(r);
}

RECT BoundsOf(const std::vector<FixPt>& pts)
{
    if (pts.empty()) {
        return RECT{0, 0, 0, 0};
    }
    int32_t l = pts[0].x, t = pts[0].y, r = pts[0].x, b = pts[0].y;
    for (const FixPt& p : pts) {
        l = std::min(l, p.x);
        t = std::min(t, p.y);
        r = std::max(r, p.x);
        b = std::max(b, p.y);
    }
    // Rounds down, also below zero, where plain division would round towards zero: -1 gives -1,
    // not 0.
    auto fl = [](int32_t v) { return static_cast<LONG>(v >= 0 ? v / kFix : -((-v + kFix - 1) / kFix)); };
    // The added 1 makes the right and bottom edges exclusive, past the pixel holding the largest
    // coordinate.
    return RECT{fl(l), fl(t), fl(r) + 1, fl(b) + 1};
}

}  // namespace zplat::gdi

using namespace zplat::gdi;

WINBASEAPI BOOL ZPlat_GdiRecord(HDC hdc, BOOL on)
{
    return WithDc(hdc, FALSE, [on](DcObj& dc) {
        dc.recording = on != FALSE;
        // Turning recording off clears the log too, so read the records first.
        dc.records.clear();
        return TRUE;
    });
}

WINBASEAPI int ZPlat_GdiRecordCount(HDC hdc)
{
    return WithDc(hdc, -1, [](DcObj& dc) { return static_cast<int>(dc.records.size()); });
}

WINBASEAPI BOOL ZPlat_GdiGetRecord(HDC hdc, int index, ZPLAT_GDI_RECORD* out)
{
    return WithDc(hdc, FALSE, [index, out](DcObj& dc) {
        if (!out || index < 0 || static_cast<size_t>(index) >= dc.records.size()) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        *out = dc.records[static_cast<size_t>(index)];
        return TRUE;
    });
}

WINBASEAPI ULONG ZPlat_GdiLiveObjects() { return static_cast<ULONG>(LiveObjectCount()); }
