// The copy protect dialog (template 2124): a tab control with two modeless pages, the print items
// (template 2126, here) and the composite method (template 2145, copy_protect_method.cpp). At
// opening it reads the stamps the device has registered (copy_protect_stamps.h). Its backup of the
// settings is taken after both pages have initialised (the print items page turns the stamp item
// on when every item is off), so Cancel restores the settings as they stood when the user first
// saw them; the nested dialogs keep their own copies for their own Cancel.
#include <cstring>
#include <iterator>
#include <string>

#include "dproc/dialogs/kit/sub_dlg_frame.h"
#include "dproc/dialogs/stamps/copy_protect_common.h"
#include "dproc/dialogs/stamps/copy_protect_ids.h"
#include "dproc/dialogs/stamps/copy_protect_stamps.h"
#include "dproc/dialogs/stamps/stamp_dlg_common.h"
#include "dproc/dialogs/stamps/stamps_launchers.h"
#include "dproc/dialogs/stamps/stamps_procs.h"
#include "dproc/dialogs/sub_dialogs.h"
#include "dproc/exports.h"
#include "dproc/sheet/dlg_controls.h"
#include "dproc/sheet/msg_box.h"
#include "dproc/sheet/owner_draw.h"
#include "dproc/sheet/sheet_context.h"
#include "dproc/sheet/stop_icons.h"
#include "dproc/store/stamp_formats.h"
#include "dproc/texts/disp_tables.h"
#include "winplat/commctrl.h"

namespace {

// The tab table: one row per page, in tab order.
struct CpeTab {
    // Doubles as the key TabCaption looks up in the dialog's display table, so a page's caption
    // row there must carry its template id as its first control id.
    UINT templateId;
    DLGPROC proc;
    // Filled by InitEdit and null while no dialog is open; DestroyPages sets it back to null.
    HWND page;
};
// A row's index is also its tab index: InitEdit inserts the tabs at these positions and
// CurrentPage indexes the table with the tab control's selection. The window handles live here and
// not in the dialog, so the table serves one open dialog at a time.
CpeTab g_tabs[] = {
    {IDD_CPE_PRINT_ITEM, Prc_DlgCPE_PrintItemProc, nullptr},
    {IDD_CPE_COMPOSITE_METHOD, Prc_DlgCPE_CompositeMethodProc, nullptr},
};
// Made by InitEdit before the pages and cleared by DestroyDialog; the pages reach it through
// CopyProtectToolWnd.
HWND g_toolWnd = nullptr;

// ---------------------------------------------------------------- the dialog

std::u16string TabCaption(UINT templateId)
{
    // Empty when the table is missing or no row carries the template id; the tab is then inserted
    // without a text.
    const DISPSTRING* rows = GetDispTable(DT_Dlg_CopyProtectEdit);
    // The null test stands first, so a missing table ends the loop before its first row is read.
    for (int i = 0; rows && !IsDispTableEnd(rows[i]); ++i) {
        if (rows[i].anCtrlId[0] == static_cast<LONG>(templateId)) {
            return std::u16string(rows[i].szText);
        }
    }
    return {};
}

// The tab control answers -1 when nothing is selected, and a row has no window before InitEdit has
// made its page; both cases give null, which the callers test before they send anything.
HWND CurrentPage(HWND dialog)
{
    const LRESULT cur = SendDlgItemMessageW(dialog, IDC_CPE_TAB, TCM_GETCURSEL, 0, 0);
    return cur >= 0 && static_cast<size_t>(cur) < std::size(g_tabs) ? g_tabs[cur].page : nullptr;
}

// A hidden page is disabled as well, so its controls take no input while another page is in front.
void ShowPage(HWND page, bool show)
{
    ShowWindow(page, show ? SW_SHOW : SW_HIDE);
    EnableWindow(page, show ? TRUE : FALSE);
}

// Builds the dialog in a fixed order: stamps, texts, tooltip window, pages, then the backup. False
// means a page could not be made; the pages made before it still exist then, and the caller has to
// destroy them.
bool InitEdit(HWND dialog, const UICONTEXT* ctx)
{
    SetWindowLongPtrW(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(ctx));
    // Has to come before the page loop: the print items page fills its stamp list while it
    // initialises, from the rows this step prepares.
    FetchRegisteredStamps(dialog, ctx);
    ReplaceCmnDispString(dialog, GetDispTable(DT_Property_0));
    ReplaceDlgDispString(dialog, GetDispTable(DT_Dlg_CopyProtectEdit));
    StoreStopIconRect(dialog, GetStopIconTbl());
    g_toolWnd = CreateToolWnd(dialog);
    HWND tab = GetDlgItem(dialog, IDC_CPE_TAB);
    RECT area = {};
    GetWindowRect(tab, &area);
    // GetWindowRect answers in screen coordinates, but a child window is placed in its parent's
    // client coordinates. The count of 2 converts both corners of the rectangle.
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&area), 2);
    // With FALSE the control shrinks its window rectangle to the display area, the part the tabs
    // leave free.
    SendMessageW(tab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
    for (size_t i = 0; i < std::size(g_tabs); ++i) {
        CpeTab& row = g_tabs[i];
        // The page runs its own initialisation inside this call, with the context as its
        // parameter, so whatever it needs must be ready by now.
        row.page = CreateChildDlg(dialog, row.templateId, row.proc, reinterpret_cast<LPARAM>(ctx));
        if (!row.page) {
            return false;
        }
        // A local, writable copy because TCITEMW takes a non-const pointer; the tab control copies
        // the text during the insert, so the string may go afterwards.
        std::u16string caption = TabCaption(row.templateId);
        TCITEMW item = {};
        item.mask = TCIF_TEXT | TCIF_PARAM;
        item.pszText = caption.data();
        item.lParam = reinterpret_cast<LPARAM>(row.page);
        // Inserting at `i` keeps the tab order equal to the order of g_tabs.
        SendMessageW(tab, TCM_INSERTITEMW, i, reinterpret_cast<LPARAM>(&item));
        RECT page = {};
        RECT tabItem = {};
        GetWindowRect(row.page, &page);
        SendMessageW(tab, TCM_GETITEMRECT, i, reinterpret_cast<LPARAM>(&tabItem));
        // Centres the page in the display area. With an area from 10 to 410 and a page 300 wide, x
        // = 10 + 200 - 150 = 60.
        const int x = area.left + (area.right - area.left) / 2 - (page.right - page.left) / 2;
        // The page starts one tab height below the top of the display area: an area top of 30 and
        // tabs 20 high give y = 50.
        const int y = area.top + (tabItem.bottom - tabItem.top);
        SetWindowPos(row.page, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        // Each page starts hidden and disabled; only the first is turned on after the loop.
        ShowPage(row.page, false);
    }
    // Refreshed before it is shown, the same order as at a tab change, so the user does not see
    // the controls fill.
    SendMessageW(g_tabs[0].page, kCpePageRefresh, 0, 0);
    ShowPage(g_tabs[0].page, true);
    // Posted, not sent, so the focus moves to the tab control only after WM_INITDIALOG is done.
    // InitDialog returns FALSE to match, which keeps the dialog manager from choosing a focus
    // itself.
    PostMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(tab), TRUE);
    // The backup again, now that the pages have initialised: Cancel keeps what they set up.
    PushSubDlgBackup(dialog, ctx);
    // Covers the dialog's own Default button; the pages disable their controls in their enabling
    // functions.
    if (!IsDocChangeAllowed(ctx)) {
        EnableWindow(GetDlgItem(dialog, IDC_CPE_DEFAULT), FALSE);
    }
    return true;
}

