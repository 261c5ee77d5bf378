#include "gdi/hatch.h"

namespace zplat::gdi {

bool HatchBit(ULONG_PTR style, int x, int y)
{
    const bool h = y == 0, v = x == 0, f = x == y, b = x + y == 7;
    switch (style) {
    case HS_HORIZONTAL:
        return h;
    case HS_VERTICAL:
        return v;
    case HS_FDIAGONAL:
        return f;
    case HS_BDIAGONAL:
        return b;
    case HS_CROSS:
        return h || v;
    default:
        return f || b;
    }
}

}  // namespace zplat::gdi
