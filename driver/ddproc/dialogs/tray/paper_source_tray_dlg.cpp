/*
 * Runs a modal dialog that edits the source-tray rows in place in the sheet's device option block.
 * The popup picks a template and a thin dialog procedure by the model's media dialog type, and the
 * three procedures share one message handler that is told its variant. Opening takes a backup of
 * the rows; a combo change is stored, put to the constraint pass and taken back if that declines
 * it; Cancel writes the backup back. Backup, tool window and the list's former window procedure
 * live in one global, which allows one open dialog at a time.
 */
#include "ddproc/dialogs/tray/paper_source_tray_dlg.h"

#include <iterator>

#include "common/model/model_info.h"
#include "common/sheet/stop_icon_info.h"
#include "ddproc/dialogs/dd_dialog_services.h"
#include "ddproc/dialogs/dd_stop_icons.h"
#include "ddproc/dialogs/tray/tray_dlg_ids.h"
#include "ddproc/dialogs/tray/tray_dlg_list.h"
#include "ddproc/startup/dd_disp_tables.h"
#include "ddproc/startup/dd_startup.h"
#include "dproc/exports.h"
#include "winplat/commctrl.h"

namespace {

constexpr LONG kDialogId = IDD_TRAY_SETTING_TYPE1;  // the id the page services know the dialog by
constexpr int kIconSize = 16;
constexpr UINT kIconPortrait = 473;
constexpr UINT kIconLandscape = 474;
// The two answers of the constraint pass after which OnComboChange takes the new value back.
constexpr LONG kDeclined = 100;
constexpr LONG kRefused = 101;

// What each variant offers.
struct Variant {
    UINT templateId;
    bool offered[TDC_Count];  // size, orientation, type, weight, colour, pre-punched
};
// Row n - 1 belongs to media dialog type n; PaperSourceTrayTemplate, kProcs and the three dialog
// procedures depend on this order.
constexpr Variant kVariants[3] = {
    {IDD_TRAY_SETTING_TYPE1, {true, true, true, true, true, true}},
    {IDD_TRAY_SETTING_TYPE2, {true, true, true, false, true, true}},
    {IDD_TRAY_SETTING_TYPE3, {true, true, true, false, false, false}},
};
constexpr int kLabelIds[TDC_Count] = {IDC_TRAYDLG_SIZE_LABEL,   IDC_TRAYDLG_ORIENT_LABEL, IDC_TRAYDLG_TYPE_LABEL,
                                      IDC_TRAYDLG_WEIGHT_LABEL, IDC_TRAYDLG_COLOR_LABEL,  IDC_TRAYDLG_HOLE_LABEL};
// Pairs of control id and help context id, ended by a pair of zeros. A label and its combo share
// one context.
const DWORD kHelpMap[] = {IDC_TRAYDLG_GROUP,
                          7310,
                          IDC_TRAYDLG_LIST,
                          7320,
                          IDC_TRAYDLG_SIZE_LABEL,
                          7330,
                          IDC_TRAYDLG_SIZE,
                          7330,
                          IDC_TRAYDLG_ORIENT_LABEL,
                          7340,
                          IDC_TRAYDLG_ORIENT,
                          7340,
                          IDC_TRAYDLG_TYPE_LABEL,
                          7350,
                          IDC_TRAYDLG_TYPE,
                          7350,
                          IDC_TRAYDLG_WEIGHT_LABEL,
                          7360,
                          IDC_TRAYDLG_WEIGHT,
                          7360,
                          IDC_TRAYDLG_COLOR_LABEL,
                          7370,
                          IDC_TRAYDLG_COLOR,
                          7370,
                          IDC_TRAYDLG_HOLE_LABEL,
                          7380,
                          IDC_TRAYDLG_HOLE,
                          7380,
                          0,
                          0};

// The open dialog's state (one at a time, on the sheet's thread).
struct TrayDlgState {
    HWND toolWnd = nullptr;
    WNDPROC listProc = nullptr;
    SOURCETRAY backup[kSourceTrayRows] = {};
};
TrayDlgState g_tray;

// Null until WM_INITDIALOG has stored the context, which is how TrayDlgProc recognises messages
// that come too early.
const UICONTEXT* Ctx(HWND dialog) { return reinterpret_cast<const UICONTEXT*>(GetWindowLongPtrW(dialog, DWLP_USER)); }

// Control id 0 is passed at opening and on activation, when no particular control has changed.
// Without the export the answer is 0, which OnComboChange takes as consent.
LONG Constrain(HWND dialog, UINT ctrlId)
{
    auto fn = GetDialogUiFn<PfnDoConstraints>("DoConstraints");
    return fn ? fn(FALSE, dialog, g_tray.toolWnd, ctrlId, -1) : 0;
}

void Hint(HWND dialog, LONG dialogId)
{
    if (auto fn = GetDialogUiFn<PFN_DispHintControl>("DispHintControl")) {
        fn(dialog, Ctx(dialog), dialogId);
    }
}

// Partial repaints of the list redraw whole rows.
LRESULT CALLBACK RepaintSubclassProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam)
{
    // A dirty area from x 40 to 60 in a client 300 wide becomes 0 to 300 at the same height. This
    // has to happen before the list's own procedure runs, because that one validates the area
    // while painting. With an empty update area nothing is invalidated.
    if (message == WM_PAINT) {
        RECT box{};
        RECT client{};
        if (GetUpdateRect(list, &box, FALSE) && GetClientRect(list, &client)) {
            box.left = client.left;
            box.right = client.right;
            InvalidateRect(list, &box, FALSE);
        }
    }
    // The saved value has to go through CallWindowProcW, since SetWindowLongPtrW may return a
    // handle to a procedure and not its plain address.
    return g_tray.listProc ? CallWindowProcW(g_tray.listProc, list, message, wParam, lParam)
                           : DefWindowProcW(list, message, wParam, lParam);
}

