/*
 * Judges rules against the current settings and derives from them warnings and values to force.
 * ConvertRuleValue turns a condition's value key into an option id or number, which is compared
 * with the field bound to the condition's feature row, and EvalRuleExpression joins the results.
 * Rules on custom paper may get a second, more generous pass when the first gives false.
 * CollectOptionWarnings gathers message texts; CollectForcedValues leaves the wanted value in the
 * target row's nForced and does not write the field itself. The functions share g_ctx, so its
 * rules, rule count and features must be set first.
 */
#include "dproc/constraints/do_constraints.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "common/system/key_compare.h"
#include "dproc/constraints/cst_eval.h"
#include "dproc/constraints/cst_record.h"
#include "dproc/constraints/cst_xref.h"
#include "dproc/constraints/pps_lists.h"
#include "dproc/devmode/settings_defaults.h"
#include "dproc/library/model_record.h"
#include "dproc/sheet/page_services.h"
#include "dproc/texts/msg_tables.h"

namespace {

CstCallContext g_ctx;

// The per-tray media dialog: its tray list, and the tray and media-type controls it changes.
constexpr LONG kTrayMediaListCtrl = 1848;
constexpr LONG kTrayMediaTrayCtrl = 1006;
constexpr LONG kTrayMediaTypeCtrl = 1003;
constexpr size_t kColAdjBlockBytes = 11;
constexpr LONG kWidthI16 = 5;  // width code of a bound i16 field

// The per-page list columns and the feature key of each (an unknown column counts as the first).
struct ColumnKey {
    LONG column;
    const char* key;
};
// Column 7 has no entry and so falls back to the first key in FindChangedFeatureRow.
const ColumnKey kPerPageColumns[] = {
    {1, "PerPageListPrintType"}, {2, "PerPageListPaperSrc"}, {3, "PerPageListStaple"},  {4, "PerPageListStapleEnd"},
    {5, "PerPageListHolePunch"}, {6, "PerPageListTabPaper"}, {8, "PerPageListCaption"},
};

// Custom, server or user paper.
bool IsUserPaperValue(LONG code) { return IsCustomPaperCode(code) || code == 256; }

const CSTRULE& RuleAt(LONG i) { return g_ctx.rules[i]; }

FEATUREITEM* RowAt(LONG row) { return &g_ctx.features[row]; }

// Reports a missing row as VK_UNKNOWN, where FindCstRowByKey gives -1; the two marks must not be
// mixed up when testing a result.
LONG FindRowByKey(const char* key)
{
    const LONG row = FindCstRowByKey(key);
    return row < 0 ? VK_UNKNOWN : row;
}

LONG TemplatePaperSize()
{
    const OEMDEV* t = GetSettingsTemplate();
    return t ? t->nPaperSize : 0;
}

// Narrower than the cross-reference's function of the same name: the width and length features are
// left to IsUserPaperSizeCond, because the second pass compares them as numbers.
bool IsUserPaperCond(const CSTCOND& c)
{
    return (CstKeyEquals(c.szFeature, "PaperSize") && CstKeyEquals(c.szValue, "UserPaper")) ||
           (CstKeyEquals(c.szFeature, "OutPaperSize") && CstKeyEquals(c.szValue, "OutUserPaper"));
}

bool IsUserPaperSizeCond(const CSTCOND& c)
{
    return CstKeyEquals(c.szFeature, "UserPaper_Width") || CstKeyEquals(c.szFeature, "UserPaper_Length") ||
           CstKeyEquals(c.szFeature, "OutUserPaper_Width") || CstKeyEquals(c.szFeature, "OutUserPaper_Length");
}

bool ListHasId(const OPTIONHEAD* list, LONG id)
{
    for (LONG pos = 0;; ++pos) {
        const OPTIONHEAD* o = OptionAt(list, pos);
        if (!o) {
            return false;
        }
        if (o->nId == id) {
            return true;
        }
    }
}

// Condition c of a rule in the second pass: any custom or server paper of the list counts as the
// user paper; the user paper's size is that paper's.
bool SecondPassCondition(const CSTCOND& c, const FEATUREITEM* row, bool* decided)
{
    *decided = true;
    // The option named by the rule is not looked up here. It is enough that the current paper has
    // a custom code offered by the row's list, so a current 515 found in the list satisfies a
    // condition on "UserPaper".
    if (IsUserPaperCond(c)) {
        const LONG x = ReadBoundValue(row->pField, row);
        return row->pField && IsCustomPaperCode(x) && ListHasId(row->pOptions, x);
    }
    if (IsUserPaperSizeCond(c)) {
        // The key may fill all 32 characters, so it is copied into 33 zeroed ones to have a
        // closing zero for the parser.
        WCHAR text[kCstKeyChars + 1] = {};
        std::copy(c.szValue, c.szValue + kCstKeyChars, text);
        return CompareUserPaperSize(static_cast<LONG>(row - g_ctx.features), ParseRuleNumText(text), c.nCompare);
    }
    *decided = false;
    return false;
}

// Whether the rule names the changed control's feature among its first n conditions.
bool RuleNamesRow(const CSTRULE& rule, LONG n, LONG row)
{
    // Compares feature keys and not row numbers, so a condition on another value of the same
    // feature counts as well.
    for (LONG c = 0; c < n && c < rule.nConds; ++c) {
        if (SameCstKey(rule.pConds[c].szFeature, RowAt(row)->szFeature)) {
            return true;
        }
    }
    return false;
}

// Conditions as the option warnings read them: a condition that cannot be evaluated is false
// instead of ending the rule. The result of the expression, with the second pass for user-paper
// rules; `secondPass` tells whether the second pass decided it.
LONG EvaluateLenient(LONG i, bool* secondPass)
{
    const CSTRULE& rule = RuleAt(i);
    // nConds is a byte, so a rule has at most 255 conditions and the array cannot be overrun.
    LONG results[256];
    // The second pass is open only to custom-paper rules, with the lists built and no list entry
    // selected.
    bool allowSecond = g_ctx.listIndex == -1 && g_ctx.listsBuilt && IsPaperRule(i);
    *secondPass = false;
    for (bool second = false;; second = true) {
        for (LONG c = 0; c < rule.nConds; ++c) {
            results[c] = 0;
            const LONG r = GetCondFeatureRow(i, c);
            if (r < 0) {
                continue;
            }
            const FEATUREITEM* row = RowAt(r);
            const LONG v = ConvertRuleValue(rule.pConds[c].szValue, row);
            // On an edit row the converted value is a plain number, and 65532 is the same as
            // VK_ANY (0xFFFC). The two marks are therefore tested only on the other kinds.
            if (v == VK_UNKNOWN || (row->nKind != kFeatureEdit && (v == VK_ANY || v == VK_NOLIST))) {
                continue;
            }
            bool decided = false;
            if (second) {
                const bool truth = SecondPassCondition(rule.pConds[c], row, &decided);
                if (decided) {
                    results[c] = truth ? 1 : 0;
                    continue;
                }
            }
            results[c] = row->pField ? CompareFeatureValue(c, &rule, row->pField, v, row) : 0;
        }
        const LONG truth = EvalRuleExpression(&rule, results);
        // The loop runs at most twice: a true result ends it at once, and a false one is tried
        // again only when the second pass is allowed.
        if (truth || !allowSecond || second) {
            *secondPass = second;
            return truth;
        }
    }
}

// The current value of a forced row. A colour balance counts as 255 unless the same field of every
// colour-adjustment block after the bound one holds the same value, so that a forced balance also
// reaches those blocks.
LONG CurrentForForcing(const FEATUREITEM* row)
{
    const LONG current = ReadBoundValue(row->pField, row);
    static const char* const kBalance[] = {"ColAdj_Cyan", "ColAdj_Magenta", "ColAdj_Yellow", "ColAdj_Black"};
    bool balance = false;
    for (const char* k : kBalance) {
        balance = balance || CstKeyEquals(row->szFeature, k);
    }
    if (!balance || !g_ctx.settings) {
        return current;
    }
    const auto* blocks = reinterpret_cast<const BYTE*>(&g_ctx.settings->ColorAdjustMFP.MatchAll);
    const auto* field = static_cast<const BYTE*>(row->pField);
    // Only a field inside the three 11-byte blocks has counterparts to compare; the others keep
    // their plain value.
    if (field < blocks || field >= blocks + 3 * kColAdjBlockBytes) {
        return current;
    }
    // A field at offset 2 of the first block is compared with the bytes at 13 and 24, one in the
    // last block with nothing.
    for (const BYTE* next = field + kColAdjBlockBytes; next < blocks + 3 * kColAdjBlockBytes;
         next += kColAdjBlockBytes) {
        if (ReadBoundValue(next, row) != current) {
            return 255;
        }
    }
    return current;
}

}  // namespace