// Clearing each handle makes a second call harmless. That happens when InitEdit fails: InitDialog
// destroys the pages, and DestroyDialog comes here again when the dialog goes.
void DestroyPages()
{
    for (CpeTab& row : g_tabs) {
        if (row.page) {
            DestroyWindow(row.page);
            row.page = nullptr;
        }
    }
}

// A tab change comes in two steps. While it is being announced the old page commits and hides;
// once it is done the new page refreshes and shows. The settings carry what the pages share, so
// the new page sees what the old one stored.
BOOL TabNotify(HWND dialog, const NMHDR* hdr)
{
    if (!hdr || hdr->idFrom != IDC_CPE_TAB) {
        return FALSE;
    }
    // Which page this is depends on the notification: at TCN_SELCHANGING the selection is still
    // the tab being left, at TCN_SELCHANGE it is already the new one.
    HWND page = CurrentPage(dialog);
    if (hdr->code == TCN_SELCHANGING) {
        if (page && SendMessageW(page, kCpePageCommit, 0, 0) != 0) {
            // A 1 as the message result forbids the tab change. It has to go through
            // DWLP_MSGRESULT, with TRUE returned, because a dialog procedure's own return value
            // only says that the message was handled.
            SetWindowLongPtrW(dialog, DWLP_MSGRESULT, 1);
            return TRUE;
        }
        if (page) {
            ShowPage(page, false);
        }
        // 0 lets the tab control go on to the new tab.
        SetWindowLongPtrW(dialog, DWLP_MSGRESULT, 0);
        return TRUE;
    }
    if (hdr->code == TCN_SELCHANGE && page) {
        // The settings may have changed since this page was last in front, through the other
        // page's commit or a constraint run, so its controls are filled anew.
        SendMessageW(page, kCpePageRefresh, 0, 0);
        ShowPage(page, true);
        return TRUE;
    }
    return FALSE;
}

