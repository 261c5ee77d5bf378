/*
 * Fills, searches and draws the dialog's owner-drawn combos. A table ties each combo to its option
 * list and, for some, to a kind of resident profile; filling adds the list rows first and the
 * resident entries after them, each with an id as item data. That id links the rest: selections
 * are read and found by it, and drawing turns it back into text and icon. Resident texts come from
 * the user-interface library, so those entries can be listed only while it is loaded.
 */
#include "ddproc/dialogs/colour/colour_setting_lists.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "common/model/color_lists.h"
#include "common/system/field_text.h"
#include "ddproc/dialogs/colour/colour_setting_ids.h"
#include "ddproc/dialogs/dd_dialog_services.h"
#include "ddproc/startup/dd_startup.h"
#include "dproc/exports.h"

namespace {

constexpr int kDrawAttempts = 5;
// At the dialog's item height of 16 the square icon takes 16 pixels, which leaves 4 before the
// text.
constexpr int kIconTextIndent = 20;

// One combo's sources. The two lists differ only for the image, text and graphics RGB combos; the
// other rows name the same list twice.
struct ComboListRow {
    int comboId;
    ColorListId uiCore;  // the list in the printer interface's own sheets
    ColorListId hosted;  // in hosted sheets
    int resident;        // -1 none, else a ResidentKind
};

// clang-format off
constexpr ComboListRow kComboLists[] = {
    {IDC_CS_IMG_RGB,        CL_Img_RGBProfShort,   CL_Img_RGBProf,         RK_RGBSrc},
    {IDC_CS_TEXT_RGB,       CL_Text_RGBProfShort,  CL_Text_RGBProf,        RK_RGBSrc},
    {IDC_CS_GRAPH_RGB,      CL_Graph_RGBProfShort, CL_Graph_RGBProf,       RK_RGBSrc},
    {IDC_CS_COMMON_RGB,     CL_RGBProf,            CL_RGBProf,             -1},
    {IDC_CS_IMG_MATCH,      CL_Img_RGBColorMatch,  CL_Img_RGBColorMatch,   -1},
    {IDC_CS_IMG_GRAY,       CL_Img_RGBGray,        CL_Img_RGBGray,         -1},
    {IDC_CS_IMG_HALFTONE,   CL_Img_Halftone,       CL_Img_Halftone,        -1},
    {IDC_CS_TEXT_MATCH,     CL_Text_RGBColorMatch, CL_Text_RGBColorMatch,  -1},
    {IDC_CS_TEXT_GRAY,      CL_Text_RGBGray,       CL_Text_RGBGray,        -1},
    {IDC_CS_TEXT_HALFTONE,  CL_Text_Halftone,      CL_Text_Halftone,       -1},
    {IDC_CS_GRAPH_MATCH,    CL_Graph_RGBColorMatch, CL_Graph_RGBColorMatch, -1},
    {IDC_CS_GRAPH_GRAY,     CL_Graph_RGBGray,      CL_Graph_RGBGray,       -1},
    {IDC_CS_GRAPH_HALFTONE, CL_Graph_Halftone,     CL_Graph_Halftone,      -1},
    {IDC_CS_IMG_DEST,       CL_Img_DestAuto,       CL_Img_DestAuto,        RK_Dest},
    {IDC_CS_TEXT_DEST,      CL_Text_DestAuto,      CL_Text_DestAuto,       RK_Dest},
    {IDC_CS_GRAPH_DEST,     CL_Graph_DestAuto,     CL_Graph_DestAuto,      RK_Dest},
    {IDC_CS_COMMON_DEST,    CL_DestinationProf,    CL_DestinationProf,     RK_Dest},
    {IDC_CS_SIMULATION,     CL_SimulationProf,     CL_SimulationProf,      RK_Sim},
    {IDC_CS_SIM_GRAY,       CL_Simu_CMYKGray,      CL_Simu_CMYKGray,       -1},
};
// clang-format on

const ComboListRow* FindCombo(int comboId)
{
    for (const ComboListRow& r : kComboLists) {
        if (r.comboId == comboId) {
            return &r;
        }
    }
    return nullptr;
}

ColorListId ListOf(const UICONTEXT* ctx, const ComboListRow& r)
{
    return IsColourSheetUICore(ctx) ? r.uiCore : r.hosted;
}

// The text of a list row: at most its field, terminated.
std::u16string RowText(const OPTIONROW& row)
{
    // One character longer than the field, so a text that fills szText without a terminator is
    // kept whole.
    WCHAR text[std::size(OPTIONROW{}.szText) + 1] = {};
    CopyWideTextCut(text, std::size(text), row.szText, std::size(row.szText));
    return text;
}

// The user-interface library's builder of a resident entry's text (fetched while the dialog holds it).

BOOL DrawIconTextOnce(const DRAWITEMSTRUCT* item, UINT iconId, const std::u16string& text)
{
    HDC dc = item->hDC;
    int left = item->rcItem.left + 2;
    if (iconId) {
        const int side = item->rcItem.bottom - item->rcItem.top;
        if (HICON icon = LoadIconW(nullptr, MAKEINTRESOURCEW(iconId))) {
            DrawIconEx(dc, item->rcItem.left, item->rcItem.top, icon, side, side, 0, nullptr, DI_NORMAL);
        }
        // The indent holds even if the icon could not be loaded, so such a row still lines up with
        // the others that have one.
        left = item->rcItem.left + kIconTextIndent;
    }
    const bool selected = (item->itemState & ODS_SELECTED) != 0;
    const bool disabled = (item->itemState & ODS_DISABLED) != 0;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : disabled ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT));
    return TextOutW(dc, left, item->rcItem.top + 1, text.c_str(), static_cast<int>(text.size()));
}

