// Device contexts: creation, the display, saved states, attributes and device capabilities.
#include <algorithm>
#include <cmath>

#include "gdi/gdi_internal.h"
#include "gdi/hatch.h"
#include "kernel/internal.h"

namespace zplat::gdi {
namespace {

// Creates device contexts for the screen, windows, memory and devices, and keeps the drawing state
// selected into them. NewDc builds a DcObj from InitState's defaults and from the one shared
// Display, and the public functions then put it into the object table to get its handle. Windows
// and printers enter through two hooks that other code installs. Drawing turns the state into
// usable values with EffectiveClip, ResolveColor, RealiseBrush and PenAttrs. Display figures are
// copied into a DC when it is made, so later changes to the settings reach new DCs and not
// existing ones.
struct Display {
    int width = 1280, height = 1024, dpi = 96;
    int bitsPixel = 32;  // what GetDeviceCaps(BITSPIXEL) answers for display and window DCs
    std::shared_ptr<Surface> screen;
};

Display& TheDisplay()
{
    // Never deleted, so it stays usable while other static objects are destroyed at exit.
    static Display* d = new Display;
    return *d;
}

// Both hooks are null until set. Without the first, GetDC on a window fails; without the second,
// CreateDCW knows no device but DISPLAY.
WindowDcHook g_windowHook = nullptr;
PrinterDcHook g_printerHook = nullptr;

// A null name equals nothing, so callers may pass optional names straight in.
bool EqualsNoCase(const WCHAR* a, const char16_t* b) { return a && SameAsciiNoCase(a, b); }

// Each handle is stored with the object it stands for, so drawing needs no table lookup. The casts
// hold because each stock handle is of the kind asked for.
void InitState(DcState& s)
{
    s = DcState();
    s.hPen = StockObject(BLACK_PEN);
    s.pen = std::static_pointer_cast<PenObj>(LookupObject(s.hPen));
    s.hBrush = StockObject(WHITE_BRUSH);
    s.brush = std::static_pointer_cast<BrushObj>(LookupObject(s.hBrush));
    s.hFont = StockObject(SYSTEM_FONT);
    s.font = std::static_pointer_cast<FontObj>(LookupObject(s.hFont));
    s.hPalette = StockObject(DEFAULT_PALETTE);
    s.palette = std::static_pointer_cast<PaletteObj>(LookupObject(s.hPalette));
}

// The new DC has no handle yet; the caller inserts it. A Display DC comes back without a target
// when ScreenSurface cannot allocate, which is why callers test Surf() before inserting.
std::shared_ptr<DcObj> NewDc(DcKind kind)
{
    auto dc = std::make_shared<DcObj>();
    dc->kind = kind;
    dc->type = kind == DcKind::Memory ? OBJ_MEMDC : OBJ_DC;
    InitState(dc->s);
    Display& d = TheDisplay();
    dc->dpiX = dc->dpiY = d.dpi;
    dc->horzRes = d.width;
    dc->vertRes = d.height;
    // The configured depth applies to the screen and to windows. A memory DC starts at 32, which
    // CreateCompatibleDC replaces with the depth of its base DC.
    dc->bitsPixel = kind == DcKind::Display || kind == DcKind::Window ? d.bitsPixel : 32;
    if (kind == DcKind::Memory) {
        dc->s.hBitmap = DefaultBitmap();
        dc->s.bitmap = std::static_pointer_cast<BitmapObj>(LookupObject(dc->s.hBitmap));
        // Counts the DCs a bitmap is selected into; DeleteDC and RestoreDC take the count back
        // down.
        ++dc->s.bitmap->selected;
    } else if (kind == DcKind::Display) {
        dc->target = ScreenSurface();
    }
    return dc;
}

// DCs handed out by GetDC, which ReleaseDC takes back.
std::vector<HDC>& CommonDcs()
{
    static std::vector<HDC>* v = new std::vector<HDC>;
    return *v;
}

// A null window means the whole screen. The handle goes into CommonDcs, and that entry is what
// lets ReleaseDC accept it.
HDC MakeWindowDc(HWND hWnd, bool whole)
{
    ZGDI_LOCK;
    std::shared_ptr<DcObj> dc;
    if (!hWnd) {
        dc = NewDc(DcKind::Display);
    } else {
        WindowTarget t;
        // No hook, a refusal by the hook and a target without a surface all end in the same error,
        // before any DC is made.
        if (!g_windowHook || !g_windowHook(hWnd, whole, &t) || !t.surface) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
        dc = NewDc(DcKind::Window);
        dc->target = t.surface;
        dc->visible = t.visible;
        dc->hwnd = hWnd;
    }
    // Catches a screen surface that could not be allocated; nothing has been inserted yet, so
    // there is nothing to undo.
    if (!dc->Surf()) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    HDC h = static_cast<HDC>(InsertObject(dc));
    CommonDcs().push_back(h);
    return h;
}

}  // namespace

// The three values are read under one lock, so they belong to the same setting.
void DisplaySize(int& width, int& height, int& dpi)
{
    ZGDI_LOCK;
    width = TheDisplay().width;
    height = TheDisplay().height;
    dpi = TheDisplay().dpi;
}

std::shared_ptr<Surface> ScreenSurface()
{
    // NewDc arrives here with the lock already held by its caller, so the lock has to allow the
    // same thread to take it again.
    ZGDI_LOCK;
    Display& d = TheDisplay();
    if (!d.screen) {
        auto s = std::make_shared<Surface>();
        // The screen is made on first use with 32 bits a pixel, whatever depth
        // ZPlat_GdiSetDisplayBits was given. On failure d.screen stays empty, so the next call
        // tries again.
        if (!s->Allocate(d.width, d.height, 32, 4)) {
            return nullptr;
        }
        d.screen = s;
    }
    return d.screen;
}

// Null takes the hook away, after which GetDC and GetWindowDC fail for any window but the null
// one.
void SetWindowDcHook(WindowDcHook hook)
{
    ZGDI_LOCK;
    g_windowHook = hook;
}

void SetPrinterDcHook(PrinterDcHook hook)
{
    ZGDI_LOCK;
    g_printerHook = hook;
}

// Builds a DC that draws through `device` instead of a surface; the caller gives it a handle.
// Resolutions of zero or less become 96 and such a depth becomes 24. The size is the extent of the
// bounds: 100 to 900 gives a horzRes of 800.
std::shared_ptr<DcObj> NewDeviceDc(std::shared_ptr<DeviceHook> device, const RECT& bounds, int dpiX, int dpiY,
                                   int bitsPixel)
{
    auto dc = NewDc(DcKind::Device);
    dc->device = std::move(device);
    dc->deviceBounds = bounds;
    dc->dpiX = dpiX > 0 ? dpiX : 96;
    dc->dpiY = dpiY > 0 ? dpiY : 96;
    dc->horzRes = bounds.right - bounds.left;
    dc->vertRes = bounds.bottom - bounds.top;
    dc->bitsPixel = bitsPixel > 0 ? bitsPixel : 24;
    return dc;
}

// Saved levels go too, so RestoreDC fails until the next SaveDC. The target, the device and the
// resolution lie outside DcState and stay.
void ResetDcState(DcObj& dc)
{
    InitState(dc.s);
    dc.saved.clear();
}

// A surface takes precedence over device bounds. With neither, the area is empty, and so is the
// clip that EffectiveClip builds from it.
RECT DcArea(const DcObj& dc)
{
    const Surface* s = dc.Surf();
    return s ? s->Bounds() : dc.device ? dc.deviceBounds : RECT{0, 0, 0, 0};
}

// Starts from the whole drawing area and can only shrink it.
Region EffectiveClip(const DcObj& dc)
{
    Region r(DcArea(dc));
    if (dc.kind == DcKind::Window) {
        r = r.Intersect(dc.visible);
    }
    // hasClip tells having no clip region, which limits nothing, from having an empty one, which
    // hides everything.
    if (dc.s.hasClip) {
        r = r.Intersect(dc.s.clip);
    }
    return r;
}

// A high byte of 1 marks a palette index in the low 16 bits: 0x01000003 is entry 3 of the selected
// palette, and an index past its end gives black. For other values the high byte is dropped, so
// 0x020000FF becomes plain red, 0x0000FF.
COLORREF ResolveColor(const DcState& s, COLORREF c)
{
    if ((c >> 24) == 0x01) {
        size_t i = c & 0xFFFF;
        if (s.palette && i < s.palette->entries.size()) {
            const PALETTEENTRY& e = s.palette->entries[i];
            return static_cast<COLORREF>(e.peRed | (e.peGreen << 8) | (e.peBlue << 16));
        }
        return 0;
    }
    return c & 0xFFFFFF;
}

// The colour is stored as a raw value of `surf`, so the brush fits surfaces of that pixel format
// and no other.
RealBrush SolidBrush(const Surface& surf, COLORREF c)
{
    RealBrush b;
    b.null = false;
    b.solid = true;
    b.solidRaw = surf.FromColor(c);
    return b;
}

// Prepares a brush for one surface by working out its raw values in advance. The result depends on
// the DC's colours, palette and brush origin, so it has to be made again once one of them changes.
// A missing or BS_NULL brush gives the default RealBrush, which paints nothing.
RealBrush RealiseBrush(const DcObj& dc, const BrushObj* brush, const Surface& surf)
{
    RealBrush b;
    if (!brush || brush->style == BS_NULL) {
        return b;
    }
    // Tested before the style, because this stock brush takes its colour from the DC and not from
    // its own color field.
    if (brush->dcBrush) {
        b = SolidBrush(surf, ResolveColor(dc.s, dc.s.dcBrush));
    } else if (brush->style == BS_SOLID) {
        b = SolidBrush(surf, ResolveColor(dc.s, brush->color));
    } else if (brush->style == BS_HATCHED) {
        b.null = false;
        b.w = b.h = 8;
        b.raw.resize(64);
        b.present.resize(64);
        uint32_t ink = surf.FromColor(ResolveColor(dc.s, brush->color));
        uint32_t paper = surf.FromColor(ResolveColor(dc.s, dc.s.bk));
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) {
                const bool on = HatchBit(brush->hatch, x, y);
                size_t i = static_cast<size_t>(y * 8 + x);
                b.raw[i] = on ? ink : paper;
                // Hatch lines are always painted; the gaps between them are painted in the
                // background colour only in OPAQUE mode and otherwise leave the destination
                // showing.
                b.present[i] = on || dc.s.bkMode == OPAQUE;
            }
        }
    } else if (brush->pattern) {
        const Surface& p = *brush->pattern;
        b.null = false;
        b.w = p.width;
        b.h = p.height;
        b.raw.resize(static_cast<size_t>(p.width) * static_cast<size_t>(p.height));
        COLORREF text = ResolveColor(dc.s, dc.s.text), bk = ResolveColor(dc.s, dc.s.bk);
        for (int y = 0; y < p.height; ++y) {
            for (int x = 0; x < p.width; ++x) {
                uint32_t v = p.Get(x, y);
                // In a monochrome pattern a 1 bit takes the background colour and a 0 bit the text
                // colour.
                COLORREF c = p.mono ? (v ? bk : text) : p.ToColor(v);
                // From monochrome to monochrome the bits pass as they are, without regard to the
                // DC's text and background colours.
                uint32_t raw = (p.mono && surf.mono) ? v : surf.FromColor(c);
                b.raw[static_cast<size_t>(y) * static_cast<size_t>(p.width) + static_cast<size_t>(x)] = raw;
            }
        }
    }
    b.org = dc.s.brushOrg;
    return b;
}

