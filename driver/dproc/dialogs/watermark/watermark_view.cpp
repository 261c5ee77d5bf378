#include "dproc/dialogs/watermark/watermark_view.h"

#include <algorithm>
#include <cstring>

#include "common/draw/whole_degrees.h"
#include "common/system/field_text.h"
#include "common/system/font_face.h"
#include "common/system/heap_block.h"
#include "dproc/preview/draw_3d_border.h"

namespace {

constexpr LONG kClipPoints = 10;
constexpr LONG kTileGap = 20;
constexpr int kEllipsePoints = 361;
constexpr int kEllipsePen = 10;
constexpr LONG kMarkInset = 5;  // overlay corner marks: inset, depth and stroke length
constexpr LONG kMarkDepth = 8;
constexpr LONG kMarkStroke = 12;
constexpr COLORREF kGrey = 0x808080;

// The turn of one angle: cosine and sine in ten-thousandths.
struct Turn {
    LONG c;
    LONG s;
};
Turn TurnOf(int degrees) { return {GetCosWholeDeg(degrees) / 100, GetSinWholeDeg(degrees) / 100}; }

// (x, y) about (cx, cy), counter-clockwise on a page whose y runs downward.
POINT Rotate(const Turn& t, LONG cx, LONG cy, LONG x, LONG y)
{
    return {cx + (x * t.c + y * t.s) / 10000, cy + (y * t.c - x * t.s) / 10000};
}

LONG Pale(LONG c) { return c / 2 + 125; }

// The drawing colour: the low 24 bits, pale when transparent, then grey in monochrome.
COLORREF TextColour(COLORREF stored, const OEMDEV& settings)
{
    LONG r = GetRValue(stored);
    LONG g = GetGValue(stored);
    LONG b = GetBValue(stored);
    if (settings.WmkInfo.bBkGrnd) {
        r = Pale(r);
        g = Pale(g);
        b = Pale(b);
    }
    if (settings.nColorMode == 1) {
        r = g = b = (30 * r + 59 * g + 11 * b) / 100;
    }
    return RGB(r, g, b);
}

BOOL DrawPolyline(HDC dc, const POINT* points, int count, int width, COLORREF colour)
{
    HPEN pen = CreatePen(PS_SOLID, width, colour);
    HGDIOBJ old = SelectObject(dc, pen);
    const BOOL ok = Polyline(dc, points, count);
    SelectObject(dc, old);
    DeleteObject(pen);
    return ok;
}

// One stamp centred on (cx, cy): the text from the turned top-left corner of its box, then the frame.
BOOL DrawWMarkStamp(HDC dc, const WMINFO& mark, LONG w, LONG h, LONG cx, LONG cy, COLORREF colour, LONG rectPen)
{
    const Turn t = TurnOf(mark.nAngle);
    const LONG x = cx + (-(w / 2) * t.c - (h / 2) * t.s) / 10000;
    const LONG y = cy + (-(h / 2) * t.c + (w / 2) * t.s) / 10000;
    WCHAR text[kWMarkViewTextChars];
    GetFieldTextW(mark.szWmkStr, sizeof mark.szWmkStr, text, kWMarkViewTextChars);
    if (!TextOutW(dc, x, y, text, lstrlenW(text))) {
        return FALSE;
    }
    if (mark.wFrame == 2) {
        const LONG a = std::max(static_cast<LONG>(0.65 * w), static_cast<LONG>(0.65 * h));
        const LONG b = static_cast<LONG>(0.65 * h);
        POINT points[kEllipsePoints];
        for (int k = 0; k < kEllipsePoints; ++k) {
            const Turn p = TurnOf(k);
            points[k] = Rotate(t, cx, cy, p.c * a / 10000, p.s * b / 10000);
        }
        return DrawPolyline(dc, points, kEllipsePoints, kEllipsePen, colour);
    }
    if (mark.wFrame == 3) {
        const LONG d = static_cast<LONG>(0.65 * h);
        const LONG m = std::max(static_cast<LONG>(0.65 * w), d);
        const POINT points[] = {Rotate(t, cx, cy, -m, d), Rotate(t, cx, cy, m, d), Rotate(t, cx, cy, m, -d),
                                Rotate(t, cx, cy, -m, -d), Rotate(t, cx, cy, -m, d)};
        return DrawPolyline(dc, points, 5, static_cast<int>(rectPen), colour);
    }
    return TRUE;
}

// The first centre of a row or column: (half + step x pos / 100 + step) mod step, one step back
// when positive.
LONG GridStart(LONG half, LONG step, LONG pos)
{
    LONG v = (half + step * pos / 100 + step) % step;
    return v > 0 ? v - step : v;
}

void DrawOverlayMarks(HDC dc, const RECT& r, const OEMDEV& settings)
{
    HPEN pen = CreatePen(PS_SOLID, 1, settings.nColorMode == 1 ? kGrey : RGB(0, 0, 0));
    HGDIOBJ old = SelectObject(dc, pen);
    const struct {
        LONG x;
        LONG y;
        LONG dx;
        LONG dy;
    } corners[] = {{r.left + kMarkInset, r.top + kMarkDepth, 1, 1},
                   {r.right - kMarkInset, r.top + kMarkDepth, -1, 1},
                   {r.left + kMarkInset, r.bottom - kMarkDepth, 1, -1},
                   {r.right - kMarkInset, r.bottom - kMarkDepth, -1, -1}};
    for (const auto& c : corners) {
        const POINT l[] = {{c.x + c.dx * kMarkStroke, c.y}, {c.x, c.y}, {c.x, c.y + c.dy * kMarkStroke}};
        Polyline(dc, l, 3);
    }
    SelectObject(dc, old);
    DeleteObject(pen);
}

void DrawWMarkText(HDC dc, const WMARKVIEW& view, const OEMDEV& settings)
{
    LOGFONTW lf = view.lfView;
    if (lf.lfHeight >= 0) {
        lf.lfHeight = -lf.lfHeight;
    }
    HFONT font = CreateFontIndirectW(&lf);
    HGDIOBJ oldFont = SelectObject(dc, font);
    const COLORREF colour = TextColour(view.crViewColor, settings);
    SetTextColor(dc, colour);
    SetBkMode(dc, TRANSPARENT);
    const LONG rectPen = std::abs(lf.lfHeight / 16);
    SIZE extent{};
    TEXTMETRICW tm{};
    const WMINFO mark = settings.WmkInfo;
    if (GetTextExtentPoint32W(dc, view.szViewText, lstrlenW(view.szViewText), &extent) && GetTextMetricsW(dc, &tm)) {
        const LONG pageW = view.rcPagePt.right;
        const LONG pageH = view.rcPagePt.bottom;
        if (mark.bMultiStamp) {
            DrawWMarkTiles(dc, view, mark, extent.cx, tm.tmHeight, pageW, pageH, colour, rectPen);
        } else {
            const LONG half = pageW / 2;
            const LONG halfH = pageH / 2;
            DrawWMarkStamp(dc, mark, extent.cx, tm.tmHeight, half + mark.ptWmkPos.x * half / 100,
                           halfH - mark.ptWmkPos.y * halfH / 100, colour, rectPen);
        }
    }
    SelectObject(dc, oldFont);
    DeleteObject(font);
}

}  // namespace

