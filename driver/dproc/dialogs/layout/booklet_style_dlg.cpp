// The booklet details dialog (template 134): the binding side of the booklet (the left/right pair
// for a portrait document, top/bottom for a landscape one) and whether a border is printed, with
// the Layout page's preview.
//
// Changes are written at once and kept or refused by the constraint rules; Cancel puts back the
// settings as they were when the dialog opened, the binding fix-up made at opening included.
#include "common/sheet/common_ids.h"
#include "dproc/constraints/do_constraints.h"
#include "dproc/dialogs/kit/dlg_values.h"
#include "dproc/dialogs/kit/sub_dlg_frame.h"
#include "dproc/dialogs/layout/booklet_style_ids.h"
#include "dproc/dialogs/layout/layout_dialogs.h"
#include "dproc/dialogs/layout/nup_style_ids.h"
#include "dproc/dialogs/layout/nup_type_combo.h"
#include "dproc/dialogs/sub_dialogs.h"
#include "dproc/exports.h"
#include "dproc/pages/layout/layout_ids.h"
#include "dproc/preview/page_view.h"
#include "dproc/sheet/dlg_controls.h"
#include "dproc/sheet/hint_line.h"
#include "dproc/sheet/owner_draw.h"
#include "dproc/sheet/sheet_context.h"
#include "dproc/sheet/sheet_fixups.h"
#include "dproc/texts/option_texts.h"

