// Image lists: equally sized images kept as 32-bit pixels with a transparency mask, drawn through
// the platform's GDI (the mask with SRCAND, then the image with SRCPAINT).
#include <algorithm>
#include <memory>
#include <utility>

#include "comctl/comctl_internal.h"
#include "user/icons.h"

struct _IMAGELIST {
    int cx = 0;
    int cy = 0;
    UINT flags = 0;
    COLORREF bk = CLR_NONE;
    // Per image: cx * cy pixels 0x00RRGGBB (top-down) and the mask, 1 for transparent pixels.
    std::vector<std::vector<uint32_t>> pixels;
    std::vector<std::vector<uint8_t>> transparent;
};

namespace zplat::comctl {
namespace {

constexpr int kMaxSide = 4096;
constexpr size_t kMaxImages = 65536;

std::vector<std::unique_ptr<_IMAGELIST>>& Lists()
{
    static auto* v = new std::vector<std::unique_ptr<_IMAGELIST>>;
    return *v;
}

// The entry of a live image list; Lists().end() when the handle names none.
auto FindList(HIMAGELIST h)
{
    auto& v = Lists();
    return std::find_if(v.begin(), v.end(), [h](const auto& l) { return l.get() == h; });
}

_IMAGELIST* Get(HIMAGELIST h)
{
    auto it = FindList(h);
    if (it == Lists().end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return it->get();
}

// Runs f on the image list under the user lock; `fail` (and ERROR_INVALID_HANDLE) when the handle
// names none.
template <typename T, typename F>
T WithList(HIMAGELIST himl, T fail, F&& f)
{
    ZUSER_LOCK;
    _IMAGELIST* l = Get(himl);
    return l ? f(*l) : fail;
}

bool HasMask(const _IMAGELIST& l) { return (l.flags & ILC_MASK) != 0; }

// The pixels of a bitmap (0x00RRGGBB, top-down).
struct Pixels {
    int width = 0, height = 0;
    std::vector<uint32_t> px;
};

// Reads a bitmap's pixels; false when it is no bitmap.
bool ReadBitmap(HBITMAP bm, Pixels& out)
{
    BITMAP info{};
    if (!bm || GetObjectW(bm, sizeof info, &info) != sizeof info || info.bmWidth <= 0 || info.bmHeight <= 0 ||
        info.bmWidth > 65536 || info.bmHeight > kMaxSide) {
        return false;
    }
    out.width = info.bmWidth;
    out.height = info.bmHeight;
    BITMAPINFO bi = gdi::TopDownInfo32(out.width, out.height);
    out.px.assign(static_cast<size_t>(out.width) * static_cast<size_t>(out.height), 0);
    HDC dc = CreateCompatibleDC(nullptr);
    const int lines = GetDIBits(dc, bm, 0, static_cast<UINT>(out.height), out.px.data(), &bi, DIB_RGB_COLORS);
    DeleteDC(dc);
    if (lines != out.height) {
        return false;
    }
    for (uint32_t& p : out.px) {
        p &= 0x00FFFFFF;  // BGRA in memory is 0x00RRGGBB as a number
    }
    return true;
}

uint32_t FromColorRef(COLORREF c)
{
    return (static_cast<uint32_t>(GetRValue(c)) << 16) | (static_cast<uint32_t>(GetGValue(c)) << 8) | GetBValue(c);
}

// Adds the images of a bitmap; `maskOf` tells for each pixel whether it is transparent.
template <typename MaskOf>
int AddImages(_IMAGELIST& l, const Pixels& bitmap, MaskOf maskOf)
{
    const std::vector<uint32_t>& px = bitmap.px;
    const int width = bitmap.width, height = bitmap.height;
    const int count = width / l.cx;
    if (count <= 0 || l.pixels.size() + static_cast<size_t>(count) > kMaxImages) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    const int first = static_cast<int>(l.pixels.size());
    for (int n = 0; n < count; ++n) {
        std::vector<uint32_t> img(static_cast<size_t>(l.cx) * static_cast<size_t>(l.cy), 0);
        std::vector<uint8_t> mask(img.size(), HasMask(l) ? 1 : 0);
        for (int y = 0; y < std::min(l.cy, height); ++y) {
            for (int x = 0; x < l.cx; ++x) {
                const size_t src =
                    static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(n * l.cx + x);
                const size_t dst = static_cast<size_t>(y) * static_cast<size_t>(l.cx) + static_cast<size_t>(x);
                const bool clear = HasMask(l) && maskOf(src, px[src]);
                mask[dst] = clear ? 1 : 0;
                img[dst] = clear ? 0 : px[src];
            }
        }
        l.pixels.push_back(std::move(img));
        l.transparent.push_back(std::move(mask));
    }
    return first;
}

BOOL DrawImage(_IMAGELIST& l, int i, HDC dst, int x, int y, int dx, int dy, COLORREF bk, UINT style)
{
    if (i < 0 || static_cast<size_t>(i) >= l.pixels.size() || !dst) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const int w = dx > 0 ? std::min(dx, l.cx) : l.cx;
    const int h = dy > 0 ? std::min(dy, l.cy) : l.cy;
    const auto& px = l.pixels[static_cast<size_t>(i)];
    const auto& mask = l.transparent[static_cast<size_t>(i)];
    uint32_t* imgBits = nullptr;
    uint32_t* maskBits = nullptr;
    HBITMAP img = gdi::CreateDib32(l.cx, l.cy, &imgBits);
    HBITMAP msk = gdi::CreateDib32(l.cx, l.cy, &maskBits);
    if (!img || !msk) {
        DeleteObject(img);
        DeleteObject(msk);
        return FALSE;
    }
    const bool maskOnly = (style & ILD_MASK) != 0;
    const bool fillBack = !maskOnly && !(style & ILD_TRANSPARENT) && bk != CLR_NONE && HasMask(l);
    const uint32_t back = bk == CLR_DEFAULT ? FromColorRef(SysColor(COLOR_WINDOW)) : FromColorRef(bk);
    for (size_t k = 0; k < px.size(); ++k) {
        const bool clear = mask[k] != 0;
        maskBits[k] = clear ? 0x00FFFFFF : 0;
        if (maskOnly) {
            imgBits[k] = 0;
        } else if (fillBack && clear) {
            imgBits[k] = back;
        } else {
            imgBits[k] = px[k];
        }
    }
    if (style & (ILD_BLEND25 | ILD_BLEND50)) {
        // Selected or focused: blended half with the highlight colour.
        const uint32_t hl = FromColorRef(SysColor(COLOR_HIGHLIGHT));
        for (size_t k = 0; k < px.size(); ++k) {
            if (!mask[k]) {
                uint32_t a = imgBits[k];
                imgBits[k] = (((a >> 16 & 0xFF) + (hl >> 16 & 0xFF)) / 2) << 16 |
                             (((a >> 8 & 0xFF) + (hl >> 8 & 0xFF)) / 2) << 8 | ((a & 0xFF) + (hl & 0xFF)) / 2;
            }
        }
    }
    HDC mem = CreateCompatibleDC(dst);
    HGDIOBJ old = SelectObject(mem, msk);
    if (fillBack || maskOnly) {
        if (maskOnly) {
            BitBlt(dst, x, y, w, h, mem, 0, 0, SRCCOPY);
        } else {
            SelectObject(mem, img);
            BitBlt(dst, x, y, w, h, mem, 0, 0, SRCCOPY);
        }
    } else {
        BitBlt(dst, x, y, w, h, mem, 0, 0, SRCAND);
        SelectObject(mem, img);
        BitBlt(dst, x, y, w, h, mem, 0, 0, SRCPAINT);
    }
    SelectObject(mem, old);
    DeleteDC(mem);
    DeleteObject(img);
    DeleteObject(msk);
    return TRUE;
}

}  // namespace

bool ImageListAlive(HIMAGELIST himl) { return FindList(himl) != Lists().end(); }

void ResetImageLists() { Lists().clear(); }

}  // namespace zplat::comctl

using namespace zplat::comctl;

WINBASEAPI HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int cInitial, int)
{
    ZUSER_LOCK;
    if (cx <= 0 || cy <= 0 || cx > kMaxSide || cy > kMaxSide || cInitial < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto l = std::make_unique<_IMAGELIST>();
    l->cx = cx;
    l->cy = cy;
    l->flags = flags;
    HIMAGELIST h = l.get();
    Lists().push_back(std::move(l));
    return h;
}

WINBASEAPI BOOL ImageList_Destroy(HIMAGELIST himl)
{
    ZUSER_LOCK;
    if (!Get(himl)) {
        return FALSE;
    }
    Lists().erase(FindList(himl));
    return TRUE;
}

WINBASEAPI int ImageList_GetImageCount(HIMAGELIST himl)
{
    return WithList(himl, 0, [](_IMAGELIST& l) { return static_cast<int>(l.pixels.size()); });
}

WINBASEAPI BOOL ImageList_SetImageCount(HIMAGELIST himl, UINT uNewCount)
{
    return WithList(himl, FALSE, [&](_IMAGELIST& l) {
        if (uNewCount > kMaxImages) {
            return FALSE;
        }
        const size_t n = static_cast<size_t>(l.cx) * static_cast<size_t>(l.cy);
        l.pixels.resize(uNewCount, std::vector<uint32_t>(n, 0));
        l.transparent.resize(uNewCount, std::vector<uint8_t>(n, HasMask(l) ? 1 : 0));
        return TRUE;
    });
}

WINBASEAPI int ImageList_Add(HIMAGELIST himl, HBITMAP hbmImage, HBITMAP hbmMask)
{
    return WithList(himl, -1, [&](_IMAGELIST& l) {
        Pixels image, mask;
        if (!ReadBitmap(hbmImage, image)) {
            return -1;
        }
        const bool withMask =
            hbmMask && ReadBitmap(hbmMask, mask) && mask.width == image.width && mask.height == image.height;
        return AddImages(l, image, [&](size_t k, uint32_t) { return withMask && (mask.px[k] & 0x00FFFFFF) != 0; });
    });
}

WINBASEAPI int ImageList_AddMasked(HIMAGELIST himl, HBITMAP hbmImage, COLORREF crMask)
{
    return WithList(himl, -1, [&](_IMAGELIST& l) {
        Pixels image;
        if (!ReadBitmap(hbmImage, image)) {
            return -1;
        }
        const uint32_t key = FromColorRef(crMask);
        return AddImages(l, image, [&](size_t, uint32_t p) { return p == key; });
    });
}

WINBASEAPI int ImageList_ReplaceIcon(HIMAGELIST himl, int i, HICON hicon)
{
    ZUSER_LOCK;
    _IMAGELIST* l = Get(himl);
    if (!l || !hicon || i < -1 || (i >= 0 && static_cast<size_t>(i) >= l->pixels.size())) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    // The icon drawn at the list's size on white and on black tells its colours and its mask.
    uint32_t* onWhite = nullptr;
    uint32_t* onBlack = nullptr;
    HBITMAP w = zplat::gdi::CreateDib32(l->cx, l->cy, &onWhite);
    HBITMAP b = zplat::gdi::CreateDib32(l->cx, l->cy, &onBlack);
    if (!w || !b) {
        DeleteObject(w);
        DeleteObject(b);
        return -1;
    }
    const size_t n = static_cast<size_t>(l->cx) * static_cast<size_t>(l->cy);
    std::fill(onWhite, onWhite + n, 0x00FFFFFFu);
    std::fill(onBlack, onBlack + n, 0u);
    HDC mem = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(mem, w);
    const BOOL ok = DrawIconImpl(mem, 0, 0, hicon, l->cx, l->cy, nullptr, DI_NORMAL);
    SelectObject(mem, b);
    DrawIconImpl(mem, 0, 0, hicon, l->cx, l->cy, nullptr, DI_NORMAL);
    SelectObject(mem, old);
    DeleteDC(mem);
    if (!ok) {
        DeleteObject(w);
        DeleteObject(b);
        return -1;
    }
    std::vector<uint32_t> img(n, 0);
    std::vector<uint8_t> mask(n, 0);
    for (size_t k = 0; k < n; ++k) {
        const uint32_t a = onWhite[k] & 0x00FFFFFF;
        const uint32_t c = onBlack[k] & 0x00FFFFFF;
        const bool clear = a == 0x00FFFFFF && c == 0;
        mask[k] = clear && HasMask(*l) ? 1 : 0;
        img[k] = clear ? (HasMask(*l) ? 0 : 0x00FFFFFF) : c;
    }
    DeleteObject(w);
    DeleteObject(b);
    if (i == -1) {
        if (l->pixels.size() >= kMaxImages) {
            return -1;
        }
        l->pixels.push_back(std::move(img));
        l->transparent.push_back(std::move(mask));
        return static_cast<int>(l->pixels.size()) - 1;
    }
    l->pixels[static_cast<size_t>(i)] = std::move(img);
    l->transparent[static_cast<size_t>(i)] = std::move(mask);
    return i;
}

WINBASEAPI BOOL ImageList_Remove(HIMAGELIST himl, int i)
{
    return WithList(himl, FALSE, [&](_IMAGELIST& l) {
        if (i == -1) {
            l.pixels.clear();
            l.transparent.clear();
            return TRUE;
        }
        if (i < 0 || static_cast<size_t>(i) >= l.pixels.size()) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        l.pixels.erase(l.pixels.begin() + i);
        l.transparent.erase(l.transparent.begin() + i);
        return TRUE;
    });
}

WINBASEAPI BOOL ImageList_Draw(HIMAGELIST himl, int i, HDC hdcDst, int x, int y, UINT fStyle)
{
    return WithList(himl, FALSE, [&](_IMAGELIST& l) { return DrawImage(l, i, hdcDst, x, y, 0, 0, l.bk, fStyle); });
}

WINBASEAPI BOOL ImageList_DrawEx(HIMAGELIST himl, int i, HDC hdcDst, int x, int y, int dx, int dy, COLORREF rgbBk,
                                 COLORREF, UINT fStyle)
{
    return WithList(himl, FALSE, [&](_IMAGELIST& l) {
        return DrawImage(l, i, hdcDst, x, y, dx, dy, rgbBk == CLR_DEFAULT ? l.bk : rgbBk, fStyle);
    });
}

WINBASEAPI BOOL ImageList_GetIconSize(HIMAGELIST himl, int* cx, int* cy)
{
    return WithList(himl, FALSE, [&](_IMAGELIST& l) {
        if (!cx || !cy) {
            return FALSE;
        }
        *cx = l.cx;
        *cy = l.cy;
        return TRUE;
    });
}

WINBASEAPI COLORREF ImageList_SetBkColor(HIMAGELIST himl, COLORREF clrBk)
{
    return WithList<COLORREF>(himl, CLR_NONE, [&](_IMAGELIST& l) { return std::exchange(l.bk, clrBk); });
}

WINBASEAPI COLORREF ImageList_GetBkColor(HIMAGELIST himl)
{
    return WithList<COLORREF>(himl, CLR_NONE, [](_IMAGELIST& l) { return l.bk; });
}
