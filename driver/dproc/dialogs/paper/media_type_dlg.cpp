/*
 * Runs two modal dialogs that choose paper type, weight, colour and punching: one edits the media
 * of each input tray, the other the media used for automatic tray selection. Model lists fill the
 * combos, a combo's choice goes into the tray's or the automatic PTINFO, and DoConstraints then
 * accepts it or has it put back. The tray dialog points the document's paper source at the edited
 * tray while it is open and restores it on closing. Both share g_state, which each init routine
 * resets before subclassing its lists. Media reported by the device can also be copied into the
 * document.
 */
#include "dproc/dialogs/paper/media_type_dlg.h"

#include <cstring>
#include <iterator>

#include "common/draw/report_columns.h"
#include "common/model/option_lists.h"
#include "common/paper/paper_geometry.h"
#include "common/system/field_text.h"
#include "common/system/key_compare.h"
#include "dproc/constraints/do_constraints.h"
#include "dproc/constraints/feature_table.h"
#include "dproc/dialogs/kit/dlg_values.h"
#include "dproc/dialogs/kit/sub_dlg_frame.h"
#include "dproc/dialogs/paper/media_type_ids.h"
#include "dproc/dialogs/paper/tray_media_list.h"
#include "dproc/dialogs/sub_dialogs.h"
#include "dproc/exports.h"
#include "dproc/sheet/combo_tips.h"
#include "dproc/sheet/dlg_controls.h"
#include "dproc/sheet/msg_box.h"
#include "dproc/sheet/owner_draw.h"
#include "dproc/sheet/sheet_context.h"
#include "dproc/startup/model_loader.h"
#include "dproc/texts/disp_tables.h"
#include "winplat/commctrl.h"

namespace {

// ---------------------------------------------------------------- the four media attributes

enum MediaAttr : int { MA_Type, MA_Weight, MA_Color, MA_Hole, MA_Count };

// Ties one attribute to its two controls and to the key that IsMediaKeySelectable is asked about.
struct AttrDef {
    int label;
    int combo;
    int column;  // the tray media list's attribute (its column key)
};
// Indexed by MediaAttr, so the rows must keep the order of that enum. AttrOfCombo goes the other
// way: IDC_MT_COLOR is found at index 2, which is MA_Color.
constexpr AttrDef kAttrs[MA_Count] = {
    {IDC_MT_TYPE_LABEL, IDC_MT_TYPE, TMA_Type},
    {IDC_MT_WEIGHT_LABEL, IDC_MT_WEIGHT, TMA_Weight},
    {IDC_MT_COLOR_LABEL, IDC_MT_COLOR, TMA_Color},
    {IDC_MT_HOLE_LABEL, IDC_MT_HOLE, TMA_Hole},
};
// Keys of the column headings, in MediaAttr order like kAttrs. BuildDocumentList looks them up in
// the paper source table and uses an empty heading when a key has no text.
constexpr const char* kColumnKeys[MA_Count] = {"MediaTypeList_Type", "MediaTypeList_Weight", "MediaTypeList_Color",
                                               "MediaTypeList_Hole"};
// The document list's widths in percent of the list's width (the tray's column also gets 20 pixels).
constexpr int kTrayWidthPercent = 20;
constexpr int kTrayWidthExtra = 20;
// With all four columns shown in a list 400 pixels wide, the tray gets 400 * 20 / 100 + 20 = 100
// and the attributes 100, 80, 60 and 40. That makes 380 in total, so 20 pixels stay free before
// any column is widened.
constexpr int kAttrWidthPercent[MA_Count] = {25, 20, 15, 10};

// Bounds the row arrays filled by ModelTrays and the row numbers taken from the list control.
constexpr int kMaxTrays = kSourceTrayRows;
// Field lengths count characters, not bytes. The buffers built from them add one element, so a
// text that fills its whole field still gets a terminator.
constexpr size_t kMediaTextChars = sizeof MEDIAROW::szText / sizeof(WCHAR);
constexpr size_t kTrayTextChars =
    sizeof INTRAYROW::szText / sizeof(WCHAR);  // the rows of PTInfoEach and of the device option block
constexpr int kItemHeight = 16;
constexpr int kMsgCaption = 0;
constexpr int kMsgSelectOneTray = 162;

// Yields 0 when no model is loaded. Since 0 lies outside 1 to 3, Selectable then turns down each
// attribute and BuildDocumentList inserts no columns.
LONG MediaDlgType()
{
    const MODELINFO* mi = GetModelInfo();
    return mi ? mi->aFeature[MF_Dlg_MediaType] : 0;
}

// Whether the user may choose attribute `a`: the model's media dialog type (1 to 3) offers it and,
// for weight, colour and pre-punched paper, the model supports it.
bool Selectable(int a)
{
    const MODELINFO* mi = GetModelInfo();
    const LONG type = MediaDlgType();
    // The range is tested before the key, so IsMediaKeySelectable sees only types 1 to 3. Without
    // a model nothing is selectable.
    if (!mi || type < 1 || type > 3 || !IsMediaKeySelectable(kAttrs[a].column, type)) {
        return false;
    }
    switch (a) {
    case MA_Weight:
        return IsMediaWeightEnabled(mi) != FALSE;
    case MA_Color:
        return IsMediaColorEnabled(mi) != FALSE;
    case MA_Hole:
        return IsMediaPrePunchedEnabled(mi) != FALSE;
    // Paper type has no model switch of its own: the dialog type alone decides.
    default:
        return true;
    }
}

// Gives the first row of the model's list for `a`, or null without a model. The array follows
// MediaAttr order. Callers walk the rows until one has an empty key, and must test for null first.
const MEDIAROW* AttrList(int a)
{
    const MODELINFO* mi = GetModelInfo();
    if (!mi) {
        return nullptr;
    }
    const MEDIAROW* const lists[MA_Count] = {mi->pMediaType, mi->pMediaWeight, mi->pMediaColor, mi->pMediaPrePunched};
    return lists[a];
}

// The row of list `a` whose option id is `value`; null when the list has none.
const MEDIAROW* FindAttrRow(int a, LONG value)
{
    // A null list and an empty list both skip the loop. If two rows share an id, the first one
    // wins.
    for (const MEDIAROW* row = AttrList(a); row && row->hd.szKey[0]; ++row) {
        if (row->hd.nId == value) {
            return row;
        }
    }
    return nullptr;
}

// Reads the field that SetAttrValue writes for the same attribute. The two switches must agree,
// because a declined choice is undone by writing back the value read here.
LONG AttrValue(const PTINFO& info, int a)
{
    switch (a) {
    case MA_Type:
        return info.nPaperType2;
    case MA_Weight:
        return info.nPaperWeight;
    case MA_Color:
        return info.nPaperColor;
    default:
        return info.nPaperPrePunched;
    }
}

// Narrows the option id to the width of its field. Three of the fields take a SHORT.
void SetAttrValue(PTINFO& info, int a, LONG value)
{
    switch (a) {
    case MA_Type:
        info.nPaperType2 = static_cast<SHORT>(value);
        break;
    case MA_Weight:
        info.nPaperWeight = static_cast<SHORT>(value);
        break;
    case MA_Color:
        info.nPaperColor = static_cast<SHORT>(value);
        break;
    default:
        // Only the low byte is kept: 258 would be stored as 2, and -1 as 255.
        info.nPaperPrePunched = static_cast<BYTE>(value & 0xFF);
        break;
    }
}

// The model's input trays but the automatic one, in model order, at most kMaxTrays: the PTInfoEach
// rows and the rows of the device option block have no room for more.
int ModelTrays(const INTRAYROW* out[kMaxTrays])
{
    const MODELINFO* mi = GetModelInfo();
    const LONG autoId = GetAutoTrayId();
    int n = 0;
    for (const INTRAYROW* row = mi ? mi->pInTray : nullptr; row && row->hd.szKey[0] && n < kMaxTrays; ++row) {
        if (row->hd.nId != autoId) {
            out[n++] = row;
        }
    }
    return n;
}

// ---------------------------------------------------------------- the state of the open dialog

// One media dialog is open at a time (both are modal on the sheet's thread).
struct MediaDlgState {
    int row = -1;  // the selected tray row of the document list (130)
    SHORT savedSource = 0;
    SHORT savedMediaType = 0;
    bool refused = false;  // the rules refused the selected tray: its media cannot be chosen
    // Selection changes of the document list that the dialog makes itself (putting back a declined
    // tray): their notifications are not the user's choice.
    int selfChanges = 0;
    WNDPROC docProc = nullptr;
    WNDPROC devProc = nullptr;
    int devColumns = 0;
    // Set once savedSource and savedMediaType hold the document's values, so EndByTray never
    // writes back fields that were not filled.
    bool restoreSource = false;
};
MediaDlgState g_state;

const UICONTEXT* Ctx(HWND dialog) { return GetDlgUIContext(dialog); }
// Null until the dialog's user data is set. Handlers that test the result thus ignore messages
// arriving before that.
OEMDEV* Oem(HWND dialog) { return GetWindowLongPtrW(dialog, DWLP_USER) ? GetSheetOEMDev(Ctx(dialog)) : nullptr; }

// The lists repaint whole rows: a partial repaint would leave cells drawn from another state.
LRESULT CALLBACK WholeRowRepaintProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam)
{
    // One procedure serves both lists, so the control id decides which saved procedure the message
    // goes on to.
    const WNDPROC old = GetDlgCtrlID(list) == IDC_MT_DOC_LIST ? g_state.docProc : g_state.devProc;
    if (message == WM_PAINT) {
        RECT box{};
        RECT client{};
        if (GetUpdateRect(list, &box, FALSE) && GetClientRect(list, &client)) {
            box.left = client.left;
            box.right = client.right;
            InvalidateRect(list, &box, FALSE);
        }
    }
    return old ? CallWindowProcW(old, list, message, wParam, lParam) : DefWindowProcW(list, message, wParam, lParam);
}

