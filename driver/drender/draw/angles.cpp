/*
 * Looks sines and cosines up in tables after folding larger angles into their range.
 */
#include "drender/draw/angles.h"

#include <cstdint>

namespace {

#include "drender/draw/angle_tables.inc"

// 3600 itself is kept, so each table needs 3601 entries; 3601 becomes 1.
WORD Reduce(WORD angle) { return angle > 3600 ? static_cast<WORD>(angle % 3600) : angle; }

}  // namespace

SHORT SinTenthDeg(WORD angle) { return kSinTenthDeg[Reduce(angle)]; }
SHORT CosTenthDeg(WORD angle) { return kCosTenthDeg[Reduce(angle)]; }
