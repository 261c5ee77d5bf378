// The option dialog (template 170): which groups of settings a preset changes (content flags 0 to
// 6; flag 7, the colour profiles, is never changed here). Flag 6, the shared watermarks, only for
// users who may administer the printer.
#include "dproc/dialogs/kit/dlg_values.h"
#include "dproc/dialogs/kit/sub_dlg_frame.h"
#include "dproc/dialogs/presets/edit_easyset_ids.h"
#include "dproc/dialogs/presets/presets_dialogs.h"
#include "dproc/presets/easyset_page.h"
#include "dproc/sheet/dlg_controls.h"
#include "dproc/sheet/sheet_context.h"
#include "dproc/store/driver_facts.h"

namespace {

constexpr int kBoxes = 7;  // boxes 1920 to 1926: flags 0 to 6
constexpr DWORD kHelpContext = 9845;
const DWORD kHelpMap[] = {IDC_EASYSET_OPT_GROUP, 9845, IDC_EASYSET_OPT_ALL, 9845, IDC_EASYSET_OPT_DEFAULT, 9510, 0, 0};

// The dialog's parameter (one option dialog at a time).
EasySetOptParam g_param{};
// Settled once at each opening by OnInit. SetBoxes and OnOk must agree on it, or a box the user
// could not change would be written back.
bool g_admin = false;

// `flags` needs at least kBoxes entries. The index gives both the flag and its control, so flag 3
// is box 1923.
void SetBoxes(HWND dialog, const BYTE* flags)
{
    for (int i = 0; i < kBoxes; ++i) {
        CheckDlgButton(dialog, IDC_EASYSET_OPT_FIRST + i, flags[i] ? BST_CHECKED : BST_UNCHECKED);
    }
    // Without the right, the watermark box is shown clear and disabled whatever the flag says, so
    // its state must not be read back as the flag.
    if (!g_admin) {
        CheckDlgButton(dialog, IDC_EASYSET_OPT_WMPUB, BST_UNCHECKED);
        EnableWindow(GetDlgItem(dialog, IDC_EASYSET_OPT_WMPUB), FALSE);
    }
}

BOOL OnInit(HWND dialog, const EasySetOptParam* param)
{
    // The structure is copied, but its `flags` still points at the caller's array, so OnOk changes
    // the preset itself.
    g_param = param ? *param : EasySetOptParam{};
    SetWindowLongPtrW(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(g_param.ctx));
    RelabelSubDlg(dialog, g_param.ctx, IDD_EASYSET_OPT, DT_Dlg_EasySetOpt);
    ShowAndEnableDlgItem(dialog, IDC_EASYSET_OPT_PROFILE, FALSE);
    EasySetStoreNames names{};
    g_admin = GetEasySetStoreNames(g_param.ctx, &names) && CanAdministerPrinter(names.printer);
    const BYTE none[kContentFlags] = {};
    SetBoxes(dialog, g_param.flags ? g_param.flags : none);
    return TRUE;
}

void OnOk(HWND dialog)
{
    if (g_param.flags) {
        for (int i = 0; i < kBoxes; ++i) {
            // Reading the cleared box here would switch off a flag the user has no right to
            // change.
            if (i == kBoxes - 1 && !g_admin) {
                break;  // the shared watermarks keep their flag
            }
            g_param.flags[i] = IsDlgButtonChecked(dialog, IDC_EASYSET_OPT_FIRST + i) == BST_CHECKED ? 1 : 0;
        }
    }
    EndDialog(dialog, IDOK);
}

// Only the boxes change. The flags follow in OnOk, so Cancel still drops the choice.
void OnDefault(HWND dialog, WORD)
{
    SetFocusToDlgItem(dialog, IDC_EASYSET_OPT_DEFAULT);
    const BYTE none[kContentFlags] = {};
    SetBoxes(dialog, none);
}

void OnAll(HWND dialog, WORD)
{
    // The array covers all content flags, but SetBoxes reads only the first seven, so the eighth
    // entry has no effect.
    const BYTE all[kContentFlags] = {1, 1, 1, 1, 1, 1, 1, 1};
    SetBoxes(dialog, all);
}

// clang-format off
const DlgCommandRow kCommands[] = {
    {IDOK,                    kAnyNotification, [](HWND d, WORD) { OnOk(d); }},
    {IDCANCEL,                kAnyNotification, EndDlgCancel},
    {IDC_EASYSET_OPT_DEFAULT, kAnyNotification, OnDefault},
    {IDC_EASYSET_OPT_ALL,     kAnyNotification, OnAll},
};
const SubDlgClass kDialog{.frame = {.templateId = IDD_EASYSET_OPT, .editsNoSettings = true},
    .onInitParam = [](HWND d, LPARAM l) { return OnInit(d, reinterpret_cast<const EasySetOptParam*>(l)); },
    .helpContext = kHelpContext, .commands = kCommands, .commandCount = std::size(kCommands), .helpMap = kHelpMap};
// clang-format on

}  // namespace

INT_PTR CALLBACK Prc_DlgEasySetOptProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return RunSubDlgProc(kDialog, dialog, message, wParam, lParam);
}
