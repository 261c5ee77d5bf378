// Mapping modes, window and viewport, world transforms and coordinate conversion.
#include <algorithm>
#include <cmath>

#include "gdi/gdi_internal.h"

namespace zplat::gdi {
namespace {

// Logical units per inch of the metric and English modes.
int UnitsPerInch(int mode)
{
    switch (mode) {
    case MM_LOMETRIC:
    case MM_ISOTROPIC:
        return 254;
    case MM_HIMETRIC:
        return 2540;
    case MM_LOENGLISH:
        return 100;
    case MM_HIENGLISH:
        return 1000;
    case MM_TWIPS:
        return 1440;
    default:
        return 0;
    }
}

// Isotropic mode keeps one logical unit equally long along both axes: the viewport extent of
// the longer axis is shortened.
void FixIsotropic(DcState& s)
{
    if (s.mapMode != MM_ISOTROPIC || !s.wExt.cx || !s.wExt.cy) {
        return;
    }
    double sx = std::fabs(double(s.vExt.cx) / s.wExt.cx), sy = std::fabs(double(s.vExt.cy) / s.wExt.cy);
    if (sx > sy) {
        long v = std::lround(sy * std::fabs(double(s.wExt.cx)));
        s.vExt.cx = static_cast<LONG>(s.vExt.cx < 0 ? -v : v);
    } else if (sy > sx) {
        long v = std::lround(sx * std::fabs(double(s.wExt.cy)));
        s.vExt.cy = static_cast<LONG>(s.vExt.cy < 0 ? -v : v);
    }
}

double RoundHalf(double v) { return std::floor(v + 0.5); }

XFORM Multiply(const XFORM& a, const XFORM& b)
{
    XFORM r;
    r.eM11 = a.eM11 * b.eM11 + a.eM12 * b.eM21;
    r.eM12 = a.eM11 * b.eM12 + a.eM12 * b.eM22;
    r.eM21 = a.eM21 * b.eM11 + a.eM22 * b.eM21;
    r.eM22 = a.eM21 * b.eM12 + a.eM22 * b.eM22;
    r.eDx = a.eDx * b.eM11 + a.eDy * b.eM21 + b.eDx;
    r.eDy = a.eDx * b.eM12 + a.eDy * b.eM22 + b.eDy;
    return r;
}

bool Singular(const XFORM& x) { return std::fabs(double(x.eM11) * x.eM22 - double(x.eM12) * x.eM21) < 1e-12; }

LONG Clamp32(double v) { return static_cast<LONG>(std::clamp(v, -2147483648.0, 2147483647.0)); }

}  // namespace

bool Xform::Invert(Xform& out) const
{
    double det = m11 * m22 - m12 * m21;
    if (std::fabs(det) < 1e-15) {
        return false;
    }
    out.m11 = m22 / det;
    out.m12 = -m12 / det;
    out.m21 = -m21 / det;
    out.m22 = m11 / det;
    out.dx = -(dx * out.m11 + dy * out.m21);
    out.dy = -(dx * out.m12 + dy * out.m22);
    return true;
}

Xform DcTransform(const DcState& s)
{
    double sx = double(s.vExt.cx) / (s.wExt.cx ? s.wExt.cx : 1);
    double sy = double(s.vExt.cy) / (s.wExt.cy ? s.wExt.cy : 1);
    const XFORM& w = s.world;
    Xform x;
    x.m11 = w.eM11 * sx;
    x.m12 = w.eM12 * sy;
    x.m21 = w.eM21 * sx;
    x.m22 = w.eM22 * sy;
    x.dx = (w.eDx - s.wOrg.x) * sx + s.vOrg.x;
    x.dy = (w.eDy - s.wOrg.y) * sy + s.vOrg.y;
    return x;
}

void LpToDevice(const DcObj& dc, double x, double y, double& ox, double& oy) { DcTransform(dc.s).Apply(x, y, ox, oy); }

FixPt LpToFix(const DcObj& dc, double x, double y)
{
    double ox, oy;
    LpToDevice(dc, x, y, ox, oy);
    return FixPt{ToFix(ox), ToFix(oy)};
}

POINT LpToDp(const DcObj& dc, double x, double y)
{
    double ox, oy;
    LpToDevice(dc, x, y, ox, oy);
    return POINT{Clamp32(RoundHalf(ox)), Clamp32(RoundHalf(oy))};
}

RECT LogicalRectToDevice(const DcObj& dc, const RECT& r)
{
    POINT c[4] = {LpToDp(dc, r.left, r.top), LpToDp(dc, r.right, r.top), LpToDp(dc, r.right, r.bottom),
                  LpToDp(dc, r.left, r.bottom)};
    RECT out{c[0].x, c[0].y, c[0].x, c[0].y};
    for (const POINT& p : c) {
        out.left = std::min(out.left, p.x);
        out.top = std::min(out.top, p.y);
        out.right = std::max(out.right, p.x);
        out.bottom = std::max(out.bottom, p.y);
    }
    return out;
}

double ScaleX(const DcObj& dc)
{
    Xform x = DcTransform(dc.s);
    return std::hypot(x.m11, x.m12);
}

double ScaleY(const DcObj& dc)
{
    Xform x = DcTransform(dc.s);
    return std::hypot(x.m21, x.m22);
}

}  // namespace zplat::gdi

