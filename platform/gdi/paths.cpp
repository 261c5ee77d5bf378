// Paths: recording figures and filling, stroking or clipping with them.
#include "gdi/gdi_internal.h"

using namespace zplat::gdi;

namespace {

// The DC's path state: 0 no path, 1 a path being recorded (BeginPath), 2 a closed path (EndPath).
// Whether it is `state`; false, with ERROR_CAN_NOT_COMPLETE, when not.
bool PathIn(const DcObj& dc, int state)
{
    if (dc.s.pathState != state) {
        SetLastError(ERROR_CAN_NOT_COMPLETE);
        return false;
    }
    return true;
}

// Drops the DC's path and puts it in `state`.
void ResetPath(DcObj& dc, int state)
{
    dc.s.path = Path();
    dc.s.pathState = state;
}

// Shared end of the three drawing calls. A path that isn't closed fails and leaves the DC as it
// was; a closed one is used up, even when RenderPath then fails.
BOOL Finish(HDC hdc, bool fill, bool stroke, const char* name)
{
    return WithDc(hdc, FALSE, [&](DcObj& dc) {
        if (!PathIn(dc, 2)) {
            return FALSE;
        }
        // The figures are moved out before ResetPath, which replaces the DC's path with an empty
        // one.
        Path path = std::move(dc.s.path);
        ResetPath(dc, 0);
        Record(dc, name, BoundsOf(path.pts), static_cast<DWORD>(dc.s.rop2), static_cast<int>(path.pts.size()));
        return RenderPath(dc, path, fill, stroke) ? TRUE : FALSE;
    });
}

// Reads the DC's path without using it up; SelectClipPath and PathToRegion reset it afterwards.
Region PathRegion(const DcObj& dc)
{
    std::vector<Contour> polys = Flatten(dc.s.path);
    // Open figures are closed here, so that each bounds an area.
    for (Contour& p : polys) {
        p.closed = true;
    }
    // The fill mode is the DC's at this moment, not the one in force while the path was recorded.
    return Rasterize(polys, dc.s.fillMode, RECT{-65536, -65536, 65536, 65536});
}

}  // namespace

WINBASEAPI BOOL BeginPath(HDC hdc)
{
    return WithDc(hdc, FALSE, [](DcObj& dc) {
        // Any earlier path is dropped, whether open or closed.
        ResetPath(dc, 1);
        return TRUE;
    });
}

WINBASEAPI BOOL EndPath(HDC hdc)
{
    return WithDc(hdc, FALSE, [](DcObj& dc) {
        if (!PathIn(dc, 1)) {
            return FALSE;
        }
        // Only the state changes; the points stay for the call that uses the path.
        dc.s.pathState = 2;
        return TRUE;
    });
}

WINBASEAPI BOOL AbortPath(HDC hdc)
{
    return WithDc(hdc, FALSE, [](DcObj& dc) {
        ResetPath(dc, 0);
        return TRUE;
    });
}

WINBASEAPI BOOL CloseFigure(HDC hdc)
{
    return WithDc(hdc, FALSE, [](DcObj& dc) {
        if (!PathIn(dc, 1)) {
            return FALSE;
        }
        dc.s.path.Close();
        return TRUE;
    });
}

WINBASEAPI BOOL StrokePath(HDC hdc) { return Finish(hdc, false, true, "StrokePath"); }

WINBASEAPI BOOL FillPath(HDC hdc) { return Finish(hdc, true, false, "FillPath"); }

WINBASEAPI BOOL StrokeAndFillPath(HDC hdc) { return Finish(hdc, true, true, "StrokeAndFillPath"); }

WINBASEAPI BOOL SelectClipPath(HDC hdc, int mode)
{
    return WithDc(hdc, FALSE, [&](DcObj& dc) {
        // The path state is judged first: with both wrong, the error is ERROR_CAN_NOT_COMPLETE.
        // Either failure keeps the path.
        if (dc.s.pathState != 2 || mode < RGN_AND || mode > RGN_COPY) {
            SetLastError(dc.s.pathState != 2 ? ERROR_CAN_NOT_COMPLETE : ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        Region r = PathRegion(dc);
        ResetPath(dc, 0);
        if (mode == RGN_COPY) {
            dc.s.clip = r;
        } else {
            // Without a clip the whole DC area is the base, so RGN_DIFF leaves that area less the
            // path.
            Region base = dc.s.hasClip ? dc.s.clip : Region(DcArea(dc));
            dc.s.clip = Region::Combine(base, r, mode);
        }
        dc.s.hasClip = true;
        return TRUE;
    });
}

WINBASEAPI HRGN PathToRegion(HDC hdc)
{
    return WithDc(hdc, static_cast<HRGN>(nullptr), [](DcObj& dc) -> HRGN {
        if (!PathIn(dc, 2)) {
            return nullptr;
        }
        auto o = std::make_shared<RegionObj>();
        o->rgn = PathRegion(dc);
        ResetPath(dc, 0);
        return static_cast<HRGN>(InsertObject(o));
    });
}