// On failure the pages already made are destroyed before the dialog is cancelled. The FALSE
// concerns the focus only, which InitEdit has posted to the tab control.
BOOL InitDialog(HWND dialog, const UICONTEXT* ctx)
{
    if (!InitEdit(dialog, ctx)) {
        DestroyPages();
        CancelSubDlg(dialog);  // a page that cannot be made: the dialog closes at once
    }
    return FALSE;
}

void DestroyDialog(HWND)
{
    DestroyPages();
    g_toolWnd = nullptr;
}

// OK: the current page commits first; one that refuses (it showed why) keeps the dialog open.
void CommitAndConfirm(HWND dialog, WORD)
{
    // Only the page in front needs this commit: a page that was left has committed at its
    // TCN_SELCHANGING, and one that was never in front has nothing from the user to store.
    HWND page = CurrentPage(dialog);
    if (page && SendMessageW(page, kCpePageCommit, 0, 0) != 0) {
        return;
    }
    ConfirmSubDlg(dialog);
}

// The buttons of the pages' own commands, in the dialog: passed on to the current page.
BOOL PassToPage(HWND dialog, WORD id, WORD code)
{
    switch (id) {
    case IDC_CPE_DEFAULT:
    case IDC_CPE_DT_EDIT:
    case IDC_CPE_START_EDIT:
    case IDC_CPE_CP_COLOR_SET:
    case IDC_CPE_SS_COLOR_SET:
        if (HWND page = CurrentPage(dialog)) {
            // The message looks as if the page's own control had sent it. A button that belongs to
            // the other page does nothing, since the current page's command handler returns FALSE
            // for ids it does not know.
            SendMessageW(page, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(GetDlgItem(page, id)));
        }
        return TRUE;
    default:
        return FALSE;
    }
}

// The dialog answers no WM_HELP or WM_CONTEXTMENU of its own (its pages do, for their controls).
BOOL NoHelp(HWND, UINT message, WPARAM, LPARAM, INT_PTR* result)
{
    if (message != WM_HELP && message != WM_CONTEXTMENU) {
        return FALSE;
    }
    *result = FALSE;
    return TRUE;
}

// OK is taken here so that the page's commit runs before ConfirmSubDlg closes the dialog.
const DlgCommandRow kCommands[] = {{IDOK, kAnyNotification, CommitAndConfirm}};

// Its commands go on also before WM_INITDIALOG and without the sheet's settings (the pages check).
const SubDlgClass kCopyProtectEdit = {
    .frame = {.templateId = IDD_COPY_PROTECT_EDIT,
              .comboTips = true,
              .onDestroy = DestroyDialog,
              .ownReadyState = true},
    .onInit = InitDialog,
    .helpContext = 4700,
    .commands = kCommands,
    .commandCount = std::size(kCommands),
    .onCommand = PassToPage,
    .onNotify = TabNotify,
    .commandsWithoutSettings = true,
    .onMessage = NoHelp,
};

// ---------------------------------------------------------------- the print items page

const DWORD kPrintItemHelp[] = {
    IDC_CPE_TYPE_LABEL,
    4720,
    IDC_CPE_STRING,
    4730,
    IDC_CPE_STRING_LIST,
    4730,
    IDC_CPE_DATETIME,
    4740,
    IDC_CPE_DT_FORMAT_LABEL,
    4750,
    IDC_CPE_DT_FORMAT,
    4750,
    IDC_CPE_DT_EDIT,
    4760,
    IDC_CPE_SERIAL,
    4770,
    IDC_CPE_DISTRIBUTION,
    4780,
    IDC_CPE_START_LABEL,
    4790,
    IDC_CPE_START,
    4790,
    IDC_CPE_START_EDIT,
    4800,
    IDC_CPE_JOB,
    4810,
    IDC_CPE_TEXT_GROUP,
    4820,
    IDC_CPE_SIZE_LABEL,
    4830,
    IDC_CPE_SIZE,
    4830,
    IDC_CPE_ANGLE_LABEL,
    4840,
    IDC_CPE_ANGLE,
    4840,
    IDC_CPE_DEFAULT,
    9510,
    0,
    0,
};

