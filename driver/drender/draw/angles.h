// Sines and cosines of angles in tenths of a degree, times 1000, for rotated output.
#pragma once

#include "winplat/windows.h"

// angle 0..3600; above 3600 it is taken modulo 3600.
SHORT SinTenthDeg(WORD angle);
SHORT CosTenthDeg(WORD angle);
