#include "dproc/dialogs/paper/tray_media_list.h"

#include "common/draw/report_columns.h"
#include "common/model/option_lists.h"
#include "common/paper/paper_geometry.h"
#include "common/system/field_text.h"
#include "dproc/dialogs/paper/tray_media_ids.h"
#include "dproc/exports.h"
#include "dproc/sheet/owner_draw.h"
#include "dproc/sheet/sheet_context.h"
#include "dproc/startup/model_loader.h"
#include "dproc/texts/disp_tables.h"
#include "winplat/commctrl.h"

namespace {

constexpr const char* kHeaderKeys[TMA_Count + 1] = {
    "MediaTypeList_Tray",   "MediaTypeList_Size",  "MediaTypeList_Orient", "MediaTypeList_Type",
    "MediaTypeList_Weight", "MediaTypeList_Color", "MediaTypeList_Hole"};
constexpr int kTrayColumnWidth = 70;
constexpr int kMediaColumnWidth = 80;
// The list's small images: the two orientation pictures and the system's warning icon.
constexpr int kIconSize = 16;
constexpr int kImagePortrait = 0;
constexpr int kImageLandscape = 1;
constexpr int kImageWarning = 2;
constexpr LONG kPaperDirPortrait = 1;  // the orientation list's "MediaTypeList_Portrait"

// What the drawing needs of each row of the last fill, by the row's item data: whether the model
// marks the tray, and the orientation of its paper. Every fill rewrites it; all tray lists of the
// sheet show the same trays.
struct TrayRowLook {
    bool marked;
    LONG paperDir;
};
TrayRowLook g_rowLook[kSourceTrayRows] = {};

// Adds picture `id` of ZUNTAR_R to `images` (an empty image when it cannot be loaded, so that the
// indexes stay).
void AddPicture(HIMAGELIST images, int id)
{
    HINSTANCE res = GetImgResInst();
    HBITMAP picture =
        res ? static_cast<HBITMAP>(LoadImageW(res, MAKEINTRESOURCEW(id), IMAGE_BITMAP, kIconSize, kIconSize, 0))
            : nullptr;
    if (!picture || ImageList_Add(images, picture, nullptr) < 0) {
        ImageList_SetImageCount(images, static_cast<UINT>(ImageList_GetImageCount(images) + 1));
    }
    if (picture) {
        DeleteObject(picture);
    }
}

const OPTIONROW* AttrList(const MEDIALISTSET* lists, int attr)
{
    if (!lists) {
        return nullptr;
    }
    const OPTIONROW* const all[TMA_Count] = {lists->pSizes,   lists->pOrientations, lists->pTypes,
                                             lists->pWeights, lists->pColors,       lists->pPrePunched};
    return all[attr];
}

LPCWSTR CodeText(const OPTIONROW* list, LONG code)
{
    for (int i = 0; list && list[i].hd.szKey[0]; ++i) {
        if (list[i].hd.nId == code) {
            return list[i].szText;
        }
    }
    return u"";
}

// Whether the model's row of the tray carries the constraint mark.
bool TrayMarked(LONG trayId)
{
    const MODELINFO* mi = GetModelInfo();
    for (const INTRAYROW* row = mi ? mi->pInTray : nullptr; row && row->hd.szKey[0]; ++row) {
        if (row->hd.nId == trayId) {
            return row->hd.nFlag != 0;
        }
    }
    return false;
}

LPCWSTR TrayText(LONG trayId)
{
    const MODELINFO* mi = GetModelInfo();
    for (const INTRAYROW* row = mi ? mi->pInTray : nullptr; row && row->hd.szKey[0]; ++row) {
        if (row->hd.nId == trayId) {
            return row->szText;
        }
    }
    return u"";
}

}  // namespace

BOOL IsTrayMediaColumnShown(int attr, LONG dlgType)
{
    switch (attr) {
    case TMA_Weight:
        return dlgType == 1;
    case TMA_Color:
    case TMA_Hole:
        return dlgType != 3;
    default:
        return attr >= 0 && attr < TMA_Count;
    }
}

BOOL IsMediaKeySelectable(int attr, LONG dlgType)
{
    if (dlgType == 3) {
        return attr == TMA_Type;
    }
    return IsTrayMediaColumnShown(attr, dlgType);
}

int InitTrayMediaListCols(HWND dialog, int id, LONG dlgType)
{
    HWND list = GetDlgItem(dialog, id);
    if (!list) {
        return 0;
    }
    while (SendMessageW(list, LVM_DELETECOLUMN, 0, 0)) {}
    SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
    // The list owns its image list and destroys it with itself (or when another one replaces it).
    if (HIMAGELIST images = ImageList_Create(kIconSize, kIconSize, ILC_COLORDDB | ILC_MASK, 2, 0)) {
        AddPicture(images, IDB_TRAY_MEDIA_PORTRAIT);
        AddPicture(images, IDB_TRAY_MEDIA_LANDSCAPE);
        if (ImageList_AddIcon(images, LoadIconW(nullptr, IDI_WARNING)) < 0) {
            ImageList_SetImageCount(images, 3);
        }
        HIMAGELIST old = reinterpret_cast<HIMAGELIST>(
            SendMessageW(list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(images)));
        if (old && old != images) {
            ImageList_Destroy(old);
        }
    }
    const DISPSTRING* table = GetDispTable(DT_Dlg_PaperSourceTraySetting);
    int columns = 0;
    for (int c = -1; c < TMA_Count; ++c) {
        if (c >= 0 && !IsTrayMediaColumnShown(c, dlgType)) {
            continue;
        }
        LPCWSTR header = FindDispText(table, kHeaderKeys[c + 1]);
        WCHAR text[48] = {};
        CopyWideCut(text, 48, header ? header : u"");
        LVCOLUMNW col{};
        col.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
        // The orientation's cell also holds its picture.
        col.cx = c < 0 ? kTrayColumnWidth : kMediaColumnWidth + (c == TMA_Orientation ? kIconSize : 0);
        col.pszText = text;
        col.iSubItem = columns;
        SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(columns), reinterpret_cast<LPARAM>(&col));
        ++columns;
    }
    return columns;
}

