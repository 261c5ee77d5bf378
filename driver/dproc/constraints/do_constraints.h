// The constraint engine's evaluation of one call: the call context, the rule groups, the evaluation
// of a rule, the warnings and forced values the rules collect. Its one entry is DoConstraints
// (exports.h; sheet/cst_window.cpp), which every page and dialog calls after a control changed the
// settings (with the control's id) and when it is shown or refreshed (control 0): it binds the
// feature table to the window's settings, has the rules evaluated here and carries out their effects
// on the window (sheet/cst_effects.h). The results of DoConstraints are named here.
#pragma once

#include "dproc/constraints/cst_file.h"
#include "dproc/constraints/feature_table.h"
#include "winplat/windows.h"

// Results of DoConstraints.
constexpr LONG CST_NONE = 0;            // bind-only call, or no page context: nothing evaluated
constexpr LONG CST_DONE = 199;          // rules evaluated, effects applied; the change stands
constexpr LONG CST_REFUSED = 101;       // a warning was shown and the change is refused
constexpr LONG CST_DECLINED = 100;      // the question was answered No: the change is to be undone
constexpr LONG CST_PPS_APPLIED = 103;   // per-page list: Yes, the corrected row is in the buffer
constexpr LONG CST_PPS_DECLINED = 104;  // per-page list: No

// Results of EvaluateRule besides the special values VK_UNKNOWN and VK_NOLIST.
constexpr LONG kRuleEvaluated = 110;
constexpr LONG kRuleNotAffected = 111;

// Message text buffers of one evaluation, in characters.
constexpr size_t kCstTextChars = 1024;

// The per-call context: process-wide, overwritten by every call.
struct CstCallContext {
    LONG listIndex = -1;  // -1 for the settings block, else the device option (or per-page row) edited
    LONG ppsColumn = -2;  // the per-page list column the per-page dialog edits, -2 for none
    LONG listsBuilt = 0;  // the sheet's paper lists were filled
    LONG canAdminister = 0;
    LONG rawOnly = 0;
    LONG hostNoPoster = 0;  // the host of a hosted sheet refuses posters and booklets
    const CSTRULE* rules = nullptr;
    LONG ruleCount = 0;
    FEATUREITEM* features = nullptr;
    OEMDEV* settings = nullptr;  // the settings bound in this call
};
CstCallContext& GetCstCallContext();
// The first row of this call's feature table with that key, or -1.
LONG FindCstRowByKey(const char* key);

// The rules of one group in this call: [first, end), clipped to the rule table.
struct CstRuleRange {
    LONG first = 0;
    LONG end = 0;
};
CstRuleRange GetCstRuleRange(LONG kind);

// Evaluates rule `rule` over its first `conds` conditions (the others count as true). With
// only-if-affected, 111 when the changed control's feature is not among them. kRuleEvaluated with
// the truth in `truth`, or VK_UNKNOWN / VK_NOLIST when a condition cannot be evaluated.
LONG EvaluateRule(HWND window, LONG ctrlId, LONG rule, LONG conds, BOOL onlyIfAffected, LONG* firstRow, LONG* truth);

// A condition on a custom paper's width or length: false unless the paper-size row holds a custom
// or server paper of its list with a size; else that size compared with `ruleValue`.
BOOL CompareUserPaperSize(LONG row, LONG ruleValue, LONG compare);

// The feature row of the changed control, or VK_UNKNOWN.
LONG FindChangedFeatureRow(HWND window, LONG ctrlId);

// Adds the warnings of the option rules whose greyed option the changed control now holds; 1 when
// any such rule held.
BOOL CollectOptionWarnings(HWND window, LONG ctrlId, BOOL deviceSheet, LPWSTR text, size_t capacity);

// Sets the pending forced values of the holding control and per-page rules (their rule state
// becomes 1) and, with DisplayConstMsg on, adds their questions; 1 when a question was added. In the
// per-tray media dialog (control 1848), after control 1006 changed, or 1003 for a tray other than the
// job's input tray, control rules judge the edited media type (GetTrayMediaEditState) in place of
// the "MediaType" field, and are skipped when there is no "MediaType" row.
BOOL CollectForcedValues(HWND window, LONG ctrlId, BOOL deviceSheet, LONG* ruleState, LPWSTR text, size_t capacity,
                         BOOL displayConstMsg, BOOL interactive);

// A rule's value key as the value a field holds: the number of an edit box, VK_ANY for an empty
// key, the template's paper for "DefaultPaper", else the option id; VK_NOLIST for an option of a
// row without list, VK_UNKNOWN when the key is not found. `position` receives the converted key.
LONG ConvertRuleValue(const WCHAR* valueKey, const FEATUREITEM* row, LONG* position = nullptr);

// Custom and server paper codes (512 to 522, or bit 0x1000).
bool IsCustomPaperCode(LONG code);
