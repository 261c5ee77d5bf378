/*
 * Checks the rows of up to ten per-page lists against the page rules and the staple limits of the
 * binding edge, and prepares corrections without changing the checked values. The list check binds
 * the shared feature table to one row at a time, copies that row into its slot, and writes
 * replacement values and message numbers there. Inside the dialog the working lists and the edit
 * buffer are used, elsewhere the sheet's own lists. The check has to run first: the question text,
 * the pending test and the taking of a correction all read what it left in the slots and the edit
 * state.
 */
#include "dproc/constraints/pps_lists.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "common/paper/paper_geometry.h"
#include "dproc/constraints/cst_eval.h"
#include "dproc/constraints/cst_xref.h"
#include "dproc/constraints/do_constraints.h"
#include "dproc/constraints/feature_defs.h"
#include "dproc/constraints/option_limits.h"
#include "dproc/constraints/pps_slots.h"
#include "dproc/library/model_record.h"
#include "dproc/sheet/sheet_context.h"
#include "dproc/texts/msg_tables.h"

namespace {

// Shared by all functions here. The current list counts from 0 but the current row counts from 1,
// so row accesses subtract 1 and a row of 0 selects nothing.
PerPageEditState g_edit;

constexpr LONG kStapleKind = 3;
constexpr LONG kPerPageQuestionMsg = 147;
constexpr size_t kQuestionChars = 1024;

// The row fields the per-page list features are bound to.
struct PerPageField {
    const char* key;
    // Relative to the start of a row structure, so the same entry serves a list row, the edit
    // buffer and the row copy in a slot.
    size_t offset;
    // A width code, not a byte count; WidthCodeBytes turns it into bytes where fields are
    // compared.
    LONG width;
};
// A per-page feature without an entry here is left unbound by the binding step, and its value
// cannot be written to a slot.
const PerPageField kFields[] = {
    {"PerPageListPrintType", offsetof(ISPERPAGE, nPrintType), 8},
    {"PerPageListPaperSrc", offsetof(ISPERPAGE, nPaperSource), 8},
    {"PerPageListStaple", offsetof(ISPERPAGE, nStaple), 5},
    {"PerPageListHolePunch", offsetof(ISPERPAGE, nHolePunch), 5},
    {"PerPageListStapleEnd", offsetof(ISPERPAGE, fgStapleEnd), 8},
    {"PerPageListTabPaper", offsetof(ISPERPAGE, fgUseTabPaper), 8},
};

// Controls whose change, outside the dialog, makes a staple correction worth telling the user.
constexpr LONG kStapleEdgeCtrls[] = {1000, 1020, 1023, 1025, 1040, 1046, 1159, 1779};

const PerPageField* FieldOf(const FEATUREITEM& row)
{
    if (row.nKind != kFeaturePerPage) {
        return nullptr;
    }
    for (const PerPageField& f : kFields) {
        if (CstKeyEquals(row.szFeature, f.key)) {
            return &f;
        }
    }
    return nullptr;
}

FEATUREITEM* Features() { return GetCstCallContext().features; }

bool InDialog(HWND window) { return GetDlgItem(window, kPerPageListCtrl) != nullptr; }

bool PerPageSettingOn()
{
    const OEMDEV* oem = GetCstCallContext().settings;
    return oem && oem->CoverMFP.bUsePerPageSet != 0;
}

// The per-page list name options, whose flags mark the lists with a corrected row.
OPTIONHEAD* ListNameOption(LONG pos)
{
    const LONG row = FindCstRowByKey("PerPageListName");
    // The const is cast away because callers write the option's flag.
    return row < 0 ? nullptr : const_cast<OPTIONHEAD*>(OptionAt(Features()[row].pOptions, pos));
}

void MarkList(LONG list)
{
    if (OPTIONHEAD* o = ListNameOption(list)) {
        o->nFlag = 1;
    }
}

// The list the settings' PerPageListName selects: the position of its option; -1 for none.
LONG SelectedList()
{
    const LONG row = FindCstRowByKey("PerPageListName");
    if (row < 0 || !Features()[row].pField) {
        return -1;
    }
    const FEATUREITEM& r = Features()[row];
    const LONG id = ReadBoundValue(r.pField, &r);
    // The bound matches the ten lists, since the position found is used directly as a list index.
    for (LONG pos = 0; pos < 10; ++pos) {
        const OPTIONHEAD* o = OptionAt(r.pOptions, pos);
        if (!o) {
            break;
        }
        if (o->nId == id) {
            return pos;
        }
    }
    return -1;
}

INTERSHEETLIST* ListOf(HWND window, LONG l, bool inDialog)
{
    // Also catches the -1 that stands for no selected list.
    if (l < 0 || l >= 10) {
        return nullptr;
    }
    if (inDialog) {
        return g_edit.workLists[l];
    }
    SHEETWORK* work = GetSheetWork(GetDlgUIContext(window));
    return work ? work->apPerPageLists[l] : nullptr;
}

// Inside the dialog the per-page features stay on the buffer; elsewhere they are unbound, so that
// no row of a list is left bound after its check.
void RestorePerPageBinding(HWND window, LONG ctrlId)
{
    BindPerPageBuffer(window, ctrlId, Features(), InDialog(window) ? &g_edit.buffer : nullptr);
}

void AddSlotNumber(PPSCSTSLOT* slot, LONG number)
{
    if (!slot || !slot->pMsgNumbers) {
        return;
    }
    // At least one number fits even when the rule count is 0, so a staple message can still be
    // stored without any rules.
    const LONG cap = std::max(GetPpsCstRuleCount(), LONG{1});
    LONG* end = slot->pMsgNumbers + slot->nMsgCount;
    // A number already present is not added again, so two rules with the same message give one
    // line in the question.
    if (std::find(slot->pMsgNumbers, end, number) != end || slot->nMsgCount >= cap) {
        return;
    }
    slot->pMsgNumbers[slot->nMsgCount++] = number;
}

// Writes a value into a per-page feature's field of the slot's row copy.
void WriteSlotField(PPSCSTSLOT* slot, const FEATUREITEM& row, LONG value)
{
    const PerPageField* f = FieldOf(row);
    if (!slot || !slot->hRow || !f) {
        return;
    }
    auto* copy = static_cast<BYTE*>(GlobalLock(slot->hRow));
    if (copy) {
        // The row is const here and WriteBoundValue takes a pointer it may write through, so it
        // gets a local copy.
        FEATUREITEM asField = row;
        WriteBoundValue(&asField, copy + f->offset, value);
        GlobalUnlock(slot->hRow);
    }
}

// With a current row of 3, index 2 of the current list matches.
bool IsCurrentRow(LONG list, LONG row) { return list == g_edit.curList && row == g_edit.curRow - 1; }

// Whether the changed control is the control of a condition's feature other than the last.
bool ChangedAnEarlierCondition(LONG rule, LONG ctrlId)
{
    const CSTRULE& r = GetCstCallContext().rules[rule];
    // Stops before the last condition: a rule with three conditions has its first two looked at,
    // and a rule with one condition gives false.
    for (LONG c = 0; c + 1 < r.nConds; ++c) {
        const LONG row = GetCondFeatureRow(rule, c);
        if (row >= 0 && Features()[row].nCtrlId == ctrlId) {
            return true;
        }
    }
    return false;
}

// Tells whether a rule's result can differ from row to row; without such a condition one
// evaluation is enough.
bool RuleHasPerPageCondition(LONG rule)
{
    const CSTRULE& r = GetCstCallContext().rules[rule];
    for (LONG c = 0; c < r.nConds; ++c) {
        const LONG row = GetCondFeatureRow(rule, c);
        if (row >= 0 && Features()[row].nKind == kFeaturePerPage) {
            return true;
        }
    }
    return false;
}

}  // namespace

