/*
 * Carries the outcome of the constraint rules to the dialog: it greys controls, writes forced
 * values, asks or warns, and fills stop-icon tips and hint lists. Everything works on the features
 * and rules of GetCstCallContext, which must be set up for the current call.
 * ComputeFeatureRestrictions comes first, since ApplyFeatureEnable reads the bRestricted flags it
 * sets and CollectStopIconTips relies on the stop-icon slots it has reset and marked. Forced
 * values travel through a row's nForced, which ApplyForcedValue uses up. Most visible steps are
 * also reported through RecordCstEffect.
 */
#include "dproc/sheet/cst_effects.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "common/model/dev_options.h"
#include "common/system/key_compare.h"
#include "dproc/constraints/cst_eval.h"
#include "dproc/constraints/cst_xref.h"
#include "dproc/constraints/do_constraints.h"
#include "dproc/constraints/pps_lists.h"
#include "dproc/library/model_record.h"
#include "dproc/sheet/dlg_controls.h"
#include "dproc/sheet/msg_box.h"
#include "dproc/sheet/sheet_context.h"
#include "dproc/sheet/stop_icons.h"
#include "dproc/sheet/text_utils.h"
#include "dproc/texts/hint_list.h"

namespace {

// The distance in bytes from a field to the same field of the next colour-adjustment block; it
// must match the layout of the blocks that start at MatchAll.
constexpr size_t kColAdjBlockBytes = 11;
constexpr BYTE kEditSetByEngine = 0x80;
constexpr int kPerPageInfoMsg = 400;
constexpr int kPerPageInfoCaption = 8;
constexpr size_t kInfoChars = 289;

// A message box with an engine text (line breaks turned) and entry 0 of `table` as its caption.
int ShowEngineBox(MsgTable table, LPCWSTR text, UINT type)
{
    std::u16string shown = text ? std::u16string(text) : std::u16string();
    TurnMsgLineBreaks(shown.data());
    // Turning the line breaks can shorten the text, so the string is cut at its new terminator.
    shown.resize(std::char_traits<char16_t>::length(shown.c_str()));
    WCHAR caption[kMsgEntryChars] = {};
    GetMsgText(table, 0, caption, kMsgEntryChars);
    return MessageBoxW(GetActiveWindow(), shown.c_str(), caption, type);
}

// Tests neither the table nor the index: the caller must have checked that features is set and
// that the row is not negative.
FEATUREITEM* RowAt(LONG row) { return &GetCstCallContext().features[row]; }

std::u16string Text(LPCWSTR text) { return text ? std::u16string(text) : std::u16string(); }

}  // namespace

namespace {

// The conditions a control or per-page rule is judged on for restriction and stop icons: with a
// value key in the target record the last condition names the forced value and counts as true.
LONG JudgedConds(const CSTRULE& rule, LONG kind)
{
    if (kind == kCstOptionRule) {
        return rule.nConds;
    }
    // A rule with 3 conditions and a forced value is judged on the first 2. With a single
    // condition the count becomes 0, and a rule without conditions stays at 0.
    return rule.target.szValue[0] && rule.nConds > 0 ? rule.nConds - 1 : rule.nConds;
}

// Takes the rule as an index into the context's rules. The truth is meant to be read only when the
// result is kRuleEvaluated, which is why callers test both.
LONG EvaluateForEffects(HWND window, LONG ctrlId, LONG kind, LONG rule, LONG* truth)
{
    const LONG conds = JudgedConds(GetCstCallContext().rules[rule], kind);
    return kind == kCstPageRule ? EvaluatePerPageRule(window, ctrlId, rule, conds, truth)
                                : EvaluateRule(window, ctrlId, rule, conds, FALSE, nullptr, truth);
}

// Whether a rule may mark its target in this call: always for the settings (list index -1); while
// a list of device options is edited, only a rule whose target is the device option whose id is
// the list index (no option has that id: none).
bool TargetIsEditedListEntry(const CSTRULE& rule)
{
    const LONG index = GetCstCallContext().listIndex;
    if (index == -1) {
        return true;
    }
    for (const DEVOPTIONDEF* o = GetDevOptionDefs(); o && o->hd.szKey[0]; ++o) {
        if (o->hd.nId == index) {
            CHAR key[kCstKeyChars + 1] = {};
            // The rule's key is wide and the option's is not, so it is narrowed for the
            // comparison; the zero-filled array supplies the terminator.
            for (int c = 0; c < kCstKeyChars && rule.target.szFeature[c]; ++c) {
                key[c] = static_cast<CHAR>(rule.target.szFeature[c]);
            }
            // The first option with this id decides, whether or not the keys match.
            return SameKeyFieldNoCase(o->hd.szKey, sizeof o->hd.szKey, key);
        }
    }
    return false;
}

}  // namespace

