// The e-mail address dialog of the Initialize page (template 159): the address that the device's
// notification goes to. OK refuses an empty address while notification is on, and an address
// without exactly one at sign between other characters.
#include <cstring>

#include "common/sheet/common_ids.h"
#include "dproc/constraints/do_constraints.h"
#include "dproc/dialogs/auth/auth_dialogs.h"
#include "dproc/dialogs/auth/email_address_setting_ids.h"
#include "dproc/dialogs/kit/sub_dlg_frame.h"
#include "dproc/dialogs/sub_dialogs.h"
#include "dproc/exports.h"
#include "dproc/sheet/dlg_controls.h"
#include "dproc/sheet/msg_box.h"
#include "dproc/sheet/sheet_context.h"
#include "dproc/sheet/stop_icons.h"
#include "dproc/texts/disp_tables.h"

namespace {

constexpr int kMsgCaption = 0;
constexpr int kMsgNoAddress = 110;
constexpr int kMsgBadAddress = 221;
constexpr int kAddressBytes = 128;

// Pairs of control id and help topic, closed by a pair of zeros. The label, the edit and the stop
// icon share one topic.
const DWORD kHelpMap[] = {
    IDC_EMAIL_LABEL, 1330, IDC_EMAIL_EDIT, 1330, IDC_EMAIL_STOP, 1330, IDC_EMAIL_DEFAULT, 9510, 0, 0,
};
// Lock walks this list. The stop icon is left out because it takes no input.
constexpr int kLockList[] = {IDC_EMAIL_LABEL, IDC_EMAIL_EDIT, IDC_EMAIL_DEFAULT};

// The edit's text in the ANSI code page, at most 128 bytes, not splitting a double-byte character.
void ReadAddress(HWND dialog, char* out)
{
    WCHAR wide[kAddressBytes + 2] = {};
    GetDlgItemTextW(dialog, IDC_EMAIL_EDIT, wide, kAddressBytes + 2);
    char ansi[2 * kAddressBytes + 2] = {};
    WideCharToMultiByte(CP_ACP, 0, wide, -1, ansi, sizeof ansi - 1, nullptr, nullptr);
    // Counting stops at 129, which is enough to tell a text that is too long from one that fits: a
    // text of 129 single-byte characters gives 129, and 128 bytes are kept. The caller's buffer
    // therefore needs 129 bytes, one of them for the terminator.
    size_t n = strnlen(ansi, kAddressBytes + 1);
    if (n > kAddressBytes) {
        n = IsDBCSLeadByte(static_cast<BYTE>(ansi[kAddressBytes - 1])) ? kAddressBytes - 1 : kAddressBytes;
    }
    std::memcpy(out, ansi, n);
    out[n] = 0;
}

void ShowAddress(HWND dialog, const char* address)
{
    // One unit for each address byte plus a terminator is enough, since no ANSI character turns
    // into more units than it has bytes.
    WCHAR wide[kAddressBytes + 1] = {};
    MultiByteToWideChar(CP_ACP, 0, address, -1, wide, kAddressBytes + 1);
    wide[kAddressBytes] = 0;
    SetDlgItemTextW(dialog, IDC_EMAIL_EDIT, wide);
}

void Lock(HWND dialog, const UICONTEXT* ctx)
{
    // Lock can disable controls but does not enable them again, so it has to run after any step
    // that fills or enables them.
    if (!IsDocChangeAllowed(ctx)) {
        for (int id : kLockList) {
            EnableWindow(GetDlgItem(dialog, id), FALSE);
        }
    }
}

// EN_UPDATE: at most 128 bytes stay in the edit.
void TrimEmailAddressEdit(HWND dialog)
{
    // EM_LIMITTEXT counts characters, not bytes, so 128 double-byte characters pass it and still
    // make 256 bytes. The larger buffers here measure the real byte length first, and a text that
    // fits is left alone, caret included.
    WCHAR wide[4 * kAddressBytes] = {};
    GetDlgItemTextW(dialog, IDC_EMAIL_EDIT, wide, 4 * kAddressBytes);
    char ansi[8 * kAddressBytes] = {};
    WideCharToMultiByte(CP_ACP, 0, wide, -1, ansi, sizeof ansi - 1, nullptr, nullptr);
    if (std::strlen(ansi) <= kAddressBytes) {
        return;
    }
    char kept[kAddressBytes + 1] = {};
    ReadAddress(dialog, kept);
    // Replacing the text moves the caret, so the selection is read before and put back after.
    // Setting the text raises EN_UPDATE again; that second pass finds at most 128 bytes and
    // returns early, so there is no endless loop.
    DWORD from = 0, to = 0;
    SendDlgItemMessageW(dialog, IDC_EMAIL_EDIT, EM_GETSEL, reinterpret_cast<WPARAM>(&from),
                        reinterpret_cast<LPARAM>(&to));
    ShowAddress(dialog, kept);
    SendDlgItemMessageW(dialog, IDC_EMAIL_EDIT, EM_SETSEL, from, to);
}

BOOL OnInit(HWND dialog, const UICONTEXT* ctx)
{
    ReplaceDlgDispStringCmnItem(dialog, GetDispTable(DT_Property_0), IDD_EMAIL_ADDRESS_SETTING);
    ReplaceDlgDispString(dialog, GetDispTable(DT_Dlg_EmailAddressSetting));
    // The address's stop icon (1881) is placed and drawn by the constraint pass, not by the dialog.
    HWND tip = CreateToolWnd(dialog);
    StoreStopIconRect(dialog, GetStopIconTbl());
    DoConstraints(FALSE, dialog, tip, 0, -1);
    DispHintControl(dialog, ctx, IDD_EMAIL_ADDRESS_SETTING);
    SendDlgItemMessageW(dialog, IDC_EMAIL_EDIT, EM_LIMITTEXT, kAddressBytes, 0);
    if (const OEMDEV* oem = GetSheetOEMDev(ctx)) {
        // The stored field may fill all 128 bytes without a terminator; the zeroed extra byte
        // supplies one.
        char address[kAddressBytes + 1] = {};
        std::memcpy(address, oem->szEmailAddress, kAddressBytes);
        ShowAddress(dialog, address);
    }
    Lock(dialog, ctx);
    return FALSE;
}

BOOL OnOk(HWND dialog, const UICONTEXT* ctx)
{
    OEMDEV* oem = GetSheetOEMDev(ctx);
    if (!oem) {
        return TRUE;
    }
    // The notice's address goes out in the job as typed, or not at all.
    if (!CheckJobTextEdit(dialog, IDC_EMAIL_EDIT, kAddressBytes + 1)) {
        return TRUE;
    }
    char address[kAddressBytes + 1] = {};
    ReadAddress(dialog, address);
    std::memset(oem->szEmailAddress, 0, sizeof oem->szEmailAddress);
    std::memcpy(oem->szEmailAddress, address, kAddressBytes);
    int message = 0;
    // The empty address is tested first because IsValidEmailAddress accepts it: with notification
    // off an empty address passes both tests, with notification on it gets its own message.
    if (oem->bEmailNotify && !address[0]) {
        message = kMsgNoAddress;
    } else if (!IsValidEmailAddress(address)) {
        message = kMsgBadAddress;
    }
    if (message) {
        ShowMsgBoxNum(dialog, kMsgCaption, message, 0, MB_OK | MB_ICONWARNING, 0, 0);
        SetFocusToDlgItem(dialog, IDC_EMAIL_EDIT);
        return TRUE;
    }
    ConfirmSubDlg(dialog);
    return TRUE;
}

void OnDefault(HWND dialog, const UICONTEXT* ctx)
{
    OEMDEV* oem = GetSheetOEMDev(ctx);
    OEMDEV def{};
    // When there are no settings or the defaults cannot be read, the address stays as it is; the
    // lock and the focus are still set.
    if (oem && GetSheetDefaultOEMDev(ctx, &def)) {
        std::memset(oem->szEmailAddress, 0, sizeof oem->szEmailAddress);
        std::memcpy(oem->szEmailAddress, def.szEmailAddress, kAddressBytes - 1);
        ShowAddress(dialog, oem->szEmailAddress);
    }
    Lock(dialog, ctx);
    SetFocusToDlgItem(dialog, IDC_EMAIL_DEFAULT);
}

// These adapters fetch the context for each command. kEmailAddress sets commandsWithoutSettings,
// so OnOk and OnDefault can meet null settings and test for them.
void RunOk(HWND dialog, WORD) { OnOk(dialog, GetDlgUIContext(dialog)); }
void RunDefault(HWND dialog, WORD) { OnDefault(dialog, GetDlgUIContext(dialog)); }
void RunTrim(HWND dialog, WORD) { TrimEmailAddressEdit(dialog); }

constexpr DlgCommandRow kCommands[] = {
    {IDOK, BN_CLICKED, RunOk},
    {IDC_EMAIL_DEFAULT, BN_CLICKED, RunDefault},
    {IDC_EMAIL_EDIT, EN_UPDATE, RunTrim},
};

// Its commands work without the sheet's settings too; OK (the address checked) and Default are its
// own; the device-dependent hook sees every message first.
const SubDlgClass kEmailAddress = {
    .frame = {.templateId = IDD_EMAIL_ADDRESS_SETTING, .ownReadyState = true},
    .onInit = OnInit,
    .helpContext = IDH_EMAIL_ADDRESS_SETTING,
    .commands = kCommands,
    .commandCount = std::size(kCommands),
    .helpMap = kHelpMap,
    .commandsWithoutSettings = true,
};

}  // namespace

BOOL IsValidEmailAddress(LPCSTR text)
{
    if (!text || !text[0]) {
        return TRUE;
    }
    // The second byte of a double-byte character can have any value, so such pairs are skipped
    // whole and not searched for an at sign. "a@b" passes; "@b" and "a@" fail at once, "a@b@c"
    // fails at the second sign, and "ab" fails at the end with a count of 0.
    int ats = 0;
    for (size_t i = 0; text[i]; ++i) {
        if (IsDBCSLeadByte(static_cast<BYTE>(text[i])) && text[i + 1]) {
            ++i;
            continue;
        }
        if (text[i] == '@') {
            if (i == 0 || text[i + 1] == 0 || ++ats > 1) {
                return FALSE;
            }
        }
    }
    return ats == 1;
}

INT_PTR CALLBACK Prc_DlgEmailAddressSettingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return RunSubDlgProc(kEmailAddress, dialog, message, wParam, lParam);
}
