// Device-dependent bitmaps, DIB sections, DIB transfers and bitmap resources.
#include <algorithm>
#include <cstring>

#include "gdi/gdi_internal.h"

namespace zplat::gdi {
namespace {

// Entry order counts: {black, white} passes and {white, black} does not. The top byte of each
// COLORREF is masked off before comparing.
bool IsBlackWhite(const std::vector<COLORREF>& c)
{
    return c.size() == 2 && (c[0] & 0xFFFFFF) == 0 && (c[1] & 0xFFFFFF) == 0xFFFFFF;
}

// Rows are aligned to 2 bytes. Zero sizes are for the caller to deal with: CreateBitmap and
// CreateCompatibleBitmap ask for 1x1 instead, and CreateDIBitmap refuses them.
HBITMAP NewBitmap(int w, int h, int bpp, bool mono)
{
    auto bm = std::make_shared<BitmapObj>();
    bm->surf = std::make_shared<Surface>();
    if (!bm->surf->Allocate(w, h, bpp, 2)) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    bm->surf->mono = mono;
    return static_cast<HBITMAP>(InsertObject(bm));
}

// The format of bitmaps compatible with a DC: the selected bitmap's for memory DCs.
void CompatibleFormat(const DcObj& dc, int& bpp, bool& mono, std::vector<COLORREF>& colors)
{
    // Both branches assign all three outputs, which matters because CreateCompatibleBitmap passes
    // bpp and mono uninitialised.
    if (dc.kind == DcKind::Memory && dc.s.bitmap) {
        bpp = dc.s.bitmap->surf->bpp;
        mono = dc.s.bitmap->surf->mono;
        colors = dc.s.bitmap->surf->colors;
    } else {
        bpp = dc.bitsPixel;
        mono = false;
        colors.clear();
    }
}

// Copies all of `src` onto `dst` at row `dstTop`, converting colours.
void CopyRows(Surface& dst, const Surface& src, int dstTop)
{
    BltArgs a;
    a.dst = &dst;
    a.src = &src;
    // Both rectangles get the same size, so rows are copied one to one; a wider source loses its
    // right-hand columns. SetDIBits may pass a negative dstTop or one that runs past the bottom,
    // and trimming those rows is left to StretchBlt.
    int w = std::min(dst.width, src.width);
    a.dstRect = RECT{0, dstTop, w, dstTop + src.height};
    a.srcRect = RECT{0, 0, w, src.height};
    a.rop3 = 0xCC;
    a.stretchMode = COLORONCOLOR;
    StretchBlt(a);
}

// Rows [first, first + count) of a DIB of `height` rows as rows of a top-down bitmap.
int DibRowToTop(bool topDown, int height, int scan) { return topDown ? scan : height - 1 - scan; }

}  // namespace

BITMAPINFO TopDownInfo32(int width, int height)
{
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = width;
    bi.bmiHeader.biHeight = -height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    return bi;
}

// A null DC is enough because DIB_RGB_COLORS needs no palette. The pointer stored in *bits
// addresses the surface's own storage, so it is good only while the bitmap lives.
HBITMAP CreateDib32(int width, int height, uint32_t** bits)
{
    BITMAPINFO bi = TopDownInfo32(width, height);
    void* p = nullptr;
    HBITMAP bm = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &p, nullptr, 0);
    *bits = static_cast<uint32_t*>(p);
    return bm && p ? bm : nullptr;
}

}  // namespace zplat::gdi

using namespace zplat::gdi;

