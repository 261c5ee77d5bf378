#include "ddproc/printer_view/printer_view.h"

#include <cstdlib>
#include <cstring>

#include "common/system/key_compare.h"
#include "ddproc/exports.h"
#include "ddproc/startup/dd_startup.h"

namespace {

constexpr int kHddBadgeInset = 8;
constexpr int kMachineNameInset = 4;
constexpr int kMachineNamePoints = 9;
constexpr int kLogoAboveLine = 8;
// Controls of the dialogs the logo is placed by.
constexpr int kLogoLineControl = 1074;
constexpr int kLogoMovedControl = 1301;
constexpr int kLogoMovedBelow = 1007;
constexpr WORD kLogoKindMoves = 6;

HBITMAP LoadOwnBitmap(int id) { return LoadBitmapW(GetDDProcInstance(), MAKEINTRESOURCEW(id)); }

PrinterViewBitmapLoader g_loader = LoadOwnBitmap;

SIZE SizeOf(HBITMAP bitmap)
{
    BITMAP bm{};
    if (!GetObjectW(bitmap, sizeof bm, &bm)) {
        return {0, 0};
    }
    return {bm.bmWidth, std::abs(bm.bmHeight)};
}

// One bitmap with its top-left corner at (centre - size / 2), divisions truncating towards zero;
// a bitmap that does not load is skipped.
void DrawBitmapAt(HDC dc, POINT centre, int id, DWORD rop)
{
    HBITMAP bitmap = g_loader(id);
    if (!bitmap) {
        return;
    }
    const SIZE size = SizeOf(bitmap);
    if (HDC src = CreateCompatibleDC(dc)) {
        HGDIOBJ old = SelectObject(src, bitmap);
        BitBlt(dc, centre.x - size.cx / 2, centre.y - size.cy / 2, size.cx, size.cy, src, 0, 0, rop);
        SelectObject(src, old);
        DeleteDC(src);
    }
    DeleteObject(bitmap);
}

void DrawMaskBitmap(HDC dc, POINT centre, int id) { DrawBitmapAt(dc, centre, id, SRCAND); }

void DrawColorBitmap(HDC dc, POINT centre, int id) { DrawBitmapAt(dc, centre, id, SRCINVERT); }

// A highlight: its mask (even id), then its colour layer.
void DrawHighlight(HDC dc, POINT centre, int mask, int colour)
{
    DrawMaskBitmap(dc, centre, mask);
    DrawColorBitmap(dc, centre, colour);
}

bool IsValue(const OPTIONROW* row, LPCSTR key)
{
    return row && SameKeyFieldNoCase(row->hd.szKey, sizeof row->hd.szKey, key);
}

int OutputUnitOf(const OPTIONROW* row)
{
    static constexpr const char* kUnits[] = {"OpOutTrayUnit1", "OpOutTrayUnit2", "OpOutTrayUnit3", "OpOutTrayUnit4"};
    for (int k = 0; k < 4; ++k) {
        if (IsValue(row, kUnits[k])) {
            return k + 1;
        }
    }
    return 0;
}

struct TrayHighlight {
    const char* key;
    int mask, colour;
};
constexpr TrayHighlight kTrays[] = {
    {"InTray1", 112, 111}, {"InTray2", 114, 113},      {"InTray3", 116, 115},
    {"InTray4", 118, 117}, {"InTrayManual", 120, 119}, {"InTrayLCT", 122, 121},
};

// The output highlight (mask id; the colour layer is the id before it), or 0.
int OutputHighlight(const PRNVIEWINFO& info, const PRNVIEWOPTIONS& o)
{
    // The block is packed: its flags are read through a copy.
    LONG f[PVO_OutCount];
    std::memcpy(f, info.aOutFlag, sizeof f);
    if (o.outputUnit == 3) {
        if (f[3]) {
            return 146;
        }
        if (f[2]) {
            return o.bodyPrinter ? 144 : 142;
        }
        return 0;
    }
    if (o.outputUnit == 4) {
        return 0;
    }
    if (f[7]) {
        return 160;
    }
    if (f[8]) {
        return 162;
    }
    if (f[9]) {
        return 164;
    }
    if (f[10]) {
        return 166;
    }
    if (f[2] || f[5]) {
        return 152;
    }
    if (f[4]) {
        return 156;
    }
    if (f[3] || f[6]) {
        return o.outputUnit == 1 ? 156 : o.outputUnit == 2 ? 154 : 0;
    }
    return 0;
}

int OutputUnitLayer(const PRNVIEWOPTIONS& o)
{
    switch (o.outputUnit) {
    case 1:
        return o.mailBin ? 133 : o.saddleKit ? 135 : 131;
    case 2:
        return o.mailBin ? 134 : o.saddleKit ? 136 : 132;
    case 3:
        return 137;
    case 4:
        return 138;
    default:
        return 0;
    }
}

void DrawHddBadge(HDC dc, const RECT& rect, const PRNVIEWOPTIONS& o)
{
    const int id = o.hardDisk ? 202 : 201;
    HBITMAP badge = g_loader(id);
    if (!badge) {
        return;
    }
    const SIZE size = SizeOf(badge);
    DeleteObject(badge);
    const POINT centre{rect.right - size.cx / 2 - kHddBadgeInset, rect.top + size.cy / 2 + kHddBadgeInset};
    DrawMaskBitmap(dc, centre, id);
}

void DrawMachineName(HDC dc, const RECT& rect, const PRNVIEWINFO& info)
{
    int count = 0;
    const OPTIONROW* row = GetPrnViewOptionValue(info, "OpMachine", &count);
    if (!row || count <= 1) {
        return;
    }
    WCHAR text[std::size(OPTIONROW{}.szText) + 1] = {};
    int n = 0;
    for (; n < static_cast<int>(std::size(row->szText)) && row->szText[n]; ++n) {
        text[n] = row->szText[n];
    }
    LOGFONTW lf{};
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
    lf.lfHeight = -MulDiv(kMachineNamePoints, GetDeviceCaps(dc, LOGPIXELSY), 72);
    lf.lfWeight = FW_BOLD;
    HFONT font = CreateFontIndirectW(&lf);
    HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
    TextOutW(dc, rect.left + kMachineNameInset, rect.top + kMachineNameInset, text, n);
    if (font) {
        SelectObject(dc, old);
        DeleteObject(font);
    }
}

// The rectangle of a dialog's control in the dialog's client coordinates.
bool ControlRect(HWND dialog, int id, RECT* out)
{
    HWND control = GetDlgItem(dialog, id);
    if (!control || !GetWindowRect(control, out)) {
        return false;
    }
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(out), 2);
    return true;
}

}  // namespace

