/*
 * Paints the parts of owner-drawn items with GDI: state-coloured text, icons, masked pictures,
 * background and focus rectangle. The item functions set the text style first, then draw pictures
 * through DrawPictureCell, which puts the DC's colours back, and last place the text. Bitmaps are
 * loaded for each drawing and freed straight after it by WithPicturePair, so nothing is cached
 * between calls. CreateDibPalette stands apart and builds a palette from a bitmap header's colour
 * table.
 */
#include "dproc/sheet/owner_draw.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#include "dproc/exports.h"

namespace {

constexpr int kPictureCell = 32;

void SetItemTextStyle(const DRAWITEMSTRUCT* item)
{
    int colour = COLOR_WINDOWTEXT;
    // Selection is tested first, so an item both selected and disabled gets the highlight text
    // colour.
    if (item->itemState & ODS_SELECTED) {
        colour = COLOR_HIGHLIGHTTEXT;
    } else if (item->itemState & ODS_DISABLED) {
        colour = COLOR_GRAYTEXT;
    }
    SetTextColor(item->hDC, GetSysColor(colour));
    SetBkMode(item->hDC, TRANSPARENT);
}

int RowHeight(const DRAWITEMSTRUCT* item) { return item->rcItem.bottom - item->rcItem.top; }

// The low word is the horizontal base unit. With a unit of 8, a 32-pixel picture starts at left +
// 4 and its text at left + 8 + 32 = left + 40.
int DialogBaseUnit() { return LOWORD(GetDialogBaseUnits()); }

// Loads the picture `imageId` and its mask `maskId` of ZUNTAR_R (either may be 0 or missing) and a
// memory DC compatible with `dc`, and calls `blit(mem, image, mask)` with them; everything is freed
// after. Nothing when neither picture loads or without the memory DC.
template <class Blit>
void WithPicturePair(HDC dc, UINT imageId, UINT maskId, Blit blit)
{
    HINSTANCE res = GetImgResInst();
    HBITMAP image = res && imageId ? LoadBitmapW(res, MAKEINTRESOURCEW(imageId)) : nullptr;
    HBITMAP mask = res && maskId ? LoadBitmapW(res, MAKEINTRESOURCEW(maskId)) : nullptr;
    if (HDC mem = dc && (image || mask) ? CreateCompatibleDC(dc) : nullptr) {
        // The DC's original bitmap is kept here. The callback may select either picture without
        // restoring, because the original goes back in before the DC and the pictures are deleted;
        // a bitmap still selected into a DC cannot be deleted.
        HGDIOBJ old = SelectObject(mem, image ? image : mask);
        blit(mem, image, mask);
        SelectObject(mem, old);
        DeleteDC(mem);
    }
    if (image) {
        DeleteObject(image);
    }
    if (mask) {
        DeleteObject(mask);
    }
}

BITMAP BitmapOf(HBITMAP bitmap)
{
    // Zeroed first, so a failed query yields a width and height of 0.
    BITMAP bm{};
    GetObjectW(bitmap, sizeof bm, &bm);
    return bm;
}

// Row `row` of a ZUNTAR_R picture (and its mask) stretched into a square of `size` at (x, y). A
// one-bit mask takes the DC's text colour for its 0 bits and its background colour for its 1 bits,
// so both are black and white while it is drawn (a selected row's white text colour would
// otherwise let the highlight through the picture and tint it).
void DrawPictureCell(HDC dc, UINT imageId, UINT maskId, int row, int x, int y, int size, int cellSize)
{
    const COLORREF oldText = SetTextColor(dc, RGB(0, 0, 0));
    const COLORREF oldBk = SetBkColor(dc, RGB(255, 255, 255));
    WithPicturePair(dc, imageId, maskId, [&](HDC mem, HBITMAP image, HBITMAP mask) {
        const int sy = row * cellSize;
        if (mask) {
            SelectObject(mem, mask);
            // ANDing the mask keeps the background under its white pixels and blackens it under
            // its black ones; the XOR below then places the image on the blackened part. The order
            // cannot be swapped.
            StretchBlt(dc, x, y, size, size, mem, 0, sy, BitmapOf(mask).bmWidth, cellSize, SRCAND);
        }
        if (image) {
            SelectObject(mem, image);
            // Without a mask nothing has been blackened, so XOR would mix image and background;
            // AND lets white image pixels show the background instead.
            StretchBlt(dc, x, y, size, size, mem, 0, sy, BitmapOf(image).bmWidth, cellSize, mask ? SRCINVERT : SRCAND);
        }
    });
    // The item's text colour was set before the picture and is still needed for the text drawn
    // after it.
    SetTextColor(dc, oldText);
    SetBkColor(dc, oldBk);
}

// The text at x, centred vertically in the row by the font's height.
BOOL TextCentred(const DRAWITEMSTRUCT* item, int x, LPCWSTR text)
{
    TEXTMETRICW tm{};
    GetTextMetricsW(item->hDC, &tm);
    // A row 36 high with a font 16 high puts the text 10 below the row's top.
    const int y = item->rcItem.top + (RowHeight(item) - tm.tmHeight) / 2;
    return text ? TextOutW(item->hDC, x, y, text, lstrlenW(text)) : FALSE;
}

}  // namespace

