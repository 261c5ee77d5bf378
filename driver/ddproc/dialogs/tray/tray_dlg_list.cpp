/*
 * Moves media settings between the source-tray rows of the device option block, which hold the
 * values, the report list that shows them as text, and the combos that edit them. A list item
 * carries its row number in lParam and a combo entry the address of its option row; these two
 * links lead from a selection back to the data. Columns have to be built before the list is
 * filled, and the fill records how many columns the drawing code paints. The block is fetched anew
 * from the sheet session for each operation and may be null.
 */
#include "ddproc/dialogs/tray/tray_dlg_list.h"

#include <algorithm>
#include <iterator>

#include "common/draw/report_columns.h"
#include "common/model/model_info.h"
#include "common/model/option_lists.h"
#include "common/paper/paper_geometry.h"
#include "common/sheet/hosted_sheet.h"
#include "common/system/field_text.h"
#include "ddproc/dialogs/tray/tray_dlg_ids.h"
#include "ddproc/startup/dd_startup.h"
#include "winplat/commctrl.h"

namespace {

// Indexed by the TDC_ combo numbers, in the same order as the lists in ComboList.
constexpr int kComboIds[TDC_Count] = {IDC_TRAYDLG_SIZE,   IDC_TRAYDLG_ORIENT, IDC_TRAYDLG_TYPE,
                                      IDC_TRAYDLG_WEIGHT, IDC_TRAYDLG_COLOR,  IDC_TRAYDLG_HOLE};
constexpr int kMaxTrays = kSourceTrayRows;
// Display texts of the option rows, tray rows and headings: at most 48 characters.
constexpr size_t kTextChars = 48;
// The local copies hold kTextChars + 1 characters, so a field that fills all 48 still gets its
// terminator. A longer field stops the build here instead of being cut at run time.
static_assert(sizeof OPTIONROW::szText / sizeof(WCHAR) <= kTextChars &&
              sizeof INTRAYROW::szText / sizeof(WCHAR) <= kTextChars &&
              sizeof TrayDlgColumn::text / sizeof(WCHAR) <= kTextChars);
// Added to each column's width, and also the text indent of combo entries that have an icon.
constexpr int kColumnPad = 20;
constexpr int kOrientIconRoom = 16;
// Column 0 is the tray and orientation is combo 1, hence 2. Hidden attributes do not shift it, as
// they all come later.
constexpr int kOrientColumn = 2;
constexpr LONG kPaperDirPortrait = 1;

// The number of drawn columns of the last fill.
int g_drawnColumns = 0;

// Null without media lists or for an unknown combo number; the loops over the result treat that as
// an empty list.
const OPTIONROW* ComboList(int combo)
{
    const MEDIALISTSET* set = GetDDProcMediaLists();
    if (!set || combo < 0 || combo >= TDC_Count) {
        return nullptr;
    }
    const OPTIONROW* const lists[TDC_Count] = {set->pSizes,   set->pOrientations, set->pTypes,
                                               set->pWeights, set->pColors,       set->pPrePunched};
    return lists[combo];
}

// Whether the model shows the optional attribute of column `combo` (weight, colour, pre-punched).
bool Shown(int combo)
{
    const MODELINFO* mi = GetDDProcModelInfo();
    switch (combo) {
    case TDC_Weight:
        return IsMediaWeightEnabled(mi) != FALSE;
    case TDC_Color:
        return IsMediaColorEnabled(mi) != FALSE;
    case TDC_Hole:
        return IsMediaPrePunchedEnabled(mi) != FALSE;
    default:
        return true;
    }
}

// An id the model does not list gives an empty text: the cell stays blank while the stored value
// is left as it is.
LPCWSTR ValueText(int combo, LONG value)
{
    for (const OPTIONROW* row = ComboList(combo); row && row->hd.szKey[0]; ++row) {
        if (row->hd.nId == value) {
            return row->szText;
        }
    }
    return u"";
}

SELFDMODE* OwnBundle(const UICONTEXT* ctx)
{
    SHEETINSTANCE* own = OwnSheetSession(ctx);
    return own ? own->pCurBundle : nullptr;
}

// Walks the trays by the same rules as FillTrayDlgList, leaving out the auto tray and stopping at
// kMaxTrays, so the width is measured over just the names that get listed. 0 without a model.
int WidestTrayName(HWND list)
{
    const MODELINFO* mi = GetDDProcModelInfo();
    const LONG autoId = GetAutoTrayId();
    int widest = 0;
    int n = 0;
    for (const INTRAYROW* row = mi ? mi->pInTray : nullptr; row && row->hd.szKey[0] && n < kMaxTrays; ++row) {
        if (row->hd.nId == autoId) {
            continue;
        }
        WCHAR text[kTextChars + 1] = {};
        CopyWideCut(text, static_cast<DWORD>(std::size(text)), row->szText);
        widest = std::max(widest,
                          static_cast<int>(SendMessageW(list, LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(text))));
        ++n;
    }
    return widest;
}

}  // namespace

