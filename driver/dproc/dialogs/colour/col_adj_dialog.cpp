// The colour adjustment dialog (template 146): the object choice, the page sets and their tabs,
// the page protocol (save, refresh, enabling step) and the dialog's own commands.
#include "dproc/dialogs/colour/col_adj_dialog.h"

#include <iterator>

#include "common/model/model_info.h"
#include "dproc/dialogs/colour/col_adj_matching_page.h"
#include "dproc/dialogs/colour/col_adj_pages.h"
#include "dproc/dialogs/colour/color_adjust_ids.h"
#include "dproc/dialogs/colour/colour_launchers.h"
#include "dproc/dialogs/colour/dl_manager.h"
#include "dproc/dialogs/colour/icc_prof_page.h"
#include "dproc/dialogs/kit/dlg_values.h"
#include "dproc/dialogs/kit/sub_dlg_frame.h"
#include "dproc/dialogs/stamps/copy_protect_common.h"
#include "dproc/dialogs/sub_dialogs.h"
#include "dproc/exports.h"
#include "dproc/presets/easyset_page.h"
#include "dproc/sheet/dlg_controls.h"
#include "dproc/sheet/msg_box.h"
#include "dproc/sheet/sheet_context.h"
#include "dproc/startup/model_loader.h"
#include "dproc/store/res_profiles.h"
#include "dproc/texts/disp_tables.h"
#include "dproc/texts/option_texts.h"
#include "winplat/commctrl.h"

namespace {

// The row order is the tab order. The third member is the page's window, null while the page is
// not built; TearDownPages sets it back to null. The figure page of a model without ICC is never
// entered here, only in g_work.
COLADJPAGE g_pages[kColAdjPageRows] = {
    {IDD_COLOR_ADJUST_MATCHING, Prc_DlgColAdjMatchingProc, nullptr},
    {IDD_COLOR_ADJUST_ICC_PROFILE, Prc_DlgColAdjIccProfProc, nullptr},
    {IDD_COLOR_ADJUST_BALANCE, Prc_DlgColAdjBalanceProc, nullptr},
    {IDD_COLOR_ADJUST_OTHER, Prc_DlgColAdjOtherProc, nullptr},
    {IDD_COLOR_ADJUST_FIGURE, Prc_DlgColAdjEachProc, nullptr},
};
// State shared with the pages, for one open dialog at a time. A null hColAdjDlg means that the
// dialog is closed, and the functions called from outside test it.
COLADJWORK g_work = {};

constexpr DWORD kNoHelp = 0xFFFFFFFF;
const DWORD kHelpMap[] = {
    IDC_COLADJ_ALL_OBJECTS,
    6160,
    IDC_COLADJ_EACH_OBJECT,
    6170,
    IDC_COLADJ_OBJECT_LIST,
    6170,
    IDC_COLADJ_TAB,
    kNoHelp,
    IDC_COLADJ_FIGURE_PLACE,
    kNoHelp,
    0,
    0,
};
constexpr DWORD kHelpContext = 6151;
// Used at opening and again at the end of RefreshColorAdjustState, which switches some of these
// controls on. The 0 ends the list.
const LONG kLockList[] = {IDC_COLADJ_ALL_OBJECTS, IDC_COLADJ_EACH_OBJECT, IDC_COLADJ_OBJECT_LIST,
                          IDC_COLADJ_PROFILE_DOWNLOAD, 0};

// Missing model info counts as a model without ICC pages.
ColAdjKind KindOf(const UICONTEXT* ctx)
{
    const MODELINFO* mi = GetModelInfo();
    return {IsUICoreInstance(ctx) != FALSE, mi && mi->aFeature[MF_ColorAdjustIccProf] != 0};
}

// The SHEETWORK-like field of a page template.
HWND* PageField(LONG templateId)
{
    switch (templateId) {
    case IDD_COLOR_ADJUST_MATCHING:
        return &g_work.hColAdjMatchPage;
    case IDD_COLOR_ADJUST_ICC_PROFILE:
        return &g_work.hColAdjIccPage;
    case IDD_COLOR_ADJUST_BALANCE:
        return &g_work.hColAdjBalancePage;
    case IDD_COLOR_ADJUST_OTHER:
        return &g_work.hColAdjOtherPage;
    case IDD_COLOR_ADJUST_FIGURE:
        return &g_work.hColAdjEachPage;
    default:
        return nullptr;
    }
}

LONG TemplateOfWindow(HWND page)
{
    for (const COLADJPAGE& row : g_pages) {
        // Rows of unbuilt pages hold null, so without the test of `page` a null argument would
        // match the first of them. The stand-alone figure page is in no row and gives 0.
        if (page && row.page == page) {
            return row.templateId;
        }
    }
    return 0;
}

// Finds tab pages only, and gives null for one that is not built; ForwardDefault takes the
// stand-alone figure page from g_work instead.
HWND WindowOfTemplate(LONG templateId)
{
    for (const COLADJPAGE& row : g_pages) {
        if (row.templateId == templateId) {
            return row.page;
        }
    }
    return nullptr;
}

int RowOfTemplate(LONG templateId)
{
    for (int i = 0; i < kColAdjPageRows; ++i) {
        if (g_pages[i].templateId == templateId) {
            return i;
        }
    }
    return -1;
}

// Goes by the stored mode and object, not by what is on screen, so the answer changes as soon as a
// handler writes a new value. The handlers depend on this when they ask before and after the
// change.
bool StandAlone(const UICONTEXT* ctx, const OEMDEV& oem)
{
    return IsColAdjStandAloneFigure(KindOf(ctx), oem.ColorAdjustMFP.nMatchSettings, oem.ColorAdjustMFP.nMatchType);
}

// Each tab carries its page's window in lParam, set when the tab was inserted. Without a
// selection, or when the item cannot be read, the result is null.
HWND SelectedTabPage(HWND dialog)
{
    HWND tab = GetDlgItem(dialog, IDC_COLADJ_TAB);
    const LRESULT cur = SendMessageW(tab, TCM_GETCURSEL, 0, 0);
    if (cur < 0) {
        return nullptr;
    }
    TCITEMW item = {};
    item.mask = TCIF_PARAM;
    if (!SendMessageW(tab, TCM_GETITEMW, static_cast<WPARAM>(cur), reinterpret_cast<LPARAM>(&item))) {
        return nullptr;
    }
    return reinterpret_cast<HWND>(item.lParam);
}

// The page the dialog talks to: the stand-alone figure page in stand-alone figure mode, else the
// selected tab's page.
HWND CurrentPage(HWND dialog, const UICONTEXT* ctx)
{
    const OEMDEV* oem = GetSheetOEMDev(ctx);
    // The tab control is only hidden in this mode and keeps its selection, so asking it would give
    // a page that the user cannot see.
    if (oem && StandAlone(ctx, *oem)) {
        return g_work.hColAdjEachPage;
    }
    return SelectedTabPage(dialog);
}

// A page accepts WM_COLADJ_SAVE by its answer or by its DWLP_MSGRESULT.
bool PageAccepts(HWND page)
{
    // No page means not accepted. OK tests for a missing page itself and closes the dialog all the
    // same, while a mode click is refused.
    if (!page) {
        return false;
    }
    // A 1 left over from an earlier message would otherwise read as acceptance.
    SetWindowLongPtrW(page, DWLP_MSGRESULT, 0);
    const LRESULT answer = SendMessageW(page, WM_COLADJ_SAVE, 0, 0);
    return answer == 1 || GetWindowLongPtrW(page, DWLP_MSGRESULT) == 1;
}

// Visibility and enabling go together, so the keyboard cannot reach the controls of a hidden page.
void ShowPage(HWND page, BOOL show)
{
    if (page) {
        ShowWindow(page, show ? SW_SHOW : SW_HIDE);
        EnableWindow(page, show);
    }
}

// A mode other than 0 and 1 leaves both buttons unchecked.
void CheckModeRadios(HWND dialog, BYTE mode)
{
    CheckDlgButton(dialog, IDC_COLADJ_ALL_OBJECTS, mode == 0 ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, IDC_COLADJ_EACH_OBJECT, mode == 1 ? BST_CHECKED : BST_UNCHECKED);
}

// Looks for the object by the row id behind each entry, not by list position, so the order of the
// entries does not matter.
void SelectObject(HWND dialog, BYTE object)
{
    HWND list = GetDlgItem(dialog, IDC_COLADJ_OBJECT_LIST);
    const LRESULT count = SendMessageW(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        const LRESULT data = SendMessageW(list, LB_GETITEMDATA, static_cast<WPARAM>(i), 0);
        if (data != LB_ERR && data && OptionRowIdAt(reinterpret_cast<const void*>(data)) == object) {
            SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(i), 0);
            return;
        }
    }
    // An unknown object clears the selection; ColAdjSelectedObject then returns -1 and the Default
    // command finds no target.
    SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
}