const std::vector<int>& GeometricDashWidths(UINT style)
{
    // Geometric pens dash in multiples of their width: dashes of 3, dots and gaps of 1.
    static const std::vector<int> kWidths[] = {{3, 1}, {1, 1}, {3, 1, 1, 1}, {3, 1, 1, 1, 1, 1}};
    static const std::vector<int> kSolid;
    // The rows of kWidths follow the order of the style constants from PS_DASH to PS_DASHDOTDOT.
    // Any other style gives the empty list.
    return style >= PS_DASH && style <= PS_DASHDOTDOT ? kWidths[style - PS_DASH] : kSolid;
}

// Describes the selected pen in device units. When `null` comes back true there is nothing to
// stroke, and `color` has not been written.
LineAttrs PenAttrs(const DcObj& dc, COLORREF& color, bool& null)
{
    LineAttrs la;
    const PenObj* pen = dc.s.pen.get();
    null = !pen || (pen->style & PS_STYLE_MASK) == PS_NULL;
    if (null) {
        return la;
    }
    color = ResolveColor(dc.s, pen->dcPen ? dc.s.dcPen : pen->color);
    const bool geometric = pen->extended && (pen->style & PS_TYPE_MASK) == PS_GEOMETRIC;
    double w = pen->width * ScaleX(dc);
    // An extended cosmetic pen is one pixel wide at any scale; the other pens scale with the DC.
    la.width = pen->extended && !geometric ? 1.0 : w;
    // A CreatePen pen counts as cosmetic while it is at most one device pixel wide. Width 1 is
    // cosmetic at scale 1, but at scale 3 it is three pixels wide and is not.
    la.cosmetic = pen->extended ? !geometric : w <= 1.0;
    int style = static_cast<int>(pen->style & PS_STYLE_MASK);
    if (style == PS_USERSTYLE) {
        la.style = style;
        // An odd count repeats with dashes and gaps swapped: written out twice it repeats as it is.
        const int times = pen->userStyle.size() % 2 ? 2 : 1;
        for (int t = 0; t < times; ++t) {
            for (DWORD v : pen->userStyle) {
                // Dash lengths of a cosmetic pen are already device pixels, while those of other
                // pens are logical: a 4 at scale 2 stays 4 for the first and becomes 8 for the
                // second.
                la.userStyle.push_back(la.cosmetic ? double(v) : v * ScaleX(dc));
            }
        }
    } else if (geometric && style >= PS_DASH && style <= PS_DASHDOTDOT) {
        // The stock dash styles of a geometric pen are spelled out as a user style, scaled by the
        // pen's width: PS_DASHDOT at width 5 becomes 15, 5, 5, 5.
        la.style = PS_USERSTYLE;
        for (int n : GeometricDashWidths(static_cast<UINT>(style))) {
            la.userStyle.push_back(n * w);
        }
    } else {
        // A dashed CreatePen pen that is wider than one pixel is drawn solid, and so is
        // PS_INSIDEFRAME.
        la.style = la.cosmetic && (style <= PS_DASHDOTDOT || style == PS_ALTERNATE) ? style : PS_SOLID;
    }
    // Pens of CreatePen are round; ExtCreatePen's geometric pens take their caps and joins.
    if (geometric) {
        la.endCap = pen->style & PS_ENDCAP_MASK;
        la.join = pen->style & PS_JOIN_MASK;
    }
    return la;
}

}  // namespace zplat::gdi

