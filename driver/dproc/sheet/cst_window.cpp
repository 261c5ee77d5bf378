// The evaluation of a window's change (DoConstraints, exports.h): binds the feature table to the
// settings of the window's sheet and what the window selects, evaluates the rules through the
// engine (constraints/do_constraints.h) and carries out their effects on the window (cst_effects.h,
// fixed_stop_icons.h): refusals, questions, forced values shown, enabling, greyed options, hints and
// stop icons.
#include <algorithm>
#include <iterator>
#include <vector>

#include "dproc/constraints/cst_eval.h"
#include "dproc/constraints/cst_xref.h"
#include "dproc/constraints/do_constraints.h"
#include "dproc/constraints/option_limits.h"
#include "dproc/constraints/pps_lists.h"
#include "dproc/exports.h"
#include "dproc/library/model_record.h"
#include "dproc/sheet/cst_effects.h"
#include "dproc/sheet/dlg_controls.h"
#include "dproc/sheet/fixed_stop_icons.h"
#include "dproc/sheet/sheet_context.h"
#include "dproc/sheet/sheet_host.h"
#include "dproc/sheet/stop_icons.h"
#include "dproc/store/driver_facts.h"
#include "dproc/texts/hint_list.h"

namespace {

constexpr LONG kPerPageSettingCtrl = 1159;
// The custom paper list; its selected paper binds the custom paper rows.
constexpr int kCustomPaperListCtrl = 1547;
// The controls whose change checks the staple and punch replacements of the binding edge and the
// spooling that authentication rules out.
constexpr LONG kEdgeFixCtrls[] = {1000, 1020, 1023, 1025, 1040, 1046, 1078, 1081, 1779, 2189, 2190};
constexpr LONG kPrinterAttributeRawOnly = 0x1000;

CstCallContext& g_ctx = GetCstCallContext();

const CSTRULE& RuleAt(LONG i) { return g_ctx.rules[i]; }

FEATUREITEM* RowAt(LONG row) { return &g_ctx.features[row]; }

void ClearHintTable()
{
    for (HINTLIST* h = GetHintList(); h && h->nDialogId; ++h) {
        h->bHasHints = 0;
        h->nCount = 0;
    }
}

// Applies the restrict action of the control rules of one group.
void EnableRuleTargets(HWND window, LONG ctrlId, LONG kind, BOOL deviceSheet)
{
    const CstRuleRange g = GetCstRuleRange(kind);
    for (LONG i = g.first; i < g.end; ++i) {
        const LONG row = GetRuleTargetRow(g_ctx.features, deviceSheet, i);
        if (row < 0 || !GetDlgItem(window, RowAt(row)->nCtrlId)) {
            continue;
        }
        const CSTRULE& rule = RuleAt(i);
        const LONG v = ValueKeyToIndex(rule.value.szValue, RowAt(row));
        if (v == VK_UNKNOWN) {
            continue;
        }
        for (LONG a = 0; a < rule.nActions; ++a) {
            if (rule.pActions[a].nCode == kCstActRestrict) {
                ApplyFeatureEnable(window, row, v);
            } else if (rule.pActions[a].nCode == kCstActGuard) {
                LONG truth = 0;
                if (EvaluateRule(window, ctrlId, i, rule.nConds, FALSE, nullptr, &truth) != kRuleEvaluated) {
                    break;
                }
            }
        }
    }
}

// What the rules need of the sheet's printer: whether the user may administer it and whether it
// spools RAW only. Asked of the spooler once per sheet and kept in its work area (none of it can
// change while the sheet is open); a sheet without a work area asks at every call, and an answer
// the spooler could not give is asked again next time.
LONG SheetPrinterFacts(HANDLE printer, SHEETWORK* work)
{
    if (!printer || printer == INVALID_HANDLE_VALUE) {
        return 0;
    }
    if (work && (work->nCstPrinterFacts & kCstFactsRead)) {
        return work->nCstPrinterFacts;
    }
    DWORD needed = 0;
    GetPrinterW(printer, 2, nullptr, 0, &needed);
    std::vector<BYTE> info(needed);
    if (!needed || !GetPrinterW(printer, 2, info.data(), needed, &needed)) {
        return 0;
    }
    const auto* p2 = reinterpret_cast<const PRINTER_INFO_2W*>(info.data());
    const LONG facts = kCstFactsRead |
                       (p2->pPrinterName && CanAdministerPrinter(p2->pPrinterName) ? kCstFactAdmin : 0) |
                       ((p2->Attributes & kPrinterAttributeRawOnly) ? kCstFactRawOnly : 0);
    if (work) {
        work->nCstPrinterFacts = facts;
    }
    return facts;
}

// Asks whether the current per-page row's corrections are to be taken: TRUE for Yes; FALSE for No
// (the row is marked declined).
BOOL AskPerPageQuestion(HWND window)
{
    const std::u16string text = ComposePerPageQuestion();
    if (AskCstPerPageQuestion(window, text.c_str()) == IDYES) {
        return TRUE;
    }
    DeclinePerPageCorrection(window);
    return FALSE;
}

LONG EvaluateConstraints(HWND window, LONG ctrlId, BOOL deviceSheet, BOOL displayConstMsg, BOOL interactive)
{
    g_ctx.rules = GetCstRules();
    g_ctx.ruleCount = g_ctx.rules ? GetCstRuleCount() : 0;
    g_ctx.features = GetFeatureItemTbl();
    if (!g_ctx.features) {
        g_ctx.ruleCount = 0;
    }
    if (ctrlId != kPerPageChangeCtrl && ctrlId != kPerPageListCtrl) {
        g_ctx.ppsColumn = -2;
    }
    const size_t n = static_cast<size_t>(g_ctx.ruleCount);
    std::vector<LONG> state(n, 0);
    std::vector<LONG> greyRow(n, -1);
    std::vector<LONG> greyPos(n, -1);
    std::vector<LONG> greyFlag(n, 0);
    std::vector<WCHAR> warning(kCstTextChars, 0);
    std::vector<WCHAR> question(kCstTextChars, 0);

    // Refuse a greyed choice, then what the host rules out.
    if (interactive) {
        const BOOL optionWarning = CollectOptionWarnings(window, ctrlId, deviceSheet, warning.data(), kCstTextChars);
        const BOOL hostLimit = CheckHostLimits(window, ctrlId, warning.data(), kCstTextChars, TRUE);
        if (optionWarning) {
            const CstRuleRange g = GetCstRuleRange(kCstOptionRule);
            for (LONG i = g.first; i < g.end; ++i) {
                const LONG target = GetRuleTargetRow(g_ctx.features, deviceSheet, i);
                if (target < 0) {
                    continue;
                }
                const LONG pos = ValueKeyToIndex(RuleAt(i).value.szValue, RowAt(target));
                if (RefuseRestrictedChoice(window, ctrlId, target, pos, warning.data()) == CST_REFUSED) {
                    return CST_REFUSED;
                }
            }
        }
        if (hostLimit) {
            ShowCstWarning(window, warning.data());
            return CST_REFUSED;
        }
    }

    // In the per-page settings dialog, the corrections of the current row are taken only when the
    // user agrees.
    LONG result = CST_DONE;
    if (!deviceSheet && ctrlId == kPerPageListCtrl && GetDlgItem(window, kPerPageListCtrl) &&
        PerPageCorrectionPending()) {
        if (!AskPerPageQuestion(window)) {
            return CST_PPS_DECLINED;
        }
        result = CST_PPS_APPLIED;
        TakePerPageCorrection();
    }

    // Forced values, asked for first when the call is interactive.
    BOOL ask = CollectForcedValues(window, ctrlId, deviceSheet, state.data(), question.data(), kCstTextChars,
                                   displayConstMsg, interactive);
    std::vector<CSTFIXENTRY> fixes;
    BOOL fixesPresent = FALSE;
    if (std::find(std::begin(kEdgeFixCtrls), std::end(kEdgeFixCtrls), ctrlId) != std::end(kEdgeFixCtrls)) {
        ask |= CollectEdgeFixes(window, ctrlId, fixes, question.data(), kCstTextChars, &fixesPresent);
    }
    if (interactive && ask && AskCstQuestion(window, question.data()) != IDYES) {
        const LONG* s = GetFeatureShortcuts();
        for (FeatureShortcut f : {FS_Staple_op, FS_HolePunch_op}) {
            if (s[f] > 0) {
                RowAt(s[f])->nForced = -1;
            }
        }
        return CST_DECLINED;
    }
    for (LONG kind : {kCstControlRule, kCstPageRule}) {
        const CstRuleRange g = GetCstRuleRange(kind);
        for (LONG i = g.first; i < g.end; ++i) {
            const LONG target = GetRuleTargetRow(g_ctx.features, deviceSheet, i);
            if (target < 0) {
                continue;
            }
            if (RowAt(target)->nKind == kFeaturePerPage) {
                ApplyPerPageForcedValue(window, ctrlId, target, &state[static_cast<size_t>(i)]);
                continue;
            }
            if (ValueKeyToIndex(RuleAt(i).value.szValue, RowAt(target)) != VK_UNKNOWN && state[i] == 1) {
                ApplyForcedValue(window, ctrlId, i, target, &state[i]);
            }
        }
    }

    if (fixesPresent) {
        ApplyFixList(window, ctrlId, fixes.data());
    }

    // While the device spools EMF, the per-page settings are off.
    const UICONTEXT* ui = GetDlgUIContext(window);
    const MODELINFO* mi = GetModelInfo();
    const DEVOPTION* dev = GetSheetDevOption(ui);
    if (IsUICoreInstance(ui) && mi && mi->aFeature[MF_EMFSpool] && dev && dev->EMFSpool) {
        const LONG row = FindFeatureRowByCtrl(g_ctx.features, kPerPageSettingCtrl);
        FEATUREITEM* r = g_ctx.features ? RowAt(row) : nullptr;
        if (r && r->nCtrlId == kPerPageSettingCtrl && r->pField) {
            const CSTFIXENTRY off[] = {{kPerPageSettingCtrl, r->pField, r->nWidth, 0, row}, {}};
            ApplyFixList(window, ctrlId, off);
        }
    }

    // The per-page lists, with the information box when the change corrected a row.
    if (!deviceSheet && CheckPerPageLists(window, ctrlId) && interactive) {
        ShowPerPageInfo(window);
    }

    ComputeFeatureRestrictions(window, ctrlId, deviceSheet);
    ClearHintTable();
    EnableRuleTargets(window, ctrlId, kCstControlRule, deviceSheet);
    if (!deviceSheet) {
        EnableRuleTargets(window, ctrlId, kCstPageRule, FALSE);
    }

    // Option rules grey their option; one holding rule greys it whatever the others say.
    FreeComboTipList();
    const CstRuleRange options = GetCstRuleRange(kCstOptionRule);
    for (LONG i = options.first; i < options.end; ++i) {
        const LONG target = GetRuleTargetRow(g_ctx.features, deviceSheet, i);
        if (target < 0) {
            continue;
        }
        FEATUREITEM* row = RowAt(target);
        const LONG pos = ValueKeyToIndex(RuleAt(i).value.szValue, row);
        if (pos == VK_UNKNOWN) {
            continue;
        }
        if (row->nKind == kFeaturePerPage) {
            BindPerPageBuffer(window, ctrlId, g_ctx.features, &GetPerPageEditState().buffer);
        }
        LONG truth = 0;
        if (EvaluateRule(window, ctrlId, i, RuleAt(i).nConds, FALSE, nullptr, &truth) != kRuleEvaluated) {
            continue;
        }
        auto* option = const_cast<OPTIONHEAD*>(OptionAt(row->pOptions, pos));
        if (!option || pos >= VK_DEFPAPER) {
            continue;
        }
        size_t p = 0;
        while (p < n && greyRow[p] != -1 && !(greyRow[p] == target && greyPos[p] == pos)) {
            ++p;
        }
        if (p == n) {
            continue;
        }
        greyRow[p] = target;
        greyPos[p] = pos;
        greyFlag[p] |= truth ? 1 : 0;
        option->nFlag = greyFlag[p];
        if (g_ctx.listIndex == -1 && g_ctx.listsBuilt && IsPaperRule(i)) {
            for (LONG q = 0;; ++q) {
                auto* o = const_cast<OPTIONHEAD*>(OptionAt(row->pOptions, q));
                if (!o) {
                    break;
                }
                if (IsCustomPaperCode(o->nId)) {
                    o->nFlag = greyFlag[p];
                }
            }
        }
    }

    // Hint rules: a rule adds its hints only when a guard evaluated it and it holds.
    const CstRuleRange hints = GetCstRuleRange(kCstHintRule);
    for (LONG i = hints.first; i < hints.end; ++i) {
        const CSTRULE& rule = RuleAt(i);
        bool evaluated = false;
        LONG truth = 0;
        LONG firstRow = -1;
        for (LONG a = 0; a < rule.nActions; ++a) {
            if (rule.pActions[a].nCode != kCstActGuard) {
                continue;
            }
            if (EvaluateRule(window, ctrlId, i, rule.nConds, FALSE, &firstRow, &truth) != kRuleEvaluated) {
                evaluated = false;
                break;
            }
            evaluated = true;
        }
        if (evaluated && truth) {
            AddRuleHints(window, &rule, firstRow, truth);
        }
    }

    // The booklet and poster options the host rules out.
    CheckHostLimits(window, ctrlId, nullptr, 0, FALSE);

    // The stop icons and their tips, placed, drawn and registered with their tooltip windows.
    STOPICONINFO* slots = GetStopIconTbl();
    CollectStopIconTips(window, ctrlId, deviceSheet, slots);
    SetFixedStopIcons(window, slots);
    for (int k = 0; slots && slots[k].nCtrlID; ++k) {
        if (IsDlgItemWnd(window, static_cast<int>(slots[k].nCtrlID))) {
            ReqDrawStopInfoIcon(window, slots[k].nCtrlID, nullptr, slots);
            SetStopIconTip(window, slots[k].hToolWnd, slots[k].szText, slots, k);
        }
    }
    InvalidateRect(window, nullptr, FALSE);
    return result;
}

}  // namespace

