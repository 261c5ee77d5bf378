// The N-up details dialog (template 116): pages per sheet, the order of the pages on the sheet and
// the border around them, or for a poster whether margin lines are printed; with a preview of the
// printed sheet (always the paper view).
//
// Every change is written into the sheet's settings at once and kept or refused by the constraint
// rules; Cancel puts back the settings as they were when the dialog opened, the fix-ups made at
// opening included (the backup is taken before them).
#include "common/paper/paper_geometry.h"
#include "common/settings/value_facts.h"
#include "common/sheet/common_ids.h"
#include "dproc/constraints/do_constraints.h"
#include "dproc/dialogs/kit/dlg_values.h"
#include "dproc/dialogs/kit/sub_dlg_frame.h"
#include "dproc/dialogs/layout/layout_dialogs.h"
#include "dproc/dialogs/layout/nup_style_ids.h"
#include "dproc/dialogs/layout/nup_type_combo.h"
#include "dproc/dialogs/sub_dialogs.h"
#include "dproc/exports.h"
#include "dproc/preview/page_view.h"
#include "dproc/preview/paper_view/paper_view.h"
#include "dproc/sheet/dlg_controls.h"
#include "dproc/sheet/hint_line.h"
#include "dproc/sheet/owner_draw.h"
#include "dproc/sheet/sheet_context.h"
#include "dproc/sheet/sheet_fixups.h"
#include "dproc/texts/option_texts.h"

namespace {

// The combo fills here and rowHeight in kDialog both take this height, so that filling and the
// dialog's description agree.
constexpr int kItemHeight = 32;

// Set by OnInit and handed to the rules by Constrain; it stays null until OnInit has found the
// sheet's settings.
HWND g_toolWnd = nullptr;

// clang-format off
const DWORD kHelpMap[] = {
    1112, 2230, IDC_NUP_TYPE_LABEL, 2230, IDC_NUP_TYPE, 2230, IDC_NUP_POSTER_MARGIN, 2240,
    IDC_NUP_ORDER_LABEL, 2210, IDC_NUP_ORDER, 2210, IDC_NUP_BORDER_GROUP, 2220, IDC_NUP_BORDER, 2220,
    IDC_NUP_BORDER_KIND, 2220, IDC_NUP_DEFAULT, 9510, IDC_NUP_PREVIEW, kNoHelpTopic, 1069, kNoHelpTopic, 0, 0,
};
// Ended by 0. RefreshNupDetailCtrls applies it on every refresh, so a new control that edits
// settings belongs here too.
const LONG kLockList[] = {
    IDC_NUP_PREVIEW, IDC_NUP_TYPE_LABEL, IDC_NUP_TYPE, IDC_NUP_POSTER_MARGIN, IDC_NUP_ORDER_LABEL, IDC_NUP_ORDER,
    IDC_NUP_BORDER, IDC_NUP_BORDER_KIND, IDC_NUP_DEFAULT, 0,
};
// clang-format on

const UICONTEXT* Context(HWND dialog) { return GetDlgUIContext(dialog); }

// Type 0 and the poster types share one face of the dialog: the margin line box instead of the
// order and border controls.
bool IsPosterOrNone(BYTE type) { return type == 0 || IsPosterNup(type); }

// The page orders of the sheet's N-up layout class.
const void* OrderRows(const OEMDEV& oem)
{
    // Any class other than 1 and 2, a negative one included, gets the horizontal list.
    switch (ClassifyNupLayout(&oem)) {
    case 1:
        return GetOptionTable(OT_NupStyleVert);
    case 2:
        return GetOptionTable(OT_NupStyleCorner);
    default:
        return GetOptionTable(OT_NupStyleHorz);
    }
}

// The rows depend on the layout class, so the list is refilled, not just reselected, whenever the
// type may have changed.
void FillOrders(HWND dialog, const OEMDEV& oem)
{
    FillOptionCombo(dialog, IDC_NUP_ORDER, OrderRows(oem), kItemHeight);
    SelectComboOption(dialog, IDC_NUP_ORDER, oem.nPageLayout);
}

// The rules judge settings that are already written: a caller stores the new value first, then
// calls this, and puts the old value back itself when the result is a refusal.
LONG Constrain(HWND dialog, int ctrlId) { return DoConstraints(FALSE, dialog, g_toolWnd, ctrlId, -1); }
bool Refused(LONG result) { return result == CST_DECLINED || result == CST_REFUSED; }

}  // namespace