PerPageEditState& GetPerPageEditState() { return g_edit; }

// The codes have a gap: 258 gives option 2 and 261 gives option 3, while 259 and 260 give FALSE.
// On FALSE the option is left as it was.
BOOL PerPageStapleToOption(LONG code, LONG* option)
{
    static const LONG kCodes[][2] = {{257, 1}, {258, 2}, {261, 3}, {262, 4}, {263, 5}, {264, 6}, {265, 7}, {266, 8}};
    for (const auto& c : kCodes) {
        if (c[0] == code) {
            if (option) {
                *option = c[1];
            }
            return TRUE;
        }
    }
    return FALSE;
}

// Points every per-page feature of the table into the given row, or at nothing when the row is
// null. The table ends at the first empty feature name. The pointers stay in the shared table, so
// they must be bound again before the row's memory goes away.
void BindPerPageBuffer(HWND, LONG, FEATUREITEM* table, ISPERPAGE* page)
{
    for (LONG k = 0; table && table[k].szFeature[0]; ++k) {
        if (table[k].nKind != kFeaturePerPage) {
            continue;
        }
        const PerPageField* f = FieldOf(table[k]);
        table[k].pField = f && page ? reinterpret_cast<BYTE*>(page) + f->offset : nullptr;
        if (f) {
            table[k].nWidth = f->width;
        }
    }
}