WMARKVIEW* AllocWMarkView()
{
    LocalBlock<WMARKVIEW> view;
    return view.Allocate(1) ? view.Release() : nullptr;
}

void SetWMarkViewPaper(WMARKVIEW* view, BOOL portrait, SIZE paper)
{
    if (!view) {
        return;
    }
    const LONG w = portrait ? paper.cx : paper.cy;
    const LONG h = portrait ? paper.cy : paper.cx;
    view->rcPaper = {0, 0, w, h};
    auto points = [](LONG tenthsMm) { return (tenthsMm * 100 + 127) / 254 * 72 / 100; };
    view->rcPagePt = {0, 0, points(w), points(h)};
}

void FindDisplayFont(LPCWSTR face, LOGFONTW* out)
{
    if (!out) {
        return;
    }
    HDC dc = CreateDCW(u"DISPLAY", nullptr, nullptr, nullptr);
    const BOOL found = dc && face && FindFontByFace(dc, 0, face, 0, out);
    if (dc) {
        DeleteDC(dc);
    }
    if (!found) {
        GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof *out, out);
    }
}

void SetWMarkViewStyle(WMARKVIEW* view, int style)
{
    if (!view || style < 1 || style > 4) {
        return;
    }
    view->lfView.lfWeight = style >= 3 ? FW_BOLD : FW_NORMAL;
    view->lfView.lfItalic = (style == 2 || style == 4) ? 1 : 0;
}