// Only disables and never enables, so with permission the controls stay as the constraint pass
// left them. It runs after that pass in each handler, so that the lock has the last word.
void LockWithoutPermission(HWND dialog, const Variant& v)
{
    if (IsTrayDlgChangeAllowed(Ctx(dialog))) {
        return;
    }
    EnableWindow(GetDlgItem(dialog, IDC_TRAYDLG_LIST), FALSE);
    for (int c = 0; c < TDC_Count; ++c) {
        if (v.offered[c]) {
            EnableWindow(GetDlgItem(dialog, TrayDlgComboId(c)), FALSE);
        }
    }
}

void SelectAll(HWND dialog, const Variant& v)
{
    for (int c = 0; c < TDC_Count; ++c) {
        if (v.offered[c]) {
            SelectTrayDlgCombo(dialog, Ctx(dialog), c);
        }
    }
}

// The state change makes the list send LVN_ITEMCHANGED, through which TrayDlgProc brings the
// offered combos in line with the row.
void SelectRow(HWND dialog, int row)
{
    LVITEMW state{};
    state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    state.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendDlgItemMessageW(dialog, IDC_TRAYDLG_LIST, LVM_SETITEMSTATE, static_cast<WPARAM>(row),
                        reinterpret_cast<LPARAM>(&state));
}

// Picture `id` of the image library into `images` (an empty image when it cannot be loaded, so that
// the indexes stay).
void AddPicture(HIMAGELIST images, HINSTANCE lib, UINT id)
{
    auto picture =
        lib ? static_cast<HBITMAP>(LoadImageW(lib, MAKEINTRESOURCEW(id), IMAGE_BITMAP, kIconSize, kIconSize, 0))
            : nullptr;
    // Raising the count by one reserves a blank slot. If the portrait picture fails, the landscape
    // one still lands at index 1, where DrawTrayDlgOrientIcon expects it.
    if (!picture || ImageList_Add(images, picture, nullptr) < 0) {
        ImageList_SetImageCount(images, static_cast<UINT>(ImageList_GetImageCount(images) + 1));
    }
    // ImageList_Add copies the bitmap, so this one is released whether or not it was added.
    if (picture) {
        DeleteObject(picture);
    }
}

