// The authentication server dialog (template 2178): which of the twenty servers the device uses
// for the job's user, with the names the device gives its servers, and the tree or domain name,
// the expense code and its password. Opened from the authentication setting dialog in the same
// variant and with the same context (the page's, or the print-time request block).
#include <cstring>
#include <iterator>

#include "common/auth/auth_verify.h"
#include "common/auth/vlnt_records.h"
#include "common/crypto/cipher.h"
#include "common/model/dev_options.h"
#include "common/system/port_address.h"
#include "dproc/auth/vlnt_client.h"
#include "dproc/dialogs/auth/auth_dialogs.h"
#include "dproc/dialogs/auth/authentication_sv_setting_ids.h"
#include "dproc/dialogs/kit/sub_dlg_frame.h"
#include "dproc/dialogs/sub_dialogs.h"
#include "dproc/exports.h"
#include "dproc/sheet/dlg_controls.h"
#include "dproc/sheet/input_rules.h"
#include "dproc/sheet/owner_draw.h"
#include "dproc/sheet/sheet_context.h"
#include "dproc/sheet/stop_icons.h"
#include "dproc/startup/model_loader.h"
#include "dproc/texts/disp_tables.h"
#include "dproc/texts/option_texts.h"

namespace {

// The same list serves the protection set in Enable and the wiping at WM_DESTROY, so an edit that
// holds a password has to be listed here to get both.
constexpr int kPasswordEdits[] = {IDC_AUTHSV_EXPENSEPW_EDIT, 0};
// The limits drive the edit setup in OnInit, the input filter in Command and the checks in OnOk.
// The literals 80 and 8 used to load and read the texts repeat them and have to change along with
// them.
constexpr AuthEditLimit kEdits[] = {
    {IDC_AUTHSV_TREE_EDIT, 80}, {IDC_AUTHSV_EXPENSE_EDIT, 8}, {IDC_AUTHSV_EXPENSEPW_EDIT, 8}};
// Each optional field: the model switch, its label and its edit.
struct OptionalField {
    int feature;
    int label;
    int edit;
};
// Enable touches just the rows whose feature the model has, and OnInit hides the others, so the
// two loops together settle each row once.
constexpr OptionalField kOptional[] = {
    {MF_TreeDomainName, IDC_AUTHSV_TREE_LABEL, IDC_AUTHSV_TREE_EDIT},
    {MF_ExpenseCode, IDC_AUTHSV_EXPENSE_LABEL, IDC_AUTHSV_EXPENSE_EDIT},
    {MF_ExpenseCodePassword, IDC_AUTHSV_EXPENSEPW_LABEL, IDC_AUTHSV_EXPENSEPW_EDIT},
};

// Pairs of control ID and help topic, closed by a pair of zeros. A label shares the topic of the
// control it names.
const DWORD kHelpMap[] = {
    IDD_AUTHENTICATION_SV_SETTING,
    13200,
    IDC_AUTHSV_SERVER_LABEL,
    13210,
    IDC_AUTHSV_SERVER_COMBO,
    13210,
    IDC_AUTHSV_TREE_LABEL,
    13220,
    IDC_AUTHSV_TREE_EDIT,
    13220,
    IDC_AUTHSV_EXPENSE_LABEL,
    13230,
    IDC_AUTHSV_EXPENSE_EDIT,
    13230,
    IDC_AUTHSV_EXPENSEPW_LABEL,
    13240,
    IDC_AUTHSV_EXPENSEPW_EDIT,
    13240,
    1069,
    0xFFFFFFFF,
    0,
    0,
};

HWND g_toolWnd;
// The print-time variant's settings as it opened (the page variant uses the sub-dialog backups).
BYTE g_printBackup[sizeof(OEMDEV)];

// With no model loaded the answer is false, so the optional fields are then hidden rather than
// shown. The index f is not range-checked: pass MF_ constants.
bool Feature(int f)
{
    const MODELINFO* mi = GetModelInfo();
    return mi && mi->aFeature[f] != 0;
}

// The device's names for its servers, when it answers.
void QueryServerNames(const AuthDlgView& v)
{
    char address[kLoginAddressBytes];
    GetLoginDevAddress(v.printer, v.devOption, address, sizeof address);
    // Without a usable address the device is not contacted and the server table keeps the names it
    // already has.
    if (!address[0] || !IsValidDeviceAddress(address)) {
        return;
    }
    // The names are read out of the connection's own data, so they have to be applied before
    // VLNT_Cleanup ends the connection.
    if (VLNTCONN* conn = VLNT_StartupAndGetAuth(v.printer, address)) {
        ApplyDeviceServerNames(conn->AuthCap.Servers, VLNT_GetServerCount(conn));
        VLNT_Cleanup(conn);
    }
}

// Rebuilds the list from the server option table. Each item carries its table row as item data,
// which OnOk turns back into a server number and DrawServerItem into text, so the rows have to
// outlive the list.
void FillServers(HWND dialog, SHORT current)
{
    SendDlgItemMessageW(dialog, IDC_AUTHSV_SERVER_COMBO, CB_RESETCONTENT, 0, 0);
    // Starts with nothing selected. If no listed row matches the current setting it stays that
    // way, and OnOk then keeps the stored server.
    SendDlgItemMessageW(dialog, IDC_AUTHSV_SERVER_COMBO, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    const DWORD rows = OptionTableRowCount(OT_ServerSetting);
    for (DWORD i = 0; i < rows; ++i) {
        void* row = OptionTableRow(OT_ServerSetting, i);
        WCHAR text[49] = {};
        ServerItemText(row, text, std::size(text));
        // A server named by the device but without a name is left out of the list; a row not
        // marked bByDevice is added even when its text is empty.
        if (static_cast<const OPTIONROW145*>(row)->bByDevice && !text[0]) {
            continue;
        }
        // The index the combo returns is used from here on, because skipped rows make it differ
        // from i: with row 1 skipped, row 2 lands at index 1 of an unsorted list. A negative
        // result means that the item was not added.
        const LRESULT at =
            SendDlgItemMessageW(dialog, IDC_AUTHSV_SERVER_COMBO, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
        if (at < 0) {
            continue;
        }
        SendDlgItemMessageW(dialog, IDC_AUTHSV_SERVER_COMBO, CB_SETITEMDATA, static_cast<WPARAM>(at),
                            reinterpret_cast<LPARAM>(row));
        if (OptionRowIdAt(row) == current) {
            SendDlgItemMessageW(dialog, IDC_AUTHSV_SERVER_COMBO, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
        }
    }
}

// The optional fields are usable only when the model supports the interim setting and the device
// option is set to it; either one missing greys them.
void Enable(HWND dialog, const AuthDlgView& v)
{
    const bool f = Feature(MF_InterimAuthenticSetting) &&
                   IsDevOptionValue(v.devOption, kDevUserAuthOption, kDevUserAuthInterimValue);
    for (const OptionalField& o : kOptional) {
        if (Feature(o.feature)) {
            EnableDlgItemIfVisible(dialog, o.label, f);
            EnableDlgItemIfVisible(dialog, o.edit, f);
        }
    }
    // Comes after the loop, which would otherwise have the last word on the state of the password
    // edit.
    ApplyPasswordProtection(dialog, kPasswordEdits, IDC_AUTHSV_PW_NOTE);
}

BOOL OnInit(HWND dialog, LPARAM lParam, bool printTime)
{
    // AuthViewOf is given only the dialog and the variant, so the parameter has to be stored in
    // the window before the view is built.
    SetWindowLongPtrW(dialog, DWLP_USER, lParam);
    const AuthDlgView v = AuthViewOf(dialog, printTime);
    if (!v.oem || !v.devOption) {
        return FALSE;
    }
    // Has to run before FillServers, which builds the list from the names applied here.
    QueryServerNames(v);
    g_toolWnd = StartAuthDlg(dialog, v, DT_Dlg_AuthenticationSVSetting, IDD_AUTHENTICATION_SV_SETTING, g_printBackup);
    for (const AuthEditLimit& e : kEdits) {
        LimitEditByRule(dialog, v.ctx, e.id, e.limit);
    }
    FillServers(dialog, v.oem->nServerSetting);
    // The stored field may fill its bytes without a terminating zero, so strnlen bounds the read
    // and the temporary string supplies the terminator.
    SetDlgItemTextA(dialog, IDC_AUTHSV_TREE_EDIT,
                    std::string(v.oem->szTreeDomainName, strnlen(v.oem->szTreeDomainName, 80)).c_str());
    SetDlgItemTextA(dialog, IDC_AUTHSV_EXPENSE_EDIT,
                    std::string(v.oem->szExpenseCode, strnlen(v.oem->szExpenseCode, 8)).c_str());
    ShowPasswordField(dialog, IDC_AUTHSV_EXPENSEPW_EDIT, v.printer, v.oem->szExpenseCodeKey,
                      sizeof v.oem->szExpenseCodeKey, v.oem->wExpenseCodeKeyLen);
    Enable(dialog, v);
    // Runs after Enable, which could switch some of these fields back on. The loop relies on the
    // IDs from the server label to the password edit being one numeric range: a control given an
    // ID outside it would stay editable. The print-time variant is never locked.
    if (!printTime && !IsDocChangeAllowed(v.ctx)) {
        for (int id = IDC_AUTHSV_SERVER_LABEL; id <= IDC_AUTHSV_EXPENSEPW_EDIT; ++id) {
            EnableWindow(GetDlgItem(dialog, id), FALSE);
        }
    }
    for (const OptionalField& o : kOptional) {
        if (!Feature(o.feature)) {
            ShowAndEnableDlgItem(dialog, o.label, FALSE);
            ShowAndEnableDlgItem(dialog, o.edit, FALSE);
        }
    }
    return FALSE;
}

// Does all checks and the enciphering before the first write to the settings, so a refused input
// leaves them as they were and the dialog open. A step that can fail belongs above the combo read.
BOOL OnOk(HWND dialog, const AuthDlgView& v)
{
    for (const AuthEditLimit& e : kEdits) {
        if (!CheckEditInput(dialog, v.ctx, e.id, FALSE, 0, 0, e.limit)) {
            return TRUE;
        }
    }
    // The job carries both texts as typed.
    if (!CheckJobTextEdit(dialog, IDC_AUTHSV_TREE_EDIT, sizeof v.oem->szTreeDomainName) ||
        !CheckJobTextEdit(dialog, IDC_AUTHSV_EXPENSE_EDIT, sizeof v.oem->szExpenseCode)) {
        return TRUE;
    }
    // The enciphered password waits here until nothing can fail any more; it reaches the settings
    // only in StorePendingPassword below.
    PendingPassword pending{};
    if (!EncipherPasswordEdit(dialog, IDC_AUTHSV_EXPENSEPW_EDIT, v.printer, sizeof v.oem->szExpenseCodeKey, &pending)) {
        return TRUE;
    }
    const LRESULT sel = SendDlgItemMessageW(dialog, IDC_AUTHSV_SERVER_COMBO, CB_GETCURSEL, 0, 0);
    // CB_GETCURSEL gives -1 when nothing is selected; the stored server number is then kept.
    if (sel >= 0) {
        const LRESULT data =
            SendDlgItemMessageW(dialog, IDC_AUTHSV_SERVER_COMBO, CB_GETITEMDATA, static_cast<WPARAM>(sel), 0);
        if (data != CB_ERR && data) {
            v.oem->nServerSetting = static_cast<SHORT>(OptionRowIdAt(reinterpret_cast<const void*>(data)));
        }
    }
    ReadAnsiEdit(dialog, IDC_AUTHSV_TREE_EDIT, v.oem->szTreeDomainName, sizeof v.oem->szTreeDomainName, 80);
    ReadAnsiEdit(dialog, IDC_AUTHSV_EXPENSE_EDIT, v.oem->szExpenseCode, sizeof v.oem->szExpenseCode, 8);
    StorePendingPassword(&pending, v.oem->szExpenseCodeKey, sizeof v.oem->szExpenseCodeKey, &v.oem->wExpenseCodeKeyLen);
    // The print-time variant has no property sheet behind it, so it ends the dialog directly; the
    // page variant closes through the sub-dialog service.
    if (v.printTime) {
        EndDialog(dialog, IDOK);
    } else {
        ConfirmSubDlg(dialog);
    }
    return TRUE;
}

void DrawServerItem(const DRAWITEMSTRUCT* item)
{
    FillItemBackground(item, 0);
    // An item ID of -1 stands for no item, as when the list is empty or nothing is selected: only
    // the background is painted, and no row is read.
    if (item->itemID == static_cast<UINT>(-1) || !item->itemData) {
        return;
    }
    WCHAR text[49] = {};
    // The text is made from the row again with the function FillServers used, so the drawn text
    // and the added text agree.
    ServerItemText(reinterpret_cast<const void*>(item->itemData), text, std::size(text));
    DrawItemIconText(item, 0, text);
    if (item->itemState & ODS_FOCUS) {
        DrawItemFocusRect(item, 0);
    }
}

// WM_DESTROY: the password edits wiped, and the print-time variant's copy of the settings.
void DestroyPage(HWND dialog) { WipePasswordEdits(dialog, kPasswordEdits); }
void DestroyPrintTime(HWND dialog)
{
    WipePasswordEdits(dialog, kPasswordEdits);
    // The copy covers the whole settings record, its password fields included, and the buffer is
    // static, so it would otherwise keep them after the dialog is gone.
    WipeSecret(g_printBackup, sizeof g_printBackup);
}
// Windows can ask for the item height before WM_INITDIALOG, so this uses the message alone and
// neither the settings nor the dialog's stored parameter.
BOOL MeasureServers(HWND, MEASUREITEMSTRUCT* m)
{
    if (m && m->CtlID == IDC_AUTHSV_SERVER_COMBO) {
        m->itemHeight = 16;
        return TRUE;
    }
    return FALSE;
}

// FALSE reports that the item is not this dialog's own to draw.
BOOL DrawOwnItem(HWND, const DRAWITEMSTRUCT* item)
{
    if (item->CtlID == IDC_AUTHSV_SERVER_COMBO) {
        DrawServerItem(item);
        return TRUE;
    }
    return FALSE;
}

BOOL Command(HWND dialog, WORD id, WORD code, bool printTime)
{
    const AuthDlgView v = AuthViewOf(dialog, printTime);
    // Comes first and is told whether there are settings, because OnOk below uses v.oem without
    // testing it.
    if (AnswerAuthDlgCancel(dialog, v, v.oem != nullptr, id, g_printBackup)) {
        return TRUE;
    }
    if (id == IDOK) {
        return OnOk(dialog, v);
    }
    if (id == IDHELP) {
        ShowDriverHelp(dialog, HELP_CONTEXT, IDH_AUTHENTICATION_SV_SETTING);
        return TRUE;
    }
    if (id == IDC_AUTHSV_SERVER_COMBO) {
        // Nothing is stored on a selection; OnOk reads the final choice, so Cancel has no server
        // number to take back from here.
        return code == CBN_SELENDOK;
    }
    // EN_UPDATE arrives before the edit redraws its changed text, which lets the filter act before
    // the text is shown.
    return code == EN_UPDATE && FilterAuthEdit(dialog, v.ctx, id, kEdits);
}

// The two variants, as the authentication dialog's: every command is the dialog's own, the Help
// button included, also without settings; the print-time variant keeps its own copy of the settings.
BOOL InitPage(HWND dialog, LPARAM lParam) { return OnInit(dialog, lParam, false); }
BOOL InitPrintTime(HWND dialog, LPARAM lParam) { return OnInit(dialog, lParam, true); }
BOOL CommandPage(HWND dialog, WORD id, WORD code) { return Command(dialog, id, code, false); }
BOOL CommandPrintTime(HWND dialog, WORD id, WORD code) { return Command(dialog, id, code, true); }

const SubDlgClass kPage = {
    .frame = {.templateId = IDD_AUTHENTICATION_SV_SETTING, .onDestroy = DestroyPage},
    .onInitParam = InitPage,
    .onCommand = CommandPage,
    .onMeasure = MeasureServers,
    .drawOwn = DrawOwnItem,
    .helpMap = kHelpMap,
    .commandsWithoutSettings = true,
    .ownHelpButton = true,
};
// keepsOwnBackup goes together with g_printBackup, which is handed to StartAuthDlg at opening and
// to AnswerAuthDlgCancel for each command.
const SubDlgClass kPrintTime = {
    .frame = {.templateId = IDD_AUTHENTICATION_SV_SETTING, .onDestroy = DestroyPrintTime, .keepsOwnBackup = true},
    .onInitParam = InitPrintTime,
    .onCommand = CommandPrintTime,
    .onMeasure = MeasureServers,
    .drawOwn = DrawOwnItem,
    .helpMap = kHelpMap,
    .commandsWithoutSettings = true,
    .ownHelpButton = true,
};

}  // namespace

// Both dialog procedures run the same frame code; the descriptor passed in is the only thing that
// tells the variants apart.
INT_PTR CALLBACK Prc_DlgAuthenticationSVSettingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return RunSubDlgProc(kPage, dialog, message, wParam, lParam);
}

INT_PTR CALLBACK Prc_DlgPrintAuthenticSVProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return RunSubDlgProc(kPrintTime, dialog, message, wParam, lParam);
}
