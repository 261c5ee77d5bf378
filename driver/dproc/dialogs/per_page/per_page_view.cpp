/*
 * Fills and paints the dialog's row list and paints its preview. One column table, filtered by the
 * model's switches, serves filling and drawing alike, so both count subitems over the shown
 * columns. Items 0 and n + 1 stand for the document's own settings; items 1 to n belong to
 * pPages[item - 1], whose address they carry as item data. Cell texts are stored in the list view
 * and read back when an item is drawn. The previews take a selected row's settings from the edit
 * buffer, not from the row itself. Item changes run with the shared programmatic flag raised, and
 * its earlier value is put back afterwards.
 */
#include "dproc/dialogs/per_page/per_page_view.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "common/draw/report_columns.h"
#include "common/model/model_info.h"
#include "common/system/field_text.h"
#include "dproc/constraints/pps_lists.h"
#include "dproc/dialogs/per_page/per_page_setting_ids.h"
#include "dproc/dialogs/per_page/tab_picture.h"
#include "dproc/exports.h"
#include "dproc/preview/paper_view/paper_view.h"
#include "dproc/sheet/owner_draw.h"
#include "dproc/sheet/sheet_context.h"
#include "dproc/startup/model_loader.h"
#include "dproc/texts/disp_tables.h"
#include "winplat/commctrl.h"

namespace {

// The list view's columns (PerPageColumnTable), in display order: the caption's key, the attribute
// whose value the cells show (-1 the item's own text, 7 the tab text) and the model switch that
// shows the column (-1 always).
struct ColumnDef {
    const char* key;
    LONG attr;
    int feature;
};
// RowCell tests for this value before the tab position and the general case, so it must differ
// from the PPA_ ids used in the table.
constexpr LONG kAttrTabText = 7;
constexpr ColumnDef kColumns[] = {
    {"PerPageListNum", -1, -1},
    {"PerPageListPrintType", PPA_PrintType, -1},
    {"PerPageListTabPaper", PPA_TabPaper, MF_PPS_TabPaperSetting},
    {"PerPageListPaperSrc", PPA_PaperSource, MF_PPS_PaperSrc},
    {"PerPageListStaple", PPA_Staple, MF_PPS_Staple},
    {"PerPageListHolePunch", PPA_HolePunch, MF_PPS_HolePunch},
    {"PerPageListStapleEnd", PPA_StapleEnd, MF_PPS_FinishStapling},
    {"PerPageListCaption", kAttrTabText, MF_PPS_TabPaper},
    {"PerPageListCapPos", PPA_TabPosition, MF_PPS_TabPosition},
};

// The images of the list: the print types (blank, one-sided, two-sided, tab blank, tab printed),
// then the warning icon.
constexpr UINT kImageIds[] = {IDB_PPS_BLANK, IDB_PPS_SIMPLEX, IDB_PPS_DUPLEX, IDB_PPS_TAB_BLANK, IDB_PPS_TAB_PRINTED};
// The five pictures of kImageIds take indexes 0 to 4, so the icon added after them gets 5. A
// picture added to that table moves this number too.
constexpr int kWarningImage = 5;
constexpr int kIconSize = 16;
// Room for a cell's text with its terminator. DrawRowItem reads with the same size as WriteCells
// writes, so reading back cuts nothing more.
constexpr int kCellChars = 200;

// Without a model only the columns that need no switch remain: the item's own text and the print
// type.
bool Shown(const ColumnDef& c)
{
    const MODELINFO* mi = GetModelInfo();
    return c.feature < 0 || (mi && mi->aFeature[c.feature] != 0);
}

HWND List(HWND dialog) { return GetDlgItem(dialog, IDC_PPS_ROWS); }
const OEMDEV* Document(HWND dialog) { return GetSheetOEMDev(GetDlgUIContext(dialog)); }

// The cast relies on the rows of the given table starting with an OPTIONHEAD.
BOOL OptionText(const void* rows, LONG id, LPWSTR out, int chars)
{
    return GetOptionListText(static_cast<const OPTIONHEAD*>(rows), id, out, chars);
}

// The image of a row by its print type and tab paper; -1 for none.
int RowImage(const ISPERPAGE& row, BYTE duplex)
{
    if (row.fgUseTabPaper) {
        return row.nPrintType == 0 ? 3 : row.nPrintType == 1 ? 4 : -1;
    }
    switch (row.nPrintType) {
    case 0:
        return 0;
    case 1:
        return 1;
    case 2:
        return 2;
    case 3:
        // Type 3 follows the document, so the same row shows image 1 while nDuplex is 1 and image
        // 2 while it is 2.
        return duplex == 1 ? 1 : duplex == 2 ? 2 : -1;
    default:
        return -1;
    }
}

// The text of column `c` for a row (`k` its index in the list).
void RowCell(const ColumnDef& c, const ISPERPAGE& row, LONG k, LPWSTR out, int chars)
{
    out[0] = 0;
    const EditorState& e = GetPerPageEditor();
    if (c.attr < 0) {
        CopyWideTextCut(out, static_cast<size_t>(chars), row.szPageNumber, kPerPageNumberChars - 1);
    } else if (c.attr == kAttrTabText) {
        CopyWideTextCut(out, static_cast<size_t>(chars), row.TabText.szText, kTabTextChars - 1);
    } else if (c.attr == PPA_TabPosition) {
        // Rows beyond the kTabNumberSlots computed numbers pass 0 instead of reading past the
        // array.
        const LONG t = k >= 0 && k < kTabNumberSlots ? e.tabNumbers[k] : 0;
        FormatTabNumberCell(row, t, GetPerPageTabCount(CurrentList()), out, chars);
    } else {
        GetPerPageAttrText(c.attr, GetPerPageAttrValue(row, c.attr), out, chars);
    }
}

// The cells of the first and the last item: the document's own print type, paper source and (the
// first only) staple.
void DocumentCell(HWND dialog, const ColumnDef& c, bool first, LPWSTR out, int chars)
{
    // The text stays empty for the columns not handled below, for the staple of the last item, and
    // for the whole item when there is no document.
    out[0] = 0;
    const OEMDEV* oem = Document(dialog);
    const MODELINFO* mi = GetModelInfo();
    if (!oem) {
        return;
    }
    if (c.attr < 0) {
        CopyWideCut(out, static_cast<DWORD>(chars),
                    GetUiText(first ? UT_PPList_PrintTypeStart : UT_PPList_PrintTypeEnd));
    } else if (c.attr == PPA_PrintType) {
        OptionText(GetOptionTable(OT_DoubleSides), oem->nDuplex, out, chars);
    } else if (c.attr == PPA_PaperSource && mi) {
        OptionText(mi->pInTray, oem->nDefaultSource, out, chars);
    } else if (c.attr == PPA_Staple && first && mi && mi->aFeature[MF_PPS_Staple] && oem->bStaple) {
        OptionText(mi->pStaple, oem->nStapleMode, out, chars);
    }
}

void SetCell(HWND list, LONG item, int sub, LPCWSTR text)
{
    LVITEMW it{};
    it.iSubItem = sub;
    it.pszText = const_cast<LPWSTR>(text);
    SendMessageW(list, LVM_SETITEMTEXTW, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&it));
}