// Works in three passes: clear the stop-icon slots of this window, evaluate the control and
// per-page rules while collecting the result per target row, then write the results to rows and
// icons. Option rules are not looked at here. Without features or rules only the first pass runs.
void ComputeFeatureRestrictions(HWND window, LONG ctrlId, BOOL deviceSheet)
{
    const CstCallContext& ctx = GetCstCallContext();
    STOPICONINFO* slots = GetStopIconTbl();
    for (STOPICONINFO* s = slots; s && s->nCtrlID; ++s) {
        // Slots whose icon is not in this window keep their state, as they belong to another
        // dialog.
        if (IsDlgItemWnd(window, static_cast<int>(s->nCtrlID))) {
            s->bShown = 0;
            s->byMark = 0;
            s->szText[0] = 0;
        }
    }
    if (!ctx.features || !ctx.rules) {
        return;
    }
    struct Seen {
        LONG row;
        LONG restricted;
        LONG stopped;
    };
    // Collects the verdicts per row, because several rules can aim at one row and a single true
    // one is enough. With one false and one true restrict rule the row ends as restricted.
    std::vector<Seen> seen;
    for (LONG kind : {kCstControlRule, kCstPageRule}) {
        const CstRuleRange g = GetCstRuleRange(kind);
        for (LONG i = g.first; i < g.end; ++i) {
            const CSTRULE& rule = ctx.rules[i];
            for (LONG a = 0; a < rule.nActions; ++a) {
                const LONG code = rule.pActions[a].nCode;
                if (code != kCstActRestrict && code != kCstActToolTip) {
                    continue;
                }
                const LONG row = GetRuleTargetRow(ctx.features, deviceSheet, i);
                if (row < 0 || !GetDlgItem(window, RowAt(row)->nCtrlId)) {
                    continue;
                }
                auto at = std::find_if(seen.begin(), seen.end(), [row](const Seen& s) { return s.row == row; });
                if (at == seen.end()) {
                    // The row is entered before its rule is evaluated, so that a row whose rules
                    // are all false still gets 0 written below and loses a restriction from an
                    // earlier call. Rows without such a rule keep their flag.
                    seen.push_back({row, 0, 0});
                    at = seen.end() - 1;
                }
                LONG truth = 0;
                if (EvaluateForEffects(window, ctrlId, kind, i, &truth) == kRuleEvaluated && truth &&
                    TargetIsEditedListEntry(rule)) {
                    (code == kCstActRestrict ? at->restricted : at->stopped) = 1;
                }
            }
        }
    }
    for (const Seen& s : seen) {
        FEATUREITEM* r = RowAt(s.row);
        // Written after all rules have been evaluated, so the flags do not change while the rules
        // are being judged.
        r->bRestricted = s.restricted;
        for (STOPICONINFO* slot = slots; slot && slot->nCtrlID && r->nStopIconCtrl; ++slot) {
            if (slot->nCtrlID == r->nStopIconCtrl) {
                slot->bShown = s.stopped;
            }
        }
    }
}

