/*
 * Turns the decisions of a constraint evaluation into changes of feature rows and bound settings,
 * and logs them as effects. Rows and rules come from the shared call context, which must be set up
 * before a function that takes a row is called. ComputeFeatureRestrictions leaves its result in
 * bRestricted, and ApplyFeatureEnable only reads it, so the first has to run before the second.
 * Warnings and questions pass through the same effect list, and both questions return one preset
 * answer.
 */
#include "dproc/constraints/cst_effects.h"

#include <algorithm>

#include "dproc/constraints/cst_eval.h"
#include "dproc/constraints/cst_xref.h"
#include "dproc/constraints/do_constraints.h"
#include "dproc/constraints/pps_lists.h"
#include "dproc/sheet/msg_box.h"
#include "dproc/sheet/text_utils.h"

namespace {

std::vector<CstEffect> g_effects;
bool g_recording = false;
int g_questionAnswer = IDYES;

// The index is not checked here: callers pass a row that exists in the features of the current
// call context.
FEATUREITEM* RowAt(LONG row) { return &GetCstCallContext().features[row]; }

// A null text becomes an empty one, because a string must not be constructed from a null pointer.
std::u16string Text(LPCWSTR text) { return text ? std::u16string(text) : std::u16string(); }

}  // namespace

// This is the live list, not a snapshot: later effects and clearing change what the reference
// shows.
const std::vector<CstEffect>& GetCstEffects() { return g_effects; }

void ClearCstEffects() { g_effects.clear(); }

// Switching in either direction empties the list, so read the effects before turning recording
// off.
void SetCstEffectRecording(bool on)
{
    g_recording = on;
    g_effects.clear();
}

void RecordCstEffect(CstEffect effect)
{
    if (g_recording) {
        g_effects.push_back(std::move(effect));
    }
}

void SetCstQuestionAnswer(int answer) { g_questionAnswer = answer; }

void AddCstMsgEntry(MsgTable table, LONG number, LPWSTR text, size_t capacity, std::vector<LONG>& used)
{
    // `used` belongs to the caller and must live as long as the composed text, or repeated numbers
    // would be added twice.
    if (std::find(used.begin(), used.end(), number) != used.end()) {
        return;
    }
    used.push_back(number);
    WCHAR entry[kMsgEntryChars];
    GetMsgText(table, static_cast<int>(number), entry, kMsgEntryChars);
    // An empty text marks the first entry, so the caller must pass a zero-terminated buffer, empty
    // at the start.
    if (text[0] == 0) {
        WCHAR header[kMsgEntryChars];
        GetMsgText(table, 1, header, kMsgEntryChars);
        TurnMsgLineBreaks(header);
        AppendMsgLine(text, capacity, header);
        // Measured after the header went in. The entry is copied directly behind it because
        // AppendMsgLine would start a new line.
        const size_t len = std::char_traits<char16_t>::length(text);
        // One character stays free for the zero: with capacity 10 and a header of 6, three
        // characters of the entry fit. Each step writes the zero again, so the text is terminated
        // wherever the loop stops.
        for (size_t k = 0; entry[k] && len + k < capacity - 1; ++k) {
            text[len + k] = entry[k];
            text[len + k + 1] = 0;
        }
        return;
    }
    AppendMsgLine(text, capacity, entry);
}

// Gathers one mark per target row over both rule kinds and writes the flags only at the end. A row
// named by several rules is restricted if at least one holds, whatever their order. Rows that no
// restrict action reaches keep their flag.
void ComputeFeatureRestrictions(HWND window, LONG ctrlId, BOOL deviceSheet)
{
    const CstCallContext& ctx = GetCstCallContext();
    if (!ctx.features || !ctx.rules) {
        return;
    }
    std::vector<LONG> seen;
    std::vector<LONG> marks;
    for (LONG kind : {kCstControlRule, kCstPageRule}) {
        const CstRuleRange g = GetCstRuleRange(kind);
        for (LONG i = g.first; i < g.end; ++i) {
            const CSTRULE& rule = ctx.rules[i];
            for (LONG a = 0; a < rule.nActions; ++a) {
                if (rule.pActions[a].nCode != kCstActRestrict) {
                    continue;
                }
                // A rule without a target row, or whose control is not in this window, has no say,
                // so that row's flag is not reset by it.
                const LONG row = GetRuleTargetRow(ctx.features, deviceSheet, i);
                if (row < 0 || !GetDlgItem(window, RowAt(row)->nCtrlId)) {
                    continue;
                }
                // `seen` and `marks` grow together; the position in one is the index in the other.
                auto at = std::find(seen.begin(), seen.end(), row);
                if (at == seen.end()) {
                    seen.push_back(row);
                    marks.push_back(0);
                    // push_back may move the storage and invalidate the iterator, so it is taken
                    // anew.
                    at = seen.end() - 1;
                }
                // With a value key in the target record the last condition names the forced value
                // and counts as true here.
                const LONG conds = rule.target.szValue[0] && rule.nConds > 0 ? rule.nConds - 1 : rule.nConds;
                LONG truth = 0;
                const LONG code = kind == kCstPageRule ? EvaluatePerPageRule(window, ctrlId, i, conds, &truth)
                                                       : EvaluateRule(window, ctrlId, i, conds, FALSE, nullptr, &truth);
                if (code == kRuleEvaluated && truth) {
                    // Marks are only raised, never lowered: a row whose first rule fails and whose
                    // second holds ends with 1.
                    marks[static_cast<size_t>(at - seen.begin())] = 1;
                }
            }
        }
    }
    for (size_t k = 0; k < seen.size(); ++k) {
        RowAt(seen[k])->bRestricted = marks[k];
    }
}

