// The print position dialog (template 163): where the image goes on the output paper, with a
// picture of the choice and a fixed picture of the paper's direction.
#include "common/sheet/common_ids.h"
#include "dproc/constraints/do_constraints.h"
#include "dproc/dialogs/kit/dlg_values.h"
#include "dproc/dialogs/kit/sub_dlg_frame.h"
#include "dproc/dialogs/layout/layout_dialogs.h"
#include "dproc/dialogs/layout/print_position_ids.h"
#include "dproc/dialogs/sub_dialogs.h"
#include "dproc/exports.h"
#include "dproc/sheet/dlg_controls.h"
#include "dproc/sheet/hint_line.h"
#include "dproc/sheet/sheet_context.h"
#include "dproc/sheet/stop_icons.h"

namespace {

constexpr int kRadios[] = {IDC_PRNPOS_TOP_EDGE, IDC_PRNPOS_CENTER, IDC_PRNPOS_BACK_EDGE};
// The picture of each value: {image, mask}.
constexpr UINT kPictures[][2] = {
    {IDB_PRNPOS_TOP_EDGE, IDB_PRNPOS_TOP_EDGE_MASK},
    {IDB_PRNPOS_CENTER, IDB_PRNPOS_CENTER_MASK},
    {IDB_PRNPOS_BACK_EDGE, IDB_PRNPOS_BACK_EDGE_MASK},
};

constexpr LONG kLockList[] = {IDC_PRNPOS_TOP_EDGE,  IDC_PRNPOS_CENTER,  IDC_PRNPOS_BACK_EDGE,
                              IDC_PRNPOS_DIRECTION, IDC_PRNPOS_DEFAULT, 0};
const DWORD kHelpMap[] = {
    IDC_PRNPOS_STOP_ICON,
    9310,
    IDC_PRNPOS_TOP_EDGE,
    9310,
    IDC_PRNPOS_CENTER,
    9310,
    IDC_PRNPOS_BACK_EDGE,
    9310,
    IDC_PRNPOS_DEFAULT,
    9510,
    IDC_PRNPOS_DIRECTION,
    0xFFFFFFFF,
    IDC_PRNPOS_PICTURE,
    0xFFFFFFFF,
    IDC_PRNPOS_FIXED_PICTURE,
    0xFFFFFFFF,
    1015,
    0xFFFFFFFF,
    1016,
    0xFFFFFFFF,
    1069,
    0xFFFFFFFF,
    0,
    0,
};

const UICONTEXT* Context(HWND dialog) { return GetDlgUIContext(dialog); }

// The value the radios give; `value` when none is set.
BYTE ValueFromRadios(HWND dialog, BYTE value)
{
    for (BYTE i = 0; i < 3; ++i) {
        if (IsDlgButtonChecked(dialog, kRadios[i]) == BST_CHECKED) {
            return i;
        }
    }
    return value;
}

void ShowValue(HWND dialog, BYTE value)
{
    if (value > 2) {
        return;
    }
    for (BYTE i = 0; i < 3; ++i) {
        CheckDlgButton(dialog, kRadios[i], i == value ? BST_CHECKED : BST_UNCHECKED);
    }
    InvalidateRect(GetDlgItem(dialog, IDC_PRNPOS_PICTURE), nullptr, TRUE);
}

LONG Constrain(HWND dialog, int ctrlId) { return DoConstraints(FALSE, dialog, nullptr, ctrlId, -1); }

// Set while a radio's change is being checked. A warning or question of the rules takes the focus;
// when it gives the focus back to the clicked radio, the radio clicks itself again: that click is
// the same choice and is not checked a second time (it would ask again, without end).
bool g_changing = false;

void OnChange(HWND dialog, OEMDEV* oem, int ctrlId)
{
    if (g_changing) {
        return;
    }
    g_changing = true;
    const BYTE kept = oem->nPrintPosition;
    oem->nPrintPosition = ValueFromRadios(dialog, kept);
    const LONG result = Constrain(dialog, ctrlId);
    g_changing = false;
    if (result == CST_DECLINED || result == CST_REFUSED) {
        oem->nPrintPosition = kept;
    }
    DispHintControl(dialog, Context(dialog), IDD_PRINT_POSITION);
    ShowValue(dialog, oem->nPrintPosition);
    InvalidateDlgWnd(dialog);
}

void OnDefault(HWND dialog, OEMDEV* oem)
{
    SetFocusToDlgItem(dialog, IDC_PRNPOS_DEFAULT);
    OEMDEV def{};
    if (GetSheetDefaultOEMDev(Context(dialog), &def)) {
        oem->nPrintPosition = def.nPrintPosition;
    }
    Constrain(dialog, 0);
    DispHintControl(dialog, Context(dialog), IDD_PRINT_POSITION);
    ShowValue(dialog, oem->nPrintPosition);
}

BOOL OnInit(HWND dialog, const UICONTEXT* ctx)
{
    const OEMDEV* oem = GetSheetOEMDev(ctx);
    if (!oem) {
        return TRUE;
    }
    RelabelSubDlg(dialog, ctx, IDD_PRINT_POSITION, DT_Dlg_PrintPosition);
    StoreStopIconRect(dialog, GetStopIconTbl());
    Constrain(dialog, 0);
    DispHintControl(dialog, ctx, IDD_PRINT_POSITION);
    ShowValue(dialog, oem->nPrintPosition);
    LockSubDlg(dialog, ctx, kLockList);
    EnableWindow(GetDlgItem(dialog, IDC_PRNPOS_PICTURE), TRUE);
    EnableWindow(GetDlgItem(dialog, IDC_PRNPOS_FIXED_PICTURE), TRUE);
    return TRUE;
}

BOOL DrawOwnItem(HWND dialog, const DRAWITEMSTRUCT* item)
{
    switch (item->CtlID) {
    case IDC_PRNPOS_PICTURE:
        if (const OEMDEV* oem = GetSheetOEMDev(Context(dialog)); oem && oem->nPrintPosition <= 2) {
            DrawPicturePair(item, kPictures[oem->nPrintPosition][0], kPictures[oem->nPrintPosition][1]);
        }
        return TRUE;
    case IDC_PRNPOS_FIXED_PICTURE:
        DrawPicturePair(item, IDB_PRNPOS_FEED, IDB_PRNPOS_FEED_MASK);
        return TRUE;
    }
    return FALSE;
}

void OnOk(HWND dialog, WORD)
{
    OEMDEV* oem = GetSheetOEMDev(Context(dialog));
    oem->nPrintPosition = ValueFromRadios(dialog, oem->nPrintPosition);
    ConfirmSubDlg(dialog);
}
void OnRadio(HWND dialog, WORD id) { OnChange(dialog, GetSheetOEMDev(Context(dialog)), id); }

// clang-format off
const DlgCommandRow kCommands[] = {
    {IDOK,                  kAnyNotification, OnOk},
    {IDC_PRNPOS_DEFAULT,    kAnyNotification, [](HWND d, WORD) { OnDefault(d, GetSheetOEMDev(Context(d))); }},
    {IDC_PRNPOS_TOP_EDGE,   BN_CLICKED,       OnRadio},
    {IDC_PRNPOS_CENTER,     BN_CLICKED,       OnRadio},
    {IDC_PRNPOS_BACK_EDGE,  BN_CLICKED,       OnRadio},
};
// clang-format on

// clang-format off
const SubDlgClass kDialog{.frame = {.templateId = IDD_PRINT_POSITION}, .onInit = OnInit,
    .helpContext = IDH_PRINT_POSITION, .commands = kCommands, .commandCount = std::size(kCommands),
    .stopIconId = IDC_PRNPOS_STOP_ICON, .drawOwn = DrawOwnItem, .helpMap = kHelpMap};
// clang-format on

}  // namespace

INT_PTR CALLBACK Prc_DlgPrintPositionProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return RunSubDlgProc(kDialog, dialog, message, wParam, lParam);
}
