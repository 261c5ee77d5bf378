// Pens, brushes and palettes.
#include <algorithm>
#include <cstring>

#include "gdi/gdi_internal.h"

using namespace zplat::gdi;

// A pen of style and width only: end cap and join bits are not taken (a wide pen has round caps
// and joins).
WINBASEAPI HPEN CreatePen(int iStyle, int cWidth, COLORREF color)
{
    int style = iStyle & PS_STYLE_MASK;
    // PS_USERSTYLE and PS_ALTERNATE lie above PS_INSIDEFRAME and are refused, as are the type bits
    // of a geometric pen. Cap and join bits pass the check but aren't stored.
    if (style > PS_INSIDEFRAME || (iStyle & ~(PS_STYLE_MASK | PS_ENDCAP_MASK | PS_JOIN_MASK))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto p = std::make_shared<PenObj>();
    p->style = static_cast<UINT>(style);
    // A negative width counts by its size, so -5 gives 5. INT32_MIN has no positive counterpart in
    // an int, so it becomes INT32_MAX instead of going through std::abs.
    p->width = cWidth == INT32_MIN ? INT32_MAX : std::abs(cWidth);
    p->color = color;
    return static_cast<HPEN>(InsertObject(p));
}

// Cosmetic pens are one unit wide and solid-coloured, with PS_ALTERNATE or a user style in
// pixels; geometric pens take end caps, joins and a user style in logical units.
WINBASEAPI HPEN ExtCreatePen(DWORD iPenStyle, DWORD cWidth, const LOGBRUSH* plbrush, DWORD cStyle, const DWORD* pstyle)
{
    const DWORD style = iPenStyle & PS_STYLE_MASK, type = iPenStyle & PS_TYPE_MASK;
    const DWORD known = PS_STYLE_MASK | PS_ENDCAP_MASK | PS_JOIN_MASK | PS_TYPE_MASK;
    const bool cosmetic = type == PS_COSMETIC;
    // The null check on plbrush must come first: the steps below chain on `ok`, so none of them
    // reads through a null plbrush.
    bool ok = plbrush && (iPenStyle & ~known) == 0 && (cosmetic || type == PS_GEOMETRIC) && style <= PS_ALTERNATE;
    // A user style needs 1 to 16 lengths; with another style, a count or an array is an error
    // rather than ignored.
    ok = ok && (style == PS_USERSTYLE ? cStyle >= 1 && cStyle <= 16 && pstyle : cStyle == 0 && !pstyle);
    ok = ok && (!cosmetic || (cWidth == 1 && plbrush->lbStyle == BS_SOLID));
    // The width is stored as an int, hence the upper limit.
    ok = ok && (cosmetic || style != PS_ALTERNATE) && cWidth <= INT32_MAX;
    // Geometric pens take any brush: solid, null, hatched or a pattern.
    ok = ok && (plbrush->lbStyle == BS_SOLID || plbrush->lbStyle == BS_NULL ||
                (!cosmetic && (plbrush->lbStyle == BS_HATCHED || plbrush->lbStyle == BS_PATTERN ||
                               plbrush->lbStyle == BS_DIBPATTERNPT)));
    if (ok && style == PS_USERSTYLE) {
        // Each length may be zero but not all of them: {0, 5} passes and {0, 0} is refused.
        // Sixteen lengths of at most 0xFFFF add up to 1048560, so the total of an accepted array
        // can't wrap.
        DWORD total = 0;
        for (DWORD i = 0; i < cStyle; ++i) {
            ok = ok && pstyle[i] <= 0xFFFF;
            total += pstyle[i];
        }
        ok = ok && total > 0;
    }
    if (!ok) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::shared_ptr<BrushObj> brush;
    // Solid and null brushes need no brush object: the pen's colour and style say it all. The
    // others are built through CreateBrushIndirect, which also checks the hatch, bitmap or DIB.
    if (ok && plbrush->lbStyle != BS_SOLID && plbrush->lbStyle != BS_NULL) {
        HBRUSH hb = CreateBrushIndirect(plbrush);
        if (!hb) {
            return nullptr;  // CreateBrushIndirect said why
        }
        ZGDI_LOCK;
        // The lookup has to come before DeleteObject: the shared pointer it returns keeps the
        // brush alive once the temporary handle is gone.
        brush = Lookup<BrushObj>(hb, OBJ_BRUSH);
        DeleteObject(hb);  // the pen keeps the brush itself
    }
    auto p = std::make_shared<PenObj>();
    p->extended = true;
    p->brush = std::move(brush);
    // A null brush turns the pen into a PS_NULL one but keeps its type, cap and join bits:
    // PS_GEOMETRIC | PS_DASH is stored as PS_GEOMETRIC | PS_NULL.
    p->style = plbrush->lbStyle == BS_NULL ? (iPenStyle & ~PS_STYLE_MASK) | PS_NULL : iPenStyle;
    p->width = static_cast<int>(cWidth);
    p->color = plbrush->lbColor;
    // `style` is the one asked for, so the lengths are copied even when a null brush has made the
    // pen PS_NULL.
    if (style == PS_USERSTYLE) {
        p->userStyle.assign(pstyle, pstyle + cStyle);
    }
    return static_cast<HPEN>(InsertObject(p));
}

WINBASEAPI HPEN CreatePenIndirect(const LOGPEN* plpen)
{
    if (!plpen) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // Only the x of lopnWidth counts; y is ignored.
    return CreatePen(static_cast<int>(plpen->lopnStyle), plpen->lopnWidth.x, plpen->lopnColor);
}

WINBASEAPI HBRUSH CreateSolidBrush(COLORREF color)
{
    auto b = std::make_shared<BrushObj>();
    b->color = color;
    return static_cast<HBRUSH>(InsertObject(b));
}

WINBASEAPI HBRUSH CreateHatchBrush(int iHatch, COLORREF color)
{
    // CreateBrushIndirect passes lbHatch here unchecked, so this range test serves both ways of
    // making a hatched brush.
    if (iHatch < HS_HORIZONTAL || iHatch > HS_DIAGCROSS) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto b = std::make_shared<BrushObj>();
    b->style = BS_HATCHED;
    b->color = color;
    b->hatch = static_cast<ULONG_PTR>(iHatch);
    return static_cast<HBRUSH>(InsertObject(b));
}

WINBASEAPI HBRUSH CreatePatternBrush(HBITMAP hbm)
{
    ZGDI_LOCK;
    auto bm = Lookup<BitmapObj>(hbm, OBJ_BITMAP);
    if (!bm) {
        return nullptr;
    }
    auto b = std::make_shared<BrushObj>();
    b->style = BS_PATTERN;
    // The brush gets a clone of the bitmap's surface, so drawing into the bitmap later doesn't
    // change the brush. The lock is held from the lookup until the clone is made.
    b->pattern = bm->surf->Clone();
    b->patternHandle = hbm;
    if (!b->pattern) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    return static_cast<HBRUSH>(InsertObject(b));
}

WINBASEAPI HBRUSH CreateDIBPatternBrushPt(const void* lpPackedDIB, UINT iUsage)
{
    ZGDI_LOCK;
    DibInfo info;
    // A packed DIB comes without a length, so SIZE_MAX is passed as the size. The caller must
    // supply a complete header, colour table and pixel data.
    if (!lpPackedDIB || !ParseDibHeader(lpPackedDIB, SIZE_MAX, iUsage, nullptr, info)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // In a packed DIB the pixels follow straight after the header part, which info.headerSize
    // measures. The brush keeps a clone of this surface; a failure of either step ends in
    // ERROR_NOT_ENOUGH_MEMORY below.
    auto view = DibSurface(info, static_cast<const uint8_t*>(lpPackedDIB) + info.headerSize);
    auto b = std::make_shared<BrushObj>();
    b->style = BS_DIBPATTERNPT;
    b->pattern = view ? view->Clone() : nullptr;
    b->patternHandle = const_cast<void*>(lpPackedDIB);
    if (!b->pattern) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    b->pattern->mono = false;  // a DIB keeps its own colours
    return static_cast<HBRUSH>(InsertObject(b));
}

WINBASEAPI HBRUSH CreateBrushIndirect(const LOGBRUSH* plbrush)
{
    if (!plbrush) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // The meaning of lbHatch depends on lbStyle: a hatch index, a bitmap handle or a pointer to a
    // packed DIB.
    switch (plbrush->lbStyle) {
    case BS_SOLID:
        return CreateSolidBrush(plbrush->lbColor);
    case BS_NULL: {
        auto b = std::make_shared<BrushObj>();
        b->style = BS_NULL;
        return static_cast<HBRUSH>(InsertObject(b));
    }
    case BS_HATCHED:
        return CreateHatchBrush(static_cast<int>(plbrush->lbHatch), plbrush->lbColor);
    case BS_PATTERN:
        return CreatePatternBrush(reinterpret_cast<HBITMAP>(plbrush->lbHatch));
    case BS_DIBPATTERNPT:
        // For a DIB pattern the low word of lbColor holds the colour usage, not a colour.
        return CreateDIBPatternBrushPt(reinterpret_cast<const void*>(plbrush->lbHatch), plbrush->lbColor & 0xFFFF);
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
}

// ---------------------------------------------------------------- palettes

WINBASEAPI HPALETTE CreatePalette(const LOGPALETTE* plpal)
{
    // The entries follow the LOGPALETTE header in memory, so the caller must supply as many as
    // palNumEntries says. An empty palette is refused.
    if (!plpal || plpal->palVersion != 0x300 || plpal->palNumEntries == 0 || plpal->palNumEntries > 1024) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto p = std::make_shared<PaletteObj>();
    p->entries.assign(plpal->palPalEntry, plpal->palPalEntry + plpal->palNumEntries);
    return static_cast<HPALETTE>(InsertObject(p));
}

WINBASEAPI HPALETTE CreateHalftonePalette(HDC)
{
    auto p = std::make_shared<PaletteObj>();
    for (COLORREF c : DefaultColors(8)) {
        // A COLORREF holds red in its lowest byte: 0xC08040 gives red 0x40, green 0x80 and blue
        // 0xC0.
        p->entries.push_back(PALETTEENTRY{BYTE(c & 0xFF), BYTE((c >> 8) & 0xFF), BYTE((c >> 16) & 0xFF), 0});
    }
    return static_cast<HPALETTE>(InsertObject(p));
}

WINBASEAPI HPALETTE SelectPalette(HDC hdc, HPALETTE hPal, BOOL)
{
    ZGDI_LOCK;
    auto dc = LookupDc(hdc);
    auto pal = dc ? Lookup<PaletteObj>(hPal, OBJ_PAL) : nullptr;
    // Either lookup failing leaves the DC's palette as it was.
    if (!dc || !pal) {
        return nullptr;
    }
    HGDIOBJ old = dc->s.hPalette;
    // The DC keeps both the object, for its entries, and the handle, which the next SelectPalette
    // returns and RealizePalette compares with the stock one.
    dc->s.palette = pal;
    dc->s.hPalette = hPal;
    return static_cast<HPALETTE>(old);
}

WINBASEAPI UINT RealizePalette(HDC hdc)
{
    return WithDc(hdc, static_cast<UINT>(GDI_ERROR), [](DcObj& dc) {
        // The display has no hardware palette: a logical palette maps straight to its colours.
        if (!dc.s.palette || dc.s.hPalette == StockObject(DEFAULT_PALETTE)) {
            return 0u;
        }
        // Counts every entry as realized, on each call, even if nothing has changed since the last
        // one.
        return static_cast<UINT>(dc.s.palette->entries.size());
    });
}

WINBASEAPI UINT GetPaletteEntries(HPALETTE hpal, UINT iStart, UINT cEntries, LPPALETTEENTRY pPalEntries)
{
    ZGDI_LOCK;
    auto pal = Lookup<PaletteObj>(hpal, OBJ_PAL);
    if (!pal) {
        return 0;
    }
    UINT n = static_cast<UINT>(pal->entries.size());
    // A null buffer asks for the number of entries; iStart and cEntries are then ignored.
    if (!pPalEntries) {
        return n;
    }
    if (iStart >= n) {
        return 0;
    }
    // iStart is below n here, so the subtraction can't wrap. With 256 entries, asking for 10 from
    // 250 copies 6.
    UINT count = std::min(cEntries, n - iStart);
    std::copy_n(pal->entries.begin() + iStart, count, pPalEntries);
    return count;
}

WINBASEAPI UINT GetSystemPaletteEntries(HDC hdc, UINT iStart, UINT cEntries, LPPALETTEENTRY pPalEntries)
{
    ZGDI_LOCK;
    // The DC only has to exist; its selected palette plays no part in the answer.
    if (!LookupDc(hdc)) {
        return 0;
    }
    // The system palette is fixed: the 256 colours of the default 8-bit palette.
    const std::vector<COLORREF>& colors = DefaultColors(8);
    const UINT n = static_cast<UINT>(colors.size());
    if (!pPalEntries) {
        return n;
    }
    if (iStart >= n) {
        return 0;
    }
    const UINT count = std::min(cEntries, n - iStart);
    for (UINT i = 0; i < count; ++i) {
        const COLORREF c = colors[iStart + i];
        pPalEntries[i] = PALETTEENTRY{BYTE(c & 0xFF), BYTE((c >> 8) & 0xFF), BYTE((c >> 16) & 0xFF), 0};
    }
    return count;
}

WINBASEAPI UINT SetPaletteEntries(HPALETTE hpal, UINT iStart, UINT cEntries, const PALETTEENTRY* pPalEntries)
{
    ZGDI_LOCK;
    auto pal = Lookup<PaletteObj>(hpal, OBJ_PAL);
    // Stock palettes can't be changed.
    if (!pal || !pPalEntries || pal->stock) {
        return 0;
    }
    UINT n = static_cast<UINT>(pal->entries.size());
    if (iStart >= n) {
        return 0;
    }
    UINT count = std::min(cEntries, n - iStart);
    // The entries change in place, so a DC that has this palette selected sees the new colours
    // too.
    std::copy_n(pPalEntries, count, pal->entries.begin() + iStart);
    return count;
}

WINBASEAPI UINT GetNearestPaletteIndex(HPALETTE h, COLORREF color)
{
    ZGDI_LOCK;
    auto pal = Lookup<PaletteObj>(h, OBJ_PAL);
    if (!pal) {
        return CLR_INVALID;
    }
    // A temporary 8-bit surface with the palette as its colour table lets Surface::FromColor do
    // the matching; the pixel value it returns is the palette index.
    Surface s;
    s.bpp = 8;
    for (const PALETTEENTRY& e : pal->entries) {
        s.colors.push_back(static_cast<COLORREF>(e.peRed | (e.peGreen << 8) | (e.peBlue << 16)));
    }
    // The top byte of a COLORREF can carry flags and isn't part of the colour, so it is masked
    // off.
    return s.FromColor(color & 0xFFFFFF);
}

WINBASEAPI COLORREF GetNearestColor(HDC hdc, COLORREF color)
{
    return WithDc(hdc, CLR_INVALID, [color](DcObj& dc) {
        COLORREF c = ResolveColor(dc.s, color);
        // Converting to a pixel value and back gives the colour the surface would really hold.
        // Without a surface, the resolved colour is returned as it is.
        const Surface* s = dc.Surf();
        return s ? s->ToColor(s->FromColor(c)) : c;
    });
}