// Each entry keeps a pointer to its option row as item data, which SelectObject and
// ColAdjSelectedObject read back. The rows must therefore stay in place as long as the list is
// filled.
void FillObjects(HWND dialog)
{
    HWND list = GetDlgItem(dialog, IDC_COLADJ_OBJECT_LIST);
    SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    const DWORD rows = OptionTableRowCount(OT_ColAdj_EachObject);
    for (DWORD i = 0; i < rows; ++i) {
        void* row = OptionTableRow(OT_ColAdj_EachObject, i);
        WCHAR text[48] = {};
        GetOptionRowTextAt(row, 48, text, 48);
        const LRESULT at = SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
        if (at >= 0) {
            SendMessageW(list, LB_SETITEMDATA, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(row));
        }
    }
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
}

// The text of the first row of the dialog's display table that lists `templateId`.
bool TabLabel(LONG templateId, WCHAR (&out)[96])
{
    const DISPSTRING* rows = GetDispTable(DT_Dlg_ColorAdjust);
    for (int i = 0; rows && !IsDispTableEnd(rows[i]); ++i) {
        for (LONG id : rows[i].anCtrlId) {
            if (id == templateId) {
                // Cuts a longer label to 95 characters plus the terminator.
                lstrcpynW(out, rows[i].szText, static_cast<int>(std::size(out)));
                return true;
            }
        }
    }
    return false;
}

