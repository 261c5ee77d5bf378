// The figures of user paper sizes: tenths of a millimetre and the model's inch units.
#include "dproc/store/user_paper_figures.h"

#include <cstdio>

// K is inch units per inch, and one inch is 254 tenths of a millimetre, so the conversions below
// scale by K / 254.
UserPaperFigures UserPaperFiguresOf(BOOL mfp)
{
    UserPaperFigures f{};
    f.mfp = mfp;
    f.k = mfp ? 1000 : 100;
    return f;
}

// 127 is half of 254: 2100 tenths at K 100 give 210127 / 254 = 827, shown as 8.27.
LONG TenthsToInch(const UserPaperFigures& f, LONG tenths) { return (tenths * f.k + 127) / 254; }
LONG InchToTenths(const UserPaperFigures& f, LONG inch)
{
    return f.mfp ? (inch * 254 + 500) / 1000 : (inch * 254 + 50) / 100;
}
// Limits round inwards: 1000 tenths at K 100 become 394 as the lower limit but 393 as the upper.
LONG LowerToInch(const UserPaperFigures& f, LONG tenths) { return (tenths * f.k + 253) / 254; }
LONG UpperToInch(const UserPaperFigures& f, LONG tenths) { return tenths * f.k / 254; }
LONG TenthsToWholeMm(LONG tenths) { return (tenths + 5) / 10; }

LONG WholeMmToTenths(LONG mm, LONG lower, LONG upper)
{
    // A lower limit of 1003 shows as 100; typing 100 would give 1000, below it, so 1003 is
    // returned.
    if (mm == TenthsToWholeMm(lower) && mm * 10 < lower) {
        return lower;
    }
    if (mm == TenthsToWholeMm(upper) && mm * 10 > upper) {
        return upper;
    }
    return mm * 10;
}

void FormatPaperFigure(const UserPaperFigures& f, bool inches, LONG value, LPWSTR out, int count)
{
    char text[32];
    if (inches) {
        std::snprintf(text, sizeof text, f.mfp ? "%ld.%03ld" : "%ld.%02ld", static_cast<long>(value / f.k),
                      static_cast<long>(value % f.k));
    } else if (f.mfp) {
        std::snprintf(text, sizeof text, "%ld.%01ld", static_cast<long>(value / 10), static_cast<long>(value % 10));
    } else {
        std::snprintf(text, sizeof text, "%ld", static_cast<long>(value));
    }
    int i = 0;
    for (; text[i] && i < count - 1; ++i) {
        out[i] = static_cast<WCHAR>(text[i]);
    }
    // The terminator is written even when nothing was copied, so `count` must be at least 1.
    out[i] = 0;
}
