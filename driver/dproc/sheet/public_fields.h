// The public DEVMODE fields and host items that follow the private settings: the duplex the print
// type gives, and the OHP interleave rule for copies in hosted sheets. The Layout page and the
// preset area both keep them in step with the settings through these routines.
#pragma once

#include "common/settings/oemdev.h"
#include "common/sheet/sheet_instance.h"
#include "winplat/windows.h"

// The public duplex of `oem`'s print type (simplex, long edge, short edge; duplex and booklet
// alike): in hosted sheets the host's duplex item selects the matching text, and `dm` (if any)
// takes dmDuplex. Nothing while Excel keeps the job's duplex itself.
void SetPublicDuplex(const UICONTEXT* ctx, const OEMDEV& oem, DEVMODEW* dm);
// Hosted sheets: with 2 or more copies, collate off and OHP interleave on, the interleave goes off.
// TRUE when it went off.
BOOL DropOHPInterleaveForCopies(const UICONTEXT* ctx);
