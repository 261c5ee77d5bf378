// The Printer Settings page of the device sheet: seven switches of the sheet's DEVOPTION block, the
// user information of the device settings (DEVUSERINFO: user name, host name, user code) and the
// button of the custom paper dialog. The sheet stores both blocks as printer data when the user
// applies. A switch the page hides keeps its stored value; the host name, which the job header
// carries, takes no quote and no control character.
#include <cstdlib>
#include <cstring>

#include "common/settings/text_carry.h"
#include "common/sheet/common_ids.h"
#include "common/system/field_text.h"
#include "common/system/printer_info.h"
#include "dproc/constraints/do_constraints.h"
#include "dproc/dialogs/paper/paper_launchers.h"
#include "dproc/exports.h"
#include "dproc/pages/kit_pages.h"
#include "dproc/pages/printer_settings/printer_settings_ids.h"
#include "dproc/pages/printer_settings/printer_settings_page.h"
#include "dproc/sheet/dlg_controls.h"
#include "dproc/sheet/msg_box.h"
#include "dproc/sheet/page_frame.h"
#include "dproc/sheet/page_kit.h"
#include "dproc/sheet/sheet_context.h"
#include "dproc/sheet/sheet_host.h"
#include "dproc/sheet/stop_icons.h"
#include "dproc/startup/model_loader.h"
#include "dproc/store/driver_facts.h"

// An empty or null code is accepted as "no code". Any other must be exactly four bytes with no
// control character or quote, and its number must be at least 2: "0002" passes, while "0001" gives
// 1 and "abcd" gives 0, so both are refused.
BOOL IsUserCodeAccepted(LPCSTR code)
{
    if (!code || !code[0]) {
        return TRUE;
    }
    // Reading at most five bytes is enough to tell four from longer, and it never runs further
    // into a text that has no terminator.
    if (strnlen(code, 5) != 4) {
        return FALSE;
    }
    for (int i = 0; i < 4; ++i) {
        const auto c = static_cast<unsigned char>(code[i]);
        if (c < 0x20 || c == 0x7F || c == '"') {
            return FALSE;  // the code reaches a quoted PJL value
        }
    }
    char four[5] = {code[0], code[1], code[2], code[3], 0};
    const int value = std::atoi(four);
    return value >= 2 && value <= 9999;
}

// A null name is accepted. Otherwise the name passes only when RefusedTextCharacter finds nothing
// to object to for a PJL string.
BOOL IsHostNameAccepted(LPCWSTR name)
{
    // The host name goes between the quotes of the job's PJL line as it is.
    return !name || RefusedTextCharacter(name, TextCarry::PjlString).empty();
}

// Returns how many of the `length` bytes stay when the text is limited to kHostNameChars bytes. It
// walks from the start because a trail byte can have the value of a lead byte, so looking only at
// the byte before the limit could misjudge it. With a limit of 16 and a lead byte at index 15, the
// step would reach 17, so 15 bytes are kept.
int HostNameBytesKept(LPCSTR text, int length)
{
    if (length <= kHostNameChars) {
        return length;
    }
    int keep = 0;
    while (keep < kHostNameChars) {
        const int step = IsDBCSLeadByte(static_cast<BYTE>(text[keep])) ? 2 : 1;
        if (keep + step > kHostNameChars) {
            break;
        }
        keep += step;
    }
    return keep;
}

