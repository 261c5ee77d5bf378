#include "dproc/dialogs/paper/acquisition_dialog.h"

#include <cstring>

#include "common/sheet/common_ids.h"
#include "common/system/field_text.h"
#include "common/system/port_address.h"
#include "dproc/constraints/do_constraints.h"
#include "dproc/dialogs/kit/sub_dlg_frame.h"
#include "dproc/dialogs/paper/acquisition_ids.h"
#include "dproc/exports.h"
#include "dproc/sheet/dlg_controls.h"
#include "dproc/sheet/input_rules.h"
#include "dproc/sheet/msg_box.h"
#include "dproc/sheet/sheet_context.h"
#include "dproc/texts/disp_tables.h"

namespace {

// MessageStr entries of the address check: caption "Warning", "A required entry is empty." followed
// by the request for an address; an address that is no host name or IP literal.
constexpr int kMsgCaption = 1;
constexpr int kMsgEntryEmpty = 3;
constexpr int kMsgEnterAddress = 150;
constexpr int kMsgBadAddress = 151;

constexpr DWORD kHelpContext = 14000;
constexpr DWORD kHelpMap[] = {IDC_ACQ_AUTO,
                              14010,
                              IDC_ACQ_GROUP,
                              14020,
                              IDC_ACQ_PORT,
                              14030,
                              IDC_ACQ_CUSTOM,
                              14060,
                              IDC_ACQ_ADDRESS,
                              14070,
                              IDC_PAGE_DEFAULT,
                              9510,
                              0,
                              0};

// What the dialog edits, as it was when the dialog opened (Cancel puts it back).
struct AcquisitionBackup {
    SHORT autoAcquisition;
    BYTE customAcquisition;
    WCHAR ipAddress[63];
};
AcquisitionBackup g_backup = {};

const UICONTEXT* Ctx(HWND dialog) { return GetWindowLongPtrW(dialog, DWLP_USER) ? GetDlgUIContext(dialog) : nullptr; }
DEVOPTION* DevOptionOf(HWND dialog) { return GetSheetDevOption(Ctx(dialog)); }

// The address edit is enabled only while the typed address is the one asked.
void EnableAddress(HWND dialog, const DEVOPTION& dev)
{
    EnableWindow(GetDlgItem(dialog, IDC_ACQ_ADDRESS), FALSE);
    if (dev.CustomAcquisition == kAcquireFromAddress) {
        EnableWindow(GetDlgItem(dialog, IDC_ACQ_ADDRESS), TRUE);
    }
}

// The radios of an address kind; a kind that is neither leaves both as they are.
void ShowKind(HWND dialog, BYTE kind)
{
    if (kind == kAcquireFromPort || kind == kAcquireFromAddress) {
        CheckDlgButton(dialog, IDC_ACQ_PORT, kind == kAcquireFromPort ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(dialog, IDC_ACQ_CUSTOM, kind == kAcquireFromAddress ? BST_CHECKED : BST_UNCHECKED);
    }
}

void ShowAddress(HWND dialog, const DEVOPTION& dev)
{
    WCHAR text[std::size(DEVOPTION{}.IPAddress) + 1] = {};
    GetFieldTextW(dev.IPAddress, sizeof dev.IPAddress, text, std::size(text));
    SetDlgItemTextW(dialog, IDC_ACQ_ADDRESS, text);
}

bool Refused(LONG result) { return result == CST_DECLINED || result == CST_REFUSED; }

void TellOwnerChanged(HWND dialog)
{
    SendMessageW(GetParent(dialog), PSM_CHANGED, reinterpret_cast<WPARAM>(dialog), 0);
}

// The check box: the setting at once, checked by the rules (a refused change is undone).
void OnAutoCheck(HWND dialog, DEVOPTION& dev)
{
    const SHORT old = dev.AutoAcquisition;
    dev.AutoAcquisition = IsDlgButtonChecked(dialog, IDC_ACQ_AUTO) == BST_CHECKED ? 1 : 0;
    if (Refused(DoConstraints(FALSE, dialog, nullptr, IDC_ACQ_AUTO, -1))) {
        dev.AutoAcquisition = old;
        CheckDlgButton(dialog, IDC_ACQ_AUTO, old ? BST_CHECKED : BST_UNCHECKED);
    }
    DispHintControl(dialog, Ctx(dialog), IDD_ACQUISITION_SETTING);
    if (dev.AutoAcquisition != old) {
        TellOwnerChanged(dialog);
    }
    EnableAddress(dialog, dev);
}

// A radio: the address kind at once, checked by the rules.
void OnKindRadio(HWND dialog, DEVOPTION& dev, int id)
{
    const BYTE old = dev.CustomAcquisition;
    dev.CustomAcquisition =
        IsDlgButtonChecked(dialog, IDC_ACQ_PORT) == BST_CHECKED ? kAcquireFromPort : kAcquireFromAddress;
    if (Refused(DoConstraints(FALSE, dialog, nullptr, id, -1))) {
        dev.CustomAcquisition = old;
        ShowKind(dialog, old);
    }
    if (dev.CustomAcquisition != old) {
        TellOwnerChanged(dialog);
    }
    EnableAddress(dialog, dev);
}

// Default: the three settings of the sheet's default device options.
void OnDefault(HWND dialog, DEVOPTION& dev)
{
    const UICONTEXT* ctx = Ctx(dialog);
    SetFocusToDlgItem(dialog, IDC_PAGE_DEFAULT);
    const DEVOPTION* defaults = LoadSheetDefaultDevOption(ctx);
    if (!defaults) {
        return;
    }
    dev.AutoAcquisition = defaults->AutoAcquisition;
    dev.CustomAcquisition = defaults->CustomAcquisition;
    std::memcpy(dev.IPAddress, defaults->IPAddress, sizeof dev.IPAddress);
    CheckDlgButton(dialog, IDC_ACQ_AUTO, dev.AutoAcquisition ? BST_CHECKED : BST_UNCHECKED);
    ShowKind(dialog, dev.CustomAcquisition);
    ShowAddress(dialog, dev);
    DoConstraints(FALSE, dialog, nullptr, 0, -1);
    DispHintControl(dialog, ctx, IDD_ACQUISITION_SETTING);
    EnableAddress(dialog, dev);
}

// OK: the address through its input rule, then checked and stored with the other two settings;
// FALSE (message shown, focus on the edit) when refused.
BOOL TakeSettings(HWND dialog, DEVOPTION& dev)
{
    const UICONTEXT* ctx = Ctx(dialog);
    if (!CheckEditInput(dialog, ctx, IDC_ACQ_ADDRESS, FALSE, 0, 0, ACQ_ADDRESS_EDIT_CHARS)) {
        return FALSE;
    }
    const bool custom = IsDlgButtonChecked(dialog, IDC_ACQ_CUSTOM) == BST_CHECKED;
    WCHAR typed[ACQ_ADDRESS_EDIT_CHARS + 1] = {};
    GetDlgItemTextW(dialog, IDC_ACQ_ADDRESS, typed, ACQ_ADDRESS_EDIT_CHARS + 1);
    // The block holds 62 characters and a terminator: a longer text is cut, never written past it.
    WCHAR stored[std::size(DEVOPTION{}.IPAddress)] = {};
    CopyWideCut(stored, static_cast<DWORD>(std::size(stored)), typed);
    char ansi[kSheetDevAddressChars + 8] = {};
    WideCharToMultiByte(CP_ACP, 0, stored, -1, ansi, kSheetDevAddressChars, nullptr, nullptr);
    if (custom) {
        const bool empty = !stored[0];
        if (empty || !IsValidDeviceAddress(ansi)) {
            ShowMsgBoxNum(dialog, kMsgCaption, empty ? kMsgEntryEmpty : kMsgBadAddress, empty ? kMsgEnterAddress : 0,
                          MB_ICONWARNING | MB_OK, 0, 0);
            SetFocusToDlgItem(dialog, IDC_ACQ_ADDRESS);
            return FALSE;
        }
    } else if (stored[0] && !IsValidDeviceAddress(ansi)) {
        // An address kept for later use is never stored unchecked either.
        std::memset(stored, 0, sizeof stored);
    }
    dev.AutoAcquisition = IsDlgButtonChecked(dialog, IDC_ACQ_AUTO) == BST_CHECKED ? 1 : 0;
    dev.CustomAcquisition = custom ? kAcquireFromAddress : kAcquireFromPort;
    std::memcpy(dev.IPAddress, stored, sizeof dev.IPAddress);
    return TRUE;
}

BOOL OnInitDialog(HWND dialog, LPARAM lParam)
{
    SetWindowLongPtrW(dialog, DWLP_USER, lParam);
    const auto* ctx = reinterpret_cast<const UICONTEXT*>(lParam);
    ReplaceDlgDispStringCmnItem(dialog, GetDispTable(DT_Property_0), IDD_ACQUISITION_SETTING, ctx);
    ReplaceDlgDispString(dialog, GetDispTable(DT_Dlg_AcquisitionSetting));
    DEVOPTION* dev = DevOptionOf(dialog);
    if (!dev) {
        return FALSE;
    }
    g_backup.autoAcquisition = dev->AutoAcquisition;
    g_backup.customAcquisition = dev->CustomAcquisition;
    std::memcpy(g_backup.ipAddress, dev->IPAddress, sizeof g_backup.ipAddress);
    CheckDlgButton(dialog, IDC_ACQ_AUTO, dev->AutoAcquisition ? BST_CHECKED : BST_UNCHECKED);
    ShowKind(dialog, dev->CustomAcquisition);
    ShowAddress(dialog, *dev);
    LimitEditByRule(dialog, ctx, IDC_ACQ_ADDRESS, ACQ_ADDRESS_EDIT_CHARS);
    EnableAddress(dialog, *dev);
    return FALSE;
}

// Every command, Help and Cancel included, needs the device option record: without it none is
// answered.
BOOL OnCommand(HWND dialog, WORD id, WORD code)
{
    DEVOPTION* dev = DevOptionOf(dialog);
    if (!dev) {
        return FALSE;
    }
    if (id == IDC_ACQ_ADDRESS) {
        if (code == EN_UPDATE) {
            CheckEditChange(dialog, Ctx(dialog), IDC_ACQ_ADDRESS, FALSE, 0, 0, ACQ_ADDRESS_EDIT_CHARS);
        }
        return TRUE;
    }
    if (code != BN_CLICKED) {
        return FALSE;
    }
    switch (id) {
    case IDC_ACQ_AUTO:
        OnAutoCheck(dialog, *dev);
        return TRUE;
    case IDC_ACQ_PORT:
    case IDC_ACQ_CUSTOM:
        OnKindRadio(dialog, *dev, id);
        return TRUE;
    case IDC_PAGE_DEFAULT:
        OnDefault(dialog, *dev);
        return TRUE;
    case IDOK:
        if (TakeSettings(dialog, *dev)) {
            EndDialog(dialog, IDOK);
        }
        return TRUE;
    case IDCANCEL:
        dev->AutoAcquisition = g_backup.autoAcquisition;
        dev->CustomAcquisition = g_backup.customAcquisition;
        std::memcpy(dev->IPAddress, g_backup.ipAddress, sizeof dev->IPAddress);
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    case IDHELP:
        ShowDriverHelp(dialog, HELP_CONTEXT, kHelpContext);
        return TRUE;
    default:
        return FALSE;
    }
}

// The device options are the dialog's own data (no sheet backup; its Cancel puts back its copy),
// and its Help button is one of its commands, answered only with the record.
const SubDlgClass kAcquisition = {
    .frame = {.templateId = IDD_ACQUISITION_SETTING, .editsNoSettings = true},
    .onInitParam = OnInitDialog,
    .onCommand = OnCommand,
    .helpMap = kHelpMap,
    .ownHelpButton = true,
};

}  // namespace

INT_PTR CALLBACK Prc_DlgAcquisitionSettingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return RunSubDlgProc(kAcquisition, dialog, message, wParam, lParam);
}
