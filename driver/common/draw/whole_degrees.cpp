#include "common/draw/whole_degrees.h"

#include <cstdint>

namespace {

#include "common/draw/whole_degree_tables.inc"

int Index(int degrees) { return ((degrees + 180) % 360 + 360) % 360; }

}  // namespace

LONG GetSinWholeDeg(int degrees) { return kViewSinDeg[Index(degrees)]; }
LONG GetCosWholeDeg(int degrees) { return kViewCosDeg[Index(degrees)]; }