// Returns the procedure that was replaced, which the caller must keep for Unsubclass. Null means
// that the control does not exist or that the exchange failed.
WNDPROC Subclass(HWND dialog, int id)
{
    HWND list = GetDlgItem(dialog, id);
    return list ? reinterpret_cast<WNDPROC>(
                      SetWindowLongPtrW(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WholeRowRepaintProc)))
                : nullptr;
}

// Clears the saved pointer after putting it back, so a second call leaves the control alone.
void Unsubclass(HWND dialog, int id, WNDPROC& old)
{
    if (HWND list = GetDlgItem(dialog, id); list && old) {
        SetWindowLongPtrW(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(old));
    }
    old = nullptr;
}

// ---------------------------------------------------------------- combos

void FillAttrCombos(HWND dialog)
{
    for (int a = 0; a < MA_Count; ++a) {
        HWND combo = GetDlgItem(dialog, kAttrs[a].combo);
        if (!combo) {
            continue;
        }
        // Emptying first lets the combos be filled again without doubling their items.
        SendMessageW(combo, CB_RESETCONTENT, 0, 0);
        for (const MEDIAROW* row = AttrList(a); row && row->hd.szKey[0]; ++row) {
            WCHAR text[kMediaTextChars + 1] = {};
            CopyWideCut(text, static_cast<DWORD>(std::size(text)), row->szText);
            const LRESULT i = SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
            if (i >= 0) {
                // The item data is a pointer into the model's own list, not a copy, so it holds
                // only as long as those lists stay loaded. It is attached at the index
                // CB_ADDSTRING returned, because a sorting combo may insert the text elsewhere
                // than at the end; negative results are errors.
                SendMessageW(combo, CB_SETITEMDATA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(row));
            }
        }
    }
}

// Turns a combo index back into the model row attached by FillAttrCombos. A negative index, as
// CB_GETCURSEL returns without a selection, gives null, and so does CB_ERR from the item data
// query.
const MEDIAROW* ComboRow(HWND dialog, int id, LRESULT index)
{
    if (index < 0) {
        return nullptr;
    }
    const LRESULT data = SendDlgItemMessageW(dialog, id, CB_GETITEMDATA, static_cast<WPARAM>(index), 0);
    return data == CB_ERR ? nullptr : reinterpret_cast<const MEDIAROW*>(data);
}