void SetPrinterViewBitmapLoader(PrinterViewBitmapLoader loader) { g_loader = loader ? loader : LoadOwnBitmap; }

const OPTIONROW* GetPrnViewOptionValue(const PRNVIEWINFO& info, LPCSTR key, int* valueCount)
{
    if (valueCount) {
        *valueCount = 0;
    }
    if (!info.pOptionDefs || !info.pDevOption) {
        return nullptr;
    }
    for (int i = 0; i < kDevOptionValues && info.pOptionDefs[i].hd.szKey[0]; ++i) {
        const DEVOPTIONDEF& def = info.pOptionDefs[i];
        if (!SameKeyFieldNoCase(def.hd.szKey, sizeof def.hd.szKey, key)) {
            continue;
        }
        const OPTIONROW* values = def.pValues;
        int count = 0;
        while (values && values[count].hd.szKey[0]) {
            ++count;
        }
        if (valueCount) {
            *valueCount = count;
        }
        if (count == 0) {
            return nullptr;
        }
        // A stored index outside the list counts as the list's first value.
        const DWORD index = info.pDevOption->OptionValue[i];
        return &values[index < static_cast<DWORD>(count) ? index : 0];
    }
    return nullptr;
}

PRNVIEWOPTIONS GetPrnViewOptions(const PRNVIEWINFO& info)
{
    PRNVIEWOPTIONS o{};
    const auto is = [&info](LPCSTR option, LPCSTR value) {
        return IsValue(GetPrnViewOptionValue(info, option, nullptr), value) ? 1 : 0;
    };
    o.bodyPrinter = is("OpBody", "OpBodyPrinter");
    o.inputUnit = is("OpInTrayUnit", "OpInTrayUnit1");
    o.outputUnit = OutputUnitOf(GetPrnViewOptionValue(info, "OpOutTrayUnit", nullptr));
    o.punchKit = is("OpPunchKit", "EnaOpPunchKit");
    o.coverSheetUnit = is("OpCoverSheetUnit", "OpCoverSheetUnit1");
    o.zFoldUnit = is("OpZFoldUnit", "OpZFoldUnit1");
    o.faxUnit = is("OpFAXUnit", "EnaOpFAXKit");
    o.hardDisk = is("OpHDD", "EnaOpHDD");
    o.mailBin = is("OpMailBinKit", "EnaOpMailBinKit");
    o.saddleKit = is("OpSaddleKit", "EnaSaddleKit");
    return o;
}