// Runs at opening and after every change. The order matters: visibility by type first, then the
// border kind's own state, then the lists, and the lock last. Without settings the controls stay
// as they are.
void RefreshNupDetailCtrls(HWND dialog, const UICONTEXT* ctx)
{
    const OEMDEV* oem = GetSheetOEMDev(ctx);
    if (!oem) {
        return;
    }
    const bool poster = IsPosterOrNone(oem->nNup);
    ShowAndEnableDlgItem(dialog, IDC_NUP_POSTER_MARGIN, poster ? TRUE : FALSE);
    for (int id : {IDC_NUP_ORDER_LABEL, IDC_NUP_ORDER, IDC_NUP_BORDER, IDC_NUP_BORDER_KIND}) {
        ShowAndEnableDlgItem(dialog, id, poster ? FALSE : TRUE);
    }
    if (!poster) {
        // Must follow the loop, which has just enabled the border kind for every type that is not
        // a poster: a kind can be chosen only while the border is switched on.
        EnableWindow(GetDlgItem(dialog, IDC_NUP_BORDER_KIND), oem->bNupBorder_ui ? TRUE : FALSE);
    }
    FillNupTypeCombo(dialog, ctx);
    SelectNupTypeCombo(dialog, ctx);
    FillOrders(dialog, *oem);
    // Last, because the steps above enable controls that a locked document must keep disabled.
    LockSubDlg(dialog, ctx, kLockList);
}