// Rewrites the cells of one existing item. Without `withText` the first column is left as it
// stands, and the others are still written.
void WriteCells(HWND dialog, LONG item, bool withText)
{
    HWND list = List(dialog);
    const INTERSHEETLIST* rows = CurrentList();
    // A missing list counts as 0 rows, so no item passes the range test below and `rows` is not
    // dereferenced.
    const LONG n = static_cast<LONG>(RowCountOf(rows));
    int sub = 0;
    for (const ColumnDef& c : kColumns) {
        if (!Shown(c)) {
            continue;
        }
        if (sub > 0 || withText) {
            WCHAR text[kCellChars];
            if (item >= 1 && item <= n) {
                RowCell(c, rows->pPages[item - 1], item - 1, text, kCellChars);
            } else {
                DocumentCell(dialog, c, item == 0, text, kCellChars);
            }
            SetCell(list, item, sub, text);
        }
        // Counts shown columns only, and also when the text was skipped. If just the first, second
        // and staple columns are shown, the staple has subitem 2, although it is entry 4 of the
        // table.
        ++sub;
    }
    // A column too narrow for a text it now holds is widened (the first holds the row's mark).
    WidenReportColumns(list, kItemIconTextIndent + 8, 8);
}

// The item starts with empty text that WriteCells fills later. `data` is a row's address for a row
// item and an image index for the first and last items.
void InsertItem(HWND list, LONG at, LPARAM data)
{
    LVITEMW it{};
    it.mask = LVIF_TEXT | LVIF_PARAM;
    it.iItem = at;
    it.pszText = const_cast<LPWSTR>(u"");
    it.lParam = data;
    SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&it));
}

void SetItemData(HWND list, LONG item, LPARAM data)
{
    LVITEMW it{};
    it.mask = LVIF_PARAM;
    it.iItem = item;
    it.lParam = data;
    SendMessageW(list, LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&it));
}