// Gives the field's address in the given row without touching the table's binding. For a row that
// is not a per-page feature it returns null, reports not found and leaves the width unset.
void* GetPerPageFieldPtr(HWND, LONG, LONG row, ISPERPAGE* page, LONG* width, BOOL* found)
{
    const FEATUREITEM* t = Features();
    const PerPageField* f = t && row >= 0 && page ? FieldOf(t[row]) : nullptr;
    if (found) {
        *found = f != nullptr;
    }
    if (!f) {
        return nullptr;
    }
    if (width) {
        *width = f->width;
    }
    return reinterpret_cast<BYTE*>(page) + f->offset;
}

// Inside the dialog the rule is judged on the edit buffer alone. Elsewhere it is judged on each
// row of the selected list and holds when one row meets it: truths 0, 1, 0 give 1, and an empty
// list gives 0. The truth is written only when the result is kRuleEvaluated.
LONG EvaluatePerPageRule(HWND window, LONG ctrlId, LONG rule, LONG conds, LONG* truth)
{
    if (!RuleHasPerPageCondition(rule)) {
        return EvaluateRule(window, ctrlId, rule, conds, FALSE, nullptr, truth);
    }
    if (InDialog(window)) {
        BindPerPageBuffer(window, ctrlId, Features(), &g_edit.buffer);
        return EvaluateRule(window, ctrlId, rule, conds, FALSE, nullptr, truth);
    }
    INTERSHEETLIST* list = ListOf(window, SelectedList(), false);
    if (!list) {
        return VK_UNKNOWN;
    }
    LONG result = kRuleEvaluated;
    LONG any = 0;
    for (DWORD r = 0; list->pPages && r < list->dwCount; ++r) {
        BindPerPageBuffer(window, ctrlId, Features(), &list->pPages[r]);
        LONG t = 0;
        const LONG code = EvaluateRule(window, ctrlId, rule, conds, FALSE, nullptr, &t);
        // One row that cannot be evaluated ends the loop and decides the result, even if an
        // earlier row met the rule.
        if (code != kRuleEvaluated) {
            result = code;
            break;
        }
        any |= t ? 1 : 0;
    }
    RestorePerPageBinding(window, ctrlId);
    if (result == kRuleEvaluated) {
        *truth = any;
    }
    return result;
}

