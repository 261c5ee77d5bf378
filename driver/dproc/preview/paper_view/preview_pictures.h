// Drawing the paper view's pictures of ZUNTAR_R: each is loaded by number, drawn through a memory
// DC and deleted within the call; a picture that does not load is left out.
#pragma once

#include <functional>

#include "winplat/windows.h"

// Where a picture of the given size goes: its top-left corner.
using PicturePlacer = std::function<POINT(const SIZE& size)>;

// What DrawPicture drew: the rectangle it covered (empty when nothing was drawn).
struct DrawnPicture {
    BOOL drawn = FALSE;
    RECT rc{};
};

// The picture `imageId` at the place `place` gives for its size. With a mask id: the mask with
// SRCAND, then the image with SRCINVERT, and nothing unless both load; without (0): the image alone
// with `rop`. Nothing for image id 0 or a null DC.
DrawnPicture DrawPicture(HDC dc, UINT imageId, UINT maskId, DWORD rop, const PicturePlacer& place);
// A pair whose mask is the id after the image.
DrawnPicture DrawPicturePair(HDC dc, UINT imageId, const PicturePlacer& place);
// The size of picture `imageId` ({0, 0} when it does not load).
SIZE GetPictureSize(UINT imageId);

// Placers: centred on a rectangle's centre (integer halves), moved by (dx, dy).
PicturePlacer CentredOn(const RECT& rc, int dx = 0, int dy = 0);
// At a fixed point.
PicturePlacer At(int x, int y);

// Corners of a rectangle for a mark: the picture's edges on the rectangle's edges.
enum class Corner { TopLeft, TopRight, BottomLeft };
PicturePlacer InCorner(const RECT& rc, Corner corner);