void AddPicture(HIMAGELIST images, UINT id)
{
    HINSTANCE res = GetImgResInst();
    HBITMAP picture =
        res ? static_cast<HBITMAP>(LoadImageW(res, MAKEINTRESOURCEW(id), IMAGE_BITMAP, kIconSize, kIconSize, 0))
            : nullptr;
    // A picture that can't be loaded or added still takes up an index, by growing the list by one.
    // If the picture for index 2 fails, the next one still lands at 3, where RowImage expects it.
    if (!picture || ImageList_Add(images, picture, nullptr) < 0) {
        ImageList_SetImageCount(images, static_cast<UINT>(ImageList_GetImageCount(images) + 1));
    }
    if (picture) {
        // The image list holds its own copy of the pixels, so the bitmap is released here.
        DeleteObject(picture);
    }
}

// Widens each pending paint to the full client width before the list view's own procedure handles
// it. An update box from x 40 to 60 and y 10 to 30 keeps its y range but then spans the whole row,
// which DrawRowItem fills and frames as one piece.
LRESULT CALLBACK RepaintSubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    EditorState& e = GetPerPageEditor();
    if (message == WM_PAINT) {
        RECT box{};
        // With no pending update there is nothing to widen, and invalidating here would only ask
        // for another paint.
        if (GetUpdateRect(window, &box, FALSE)) {
            RECT client{};
            GetClientRect(window, &client);
            box.left = client.left;
            box.right = client.right;
            InvalidateRect(window, &box, FALSE);
        }
    }
    return e.listProc ? CallWindowProcW(e.listProc, window, message, wParam, lParam)
                      : DefWindowProcW(window, message, wParam, lParam);
}

// The backdrop's colour when its tile is missing, and the band under each caption line.
constexpr COLORREF kBackdropColour = RGB(93, 109, 126);

// The backdrop tile over the whole rectangle.
void TileBackdrop(HDC dc, const RECT& r)
{
    HINSTANCE res = GetImgResInst();
    HBITMAP tile = res ? LoadBitmapW(res, MAKEINTRESOURCEW(IDB_PPS_BACKDROP)) : nullptr;
    HBRUSH brush = tile ? CreatePatternBrush(tile) : CreateSolidBrush(kBackdropColour);
    if (brush) {
        FillRect(dc, &r, brush);
        DeleteObject(brush);
    }
    if (tile) {
        DeleteObject(tile);
    }
}

// The captions of a preview: bold white lines from 5 pixels below the top, each on a band of the
// backdrop's colour as wide as its text (and 2 pixels either side), so that a line that lies over
// the light sheet picture stays readable.
void DrawCaptions(HDC dc, const RECT& r, const LPCWSTR* lines, int count)
{
    LOGFONTW lf{};
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
    // A 9 point font: at 96 dots an inch this is -12. The negative sign makes it the height of the
    // characters, not of the whole cell.
    lf.lfHeight = -MulDiv(9, GetDeviceCaps(dc, LOGPIXELSY), 72);
    lf.lfWeight = FW_BOLD;
    HFONT font = CreateFontIndirectW(&lf);
    HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
    HBRUSH band = CreateSolidBrush(kBackdropColour);
    SetTextColor(dc, RGB(255, 255, 255));
    SetBkMode(dc, TRANSPARENT);
    constexpr UINT kFormat = DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX;
    int y = r.top + 5;
    for (int i = 0; i < count; ++i) {
        RECT line{r.left + 5, y, r.right, r.bottom};
        if (lines[i][0] && band) {
            RECT extent = line;
            // DT_CALCRECT only measures, so the band can be filled first and the text drawn over
            // it.
            DrawTextW(dc, lines[i], -1, &extent, kFormat | DT_CALCRECT);
            RECT under{r.left + 3, extent.top, std::min<LONG>(extent.right + 2, r.right), extent.bottom};
            FillRect(dc, &under, band);
        }
        const int height = DrawTextW(dc, lines[i], -1, &line, kFormat);
        // A line that reports no height still moves the next one down by 12 pixels, so the
        // captions don't fall on each other.
        y += height > 0 ? height : 12;
    }
    if (band) {
        DeleteObject(band);
    }
    // The font leaves the device context before it is deleted, since a selected GDI object must
    // not be deleted.
    if (old) {
        SelectObject(dc, old);
    }
    if (font) {
        DeleteObject(font);
    }
}

// The tab paper's size row of the model (null when the model has none of that id).
const TABPAPERROW* TabPaperRow(LONG id)
{
    const MODELINFO* mi = GetModelInfo();
    // The table ends at a row with an empty key. No model or no table skips the loop and gives
    // null.
    for (const TABPAPERROW* r = mi ? mi->pTabPaperSize : nullptr; r && r->hd.szKey[0]; ++r) {
        if (r->hd.nId == id) {
            return r;
        }
    }
    return nullptr;
}

