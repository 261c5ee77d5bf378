// The Finishing page of the document sheet: staple and hole punch with their positions, centre
// staple and fold, centre erase, folding, perfect binding, trimming, dividing the output into sets
// with a set count, output tray and order, pile mode, tandem and paper arrangement.
//
// Every control writes its setting through the change protocol when it changes. The staple and
// punch rows the binding edge rules out carry the constraint mark (drawn with the warning icon)
// from set-active on. Leaving the page checks that every list the user can reach has a choice and
// that the set count lies within the model's range.
#include "dproc/pages/finishing/finishing_page.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <span>
#include <vector>

#include "common/paper/paper_geometry.h"
#include "common/settings/settings_fixups.h"
#include "common/sheet/common_ids.h"
#include "dproc/constraints/do_constraints.h"
#include "dproc/constraints/feature_table.h"
#include "dproc/dialogs/layout/nup_type_combo.h"
#include "dproc/exports.h"
#include "dproc/pages/cover_page/owner_items.h"
#include "dproc/pages/finishing/finishing_ids.h"
#include "dproc/pages/kit_pages.h"
#include "dproc/pages/layout/page_layout.h"
#include "dproc/presets/easyset_list.h"
#include "dproc/presets/easyset_page.h"
#include "dproc/sheet/dlg_controls.h"
#include "dproc/sheet/feature_ctrl.h"
#include "dproc/sheet/msg_box.h"
#include "dproc/sheet/owner_draw.h"
#include "dproc/sheet/page_change.h"
#include "dproc/sheet/page_frame.h"
#include "dproc/sheet/page_kit.h"
#include "dproc/sheet/res_texts.h"
#include "dproc/sheet/sheet_context.h"
#include "dproc/sheet/sheet_fixups.h"
#include "dproc/sheet/sheet_host.h"
#include "dproc/startup/model_loader.h"
#include "dproc/store/edit_limits.h"
#include "winplat/commctrl.h"