namespace {

// Whether a row's value key names this option key.
bool ValueKeyIs(const FEATUREITEM& row, const CHAR* optionKey)
{
    for (int k = 0; k < kFeatureKeyChars; ++k) {
        const WCHAR a = row.szValue[k];
        // An option key is read up to 32 characters and counts as ended there.
        const CHAR b = k < 32 ? optionKey[k] : 0;
        // The byte is widened as unsigned: 0xE9 must become 0x00E9, where a signed char would give
        // 0xFFE9 and miss the match.
        if (a != static_cast<WCHAR>(static_cast<unsigned char>(b))) {
            return false;
        }
        if (!a) {
            return true;
        }
    }
    return true;
}

// The radio row of the same feature that stands for this option, or -1.
LONG RadioRowFor(LONG row, const CHAR* optionKey)
{
    const FEATUREITEM* t = GetCstCallContext().features;
    if (ValueKeyIs(t[row], optionKey)) {
        return row;
    }
    for (LONG k = 0; t[k].szFeature[0]; ++k) {
        if (k != row && t[k].nKind == kFeatureRadio && SameCstKey(t[k].szFeature, t[row].szFeature) &&
            ValueKeyIs(t[k], optionKey)) {
            return k;
        }
    }
    return -1;
}

void EnableCtrl(HWND window, LONG ctrlId, BOOL enable)
{
    if (ctrlId > 0) {
        EnableDlgItemIfVisible(window, static_cast<int>(ctrlId), enable);
    }
}

// The colour-balance features, whose forced value also reaches the colour-adjustment blocks after
// the bound one.
bool IsColourBalance(const FEATUREITEM& r)
{
    return CstKeyEquals(r.szFeature, "ColAdj_Cyan") || CstKeyEquals(r.szFeature, "ColAdj_Magenta") ||
           CstKeyEquals(r.szFeature, "ColAdj_Yellow") || CstKeyEquals(r.szFeature, "ColAdj_Black");
}

// Selects the first combo or list item whose item data is the option id; nothing when none is.
void SelectItemById(HWND control, LONG id, UINT getCount, UINT getData, UINT setSel)
{
    const LRESULT count = SendMessageW(control, getCount, 0, 0);
    for (LRESULT k = 0; k < count; ++k) {
        if (SendMessageW(control, getData, static_cast<WPARAM>(k), 0) == id) {
            // Setting the selection by message makes the control send no selection-change
            // notification, so the dialog does not take this for a choice by the user.
            SendMessageW(control, setSel, static_cast<WPARAM>(k), 0);
            return;
        }
    }
}

// The combo item id that shows a "DoubleSides" option: the display item id of the shown option row
// with that id; the id itself when there is none.
LONG DoubleSidesItemId(const FEATUREITEM& r, LONG id)
{
    for (LONG pos = 0;; ++pos) {
        const OPTIONHEAD* o = OptionAt(r.pOptions, pos);
        if (!o) {
            return id;
        }
        // The bytes read below lie behind the head, so a row too short to hold the LONG and the
        // byte after it is passed over.
        if (o->nId != id || o->cbRow < sizeof(OPTIONHEAD) + sizeof(LONG) + 1) {
            continue;
        }
        const auto* tail = reinterpret_cast<const BYTE*>(o) + sizeof(OPTIONHEAD);
        LONG item = 0;
        // Copied bytewise because the address behind the head need not be aligned for a LONG.
        std::memcpy(&item, tail, sizeof item);
        // A zero byte marks a row that is not shown; the search then goes on, as a later row may
        // have the same id.
        if (tail[sizeof item]) {
            return item;
        }
    }
}

}  // namespace