BOOL DrawItemIconTextEx(const DRAWITEMSTRUCT* item, UINT iconId, LPCWSTR text)
{
    if (!item || !item->hDC) {
        return FALSE;
    }
    SetItemTextStyle(item);
    // The indent also holds without an icon, or when the icon fails to load, so the texts in a
    // list stay aligned; only a combo box's edit part without an icon drops it.
    int x = item->rcItem.left + kItemIconTextIndent;
    if (iconId) {
        // With a null instance this loads a predefined system icon, which is shared and must not
        // be destroyed.
        HICON icon = LoadIconW(nullptr, MAKEINTRESOURCEW(iconId));
        const int h = RowHeight(item);
        if (icon) {
            DrawIconEx(item->hDC, item->rcItem.left, item->rcItem.top, icon, h, h, 0, nullptr, DI_NORMAL);
        }
    } else if (item->itemState & ODS_COMBOBOXEDIT) {
        x = item->rcItem.left;
    }
    return text ? TextOutW(item->hDC, x, item->rcItem.top + 1, text, lstrlenW(text)) : FALSE;
}

void DrawItemIconText(const DRAWITEMSTRUCT* item, UINT iconId, LPCWSTR text) { DrawItemIconTextEx(item, iconId, text); }

void DrawItemBitmapText(const DRAWITEMSTRUCT* item, UINT imageId, UINT maskId, int row, LPCWSTR text, int cellSize,
                        int cellWidth)
{
    if (!item || !item->hDC || cellSize <= 0) {
        return;
    }
    SetItemTextStyle(item);
    const int base = DialogBaseUnit();
    // A cell taller than the row gives a negative offset: a row of 20 and a cell of 32 start 6
    // above the row.
    const int y = item->rcItem.top + (RowHeight(item) - cellSize) / 2;
    DrawPictureCell(item->hDC, imageId, maskId, row, item->rcItem.left + base / 2, y, cellSize, cellSize);
    // cellWidth moves only the text; the picture stays a square of cellSize.
    TextCentred(item, item->rcItem.left + base + cellWidth, text);
}

void DrawItemPictureCell(const DRAWITEMSTRUCT* item, UINT imageId, UINT maskId, int row, int x, int cellSize)
{
    if (!item || !item->hDC || cellSize <= 0 || row < 0) {
        return;
    }
    // The text style is left alone here; DrawItemTextAt sets it itself, so pictures and texts can
    // be drawn in any order.
    DrawPictureCell(item->hDC, imageId, maskId, row, x, item->rcItem.top + (RowHeight(item) - cellSize) / 2, cellSize,
                    cellSize);
}

void DrawItemTextAt(const DRAWITEMSTRUCT* item, int x, LPCWSTR text)
{
    if (!item || !item->hDC) {
        return;
    }
    SetItemTextStyle(item);
    TextCentred(item, x, text);
}

void DrawItemBitmap32Text(const DRAWITEMSTRUCT* item, UINT imageId, UINT maskId, int row, LPCWSTR text)
{
    DrawItemBitmapText(item, imageId, maskId, row, text, kPictureCell, kPictureCell);
}

void DrawItemBitmapOverlayText(const DRAWITEMSTRUCT* item, UINT imageId, UINT maskId, int row, LPCWSTR text,
                               UINT overlayImageId, UINT overlayMaskId)
{
    if (!item || !item->hDC) {
        return;
    }
    SetItemTextStyle(item);
    const int base = DialogBaseUnit();
    const int x = item->rcItem.left + base / 2;
    const int y = item->rcItem.top + (RowHeight(item) - kPictureCell) / 2;
    DrawPictureCell(item->hDC, imageId, maskId, row, x, y, kPictureCell, kPictureCell);
    // The overlay uses the same square as the base picture, so it must come second to lie on top.
    if (overlayImageId && overlayMaskId) {
        DrawPictureCell(item->hDC, overlayImageId, overlayMaskId, 0, x, y, kPictureCell, kPictureCell);
    }
    TextCentred(item, item->rcItem.left + base + kPictureCell, text);
}

