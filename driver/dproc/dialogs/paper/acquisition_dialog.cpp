#include "dproc/dialogs/paper/acquisition_dialog.h"

#include <cstring>

#include "common/system/field_text.h"
#include "dproc/dialogs/paper/acquisition_ids.h"
#include "dproc/exports.h"
#include "dproc/pages/device_options/device_acquisition.h"
#include "dproc/sheet/dlg_controls.h"
#include "dproc/sheet/msg_box.h"
#include "dproc/sheet/sheet_context.h"
#include "dproc/texts/disp_tables.h"

namespace {

// MessageStr entries of the address check (caption: the model's name).
constexpr int kMsgCaption = 0;
constexpr int kMsgEnterAddress = 150;
constexpr int kMsgBadAddress = 151;

// What the dialog edits, as it was when the dialog opened (Cancel puts it back).
struct AcquisitionBackup {
    SHORT autoAcquisition;
    BYTE customAcquisition;
    WCHAR ipAddress[63];
};
AcquisitionBackup g_backup = {};

DEVOPTION* DevOptionOf(HWND dialog)
{
    return GetWindowLongPtrW(dialog, DWLP_USER) ? GetSheetDevOption(GetDlgUIContext(dialog)) : nullptr;
}

void EnableAddress(HWND dialog)
{
    EnableWindow(GetDlgItem(dialog, IDC_ACQ_ADDRESS), IsDlgButtonChecked(dialog, IDC_ACQ_CUSTOM) == BST_CHECKED);
}

// The typed address checked and stored; FALSE (message shown, focus on the edit) when refused.
BOOL TakeAddress(HWND dialog, DEVOPTION* dev)
{
    const bool custom = IsDlgButtonChecked(dialog, IDC_ACQ_CUSTOM) == BST_CHECKED;
    WCHAR typed[ACQ_ADDRESS_EDIT_CHARS + 1] = {};
    GetDlgItemTextW(dialog, IDC_ACQ_ADDRESS, typed, ACQ_ADDRESS_EDIT_CHARS + 1);
    // The block holds 62 characters and a terminator: a longer text is cut, never written past it.
    WCHAR stored[std::size(DEVOPTION{}.IPAddress)] = {};
    CopyWideCut(stored, static_cast<DWORD>(std::size(stored)), typed);
    char ansi[kSheetDevAddressChars + 8] = {};
    WideCharToMultiByte(CP_ACP, 0, stored, -1, ansi, kSheetDevAddressChars, nullptr, nullptr);
    if (custom) {
        const int problem = !stored[0] ? kMsgEnterAddress : !IsValidDeviceAddress(ansi) ? kMsgBadAddress : 0;
        if (problem) {
            ShowMsgBoxNum(dialog, kMsgCaption, problem, 0, MB_ICONWARNING | MB_OK, 0, 0);
            SetFocusToDlgItem(dialog, IDC_ACQ_ADDRESS);
            return FALSE;
        }
    } else if (stored[0] && !IsValidDeviceAddress(ansi)) {
        // An address kept for later use is never stored unchecked either.
        std::memset(stored, 0, sizeof stored);
    }
    dev->AutoAcquisition = IsDlgButtonChecked(dialog, IDC_ACQ_AUTO) == BST_CHECKED ? 1 : 0;
    dev->CustomAcquisition = custom ? kAcquireFromAddress : kAcquireFromPort;
    std::memcpy(dev->IPAddress, stored, sizeof dev->IPAddress);
    return TRUE;
}

}  // namespace

INT_PTR CALLBACK Prc_DlgAcquisitionSettingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: {
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        DEVOPTION* dev = DevOptionOf(dialog);
        ReplaceDlgDispString(dialog, GetDispTable(DT_Dlg_AcquisitionSetting));
        SendDlgItemMessageW(dialog, IDC_ACQ_ADDRESS, EM_LIMITTEXT, ACQ_ADDRESS_EDIT_CHARS, 0);
        if (dev) {
            g_backup.autoAcquisition = dev->AutoAcquisition;
            g_backup.customAcquisition = dev->CustomAcquisition;
            std::memcpy(g_backup.ipAddress, dev->IPAddress, sizeof g_backup.ipAddress);
            CheckDlgButton(dialog, IDC_ACQ_AUTO, dev->AutoAcquisition ? BST_CHECKED : BST_UNCHECKED);
            const bool custom = dev->CustomAcquisition == kAcquireFromAddress;
            CheckDlgButton(dialog, IDC_ACQ_PORT, custom ? BST_UNCHECKED : BST_CHECKED);
            CheckDlgButton(dialog, IDC_ACQ_CUSTOM, custom ? BST_CHECKED : BST_UNCHECKED);
            WCHAR text[std::size(DEVOPTION{}.IPAddress) + 1] = {};
            GetFieldTextW(dev->IPAddress, sizeof dev->IPAddress, text, std::size(text));
            SetDlgItemTextW(dialog, IDC_ACQ_ADDRESS, text);
        }
        EnableAddress(dialog);
        return TRUE;
    }
    case WM_COMMAND: {
        DEVOPTION* dev = DevOptionOf(dialog);
        if (!dev) {
            return FALSE;
        }
        switch (LOWORD(wParam)) {
        case IDC_ACQ_PORT:
        case IDC_ACQ_CUSTOM:
            if (HIWORD(wParam) == BN_CLICKED) {
                EnableAddress(dialog);
            }
            return TRUE;
        case IDOK:
            if (TakeAddress(dialog, dev)) {
                EndDialog(dialog, IDOK);
            }
            return TRUE;
        case IDCANCEL:
            dev->AutoAcquisition = g_backup.autoAcquisition;
            dev->CustomAcquisition = g_backup.customAcquisition;
            std::memcpy(dev->IPAddress, g_backup.ipAddress, sizeof dev->IPAddress);
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        default:
            return FALSE;
        }
    }
    default:
        return FALSE;
    }
}
