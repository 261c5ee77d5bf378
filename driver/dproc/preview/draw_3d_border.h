// The sunken frame round every preview picture.
#pragma once

#include "winplat/windows.h"

// Two solid pens 4 pixels wide: COLOR_BTNSHADOW from (right, top) to (left, top) to (left, bottom),
// then COLOR_3DLIGHT from (left, bottom) to (right, bottom) to (right, top). The DC's pen is
// restored and both pens deleted.
void Draw3DBorder(HDC dc, const RECT& rect);