// Deletes the tabs and destroys the tab pages; the stand-alone figure page of a model without ICC
// too when `withStandAlone` (the dialog ends).
void TearDownPages(HWND dialog, const UICONTEXT* ctx, bool withStandAlone)
{
    // The tabs go first, since their lParam values are the handles of the windows destroyed next.
    SendDlgItemMessageW(dialog, IDC_COLADJ_TAB, TCM_DELETEALLITEMS, 0, 0);
    for (COLADJPAGE& row : g_pages) {
        if (row.page) {
            DestroyWindow(row.page);
            row.page = nullptr;
        }
    }
    // These are copies of the handles just destroyed and must not outlive them.
    g_work.hColAdjMatchPage = nullptr;
    g_work.hColAdjIccPage = nullptr;
    g_work.hColAdjBalancePage = nullptr;
    g_work.hColAdjOtherPage = nullptr;
    // With ICC the figure page belongs to g_pages and is already gone. Without ICC only g_work
    // holds it, and it survives a rebuild because it is in no page set.
    if (KindOf(ctx).icc) {
        g_work.hColAdjEachPage = nullptr;  // a tab page, destroyed above
    } else if (withStandAlone && g_work.hColAdjEachPage) {
        DestroyWindow(g_work.hColAdjEachPage);
        g_work.hColAdjEachPage = nullptr;
    }
}

// Callers store the template to return to in nColAdjCurPageId first; the windows themselves do not
// survive, so only the template id can carry the choice over.
void Rebuild(HWND dialog, const UICONTEXT* ctx)
{
    TearDownPages(dialog, ctx, false);
    BuildColorAdjustPages(dialog, ctx);
}

// The stand-alone figure page of models without ICC: made once, under placeholder 1878.
void MakeStandAloneFigure(HWND dialog, const UICONTEXT* ctx)
{
    HWND page = CreateChildDlg(dialog, IDD_COLOR_ADJUST_FIGURE, Prc_DlgColAdjEachProc, reinterpret_cast<LPARAM>(ctx));
    g_work.hColAdjEachPage = page;
    if (!page) {
        return;
    }
    RECT place = {};
    // Only the position is taken from the placeholder; the page keeps its own size.
    if (GetDlgItemClientRect(dialog, IDC_COLADJ_FIGURE_PLACE, &place)) {
        SetWindowPos(page, nullptr, place.left, place.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOREDRAW);
    }
    SendMessageW(page, WM_COLADJ_REFRESH, 0, 0);
    // Stays hidden until RefreshColorAdjustState finds the stand-alone mode.
    ShowWindow(page, SW_HIDE);
}

bool InitDialog(HWND dialog, const UICONTEXT* ctx)
{
    OEMDEV* oem = GetSheetOEMDev(ctx);
    // The backup is taken before anything can change the settings. Without settings the test stops
    // early and no backup is pushed.
    if (!oem || !PushSubDlgBackup(dialog, ctx)) {
        return false;
    }
    // Also sets the wanted page id to 0, which fits no template, so the first build falls back to
    // the first tab. The dialog handle must be in place before pages are built, as
    // ColAdjSelectedObject and the refresh work through it.
    g_work = {};
    g_work.hColAdjDlg = dialog;
    ReplaceDlgDispStringCmnItem(dialog, GetDispTable(DT_Property_0), 0);
    ReplaceDlgDispString(dialog, GetDispTable(DT_Dlg_ColorAdjust));
    DispHintControl(dialog, ctx, IDD_COLOR_ADJUST);
    // The list must be filled before SelectObject can find the stored object in it.
    FillObjects(dialog);
    CheckModeRadios(dialog, oem->ColorAdjustMFP.nMatchSettings);
    SelectObject(dialog, oem->ColorAdjustMFP.nMatchType);
    BuildColorAdjustPages(dialog, ctx);
    if (!KindOf(ctx).icc) {
        MakeStandAloneFigure(dialog, ctx);
    }
    DoConstraints(0, dialog, nullptr, 0, -1);
    LockSubDlg(dialog, ctx, kLockList);
    if (g_work.hColAdjMatchPage) {
        DoConstraints(0, g_work.hColAdjMatchPage, nullptr, 0, -1);
    }
    // Brings the tab area, the figure page and the enabling into line with the stored mode, after
    // both constraint passes have run.
    RefreshColorAdjustState(dialog, ctx);
    // The focus goes to the checked mode button: an automatic radio button that takes the focus
    // checks itself, so focusing "all objects" would switch a stored each-object mode back.
    const BYTE mode = oem->ColorAdjustMFP.nMatchSettings;
    const int focus = mode == 0 ? IDC_COLADJ_ALL_OBJECTS : mode == 1 ? IDC_COLADJ_EACH_OBJECT : IDC_COLADJ_TAB;
    // Posted, not sent, so the focus moves only after the initialisation has returned. The TRUE
    // says that wParam is a window handle.
    PostMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dialog, focus)), TRUE);
    return true;
}

// The page reloads its values before the enabling step runs, so the step meets controls that
// already show the new settings.
void AfterStateChange(HWND dialog, const UICONTEXT* ctx, HWND page)
{
    if (page) {
        SendMessageW(page, WM_COLADJ_REFRESH, 0, 0);
    }
    RefreshColorAdjustState(dialog, ctx);
    InvalidateDlgWnd(dialog);
}

