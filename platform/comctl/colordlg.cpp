// The colour dialog (ChooseColorW): a grid of basic colours, a grid of the caller's custom colours,
// red/green/blue and hue/saturation/luminance edits, a sample of the current colour, and "Add to
// Custom Colors"; and the shell's conversions between RGB and HLS (ColorRGBToHLS,
// ColorHLSToRGB), which are also the system library "shlwapi.dll".
#include <algorithm>

#include "comctl/comctl_internal.h"
#include "kernel/internal.h"
#include "user/dlg_template.h"
#include "winplat/commdlg.h"

namespace zplat::comctl {
namespace {

constexpr int kHlsMax = 240;
constexpr int kRgbMax = 255;
constexpr int kUndefinedHue = kHlsMax * 2 / 3;

int HueToRgb(int n1, int n2, int hue)
{
    if (hue < 0) {
        hue += kHlsMax;
    }
    if (hue > kHlsMax) {
        hue -= kHlsMax;
    }
    if (hue < kHlsMax / 6) {
        return n1 + ((n2 - n1) * hue + kHlsMax / 12) / (kHlsMax / 6);
    }
    if (hue < kHlsMax / 2) {
        return n2;
    }
    if (hue < kHlsMax * 2 / 3) {
        return n1 + ((n2 - n1) * (kHlsMax * 2 / 3 - hue) + kHlsMax / 12) / (kHlsMax / 6);
    }
    return n1;
}

// ---------------------------------------------------------------- the colour grids

constexpr int kCell = 18;
constexpr int kColumns = 8;
constexpr UINT kGetColor = WM_USER + 1;   // grid: the selected cell's colour
constexpr UINT kSetColors = WM_USER + 2;  // grid: wParam count, lParam COLORREF array

struct GridState : ControlState {
    std::vector<COLORREF> colors;
    int selected = -1;
};

const COLORREF kBasic[48] = {
    RGB(255, 128, 128), RGB(255, 255, 128), RGB(128, 255, 128), RGB(0, 255, 128),   RGB(128, 255, 255),
    RGB(0, 128, 255),   RGB(255, 128, 192), RGB(255, 128, 255), RGB(255, 0, 0),     RGB(255, 255, 0),
    RGB(128, 255, 0),   RGB(0, 255, 64),    RGB(0, 255, 255),   RGB(0, 128, 192),   RGB(128, 128, 192),
    RGB(255, 0, 255),   RGB(128, 64, 64),   RGB(255, 128, 64),  RGB(0, 255, 0),     RGB(0, 128, 128),
    RGB(0, 64, 128),    RGB(128, 128, 255), RGB(128, 0, 64),    RGB(255, 0, 128),   RGB(128, 0, 0),
    RGB(255, 128, 0),   RGB(0, 128, 0),     RGB(0, 128, 64),    RGB(0, 0, 255),     RGB(0, 0, 160),
    RGB(128, 0, 128),   RGB(128, 0, 255),   RGB(64, 0, 0),      RGB(128, 64, 0),    RGB(0, 64, 0),
    RGB(0, 64, 64),     RGB(0, 0, 128),     RGB(0, 0, 64),      RGB(64, 0, 64),     RGB(64, 0, 128),
    RGB(0, 0, 0),       RGB(128, 128, 0),   RGB(128, 128, 64),  RGB(128, 128, 128), RGB(64, 128, 128),
    RGB(192, 192, 192), RGB(64, 0, 64),     RGB(255, 255, 255),
};

void PaintGrid(const Window& w, const GridState& s, HDC dc)
{
    SIZE cs = ClientSize(w);
    FillSolid(dc, RECT{0, 0, cs.cx, cs.cy}, SysColor(COLOR_BTNFACE));
    for (size_t i = 0; i < s.colors.size(); ++i) {
        const int x = static_cast<int>(i % kColumns) * kCell;
        const int y = static_cast<int>(i / kColumns) * kCell;
        RECT r{x + 2, y + 2, x + kCell - 2, y + kCell - 2};
        RECT e = r;
        DrawEdge3D(dc, e, Edge::Sunken);
        FillSolid(dc, e, s.colors[i]);
        if (static_cast<int>(i) == s.selected) {
            FrameSolid(dc, RECT{x, y, x + kCell, y + kCell}, SysColor(COLOR_WINDOWTEXT));
        }
    }
}

namespace {

LRESULT GridMessage(const WindowPtr& w, GridState* s, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case kSetColors: {
        const auto* c = reinterpret_cast<const COLORREF*>(lp);
        s->colors.assign(c, c + std::min<WPARAM>(wp, 64));
        Invalidate(w, nullptr, true, 0);
        return 0;
    }
    case kGetColor:
        return s->selected >= 0 ? static_cast<LRESULT>(s->colors[static_cast<size_t>(s->selected)]) : -1;
    case WM_LBUTTONDOWN: {
        const int x = static_cast<SHORT>(LOWORD(lp)) / kCell;
        const int y = static_cast<SHORT>(HIWORD(lp)) / kCell;
        const int i = y * kColumns + x;
        if (x < kColumns && i >= 0 && i < static_cast<int>(s->colors.size())) {
            s->selected = i;
            Invalidate(w, nullptr, true, 0);
            NotifyCommand(*w, BN_CLICKED);
        }
        return 0;
    }
    default:
        return ControlDefault(
            w, msg, wp, lp, [&](HDC dc) { PaintGrid(*w, *s, dc); }, kRepaintNever, ControlFont::Ignored);
    }
}

}  // namespace

LRESULT CALLBACK GridProc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    return ControlProc<GridState>(h, msg, wp, lp, GridMessage);
}