namespace {

HWND g_toolWnd = nullptr;
// 1 only while kill-active reads the page: the set count's range warning is shown only then.
int g_finishingValidating = 0;

// The bit of SHEETWORK::bEditState that the up-down sets when it writes the set count itself; the
// edit's next change clears it.
constexpr BYTE kSetCountSpinBit = 0x01;
constexpr int kSmallItem = 16;
constexpr int kLargeItem = 32;
// The set count's range message: caption entry, text entries.
constexpr int kMsgCaption = 1;
constexpr int kMsgOutOfRange = 2;
constexpr int kMsgSetCountRange = 50;
constexpr LONG kFirstEdge = 15;
constexpr LONG kLastEdge = 17;
constexpr LONG kSetCountFieldMax = 0x7FFF;

// Perfect binding brings the zoom with it when the zoom follows the paper.
constexpr BoundHook kZoomFollows = {.alsoField = OEM_FIELD(nScale), .alsoWrite = &WriteZoomIfAuto};

// The lists: the model's rows, items of text or (folding and combination) of a picture; the paper
// arrangement's exists only on models with it.
bool HasArrangement() { return ModelHas(MF_PaperArrangement); }
constexpr BoundHook kStapleList = {.options = MODEL_OPTIONS(pStaple), .itemHeight = kSmallItem};
constexpr BoundHook kPunchList = {.options = MODEL_OPTIONS(pHolePunch), .itemHeight = kSmallItem};
constexpr BoundHook kTrayList = {.options = MODEL_OPTIONS(pOutputTray), .itemHeight = kSmallItem};
constexpr BoundHook kOrderList = {.options = MODEL_OPTIONS(pOutputOrder), .itemHeight = kSmallItem};
constexpr BoundHook kFoldingList = {.options = MODEL_OPTIONS(pFolding), .itemHeight = kLargeItem};
constexpr BoundHook kCombinationList = {.options = MODEL_OPTIONS(pCombination), .itemHeight = kLargeItem};
constexpr BoundHook kArrangementList = {
    .offered = &HasArrangement, .options = MODEL_OPTIONS(pPaperArrangement), .itemHeight = kSmallItem};

// The controls that show one field of the settings, the checks before the lists (the order they
// are shown in), then the set count: its edit keeps its handlers (the up-down, the range, the count
// stored as typed) and its reading at leaving the page.
constexpr BoundRow kRows[] = {
    {IDC_FIN_STAPLE, "bStaple", BoundKind::Check, 12190, true, 0, -1, PH_StapleOn},
    {IDC_FIN_PUNCH, "bPunch", BoundKind::Check, 12200, true, 0, -1, PH_PunchOn},
    {IDC_FIN_CENTER_STAPLE, "bCenterStapleFold", BoundKind::Check, 12210, true, 0, PH_CentreStapleFold},
    {IDC_FIN_CENTER_ERASE, "bCenterErase", BoundKind::Check, 12215},
    {IDC_FIN_FOLDING, "bFolding", BoundKind::Check, 12220},
    {IDC_FIN_TRIM, "bTrim", BoundKind::Check, 12240},
    {IDC_FIN_PILE_MODE, "bPileMode", BoundKind::Check, 12300},
    {IDC_FIN_TANDEM, "bTandem", BoundKind::Check, 12310},
    {IDC_FIN_COMBINATION, "bLayout", BoundKind::Check, 12110, true, 0, -1, PH_LayoutOn},
    {IDC_FIN_ADHESIVE, "bMusenToji", BoundKind::Check, 12230, true, 0, -1, -1, &kZoomFollows},
    {IDC_FIN_DIVIDE, "bPageLoop", BoundKind::Check, 12250},
    {IDC_FIN_STAPLE_MODE, "nStapleMode", BoundKind::Combo, 12190, true, 0, -1, PH_StapleMode, &kStapleList},
    {IDC_FIN_PUNCH_MODE, "nPunchNum", BoundKind::Combo, 12200, true, 0, -1, PH_PunchKind, &kPunchList},
    {IDC_FIN_OUTPUT_TRAY, "nOutBin", BoundKind::Combo, 12280, true, 0, PH_OutputTray, -1, &kTrayList},
    {IDC_FIN_OUTPUT_ORDER, "nOutputMode", BoundKind::Combo, 12290, true, 0, -1, -1, &kOrderList},
    {IDC_FIN_FOLDING_MODE, "nFoldingMode", BoundKind::Combo, 12220, true, 0, -1, -1, &kFoldingList},
    {IDC_FIN_COMBINATION_MODE, "nLayoutMode", BoundKind::Combo, 12110, true, 0, -1, PH_LayoutMode, &kCombinationList},
    {IDC_FIN_ARRANGEMENT, "bPaperArrangement", BoundKind::Combo, 12320, true, 0, -1, -1, &kArrangementList},
    {IDC_FIN_DIVIDE_COUNT, "nPageLoopNum", BoundKind::Spin, 12260},
};

// clang-format off
constexpr auto kHelpMap = KitHelpMap(kRows, {
    DOC_PAGE_HELP_HEAD(IDC_PAGE_PREVIEW),
    IDC_PRESET_SEPARATOR, kNoHelpTopic, IDC_FIN_DIVIDE_LABEL, 12260,
    IDC_FIN_DIVIDE_SPIN, 12260, IDC_FIN_DIVIDE_RANGE, 12270, IDC_FIN_OUTPUT_TRAY_LABEL, 12280,
    IDC_FIN_OUTPUT_ORDER_LABEL, 12290, IDC_PAGE_LOGO_LINE, kNoHelpTopic, IDC_FIN_ARRANGEMENT_LABEL, 12320},
    {DOC_PAGE_HELP_TAIL});
constexpr auto kLockList = KitLockList<LockedRowCount(kRows)>(kRows, {
    DOC_PAGE_LOCK_HEAD(IDC_PAGE_PREVIEW), IDC_FIN_DIVIDE_LABEL, IDC_FIN_DIVIDE_RANGE,
    IDC_FIN_OUTPUT_TRAY_LABEL, IDC_FIN_OUTPUT_ORDER_LABEL, IDC_FIN_ARRANGEMENT_LABEL}, {IDC_PAGE_DEFAULT, 0});

// clang-format on

const PageDef kPage = {IDD_FINISHING_PAGE, PageChain::DocPaperFirst, DT_Property_12, IDH_FINISHING_PAGE,
                       kHelpMap.data(),    kLockList.data(),         FALSE,          IDC_PAGE_PREVIEW,
                       &g_toolWnd};

const MODELINFO* Model() { return GetModelInfo(); }
const BoundRow& Row(int id) { return *FindBoundRow(kRows, id); }
// Whether the control is shown on the page: its own style, whatever the page's state (the page
// window is still hidden while it is activated).
bool Visible(HWND page, int id) { return (GetWindowLongW(GetDlgItem(page, id), GWL_STYLE) & WS_VISIBLE) != 0; }
bool Enabled(HWND page, int id) { return IsWindowEnabled(GetDlgItem(page, id)) != FALSE; }

// ---------------------------------------------------------------- the set count

LONG ReadSetCountEdit(HWND page, UINT* raw)
{
    BOOL ok = FALSE;
    const UINT v = GetDlgItemInt(page, IDC_FIN_DIVIDE_COUNT, &ok, FALSE);
    *raw = ok ? v : 0;
    return static_cast<LONG>(std::min<UINT>(*raw, kSetCountFieldMax));
}

bool SetCountInRange(LONGLONG v) { return v >= GetSetCountMin() && v <= GetSetCountMax(); }

void SetCountSpin(HWND page, LONG count)
{
    SendDlgItemMessageW(page, IDC_FIN_DIVIDE_SPIN, UDM_SETPOS, 0, MAKELPARAM(static_cast<WORD>(count), 0));
}

// The set count's edit from its row, and the up-down with it.
void ShowSetCount(HWND page, const OEMDEV& oem)
{
    ShowBoundRow(page, Row(IDC_FIN_DIVIDE_COUNT), oem);
    SetCountSpin(page, oem.nPageLoopNum);
}

// ---------------------------------------------------------------- refresh and marks

void RefreshFinishingControls(HWND page, const UICONTEXT* ctx)
{
    const OEMDEV* oem = GetSheetOEMDev(ctx);
    if (!oem) {
        return;
    }
    // A control the rules restrict stays disabled whatever its check says; a hidden one stays off
    // (EnableFeatureCtrl enables only a control whose style shows it).
    auto enable = [page](int id, bool flag) {
        EnableFeatureCtrl(page, IDD_FINISHING_PAGE, id, GetFeatureItemTbl(), flag ? TRUE : FALSE);
    };
    enable(IDC_FIN_STAPLE_MODE, oem->bStaple != 0);
    enable(IDC_FIN_PUNCH_MODE, oem->bPunch != 0);
    enable(IDC_FIN_FOLDING_MODE, oem->bFolding != 0);
    enable(IDC_FIN_COMBINATION_MODE, oem->bLayout != 0);
    for (int id : {IDC_FIN_DIVIDE_LABEL, IDC_FIN_DIVIDE_COUNT, IDC_FIN_DIVIDE_SPIN, IDC_FIN_DIVIDE_RANGE}) {
        enable(id, oem->bPageLoop != 0);
    }
    const SHEETWORK* work = GetSheetWork(ctx);
    EnableDlgItemIfVisible(page, IDC_PAGE_DEVICE_WEB_PAGE, work && work->szDevAddress[0] ? TRUE : FALSE);
    ApplyLockList(kPage, page, ctx);
}

// The marks of the binding edge on the staple and punch rows, then the page is repainted.
void MarkFinisherRowsByBinding(HWND page, const UICONTEXT* ctx)
{
    const OEMDEV* oem = GetSheetOEMDev(ctx);
    const MODELINFO* mi = Model();
    if (oem && mi) {
        MarkFinisherRowsByEdge(mi, GetFinishingEdge(mi, oem->nOrientation, oem));
    }
    InvalidateRect(page, nullptr, FALSE);
}

// ---------------------------------------------------------------- change handlers

// After every change: the page's checks and lists from the settings (the rules may have changed
// other fields), then the binding marks.
void AfterFinishingChange(HWND page, const UICONTEXT* ctx)
{
    if (const OEMDEV* oem = GetSheetOEMDev(ctx)) {
        ShowBoundRows(page, kRows, *oem);
        MarkFinisherRowsByBinding(page, ctx);
    }
}

}  // namespace