// A radio button clicked: the shown page is saved, the new mode checked by the constraint engine,
// and only then is the page set rebuilt.
void OnModeClick(HWND dialog, const UICONTEXT* ctx, int radio)
{
    OEMDEV* oem = GetSheetOEMDev(ctx);
    const BYTE oldMode = oem->ColorAdjustMFP.nMatchSettings;
    // The page must save while the old mode is still stored: ColAdjMatchFields and its siblings
    // pick the block by that mode, so a later save could land in the block of the new one.
    if (!PageAccepts(CurrentPage(dialog, ctx))) {
        // The click has already moved the radio check, so a refusal has to put it back.
        CheckModeRadios(dialog, oldMode);
        SetWindowLongPtrW(dialog, DWLP_MSGRESULT, 1);
        return;
    }
    const BYTE mode = IsDlgButtonChecked(dialog, IDC_COLADJ_ALL_OBJECTS) == BST_CHECKED ? 0 : 1;
    // Taken now because the rebuild destroys the window that it is derived from.
    const LONG tabTemplate = TemplateOfWindow(SelectedTabPage(dialog));
    // Stored before the constraint check so that the engine judges the new mode; if it undoes the
    // change, the old mode and radio check return and the page set stays as it is.
    oem->ColorAdjustMFP.nMatchSettings = mode;
    if (ConstraintUndoes(DoConstraints(0, dialog, nullptr, static_cast<UINT>(radio), -1))) {
        oem->ColorAdjustMFP.nMatchSettings = oldMode;
        CheckModeRadios(dialog, oldMode);
        AfterStateChange(dialog, ctx, CurrentPage(dialog, ctx));
        return;
    }
    // Entering the stand-alone figure mode needs no rebuild: the tab pages stay behind the hidden
    // tab and the refresh shows the figure page. Leaving it, from mode 1 to 0 for example, builds
    // the set again.
    if (mode != oldMode && !StandAlone(ctx, *oem)) {
        g_work.nColAdjCurPageId = tabTemplate;
        Rebuild(dialog, ctx);
    }
    if (mode != oldMode) {
        SetEasySetUntitled(dialog, oem);
    }
    AfterStateChange(dialog, ctx, CurrentPage(dialog, ctx));
}

// Same order as a mode click: save the shown page under the old object, store the new one, let the
// constraints judge it, then rebuild if the pages differ.
void OnObjectChange(HWND dialog, const UICONTEXT* ctx)
{
    OEMDEV* oem = GetSheetOEMDev(ctx);
    const BYTE oldObject = oem->ColorAdjustMFP.nMatchType;
    HWND page = CurrentPage(dialog, ctx);
    if (!page) {
        return;
    }
    if (!PageAccepts(page)) {
        // The list has already moved to the new entry, so it is set back to the stored object.
        SelectObject(dialog, oldObject);
        SetWindowLongPtrW(dialog, DWLP_MSGRESULT, 1);
        return;
    }
    const bool wasStandAlone = StandAlone(ctx, *oem);
    // The stand-alone page has no tab to return to; 0 makes the rebuild choose the first tab.
    const LONG pageTemplate = wasStandAlone ? 0 : TemplateOfWindow(page);
    const LONG picked = ColAdjSelectedObject();
    // Without a selection the stored object stays and the steps below see no change.
    if (picked >= 0) {
        oem->ColorAdjustMFP.nMatchType = static_cast<BYTE>(picked);
    }
    if (ConstraintUndoes(DoConstraints(0, dialog, nullptr, IDC_COLADJ_OBJECT_LIST, -1))) {
        oem->ColorAdjustMFP.nMatchType = oldObject;
        SelectObject(dialog, oldObject);
    } else if (oem->ColorAdjustMFP.nMatchType != oldObject && !StandAlone(ctx, *oem)) {
        g_work.nColAdjCurPageId = pageTemplate;
        Rebuild(dialog, ctx);
    }
    DispHintControl(dialog, ctx, IDD_COLOR_ADJUST);
    // Asked again, since a rebuild has destroyed the window fetched above.
    page = CurrentPage(dialog, ctx);
    // Compared once more because an undone change has put the old object back; then the page is
    // not reloaded and the preset keeps its name.
    if (oem->ColorAdjustMFP.nMatchType != oldObject) {
        if (page) {
            SendMessageW(page, WM_COLADJ_REFRESH, 0, 0);
        }
        SetEasySetUntitled(dialog, oem);
    }
    if (page) {
        DoConstraints(0, page, nullptr, 0, -1);
    }
    RefreshColorAdjustState(dialog, ctx);
    InvalidateDlgWnd(dialog);
}