// Returns 1 when the row's staple code maps to an option that has a warning at the current binding
// edge. Codes without an option, such as the off value, pass as allowed.
LONG CheckPerPageStapleEdge(HWND, LONG, LONG kind, const ISPERPAGE* row, LONG* message, LONG* value)
{
    LONG option = 0;
    if (kind != kStapleKind || !row || !PerPageSettingOn() || !PerPageStapleToOption(row->nStaple, &option)) {
        return 0;
    }
    const MODELINFO* mi = GetModelInfo();
    // The settings are known to be present here, because PerPageSettingOn is false without them.
    OEMDEV* oem = GetCstCallContext().settings;
    const LONG edge = GetFinishingEdge(mi, oem->nOrientation, oem);
    if (!GetStapleEdgeMsg(mi, option, edge)) {
        return 0;
    }
    if (message) {
        *message = kPerPageStapleMsg;
    }
    if (value) {
        *value = kPerPageStapleOff;
    }
    return 1;
}

// Runs after CorrectPerPageRow, which fills the slot's copy. The staple is judged on that copy,
// and the replacement goes there too, not into the list row. Returns 1 only outside the dialog,
// when the changed control is one of those listed for staple corrections.
LONG FixPerPageStapleEdge(HWND window, LONG ctrlId, LONG kind, ISPERPAGE* row, BOOL inDialog, BOOL* rowsChanged,
                          LONG rowIndex, LONG listIndex)
{
    PPSCSTSLOT* slot = GetPpsCstSlot(listIndex, rowIndex);
    if (!slot || !slot->hRow || !row) {
        return 0;
    }
    // Zeroed so that a failed lock leaves staple code 0, which maps to no option and ends the
    // check.
    ISPERPAGE copy{};
    if (const void* p = GlobalLock(slot->hRow)) {
        std::memcpy(&copy, p, sizeof copy);
        GlobalUnlock(slot->hRow);
    }
    LONG message = 0;
    LONG value = 0;
    if (!CheckPerPageStapleEdge(window, ctrlId, kind, &copy, &message, &value) || row->nStaple == value) {
        return 0;
    }
    const LONG stapleRow = FindCstRowByKey("PerPageListStaple");
    LONG result = 0;
    if (inDialog) {
        if (rowsChanged) {
            *rowsChanged = TRUE;
        }
        if (IsCurrentRow(listIndex, rowIndex)) {
            row->nCorrected = 1;
            // The row was checked, not the buffer. If the buffer already holds another staple, the
            // finding does not apply to it and no correction is offered.
            if (g_edit.buffer.nStaple == row->nStaple) {
                g_edit.correctionPending = 1;
                if (stapleRow >= 0) {
                    WriteSlotField(slot, Features()[stapleRow], value);
                }
            }
        }
    } else {
        MarkList(listIndex);
        row->nCorrected = 1;
        slot->bCorrected = 1;
        if (stapleRow >= 0) {
            WriteSlotField(slot, Features()[stapleRow], value);
        }
        const bool caused =
            std::find(std::begin(kStapleEdgeCtrls), std::end(kStapleEdgeCtrls), ctrlId) != std::end(kStapleEdgeCtrls);
        result = PerPageSettingOn() && caused ? 1 : 0;
    }
    AddSlotNumber(slot, message);
    return result;
}