int TrayDlgComboId(int combo) { return combo >= 0 && combo < TDC_Count ? kComboIds[combo] : 0; }

// The pointer leads into the bundle that is current at the time of the call, so callers fetch it
// again and do not keep it.
DEVOPTION* GetTrayDlgDevOption(const UICONTEXT* ctx)
{
    SELFDMODE* bundle = OwnBundle(ctx);
    return bundle ? &bundle->devDMode.DevOption : nullptr;
}

// Changes are refused only when there is a session and both byForm and dwPermission are zero in
// it; without a context or session they are allowed.
BOOL IsTrayDlgChangeAllowed(const UICONTEXT* ctx)
{
    if (!ctx || !ctx->lParam) {
        return TRUE;
    }
    const auto* session = reinterpret_cast<const SHEETINSTANCE*>(ctx->lParam);
    return session->byForm != 0 || session->dwPermission != 0;
}

// The default branch serves pre-punched, so a number out of range reads that field too; callers
// must pass a valid combo.
LONG GetTrayDlgField(const SOURCETRAY& tray, int combo)
{
    switch (combo) {
    case TDC_Size:
        return tray.PaperSize;
    case TDC_Orient:
        return tray.PaperDir;
    case TDC_Type:
        return tray.PaperType;
    case TDC_Weight:
        return tray.PaperWeight;
    case TDC_Color:
        return tray.PaperColor;
    default:
        return tray.PaperPrePunched;
    }
}

// Values are narrowed to the field: five fields take 16 bits and pre-punched takes 8, so 0x1234
// would be kept whole in PaperSize but become 0x34 in PaperPrePunched.
void SetTrayDlgField(SOURCETRAY& tray, int combo, LONG value)
{
    const auto v16 = static_cast<SHORT>(value);
    switch (combo) {
    case TDC_Size:
        tray.PaperSize = v16;
        break;
    case TDC_Orient:
        tray.PaperDir = v16;
        break;
    case TDC_Type:
        tray.PaperType = v16;
        break;
    case TDC_Weight:
        tray.PaperWeight = v16;
        break;
    case TDC_Color:
        tray.PaperColor = v16;
        break;
    default:
        tray.PaperPrePunched = static_cast<BYTE>(value & 0xFF);
        break;
    }
}

// Returns the row number kept in the item's lParam and not its position. -1 means no selection or
// a number outside the block, so any other result can index SourceTray without a further check.
int GetTrayDlgSelection(HWND dialog)
{
    HWND list = GetDlgItem(dialog, IDC_TRAYDLG_LIST);
    // The search begins after the given index, so -1 includes item 0.
    const auto item = static_cast<int>(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    if (item < 0) {
        return -1;
    }
    LVITEMW param{};
    param.mask = LVIF_PARAM;
    param.iItem = item;
    SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&param));
    return param.lParam >= 0 && param.lParam < kMaxTrays ? static_cast<int>(param.lParam) : -1;
}