BOOL OnTabNotify(HWND dialog, const NMHDR* hdr)
{
    const UICONTEXT* ctx = GetDlgUIContext(dialog);
    if (!hdr || hdr->idFrom != IDC_COLADJ_TAB) {
        return FALSE;
    }
    // Sent while the old tab is still selected, the last chance to save its page. TRUE in
    // DWLP_MSGRESULT keeps the old tab, FALSE lets the change go on.
    if (hdr->code == TCN_SELCHANGING) {
        HWND page = SelectedTabPage(dialog);
        if (page && !PageAccepts(page)) {
            SetWindowLongPtrW(dialog, DWLP_MSGRESULT, TRUE);
            return TRUE;
        }
        ShowPage(page, FALSE);
        SetWindowLongPtrW(dialog, DWLP_MSGRESULT, FALSE);
        return TRUE;
    }
    // The new tab is selected by now. Its page is filled while still hidden and shown afterwards,
    // so old values do not appear.
    if (hdr->code == TCN_SELCHANGE) {
        HWND page = SelectedTabPage(dialog);
        if (page) {
            SendMessageW(page, WM_COLADJ_REFRESH, 0, 0);
            ShowPage(page, TRUE);
            DoConstraints(0, page, nullptr, 0, -1);
        }
        // Must be up to date before the refresh, which enables the selected page only if its
        // template fits this tab number.
        g_work.nColAdjCurTab = static_cast<LONG>(SendDlgItemMessageW(dialog, IDC_COLADJ_TAB, TCM_GETCURSEL, 0, 0));
        g_work.nColAdjCurPageId = TemplateOfWindow(page);
        RefreshColorAdjustState(dialog, ctx);
        SetFocusToDlgItem(dialog, IDC_COLADJ_TAB);
        return TRUE;
    }
    return FALSE;
}

// The dialog resets nothing itself: it finds the page meant and sends it a click on that page's
// own Default button.
void ForwardDefault(HWND dialog, const UICONTEXT* ctx)
{
    const OEMDEV* oem = GetSheetOEMDev(ctx);
    const LONG tabTemplate =
        StandAlone(ctx, *oem) ? IDD_COLOR_ADJUST_FIGURE : TemplateOfWindow(SelectedTabPage(dialog));
    const LONG target =
        ColAdjDefaultTarget(KindOf(ctx).icc, oem->ColorAdjustMFP.nMatchSettings, ColAdjSelectedObject(), tabTemplate);
    // WindowOfTemplate does not know the stand-alone page, so that one comes from g_work. A target
    // of 0 gives null and the command does nothing.
    HWND page =
        target == IDD_COLOR_ADJUST_FIGURE && StandAlone(ctx, *oem) ? g_work.hColAdjEachPage : WindowOfTemplate(target);
    if (page) {
        SendMessageW(page, WM_COMMAND, MAKEWPARAM(IDC_COLADJ_DEFAULT, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(page, IDC_COLADJ_DEFAULT)));
    }
}

void OnManageProfiles(HWND dialog, const UICONTEXT* ctx)
{
    if (PopupManageProfileDlg(dialog, reinterpret_cast<LPARAM>(ctx)) != IDOK) {
        return;
    }
    // The notice that the sheet's profile lists changed (ZUNTAR_D's hook sees it too).
    SendMessageW(dialog, WM_USER + 100, 0, 0);
    // The old lists are freed and read again before the page is refreshed; a refresh in between
    // would work with lists that no longer exist.
    if (SHEETWORK* work = GetSheetWork(ctx)) {
        FreeSheetProfLists(work);
        LoadSheetProfLists(work, GetSheetPrinter(ctx));
    }
    AfterStateChange(dialog, ctx, CurrentPage(dialog, ctx));
}

BOOL OnCommand(HWND dialog, WORD id, WORD code)
{
    const UICONTEXT* ctx = GetDlgUIContext(dialog);
    switch (id) {
    case IDOK: {
        // Saving the current page is enough, because leaving a tab, a mode or an object has
        // already saved the page shown before. A refusal keeps the dialog open.
        HWND page = CurrentPage(dialog, ctx);
        if (!page || PageAccepts(page)) {
            ConfirmSubDlg(dialog);
        } else {
            SetWindowLongPtrW(dialog, DWLP_MSGRESULT, 1);
        }
        return TRUE;
    }
    case IDC_COLADJ_ALL_OBJECTS:
    case IDC_COLADJ_EACH_OBJECT:
        if (code == BN_CLICKED) {
            OnModeClick(dialog, ctx, id);
        }
        return TRUE;
    case IDC_COLADJ_OBJECT_LIST:
        if (code == LBN_SELCHANGE) {
            OnObjectChange(dialog, ctx);
        }
        return TRUE;
    case IDC_COLADJ_PROFILE_DOWNLOAD:
        if (!RunDLManager()) {
            ShowMsgBoxNum(dialog, 8, 410, 0, MB_ICONWARNING, 0, 0);
        }
        return TRUE;
    case IDC_COLADJ_MANAGE_PROFILE:
        OnManageProfiles(dialog, ctx);
        return TRUE;
    case IDC_COLADJ_DEFAULT:
        ForwardDefault(dialog, ctx);
        return TRUE;
    default:
        return FALSE;
    }
}

}  // namespace

// Hands out the live table of kColAdjPageRows rows, not a copy; a page handle in it is good only
// until the next rebuild.
COLADJPAGE* GetColAdjPageTbl() { return g_pages; }
COLADJWORK& GetColAdjWork() { return g_work; }

// The stored object only matters in mode 1: with mode 0 the answer is false even if the figure
// object is still stored.
bool IsColAdjFigureEach(BYTE mode, BYTE object) { return mode == 1 && object == kColAdjFigure; }

bool IsColAdjStandAloneFigure(ColAdjKind kind, BYTE mode, BYTE object)
{
    return !kind.icc && IsColAdjFigureEach(mode, object);
}