// Evaluates the page rules on one row, which the caller must have bound to the feature table
// beforehand. Replacements go to the slot's copy while the row keeps its values, so when two rules
// target the same field the later one's value stays. Returns 1 outside the dialog when the changed
// control belongs to an earlier condition of a rule that corrected a per-page field.
LONG CorrectPerPageRow(HWND window, LONG ctrlId, ISPERPAGE* row, BOOL inDialog, BOOL* rowsChanged, LONG rowIndex,
                       LONG listIndex, BOOL* stapleChanged)
{
    PPSCSTSLOT* slot = GetPpsCstSlot(listIndex, rowIndex);
    if (!slot || !row) {
        return 0;
    }
    // Starts from a fresh copy, dropping corrections left by the previous check.
    if (slot->hRow) {
        if (void* p = GlobalLock(slot->hRow)) {
            std::memcpy(p, row, sizeof *row);
            GlobalUnlock(slot->hRow);
        }
    }
    const CstCallContext& ctx = GetCstCallContext();
    LONG result = 0;
    const CstRuleRange g = GetCstRuleRange(kCstPageRule);
    for (LONG i = g.first; i < g.end; ++i) {
        const CSTRULE& rule = ctx.rules[i];
        LONG truth = 0;
        if (EvaluateRule(window, ctrlId, i, rule.nConds, FALSE, nullptr, &truth) != kRuleEvaluated || !truth) {
            continue;
        }
        const LONG target = GetRuleTargetRow(ctx.features, FALSE, i);
        if (target < 0 || !ctx.features[target].pField) {
            continue;
        }
        FEATUREITEM& t = ctx.features[target];
        const LONG value = ConvertRuleValue(rule.value.szValue, &t);
        // Nothing to correct when the value does not convert to a definite one or the row already
        // has it.
        if (value == VK_UNKNOWN || value == VK_ANY || value == ReadBoundValue(t.pField, &t)) {
            continue;
        }
        const bool current = IsCurrentRow(listIndex, rowIndex);
        if (t.nKind == kFeaturePerPage) {
            if (stapleChanged && CstKeyEquals(t.szFeature, "PerPageListStaple")) {
                *stapleChanged = TRUE;
            }
            if (inDialog) {
                *rowsChanged = TRUE;
                const PerPageField* f = FieldOf(t);
                if (current && f) {
                    row->nCorrected = 1;
                    const auto* buf = reinterpret_cast<const BYTE*>(&g_edit.buffer) + f->offset;
                    const auto* own = reinterpret_cast<const BYTE*>(row) + f->offset;
                    // Compares just the bytes of this field, so edits to other fields in the
                    // buffer do not hold back the correction.
                    if (std::memcmp(buf, own, static_cast<size_t>(WidthCodeBytes(f->width))) == 0) {
                        g_edit.correctionPending = 1;
                        WriteSlotField(slot, t, value);
                    }
                }
            } else {
                MarkList(listIndex);
                row->nCorrected = 1;
                slot->bCorrected = 1;
                WriteSlotField(slot, t, value);
                // With two conditions, a change to the first one's control gives 1 and a change to
                // the second one's does not.
                if (rule.nConds > 1 && ChangedAnEarlierCondition(i, ctrlId)) {
                    result = 1;
                }
            }
        } else {
            if (inDialog) {
                *rowsChanged = TRUE;
                if (current) {
                    row->nCorrected = 1;
                    g_edit.correctionPending = 1;
                }
            } else {
                MarkList(listIndex);
                row->nCorrected = 1;
                slot->bCorrected = 1;
            }
            // A target outside the per-page row has no place in the slot, so its value waits in
            // the feature table until TakePerPageCorrection or ApplyPerPageForcedValue uses it and
            // resets it to -1.
            t.nForced = value;
        }
        for (LONG a = 0; a < rule.nActions; ++a) {
            if (rule.pActions[a].nCode == kCstActChangeMsg) {
                AddSlotNumber(slot, rule.pActions[a].nValue);
            }
        }
    }
    return result;
}

