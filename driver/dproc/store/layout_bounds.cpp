// The image shift's limits in the inch unit.
#include "dproc/store/layout_bounds.h"

#include <cstdlib>

void ImgShiftInchLimits(int64_t lower, int64_t upper, int64_t* inchLower, int64_t* inchUpper)
{
    // Limits of equal size are converted through one magnitude, so the results stay symmetric:
    // -2500 and 2500 give -9842 and 9842.
    if (std::llabs(lower) == std::llabs(upper)) {
        const int64_t m = std::llabs(upper) * 1000 / 254;
        *inchLower = lower < 0 ? -m : m;
        *inchUpper = upper < 0 ? -m : m;
        return;
    }
    *inchLower = (lower * 1000 + 253) / 254;
    *inchUpper = upper * 1000 / 254;
}