// The order matters. The context is stored before other calls, since Hint, LockWithoutPermission
// and TrayDlgProc, for messages sent meanwhile, read it from the dialog. Columns must exist before
// rows, and a row must be selected before the combos are set, because SelectTrayDlgCombo takes its
// value from the selected row.
BOOL OnInit(HWND dialog, const UICONTEXT* ctx, const Variant& v)
{
    g_tray = {};
    SetWindowLongPtrW(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(ctx));
    if (HWND list = GetDlgItem(dialog, IDC_TRAYDLG_LIST)) {
        g_tray.listProc = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RepaintSubclassProc)));
    }
    if (LoadDialogUiLibrary()) {
        if (auto cmn = GetDialogUiFn<PfnReplaceDlgDispStringCmnItem>("ReplaceDlgDispStringCmnItem")) {
            cmn(dialog, GetDDProcDispTable(DDT_Common), kDialogId, ctx);
        }
        if (auto own = GetDialogUiFn<PfnReplaceDlgDispString>("ReplaceDlgDispString")) {
            own(dialog, GetDDProcDispTable(DDT_PaperSourceTray));
        }
        // The tool window has to exist before the first Constrain, which passes it on.
        if (auto tool = GetDialogUiFn<PFN_CreateToolWnd>("CreateToolWnd")) {
            g_tray.toolWnd = tool(dialog);
        }
        StoreDDStopIconRects(dialog);
        Constrain(dialog, 0);
        Hint(dialog, kDialogId);
        if (auto images = GetDialogUiFn<PfnGetImgResInst>("GetImgResInst")) {
            if (HIMAGELIST list = ImageList_Create(kIconSize, kIconSize, ILC_COLORDDB | ILC_MASK, 2, 0)) {
                AddPicture(list, images(), kIconPortrait);
                AddPicture(list, images(), kIconLandscape);
                SendDlgItemMessageW(dialog, IDC_TRAYDLG_LIST, LVM_SETIMAGELIST, LVSIL_SMALL,
                                    reinterpret_cast<LPARAM>(list));
            }
        }
        SendDlgItemMessageW(dialog, IDC_TRAYDLG_LIST, LVM_DELETEALLITEMS, 0, 0);
    }
    // Taken after the first constraint pass, so Cancel returns to the values that pass left and
    // not to those before it.
    if (const DEVOPTION* dev = GetTrayDlgDevOption(ctx)) {
        for (int r = 0; r < kSourceTrayRows; ++r) {
            g_tray.backup[r] = dev->SourceTray[r];
        }
    }
    BuildTrayDlgColumns(dialog);
    if (FillTrayDlgList(dialog, ctx) > 0) {
        SelectRow(dialog, 0);
    }
    for (int c = 0; c < TDC_Count; ++c) {
        if (v.offered[c]) {
            FillTrayDlgCombo(dialog, c);
            SelectTrayDlgCombo(dialog, ctx, c);
        }
    }
    const MODELINFO* mi = GetDDProcModelInfo();
    const bool shown[TDC_Count] = {true,
                                   true,
                                   true,
                                   mi && mi->aFeature[MF_MediaWeight] != 0,
                                   mi && mi->aFeature[MF_MediaColor] != 0,
                                   mi && mi->aFeature[MF_MediaPrePunched] != 0};
    // The first three attributes exist on every model, so the loop starts at weight. What the
    // variant offers but the model lacks is hidden and also disabled, to keep the keyboard from
    // reaching it. Type 1 on a model without media weight loses label 1084 and combo 1086.
    for (int c = TDC_Weight; c < TDC_Count; ++c) {
        if (v.offered[c] && !shown[c]) {
            for (int id : {kLabelIds[c], TrayDlgComboId(c)}) {
                ShowWindow(GetDlgItem(dialog, id), SW_HIDE);
                EnableWindow(GetDlgItem(dialog, id), FALSE);
            }
        }
    }
    LockWithoutPermission(dialog, v);
    // FALSE tells the dialog manager not to set the keyboard focus itself.
    return FALSE;
}

// The constraint pass is handed the control's id but not the new value, so the value must be in
// the block before the call, and the old one is read first for the way back.
void OnComboChange(HWND dialog, const Variant& v, int combo)
{
    const UICONTEXT* ctx = Ctx(dialog);
    DEVOPTION* dev = GetTrayDlgDevOption(ctx);
    const int row = GetTrayDlgSelection(dialog);
    if (!dev || row < 0) {
        return;
    }
    const LONG old = GetTrayDlgField(dev->SourceTray[row], combo);
    StoreTrayDlgCombo(dialog, ctx, combo);
    const LONG r = Constrain(dialog, static_cast<UINT>(TrayDlgComboId(combo)));
    // If a media type goes from 3 to 5 and the answer is 101, the row gets 3 again and the combo
    // is then reset from the row.
    if (r == kDeclined || r == kRefused) {
        SetTrayDlgField(dev->SourceTray[row], combo, old);
        SelectTrayDlgCombo(dialog, ctx, combo);
    }
    Hint(dialog, IDD_DEVICE_OPTIONS_PAGE);
    LockWithoutPermission(dialog, v);
    // Refilling deletes the items and with them the selection and scroll position, so the row is
    // selected again and scrolled into view. The row number serves as item index because
    // FillTrayDlgList inserts row n at position n.
    FillTrayDlgList(dialog, ctx);
    SelectRow(dialog, row);
    SendDlgItemMessageW(dialog, IDC_TRAYDLG_LIST, LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE);
}

