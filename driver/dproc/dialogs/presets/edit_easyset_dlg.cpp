// The preset edit dialog (template 168): the sheet's presets as copies in a list (item data: the
// copy's EASYSETNODE, which the constraint engine and the hint line read), with rename, comment,
// icon, sharing, reorder, delete, import, export, content options and the settings summary.
//
// Nothing reaches the sheet's list or the stores before OK: the entries are copies, and OK builds
// the new list apart, writes the stores from it and only then hands it to the sheet. A store that
// refuses the write is reported and the dialog stays open with the sheet unchanged. The sheet's
// live settings carry the current entry's preview while the dialog is up and are restored from the
// dialog's own copy when it is destroyed, whichever way it closes.
#include <cstring>

#include "common/sheet/common_ids.h"
#include "dproc/constraints/do_constraints.h"
#include "dproc/dialogs/kit/dlg_values.h"
#include "dproc/dialogs/kit/sub_dlg_frame.h"
#include "dproc/dialogs/presets/easyset_file_dlg.h"
#include "dproc/dialogs/presets/edit_easyset_ids.h"
#include "dproc/dialogs/presets/presets_dialogs.h"
#include "dproc/dialogs/presets/presets_launchers.h"
#include "dproc/exports.h"
#include "dproc/presets/easyset_apply.h"
#include "dproc/presets/easyset_build.h"
#include "dproc/presets/easyset_oemdev.h"
#include "dproc/presets/easyset_page.h"
#include "dproc/presets/easyset_store.h"
#include "dproc/presets/summary/easyset_summary.h"
#include "dproc/preview/page_view.h"
#include "dproc/sheet/dlg_controls.h"
#include "dproc/sheet/hint_line.h"
#include "dproc/sheet/input_rules.h"
#include "dproc/sheet/msg_box.h"
#include "dproc/sheet/owner_draw.h"
#include "dproc/sheet/sheet_context.h"
#include "dproc/sheet/stop_icons.h"
#include "dproc/store/driver_facts.h"
#include "dproc/texts/disp_tables.h"
#include "winplat/commctrl.h"