namespace {

// Filled when the page opens. kPage holds the address of this variable, not the handle, so the
// constant definition can exist before the window does.
HWND g_toolWnd = nullptr;
// 1 only while the page is being left and the user code is checked.
BOOL g_validatingCode = FALSE;
// The user typed a user name while the sheet is open: activations keep it.
BOOL g_userNameTyped = FALSE;
// The page itself is setting an edit's text: its change is not the user's.
BOOL g_settingText = FALSE;
constexpr int kUserCodeChars = 4;
// Used both as the edit's limit, which counts characters, and as the byte limit when the logon
// name is copied. A name in double-byte characters can therefore pass the edit's limit and still
// be cut when it is read.
constexpr int kUserNameBytes = 80;

// The seven switches of the device option block. The first sheet and hard security switches are
// not locked.
constexpr BoundRow kRows[] = {
    {IDC_PRNSET_EMF_SPOOL, "EMFSpool", BoundKind::Check, 8049, true, 0, -1, -1, nullptr, BoundRecord::DevOption},
    {IDC_PRNSET_CONST_MSG, "DisplayConstMsg", BoundKind::Check, 8050, true, 0, -1, -1, nullptr, BoundRecord::DevOption},
    {IDC_PRNSET_SERVER_FORM, "UseServerForm", BoundKind::Check, 8060, true, 0, -1, -1, nullptr, BoundRecord::DevOption},
    {IDC_PRNSET_FIRST_SHEET, "FirstSheetAll", BoundKind::Check, 8075, false, 0, -1, -1, nullptr,
     BoundRecord::DevOption},
    {IDC_PRNSET_HARD_SECURITY, "HardSecurityMode", BoundKind::Check, 8080, false, 0, -1, -1, nullptr,
     BoundRecord::DevOption},
    {IDC_PRNSET_VERIFY_AUTH, "VerifyAuthentic", BoundKind::Check, 8082, true, 0, -1, -1, nullptr,
     BoundRecord::DevOption},
    {IDC_PRNSET_POPUP_AUTH, "PopupAuthenticDlg", BoundKind::Check, 8084, true, 0, -1, -1, nullptr,
     BoundRecord::DevOption},
};

// clang-format off
constexpr auto kHelpMap = KitHelpMap(kRows, {
    1083, 8010, 1085, 8020, 1088, 8020, 1090, 8030, 1093, 8030, 1096, 8040, 1099, 8040}, {
    1232, 8070, 1104, 11100, 1200, 11100, 1015, kNoHelpTopic, 1016, kNoHelpTopic, 0, 0});
constexpr auto kLockList = KitLockList<LockedRowCount(kRows)>(kRows, {IDC_PRNSET_HOST_NAME, IDC_PRNSET_USER_CODE},
                                                              {IDC_PRNSET_CUSTOM_PAPER, 0});
// clang-format on

const PageDef kPage = {IDD_PRINTER_SETTINGS_PAGE,
                       PageChain::PrinterSettings,
                       DT_Property_11,
                       8000,
                       kHelpMap.data(),
                       kLockList.data(),
                       TRUE,
                       IDC_PAGE_PRINTER_PREVIEW,
                       &g_toolWnd};

// The template's own visibility of a control: a control the page hid is never read.
bool Shown(HWND page, int id)
{
    // Tests the control's own style bit instead of IsWindowVisible, which also answers no while a
    // parent window is hidden. A control that does not exist counts as not shown.
    HWND item = GetDlgItem(page, id);
    return item && (GetWindowLongW(item, GWL_STYLE) & WS_VISIBLE) != 0;
}

// The edit sends EN_CHANGE before SetDlgItemTextW returns, so the flag covers exactly that
// notification. Only the user name's handler tests it; the host name and user code handlers run
// for the page's own text as well.
void SetEditText(HWND page, int id, LPCWSTR text)
{
    g_settingText = TRUE;
    SetDlgItemTextW(page, id, text);
    g_settingText = FALSE;
}

// The 8-bit text of an edit, cut to `size` - 1 bytes without splitting a character.
void GetEditAnsi(HWND page, int id, CHAR* out, int size)
{
    WCHAR wide[260] = {};
    GetDlgItemTextW(page, id, wide, 260);
    std::memset(out, 0, static_cast<size_t>(size));
    CHAR all[520] = {};
    // One byte less than the buffer is offered, so the zero at the end of `all` survives even if
    // the conversion fills the rest.
    WideCharToMultiByte(CP_ACP, 0, wide, -1, all, sizeof all - 1, nullptr, nullptr);
    const int length = static_cast<int>(strnlen(all, sizeof all));
    int keep = 0;
    while (keep < length) {
        const int step = IsDBCSLeadByte(static_cast<BYTE>(all[keep])) ? 2 : 1;
        // One byte of `size` is reserved for the terminator. With size 5, a double-byte character
        // starting at byte 3 would end at 5, above 4, so only 3 bytes are copied. The earlier
        // memset leaves the rest of `out` zero, which also terminates it.
        if (keep + step > size - 1) {
            break;
        }
        keep += step;
    }
    std::memcpy(out, all, static_cast<size_t>(keep));
}

// Shows an 8-bit field of the block in an edit. It goes through SetEditText so that filling in the
// user name is not taken for typing.
void ShowAnsi(HWND page, int id, const CHAR* field, size_t fieldBytes)
{
    CHAR text[96] = {};
    GetFieldTextA(field, fieldBytes, text, sizeof text);
    WCHAR wide[96] = {};
    MultiByteToWideChar(CP_ACP, 0, text, -1, wide, 95);
    SetEditText(page, id, wide);
}

// The host name is stored as wide text, unlike the 8-bit user name and user code. The field must
// have room for kHostNameChars + 1 wide characters, since the whole local buffer is copied;
// clearing first removes what an earlier, longer name left behind.
void ReadHostName(HWND page, DEVUSERINFO* info)
{
    WCHAR name[kHostNameChars + 1] = {};
    GetDlgItemTextW(page, IDC_PRNSET_HOST_NAME, name, kHostNameChars + 1);
    std::memset(info->szHostName, 0, sizeof info->szHostName);
    std::memcpy(info->szHostName, name, sizeof name);
}

// Activation calls this with control id 0 before it fills the check boxes, so a value that the
// rules change in the block is the one shown.
void EvaluateRules(HWND page, const UICONTEXT* ctx, UINT ctrlId)
{
    DoConstraints(FALSE, page, g_toolWnd, ctrlId, -1);
    DispHintControl(page, ctx, IDD_PRINTER_SETTINGS_PAGE);
}

void OpenPrnSettingsPage(HWND page, const UICONTEXT* ctx, LPARAM lParam)
{
    SetWindowLongPtrW(page, DWLP_USER, lParam);
    if (!GetWindowLongPtrW(page, GWLP_ID)) {
        SetWindowLongPtrW(page, GWLP_ID, IDD_PRINTER_SETTINGS_PAGE);
    }
    // These flags belong to the module, not to the window, so they must be reset here or a name
    // typed in an earlier sheet would still count as typed in this one.
    g_validatingCode = FALSE;
    g_userNameTyped = FALSE;
    ReplaceDlgDispString(page, GetDispTable(DT_Property_11));
    g_toolWnd = CreateToolWnd(page);
    StoreStopIconRect(page, GetStopIconTbl());
    DispHintControl(page, ctx, IDD_PRINTER_SETTINGS_PAGE);
    // EM_LIMITTEXT restricts what the user enters, not text set by the program, and it counts
    // characters. The limits in bytes are therefore enforced separately, in CutHostName and
    // GetEditAnsi.
    SendDlgItemMessageW(page, IDC_PRNSET_HOST_NAME, EM_LIMITTEXT, kHostNameChars, 0);
    SendDlgItemMessageW(page, IDC_PRNSET_USER_CODE, EM_LIMITTEXT, kUserCodeChars, 0);
    SendDlgItemMessageW(page, IDC_PRNSET_USER_NAME, EM_LIMITTEXT, kUserNameBytes, 0);
    // Hiding a switch here also takes it out of the reading and showing loops, which test Shown,
    // so its stored value is left as it was.
    if (GetSheetHostFlag(ctx)) {
        ShowAndEnableDlgItem(page, IDC_PRNSET_SERVER_FORM, FALSE);
    }
    if (!IsUICoreInstance(ctx)) {
        ShowAndEnableDlgItem(page, IDC_PRNSET_CUSTOM_PAPER, FALSE);
    }
    if (!ModelHas(MF_FirstSheetAll)) {
        ShowAndEnableDlgItem(page, IDC_PRNSET_FIRST_SHEET, FALSE);
    }
    if (!ModelHas(MF_HardSecurityMode)) {
        ShowAndEnableDlgItem(page, IDC_PRNSET_HARD_SECURITY, FALSE);
    }
}

// Brings the block up to date first, then runs the rules, then fills the controls, and sets the
// enabled states last. Either block may be absent; its controls are then not filled.
void PrnSettingsSetActive(HWND page, const UICONTEXT* ctx)
{
    KeepFocusOnTab(page);
    DEVOPTION* dev = GetSheetDevOption(ctx);
    if (dev) {
        SyncHostDevOptionItems(ctx, dev);
        ReadHostDevOptionItems(ctx, dev);
    }
    EvaluateRules(page, ctx, 0);
    DEVUSERINFO* info = GetSheetDevUserInfo(ctx);
    if (info) {
        // Until the user types a name, each activation replaces the stored one with the Windows
        // logon name. If GetUserNameW fails, the stored name stays and is shown.
        if (!g_userNameTyped) {
            WCHAR user[257] = {};
            DWORD count = 257;
            if (GetUserNameW(user, &count)) {
                std::memset(info->szDevUserName, 0, sizeof info->szDevUserName);
                CHAR ansi[520] = {};
                WideCharToMultiByte(CP_ACP, 0, user, -1, ansi, sizeof ansi - 1, nullptr, nullptr);
                CopyTextCut(info->szDevUserName, sizeof info->szDevUserName, ansi, kUserNameBytes);
            }
        }
        ShowAnsi(page, IDC_PRNSET_USER_NAME, info->szDevUserName, sizeof info->szDevUserName);
        WCHAR host[kHostNameChars + 1] = {};
        GetFieldTextW(info->szHostName, sizeof info->szHostName, host, kHostNameChars + 1);
        // This triggers the host name's change handler, which reads the edit back into the same
        // field. The text comes from the local copy `host`, so that rewrite cannot disturb it, and
        // an unchanged field does not mark the sheet as changed.
        SetEditText(page, IDC_PRNSET_HOST_NAME, host);
        ShowAnsi(page, IDC_PRNSET_USER_CODE, info->szUserCode, sizeof info->szUserCode);
    }
    for (const BoundRow& row : kRows) {
        if (dev && Shown(page, row.id)) {
            ShowBoundRow(page, row, *dev);
        }
    }
    RefreshPrnSettingsControls(page, ctx);
}

// The controls are refreshed even when the value did not change through here, because the two
// authentication switches decide whether the EMF spool switch may be used.
void OnSwitch(HWND page, const UICONTEXT* ctx, const BoundRow& row)
{
    DEVOPTION* dev = GetSheetDevOption(ctx);
    if (!dev) {
        return;
    }
    if (ApplyBoundCheck(kPage, page, ctx, row, *dev)) {
        SendMessageW(GetParent(page), PSM_CHANGED, reinterpret_cast<WPARAM>(page), 0);
    }
    RefreshPrnSettingsControls(page, ctx);
}

// EN_UPDATE of the host name: at most 16 bytes of the ANSI code page, no character split.
void CutHostName(HWND page)
{
    // EN_UPDATE arrives before the edit redraws, and EN_CHANGE after it, so the excess is gone
    // before it is displayed or stored. Ten double-byte characters pass the edit's limit of 16
    // characters but take 20 bytes, so they are cut to eight.
    WCHAR wide[64] = {};
    GetDlgItemTextW(page, IDC_PRNSET_HOST_NAME, wide, 64);
    CHAR ansi[130] = {};
    WideCharToMultiByte(CP_ACP, 0, wide, -1, ansi, sizeof ansi - 1, nullptr, nullptr);
    const int length = static_cast<int>(strnlen(ansi, sizeof ansi));
    const int keep = HostNameBytesKept(ansi, length);
    // This also ends the recursion: setting the cut text below sends EN_UPDATE again, and that
    // second call finds nothing left to cut.
    if (keep == length) {
        return;
    }
    ansi[keep] = 0;
    WCHAR cut[64] = {};
    MultiByteToWideChar(CP_ACP, 0, ansi, -1, cut, 63);
    DWORD start = 0;
    DWORD end = 0;
    // Replacing the text moves the caret to the start, so the selection is saved before and
    // restored after; otherwise the next typed character would land at the front.
    SendDlgItemMessageW(page, IDC_PRNSET_HOST_NAME, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                        reinterpret_cast<LPARAM>(&end));
    SetEditText(page, IDC_PRNSET_HOST_NAME, cut);
    SendDlgItemMessageW(page, IDC_PRNSET_HOST_NAME, EM_SETSEL, start, end);
}

// Stores the edit at every change and enables Apply only if the field's content differs
// afterwards. Refused characters are not looked for here but when the page is left.
void OnHostNameChange(HWND page, const UICONTEXT* ctx)
{
    DEVUSERINFO* info = GetSheetDevUserInfo(ctx);
    if (!info) {
        return;
    }
    if (FieldChangedBy(info->szHostName, sizeof info->szHostName, [page, info] { ReadHostName(page, info); })) {
        SendMessageW(GetParent(page), PSM_CHANGED, reinterpret_cast<WPARAM>(page), 0);
    }
}

// CheckUserCode is called for its side effect of storing the code. Its answer is ignored, since a
// code still being typed is usually incomplete.
void OnUserCodeChange(HWND page, const UICONTEXT* ctx)
{
    DEVUSERINFO* info = GetSheetDevUserInfo(ctx);
    if (!info) {
        return;
    }
    if (FieldChangedBy(info->szUserCode, sizeof info->szUserCode, [page, ctx] { CheckUserCode(page, ctx); })) {
        SendMessageW(GetParent(page), PSM_CHANGED, reinterpret_cast<WPARAM>(page), 0);
    }
}

// Handles leaving the page: the user name, host name and user code are read first, the switches
// last. A refused host name or code returns early with the focus on its edit, so the switches are
// not read in that case.
BOOL PrnSettingsKillActive(HWND page, const UICONTEXT* ctx)
{
    DEVUSERINFO* info = GetSheetDevUserInfo(ctx);
    DEVOPTION* dev = GetSheetDevOption(ctx);
    if (info) {
        CHAR name[sizeof info->szDevUserName] = {};
        GetEditAnsi(page, IDC_PRNSET_USER_NAME, name, sizeof name);
        // The name goes to the device: control characters and quotes are left out.
        CHAR kept[sizeof info->szDevUserName] = {};
        // `k` never passes `i`, so `kept` has room and stays terminated by its zero fill. A name
        // such as Ann "B" is stored as Ann B, without any message.
        for (size_t i = 0, k = 0; i < sizeof name && name[i]; ++i) {
            const auto c = static_cast<unsigned char>(name[i]);
            if (c >= 0x20 && c != 0x7F && c != '"') {
                kept[k++] = name[i];
            }
        }
        std::memcpy(info->szDevUserName, kept, sizeof kept);
        WCHAR host[kHostNameChars + 1] = {};
        GetDlgItemTextW(page, IDC_PRNSET_HOST_NAME, host, kHostNameChars + 1);
        if (!IsHostNameAccepted(host)) {
            ShowMsgBoxStr(page, 1, 247, 0, MB_ICONWARNING, nullptr, nullptr);
            return StayOnControl(page, IDC_PRNSET_HOST_NAME);
        }
        ReadHostName(page, info);
    }
    // The flag turns the silent check used during typing into one that judges the code and shows
    // the message. It must be cleared right after, or the next keystroke in the edit would bring
    // up the warning.
    g_validatingCode = TRUE;
    const BOOL codeOk = CheckUserCode(page, ctx);
    g_validatingCode = FALSE;
    if (!codeOk) {
        return StayOnControl(page, IDC_PRNSET_USER_CODE);
    }
    for (const BoundRow& row : kRows) {
        if (dev && Shown(page, row.id)) {
            ReadBoundRow(page, row, *dev);
        }
    }
    // For PSN_KILLACTIVE a message result of FALSE lets the page lose the activation; the TRUE
    // returned below only says that the message was handled.
    SetWindowLongPtrW(page, DWLP_MSGRESULT, FALSE);
    return TRUE;
}

BOOL PrnSettingsCommand(HWND page, WPARAM wParam)
{
    const UICONTEXT* ctx = PageContext(page);
    if (!ctx) {
        return FALSE;
    }
    if (const BoundRow* row = FindBoundRow(kRows, LOWORD(wParam)); row && HIWORD(wParam) == BN_CLICKED) {
        OnSwitch(page, ctx, *row);
        return TRUE;
    }
    // The whole wParam is compared, control id in the low word and notification in the high word,
    // so other notifications of these same controls fall through to FALSE.
    switch (wParam) {
    case MAKEWPARAM(IDC_PRNSET_CUSTOM_PAPER, BN_CLICKED):
        PopupCustomPaperDlg(page, reinterpret_cast<LPARAM>(ctx));
        return TRUE;
    case MAKEWPARAM(IDC_PRNSET_HOST_NAME, EN_UPDATE):
        CutHostName(page);
        return TRUE;
    case MAKEWPARAM(IDC_PRNSET_HOST_NAME, EN_CHANGE):
        OnHostNameChange(page, ctx);
        return TRUE;
    case MAKEWPARAM(IDC_PRNSET_USER_CODE, EN_CHANGE):
        OnUserCodeChange(page, ctx);
        return TRUE;
    case MAKEWPARAM(IDC_PRNSET_USER_NAME, EN_CHANGE):
        if (!g_settingText) {
            g_userNameTyped = TRUE;
        }
        return TRUE;
    default:
        return FALSE;
    }
}

const PageHooks kHooks = {
    .openPage = &OpenPrnSettingsPage,
    .activate = &PrnSettingsSetActive,
    .killActive = &PrnSettingsKillActive,
    .command = &PrnSettingsCommand,
};

}  // namespace