using namespace zplat::gdi;

// ---------------------------------------------------------------- creation

namespace {

// The screen is chosen by a driver name of DISPLAY, or by that device name when no driver is
// given. Anything else needs a non-empty device name and goes to the printer hook, the one place
// where infoOnly matters. A screen DC made here is not entered in CommonDcs, so DeleteDC frees it
// and ReleaseDC refuses it.
HDC CreateAnyDc(LPCWSTR pwszDriver, LPCWSTR pwszDevice, const DEVMODEW* pdm, bool infoOnly)
{
    ZGDI_LOCK;
    if (EqualsNoCase(pwszDriver, u"DISPLAY") || (!pwszDriver && EqualsNoCase(pwszDevice, u"DISPLAY"))) {
        auto dc = NewDc(DcKind::Display);
        if (!dc->Surf()) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
        return static_cast<HDC>(InsertObject(dc));
    }
    if (!pwszDevice || !*pwszDevice || !g_printerHook) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return g_printerHook(pwszDriver, pwszDevice, pdm, infoOnly);
}

}  // namespace

WINBASEAPI HDC CreateDCW(LPCWSTR pwszDriver, LPCWSTR pwszDevice, LPCWSTR, const DEVMODEW* pdm)
{
    return CreateAnyDc(pwszDriver, pwszDevice, pdm, false);
}

