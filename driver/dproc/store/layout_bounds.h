// The bounds of the Layout page's settings and of its dialogs: the unit conversions of the image
// shift and the binding shift, and the limits of the chapter page list.
#pragma once

#include <cstddef>
#include <cstdint>

#include "winplat/windows.h"

// The conversions of the image shift and binding shift dialogs, in 64-bit arithmetic (division truncates toward zero).
// Image shift: tenths of a millimetre <-> thousandths of an inch, rounded to the nearest; a
// negative value converts as its magnitude with the sign put back, so that a shift to the left
// or the top survives a round trip through the other unit as one to the right or the bottom does.
constexpr int64_t ImgShiftMmToInch(int64_t tenths)
{
    return tenths < 0 ? -((-tenths * 1000 + 127) / 254) : (tenths * 1000 + 127) / 254;
}
constexpr int64_t ImgShiftInchToMm(int64_t thousandths)
{
    return thousandths < 0 ? -((-thousandths * 254 + 500) / 1000) : (thousandths * 254 + 500) / 1000;
}
// Binding shift: millimetres <-> hundredths of an inch; the limits turned inwards.
constexpr int64_t BindShiftMmToInch(int64_t mm) { return (mm * 1000 + 127) / 254; }
constexpr int64_t BindShiftInchToMm(int64_t hundredths) { return ((hundredths * 254 + 50) / 100 + 5) / 10; }
constexpr int64_t BindShiftLowerToInch(int64_t mm) { return (mm * 1000 + 253) / 254; }
constexpr int64_t BindShiftUpperToInch(int64_t mm) { return mm * 1000 / 254; }

// The image-shift limits (tenths of a millimetre) in thousandths of an inch, never reaching past
// the millimetre range: limits of equal magnitude m give -(m x 1000 / 254) to m x 1000 / 254,
// others the lower limit rounded up and the upper one down.
void ImgShiftInchLimits(int64_t lower, int64_t upper, int64_t* inchLower, int64_t* inchUpper);

// The most bytes of the chapter page list (szChapterPage without its terminator).
constexpr size_t kChapterTextBytes = 160;
// The chapter list: pages 1 to kChapterMaxPage, at most kChapterMaxTotal in all.
constexpr DWORD kChapterMaxPage = 9999;
constexpr DWORD kChapterMaxTotal = 30;