// Hands out the shared context itself, so changes by a caller take effect for the next evaluation.
CstCallContext& GetCstCallContext() { return g_ctx; }

LONG FindCstRowByKey(const char* key)
{
    for (LONG k = 0; g_ctx.features && g_ctx.features[k].szFeature[0]; ++k) {
        if (CstKeyEquals(g_ctx.features[k].szFeature, key)) {
            return k;
        }
    }
    return -1;
}

// The result is the option's id, not its position: a key naming the third option has position 2,
// and the nId of that option is returned. `position` receives the value before this conversion,
// special marks included. The marks are handled before OptionAt because they are not positions in
// the list, and edit rows return early because their number is already the value.
LONG ConvertRuleValue(const WCHAR* valueKey, const FEATUREITEM* row, LONG* position)
{
    const LONG v = ValueKeyToIndex(valueKey, row);
    if (position) {
        *position = v;
    }
    if (v == VK_UNKNOWN || row->nKind == kFeatureEdit) {
        return v;
    }
    if (v == VK_EMPTY) {
        return VK_ANY;
    }
    if (v == VK_DEFPAPER) {
        return TemplatePaperSize();
    }
    if (IsCheckNumberKey(valueKey, row)) {
        return v;  // the number itself
    }
    const OPTIONHEAD* o = OptionAt(row->pOptions, v);
    return o ? o->nId : VK_NOLIST;
}

