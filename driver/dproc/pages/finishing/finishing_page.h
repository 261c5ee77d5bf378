// What the Finishing page shares with its tests: the binding marks of the staple and hole-punch
// rows, and the limits of the set count.
#pragma once

#include "common/model/model_info.h"
#include "winplat/windows.h"

// ORs into the constraint mark of every row of the model's Staple and HolePunch lists the mark the
// binding edge `edge` (15 left, 16 right, 17 top) gives the row's option: the fix flag of the row's
// own per-edge block, which the model loader copies in by the option's key. Marks are only added;
// any other edge adds none. Nothing for a null model.
void MarkFinisherRowsByEdge(const MODELINFO* mi, LONG edge);
// Clears the constraint mark of every row of the Staple and HolePunch lists.
void ClearFinisherRowMarks(const MODELINFO* mi);

// The set count's limits: the model's DivideFinish range, the maximum no higher than the settings
// field holds (32,767).
LONG GetSetCountMin();
LONG GetSetCountMax();
