// The Initialize page (no page table of the driver set lists it; it is offered alone): whether the
// job uses user authentication, account track (the four-digit code, or the account track dialog on
// models that manage several departments) and e-mail notification, and the buttons of the three
// sub-dialogs. The code is stored at every change of its edit and checked when the page is left.
#include <cstring>

#include "common/sheet/common_ids.h"
#include "dproc/constraints/do_constraints.h"
#include "dproc/dialogs/auth/auth_launchers.h"
#include "dproc/exports.h"
#include "dproc/pages/initialize/initialize_ids.h"
#include "dproc/pages/initialize/initialize_page.h"
#include "dproc/pages/kit_pages.h"
#include "dproc/pages/printer_settings/printer_settings_page.h"
#include "dproc/presets/easyset_page.h"
#include "dproc/preview/dispatch/preview_dispatch.h"
#include "dproc/sheet/dlg_controls.h"
#include "dproc/sheet/msg_box.h"
#include "dproc/sheet/page_change.h"
#include "dproc/sheet/page_frame.h"
#include "dproc/sheet/page_kit.h"
#include "dproc/sheet/sheet_context.h"
#include "dproc/sheet/sheet_host.h"
#include "dproc/sheet/stop_icons.h"
#include "dproc/startup/model_loader.h"

namespace {

// Also the byte count copied to and from szDepartmentCode, so that field must hold at least this
// many bytes; a raised value needs a check of OEMDEV first.
constexpr int kCodeChars = 4;

HWND g_toolWnd = nullptr;
// Set only while the page is being left: the code is checked then, with a message.
BOOL g_checkingCode = FALSE;

// Holds the address of g_toolWnd rather than its value, because the window is created only when
// the page opens.
const PageDef kPage = {IDD_INITIALIZE_PAGE, PageChain::Initialize,   DT_Property_13, 13000,
                       kDocPageHelpMap,     kInitializePageLockList, FALSE,          IDC_PAGE_PREVIEW,
                       &g_toolWnd};

// The page's switches. Its help-id map and lock list are the shared ones: the switches have no help
// topic, and they are locked by hand with the page's other controls.
constexpr BoundRow kRows[] = {
    {IDC_INIT_USER_AUTH, "bInitUserAuth", BoundKind::Check},
    {IDC_INIT_ACCOUNT_TRACK, "bInitAccountTrack", BoundKind::Check},
    {IDC_INIT_EMAIL_NOTIFY, "bEmailNotify", BoundKind::Check},
};
// The controls without a row in kRows. LockBoundRows is given both sets, so a new control that
// must be locked belongs in one of them.
constexpr int kOtherLocked[] = {IDC_INIT_USER_AUTH_SET, IDC_INIT_ACCOUNT_SET,    IDC_INIT_CODE,
                                IDC_INIT_EMAIL_SET,     IDC_INIT_DRIVER_VERSION, IDC_PAGE_DEFAULT};

// The four stored bytes may fill the code without a terminating zero, so they are copied into a
// zeroed buffer of five before the conversion, which needs a terminated string. Setting the edit's
// text raises EN_CHANGE, so OnCodeChange runs from here too.
void SetCodeText(HWND page, const OEMDEV& oem)
{
    char code[kCodeChars + 1] = {};
    std::memcpy(code, oem.szDepartmentCode, kCodeChars);
    WCHAR wide[kCodeChars + 1] = {};
    MultiByteToWideChar(CP_ACP, 0, code, -1, wide, kCodeChars + 1);
    wide[kCodeChars] = 0;
    SetDlgItemTextW(page, IDC_INIT_CODE, wide);
}

// Declared ahead because the two depend on each other: kInitializeKitPage takes this function's
// address, and its body passes kInitializeKitPage to LockBoundRows.
void ApplyEnableRules(HWND page, const UICONTEXT* ctx);

}  // namespace

// Stands outside the unnamed namespace and is marked extern because a const object would otherwise
// be local to this file, and the table in kit_pages.cpp takes its address.
extern const KitPage kInitializeKitPage = {kPage, kRows, &ApplyEnableRules, nullptr, true};

