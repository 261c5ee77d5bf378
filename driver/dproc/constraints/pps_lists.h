// Per-page list constraints: the per-page rules and the staple-against-binding-edge check run
// against every row of the sheet's per-page setting lists. Each row's slot (pps_slots.h) gets the
// row as the rules would correct it and the ChgMessageStr numbers explaining the corrections; the
// row itself gets the corrected mark (and, when the user says No in the per-page settings dialog,
// the declined mark). Inside that dialog (the window has control 1539) the engine works on the
// row being edited and asks before a correction is taken.
#pragma once

#include <string>

#include "common/settings/per_page_list.h"
#include "dproc/constraints/feature_table.h"
#include "winplat/windows.h"

// The per-page list control of the per-page settings dialog, and the control that reports a change
// of a per-page setting there.
constexpr LONG kPerPageListCtrl = 1539;
constexpr LONG kPerPageChangeCtrl = 1610;
// The staple code a corrected row gets, and the question entry that explains it.
constexpr SHORT kPerPageStapleOff = 255;
constexpr LONG kPerPageStapleMsg = 148;

// What the per-page settings dialog edits (process-wide): the dialog sets the list and row and its
// ten working lists, keeps the row being edited in the buffer, and reads the rest.
struct PerPageEditState {
    LONG curList = 0;  // 0 to 9
    LONG curRow = 1;   // counted from 1
    INTERSHEETLIST* workLists[10] = {};
    ISPERPAGE buffer{};
    SHORT correctionPending = 0;  // a correction of the current row waits for the user's answer
    SHORT declined = 0;           // the user declined it
};
PerPageEditState& GetPerPageEditState();

// The staple option (1 to 8) of a per-page staple code: 257, 258, 261 to 266. 0 for other codes.
BOOL PerPageStapleToOption(LONG code, LONG* option);
// Points every per-page list feature of the table at its field of `page` (null: unbinds them).
void BindPerPageBuffer(HWND window, LONG ctrlId, FEATUREITEM* table, ISPERPAGE* page);
// The field of per-page feature `row` in `page` with its width code; null (found 0) for a feature
// without a field in the row.
void* GetPerPageFieldPtr(HWND window, LONG ctrlId, LONG row, ISPERPAGE* page, LONG* width, BOOL* found);

// Evaluates a per-page rule over its first `conds` conditions: inside the per-page settings dialog
// once, on the buffer; elsewhere once per row of the list the settings' PerPageListName selects,
// holding when it holds for any row. Returns EvaluateRule's code (VK_UNKNOWN when no list is
// selected or a row could not be evaluated).
LONG EvaluatePerPageRule(HWND window, LONG ctrlId, LONG rule, LONG conds, LONG* truth);

// 1 with the message (148) and the replacement staple code (255) when the row's staple is not
// allowed at the current binding edge (kind 3 and PerPageSetting on only).
LONG CheckPerPageStapleEdge(HWND window, LONG ctrlId, LONG kind, const ISPERPAGE* row, LONG* message, LONG* value);
// Corrects row `rowIndex` of list `listIndex` by the staple check; non-zero when, outside the
// dialog, the changed control caused the correction.
LONG FixPerPageStapleEdge(HWND window, LONG ctrlId, LONG kind, ISPERPAGE* row, BOOL inDialog, BOOL* rowsChanged,
                          LONG rowIndex, LONG listIndex);
// Corrects a row by the per-page rules; non-zero when, outside the dialog, the changed control
// caused a correction. `stapleChanged` is set when a rule changed the row's staple.
LONG CorrectPerPageRow(HWND window, LONG ctrlId, ISPERPAGE* row, BOOL inDialog, BOOL* rowsChanged, LONG rowIndex,
                       LONG listIndex, BOOL* stapleChanged);
// Checks and corrects every row of the ten lists (the dialog's working lists inside the per-page
// settings dialog, else the sheet's); non-zero when a correction outside the dialog was caused by
// the changed control.
LONG CheckPerPageLists(HWND window, LONG ctrlId);
// Whether the current working row carries the corrected mark with a correction pending.
BOOL PerPageCorrectionPending();
// After Yes to the per-page question: the current row's corrected copy (its slot) into the buffer,
// and the pending forced values of the job-wide targets of the per-page rules into their fields.
void TakePerPageCorrection();
// The question whether the current row's corrections are to be taken: the question's text, then the
// change messages of the row's slot, each on a line of its own (line breaks turned).
std::u16string ComposePerPageQuestion();
// After No to that question: the current row is marked declined, in its list and in the edit state.
void DeclinePerPageCorrection(HWND window);
// In the per-page settings dialog after control 1610 changed: the pending forced value of a per-page
// feature into the buffer, and the buffer into the current working row. Only for a rule whose state
// is 1 (it becomes 0); the pending value is cleared in any case.
void ApplyPerPageForcedValue(HWND window, LONG ctrlId, LONG row, LONG* ruleState);