void ApplyFeatureEnable(HWND, LONG row, LONG)
{
    RecordCstEffect({CstEffectKind::Enable, row, RowAt(row)->bRestricted ? 0 : 1, {}, {}});
}

LONG ApplyForcedValue(HWND, LONG, LONG, LONG row, LONG* ruleState)
{
    if (!ruleState || *ruleState != 1) {
        return 0;
    }
    *ruleState = 0;
    FEATUREITEM* r = RowAt(row);
    // -1 stands for no pending value, so it cannot itself be forced. The rule's state has been
    // used up by then even though nothing is written.
    if (r->nForced == -1) {
        return 0;
    }
    // The setting is written whether or not recording is on; only the log entry depends on it.
    WriteBoundValue(r, r->pField, r->nForced);
    RecordCstEffect({CstEffectKind::ForcedValue, row, r->nForced, {}, {}});
    // Cleared so that the same value is not applied again by a later call.
    r->nForced = -1;
    return 1;
}

LONG RefuseRestrictedChoice(HWND window, LONG ctrlId, LONG row, LONG pos, LPCWSTR warning)
{
    const LONG changed = FindChangedFeatureRow(window, ctrlId);
    if (changed == VK_UNKNOWN) {
        return VK_UNKNOWN;
    }
    FEATUREITEM* r = RowAt(row);
    // Only an option of the list can be greyed: an edit box's number, an empty key and the default
    // paper name none.
    const OPTIONHEAD* option = OptionAt(r->pOptions, pos);
    // Only the row the user has just changed can be refused; a greyed value standing in another
    // row gives 0.
    if (row != changed || !option || !option->nFlag) {
        return 0;
    }
    const LONG id = option->nId;
    const LONG current = ReadBoundValue(r->pField, r);
    const bool paperRow = CstKeyEquals(r->szFeature, "PaperSize") || CstKeyEquals(r->szFeature, "OutPaperSize");
    auto user = [](LONG code) { return IsCustomPaperCode(code) || code == 256; };
    // An unbound row reads as 0, so without the field check an option with id 0 would seem chosen.
    // For the two paper rows, custom codes count as one choice: a current value of 256 matches a
    // greyed option with another custom code although the numbers differ.
    if ((r->pField && current == id) || (paperRow && user(current) && user(id))) {
        ShowCstWarning(window, warning);
        return CST_REFUSED;
    }
    return 0;
}

// Row -1 says that the effect belongs to no particular row.
void ShowCstWarning(HWND, LPCWSTR text) { RecordCstEffect({CstEffectKind::Warning, -1, 0, Text(text), {}}); }

// Returns at once with the answer set beforehand; the text has no influence on it.
int AskCstQuestion(HWND, LPCWSTR text)
{
    RecordCstEffect({CstEffectKind::Question, -1, 0, Text(text), {}});
    return g_questionAnswer;
}

int AskCstPerPageQuestion(HWND, LPCWSTR text)
{
    RecordCstEffect({CstEffectKind::PerPageQuestion, -1, 0, Text(text), {}});
    return g_questionAnswer;
}

void CollectStopIconTips(HWND, LONG, BOOL) { RecordCstEffect({CstEffectKind::StopIconTips, -1, 0, {}, {}}); }

void AddRuleHints(HWND, const CSTRULE* rule, LONG row, LONG truth)
{
    if (!rule || !truth || row < 0) {
        return;
    }
    CstEffect e{CstEffectKind::Hints, row, 0, {}, {}};
    // Takes nValue of each action in rule order: values 12 and 15 give the numbers {12, 15}.
    for (LONG a = 0; a < rule->nActions; ++a) {
        e.numbers.push_back(rule->pActions[a].nValue);
    }
    RecordCstEffect(std::move(e));
}

void ShowPerPageInfo(HWND) { RecordCstEffect({CstEffectKind::PerPageInfo, -1, 0, {}, {}}); }