namespace {

// Each detail control follows the stored switch, not the check box, so the settings must be up to
// date before the call. The locks come last: the enable calls before them could otherwise switch a
// locked control back on.
void ApplyEnableRules(HWND page, const UICONTEXT* ctx)
{
    const OEMDEV* oem = GetSheetOEMDev(ctx);
    if (!oem) {
        return;
    }
    EnableDlgItemIfVisible(page, IDC_INIT_USER_AUTH_SET, oem->bInitUserAuth != 0);
    EnableDlgItemIfVisible(page, IDC_INIT_ACCOUNT_SET, oem->bInitAccountTrack != 0);
    EnableDlgItemIfVisible(page, IDC_INIT_CODE, oem->bInitAccountTrack != 0);
    EnableDlgItemIfVisible(page, IDC_INIT_EMAIL_SET, oem->bEmailNotify != 0);
    EnableWebPageButton(page, ctx);
    ApplyLockList(kPage, page, ctx);
    LockBoundRows(kInitializeKitPage, page, ctx, kOtherLocked);
}

void OpenInitializePage(HWND page, const UICONTEXT* ctx, LPARAM lParam)
{
    SetWindowLongPtrW(page, DWLP_USER, lParam);
    if (!GetWindowLongPtrW(page, GWLP_ID)) {
        SetWindowLongPtrW(page, GWLP_ID, IDD_INITIALIZE_PAGE);
    }
    // The flag is shared by the whole module, so each opening starts it afresh; left TRUE, it
    // would bring up the message while the user is still typing.
    g_checkingCode = FALSE;
    ReplaceDlgDispStringCmnItem(page, GetDispTable(DT_Property_0), IDD_INITIALIZE_PAGE);
    ReplaceDlgDispString(page, GetDispTable(DT_Property_13));
    g_toolWnd = CreateToolWnd(page);
    StoreStopIconRect(page, GetStopIconTbl());
    SendDlgItemMessageW(page, IDC_INIT_CODE, EM_LIMITTEXT, kCodeChars, 0);
    DispHintControl(page, ctx, IDD_INITIALIZE_PAGE);
    const BOOL user = ModelHas(MF_UserAuthentication);
    ShowAndEnableDlgItem(page, IDC_INIT_USER_AUTH, user);
    ShowAndEnableDlgItem(page, IDC_INIT_USER_AUTH_SET, user);
    const BOOL account = ModelHas(MF_AccountTrackSetting);
    // Picks one of two ways to enter the code. Account track with several departments shows the
    // dialog button and hides the edit, its label and its range; account track alone does the
    // reverse; without account track both are hidden.
    const BOOL several = account && ModelHas(MF_MultiDepartmentMng);
    ShowAndEnableDlgItem(page, IDC_INIT_ACCOUNT_TRACK, account);
    ShowAndEnableDlgItem(page, IDC_INIT_ACCOUNT_SET, several);
    for (int id : {IDC_INIT_CODE_LABEL, IDC_INIT_CODE, IDC_INIT_CODE_RANGE}) {
        ShowAndEnableDlgItem(page, id, account && !several);
    }
    const BOOL mail = ModelHas(MF_EmailNotify);
    ShowAndEnableDlgItem(page, IDC_INIT_EMAIL_NOTIFY, mail);
    ShowAndEnableDlgItem(page, IDC_INIT_EMAIL_SET, mail);
    // Must follow the calls above, which enable controls by model alone; this narrows them to what
    // the stored switches allow.
    ApplyEnableRules(page, ctx);
}

void InitializeSetActive(HWND page, const UICONTEXT* ctx)
{
    KeepFocusOnTab(page);
    // Runs before the settings are read, so that the controls show them as the recheck leaves
    // them.
    RecheckPage(kPage, page, ctx);
    if (const OEMDEV* oem = GetSheetOEMDev(ctx)) {
        SetCodeText(page, *oem);
        ShowBoundRows(page, kRows, *oem);
    }
    ApplyEnableRules(page, ctx);
}

void OnCodeChange(HWND page, const UICONTEXT* ctx)
{
    OEMDEV* oem = GetSheetOEMDev(ctx);
    if (!oem) {
        return;
    }
    // CheckDepartmentCode is called for its storing, and its result is dropped. With
    // g_checkingCode FALSE it gives no message, so an unfinished code such as "12" is stored as
    // two digits and two zero bytes.
    if (FieldChangedBy(oem->szDepartmentCode, sizeof oem->szDepartmentCode,
                       [page, ctx] { CheckDepartmentCode(page, ctx); })) {
        MarkPageChanged(page);
    }
}

BOOL InitializeKillActive(HWND page, const UICONTEXT* ctx)
{
    // The flag is raised for this one call and lowered before either return, so no path leaves it
    // set. A refused code is already in the settings by then; the refusal only keeps the user on
    // the page.
    g_checkingCode = TRUE;
    const BOOL accepted = CheckDepartmentCode(page, ctx);
    g_checkingCode = FALSE;
    if (!accepted) {
        return StayOnControl(page, IDC_INIT_CODE);
    }
    if (OEMDEV* oem = GetSheetOEMDev(ctx)) {
        ReadBoundRows(page, kRows, *oem);
    }
    // A FALSE message result tells the property sheet that the page may lose activation.
    SetWindowLongPtrW(page, DWLP_MSGRESULT, FALSE);
    return FALSE;
}

void OnDefault(HWND page, const UICONTEXT* ctx)
{
    SetFocusToDlgItem(page, IDC_PAGE_DEFAULT);
    OEMDEV* oem = GetSheetOEMDev(ctx);
    OEMDEV def{};
    // Both the settings and their defaults are needed; if either is missing, nothing has been
    // altered yet.
    if (!oem || !GetSheetDefaultOEMDev(ctx, &def)) {
        return;
    }
    // Clears the whole field first, so no old bytes remain behind the four that are copied.
    std::memset(oem->szDepartmentCode, 0, sizeof oem->szDepartmentCode);
    std::memcpy(oem->szDepartmentCode, def.szDepartmentCode, kCodeChars);
    TakeBoundDefaults(kRows, *oem, def);
    // Only a changed code marks the page (through its edit's change).
    SetCodeText(page, *oem);
    ShowBoundRows(page, kRows, *oem);
    ApplyEnableRules(page, ctx);
    InvalidateDlgWnd(page);
}

// The last branch takes any id that is not one of the first two. InitializeCommand passes just the
// three button ids, so here it means the e-mail button; a further button needs a branch of its
// own.
void OnButton(HWND page, const UICONTEXT* ctx, int id)
{
    const auto param = reinterpret_cast<LPARAM>(ctx);
    const INT_PTR r = id == IDC_INIT_USER_AUTH_SET ? PopupInitSubDlg158(page, param)
                      : id == IDC_INIT_ACCOUNT_SET ? PopupInitSubDlg160(page, param)
                                                   : PopupInitSubDlg159(page, param);
    TakeSubDialogResult(page, r);
}

BOOL InitializeCommand(HWND page, WPARAM wParam)
{
    const UICONTEXT* ctx = GetDlgUIContext(page);
    if (!ctx) {
        return FALSE;
    }
    // The kit gets the command first and deals with the switches in kRows. The cases below compare
    // the whole wParam, control id and notification code together, so other notifications of the
    // same controls fall through to FALSE.
    if (RunBoundCommand(kInitializeKitPage, page, wParam)) {
        return TRUE;
    }
    switch (wParam) {
    case MAKEWPARAM(IDC_INIT_USER_AUTH_SET, BN_CLICKED):
    case MAKEWPARAM(IDC_INIT_ACCOUNT_SET, BN_CLICKED):
    case MAKEWPARAM(IDC_INIT_EMAIL_SET, BN_CLICKED):
        OnButton(page, ctx, LOWORD(wParam));
        return TRUE;
    case MAKEWPARAM(IDC_INIT_CODE, EN_CHANGE):
        OnCodeChange(page, ctx);
        return TRUE;
    case MAKEWPARAM(IDC_PAGE_DEFAULT, BN_CLICKED):
        OnDefault(page, ctx);
        return TRUE;
    case MAKEWPARAM(IDC_INIT_DRIVER_VERSION, BN_CLICKED):
        return TRUE;
    default:
        return FALSE;
    }
}

// There is no apply hook: the code is stored as it is typed, and the switches are read again in
// InitializeKillActive.
const PageHooks kHooks = {
    .openPage = &OpenInitializePage,
    .activate = &InitializeSetActive,
    .killActive = &InitializeKillActive,
    .command = &InitializeCommand,
};

}  // namespace

