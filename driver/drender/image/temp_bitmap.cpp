#include "drender/image/temp_bitmap.h"

bool TempBitmap::Create(LONG width, LONG height, LONG rowBytes, ULONG format, FLONG flags, HDEV associate)
{
    Release();
    if (width <= 0 || height <= 0) {
        return false;
    }
    bitmap_ = EngCreateBitmap(SIZEL{width, height}, rowBytes, format, flags, nullptr);
    if (!bitmap_) {
        return false;
    }
    const auto hsurf = reinterpret_cast<HSURF>(bitmap_);
    if (associate && !EngAssociateSurface(hsurf, associate, 0)) {
        Release();
        return false;
    }
    so_ = EngLockSurface(hsurf);
    if (!so_) {
        Release();
        return false;
    }
    return true;
}

bool TempBitmap::Release()
{
    if (so_) {
        EngUnlockSurface(so_);
        so_ = nullptr;
    }
    bool ok = true;
    if (bitmap_) {
        ok = EngDeleteSurface(reinterpret_cast<HSURF>(bitmap_)) != FALSE;
        bitmap_ = nullptr;
    }
    return ok;
}