void OnCancel(HWND dialog, const Variant& v)
{
    if (DEVOPTION* dev = GetTrayDlgDevOption(Ctx(dialog))) {
        // Fields go back one by one and not as whole rows, so the tray key and id that
        // FillTrayDlgList wrote stay in place.
        for (int r = 0; r < kSourceTrayRows; ++r) {
            for (int c = 0; c < TDC_Count; ++c) {
                if (v.offered[c]) {
                    SetTrayDlgField(dev->SourceTray[r], c, GetTrayDlgField(g_tray.backup[r], c));
                }
            }
        }
    }
    EndDialog(dialog, IDCANCEL);
}

// WM_DESTROY reaches the dialog before its child windows are destroyed, so the list can still be
// detached from its pictures and its subclass here.
void OnDestroy(HWND dialog)
{
    HWND list = GetDlgItem(dialog, IDC_TRAYDLG_LIST);
    if (list) {
        // Setting a null image list returns the former one. Once detached, it is no longer
        // destroyed by the control itself, so it is destroyed exactly once.
        if (auto images = reinterpret_cast<HIMAGELIST>(SendMessageW(list, LVM_SETIMAGELIST, LVSIL_SMALL, 0))) {
            ImageList_Destroy(images);
        }
        // The former procedure goes back before listProc is cleared; in the other order the list's
        // last messages would end in DefWindowProcW.
        if (g_tray.listProc) {
            SetWindowLongPtrW(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_tray.listProc));
        }
    }
    g_tray.listProc = nullptr;
    FreeDialogUiLibrary();
}

// -1 stands for every id that is no combo, so callers test for c >= 0 before they use the result
// as an index.
int ComboOfId(int id)
{
    for (int c = 0; c < TDC_Count; ++c) {
        if (TrayDlgComboId(c) == id) {
            return c;
        }
    }
    return -1;
}

INT_PTR TrayDlgProc(const Variant& v, HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    // WM_SETFONT and others arrive before WM_INITDIALOG has stored the context that the handlers
    // below need; they get the default handling.
    if (message != WM_INITDIALOG && !Ctx(dialog)) {
        return FALSE;
    }
    switch (message) {
    case WM_INITDIALOG:
        return OnInit(dialog, reinterpret_cast<const UICONTEXT*>(lParam), v);
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        // OK only closes the dialog, since each change is in the block already; the result tells
        // PopupPaperSourceTrayDlg to report them to the sheet.
        if (id == IDOK) {
            EndDialog(dialog, IDOK);
        } else if (id == IDCANCEL) {
            OnCancel(dialog, v);
        } else if (id == IDC_TRAYDLG_HELP) {
            ShowDriverHelp(dialog, HELP_CONTEXT, IDH_TRAY_SETTING);
        } else if (const int c = ComboOfId(id); c >= 0 && v.offered[c] && HIWORD(wParam) == CBN_SELENDOK) {
            // CBN_SELENDOK comes when a choice is confirmed, so merely moving through the open
            // drop-down list stores nothing.
            OnComboChange(dialog, v, c);
        } else {
            return FALSE;
        }
        return TRUE;
    }
    case WM_ACTIVATE:
        // Anything that changed the block while another window was active is picked up here:
        // constraints first, then the combos from the rows, the lock last.
        if (LOWORD(wParam) != WA_INACTIVE) {
            Constrain(dialog, 0);
            Hint(dialog, kDialogId);
            SelectAll(dialog, v);
            LockWithoutPermission(dialog, v);
        }
        return FALSE;
    case WM_NOTIFY: {
        const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
        if (hdr && hdr->idFrom == IDC_TRAYDLG_LIST && hdr->code == LVN_ITEMCHANGED) {
            // The row that loses the selection is reported as well as the one that gains it. With
            // no row selected in between, SelectTrayDlgCombo leaves the combos alone. CB_SETCURSEL
            // sends no CBN_SELENDOK, so this never looks like a choice by the user.
            SelectAll(dialog, v);
        }
        return FALSE;
    }
    case WM_DRAWITEM: {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (!item) {
            return FALSE;
        }
        if (DrawDDStopIcon(dialog, item)) {
            return TRUE;
        }
        if (item->CtlID == IDC_TRAYDLG_LIST) {
            DrawTrayDlgListItem(dialog, item);
            return TRUE;
        }
        if (const int c = ComboOfId(static_cast<int>(item->CtlID)); c >= 0) {
            DrawTrayDlgComboItem(item);
            return TRUE;
        }
        return FALSE;
    }
    case WM_MEASUREITEM:
        if (auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)) {
            m->itemHeight = kIconSize;
            return TRUE;
        }
        return FALSE;
    case WM_HELP:
        if (const auto* info = reinterpret_cast<const HELPINFO*>(lParam)) {
            ShowDriverHelp(static_cast<HWND>(info->hItemHandle), HELP_WM_HELP, reinterpret_cast<ULONG_PTR>(kHelpMap));
        }
        return TRUE;
    case WM_CONTEXTMENU:
        ShowDriverHelp(reinterpret_cast<HWND>(wParam), HELP_CONTEXTMENU, reinterpret_cast<ULONG_PTR>(kHelpMap));
        return TRUE;
    case WM_DESTROY:
        OnDestroy(dialog);
        return FALSE;
    default:
        return FALSE;
    }
}

}  // namespace