BOOL DrawBitmapPair(HDC dc, UINT imageId, UINT maskId, const RECT& area, BOOL centre)
{
    BOOL drawn = FALSE;
    WithPicturePair(dc, imageId, maskId, [&](HDC mem, HBITMAP image, HBITMAP mask) {
        // Both are required: a mask alone would leave a black shape, and an image alone would be
        // XORed with the background.
        if (!image || !mask) {
            return;
        }
        const BITMAP bm = BitmapOf(image);
        int x = area.left;
        int y = area.top;
        int cx = bm.bmWidth;
        int cy = bm.bmHeight;
        if (centre) {
            // A picture larger than the area overhangs evenly: 48 wide in an area of 40 starts 4
            // to the left. Nothing is cut in this case.
            x += (area.right - area.left - cx) / 2;
            y += (area.bottom - area.top - cy) / 2;
        } else {
            // BitBlt does not scale, so the smaller size crops the picture on the right and at the
            // bottom.
            cx = std::min(cx, static_cast<int>(area.right - area.left));
            cy = std::min(cy, static_cast<int>(area.bottom - area.top));
        }
        SelectObject(mem, mask);
        BitBlt(dc, x, y, cx, cy, mem, 0, 0, SRCAND);
        SelectObject(mem, image);
        BitBlt(dc, x, y, cx, cy, mem, 0, 0, SRCINVERT);
        drawn = TRUE;
    });
    return drawn;
}

void DrawItemFocusRect(const DRAWITEMSTRUCT* item, int inflate)
{
    if (!item || !item->hDC) {
        return;
    }
    RECT rc = item->rcItem;
    // A negative value shrinks the rectangle.
    InflateRect(&rc, inflate, inflate);
    DrawFocusRect(item->hDC, &rc);
}

void FillItemBackground(const DRAWITEMSTRUCT* item, int inflate)
{
    if (!item || !item->hDC) {
        return;
    }
    RECT rc = item->rcItem;
    InflateRect(&rc, inflate, inflate);
    const bool selected = (item->itemState & ODS_SELECTED) != 0;
    int colour = selected ? COLOR_HIGHLIGHT : COLOR_WINDOW;
    // Disabled list-box items keep the normal pair of colours.
    if ((item->itemState & ODS_DISABLED) && item->CtlType != ODT_LISTBOX) {
        colour = selected ? COLOR_INACTIVECAPTION : COLOR_BTNFACE;
    }
    // System colour brushes belong to the system and are not deleted.
    FillRect(item->hDC, &rc, GetSysColorBrush(colour));
}

HPALETTE CreateDibPalette(const BITMAPINFOHEADER* header)
{
    if (!header) {
        return nullptr;
    }
    int entries = 0;
    // The entry count comes from the depth alone, so the caller must supply a full table behind
    // the header.
    switch (header->biBitCount) {
    case 1:
        entries = 2;
        break;
    case 4:
        entries = 16;
        break;
    case 8:
        entries = 256;
        break;
    default:
        return nullptr;
    }
    // The table is found by biSize, so headers longer than BITMAPINFOHEADER work too.
    const auto* table = reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const BYTE*>(header) + header->biSize);
    // LOGPALETTE already contains one entry, hence entries - 1: 256 entries take 8 + 255 * 4 =
    // 1028 bytes.
    std::vector<BYTE> bytes(sizeof(LOGPALETTE) + (entries - 1) * sizeof(PALETTEENTRY));
    auto* pal = reinterpret_cast<LOGPALETTE*>(bytes.data());
    pal->palVersion = 0x300;
    pal->palNumEntries = static_cast<WORD>(entries);
    auto* entry = reinterpret_cast<PALETTEENTRY*>(bytes.data() + offsetof(LOGPALETTE, palPalEntry));
    for (int i = 0; i < entries; ++i) {
        // RGBQUAD stores blue first and PALETTEENTRY red first, so the colours are copied by name
        // and not as a block.
        entry[i].peRed = table[i].rgbRed;
        entry[i].peGreen = table[i].rgbGreen;
        entry[i].peBlue = table[i].rgbBlue;
        entry[i].peFlags = 0;
    }
    // The caller owns the palette and frees it with DeleteObject.
    return CreatePalette(pal);
}

void DrawItemFocusIfDue(const DRAWITEMSTRUCT* item)
{
    if (!item) {
        return;
    }
    // DrawFocusRect works by XOR, so on a focus change the same call draws the rectangle when
    // focus arrives and erases it when focus leaves.
    const bool focusChange = (item->itemAction & ODA_FOCUS) != 0;
    const bool focused = (item->itemState & ODS_FOCUS) && GetFocus() == item->hwndItem;
    if (focusChange || focused) {
        DrawItemFocusRect(item, 0);
    }
}