// Rebuilds the slots and list marks from scratch for all lists. The result is nonzero when a
// correction outside the dialog traces back to the changed control; inside the dialog it stays 0
// and the edit state carries the outcome.
LONG CheckPerPageLists(HWND window, LONG ctrlId)
{
    const bool inDialog = InDialog(window);
    // Clears the marks of the previous check; the loop ends at the first position without an
    // option.
    for (LONG pos = 0; OPTIONHEAD* o = ListNameOption(pos); ++pos) {
        o->nFlag = 0;
    }
    const MODELINFO* mi = GetModelInfo();
    const bool stapleCheck = mi && mi->aFeature[MF_PPS_Staple];
    LONG result = 0;
    BOOL rowsChanged = FALSE;
    for (LONG l = 0; l < 10; ++l) {
        INTERSHEETLIST* list = ListOf(window, l, inDialog);
        if (!list || !list->pPages) {
            continue;
        }
        if (inDialog) {
            // Reset for each list, so that a correction in one list does not mark the next one.
            rowsChanged = FALSE;
        }
        // Every row of a list is checked: a list longer than the slots has its slots grown first.
        EnsurePpsCstRows(static_cast<int>(l), static_cast<int>(list->dwCount));
        for (DWORD r = 0; r < list->dwCount; ++r) {
            ISPERPAGE* row = &list->pPages[r];
            PPSCSTSLOT* slot = GetPpsCstSlot(static_cast<int>(l), static_cast<int>(r));
            if (!slot) {
                continue;
            }
            // Must come before the checks, which append to the slot's numbers.
            slot->nMsgCount = 0;
            slot->bCorrected = 0;
            // The rules read the row through the table's field pointers, so binding has to precede
            // both checks.
            BindPerPageBuffer(window, ctrlId, Features(), row);
            if (!inDialog) {
                row->nCorrected = 0;
                row->nDeclined = 0;
            } else if (IsCurrentRow(l, static_cast<LONG>(r))) {
                // Inside the dialog only the current row's flags are reset, together with the edit
                // state; the other rows keep their corrected and declined marks.
                row->nCorrected = 0;
                row->nDeclined = 0;
                g_edit.correctionPending = 0;
                g_edit.declined = 0;
            }
            BOOL stapleChanged = FALSE;
            const LONG rowIndex = static_cast<LONG>(r);
            result |= CorrectPerPageRow(window, ctrlId, row, inDialog, &rowsChanged, rowIndex, l, &stapleChanged);
            // A page rule that replaces the staple takes precedence over the binding edge.
            if (stapleCheck && !stapleChanged) {
                result |= FixPerPageStapleEdge(window, ctrlId, kStapleKind, row, inDialog, &rowsChanged, rowIndex, l);
            }
        }
        if (inDialog && rowsChanged) {
            MarkList(l);
        }
    }
    // The table still points into the last row checked, which must not outlast this call.
    RestorePerPageBinding(window, ctrlId);
    return result;
}

// Builds the question for the current row: the general text, then one line for each message number
// in its slot. Text beyond 1023 characters is cut off, and without a slot only the general text
// remains.
std::u16string ComposePerPageQuestion()
{
    std::vector<WCHAR> text(kQuestionChars, 0);
    constexpr size_t kLimit = kQuestionChars - 1;
    GetMsgText(MSGT_ChgMessageStr, kPerPageQuestionMsg, text.data(), static_cast<int>(kLimit));
    size_t len = std::char_traits<char16_t>::length(text.data());
    auto append = [&](const WCHAR* s) {
        for (; *s && len < kLimit; ++s) {
            text[len++] = *s;
        }
        text[len] = 0;
    };
    // The message tables may write a line break as a backslash followed by the letter n. A text
    // ending that way gets no second break.
    if (!(len >= 2 && text[len - 2] == u'\\' && text[len - 1] == u'n')) {
        append(u"\n");
    }
    const PPSCSTSLOT* slot = GetPpsCstSlot(static_cast<int>(g_edit.curList), static_cast<int>(g_edit.curRow - 1));
    for (LONG k = 0; slot && slot->pMsgNumbers && k < slot->nMsgCount && len < kLimit; ++k) {
        WCHAR entry[kMsgEntryChars];
        GetMsgText(MSGT_ChgMessageStr, static_cast<int>(slot->pMsgNumbers[k]), entry, kMsgEntryChars);
        append(entry);
        append(u"\n");
    }
    // Done last, so that written breaks in the appended entries are converted as well.
    TurnMsgLineBreaks(text.data());
    return std::u16string(text.data());
}