// Each combo shows the item of `info`'s value, or no selection when none has it.
void SelectAttrCombos(HWND dialog, const PTINFO* info)
{
    for (int a = 0; a < MA_Count; ++a) {
        HWND combo = GetDlgItem(dialog, kAttrs[a].combo);
        const LRESULT count = combo ? SendMessageW(combo, CB_GETCOUNT, 0, 0) : 0;
        LRESULT pick = -1;
        // Stops at the first match. With a null `info` the loop does not run, pick stays -1, and
        // CB_SETCURSEL with -1 clears the selection.
        for (LRESULT i = 0; info && i < count && pick < 0; ++i) {
            const MEDIAROW* row = ComboRow(dialog, kAttrs[a].combo, i);
            if (row && row->hd.nId == AttrValue(*info, a)) {
                pick = i;
            }
        }
        if (combo) {
            SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(pick), 0);
        }
    }
}

void DrawAttrComboItem(HWND dialog, const DRAWITEMSTRUCT* item)
{
    // An empty combo asks for drawing with item id -1, for which there is no row to look up. Only
    // the focus part below can then apply.
    if (static_cast<int>(item->itemID) >= 0) {
        FillItemBackground(item, 0);
        const MEDIAROW* row = ComboRow(dialog, static_cast<int>(item->CtlID), static_cast<LRESULT>(item->itemID));
        if (row) {
            WCHAR text[kMediaTextChars + 1] = {};
            CopyWideCut(text, static_cast<DWORD>(std::size(text)), row->szText);
            // The row's icon is drawn only when its nFlag is set; otherwise 0 is passed as the
            // icon id.
            DrawItemIconText(item, row->hd.nFlag ? row->hd.dwIconId : 0, text);
        }
    }
    if ((item->itemAction & ODA_FOCUS) ||
        ((item->itemState & ODS_FOCUS) && GetFocus() == item->hwndItem && static_cast<int>(item->itemID) >= 0)) {
        DrawItemFocusRect(item, 0);
    }
}

// Also serves as the test for the four combos: -1 tells the command and draw handlers that the id
// belongs to another control.
int AttrOfCombo(int id)
{
    for (int a = 0; a < MA_Count; ++a) {
        if (kAttrs[a].combo == id) {
            return a;
        }
    }
    return -1;
}

// Shows the choices the model offers; while the selected tray is refused its choices are disabled;
// without the right to change the document's settings the dialog's lock list is disabled.
void UpdateAttrControls(HWND dialog, const LONG* lockList)
{
    for (int a = 0; a < MA_Count; ++a) {
        const bool shown = Selectable(a);
        // This call enables as well as shows, so the order matters: the refusal is applied after
        // it, and LockSubDlg comes last so that nothing here enables a locked control again.
        ShowAndEnableDlgItem(dialog, kAttrs[a].label, shown);
        ShowAndEnableDlgItem(dialog, kAttrs[a].combo, shown);
        if (shown && g_state.refused) {
            EnableWindow(GetDlgItem(dialog, kAttrs[a].label), FALSE);
            EnableWindow(GetDlgItem(dialog, kAttrs[a].combo), FALSE);
        }
    }
    LockSubDlg(dialog, Ctx(dialog), lockList);
}

// The device list: the block's tray rows, first taken over from the device information the sheet
// acquired when that is valid.
void FillDeviceList(HWND dialog)
{
    const UICONTEXT* ctx = Ctx(dialog);
    DEVOPTION* dev = GetSheetDevOption(ctx);
    const ACQDEVINFO* acquired = GetSheetAcquiredDevInfo(ctx);
    if (dev && acquired && acquired->bValid) {
        // Copies the array as raw bytes, so both SourceTray arrays must keep the same row layout
        // and size.
        std::memcpy(dev->SourceTray, acquired->SourceTray, sizeof dev->SourceTray);
    }
    const LONG type = MediaDlgType();
    InitTrayMediaListCols(dialog, IDC_MT_DEV_LIST, type);
    g_state.devColumns = FillTrayMediaList(dialog, ctx, IDC_MT_DEV_LIST, type);
}

// ---------------------------------------------------------------- the document's tray list (130)

PTINFO* TrayInfo(OEMDEV* oem, int row)
{
    return oem && row >= 0 && row < static_cast<int>(std::size(oem->PTInfoEach)) ? &oem->PTInfoEach[row] : nullptr;
}

// Asks the control itself, so the answer can differ from g_state.row, for instance when nothing is
// selected. Searching from -1 starts at the first item.
int SelectedRow(HWND dialog)
{
    const LRESULT i =
        SendDlgItemMessageW(dialog, IDC_MT_DOC_LIST, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED);
    return i >= 0 && i < kMaxTrays ? static_cast<int>(i) : -1;
}