WINBASEAPI HDC CreateICW(LPCWSTR pszDriver, LPCWSTR pszDevice, LPCWSTR, const DEVMODEW* pdm)
{
    return CreateAnyDc(pszDriver, pszDevice, pdm, true);
}

// Without a base DC the result takes its figures from the display. With one, only resolution, size
// and depth are copied; pens, colours and the rest start from the defaults.
WINBASEAPI HDC CreateCompatibleDC(HDC hdc)
{
    ZGDI_LOCK;
    std::shared_ptr<DcObj> base;
    if (hdc) {
        base = LookupDc(hdc);
        if (!base) {
            return nullptr;
        }
    }
    auto dc = NewDc(DcKind::Memory);
    // Replaces what NewDc took from the display, so a memory DC made for a 600 dpi device also
    // reports 600.
    if (base) {
        dc->dpiX = base->dpiX;
        dc->dpiY = base->dpiY;
        dc->horzRes = base->horzRes;
        dc->vertRes = base->vertRes;
        dc->bitsPixel = base->bitsPixel;
    }
    return static_cast<HDC>(InsertObject(dc));
}

WINBASEAPI BOOL DeleteDC(HDC hdc)
{
    ZGDI_LOCK;
    auto dc = LookupDc(hdc);
    if (!dc) {
        return FALSE;
    }
    auto& common = CommonDcs();
    if (dc->kind == DcKind::Window) {
        return FALSE;  // released with ReleaseDC
    }
    // A screen DC from GetDC may be deleted here, so its entry has to go as well; a stale one
    // would let ReleaseDC accept the handle later.
    common.erase(std::remove(common.begin(), common.end(), hdc), common.end());
    if (dc->device) {
        // The device is told while the DC is still complete and still in the table.
        dc->device->Release(*dc);
    }
    if (dc->s.bitmap) {
        // Just the current bitmap is counted down, because SaveDC copies a state without raising
        // the count.
        --dc->s.bitmap->selected;
    }
    RemoveObject(hdc);
    return TRUE;
}