// Writes the templates in tab order and returns how many. A set of two leaves out[2] as it was, so
// callers clear the array first. Under the UI core the set is the same for every object; otherwise
// a model with ICC and the figure object gets ICC profile and figure, count 2.
int ColAdjPageSet(ColAdjKind kind, bool figureEach, LONG out[3])
{
    static constexpr LONG kUiCore[] = {IDD_COLOR_ADJUST_MATCHING, IDD_COLOR_ADJUST_BALANCE, IDD_COLOR_ADJUST_OTHER};
    static constexpr LONG kHosted[] = {IDD_COLOR_ADJUST_MATCHING, IDD_COLOR_ADJUST_OTHER};
    static constexpr LONG kHostedIcc[] = {IDD_COLOR_ADJUST_MATCHING, IDD_COLOR_ADJUST_ICC_PROFILE,
                                          IDD_COLOR_ADJUST_OTHER};
    static constexpr LONG kHostedIccFigure[] = {IDD_COLOR_ADJUST_ICC_PROFILE, IDD_COLOR_ADJUST_FIGURE};
    const LONG* set = kUiCore;
    int count = 3;
    if (!kind.uiCore && !kind.icc) {
        set = kHosted;
        count = 2;
    } else if (!kind.uiCore && !figureEach) {
        set = kHostedIcc;
    } else if (!kind.uiCore) {
        set = kHostedIccFigure;
        count = 2;
    }
    for (int i = 0; i < count; ++i) {
        out[i] = set[i];
    }
    return count;
}

LONG ColAdjTabTemplate(ColAdjKind kind, bool figureEach, LONG tab)
{
    LONG set[3] = {};
    const int count = ColAdjPageSet(kind, figureEach, set);
    // A number outside 0 to 2 counts as the first tab, but one inside the range and past the set
    // gives 0. With the two hosted pages, tab 5 gives the matching page and tab 2 gives 0.
    if (tab < 0 || tab > 2) {
        tab = 0;
    }
    return tab < count ? set[tab] : 0;
}

// Picks the page whose values Default resets, or 0 for none. In mode 1 with an ICC model and the
// figure object, the ICC tab and the figure tab reset themselves and a matching tab gives 0;
// without ICC the target is the figure page whatever the tab.
LONG ColAdjDefaultTarget(bool icc, BYTE mode, LONG objectRow, LONG tabTemplate)
{
    // No selected object or no known page means no target, in mode 0 as well.
    if (objectRow < 0 || tabTemplate == 0) {
        return 0;
    }
    if (mode == 0) {
        return tabTemplate;
    }
    if (mode != 1) {
        return 0;
    }
    if (objectRow == kColAdjText || objectRow == kColAdjPhoto) {
        // Text and photo have no figure values, so a figure page is no target for them.
        return tabTemplate == IDD_COLOR_ADJUST_FIGURE ? 0 : tabTemplate;
    }
    if (icc && tabTemplate == IDD_COLOR_ADJUST_ICC_PROFILE) {
        return IDD_COLOR_ADJUST_ICC_PROFILE;
    }
    if (tabTemplate == IDD_COLOR_ADJUST_FIGURE || !icc) {
        return IDD_COLOR_ADJUST_FIGURE;
    }
    return 0;
}

// The block that the stored mode and object select, as a pointer into `oem`. For the figure
// object, and for unknown modes or objects, it is null, so callers must test it. The pointer does
// not follow a later change of mode.
COLORMATCHADJ* ColAdjMatchFields(OEMDEV& oem)
{
    COLORADJUSTMFP& a = oem.ColorAdjustMFP;
    if (a.nMatchSettings == 0) {
        return &a.MatchAll;
    }
    if (a.nMatchSettings == 1 && a.nMatchType == kColAdjText) {
        return &a.EachText.Match;
    }
    if (a.nMatchSettings == 1 && a.nMatchType == kColAdjPhoto) {
        return &a.EachPhoto.Match;
    }
    return nullptr;
}

// Selects by the same rule as ColAdjMatchFields, null included; a new object kind has to be added
// to all three selectors.
COLORBALANCEADJ* ColAdjBalanceFields(OEMDEV& oem)
{
    COLORADJUSTMFP& a = oem.ColorAdjustMFP;
    if (a.nMatchSettings == 0) {
        return &a.BalanceAll;
    }
    if (a.nMatchSettings == 1 && a.nMatchType == kColAdjText) {
        return &a.EachText.Balance;
    }
    if (a.nMatchSettings == 1 && a.nMatchType == kColAdjPhoto) {
        return &a.EachPhoto.Balance;
    }
    return nullptr;
}

COLOROTHERSADJ* ColAdjOthersFields(OEMDEV& oem)
{
    COLORADJUSTMFP& a = oem.ColorAdjustMFP;
    if (a.nMatchSettings == 0) {
        return &a.OthersAll;
    }
    if (a.nMatchSettings == 1 && a.nMatchType == kColAdjText) {
        return &a.EachText.Others;
    }
    if (a.nMatchSettings == 1 && a.nMatchType == kColAdjPhoto) {
        return &a.EachPhoto.Others;
    }
    return nullptr;
}

