// An engine bitmap made for one call: created and locked, then unlocked and deleted when its owner
// goes out of scope, on every path.
#pragma once

#include "winplat/winddi.h"

class TempBitmap {
public:
    TempBitmap() = default;
    TempBitmap(const TempBitmap&) = delete;
    TempBitmap& operator=(const TempBitmap&) = delete;
    ~TempBitmap() { Release(); }

    // EngCreateBitmap (rows of rowBytes, flags BMF_TOPDOWN / BMF_NOZEROINIT), optionally
    // associated with a device, then locked. With BMF_NOZEROINIT the bits are memory of its own,
    // not zeroed whatever the engine does with the flag (the caller writes every byte). false when a
    // step fails (nothing is kept then).
    bool Create(LONG width, LONG height, LONG rowBytes, ULONG format, FLONG flags, HDEV associate = nullptr);
    // Unlocks and deletes; false when the bitmap could not be deleted.
    bool Release();
    SURFOBJ* Surface() const { return so_; }

private:
    HBITMAP bitmap_ = nullptr;
    SURFOBJ* so_ = nullptr;
    void* bits_ = nullptr;  // the bits of a bitmap made with BMF_NOZEROINIT
};

// Bits per pixel of the bitmap formats BMF_1BPP .. BMF_32BPP; 0 for any other.
inline int FormatBits(ULONG format)
{
    switch (format) {
    case BMF_1BPP:
        return 1;
    case BMF_4BPP:
        return 4;
    case BMF_8BPP:
        return 8;
    case BMF_16BPP:
        return 16;
    case BMF_24BPP:
        return 24;
    case BMF_32BPP:
        return 32;
    default:
        return 0;
    }
}

// Padded row bytes of `width` pixels at `bits` per pixel (a multiple of 4 bytes).
inline LONG PaddedRowBytes(LONG width, int bits)
{
    return static_cast<LONG>(((static_cast<long long>(width) * bits + 31) / 32) * 4);
}