WINBASEAPI HBITMAP CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitCount, const void* lpBits)
{
    ZGDI_LOCK;
    if (nWidth < 0 || nHeight < 0 || nPlanes != 1 ||
        (nBitCount != 1 && nBitCount != 4 && nBitCount != 8 && nBitCount != 16 && nBitCount != 24 && nBitCount != 32)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (nWidth == 0 || nHeight == 0) {
        return NewBitmap(1, 1, 1, true);
    }
    HBITMAP h = NewBitmap(nWidth, nHeight, static_cast<int>(nBitCount), nBitCount == 1);
    // SetBitmapBits takes ZGDI_LOCK again, so the lock has to be re-entrant. The initial bits are
    // read as rows padded to 2 bytes: at 8 bpp a width of 9 takes 10 bytes per row, and 4 rows
    // make 40.
    if (h && lpBits) {
        SetBitmapBits(h, static_cast<DWORD>(RowBytes(nWidth, static_cast<int>(nBitCount), 2) * size_t(nHeight)),
                      lpBits);
    }
    return h;
}

// bmWidthBytes is not consulted. CreateBitmap derives the row size from width and depth, so rows
// at bmBits must be padded to 2 bytes.
WINBASEAPI HBITMAP CreateBitmapIndirect(const BITMAP* pbm)
{
    if (!pbm) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return CreateBitmap(pbm->bmWidth, pbm->bmHeight, pbm->bmPlanes, pbm->bmBitsPixel, pbm->bmBits);
}

WINBASEAPI HBITMAP CreateCompatibleBitmap(HDC hdc, int cx, int cy)
{
    ZGDI_LOCK;
    auto dc = LookupDc(hdc);
    if (!dc) {
        return nullptr;
    }
    if (cx < 0 || cy < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (cx == 0 || cy == 0) {
        return NewBitmap(1, 1, 1, true);
    }
    int bpp;
    bool mono;
    std::vector<COLORREF> colors;
    CompatibleFormat(*dc, bpp, mono, colors);
    HBITMAP h = NewBitmap(cx, cy, bpp, mono);
    // NewBitmap takes no colour table, so the one from the bitmap selected in a memory DC is
    // copied over afterwards to keep pixel indices meaning the same colours.
    if (h && !colors.empty()) {
        Lookup<BitmapObj>(h, OBJ_BITMAP)->surf->colors = colors;
    }
    return h;
}

WINBASEAPI HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* pbmi, UINT usage, void** ppvBits, HANDLE hSection, DWORD)
{
    ZGDI_LOCK;
    // Cleared before any check, so the caller sees a null pointer on each failure path below.
    if (ppvBits) {
        *ppvBits = nullptr;
    }
    std::shared_ptr<DcObj> dc;
    if (hdc) {
        dc = LookupDc(hdc);
        if (!dc) {
            return nullptr;
        }
    }
    DibInfo info;
    // File mappings are refused, as the pixels live in storage the surface allocates. SIZE_MAX is
    // passed because the API carries no header length, so the caller must supply a complete header
    // and colour table.
    if (!pbmi || hSection || (usage == DIB_PAL_COLORS && !dc) ||
        !ParseDibHeader(pbmi, SIZE_MAX, usage, dc ? dc->s.palette.get() : nullptr, info)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto bm = std::make_shared<BitmapObj>();
    bm->surf = std::make_shared<Surface>();
    Surface& s = *bm->surf;
    if (!s.Allocate(info.width, info.height, info.bpp, 4)) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    // A bottom-up DIB keeps its bottom row first in memory. Starting scan0 at the last stored row
    // and stepping backwards makes row 0 the top row. With height 3 and stride 8, scan0 is storage
    // + 16 and delta is -8, which puts row 2 at storage + 0.
    if (!info.topDown) {
        s.scan0 = s.storage.get() + info.stride * static_cast<size_t>(info.height - 1);
        s.delta = -static_cast<ptrdiff_t>(info.stride);
    }
    s.colors = info.colors;
    std::memcpy(s.masks, info.masks, sizeof s.masks);
    // One bit per pixel is not enough to count as monochrome; the table must also be black, then
    // white.
    s.mono = info.bpp == 1 && IsBlackWhite(info.colors);
    bm->dib = true;
    if (info.core) {
        bm->bih.biSize = sizeof(BITMAPINFOHEADER);
        bm->bih.biWidth = info.width;
        bm->bih.biHeight = info.height;
        bm->bih.biPlanes = 1;
        bm->bih.biBitCount = static_cast<WORD>(info.bpp);
    } else {
        bm->bih = pbmi->bmiHeader;
        // Longer headers share these leading fields. Only the BITMAPINFOHEADER part is kept, so
        // biSize is cut to match.
        bm->bih.biSize = sizeof(BITMAPINFOHEADER);
    }
    if (info.compression == BI_BITFIELDS) {
        std::memcpy(bm->bitfields, info.masks, sizeof bm->bitfields);
    }
    // The caller gets the lowest address of the pixels, not scan0, so for a bottom-up section it
    // points at the bottom row.
    if (ppvBits) {
        *ppvBits = s.storage.get();
    }
    return static_cast<HBITMAP>(InsertObject(bm));
}

// pbmih supplies only the size, while the format comes from the DC, or is 32 bpp without one. The
// layout of the initial pixels is described separately by pbmi.
WINBASEAPI HBITMAP CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER* pbmih, DWORD flInit, const void* pjBits,
                                  const BITMAPINFO* pbmi, UINT iUsage)
{
    ZGDI_LOCK;
    if (!pbmih || pbmih->biSize < sizeof(BITMAPCOREHEADER)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    int bpp = 32;
    bool mono = false;
    std::vector<COLORREF> colors;
    if (hdc) {
        auto dc = LookupDc(hdc);
        if (!dc) {
            return nullptr;
        }
        CompatibleFormat(*dc, bpp, mono, colors);
    }
    int w, ht;
    if (pbmih->biSize == sizeof(BITMAPCOREHEADER)) {
        const auto* core = reinterpret_cast<const BITMAPCOREHEADER*>(pbmih);
        w = core->bcWidth;
        ht = core->bcHeight;
    } else {
        w = pbmih->biWidth;
        ht = pbmih->biHeight < 0 ? -pbmih->biHeight : pbmih->biHeight;
    }
    if (w <= 0 || ht <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    HBITMAP h = NewBitmap(w, ht, bpp, mono);
    if (!h) {
        return nullptr;
    }
    if (!colors.empty()) {
        Lookup<BitmapObj>(h, OBJ_BITMAP)->surf->colors = colors;
    }
    if ((flInit & CBM_INIT) && pjBits && pbmi) {
        SetDIBits(hdc, h, 0, static_cast<UINT>(ht), pjBits, pbmi, iUsage);
    }
    return h;
}

// lpBits points at scan line `start`, not at the beginning of the image, although the header
// describes the full DIB. The result counts the lines taken, including those that fall outside the
// bitmap.
WINBASEAPI int SetDIBits(HDC hdc, HBITMAP hbm, UINT start, UINT cLines, const void* lpBits, const BITMAPINFO* lpbmi,
                         UINT ColorUse)
{
    ZGDI_LOCK;
    auto bm = Lookup<BitmapObj>(hbm, OBJ_BITMAP);
    if (!bm) {
        return 0;
    }
    std::shared_ptr<DcObj> dc = hdc ? LookupDc(hdc) : nullptr;
    DibInfo info;
    if (!lpBits || !lpbmi || !ParseDibHeader(lpbmi, SIZE_MAX, ColorUse, dc ? dc->s.palette.get() : nullptr, info)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (start >= static_cast<UINT>(info.height)) {
        return 0;
    }
    UINT lines = std::min<UINT>(cLines, static_cast<UINT>(info.height) - start);
    if (lines == 0) {
        return 0;
    }
    // The rows given, as a DIB of their own.
    DibInfo part = info;
    part.height = static_cast<int>(lines);
    auto src = DibSurface(part, lpBits);
    // In a bottom-up DIB the highest scan line is the topmost row. With height 10, start 2 and 3
    // lines, scans 2 to 4 are rows 5 to 7, so topRow is 10 - 1 - 4 = 5.
    int topRow =
        info.topDown ? static_cast<int>(start) : DibRowToTop(false, info.height, static_cast<int>(start + lines - 1));
    // A bitmap taller or shorter than the DIB takes the DIB's rows from its own top.
    int dstTop = topRow - (info.height - bm->surf->height) * (info.topDown ? 0 : 1);
    // Top-down DIBs line up with the bitmap's top edge, bottom-up ones with its bottom edge.
    // Continuing the numbers above with a bitmap of 4 rows, dstTop is 5 - 6 = -1: scan 4 falls off
    // the top and scans 3 and 2 land in rows 0 and 1.
    CopyRows(*bm->surf, *src, dstTop);
    return static_cast<int>(lines);
}

// With biBitCount 0 this only fills in the header; with a null lpvBits it gives the image size and
// colour table for the requested depth; otherwise it also converts and copies rows. The DC must be
// valid, but its palette is not used.
WINBASEAPI int GetDIBits(HDC hdc, HBITMAP hbm, UINT start, UINT cLines, LPVOID lpvBits, LPBITMAPINFO lpbmi, UINT usage)
{
    ZGDI_LOCK;
    auto dc = LookupDc(hdc);
    auto bm = dc ? Lookup<BitmapObj>(hbm, OBJ_BITMAP) : nullptr;
    if (!bm) {
        return 0;
    }
    if (!lpbmi || lpbmi->bmiHeader.biSize < sizeof(BITMAPINFOHEADER) || usage > DIB_PAL_COLORS) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const Surface& s = *bm->surf;
    BITMAPINFOHEADER& h = lpbmi->bmiHeader;
    if (h.biBitCount == 0) {
        // Describe the bitmap.
        h.biWidth = s.width;
        h.biHeight = s.height;
        h.biPlanes = 1;
        h.biBitCount = static_cast<WORD>(s.bpp);
        h.biCompression = s.bpp == 16 ? BI_BITFIELDS : BI_RGB;
        h.biSizeImage = static_cast<DWORD>(RowBytes(s.width, s.bpp, 4) * static_cast<size_t>(s.height));
        h.biClrUsed = 0;
        h.biClrImportant = 0;
        // The masks go straight after the header, so a caller asking about a 16 bpp bitmap must
        // leave room for 12 more bytes.
        if (s.bpp == 16) {
            std::memcpy(lpbmi->bmiColors, s.masks, 12);
        }
        return 1;
    }
    int bpp = h.biBitCount;
    if ((bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) ||
        (h.biCompression != BI_RGB && h.biCompression != BI_BITFIELDS)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    Surface out;
    out.width = s.width;
    out.height = s.height;
    out.bpp = bpp;
    if (bpp <= 8) {
        // The bitmap's own table fits only when the depths agree; otherwise pixels are converted
        // to the default table for the requested depth.
        out.colors = (s.bpp == bpp && !s.colors.empty()) ? s.colors : DefaultColors(bpp);
        // The table is brought to its full size of 2^bpp, so at 8 bpp the loop below writes 256
        // entries and the caller's BITMAPINFO must hold them all.
        out.colors.resize(size_t(1) << bpp, 0);
        out.mono = bpp == 1 && s.mono;
        if (usage == DIB_RGB_COLORS) {
            for (size_t i = 0; i < out.colors.size(); ++i) {
                COLORREF c = out.colors[i];
                // COLORREF keeps red in its low byte and RGBQUAD starts with blue, so 0x000000FF
                // becomes {0, 0, 255, 0}.
                lpbmi->bmiColors[i] = RGBQUAD{BYTE((c >> 16) & 0xFF), BYTE((c >> 8) & 0xFF), BYTE(c & 0xFF), 0};
            }
        }
    } else if (h.biCompression == BI_BITFIELDS) {
        std::memcpy(out.masks, lpbmi->bmiColors, 12);
        if (!out.masks[0] || !out.masks[1] || !out.masks[2]) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
    } else {
        SetDefaultMasks(bpp, out.masks);
    }
    size_t stride = RowBytes(s.width, bpp, 4);
    h.biSizeImage = static_cast<DWORD>(stride * static_cast<size_t>(s.height));
    if (!lpvBits) {
        return 1;
    }
    const bool topDown = h.biHeight < 0;
    if (start >= static_cast<UINT>(s.height)) {
        return 0;
    }
    UINT lines = std::min<UINT>(cLines, static_cast<UINT>(s.height) - start);
    // The caller's buffer holds `lines` rows starting at scan line `start`.
    out.height = static_cast<int>(lines);
    uint8_t* base = static_cast<uint8_t*>(lpvBits);
    if (topDown) {
        out.scan0 = base;
        out.delta = static_cast<ptrdiff_t>(stride);
    } else {
        out.scan0 = base + stride * (lines - 1);
        out.delta = -static_cast<ptrdiff_t>(stride);
    }
    int topRow = topDown ? static_cast<int>(start) : s.height - static_cast<int>(start + lines);
    BltArgs a;
    a.dst = &out;
    a.src = &s;
    a.dstRect = RECT{0, 0, s.width, static_cast<LONG>(lines)};
    a.srcRect = RECT{0, topRow, s.width, topRow + static_cast<LONG>(lines)};
    a.rop3 = 0xCC;
    a.stretchMode = COLORONCOLOR;
    StretchBlt(a);
    return static_cast<int>(lines);
}

WINBASEAPI LONG GetBitmapBits(HBITMAP hbit, LONG cb, LPVOID lpvBits)
{
    ZGDI_LOCK;
    auto bm = Lookup<BitmapObj>(hbit, OBJ_BITMAP);
    if (!bm) {
        return 0;
    }
    const Surface& s = *bm->surf;
    size_t row = RowBytes(s.width, s.bpp, 2);
    size_t total = row * static_cast<size_t>(s.height);
    if (!lpvBits) {
        return static_cast<LONG>(total);
    }
    size_t n = std::min(total, static_cast<size_t>(std::max<LONG>(cb, 0)));
    size_t used = RowBytes(s.width, s.bpp, 1);
    uint8_t* out = static_cast<uint8_t*>(lpvBits);
    for (size_t off = 0; off < n; off += row) {
        int y = static_cast<int>(off / row);
        size_t chunk = std::min(row, n - off);
        // Zeroes the padding that the copy below leaves out, so the caller does not get stale
        // bytes between rows. Clearing just `chunk` bytes keeps a short last row inside the n
        // bytes allowed.
        std::memset(out + off, 0, chunk);
        std::memcpy(out + off, s.Row(y), std::min(chunk, used));
    }
    return static_cast<LONG>(n);
}

WINBASEAPI LONG SetBitmapBits(HBITMAP hbm, DWORD cb, const void* pvBits)
{
    ZGDI_LOCK;
    auto bm = Lookup<BitmapObj>(hbm, OBJ_BITMAP);
    if (!bm || !pvBits) {
        if (bm) {
            SetLastError(ERROR_INVALID_PARAMETER);
        }
        return 0;
    }
    Surface& s = *bm->surf;
    size_t row = RowBytes(s.width, s.bpp, 2);
    size_t n = std::min(row * static_cast<size_t>(s.height), static_cast<size_t>(cb));
    size_t used = RowBytes(s.width, s.bpp, 1);
    const uint8_t* in = static_cast<const uint8_t*>(pvBits);
    for (size_t off = 0; off < n; off += row) {
        int y = static_cast<int>(off / row);
        // `used` keeps the input's padding out of the surface, and a short last row changes only
        // the bytes supplied.
        std::memcpy(s.Row(y), in + off, std::min(std::min(row, n - off), used));
    }
    return static_cast<LONG>(n);
}

WINBASEAPI UINT GetDIBColorTable(HDC hdc, UINT iStart, UINT cEntries, RGBQUAD* prgbq)
{
    return WithDc(hdc, 0u, [&](DcObj& dc) -> UINT {
        const BitmapObj* bm = dc.s.bitmap.get();
        if (!bm || !bm->dib || bm->surf->bpp > 8 || !prgbq) {
            return 0;
        }
        const auto& c = bm->surf->colors;
        UINT n = 0;
        // Stops at the end of the table or of the request: with 16 entries, iStart 10 and cEntries
        // 20 give 6.
        for (UINT i = iStart; i < c.size() && n < cEntries; ++i, ++n) {
            prgbq[n] = RGBQUAD{BYTE((c[i] >> 16) & 0xFF), BYTE((c[i] >> 8) & 0xFF), BYTE(c[i] & 0xFF), 0};
        }
        return n;
    });
}

WINBASEAPI UINT SetDIBColorTable(HDC hdc, UINT iStart, UINT cEntries, const RGBQUAD* prgbq)
{
    return WithDc(hdc, 0u, [&](DcObj& dc) -> UINT {
        BitmapObj* bm = dc.s.bitmap.get();
        if (!bm || !bm->dib || bm->surf->bpp > 8 || !prgbq) {
            return 0;
        }
        auto& c = bm->surf->colors;
        UINT n = 0;
        for (UINT i = iStart; i < c.size() && n < cEntries; ++i, ++n) {
            c[i] = static_cast<COLORREF>(prgbq[n].rgbRed | (prgbq[n].rgbGreen << 8) | (prgbq[n].rgbBlue << 16));
        }
        // mono was derived from the table when the section was made, so a changed table means
        // working it out again.
        bm->surf->mono = bm->surf->bpp == 1 && IsBlackWhite(c);
        return n;
    });
}

WINBASEAPI HBITMAP LoadBitmapW(HINSTANCE hInstance, LPCWSTR lpBitmapName)
{
    HRSRC r = FindResourceW(hInstance, lpBitmapName, RT_BITMAP);
    if (!r) {
        return nullptr;
    }
    const void* data = LockResource(LoadResource(hInstance, r));
    DWORD size = SizeofResource(hInstance, r);
    ZGDI_LOCK;
    DibInfo info;
    // A bitmap resource has no file header, so the data starts at the info header. The parser is
    // given the real size, and the pixels must then fit in what remains after the header.
    if (!data || !ParseDibHeader(data, size, DIB_RGB_COLORS, nullptr, info) ||
        size - info.headerSize < info.imageSize) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    const bool mono = info.bpp == 1;
    // Anything other than 1 bpp is expanded to 32 bpp, so the loaded bitmap does not depend on the
    // resource's colour table.
    HBITMAP h = NewBitmap(info.width, info.height, mono ? 1 : 32, mono);
    if (!h) {
        return nullptr;
    }
    auto src = DibSurface(info, static_cast<const uint8_t*>(data) + info.headerSize);
    auto bm = Lookup<BitmapObj>(h, OBJ_BITMAP);
    CopyRows(*bm->surf, *src, 0);
    if (IS_INTRESOURCE(lpBitmapName)) {
        bm->resourceId = static_cast<UINT>(reinterpret_cast<ULONG_PTR>(lpBitmapName));
    }
    return h;
}