extern const KitPage kFinishingKitPage = {kPage, kRows, &RefreshFinishingControls, &AfterFinishingChange};

namespace {

// Division switched off with a count outside the limits: the count takes the default.
void RestoreSetCountIfOff(HWND page, const UICONTEXT* ctx, OEMDEV& oem, bool on)
{
    OEMDEV d{};
    if (on || SetCountInRange(oem.nPageLoopNum) || !GetSheetDefaultOEMDev(ctx, &d)) {
        return;
    }
    oem.nPageLoopNum = d.nPageLoopNum;
    ShowSetCount(page, oem);
    DoConstraints(FALSE, page, g_toolWnd, 0, -1);
    MarkFinisherRowsByBinding(page, ctx);
    DispHintControl(page, ctx, IDD_FINISHING_PAGE);
    MarkPageChanged(page);
}

// EN_CHANGE of the set count: a change the up-down made clears its bit, any other sets the up-down
// from the edit. The count is stored as typed (0 too); while the page is being left only a count
// within the limits is stored.
void OnSetCountChange(HWND page, const UICONTEXT* ctx, OEMDEV& oem)
{
    SHEETWORK* work = GetSheetWork(ctx);
    UINT raw = 0;
    const LONG count = ReadSetCountEdit(page, &raw);
    if (work && (work->bEditState & kSetCountSpinBit)) {
        work->bEditState = static_cast<BYTE>(work->bEditState & ~kSetCountSpinBit);
    } else {
        SetCountSpin(page, count);
    }
    if (g_finishingValidating && !SetCountInRange(raw)) {
        ShowMsgBoxNum(page, kMsgCaption, kMsgOutOfRange, kMsgSetCountRange, MB_ICONWARNING, GetSetCountMin(),
                      GetSetCountMax());
        return;
    }
    if (oem.nPageLoopNum != count) {
        oem.nPageLoopNum = static_cast<SHORT>(count);
        MarkPageChanged(page);
    }
    RefreshFinishingControls(page, ctx);
    InvalidateDlgWnd(page);
}

void OnSetCountKillFocus(HWND page, const UICONTEXT* ctx)
{
    const LONG result = DoConstraints(FALSE, page, g_toolWnd, IDC_FIN_DIVIDE_COUNT, -1);
    MarkFinisherRowsByBinding(page, ctx);
    if (result == CST_DECLINED) {
        SetFocusToDlgItem(page, IDC_FIN_DIVIDE_COUNT);
        SetWindowLongPtrW(page, DWLP_MSGRESULT, TRUE);
        return;
    }
    DispHintControl(page, ctx, IDD_FINISHING_PAGE);
}

// UDN_DELTAPOS: the page writes the stepped count into the edit itself (the up-down's own step is
// refused), within the up-down's range.
INT_PTR OnSetCountSpin(HWND page, const UICONTEXT* ctx, const NMUPDOWN* ud)
{
    const LRESULT range = SendDlgItemMessageW(page, IDC_FIN_DIVIDE_SPIN, UDM_GETRANGE, 0, 0);
    const LONG upper = static_cast<SHORT>(LOWORD(range));
    const LONG lower = static_cast<SHORT>(HIWORD(range));
    const LONG value = std::clamp<LONG>(ud->iPos + ud->iDelta, std::min(lower, upper), std::max(lower, upper));
    HWND buddy = reinterpret_cast<HWND>(SendDlgItemMessageW(page, IDC_FIN_DIVIDE_SPIN, UDM_GETBUDDY, 0, 0));
    if (SHEETWORK* work = GetSheetWork(ctx)) {
        work->bEditState = static_cast<BYTE>(work->bEditState | kSetCountSpinBit);
    }
    if (buddy) {
        SetDlgItemInt(GetParent(buddy), GetDlgCtrlID(buddy), static_cast<UINT>(value), TRUE);
    }
    SendDlgItemMessageW(page, IDC_FIN_DIVIDE_SPIN, UDM_SETPOS, 0, MAKELPARAM(static_cast<WORD>(value), 0));
    SetWindowLongPtrW(page, DWLP_MSGRESULT, TRUE);
    return TRUE;
}

// ---------------------------------------------------------------- activation, leaving, Default

void FinishingSetActive(HWND page, const UICONTEXT* ctx)
{
    OEMDEV* oem = GetSheetOEMDev(ctx);
    if (!oem) {
        return;
    }
    ClearFinisherRowMarks(Model());
    DoConstraints(FALSE, page, g_toolWnd, 0, -1);
    MarkFinisherRowsByBinding(page, ctx);
    DispHintControl(page, ctx, IDD_FINISHING_PAGE);
    const bool stapleFixed = FixStapleOp(ctx) != FALSE;
    const bool punchFixed = FixHolePunchOpDM(Model(), oem) != FALSE;
    for (bool fixed : {stapleFixed, punchFixed}) {
        if (!fixed) {
            continue;
        }
        SendMessageW(GetParent(page), PSM_CHANGED, reinterpret_cast<WPARAM>(page), 0);
        const SHEETWORK* work = GetSheetWork(ctx);
        const EASYSETNODE* preset = work ? GetSelEasySet(work->pEasySets) : nullptr;
        if (preset && preset->hdr.byContent[0]) {
            SetEasySetUntitled(page, oem);
        }
    }
    FillBoundCombos(page, kRows);
    ShowBoundRows(page, kRows, *oem);
    SetCountSpin(page, oem->nPageLoopNum);
    RefreshFinishingControls(page, ctx);
}

// Leaving the page: every list the user can reach needs a choice, and the set count must lie within
// the limits. A hidden, disabled or empty list is not read (its field stays): the user could not
// give it a choice. The first failure keeps the page with the focus on its control.
BOOL FinishingKillActive(HWND page, const UICONTEXT* ctx)
{
    OEMDEV* oem = GetSheetOEMDev(ctx);
    if (!oem) {
        return FALSE;
    }
    g_finishingValidating = 1;
    int failed = 0;
    static const int kOrder[] = {IDC_FIN_STAPLE_MODE,  IDC_FIN_PUNCH_MODE,   IDC_FIN_OUTPUT_TRAY,
                                 IDC_FIN_OUTPUT_ORDER, IDC_FIN_FOLDING_MODE, IDC_FIN_COMBINATION_MODE};
    for (int id : kOrder) {
        if (!Visible(page, id) || !Enabled(page, id) || SendDlgItemMessageW(page, id, CB_GETCOUNT, 0, 0) <= 0) {
            continue;
        }
        if (!ReadBoundRow(page, Row(id), *oem)) {
            failed = id;
            break;
        }
    }
    if (!failed && Visible(page, IDC_FIN_DIVIDE_COUNT) && Enabled(page, IDC_FIN_DIVIDE_COUNT)) {
        UINT raw = 0;
        const LONG count = ReadSetCountEdit(page, &raw);
        if (!SetCountInRange(raw)) {
            ShowMsgBoxNum(page, kMsgCaption, kMsgOutOfRange, kMsgSetCountRange, MB_ICONWARNING, GetSetCountMin(),
                          GetSetCountMax());
            failed = IDC_FIN_DIVIDE_COUNT;
        } else {
            oem->nPageLoopNum = static_cast<SHORT>(count);
        }
    }
    g_finishingValidating = 0;
    if (failed) {
        SetFocusToDlgItem(page, failed);
        SetWindowLongPtrW(page, DWLP_MSGRESULT, TRUE);
        return TRUE;
    }
    SetWindowLongPtrW(page, DWLP_MSGRESULT, FALSE);
    return FALSE;
}

void FinishingDefault(HWND page, const UICONTEXT* ctx)
{
    OEMDEV d{};
    OEMDEV* oem = StartPageDefault(page, ctx, d);
    if (!oem) {
        return;
    }
    // A staple or punch position taken from the defaults is fitted to the binding edge.
    const bool staple = oem->nStapleMode != d.nStapleMode;
    const bool punch = oem->nPunchNum != d.nPunchNum;
    const std::vector<const BoundRow*> taken = TakeBoundDefaults(kRows, *oem, d);
    const bool changed = !taken.empty();
    if (staple) {
        FixStapleOp(ctx);
    }
    if (punch) {
        FixHolePunchOpDM(Model(), oem);
    }
    for (const BoundRow* row : taken) {
        if (row->id == IDC_FIN_DIVIDE_COUNT) {
            ShowSetCount(page, *oem);
        } else {
            ShowBoundRow(page, *row, *oem);
        }
    }
    if (changed) {
        DoConstraints(FALSE, page, g_toolWnd, 0, -1);
        MarkFinisherRowsByBinding(page, ctx);
        DispHintControl(page, ctx, IDD_FINISHING_PAGE);
        MarkPageChanged(page);
    }
    RefreshFinishingControls(page, ctx);
    InvalidateDlgWnd(page);
}

// ---------------------------------------------------------------- owner draw

// The folding picture of mode `mode`: {image, mask}.
void FoldingPicture(LONG mode, UINT* image, UINT* mask)
{
    struct Picture {
        LONG mode;
        UINT image;
        UINT mask;
    };
    static const Picture kPictures[] = {
        {1, IDB_FOLD_Z, IDB_FOLD_Z_MASK},
        {2, IDB_FOLD_Z, IDB_FOLD_Z_MASK},
        {3, IDB_FOLD_CENTRE_IN, IDB_FOLD_CENTRE_IN_MASK},
        {4, IDB_FOLD_HALF_OUT, IDB_FOLD_HALF_OUT_MASK},
        {5, IDB_FOLD_LETTER_IN, IDB_FOLD_LETTER_IN_MASK},
        {6, IDB_FOLD_LETTER_OUT, IDB_FOLD_LETTER_OUT_MASK},
        {7, IDB_FOLD_ZIGZAG_IN, IDB_FOLD_ZIGZAG_IN_MASK},
        {8, IDB_FOLD_ZIGZAG_OUT, IDB_FOLD_ZIGZAG_OUT_MASK},
        {9, IDB_FOLD_PARALLEL_IN, IDB_FOLD_PARALLEL_IN_MASK},
        {10, IDB_FOLD_PARALLEL_OUT, IDB_FOLD_PARALLEL_OUT_MASK},
        {11, IDB_FOLD_GATE_IN, IDB_FOLD_GATE_IN_MASK},
        {12, IDB_FOLD_GATE_OUT, IDB_FOLD_GATE_OUT_MASK},
        {13, IDB_FOLD_MLETTER_IN, IDB_FOLD_MLETTER_IN_MASK},
        {14, IDB_FOLD_MLETTER_OUT, IDB_FOLD_MLETTER_OUT_MASK},
        {15, IDB_FOLD_MHALF, IDB_FOLD_MHALF_MASK},
    };
    *image = IDB_FOLD_OTHER;
    *mask = IDB_FOLD_OTHER_MASK;
    for (const Picture& p : kPictures) {
        if (p.mode == mode) {
            *image = p.image;
            *mask = p.mask;
        }
    }
}

BOOL DrawListItem(HWND page, const DRAWITEMSTRUCT* item)
{
    if (item->CtlID != IDC_FIN_FOLDING_MODE && item->CtlID != IDC_FIN_COMBINATION_MODE) {
        DrawOwnerItemState(page, item);
        return TRUE;
    }
    if (const BYTE* row = DrawnItemRow(item)) {
        WCHAR text[64] = {};
        GetRowText(row, text, 64);
        FillItemBackground(item, 0);
        UINT image = IDB_FOLD_OTHER;
        UINT mask = IDB_FOLD_OTHER_MASK;
        if (item->CtlID == IDC_FIN_FOLDING_MODE) {
            FoldingPicture(OptionRowIdAt(row), &image, &mask);
        }
        DrawItemBitmap32Text(item, image, mask, 0, text);
    }
    DrawComboItemFocus(item);
    return TRUE;
}

// ---------------------------------------------------------------- the switch

void FinishingInitDialog(HWND page, const UICONTEXT* ctx)
{
    const LONG lo = GetSetCountMin();
    const LONG hi = GetSetCountMax();
    SendDlgItemMessageW(page, IDC_FIN_DIVIDE_COUNT, EM_LIMITTEXT, static_cast<WPARAM>(GetNumTextLimit(lo, hi)), 0);
    SendDlgItemMessageW(page, IDC_FIN_DIVIDE_SPIN, UDM_SETBUDDY,
                        reinterpret_cast<WPARAM>(GetDlgItem(page, IDC_FIN_DIVIDE_COUNT)), 0);
    if (SendDlgItemMessageW(page, IDC_FIN_DIVIDE_SPIN, UDM_GETBASE, 0, 0) != 10) {
        SendDlgItemMessageW(page, IDC_FIN_DIVIDE_SPIN, UDM_SETBASE, 10, 0);
    }
    SendDlgItemMessageW(page, IDC_FIN_DIVIDE_SPIN, UDM_SETRANGE, 0,
                        MAKELPARAM(static_cast<WORD>(hi), static_cast<WORD>(lo)));
    // The controls of each finisher feature the model lacks; the engine's combination is never
    // shown here.
    // clang-format off
    const HiddenGroup hidden[] = {
        {!ModelHas(MF_Staple), {IDC_FIN_STAPLE, IDC_FIN_STAPLE_MODE, IDC_FIN_STAPLE_STOP}},
        {!ModelHas(MF_HolePunch), {IDC_FIN_PUNCH, IDC_FIN_PUNCH_MODE, IDC_FIN_PUNCH_STOP}},
        {!ModelHas(MF_CenterStaple), {IDC_FIN_CENTER_STAPLE, IDC_FIN_CENTER_STAPLE_STOP}},
        {!ModelHas(MF_CenterErase), {IDC_FIN_CENTER_ERASE, IDC_FIN_CENTER_ERASE_STOP}},
        {!ModelHas(MF_Folding), {IDC_FIN_FOLDING, IDC_FIN_FOLDING_MODE, IDC_FIN_FOLDING_STOP}},
        {!ModelHas(MF_AdhesiveBind), {IDC_FIN_ADHESIVE, IDC_FIN_ADHESIVE_STOP}},
        {!ModelHas(MF_Trim), {IDC_FIN_TRIM, IDC_FIN_TRIM_STOP}},
        {!ModelHas(MF_Engine2in1), {IDC_FIN_COMBINATION_STOP, IDC_FIN_COMBINATION, IDC_FIN_COMBINATION_MODE}},
        {!ModelHas(MF_DivideOutput), {IDC_FIN_DIVIDE, IDC_FIN_DIVIDE_LABEL, IDC_FIN_DIVIDE_COUNT, IDC_FIN_DIVIDE_SPIN,
                                      IDC_FIN_DIVIDE_RANGE, IDC_FIN_DIVIDE_STOP}},
        {!ModelHas(MF_OutputTray), {IDC_FIN_OUTPUT_TRAY_LABEL, IDC_FIN_OUTPUT_TRAY, IDC_FIN_OUTPUT_TRAY_STOP}},
        {!ModelHas(MF_OutputOrder), {IDC_FIN_OUTPUT_ORDER_LABEL, IDC_FIN_OUTPUT_ORDER, IDC_FIN_OUTPUT_ORDER_STOP}},
        {!ModelHas(MF_PileMode), {IDC_FIN_PILE_MODE, IDC_FIN_PILE_MODE_STOP}},
        {!ModelHas(MF_Tandem), {IDC_FIN_TANDEM, IDC_FIN_TANDEM_STOP}},
        {!ModelHas(MF_PaperArrangement), {IDC_FIN_ARRANGEMENT_LABEL, IDC_FIN_ARRANGEMENT, IDC_FIN_ARRANGEMENT_STOP}},
        {true, {IDC_FIN_COMBINATION_STOP, IDC_FIN_COMBINATION, IDC_FIN_COMBINATION_MODE}},
    };
    // clang-format on
    HideControlGroups(page, hidden);
    ApplyLockList(kPage, page, ctx);
}

BOOL OnCommand(HWND page, WPARAM wParam)
{
    const UICONTEXT* ctx = PageContext(page);
    OEMDEV* oem = GetSheetOEMDev(ctx);
    if (!ctx || !oem) {
        return FALSE;
    }
    const int id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    if (code == BN_CLICKED) {
        if (id == IDC_PAGE_DEFAULT) {
            FinishingDefault(page, ctx);
            return TRUE;
        }
        if (id == IDC_FIN_DIVIDE) {
            RestoreSetCountIfOff(page, ctx, *oem, IsDlgButtonChecked(page, id) == BST_CHECKED);
        }
        return RunBoundCommand(kFinishingKitPage, page, wParam);
    }
    if (code == CBN_SELENDOK) {
        if (id == IDC_FIN_ARRANGEMENT) {
            InvalidateDlgWnd(page);
        }
        const BOOL bound = RunBoundCommand(kFinishingKitPage, page, wParam);
        if (bound && id == IDC_FIN_COMBINATION_MODE) {
            ShowBoundRow(page, Row(id), *oem);
        }
        return bound;
    }
    if (id == IDC_FIN_DIVIDE_COUNT && code == EN_CHANGE) {
        OnSetCountChange(page, ctx, *oem);
        return TRUE;
    }
    if (id == IDC_FIN_DIVIDE_COUNT && code == EN_KILLFOCUS) {
        OnSetCountKillFocus(page, ctx);
        return TRUE;
    }
    return FALSE;
}

bool IsListId(UINT id)
{
    const BoundRow* row = FindBoundRow(kRows, static_cast<int>(id));
    return row && row->kind == BoundKind::Combo;
}

bool FinishingNotify(HWND page, const UICONTEXT* ctx, const NMHDR* hdr, INT_PTR* result)
{
    if (hdr->idFrom == IDC_FIN_DIVIDE_SPIN && hdr->code == UDN_DELTAPOS) {
        *result = OnSetCountSpin(page, ctx, reinterpret_cast<const NMUPDOWN*>(hdr));
        return true;
    }
    return false;
}

bool FinishingDrawItem(HWND page, const DRAWITEMSTRUCT* item, INT_PTR* result)
{
    if (item->CtlType != ODT_COMBOBOX || !IsListId(item->CtlID)) {
        return false;
    }
    *result = DrawListItem(page, item);
    return true;
}

const PageHooks kHooks = {
    .init = &FinishingInitDialog,
    .notify = &FinishingNotify,
    .setActive = &FinishingSetActive,
    .killActive = &FinishingKillActive,
    .command = &OnCommand,
    .drawItem = &FinishingDrawItem,
    .kit = &kFinishingKitPage,
};

}  // namespace