namespace {

// The import dialog uses the same two limits, so a change here belongs there as well.
constexpr int kNameLimit = kEasySetNameChars - 2;
constexpr int kCommentLimit = kEasySetCommentChars - 1;
constexpr DWORD kHelpContext = 9645;
const DWORD kHelpMap[] = {
    IDC_EDIT_EASYSET_LIST,
    9645,
    IDC_EDIT_EASYSET_UP,
    9645,
    IDC_EDIT_EASYSET_DOWN,
    9645,
    IDC_EDIT_EASYSET_DELETE,
    9645,
    IDC_EDIT_EASYSET_IMPORT,
    9645,
    IDC_EDIT_EASYSET_EXPORT,
    9645,
    IDC_EDIT_EASYSET_NAME,
    9645,
    IDC_EASYSET_COMMENT,
    9645,
    IDC_EASYSET_SHARE,
    9645,
    IDC_EDIT_EASYSET_OPTION,
    9645,
    0,
    0,
};

// The dialog's state (one edit dialog at a time).
struct EditState {
    const UICONTEXT* ctx = nullptr;
    // Compared by address in OnOk to carry the selection over. CommitCurrent must therefore move
    // it on when a node is replaced, and OnDelete clears it before the node is freed.
    const EASYSETNODE* sheetSel = nullptr;  // the entry of the sheet's selected preset
    SETTINGREC* rec = nullptr;              // the current entry's summary record
    OEMDEV backup{};                        // the sheet's settings as the dialog opened
    // Tells OnDestroy and Preview that `backup` is filled; it stays false when OnInit gives up
    // early.
    bool haveBackup = false;
    bool admin = false;
    bool moving = false;     // entries are being moved: their nodes stay
    bool showing = false;    // the settings area is shown
    HWND toolWnd = nullptr;  // the stop icons' tips
};
EditState g_edit;

HWND List(HWND dialog) { return GetDlgItem(dialog, IDC_EDIT_EASYSET_LIST); }

LONG Count(HWND dialog) { return static_cast<LONG>(SendMessageW(List(dialog), LB_GETCOUNT, 0, 0)); }

// Null for an index outside the list, including the -1 that stands for no current entry.
EASYSETNODE* NodeAt(HWND dialog, LONG index)
{
    if (index < 0 || index >= Count(dialog)) {
        return nullptr;
    }
    const LRESULT data = SendMessageW(List(dialog), LB_GETITEMDATA, static_cast<WPARAM>(index), 0);
    return data == LB_ERR ? nullptr : reinterpret_cast<EASYSETNODE*>(data);
}

// The current entry follows the stored index, not the list's own selection. The two differ between
// a click and the posted change, and during that time the fields still belong to the old entry.
EASYSETNODE* Current(HWND dialog) { return NodeAt(dialog, EasySetSelectedIndex()); }

LONG CountKind(HWND dialog, LONG personal)
{
    LONG n = 0;
    for (LONG i = 0; i < Count(dialog); ++i) {
        // Both sides are reduced to zero or not zero, so any nonzero value of bPersonal counts as
        // personal.
        if (const EASYSETNODE* node = NodeAt(dialog, i); node && (node->bPersonal != 0) == (personal != 0)) {
            ++n;
        }
    }
    return n;
}

// Another entry of kind `personal` named `name` (case-sensitive), the entry `self` aside.
bool NameTakenInDialog(HWND dialog, LPCWSTR name, LONG personal, LONG self)
{
    for (LONG i = 0; i < Count(dialog); ++i) {
        const EASYSETNODE* node = NodeAt(dialog, i);
        // `self` is left out, or an entry would clash with its own name. A personal and a shared
        // preset may bear the same name.
        if (i != self && node && (node->bPersonal != 0) == (personal != 0) && lstrcmpW(node->hdr.szName, name) == 0) {
            return true;
        }
    }
    return false;
}

// On success the list holds the node and WM_DELETEITEM frees it later. On -1 the node still
// belongs to the caller. A negative `at` lets the list choose the place.
LONG AddEntry(HWND dialog, EASYSETNODE* node, LONG at = -1)
{
    WCHAR name[kEasySetNameChars] = {};
    lstrcpynW(name, node->hdr.szName, kEasySetNameChars);
    const LRESULT index = SendMessageW(List(dialog), at < 0 ? LB_ADDSTRING : LB_INSERTSTRING,
                                       static_cast<WPARAM>(at < 0 ? 0 : at), reinterpret_cast<LPARAM>(name));
    if (index < 0) {
        return -1;
    }
    SendMessageW(List(dialog), LB_SETITEMDATA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(node));
    return static_cast<LONG>(index);
}

void RedrawList(HWND dialog) { InvalidateRect(List(dialog), nullptr, TRUE); }

void ShowCount(HWND dialog)
{
    const LONG personalLeft = kMaxPrivateEasySets - CountKind(dialog, 1);
    // A user without the right to administer can add personal presets only, so free shared places
    // are not counted for him.
    const LONG left = g_edit.admin ? (kMaxPublicEasySets - CountKind(dialog, 0)) + personalLeft : personalLeft;
    WCHAR format[kDispSingleChars] = {};
    WCHAR text[kDispSingleChars + 16] = {};
    if (LPCWSTR f = FindDispText(GetDispTable(DT_Dlg_EditEasySet), "EditEasy_Num")) {
        lstrcpynW(format, f, kDispSingleChars);
    }
    // The 16 extra characters leave room for the number put into the format. A list already over
    // its limit shows 0 and not a negative number.
    wsprintfW(text, format[0] ? format : u"%d", left > 0 ? left : 0);
    SetDlgItemTextW(dialog, IDC_EDIT_EASYSET_COUNT, text);
}

void EnableStates(HWND dialog)
{
    const LONG cur = EasySetSelectedIndex();
    const LONG count = Count(dialog);
    const EASYSETNODE* node = Current(dialog);
    auto enable = [&](int id, bool on) {
        HWND item = GetDlgItem(dialog, id);
        // A disabled window that keeps the focus would leave the keyboard without effect, so the
        // focus goes to the list first.
        if (!on && GetFocus() == item) {
            SetFocus(List(dialog));
        }
        EnableWindow(item, on);
    };
    WCHAR name[kEasySetNameChars] = {};
    GetDlgItemTextW(dialog, IDC_EDIT_EASYSET_NAME, name, kEasySetNameChars);
    // An empty name switches off the list, moving, import, export and OK, the ways in which the
    // entry would be left or saved without a name.
    const bool named = name[0] != 0;
    enable(IDC_EDIT_EASYSET_UP, named && node && cur > 0);
    enable(IDC_EDIT_EASYSET_DOWN, named && node && cur < count - 1);
    const bool prot = node && node->hdr.wProtected;
    // Personal entries can be edited by any user, shared ones only with the right to administer,
    // protected ones by nobody.
    const bool editable = node && !prot && (node->bPersonal || g_edit.admin);
    bool share = false;
    if (editable) {
        // The room is checked in the kind the entry would move to: sharing a personal preset needs
        // the right and a free shared place, taking a shared one back needs a free personal place.
        share = node->bPersonal ? g_edit.admin && CountKind(dialog, 0) < kMaxPublicEasySets
                                : CountKind(dialog, 1) < kMaxPrivateEasySets;
    }
    for (int id : {IDC_EDIT_EASYSET_NAME, IDC_EASYSET_COMMENT, IDC_EASYSET_USE_ICON, IDC_EDIT_EASYSET_DELETE,
                   IDC_EDIT_EASYSET_OPTION}) {
        enable(id, editable);
    }
    enable(IDC_EASYSET_SHARE, share);
    enable(IDC_EASYSET_ICON,
           editable && IsDlgButtonChecked(dialog, IDC_EASYSET_USE_ICON) == BST_CHECKED && GetEasySetIconCount() > 0);
    // An import becomes a personal preset, so only the personal limit counts.
    enable(IDC_EDIT_EASYSET_IMPORT, named && CountKind(dialog, 1) < kMaxPrivateEasySets);
    enable(IDC_EDIT_EASYSET_EXPORT, named && node);
    enable(IDC_EDIT_EASYSET_LIST, named);
    enable(IDOK, named);
}

void ShowFields(HWND dialog, const EASYSETNODE* node)
{
    WCHAR name[kEasySetNameChars] = {};
    WCHAR comment[kEasySetCommentChars] = {};
    if (node) {
        lstrcpynW(name, node->hdr.szName, kEasySetNameChars);
        lstrcpynW(comment, node->hdr.szComment, kEasySetCommentChars);
    }
    // Setting the name raises EN_CHANGE, and OnCommand then writes the field into the current
    // node. The stored index must therefore already be that of `node`, or -1 when there is none;
    // otherwise another entry would take over this name.
    SetDlgItemTextW(dialog, IDC_EDIT_EASYSET_NAME, name);
    SetDlgItemTextW(dialog, IDC_EASYSET_COMMENT, comment);
    CheckDlgButton(dialog, IDC_EASYSET_USE_ICON, node && node->hdr.wShowIcon ? BST_CHECKED : BST_UNCHECKED);
    SendDlgItemMessageW(dialog, IDC_EASYSET_ICON, CB_SETCURSEL, node ? node->hdr.wIconIndex : 0, 0);
    CheckDlgButton(dialog, IDC_EASYSET_SHARE, node && !node->bPersonal ? BST_CHECKED : BST_UNCHECKED);
}

int CurrentTab(HWND dialog)
{
    HWND tabs = GetDlgItem(dialog, IDC_EDIT_EASYSET_TAB);
    const LRESULT sel = SendMessageW(tabs, TCM_GETCURSEL, 0, 0);
    TCITEMW item{};
    item.mask = TCIF_PARAM;
    // The tab's lParam, not its position, names the summary page. Without a selected tab, page 0
    // is used.
    if (sel < 0 || !SendMessageW(tabs, TCM_GETITEMW, static_cast<WPARAM>(sel), reinterpret_cast<LPARAM>(&item))) {
        return 0;
    }
    return static_cast<int>(item.lParam);
}

void FillSummary(HWND dialog)
{
    if (g_edit.rec && Current(dialog)) {
        FillEasySummaryTab(g_edit.ctx, GetDlgItem(dialog, IDC_EDIT_EASYSET_SUMMARY), g_edit.rec, CurrentTab(dialog));
    }
}

// The current entry's preview in the live settings, its summary record, the hint line.
void Preview(HWND dialog)
{
    // Starts again from the backup each time, because a preset laid over the previous preview
    // would keep settings of the entry shown before. Without a current entry the sheet's own
    // settings remain.
    OEMDEV* oem = GetSheetOEMDev(g_edit.ctx);
    const EASYSETNODE* node = Current(dialog);
    if (oem && g_edit.haveBackup) {
        *oem = g_edit.backup;
        if (node) {
            PreviewEasySet(g_edit.ctx, node, oem);
        }
    }
    // The old record is released before its pointer is replaced. FillSummary must come after this,
    // since it reads the record.
    FreeEasySummaryRec(g_edit.rec);
    g_edit.rec = node ? BuildEasySetSummaryRec(GetSheetPrinter(g_edit.ctx), node, &g_edit.backup) : nullptr;
    InvalidateRect(GetDlgItem(dialog, IDC_PAGE_PREVIEW), nullptr, FALSE);
    DispHintControl(dialog, g_edit.ctx, IDD_EDIT_EASYSET);
    FillSummary(dialog);
}

// The entry being left keeps what its fields say: a name, unique among the entries of its kind.
// False (the list back on it, the focus on the name) when it cannot.
bool CommitCurrent(HWND dialog)
{
    const LONG cur = EasySetSelectedIndex();
    EASYSETNODE* node = Current(dialog);
    if (!node) {
        return true;
    }
    // A click has already moved the list's selection when the check runs, so it is set back to the
    // entry whose fields are still shown.
    auto refuse = [&]() {
        SendMessageW(List(dialog), LB_SETCURSEL, static_cast<WPARAM>(cur), 0);
        SetFocusToDlgItem(dialog, IDC_EDIT_EASYSET_NAME);
        return false;
    };
    WCHAR name[kEasySetNameChars] = {};
    GetDlgItemTextW(dialog, IDC_EDIT_EASYSET_NAME, name, kEasySetNameChars);
    if (name[0] == 0) {
        return refuse();
    }
    // The clash is looked for within the entry's present kind, so it also catches one that OnShare
    // brought about by changing the kind.
    if (NameTakenInDialog(dialog, name, node->bPersonal, cur)) {
        ShowMsgBoxStr(dialog, kMsgPresetCaption, kMsgPresetDupHead, kMsgPresetRenameTaken, MB_OK | MB_ICONWARNING, name,
                      nullptr);
        return refuse();
    }
    if (node->hdr.wProtected) {
        return true;  // nothing of a protected preset changes
    }
    lstrcpynW(node->hdr.szName, name, kEasySetNameChars);
    GetDlgItemTextW(dialog, IDC_EASYSET_COMMENT, node->hdr.szComment, kEasySetCommentChars);
    node->hdr.wShowIcon = IsDlgButtonChecked(dialog, IDC_EASYSET_USE_ICON) == BST_CHECKED ? 1 : 0;
    const LRESULT icon = SendDlgItemMessageW(dialog, IDC_EASYSET_ICON, CB_GETCURSEL, 0, 0);
    node->hdr.wIconIndex = static_cast<WORD>(icon < 0 ? 0 : icon);
    // Compared before the rebuild, because a successful one puts another node in the place of
    // `node`. Pointers fetched before CommitCurrent must be fetched again after it, as Move and
    // OnExport do. When the rebuild returns null, the list keeps the node with its changed header.
    const bool wasSel = g_edit.sheetSel == node;
    if (EASYSETNODE* fresh = RebuildEasySetText(node)) {
        SendMessageW(List(dialog), LB_SETITEMDATA, static_cast<WPARAM>(cur), reinterpret_cast<LPARAM>(fresh));
        if (wasSel) {
            g_edit.sheetSel = fresh;
        }
    }
    return true;
}

// The index is stored first because the calls below find their entry through it, and because
// OnDrawItem would take a selected entry that differs from it for a new change. An index of -1
// clears the selection and shows empty fields. The entry being left must have been committed or
// removed before.
void MakeCurrent(HWND dialog, LONG index)
{
    EasySetSelectedIndex() = index;
    SendMessageW(List(dialog), LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    DoConstraints(FALSE, dialog, g_edit.toolWnd, IDC_EDIT_EASYSET_LIST, -1);
    ShowFields(dialog, Current(dialog));
    EnableStates(dialog);
    Preview(dialog);
}

void OnChangeEntry(HWND dialog)
{
    const LONG next = static_cast<LONG>(SendMessageW(List(dialog), LB_GETCURSEL, 0, 0));
    // A single click may post the change more than once, from the selection notice and from the
    // drawing. The first one handled makes the entry current, and the others end here.
    if (next == EasySetSelectedIndex() || next < 0) {
        return;
    }
    // On a refusal CommitCurrent has already put the list back on the old entry.
    if (!CommitCurrent(dialog)) {
        return;
    }
    MakeCurrent(dialog, next);
}

void Move(HWND dialog, LONG by)
{
    const LONG cur = EasySetSelectedIndex();
    const LONG to = cur + by;
    // The commit stands last, so a move beyond either end neither stores the fields nor brings up
    // a message.
    if (!Current(dialog) || to < 0 || to >= Count(dialog) || !CommitCurrent(dialog)) {
        return;
    }
    // Fetched only now, since the commit may have replaced the node.
    EASYSETNODE* node = Current(dialog);
    // Deleting the string sends WM_DELETEITEM at once, which would free the node that is about to
    // be inserted again.
    g_edit.moving = true;
    SendMessageW(List(dialog), LB_DELETESTRING, static_cast<WPARAM>(cur), 0);
    g_edit.moving = false;
    // `to` also fits the list with the entry taken out. Moving entry 2 down gives 3: the old entry
    // 3 slips to 2, and the insertion at 3 lands just behind it. Moving it up gives 1, just before
    // the old entry 1.
    AddEntry(dialog, node, to);
    EasySetSelectedIndex() = to;
    SendMessageW(List(dialog), LB_SETCURSEL, static_cast<WPARAM>(to), 0);
    EnableStates(dialog);
}

void OnDelete(HWND dialog)
{
    const LONG cur = EasySetSelectedIndex();
    const EASYSETNODE* node = Current(dialog);
    if (!node || node->hdr.wProtected) {
        return;
    }
    WCHAR name[kEasySetNameChars] = {};
    lstrcpynW(name, node->hdr.szName, kEasySetNameChars);
    if (ShowMsgBoxStr(dialog, kMsgPresetDeleteCaption, kMsgPresetDeleteHead, kMsgPresetDelete,
                      MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, name, nullptr) != IDYES) {
        return;
    }
    // With the sheet's selected preset gone, OnOk hands over a list for which it selects no entry.
    if (g_edit.sheetSel == node) {
        g_edit.sheetSel = nullptr;
    }
    SendMessageW(List(dialog), LB_DELETESTRING, static_cast<WPARAM>(cur), 0);  // WM_DELETEITEM frees it
    // The index now points at the entry that moved up. It is cleared before ShowFields empties the
    // name, or the EN_CHANGE that follows would write the empty name into that neighbour.
    EasySetSelectedIndex() = -1;
    ShowFields(dialog, nullptr);
    DoConstraints(FALSE, dialog, g_edit.toolWnd, IDC_EDIT_EASYSET_LIST, -1);
    const LONG count = Count(dialog);
    if (count > 0) {
        // The next entry takes over, or the last one if the end was deleted. Of four entries,
        // deleting index 1 selects 1 again; deleting index 3 leaves a count of 3 and selects 2.
        MakeCurrent(dialog, cur < count ? cur : count - 1);
    } else {
        SetFocusToDlgItem(dialog, IDOK);
        EnableStates(dialog);
        Preview(dialog);
    }
    ShowCount(dialog);
}

void OnShare(HWND dialog)
{
    EASYSETNODE* node = Current(dialog);
    if (!node || node->hdr.wProtected) {
        return;
    }
    // The kind changes at once, before OK. A clash with a name of the new kind is not looked for
    // here; CommitCurrent finds it when the entry is left or OK is pressed.
    node->bPersonal = IsDlgButtonChecked(dialog, IDC_EASYSET_SHARE) == BST_CHECKED ? 0 : 1;
    DoConstraints(FALSE, dialog, g_edit.toolWnd, IDC_EDIT_EASYSET_LIST, -1);
    EnableStates(dialog);
    ShowCount(dialog);
    RedrawList(dialog);
}

void OnOption(HWND dialog)
{
    EASYSETNODE* node = Current(dialog);
    if (!node) {
        return;
    }
    // The parameter points at the node's own content flags, so the option dialog's OK has already
    // changed the entry on return and only the preview has to follow.
    EasySetOptParam param{g_edit.ctx, node->hdr.byContent};
    if (PopupEasySetOptDlg(dialog, reinterpret_cast<LPARAM>(&param)) == IDOK) {
        Preview(dialog);
    }
}

void OnImport(HWND dialog)
{
    // MakeCurrent below leaves the present entry, so its fields must be stored first.
    if (!CommitCurrent(dialog)) {
        return;
    }
    EASYSETFILEDLG file{};
    if (!InitEasySetFileDlg(&file, TRUE, g_edit.ctx, dialog) || !RunEasySetFileDialog(&file)) {
        // The dialog can fail after a file was accepted, so the preset it may hold is released on
        // this path too.
        FreeEasySetNode(file.pImported);
        return;
    }
    // The preset the dialog's checks judged, not a second read of the file.
    EASYSETNODE* node = RenameEasySet(file.pImported, file.szName, file.szComment);
    if (node && !HasEasySetOEMDev(node)) {
        FreeEasySetNode(node);  // a file without settings would apply as settings all zero
        node = nullptr;
    }
    // Covers a preset that could not be renamed as well as one without settings.
    if (!node) {
        ShowMsgBoxNum(dialog, kMsgPresetCaption, kMsgPresetImportFailed, 0, MB_OK | MB_ICONWARNING, 0, 0);
        return;
    }
    // Whatever the file says of its origin, the entry becomes an ordinary personal preset that can
    // be edited and deleted.
    node->bPersonal = 1;
    node->bBuiltIn = 0;
    node->hdr.wProtected = 0;
    const LONG at = AddEntry(dialog, node);
    // The list did not take the node, so it is still to be freed here.
    if (at < 0) {
        FreeEasySetNode(node);
        return;
    }
    MakeCurrent(dialog, at);
    ShowCount(dialog);
}

void OnExport(HWND dialog)
{
    const EASYSETNODE* node = Current(dialog);
    // The commit comes before the export so that the file gets the name, comment and icon now in
    // the fields.
    if (!node || !CommitCurrent(dialog)) {
        return;
    }
    // The commit may have put a rebuilt node in the list, so the earlier pointer is no longer
    // used.
    node = Current(dialog);
    EASYSETFILEDLG file{};
    if (!InitEasySetFileDlg(&file, FALSE, g_edit.ctx, dialog)) {
        return;
    }
    lstrcpynW(file.szName, node->hdr.szName, kEasySetNameChars);
    lstrcpynW(file.szComment, node->hdr.szComment, kEasySetCommentChars);
    if (!RunEasySetFileDialog(&file)) {
        return;
    }
    // The system's dialog only delivers the path; the file is written here, from the committed
    // node.
    if (!WriteEasySetFile(node, file.szPath)) {
        ShowMsgBoxNum(dialog, kMsgPresetCaption, kMsgPresetExportFailed, 0, MB_OK | MB_ICONWARNING, 0, 0);
    }
}

// Shows or hides the settings area: hidden, the dialog ends 12 pixels below the show button and
// OK, Cancel and Help stand at its top; shown, they stand 5 pixels below the tab and the dialog
// ends 17 pixels below them.
void ToggleSettings(HWND dialog)
{
    const bool show = !g_edit.showing;
    g_edit.showing = show;
    RECT button{};
    RECT tab{};
    RECT ok{};
    GetDlgItemClientRect(dialog, IDC_EDIT_EASYSET_SHOW, &button);
    GetDlgItemClientRect(dialog, IDC_EDIT_EASYSET_TAB, &tab);
    GetDlgItemClientRect(dialog, IDOK, &ok);
    // With the tab ending at 300 and buttons 20 high, the shown layout puts them at 305 and the
    // client area ends at 305 + 20 + 17 = 342. With the show button from 100 to 120, the hidden
    // layout puts them at 100 and ends at 132.
    const LONG top = show ? tab.bottom + 5 : button.top;
    for (int id : {IDOK, IDCANCEL, IDHELP}) {
        RECT r{};
        if (GetDlgItemClientRect(dialog, id, &r)) {
            MoveWindow(GetDlgItem(dialog, id), r.left, top, r.right - r.left, r.bottom - r.top, FALSE);
        }
    }
    const LONG clientBottom = show ? top + (ok.bottom - ok.top) + 17 : button.bottom + 12;
    RECT window{};
    RECT client{};
    GetWindowRect(dialog, &window);
    GetClientRect(dialog, &client);
    // SetWindowPos takes the outer height, so what the caption and borders add is measured and put
    // on top of the client height.
    const LONG frame = (window.bottom - window.top) - (client.bottom - client.top);
    SetWindowPos(dialog, nullptr, 0, 0, window.right - window.left, clientBottom + frame,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(GetDlgItem(dialog, IDC_EDIT_EASYSET_TAB), show ? SW_SHOW : SW_HIDE);
    ShowWindow(GetDlgItem(dialog, IDC_EDIT_EASYSET_SUMMARY), show ? SW_SHOW : SW_HIDE);
    if (LPCWSTR text =
            FindDispText(GetDispTable(DT_Dlg_EditEasySet), show ? "EditEasy_HideSetting" : "EditEasy_ShowSetting")) {
        SetDlgItemTextW(dialog, IDC_EDIT_EASYSET_SHOW, text);
    }
    InvalidateRect(dialog, nullptr, TRUE);
}

// OK: the entries, in their order, become the sheet's list once the stores hold them.
void OnOk(HWND dialog)
{
    // The fields of the current entry reach its node only through the commit, so it must come
    // before the copies are made.
    if (!CommitCurrent(dialog)) {
        return;
    }
    SHEETWORK* work = GetSheetWork(g_edit.ctx);
    EasySetStoreNames names{};
    if (!work || !work->pEasySets || !GetEasySetStoreNames(g_edit.ctx, &names)) {
        return;
    }
    EASYSETLIST* fresh = NewEasySetList();
    if (!fresh) {
        return;
    }
    for (LONG i = 0; i < Count(dialog); ++i) {
        const EASYSETNODE* node = NodeAt(dialog, i);
        // Copied again, so the dialog's list keeps its own nodes and can go on being edited when a
        // store refuses the write.
        EASYSETNODE* copy = node ? CloneEasySet(node) : nullptr;
        if (!copy || !AddEasySet(fresh, copy, node->bPersonal)) {
            // A copy that AddEasySet did not take is not part of `fresh`, so it is freed apart
            // from the list.
            FreeEasySetNode(copy);
            FreeEasySetList(fresh);
            return;
        }
        // Found by address, so the selection stays on the same preset even after it was renamed or
        // moved.
        if (node == g_edit.sheetSel) {
            SelectEasySet(fresh, copy);
        }
    }
    // The chain stops at the first store that fails. Without the right to administer, the shared
    // store is left out and does not count as a failure.
    const bool stored = (!g_edit.admin || SavePublicEasySetsByName(fresh, names.printer)) &&
                        SavePrivateEasySets(fresh, names.vendor, names.printer, names.driver) &&
                        SaveEasySetOrder(fresh, names.vendor, names.printer, names.driver);
    if (!stored) {
        FreeEasySetList(fresh);
        ShowMsgBoxNum(dialog, kMsgPresetCaption, kMsgPresetNotStored, 0, MB_OK | MB_ICONWARNING, 0, 0);
        return;
    }
    // The sheet's list object stays where it is and only its content is exchanged, so pointers to
    // the list itself remain good. Pointers to its old nodes do not.
    EASYSETLIST* sheet = work->pEasySets;
    ClearEasySetList(sheet);
    sheet->pHead = fresh->pHead;
    sheet->pTail = fresh->pTail;
    sheet->pSel = fresh->pSel;
    // Emptied before it is freed, or freeing it would take along the nodes the sheet's list has
    // just received.
    fresh->pHead = fresh->pTail = fresh->pSel = nullptr;
    FreeEasySetList(fresh);
    EndDialog(dialog, IDOK);
}

BOOL OnInit(HWND dialog, const UICONTEXT* ctx)
{
    // The state outlives the dialog, so whatever the last opening left is cleared first.
    g_edit = EditState{};
    g_edit.ctx = ctx;
    EasySetSelectedIndex() = -1;
    SetWindowLongPtrW(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(ctx));
    const OEMDEV* oem = GetSheetOEMDev(ctx);
    SHEETWORK* work = GetSheetWork(ctx);
    EasySetStoreNames names{};
    if (!oem || !work || !work->pEasySets || !GetEasySetStoreNames(ctx, &names)) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    }
    // Taken before the first preview touches the live settings; Preview and OnDestroy both go back
    // to this copy.
    g_edit.backup = *oem;
    g_edit.haveBackup = true;
    if (void* sheetBackup = GetSheetOEMDevBackup(ctx)) {
        std::memcpy(sheetBackup, oem, sizeof *oem);
    }
    g_edit.admin = CanAdministerPrinter(names.printer) != 0;
    RelabelSubDlg(dialog, ctx, IDD_EDIT_EASYSET, DT_Dlg_EditEasySet);
    // ToggleSettings turns the flag round, so starting from true opens the dialog with the
    // settings area hidden, using the same layout code as the button.
    g_edit.showing = true;
    ToggleSettings(dialog);
    InitEasySummaryTabs(GetDlgItem(dialog, IDC_EDIT_EASYSET_TAB));
    InitEasySummaryList(GetDlgItem(dialog, IDC_EDIT_EASYSET_SUMMARY));
    // The dialog's tooltip window (owned by it, gone with it) carries the stop icons' reasons.
    g_edit.toolWnd = CreateToolWnd(dialog);
    StoreStopIconRect(dialog, GetStopIconTbl());
    LimitEditByRule(dialog, ctx, IDC_EDIT_EASYSET_NAME, kNameLimit);
    LimitEditByRule(dialog, ctx, IDC_EASYSET_COMMENT, kCommentLimit);
    const EASYSETLIST* list = work->pEasySets;
    LONG current = 0;
    // The sheet's nodes are only read. If a copy fails, the dialog closes, and the list frees the
    // entries already added through WM_DELETEITEM when it is destroyed.
    for (const EASYSETNODE* node = GetFirstEasySet(list); node; node = GetNextEasySet(node)) {
        EASYSETNODE* copy = CloneEasySet(node);
        const LONG at = copy ? AddEntry(dialog, copy) : -1;
        if (at < 0) {
            FreeEasySetNode(copy);
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        // If the sheet has no selected preset, `current` stays 0 and the first entry is shown.
        if (node == GetSelEasySet(list)) {
            g_edit.sheetSel = copy;
            current = at;
        }
    }
    FillEasySetIconCombo(dialog);
    SendDlgItemMessageW(dialog, IDC_EASYSET_ICON, CB_SETCURSEL, 0, 0);
    LoadEasyShowSetting();
    // An empty list is passed as -1, which gives empty fields and a preview of the sheet's own
    // settings.
    MakeCurrent(dialog, Count(dialog) > 0 ? current : -1);
    ShowCount(dialog);
    SetFocusToDlgItem(dialog, IDC_EDIT_EASYSET_LIST);
    // FALSE tells the dialog manager to leave the focus where it was just set.
    return FALSE;
}

// Runs after OK as well: the preview is taken back there too, since OK changes the sheet's list of
// presets and not its live settings.
void OnDestroy(HWND)
{
    if (OEMDEV* oem = GetSheetOEMDev(g_edit.ctx); oem && g_edit.haveBackup) {
        *oem = g_edit.backup;
    }
    FreeEasySummaryRec(g_edit.rec);
    g_edit.rec = nullptr;
    FreeEasyShowSetting();
    EasySetSelectedIndex() = -1;
}

BOOL OnCommand(HWND dialog, WORD id, WORD code)
{
    switch (id) {
    case IDOK:
        OnOk(dialog);
        return TRUE;
    case IDCANCEL:
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    case IDC_EDIT_EASYSET_LIST:
        if (code == LBN_SELCHANGE) {
            // Posted and not called directly, so the entry changes only after the list has
            // finished handling the click or key.
            PostMessageW(dialog, kEditEasySetChangeMsg, 0, 0);
        }
        return TRUE;
    case IDC_EDIT_EASYSET_UP:
        Move(dialog, -1);
        return TRUE;
    case IDC_EDIT_EASYSET_DOWN:
        Move(dialog, 1);
        return TRUE;
    case IDC_EDIT_EASYSET_DELETE:
        OnDelete(dialog);
        return TRUE;
    case IDC_EDIT_EASYSET_IMPORT:
        OnImport(dialog);
        return TRUE;
    case IDC_EDIT_EASYSET_EXPORT:
        OnExport(dialog);
        return TRUE;
    case IDC_EDIT_EASYSET_OPTION:
        OnOption(dialog);
        return TRUE;
    case IDC_EDIT_EASYSET_SHOW:
        ToggleSettings(dialog);
        return TRUE;
    case IDC_EASYSET_SHARE:
        OnShare(dialog);
        return TRUE;
    case IDC_EASYSET_USE_ICON:
        if (EASYSETNODE* node = Current(dialog)) {
            // Stored at once so that the redrawn list shows it. CommitCurrent later reads the same
            // box again and rebuilds the preset's text.
            node->hdr.wShowIcon = IsDlgButtonChecked(dialog, IDC_EASYSET_USE_ICON) == BST_CHECKED ? 1 : 0;
        }
        EnableStates(dialog);
        RedrawList(dialog);
        return TRUE;
    case IDC_EASYSET_ICON:
        // Sent when a choice in the combo is confirmed, so icons merely passed over with the keys
        // in the open list do not reach the node.
        if (code == CBN_SELENDOK) {
            if (EASYSETNODE* node = Current(dialog)) {
                const LRESULT icon = SendDlgItemMessageW(dialog, IDC_EASYSET_ICON, CB_GETCURSEL, 0, 0);
                node->hdr.wIconIndex = static_cast<WORD>(icon < 0 ? 0 : icon);
            }
            RedrawList(dialog);
        }
        return TRUE;
    case IDC_EASYSET_COMMENT:
        return code == EN_UPDATE && CheckEasySetTextChange(dialog, id);
    case IDC_EDIT_EASYSET_NAME:
        if (code == EN_UPDATE) {
            CheckEasySetTextChange(dialog, id);
        } else if (code == EN_CHANGE) {
            if (EASYSETNODE* node = Current(dialog); node && !node->hdr.wProtected) {
                // The list draws the name from the node, so it follows each keystroke. An empty or
                // doubled name may stand here for a while; CommitCurrent refuses to leave the
                // entry with it.
                GetDlgItemTextW(dialog, IDC_EDIT_EASYSET_NAME, node->hdr.szName, kEasySetNameChars);
            }
            EnableStates(dialog);
            RedrawList(dialog);
        }
        return TRUE;
    default:
        return FALSE;
    }
}

BOOL OnNotify(HWND dialog, const NMHDR* hdr)
{
    if (hdr && hdr->idFrom == IDC_EDIT_EASYSET_TAB && hdr->code == static_cast<UINT>(TCN_SELCHANGE)) {
        // Changing the page needs no new record: the one Preview built for the entry serves all
        // the tabs.
        FillSummary(dialog);
        return TRUE;
    }
    return FALSE;
}

BOOL OnMeasure(HWND, MEASUREITEMSTRUCT* item)
{
    if (item) {
        // The same height is given to whichever owner-drawn control asks.
        item->itemHeight = 18;
        return TRUE;
    }
    return FALSE;
}

BOOL OnDrawItem(HWND dialog, const DRAWITEMSTRUCT* item)
{
    switch (item->CtlID) {
    case IDC_EDIT_EASYSET_LIST:
        DrawEasySetItem(item, reinterpret_cast<const EASYSETNODE*>(item->itemData), nullptr);
        // An entry drawn as selected that is not the current one becomes current, however the
        // list's selection moved (a click, a key, a selection set without a notification); the
        // change runs after the drawing.
        if ((item->itemAction & (ODA_SELECT | ODA_DRAWENTIRE)) && (item->itemState & ODS_SELECTED) &&
            static_cast<LONG>(item->itemID) != EasySetSelectedIndex()) {
            // Repeated drawings may post this several times; OnChangeEntry drops those that find
            // the entry already current.
            PostMessageW(dialog, kEditEasySetChangeMsg, 0, 0);
        }
        return TRUE;
    case IDC_EASYSET_ICON:
        DrawEasySetIconItem(item);
        return TRUE;
    case IDC_PAGE_HINT_ICON:
        DrawEasySetHintIcon(dialog, item);
        return TRUE;
    case IDC_PAGE_PREVIEW:
        // Without an entry there is nothing to preview, so the area is filled with the dialog's
        // background colour.
        if (Current(dialog)) {
            DrawPreview(IDD_EDIT_EASYSET, dialog, item->hDC, item->rcItem, g_edit.ctx, 0);
        } else {
            FillRect(item->hDC, &item->rcItem, GetSysColorBrush(COLOR_BTNFACE));
        }
        return TRUE;
    case IDC_EDIT_EASYSET_STOP_PERSONAL:
    case IDC_EDIT_EASYSET_STOP_SHARED:
        ReqDrawStopInfoIcon(dialog, static_cast<LONG>(item->CtlID), item, GetStopIconTbl());
        return TRUE;
    default:
        return FALSE;
    }
}

// The entry change the list posts, and the list's entries freed (unless they are being moved).
BOOL OnMessage(HWND dialog, UINT message, WPARAM, LPARAM lParam, INT_PTR* result)
{
    if (message == kEditEasySetChangeMsg) {
        OnChangeEntry(dialog);
    } else if (message == WM_DELETEITEM) {
        const auto* del = reinterpret_cast<const DELETEITEMSTRUCT*>(lParam);
        // Freeing hangs on this message alone, whether a single entry is deleted or the whole list
        // is destroyed. The control ID keeps other owner-drawn controls out, as their item data is
        // not a node of this list.
        if (del && del->CtlID == IDC_EDIT_EASYSET_LIST && !g_edit.moving) {
            FreeEasySetNode(reinterpret_cast<EASYSETNODE*>(del->itemData));
        }
    } else {
        return FALSE;
    }
    *result = TRUE;
    return TRUE;
}

// The presets, not the sheet's settings, are edited: no backup (the settings shown are put back at
// WM_DESTROY), no device hook; commands and drawing wait for the context.
const SubDlgClass kDialog{
    .frame = {.onDestroy = OnDestroy, .drawAfterInit = true, .keepsOwnBackup = true},
    .onInit = OnInit,
    .helpContext = kHelpContext,
    .onCommand = OnCommand,
    .onNotify = OnNotify,
    .onMeasure = OnMeasure,
    .drawOwn = OnDrawItem,
    .helpMap = kHelpMap,
    .onMessage = OnMessage,
};

}  // namespace

INT_PTR CALLBACK Prc_DlgEditEasySetProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return RunSubDlgProc(kDialog, dialog, message, wParam, lParam);
}
