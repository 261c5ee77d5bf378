// Pixel comparison of a job rendered by tools/pxl's interpreter with the same drawing on a memory
// DC: a pixel differs when a colour channel is off by more than a stated amount and its colour is
// not found within one pixel in the other picture (edges of fills and scaled images may fall one
// dot apart); a picture is within the tolerance when at most a stated share of the pixels inked in
// either picture differ.
#pragma once

#include "pxl/pxl_reader.h"
#include "testkit/pictures.h"

namespace rendertest {

struct Tolerance {
    int channel = 64;    // largest difference of a colour channel that still matches
    double percent = 1;  // of the inked pixels that may differ
};

struct Difference {
    long long differing = 0;  // after the one-pixel edge tolerance
    long long inked = 0;      // pixels not white in either picture
    bool Within(const Tolerance& t) const { return differing * 100.0 <= t.percent * static_cast<double>(inked); }
};

// Over the parts of `a` and `b` both hold.
Difference Compare(const testkit::Picture& a, const testkit::Picture& b, const Tolerance& t);

// Peak signal-to-noise ratio in dB of `a` against `b` over the rectangle (all three channels,
// peak 255); 99 when they are equal there.
double Psnr(const testkit::Picture& a, const testkit::Picture& b, const RECT& area);

// A fault for the comparisons to see: a SetBrushSource selecting a pattern made to select solid
// black instead. Returns false (the operator is kept).
bool PatternInBlack(pxl::Operator& op);

}  // namespace rendertest