void BuildTrayDlgColumns(HWND dialog)
{
    HWND list = BeginReportListBuild(dialog, IDC_TRAYDLG_LIST);
    if (!list) {
        return;
    }
    // Deleting column 0 moves the others down; the loop ends when the message fails because none
    // is left.
    while (SendMessageW(list, LVM_DELETECOLUMN, 0, 0)) {}
    RECT client{};
    GetClientRect(list, &client);
    HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
    const int margin = header ? static_cast<int>(SendMessageW(header, HDM_GETBITMAPMARGIN, 0, 0)) : 0;
    const MODELINFO* mi = GetDDProcModelInfo();
    const bool type3 = mi && mi->aFeature[MF_Dlg_MediaType] == 3;
    const TrayDlgColumn* table = GetTrayDlgColumnTbl();
    int sum = 0;
    int inserted = 0;
    // An empty key ends the column table before its full count.
    for (int c = 0; c < kTrayDlgColumnCount && table[c].key[0]; ++c) {
        const int combo = c - 1;  // column c shows combo c - 1 (column 0: the tray)
        if (combo >= TDC_Weight && !Shown(combo)) {
            continue;
        }
        WCHAR text[kTextChars + 1] = {};
        CopyWideCut(text, static_cast<DWORD>(std::size(text)), table[c].text);
        // The column that takes the rest of the list's width: media type for dialog type 3, which
        // offers nothing after it, pre-punched for the others.
        const bool last = type3 ? combo == TDC_Type : combo == TDC_Hole;
        int width = static_cast<int>(SendMessageW(list, LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(text)));
        if (c == 0) {
            // The trays' names are longer than their heading: the column fits the longest one.
            width = std::max(width, WidestTrayName(list));
        }
        // With a margin of 6, a heading 50 wide needs 62, and 82 with the pad. If the earlier
        // columns sum to 240 in a client 400 wide, a last column of that heading gets max(82, 160)
        // = 160.
        width += 2 * margin;
        if (last) {
            // The rest of the list's width, and never narrower than the heading.
            width = std::max(width + kColumnPad, static_cast<int>(client.right - client.left) - sum);
        } else {
            width += kColumnPad;
            sum += width;
        }
        // `inserted` counts apart from c, so a skipped attribute leaves no gap: without weight,
        // colour (c = 5) becomes column 4.
        InsertReportColumn(list, inserted, text, width);
        ++inserted;
    }
    SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
}

// Rebuilds the items from the model's input trays and also writes to the block: each row takes the
// key and id of the tray it is paired with. The auto tray uses up no row, so for trays auto, A, B,
// rows 0 and 1 belong to A and B. Returns the number of rows, 0 when list, block or model is
// missing.
int FillTrayDlgList(HWND dialog, const UICONTEXT* ctx)
{
    HWND list = GetDlgItem(dialog, IDC_TRAYDLG_LIST);
    DEVOPTION* dev = GetTrayDlgDevOption(ctx);
    const MODELINFO* mi = GetDDProcModelInfo();
    if (!list) {
        return 0;
    }
    // Emptied before the block is checked, so that a missing block leaves no stale rows on view.
    SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
    if (!dev || !mi) {
        return 0;
    }
    // A model may list more trays than the block has rows: the list stops at the block's end.
    const LONG autoId = GetAutoTrayId();
    int n = 0;
    for (const INTRAYROW* row = mi->pInTray; row && row->hd.szKey[0] && n < kMaxTrays; ++row) {
        if (row->hd.nId == autoId) {
            continue;
        }
        SOURCETRAY& tray = dev->SourceTray[n];
        CopyTextCut(tray.szKey, sizeof tray.szKey, row->hd.szKey, sizeof row->hd.szKey);
        tray.nTrayId = row->hd.nId;
        WCHAR text[kTextChars + 1] = {};
        CopyWideCut(text, static_cast<DWORD>(std::size(text)), row->szText);
        LVITEMW item{};
        item.mask = LVIF_TEXT | LVIF_PARAM;
        item.iItem = n;
        item.pszText = text;
        // GetTrayDlgSelection and the drawing code read this number to find the SourceTray row.
        item.lParam = n;
        const auto index = static_cast<int>(SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
        // Cells are numbered over the shown attributes only, by the same Shown test as in
        // BuildTrayDlgColumns. The two must agree, or texts land under the wrong headings.
        int cell = 1;
        for (int combo = 0; combo < TDC_Count; ++combo) {
            if (combo >= TDC_Weight && !Shown(combo)) {
                continue;
            }
            WCHAR value[49] = {};
            CopyWideCut(value, static_cast<DWORD>(std::size(value)), ValueText(combo, GetTrayDlgField(tray, combo)));
            LVITEMW sub{};
            sub.iSubItem = cell++;
            sub.pszText = value;
            SendMessageW(list, LVM_SETITEMTEXTW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&sub));
        }
        // After the loop `cell` equals the number of columns, the tray's included: 7 with all
        // attributes, 6 without weight. The first row is enough, since all rows have the same
        // cells.
        if (n == 0) {
            g_drawnColumns = cell;
        }
        ++n;
    }
    // Every text whole: the orientation's column keeps room for its picture.
    WidenReportColumns(list, 8, 8, kOrientColumn, kOrientIconRoom);
    return n;
}