void SetWMarkViewText(WMARKVIEW* view, LPCWSTR text)
{
    if (view) {
        CopyWideCut(view->szViewText, kWMarkViewTextChars, text);
    }
}

void SetWMarkViewColor(WMARKVIEW* view, COLORREF color)
{
    if (view) {
        view->crViewColor = color;
    }
}

void SetWMarkViewFrame(WMARKVIEW* view, WORD frame)
{
    if (view) {
        view->wViewFrame = frame;
    }
}

void SetWMarkViewFont(WMARKVIEW* view, const WMINFO& record)
{
    if (!view) {
        return;
    }
    GetFieldTextW(record.szWmkStr, sizeof record.szWmkStr, view->szViewText, kWMarkViewTextChars);
    WCHAR face[LF_FACESIZE];
    GetFieldTextW(record.szFontName, sizeof record.szFontName, face, LF_FACESIZE);
    FindDisplayFont(face, &view->lfView);
    view->lfView.lfOutPrecision = OUT_TT_ONLY_PRECIS;
    CopyWideCut(view->lfView.lfFaceName, LF_FACESIZE, lstrcmpW(face, u"Courier") == 0 ? u"Courier New" : face);
    SetWMarkViewStyle(view, record.nStyle);
    view->lfView.lfHeight = record.wSize;
    view->lfView.lfWidth = 0;
    view->lfView.lfEscapement = record.nAngle * 10;
    view->crViewColor = record.crColor;
    view->wViewFrame = record.wFrame;
}

RECT LayoutWMarkView(const WMARKVIEW& view, const RECT& client)
{
    const LONG paperW = view.rcPaper.right;
    const LONG paperH = view.rcPaper.bottom;
    if (paperW <= 0 || paperH <= 0) {
        return {};
    }
    float scale = 0;
    if (paperW < paperH) {
        scale = static_cast<float>(client.bottom * 8 / 10) / static_cast<float>(paperH);
    } else {
        scale = static_cast<float>(client.right * 8 / 10) / static_cast<float>(paperW);
    }
    const LONG w = static_cast<LONG>(static_cast<float>(paperW) * scale);
    const LONG h = static_cast<LONG>(static_cast<float>(paperH) * scale);
    const LONG left = (client.right - w) / 2;
    const LONG top = (client.bottom - h) / 2;
    return {left, top, left + w, top + h};
}

BOOL DrawWMarkTiles(HDC dc, const WMARKVIEW& view, const WMINFO& mark, LONG w, LONG h, LONG pageW, LONG pageH,
                    COLORREF color, LONG rectPen)
{
    (void)view;
    LONG hw = w / 2;
    LONG hh = h / 2;
    if (mark.wFrame == 2 || mark.wFrame == 3) {
        hw = static_cast<LONG>((w + mark.wSize / 2) * 0.65);
        hh = static_cast<LONG>((h + mark.wSize / 2) * 0.65);
    }
    hw = std::max(hw, hh);
    const Turn t = TurnOf(mark.nAngle);
    const POINT p0 = Rotate(t, 0, 0, -hw, hh);
    const POINT p1 = Rotate(t, 0, 0, hw, hh);
    const POINT p2 = Rotate(t, 0, 0, hw, -hh);
    const POINT p3 = Rotate(t, 0, 0, -hw, -hh);
    const LONG tw = std::max(std::abs(p2.x - p0.x), std::abs(p3.x - p1.x)) + kTileGap;
    const LONG th = std::max(std::abs(p2.y - p0.y), std::abs(p3.y - p1.y)) + kTileGap;
    const LONG y0 = GridStart(pageH / 2, th, -mark.ptWmkPos.y);
    if (y0 - th / 2 >= pageH) {
        return TRUE;
    }
    const LONG x0 = GridStart(pageW / 2, tw, mark.ptWmkPos.x);
    for (LONG y = y0; y - th / 2 < pageH; y += th) {
        for (LONG x = x0; x - tw / 2 < pageW; x += tw) {
            if (!DrawWMarkStamp(dc, mark, w, h, x, y, color, rectPen)) {
                return FALSE;
            }
        }
    }
    return TRUE;
}

