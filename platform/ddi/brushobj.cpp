// BRUSHOBJ: a solid device colour, or a brush the driver realises once through DrvRealizeBrush;
// and XFORMOBJ: a transform from world (or font) coordinates to device coordinates.
#include <cmath>
#include <cstring>

#include "ddi/ddi_internal.h"

namespace zplat::ddi {

// Gives drivers brush and transform objects and answers their queries about them. A record
// registers its public part when built and withdraws it when destroyed, and the exported services
// find the record again through that registry while holding the lock. Realisation starts in
// BRUSHOBJ_pvGetRbrush, runs the record's realize callback, and expects BRUSHOBJ_pvAllocRbrush to
// have been called on the same object before the callback returns. EngineBrush serves the engine's
// own drawing and needs no realisation.
BrushRec::BrushRec() { RegisterObj(&bo, kObjKind, this); }

BrushRec::~BrushRec() { UnregisterObj(&bo); }

gdi::RealBrush EngineBrush(BRUSHOBJ* pbo, const Surface& target, const POINTL* org)
{
    gdi::RealBrush b;
    if (!pbo) {
        return b;
    }
    BrushRec* rec = Find<BrushRec>(pbo);
    if (!rec) {
        // A brush the engine does not know: its solid colour as it stands.
        if (pbo->iSolidColor != 0xFFFFFFFF) {
            b.null = false;
            b.solid = true;
            b.solidRaw = pbo->iSolidColor & target.RawMask();
        }
        return b;
    }
    // Works on a copy, so the conversion below leaves the record's own brush in its own format for
    // the next target.
    b = rec->engine;
    const bool same = rec->format.SameFormat(target) && rec->format.mono == target.mono;
    if (!same) {
        auto convert = [&](uint32_t raw) { return target.FromColor(rec->format.ToColor(raw)); };
        if (b.solid) {
            b.solidRaw = convert(b.solidRaw);
        }
        for (uint32_t& v : b.raw) {
            v = convert(v);
        }
    }
    if (org) {
        b.org = POINT{org->x, org->y};
    }
    return b;
}

XformRec::XformRec(const gdi::Xform& mm) : m(mm) { RegisterObj(&xo, kObjKind, this); }

XformRec::~XformRec() { UnregisterObj(&xo); }

}  // namespace zplat::ddi

using namespace zplat::ddi;
namespace gdi = zplat::gdi;

WINBASEAPI PVOID BRUSHOBJ_pvAllocRbrush(BRUSHOBJ* pbo, ULONG cj)
{
    ZGDI_LOCK;
    BrushRec* b = Find<BrushRec>(pbo);
    if (!b || cj == 0 || cj > (1u << 30)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // Rounds up to whole 64-bit words, zeroed: cj = 13 gives (13 + 7) / 8 = 2 words, 16 bytes. A
    // second call replaces the record's block.
    b->alloc = std::make_shared<std::vector<uint64_t>>((size_t(cj) + 7) / 8, 0);
    return b->alloc->data();
}

WINBASEAPI PVOID BRUSHOBJ_pvGetRbrush(BRUSHOBJ* pbo)
{
    ZGDI_LOCK;
    BrushRec* b = FindArg<BrushRec>(pbo);
    if (!b) {
        return nullptr;
    }
    if (b->bo.pvRbrush || !b->realize || b->tried) {
        return b->bo.pvRbrush;
    }
    // Set before the driver is asked, so that after a failure later calls return the null pvRbrush
    // without asking again.
    b->tried = true;
    b->alloc.reset();
    // Success needs both a true answer and a block allocated during the callback, since pvRbrush
    // is taken from that block.
    if (!b->realize(*b) || !b->alloc) {
        b->alloc.reset();
        return nullptr;
    }
    b->bo.pvRbrush = b->alloc->data();
    return b->bo.pvRbrush;
}

WINBASEAPI ULONG BRUSHOBJ_ulGetBrushColor(BRUSHOBJ* pbo)
{
    ZGDI_LOCK;
    BrushRec* b = FindArg<BrushRec>(pbo);
    if (!b) {
        return 0xFFFFFFFF;
    }
    return b->bo.iSolidColor == 0xFFFFFFFF ? 0xFFFFFFFF : b->rgb;
}

// ---------------------------------------------------------------- XFORMOBJ

WINBASEAPI ULONG XFORMOBJ_iGetXform(XFORMOBJ* pxo, XFORML* pxform)
{
    ZGDI_LOCK;
    XformRec* x = FindArg<XformRec>(pxo);
    if (!x) {
        return DDI_ERROR;
    }
    const gdi::Xform& m = x->m;
    if (pxform) {
        *pxform = XFORML{FLOATL(m.m11), FLOATL(m.m12), FLOATL(m.m21), FLOATL(m.m22), FLOATL(m.dx), FLOATL(m.dy)};
    }
    // The comparisons are exact. A unit matrix with dx = 5 is GX_OFFSET, while m11 = 2 without
    // shear is GX_SCALE whatever the offsets are.
    const bool unit = m.m11 == 1 && m.m22 == 1 && m.m12 == 0 && m.m21 == 0;
    if (unit) {
        return m.dx == 0 && m.dy == 0 ? GX_IDENTITY : GX_OFFSET;
    }
    return m.m12 == 0 && m.m21 == 0 ? GX_SCALE : GX_GENERAL;
}

WINBASEAPI BOOL XFORMOBJ_bApplyXform(XFORMOBJ* pxo, ULONG iMode, ULONG cPoints, PVOID pvIn, PVOID pvOut)
{
    ZGDI_LOCK;
    XformRec* x = Find<XformRec>(pxo);
    if (!x || !pvIn || !pvOut || iMode > XF_INV_FXTOL) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    gdi::Xform m = x->m;
    if (iMode == XF_INV_LTOL || iMode == XF_INV_FXTOL) {
        gdi::Xform inv;
        if (!m.Invert(inv)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        m = inv;
    }
    // Fixed-point coordinates count sixteenths: an XF_INV_FXTOL input of 40 enters as 2.5, and an
    // XF_LTOFX result of 2.5 leaves as 40.
    const double inScale = iMode == XF_INV_FXTOL ? 1.0 / 16 : 1.0;
    const double outScale = iMode == XF_LTOFX ? 16.0 : 1.0;
    const auto* in = static_cast<const LONG*>(pvIn);
    auto* out = static_cast<LONG*>(pvOut);
    for (ULONG i = 0; i < cPoints; ++i) {
        double ox, oy;
        // Both coordinates of a point are read before either is written, so pvIn and pvOut may be
        // the same array.
        m.Apply(in[2 * i] * inScale, in[2 * i + 1] * inScale, ox, oy);
        auto round32 = [](double v) {
            v = std::round(v);
            // Clamps to the LONG range first, because converting an out-of-range double to an
            // integer is undefined.
            return static_cast<LONG>(v < -2147483648.0 ? -2147483648.0 : v > 2147483647.0 ? 2147483647.0 : v);
        };
        out[2 * i] = round32(ox * outScale);
        out[2 * i + 1] = round32(oy * outScale);
    }
    return TRUE;
}
