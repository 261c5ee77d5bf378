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

#include "common/paper/paper_geometry.h"
#include "common/settings/settings_fixups.h"
#include "common/sheet/common_ids.h"
#include "dproc/constraints/do_constraints.h"
#include "dproc/constraints/feature_table.h"
#include "dproc/dialogs/layout/nup_type_combo.h"
#include "dproc/exports.h"
#include "dproc/pages/cover_page/owner_items.h"
#include "dproc/pages/finishing/finishing_ids.h"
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

// clang-format off
const DWORD kHelpMap[] = {
    DOC_PAGE_HELP_HEAD(IDC_PAGE_PREVIEW),
    IDC_FIN_STAPLE, 12190, IDC_FIN_STAPLE_MODE, 12190, IDC_FIN_PUNCH, 12200,
    IDC_FIN_PUNCH_MODE, 12200, IDC_FIN_CENTER_STAPLE, 12210, IDC_FIN_CENTER_ERASE, 12215, IDC_FIN_FOLDING, 12220,
    IDC_FIN_FOLDING_MODE, 12220, IDC_FIN_ADHESIVE, 12230, IDC_FIN_TRIM, 12240, IDC_PRESET_SEPARATOR, kNoHelpTopic,
    IDC_FIN_COMBINATION, 12110, IDC_FIN_COMBINATION_MODE, 12110, IDC_FIN_DIVIDE, 12250, IDC_FIN_DIVIDE_LABEL, 12260,
    IDC_FIN_DIVIDE_COUNT, 12260, IDC_FIN_DIVIDE_SPIN, 12260, IDC_FIN_DIVIDE_RANGE, 12270,
    IDC_FIN_OUTPUT_TRAY_LABEL, 12280, IDC_FIN_OUTPUT_TRAY, 12280, IDC_FIN_OUTPUT_ORDER_LABEL, 12290,
    IDC_FIN_OUTPUT_ORDER, 12290, IDC_FIN_PILE_MODE, 12300, IDC_FIN_TANDEM, 12310, IDC_PAGE_LOGO_LINE, kNoHelpTopic,
    IDC_PAGE_HINT_ICON, kNoHelpTopic, IDC_PAGE_HINT_TEXT, kNoHelpTopic, IDC_PAGE_DEVICE_WEB_PAGE, 9520,
    IDC_PAGE_VIEW, 11000, IDC_FIN_ARRANGEMENT_LABEL, 12320, IDC_FIN_ARRANGEMENT, 12320, IDC_PAGE_DEFAULT, 9510, 0, 0,
};
const LONG kLockList[] = {
    DOC_PAGE_LOCK_HEAD(IDC_PAGE_PREVIEW),
    IDC_FIN_STAPLE, IDC_FIN_STAPLE_MODE, IDC_FIN_PUNCH, IDC_FIN_PUNCH_MODE,
    IDC_FIN_CENTER_STAPLE, IDC_FIN_CENTER_ERASE, IDC_FIN_FOLDING, IDC_FIN_FOLDING_MODE, IDC_FIN_ADHESIVE,
    IDC_FIN_TRIM, IDC_FIN_COMBINATION, IDC_FIN_COMBINATION_MODE, IDC_FIN_DIVIDE, IDC_FIN_DIVIDE_LABEL,
    IDC_FIN_DIVIDE_COUNT, IDC_FIN_DIVIDE_RANGE, IDC_FIN_OUTPUT_TRAY_LABEL, IDC_FIN_OUTPUT_TRAY,
    IDC_FIN_OUTPUT_ORDER_LABEL, IDC_FIN_OUTPUT_ORDER, IDC_FIN_PILE_MODE, IDC_FIN_TANDEM, IDC_FIN_ARRANGEMENT_LABEL,
    IDC_FIN_ARRANGEMENT, IDC_PAGE_DEFAULT, 0,
};