// The order is shared with kFields in ItemsCommand, which pairs box and field by index; change
// both together.
constexpr int kItemBoxes[] = {IDC_CPE_STRING, IDC_CPE_DATETIME, IDC_CPE_SERIAL, IDC_CPE_DISTRIBUTION, IDC_CPE_JOB};

bool Checked(HWND page, int id) { return IsDlgButtonChecked(page, id) == BST_CHECKED; }
// Any nonzero setting checks the box, not just 1.
void Check(HWND page, int id, BYTE on) { CheckDlgButton(page, id, on ? BST_CHECKED : BST_UNCHECKED); }

// Looks at the boxes and not at the settings, so it also sees a state that has not been stored
// yet.
bool AnyItemChecked(HWND page)
{
    for (int id : kItemBoxes) {
        if (Checked(page, id)) {
            return true;
        }
    }
    return false;
}

// Every item off: the warning, and the stamp item back on. True when the warning was shown.
bool WarnAllItemsOff(HWND page, OEMDEV* oem)
{
    // When the message box does not come up, nothing is changed and the caller goes on with every
    // item off.
    if (!MsgBoxFromMsgBlock(page, 7 * kMsgBoxTextChars, 260 * kMsgBoxTextChars, MB_ICONWARNING)) {
        return false;
    }
    SetFocusToDlgItem(page, IDC_CPE_STRING);
    // Only the on/off field is set; the kind and number of the stamp stay as they were. The
    // setting and its box are changed together, so a later commit reads the same state back.
    oem->bStamp = 1;
    Check(page, IDC_CPE_STRING, 1);
    return true;
}

// The all-off check reads the boxes, but the dependent controls follow the settings, so callers
// store a change before they call this.
void Enabling(HWND page, const UICONTEXT* ctx)
{
    OEMDEV* oem = GetSheetOEMDev(ctx);
    if (!AnyItemChecked(page)) {
        // Must precede the enabling below: when the user clears the last box, the warning sets
        // bStamp to 1 again and the stamp list then comes out enabled.
        WarnAllItemsOff(page, oem);
    }
    EnableDlgItemIfVisible(page, IDC_CPE_STRING_LIST, oem->bStamp);
    for (int id : {IDC_CPE_DT_FORMAT, IDC_CPE_DT_FORMAT_LABEL, IDC_CPE_DT_EDIT}) {
        EnableDlgItemIfVisible(page, id, oem->bTimeDate);
    }
    for (int id : {IDC_CPE_START, IDC_CPE_START_LABEL, IDC_CPE_START_EDIT}) {
        EnableDlgItemIfVisible(page, id, oem->bDistributionNumber);
    }
    // Runs last so that it overrides what was enabled above. The two Edit buttons, IDC_CPE_DT_EDIT
    // and IDC_CPE_START_EDIT, are not in this list and keep the state their item gave them.
    if (!IsDocChangeAllowed(ctx)) {
        for (int id : {IDC_CPE_TYPE_LABEL, IDC_CPE_STRING, IDC_CPE_STRING_LIST, IDC_CPE_DATETIME,
                       IDC_CPE_DT_FORMAT_LABEL, IDC_CPE_DT_FORMAT, IDC_CPE_SERIAL, IDC_CPE_DISTRIBUTION,
                       IDC_CPE_START_LABEL, IDC_CPE_START, IDC_CPE_JOB, IDC_CPE_TEXT_GROUP, IDC_CPE_SIZE_LABEL,
                       IDC_CPE_SIZE, IDC_CPE_ANGLE_LABEL, IDC_CPE_ANGLE, IDC_CPE_DEFAULT}) {
            EnableWindow(GetDlgItem(page, id), FALSE);
        }
    }
}

