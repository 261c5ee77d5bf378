// Limits built into the constraint engine beside the rule file: the staple and hole-punch options
// that a binding edge does not allow or replaces (the per-edge block of each FINISHROW), the
// booklet and poster layouts a host rules out, and the spooling that user authentication rules out.
#pragma once

#include <cstddef>
#include <vector>

#include "common/model/model_info.h"
#include "common/settings/devmode_records.h"
#include "common/settings/oemdev.h"
#include "dproc/texts/msg_tables.h"
#include "winplat/windows.h"

// The warning number (CstMessageStr) of a staple or hole-punch option at a binding edge (15 left,
// 16 right, 17 top); 0 when the option, its list or the edge has none.
LONG GetStapleEdgeMsg(const MODELINFO* mi, LONG optionId, LONG edge);
LONG GetPunchEdgeMsg(const MODELINFO* mi, LONG optionId, LONG edge);
// The question number (ChgMessageStr) when the option's fix flag is set at that edge, with the
// replacement option id in `replacement`; else 0 (replacement 0).
LONG GetStapleEdgeFix(const MODELINFO* mi, LONG optionId, LONG edge, LONG* replacement);
LONG GetPunchEdgeFix(const MODELINFO* mi, LONG optionId, LONG edge, LONG* replacement);

// One fixed value the edge and authentication limits want written (32 bytes): the control, the
// bound field with its width code, the value and the feature row. A list ends at control id 0.
struct CSTFIXENTRY {
    LONG nCtrlId;
    void* pField;
    LONG nWidth;
    LONG nValue;
    LONG nRow;
};

// Adds the CstMessageStr warning of the staple (control 1047), hole-punch (1050) or per-page staple
// (1610 while the per-page column is the staple) option that the current binding edge does not
// allow: the header line (into an empty text only) and the numbered entry. 1 when added.
BOOL CheckStapleEdgeWarning(HWND window, const OEMDEV* settings, LONG ctrlId, LPWSTR text, size_t capacity);
// The limits of sheets hosted by another program (nothing in the UI core's own sheets): the staple
// and punch warnings, and booklet and poster layouts that a RAW-only printer, a host that forbids
// posters or a manual zoom rule out. With `collect`, 1 when a warning was added to `text`; the
// greyed flags of the booklet and poster options are set either way.
BOOL CheckHostLimits(HWND window, LONG ctrlId, LPWSTR text, size_t capacity, BOOL collect);
// The staple and punch replacements the binding edge asks for and the spooling that user
// authentication rules out: question lines (ChgMessageStr) into `text` and the fixes into `fixes`
// (ended by a zero entry; `present` set when there are any). 1 when a question line was added.
BOOL CollectEdgeFixes(HWND window, LONG ctrlId, std::vector<CSTFIXENTRY>& fixes, LPWSTR text, size_t capacity,
                      BOOL* present);

// Entry `number` of a message table as a line of its own at the end of `text`.
void AddEntryLine(MsgTable table, LONG number, LPWSTR text, size_t capacity);
// The device has a user-authentication option installed, account tracking on, or the sheet's
// authentication switches on.
bool AuthenticationInUse(const DEVOPTION* dev);
