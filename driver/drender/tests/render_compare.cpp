/*
 * Judges how far two pictures agree, by two measures that look only at the area both pictures
 * hold. Compare counts mismatched pixels, using Distance for colours and Near to forgive edges
 * that fall one dot apart; Psnr averages squared channel errors over a rectangle and forgives no
 * shift. PatternInBlack works on the operators before rendering, so that a test can check that a
 * comparison notices a wrong fill.
 */
#include "drender/tests/render_compare.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "winplat/gdi.h"

namespace rendertest {
namespace {

// The largest channel difference, not a sum, so the tolerance bounds each channel by itself: (0,
// 0, 0) against (10, 70, 0) gives 70, over the default 64.
int Distance(COLORREF a, COLORREF b)
{
    const int r = std::abs(static_cast<int>(GetRValue(a)) - static_cast<int>(GetRValue(b)));
    const int g = std::abs(static_cast<int>(GetGValue(a)) - static_cast<int>(GetGValue(b)));
    const int bl = std::abs(static_cast<int>(GetBValue(a)) - static_cast<int>(GetBValue(b)));
    return r > g ? (r > bl ? r : bl) : (g > bl ? g : bl);
}

// Whether `c` is found within one pixel of (x, y) in `p`.
bool Near(const testkit::Picture& p, int x, int y, COLORREF c, int channel)
{
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            const int nx = x + dx, ny = y + dy;
            // The bounds come first, so At is not called outside the picture for pixels on its
            // border.
            if (nx >= 0 && ny >= 0 && nx < p.width && ny < p.height && Distance(p.At(nx, ny), c) <= channel) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace

Difference Compare(const testkit::Picture& a, const testkit::Picture& b, const Tolerance& t)
{
    Difference d;
    for (int y = 0; y < a.height && y < b.height; ++y) {
        for (int x = 0; x < a.width && x < b.width; ++x) {
            const COLORREF ca = a.At(x, y), cb = b.At(x, y);
            // Only exact white on both sides is uninked: a 254 grey counts here even where it
            // matches within the tolerance.
            if (ca != RGB(255, 255, 255) || cb != RGB(255, 255, 255)) {
                ++d.inked;
            }
            // Near must hold both ways. For a lone black dot missing from b, b's white is found
            // beside the dot in a, but a's black is not found in b, so the dot counts as
            // differing.
            if (ca != cb && Distance(ca, cb) > t.channel && !(Near(b, x, y, ca, t.channel) && Near(a, x, y, cb, t.channel))) {
                ++d.differing;
            }
        }
    }
    return d;
}

double Psnr(const testkit::Picture& a, const testkit::Picture& b, const RECT& area)
{
    double squares = 0;
    long long samples = 0;
    for (int y = std::max(0, static_cast<int>(area.top)); y < area.bottom && y < a.height && y < b.height; ++y) {
        for (int x = std::max(0, static_cast<int>(area.left)); x < area.right && x < a.width && x < b.width; ++x) {
            const COLORREF ca = a.At(x, y), cb = b.At(x, y);
            const int d[3] = {GetRValue(ca) - GetRValue(cb), GetGValue(ca) - GetGValue(cb),
                              GetBValue(ca) - GetBValue(cb)};
            for (int v : d) {
                squares += static_cast<double>(v) * v;
            }
            samples += 3;
        }
    }
    // Equal pixels would divide by zero below; a rectangle with no pixel in both pictures also
    // gives 99.
    if (samples == 0 || squares == 0) {
        return 99;
    }
    // When every sample is off by 1, squares equals samples and the result is 10 x log10(65025),
    // about 48.1 dB.
    return 10 * std::log10(255.0 * 255.0 * static_cast<double>(samples) / squares);
}

bool PatternInBlack(pxl::Operator& op)
{
    if (op.Name() == "SetBrushSource" && op.Find(pxl::AttributeId("PatternSelectID"))) {
        pxl::Attribute grey;
        grey.id = pxl::AttributeId("GrayLevel");
        grey.value.tag = pxl::kUByte;
        grey.value.elements = {0};
        // Replaces the whole attribute list, so the pattern selection does not stay beside the
        // grey level.
        op.attributes = {grey};
    }
    return false;
}

}  // namespace rendertest