// The controls of each finisher feature, hidden for good when the model does not enable it, in
// the order they are hidden.
struct FeatureControls {
    int feature;
    int ids[6];
};
const FeatureControls kFeatureControls[] = {
    {MF_Staple, {IDC_FIN_STAPLE, IDC_FIN_STAPLE_MODE, IDC_FIN_STAPLE_STOP}},
    {MF_HolePunch, {IDC_FIN_PUNCH, IDC_FIN_PUNCH_MODE, IDC_FIN_PUNCH_STOP}},
    {MF_CenterStaple, {IDC_FIN_CENTER_STAPLE, IDC_FIN_CENTER_STAPLE_STOP}},
    {MF_CenterErase, {IDC_FIN_CENTER_ERASE, IDC_FIN_CENTER_ERASE_STOP}},
    {MF_Folding, {IDC_FIN_FOLDING, IDC_FIN_FOLDING_MODE, IDC_FIN_FOLDING_STOP}},
    {MF_AdhesiveBind, {IDC_FIN_ADHESIVE, IDC_FIN_ADHESIVE_STOP}},
    {MF_Trim, {IDC_FIN_TRIM, IDC_FIN_TRIM_STOP}},
    {MF_Engine2in1, {IDC_FIN_COMBINATION_STOP, IDC_FIN_COMBINATION, IDC_FIN_COMBINATION_MODE}},
    {MF_DivideOutput, {IDC_FIN_DIVIDE, IDC_FIN_DIVIDE_LABEL, IDC_FIN_DIVIDE_COUNT, IDC_FIN_DIVIDE_SPIN,
                       IDC_FIN_DIVIDE_RANGE, IDC_FIN_DIVIDE_STOP}},
    {MF_OutputTray, {IDC_FIN_OUTPUT_TRAY_LABEL, IDC_FIN_OUTPUT_TRAY, IDC_FIN_OUTPUT_TRAY_STOP}},
    {MF_OutputOrder, {IDC_FIN_OUTPUT_ORDER_LABEL, IDC_FIN_OUTPUT_ORDER, IDC_FIN_OUTPUT_ORDER_STOP}},
    {MF_PileMode, {IDC_FIN_PILE_MODE, IDC_FIN_PILE_MODE_STOP}},
    {MF_Tandem, {IDC_FIN_TANDEM, IDC_FIN_TANDEM_STOP}},
    {MF_PaperArrangement, {IDC_FIN_ARRANGEMENT_LABEL, IDC_FIN_ARRANGEMENT, IDC_FIN_ARRANGEMENT_STOP}},
};
// clang-format on

const PageDef kPage = {IDD_FINISHING_PAGE,
                       PageChain::DocPaperFirst,
                       DT_Property_12,
                       IDH_FINISHING_PAGE,
                       kHelpMap,
                       kLockList,
                       FALSE,
                       IDC_PAGE_PREVIEW,
                       &g_toolWnd};

const MODELINFO* Model() { return GetModelInfo(); }
bool Checked(HWND page, int id) { return IsDlgButtonChecked(page, id) == BST_CHECKED; }
void SetCheck(HWND page, int id, LONG on) { CheckDlgButton(page, id, on ? BST_CHECKED : BST_UNCHECKED); }
// Whether the control is shown on the page: its own style, whatever the page's state (the page
// window is still hidden while it is activated).
bool Visible(HWND page, int id) { return (GetWindowLongW(GetDlgItem(page, id), GWL_STYLE) & WS_VISIBLE) != 0; }
bool Enabled(HWND page, int id) { return IsWindowEnabled(GetDlgItem(page, id)) != FALSE; }

// ---------------------------------------------------------------- the lists

