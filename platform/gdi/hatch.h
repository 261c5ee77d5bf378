// The 8 x 8 cells of hatch brushes (HS_*). Realised hatch brushes and the hatch patterns that
// printer DCs hand to drivers are both built from this one definition.
#pragma once

#include "winplat/windows.h"

namespace zplat::gdi {

// Whether pixel (x, y) of the cell of hatch style `style` is a line pixel: lines on row 0 and
// column 0, diagonals through the origin; a style that is not listed is the diagonal cross.
bool HatchBit(ULONG_PTR style, int x, int y);

}  // namespace zplat::gdi
