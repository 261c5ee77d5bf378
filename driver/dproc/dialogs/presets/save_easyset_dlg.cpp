// The add dialog (template 167): the current settings become a new preset of the sheet, shared or
// personal, stored at OK. A store that refuses the write is reported and the dialog stays open
// with the sheet's list as it was.
#include "common/sheet/common_ids.h"
#include "common/system/printer_info.h"
#include "dproc/constraints/do_constraints.h"
#include "dproc/dialogs/kit/dlg_values.h"
#include "dproc/dialogs/kit/sub_dlg_frame.h"
#include "dproc/dialogs/presets/edit_easyset_ids.h"
#include "dproc/dialogs/presets/presets_dialogs.h"
#include "dproc/exports.h"
#include "dproc/presets/easyset_build.h"
#include "dproc/presets/easyset_page.h"
#include "dproc/presets/easyset_store.h"
#include "dproc/sheet/dlg_controls.h"
#include "dproc/sheet/hint_line.h"
#include "dproc/sheet/input_rules.h"
#include "dproc/sheet/msg_box.h"
#include "dproc/sheet/sheet_context.h"
#include "dproc/sheet/stop_icons.h"
#include "dproc/store/driver_facts.h"

namespace {

// The name buffer has 32 places: 30 characters and the terminator leave one unused. The comment
// fills its 256 places with 255 characters and the terminator.
constexpr int kNameLimit = kEasySetNameChars - 2;        // 30 characters
constexpr int kCommentLimit = kEasySetCommentChars - 1;  // 255 characters
// A zero-based index, so it is chosen only when there are at least 57 icons; with fewer, the first
// icon is preselected.
constexpr int kPreferredIcon = 56;
constexpr DWORD kHelpContext = 9595;
// Pairs of control id and help topic; the two zeros end the list.
const DWORD kHelpMap[] = {
    IDC_EASYSET_NAME_LABEL,
    9595,
    IDC_EDIT_EASYSET_NAME,
    9595,
    IDC_EASYSET_COMMENT_LABEL,
    9595,
    IDC_EASYSET_COMMENT,
    9595,
    IDC_EASYSET_USE_ICON,
    9595,
    IDC_EASYSET_ICON,
    9595,
    IDC_EASYSET_SHARE,
    9595,
    0,
    0,
};

// Sets both the default and the freedom to choose. With administer rights and room in both kinds
// the box is checked and enabled. If only the personal kind is full it stays checked but disabled,
// which forces a shared preset. Without the rights, or with the shared kind full, it is unchecked
// and disabled, which leaves personal.
void SetShareBox(HWND dialog, const UICONTEXT* ctx, const EASYSETLIST* list)
{
    EasySetStoreNames names{};
    // The names are fetched first, because the printer name is read only when that call succeeded.
    const bool admin = GetEasySetStoreNames(ctx, &names) && CanAdministerPrinter(names.printer);
    const bool roomShared = CountPublicEasySets(list) < kMaxPublicEasySets;
    const bool roomPersonal = CountPrivateEasySets(list) < kMaxPrivateEasySets;
    CheckDlgButton(dialog, IDC_EASYSET_SHARE, admin && roomShared ? BST_CHECKED : BST_UNCHECKED);
    EnableWindow(GetDlgItem(dialog, IDC_EASYSET_SHARE), admin && roomShared && roomPersonal);
}

// The combo is usable only while the box is checked and icons exist. Runs once at the start and
// again on each notification of the box.
void SyncIconCombo(HWND dialog)
{
    const bool on = IsDlgButtonChecked(dialog, IDC_EASYSET_USE_ICON) == BST_CHECKED && GetEasySetIconCount() > 0;
    EnableWindow(GetDlgItem(dialog, IDC_EASYSET_ICON), on);
}

BOOL OnInit(HWND dialog, const UICONTEXT* ctx)
{
    // Kept with the window because only WM_INITDIALOG brings the context; later messages do not
    // carry it.
    SetWindowLongPtrW(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(ctx));
    RelabelSubDlg(dialog, ctx, IDD_SAVE_EASYSET, DT_Dlg_SaveEasySet);
    // The dialog's tooltip window (owned by it, gone with it) carries the stop icon's reason.
    HWND toolWnd = CreateToolWnd(dialog);
    StoreStopIconRect(dialog, GetStopIconTbl());
    DoConstraints(FALSE, dialog, toolWnd, 0, -1);
    DispHintControl(dialog, ctx, IDD_SAVE_EASYSET);
    LimitEditByRule(dialog, ctx, IDC_EDIT_EASYSET_NAME, kNameLimit);
    LimitEditByRule(dialog, ctx, IDC_EASYSET_COMMENT, kCommentLimit);
    SetShareBox(dialog, ctx, GetSheetEasySets(ctx));
    FillEasySetIconCombo(dialog);
    const int icons = GetEasySetIconCount();
    if (icons > 0) {
        // Needs the items that FillEasySetIconCombo has just added, since selecting in an empty
        // combo fails.
        SendDlgItemMessageW(dialog, IDC_EASYSET_ICON, CB_SETCURSEL, icons > kPreferredIcon ? kPreferredIcon : 0, 0);
        CheckDlgButton(dialog, IDC_EASYSET_USE_ICON, BST_CHECKED);
    }
    // Checking a box from code sends no click notification, so the combo has to be brought in line
    // by hand.
    SyncIconCombo(dialog);
    return TRUE;
}

// Works in the order check, build, add, store, close. Every early return comes before EndDialog,
// so the dialog stays open with the user's input.
void OnOk(HWND dialog)
{
    const UICONTEXT* ctx = GetDlgUIContext(dialog);
    EASYSETLIST* list = GetSheetEasySets(ctx);
    const OEMDEV* oem = GetSheetOEMDev(ctx);
    EasySetStoreNames names{};
    if (!list || !oem || !GetEasySetStoreNames(ctx, &names)) {
        return;
    }
    if (!CheckEditInput(dialog, ctx, IDC_EDIT_EASYSET_NAME, FALSE, 0, 0, kEasySetNameChars - 1) ||
        !CheckEditInput(dialog, ctx, IDC_EASYSET_COMMENT, FALSE, 0, 0, kCommentLimit)) {
        return;  // the model's rule refused the text and said why
    }
    WCHAR name[kEasySetNameChars] = {};
    WCHAR comment[kEasySetCommentChars] = {};
    GetDlgItemTextW(dialog, IDC_EDIT_EASYSET_NAME, name, kEasySetNameChars);
    GetDlgItemTextW(dialog, IDC_EASYSET_COMMENT, comment, kEasySetCommentChars);
    if (name[0] == 0) {
        ShowMsgBoxNum(dialog, kMsgPresetCaption, kMsgPresetNameHead, kMsgPresetEmptyName, MB_OK | MB_ICONWARNING, 0, 0);
        SetFocusToDlgItem(dialog, IDC_EDIT_EASYSET_NAME);
        return;
    }
    // A disabled box still reports its check mark, so a choice forced by SetShareBox is honoured
    // here. The name is then compared within that kind only: a shared and a personal preset may
    // have the same name.
    const LONG personal = IsDlgButtonChecked(dialog, IDC_EASYSET_SHARE) == BST_CHECKED ? 0 : 1;
    if (EasySetNameTaken(list, name, personal, nullptr)) {
        ShowMsgBoxStr(dialog, kMsgPresetCaption, kMsgPresetDupHead, kMsgPresetNameTaken, MB_OK | MB_ICONWARNING, name,
                      nullptr);
        SetFocusToDlgItem(dialog, IDC_EDIT_EASYSET_NAME);
        return;
    }
    // CB_GETCURSEL gives -1 when nothing is selected. If there are icons the user is sent back to
    // the combo; if there are none, index 0 is stored.
    LRESULT icon = SendDlgItemMessageW(dialog, IDC_EASYSET_ICON, CB_GETCURSEL, 0, 0);
    if (icon < 0 && GetEasySetIconCount() > 0) {
        SetFocusToDlgItem(dialog, IDC_EASYSET_ICON);
        return;
    }
    icon = icon < 0 ? 0 : icon;
    const WORD showIcon = IsDlgButtonChecked(dialog, IDC_EASYSET_USE_ICON) == BST_CHECKED ? 1 : 0;
    const BYTE flags[kContentFlags] = {};  // the default content: no group
    // The node belongs to this function until AddEasySet accepts it, so a refused add has to free
    // it.
    EASYSETNODE* node = BuildEasySetFromSettings(name, comment, flags, 0, showIcon, static_cast<WORD>(icon),
                                                 GetSheetPrinter(ctx), oem, ctx);
    if (!node) {
        return;
    }
    // Read before the new node is selected, so that a failed store can put the old selection back.
    EASYSETNODE* before = GetSelEasySet(list);
    if (!AddEasySet(list, node, personal)) {
        FreeEasySetNode(node);
        return;
    }
    SelectEasySet(list, node);
    // Only the store of the chosen kind is written; the personal one is addressed by vendor,
    // printer and driver, the shared one by printer alone.
    const LONG stored = personal ? SavePrivateEasySets(list, names.vendor, names.printer, names.driver)
                                 : SavePublicEasySetsByName(list, names.printer);
    if (!stored) {
        // Nothing of it is kept: the sheet's list as it was, the user told, the dialog still open.
        RemoveEasySet(list, node);
        // Freed only after it has left the list, which would otherwise still point to released
        // memory.
        FreeEasySetNode(node);
        SelectEasySet(list, before);
        ShowMsgBoxNum(dialog, kMsgPresetCaption, kMsgPresetNotStored, 0, MB_OK | MB_ICONWARNING, 0, 0);
        return;
    }
    // Reached only when the preset itself is stored, so a refused write leaves the saved order
    // untouched.
    SaveEasySetOrder(list, names.vendor, names.printer, names.driver);
    EndDialog(dialog, IDOK);
}

// The name and comment edits: each change checked against the model's input rules.
BOOL OnTextCommand(HWND dialog, WORD id, WORD code)
{
    if (id != IDC_EDIT_EASYSET_NAME && id != IDC_EASYSET_COMMENT) {
        return FALSE;
    }
    // EN_UPDATE comes before the changed text is drawn, so the filter can act before the user sees
    // it. Other notifications of the two edits return FALSE.
    return code == EN_UPDATE && CheckEasySetTextChange(dialog, id);
}

// TRUE means the item was drawn here; FALSE reports any other control as not handled.
BOOL DrawOwnItem(HWND dialog, const DRAWITEMSTRUCT* item)
{
    if (item->CtlID == IDC_EASYSET_ICON) {
        DrawEasySetIconItem(item);
        return TRUE;
    }
    if (item->CtlID == IDC_PAGE_HINT_ICON) {
        DrawEasySetHintIcon(dialog, item);
        return TRUE;
    }
    return FALSE;
}

// clang-format off
const DlgCommandRow kCommands[] = {
    {IDOK,                 kAnyNotification, [](HWND d, WORD) { OnOk(d); }},
    {IDCANCEL,             kAnyNotification, EndDlgCancel},
    {IDC_EASYSET_USE_ICON, kAnyNotification, [](HWND d, WORD) { SyncIconCombo(d); }},
};
// The zero ends the list.
const int kRowCombos[] = {IDC_EASYSET_ICON, 0};
// Ties the handlers above to the shared dialog frame. It is constant and holds nothing of an open
// dialog: that state is in the window and its controls.
const SubDlgClass kDialog{.frame = {.templateId = IDD_SAVE_EASYSET, .editsNoSettings = true}, .onInit = OnInit,
    .helpContext = kHelpContext, .commands = kCommands, .commandCount = std::size(kCommands),
    .onCommand = OnTextCommand, .rowHeight = 18, .rowCombos = kRowCombos, .stopIconId = IDC_SAVE_EASYSET_STOP_ICON,
    .drawOwn = DrawOwnItem, .helpMap = kHelpMap};
// clang-format on

}  // namespace

INT_PTR CALLBACK Prc_DlgSaveEasySetProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return RunSubDlgProc(kDialog, dialog, message, wParam, lParam);
}