// Tells what the list shows, which during OnObjectChange is ahead of the stored object. It gives
// -1 when the dialog is closed, nothing is selected or the entry has no row.
LONG ColAdjSelectedObject()
{
    if (!g_work.hColAdjDlg) {
        return -1;
    }
    HWND list = GetDlgItem(g_work.hColAdjDlg, IDC_COLADJ_OBJECT_LIST);
    const LRESULT sel = SendMessageW(list, LB_GETCURSEL, 0, 0);
    if (sel < 0) {
        return -1;
    }
    const LRESULT data = SendMessageW(list, LB_GETITEMDATA, static_cast<WPARAM>(sel), 0);
    return data != LB_ERR && data ? OptionRowIdAt(reinterpret_cast<const void*>(data)) : -1;
}

// Setting a check or a list selection by message sends no click or selection notice, so this does
// not run OnModeClick or OnObjectChange again.
void ResyncColorAdjustObject(const OEMDEV& oem)
{
    if (g_work.hColAdjDlg) {
        CheckModeRadios(g_work.hColAdjDlg, oem.ColorAdjustMFP.nMatchSettings);
        SelectObject(g_work.hColAdjDlg, oem.ColorAdjustMFP.nMatchType);
    }
}

// Only adds pages and tabs; an earlier set must be torn down first, as Rebuild does, or its
// windows would be lost from the table.
void BuildColorAdjustPages(HWND dialog, const UICONTEXT* ctx)
{
    const OEMDEV* oem = GetSheetOEMDev(ctx);
    if (!oem) {
        return;
    }
    const ColAdjKind kind = KindOf(ctx);
    const bool figureEach = IsColAdjFigureEach(oem->ColorAdjustMFP.nMatchSettings, oem->ColorAdjustMFP.nMatchType);
    LONG set[3] = {};
    const int count = ColAdjPageSet(kind, figureEach, set);
    HWND tab = GetDlgItem(dialog, IDC_COLADJ_TAB);
    RECT area = {};
    GetWindowRect(tab, &area);
    // Shrinks the tab control's window rectangle to its display area. The result is then turned
    // into dialog coordinates, because the pages are children of the dialog and not of the tab.
    SendMessageW(tab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
    ScreenToClientRect(dialog, &area);
    // Copied because the loop overwrites the field once it has chosen a page.
    const LONG wanted = g_work.nColAdjCurPageId;
    LONG chosen = -1;
    int made = 0;
    for (COLADJPAGE& row : g_pages) {
        bool inSet = false;
        for (int i = 0; i < count; ++i) {
            inSet = inSet || set[i] == row.templateId;
        }
        if (!inSet) {
            continue;
        }
        row.page = CreateChildDlg(dialog, static_cast<UINT>(row.templateId), row.proc, reinterpret_cast<LPARAM>(ctx));
        // A page that cannot be created gets no tab and is not counted, which keeps `made` in step
        // with the tab numbers.
        if (!row.page) {
            continue;
        }
        if (HWND* field = PageField(row.templateId)) {
            *field = row.page;
        }
        WCHAR label[96] = {};
        if (TabLabel(row.templateId, label)) {
            TCITEMW item = {};
            item.mask = TCIF_TEXT | TCIF_PARAM;
            item.pszText = label;
            item.lParam = reinterpret_cast<LPARAM>(row.page);
            // A row number beyond the tabs present puts the tab at the end: in the matching and
            // other set, the other page is row 3 but becomes tab 1.
            SendMessageW(tab, TCM_INSERTITEMW, static_cast<WPARAM>(RowOfTemplate(row.templateId)),
                         reinterpret_cast<LPARAM>(&item));
        }
        RECT page = {};
        RECT tabItem = {};
        GetWindowRect(row.page, &page);
        SendMessageW(tab, TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&tabItem));
        // Centres the page across the display area: for an area from 10 to 410 and a page 300
        // wide, x is 10 + 200 - 150 = 60.
        const int x = area.left + (area.right - area.left) / 2 - (page.right - page.left) / 2;
        const int y = area.top + (tabItem.bottom - tabItem.top);
        SetWindowPos(row.page, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOREDRAW);
        SendMessageW(row.page, WM_COLADJ_REFRESH, 0, 0);
        const LONG t = row.templateId;
        // Carries the user's place over when the figure set and the normal set are exchanged:
        // other and figure stand for each other, and matching leads to the ICC page because the
        // figure set has no matching page.
        const bool mapped = (figureEach && t == IDD_COLOR_ADJUST_FIGURE && wanted == IDD_COLOR_ADJUST_OTHER) ||
                            (!figureEach && t == IDD_COLOR_ADJUST_OTHER && wanted == IDD_COLOR_ADJUST_FIGURE) ||
                            (figureEach && t == IDD_COLOR_ADJUST_ICC_PROFILE && wanted == IDD_COLOR_ADJUST_MATCHING);
        // The first fit wins, so exactly one page is shown and the rest are hidden.
        if (chosen < 0 && (mapped || t == wanted)) {
            chosen = made;
            g_work.nColAdjCurPageId = t;
            ShowPage(row.page, TRUE);
        } else {
            ShowPage(row.page, FALSE);
        }
        ++made;
    }
    // Nothing fitted, as on the first build where the wanted id is 0: the page behind the first
    // tab is shown and recorded.
    if (chosen < 0) {
        chosen = 0;
        HWND first = nullptr;
        TCITEMW item = {};
        item.mask = TCIF_PARAM;
        if (SendMessageW(tab, TCM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item))) {
            first = reinterpret_cast<HWND>(item.lParam);
        }
        ShowPage(first, TRUE);
        g_work.nColAdjCurPageId = TemplateOfWindow(first);
    }
    // Selecting by message sends no TCN_SELCHANGE, which is why the page was shown and the page id
    // recorded by hand above.
    SendMessageW(tab, TCM_SETCURSEL, static_cast<WPARAM>(chosen), 0);
    g_work.nColAdjCurTab = chosen;
}