LONG WINAPI DoConstraints(BOOL bindOnly, HWND window, HWND, UINT ctrl, LONG listIndex)
{
    const LONG ctrlId = static_cast<LONG>(ctrl & 0xFFFF);
    g_ctx.listIndex = listIndex < -1 ? -1 : listIndex;
    g_ctx.listsBuilt = 0;
    if (!window || GetWindowLongPtrW(window, DWLP_USER) == 0) {
        return CST_NONE;
    }
    const UICONTEXT* ui = GetDlgUIContext(window);
    OEMDEV* oem = GetSheetOEMDev(ui);
    DEVOPTION* dev = GetSheetDevOption(ui);
    SHEETWORK* work = GetSheetWork(ui);
    g_ctx.listsBuilt = work ? work->bPaperListsBuilt : 0;
    g_ctx.features = GetFeatureItemTbl();
    g_ctx.settings = g_ctx.listIndex == -1 ? oem : nullptr;

    FeatureBindArgs args;
    args.settings = oem;
    args.devOption = dev;
    args.options = GetDevOptionDefs();
    args.model = GetModelInfo();
    args.listIndex = g_ctx.listIndex;
    if (work && ctrlId != 0 && window && GetDlgItem(window, kCustomPaperListCtrl)) {
        args.customPaper = static_cast<CUSTOMPAPER*>(GetSelCustomPaper(window));
    }
    args.sourceTray = dev ? SelectedSourceTray(window) : -1;
    BindFeatureValues(g_ctx.features, args);
    if (ctrlId == kPerPageChangeCtrl) {
        BindPerPageBuffer(window, ctrlId, g_ctx.features, &GetPerPageEditState().buffer);
    }

    const BYTE kindByte = GetSheetKindByte(ui);
    const BOOL deviceSheet = IsUICoreInstance(ui) ? kindByte != 0 : kindByte == 2;
    // Asked at the sheet's first call of any kind, so that the sheet's work area holds the answers
    // from then on.
    const LONG facts = SheetPrinterFacts(GetSheetPrinter(ui), work);
    if (bindOnly) {
        return CST_NONE;
    }
    g_ctx.canAdminister = (facts & kCstFactAdmin) ? 1 : 0;
    g_ctx.rawOnly = (facts & kCstFactRawOnly) ? 1 : 0;
    g_ctx.hostNoPoster = HostForbidsPosters(ui) ? 1 : 0;
    const BOOL interactive = ctrlId != 0;
    if (interactive) {
        InvalidateRect(window, nullptr, FALSE);
    }
    return EvaluateConstraints(window, ctrlId, deviceSheet, dev ? dev->DisplayConstMsg != 0 : FALSE, interactive);
}