// Picture 0 is portrait and 1 landscape, in the order the dialog adds them at opening; any
// direction other than 1 draws as landscape. Nothing is drawn without an image list.
void DrawTrayDlgOrientIcon(HWND list, HDC dc, int left, int top, LONG paperDir)
{
    if (auto images = reinterpret_cast<HIMAGELIST>(SendMessageW(list, LVM_GETIMAGELIST, LVSIL_SMALL, 0))) {
        ImageList_Draw(images, paperDir == kPaperDirPortrait ? 0 : 1, dc, left, top, ILD_TRANSPARENT);
    }
}

void DrawTrayDlgListCells(HWND dialog, const DRAWITEMSTRUCT* item, HBRUSH brush, COLORREF text)
{
    HWND list = item->hwndItem;
    HDC dc = item->hDC;
    RECT client{};
    GetClientRect(list, &client);
    RECT row{};
    // LVM_GETITEMRECT reads from `left` which part of the item is wanted, then overwrites the
    // whole rectangle.
    row.left = LVIR_BOUNDS;
    SendMessageW(list, LVM_GETITEMRECT, item->itemID, reinterpret_cast<LPARAM>(&row));
    row.left += 1;
    // The background runs to the client's edge, so that the area right of the last column is
    // painted too.
    row.right = client.right - 1;
    FillRect(dc, &row, brush);
    SetTextColor(dc, text);
    SetBkMode(dc, TRANSPARENT);
    // The text indent: a quarter of the system font's average character width, so 2 for a width of
    // 8.
    const int quarter = LOWORD(GetDialogBaseUnits()) / 4;
    const DEVOPTION* dev =
        GetTrayDlgDevOption(reinterpret_cast<const UICONTEXT*>(GetWindowLongPtrW(dialog, DWLP_USER)));
    LVITEMW param{};
    param.mask = LVIF_PARAM;
    param.iItem = static_cast<int>(item->itemID);
    SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&param));
    const bool known = dev && param.lParam >= 0 && param.lParam < kMaxTrays;
    // LVIR_BOUNDS follows horizontal scrolling, so `left` may start negative and the cells move
    // along with their headings.
    int left = row.left;
    for (int c = 0; c < g_drawnColumns; ++c) {
        const int width = static_cast<int>(SendMessageW(list, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(c), 0));
        RECT strip = {left, row.top, left + width, row.bottom};
        FillRect(dc, &strip, brush);
        RECT cell = strip;
        if (c == kOrientColumn) {
            // In a column that starts at 150 the picture stands at 150 and the text begins at 166
            // plus the indent.
            cell.left += kOrientIconRoom;
            if (known) {
                DrawTrayDlgOrientIcon(list, dc, left, row.top, dev->SourceTray[param.lParam].PaperDir);
            }
        }
        WCHAR value[261] = {};
        LVITEMW sub{};
        sub.iSubItem = c;
        sub.pszText = value;
        sub.cchTextMax = static_cast<int>(std::size(value));
        SendMessageW(list, LVM_GETITEMTEXTW, item->itemID, reinterpret_cast<LPARAM>(&sub));
        SIZE extent{};
        // The height of "X" centres every cell, empty ones included, so the texts of a row line
        // up. In a row from 20 to 36, a height of 14 puts the text at (20 + 36 - 14) / 2 = 21.
        GetTextExtentPoint32W(dc, u"X", 1, &extent);
        RECT clip = cell;
        ExtTextOutW(dc, cell.left + quarter, (cell.top + cell.bottom - extent.cy) / 2, ETO_CLIPPED, &clip, value,
                    static_cast<UINT>(std::char_traits<char16_t>::length(value)), nullptr);
        left += width;
    }
}