// For pages to call after a change of their own. With the dialog open, the refresh reaches the
// page through WM_COLADJ_ENABLE; without it, the page's own enabling function is called directly,
// if there is one.
void RefreshColAdjPageState(HWND page, const UICONTEXT* ctx, void (*enable)(HWND page, BOOL show))
{
    if (g_work.hColAdjDlg) {
        RefreshColorAdjustState(g_work.hColAdjDlg, ctx);
    } else if (enable) {
        enable(page, TRUE);
    }
}

// Works on the dialog in g_work, not on the window passed in, and does nothing while the dialog is
// closed. It shows either the tab with its page or the stand-alone figure page, never both.
void RefreshColorAdjustState(HWND, const UICONTEXT* ctx)
{
    HWND dialog = g_work.hColAdjDlg;
    const OEMDEV* oem = GetSheetOEMDev(ctx);
    if (!dialog || !oem) {
        return;
    }
    const ColAdjKind kind = KindOf(ctx);
    const BYTE mode = oem->ColorAdjustMFP.nMatchSettings;
    const bool figureEach = IsColAdjFigureEach(mode, oem->ColorAdjustMFP.nMatchType);
    const bool standAlone = IsColAdjStandAloneFigure(kind, mode, oem->ColorAdjustMFP.nMatchType);
    EnableDlgItemIfVisible(dialog, IDC_COLADJ_OBJECT_LIST, mode == 1);
    ShowAndEnableDlgItem(dialog, IDC_COLADJ_MANAGE_PROFILE, kind.icc);
    ShowAndEnableDlgItem(dialog, IDC_COLADJ_PROFILE_DOWNLOAD, kind.icc);
    // The step above enabled the button for every ICC model; here it stays on only if the download
    // manager is installed.
    if (kind.icc) {
        EnableWindow(GetDlgItem(dialog, IDC_COLADJ_PROFILE_DOWNLOAD), IsInstalledDLManager() == 1);
    }
    ShowWindow(GetDlgItem(dialog, IDC_COLADJ_TAB), standAlone ? SW_HIDE : SW_SHOW);
    const LONG current = ColAdjTabTemplate(kind, figureEach, g_work.nColAdjCurTab);
    // Leaves the page alone when the selected tab and the recorded tab number do not agree.
    if (HWND page = SelectedTabPage(dialog); page && TemplateOfWindow(page) == current) {
        ShowPage(page, !standAlone);
        SendMessageW(page, WM_COLADJ_ENABLE, !standAlone, 0);
    }
    ShowWindow(GetDlgItem(dialog, IDC_COLADJ_FIGURE_FRAME), standAlone ? SW_SHOW : SW_HIDE);
    // The frame is decoration and stays disabled even when shown.
    EnableWindow(GetDlgItem(dialog, IDC_COLADJ_FIGURE_FRAME), FALSE);
    // The counterpart of the tab page: shown exactly when the tab is hidden. With ICC the figure
    // page is a tab page and was handled above.
    if (!kind.icc && g_work.hColAdjEachPage) {
        ShowPage(g_work.hColAdjEachPage, standAlone);
        SendMessageW(g_work.hColAdjEachPage, WM_COLADJ_ENABLE, standAlone, 0);
    }
    // Must be last, since the steps above may have enabled the object list and the download button
    // again.
    if (!IsDocChangeAllowed(ctx)) {
        LockSubDlg(dialog, ctx, kLockList);
    }
}

namespace {

// The settings' backup is pushed by InitDialog once it knows there are settings; without them the
// dialog ends as cancelled.
BOOL OnInit(HWND dialog, const UICONTEXT* ctx)
{
    if (!InitDialog(dialog, ctx)) {
        EndDialog(dialog, IDCANCEL);
    }
    return FALSE;
}

void OnDestroy(HWND dialog)
{
    // Needs the handles in g_work, so the reset comes at the end; after it the dialog counts as
    // closed for ColAdjSelectedObject and the refresh functions.
    TearDownPages(dialog, GetDlgUIContext(dialog), true);
    DropSubDlgBackup(dialog);
    g_work = {};
}

// Nothing before InitDialog stored the context (it does so only with the sheet's settings).
const SubDlgClass kDialog{
    .frame = {.templateId = IDD_COLOR_ADJUST,
              .onDestroy = OnDestroy,
              .idleUntilInit = true,
              .measureAfterInit = true,
              .pushesOwnBackup = true},
    .onInit = OnInit,
    .helpContext = kHelpContext,
    .onCommand = OnCommand,
    .onNotify = OnTabNotify,
    .helpMap = kHelpMap,
};

}  // namespace

INT_PTR CALLBACK Prc_DlgColorAdjustProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return RunSubDlgProc(kDialog, dialog, message, wParam, lParam);
}