// The cells of tray row `row` after its tray: the text of each selectable attribute's value.
void RefreshTrayCells(HWND dialog, int row)
{
    const PTINFO* info = TrayInfo(Oem(dialog), row);
    HWND list = GetDlgItem(dialog, IDC_MT_DOC_LIST);
    if (!info || !list) {
        return;
    }
    int sub = 1;
    for (int a = 0; a < MA_Count; ++a) {
        if (!Selectable(a)) {
            continue;
        }
        const MEDIAROW* found = FindAttrRow(a, AttrValue(*info, a));
        // The cell number advances for each selectable attribute even if its value has no text,
        // which keeps cells level with the columns of BuildDocumentList. If weight is not
        // selectable, type is cell 1, colour 2 and punching 3.
        const int cell = sub++;
        if (!found) {
            continue;  // the cell keeps what it showed
        }
        WCHAR text[kMediaTextChars + 1] = {};
        CopyWideCut(text, static_cast<DWORD>(std::size(text)), found->szText);
        LVITEMW item{};
        item.iSubItem = cell;
        item.pszText = text;
        SendMessageW(list, LVM_SETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    }
    // A column too narrow for a text it now holds (or for its caption) is widened: the tray's
    // column keeps room for the warning.
    FitReportColumns(list, kItemIconTextIndent + 4, 8);
}

// Creates columns, images and rows in that order: RefreshTrayCells needs the columns to exist, and
// it numbers cells by the same Selectable tests used here for the headings.
void BuildDocumentList(HWND dialog)
{
    HWND list = BeginReportListBuild(dialog, IDC_MT_DOC_LIST);
    if (!list) {
        return;
    }
    RECT client{};
    GetClientRect(list, &client);
    const int width = client.right - client.left;
    const DISPSTRING* table = GetDispTable(DT_Dlg_PaperSourceTraySetting);
    int column = 0;
    // Each call appends one column, with the heading cut to the 48-character buffer including its
    // terminator.
    auto insert = [&](LPCSTR key, int cx) {
        WCHAR text[48] = {};
        LPCWSTR heading = FindDispText(table, key);
        CopyWideCut(text, 48, heading ? heading : u"");
        InsertReportColumn(list, column, text, cx);
        ++column;
    };
    const LONG type = MediaDlgType();
    if (type >= 1 && type <= 3) {
        insert("MediaTypeList_Tray", width * kTrayWidthPercent / 100 + kTrayWidthExtra);
        for (int a = 0; a < MA_Count; ++a) {
            if (Selectable(a)) {
                insert(kColumnKeys[a], width * kAttrWidthPercent[a] / 100);
            }
        }
    }
    // The image list holds a single picture, the system warning icon at index 0, which
    // DrawDocumentRow draws for marked trays. Setting it returns the previous list, which is
    // destroyed here because the control no longer uses it.
    if (HIMAGELIST images = ImageList_Create(kItemHeight, kItemHeight, ILC_COLORDDB | ILC_MASK, 1, 0)) {
        ImageList_AddIcon(images, LoadIconW(nullptr, IDI_WARNING));
        HIMAGELIST old = reinterpret_cast<HIMAGELIST>(
            SendMessageW(list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(images)));
        if (old && old != images) {
            ImageList_Destroy(old);
        }
    }
    SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
    const INTRAYROW* trays[kMaxTrays] = {};
    const int count = ModelTrays(trays);
    for (int n = 0; n < count; ++n) {
        WCHAR text[kTrayTextChars + 1] = {};
        CopyWideCut(text, static_cast<DWORD>(std::size(text)), trays[n]->szText);
        LVITEMW item{};
        item.mask = LVIF_TEXT | LVIF_PARAM;
        item.iItem = n;
        item.pszText = text;
        item.lParam = n;
        SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
        // The item must be inserted first, since cell texts can only be set on an existing row.
        RefreshTrayCells(dialog, n);
    }
    // Drawing is switched on only after the last row, so the list does not repaint for each
    // insertion.
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
}

// Selects row `row` of the document list (focus and scrolled into view) as the dialog itself: the
// notifications it causes are not the user's choice.
void SelectRowQuietly(HWND dialog, int row)
{
    HWND list = GetDlgItem(dialog, IDC_MT_DOC_LIST);
    if (!list || row < 0) {
        return;
    }
    LVITEMW state{};
    state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    state.state = LVIS_SELECTED | LVIS_FOCUSED;
    // The control sends its change notifications during the SendMessageW call, so OnTrayChosen
    // sees a count above 0 exactly while the state is being set. Moving the decrement before the
    // call would make the change look like the user's.
    ++g_state.selfChanges;
    SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&state));
    --g_state.selfChanges;
    SendMessageW(list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE);
}

// The starting tray: the current source when its row is not marked; otherwise (the automatic tray
// or a marked tray) the first unmarked tray after it. -1 when there is none.
int StartingRow(LONG source)
{
    const MODELINFO* mi = GetModelInfo();
    const LONG autoId = GetAutoTrayId();
    bool lookingOn = false;
    int n = 0;
    for (const INTRAYROW* row = mi ? mi->pInTray : nullptr; row && row->hd.szKey[0] && n < kMaxTrays; ++row) {
        if (row->hd.nId == autoId) {
            // The automatic entry takes no row number, hence the continue before n is raised.
            lookingOn = lookingOn || source == autoId;
            continue;
        }
        const bool marked = row->hd.nFlag != 0;
        if ((row->hd.nId == source || lookingOn) && !marked) {
            return n;
        }
        lookingOn = lookingOn || row->hd.nId == source;
        ++n;
    }
    return -1;
}

// The reverse of the row numbering, giving the model's id of the tray. Row -1 or a row past the
// last tray gives 0.
LONG TrayIdOfRow(int row)
{
    const INTRAYROW* trays[kMaxTrays] = {};
    const int count = ModelTrays(trays);
    return row >= 0 && row < count ? trays[row]->hd.nId : 0;
}

// Controls that LockSubDlg is given for the tray dialog, ended by 0. The two list controls are not
// among them.
const LONG kLockList130[] = {IDC_MT_DOC_GROUP, IDC_MT_TYPE_LABEL,  IDC_MT_TYPE,      IDC_MT_WEIGHT_LABEL,
                             IDC_MT_WEIGHT,    IDC_MT_COLOR_LABEL, IDC_MT_COLOR,     IDC_MT_HOLE_LABEL,
                             IDC_MT_HOLE,      IDC_MT_COPY,        IDC_MT_DEV_GROUP, 0};
// The automatic dialog's counterpart, also ended by 0. It has neither the document group nor the
// copy button.
const LONG kLockList164[] = {IDC_MT_DEV_GROUP,
                             IDC_MT_TYPE_LABEL,
                             IDC_MT_TYPE,
                             IDC_MT_WEIGHT_LABEL,
                             IDC_MT_WEIGHT,
                             IDC_MT_COLOR_LABEL,
                             IDC_MT_COLOR,
                             IDC_MT_HOLE_LABEL,
                             IDC_MT_HOLE,
                             IDC_MT_DEFAULT,
                             0};