constexpr const char16_t* kGridClass = u"ZPlatColorGrid";
constexpr const char16_t* kSampleClass = u"ZPlatColorSample";

LRESULT CALLBACK SampleProc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    ZUSER_LOCK;
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        if (dc) {
            RECT r;
            GetClientRect(h, &r);
            RECT e = r;
            DrawEdge3D(dc, e, Edge::Sunken);
            FillSolid(dc, e, static_cast<COLORREF>(GetWindowLongPtrW(h, GWLP_USERDATA)));
            EndPaint(h, &ps);
        }
        return 0;
    }
    if (msg == WM_ERASEBKGND) {
        return 1;
    }
    return DefWindowProcW(h, msg, wp, lp);
}

// ---------------------------------------------------------------- the dialog

struct ColorDialog {
    CHOOSECOLORW* cc = nullptr;
    HWND hwnd = nullptr;
    COLORREF current = 0;
    int nextCustom = 0;
    bool updating = false;
};

ColorDialog* g_color = nullptr;

void Show(ColorDialog& d, bool rgbEdits, bool hlsEdits)
{
    d.updating = true;
    if (rgbEdits) {
        SetDlgItemInt(d.hwnd, ZPLAT_COLORDLG_RED, GetRValue(d.current), FALSE);
        SetDlgItemInt(d.hwnd, ZPLAT_COLORDLG_GREEN, GetGValue(d.current), FALSE);
        SetDlgItemInt(d.hwnd, ZPLAT_COLORDLG_BLUE, GetBValue(d.current), FALSE);
    }
    if (hlsEdits) {
        WORD hh = 0, ll = 0, ss = 0;
        ColorRGBToHLS(d.current, &hh, &ll, &ss);
        SetDlgItemInt(d.hwnd, ZPLAT_COLORDLG_HUE, hh, FALSE);
        SetDlgItemInt(d.hwnd, ZPLAT_COLORDLG_SAT, ss, FALSE);
        SetDlgItemInt(d.hwnd, ZPLAT_COLORDLG_LUM, ll, FALSE);
    }
    d.updating = false;
    HWND sample = GetDlgItem(d.hwnd, ZPLAT_COLORDLG_CURRENT);
    SetWindowLongPtrW(sample, GWLP_USERDATA, static_cast<LONG_PTR>(d.current));
    InvalidateRect(sample, nullptr, TRUE);
}