// Works once per request: a ruleState of 1 is set to 0 at once, even when the row turns out to
// have no forced value. The result is 0 when there was nothing to apply or the control's kind
// cannot show a value, else 1, also when the row has no control in this window.
LONG ApplyForcedValue(HWND window, LONG, LONG, LONG row, LONG* ruleState)
{
    if (!ruleState || *ruleState != 1) {
        return 0;
    }
    *ruleState = 0;
    const CstCallContext& ctx = GetCstCallContext();
    FEATUREITEM* t = ctx.features;
    FEATUREITEM& r = t[row];
    if (r.nForced == -1) {
        return 0;
    }
    const LONG value = r.nForced;
    if (r.pField) {
        WriteBoundValue(&r, r.pField, value);
        if (IsColourBalance(r) && ctx.settings) {
            auto* blocks = reinterpret_cast<BYTE*>(&ctx.settings->ColorAdjustMFP.MatchAll);
            auto* field = static_cast<BYTE*>(r.pField);
            // Walks from the bound field to the same field in the later ones of three 11-byte
            // blocks. A field at offset 2 is followed by 13 and 24, and 35 ends the loop because
            // the blocks span 33 bytes; a field at offset 13 reaches 24 only. A field in front of
            // the blocks is not repeated.
            for (BYTE* next = field + kColAdjBlockBytes; field >= blocks && next < blocks + 3 * kColAdjBlockBytes;
                 next += kColAdjBlockBytes) {
                WriteBoundValue(&r, next, value);
            }
        }
    }
    RecordCstEffect({CstEffectKind::ForcedValue, row, value, {}, {}});
    LONG shown = 1;
    HWND control = r.nCtrlId > 0 ? GetDlgItem(window, static_cast<int>(r.nCtrlId)) : nullptr;
    // While a list of device options is edited, the value goes to the bound field but the control
    // is left alone.
    if (control && ctx.listIndex == -1) {
        switch (r.nKind) {
        case kFeatureCombo:
            SelectItemById(control, CstKeyEquals(r.szFeature, "DoubleSides") ? DoubleSidesItemId(r, value) : value,
                           CB_GETCOUNT, CB_GETITEMDATA, CB_SETCURSEL);
            break;
        case kFeatureList:
            SelectItemById(control, value, LB_GETCOUNT, LB_GETITEMDATA, LB_SETCURSEL);
            break;
        case kFeatureRadio:
            for (LONG pos = 0;; ++pos) {
                const OPTIONHEAD* o = OptionAt(r.pOptions, pos);
                if (!o) {
                    break;
                }
                const LONG button = RadioRowFor(row, o->szKey);
                // CheckDlgButton does not clear the other buttons of a group, so each button is
                // set or cleared by itself.
                if (button >= 0 && t[button].nCtrlId > 0) {
                    CheckDlgButton(window, static_cast<int>(t[button].nCtrlId),
                                   o->nId == value ? BST_CHECKED : BST_UNCHECKED);
                }
            }
            break;
        case kFeatureEdit:
            if (SHEETWORK* work = GetSheetWork(GetDlgUIContext(window))) {
                // Set before the text is written, because SetDlgItemInt makes the edit notify its
                // dialog before it returns, and the mark has to be there by then.
                work->bEditState |= kEditSetByEngine;
            }
            // For these two features the number goes to the bound field, but the edit's text is
            // not written here.
            if (!CstKeyEquals(r.szFeature, "Paper_Width") && !CstKeyEquals(r.szFeature, "Paper_Length")) {
                SetDlgItemInt(window, static_cast<int>(r.nCtrlId), static_cast<UINT>(value), TRUE);
            }
            break;
        case kFeatureCheck:
            SendMessageW(control, BM_SETCHECK, static_cast<WPARAM>(value), 0);
            break;
        default:
            shown = 0;
            break;
        }
    }
    // The value is used up, so a later call for this row does nothing until a new one is stored.
    r.nForced = -1;
    return shown;
}

// Brings the controls in line with the row's bRestricted flag. For a radio row, value is a
// position in the option list that picks one button, while a negative one or one from VK_DEFPAPER
// up means the whole feature; other kinds ignore it.
void ApplyFeatureEnable(HWND window, LONG row, LONG value)
{
    const FEATUREITEM* t = GetCstCallContext().features;
    const FEATUREITEM& r = t[row];
    const BOOL enable = r.bRestricted ? FALSE : TRUE;
    RecordCstEffect({CstEffectKind::Enable, row, enable, {}, {}});
    if (r.nKind != kFeatureRadio) {
        EnableCtrl(window, r.nCtrlId, enable);
    } else if (value >= VK_DEFPAPER || value < 0) {
        // No single option: every button of the feature.
        for (LONG k = 0; t[k].szFeature[0]; ++k) {
            if (k == row || (t[k].nKind == kFeatureRadio && SameCstKey(t[k].szFeature, r.szFeature))) {
                EnableCtrl(window, t[k].nCtrlId, enable);
            }
        }
    } else if (const OPTIONHEAD* o = OptionAt(r.pOptions, value)) {
        const LONG button = RadioRowFor(row, o->szKey);
        if (button >= 0) {
            EnableCtrl(window, t[button].nCtrlId, enable);
        }
    }
    // The related controls follow the row in all cases, even when no button was found for the
    // option. The list ends at its first 0 or after kFeatureListLen entries.
    for (int k = 0; k < kFeatureListLen && r.aRelated[k]; ++k) {
        EnableCtrl(window, r.aRelated[k], enable);
    }
}

// Tells whether the user has just picked an option that the rules grey. The result is VK_UNKNOWN
// when no changed row is found, CST_REFUSED after the warning has been shown, and 0 when the
// choice may stand.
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
    // The refusal concerns just the row the user changed, and just an option whose nFlag is set.
    if (row != changed || !option || !option->nFlag) {
        return 0;
    }
    const LONG id = option->nId;
    const LONG current = ReadBoundValue(r->pField, r);
    const bool paperRow = CstKeyEquals(r->szFeature, "PaperSize") || CstKeyEquals(r->szFeature, "OutPaperSize");
    // Custom papers count as one choice although their codes differ: a bound value of 256 matches
    // an option whose id IsCustomPaperCode accepts.
    auto user = [](LONG code) { return IsCustomPaperCode(code) || code == 256; };
    if ((r->pField && current == id) || (paperRow && user(current) && user(id))) {
        ShowCstWarning(window, warning);
        return CST_REFUSED;
    }
    return 0;
}

