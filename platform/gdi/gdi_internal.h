// GDI objects, the handle table and device contexts: the front end over the raster engine.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "gdi/engine.h"
#include "platctl/gdi_control.h"

namespace zplat::gdi {

// Every GDI entry point holds this lock while it works on objects.
std::recursive_mutex& GdiLock();
#define ZGDI_LOCK std::lock_guard<std::recursive_mutex> zgdiLock_(::zplat::gdi::GdiLock())

// ---------------------------------------------------------------- objects

struct GdiObject {
    explicit GdiObject(DWORD t) : type(t) {}
    virtual ~GdiObject() = default;
    DWORD type;
    bool stock = false;
};

struct BitmapObj : GdiObject {
    BitmapObj() : GdiObject(OBJ_BITMAP) {}
    std::shared_ptr<Surface> surf;
    bool dib = false;        // a DIB section
    BITMAPINFOHEADER bih{};  // DIB sections: the header they were made from
    DWORD bitfields[3]{};
    int selected = 0;     // DCs it is selected into
    UINT resourceId = 0;  // LoadBitmapW of a numbered resource: its number
};

struct BrushObj;

struct PenObj : GdiObject {
    PenObj() : GdiObject(OBJ_PEN) {}
    UINT style = PS_SOLID;  // with end cap, join and type bits
    int width = 0;          // logical units
    COLORREF color = 0;
    bool dcPen = false;               // the DC_PEN stock object: colour from the DC
    bool extended = false;            // made by ExtCreatePen: the type bit decides cosmetic or geometric
    std::vector<DWORD> userStyle;     // PS_USERSTYLE: dash, gap, dash ... (logical units; pixels when cosmetic)
    std::shared_ptr<BrushObj> brush;  // a geometric pen's hatched or pattern brush (else the colour)
};

struct BrushObj : GdiObject {
    BrushObj() : GdiObject(OBJ_BRUSH) {}
    UINT style = BS_SOLID;
    COLORREF color = 0;
    ULONG_PTR hatch = 0;
    std::shared_ptr<Surface> pattern;  // pattern brushes: a copy of the bitmap
    HGDIOBJ patternHandle = nullptr;   // what GetObject reports in lbHatch
    bool dcBrush = false;              // the DC_BRUSH stock object
};

struct FontObj : GdiObject {
    FontObj() : GdiObject(OBJ_FONT) {}
    LOGFONTW lf{};
};

struct RegionObj : GdiObject {
    RegionObj() : GdiObject(OBJ_REGION) {}
    Region rgn;
};

struct PaletteObj : GdiObject {
    PaletteObj() : GdiObject(OBJ_PAL) {}
    std::vector<PALETTEENTRY> entries;
};

// ---------------------------------------------------------------- device contexts

// Logical-to-device transform: device = (x * m11 + y * m21 + dx, x * m12 + y * m22 + dy).
struct Xform {
    double m11 = 1, m12 = 0, m21 = 0, m22 = 1, dx = 0, dy = 0;
    void Apply(double x, double y, double& ox, double& oy) const
    {
        ox = x * m11 + y * m21 + dx;
        oy = x * m12 + y * m22 + dy;
    }
    bool Invert(Xform& out) const;
};

struct DcState {
    std::shared_ptr<PenObj> pen;
    HGDIOBJ hPen = nullptr;
    std::shared_ptr<BrushObj> brush;
    HGDIOBJ hBrush = nullptr;
    std::shared_ptr<FontObj> font;
    HGDIOBJ hFont = nullptr;
    std::shared_ptr<BitmapObj> bitmap;  // memory DCs
    HGDIOBJ hBitmap = nullptr;
    std::shared_ptr<PaletteObj> palette;
    HGDIOBJ hPalette = nullptr;

    COLORREF text = 0, bk = 0xFFFFFF, dcBrush = 0xFFFFFF, dcPen = 0;
    int bkMode = OPAQUE, rop2 = R2_COPYPEN, fillMode = ALTERNATE, stretchMode = BLACKONWHITE;
    int arcDir = AD_COUNTERCLOCKWISE, graphicsMode = GM_COMPATIBLE, mapMode = MM_TEXT, charExtra = 0;
    UINT align = TA_LEFT | TA_TOP;
    POINT brushOrg{0, 0};
    POINT cur{0, 0};  // current position, logical
    POINT wOrg{0, 0}, vOrg{0, 0};
    SIZE wExt{1, 1}, vExt{1, 1};
    XFORM world{1, 0, 0, 1, 0, 0};
    bool hasClip = false;
    Region clip;  // device pixels

