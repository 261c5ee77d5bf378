// The user authentication and account track dialog (template 2171): a public or a named user with
// password, the account (department) and its password, the authentication server button and the
// Verify button that tries the credentials on the device. The page variant edits the Basic page's
// settings; the print-time variant (Popup_UserAuthenticDlg) the job's, with no property sheet.
#include <cstring>
#include <iterator>

#include "common/auth/auth_verify.h"
#include "common/auth/vlnt_records.h"
#include "common/crypto/cipher.h"
#include "common/model/auth_result_msgs.h"
#include "common/model/dev_options.h"
#include "common/system/field_text.h"
#include "common/system/port_address.h"
#include "common/system/printer_info.h"
#include "dproc/auth/vlnt_client.h"
#include "dproc/dialogs/auth/auth_dialogs.h"
#include "dproc/dialogs/auth/auth_launchers.h"
#include "dproc/dialogs/auth/authentication_setting_ids.h"
#include "dproc/dialogs/kit/sub_dlg_frame.h"
#include "dproc/dialogs/sub_dialogs.h"
#include "dproc/exports.h"
#include "dproc/library/lazy_tables.h"
#include "dproc/sheet/dlg_controls.h"
#include "dproc/sheet/input_rules.h"
#include "dproc/sheet/msg_box.h"
#include "dproc/sheet/sheet_context.h"
#include "dproc/sheet/stop_icons.h"
#include "dproc/startup/model_loader.h"
#include "dproc/texts/disp_tables.h"