void MarkFinisherRowsByEdge(const MODELINFO* mi, LONG edge)
{
    if (!mi || edge < kFirstEdge || edge > kLastEdge) {
        return;
    }
    const int at = kEdgeValues * static_cast<int>(edge - kFirstEdge) + kEdgeFixFlag;
    for (FINISHROW* list : {mi->pStaple, mi->pHolePunch}) {
        for (FINISHROW* r = list; r && r->hd.szKey[0] != '\0'; ++r) {
            r->hd.nFlag |= r->aEdge[at] ? 1 : 0;
        }
    }
}

void ClearFinisherRowMarks(const MODELINFO* mi)
{
    if (!mi) {
        return;
    }
    for (FINISHROW* list : {mi->pStaple, mi->pHolePunch}) {
        for (FINISHROW* r = list; r && r->hd.szKey[0] != '\0'; ++r) {
            r->hd.nFlag = 0;
        }
    }
}

LONG GetSetCountMin() { return std::clamp<LONG>(GetDivideFinishMin(), 0, kSetCountFieldMax); }
LONG GetSetCountMax() { return std::clamp<LONG>(GetDivideFinishMax(), GetSetCountMin(), kSetCountFieldMax); }

INT_PTR WINAPI Prc_DocFinishingProc_T2(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    return RunPageProc(kPage, page, message, wParam, lParam, &KitPageSwitch<kHooks>);
}