using namespace zplat::gdi;

WINBASEAPI int SetMapMode(HDC hdc, int mode)
{
    return WithDc(hdc, 0, [mode](DcObj& dc) {
        if (mode < MM_TEXT || mode > MM_ANISOTROPIC) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        DcState& s = dc.s;
        int old = s.mapMode;
        s.mapMode = mode;
        if (mode == MM_TEXT) {
            s.wExt = SIZE{1, 1};
            s.vExt = SIZE{1, 1};
        } else if (mode != MM_ANISOTROPIC) {
            int u = UnitsPerInch(mode);
            s.wExt = SIZE{u, u};
            s.vExt = SIZE{dc.dpiX, -dc.dpiY};
        }
        return old;
    });
}

WINBASEAPI int GetMapMode(HDC hdc)
{
    return WithDc(hdc, 0, [](DcObj& dc) { return dc.s.mapMode; });
}

namespace {

BOOL SetExtent(HDC hdc, SIZE DcState::*field, int x, int y, LPSIZE old)
{
    return WithDc(hdc, FALSE, [&](DcObj& dc) {
        DcState& s = dc.s;
        if (old) {
            *old = s.*field;
        }
        if (s.mapMode != MM_ISOTROPIC && s.mapMode != MM_ANISOTROPIC) {
            return TRUE;  // fixed by the mapping mode
        }
        if (x == 0 || y == 0) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        s.*field = SIZE{x, y};
        FixIsotropic(s);
        return TRUE;
    });
}

}  // namespace

WINBASEAPI BOOL SetWindowOrgEx(HDC hdc, int x, int y, LPPOINT lppt)
{
    return SetDcPoint(hdc, &DcState::wOrg, x, y, lppt, false);
}
WINBASEAPI BOOL GetWindowOrgEx(HDC hdc, LPPOINT lppt) { return GetDcField(hdc, &DcState::wOrg, lppt); }
WINBASEAPI BOOL SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT lppt)
{
    return SetDcPoint(hdc, &DcState::vOrg, x, y, lppt, false);
}
WINBASEAPI BOOL GetViewportOrgEx(HDC hdc, LPPOINT lppt) { return GetDcField(hdc, &DcState::vOrg, lppt); }
WINBASEAPI BOOL OffsetViewportOrgEx(HDC hdc, int x, int y, LPPOINT lppt)
{
    return SetDcPoint(hdc, &DcState::vOrg, x, y, lppt, true);
}
WINBASEAPI BOOL OffsetWindowOrgEx(HDC hdc, int x, int y, LPPOINT lppt)
{
    return SetDcPoint(hdc, &DcState::wOrg, x, y, lppt, true);
}
WINBASEAPI BOOL SetWindowExtEx(HDC hdc, int x, int y, LPSIZE lpsz)
{
    return SetExtent(hdc, &DcState::wExt, x, y, lpsz);
}
WINBASEAPI BOOL GetWindowExtEx(HDC hdc, LPSIZE lpsz) { return GetDcField(hdc, &DcState::wExt, lpsz); }
WINBASEAPI BOOL SetViewportExtEx(HDC hdc, int x, int y, LPSIZE lpsz)
{
    return SetExtent(hdc, &DcState::vExt, x, y, lpsz);
}
WINBASEAPI BOOL GetViewportExtEx(HDC hdc, LPSIZE lpsz) { return GetDcField(hdc, &DcState::vExt, lpsz); }