namespace {

// The caption number is used twice: by Validate for its warning and by OnVerify for the title of
// the result box.
constexpr int kMsgCaption = 8;
constexpr int kMsgNoUserName = 284;
constexpr DWORD kDetailBytes = 260;

// These edits get the protection in Enable and are wiped at WM_DESTROY; in the print-time variant
// they are wiped at opening too.
constexpr int kPasswordEdits[] = {IDC_AUTH_PW_EDIT, IDC_AUTH_DEPTPW_EDIT, 0};
// The server button is left out on purpose of the lock: it can still open the server dialog, which
// disables its own fields under the same condition.
constexpr int kLockList[] = {IDC_AUTH_USER_GROUP, IDC_AUTH_PUBLIC,    IDC_AUTH_RECIPIENT,    IDC_AUTH_NAME_LABEL,
                             IDC_AUTH_NAME_EDIT,  IDC_AUTH_PW_LABEL,  IDC_AUTH_PW_EDIT,      IDC_AUTH_ACCOUNT_GROUP,
                             IDC_AUTH_DEPT_LABEL, IDC_AUTH_DEPT_EDIT, IDC_AUTH_DEPTPW_LABEL, IDC_AUTH_DEPTPW_EDIT,
                             IDC_AUTH_VERIFY};
// The limits apply at opening, while typing and, repeated as literals, in Validate and the text
// transfers. The name buffers of 81 characters are the 80 here plus the terminator.
constexpr AuthEditLimit kEdits[] = {
    {IDC_AUTH_NAME_EDIT, 80}, {IDC_AUTH_PW_EDIT, 64}, {IDC_AUTH_DEPT_EDIT, 8}, {IDC_AUTH_DEPTPW_EDIT, 8}};

// Pairs of control ID and help topic, closed by a pair of zeros; a label shares the topic of its
// edit.
const DWORD kHelpMap[] = {
    IDD_AUTHENTICATION_SETTING,
    13002,
    IDC_AUTH_USER_GROUP,
    13012,
    IDC_AUTH_PUBLIC,
    13100,
    IDC_AUTH_RECIPIENT,
    13110,
    IDC_AUTH_NAME_LABEL,
    13120,
    IDC_AUTH_NAME_EDIT,
    13120,
    IDC_AUTH_PW_LABEL,
    13130,
    IDC_AUTH_PW_EDIT,
    13130,
    IDC_AUTH_SERVER,
    13132,
    IDC_AUTH_ACCOUNT_GROUP,
    13032,
    IDC_AUTH_DEPT_LABEL,
    13150,
    IDC_AUTH_DEPT_EDIT,
    13150,
    IDC_AUTH_DEPTPW_LABEL,
    13160,
    IDC_AUTH_DEPTPW_EDIT,
    13160,
    IDC_AUTH_VERIFY,
    13180,
    1069,
    0xFFFFFFFF,
    0,
    0,
};

// What the device said at the last opening of each variant.
struct DeviceAnswer {
    // The two types mean something only while this is true; false sends Classes to the device
    // options instead.
    bool answered;
    WORD authType;
    WORD accountType;
};
// Index 0 is the page variant and 1 the print-time variant, so opening one does not overwrite what
// the device told the other.
DeviceAnswer g_answer[2];
// Nonzero while the print-time dialog is up; IsPrintTimeAuthentic reports it outside this file.
int g_printTime;
// Set at opening from StartAuthDlg and passed to DoConstraints when a radio button changes.
HWND g_toolWnd;
// The print-time variant's settings as it opened (Cancel restores them).
BYTE g_printBackup[sizeof(OEMDEV)];

// Without a loaded model the interim class is not offered: Classes then gives 0 instead of 3.
bool ModelInterim()
{
    const MODELINFO* mi = GetModelInfo();
    return mi && mi->aFeature[MF_InterimAuthenticSetting] != 0;
}

// The user-authentication class U and the account-track class A.
void Classes(const AuthDlgView& v, int* u, int* a)
{
    const DeviceAnswer& d = g_answer[v.printTime ? 1 : 0];
    // The device's own answer counts only with automatic acquisition on and a successful contact.
    // Its user type 2 stays 2, 3 becomes 1 and other values become 0; account types 2 to 4 pass
    // unchanged and others become 0. So the answer 3 and 3 gives u = 1 and a = 3.
    if (v.devOption->AutoAcquisition != 0 && d.answered) {
        *u = d.authType == 2 ? 2 : d.authType == 3 ? 1 : 0;
        *a = d.accountType >= 2 && d.accountType <= 4 ? d.accountType : 0;
        return;
    }
    // Otherwise the classes come from the device options. The account class is then just 0 or 1,
    // and whatever is not the explicit disabled value counts as 1.
    if (IsDevOptionValue(v.devOption, kDevUserAuthOption, "DevUserAuthentic_Engin")) {
        *u = 1;
    } else if (IsDevOptionValue(v.devOption, kDevUserAuthOption, "DevUserAuthentic_GeneralSV")) {
        *u = 2;
    } else if (IsDevOptionValue(v.devOption, kDevUserAuthOption, kDevUserAuthInterimValue)) {
        *u = ModelInterim() ? 3 : 0;
    } else {
        *u = 0;
    }
    *a = IsDevOptionValue(v.devOption, "DevAccountTrack", "DevAccountTrack_Dis") ? 0 : 1;
}

bool UserOn(int u) { return u >= 1 && u <= 3; }
// Classes 1 and 2 apply with or without user authentication, 4 only with it and 3 only without it.
// So a = 3 enables the account fields for u = 0 but not for u = 1.
bool AccountApplies(int u, int a) { return UserOn(u) ? (a == 1 || a == 2 || a == 4) : (a == 1 || a == 2 || a == 3); }

void Lock(HWND dialog, const AuthDlgView& v)
{
    if (!v.printTime && !IsDocChangeAllowed(v.ctx)) {
        for (int id : kLockList) {
            EnableWindow(GetDlgItem(dialog, id), FALSE);
        }
    }
}

// Works from the stored byUserType and not from the radio buttons, so a caller that changes the
// user type has to store it first, as OnRadio does.
void Enable(HWND dialog, const AuthDlgView& v)
{
    int u = 0;
    int a = 0;
    Classes(v, &u, &a);
    const bool on = UserOn(u);
    const bool named = on && v.oem->byUserType == 1;
    const bool account = AccountApplies(u, a);
    EnableDlgItemIfVisible(dialog, IDC_AUTH_PUBLIC, on);
    EnableDlgItemIfVisible(dialog, IDC_AUTH_RECIPIENT, on);
    for (int id : {IDC_AUTH_NAME_LABEL, IDC_AUTH_NAME_EDIT, IDC_AUTH_PW_LABEL, IDC_AUTH_PW_EDIT}) {
        EnableDlgItemIfVisible(dialog, id, named);
    }
    // Only the user classes 2 and 3 have a server to choose; class 1 leaves the button grey.
    EnableDlgItemIfVisible(dialog, IDC_AUTH_SERVER, u == 2 || u == 3);
    for (int id : {IDC_AUTH_DEPT_LABEL, IDC_AUTH_DEPT_EDIT, IDC_AUTH_DEPTPW_LABEL, IDC_AUTH_DEPTPW_EDIT}) {
        EnableDlgItemIfVisible(dialog, id, account);
    }
    // Verify needs a device that answered when the dialog opened, even where the classes
    // themselves came from the options, and something to verify: a user or an account class.
    EnableDlgItemIfVisible(dialog, IDC_AUTH_VERIFY, g_answer[v.printTime ? 1 : 0].answered && (u != 0 || a != 0));
    // Lock only ever disables, so it has to follow all the enabling above or the locked controls
    // would come back to life.
    Lock(dialog, v);
    ApplyPasswordProtection(dialog, kPasswordEdits, IDC_AUTH_PW_NOTE);
}

void QueryDevice(const AuthDlgView& v)
{
    DeviceAnswer& d = g_answer[v.printTime ? 1 : 0];
    // The old answer is dropped before the contact, so a missing address or a failed connection
    // leaves answered false and not the result of an earlier opening.
    d = {};
    char address[kLoginAddressBytes];
    GetLoginDevAddress(v.printer, v.devOption, address, sizeof address);
    if (!address[0] || !IsValidDeviceAddress(address)) {
        return;
    }
    // Both types are read while the connection is open; VLNT_Cleanup has to stay last.
    if (VLNTCONN* conn = VLNT_StartupAndGetAuth(v.printer, address)) {
        d.answered = true;
        d.authType = VLNT_GetAuthType(conn);
        d.accountType = VLNT_GetAccountTrackType(conn);
        VLNT_Cleanup(conn);
    }
}

// Builds the title from the driver name, a space and the dialog's title. With the driver name
// "ABC" n is 3, the space goes to index 3 and the title starts at index 4.
void SetPrintTimeCaption(HWND dialog, HANDLE printer)
{
    const DISPSTRING* rows = GetDispTable(DT_Dlg_AuthenticationSetting);
    // Room for the longest case: at most MAX_PATH - 1 characters of driver name, the space,
    // kDispTextChars of title and the terminator.
    WCHAR caption[MAX_PATH + 2 + kDispTextChars] = {};
    WCHAR driver[MAX_PATH] = {};
    GetDriverNameByHandle(printer, driver, MAX_PATH);
    // Guarantees an end for the length count below, however long the driver name is.
    driver[MAX_PATH - 1] = 0;
    WCHAR title[kDispTextChars + 1] = {};
    if (rows && !IsDispTableEnd(rows[0])) {
        CopyWideTextCut(title, std::size(title), static_cast<LPCWSTR>(rows[0].szText), kDispTextChars);
    }
    // With no text in the table, the caption the window already has is used.
    if (!title[0]) {
        GetWindowTextW(dialog, title, static_cast<int>(std::size(title)));
    }
    const size_t n = std::char_traits<WCHAR>::length(driver);
    std::memcpy(caption, driver, n * sizeof(WCHAR));
    caption[n] = u' ';
    CopyWideTextCut(caption + n + 1, std::size(caption) - n - 1, title, std::size(title));
    SetWindowTextW(dialog, caption);
}

// Popup_UserAuthenticDlg opens the dialog without an owner, so there is no window to place it
// over. A box of 400 by 300 on a desktop of 1920 by 1080 goes to x = 760 and y = 390; SWP_NOSIZE
// makes the zero size ignored.
void CentreOnDesktop(HWND dialog)
{
    RECT desk{};
    RECT box{};
    GetClientRect(GetDesktopWindow(), &desk);
    GetWindowRect(dialog, &box);
    const int x = desk.left + ((desk.right - desk.left) - (box.right - box.left)) / 2;
    const int y = desk.top + ((desk.bottom - desk.top) - (box.bottom - box.top)) / 2;
    SetWindowPos(dialog, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void ShowRadios(HWND dialog, BYTE type)
{
    // A stored value above 1 matches neither button, and both are left as they are.
    if (type <= 1) {
        CheckDlgButton(dialog, IDC_AUTH_PUBLIC, type == 0 ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(dialog, IDC_AUTH_RECIPIENT, type == 1 ? BST_CHECKED : BST_UNCHECKED);
    }
}

BOOL OnInit(HWND dialog, LPARAM lParam, bool printTime)
{
    // The parameter has to be in the window before AuthViewOf, which receives only the dialog and
    // the variant.
    SetWindowLongPtrW(dialog, DWLP_USER, lParam);
    const AuthDlgView v = AuthViewOf(dialog, printTime);
    if (!v.oem || !v.devOption) {
        return FALSE;
    }
    // The device is asked at each opening and before Enable, whose classes depend on the answer.
    QueryDevice(v);
    g_toolWnd = StartAuthDlg(dialog, v, DT_Dlg_AuthenticationSetting, IDD_AUTHENTICATION_SETTING, g_printBackup);
    if (printTime) {
        SetPrintTimeCaption(dialog, v.printer);
    }
    for (const AuthEditLimit& e : kEdits) {
        LimitAuthEdit(dialog, v.ctx, e.id, e.limit);
    }
    ShowRadios(dialog, v.oem->byUserType);
    WCHAR name[81] = {};
    CopyWideTextCut(name, std::size(name), v.oem->szUserName, std::size(v.oem->szUserName));
    SetDlgItemTextW(dialog, IDC_AUTH_NAME_EDIT, name);
    SetDlgItemTextA(dialog, IDC_AUTH_DEPT_EDIT,
                    std::string(v.oem->szDepartmentName, strnlen(v.oem->szDepartmentName, 8)).c_str());
    // At print time the password edits start wiped and stored passwords are not shown, so the user
    // types them for the job; the page variant shows those of its settings.
    if (printTime) {
        WipePasswordEdits(dialog, kPasswordEdits);
    } else {
        ShowPasswordField(dialog, IDC_AUTH_PW_EDIT, v.printer, v.oem->szUserPass, sizeof v.oem->szUserPass,
                          v.oem->wUserPassLen);
        ShowPasswordField(dialog, IDC_AUTH_DEPTPW_EDIT, v.printer, v.oem->szDepartmentPass,
                          sizeof v.oem->szDepartmentPass, v.oem->wDepartmentPassLen);
    }
    // Last of the setup steps that touch the controls' state, since it reads the answer of
    // QueryDevice and the stored user type.
    Enable(dialog, v);
    if (printTime) {
        CentreOnDesktop(dialog);
    }
    return FALSE;
}

// The validation of OK and Verify: the named user's edits, then the account's. A named user (the
// public user not chosen, as OK stores it) needs a name: without one the login would go out as a
// user nobody named.
bool Validate(HWND dialog, const AuthDlgView& v)
{
    int u = 0;
    int a = 0;
    Classes(v, &u, &a);
    // Asks the radio button and not byUserType, because OK stores the user type only after this
    // check has passed.
    if (UserOn(u) && IsDlgButtonChecked(dialog, IDC_AUTH_PUBLIC) != BST_CHECKED) {
        if (!CheckEditInput(dialog, v.ctx, IDC_AUTH_NAME_EDIT, FALSE, 0, 0, 80) ||
            !CheckEditInput(dialog, v.ctx, IDC_AUTH_PW_EDIT, FALSE, 0, 0, 64)) {
            return false;
        }
        if (GetWindowTextLengthW(GetDlgItem(dialog, IDC_AUTH_NAME_EDIT)) == 0) {
            ShowMsgBoxNum(dialog, kMsgCaption, kMsgNoUserName, 0, MB_OK | MB_ICONWARNING, 0, 0);
            SetFocusToDlgItem(dialog, IDC_AUTH_NAME_EDIT);
            return false;
        }
        if (!CheckUserNameEdit(dialog, IDC_AUTH_NAME_EDIT)) {
            return false;
        }
    }
    // Account edits that do not apply are greyed and go unchecked, so leftover text in them cannot
    // block OK.
    if (AccountApplies(u, a)) {
        if (!CheckEditInput(dialog, v.ctx, IDC_AUTH_DEPT_EDIT, FALSE, 0, 0, 8) ||
            !CheckEditInput(dialog, v.ctx, IDC_AUTH_DEPTPW_EDIT, FALSE, 0, 0, 8) ||
            !CheckJobTextEdit(dialog, IDC_AUTH_DEPT_EDIT, sizeof v.oem->szDepartmentName)) {
            return false;
        }
    }
    return true;
}

// The four texts into the settings; false (nothing stored) when a password cannot be enciphered.
bool StoreTexts(HWND dialog, const AuthDlgView& v)
{
    // Both passwords are enciphered into these holders before the first write to the settings;
    // that order is what makes the store all or nothing.
    PendingPassword user{};
    PendingPassword dept{};
    if (!EncipherPasswordEdit(dialog, IDC_AUTH_PW_EDIT, v.printer, sizeof v.oem->szUserPass, &user)) {
        return false;
    }
    if (!EncipherPasswordEdit(dialog, IDC_AUTH_DEPTPW_EDIT, v.printer, sizeof v.oem->szDepartmentPass, &dept)) {
        // The first password is already in its holder when the second fails, so it is wiped before
        // leaving.
        WipeSecret(&user, sizeof user);
        return false;
    }
    WCHAR name[81] = {};
    GetDlgItemTextW(dialog, IDC_AUTH_NAME_EDIT, name, static_cast<int>(std::size(name)));
    // Clears the whole field first, so a short name leaves no tail of a longer one behind: "Bob"
    // over "Administrator" is followed by zeros only.
    std::memset(v.oem->szUserName, 0, sizeof v.oem->szUserName);
    CopyWideTextCut(v.oem->szUserName, std::size(v.oem->szUserName), name, std::size(name));
    StorePendingPassword(&user, v.oem->szUserPass, sizeof v.oem->szUserPass, &v.oem->wUserPassLen);
    ReadAnsiEdit(dialog, IDC_AUTH_DEPT_EDIT, v.oem->szDepartmentName, sizeof v.oem->szDepartmentName, 8);
    StorePendingPassword(&dept, v.oem->szDepartmentPass, sizeof v.oem->szDepartmentPass, &v.oem->wDepartmentPassLen);
    return true;
}

// Tries the credentials as now typed. They go into the settings first because VerifyDeviceAuth
// reads them from there, so a click on Verify changes the settings even before OK. The user type
// is not stored here: OnRadio did that at the click.
void OnVerify(HWND dialog, const AuthDlgView& v)
{
    if (!Validate(dialog, v) || !StoreTexts(dialog, v)) {
        return;
    }
    char address[kLoginAddressBytes];
    GetLoginDevAddress(v.printer, v.devOption, address, sizeof address);
    char detail[kDetailBytes] = {};
    // Stays 1 when there is no valid address, so that case also goes through the message lookup
    // below.
    int code = 1;
    // Credentials go only to an address that is a host name or an IP literal. The device's
    // options are read into a scratch block: only the contact with the device matters here.
    if (address[0] && IsValidDeviceAddress(address)) {
        DEVOPTION scratch;
        std::memcpy(&scratch, v.devOption, sizeof scratch);
        RefreshAuthDevOption(VlntOwnExports(), v.printer, &scratch);
        code = VerifyDeviceAuth(VlntOwnExports(), v.printer, address, v.oem, detail, sizeof detail);
    }
    EnsureModelTexts();  // the authentication messages are texts of the model file
    if (LPCWSTR text = FindAuthResultMsg(code, detail)) {
        // MessageBoxW shows its default title, "Error", for a null caption, so a missing text is
        // replaced by an empty one.
        LPCWSTR caption = FindAuthResultMsgByNum(kMsgCaption);
        MessageBoxW(GetActiveWindow(), text, caption ? caption : u"", MB_OK | MB_ICONINFORMATION);
    }
}

// Stores the new user type first, then lets the page's constraints object to it. The results 100
// and 101 take the change back, in the setting as well as on the buttons. The print-time variant
// has no sheet and skips that step.
void OnRadio(HWND dialog, const AuthDlgView& v, int id)
{
    const BYTE old = v.oem->byUserType;
    v.oem->byUserType = IsDlgButtonChecked(dialog, IDC_AUTH_PUBLIC) == BST_CHECKED ? 0 : 1;
    if (!v.printTime) {
        const LONG r = DoConstraints(FALSE, dialog, g_toolWnd, static_cast<UINT>(id), -1);
        if (r == 100 || r == 101) {
            v.oem->byUserType = old;
            ShowRadios(dialog, old);
        }
        DispHintControl(dialog, v.ctx, IDD_AUTHENTICATION_SETTING);
    }
    // Runs after a possible step back, so the name and password edits follow the value that was
    // finally kept.
    Enable(dialog, v);
}

void OnServer(HWND dialog, const AuthDlgView& v)
{
    // The edits go into the settings before the second dialog opens on them; if a password cannot
    // be enciphered, that dialog does not open.
    if (!StoreTexts(dialog, v)) {
        return;
    }
    // The server dialog gets this dialog's own parameter and so writes to the same settings. At
    // print time the copy made at opening covers the whole record, so Cancel here takes back the
    // server choice as well.
    const LPARAM param = GetWindowLongPtrW(dialog, DWLP_USER);
    if (v.printTime) {
        PopupPrintAuthenticSVDlg(dialog, param);
    } else {
        PopupAuthenticationSVSettingDlg(dialog, param);
    }
    Enable(dialog, v);
}

BOOL Command(HWND dialog, WORD id, WORD code, bool printTime)
{
    const AuthDlgView v = AuthViewOf(dialog, printTime);
    // The page variant's Cancel is the sub-dialog service's.
    if (AnswerAuthDlgCancel(dialog, v, v.oem && v.devOption, id, g_printBackup)) {
        return TRUE;
    }
    // From here on the cases use the settings and the device options without testing them, which
    // is why the call above is told whether both are present.
    switch (id) {
    case IDOK:
        // A sheet without the right to change the settings locks the user and account controls:
        // nothing was edited, so OK asks for nothing and stores nothing.
        if (!printTime && !IsDocChangeAllowed(v.ctx)) {
            ConfirmSubDlg(dialog);
            return TRUE;
        }
        if (Validate(dialog, v)) {
            // Takes the type from the button even if no radio button was clicked, so a stored
            // value above 1 ends up as 0 or 1. With neither button checked it becomes 1, the named
            // user that Validate assumed.
            v.oem->byUserType = IsDlgButtonChecked(dialog, IDC_AUTH_PUBLIC) == BST_CHECKED ? 0 : 1;
            if (StoreTexts(dialog, v)) {
                if (printTime) {
                    EndDialog(dialog, IDOK);
                } else {
                    ConfirmSubDlg(dialog);
                }
            }
        }
        return TRUE;
    case IDC_AUTH_PUBLIC:
    case IDC_AUTH_RECIPIENT:
        // Other notifications of the radio buttons are answered without any change to the
        // settings.
        if (code == BN_CLICKED) {
            OnRadio(dialog, v, id);
        }
        return TRUE;
    case IDC_AUTH_SERVER:
        OnServer(dialog, v);
        return TRUE;
    case IDC_AUTH_VERIFY:
        OnVerify(dialog, v);
        return TRUE;
    case IDHELP:
        ShowDriverHelp(dialog, HELP_CONTEXT, IDH_AUTHENTICATION_SETTING);
        return TRUE;
    default:
        break;
    }
    // Only text changes of the edits get this far usefully; other notifications return FALSE as
    // not handled.
    return code == EN_UPDATE && FilterAuthEdit(dialog, v.ctx, id, kEdits);
}

// WM_DESTROY: the password edits wiped; the print-time variant's login is over and its copy of the
// settings wiped.
void DestroyPage(HWND dialog) { WipePasswordEdits(dialog, kPasswordEdits); }
void DestroyPrintTime(HWND dialog)
{
    WipePasswordEdits(dialog, kPasswordEdits);
    // The flag falls as soon as the dialog is destroyed, before Popup_UserAuthenticDlg gets its
    // result back.
    g_printTime = 0;
    WipeSecret(g_printBackup, sizeof g_printBackup);
}

// The two variants: every command is the dialog's own, the Help button included, also without
// settings (it ends or ignores them itself); the print-time variant keeps its own copy of the
// settings.
BOOL InitPage(HWND dialog, LPARAM lParam) { return OnInit(dialog, lParam, false); }
BOOL InitPrintTime(HWND dialog, LPARAM lParam) { return OnInit(dialog, lParam, true); }
BOOL CommandPage(HWND dialog, WORD id, WORD code) { return Command(dialog, id, code, false); }
BOOL CommandPrintTime(HWND dialog, WORD id, WORD code) { return Command(dialog, id, code, true); }

const SubDlgClass kPage = {
    .frame = {.templateId = IDD_AUTHENTICATION_SETTING, .onDestroy = DestroyPage},
    .onInitParam = InitPage,
    .onCommand = CommandPage,
    .helpMap = kHelpMap,
    .commandsWithoutSettings = true,
    .ownHelpButton = true,
};
// keepsOwnBackup goes with g_printBackup, which StartAuthDlg is given at opening and
// DestroyPrintTime wipes.
const SubDlgClass kPrintTime = {
    .frame = {.templateId = IDD_AUTHENTICATION_SETTING, .onDestroy = DestroyPrintTime, .keepsOwnBackup = true},
    .onInitParam = InitPrintTime,
    .onCommand = CommandPrintTime,
    .helpMap = kHelpMap,
    .commandsWithoutSettings = true,
    .ownHelpButton = true,
};

}  // namespace

// Both dialog procedures share RunSubDlgProc and differ only in the descriptor, which selects the
// page or the print-time handlers.
INT_PTR CALLBACK Prc_DlgAuthenticationSettingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return RunSubDlgProc(kPage, dialog, message, wParam, lParam);
}

INT_PTR CALLBACK Prc_DlgPrintAuthenticProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return RunSubDlgProc(kPrintTime, dialog, message, wParam, lParam);
}

BOOL IsPrintTimeAuthentic() { return g_printTime != 0; }

// Asks for the user at print time and returns 1 for OK, 2 for Cancel and -1 for an incomplete
// request or any other dialog result. The request itself is the dialog's parameter, so it and what
// it points to have to stay valid until this returns.
DLLEXPORT int WINAPI Popup_UserAuthenticDlg(AUTHREQUEST* request)
{
    if (!request || !request->pOemDev || !request->pDevOption || !request->phPrinter) {
        return -1;
    }
    // Set before the dialog is created, so that code running during its setup already sees the
    // print-time state.
    g_printTime = 1;
    const INT_PTR result = PopupPrintAuthenticDlg(nullptr, reinterpret_cast<LPARAM>(request));
    // Cleared here too, for a dialog that was never created and so never reached DestroyPrintTime.
    g_printTime = 0;
    return result == IDOK ? 1 : result == IDCANCEL ? 2 : -1;
}