// A list of the page: its control, where the model keeps its rows, its item height and the field
// it selects.
struct ListDef {
    int id;
    const void* (*rows)(const MODELINFO* mi);
    int itemHeight;
    LONG (*value)(const OEMDEV& oem);
    void (*store)(OEMDEV& oem, LONG id);
};
const ListDef kLists[] = {
    {IDC_FIN_STAPLE_MODE, [](const MODELINFO* mi) -> const void* { return mi->pStaple; }, kSmallItem,
     [](const OEMDEV& o) -> LONG { return o.nStapleMode; },
     [](OEMDEV& o, LONG v) { o.nStapleMode = static_cast<BYTE>(v); }},
    {IDC_FIN_PUNCH_MODE, [](const MODELINFO* mi) -> const void* { return mi->pHolePunch; }, kSmallItem,
     [](const OEMDEV& o) -> LONG { return o.nPunchNum; },
     [](OEMDEV& o, LONG v) { o.nPunchNum = static_cast<BYTE>(v); }},
    {IDC_FIN_OUTPUT_TRAY, [](const MODELINFO* mi) -> const void* { return mi->pOutputTray; }, kSmallItem,
     [](const OEMDEV& o) -> LONG { return o.nOutBin; }, [](OEMDEV& o, LONG v) { o.nOutBin = static_cast<SHORT>(v); }},
    {IDC_FIN_OUTPUT_ORDER, [](const MODELINFO* mi) -> const void* { return mi->pOutputOrder; }, kSmallItem,
     [](const OEMDEV& o) -> LONG { return o.nOutputMode; },
     [](OEMDEV& o, LONG v) { o.nOutputMode = static_cast<BYTE>(v); }},
    {IDC_FIN_FOLDING_MODE, [](const MODELINFO* mi) -> const void* { return mi->pFolding; }, kLargeItem,
     [](const OEMDEV& o) -> LONG { return o.nFoldingMode; },
     [](OEMDEV& o, LONG v) { o.nFoldingMode = static_cast<BYTE>(v); }},
    {IDC_FIN_COMBINATION_MODE, [](const MODELINFO* mi) -> const void* { return mi->pCombination; }, kLargeItem,
     [](const OEMDEV& o) -> LONG { return o.nLayoutMode; },
     [](OEMDEV& o, LONG v) { o.nLayoutMode = static_cast<BYTE>(v); }},
    {IDC_FIN_ARRANGEMENT, [](const MODELINFO* mi) -> const void* { return mi->pPaperArrangement; }, kSmallItem,
     [](const OEMDEV& o) -> LONG { return o.bPaperArrangement; },
     [](OEMDEV& o, LONG v) { o.bPaperArrangement = static_cast<BYTE>(v); }},
};

const ListDef* FindList(int id)
{
    for (const ListDef& l : kLists) {
        if (l.id == id) {
            return &l;
        }
    }
    return nullptr;
}

void FillLists(HWND page)
{
    const MODELINFO* mi = Model();
    for (const ListDef& l : kLists) {
        if (l.id == IDC_FIN_ARRANGEMENT && !ModelHas(MF_PaperArrangement)) {
            continue;
        }
        FillOptionCombo(page, l.id, mi ? l.rows(mi) : nullptr, l.itemHeight);
    }
}

void SelectLists(HWND page, const OEMDEV& oem)
{
    for (const ListDef& l : kLists) {
        SelectComboOption(page, l.id, l.value(oem));
    }
}

// ---------------------------------------------------------------- the set count

LONG ReadSetCountEdit(HWND page, UINT* raw)
{
    BOOL ok = FALSE;
    const UINT v = GetDlgItemInt(page, IDC_FIN_DIVIDE_COUNT, &ok, FALSE);
    *raw = ok ? v : 0;
    return static_cast<LONG>(std::min<UINT>(*raw, kSetCountFieldMax));
}

bool SetCountInRange(LONGLONG v) { return v >= GetSetCountMin() && v <= GetSetCountMax(); }

