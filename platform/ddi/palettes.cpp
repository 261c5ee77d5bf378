// Engine palettes, pixel formats and colour translations (XLATEOBJ).
#include <algorithm>

#include "ddi/ddi_internal.h"

namespace zplat::ddi {
namespace {

struct FormatRow {
    ULONG bmf;
    int bpp;
};
const FormatRow kFormats[] = {{BMF_1BPP, 1},   {BMF_4BPP, 4},   {BMF_8BPP, 8},
                              {BMF_16BPP, 16}, {BMF_24BPP, 24}, {BMF_32BPP, 32}};

void SetMasks(Surface& f, uint32_t r, uint32_t g, uint32_t b)
{
    f.masks[0] = r;
    f.masks[1] = g;
    f.masks[2] = b;
}

}  // namespace

int BppOfFormat(ULONG iBitmapFormat)
{
    for (const FormatRow& r : kFormats) {
        if (r.bmf == iBitmapFormat) {
            return r.bpp;
        }
    }
    return 0;
}

ULONG FormatOfBpp(int bpp)
{
    for (const FormatRow& r : kFormats) {
        if (r.bpp == bpp) {
            return r.bmf;
        }
    }
    return 0;
}

Surface PixelFormat(int bpp, const EngPalette* pal)
{
    Surface f;
    f.bpp = bpp;
    if (bpp <= 8) {
        f.colors = pal && pal->mode == PAL_INDEXED ? pal->colors : gdi::DefaultColors(bpp);
        f.colors.resize(size_t(1) << bpp, 0);
        return f;
    }
    gdi::SetDefaultMasks(bpp, f.masks);
    if (!pal) {
        return f;
    }
    if (pal->mode == PAL_RGB && bpp >= 24) {
        SetMasks(f, 0x0000FF, 0x00FF00, 0xFF0000);
    } else if (pal->mode == PAL_BITFIELDS && pal->masks[0] && pal->masks[1] && pal->masks[2]) {
        SetMasks(f, pal->masks[0], pal->masks[1], pal->masks[2]);
    }
    return f;
}

USHORT PaletteKind(const Surface& f)
{
    if (f.bpp <= 8) {
        return PAL_INDEXED;
    }
    if (f.bpp == 24 && !f.HasMasks()) {
        return PAL_BGR;
    }
    if (f.masks[0] == 0x0000FF && f.masks[1] == 0x00FF00 && f.masks[2] == 0xFF0000) {
        return PAL_RGB;
    }
    if (f.masks[0] == 0xFF0000 && f.masks[1] == 0x00FF00 && f.masks[2] == 0x0000FF) {
        return PAL_BGR;
    }
    return PAL_BITFIELDS;
}

Surface RgbFormat()
{
    Surface f;
    f.bpp = 32;
    SetMasks(f, 0x0000FF, 0x00FF00, 0xFF0000);
    return f;
}

XlateRec::XlateRec(const Surface& s, const Surface& d, COLORREF m0, COLORREF m1)
    : src(s), dst(d), mono0(m0 & 0xFFFFFF), mono1(m1 & 0xFFFFFF)
{
    src.storage.reset();
    src.scan0 = nullptr;
    dst.storage.reset();
    dst.scan0 = nullptr;
    xo.iUniq = NextUniq();
    xo.iSrcType = PaletteKind(src);
    xo.iDstType = PaletteKind(dst);
    if (src.bpp <= 8) {
        table.resize(size_t(1) << src.bpp);
        for (size_t i = 0; i < table.size(); ++i) {
            COLORREF c = src.mono ? (i ? mono1 : mono0) : (i < src.colors.size() ? src.colors[i] : 0);
            table[i] = dst.FromColor(c);
        }
        xo.flXlate = XO_TABLE;
        xo.cEntries = static_cast<ULONG>(table.size());
        xo.pulXlate = table.data();
    } else if (!src.mono && !dst.mono && src.SameFormat(dst)) {
        xo.flXlate = XO_TRIVIAL;
    }
    if (dst.bpp == 1) {
        xo.flXlate |= XO_TO_MONO;
    }
    RegisterObj(&xo, kObjKind, this);
}

XlateRec::~XlateRec() { UnregisterObj(&xo); }

ULONG XlateRec::Map(ULONG c) const
{
    if (!table.empty()) {
        return c < table.size() ? table[c] : 0;
    }
    if (xo.flXlate & XO_TRIVIAL) {
        return c;
    }
    return dst.FromColor(src.ToColor(c & src.RawMask()));
}

ULONG Xlate(XLATEOBJ* pxlo, ULONG c)
{
    XlateRec* x = Find<XlateRec>(pxlo);
    return x ? x->Map(c) : c;
}

}  // namespace zplat::ddi

using namespace zplat::ddi;
namespace gdi = zplat::gdi;

WINBASEAPI HPALETTE EngCreatePalette(ULONG iMode, ULONG cColors, ULONG* pulColors, FLONG flRed, FLONG flGreen,
                                     FLONG flBlue)
{
    auto p = std::make_shared<EngPalette>();
    p->mode = iMode;
    switch (iMode) {
    case PAL_INDEXED:
        if (!pulColors || cColors == 0 || cColors > 65536) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        for (ULONG i = 0; i < cColors; ++i) {
            p->colors.push_back(pulColors[i] & 0xFFFFFF);
        }
        break;
    case PAL_BITFIELDS:
        if (!flRed || !flGreen || !flBlue) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        p->masks[0] = flRed;
        p->masks[1] = flGreen;
        p->masks[2] = flBlue;
        break;
    case PAL_RGB:
    case PAL_BGR:
    case PAL_CMYK:
        break;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return static_cast<HPALETTE>(InsertEngHandle(p));
}

WINBASEAPI BOOL EngDeletePalette(HPALETTE hpal)
{
    if (!LookupEng<EngPalette>(hpal)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    RemoveEngHandle(hpal);
    return TRUE;
}

WINBASEAPI ULONG XLATEOBJ_iXlate(XLATEOBJ* pxlo, ULONG iColor) { return Xlate(pxlo, iColor); }

WINBASEAPI ULONG XLATEOBJ_cGetPalette(XLATEOBJ* pxlo, ULONG iPal, ULONG cPal, ULONG* pPal)
{
    XlateRec* x = FindArg<XlateRec>(pxlo);
    if (!x) {
        return 0;
    }
    std::vector<ULONG> entries;
    const Surface& f = (iPal == XO_SRCPALETTE || iPal == XO_SRCBITFIELDS) ? x->src : x->dst;
    if (iPal == XO_SRCBITFIELDS || iPal == XO_DESTBITFIELDS) {
        if (f.bpp > 8) {
            Surface g = f;
            if (g.bpp == 24 && !g.HasMasks()) {
                g.masks[0] = 0xFF0000;
                g.masks[1] = 0x00FF00;
                g.masks[2] = 0x0000FF;
            }
            entries.assign(g.masks, g.masks + 3);
        }
    } else if (iPal >= XO_SRCPALETTE && iPal <= XO_DESTDCPALETTE) {
        if (f.bpp <= 8) {
            for (size_t i = 0; i < (size_t(1) << f.bpp); ++i) {
                entries.push_back(f.mono ? (i ? x->mono1 : x->mono0) : (i < f.colors.size() ? f.colors[i] : 0));
            }
        }
    } else {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (!pPal) {
        return static_cast<ULONG>(entries.size());
    }
    ULONG n = std::min<ULONG>(cPal, static_cast<ULONG>(entries.size()));
    std::copy_n(entries.begin(), n, pPal);
    return n;
}