// The width of `text` in the combo's font.
int TextWidthIn(HWND combo, const std::u16string& text)
{
    HDC dc = GetDC(combo);
    if (!dc) {
        return 0;
    }
    // The context does not start with the combo's font, so that font has to be selected before
    // measuring. The old one goes back in before the release.
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(combo, WM_GETFONT, 0, 0)));
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(combo, dc);
    return size.cx;
}

// Widens the drop-down list of `combo` to its widest entry as DrawIconTextOnce draws it (the icon's
// room or 2 pixels before the text, 2 after), with the list's border and scroll bar: the resident
// entries name users' and devices' profiles, of any length. The list is never narrower than the
// combo box.
void FitDroppedWidth(HWND combo, int widestEntry)
{
    RECT box{};
    GetWindowRect(combo, &box);
    // With a widest entry of 200, a border of 1 and a scroll bar of 17, width is 200 + 2 + 17 =
    // 219. A combo 180 pixels wide gets 219, one of 300 keeps 300.
    const int width = widestEntry + 2 * GetSystemMetrics(SM_CXBORDER) + GetSystemMetrics(SM_CXVSCROLL);
    SendMessageW(combo, CB_SETDROPPEDWIDTH, static_cast<WPARAM>(std::max<LONG>(width, box.right - box.left)), 0);
}

}  // namespace

const OPTIONROW* GetColourComboList(const UICONTEXT* ctx, int comboId)
{
    const ComboListRow* r = FindCombo(comboId);
    return r ? GetColorList(ListOf(ctx, *r)) : nullptr;
}

// Takes one off the capacity for the row that ends the list, so a capacity of 8 gives 7; an
// unknown combo gives 0.
DWORD GetColourComboListRows(int comboId)
{
    const ComboListRow* r = FindCombo(comboId);
    // Both lists of an RGB source combo: the smaller capacity bounds the short one by its end row.
    return r ? GetColorListCapacity(r->hosted) - 1 : 0;
}

const OPTIONROW* FindColourComboRow(const UICONTEXT* ctx, int comboId, LONG id)
{
    const ComboListRow* r = FindCombo(comboId);
    if (!r) {
        return nullptr;
    }
    const ColorListId list = ListOf(ctx, *r);
    const OPTIONROW* rows = GetColorList(list);
    // An empty key ends the rows, and i + 1 keeps the last slot unread, so a capacity of 8 reads
    // rows 0 to 6 at most. A null list skips the loop. The first row with the id wins.
    for (DWORD i = 0; rows && i + 1 < GetColorListCapacity(list) && rows[i].hd.szKey[0]; ++i) {
        if (rows[i].hd.nId == id) {
            return &rows[i];
        }
    }
    return nullptr;
}