int Value(HWND h, int id, int max)
{
    BOOL ok = FALSE;
    const UINT v = GetDlgItemInt(h, id, &ok, FALSE);
    return ok ? std::min<int>(static_cast<int>(v), max) : 0;
}

INT_PTR CALLBACK ColorDlgProc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    ColorDialog* d = g_color;
    if (!d) {
        return FALSE;
    }
    if ((d->cc->Flags & CC_ENABLEHOOK) && d->cc->lpfnHook) {
        const LPARAM hookLp = msg == WM_INITDIALOG ? reinterpret_cast<LPARAM>(d->cc) : lp;
        if (d->cc->lpfnHook(h, msg, wp, hookLp)) {
            return TRUE;
        }
    }
    if (msg != WM_COMMAND) {
        return msg == WM_INITDIALOG;
    }
    const int id = LOWORD(wp);
    switch (id) {
    case IDOK:
        d->cc->rgbResult = d->current;
        EndDialog(h, IDOK);
        return TRUE;
    case IDCANCEL:
        EndDialog(h, IDCANCEL);
        return TRUE;
    case ZPLAT_COLORDLG_ADD:
        d->cc->lpCustColors[d->nextCustom] = d->current;
        d->nextCustom = (d->nextCustom + 1) % 16;
        SendDlgItemMessageW(h, ZPLAT_COLORDLG_CUSTOM, kSetColors, 16, reinterpret_cast<LPARAM>(d->cc->lpCustColors));
        return TRUE;
    case ZPLAT_COLORDLG_BASIC:
    case ZPLAT_COLORDLG_CUSTOM: {
        const LRESULT c = SendDlgItemMessageW(h, id, kGetColor, 0, 0);
        if (c >= 0) {
            d->current = static_cast<COLORREF>(c) & 0xFFFFFF;
            Show(*d, true, true);
        }
        return TRUE;
    }
    case ZPLAT_COLORDLG_RED:
    case ZPLAT_COLORDLG_GREEN:
    case ZPLAT_COLORDLG_BLUE:
        if (HIWORD(wp) == EN_CHANGE && !d->updating) {
            d->current = RGB(Value(h, ZPLAT_COLORDLG_RED, kRgbMax), Value(h, ZPLAT_COLORDLG_GREEN, kRgbMax),
                             Value(h, ZPLAT_COLORDLG_BLUE, kRgbMax));
            Show(*d, false, true);
        }
        return TRUE;
    case ZPLAT_COLORDLG_HUE:
    case ZPLAT_COLORDLG_SAT:
    case ZPLAT_COLORDLG_LUM:
        if (HIWORD(wp) == EN_CHANGE && !d->updating) {
            d->current = ColorHLSToRGB(static_cast<WORD>(Value(h, ZPLAT_COLORDLG_HUE, kHlsMax)),
                                       static_cast<WORD>(Value(h, ZPLAT_COLORDLG_LUM, kHlsMax)),
                                       static_cast<WORD>(Value(h, ZPLAT_COLORDLG_SAT, kHlsMax)));
            Show(*d, true, false);
        }
        return TRUE;
    default:
        return FALSE;
    }
}