namespace {

// Fills a combo of binding sides and a border box from the sheet's settings and writes each change
// back at once. A command goes through kCommands to its handler, which stores the new value, lets
// DoConstraints judge it, restores the old one if refused, then refreshes the hint and repaints
// the preview. FixBookletBinding runs after changes of the binding. OnInit has to fill the combo
// before a binding can be selected in it, and it creates the g_toolWnd that every constraint check
// passes on.
constexpr int kItemHeight = 32;

HWND g_toolWnd = nullptr;

// clang-format off
const DWORD kHelpMap[] = {
    IDC_BOOKLET_GROUP, 2810, IDC_BOOKLET_BINDING_LABEL, 2810, IDC_BOOKLET_BINDING, 2810, IDC_BOOKLET_BORDER, 2820,
    IDC_BOOKLET_DEFAULT, 9510, IDC_BOOKLET_PREVIEW, kNoHelpTopic, 1069, kNoHelpTopic, 0, 0,
};
// Controls handled by LockSubDlg, ended by 0; a new input control belongs here too.
const LONG kLockList[] = {
    IDC_BOOKLET_PREVIEW, IDC_BOOKLET_BINDING_LABEL, IDC_BOOKLET_BINDING, IDC_BOOKLET_BORDER, IDC_BOOKLET_DEFAULT, 0,
};
// clang-format on

const UICONTEXT* Context(HWND dialog) { return GetDlgUIContext(dialog); }

// The rules get only the control's id, so the new value must already be in the settings. An id of
// 0 stands for a check that no single control caused.
LONG Constrain(HWND dialog, int ctrlId) { return DoConstraints(FALSE, dialog, g_toolWnd, ctrlId, -1); }
bool Refused(LONG result) { return result == CST_DECLINED || result == CST_REFUSED; }

// Also used to take back a refused change on screen. CheckDlgButton sends no BN_CLICKED, so
// showing the border does not start OnBorderChange.
void ShowSettings(HWND dialog, const OEMDEV& oem)
{
    SelectComboOption(dialog, IDC_BOOKLET_BINDING, oem.nBookletOrder);
    CheckDlgButton(dialog, IDC_BOOKLET_BORDER, oem.bBookletBorder ? BST_CHECKED : BST_UNCHECKED);
}

BOOL OnInit(HWND dialog, const UICONTEXT* ctx)
{
    const OEMDEV* oem = GetSheetOEMDev(ctx);
    // Without settings the combo stays empty and no tool window is made; TRUE still lets the
    // system set the focus.
    if (!oem) {
        return TRUE;
    }
    RelabelSubDlg(dialog, ctx, IDD_BOOKLET_STYLE, DT_Dlg_SetBookletStyle);
    g_toolWnd = CreateToolWnd(dialog);
    // An nOrientation of 1 is portrait. The combo holds only the pair for the present orientation.
    const OptionTableId pair = oem->nOrientation == 1 ? OT_BookletBinding_Port : OT_BookletBinding_Land;
    FillOptionCombo(dialog, IDC_BOOKLET_BINDING, GetOptionTable(pair), kItemHeight);
    // Comes before ShowSettings, so that the combo shows the binding after the fix-up and not a
    // stale one.
    FixBookletBinding(ctx);
    ShowSettings(dialog, *oem);
    DispHintControl(dialog, ctx, IDD_BOOKLET_STYLE);
    // Last, so that nothing done while filling the controls comes after the lock.
    LockSubDlg(dialog, ctx, kLockList);
    return TRUE;
}

void OnBindingChange(HWND dialog, const UICONTEXT* ctx, OEMDEV* oem)
{
    // Kept for two uses: to undo a refused change, and to tell further down whether the binding
    // really moved.
    const BYTE kept = oem->nBookletOrder;
    // With no row selected the stored binding stays as it was, but the rules and the repaint still
    // run.
    if (const BYTE* row = SelectedComboRow(dialog, IDC_BOOKLET_BINDING)) {
        oem->nBookletOrder = static_cast<BYTE>(OptionRowIdAt(row));
    }
    FixBookletBinding(ctx);
    if (Refused(Constrain(dialog, IDC_BOOKLET_BINDING))) {
        oem->nBookletOrder = kept;
        ShowSettings(dialog, *oem);
    }
    DispHintControl(dialog, ctx, IDD_BOOKLET_STYLE);
    // True when the new binding stood or the constraint check left another one behind. The fix-up
    // then runs again, because the earlier call came before that check. After a refusal the old
    // binding is back and nothing more is needed.
    if (oem->nBookletOrder != kept) {
        FixBookletBinding(ctx);
    }
    InvalidateDlgWnd(dialog);
}

void OnBorderChange(HWND dialog, const UICONTEXT* ctx, OEMDEV* oem)
{
    const BYTE kept = oem->bBookletBorder;
    oem->bBookletBorder = IsDlgButtonChecked(dialog, IDC_BOOKLET_BORDER) == BST_CHECKED ? 1 : 0;
    // Unlike the binding, the border needs no fix-up: a refusal just puts the old byte back and
    // resets the box.
    if (Refused(Constrain(dialog, IDC_BOOKLET_BORDER))) {
        oem->bBookletBorder = kept;
        ShowSettings(dialog, *oem);
    }
    DispHintControl(dialog, ctx, IDD_BOOKLET_STYLE);
    InvalidateDlgWnd(dialog);
}

// OK without a binding chosen does nothing: the dialog stays open.
void OnOk(HWND dialog, OEMDEV* oem)
{
    const BYTE* row = SelectedComboRow(dialog, IDC_BOOKLET_BINDING);
    if (!row) {
        // The handler reports through DWLP_MSGRESULT, as a dialog procedure's own return value is
        // not the message's result.
        SetWindowLongPtrW(dialog, DWLP_MSGRESULT, 1);
        return;
    }
    // Both values are read from the controls once more, so that what is confirmed is what the user
    // sees. No constraint check follows here.
    oem->nBookletOrder = static_cast<BYTE>(OptionRowIdAt(row));
    oem->bBookletBorder = IsDlgButtonChecked(dialog, IDC_BOOKLET_BORDER) == BST_CHECKED ? 1 : 0;
    ConfirmSubDlg(dialog);
}

void OnDefault(HWND dialog, const UICONTEXT* ctx, OEMDEV* oem)
{
    SetFocusToDlgItem(dialog, IDC_BOOKLET_DEFAULT);
    OEMDEV def{};
    if (GetSheetDefaultOEMDev(ctx, &def)) {
        // The default binding may belong to the other orientation's pair, so copying it is
        // followed by the fix-up; an equal value needs neither step.
        if (oem->nBookletOrder != def.nBookletOrder) {
            oem->nBookletOrder = def.nBookletOrder;
            FixBookletBinding(ctx);
        }
        oem->bBookletBorder = def.bBookletBorder;
    }
    // Runs even when the defaults could not be read; the controls then simply show the unchanged
    // settings.
    ShowSettings(dialog, *oem);
    Constrain(dialog, 0);
    DispHintControl(dialog, ctx, IDD_BOOKLET_STYLE);
    InvalidateDlgWnd(dialog);
}

BOOL DrawOwnItem(HWND dialog, const DRAWITEMSTRUCT* item)
{
    const UICONTEXT* ctx = Context(dialog);
    switch (item->CtlID) {
    case IDC_BOOKLET_PREVIEW:
        // The Layout page's preview: the printer view when the sheet shows it, else the paper view.
        DrawPreview(IDD_LAYOUT_PAGE, dialog, item->hDC, item->rcItem, ctx, 0);
        return TRUE;
    case IDC_BOOKLET_BINDING: {
        // An item without a row gets no background or text, only the focus rectangle below.
        if (const BYTE* row = DrawnItemRow(item)) {
            WCHAR text[64] = {};
            GetRowText(row, text, 64);
            FillItemBackground(item, 0);
            DrawItemBitmap32Text(item, IDB_NUP_TYPES, IDB_NUP_TYPES_MASK, 0, text);
        }
        // itemID is unsigned, and Windows passes -1 for an empty combo, hence the cast. The
        // rectangle is also drawn when only the focus moved.
        if (static_cast<int>(item->itemID) < 0 || (item->itemAction & ODA_FOCUS)) {
            DrawItemFocusRect(item, 0);
        }
        return TRUE;
    }
    default:
        return FALSE;
    }
}

// Settings and context are looked up anew for each command, so no pointer outlives a message.
OEMDEV* Settings(HWND dialog) { return GetSheetOEMDev(Context(dialog)); }

// clang-format off
const DlgCommandRow kCommands[] = {
    {IDOK,                kAnyNotification, [](HWND d, WORD) { OnOk(d, Settings(d)); }},
    {IDC_BOOKLET_DEFAULT, BN_CLICKED,       [](HWND d, WORD) { OnDefault(d, Context(d), Settings(d)); }},
    {IDC_BOOKLET_BINDING, CBN_SELENDOK,     [](HWND d, WORD) { OnBindingChange(d, Context(d), Settings(d)); }},
    {IDC_BOOKLET_BORDER,  BN_CLICKED,       [](HWND d, WORD) { OnBorderChange(d, Context(d), Settings(d)); }},
};
// clang-format on
const int kRowCombos[] = {IDC_BOOKLET_BINDING, 0};

// clang-format off
const SubDlgClass kDialog{.frame = {.templateId = IDD_BOOKLET_STYLE, .drawAfterInit = true}, .onInit = OnInit,
    .helpContext = IDH_BOOKLET_STYLE, .commands = kCommands, .commandCount = std::size(kCommands),
    .rowHeight = kItemHeight, .rowCombos = kRowCombos, .drawOwn = DrawOwnItem, .helpMap = kHelpMap};
// clang-format on

}  // namespace

// All message handling sits in the shared frame; kDialog supplies what is particular to this
// dialog.
INT_PTR CALLBACK Prc_DlgSetBookletStyleProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return RunSubDlgProc(kDialog, dialog, message, wParam, lParam);
}
