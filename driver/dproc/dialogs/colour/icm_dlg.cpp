// The ICM dialog (template 129), opened from the Quality page when its colour setting is ICM: the
// colour management method (by the host, by the driver, by the device with its calibration) and
// the rendering intent. Each click is checked by the constraint rules at once; OK in a hosted
// sheet also sets the host's public ICM items; Cancel puts back the settings as they were when the
// dialog opened.
#include "dproc/dialogs/colour/icm_dlg.h"

#include <span>

#include "dproc/constraints/do_constraints.h"
#include "dproc/dialogs/colour/icm_ids.h"
#include "dproc/dialogs/kit/dlg_values.h"
#include "dproc/dialogs/kit/sub_dlg_frame.h"
#include "dproc/dialogs/sub_dialogs.h"
#include "dproc/exports.h"
#include "dproc/sheet/dlg_controls.h"
#include "dproc/sheet/sheet_context.h"
#include "dproc/sheet/sheet_host.h"
#include "dproc/sheet/stop_icons.h"

namespace {

constexpr DWORD kHelpContext = 6520;
// The host's public DEVMODE items of the ICM method and intent (values one below ours).
constexpr BYTE kHostIcmMethodItem = 10;
constexpr BYTE kHostIcmIntentItem = 11;

const LONG kLockList[] = {IDC_ICM_METHOD_GROUP,
                          IDC_ICM_HOST,
                          IDC_ICM_PRINTER,
                          IDC_ICM_PRINTER_CALIB,
                          IDC_ICM_INTENT_GROUP,
                          IDC_ICM_PICTURES,
                          IDC_ICM_GRAPHICS,
                          IDC_ICM_PROOF,
                          IDC_ICM_MATCH,
                          IDC_ICM_DEFAULT,
                          0};
// clang-format off
const DWORD kHelpMap[] = {
    IDC_ICM_STOP, 6525, IDC_ICM_METHOD_GROUP, 6525, IDC_ICM_HOST, 6530, IDC_ICM_PRINTER, 6535,
    IDC_ICM_PRINTER_CALIB, 6540, IDC_ICM_INTENT_GROUP, 6545, IDC_ICM_PICTURES, 6550, IDC_ICM_GRAPHICS, 6555,
    IDC_ICM_PROOF, 6560, IDC_ICM_MATCH, 6565, IDC_ICM_SEPARATOR, 0xFFFFFFFF, IDC_ICM_DEFAULT, 9510, 0, 0,
};
// clang-format on

// A radio button's handler is running: the click its message box gives back when it closes (the
// focus returns to the button) is the same choice and is not handled again.
bool g_inRadioClick = false;

// A radio button and the value it stands for.
struct Choice {
    int id;
    BYTE value;
};
// The method buttons: the first stands for "none" (1) as well as for the host (2).
constexpr Choice kMethods[] = {{IDC_ICM_HOST, 2}, {IDC_ICM_PRINTER, 3}, {IDC_ICM_PRINTER_CALIB, 4}};
// The intent buttons in the order they are read.
constexpr Choice kIntents[] = {{IDC_ICM_PICTURES, 2}, {IDC_ICM_GRAPHICS, 1}, {IDC_ICM_PROOF, 3}, {IDC_ICM_MATCH, 4}};

// A group: its buttons, and the value the first button also stands for (0: none).
struct Group {
    std::span<const Choice> choices;
    BYTE alsoFirst;
};
constexpr Group kMethodGroup = {kMethods, 1};
constexpr Group kIntentGroup = {kIntents, 0};

void ShowChoice(HWND dialog, const Group& group, BYTE value)
{
    const auto& choices = group.choices;
    const BYTE shown = group.alsoFirst && value == group.alsoFirst ? choices[0].value : value;
    bool known = false;
    for (const Choice& c : choices) {
        known = known || c.value == shown;
    }
    if (!known) {
        return;  // an unknown value leaves the buttons as they are
    }
    for (const Choice& c : choices) {
        CheckDlgButton(dialog, c.id, c.value == shown ? BST_CHECKED : BST_UNCHECKED);
    }
}

// The value of the first checked button; `value` unchanged when none is checked.
void ReadChoice(HWND dialog, const Group& group, BYTE& value)
{
    for (const Choice& c : group.choices) {
        if (IsDlgButtonChecked(dialog, c.id) == BST_CHECKED) {
            value = c.value;
            return;
        }
    }
}

const UICONTEXT* ContextOf(HWND dialog)
{
    return GetWindowLongPtrW(dialog, DWLP_USER) ? GetDlgUIContext(dialog) : nullptr;
}

void ShowBoth(HWND dialog, const OEMDEV& oem)
{
    ShowChoice(dialog, kMethodGroup, oem.ColorICM.nMethod);
    ShowChoice(dialog, kIntentGroup, oem.ColorICM.nIntent);
}

void InitDialog(HWND dialog, const UICONTEXT* ctx)
{
    RelabelSubDlg(dialog, ctx, IDD_ICM, DT_Dlg_ICM);
    CreateStopIconTips(dialog);
    StoreStopIconRect(dialog, GetStopIconTbl());
    DoConstraints(FALSE, dialog, nullptr, 0, -1);
    DispHintControl(dialog, ctx, IDD_ICM);
    if (const OEMDEV* oem = GetSheetOEMDev(ctx)) {
        ShowBoth(dialog, *oem);
    }
    LockSubDlg(dialog, ctx, kLockList);
}

// A radio button of one group clicked: the new value is checked by the rules; a refusal puts the
// old one back.
void OnChoiceClicked(HWND dialog, const UICONTEXT* ctx, int id, const Group& group, BYTE& field)
{
    if (g_inRadioClick) {
        return;
    }
    g_inRadioClick = true;
    const BYTE old = field;
    ReadChoice(dialog, group, field);
    const LONG result = DoConstraints(FALSE, dialog, nullptr, static_cast<UINT>(id), -1);
    if (result == CST_DECLINED || result == CST_REFUSED) {
        field = old;
    }
    DispHintControl(dialog, ctx, IDD_ICM);
    ShowChoice(dialog, group, field);
    g_inRadioClick = false;
}

void OnDefault(HWND dialog, const UICONTEXT* ctx, OEMDEV& oem)
{
    SetFocusToDlgItem(dialog, IDC_ICM_DEFAULT);
    OEMDEV d{};
    if (GetSheetDefaultOEMDev(ctx, &d)) {
        oem.ColorICM.nMethod = d.ColorICM.nMethod;
        oem.ColorICM.nIntent = d.ColorICM.nIntent;
    }
    DoConstraints(FALSE, dialog, nullptr, 0, -1);
    DispHintControl(dialog, ctx, IDD_ICM);
    ShowBoth(dialog, oem);
}

// OK: the two choices stored (and the host's items set when the host is not ZUNTAR_C); never
// refused.
OkRefusal OnOk(HWND dialog)
{
    const UICONTEXT* ctx = ContextOf(dialog);
    OEMDEV& oem = *GetSheetOEMDev(ctx);
    ReadChoice(dialog, kMethodGroup, oem.ColorICM.nMethod);
    ReadChoice(dialog, kIntentGroup, oem.ColorICM.nIntent);
    if (!IsUICoreInstance(ctx)) {
        SetHostItemSel(ctx, kHostIcmMethodItem, static_cast<LONG>(oem.ColorICM.nMethod) - 1);
        SetHostItemSel(ctx, kHostIcmIntentItem, static_cast<LONG>(oem.ColorICM.nIntent) - 1);
    }
    return kOkAccepted;
}

BOOL OnCommand(HWND dialog, WORD id, WORD code)
{
    const UICONTEXT* ctx = ContextOf(dialog);
    OEMDEV* oem = GetSheetOEMDev(ctx);
    if (code != BN_CLICKED) {
        return FALSE;
    }
    for (const Choice& c : kMethods) {
        if (c.id == id) {
            OnChoiceClicked(dialog, ctx, id, kMethodGroup, oem->ColorICM.nMethod);
            return TRUE;
        }
    }
    for (const Choice& c : kIntents) {
        if (c.id == id) {
            OnChoiceClicked(dialog, ctx, id, kIntentGroup, oem->ColorICM.nIntent);
            return TRUE;
        }
    }
    if (id == IDC_ICM_DEFAULT) {
        OnDefault(dialog, ctx, *oem);
        return TRUE;
    }
    return FALSE;
}

BOOL OnInit(HWND dialog, const UICONTEXT* ctx)
{
    InitDialog(dialog, ctx);
    return TRUE;
}

// Its Default runs without the sheet's defaults too (the rules and the hint again): a command of
// its own, not the kit's Default.
const SubDlgClass kDialog{.frame = {.templateId = IDD_ICM, .drawAfterInit = true},
                          .onInit = OnInit,
                          .helpContext = kHelpContext,
                          .onCommand = OnCommand,
                          .stopIconId = IDC_ICM_STOP,
                          .helpMap = kHelpMap,
                          .onOk = OnOk};

}  // namespace

INT_PTR CALLBACK Prc_DlgICMProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return RunSubDlgProc(kDialog, dialog, message, wParam, lParam);
}