DlgTemplate ColorTemplate()
{
    DlgTemplate t = CodeTemplate(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_3DLOOK, 300, 190, u"Color");
    const DWORD edit = WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_NUMBER;
    const DWORD vis = WS_VISIBLE;
    t.items = {
        CodeItem(u"Static", u"&Basic colors:", 730, vis, 7, 7, 100, 8),
        CodeItem(kGridClass, u"", ZPLAT_COLORDLG_BASIC, vis | WS_TABSTOP, 7, 18, 100, 75),
        CodeItem(u"Static", u"&Custom colors:", 731, vis, 7, 100, 100, 8),
        CodeItem(kGridClass, u"", ZPLAT_COLORDLG_CUSTOM, vis | WS_TABSTOP, 7, 111, 100, 25),
        CodeItem(kSampleClass, u"", ZPLAT_COLORDLG_CURRENT, vis, 125, 18, 60, 40),
        CodeItem(u"Static", u"Hu&e:", 732, vis, 125, 68, 30, 8),
        CodeItem(u"Edit", u"", ZPLAT_COLORDLG_HUE, edit, 155, 66, 30, 12),
        CodeItem(u"Static", u"&Sat:", 733, vis, 125, 84, 30, 8),
        CodeItem(u"Edit", u"", ZPLAT_COLORDLG_SAT, edit, 155, 82, 30, 12),
        CodeItem(u"Static", u"&Lum:", 734, vis, 125, 100, 30, 8),
        CodeItem(u"Edit", u"", ZPLAT_COLORDLG_LUM, edit, 155, 98, 30, 12),
        CodeItem(u"Static", u"&Red:", 735, vis, 200, 68, 30, 8),
        CodeItem(u"Edit", u"", ZPLAT_COLORDLG_RED, edit, 230, 66, 30, 12),
        CodeItem(u"Static", u"&Green:", 736, vis, 200, 84, 30, 8),
        CodeItem(u"Edit", u"", ZPLAT_COLORDLG_GREEN, edit, 230, 82, 30, 12),
        CodeItem(u"Static", u"Bl&ue:", 737, vis, 200, 100, 30, 8),
        CodeItem(u"Edit", u"", ZPLAT_COLORDLG_BLUE, edit, 230, 98, 30, 12),
        CodeItem(u"Button", u"&Add to Custom Colors", ZPLAT_COLORDLG_ADD, vis | WS_TABSTOP, 125, 120, 135, 14),
        CodeItem(u"Button", u"OK", IDOK, vis | WS_TABSTOP | BS_DEFPUSHBUTTON, 125, 168, 60, 14),
        CodeItem(u"Button", u"Cancel", IDCANCEL, vis | WS_TABSTOP, 190, 168, 60, 14),
    };
    return t;
}

void ProvideClasses()
{
    HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
    RegisterSystemClass({kGridClass, GridProc, CS_DBLCLKS, 0, nullptr, arrow});
    RegisterSystemClass({kSampleClass, SampleProc, 0, 0, nullptr, arrow});
}

[[maybe_unused]] const bool g_registered = [] {
    AddClassProvider(&ProvideClasses);
    RegisterSystemModule(u"shlwapi.dll", {{"ColorRGBToHLS", reinterpret_cast<FARPROC>(&ColorRGBToHLS)},
                                          {"ColorHLSToRGB", reinterpret_cast<FARPROC>(&ColorHLSToRGB)}});
    return true;
}();

}  // namespace
}  // namespace zplat::comctl

using namespace zplat::comctl;

WINBASEAPI void ColorRGBToHLS(COLORREF clrRGB, WORD* pwHue, WORD* pwLuminance, WORD* pwSaturation)
{
    const int r = GetRValue(clrRGB), g = GetGValue(clrRGB), b = GetBValue(clrRGB);
    const int cmax = std::max({r, g, b});
    const int cmin = std::min({r, g, b});
    const int l = ((cmax + cmin) * kHlsMax + kRgbMax) / (2 * kRgbMax);
    int h = kUndefinedHue, s = 0;
    if (cmax != cmin) {
        const int sum = cmax + cmin;
        const int diff = cmax - cmin;
        s = l <= kHlsMax / 2 ? (diff * kHlsMax + sum / 2) / sum
                             : (diff * kHlsMax + (2 * kRgbMax - sum) / 2) / (2 * kRgbMax - sum);
        const int rd = ((cmax - r) * (kHlsMax / 6) + diff / 2) / diff;
        const int gd = ((cmax - g) * (kHlsMax / 6) + diff / 2) / diff;
        const int bd = ((cmax - b) * (kHlsMax / 6) + diff / 2) / diff;
        if (r == cmax) {
            h = bd - gd;
        } else if (g == cmax) {
            h = kHlsMax / 3 + rd - bd;
        } else {
            h = kHlsMax * 2 / 3 + gd - rd;
        }
        if (h < 0) {
            h += kHlsMax;
        }
        if (h > kHlsMax) {
            h -= kHlsMax;
        }
    }
    if (pwHue) {
        *pwHue = static_cast<WORD>(h);
    }
    if (pwLuminance) {
        *pwLuminance = static_cast<WORD>(l);
    }
    if (pwSaturation) {
        *pwSaturation = static_cast<WORD>(s);
    }
}