void ShowCstWarning(HWND, LPCWSTR text)
{
    // Recorded before the box opens, since the box blocks until it is answered; the record keeps
    // the text with its line breaks not yet turned.
    RecordCstEffect({CstEffectKind::Warning, -1, 0, Text(text), {}});
    ShowEngineBox(MSGT_CstMessageStr, text, MB_ICONWARNING);
}

int AskCstQuestion(HWND, LPCWSTR text)
{
    RecordCstEffect({CstEffectKind::Question, -1, 0, Text(text), {}});
    // Only IDNO counts as a refusal. If the box cannot be created, MessageBoxW returns 0 and the
    // answer becomes IDYES.
    return ShowEngineBox(MSGT_ChgMessageStr, text, MB_ICONQUESTION | MB_YESNO) == IDNO ? IDNO : IDYES;
}

// Asks in the same way as AskCstQuestion but is recorded under its own kind, so that the two can
// be told apart.
int AskCstPerPageQuestion(HWND, LPCWSTR text)
{
    RecordCstEffect({CstEffectKind::PerPageQuestion, -1, 0, Text(text), {}});
    return ShowEngineBox(MSGT_ChgMessageStr, text, MB_ICONQUESTION | MB_YESNO) == IDNO ? IDNO : IDYES;
}

// Gathers the texts of the true tool-tip rules: control and per-page rules write to the stop-icon
// slots, option rules to the combo-item tips. ComputeFeatureRestrictions must have run before each
// call, because it empties the slots and clears their marks; without that, a second call would
// append the same entries again.
LONG CollectStopIconTips(HWND window, LONG ctrlId, BOOL deviceSheet, STOPICONINFO* slots)
{
    const CstCallContext& ctx = GetCstCallContext();
    if (!ctx.features || !ctx.rules) {
        return 0;
    }
    // The ToolChipStr numbers each slot's tip holds in this evaluation.
    std::vector<std::vector<LONG>> used(kStopIconSlots);
    CstEffect record{CstEffectKind::StopIconTips, -1, 0, {}, {}};
    // The order of the kinds is also the order of the lines in a tip.
    for (LONG kind : {kCstControlRule, kCstOptionRule, kCstPageRule}) {
        const CstRuleRange g = GetCstRuleRange(kind);
        for (LONG i = g.first; i < g.end; ++i) {
            const CSTRULE& rule = ctx.rules[i];
            for (LONG a = 0; a < rule.nActions; ++a) {
                if (rule.pActions[a].nCode != kCstActToolTip) {
                    continue;
                }
                const LONG row = GetRuleTargetRow(ctx.features, deviceSheet, i);
                if (row < 0 || !GetDlgItem(window, RowAt(row)->nCtrlId)) {
                    continue;
                }
                LONG truth = 0;
                if (EvaluateForEffects(window, ctrlId, kind, i, &truth) != kRuleEvaluated || !truth) {
                    continue;
                }
                const LONG number = rule.pActions[a].nValue;
                const FEATUREITEM* r = RowAt(row);
                WCHAR entry[kMsgEntryChars];
                GetMsgText(MSGT_ToolChipStr, static_cast<int>(number), entry, kMsgEntryChars);
                if (kind != kCstOptionRule) {
                    for (int k = 0; slots && slots[k].nCtrlID && r->nStopIconCtrl; ++k) {
                        STOPICONINFO& s = slots[k];
                        // A slot takes text only when its icon is shown. bShown already reflects
                        // whether the target is the edited list entry, so that test is not
                        // repeated here.
                        if (s.nCtrlID != r->nStopIconCtrl || !s.bShown) {
                            continue;
                        }
                        std::vector<LONG>& u = used[static_cast<size_t>(k)];
                        // Two rules with the same message number give one line in a slot.
                        if (std::find(u.begin(), u.end(), number) != u.end()) {
                            continue;
                        }
                        if (!(s.byMark & kStopIconHeaderAdded)) {
                            // The first entry of the slot: the header joined to it.
                            s.byMark |= kStopIconHeaderAdded;
                            s.szText[0] = 0;
                            AddCstMsgEntry(MSGT_ToolChipStr, number, s.szText, kStopIconTipChars, u);
                        } else {
                            u.push_back(number);
                            AppendMsgLine(s.szText, kStopIconTipChars, entry);
                        }
                        record.numbers.push_back(number);
                    }
                    continue;
                }
                // Option rules: the tips of the greyed options the rule names.
                for (LONG pos = 0;; ++pos) {
                    const OPTIONHEAD* o = OptionAt(r->pOptions, pos);
                    if (!o) {
                        break;
                    }
                    WCHAR key[kCstKeyChars + 1] = {};
                    for (int c = 0; c < kCstKeyChars && o->szKey[c]; ++c) {
                        key[c] = static_cast<WCHAR>(static_cast<unsigned char>(o->szKey[c]));
                    }
                    // Just an option that is greyed and named by the rule's target value gets the
                    // text.
                    if (!o->nFlag || !SameCstKey(rule.target.szValue, key)) {
                        continue;
                    }
                    // ComboTipTimerProc looks texts up with the same control and option id, so
                    // what is added here appears when the item is highlighted. The append limit
                    // equals the size a new tip is made with.
                    LPWSTR tip = FindComboTipText(r->nCtrlId, o->nId);
                    if (!tip) {
                        tip = AddComboTipText(r->nCtrlId, o->nId, kStopIconTipChars);
                    }
                    if (tip) {
                        AppendMsgLine(tip, kStopIconTipChars, entry);
                    }
                }
            }
        }
    }
    RecordCstEffect(std::move(record));
    return 0;
}

