// The user authentication (template 158) and account track (160) dialogs of the Initialize page:
// the public or a named user with its password, and the account name with its password. The
// passwords are enciphered at OK; one that cannot be enciphered clears the stored ciphertext and
// refuses OK with the focus on the password, so that no stale ciphertext stands for a new text.
#include <cstring>
#include <iterator>

#include "common/crypto/cipher.h"
#include "common/crypto/password_protect.h"
#include "common/sheet/common_ids.h"
#include "dproc/constraints/do_constraints.h"
#include "dproc/dialogs/auth/account_track_setting_ids.h"
#include "dproc/dialogs/auth/auth_dialogs.h"
#include "dproc/dialogs/auth/user_authentication_setting_ids.h"
#include "dproc/dialogs/kit/sub_dlg_frame.h"
#include "dproc/dialogs/sub_dialogs.h"
#include "dproc/exports.h"
#include "dproc/sheet/dlg_controls.h"
#include "dproc/sheet/input_rules.h"
#include "dproc/sheet/msg_box.h"
#include "dproc/sheet/sheet_context.h"
#include "dproc/sheet/stop_icons.h"
#include "dproc/texts/disp_tables.h"

namespace {

constexpr int kMsgCaption = 8;
constexpr int kMsgNoUserName = 284;

// One row per edit with its length limit. The same table drives the limits set at opening, the
// filtering while typing and the check at OK, so a limit changed here changes in all three places.
constexpr AuthEditLimit kUserEdits[] = {{IDC_UA_NAME_EDIT, 80}, {IDC_UA_PW_EDIT, 64}};
constexpr AuthEditLimit kAccountEdits[] = {{IDC_AT_NAME_EDIT, 8}, {IDC_AT_PW_EDIT, 8}};
// This list and the next end with 0 because they are passed on without a length. The lock lists
// below need no such end: the Lock template takes their size from the array type.
constexpr int kUserPassword[] = {IDC_UA_PW_EDIT, 0};
constexpr int kAccountPassword[] = {IDC_AT_PW_EDIT, 0};
constexpr int kUserLock[] = {IDC_UA_PUBLIC, IDC_UA_RECIPIENT, IDC_UA_NAME_EDIT, IDC_UA_PW_EDIT, IDC_UA_DEFAULT};
constexpr int kAccountLock[] = {IDC_AT_NAME_LABEL, IDC_AT_NAME_EDIT, IDC_AT_PW_LABEL, IDC_AT_PW_EDIT, IDC_AT_DEFAULT};

const DWORD kUserHelp[] = {
    IDC_UA_PUBLIC,
    13100,
    IDC_UA_RECIPIENT,
    13110,
    IDC_UA_NAME_LABEL,
    13120,
    IDC_UA_NAME_EDIT,
    13120,
    IDC_UA_PW_LABEL,
    13130,
    IDC_UA_PW_EDIT,
    13130,
    IDC_UA_DEFAULT,
    9510,
    0,
    0,
};
const DWORD kAccountHelp[] = {
    IDC_AT_NAME_LABEL,
    13150,
    IDC_AT_NAME_EDIT,
    13150,
    IDC_AT_PW_LABEL,
    13160,
    IDC_AT_PW_EDIT,
    13160,
    IDC_AT_DEFAULT,
    9510,
    0,
    0,
};

template <size_t N>
void Lock(HWND dialog, const UICONTEXT* ctx, const int (&ids)[N])
{
    // The edits and buttons are only switched off here, so callers run it last, after their own
    // enabling.
    if (!IsDocChangeAllowed(ctx)) {
        for (int id : ids) {
            EnableWindow(GetDlgItem(dialog, id), FALSE);
        }
    }
}

// The password of edit `id` enciphered into a field of `size` bytes. FALSE when it cannot be: the
// field and its length are cleared, the message shown, the focus on the edit.
BOOL StorePassword(HWND dialog, const UICONTEXT* ctx, int id, BYTE* field, DWORD size, WORD* length)
{
    // The ciphertext is built in a separate structure first, so the field and its length change
    // together: either both take the new result or both are cleared.
    PendingPassword pending{};
    if (!EncipherPasswordEdit(dialog, id, GetSheetPrinter(ctx), size, &pending)) {
        std::memset(field, 0, size);
        *length = 0;
        return FALSE;
    }
    StorePendingPassword(&pending, field, size, length);
    return TRUE;
}

template <size_t N>
BOOL EditsPass(HWND dialog, const UICONTEXT* ctx, const AuthEditLimit (&edits)[N])
{
    // Stops at the first edit that fails, so the edits after it are not checked in that attempt.
    // OK changes nothing in the settings until this has passed.
    for (const AuthEditLimit& e : edits) {
        if (!CheckEditInput(dialog, ctx, e.id, FALSE, 0, 0, e.limit)) {
            return FALSE;
        }
    }
    return TRUE;
}

// A deciphered settings password compared with the edit's text.
bool PasswordDiffers(HWND dialog, int id, HANDLE printer, const BYTE* field, DWORD size, WORD length)
{
    // All buffers start as zeros and the comparison covers all 82 units, terminator and tail
    // included, so "abc" does not match "abcd". A password of length 0, or one that cannot be
    // deciphered, leaves the second buffer empty and so equals an empty edit.
    WCHAR shown[128] = {};
    GetDlgItemTextW(dialog, id, shown, static_cast<int>(std::size(shown)));
    char plain[82] = {};
    WCHAR wide[82] = {};
    if (length > 0 && size < sizeof plain) {
        std::memcpy(plain, field, size);
        if (DecryptDModePassword(printer, plain, length, size) > 0) {
            MultiByteToWideChar(CP_ACP, 0, plain, -1, wide, static_cast<int>(std::size(wide)) - 1);
        }
    }
    const bool differs = std::memcmp(shown, wide, sizeof wide) != 0;
    // All three buffers can hold the password in the clear, so each is wiped before the return;
    // the result was taken beforehand for that reason.
    WipeSecret(shown, sizeof shown);
    WipeSecret(plain, sizeof plain);
    WipeSecret(wide, sizeof wide);
    return differs;
}

// The open sub-dialog's tool-tip window (one sub-dialog at a time; the dialog owns and destroys it).
HWND g_toolWnd;

// WM_INITDIALOG's constraint steps: the dialog's tool-tip window, where its stop icons stand, the
// constraint pass that places them and the hint line.
void StartConstraints(HWND dialog, const UICONTEXT* ctx, UINT templateId)
{
    // The window is kept in the global because UserRadio runs the constraint pass again later and
    // must hand it the same tool-tip window.
    g_toolWnd = CreateToolWnd(dialog);
    StoreStopIconRect(dialog, GetStopIconTbl());
    DoConstraints(FALSE, dialog, g_toolWnd, 0, -1);
    DispHintControl(dialog, ctx, static_cast<LONG>(templateId));
}

// ---------------------------------------------------------------- 158

void EnableUserEdits(HWND dialog, const UICONTEXT* ctx, const OEMDEV& oem)
{
    // The public user, type 0, has neither name nor password. The password edit also needs the
    // protection test here: without it, choosing the named user would turn on again an edit that
    // ApplyPasswordProtection had switched off. Lock comes last so that its disabling wins.
    EnableWindow(GetDlgItem(dialog, IDC_UA_NAME_EDIT), oem.byUserType != 0);
    EnableWindow(GetDlgItem(dialog, IDC_UA_PW_EDIT), oem.byUserType != 0 && !PasswordsUnprotected());
    Lock(dialog, ctx, kUserLock);
}

void ShowUser(HWND dialog, const UICONTEXT* ctx, const OEMDEV& oem)
{
    // A stored type other than 0 or 1 checks neither button, so the dialog shows no choice that
    // the settings do not hold.
    if (oem.byUserType == 0 || oem.byUserType == 1) {
        CheckRadioButton(dialog, IDC_UA_PUBLIC, IDC_UA_RECIPIENT,
                         oem.byUserType == 0 ? IDC_UA_PUBLIC : IDC_UA_RECIPIENT);
    }
    // At most 80 units are copied into 81 zeroed ones, so the name ends properly even when the
    // stored field is full.
    WCHAR name[81] = {};
    std::memcpy(name, oem.szUserName, sizeof name - sizeof(WCHAR));
    SetDlgItemTextW(dialog, IDC_UA_NAME_EDIT, name);
    ShowPasswordField(dialog, IDC_UA_PW_EDIT, GetSheetPrinter(ctx), oem.szUserPass, sizeof oem.szUserPass,
                      oem.wUserPassLen);
    EnableUserEdits(dialog, ctx, oem);
}

BOOL UserInit(HWND dialog, const UICONTEXT* ctx)
{
    ReplaceDlgDispStringCmnItem(dialog, GetDispTable(DT_Property_0), IDD_USER_AUTHENTICATION_SETTING);
    ReplaceDlgDispString(dialog, GetDispTable(DT_Dlg_UserAuthenticationSetting));
    StartConstraints(dialog, ctx, IDD_USER_AUTHENTICATION_SETTING);
    for (const AuthEditLimit& e : kUserEdits) {
        LimitAuthEdit(dialog, ctx, e.id, e.limit);
    }
    // Protection is applied before the values are shown; EnableUserEdits, reached through
    // ShowUser, then repeats the same test when it sets the state of the password edit.
    ApplyPasswordProtection(dialog, kUserPassword, IDC_UA_PW_NOTE);
    if (const OEMDEV* oem = GetSheetOEMDev(ctx)) {
        ShowUser(dialog, ctx, *oem);
    }
    return FALSE;
}

void UserRadio(HWND dialog, const UICONTEXT* ctx, OEMDEV& oem, int id)
{
    // The new type has to be in the settings before DoConstraints runs, since the pass takes no
    // value as an argument. The old type is kept so that a declined or refused change can be
    // undone in both the settings and the buttons. The edits are refreshed in either case.
    const BYTE old = oem.byUserType;
    oem.byUserType = IsDlgButtonChecked(dialog, IDC_UA_PUBLIC) == BST_CHECKED ? 0 : 1;
    const LONG r = DoConstraints(FALSE, dialog, g_toolWnd, static_cast<UINT>(id), -1);
    if (r == CST_DECLINED || r == CST_REFUSED) {
        oem.byUserType = old;
        CheckRadioButton(dialog, IDC_UA_PUBLIC, IDC_UA_RECIPIENT, old == 0 ? IDC_UA_PUBLIC : IDC_UA_RECIPIENT);
    }
    EnableUserEdits(dialog, ctx, oem);
}

BOOL UserOk(HWND dialog, const UICONTEXT* ctx, OEMDEV& oem)
{
    // Each refusal returns before ConfirmSubDlg, which keeps the dialog open. The checks go from
    // length to presence to content, and the name is written only after all of them pass. The
    // public user skips the presence and content checks, because its name edit is off.
    if (!EditsPass(dialog, ctx, kUserEdits)) {
        return TRUE;
    }
    // A named user needs a name.
    if (oem.byUserType != 0 && GetWindowTextLengthW(GetDlgItem(dialog, IDC_UA_NAME_EDIT)) == 0) {
        ShowMsgBoxNum(dialog, kMsgCaption, kMsgNoUserName, 0, MB_OK | MB_ICONWARNING, 0, 0);
        SetFocusToDlgItem(dialog, IDC_UA_NAME_EDIT);
        return TRUE;
    }
    if (oem.byUserType != 0 && !CheckUserNameEdit(dialog, IDC_UA_NAME_EDIT)) {
        return TRUE;
    }
    std::memset(oem.szUserName, 0, sizeof oem.szUserName);
    GetDlgItemTextW(dialog, IDC_UA_NAME_EDIT, oem.szUserName, 81);
    // While passwords are unprotected the password edit is off, so the stored ciphertext and its
    // length stay as they are and OK can still succeed.
    if (!PasswordsUnprotected() &&
        !StorePassword(dialog, ctx, IDC_UA_PW_EDIT, oem.szUserPass, sizeof oem.szUserPass, &oem.wUserPassLen)) {
        return TRUE;
    }
    ConfirmSubDlg(dialog);
    return TRUE;
}

void UserDefault(HWND dialog, const UICONTEXT* ctx, OEMDEV& oem)
{
    SetFocusToDlgItem(dialog, IDC_UA_DEFAULT);
    OEMDEV def{};
    // The focus has already moved to the button; when the defaults cannot be read, the settings
    // and the edits keep their values.
    if (!GetSheetDefaultOEMDev(ctx, &def)) {
        return;
    }
    oem.byUserType = def.byUserType;
    std::memcpy(oem.szUserName, def.szUserName, sizeof oem.szUserName);
    if (PasswordDiffers(dialog, IDC_UA_PW_EDIT, GetSheetPrinter(ctx), def.szUserPass, sizeof def.szUserPass,
                        def.wUserPassLen)) {
        std::memcpy(oem.szUserPass, def.szUserPass, sizeof oem.szUserPass);
        oem.wUserPassLen = def.wUserPassLen;
    }
    ShowUser(dialog, ctx, oem);
}

// ---------------------------------------------------------------- 160

void ShowAccount(HWND dialog, const UICONTEXT* ctx, const OEMDEV& oem)
{
    // The stored account name may use all 8 bytes without a terminator, so it is copied into 9
    // zeroed bytes before the conversion. The wide buffer has the same count, which is enough
    // because a character has at least one byte.
    char name[9] = {};
    std::memcpy(name, oem.szDepartmentName, 8);
    WCHAR wide[9] = {};
    MultiByteToWideChar(CP_ACP, 0, name, -1, wide, 9);
    wide[8] = 0;
    SetDlgItemTextW(dialog, IDC_AT_NAME_EDIT, wide);
    ShowPasswordField(dialog, IDC_AT_PW_EDIT, GetSheetPrinter(ctx), oem.szDepartmentPass, sizeof oem.szDepartmentPass,
                      oem.wDepartmentPassLen);
    Lock(dialog, ctx, kAccountLock);
}

BOOL AccountInit(HWND dialog, const UICONTEXT* ctx)
{
    ReplaceDlgDispStringCmnItem(dialog, GetDispTable(DT_Property_0), IDD_ACCOUNT_TRACK_SETTING);
    ReplaceDlgDispString(dialog, GetDispTable(DT_Dlg_AccountTrackSetting));
    StartConstraints(dialog, ctx, IDD_ACCOUNT_TRACK_SETTING);
    for (const AuthEditLimit& e : kAccountEdits) {
        LimitAuthEdit(dialog, ctx, e.id, e.limit);
    }
    ApplyPasswordProtection(dialog, kAccountPassword, IDC_AT_PW_NOTE);
    if (const OEMDEV* oem = GetSheetOEMDev(ctx)) {
        ShowAccount(dialog, ctx, *oem);
    }
    return FALSE;
}

BOOL AccountOk(HWND dialog, const UICONTEXT* ctx, OEMDEV& oem)
{
    // The name is checked twice: EditsPass applies the limits of the table, and CheckJobTextEdit
    // checks the text against the size of the job field. Only then does ReadAnsiEdit write it,
    // with at most 8 bytes of text.
    if (!EditsPass(dialog, ctx, kAccountEdits) ||
        !CheckJobTextEdit(dialog, IDC_AT_NAME_EDIT, sizeof oem.szDepartmentName)) {
        return TRUE;
    }
    ReadAnsiEdit(dialog, IDC_AT_NAME_EDIT, oem.szDepartmentName, sizeof oem.szDepartmentName, 8);
    if (!PasswordsUnprotected() && !StorePassword(dialog, ctx, IDC_AT_PW_EDIT, oem.szDepartmentPass,
                                                  sizeof oem.szDepartmentPass, &oem.wDepartmentPassLen)) {
        return TRUE;
    }
    ConfirmSubDlg(dialog);
    return TRUE;
}

void AccountDefault(HWND dialog, const UICONTEXT* ctx, OEMDEV& oem)
{
    SetFocusToDlgItem(dialog, IDC_AT_DEFAULT);
    OEMDEV def{};
    if (!GetSheetDefaultOEMDev(ctx, &def)) {
        return;
    }
    std::memcpy(oem.szDepartmentName, def.szDepartmentName, sizeof oem.szDepartmentName);
    if (PasswordDiffers(dialog, IDC_AT_PW_EDIT, GetSheetPrinter(ctx), def.szDepartmentPass, sizeof def.szDepartmentPass,
                        def.wDepartmentPassLen)) {
        std::memcpy(oem.szDepartmentPass, def.szDepartmentPass, sizeof oem.szDepartmentPass);
        oem.wDepartmentPassLen = def.wDepartmentPassLen;
    }
    ShowAccount(dialog, ctx, oem);
}

// The commands of both: the settings are there when they run (the frame's gate).
template <BOOL (*Ok)(HWND, const UICONTEXT*, OEMDEV&)>
void RunOk(HWND dialog, WORD)
{
    // The reference is formed without a null test, which relies on the frame holding back commands
    // while there are no settings. Setting commandsWithoutSettings for these dialogs, as the
    // e-mail dialog does, would break that.
    const UICONTEXT* ctx = GetDlgUIContext(dialog);
    Ok(dialog, ctx, *GetSheetOEMDev(ctx));
}
template <void (*Reset)(HWND, const UICONTEXT*, OEMDEV&)>
void RunDefault(HWND dialog, WORD)
{
    const UICONTEXT* ctx = GetDlgUIContext(dialog);
    Reset(dialog, ctx, *GetSheetOEMDev(ctx));
}
void RunUserRadio(HWND dialog, WORD id)
{
    const UICONTEXT* ctx = GetDlgUIContext(dialog);
    UserRadio(dialog, ctx, *GetSheetOEMDev(ctx), id);
}

// EN_UPDATE of one of the dialog's edits: the input rule's filtering.
template <const auto& Edits>
BOOL FilterEdit(HWND dialog, WORD id, WORD code)
{
    // The edit table is a template argument because the frame takes a plain function with no room
    // for extra data. Codes other than EN_UPDATE give FALSE and count as not handled.
    return code == EN_UPDATE && FilterAuthEdit(dialog, GetDlgUIContext(dialog), id, Edits);
}

// OK and Default run on any notification code, the radio buttons on a click alone, so that a focus
// change on them does not start a constraint pass. The account dialog has no radio buttons and
// needs just the two rows.
constexpr DlgCommandRow kUserCommands[] = {
    {IDOK, kAnyNotification, RunOk<UserOk>},
    {IDC_UA_DEFAULT, kAnyNotification, RunDefault<UserDefault>},
    {IDC_UA_PUBLIC, BN_CLICKED, RunUserRadio},
    {IDC_UA_RECIPIENT, BN_CLICKED, RunUserRadio},
};
constexpr DlgCommandRow kAccountCommands[] = {
    {IDOK, kAnyNotification, RunOk<AccountOk>},
    {IDC_AT_DEFAULT, kAnyNotification, RunDefault<AccountDefault>},
};

// The password edits wiped when the dialog goes; the hint icon drawn, help through the map.
const SubDlgClass kUserDlg = {
    .frame = {.templateId = IDD_USER_AUTHENTICATION_SETTING,
              .onDestroy = [](HWND dialog) { WipePasswordEdits(dialog, kUserPassword); },
              .ownReadyState = true},
    .onInit = UserInit,
    .helpContext = IDH_USER_AUTHENTICATION_SETTING,
    .commands = kUserCommands,
    .commandCount = std::size(kUserCommands),
    .onCommand = FilterEdit<kUserEdits>,
    .helpMap = kUserHelp,
};
const SubDlgClass kAccountDlg = {
    .frame = {.templateId = IDD_ACCOUNT_TRACK_SETTING,
              .onDestroy = [](HWND dialog) { WipePasswordEdits(dialog, kAccountPassword); },
              .ownReadyState = true},
    .onInit = AccountInit,
    .helpContext = IDH_ACCOUNT_TRACK_SETTING,
    .commands = kAccountCommands,
    .commandCount = std::size(kAccountCommands),
    .onCommand = FilterEdit<kAccountEdits>,
    .helpMap = kAccountHelp,
};

}  // namespace

INT_PTR CALLBACK Prc_DlgUserAuthenticationSettingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return RunSubDlgProc(kUserDlg, dialog, message, wParam, lParam);
}

INT_PTR CALLBACK Prc_DlgAccountTrackSettingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return RunSubDlgProc(kAccountDlg, dialog, message, wParam, lParam);
}