WINBASEAPI HDC GetDC(HWND hWnd) { return MakeWindowDc(hWnd, false); }

WINBASEAPI HDC GetWindowDC(HWND hWnd) { return MakeWindowDc(hWnd, true); }

// The window argument is ignored. A handle counts when it is in CommonDcs, so a second release of
// the same one returns 0.
WINBASEAPI int ReleaseDC(HWND, HDC hDC)
{
    ZGDI_LOCK;
    auto& common = CommonDcs();
    auto it = std::find(common.begin(), common.end(), hDC);
    if (it == common.end()) {
        return 0;
    }
    common.erase(it);
    RemoveObject(hDC);
    return 1;
}

// ---------------------------------------------------------------- saved states

WINBASEAPI int SaveDC(HDC hdc)
{
    return WithDc(hdc, 0, [](DcObj& dc) {
        dc.saved.push_back(dc.s);
        // The level returned counts from 1, so it can be handed to RestoreDC as it is, and 0 is
        // left to mean failure.
        return static_cast<int>(dc.saved.size());
    });
}

WINBASEAPI BOOL RestoreDC(HDC hdc, int nSavedDC)
{
    return WithDc(hdc, FALSE, [nSavedDC](DcObj& dc) -> BOOL {
        int n = static_cast<int>(dc.saved.size());
        // A negative number counts back from the newest level. With three saved, -1 gives index 2
        // and -3 gives index 0, as does level 1.
        int index = nSavedDC < 0 ? n + nSavedDC : nSavedDC - 1;
        if (nSavedDC == 0 || index < 0 || index >= n) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        // Copied out first, because the resize below destroys this element along with the levels
        // saved after it.
        DcState restored = dc.saved[static_cast<size_t>(index)];
        dc.saved.resize(static_cast<size_t>(index));
        // Moves the selection count from the bitmap being left to the one coming back. If both are
        // the same, the count is already right.
        if (restored.bitmap != dc.s.bitmap) {
            if (dc.s.bitmap) {
                --dc.s.bitmap->selected;
            }
            if (restored.bitmap) {
                ++restored.bitmap->selected;
            }
        }
        dc.s = std::move(restored);
        return TRUE;
    });
}

// ---------------------------------------------------------------- capabilities