// Pairs of control id and help topic id, closed by a pair of zeros. A label shares the topic of
// its combo.
const DWORD kHelpMap130[] = {IDC_MT_DEV_GROUP,
                             1510,
                             IDC_MT_DEV_LIST,
                             1510,
                             IDC_MT_DOC_GROUP,
                             1520,
                             IDC_MT_DOC_LIST,
                             1520,
                             IDC_MT_TYPE_LABEL,
                             1530,
                             IDC_MT_TYPE,
                             1530,
                             IDC_MT_WEIGHT_LABEL,
                             1570,
                             IDC_MT_WEIGHT,
                             1570,
                             IDC_MT_COLOR_LABEL,
                             1535,
                             IDC_MT_COLOR,
                             1535,
                             IDC_MT_HOLE_LABEL,
                             1540,
                             IDC_MT_HOLE,
                             1540,
                             IDC_MT_COPY,
                             1550,
                             IDC_MT_DEFAULT,
                             9510,
                             1069,
                             0xFFFFFFFF,
                             0,
                             0};
// The automatic dialog needs its own pairs because the same control ids lead to other topics here.
const DWORD kHelpMap164[] = {IDC_MT_DEV_GROUP,
                             1600,
                             IDC_MT_DEV_LIST,
                             1600,
                             IDC_MT_TYPE_LABEL,
                             1610,
                             IDC_MT_TYPE,
                             1610,
                             IDC_MT_WEIGHT_LABEL,
                             1620,
                             IDC_MT_WEIGHT,
                             1620,
                             IDC_MT_COLOR_LABEL,
                             1630,
                             IDC_MT_COLOR,
                             1630,
                             IDC_MT_HOLE_LABEL,
                             1640,
                             IDC_MT_HOLE,
                             1640,
                             IDC_MT_DEFAULT,
                             9510,
                             1069,
                             0xFFFFFFFF,
                             0,
                             0};