// Tells whether a combo also lists resident entries and at which item data they start.
// Destinations and simulations do in both kinds of sheet, RGB sources only in hosted ones and when
// the caller asks. FALSE leaves both outputs untouched.
BOOL GetComboResidents(const UICONTEXT* ctx, int comboId, BOOL rgbResidents, ResidentKind* kind, LONG* base)
{
    const ComboListRow* r = FindCombo(comboId);
    if (!r || r->resident < 0) {
        return FALSE;
    }
    if (r->resident == RK_RGBSrc && (!rgbResidents || IsColourSheetUICore(ctx))) {
        return FALSE;
    }
    *kind = static_cast<ResidentKind>(r->resident);
    *base = r->resident == RK_RGBSrc ? kResidentRGBBase : kResidentProfBase;
    return TRUE;
}

// Fails when the library's function cannot be had. A buffer shorter than kResidentTextChars is
// refused and left with an empty string. The last character is set to zero after the call,
// whatever the callee wrote.
BOOL FormatResidentEntryText(const PROFREF& entry, LPWSTR out, size_t cchOut)
{
    if (!out || cchOut == 0) {
        return FALSE;
    }
    out[0] = 0;
    auto fn = GetDialogUiFn<PfnFormatProfileEntryText>("FormatProfileEntryText");
    if (!fn || cchOut < kResidentTextChars) {
        return FALSE;
    }
    const BOOL ok = fn(&entry, out, static_cast<DWORD>(cchOut));
    out[cchOut - 1] = 0;
    return ok;
}

void FillColourCombo(HWND dialog, const UICONTEXT* ctx, int comboId, BOOL rgbResidents)
{
    HWND combo = GetDlgItem(dialog, comboId);
    if (!combo) {
        return;
    }
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    const ComboListRow* r = FindCombo(comboId);
    if (!r) {
        return;
    }
    const ColorListId list = ListOf(ctx, *r);
    const OPTIONROW* rows = GetColorList(list);
    int widest = 0;
    for (DWORD i = 0; rows && i + 1 < GetColorListCapacity(list) && rows[i].hd.szKey[0]; ++i) {
        const std::u16string text = RowText(rows[i]);
        const LRESULT at = SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
        // A negative result is CB_ERR or CB_ERRSPACE, and the row is skipped. Otherwise it is the
        // item's position, which in a sorting combo need not be the last.
        if (at >= 0) {
            SendMessageW(combo, CB_SETITEMDATA, static_cast<WPARAM>(at), rows[i].hd.nId);
            // Adds the room DrawIconTextOnce leaves: a flagged row with 100 pixels of text counts
            // 20 + 100 + 2 = 122, a plain one 2 + 100 + 2 = 104.
            widest = std::max(widest, (rows[i].hd.nFlag ? kIconTextIndent : 2) + TextWidthIn(combo, text) + 2);
        }
    }
    ResidentKind kind{};
    LONG base = 0;
    if (!GetComboResidents(ctx, comboId, rgbResidents, &kind, &base)) {
        FitDroppedWidth(combo, widest);
        return;
    }
    for (LONG k = 0, n = GetResidentCount(ctx, kind); k < n; ++k) {
        WCHAR text[kResidentTextChars];
        const PROFREF* entry = GetResidentEntry(ctx, kind, k);
        // A skipped entry does not shift the others, since the item data is base + k and not the
        // position: of three entries with entry 1 skipped, the items carry base + 0 and base + 2.
        if (!entry || !FormatResidentEntryText(*entry, text, std::size(text))) {
            continue;
        }
        const LRESULT at = SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
        if (at >= 0) {
            SendMessageW(combo, CB_SETITEMDATA, static_cast<WPARAM>(at), base + k);
            widest = std::max(widest, 2 + TextWidthIn(combo, text) + 2);
        }
    }
    FitDroppedWidth(combo, widest);
}