namespace zplat::gdi {

// Answers the capabilities that do not depend on the DC. For any other index it returns false with
// `value` untouched, and GetDeviceCaps goes on to its own list.
bool EngineDeviceCaps(int index, int& value)
{
    switch (index) {
    case NUMBRUSHES:
    case NUMPENS:
        value = -1;
        return true;
    case CURVECAPS:
        value = CC_CIRCLES | CC_PIE | CC_CHORD | CC_ELLIPSES | CC_WIDE | CC_STYLED | CC_WIDESTYLED | CC_INTERIORS |
                CC_ROUNDRECT;
        return true;
    case LINECAPS:
        value = LC_POLYLINE | LC_MARKER | LC_POLYMARKER | LC_WIDE | LC_STYLED | LC_WIDESTYLED | LC_INTERIORS;
        return true;
    case POLYGONALCAPS:
        value = PC_POLYGON | PC_RECTANGLE | PC_WINDPOLYGON | PC_SCANLINE | PC_WIDE | PC_STYLED | PC_WIDESTYLED |
                PC_INTERIORS;
        return true;
    case CLIPCAPS:
        value = CP_RECTANGLE;
        return true;
    default:
        return false;
    }
}

}  // namespace zplat::gdi

WINBASEAPI int GetDeviceCaps(HDC hdc, int index)
{
    return WithDc(hdc, 0, [index](DcObj& dc) {
        // A device answers each index itself, so nothing below applies to its DCs.
        if (dc.device) {
            return dc.device->DeviceCaps(dc, index);
        }
        if (int value = 0; EngineDeviceCaps(index, value)) {
            return value;
        }
        switch (index) {
        case DRIVERVERSION:
            return 0x4000;
        case TECHNOLOGY:
            return DT_RASDISPLAY;
        case HORZSIZE:
            // Millimetres are pixels times 25.4 over dpi, written in whole numbers: 1280 pixels at
            // 96 dpi are 1280 * 254 / 960, which MulDiv rounds to 339.
            return MulDiv(dc.horzRes, 254, dc.dpiX * 10);
        case VERTSIZE:
            return MulDiv(dc.vertRes, 254, dc.dpiY * 10);
        case HORZRES:
        case DESKTOPHORZRES:
            return dc.horzRes;
        case VERTRES:
        case DESKTOPVERTRES:
            return dc.vertRes;
        case BITSPIXEL:
            return dc.bitsPixel;
        case PLANES:
            return 1;
        case NUMCOLORS:
            return -1;
        case TEXTCAPS:
            return TC_OP_CHARACTER | TC_OP_STROKE | TC_CP_STROKE | TC_CR_ANY | TC_SA_DOUBLE | TC_SA_INTEGER |
                   TC_SA_CONTIN | TC_EA_DOUBLE | TC_IA_ABLE | TC_UA_ABLE | TC_SO_ABLE | TC_RA_ABLE;
        case RASTERCAPS:
            return kEngineRasterCaps;
        case ASPECTX:
        case ASPECTY:
            return 36;
        case ASPECTXY:
            // The diagonal of the two aspects above: 36 times the square root of 2, rounded.
            return 51;
        case LOGPIXELSX:
            return dc.dpiX;
        case LOGPIXELSY:
            return dc.dpiY;
        case NUMRESERVED:
            return 20;
        case COLORRES:
            return 24;
        case VREFRESH:
            return 60;
        case SHADEBLENDCAPS:
            return SB_CONST_ALPHA | SB_PIXEL_ALPHA | SB_GRAD_RECT | SB_GRAD_TRI;
        default:
            return 0;
        }
    });
}

// ---------------------------------------------------------------- attributes

#define ZGDI_SETTER(Name, Type, field, failValue, valid)                                                               \
    WINBASEAPI Type Name(HDC hdc, Type value)                                                                          \
    {                                                                                                                  \
        return WithDc(hdc, static_cast<Type>(failValue), [value](DcObj& dc) {                                          \
            if (!(valid)) {                                                                                            \
                SetLastError(ERROR_INVALID_PARAMETER);                                                                 \
                return static_cast<Type>(failValue);                                                                   \
            }                                                                                                          \
            Type old = static_cast<Type>(dc.s.field);                                                                  \
            dc.s.field = value;                                                                                        \
            return old;                                                                                                \
        });                                                                                                            \
    }
#define ZGDI_GETTER(Name, Type, field, failValue)                                                                      \
    WINBASEAPI Type Name(HDC hdc)                                                                                      \
    {                                                                                                                  \
        return WithDc(hdc, static_cast<Type>(failValue), [](DcObj& dc) { return static_cast<Type>(dc.s.field); });     \
    }