// Adds the action values of a true rule to the hint lists of the dialogs named by its target row.
// The effect record gets all the values, including those a list already holds or has no room for.
void AddRuleHints(HWND, const CSTRULE* rule, LONG row, LONG truth)
{
    if (!rule || !truth || row < 0 || !GetCstCallContext().features) {
        return;
    }
    const FEATUREITEM* r = RowAt(row);
    CstEffect e{CstEffectKind::Hints, row, 0, {}, {}};
    for (LONG a = 0; a < rule->nActions; ++a) {
        e.numbers.push_back(rule->pActions[a].nValue);
    }
    for (int d = 0; d < kFeatureListLen && r->aDialogs[d]; ++d) {
        for (HINTLIST* h = GetHintList(); h && h->nDialogId; ++h) {
            if (h->nDialogId != r->aDialogs[d]) {
                continue;
            }
            // The numbers live in a global memory block that must be locked for access; a list
            // without a block, or whose lock fails, is skipped.
            auto* numbers = h->hNumbers ? static_cast<DWORD*>(GlobalLock(h->hNumbers)) : nullptr;
            if (!numbers) {
                continue;
            }
            h->bHasHints = 1;
            for (LONG a = 0; a < rule->nActions; ++a) {
                const auto value = static_cast<DWORD>(rule->pActions[a].nValue);
                // Taken anew for each action, since the count may just have grown. With 5 and 9 in
                // the list, a rule with 9 and 12 adds only 12 and the count becomes 3. A full list
                // drops further numbers without notice.
                DWORD* end = numbers + h->nCount;
                if (h->nCount < kHintNumbers && std::find(numbers, end, value) == end) {
                    numbers[h->nCount++] = value;
                }
            }
            GlobalUnlock(h->hNumbers);
        }
    }
    RecordCstEffect(std::move(e));
}

void ShowPerPageInfo(HWND)
{
    // Without the message block there is no text to show, so neither a box nor a record is made.
    if (!GetMessageStrBlock()) {
        return;
    }
    WCHAR text[kMsgEntryChars] = {};
    // Limits the text to kInfoChars + 1 = 290 characters, although the buffer is sized by
    // kMsgEntryChars.
    GetMsgText(MSGT_MessageStr, kPerPageInfoMsg, text, static_cast<DWORD>(kInfoChars + 1));
    RecordCstEffect({CstEffectKind::PerPageInfo, -1, 0, Text(text), {}});
    TurnMsgLineBreaks(text);
    WCHAR caption[kMsgEntryChars] = {};
    GetMsgText(MSGT_MessageStr, kPerPageInfoCaption, caption, kMsgEntryChars);
    MessageBoxW(GetActiveWindow(), text, caption, MB_ICONINFORMATION);
}