void DrawPrinterViewDirect(HDC dc, const RECT& rect, const PRNVIEWINFO& info)
{
    const PRNVIEWOPTIONS o = GetPrnViewOptions(info);
    FillRect(dc, &rect, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    const POINT centre{rect.left + std::abs(rect.right - rect.left) / 2,
                       rect.top + std::abs(rect.bottom - rect.top) / 2};
    DrawMaskBitmap(dc, centre, 101);
    DrawMaskBitmap(dc, centre, 103);
    if (o.inputUnit) {
        DrawMaskBitmap(dc, centre, 104);
    }
    if (const int unit = OutputUnitLayer(o)) {
        DrawMaskBitmap(dc, centre, unit);
    }
    if (info.bShowSelection) {
        for (const TrayHighlight& t : kTrays) {
            if (SameKeyFieldNoCase(info.szInTrayKey, sizeof info.szInTrayKey, t.key)) {
                DrawHighlight(dc, centre, t.mask, t.colour);
                break;
            }
        }
        if (const int mask = OutputHighlight(info, o)) {
            DrawHighlight(dc, centre, mask, mask - 1);
        }
    }
    DrawHddBadge(dc, rect, o);
    DrawMachineName(dc, rect, info);
}

int WINAPI DrawPrinterView(HDC dc, const RECT* rect, const PRNVIEWINFO* info)
{
    if (!dc || !rect || !info) {
        return 0;
    }
    const int width = std::abs(rect->right - rect->left);
    const int height = std::abs(rect->bottom - rect->top);
    HDC mem = CreateCompatibleDC(dc);
    HBITMAP bitmap =
        mem ? CreateCompatibleBitmap(dc, rect->right > 0 ? rect->right : 1, rect->bottom > 0 ? rect->bottom : 1)
            : nullptr;
    if (!bitmap) {
        if (mem) {
            DeleteDC(mem);
        }
        DrawPrinterViewDirect(dc, *rect, *info);
        return 1;
    }
    HGDIOBJ old = SelectObject(mem, bitmap);
    // The target's text settings carry over to the machine name.
    SetTextColor(mem, GetTextColor(dc));
    SetBkMode(mem, GetBkMode(dc));
    SetBkColor(mem, GetBkColor(dc));
    DrawPrinterViewDirect(mem, *rect, *info);
    BitBlt(dc, rect->left, rect->top, width, height, mem, rect->left, rect->top, SRCCOPY);
    SelectObject(mem, old);
    DeleteObject(bitmap);
    DeleteDC(mem);
    return 1;
}

BOOL WINAPI DrawLogoImage(HDC dc, HWND dialog, const RECT*, WORD kind)
{
    HBITMAP image = g_loader(500);
    HBITMAP mask = g_loader(501);
    if (image && mask && dc && dialog) {
        RECT line{};
        if (LOWORD(kind) == kLogoKindMoves) {
            RECT moved{};
            RECT below{};
            if (ControlRect(dialog, kLogoMovedControl, &moved) && ControlRect(dialog, kLogoMovedBelow, &below)) {
                const int h = moved.bottom - moved.top;
                MoveWindow(GetDlgItem(dialog, kLogoMovedControl), moved.left, below.top - h, moved.right - moved.left,
                           h, TRUE);
            }
        }
        if (ControlRect(dialog, kLogoLineControl, &line)) {
            const SIZE size = SizeOf(image);
            const int x = line.right - size.cx;
            const int y = line.top - kLogoAboveLine - size.cy;
            if (HDC src = CreateCompatibleDC(dc)) {
                HGDIOBJ old = SelectObject(src, mask);
                BitBlt(dc, x, y, size.cx, size.cy, src, 0, 0, SRCPAINT);
                SelectObject(src, image);
                BitBlt(dc, x, y, size.cx, size.cy, src, 0, 0, SRCAND);
                SelectObject(src, old);
                DeleteDC(src);
            }
        }
    }
    if (image) {
        DeleteObject(image);
    }
    if (mask) {
        DeleteObject(mask);
    }
    return TRUE;
}

BOOL WINAPI DrawLogoVersionTab(HDC dc, HWND, int x, int y)
{
    HBITMAP image = g_loader(502);
    if (!image) {
        return TRUE;
    }
    HBITMAP mask = g_loader(503);
    const SIZE size = SizeOf(image);
    const int left = x - size.cx / 2;
    const int top = y - size.cy / 2;
    if (HDC src = dc ? CreateCompatibleDC(dc) : nullptr) {
        HGDIOBJ old = SelectObject(src, mask ? mask : image);
        if (mask) {
            BitBlt(dc, left, top, size.cx, size.cy, src, 0, 0, SRCPAINT);
            SelectObject(src, image);
            BitBlt(dc, left, top, size.cx, size.cy, src, 0, 0, SRCAND);
        } else {
            BitBlt(dc, left, top, size.cx, size.cy, src, 0, 0, SRCCOPY);
        }
        SelectObject(src, old);
        DeleteDC(src);
    }
    if (mask) {
        DeleteObject(mask);
    }
    DeleteObject(image);
    return TRUE;
}