// A const object at namespace scope is private to its source file by default; `extern` makes this
// one reachable from others.
extern const KitPage kPrinterSettingsKitPage = {kPage, kRows, &RefreshPrnSettingsControls};

// Stores the edit's code before judging it, so even an unfinished or refused code is in the block.
// An empty code gives TRUE. While typing, any other code gives FALSE without a message: "12" is
// stored and answered FALSE, and the warning appears only when the page is left.
BOOL CheckUserCode(HWND page, const UICONTEXT* ctx)
{
    DEVUSERINFO* info = GetSheetDevUserInfo(ctx);
    CHAR code[kUserCodeChars + 1] = {};
    GetEditAnsi(page, IDC_PRNSET_USER_CODE, code, sizeof code);
    if (info) {
        std::memset(info->szUserCode, 0, sizeof info->szUserCode);
        std::memcpy(info->szUserCode, code, sizeof code);
    }
    if (!code[0]) {
        return TRUE;
    }
    if (!g_validatingCode) {
        return FALSE;
    }
    if (IsUserCodeAccepted(code)) {
        return TRUE;
    }
    ShowMsgBoxStr(page, 1, 2, 246, MB_ICONWARNING, nullptr, nullptr);
    return FALSE;
}

// Any one of the listed authentication or account tracking settings, or either authentication
// switch, blocks the change. Otherwise the user must be able to administer the printer. Without a
// device option block only that right decides, and a failed printer name lookup gives FALSE.
BOOL IsEmfSpoolChangeable(const UICONTEXT* ctx)
{
    const DEVOPTION* dev = GetSheetDevOption(ctx);
    if (dev && (IsDevOptionValue(dev, "DevUserAuthentication", "DevUserAuthentic_Engin") ||
                IsDevOptionValue(dev, "DevUserAuthentication", "DevUserAuthentic_GeneralSV") ||
                IsDevOptionValue(dev, "DevUserAuthentication", "DevUserAuthentic_InterSV") ||
                IsDevOptionValue(dev, "DevAccountTrack", "DevAccountTrack_Ena") || dev->VerifyAuthentic ||
                dev->PopupAuthenticDlg)) {
        return FALSE;
    }
    WCHAR name[260] = {};
    return GetPrinterNameByHandle(GetSheetPrinter(ctx), name, 260) && CanAdministerPrinter(name) == 1;
}

void RefreshPrnSettingsControls(HWND page, const UICONTEXT* ctx)
{
    if (IsUICoreInstance(ctx)) {
        const BOOL emf = ModelHas(MF_EMFSpool);
        ShowAndEnableDlgItem(page, IDC_PRNSET_EMF_STOP, emf);
        ShowAndEnableDlgItem(page, IDC_PRNSET_EMF_SPOOL, emf);
        if (emf) {
            // The call above has just enabled the switch, so this one must follow it to disable
            // the switch again when the user may not change it.
            EnableDlgItemIfVisible(page, IDC_PRNSET_EMF_SPOOL, IsEmfSpoolChangeable(ctx));
        }
    } else {
        ShowAndEnableDlgItem(page, IDC_PRNSET_EMF_SPOOL, FALSE);
    }
    // Comes last so that the lock list has the final word over the enabling done above.
    ApplyLockList(kPage, page, ctx);
}

// The page's behaviour is in kHooks, which is bound to the message switch at compile time; this
// procedure only joins it with kPage.
INT_PTR WINAPI Prc_PrnSettingsProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    return RunPageProc(kPage, page, message, wParam, lParam, &KitPageSwitch<kHooks>);
}