// Gives a half-open range, empty for an unknown kind. The group bounds come from the
// cross-reference and are clamped to the context's own rule count: first 4 and count 3 with 5
// rules give 4 to 5.
CstRuleRange GetCstRuleRange(LONG kind)
{
    const CSTGROUP* g = GetCstGroup(kind);
    if (!g || !g_ctx.rules) {
        return {};
    }
    const LONG first = std::clamp(g->nFirst, LONG{0}, g_ctx.ruleCount);
    return {first, std::clamp(first + g->nCount, first, g_ctx.ruleCount)};
}

// Accepts 512 to 522 and every code with bit 0x1000 set: 4101 (0x1005) counts, 523 does not. Code
// 256 is added only by IsUserPaperValue.
bool IsCustomPaperCode(LONG code) { return (code >= 512 && code <= 522) || (code & 0x1000) != 0; }

// Finds the row in one of three ways: by per-page column when only ppsColumn is set (-2 means
// none), by device option when only listIndex is set (-1 means none), and otherwise by control id
// and dialog.
LONG FindChangedFeatureRow(HWND window, LONG ctrlId)
{
    if (g_ctx.listIndex == -1 && g_ctx.ppsColumn != -2) {
        const char* key = kPerPageColumns[0].key;
        for (const ColumnKey& c : kPerPageColumns) {
            if (c.column == g_ctx.ppsColumn) {
                key = c.key;
            }
        }
        return FindRowByKey(key);
    }
    if (g_ctx.listIndex != -1 && g_ctx.ppsColumn == -2) {
        const DEVOPTIONDEF* options = GetDevOptionDefs();
        if (!options || !options[0].hd.szKey[0]) {
            return VK_UNKNOWN;
        }
        // An id that no option carries leaves the first option chosen.
        const DEVOPTIONDEF* chosen = &options[0];
        for (const DEVOPTIONDEF* o = options; o->hd.szKey[0]; ++o) {
            if (o->hd.nId == g_ctx.listIndex) {
                chosen = o;
                break;
            }
        }
        for (LONG k = 0; g_ctx.features && g_ctx.features[k].szFeature[0]; ++k) {
            // The option keys are narrow text, so the feature key is narrowed for the comparison;
            // the extra zeroed character closes a key of full length.
            CHAR key[kCstKeyChars + 1] = {};
            for (int c = 0; c < kCstKeyChars && g_ctx.features[k].szFeature[c]; ++c) {
                key[c] = static_cast<CHAR>(g_ctx.features[k].szFeature[c]);
            }
            if (SameKeyFieldNoCase(chosen->hd.szKey, sizeof chosen->hd.szKey, key) && g_ctx.features[k].bDevOptionRow) {
                return k;
            }
        }
        return VK_UNKNOWN;
    }
    const LONG dialogId = static_cast<LONG>(GetWindowLongPtrW(window, GWLP_ID));
    for (LONG k = 0; g_ctx.features && g_ctx.features[k].szFeature[0]; ++k) {
        const FEATUREITEM& r = g_ctx.features[k];
        if (r.nCtrlId != ctrlId) {
            continue;
        }
        // The control id alone does not decide: the window's own id must also be among the row's
        // dialogs, a list that ends at its first zero or at kFeatureListLen.
        for (int d = 0; d < kFeatureListLen && r.aDialogs[d]; ++d) {
            if (r.aDialogs[d] == dialogId) {
                return k;
            }
        }
    }
    return VK_UNKNOWN;
}