WINBASEAPI BOOL LPtoDP(HDC hdc, LPPOINT lppt, int c)
{
    return WithDc(hdc, FALSE, [&](DcObj& dc) {
        if (c < 0 || (c > 0 && !lppt)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        for (int i = 0; i < c; ++i) {
            lppt[i] = LpToDp(dc, lppt[i].x, lppt[i].y);
        }
        return TRUE;
    });
}

WINBASEAPI BOOL DPtoLP(HDC hdc, LPPOINT lppt, int c)
{
    return WithDc(hdc, FALSE, [&](DcObj& dc) {
        Xform inv;
        if (c < 0 || (c > 0 && !lppt) || !DcTransform(dc.s).Invert(inv)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        for (int i = 0; i < c; ++i) {
            double x, y;
            inv.Apply(lppt[i].x, lppt[i].y, x, y);
            lppt[i] = POINT{Clamp32(RoundHalf(x)), Clamp32(RoundHalf(y))};
        }
        return TRUE;
    });
}

WINBASEAPI int SetGraphicsMode(HDC hdc, int mode)
{
    return WithDc(hdc, 0, [mode](DcObj& dc) {
        if (mode != GM_COMPATIBLE && mode != GM_ADVANCED) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        const XFORM& w = dc.s.world;
        bool identity = w.eM11 == 1 && w.eM12 == 0 && w.eM21 == 0 && w.eM22 == 1 && w.eDx == 0 && w.eDy == 0;
        if (mode == GM_COMPATIBLE && !identity) {
            return 0;  // the world transform must be reset first
        }
        int old = dc.s.graphicsMode;
        dc.s.graphicsMode = mode;
        return old;
    });
}

WINBASEAPI int GetGraphicsMode(HDC hdc)
{
    return WithDc(hdc, 0, [](DcObj& dc) { return dc.s.graphicsMode; });
}

WINBASEAPI BOOL SetWorldTransform(HDC hdc, const XFORM* lpxf)
{
    return WithDc(hdc, FALSE, [lpxf](DcObj& dc) {
        if (!lpxf || dc.s.graphicsMode != GM_ADVANCED || Singular(*lpxf)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        dc.s.world = *lpxf;
        return TRUE;
    });
}

WINBASEAPI BOOL GetWorldTransform(HDC hdc, LPXFORM lpxf)
{
    return WithDc(hdc, FALSE, [lpxf](DcObj& dc) {
        if (!lpxf) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        *lpxf = dc.s.world;
        return TRUE;
    });
}

WINBASEAPI BOOL ModifyWorldTransform(HDC hdc, const XFORM* lpxf, DWORD mode)
{
    return WithDc(hdc, FALSE, [lpxf, mode](DcObj& dc) {
        if (dc.s.graphicsMode != GM_ADVANCED || (mode != MWT_IDENTITY && !lpxf)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        XFORM r;
        switch (mode) {
        case MWT_IDENTITY:
            r = XFORM{1, 0, 0, 1, 0, 0};
            break;
        case MWT_LEFTMULTIPLY:
            r = Multiply(*lpxf, dc.s.world);
            break;
        case MWT_RIGHTMULTIPLY:
            r = Multiply(dc.s.world, *lpxf);
            break;
        default:
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        if (Singular(r)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        dc.s.world = r;
        return TRUE;
    });
}

WINBASEAPI BOOL CombineTransform(LPXFORM lpxfOut, const XFORM* lpxf1, const XFORM* lpxf2)
{
    if (!lpxfOut || !lpxf1 || !lpxf2) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *lpxfOut = Multiply(*lpxf1, *lpxf2);
    return TRUE;
}