void PaintWMarkPicture(WMARKVIEW* view, HDC dc, const RECT& client, const OEMDEV& settings)
{
    if (!view || !dc) {
        return;
    }
    view->rcPicture = LayoutWMarkView(*view, client);
    HBRUSH white = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    FillRect(dc, &client, white);
    Draw3DBorder(dc, client);
    const RECT pic = view->rcPicture;
    if (pic.right <= pic.left || pic.bottom <= pic.top || view->rcPagePt.right <= 0 || view->rcPagePt.bottom <= 0) {
        return;  // no paper: the blank control
    }
    const int saved = SaveDC(dc);
    SetMapMode(dc, MM_ANISOTROPIC);
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    HGDIOBJ oldBrush = SelectObject(dc, white);
    Rectangle(dc, pic.left, pic.top, pic.right, pic.bottom);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    if (settings.bOverlay) {
        DrawOverlayMarks(dc, pic, settings);
    }
    SetWindowExtEx(dc, view->rcPagePt.right, view->rcPagePt.bottom, nullptr);
    SetViewportExtEx(dc, pic.right - pic.left, pic.bottom - pic.top, nullptr);
    SetViewportOrgEx(dc, pic.left, pic.top, nullptr);
    IntersectClipRect(dc, kClipPoints, kClipPoints, view->rcPagePt.right - kClipPoints,
                      view->rcPagePt.bottom - kClipPoints);
    DrawWMarkText(dc, *view, settings);
    RestoreDC(dc, saved);
}

void DrawWMarkPreview(WMARKVIEW* view, HWND dialog, int id, const OEMDEV* settings, const UICONTEXT*)
{
    HWND control = GetDlgItem(dialog, id);
    if (!control || !view || !settings) {
        return;
    }
    HDC dc = GetDC(control);
    if (!dc) {
        return;
    }
    RECT client{};
    GetClientRect(control, &client);
    HDC mem = CreateCompatibleDC(dc);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = client.right;
    info.bmiHeader.biHeight = client.bottom;  // bottom-up
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = mem ? CreateDIBSection(mem, &info, DIB_RGB_COLORS, &bits, nullptr, 0) : nullptr;
    if (bitmap) {
        HGDIOBJ old = SelectObject(mem, bitmap);
        PaintWMarkPicture(view, mem, client, *settings);
        if (GetDeviceCaps(dc, BITSPIXEL) == 8) {
            LocalBlock<BYTE> block;
            if (block.Allocate(sizeof(LOGPALETTE) + 255 * sizeof(PALETTEENTRY))) {
                auto* pal = reinterpret_cast<LOGPALETTE*>(block.Get());
                pal->palVersion = 0x300;
                pal->palNumEntries = 256;
                GetSystemPaletteEntries(dc, 0, 253, pal->palPalEntry);
                const COLORREF c = view->crViewColor;
                pal->palPalEntry[253] = {255, 255, 255, 0};
                pal->palPalEntry[254] = {GetRValue(c), GetGValue(c), GetBValue(c), 0};
                pal->palPalEntry[255] = {static_cast<BYTE>(Pale(GetRValue(c))), static_cast<BYTE>(Pale(GetGValue(c))),
                                         static_cast<BYTE>(Pale(GetBValue(c))), 0};
                HPALETTE palette = CreatePalette(pal);
                HPALETTE oldPalette = SelectPalette(dc, palette, TRUE);
                RealizePalette(dc);
                SetStretchBltMode(dc, COLORONCOLOR);
                SetDIBitsToDevice(dc, 0, 0, client.right, client.bottom, 0, 0, 0, client.bottom, bits, &info,
                                  DIB_RGB_COLORS);
                SelectPalette(dc, oldPalette, TRUE);
                RealizePalette(dc);
                DeleteObject(palette);
            }
        } else {
            BitBlt(dc, 0, 0, client.right, client.bottom, mem, 0, 0, SRCCOPY);
        }
        SelectObject(mem, old);
        DeleteObject(bitmap);
    }
    if (mem) {
        DeleteDC(mem);
    }
    ReleaseDC(control, dc);
}