// Compares the width or length of the currently selected custom paper, taken from its row in the
// paper list, and not the field bound to `row`. That row only tells which dimension, and whether
// the output paper is meant.
BOOL CompareUserPaperSize(LONG row, LONG ruleValue, LONG compare)
{
    if (row < 0 || !g_ctx.features) {
        return FALSE;
    }
    const FEATUREITEM* dim = RowAt(row);
    const bool out =
        CstKeyEquals(dim->szFeature, "OutUserPaper_Width") || CstKeyEquals(dim->szFeature, "OutUserPaper_Length");
    const bool width =
        CstKeyEquals(dim->szFeature, "UserPaper_Width") || CstKeyEquals(dim->szFeature, "OutUserPaper_Width");
    const LONG paperRow = FindRowByKey(out ? "OutPaperSize" : "PaperSize");
    if (paperRow == VK_UNKNOWN) {
        return FALSE;
    }
    const FEATUREITEM* paper = RowAt(paperRow);
    if (!paper->pField || !paper->pOptions) {
        return FALSE;
    }
    // Works on a copy of the row, so that the paper code is read with width code 5 while the
    // feature table keeps its own code.
    FEATUREITEM asShort = *paper;
    asShort.nWidth = 5;
    const LONG code = ReadBoundValue(paper->pField, &asShort);
    if (!IsCustomPaperCode(code)) {
        return FALSE;
    }
    for (LONG pos = 0;; ++pos) {
        const OPTIONHEAD* o = OptionAt(paper->pOptions, pos);
        if (!o) {
            return FALSE;
        }
        if (o->nId != code) {
            continue;
        }
        // Only rows of the paper-size kind carry a size.
        if (o->cbRow != sizeof(PAPERSIZEROW)) {
            return FALSE;
        }
        const auto* p = reinterpret_cast<const PAPERSIZEROW*>(o);
        const LONG x = width ? p->nWidth : p->nLength;
        // A size of 0 makes every comparison false, even "less than".
        if (x == 0) {
            return FALSE;
        }
        FEATUREITEM asLong{};
        asLong.nWidth = 8;
        // CompareFeatureValue takes its comparison code from a rule, so a rule with one condition
        // is put together here. With a width of 2100, a rule value of 2000 and kCstCmpGreater the
        // result is true.
        CSTCOND cond{};
        cond.nCompare = compare;
        CSTRULE rule{};
        rule.nConds = 1;
        rule.pConds = &cond;
        return CompareFeatureValue(0, &rule, &x, ruleValue, &asLong);
    }
}