void DrawTrayDlgListItem(HWND dialog, const DRAWITEMSTRUCT* item)
{
    if (!item || !item->hDC) {
        return;
    }
    // A negative id means there is no item, as when an empty control has the focus; only the focus
    // rectangle is drawn.
    if (static_cast<int>(item->itemID) < 0) {
        DrawFocusRect(item->hDC, &item->rcItem);
        return;
    }
    HWND list = item->hwndItem;
    COLORREF back = GetSysColor(COLOR_WINDOW);
    COLORREF text = GetSysColor(COLOR_WINDOWTEXT);
    // Disabled is tested before selected, so a list locked for want of permission shows its
    // selected row grey and not highlighted.
    if ((item->itemState & ODS_DISABLED) || !IsWindowEnabled(list)) {
        back = GetSysColor(COLOR_BTNFACE);
        text = GetSysColor(COLOR_GRAYTEXT);
    } else if (item->itemState & ODS_SELECTED) {
        back = GetSysColor(COLOR_HIGHLIGHT);
        text = GetSysColor(COLOR_HIGHLIGHTTEXT);
        SetBkColor(item->hDC, back);
    } else {
        const auto bk = static_cast<COLORREF>(SendMessageW(list, LVM_GETTEXTBKCOLOR, 0, 0));
        // CLR_NONE has its high byte set and is no real colour; the window colour then stays.
        if ((bk & 0xFF000000u) == 0) {
            back = bk;
        }
    }
    HBRUSH brush = CreateSolidBrush(back);
    DrawTrayDlgListCells(dialog, item, brush, text);
    DeleteObject(brush);
    // DrawFocusRect inverts pixels, so it has to come after the cells are finished.
    if ((item->itemState & ODS_FOCUS) && GetFocus() == list) {
        RECT r = item->rcItem;
        r.top += 1;
        r.bottom -= 1;
        DrawFocusRect(item->hDC, &r);
    }
}

