// The figures of user paper sizes, as the user paper dialog shows them and the settings core
// bounds them: sizes in tenths of a millimetre, and in inch units of a thousandth of an inch on
// models whose paper figure is "MFP" (K = 1000), else of a hundredth (K = 100). Sizes are positive:
// adding half before the integer division rounds half up.
#pragma once

#include "winplat/windows.h"

struct UserPaperFigures {
    BOOL mfp;  // the model's paper figure is "MFP"
    LONG k;    // 1000 or 100
};
UserPaperFigures UserPaperFiguresOf(BOOL mfp);

// Tenths of a millimetre to inch units, (t x K + 127) / 254, and back.
LONG TenthsToInch(const UserPaperFigures& f, LONG tenths);
LONG InchToTenths(const UserPaperFigures& f, LONG inch);
// A lower limit to inch units rounded up, an upper one truncated.
LONG LowerToInch(const UserPaperFigures& f, LONG tenths);
LONG UpperToInch(const UserPaperFigures& f, LONG tenths);
// Tenths to whole millimetres, rounded.
LONG TenthsToWholeMm(LONG tenths);
// Typed whole millimetres to tenths: n x 10, except that the rounded lower (upper) limit typed
// stands for the exact limit when n x 10 lies outside it.
LONG WholeMmToTenths(LONG mm, LONG lower, LONG upper);
// A value in the unit shown as an edit shows it: inch units "%d.%03d" (K 1000) or "%d.%02d";
// millimetres in tenths "%d.%d" with the MFP figure, else whole "%d". Cut to `count` - 1.
void FormatPaperFigure(const UserPaperFigures& f, bool inches, LONG value, LPWSTR out, int count);
