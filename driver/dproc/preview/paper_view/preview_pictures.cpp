/*
 * Loads a numbered picture, asks a placer where a picture of that size belongs and copies it there
 * unscaled. DrawPicture is the common path: DrawPicturePair only works out the mask id, and the
 * placer functions return small callbacks that DrawPicture calls once the size is known. The
 * placers hold their rectangle by value, so they can outlive the caller's variable.
 */
#include "dproc/preview/paper_view/preview_pictures.h"

#include "dproc/exports.h"

namespace {

// A bitmap of ZUNTAR_R, deleted at the end of the scope.
class ResPicture {
public:
    explicit ResPicture(UINT id)
    {
        // Id 0 stands for "no picture" and does not even ask for the resource module.
        HINSTANCE res = id ? GetImgResInst() : nullptr;
        bitmap_ = res ? LoadBitmapW(res, MAKEINTRESOURCEW(id)) : nullptr;
        if (bitmap_) {
            GetObjectW(bitmap_, sizeof bm_, &bm_);
        }
    }
    ~ResPicture()
    {
        if (bitmap_) {
            DeleteObject(bitmap_);
        }
    }
    // Two owners of one handle would delete it twice.
    ResPicture(const ResPicture&) = delete;
    ResPicture& operator=(const ResPicture&) = delete;
    HBITMAP get() const { return bitmap_; }
    SIZE Size() const { return SIZE{bm_.bmWidth, bm_.bmHeight}; }

private:
    HBITMAP bitmap_ = nullptr;
    BITMAP bm_{};
};

void Blit(HDC dc, HDC mem, HBITMAP bitmap, const RECT& at, DWORD rop)
{
    HGDIOBJ old = SelectObject(mem, bitmap);
    BitBlt(dc, at.left, at.top, at.right - at.left, at.bottom - at.top, mem, 0, 0, rop);
    // Selecting the old bitmap back lets ResPicture delete this one, and leaves `mem` ready for
    // the next picture.
    SelectObject(mem, old);
}

}  // namespace

DrawnPicture DrawPicture(HDC dc, UINT imageId, UINT maskId, DWORD rop, const PicturePlacer& place)
{
    DrawnPicture out;
    if (!dc || !imageId) {
        return out;
    }
    ResPicture image(imageId);
    ResPicture mask(maskId);
    // A missing mask counts as a failure only when one was asked for.
    if (!image.get() || (maskId && !mask.get())) {
        return out;
    }
    HDC mem = CreateCompatibleDC(dc);
    if (!mem) {
        return out;
    }
    const SIZE size = image.Size();
    const POINT p = place(size);
    const RECT at{p.x, p.y, p.x + size.cx, p.y + size.cy};
    if (maskId) {
        // Black mask pixels clear the target and the XOR then puts the image there; white mask
        // pixels keep the target, provided the image is black at those places.
        Blit(dc, mem, mask.get(), at, SRCAND);
        Blit(dc, mem, image.get(), at, SRCINVERT);
    } else {
        Blit(dc, mem, image.get(), at, rop);
    }
    DeleteDC(mem);
    out.drawn = TRUE;
    out.rc = at;
    return out;
}

DrawnPicture DrawPicturePair(HDC dc, UINT imageId, const PicturePlacer& place)
{
    return DrawPicture(dc, imageId, imageId ? imageId + 1 : 0, SRCCOPY, place);
}

SIZE GetPictureSize(UINT imageId)
{
    ResPicture p(imageId);
    return p.get() ? p.Size() : SIZE{0, 0};
}

PicturePlacer CentredOn(const RECT& rc, int dx, int dy)
{
    return [rc, dx, dy](const SIZE& s) {
        // Each half is cut on its own: a width of 101 from 0 and a picture 20 wide give 50 - 10 =
        // 40.
        return POINT{(rc.left + rc.right) / 2 - s.cx / 2 + dx, (rc.top + rc.bottom) / 2 - s.cy / 2 + dy};
    };
}

PicturePlacer At(int x, int y)
{
    return [x, y](const SIZE&) { return POINT{x, y}; };
}

PicturePlacer InCorner(const RECT& rc, Corner corner)
{
    return [rc, corner](const SIZE& s) {
        switch (corner) {
        case Corner::TopRight:
            return POINT{rc.right - s.cx, rc.top};
        case Corner::BottomLeft:
            return POINT{rc.left, rc.bottom - s.cy};
        case Corner::TopLeft:
        default:
            return POINT{rc.left, rc.top};
        }
    };
}