// The document list's row: background and text by state, the warning icon of a marked tray, the
// tray's text behind the icon's room and each cell's text 3 pixels inside its column.
void DrawDocumentRow(const DRAWITEMSTRUCT* item)
{
    // Item id -1 means there is no item to draw, so only the focus rectangle is handled.
    if (static_cast<int>(item->itemID) < 0) {
        DrawItemFocusRect(item, 0);
        return;
    }
    HWND list = item->hwndItem;
    HDC dc = item->hDC;
    const bool disabled = (item->itemState & ODS_DISABLED) != 0 || !IsWindowEnabled(list);
    const bool selected = (item->itemState & ODS_SELECTED) != 0;
    COLORREF back = GetSysColor(COLOR_WINDOW);
    COLORREF fore = GetSysColor(COLOR_WINDOWTEXT);
    if (disabled) {
        back = GetSysColor(COLOR_BTNFACE);
        fore = GetSysColor(COLOR_GRAYTEXT);
    } else if (selected) {
        back = GetSysColor(COLOR_HIGHLIGHT);
        fore = GetSysColor(COLOR_HIGHLIGHTTEXT);
    } else {
        const auto bk = static_cast<COLORREF>(SendMessageW(list, LVM_GETTEXTBKCOLOR, 0, 0));
        // The special values CLR_NONE and CLR_DEFAULT have a nonzero top byte and are no real
        // colours; the window colour then stays in use.
        if ((bk & 0xFF000000u) == 0) {
            back = bk;
        }
    }
    RECT client{};
    GetClientRect(list, &client);
    RECT row = item->rcItem;
    // Extends the fill to the client's right edge, so the strip behind the last column gets the
    // row's colour too.
    row.right = client.right;
    HBRUSH brush = CreateSolidBrush(back);
    FillRect(dc, &row, brush);
    DeleteObject(brush);
    SetTextColor(dc, fore);
    SetBkMode(dc, TRANSPARENT);
    const INTRAYROW* trays[kMaxTrays] = {};
    const int count = ModelTrays(trays);
    const auto n = static_cast<int>(item->itemID);
    if (n < count && trays[n]->hd.nFlag) {
        if (auto images = reinterpret_cast<HIMAGELIST>(SendMessageW(list, LVM_GETIMAGELIST, LVSIL_SMALL, 0))) {
            // Centres the icon vertically: in a row 20 pixels high it starts (20 - 16) / 2 = 2
            // pixels below the top.
            ImageList_Draw(images, 0, dc, row.left + 2, row.top + (row.bottom - row.top - kItemHeight) / 2,
                           ILD_TRANSPARENT);
        }
    }
    int left = row.left;
    for (int c = 0;; ++c) {
        const int width = static_cast<int>(SendMessageW(list, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(c), 0));
        // The number of columns depends on the model, so the loop runs until the control reports
        // no width, as it does for an index past the last column.
        if (width <= 0) {
            break;
        }
        WCHAR text[129] = {};
        LVITEMW cell{};
        cell.iSubItem = c;
        cell.pszText = text;
        cell.cchTextMax = static_cast<int>(std::size(text));
        SendMessageW(list, LVM_GETITEMTEXTW, item->itemID, reinterpret_cast<LPARAM>(&cell));
        // A second column starting at x = 100 and 80 wide gets its text from 103 to 178. The first
        // column starts further in, whether or not the icon is drawn, so the tray names line up.
        RECT r = {left + (c == 0 ? kItemIconTextIndent : 3), row.top, left + width - 2, row.bottom};
        DrawTextW(dc, text, -1, &r, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
        left += width;
    }
    if ((item->itemState & ODS_FOCUS) && GetFocus() == list) {
        DrawItemFocusRect(item, 0);
    }
}

// Gives combo items and list rows the icon's height; other control types are left unhandled.
BOOL OnMeasureItem(MEASUREITEMSTRUCT* measure)
{
    if (!measure || (measure->CtlType != ODT_COMBOBOX && measure->CtlType != ODT_LISTVIEW)) {
        return FALSE;
    }
    measure->itemHeight = kItemHeight;
    return TRUE;
}

// Routes by control id: each list has its own drawing routine, and the four combos share one.
// FALSE reports that the control is not drawn here.
BOOL OnDrawItem(HWND dialog, const DRAWITEMSTRUCT* item)
{
    if (!item) {
        return FALSE;
    }
    switch (item->CtlID) {
    case IDC_MT_DEV_LIST:
        DrawTrayMediaListItem(item);
        return TRUE;
    case IDC_MT_DOC_LIST:
        DrawDocumentRow(item);
        return TRUE;
    default:
        if (AttrOfCombo(static_cast<int>(item->CtlID)) >= 0) {
            DrawAttrComboItem(dialog, item);
            return TRUE;
        }
        return FALSE;
    }
}

// A combo's choice written into `info` (a media type also into the document's media type), checked
// by the rules; a declined or refused choice is put back. TRUE when the value stays.
bool TakeAttrChoice(HWND dialog, OEMDEV* oem, PTINFO* info, int a)
{
    const int id = kAttrs[a].combo;
    const MEDIAROW* row = ComboRow(dialog, id, SendDlgItemMessageW(dialog, id, CB_GETCURSEL, 0, 0));
    if (!row) {
        return false;
    }
    const LONG old = AttrValue(*info, a);
    const SHORT oldMediaType = oem->nMediaType;
    // The value is stored before the rules run, since the call names only the combo and carries no
    // value. The old values were read just above so that both fields can be put back.
    SetAttrValue(*info, a, row->hd.nId);
    if (a == MA_Type) {
        oem->nMediaType = static_cast<SHORT>(row->hd.nId);
    }
    const LONG r = DoConstraints(FALSE, dialog, nullptr, static_cast<UINT>(id), -1);
    if (r == CST_DECLINED || r == CST_REFUSED) {
        SetAttrValue(*info, a, old);
        oem->nMediaType = oldMediaType;
        // The combo still displays the rejected item at this point; selecting again from `info`
        // makes it agree with the restored value.
        SelectAttrCombos(dialog, info);
        return false;
    }
    return true;
}

// Default: each of the four values from the sheet's defaults where it differs; no rules run.
void TakeDefaults(HWND dialog, PTINFO* info, const PTINFO& def)
{
    for (int a = 0; a < MA_Count; ++a) {
        if (AttrValue(*info, a) != AttrValue(def, a)) {
            SetAttrValue(*info, a, AttrValue(def, a));
        }
    }
    SelectAttrCombos(dialog, info);
}

// ---------------------------------------------------------------- 130: paper source by tray

// The control the rules are told changed when the user picks another tray (the paper source's).
constexpr UINT kTrayChangeCtrl = 1006;

// Tells the rules which tray the dialog edits and the media type chosen for it.
void NoteEditedTray(const OEMDEV* oem, int row)
{
    const PTINFO* info = row >= 0 && row < kMaxTrays ? &oem->PTInfoEach[row] : nullptr;
    // Replaces the whole shared record, so it must be called again whenever the row or its media
    // type changes. With row -1 both fields become 0.
    GetTrayMediaEditState() =
        TrayMediaEditState{static_cast<WORD>(TrayIdOfRow(row)), static_cast<WORD>(info ? info->nPaperType2 : 0)};
}

// The order matters. The state is cleared before Subclass fills it, and the rows exist before one
// is selected. The document's source is saved and switched to the starting tray before the rules
// run, and the combos are selected last from the resulting values.
BOOL InitByTray(HWND dialog, const UICONTEXT* ctx)
{
    // Must precede the Subclass calls, because clearing later would lose the lists' original
    // procedures.
    g_state = {};
    OEMDEV* oem = GetSheetOEMDev(ctx);
    g_state.docProc = Subclass(dialog, IDC_MT_DOC_LIST);
    g_state.devProc = Subclass(dialog, IDC_MT_DEV_LIST);
    RelabelSubDlg(dialog, ctx, IDD_MEDIA_TYPE, DT_Dlg_MediaType);
    SetTrayMediaDlgMode(2);
    FillAttrCombos(dialog);
    BuildDocumentList(dialog);
    if (oem) {
        const int start = StartingRow(oem->nDefaultSource);
        g_state.savedSource = oem->nDefaultSource;
        g_state.savedMediaType = oem->nMediaType;
        g_state.restoreSource = true;
        // From here until EndByTray the document's paper source is the edited tray, or 0 when no
        // starting row was found.
        oem->nDefaultSource = static_cast<SHORT>(TrayIdOfRow(start));
        g_state.row = start;
        NoteEditedTray(oem, start);
    }
    DoConstraints(FALSE, dialog, nullptr, 0, -1);
    DispHintControl(dialog, ctx, IDD_MEDIA_TYPE);
    SelectRowQuietly(dialog, g_state.row);
    if (g_state.row >= 0) {
        SetFocus(GetDlgItem(dialog, IDC_MT_DOC_LIST));
    }
    FillDeviceList(dialog);
    UpdateAttrControls(dialog, kLockList130);
    SelectAttrCombos(dialog, TrayInfo(oem, g_state.row));
    return FALSE;
}

// Follows the user's move to another tray. The new row becomes current first and the rules are
// asked afterwards. A declined change goes back to the previous tray, while a refused one keeps
// the new tray selected but disables its choices.
void OnTrayChosen(HWND dialog, const NMLISTVIEW* nm)
{
    OEMDEV* oem = Oem(dialog);
    if (!oem || nm->iItem < 0) {
        return;
    }
    // The list also notifies about focus moves and deselection. Only an item going from unselected
    // to selected counts as a choice.
    const bool selects =
        (nm->uChanged & LVIF_STATE) && (nm->uNewState & LVIS_SELECTED) && !(nm->uOldState & LVIS_SELECTED);
    if (selects && nm->iItem != g_state.row && g_state.selfChanges == 0 && nm->iItem < kMaxTrays) {
        const int previous = g_state.row;
        const SHORT previousSource = oem->nDefaultSource;
        // A refusal belongs to the tray being left, so it is dropped before the rules judge the
        // new one.
        g_state.refused = false;
        g_state.row = nm->iItem;
        RefreshTrayCells(dialog, g_state.row);
        oem->nDefaultSource = static_cast<SHORT>(TrayIdOfRow(g_state.row));
        NoteEditedTray(oem, g_state.row);
        const LONG r = DoConstraints(FALSE, dialog, nullptr, kTrayChangeCtrl, -1);
        if (r == CST_DECLINED) {
            // The previous row is restored before the selection is moved back, so the row, the
            // source and the edit record already agree when the list sends its notifications.
            g_state.row = previous;
            oem->nDefaultSource = previousSource;
            NoteEditedTray(oem, previous);
            SelectRowQuietly(dialog, previous);
        } else if (r == CST_REFUSED) {
            g_state.refused = true;
        }
        UpdateAttrControls(dialog, kLockList130);
    }
    // Runs for each change of a valid item, also for those the dialog causes itself, so the combos
    // follow g_state.row.
    SelectAttrCombos(dialog, TrayInfo(oem, g_state.row));
}

// Takes the device's media over for all matching trays at once, then redraws each row, because any
// of them may have changed. No rules are run here.
void OnCopyDeviceMedia(HWND dialog)
{
    OEMDEV* oem = Oem(dialog);
    const DEVOPTION* dev = GetSheetDevOption(Ctx(dialog));
    if (!oem || !dev) {
        return;
    }
    bool selectable[MA_Count] = {};
    for (int a = 0; a < MA_Count; ++a) {
        selectable[a] = Selectable(a);
    }
    CopyDeviceTrayMedia(oem, dev->SourceTray, kSourceTrayRows, selectable);
    const INTRAYROW* trays[kMaxTrays] = {};
    const int count = ModelTrays(trays);
    for (int n = 0; n < count; ++n) {
        RefreshTrayCells(dialog, n);
    }
    SelectAttrCombos(dialog, TrayInfo(oem, g_state.row));
    UpdateAttrControls(dialog, kLockList130);
}

// Ends what InitByTray set up: list procedures, dialog mode, edit record and borrowed document
// fields. The media stored in PTInfoEach is not put back here, since it is the result of the
// dialog.
void EndByTray(HWND dialog)
{
    Unsubclass(dialog, IDC_MT_DOC_LIST, g_state.docProc);
    Unsubclass(dialog, IDC_MT_DEV_LIST, g_state.devProc);
    SetTrayMediaDlgMode(0);
    GetTrayMediaEditState() = TrayMediaEditState{};
    if (g_state.restoreSource) {
        if (OEMDEV* oem = Oem(dialog)) {
            // These two fields followed the edited tray while the dialog was open, so they return
            // to their opening values on OK as well as on Cancel.
            oem->nMediaType = g_state.savedMediaType;
            oem->nDefaultSource = g_state.savedSource;
        }
        g_state.restoreSource = false;
    }
}

BOOL CommandByTray(HWND dialog, WORD id, WORD code)
{
    OEMDEV* oem = Oem(dialog);
    switch (id) {
    case IDOK:
        // Without a selected row a message is shown and the dialog stays open; TRUE marks the
        // command as handled.
        if (SelectedRow(dialog) < 0) {
            ShowMsgBoxNum(dialog, kMsgCaption, kMsgSelectOneTray, 0, MB_OK | MB_ICONWARNING, 0, 0);
            return TRUE;
        }
        ConfirmSubDlg(dialog);
        return TRUE;
    case IDC_MT_COPY:
        OnCopyDeviceMedia(dialog);
        return TRUE;
    case IDC_MT_DEFAULT: {
        SetFocusToDlgItem(dialog, IDC_MT_DEFAULT);
        const int row = SelectedRow(dialog);
        OEMDEV def{};
        // Nothing changes when no row is selected or the sheet's defaults cannot be obtained. The
        // same row number indexes the defaults, so they come from the same position in PTInfoEach.
        if (PTINFO* info = TrayInfo(oem, row); info && GetSheetDefaultOEMDev(Ctx(dialog), &def)) {
            TakeDefaults(dialog, info, def.PTInfoEach[row]);
            RefreshTrayCells(dialog, row);
        }
        return TRUE;
    }
    default:
        break;
    }
    const int a = AttrOfCombo(id);
    // CBN_SELENDOK arrives when the user settles on an item, so merely moving through an open list
    // does not run the rules.
    if (a < 0 || code != CBN_SELENDOK) {
        return FALSE;
    }
    // The choice is taken only if the list's selection and the tray being edited are the same row.
    // Otherwise -1 makes TrayInfo return null and the command ends without a change.
    PTINFO* info = TrayInfo(oem, SelectedRow(dialog) == g_state.row ? g_state.row : -1);
    if (info) {
        TakeAttrChoice(dialog, oem, info, a);
        // Run whether the choice was kept or put back, so the record holds the media type now
        // stored for the tray.
        NoteEditedTray(oem, g_state.row);
        DispHintControl(dialog, Ctx(dialog), IDD_MEDIA_TYPE);
        RefreshTrayCells(dialog, g_state.row);
    }
    return TRUE;
}

// ---------------------------------------------------------------- 164: automatic tray selection

BOOL InitAuto(HWND dialog, const UICONTEXT* ctx)
{
    g_state = {};
    g_state.devProc = Subclass(dialog, IDC_MT_DEV_LIST);
    RelabelSubDlg(dialog, ctx, IDD_MEDIA_TYPE_AUTO, DT_Dlg_MediaTypeAuto);
    SetTrayMediaDlgMode(1);
    DoConstraints(FALSE, dialog, nullptr, 0, -1);
    DispHintControl(dialog, ctx, IDD_MEDIA_TYPE_AUTO);
    FillAttrCombos(dialog);
    const OEMDEV* oem = GetSheetOEMDev(ctx);
    SelectAttrCombos(dialog, oem ? &oem->PTInfoAuto : nullptr);
    FillDeviceList(dialog);
    UpdateAttrControls(dialog, kLockList164);
    return FALSE;
}

// Works like CommandByTray but on the single PTInfoAuto entry, so OK needs no selected tray and
// there are no cells to refresh.
BOOL CommandAuto(HWND dialog, WORD id, WORD code)
{
    OEMDEV* oem = Oem(dialog);
    switch (id) {
    case IDOK:
        ConfirmSubDlg(dialog);
        return TRUE;
    case IDC_MT_DEFAULT: {
        SetFocusToDlgItem(dialog, IDC_MT_DEFAULT);
        OEMDEV def{};
        if (GetSheetDefaultOEMDev(Ctx(dialog), &def)) {
            TakeDefaults(dialog, &oem->PTInfoAuto, def.PTInfoAuto);
        }
        return TRUE;
    }
    default:
        break;
    }
    const int a = AttrOfCombo(id);
    if (a < 0 || code != CBN_SELENDOK) {
        return FALSE;
    }
    TakeAttrChoice(dialog, oem, &oem->PTInfoAuto, a);
    DispHintControl(dialog, Ctx(dialog), IDD_MEDIA_TYPE_AUTO);
    return TRUE;
}

}  // namespace