void DrawTabSheet(HWND dialog, HDC dc, const RECT& r)
{
    const EditorState& e = GetPerPageEditor();
    const PerPageEditState& edit = GetPerPageEditState();
    const INTERSHEETLIST* list = CurrentList();
    TileBackdrop(dc, r);
    BITMAP bm{};
    HINSTANCE res = GetImgResInst();
    HBITMAP sheet = res ? LoadBitmapW(res, MAKEINTRESOURCEW(edit.buffer.nPrintType != 0 ? IDB_PPS_TAB_SHEET
                                                                                        : IDB_PPS_TAB_SHEET_BLANK))
                        : nullptr;
    HBITMAP mask = res ? LoadBitmapW(res, MAKEINTRESOURCEW(IDB_PPS_TAB_SHEET_MASK)) : nullptr;
    LONG x = r.left;
    LONG y = r.top;
    if (sheet && GetObjectW(sheet, sizeof bm, &bm)) {
        // Centres the picture, keeping 8 pixels of the height free at the top. In an area 300
        // high, a picture 200 high starts at (300 - 200 - 8) / 2 + 8 = 54.
        x = r.left + (r.right - r.left - bm.bmWidth) / 2;
        y = r.top + (r.bottom - r.top - bm.bmHeight - 8) / 2 + 8;
        HDC mem = CreateCompatibleDC(dc);
        if (mem) {
            HGDIOBJ old = SelectObject(mem, mask ? mask : sheet);
            if (mask) {
                // Where the mask is white the backdrop survives, and where it is black the area is
                // cleared. The SRCINVERT copy below then puts the sheet's pixels into the cleared
                // part, so this step has to come first.
                BitBlt(dc, x, y, bm.bmWidth, bm.bmHeight, mem, 0, 0, SRCAND);
            }
            SelectObject(mem, sheet);
            BitBlt(dc, x, y, bm.bmWidth, bm.bmHeight, mem, 0, 0, mask ? SRCINVERT : SRCCOPY);
            SelectObject(mem, old);
            DeleteDC(mem);
        }
    }
    const TABPAPERROW* paper = list ? TabPaperRow(list->TabPaper.nPaperSize) : nullptr;
    if (list) {
        // The tab's place is fixed relative to the sheet picture's corner: 81 pixels wide and 157
        // high. If the picture did not load, x and y are still the corner of the preview.
        RECT tab{x + 105, y + 3, x + 186, y + 160};
        // The model's size row of the list's tab paper; without one, the size the list keeps.
        const SIZE size{paper ? paper->aValue[0] : list->TabPaper.sizPaper_cx,
                        paper ? paper->aValue[1] : list->TabPaper.sizPaper_cy};
        DrawTabPicture(dc, &edit.buffer, &list->TabPaper, &tab, size);
    }
    WCHAR first[kDispTextChars + kPerPageNumberChars];
    WCHAR name[kDispTextChars] = {};
    WCHAR position[kDispTextChars + 32];
    WCHAR pages[kPerPageNumberChars];
    CopyWideTextCut(pages, std::size(pages), edit.buffer.szPageNumber, kPerPageNumberChars - 1);
    wnsprintfW(first, static_cast<int>(std::size(first)), u"%s%s", GetUiText(UT_PPView_PageNumber), pages);
    if (paper) {
        CopyWideTextCut(name, std::size(name), paper->szText, std::size(paper->szText) - 1);
    }
    // Position 1 is the first row, hence index 0. A position with no slot gives 0, and the caption
    // then shows its label without a number.
    const LONG k = e.position - 1;
    const LONG t = k >= 0 && k < kTabNumberSlots ? e.tabNumbers[k] : 0;
    // The third tab of a bank of five reads "3/5" after the label.
    if (t > 0) {
        wnsprintfW(position, static_cast<int>(std::size(position)), u"%s%d/%d", GetUiText(UT_PPView_TabPosition),
                   static_cast<int>(t), static_cast<int>(GetPerPageTabCount(list)));
    } else {
        CopyWideCut(position, static_cast<DWORD>(std::size(position)), GetUiText(UT_PPView_TabPosition));
    }
    const LPCWSTR lines[] = {first, name, position};
    DrawCaptions(dc, r, lines, 3);
    (void)dialog;
}

// The staple mode the preview shows for a per-page staple code (0: the document's own).
BYTE PreviewStapleMode(SHORT code)
{
    // Some codes share a mode: 259 and 261 both give 3. Codes outside 257 to 266 give 0, on which
    // DrawSheet leaves nStapleMode unchanged.
    switch (code) {
    case 257:
        return 1;
    case 258:
        return 2;
    case 259:
    case 261:
        return 3;
    case 260:
    case 262:
        return 4;
    case 263:
        return 5;
    case 264:
        return 6;
    case 265:
        return 7;
    case 266:
        return 8;
    default:
        return 0;
    }
}