// Rows for which StampListText gives no text are left out, so a position in the list need not be
// the row's position in the table. Each entry therefore carries a pointer to its row as item data,
// which SelectStamp reads back.
void FillStampList(HWND page)
{
    SendDlgItemMessageW(page, IDC_CPE_STRING_LIST, CB_RESETCONTENT, 0, 0);
    OPTIONROW146* rows = GetOptionRows<OPTIONROW146>(OT_CPE_String);
    // The table ends at the row with an empty key.
    for (OPTIONROW146* row = rows; row && row->hd.szKey[0] != '\0'; ++row) {
        std::u16string text;
        if (!StampListText(*row, &text)) {
            continue;
        }
        const LRESULT at =
            SendDlgItemMessageW(page, IDC_CPE_STRING_LIST, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
        // CB_ADDSTRING answers with a negative value on failure; there is no entry to attach the
        // row to then.
        if (at >= 0) {
            SendDlgItemMessageW(page, IDC_CPE_STRING_LIST, CB_SETITEMDATA, static_cast<WPARAM>(at),
                                reinterpret_cast<LPARAM>(row));
        }
    }
}

const OPTIONROW146* SelectedStamp(HWND page)
{
    return reinterpret_cast<const OPTIONROW146*>(SelectedOptionRow(page, IDC_CPE_STRING_LIST));
}

// Fixed stamps and device slots are numbered separately, so a row must match in kind as well as in
// number: with nStampType 1 and nRecordStamp 3, a fixed stamp numbered 3 is passed over and only
// the slot with number 3 is selected.
void SelectStamp(HWND page, const OEMDEV& oem)
{
    const LRESULT count = SendDlgItemMessageW(page, IDC_CPE_STRING_LIST, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        const LRESULT data = SendDlgItemMessageW(page, IDC_CPE_STRING_LIST, CB_GETITEMDATA, static_cast<WPARAM>(i), 0);
        const auto* row = reinterpret_cast<const OPTIONROW146*>(data);
        if (data == CB_ERR || !row) {
            continue;
        }
        const bool slot = IsStampDeviceSlot(*row);
        if (oem.nStampType ? slot && row->hd.nId == oem.nRecordStamp : !slot && row->hd.nId == oem.nFixedStamp) {
            SendDlgItemMessageW(page, IDC_CPE_STRING_LIST, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
            return;
        }
    }
    // No row fits, for instance when the slot in the settings is not listed: the selection is
    // cleared and the settings stay untouched.
    SendDlgItemMessageW(page, IDC_CPE_STRING_LIST, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
}

// The stamp chosen in the list into the settings.
void StoreStamp(const OPTIONROW146& row, OEMDEV* oem)
{
    // Writes the number for the chosen kind only; the other kind's number keeps its last value.
    // nStampType tells which of the two counts.
    if (IsStampDeviceSlot(row)) {
        oem->nRecordStamp = static_cast<BYTE>(row.hd.nId);
        oem->nStampType = 1;
    } else {
        oem->nFixedStamp = static_cast<BYTE>(row.hd.nId);
        oem->nStampType = 0;
    }
}

void ShowDateTime(HWND page, const OEMDEV& oem)
{
    const OPTIONROW* date = FindDateFormatRow(oem.CP_DateTime.wDateFormat);
    const OPTIONROW* time = FindTimeFormatRow(oem.CP_DateTime.wTimeFormat);
    // If either format has no row, the control keeps the text it has.
    if (date && time) {
        SetDlgItemU16(page, IDC_CPE_DT_FORMAT, BuildDateTimeSample(date, time, oem.CP_DateTime.bTimeFormat != 0));
    }
}

void ShowStart(HWND page, const OEMDEV& oem)
{
    SetDlgItemU16(page, IDC_CPE_START, FormatStartNumber(oem.dwStartNumber, oem.bDigit != 0));
}

// Reads the settings and writes none. It runs no constraints and enables nothing, so that
// PutDefaults can put its constraint run between this and Enabling.
void ShowItems(HWND page, const UICONTEXT* ctx)
{
    const OEMDEV* oem = GetSheetOEMDev(ctx);
    // The lists are filled before the selections below, which look for the current setting among
    // the entries.
    FillStampList(page);
    FillOptionCombo(page, IDC_CPE_SIZE, OT_CPE_TextSize);
    FillOptionCombo(page, IDC_CPE_ANGLE, OT_CPE_TextAngle);
    Check(page, IDC_CPE_STRING, oem->bStamp);
    SelectStamp(page, *oem);
    Check(page, IDC_CPE_DATETIME, oem->bTimeDate);
    ShowDateTime(page, *oem);
    Check(page, IDC_CPE_SERIAL, oem->bSerialNo);
    Check(page, IDC_CPE_DISTRIBUTION, oem->bDistributionNumber);
    ShowStart(page, *oem);
    Check(page, IDC_CPE_JOB, oem->bJobNumber);
    SelectOptionCombo(page, IDC_CPE_SIZE, oem->nPatternSize);
    SelectOptionCombo(page, IDC_CPE_ANGLE, oem->nAngle);
}

void RefreshItems(HWND page, const UICONTEXT* ctx)
{
    // No tooltip window and no control id, as the user has changed nothing here. The run comes
    // first so that the controls show the settings as it leaves them.
    DoConstraints(0, page, nullptr, 0, -1);
    ShowItems(page, ctx);
    Enabling(page, ctx);
}

void InitItems(HWND page, const UICONTEXT* ctx)
{
    SetWindowLongPtrW(page, DWLP_USER, reinterpret_cast<LONG_PTR>(ctx));
    ReplaceCmnDispString(page, GetDispTable(DT_Property_0));
    ReplaceDlgDispString(page, GetDispTable(DT_Dlg_CopyProtectEdit));
    OEMDEV* oem = GetSheetOEMDev(ctx);
    // A stamp has to print something. With all five items off, fixed stamp 1 is turned on before
    // the boxes are first set; otherwise Enabling would find no box checked and greet the user
    // with the warning.
    if (!oem->bStamp && !oem->bTimeDate && !oem->bSerialNo && !oem->bDistributionNumber && !oem->bJobNumber) {
        oem->bStamp = 1;
        oem->nStampType = 0;
        oem->nFixedStamp = 1;
    }
    CreateStopIconTips(page);
    StoreStopIconRect(page, GetStopIconTbl());
    RefreshItems(page, ctx);
}

// Stores the page's boxes and lists. The result is 0 on both ways out, so this page does not hold
// back a tab change or OK.
LRESULT CommitItems(HWND page, const UICONTEXT* ctx)
{
    OEMDEV* oem = GetSheetOEMDev(ctx);
    if (!AnyItemChecked(page) && WarnAllItemsOff(page, oem)) {
        return 0;
    }
    oem->bStamp = Checked(page, IDC_CPE_STRING) ? 1 : 0;
    // With no stamp selected the stamp fields keep their values; the on/off field above is stored
    // either way.
    if (const OPTIONROW146* row = SelectedStamp(page)) {
        StoreStamp(*row, oem);
    }
    oem->bTimeDate = Checked(page, IDC_CPE_DATETIME) ? 1 : 0;
    oem->bSerialNo = Checked(page, IDC_CPE_SERIAL) ? 1 : 0;
    oem->bDistributionNumber = Checked(page, IDC_CPE_DISTRIBUTION) ? 1 : 0;
    oem->bJobNumber = Checked(page, IDC_CPE_JOB) ? 1 : 0;
    // Says whether the list has a selection. Without one the setting is kept and not overwritten
    // with a meaningless id; the same holds for the angle.
    BOOL has = 0;
    const LONG size = SelectedOptionId(page, IDC_CPE_SIZE, &has);
    if (has) {
        oem->nPatternSize = static_cast<BYTE>(size);
    }
    const LONG angle = SelectedOptionId(page, IDC_CPE_ANGLE, &has);
    if (has) {
        oem->nAngle = static_cast<SHORT>(angle);
    }
    return 0;
}

// The new state is written to the settings before the constraints run, because the run is given
// only the control's id, not the value. If it undoes the change, setting and box go back together:
// a box cleared from 1 to 0 with a result of 100 ends with the field at 1 and the box checked.
void ItemClicked(HWND page, const UICONTEXT* ctx, int id, BYTE OEMDEV::*field)
{
    OEMDEV* oem = GetSheetOEMDev(ctx);
    const BYTE old = oem->*field;
    oem->*field = Checked(page, id) ? 1 : 0;
    if (ConstraintUndoes(DoConstraints(0, page, CopyProtectToolWnd(), static_cast<UINT>(id), -1))) {
        oem->*field = old;
        Check(page, id, old);
    }
    // Needed after either outcome, as the click may have cleared the last item.
    Enabling(page, ctx);
}

void StampChosen(HWND page, const UICONTEXT* ctx)
{
    OEMDEV* oem = GetSheetOEMDev(ctx);
    const OPTIONROW146* row = SelectedStamp(page);
    if (row) {
        // All three are saved, since StoreStamp changes the kind and one of the two numbers, and
        // which one depends on the row.
        const BYTE fixed = oem->nFixedStamp, record = oem->nRecordStamp, type = oem->nStampType;
        StoreStamp(*row, oem);
        if (ConstraintUndoes(DoConstraints(0, page, CopyProtectToolWnd(), IDC_CPE_STRING_LIST, -1))) {
            oem->nFixedStamp = fixed;
            oem->nRecordStamp = record;
            oem->nStampType = type;
            SelectStamp(page, *oem);
        }
    }
    Enabling(page, ctx);
}

// One function for both lists although their fields differ in width: T comes from the field, and
// the id is narrowed to it. Without a selection only the enabling is done.
template <class T>
void ListChosen(HWND page, const UICONTEXT* ctx, int id, PackedField<T> field)
{
    BOOL has = 0;
    const LONG v = SelectedOptionId(page, id, &has);
    if (has) {
        // Taken before the field is set, for the undo below, which also puts the list's selection
        // back.
        const T old = field.Get();
        field.Set(static_cast<T>(v));
        if (ConstraintUndoes(DoConstraints(0, page, CopyProtectToolWnd(), static_cast<UINT>(id), -1))) {
            field.Set(old);
            SelectOptionCombo(page, id, old);
        }
    }
    Enabling(page, ctx);
}

void DrawItems(HWND page, const DRAWITEMSTRUCT* item)
{
    // The stop icon is not a list entry, so it is drawn and left before any list drawing.
    if (item->CtlID == IDC_CPE_STOP_DISTRIBUTION) {
        ReqDrawStopInfoIcon(page, IDC_CPE_STOP_DISTRIBUTION, item, GetStopIconTbl());
        return;
    }
    if (item->CtlID != IDC_CPE_ANGLE) {
        return;
    }
    FillItemBackground(item, 0);
    WCHAR text[48] = {};
    LONG id = 0;
    if (GetDrawnOptionRow(item, text, &id)) {
        // Option ids and picture cells run in opposite directions: id 0 takes cell 2 (plus 45
        // degrees), id 1 the horizontal cell 1, and other ids cell 0 (minus 45 degrees).
        DrawItemBitmap32Text(item, IDB_CPE_ANGLES, IDB_CPE_ANGLES_MASK, id == 0 ? 2 : id == 1 ? 1 : 0, text);
    }
    if (item->itemState & ODS_FOCUS) {
        DrawItemFocusRect(item, 0);
    }
}

}  // namespace

HWND CopyProtectToolWnd() { return g_toolWnd; }

namespace {

// The Default button: the fields put back and shown again; nothing when the sheet has no defaults.
// The button takes the focus when the page had it.
void PutDefaults(HWND page, const UICONTEXT* ctx, const CpeDefaults& d)
{
    OEMDEV defaults;
    if (!GetSheetDefaultOEMDev(ctx, &defaults)) {
        return;
    }
    // The enabling at the end may disable the control that has the focus, and a disabled control
    // would leave the keyboard without a target.
    if (GetFocus() && IsChild(page, GetFocus())) {
        SetFocusToDlgItem(page, IDC_CPE_DEFAULT);
    }
    // Copies by byte offset, so one loop handles fields of any type, CP_DateTime as a whole
    // included. Settings that the page does not list are not touched.
    auto* to = reinterpret_cast<BYTE*>(GetSheetOEMDev(ctx));
    const auto* from = reinterpret_cast<const BYTE*>(&defaults);
    for (size_t i = 0; i < d.count; ++i) {
        std::memcpy(to + d.fields[i].offset, from + d.fields[i].offset, d.fields[i].size);
    }
    d.show(page, ctx);
    DoConstraints(0, page, nullptr, 0, -1);
    d.enable(page, ctx);
}

}  // namespace

// Stands between the kit and both pages' handlers. Its null check is the one they rely on: the
// commit, refresh and command functions use the settings without testing them again.
INT_PTR AnswerCpePageSettings(const CpePageClass& cls, HWND page, UINT message, WPARAM wParam)
{
    const UICONTEXT* ctx = GetDlgUIContext(page);
    OEMDEV* oem = GetSheetOEMDev(ctx);
    if (!oem) {
        return FALSE;
    }
    // Taken before the page's onCommand, whatever the notification code, so a page needs no case
    // for this button.
    if (message == WM_COMMAND && LOWORD(wParam) == IDC_CPE_DEFAULT) {
        PutDefaults(page, ctx, *cls.defaults);
        return TRUE;
    }
    switch (message) {
    case kCpePageCommit:
        // The commit's result travels in DWLP_MSGRESULT, which is what SendMessageW returns to
        // TabNotify and CommitAndConfirm; the TRUE only marks the message as handled.
        SetWindowLongPtrW(page, DWLP_MSGRESULT, cls.commit(page, ctx, oem));
        return TRUE;
    case kCpePageRefresh:
        cls.refresh(page, ctx);
        return TRUE;
    default:
        return cls.onCommand(page, ctx, oem, LOWORD(wParam), HIWORD(wParam));
    }
}

INT_PTR CALLBACK Prc_DlgCopyProtectEditProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return RunSubDlgProc(kCopyProtectEdit, dialog, message, wParam, lParam);
}

namespace {

void MeasureItems(MEASUREITEMSTRUCT* m)
{
    if (m->CtlID == IDC_CPE_ANGLE) {
        // The height of one cell in the angle picture strip.
        m->itemHeight = 32;
    }
}

// Answers TRUE for the page's controls even when the notification code needs no action, and FALSE
// for ids it does not know.
BOOL ItemsCommand(HWND page, const UICONTEXT* ctx, OEMDEV* oem, int id, UINT code)
{
    switch (id) {
    case IDC_CPE_STRING:
    case IDC_CPE_DATETIME:
    case IDC_CPE_SERIAL:
    case IDC_CPE_DISTRIBUTION:
    case IDC_CPE_JOB:
        if (code == BN_CLICKED) {
            // Same order as kItemBoxes: the index of the clicked box picks its field.
            static constexpr BYTE OEMDEV::*kFields[] = {&OEMDEV::bStamp, &OEMDEV::bTimeDate, &OEMDEV::bSerialNo,
                                                        &OEMDEV::bDistributionNumber, &OEMDEV::bJobNumber};
            for (size_t i = 0; i < std::size(kItemBoxes); ++i) {
                if (kItemBoxes[i] == id) {
                    ItemClicked(page, ctx, id, kFields[i]);
                }
            }
        }
        return TRUE;
    case IDC_CPE_STRING_LIST:
        // CBN_SELENDOK comes when the user settles on an entry, so walking through the open list
        // does not start constraint runs.
        if (code == CBN_SELENDOK) {
            StampChosen(page, ctx);
        }
        return TRUE;
    case IDC_CPE_SIZE:
        if (code == CBN_SELENDOK) {
            ListChosen(page, ctx, id, ZUNTAR_PACKED_FIELD(*oem, OEMDEV, nPatternSize));
        }
        return TRUE;
    case IDC_CPE_ANGLE:
        if (code == CBN_SELENDOK) {
            ListChosen(page, ctx, id, ZUNTAR_PACKED_FIELD(*oem, OEMDEV, nAngle));
        }
        return TRUE;
    case IDC_CPE_DT_EDIT:
        // Set before the popup opens, which is itself given only the context and no target. The
        // start number below works the same way.
        if (SHEETWORK* work = GetSheetWork(ctx)) {
            work->nDateTimeFormatTarget = kTargetCopyProtect;
        }
        // The popup edits the settings; the page only shows the result again, and only after OK.
        if (PopupDateTimeFormatDlg(page, reinterpret_cast<LPARAM>(ctx)) == IDOK) {
            ShowDateTime(page, *oem);
        }
        return TRUE;
    case IDC_CPE_START_EDIT:
        if (SHEETWORK* work = GetSheetWork(ctx)) {
            work->nStartNumberTarget = kTargetCopyProtect;
        }
        if (PopupDistributionNumEditDlg(page, reinterpret_cast<LPARAM>(ctx)) == IDOK) {
            ShowStart(page, *oem);
        }
        return TRUE;
    default:
        return FALSE;
    }
}

// Has to name every setting the page is responsible for, also those edited only in the popups
// (CP_DateTime, dwStartNumber, bDigit). A field missing here would survive the Default button.
constexpr CpeDefaultField kItemDefaults[] = {
    CPE_DEFAULT_FIELD(bStamp),       CPE_DEFAULT_FIELD(nStampType),          CPE_DEFAULT_FIELD(nFixedStamp),
    CPE_DEFAULT_FIELD(nRecordStamp), CPE_DEFAULT_FIELD(bTimeDate),           CPE_DEFAULT_FIELD(CP_DateTime),
    CPE_DEFAULT_FIELD(bSerialNo),    CPE_DEFAULT_FIELD(bDistributionNumber), CPE_DEFAULT_FIELD(dwStartNumber),
    CPE_DEFAULT_FIELD(bDigit),       CPE_DEFAULT_FIELD(bJobNumber),          CPE_DEFAULT_FIELD(nPatternSize),
    CPE_DEFAULT_FIELD(nAngle),
};
const CpeDefaults kItemDefaultSet{kItemDefaults, std::size(kItemDefaults), ShowItems, Enabling};

// clang-format off
constexpr CpePageClass kPrintItemPage{.templateId = IDD_CPE_PRINT_ITEM, .helpMap = kPrintItemHelp, .onInit = InitItems,
    .onMeasure = MeasureItems, .onDraw = DrawItems,
    .commit = [](HWND page, const UICONTEXT* ctx, OEMDEV*) { return CommitItems(page, ctx); },
    .refresh = RefreshItems, .onCommand = ItemsCommand, .defaults = &kItemDefaultSet};
// clang-format on

}  // namespace

INT_PTR CALLBACK Prc_DlgCPE_PrintItemProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    return RunSubDlgProc(CpePage<kPrintItemPage>::kClass, page, message, wParam, lParam);
}