void ShowSetCount(HWND page, LONG count)
{
    SetDlgItemInt(page, IDC_FIN_DIVIDE_COUNT, static_cast<UINT>(count), TRUE);
    SendDlgItemMessageW(page, IDC_FIN_DIVIDE_SPIN, UDM_SETPOS, 0, MAKELPARAM(static_cast<WORD>(count), 0));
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

// A check box of the page: its field and preview hold slots.
struct CheckDef {
    int id;
    FieldSpan field;
    int hold4;
    int hold8;
};
const CheckDef kChecks[] = {
    {IDC_FIN_STAPLE, OEM_FIELD(bStaple), -1, PH_StapleOn},
    {IDC_FIN_PUNCH, OEM_FIELD(bPunch), -1, PH_PunchOn},
    {IDC_FIN_CENTER_STAPLE, OEM_FIELD(bCenterStapleFold), PH_CentreStapleFold, -1},
    {IDC_FIN_CENTER_ERASE, OEM_FIELD(bCenterErase), -1, -1},
    {IDC_FIN_FOLDING, OEM_FIELD(bFolding), -1, -1},
    {IDC_FIN_TRIM, OEM_FIELD(bTrim), -1, -1},
    {IDC_FIN_PILE_MODE, OEM_FIELD(bPileMode), -1, -1},
    {IDC_FIN_TANDEM, OEM_FIELD(bTandem), -1, -1},
    {IDC_FIN_COMBINATION, OEM_FIELD(bLayout), -1, PH_LayoutOn},
    {IDC_FIN_ADHESIVE, OEM_FIELD(bMusenToji), -1, -1},
    {IDC_FIN_DIVIDE, OEM_FIELD(bPageLoop), -1, -1},
};

BYTE& FieldByte(OEMDEV& oem, const FieldSpan& f) { return reinterpret_cast<BYTE*>(&oem)[f.offset]; }

// The page's checks and lists from the settings (the rules may have changed other fields).
void ShowFinishingSettings(HWND page, const OEMDEV& oem)
{
    for (const CheckDef& c : kChecks) {
        SetCheck(page, c.id, reinterpret_cast<const BYTE*>(&oem)[c.field.offset]);
    }
    SelectLists(page, oem);
}

// Runs the change protocol for control `ctrl`, then the binding marks; TRUE when the settings
// changed.
bool RunChange(HWND page, UINT ctrl, std::span<const FieldSpan> fields, int hold4, int hold8,
               std::function<void(OEMDEV&)> write, std::function<void()> reset)
{
    const UICONTEXT* ctx = PageContext(page);
    const OEMDEV* oem = GetSheetOEMDev(ctx);
    if (!oem) {
        return false;
    }
    const OEMDEV before = *oem;
    SettingChange change = KitSettingChange(kPage, page, ctrl, fields, &RefreshFinishingControls);
    change.hold4 = hold4;
    change.hold8 = hold8;
    change.write = WriteSettingsOnly(std::move(write));
    change.reset = std::move(reset);
    ApplySettingChange(change);
    ShowFinishingSettings(page, *oem);
    MarkFinisherRowsByBinding(page, ctx);
    return std::memcmp(&before, oem, sizeof before) != 0;
}

// Division switched off with a count outside the limits: the count takes the default.
void RestoreSetCountIfOff(HWND page, const UICONTEXT* ctx, OEMDEV& oem, bool on)
{
    OEMDEV d{};
    if (on || SetCountInRange(oem.nPageLoopNum) || !GetSheetDefaultOEMDev(ctx, &d)) {
        return;
    }
    oem.nPageLoopNum = d.nPageLoopNum;
    ShowSetCount(page, oem.nPageLoopNum);
    DoConstraints(FALSE, page, g_toolWnd, 0, -1);
    MarkFinisherRowsByBinding(page, ctx);
    DispHintControl(page, ctx, IDD_FINISHING_PAGE);
    MarkPageChanged(page);
}

void OnCheck(HWND page, const UICONTEXT* ctx, const CheckDef& c, OEMDEV& oem)
{
    const BYTE on = Checked(page, c.id) ? 1 : 0;
    if (c.id == IDC_FIN_DIVIDE) {
        RestoreSetCountIfOff(page, ctx, oem, on != 0);
    }
    static const FieldSpan kScale = OEM_FIELD(nScale);
    const FieldSpan fields[] = {c.field, kScale};
    const bool adhesive = c.id == IDC_FIN_ADHESIVE;
    RunChange(
        page, c.id, std::span<const FieldSpan>(fields, adhesive ? 2 : 1), c.hold4, c.hold8,
        [&c, on, adhesive](OEMDEV& o) {
            FieldByte(o, c.field) = on;
            if (adhesive) {
                WriteZoomIfAuto(o);
            }
        },
        [page, &c, &oem] { SetCheck(page, c.id, FieldByte(oem, c.field)); });
}

// A list's choice: the field takes the selected row's id; without a selection the field stays and
// the rules still run.
void OnListChange(HWND page, const ListDef& l, OEMDEV& oem)
{
    static const FieldSpan kStaple[] = {OEM_FIELD(nStapleMode)};
    static const FieldSpan kPunch[] = {OEM_FIELD(nPunchNum)};
    static const FieldSpan kTray[] = {OEM_FIELD(nOutBin)};
    static const FieldSpan kOrder[] = {OEM_FIELD(nOutputMode)};
    static const FieldSpan kFolding[] = {OEM_FIELD(nFoldingMode)};
    static const FieldSpan kCombination[] = {OEM_FIELD(nLayoutMode)};
    static const FieldSpan kArrangement[] = {OEM_FIELD(bPaperArrangement)};
    std::span<const FieldSpan> fields;
    int hold4 = -1;
    int hold8 = -1;
    switch (l.id) {
    case IDC_FIN_STAPLE_MODE:
        fields = kStaple;
        hold8 = PH_StapleMode;
        break;
    case IDC_FIN_PUNCH_MODE:
        fields = kPunch;
        hold8 = PH_PunchKind;
        break;
    case IDC_FIN_OUTPUT_TRAY:
        fields = kTray;
        hold4 = PH_OutputTray;
        break;
    case IDC_FIN_OUTPUT_ORDER:
        fields = kOrder;
        break;
    case IDC_FIN_FOLDING_MODE:
        fields = kFolding;
        break;
    case IDC_FIN_COMBINATION_MODE:
        fields = kCombination;
        hold8 = PH_LayoutMode;
        break;
    default:
        fields = kArrangement;
        break;
    }
    const BYTE* row = SelectedComboRow(page, l.id);
    if (l.id == IDC_FIN_ARRANGEMENT) {
        InvalidateDlgWnd(page);
    }
    RunChange(
        page, l.id, fields, hold4, hold8,
        [&l, row](OEMDEV& o) {
            if (row) {
                l.store(o, OptionRowIdAt(row));
            }
        },
        [page, &l, &oem] { SelectComboOption(page, l.id, l.value(oem)); });
    if (l.id == IDC_FIN_COMBINATION_MODE) {
        SelectComboOption(page, l.id, l.value(oem));
    }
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
        SendDlgItemMessageW(page, IDC_FIN_DIVIDE_SPIN, UDM_SETPOS, 0, MAKELPARAM(static_cast<WORD>(count), 0));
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
    FillLists(page);
    for (const CheckDef& c : kChecks) {
        SetCheck(page, c.id, FieldByte(*oem, c.field));
    }
    SelectLists(page, *oem);
    ShowSetCount(page, oem->nPageLoopNum);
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
        const ListDef* l = FindList(id);
        if (!Visible(page, id) || !Enabled(page, id) || SendDlgItemMessageW(page, id, CB_GETCOUNT, 0, 0) <= 0) {
            continue;
        }
        const BYTE* row = SelectedComboRow(page, id);
        if (!row) {
            failed = id;
            break;
        }
        l->store(*oem, OptionRowIdAt(row));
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
    bool changed = false;
    for (const CheckDef& c : kChecks) {
        if (FieldByte(*oem, c.field) != FieldByte(d, c.field)) {
            FieldByte(*oem, c.field) = FieldByte(d, c.field);
            SetCheck(page, c.id, FieldByte(*oem, c.field));
            changed = true;
        }
    }
    for (const ListDef& l : kLists) {
        if (l.value(*oem) != l.value(d)) {
            l.store(*oem, l.value(d));
            if (l.id == IDC_FIN_STAPLE_MODE) {
                FixStapleOp(ctx);
            } else if (l.id == IDC_FIN_PUNCH_MODE) {
                FixHolePunchOpDM(Model(), oem);
            }
            SelectComboOption(page, l.id, l.value(*oem));
            changed = true;
        }
    }
    if (oem->nPageLoopNum != d.nPageLoopNum) {
        oem->nPageLoopNum = d.nPageLoopNum;
        ShowSetCount(page, oem->nPageLoopNum);
        changed = true;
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
    for (const FeatureControls& f : kFeatureControls) {
        if (ModelHas(f.feature)) {
            continue;
        }
        for (int id : f.ids) {
            if (id) {
                ShowAndEnableDlgItem(page, id, FALSE);
            }
        }
    }
    for (int id : {IDC_FIN_COMBINATION_STOP, IDC_FIN_COMBINATION, IDC_FIN_COMBINATION_MODE}) {
        ShowAndEnableDlgItem(page, id, FALSE);
    }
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
        return RunCtrlRow(kChecks, id, [&](const CheckDef& c) { OnCheck(page, ctx, c, *oem); });
    }
    if (code == CBN_SELENDOK) {
        if (const ListDef* l = FindList(id)) {
            OnListChange(page, *l, *oem);
            return TRUE;
        }
        return FALSE;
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

bool IsListId(UINT id) { return FindList(static_cast<int>(id)) != nullptr; }

bool FinishingNotify(HWND page, const UICONTEXT* ctx, const NMHDR* hdr, INT_PTR* result)
{
    if (hdr->idFrom == IDC_FIN_DIVIDE_SPIN && hdr->code == UDN_DELTAPOS) {
        *result = OnSetCountSpin(page, ctx, reinterpret_cast<const NMUPDOWN*>(hdr));
        return true;
    }
    return false;
}

UINT FinishingItemHeight(const MEASUREITEMSTRUCT* m)
{
    const ListDef* l = FindList(static_cast<int>(m->CtlID));
    return l ? static_cast<UINT>(l->itemHeight) : 0;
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
    .itemHeight = &FinishingItemHeight,
    .drawItem = &FinishingDrawItem,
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