// Draws the sheet by writing the row's settings into the document's own OEMDEV for the length of
// one DrawPaperViewInRect call. The members changed are saved first and restored after it, so a
// return added in between would leave the row's values in the document.
void DrawSheet(HWND dialog, HDC dc, const RECT& r)
{
    const UICONTEXT* ctx = GetDlgUIContext(dialog);
    OEMDEV* oem = GetSheetOEMDev(ctx);
    TileBackdrop(dc, r);
    const ISPERPAGE* row = CurrentRow();
    const ISPERPAGE& b = GetPerPageEditState().buffer;
    if (oem) {
        const BYTE staple = oem->bStaple;
        const BYTE mode = oem->nStapleMode;
        const BYTE punch = oem->bPunch;
        const BYTE punchNum = oem->nPunchNum;
        const BYTE duplex = oem->nDuplex;
        BOOL full = TRUE;
        if (row) {
            // 255 means that the row has no staple setting of its own, so the document's stays. 0
            // switches stapling off and other values switch it on; the hole punch below works the
            // same way.
            if (b.nStaple != 255) {
                oem->bStaple = b.nStaple != 0 ? 1 : 0;
                if (const BYTE m = PreviewStapleMode(b.nStaple)) {
                    oem->nStapleMode = m;
                }
            }
            if (b.nHolePunch != 255) {
                oem->bPunch = b.nHolePunch != 0 ? 1 : 0;
            }
            // Print type 0 clears `full`, and 1 and 2 are written as the duplex value itself. Type
            // 3 changes nothing and so shows the document's own duplex setting.
            if (b.nPrintType == 0) {
                full = FALSE;
            } else if (b.nPrintType == 1 || b.nPrintType == 2) {
                oem->nDuplex = static_cast<BYTE>(b.nPrintType);
            }
        }
        // Leaves a 6 pixel margin and 14 more at the top for the caption. A 200 by 200 preview
        // gives the area from (6, 20) to (194, 194).
        RECT area = r;
        InflateRect(&area, -6, -6);
        area.top += 14;
        DrawPaperViewInRect(oem, dc, area, ctx, full, nullptr);
        // From here on the document holds its own settings again, whatever the row asked for.
        oem->bStaple = staple;
        oem->nStapleMode = mode;
        oem->bPunch = punch;
        oem->nPunchNum = punchNum;
        oem->nDuplex = duplex;
    }
    WCHAR caption[kDispTextChars + kPerPageNumberChars];
    if (row) {
        WCHAR pages[kPerPageNumberChars];
        CopyWideTextCut(pages, std::size(pages), b.szPageNumber, kPerPageNumberChars - 1);
        wnsprintfW(caption, static_cast<int>(std::size(caption)), u"%s%s", GetUiText(UT_PPView_PageNumber), pages);
    } else {
        CopyWideCut(caption, static_cast<DWORD>(std::size(caption)), GetUiText(UT_PPView_PrintType));
    }
    const LPCWSTR lines[] = {caption};
    DrawCaptions(dc, r, lines, 1);
}

}  // namespace

// Pass `columns` as true only once for a list view: the columns are inserted without removing
// earlier ones. The items are rebuilt in either case.
void BuildRowList(HWND dialog, bool columns)
{
    HWND list = List(dialog);
    if (!list) {
        return;
    }
    if (HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0))) {
        // Without HDS_BUTTONS the column headings no longer behave as push buttons.
        SetWindowLongPtrW(header, GWL_STYLE,
                          GetWindowLongPtrW(header, GWL_STYLE) & ~static_cast<LONG_PTR>(HDS_BUTTONS));
    }
    SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    if (columns) {
        if (HIMAGELIST images = ImageList_Create(kIconSize, kIconSize, ILC_COLORDDB | ILC_MASK, 6, 0)) {
            for (UINT id : kImageIds) {
                AddPicture(images, id);
            }
            if (ImageList_AddIcon(images, LoadIconW(nullptr, IDI_WARNING)) < 0) {
                ImageList_SetImageCount(images, static_cast<UINT>(ImageList_GetImageCount(images) + 1));
            }
            HIMAGELIST old = reinterpret_cast<HIMAGELIST>(
                SendMessageW(list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(images)));
            // Setting an image list hands back the one it replaces, which must be destroyed here
            // because the list view no longer refers to it.
            if (old && old != images) {
                ImageList_Destroy(old);
            }
        }
        HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
        const int margin = header ? static_cast<int>(SendMessageW(header, HDM_GETBITMAPMARGIN, 0, 0)) : 0;
        int sub = 0;
        for (const ColumnDef& c : kColumns) {
            if (!Shown(c)) {
                continue;
            }
            LPCWSTR caption = FindCaptionText(CT_PerPageListHeaders, c.key);
            // A missing caption gives an empty heading; the column is still inserted, so the
            // subitem numbers stay in step with WriteCells.
            caption = caption ? caption : u"";
            LVCOLUMNW col{};
            col.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
            col.pszText = const_cast<LPWSTR>(caption);
            int width = static_cast<int>(SendMessageW(list, LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(caption)));
            if (sub == 0) {
                // The first column also shows the names of the first and the last item in full.
                for (UiText t : {UT_PPList_PrintTypeStart, UT_PPList_PrintTypeEnd}) {
                    width = std::max(width, static_cast<int>(SendMessageW(list, LVM_GETSTRINGWIDTHW, 0,
                                                                          reinterpret_cast<LPARAM>(GetUiText(t)))));
                }
                width += 20;
            }
            // With a text 60 wide and a margin of 3, the first column gets 60 + 20 + 6 = 86 and
            // another column 66.
            col.cx = width + 2 * margin;
            col.iSubItem = sub;
            SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(sub), reinterpret_cast<LPARAM>(&col));
            ++sub;
        }
    }
    // Redrawing goes back on before the call because RebuildItems switches it off and on for
    // itself.
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    RebuildItems(dialog);
}