// `truth` is written only when kRuleEvaluated is returned, so callers must set it beforehand or
// test the result first. Unlike EvaluateLenient, a condition without a row or a usable value ends
// the whole rule, even if an "or" could still make it true.
LONG EvaluateRule(HWND window, LONG ctrlId, LONG i, LONG conds, BOOL onlyIfAffected, LONG* firstRow, LONG* truth)
{
    if (!g_ctx.rules || i < 0 || i >= g_ctx.ruleCount) {
        return VK_UNKNOWN;
    }
    const CSTRULE& rule = RuleAt(i);
    const LONG n = std::clamp(conds, LONG{0}, static_cast<LONG>(rule.nConds));
    LONG results[256];
    // Conditions beyond the first `conds` are not evaluated and count as true, so they do not
    // block an "and" in the expression.
    std::fill(results, results + 256, 1);
    bool allowSecond = g_ctx.listIndex == -1 && g_ctx.listsBuilt && IsPaperRule(i);
    // Leaves out rules that do not name the changed feature; an unknown control is reported
    // separately from a rule that is merely not affected.
    if (onlyIfAffected) {
        const LONG changed = FindChangedFeatureRow(window, ctrlId);
        if (changed == VK_UNKNOWN) {
            return VK_UNKNOWN;
        }
        if (!RuleNamesRow(rule, n, changed)) {
            return kRuleNotAffected;
        }
    }
    for (bool second = false;; second = true) {
        for (LONG c = 0; c < n; ++c) {
            const LONG r = GetCondFeatureRow(i, c);
            if (r < 0) {
                return VK_UNKNOWN;
            }
            if (c == 0 && firstRow) {
                *firstRow = r;
            }
            const FEATUREITEM* row = RowAt(r);
            const LONG v = ConvertRuleValue(rule.pConds[c].szValue, row);
            if (v == VK_UNKNOWN) {
                return VK_UNKNOWN;
            }
            if (v == VK_NOLIST) {
                return VK_NOLIST;
            }
            bool decided = false;
            if (second) {
                const bool t = SecondPassCondition(rule.pConds[c], row, &decided);
                if (decided) {
                    results[c] = t ? 1 : 0;
                    continue;
                }
            }
            results[c] = CompareFeatureValue(c, &rule, row->pField, v, row);
        }
        const LONG result = EvalRuleExpression(&rule, results);
        if (result || !allowSecond || second) {
            *truth = result;
            return kRuleEvaluated;
        }
    }
}

// The result tells whether a rule held, not whether text was added: a rule whose value differs
// from the current setting gives TRUE and no message.
BOOL CollectOptionWarnings(HWND window, LONG ctrlId, BOOL deviceSheet, LPWSTR text, size_t capacity)
{
    if (ctrlId == kPerPageListCtrl) {
        return FALSE;
    }
    const LONG changed = FindChangedFeatureRow(window, ctrlId);
    BOOL any = FALSE;
    std::vector<LONG> used;
    const CstRuleRange g = GetCstRuleRange(kCstOptionRule);
    for (LONG i = g.first; i < g.end; ++i) {
        const CSTRULE& rule = RuleAt(i);
        for (LONG a = 0; a < rule.nActions; ++a) {
            if (rule.pActions[a].nCode != kCstActConstraintMsg) {
                continue;
            }
            const LONG target = GetRuleTargetRow(g_ctx.features, deviceSheet, i);
            if (target < 0 || target != changed) {
                continue;
            }
            // Comes before the evaluation, which reads the settings through the feature rows
            // passed here.
            if (RowAt(target)->nKind == kFeaturePerPage) {
                BindPerPageBuffer(window, ctrlId, g_ctx.features, &GetPerPageEditState().buffer);
            }
            bool secondPass = false;
            if (!EvaluateLenient(i, &secondPass)) {
                continue;
            }
            any = TRUE;
            const LONG number = rule.pActions[a].nValue;
            // A number enters `used` only when its text is added, so a later rule with the same
            // message still gets its chance if this one adds nothing.
            if (std::find(used.begin(), used.end(), number) != used.end()) {
                continue;
            }
            const FEATUREITEM* row = RowAt(target);
            const LONG want = ConvertRuleValue(rule.value.szValue, row);
            const LONG current = ReadBoundValue(row->pField, row);
            const bool paperRow =
                CstKeyEquals(row->szFeature, "PaperSize") || CstKeyEquals(row->szFeature, "OutPaperSize");
            // A warning needs the field to hold the very value the rule names. After the second
            // pass the codes may differ as long as both mean user paper, for example 515 and 256.
            if ((row->pField && current == want) ||
                (secondPass && paperRow && IsUserPaperValue(current) && IsUserPaperValue(want))) {
                AddCstMsgEntry(MSGT_CstMessageStr, number, text, capacity, used);
            }
        }
    }
    return any;
}

// In the per-tray media dialog, after its tray or (for a tray other than the job's input tray) its
// media type changed, rules judge the media type being edited there instead of the settings' one.
bool JudgesEditedMedia(HWND window, LONG ctrlId)
{
    // The dialog is recognised by its tray list control.
    if (!GetDlgItem(window, kTrayMediaListCtrl)) {
        return false;
    }
    if (ctrlId == kTrayMediaTrayCtrl) {
        return true;
    }
    const LONG jobTray = g_ctx.settings ? g_ctx.settings->nDefaultSource : -1;
    return ctrlId == kTrayMediaTypeCtrl && GetTrayMediaEditState().trayId != jobTray;
}