// Joins three lists by tray key, ignoring case: the model's trays, the device's rows and the
// document's entries. A device row whose key is no model tray is skipped. The result counts
// matched document entries, including those where no value could be taken; it is 0 when either
// pointer is null.
int CopyDeviceTrayMedia(OEMDEV* oem, const SOURCETRAY* trays, int count, const bool selectable[4])
{
    if (!oem || !trays) {
        return 0;
    }
    const INTRAYROW* model[kMaxTrays] = {};
    const int modelCount = ModelTrays(model);
    int touched = 0;
    for (int t = 0; t < modelCount; ++t) {
        // One byte longer than the field, so a key that fills the field completely is still
        // terminated for the comparison.
        char key[sizeof model[t]->hd.szKey + 1] = {};
        CopyTextCut(key, sizeof key, model[t]->hd.szKey, sizeof model[t]->hd.szKey);
        // The caller's count is capped at kSourceTrayRows. If two device rows carry the same key,
        // both are applied and the later one prevails.
        for (int s = 0; s < count && s < kSourceTrayRows; ++s) {
            const SOURCETRAY& dev = trays[s];
            if (!dev.szKey[0] || !SameKeyFieldNoCase(dev.szKey, sizeof dev.szKey, key)) {
                continue;
            }
            for (PTINFO& info : oem->PTInfoEach) {
                if (!SameKeyFieldNoCase(info.szKey, sizeof info.szKey, key)) {
                    continue;
                }
                // Must stand in MediaAttr order, because the index also selects the flag, the
                // model list and the field to write.
                const LONG values[MA_Count] = {dev.PaperType, dev.PaperWeight, dev.PaperColor, dev.PaperPrePunched};
                for (int a = 0; a < MA_Count; ++a) {
                    // The printer's "unknown" (colour -1, pre-punched 255) and any value the
                    // model's list does not hold leave the document's value alone.
                    if (selectable[a] && FindAttrRow(a, values[a])) {
                        SetAttrValue(info, a, values[a]);
                    }
                }
                ++touched;
            }
        }
    }
    return touched;
}

