// Limits built into the constraint engine beside the rule file: the staple and hole-punch options
// that a binding edge does not allow or replaces (the per-edge block of each FINISHROW).
#pragma once

#include "common/model/model_info.h"
#include "winplat/windows.h"

// The warning number (CstMessageStr) of a staple or hole-punch option at a binding edge (15 left,
// 16 right, 17 top); 0 when the option, its list or the edge has none.
LONG GetStapleEdgeMsg(const MODELINFO* mi, LONG optionId, LONG edge);
LONG GetPunchEdgeMsg(const MODELINFO* mi, LONG optionId, LONG edge);
// The question number (ChgMessageStr) when the option's fix flag is set at that edge, with the
// replacement option id in `replacement`; else 0 (replacement 0).
LONG GetStapleEdgeFix(const MODELINFO* mi, LONG optionId, LONG edge, LONG* replacement);
LONG GetPunchEdgeFix(const MODELINFO* mi, LONG optionId, LONG edge, LONG* replacement);