namespace {

// Sets the controls from the settings. The type and border kind lists must be filled beforehand,
// since this only selects in them; the order list is refilled here.
void ShowSettings(HWND dialog, const UICONTEXT* ctx, const OEMDEV& oem)
{
    SelectNupTypeCombo(dialog, ctx);
    FillOrders(dialog, oem);
    CheckDlgButton(dialog, IDC_NUP_POSTER_MARGIN, oem.nPosterMarginLine ? BST_CHECKED : BST_UNCHECKED);
    SelectComboOption(dialog, IDC_NUP_BORDER_KIND, oem.bPageBorder);
    CheckDlgButton(dialog, IDC_NUP_BORDER, oem.bNupBorder_ui ? BST_CHECKED : BST_UNCHECKED);
}

BOOL OnInit(HWND dialog, const UICONTEXT* ctx)
{
    OEMDEV* oem = GetSheetOEMDev(ctx);
    if (!oem) {
        return TRUE;
    }
    RelabelSubDlg(dialog, ctx, IDD_NUP_STYLE, DT_Dlg_SetNupStyle);
    g_toolWnd = CreateToolWnd(dialog);
    FillNupTypeCombo(dialog, ctx);
    FillOptionCombo(dialog, IDC_NUP_BORDER_KIND, GetOptionTable(OT_BorderLine), kItemHeight);
    // Before ShowSettings, so that the controls show the settings as fixed up and not as they were
    // found.
    FixNupStyle(ctx);
    ShowSettings(dialog, ctx, *oem);
    RefreshNupDetailCtrls(dialog, ctx);
    DispHintControl(dialog, ctx, IDD_NUP_STYLE);
    InvalidateDlgWnd(dialog);
    return TRUE;
}

// Stores the new type, lets the fix-up adapt the settings to it and only then asks the rules. Type
// and order are saved beforehand because both are put back on a refusal.
void OnTypeChange(HWND dialog, const UICONTEXT* ctx, OEMDEV* oem)
{
    const BYTE keptType = oem->nNup;
    const BYTE keptOrder = oem->nPageLayout;
    StoreNupTypeFromCombo(dialog, ctx);
    FixNupStyle(ctx);
    if (Refused(Constrain(dialog, IDC_NUP_TYPE))) {
        oem->nNup = keptType;
        oem->nPageLayout = keptOrder;
        // Computed from the settings, so it must come after the old type is back in place.
        oem->byPosterPages = static_cast<BYTE>(GetPosterTilesPerSide(oem));
        SelectNupTypeCombo(dialog, ctx);
        FillOrders(dialog, *oem);
    }
    DispHintControl(dialog, ctx, IDD_NUP_STYLE);
    // A refused change has its old type back by now and skips these fix-ups; they run only when
    // the type really differs from the one before.
    if (oem->nNup != keptType) {
        FixBindingEdge(ctx);
        FixNupStyle(ctx);
    }
    RefreshNupDetailCtrls(dialog, ctx);
    InvalidateDlgWnd(dialog);
}

// A change of the order, the border kind, the border line or the poster margin lines: the field
// takes the control's value unless the rules refuse it.
void OnFieldChange(HWND dialog, const UICONTEXT* ctx, OEMDEV* oem, int id)
{
    BYTE* field = nullptr;
    LONG value = 0;
    switch (id) {
    case IDC_NUP_ORDER:
    case IDC_NUP_BORDER_KIND: {
        field = id == IDC_NUP_ORDER ? &oem->nPageLayout : &oem->bPageBorder;
        const BYTE* row = SelectedComboRow(dialog, id);
        // With no row selected the field keeps its present value, but the rules still run.
        value = row ? OptionRowIdAt(row) : *field;
        break;
    }
    default:
        field = id == IDC_NUP_BORDER ? &oem->bNupBorder_ui : &oem->nPosterMarginLine;
        value = IsDlgButtonChecked(dialog, id) == BST_CHECKED ? 1 : 0;
        break;
    }
    const BYTE kept = *field;
    *field = static_cast<BYTE>(value);
    // On a refusal the byte goes back and all controls are set again from the settings. For
    // example, a border switched from 1 to 0 and refused is 1 again, and its box is checked again.
    if (Refused(Constrain(dialog, id))) {
        *field = kept;
        ShowSettings(dialog, ctx, *oem);
    }
    DispHintControl(dialog, ctx, IDD_NUP_STYLE);
    RefreshNupDetailCtrls(dialog, ctx);
    InvalidateDlgWnd(dialog);
}

// OK: a missing selection keeps the dialog open with the focus on the list that lacks it.
void OnOk(HWND dialog, const UICONTEXT* ctx, OEMDEV* oem)
{
    // Stays 0 while nothing is missing; otherwise it holds the control that gets the focus.
    int missing = 0;
    if (!StoreNupTypeFromCombo(dialog, ctx)) {
        missing = IDC_NUP_TYPE;
    } else if (IsPosterOrNone(oem->nNup)) {
        // For type 0 and posters only the margin line is read; the hidden order and border
        // controls are not consulted and their fields keep their values.
        oem->nPosterMarginLine = IsDlgButtonChecked(dialog, IDC_NUP_POSTER_MARGIN) == BST_CHECKED ? 1 : 0;
    } else if (const BYTE* order = SelectedComboRow(dialog, IDC_NUP_ORDER); !order) {
        missing = IDC_NUP_ORDER;
    } else {
        // Stored before the border kind is looked at, so a missing border kind leaves the new
        // order in the settings while the dialog stays open.
        oem->nPageLayout = static_cast<BYTE>(OptionRowIdAt(order));
        const BYTE* border = SelectedComboRow(dialog, IDC_NUP_BORDER_KIND);
        if (!border) {
            missing = IDC_NUP_BORDER_KIND;
        } else {
            oem->bPageBorder = static_cast<BYTE>(OptionRowIdAt(border));
            oem->bNupBorder_ui = IsDlgButtonChecked(dialog, IDC_NUP_BORDER) == BST_CHECKED ? 1 : 0;
        }
    }
    if (missing) {
        SetFocusToDlgItem(dialog, missing);
        // This path returns without reaching ConfirmSubDlg, which is what keeps the dialog open.
        SetWindowLongPtrW(dialog, DWLP_MSGRESULT, 1);
        return;
    }
    ConfirmSubDlg(dialog);
}

void OnDefault(HWND dialog, const UICONTEXT* ctx, OEMDEV* oem)
{
    SetFocusToDlgItem(dialog, IDC_NUP_DEFAULT);
    OEMDEV def{};
    // When the defaults cannot be had, the settings stay as they are and the controls are merely
    // shown again.
    if (GetSheetDefaultOEMDev(ctx, &def)) {
        oem->nNup = def.nNup;
        oem->nPageLayout = def.nPageLayout;
        // Needs the default type and order in place, and runs before the margin and border fields
        // are copied, so those end up with the default values whatever the fix-up does.
        FixNupStyle(ctx);
        oem->nPosterMarginLine = def.nPosterMarginLine;
        oem->bNupBorder_ui = def.bNupBorder_ui;
        oem->bPageBorder = def.bPageBorder;
    }
    ShowSettings(dialog, ctx, *oem);
    // Control id 0, as no single control changed; the result is not used, so nothing is put back
    // here.
    Constrain(dialog, 0);
    DispHintControl(dialog, ctx, IDD_NUP_STYLE);
    RefreshNupDetailCtrls(dialog, ctx);
    InvalidateDlgWnd(dialog);
}

// The picture cell of page order `order` for the sheet's layout class.
int OrderCell(const OEMDEV& oem, int layoutClass, LONG order)
{
    switch (layoutClass) {
    case 0:
        return order == 0 ? 1 : order == 1 ? 3 : 0;
    case 1:
        return order == 3 ? 2 : 0;
    case 2: {
        // Keeps the index order - 4 within the four entries of the tables below.
        if (order < 4 || order > 7) {
            return 0;
        }
        const LONG type = IsPosterNup(oem.nNup) ? 0 : oem.nNup;
        // With orientation 1, type 2 and order 5 the sheet counts as wide and the cell is
        // kWide[1], 8; type 3 would give kTall[1], 9. A poster counts as type 0 and so always
        // takes the tall row.
        const bool wide = oem.nOrientation == 1 ? (type == 2 || type == 4 || type == 5) : (type == 1 || type == 3);
        constexpr int kWide[] = {4, 8, 6, 10};
        constexpr int kTall[] = {5, 9, 7, 11};
        return wide ? kWide[order - 4] : kTall[order - 4];
    }
    default:
        return 0;
    }
}

void DrawListItem(HWND dialog, const DRAWITEMSTRUCT* item, const OEMDEV& oem)
{
    // An item without a row gets no background, picture or text, only the focus drawing at the
    // end.
    if (const BYTE* row = DrawnItemRow(item)) {
        WCHAR text[64] = {};
        GetRowText(row, text, 64);
        FillItemBackground(item, 0);
        const LONG id = OptionRowIdAt(row);
        if (item->CtlID == IDC_NUP_ORDER) {
            const int layoutClass = ClassifyNupLayout(&oem);
            if (layoutClass >= 0) {
                DrawItemBitmap32Text(item, IDB_NUP_ORDERS, IDB_NUP_ORDERS_MASK, OrderCell(oem, layoutClass, id), text);
            }
        } else {
            // Portrait adds 0 and landscape 1; id 1 adds 0 and any other id 2. Landscape with id 2
            // therefore gives cell 3.
            const int cell = (IsSheetPortrait(&oem, TRUE) ? 0 : 1) + (id != 1 ? 2 : 0);
            DrawItemBitmap32Text(item, IDB_NUP_BORDERS, IDB_NUP_BORDERS_MASK, cell, text);
        }
    }
    (void)dialog;
    DrawComboItemFocus(item);
}

BOOL DrawOwnItem(HWND dialog, const DRAWITEMSTRUCT* item)
{
    const UICONTEXT* ctx = Context(dialog);
    const OEMDEV* oem = GetSheetOEMDev(ctx);
    if (!oem) {
        return FALSE;
    }
    switch (item->CtlID) {
    case IDC_NUP_TYPE:
        DrawNupComboItem(dialog, item, ctx);
        return TRUE;
    case IDC_NUP_ORDER:
    case IDC_NUP_BORDER_KIND:
        DrawListItem(dialog, item, *oem);
        return TRUE;
    case IDC_NUP_PREVIEW: {
        // The paper view always: the sheet's printer-view switch is off for this drawing.
        SHEETWORK* work = GetSheetWork(ctx);
        // The switch belongs to the sheet, not to this dialog, so its value is kept and put back
        // right after the drawing. Without a work area there is nothing to switch.
        const LONG printerView = work ? work->bPrinterView : 0;
        if (work) {
            work->bPrinterView = 0;
        }
        DrawPreview(IDD_NUP_STYLE, dialog, item->hDC, item->rcItem, ctx, 0);
        if (work) {
            work->bPrinterView = printerView;
        }
        return TRUE;
    }
    default:
        return FALSE;
    }
}

OEMDEV* Settings(HWND dialog) { return GetSheetOEMDev(Context(dialog)); }
// Lets the four simple fields share one handler in the command table; the control id decides which
// field is written.
void OnField(HWND dialog, WORD id) { OnFieldChange(dialog, Context(dialog), Settings(dialog), id); }

// clang-format off
const DlgCommandRow kCommands[] = {
    {IDOK,                  kAnyNotification, [](HWND d, WORD) { OnOk(d, Context(d), Settings(d)); }},
    {IDC_NUP_DEFAULT,       BN_CLICKED,       [](HWND d, WORD) { OnDefault(d, Context(d), Settings(d)); }},
    {IDC_NUP_TYPE,          CBN_SELENDOK,     [](HWND d, WORD) { OnTypeChange(d, Context(d), Settings(d)); }},
    {IDC_NUP_ORDER,         CBN_SELENDOK,     OnField},
    {IDC_NUP_BORDER_KIND,   CBN_SELENDOK,     OnField},
    {IDC_NUP_BORDER,        BN_CLICKED,       OnField},
    {IDC_NUP_POSTER_MARGIN, BN_CLICKED,       OnField},
};
// clang-format on
const int kRowCombos[] = {IDC_NUP_TYPE, IDC_NUP_ORDER, IDC_NUP_BORDER_KIND, 0};

// clang-format off
const SubDlgClass kDialog{.frame = {.templateId = IDD_NUP_STYLE, .drawAfterInit = true}, .onInit = OnInit,
    .helpContext = IDH_NUP_STYLE, .commands = kCommands, .commandCount = std::size(kCommands),
    .rowHeight = kItemHeight, .rowCombos = kRowCombos, .drawOwn = DrawOwnItem, .helpMap = kHelpMap};
// clang-format on

}  // namespace

// All behaviour comes from kDialog: a new command needs a row in kCommands, and a new owner-drawn
// control a case in DrawOwnItem.
INT_PTR CALLBACK Prc_DlgSetNupStyleProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return RunSubDlgProc(kDialog, dialog, message, wParam, lParam);
}