namespace {

// Undoes the subclassing and the dialog mode only: InitAuto saved no document fields, so a media
// type chosen here is not put back at this point.
void EndAuto(HWND dialog)
{
    Unsubclass(dialog, IDC_MT_DEV_LIST, g_state.devProc);
    SetTrayMediaDlgMode(0);
}

BOOL MeasureItem(HWND, MEASUREITEMSTRUCT* measure) { return OnMeasureItem(measure); }

// Passes document list changes to OnTrayChosen. A change in the device list refreshes the choice
// controls, so the refusal and the lock list are applied again.
BOOL NotifyByTray(HWND dialog, const NMHDR* hdr)
{
    if (!hdr) {
        return FALSE;
    }
    if (hdr->idFrom == IDC_MT_DOC_LIST && hdr->code == LVN_ITEMCHANGED) {
        OnTrayChosen(dialog, reinterpret_cast<const NMLISTVIEW*>(hdr));
    } else if (hdr->idFrom == IDC_MT_DOC_LIST && hdr->code == LVN_KEYDOWN) {
        if (reinterpret_cast<const NMLVKEYDOWN*>(hdr)->wVKey == VK_UP &&
            GetFocus() == GetDlgItem(dialog, IDC_MT_DOC_LIST)) {
            g_state.selfChanges = 0;
        }
    } else if (hdr->idFrom == IDC_MT_DEV_LIST && hdr->code == LVN_ITEMCHANGED) {
        UpdateAttrControls(dialog, kLockList130);
    }
    return FALSE;
}

// The two dialogs on the kit: the combo tips, commands and notifications held back until
// WM_INITDIALOG stored the context, each dialog's own end at WM_DESTROY before the backup is
// dropped. OK (a tray must be chosen) and Default (the chosen tray's, or the automatic media, from
// the defaults) are commands of their own; the Help button is IDHELP.
const SubDlgClass kMediaType = {
    .frame = {.templateId = IDD_MEDIA_TYPE, .comboTips = true, .onDestroy = EndByTray, .notifyAfterInit = true},
    .onInit = InitByTray,
    .helpContext = IDH_MEDIA_TYPE,
    .onCommand = CommandByTray,
    .onNotify = NotifyByTray,
    .onMeasure = MeasureItem,
    .drawOwn = OnDrawItem,
    .helpMap = kHelpMap130,
};
const SubDlgClass kMediaTypeAuto = {
    .frame = {.templateId = IDD_MEDIA_TYPE_AUTO, .comboTips = true, .onDestroy = EndAuto, .notifyAfterInit = true},
    .onInit = InitAuto,
    .helpContext = IDH_MEDIA_TYPE_AUTO,
    .onCommand = CommandAuto,
    .onMeasure = MeasureItem,
    .drawOwn = OnDrawItem,
    .helpMap = kHelpMap164,
};

}  // namespace

// Holds no logic of its own: kMediaType supplies the handlers that RunSubDlgProc works with.
INT_PTR CALLBACK Prc_DlgMediaTypeProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return RunSubDlgProc(kMediaType, dialog, message, wParam, lParam);
}

// Same runner as the tray dialog, with the handlers for automatic selection. That table has no
// notification handler, because the dialog has no tray list to follow.
INT_PTR CALLBACK Prc_DlgMediaTypeAutoProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return RunSubDlgProc(kMediaTypeAuto, dialog, message, wParam, lParam);
}