int FillTrayMediaList(HWND dialog, const UICONTEXT* ctx, int id, LONG dlgType)
{
    int columns = 1;
    for (int a = 0; a < TMA_Count; ++a) {
        columns += IsTrayMediaColumnShown(a, dlgType) ? 1 : 0;
    }
    HWND list = GetDlgItem(dialog, id);
    DEVOPTION* dev = GetSheetDevOption(ctx);
    if (!list) {
        return columns;
    }
    SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
    const MODELINFO* mi = GetModelInfo();
    if (!dev || !mi) {
        return columns;
    }
    // The block's tray rows follow the model's trays (the automatic tray skipped, at most 10).
    const LONG autoId = GetAutoTrayId();
    int rows = 0;
    for (const INTRAYROW* row = mi->pInTray; row && row->hd.szKey[0] && rows < kSourceTrayRows; ++row) {
        if (row->hd.nId == autoId) {
            continue;
        }
        SOURCETRAY& tray = dev->SourceTray[rows];
        CopyTextCut(tray.szKey, sizeof tray.szKey, row->hd.szKey, sizeof row->hd.szKey);
        tray.nTrayId = row->hd.nId;
        ++rows;
    }
    const MEDIALISTSET* lists = GetMediaListSet();
    for (int t = 0; t < rows; ++t) {
        const SOURCETRAY& tray = dev->SourceTray[t];
        g_rowLook[t] = {TrayMarked(tray.nTrayId), tray.PaperDir};
        WCHAR text[48] = {};
        CopyWideCut(text, 48, TrayText(tray.nTrayId));
        LVITEMW item{};
        item.mask = LVIF_TEXT | LVIF_PARAM;
        item.iItem = t;
        item.pszText = text;
        item.lParam = t;
        const int index = static_cast<int>(SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
        const LONG codes[TMA_Count] = {tray.PaperSize,   tray.PaperDir,   tray.PaperType,
                                       tray.PaperWeight, tray.PaperColor, tray.PaperPrePunched};
        int sub = 1;
        for (int a = 0; a < TMA_Count; ++a) {
            if (!IsTrayMediaColumnShown(a, dlgType)) {
                continue;
            }
            CopyWideCut(text, 48, CodeText(AttrList(lists, a), codes[a]));
            LVITEMW cell{};
            cell.iSubItem = sub++;
            cell.pszText = text;
            SendMessageW(list, LVM_SETITEMTEXTW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&cell));
        }
    }
    // Every text whole: the tray's column keeps room for the warning, the orientation's for its
    // picture.
    int orientation = 1;
    for (int a = 0; a < TMA_Orientation; ++a) {
        orientation += IsTrayMediaColumnShown(a, dlgType) ? 1 : 0;
    }
    FitReportColumns(list, kIconSize + 8, 8, orientation, kIconSize);
    return columns;
}

void DrawTrayMediaListItem(const DRAWITEMSTRUCT* item)
{
    if (!item || !item->hDC || static_cast<int>(item->itemID) < 0) {
        return;
    }
    FillItemBackground(item, 0);
    const bool selected = (item->itemState & ODS_SELECTED) != 0;
    SetTextColor(item->hDC, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    SetBkMode(item->hDC, TRANSPARENT);
    HWND list = item->hwndItem;
    const auto images = reinterpret_cast<HIMAGELIST>(SendMessageW(list, LVM_GETIMAGELIST, LVSIL_SMALL, 0));
    // The row's look by its item data (the row's index in the block), never past the table.
    LVITEMW param{};
    param.mask = LVIF_PARAM;
    param.iItem = static_cast<int>(item->itemID);
    SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&param));
    const bool known = param.lParam >= 0 && param.lParam < kSourceTrayRows;
    const TrayRowLook look = known ? g_rowLook[param.lParam] : TrayRowLook{false, 0};
    const int iconTop = item->rcItem.top + (item->rcItem.bottom - item->rcItem.top - kIconSize) / 2;
    int left = item->rcItem.left;
    for (int c = 0; c < TMA_Count + 1; ++c) {
        const int width = static_cast<int>(SendMessageW(list, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(c), 0));
        if (width <= 0) {
            break;
        }
        // The tray's column begins with room for the warning, the orientation's with room for its
        // picture.
        int textLeft = left + 2;
        if (c == 0 || c == 1 + TMA_Orientation) {
            const int image = c == 0 ? (look.marked ? kImageWarning : -1)
                                     : (look.paperDir == kPaperDirPortrait ? kImagePortrait : kImageLandscape);
            if (images && known && image >= 0) {
                ImageList_Draw(images, image, item->hDC, left + 1, iconTop, ILD_TRANSPARENT);
            }
            textLeft = left + 2 + kIconSize;
        }
        WCHAR text[48] = {};
        LVITEMW cell{};
        cell.iSubItem = c;
        cell.pszText = text;
        cell.cchTextMax = 48;
        SendMessageW(list, LVM_GETITEMTEXTW, item->itemID, reinterpret_cast<LPARAM>(&cell));
        RECT r = {textLeft, item->rcItem.top, left + width - 2, item->rcItem.bottom};
        DrawTextW(item->hDC, text, -1, &r, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
        left += width;
    }
}