UINT PaperSourceTrayTemplate(LONG type) { return type >= 1 && type <= 3 ? kVariants[type - 1].templateId : 0; }

INT_PTR CALLBACK PaperSourceTrayType1DlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return TrayDlgProc(kVariants[0], dialog, message, wParam, lParam);
}

INT_PTR CALLBACK PaperSourceTrayType2DlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return TrayDlgProc(kVariants[1], dialog, message, wParam, lParam);
}

INT_PTR CALLBACK PaperSourceTrayType3DlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return TrayDlgProc(kVariants[2], dialog, message, wParam, lParam);
}

INT_PTR PopupPaperSourceTrayDlg(HWND page, const UICONTEXT* ctx)
{
    const MODELINFO* mi = GetDDProcModelInfo();
    const LONG type = mi ? mi->aFeature[MF_Dlg_MediaType] : 0;
    static constexpr DLGPROC kProcs[3] = {&PaperSourceTrayType1DlgProc, &PaperSourceTrayType2DlgProc,
                                          &PaperSourceTrayType3DlgProc};
    const UINT tpl = PaperSourceTrayTemplate(type);
    // A nonzero template also proves that `type` is 1 to 3, which keeps kProcs[type - 1] in range.
    // A missing model counts as type 0 and ends here.
    if (!tpl) {
        return 0;
    }
    // The caller's own reference on ZUNTAR_U, held while the dialog is up and released on every path.
    WCHAR path[MAX_PATH];
    if (!GetSiblingLibraryPath(path, u"ZUNTAR_D.DLL", u"ZUNTAR_U.DLL")) {
        return 0;
    }
    HMODULE ui = LoadLibraryW(path);
    if (!ui) {
        return 0;
    }
    if (auto open = reinterpret_cast<PfnMyDialogBox>(GetProcAddress(ui, "MyDialogBox"))) {
        const INT_PTR r = open(GetDDProcDlgResInst(), page, tpl, kProcs[type - 1], reinterpret_cast<LPARAM>(ctx));
        if (r == IDOK) {
            // PSM_CHANGED goes to the property sheet, the page's parent, and makes it enable its
            // Apply button.
            SendMessageW(GetParent(page), PSM_CHANGED, reinterpret_cast<WPARAM>(page), 0);
        }
    }
    FreeLibrary(ui);
    return 0;
}

INT_PTR DevOptionPageHook(HWND page, UINT message, WPARAM wParam, LPARAM, BOOL*)
{
    // The whole wParam is compared, so the notification code in its high word must be 0,
    // BN_CLICKED. BN_SETFOCUS (6) from the same button gives 6 * 65536 + 1847 = 395063 and is
    // passed over.
    if (message == WM_COMMAND && wParam == IDC_TRAY_SETTING_BUTTON) {
        if (const auto* ctx = reinterpret_cast<const UICONTEXT*>(GetWindowLongPtrW(page, DWLP_USER))) {
            PopupPaperSourceTrayDlg(page, ctx);
        }
    }
    return 0;
}
