// Engine surfaces: bitmaps of every format, surfaces the driver manages, their association with
// a device, locking and erasing.
#include <algorithm>
#include <cstring>
#include <new>

#include "ddi/ddi_internal.h"

namespace zplat::ddi {
namespace {

// Fills the SURFOBJ's bit fields from pixels of the raster engine.
void Describe(EngSurf& s)
{
    const Surface& px = *s.px;
    s.so.sizlBitmap = SIZEL{px.width, px.height};
    s.so.pvScan0 = px.scan0;
    s.so.lDelta = static_cast<LONG>(px.delta);
    uint8_t* lowest = px.delta < 0 ? px.scan0 + static_cast<ptrdiff_t>(px.height - 1) * px.delta : px.scan0;
    s.so.pvBits = lowest;
    s.so.cjBits = static_cast<ULONG>(static_cast<size_t>(px.delta < 0 ? -px.delta : px.delta) * size_t(px.height));
    s.so.iBitmapFormat = FormatOfBpp(px.bpp);
    s.so.iType = STYPE_BITMAP;
    s.so.fjBitmap = px.delta > 0 ? BMF_TOPDOWN : 0;
}

std::shared_ptr<EngSurf> Bitmap(SIZEL sizl, LONG lWidth, ULONG iFormat, FLONG fl, PVOID pvBits)
{
    const int bpp = BppOfFormat(iFormat);
    if (bpp == 0 || sizl.cx <= 0 || sizl.cy <= 0 || lWidth == INT32_MIN) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const size_t packed = gdi::RowBytes(sizl.cx, bpp, 1);
    const size_t stride = lWidth ? static_cast<size_t>(lWidth < 0 ? -lWidth : lWidth) : gdi::RowBytes(sizl.cx, bpp, 4);
    if (packed == 0 || stride < packed || stride > gdi::kMaxBitmapBytes / static_cast<size_t>(sizl.cy)) {
        SetLastError(packed && stride >= packed ? ERROR_NOT_ENOUGH_MEMORY : ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const size_t total = stride * static_cast<size_t>(sizl.cy);
    auto px = std::make_shared<Surface>();
    uint8_t* mem = static_cast<uint8_t*>(pvBits);
    if (!mem) {
        mem = new (std::nothrow) uint8_t[total]();
        if (!mem) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
        px->storage.reset(mem);
    }
    Surface fmt = PixelFormat(bpp, nullptr);
    px->width = sizl.cx;
    px->height = sizl.cy;
    px->bpp = bpp;
    px->colors = fmt.colors;
    std::memcpy(px->masks, fmt.masks, sizeof px->masks);
    const bool topDown = (fl & BMF_TOPDOWN) != 0;
    px->delta = topDown ? static_cast<ptrdiff_t>(stride) : -static_cast<ptrdiff_t>(stride);
    px->scan0 = topDown ? mem : mem + (total - stride);
    auto s = NewEngSurf();
    s->px = px;
    Describe(*s);
    return s;
}

}  // namespace

EngSurf::~EngSurf() { UnregisterObj(&so); }

Surface EngSurf::Format() const
{
    if (!px) {
        return PixelFormat(BppOfFormat(so.iBitmapFormat), pal.get());
    }
    Surface f = *px;
    f.storage.reset();
    f.scan0 = nullptr;
    f.width = f.height = 0;
    return f;
}

void EngSurf::SetPalette(std::shared_ptr<EngPalette> p)
{
    pal = std::move(p);
    if (px && !px->mono) {
        Surface f = PixelFormat(px->bpp, pal.get());
        px->colors = f.colors;
        std::memcpy(px->masks, f.masks, sizeof px->masks);
    }
}

std::shared_ptr<EngSurf> NewEngSurf()
{
    auto s = std::make_shared<EngSurf>();
    RegisterObj(&s->so, EngSurf::kObjKind, s.get());
    s->so.hsurf = static_cast<HSURF>(InsertEngHandle(s));
    s->so.iUniq = NextUniq();
    return s;
}

std::shared_ptr<EngSurf> WrapPixels(const std::shared_ptr<Surface>& px)
{
    auto s = NewEngSurf();
    s->px = px;
    Describe(*s);
    return s;
}

std::shared_ptr<EngSurf> MakeBitmap(int width, int height, ULONG iFormat, std::shared_ptr<EngPalette> pal)
{
    auto s = Bitmap(SIZEL{width, height}, 0, iFormat, BMF_TOPDOWN, nullptr);
    if (s) {
        s->SetPalette(std::move(pal));
    }
    return s;
}

EngSurf* SurfOf(const SURFOBJ* pso) { return Find<EngSurf>(pso); }

}  // namespace zplat::ddi

using namespace zplat::ddi;
namespace gdi = zplat::gdi;

WINBASEAPI HBITMAP EngCreateBitmap(SIZEL sizl, LONG lWidth, ULONG iFormat, FLONG fl, PVOID pvBits)
{
    auto s = Bitmap(sizl, lWidth, iFormat, fl, pvBits);
    return s ? reinterpret_cast<HBITMAP>(s->handle) : nullptr;
}

WINBASEAPI HSURF EngCreateDeviceSurface(DHSURF dhsurf, SIZEL sizl, ULONG iFormatCompat)
{
    if (sizl.cx <= 0 || sizl.cy <= 0 || BppOfFormat(iFormatCompat) == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto s = NewEngSurf();
    s->so.dhsurf = dhsurf;
    s->so.sizlBitmap = sizl;
    s->so.iBitmapFormat = iFormatCompat;
    s->so.iType = STYPE_DEVICE;
    return s->so.hsurf;
}

WINBASEAPI BOOL EngAssociateSurface(HSURF hsurf, HDEV hdev, FLONG flHooks)
{
    auto s = LookupEng<EngSurf>(hsurf);
    auto d = LookupEng<EngDevice>(hdev);
    if (!s || !d) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    s->so.hdev = hdev;
    s->so.dhpdev = d->dhpdev;
    s->hooks = flHooks;
    s->SetPalette(d->palette);
    return TRUE;
}

WINBASEAPI BOOL EngMarkBandingSurface(HSURF hsurf)
{
    auto s = LookupEng<EngSurf>(hsurf);
    if (!s) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    s->banding = true;
    return TRUE;
}

WINBASEAPI SURFOBJ* EngLockSurface(HSURF hsurf)
{
    auto s = LookupEng<EngSurf>(hsurf);
    if (!s) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    ++s->locks;
    return &s->so;
}

WINBASEAPI void EngUnlockSurface(SURFOBJ* pso)
{
    ZGDI_LOCK;
    if (EngSurf* s = SurfOf(pso); s && s->locks > 0) {
        --s->locks;
    }
}

WINBASEAPI BOOL EngDeleteSurface(HSURF hsurf)
{
    if (!LookupEng<EngSurf>(hsurf)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    RemoveEngHandle(hsurf);  // the record lives on while a call still uses it
    return TRUE;
}

WINBASEAPI BOOL EngEraseSurface(SURFOBJ* pso, RECTL* prcl, ULONG iColor)
{
    ZGDI_LOCK;
    EngSurf* s = SurfOf(pso);
    if (!s || !s->px || !prcl) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Surface& px = *s->px;
    RECT r{std::max<LONG>(prcl->left, 0), std::max<LONG>(prcl->top, 0), std::min<LONG>(prcl->right, px.width),
           std::min<LONG>(prcl->bottom, px.height)};
    if (r.right > r.left && r.bottom > r.top) {
        gdi::RealBrush b;
        b.null = false;
        b.solid = true;
        b.solidRaw = iColor & px.RawMask();
        gdi::FillRegion(px, Region(r), b, 0xF0);
        s->Touched();
    }
    return TRUE;
}