void FillTrayDlgCombo(HWND dialog, int combo)
{
    HWND box = GetDlgItem(dialog, TrayDlgComboId(combo));
    if (!box) {
        return;
    }
    SendMessageW(box, CB_RESETCONTENT, 0, 0);
    for (const OPTIONROW* row = ComboList(combo); row && row->hd.szKey[0]; ++row) {
        WCHAR text[kTextChars + 1] = {};
        CopyWideCut(text, static_cast<DWORD>(std::size(text)), row->szText);
        const LRESULT i = SendMessageW(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
        // The index CB_ADDSTRING returns is used because a sorting combo may place the text
        // elsewhere than at the end. The entry holds the option row's address and no copy, so the
        // media lists must outlive the combo's contents.
        if (i >= 0) {
            SendMessageW(box, CB_SETITEMDATA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(row));
        }
    }
}

void SelectTrayDlgCombo(HWND dialog, const UICONTEXT* ctx, int combo)
{
    const int n = GetTrayDlgSelection(dialog);
    const DEVOPTION* dev = GetTrayDlgDevOption(ctx);
    HWND box = GetDlgItem(dialog, TrayDlgComboId(combo));
    if (n < 0 || !dev || !box) {
        return;
    }
    const LONG value = GetTrayDlgField(dev->SourceTray[n], combo);
    const LRESULT count = SendMessageW(box, CB_GETCOUNT, 0, 0);
    // The first entry with the row's value wins. With no match `pick` stays -1, and CB_SETCURSEL
    // then clears the combo so that it shows no wrong value.
    LRESULT pick = -1;
    for (LRESULT i = 0; i < count && pick < 0; ++i) {
        const LRESULT data = SendMessageW(box, CB_GETITEMDATA, static_cast<WPARAM>(i), 0);
        const auto* row = data == CB_ERR ? nullptr : reinterpret_cast<const OPTIONROW*>(data);
        if (row && row->hd.nId == value) {
            pick = i;
        }
    }
    SendMessageW(box, CB_SETCURSEL, static_cast<WPARAM>(pick), 0);
}

// The reverse of SelectTrayDlgCombo: the chosen entry's option id goes into the selected row.
// Without a choice, a selected row or the block, nothing is written.
void StoreTrayDlgCombo(HWND dialog, const UICONTEXT* ctx, int combo)
{
    HWND box = GetDlgItem(dialog, TrayDlgComboId(combo));
    const LRESULT sel = box ? SendMessageW(box, CB_GETCURSEL, 0, 0) : -1;
    const int n = GetTrayDlgSelection(dialog);
    DEVOPTION* dev = GetTrayDlgDevOption(ctx);
    if (sel < 0 || n < 0 || !dev) {
        return;
    }
    const LRESULT data = SendMessageW(box, CB_GETITEMDATA, static_cast<WPARAM>(sel), 0);
    if (data == CB_ERR || !data) {
        return;
    }
    SetTrayDlgField(dev->SourceTray[n], combo, reinterpret_cast<const OPTIONROW*>(data)->hd.nId);
}

void DrawTrayDlgComboItem(const DRAWITEMSTRUCT* item)
{
    if (!item || !item->hDC) {
        return;
    }
    HDC dc = item->hDC;
    const bool selected = (item->itemState & ODS_SELECTED) != 0;
    const bool disabled = (item->itemState & ODS_DISABLED) != 0;
    // Selected is tested before disabled here, the reverse of DrawTrayDlgListItem.
    HBRUSH brush = CreateSolidBrush(GetSysColor(selected ? COLOR_HIGHLIGHT : disabled ? COLOR_BTNFACE : COLOR_WINDOW));
    FillRect(dc, &item->rcItem, brush);
    DeleteObject(brush);
    // With a negative id, when the combo has no choice to show, only the background and the focus
    // are drawn.
    if (static_cast<int>(item->itemID) >= 0) {
        const LRESULT data = SendMessageW(item->hwndItem, CB_GETITEMDATA, item->itemID, 0);
        const auto* row = data == CB_ERR ? nullptr : reinterpret_cast<const OPTIONROW*>(data);
        int left = item->rcItem.left + 2;
        if (row && row->hd.nFlag && row->hd.dwIconId) {
            const int side = item->rcItem.bottom - item->rcItem.top;
            // LoadIconW returns a shared icon, so it is not destroyed here.
            if (HICON icon = LoadIconW(nullptr, MAKEINTRESOURCEW(row->hd.dwIconId))) {
                DrawIconEx(dc, item->rcItem.left, item->rcItem.top, icon, side, side, 0, nullptr, DI_NORMAL);
            }
            // The indent applies even when the icon could not be loaded, so the text keeps its
            // place.
            left = item->rcItem.left + kColumnPad;
        }
        if (row) {
            WCHAR text[kTextChars + 1] = {};
            CopyWideCut(text, static_cast<DWORD>(std::size(text)), row->szText);
            SetBkMode(dc, TRANSPARENT);
            SetTextColor(dc, GetSysColor(selected   ? COLOR_HIGHLIGHTTEXT
                                         : disabled ? COLOR_GRAYTEXT
                                                    : COLOR_WINDOWTEXT));
            TextOutW(dc, left, item->rcItem.top + 1, text, static_cast<int>(std::char_traits<char16_t>::length(text)));
        }
    }
    if ((item->itemAction & ODA_FOCUS) || ((item->itemState & ODS_FOCUS) && GetFocus() == item->hwndItem)) {
        DrawFocusRect(dc, &item->rcItem);
    }
}