    int pathState = 0;  // 0 none, 1 being recorded, 2 closed
    Path path;          // device coordinates
};

enum class DcKind { Memory, Display, Window, Device };

class DeviceHook;
struct SelectedFontRec;  // the selected font as last realised (fonts.cpp)

struct DcObj : GdiObject {
    DcObj() : GdiObject(OBJ_DC) {}
    DcKind kind = DcKind::Memory;
    DcState s;
    std::vector<DcState> saved;
    std::shared_ptr<Surface> target;  // display and window DCs
    Region visible;                   // window DCs: what of the target the window may paint
    HWND hwnd = nullptr;
    std::shared_ptr<DeviceHook> device;  // device DCs: the device that takes the drawing calls
    RECT deviceBounds{};                 // device DCs: the drawable area, device pixels
    int dpiX = 96, dpiY = 96;            // LOGPIXELSX, LOGPIXELSY
    int horzRes = 0, vertRes = 0, bitsPixel = 32;
    bool recording = false;
    std::vector<ZPLAT_GDI_RECORD> records;
    mutable std::shared_ptr<const SelectedFontRec> selectedFont;  // SelectedFont (fonts.h)
    std::vector<double> textX, textY;  // DrawString's glyph origins, kept to spare an allocation a call

    Surface* Surf() const { return s.bitmap ? s.bitmap->surf.get() : target.get(); }
};

// ---------------------------------------------------------------- device DCs

struct RealFont;  // fonts.h
struct FaceData;  // fonts.cpp

// Text as the front end lays it out, for a device: every glyph's origin in device pixels.
struct TextRun {
    const RealFont* font = nullptr;
    const WCHAR* text = nullptr;
    UINT count = 0;
    const double* x = nullptr;  // each glyph's origin on the baseline, device pixels (count of each)
    const double* y = nullptr;
    double dirX = 1, dirY = 0;     // the baseline's direction
    bool defaultPlacement = true;  // the font's own advances (no widths given, no extra spacing)
    bool glyphIndex = false;       // ETO_GLYPH_INDEX: `text` holds glyph indices of the font's face
    // Text laid out as complex text (shaped, in visual order): `text` holds glyph indices, each of
    // the face here (the chosen face or one standing in for characters it lacks); else null.
    const FaceData* const* faces = nullptr;
    RECT box{};                  // the bounds of the text's background box
    bool opaqueBox = false;      // OPAQUE mode: the box is painted with the background colour
    bool opaqueRect = false;     // ETO_OPAQUE: `rect` is painted with the background colour
    RECT rect{};                 // the ETO_OPAQUE or ETO_CLIPPED rectangle, device pixels
    Region clip;                 // where the text may draw (ETO_CLIPPED applied)
    std::vector<Contour> lines;  // underline and strike-out, filled with the text colour
};

// A font of the device itself (a printer driver's device font), as the device describes it:
// its face number and its metrics in font units.
struct DeviceFace {
    ULONG iFace = 0;  // the device's face number, from 1
    std::u16string family;
    BYTE charset = ANSI_CHARSET;
    BYTE pitchFamily = 0;
    int weight = FW_NORMAL;
    bool italic = false;
    int unitsPerEm = 1000, winAscent = 0, winDescent = 0, aveWidth = 0, maxWidth = 0;
};

// A DC whose drawing goes to a device instead of the raster engine (the printer DCs of the
// driver interface area). The front end works out every call in device pixels as for any DC and
// hands the result to the device, which answers false when its driver failed the call.
class DeviceHook {
public:
    virtual ~DeviceHook() = default;
    // A path of device coordinates filled with the DC's brush and fill mode and stroked with its
    // pen, with its ROP2. lineTo: the path is the single segment of a LineTo.
    virtual bool Path(DcObj& dc, const Path& path, bool fill, bool stroke, bool lineTo) = 0;
    // A bit-block transfer (a.dst is not used); brush: the brush of a pattern ROP, or null.
    virtual bool Blt(DcObj& dc, const BltArgs& a, const std::shared_ptr<BrushObj>& brush) = 0;
    // Paints an area (device pixels, already clipped) with a brush, or with a solid colour when
    // brush is null, and a ROP3 of pattern and destination.
    virtual bool Paint(DcObj& dc, const Region& area, const std::shared_ptr<BrushObj>& brush, COLORREF color,
                       uint8_t rop3) = 0;
    // Gradient fills with vertices in device pixels.
    virtual bool Gradient(DcObj& dc, const std::vector<GradVertex>& v, const ULONG* mesh, ULONG nMesh, ULONG mode) = 0;
    virtual bool Text(DcObj& dc, const TextRun& run) = 0;
    virtual int DeviceCaps(const DcObj& dc, int index) = 0;
    // The device's own fonts, which the font mapper offers beside the machine's (none by default).
    virtual const std::vector<DeviceFace>& DeviceFaces();
    // Completes a device font that the mapper chose (face number, size and transform set in `f`)
    // with the device's metrics and advances; false when the device cannot realise it.
    virtual bool RealiseDeviceFont(const DcObj& dc, RealFont& f);
    // Changes whenever the device's fonts or their metrics may have changed (the fonts a DC keeps
    // realised are realised again then).
    virtual uint64_t FontGeneration() const { return 0; }
    // DeleteDC: the device ends its work before the DC goes away.
    virtual void Release(DcObj& dc) = 0;
};

// GetDeviceCaps's answers that are the same for every DC, display or device, because the GDI
// engine draws for all of them: NUMBRUSHES, NUMPENS, CURVECAPS, LINECAPS, POLYGONALCAPS and
// CLIPCAPS. False for other indexes.
bool EngineDeviceCaps(int index, int& value);
// The RASTERCAPS bits that the engine adds to every DC's.
constexpr int kEngineRasterCaps =
    RC_BITBLT | RC_BITMAP64 | RC_GDI20_OUTPUT | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT | RC_STRETCHDIB;

// CreateDCW and CreateICW with anything but the display: the printer DCs register here.
using PrinterDcHook = HDC (*)(LPCWSTR driver, LPCWSTR device, const DEVMODEW* dm, bool infoOnly);
void SetPrinterDcHook(PrinterDcHook hook);
// A new device DC (not yet in the handle table) and the reset of a DC's attributes.
std::shared_ptr<DcObj> NewDeviceDc(std::shared_ptr<DeviceHook> device, const RECT& bounds, int dpiX, int dpiY,
                                   int bitsPixel);
void ResetDcState(DcObj& dc);

// ---------------------------------------------------------------- handle table

HGDIOBJ InsertObject(std::shared_ptr<GdiObject> obj);
std::shared_ptr<GdiObject> LookupObject(HGDIOBJ h);
void RemoveObject(HGDIOBJ h);
size_t LiveObjectCount();
// The object of that type (OBJ_DC stands for both DC kinds); null with ERROR_INVALID_HANDLE.
template <typename T>
std::shared_ptr<T> Lookup(HGDIOBJ h, DWORD type)
{
    auto o = LookupObject(h);
    if (!o || (o->type != type && !(type == OBJ_DC && o->type == OBJ_MEMDC))) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return std::static_pointer_cast<T>(o);
}
inline std::shared_ptr<DcObj> LookupDc(HDC h) { return Lookup<DcObj>(h, OBJ_DC); }
// Runs f on the DC under the GDI lock; `fail` for a bad DC handle.
template <typename T, typename F>
T WithDc(HDC hdc, T fail, F&& f)
{
    ZGDI_LOCK;
    auto dc = LookupDc(hdc);
    if (!dc) {
        return fail;
    }
    return f(*dc);
}
// A Set...Ex or Offset...Ex call that sets (or with offset, moves) one point of the DC's state,
// giving the old point back when asked.
inline BOOL SetDcPoint(HDC hdc, POINT DcState::*field, int x, int y, LPPOINT old, bool offset)
{
    return WithDc(hdc, FALSE, [&](DcObj& dc) {
        POINT& p = dc.s.*field;
        if (old) {
            *old = p;
        }
        p = offset ? POINT{p.x + x, p.y + y} : POINT{x, y};
        return TRUE;
    });
}
// A Get...Ex call that copies one field of the DC's state (a point or a size) out; FALSE with
// ERROR_INVALID_PARAMETER when out is missing.
template <typename T>
BOOL GetDcField(HDC hdc, T DcState::*field, T* out)
{
    return WithDc(hdc, FALSE, [&](DcObj& dc) {
        if (!out) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        *out = dc.s.*field;
        return TRUE;
    });
}

// The header of a 32-bit top-down DIB (bitmaps.cpp), and such a DIB section: its pixels
// (0x00RRGGBB) in *bits; null when it cannot be made.
BITMAPINFO TopDownInfo32(int width, int height);
HBITMAP CreateDib32(int width, int height, uint32_t** bits);

// Stock objects (objects.cpp).
HGDIOBJ StockObject(int index);
HGDIOBJ DefaultBitmap();

// ---------------------------------------------------------------- DC helpers (dc.cpp, mapping.cpp)

// The display's current settings.
void DisplaySize(int& width, int& height, int& dpi);
std::shared_ptr<Surface> ScreenSurface();

// The window area supplies the surface of a window and the part of it the window may paint.
// Without a hook GetDC of a window fails.
struct WindowTarget {
    std::shared_ptr<Surface> surface;  // a view of the window (or its client area)
    Region visible;                    // in the view's pixels
};
using WindowDcHook = bool (*)(HWND hwnd, bool wholeWindow, WindowTarget* out);
void SetWindowDcHook(WindowDcHook hook);

Xform DcTransform(const DcState& s);
void LpToDevice(const DcObj& dc, double x, double y, double& ox, double& oy);
FixPt LpToFix(const DcObj& dc, double x, double y);
POINT LpToDp(const DcObj& dc, double x, double y);
// A logical rectangle as device pixels, normalised (GM_COMPATIBLE: exclusive; GM_ADVANCED: the
// transformed corners).
RECT LogicalRectToDevice(const DcObj& dc, const RECT& r);
// Device pixels per logical unit along x and y.
double ScaleX(const DcObj& dc);
double ScaleY(const DcObj& dc);

// The whole drawing area of a DC in device pixels: its bitmap's or the display's pixels, or a
// device DC's page (the printable area). A DC without a clip region clips to this, and the clip
// calls that combine with the current region (IntersectClipRect, ExcludeClipRect,
// ExtSelectClipRgn and SelectClipPath other than RGN_COPY) start from it when there is none.
RECT DcArea(const DcObj& dc);
// Surface bounds, the window's visible part and the clip region, in surface pixels.
Region EffectiveClip(const DcObj& dc);
COLORREF ResolveColor(const DcState& s, COLORREF c);
RealBrush RealiseBrush(const DcObj& dc, const BrushObj* brush, const Surface& surf);
RealBrush SolidBrush(const Surface& surf, COLORREF c);
// The pen of the DC as line attributes, with its colour.
LineAttrs PenAttrs(const DcObj& dc, COLORREF& color, bool& null);
// The dashes and gaps of a geometric pen's PS_DASH .. PS_DASHDOTDOT style, in pen widths.
const std::vector<int>& GeometricDashWidths(UINT style);

// ---------------------------------------------------------------- shapes and paths (shapes.cpp)

// Fills (brush and ROP2, the DC's fill mode) and strokes (pen) a path of device coordinates;
// false when a device refused it. lineTo: the path is the single segment of a LineTo.
bool RenderPath(DcObj& dc, const Path& path, bool fill, bool stroke, bool lineTo = false);
// While a path is being recorded, figures go into it: true when the figure was taken.
bool AddToPath(DcObj& dc, const Path& figure);

// ---------------------------------------------------------------- recorder (recorder.cpp)

// Adds a record when the DC records calls.
void Record(DcObj& dc, const char* call, const RECT& bounds, DWORD rop, int count = 0, const WCHAR* text = nullptr,
            int textLen = 0, HGDIOBJ source = nullptr);
RECT BoundsOf(const std::vector<FixPt>& pts);

// ---------------------------------------------------------------- DIBs (dib.cpp)

// A DIB described by a BITMAPINFO: the header fields the platform uses, read safely.
struct DibInfo {
    int width = 0, height = 0;  // height positive
    bool topDown = false;
    int bpp = 0;
    DWORD compression = BI_RGB;
    DWORD masks[3]{};
    std::vector<COLORREF> colors;  // resolved colour table
    size_t headerSize = 0;         // header plus colour table bytes
    size_t stride = 0;
    size_t imageSize = 0;  // stride x height
    bool core = false;     // a BITMAPCOREHEADER
};
// Parses the header and colour table of `size` bytes at `bmi` (size SIZE_MAX: trusted caller
// memory). DIB_PAL_COLORS entries are resolved through the palette (or the default one). False
// for anything the platform does not draw: bad sizes, depths, compressions.
bool ParseDibHeader(const void* bmi, size_t size, UINT usage, const PaletteObj* palette, DibInfo& out);
// A surface over DIB bits (not copied), rows in the DIB's order.
std::shared_ptr<Surface> DibSurface(const DibInfo& info, const void* bits);

// ---------------------------------------------------------------- fonts (fonts.cpp)

void ResetFontSettings();

}  // namespace zplat::gdi
