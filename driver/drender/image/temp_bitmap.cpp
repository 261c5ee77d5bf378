/*
 * Builds the bitmap in dependent steps and undoes them in reverse, so a failed Create leaves the
 * object empty and a second Create first drops the earlier bitmap.
 */
#include "drender/image/temp_bitmap.h"

bool TempBitmap::Create(LONG width, LONG height, LONG rowBytes, ULONG format, FLONG flags, HDEV associate)
{
    Release();
    if (width <= 0 || height <= 0) {
        return false;
    }
    if (flags & BMF_NOZEROINIT) {
        // The size is checked in 64 bits because the SIZE_T product below can wrap where SIZE_T
        // has 32 bits: 65536 x 65536 would become 0.
        if (rowBytes <= 0 || static_cast<unsigned long long>(rowBytes) * static_cast<unsigned long long>(height) >
                                 static_cast<unsigned long long>(SIZE_MAX)) {
            return false;
        }
        bits_ = GlobalAlloc(GMEM_FIXED, static_cast<SIZE_T>(rowBytes) * static_cast<SIZE_T>(height));
        if (!bits_) {
            return false;
        }
    }
    bitmap_ = EngCreateBitmap(SIZEL{width, height}, rowBytes, format, flags, bits_);
    if (!bitmap_) {
        Release();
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
    // The lock goes before the surface, and the bits go last because the bitmap refers to them
    // until it is deleted.
    if (so_) {
        EngUnlockSurface(so_);
        so_ = nullptr;
    }
    bool ok = true;
    if (bitmap_) {
        ok = EngDeleteSurface(reinterpret_cast<HSURF>(bitmap_)) != FALSE;
        bitmap_ = nullptr;
    }
    if (bits_) {
        GlobalFree(bits_);
        bits_ = nullptr;
    }
    return ok;
}