// The last argument is the test a new value must pass; a refused value leaves the field as it was.
// Colours are stored as given, and ResolveColor looks up palette indices when they are used, so
// they follow a later change of palette.
ZGDI_SETTER(SetBkColor, COLORREF, bk, CLR_INVALID, true)
ZGDI_GETTER(GetBkColor, COLORREF, bk, CLR_INVALID)
ZGDI_SETTER(SetTextColor, COLORREF, text, CLR_INVALID, true)
ZGDI_GETTER(GetTextColor, COLORREF, text, CLR_INVALID)
ZGDI_SETTER(SetDCBrushColor, COLORREF, dcBrush, CLR_INVALID, true)
ZGDI_GETTER(GetDCBrushColor, COLORREF, dcBrush, CLR_INVALID)
ZGDI_SETTER(SetDCPenColor, COLORREF, dcPen, CLR_INVALID, true)
ZGDI_GETTER(GetDCPenColor, COLORREF, dcPen, CLR_INVALID)
ZGDI_SETTER(SetBkMode, int, bkMode, 0, value == TRANSPARENT || value == OPAQUE)
ZGDI_GETTER(GetBkMode, int, bkMode, 0)
ZGDI_SETTER(SetROP2, int, rop2, 0, value >= R2_BLACK && value <= R2_WHITE)
ZGDI_GETTER(GetROP2, int, rop2, 0)
ZGDI_SETTER(SetPolyFillMode, int, fillMode, 0, value == ALTERNATE || value == WINDING)
ZGDI_GETTER(GetPolyFillMode, int, fillMode, 0)
ZGDI_SETTER(SetStretchBltMode, int, stretchMode, 0, value >= BLACKONWHITE && value <= HALFTONE)
ZGDI_GETTER(GetStretchBltMode, int, stretchMode, 0)
ZGDI_SETTER(SetArcDirection, int, arcDir, 0, value == AD_COUNTERCLOCKWISE || value == AD_CLOCKWISE)
ZGDI_GETTER(GetArcDirection, int, arcDir, 0)
ZGDI_SETTER(SetTextAlign, UINT, align, GDI_ERROR, (value & ~UINT(TA_MASK)) == 0)
ZGDI_GETTER(GetTextAlign, UINT, align, GDI_ERROR)
ZGDI_SETTER(SetTextCharacterExtra, int, charExtra, 0x80000000, true)
ZGDI_GETTER(GetTextCharacterExtra, int, charExtra, 0x80000000)

WINBASEAPI BOOL SetBrushOrgEx(HDC hdc, int x, int y, LPPOINT lppt)
{
    return SetDcPoint(hdc, &DcState::brushOrg, x, y, lppt, false);
}

WINBASEAPI BOOL GetBrushOrgEx(HDC hdc, LPPOINT lppt) { return GetDcField(hdc, &DcState::brushOrg, lppt); }

WINBASEAPI BOOL GetCurrentPositionEx(HDC hdc, LPPOINT lppt) { return GetDcField(hdc, &DcState::cur, lppt); }

// ---------------------------------------------------------------- settings

WINBASEAPI BOOL ZPlat_GdiSetDisplay(int width, int height, int dpi)
{
    ZGDI_LOCK;
    // The values are checked together before one is stored, so a refused call changes nothing.
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384 || dpi < 48 || dpi > 1200) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Display& d = TheDisplay();
    if (d.width != width || d.height != height) {
        // A change of dpi alone keeps the screen's pixels. After a change of size the next
        // ScreenSurface call allocates a new surface, while DCs already made keep the old one
        // alive through their target.
        d.screen.reset();
    }
    d.width = width;
    d.height = height;
    d.dpi = dpi;
    return TRUE;
}

WINBASEAPI BOOL ZPlat_GdiSetDisplayBits(int bitsPixel)
{
    ZGDI_LOCK;
    if (bitsPixel != 8 && bitsPixel != 16 && bitsPixel != 24 && bitsPixel != 32) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    TheDisplay().bitsPixel = bitsPixel;
    return TRUE;
}

WINBASEAPI void ZPlat_GdiResetSettings()
{
    ZGDI_LOCK;
    // These figures repeat the initial values in Display and have to be changed together with
    // them. The outer lock keeps other threads from seeing the settings half reset.
    ZPlat_GdiSetDisplay(1280, 1024, 96);
    ZPlat_GdiSetDisplayBits(32);
    ResetFontSettings();
}