// Deletes and inserts all items, so no item is selected afterwards. With 3 rows the list ends up
// with items 0 to 4.
void RebuildItems(HWND dialog)
{
    HWND list = List(dialog);
    EditorState& e = GetPerPageEditor();
    // The earlier value is kept, not assumed false, so a caller that has already raised the flag
    // still finds it raised.
    const bool was = e.programmatic;
    e.programmatic = true;
    SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
    const OEMDEV* oem = Document(dialog);
    // These are image indexes that DrawRowItem uses directly: 1 for one-sided, 2 for any other
    // duplex value and also when there is no document.
    const LPARAM ends = oem && oem->nDuplex == 1 ? 1 : 2;
    INTERSHEETLIST* rows = CurrentList();
    const LONG n = static_cast<LONG>(RowCountOf(rows));
    InsertItem(list, 0, ends);
    for (LONG i = 1; i <= n; ++i) {
        // The address stays valid only while pPages stays where it is. After the array is
        // reallocated, the items need RebuildItems or RefreshItem.
        InsertItem(list, i, reinterpret_cast<LPARAM>(&rows->pPages[i - 1]));
    }
    InsertItem(list, n + 1, ends);
    for (LONG i = 0; i <= n + 1; ++i) {
        WriteCells(dialog, i, true);
    }
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
    e.programmatic = was;
}

void RefreshItem(HWND dialog, LONG item, bool withText)
{
    EditorState& e = GetPerPageEditor();
    const bool was = e.programmatic;
    e.programmatic = true;
    INTERSHEETLIST* rows = CurrentList();
    // Only row items get their address set anew. The first and last items keep the image index in
    // their data and have just their cells rewritten.
    if (item >= 1 && item <= static_cast<LONG>(RowCountOf(rows))) {
        SetItemData(List(dialog), item, reinterpret_cast<LPARAM>(&rows->pPages[item - 1]));
    }
    WriteCells(dialog, item, withText);
    e.programmatic = was;
}

// Leaves out the first and last items, which show the document's settings and not a row's. It also
// adds and removes no items, so a changed row count needs RebuildItems.
void RefreshAllItems(HWND dialog, bool withText)
{
    const LONG n = static_cast<LONG>(RowCountOf(CurrentList()));
    for (LONG i = 1; i <= n; ++i) {
        RefreshItem(dialog, i, withText);
    }
}

void SelectListItem(HWND dialog, LONG item)
{
    EditorState& e = GetPerPageEditor();
    const bool was = e.programmatic;
    // Raised before the message, because the list view sends its change notifications while
    // SendMessageW is still running.
    e.programmatic = true;
    LVITEMW it{};
    it.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    it.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(List(dialog), LVM_SETITEMSTATE, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&it));
    e.programmatic = was;
}

void GetListItemText(HWND dialog, LONG item, LPWSTR out, int chars)
{
    if (!out || chars <= 0) {
        return;
    }
    out[0] = 0;
    LVITEMW it{};
    it.pszText = out;
    it.cchTextMax = chars;
    SendMessageW(List(dialog), LVM_GETITEMTEXTW, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&it));
    // Ends the text within the buffer even if it filled all `chars` characters.
    out[chars - 1] = 0;
}

// Changes only the first column's text in the list view, not the row. A later refresh with text
// overwrites it from szPageNumber.
void SetListItemText(HWND dialog, LONG item, LPCWSTR text)
{
    EditorState& e = GetPerPageEditor();
    const bool was = e.programmatic;
    e.programmatic = true;
    SetCell(List(dialog), item, 0, text);
    e.programmatic = was;
}