WINBASEAPI COLORREF ColorHLSToRGB(WORD wHue, WORD wLuminance, WORD wSaturation)
{
    const int h = std::min<int>(wHue, kHlsMax);
    const int l = std::min<int>(wLuminance, kHlsMax);
    const int s = std::min<int>(wSaturation, kHlsMax);
    if (s == 0) {
        const int v = (l * kRgbMax) / kHlsMax;
        return RGB(v, v, v);
    }
    const int m2 =
        l <= kHlsMax / 2 ? (l * (kHlsMax + s) + kHlsMax / 2) / kHlsMax : l + s - (l * s + kHlsMax / 2) / kHlsMax;
    const int m1 = 2 * l - m2;
    auto channel = [&](int hue) {
        return std::clamp((HueToRgb(m1, m2, hue) * kRgbMax + kHlsMax / 2) / kHlsMax, 0, kRgbMax);
    };
    return RGB(channel(h + kHlsMax / 3), channel(h), channel(h - kHlsMax / 3));
}

WINBASEAPI BOOL ChooseColorW(LPCHOOSECOLORW lpcc)
{
    ZUSER_LOCK;
    if (!lpcc) {
        SetCommDlgError(CDERR_INITIALIZATION);
        return FALSE;
    }
    if (lpcc->lStructSize != sizeof(CHOOSECOLORW)) {
        SetCommDlgError(CDERR_STRUCTSIZE);
        return FALSE;
    }
    if (!lpcc->lpCustColors) {
        SetCommDlgError(CDERR_INITIALIZATION);
        return FALSE;
    }
    if ((lpcc->Flags & CC_ENABLEHOOK) && !lpcc->lpfnHook) {
        SetCommDlgError(CDERR_NOHOOK);
        return FALSE;
    }
    SetCommDlgError(0);
    ColorDialog d;
    d.cc = lpcc;
    d.current = (lpcc->Flags & CC_RGBINIT) ? lpcc->rgbResult & 0xFFFFFF : RGB(0, 0, 0);
    ColorDialog* outer = g_color;
    g_color = &d;
    struct Restore {
        ColorDialog* outer;
        ~Restore() { g_color = outer; }
    } restore{outer};
    WindowPtr given = lpcc->hwndOwner ? Peek(lpcc->hwndOwner) : nullptr;
    WindowPtr owner = given ? TopLevelOf(given) : nullptr;
    HWND hwnd = CreateDialogFromTemplate(nullptr, ColorTemplate(), owner ? owner->handle : nullptr, ColorDlgProc, 0,
                                         true, ZPLAT_MODAL_CHOOSECOLOR);
    WindowPtr dlg = Peek(hwnd);
    if (!dlg) {
        SetCommDlgError(CDERR_DIALOGFAILURE);
        return FALSE;
    }
    d.hwnd = hwnd;
    SendDlgItemMessageW(hwnd, ZPLAT_COLORDLG_BASIC, kSetColors, 48, reinterpret_cast<LPARAM>(kBasic));
    SendDlgItemMessageW(hwnd, ZPLAT_COLORDLG_CUSTOM, kSetColors, 16, reinterpret_cast<LPARAM>(lpcc->lpCustColors));
    Show(d, true, true);
    return RunModal(dlg, owner ? owner->handle : nullptr, ZPLAT_MODAL_CHOOSECOLOR) == IDOK ? TRUE : FALSE;
}

WINBASEAPI BOOL ZPlat_ColorGridCell(HWND grid, int index, POINT* out)
{
    ZUSER_LOCK;
    WindowPtr w = Peek(grid);
    auto* s = w ? StateOf<GridState>(*w) : nullptr;
    if (!s || !out || index < 0 || index >= static_cast<int>(s->colors.size())) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    out->x = (index % kColumns) * kCell + kCell / 2;
    out->y = (index / kColumns) * kCell + kCell / 2;
    return TRUE;
}
