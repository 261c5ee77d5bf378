// What one DoConstraints evaluation does to the window: restricted features and the enabling of
// their controls, forced values, refusing a greyed choice, the warning and question boxes, stop-icon
// and item tips, hint numbers and the per-page information box.
//
// The decisions are made here and in do_constraints.cpp; what reaches the window is not built yet:
// each effect is written into the settings where the decision says so and added to a list that
// tests read (GetCstEffects, kept only while recording is on), and no control, message box or icon is touched. The question box is
// answered by SetCstQuestionAnswer (Yes unless told otherwise).
#pragma once

#include <string>
#include <vector>

#include "dproc/constraints/cst_file.h"
#include "dproc/constraints/feature_table.h"
#include "dproc/texts/msg_tables.h"
#include "winplat/windows.h"

enum class CstEffectKind {
    Warning,          // a change refused with this text (text)
    Question,         // the question asked before values are forced (text)
    ForcedValue,      // a pending forced value written into its field (row, value)
    Enable,           // a feature's controls enabled (value 1) or disabled (value 0) (row)
    Hints,            // hint numbers for the dialogs of a row (row, numbers)
    StopIconTips,     // the tips of the stop icons collected
    PerPageInfo,      // the per-page information box
    FixedValue,       // a built-in fix written into its field (row, value)
    PerPageQuestion,  // the per-page question (text)
};

struct CstEffect {
    CstEffectKind kind;
    LONG row = -1;
    LONG value = 0;
    std::u16string text;
    std::vector<LONG> numbers;
};

// The effects of the evaluations since recording was turned on (off at start: nothing is kept) or
// the last ClearCstEffects.
void SetCstEffectRecording(bool on);
const std::vector<CstEffect>& GetCstEffects();
void ClearCstEffects();
void RecordCstEffect(CstEffect effect);
// The answer the question box gives (IDYES or IDNO).
void SetCstQuestionAnswer(int answer);

// Adds message `number` of `table` to a composed text: the table's header (entry 1, line breaks
// turned) before the first entry, joined without separator; later entries on lines of their own; a
// number already in `used` is not added again. Never writes beyond `capacity` characters.
void AddCstMsgEntry(MsgTable table, LONG number, LPWSTR text, size_t capacity, std::vector<LONG>& used);

// Marks every target row of a holding restrict action (control and per-page rules) restricted,
// and every other target row of such an action unrestricted.
void ComputeFeatureRestrictions(HWND window, LONG ctrlId, BOOL deviceSheet);
// Applies a row's restricted state to its controls.
void ApplyFeatureEnable(HWND window, LONG row, LONG value);
// When the rule's state is 1: writes the row's pending forced value into its field, clears it and
// the state. 1 when a value was applied.
LONG ApplyForcedValue(HWND window, LONG ctrlId, LONG rule, LONG row, LONG* ruleState);
// 101 when the option at `pos` of the row's list is greyed and is the value just chosen (the
// warning is shown), 65535 when the changed control has no row, else 0.
LONG RefuseRestrictedChoice(HWND window, LONG ctrlId, LONG row, LONG pos, LPCWSTR warning);
// Shows a warning that refuses the change.
void ShowCstWarning(HWND window, LPCWSTR text);
// Asks the question; IDYES or IDNO.
int AskCstQuestion(HWND window, LPCWSTR text);
// Asks the per-page question; IDYES or IDNO.
int AskCstPerPageQuestion(HWND window, LPCWSTR text);
// Collects the stop-icon and item tips.
void CollectStopIconTips(HWND window, LONG ctrlId, BOOL deviceSheet);
// Adds the hint numbers of a holding hint rule for the dialogs of its first condition's row.
void AddRuleHints(HWND window, const CSTRULE* rule, LONG row, LONG truth);
// Shows the per-page information box.
void ShowPerPageInfo(HWND window);