// Stores the edit's text first and judges it afterwards, so the settings follow the edit whatever
// the result. TRUE means the page may be left: there are no settings, the code is empty, or it is
// accepted.
BOOL CheckDepartmentCode(HWND page, const UICONTEXT* ctx)
{
    OEMDEV* oem = GetSheetOEMDev(ctx);
    if (!oem) {
        return TRUE;
    }
    WCHAR wide[kCodeChars + 1] = {};
    GetDlgItemTextW(page, IDC_INIT_CODE, wide, kCodeChars + 1);
    char code[kCodeChars + 1] = {};
    // In a double-byte code page four characters can need more than four bytes. The conversion
    // then fails for lack of room, and the last byte is zeroed so that code still ends as a
    // string.
    if (WideCharToMultiByte(CP_ACP, 0, wide, -1, code, sizeof code, nullptr, nullptr) <= 0) {
        code[kCodeChars] = 0;
    }
    std::memset(oem->szDepartmentCode, 0, sizeof oem->szDepartmentCode);
    std::memcpy(oem->szDepartmentCode, code, kCodeChars);
    if (!code[0]) {
        return TRUE;
    }
    // While the user types, a code that is not empty ends here, valid or not; FALSE then means
    // "not checked", and OnCodeChange ignores it.
    if (!g_checkingCode) {
        return FALSE;
    }
    // Four characters whose leading number is 2 to 9999 ("12ab" passes: its number is 12).
    if (IsUserCodeAccepted(code)) {
        return TRUE;
    }
    ShowMsgBoxStr(page, 1, 2, 246, MB_ICONWARNING, nullptr, nullptr);
    return FALSE;
}

INT_PTR WINAPI Prc_DocInitializeProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    return RunPageProc(kPage, page, message, wParam, lParam, &KitPageSwitch<kHooks>);
}