// Evaluates a rule with the "MediaType" row's field holding the edited media type for the time of
// the evaluation (a field that is not a bound i16 is left as it is). VK_UNKNOWN without a
// "MediaType" row.
LONG EvaluateWithEditedMedia(HWND window, LONG ctrlId, LONG i, LONG* truth)
{
    const LONG media = FindRowByKey("MediaType");
    if (media == VK_UNKNOWN) {
        return VK_UNKNOWN;
    }
    FEATUREITEM* row = RowAt(media);
    // The field may lie at an odd offset of the packed settings (a tray's media record): it is
    // read and written byte-wise.
    auto* field = row->pField && row->nWidth == kWidthI16 ? static_cast<BYTE*>(row->pField) : nullptr;
    SHORT saved = 0;
    // The edited type is put into the field itself because EvaluateRule reads the row's field and
    // takes no value from outside.
    if (field) {
        std::memcpy(&saved, field, sizeof saved);
        const auto edited = static_cast<SHORT>(GetTrayMediaEditState().mediaType);
        std::memcpy(field, &edited, sizeof edited);
    }
    // Passing FALSE has the rule evaluated even when it does not name the changed control's
    // feature.
    const LONG result = EvaluateRule(window, ctrlId, i, RuleAt(i).nConds, FALSE, nullptr, truth);
    // Put back whatever the result, so that the edited type does not stay in the settings.
    if (field) {
        std::memcpy(field, &saved, sizeof saved);
    }
    return result;
}

// Control rules run before page rules, each in table order, so a later rule on the same target row
// replaces what an earlier one left in nForced. `ruleState` is indexed by rule number and needs an
// entry for every rule up to the rule count. TRUE means that a change message applies and the user
// is to be asked.
BOOL CollectForcedValues(HWND window, LONG ctrlId, BOOL deviceSheet, LONG* ruleState, LPWSTR text, size_t capacity,
                         BOOL displayConstMsg, BOOL interactive)
{
    BOOL asked = FALSE;
    std::vector<LONG> used;
    const bool editedMedia = JudgesEditedMedia(window, ctrlId);
    for (LONG kind : {kCstControlRule, kCstPageRule}) {
        const CstRuleRange g = GetCstRuleRange(kind);
        for (LONG i = g.first; i < g.end; ++i) {
            // Page rules take part only in a window with the per-page list, and only for its
            // change control.
            if (kind == kCstPageRule && !(GetDlgItem(window, kPerPageListCtrl) && ctrlId == kPerPageChangeCtrl)) {
                continue;
            }
            const CSTRULE& rule = RuleAt(i);
            LONG truth = 0;
            const LONG result = kind == kCstControlRule && editedMedia
                                    ? EvaluateWithEditedMedia(window, ctrlId, i, &truth)
                                    : EvaluateRule(window, ctrlId, i, rule.nConds, interactive, nullptr, &truth);
            if (result != kRuleEvaluated || !truth) {
                continue;
            }
            const LONG target = GetRuleTargetRow(g_ctx.features, deviceSheet, i);
            if (target < 0 || !RowAt(target)->pField) {
                continue;
            }
            FEATUREITEM* row = RowAt(target);
            // Tested before the conversion, which would turn an empty key into VK_ANY.
            LONG v = ValueKeyToIndex(rule.value.szValue, row);
            if (v == VK_UNKNOWN || (row->nKind != kFeatureEdit && v == VK_EMPTY)) {
                continue;
            }
            v = ConvertRuleValue(rule.value.szValue, row);
            if (v == VK_ANY) {
                continue;
            }
            // The field already has the value, so a value left pending by an earlier rule is
            // withdrawn and no message is added.
            if (CurrentForForcing(row) == v) {
                row->nForced = -1;
                continue;
            }
            row->nForced = v;
            ruleState[i] = 1;
            // Without messages the value is still left pending, but the text stays as it is and
            // the function returns FALSE.
            if (!displayConstMsg) {
                continue;
            }
            for (LONG a = 0; a < rule.nActions; ++a) {
                if (rule.pActions[a].nCode == kCstActChangeMsg) {
                    // A repeated message number adds no second text, yet still counts as a
                    // question.
                    AddCstMsgEntry(MSGT_ChgMessageStr, rule.pActions[a].nValue, text, capacity, used);
                    asked = TRUE;
                }
            }
        }
    }
    return asked;
}