// A missing control counts as an empty list. The -1 for no match doubles as the position with
// which CB_SETCURSEL clears a selection.
int FindComboItemByData(HWND dialog, int comboId, LONG data)
{
    HWND combo = GetDlgItem(dialog, comboId);
    const LRESULT n = combo ? SendMessageW(combo, CB_GETCOUNT, 0, 0) : 0;
    for (LRESULT i = 0; i < n; ++i) {
        if (SendMessageW(combo, CB_GETITEMDATA, static_cast<WPARAM>(i), 0) == data) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

BOOL GetComboSelectionData(HWND dialog, int comboId, LONG* data)
{
    HWND combo = GetDlgItem(dialog, comboId);
    const LRESULT at = combo ? SendMessageW(combo, CB_GETCURSEL, 0, 0) : CB_ERR;
    if (at == CB_ERR || at < 0) {
        return FALSE;
    }
    const LRESULT value = SendMessageW(combo, CB_GETITEMDATA, static_cast<WPARAM>(at), 0);
    // CB_ERR is -1, so an item whose data is -1 reads as a failure, and an id must not have that
    // value. The output is written only on success.
    if (value == CB_ERR) {
        return FALSE;
    }
    *data = static_cast<LONG>(value);
    return TRUE;
}

void DrawColourComboItem(const UICONTEXT* ctx, const DRAWITEMSTRUCT* item, BOOL rgbResidents)
{
    if (!item || !item->hDC) {
        return;
    }
    // An itemID of -1 means there is no item, as in an empty combo, so only the focus frame is
    // drawn.
    if (static_cast<int>(item->itemID) < 0) {
        DrawFocusRect(item->hDC, &item->rcItem);
        return;
    }
    if (item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) {
        const bool selected = (item->itemState & ODS_SELECTED) != 0;
        const bool disabled = (item->itemState & ODS_DISABLED) != 0;
        HBRUSH brush = CreateSolidBrush(GetSysColor(selected   ? COLOR_HIGHLIGHT
                                                    : disabled ? COLOR_BTNFACE
                                                               : COLOR_WINDOW));
        FillRect(item->hDC, &item->rcItem, brush);
        DeleteObject(brush);
        const LONG data = static_cast<LONG>(item->itemData);
        const int comboId = static_cast<int>(item->CtlID);
        std::u16string text;
        UINT icon = 0;
        bool found = false;
        // Item data is resolved at each paint, first as a row id, then as a resident id. With a
        // base of 256, data 259 that matches no row becomes entry 3. If neither answers, only the
        // background is painted.
        if (const OPTIONROW* row = FindColourComboRow(ctx, comboId, data)) {
            text = RowText(*row);
            icon = row->hd.nFlag ? row->hd.dwIconId : 0;
            found = true;
        } else {
            ResidentKind kind{};
            LONG base = 0;
            WCHAR buf[kResidentTextChars];
            const PROFREF* entry = GetComboResidents(ctx, comboId, rgbResidents, &kind, &base)
                                       ? GetResidentEntry(ctx, kind, data - base)
                                       : nullptr;
            if (entry && FormatResidentEntryText(*entry, buf, std::size(buf))) {
                text = buf;
                found = true;
            }
        }
        // A text that does not come out (the device context busy) is tried again, five times at most.
        for (int attempt = 0; found && attempt < kDrawAttempts; ++attempt) {
            if (DrawIconTextOnce(item, icon, text)) {
                break;
            }
        }
    }
    // DrawFocusRect works by XOR, so a second call in the same place would erase the frame. One
    // condition therefore makes one call, either for a focus change or because the fill above has
    // just covered a focused item's frame.
    if ((item->itemAction & ODA_FOCUS) || ((item->itemState & ODS_FOCUS) && GetFocus() == item->hwndItem)) {
        DrawFocusRect(item->hDC, &item->rcItem);
    }
}