void RecomputeTabNumbers(HWND dialog, bool updateList)
{
    EditorState& e = GetPerPageEditor();
    const INTERSHEETLIST* list = CurrentList();
    // The numbers must be computed before the refresh, since RowCell reads them from e.tabNumbers.
    ComputeTabNumbers(list, e.tabNumbers, e.startPages);
    if (updateList && dialog) {
        RefreshAllItems(dialog, false);
    }
}

void SubclassRowList(HWND dialog)
{
    EditorState& e = GetPerPageEditor();
    // Does nothing when already subclassed. A second pass would store RepaintSubclassProc as its
    // own predecessor, and it would then call itself without end.
    if (HWND list = List(dialog); list && !e.listProc) {
        e.listProc = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RepaintSubclassProc)));
    }
}

void UnsubclassRowList(HWND dialog)
{
    EditorState& e = GetPerPageEditor();
    if (HWND list = List(dialog); list && e.listProc) {
        SetWindowLongPtrW(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(e.listProc));
    }
    // Cleared even if the list view is gone, so that the next dialog's list can be subclassed.
    e.listProc = nullptr;
}

void DrawRowItem(HWND dialog, const DRAWITEMSTRUCT* item)
{
    HWND list = item->hwndItem;
    HDC dc = item->hDC;
    // An item id of -1 means that there is no item to draw, so only the focus frame is handled.
    if (item->itemID == static_cast<UINT>(-1)) {
        DrawFocusRect(dc, &item->rcItem);
        return;
    }
    const LONG index = static_cast<LONG>(item->itemID);
    const INTERSHEETLIST* rows = CurrentList();
    const LONG n = static_cast<LONG>(RowCountOf(rows));
    const bool data = index >= 1 && index <= n;
    COLORREF back = 0;
    COLORREF fore = 0;
    if (!IsWindowEnabled(list)) {
        back = GetSysColor(COLOR_BTNFACE);
        fore = GetSysColor(COLOR_GRAYTEXT);
    } else if (item->itemState & ODS_SELECTED) {
        back = GetSysColor(COLOR_HIGHLIGHT);
        fore = GetSysColor(COLOR_HIGHLIGHTTEXT);
    } else {
        // CLR_NONE and CLR_DEFAULT are markers, not colours to make a brush from, so the window
        // colour stands in for them.
        const auto bk = static_cast<COLORREF>(SendMessageW(list, LVM_GETTEXTBKCOLOR, 0, 0));
        back = bk == CLR_NONE || bk == CLR_DEFAULT ? GetSysColor(COLOR_WINDOW) : bk;
        fore = GetSysColor(COLOR_WINDOWTEXT);
    }
    RECT client{};
    GetClientRect(list, &client);
    // Runs to the right edge of the client area and not just to the last column, so a selected row
    // is highlighted across the full width.
    RECT whole{item->rcItem.left + 1, item->rcItem.top, client.right - 1, item->rcItem.bottom};
    HBRUSH brush = CreateSolidBrush(back);
    if (brush) {
        FillRect(dc, &whole, brush);
    }
    const auto images = reinterpret_cast<HIMAGELIST>(SendMessageW(list, LVM_GETIMAGELIST, LVSIL_SMALL, 0));
    RECT icon{};
    // The message reads the wanted part of the item from `left` and then overwrites the rectangle
    // with the result.
    icon.left = LVIR_ICON;
    SendMessageW(list, LVM_GETITEMRECT, item->itemID, reinterpret_cast<LPARAM>(&icon));
    const OEMDEV* oem = Document(dialog);
    if (images) {
        if (data) {
            const ISPERPAGE& row = rows->pPages[index - 1];
            // The warning sits at offset 3 and the print type at 19, one icon width further, so
            // both can show side by side.
            if (row.nCorrected) {
                ImageList_Draw(images, kWarningImage, dc, icon.left + 3, icon.top, ILD_TRANSPARENT);
            }
            const int image = RowImage(row, oem ? oem->nDuplex : 1);
            if (image >= 0) {
                ImageList_Draw(images, image, dc, icon.left + 19, icon.top, ILD_TRANSPARENT);
            }
        } else {
            // For the first and last items the data is the image index set by RebuildItems; for a
            // row it would be an address.
            ImageList_Draw(images, static_cast<int>(item->itemData), dc, icon.left + 3, icon.top, ILD_TRANSPARENT);
        }
    }
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColour = SetTextColor(dc, fore);
    HFONT italic = nullptr;
    HGDIOBJ oldFont = nullptr;
    if (!data) {
        LOGFONTW lf{};
        GetObjectW(reinterpret_cast<HGDIOBJ>(SendMessageW(list, WM_GETFONT, 0, 0)), sizeof lf, &lf);
        // A positive height is that of the whole character cell. An icon rectangle 16 wide gives
        // 12.
        lf.lfHeight = (icon.right - icon.left) - 4;
        lf.lfItalic = TRUE;
        italic = CreateFontIndirectW(&lf);
        oldFont = italic ? SelectObject(dc, italic) : nullptr;
    }
    RECT label{};
    label.left = LVIR_LABEL;
    SendMessageW(list, LVM_GETITEMRECT, item->itemID, reinterpret_cast<LPARAM>(&label));
    WCHAR text[kCellChars];
    GetListItemText(dialog, index, text, kCellChars);
    // Rows start their text 20 pixels in, because the print type's image is drawn one icon width
    // to the right of the usual place.
    const int shift = !data || !images ? 4 : 20;
    // The item's own text ends where the next column begins.
    RECT first{label.left + shift, label.top + 2, label.right, label.bottom};
    // Uses the same test as the code that inserted the columns, so the count matches the subitems
    // present.
    const int columns = static_cast<int>(std::count_if(std::begin(kColumns), std::end(kColumns), Shown));
    if (columns > 1) {
        RECT next{};
        // On input `top` holds the subitem number and `left` the wanted part, so this asks where
        // the second column begins.
        next.top = 1;
        next.left = LVIR_BOUNDS;
        if (SendMessageW(list, LVM_GETSUBITEMRECT, item->itemID, reinterpret_cast<LPARAM>(&next))) {
            first.right = next.left;
        }
    }
    DrawTextW(dc, text, -1, &first, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    if (oldFont) {
        SelectObject(dc, oldFont);
    }
    if (italic) {
        DeleteObject(italic);
    }
    for (int sub = 1; sub < columns; ++sub) {
        RECT cell{};
        cell.top = sub;
        cell.left = LVIR_BOUNDS;
        if (!SendMessageW(list, LVM_GETSUBITEMRECT, item->itemID, reinterpret_cast<LPARAM>(&cell))) {
            continue;
        }
        if (brush) {
            FillRect(dc, &cell, brush);
        }
        LVITEMW it{};
        it.iSubItem = sub;
        it.pszText = text;
        it.cchTextMax = kCellChars;
        // The buffer is reused for each cell; clearing it keeps the previous cell's text from
        // showing if nothing is read.
        text[0] = 0;
        SendMessageW(list, LVM_GETITEMTEXTW, item->itemID, reinterpret_cast<LPARAM>(&it));
        text[kCellChars - 1] = 0;
        RECT at{cell.left + 3, cell.top + 2, cell.right, cell.bottom};
        DrawTextW(dc, text, -1, &at, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    }
    SetTextColor(dc, oldColour);
    SetBkMode(dc, oldMode);
    if (brush) {
        DeleteObject(brush);
    }
    // The frame comes last, since the fills above would otherwise paint over it.
    if ((item->itemState & ODS_FOCUS) && GetFocus() == list) {
        DrawFocusRect(dc, &whole);
    }
}

// Composes the preview in an off-screen bitmap and copies it over in one step, so the layers don't
// flicker on screen. An empty rectangle or a failed bitmap draws nothing.
void DrawPerPagePreview(HWND dialog, const DRAWITEMSTRUCT* item)
{
    const RECT& r = item->rcItem;
    const int w = r.right - r.left;
    const int h = r.bottom - r.top;
    if (w <= 0 || h <= 0) {
        return;
    }
    HDC mem = CreateCompatibleDC(item->hDC);
    HBITMAP bitmap = mem ? CreateCompatibleBitmap(item->hDC, w, h) : nullptr;
    if (!bitmap) {
        if (mem) {
            DeleteDC(mem);
        }
        return;
    }
    HGDIOBJ old = SelectObject(mem, bitmap);
    // The bitmap has its own origin, so the drawing functions get a rectangle from (0, 0), and
    // only the final copy uses the item's position.
    const RECT local{0, 0, w, h};
    const ISPERPAGE* row = CurrentRow();
    // The tab sheet needs both a selected row and tab paper in the edit buffer. The body and the
    // pages after the rows get the plain sheet.
    if (row && GetPerPageEditState().buffer.fgUseTabPaper == 1) {
        DrawTabSheet(dialog, mem, local);
    } else {
        DrawSheet(dialog, mem, local);
    }
    BitBlt(item->hDC, r.left, r.top, w, h, mem, 0, 0, SRCCOPY);
    // The bitmap must be out of the memory context before it can be deleted.
    SelectObject(mem, old);
    DeleteObject(bitmap);
    DeleteDC(mem);
}