// Records the refusal on both the working row and the edit state. The slot keeps its corrected
// copy, and the next check of this row clears both marks.
void DeclinePerPageCorrection(HWND window)
{
    INTERSHEETLIST* list = ListOf(window, g_edit.curList, true);
    if (list && list->pPages && g_edit.curRow >= 1 && static_cast<DWORD>(g_edit.curRow) <= list->dwCount) {
        list->pPages[g_edit.curRow - 1].nDeclined = 1;
    }
    g_edit.declined = 1;
}

// Uses up a rule state of 1 by setting it to 0. The forced value is written only inside the dialog
// and for the change control, but it is dropped in every case once the arguments are valid, so it
// cannot reach a later call.
void ApplyPerPageForcedValue(HWND window, LONG ctrlId, LONG row, LONG* ruleState)
{
    FEATUREITEM* t = Features();
    if (!t || row < 0 || !ruleState) {
        return;
    }
    FEATUREITEM& r = t[row];
    const bool apply = *ruleState == 1 && r.nForced != -1;
    if (*ruleState == 1) {
        *ruleState = 0;
    }
    if (apply && InDialog(window) && ctrlId == kPerPageChangeCtrl) {
        LONG width = 0;
        BOOL found = FALSE;
        if (void* field = GetPerPageFieldPtr(window, ctrlId, row, &g_edit.buffer, &width, &found)) {
            WriteBoundValue(&r, field, r.nForced);
        }
        INTERSHEETLIST* list = ListOf(window, g_edit.curList, true);
        if (list && list->pPages && g_edit.curRow >= 1 && static_cast<DWORD>(g_edit.curRow) <= list->dwCount) {
            // Stores the whole buffer, so other edits waiting in it reach the working row too.
            list->pPages[g_edit.curRow - 1] = g_edit.buffer;
        }
    }
    r.nForced = -1;
}

// Both marks are needed: the row must have been corrected and the buffer must still have matched
// it where a per-page field was concerned. A current row of 3 in a list of 2 gives FALSE.
BOOL PerPageCorrectionPending()
{
    const INTERSHEETLIST* list =
        g_edit.curList >= 0 && g_edit.curList < 10 ? g_edit.workLists[g_edit.curList] : nullptr;
    if (!list || !list->pPages || list->dwCount < 1 || g_edit.curRow < 1 ||
        static_cast<DWORD>(g_edit.curRow) > list->dwCount) {
        return FALSE;
    }
    return list->pPages[g_edit.curRow - 1].nCorrected && g_edit.correctionPending;
}

// Accepts the correction by replacing the whole edit buffer with the slot's copy, then writes the
// forced values of features outside the row. The working list itself is not updated here.
void TakePerPageCorrection()
{
    const PPSCSTSLOT* slot = GetPpsCstSlot(static_cast<int>(g_edit.curList), static_cast<int>(g_edit.curRow - 1));
    if (slot && slot->hRow) {
        if (const void* p = GlobalLock(slot->hRow)) {
            std::memcpy(&g_edit.buffer, p, sizeof g_edit.buffer);
            GlobalUnlock(slot->hRow);
        }
    }
    const CstCallContext& ctx = GetCstCallContext();
    const CstRuleRange g = GetCstRuleRange(kCstPageRule);
    for (LONG i = g.first; i < g.end; ++i) {
        const LONG target = GetRuleTargetRow(ctx.features, FALSE, i);
        if (target < 0) {
            continue;
        }
        FEATUREITEM& t = ctx.features[target];
        // Per-page targets are skipped because their values came with the slot's copy. When
        // several rules share a target, the first pass writes the value and the -1 keeps the
        // others from repeating it.
        if (t.nKind != kFeaturePerPage && t.nForced != -1) {
            if (t.pField) {
                WriteBoundValue(&t, t.pField, t.nForced);
            }
            t.nForced = -1;
        }
    }
}
