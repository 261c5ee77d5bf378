#include "common/draw/tenth_degrees.h"

#include <cstdint>

namespace {

#include "common/draw/tenth_degree_tables.inc"

WORD Reduce(WORD angle) { return angle > 3600 ? static_cast<WORD>(angle % 3600) : angle; }

}  // namespace

SHORT GetSinTenthDeg(WORD angle) { return kViewSinTenthDeg[Reduce(angle)]; }
SHORT GetCosTenthDeg(WORD angle) { return kViewCosTenthDeg[Reduce(angle)]; }
