// The raster engine: surfaces, regions, paths, realised pens and brushes, and the drawing
// services that put pixels on a surface within a clip with a raster operation.
//
// The engine knows nothing of DCs, handles or logical coordinates: every coordinate here is a
// device pixel (or a 28.4 fixed-point device coordinate in paths). The DC front end (dc_*.cpp,
// shapes.cpp, blit.cpp, text.cpp) turns GDI calls into these services.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "winplat/gdi.h"

namespace zplat::gdi {

// ---------------------------------------------------------------- surfaces

// A bitmap in one of the DIB formats. Raw pixel values are the stored values: palette indices
// for 1, 4 and 8 bits per pixel, masked colour values for 16 bits, 0x00RRGGBB for 24 and 32.
struct Surface {
    int width = 0;
    int height = 0;
    int bpp = 32;
    uint8_t* scan0 = nullptr;            // the top row
    ptrdiff_t delta = 0;                 // bytes from a row to the one below it (negative: stored bottom-up)
    std::vector<COLORREF> colors;        // colour table for bpp <= 8
    uint32_t masks[3] = {0, 0, 0};       // 16 and 32 bits: red, green and blue masks; 24 bits: none
                                         // (blue, green, red bytes) or masks of whole bytes
    bool mono = false;                   // a monochrome device bitmap: converted with text/background colours
    std::shared_ptr<uint8_t[]> storage;  // the memory, when the surface owns or shares it

    // Allocates zeroed storage (rows aligned to `align` bytes, top-down). False when too big.
    bool Allocate(int w, int h, int bitsPerPixel, int align);
    // A view of a rectangle of another surface, sharing its memory.
    // A copy with its own memory, rows top-down and 4-byte aligned.
    std::shared_ptr<Surface> Clone() const;
    static std::shared_ptr<Surface> View(const std::shared_ptr<Surface>& parent, const RECT& r);

    uint32_t Get(int x, int y) const;
    void Put(int x, int y, uint32_t raw);
    // Get and Put of `count` pixels of row y from column x, the format looked at once per row.
    void GetRow(int x, int y, int count, uint32_t* out) const;
    void PutRow(int x, int y, int count, const uint32_t* raw);
    uint8_t* Row(int y) const { return scan0 + static_cast<ptrdiff_t>(y) * delta; }
    uint32_t RawMask() const;
    COLORREF ToColor(uint32_t raw) const;
    // The raw value nearest to the colour (palette formats: the nearest table entry).
    uint32_t FromColor(COLORREF c) const;
    bool SameFormat(const Surface& o) const;
    bool HasMasks() const { return (masks[0] | masks[1] | masks[2]) != 0; }
    RECT Bounds() const { return RECT{0, 0, width, height}; }
};

// Row length in bytes of a bitmap of this width and depth, rows aligned to `align` bytes.
// Zero when the result would not fit in 31 bits.
size_t RowBytes(int width, int bpp, int align);
// The default colour tables: 2 entries black/white, the 16 VGA colours, and a 256-entry table
// (the 20 static colours with a 6x6x6 cube and grays between them).
const std::vector<COLORREF>& DefaultColors(int bpp);
// The default red, green and blue masks: 5-5-5 for 16 bits, 8-8-8 for 32; other depths leave
// the masks as they are.
void SetDefaultMasks(int bpp, uint32_t (&masks)[3]);
// Largest bitmap the engine allocates, in bytes.
constexpr size_t kMaxBitmapBytes = size_t(1) << 30;

// ---------------------------------------------------------------- regions

// A set of pixels as y-x bands: each band covers rows [top, bottom) with sorted disjoint
// intervals [x0, x1). Neighbouring bands with equal intervals are merged.
struct Band {
    int32_t top, bottom;
    std::vector<int32_t> xs;  // x0, x1, x0, x1, ...
};

class Region {
public:
    Region() = default;
    explicit Region(const RECT& r);
    bool Empty() const { return bands_.empty(); }
    RECT Bounds() const;
    // NULLREGION, SIMPLEREGION or COMPLEXREGION.
    int Kind() const;
    bool Contains(int x, int y) const;
    bool Intersects(const RECT& r) const;
    void Offset(int dx, int dy);
    std::vector<RECT> Rects() const;
    const std::vector<Band>& Bands() const { return bands_; }
    bool operator==(const Region& o) const;

    // RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF.
    static Region Combine(const Region& a, const Region& b, int mode);
    Region Intersect(const Region& b) const { return Combine(*this, b, RGN_AND); }

    // Builds a region row by row: rows must be added in increasing y order, each with sorted,
    // disjoint intervals.
    void AppendRow(int32_t y, const std::vector<int32_t>& xs);

private:
    std::vector<Band> bands_;
};

// ---------------------------------------------------------------- paths and scan conversion

// 28.4 fixed-point device coordinates, as PATHOBJ and POINTFIX carry them.
struct FixPt {
    int32_t x, y;
};
constexpr int32_t kFix = 16;
int32_t ToFix(double v);

// A path as GDI keeps it: points with PT_* types (PT_MOVETO, PT_LINETO, PT_BEZIERTO, with
// PT_CLOSEFIGURE or-ed onto the last point of a closed figure).
constexpr uint8_t PT_CLOSEFIGURE_ = 0x01;
constexpr uint8_t PT_LINETO_ = 0x02;
constexpr uint8_t PT_BEZIERTO_ = 0x04;
constexpr uint8_t PT_MOVETO_ = 0x06;

struct Path {
    std::vector<FixPt> pts;
    std::vector<uint8_t> types;
    void MoveTo(FixPt p);
    void LineTo(FixPt p);
    void BezierTo(FixPt c1, FixPt c2, FixPt p);
    void Close();
    bool Empty() const { return pts.empty(); }
};

// One flattened figure of a path.
struct Contour {
    std::vector<FixPt> pts;
    bool closed = false;
};
std::vector<Contour> Flatten(const Path& path);
// Appends the flattened cubic Bezier from p0 (exclusive) to p3 (inclusive).
void FlattenBezier(FixPt p0, FixPt p1, FixPt p2, FixPt p3, std::vector<FixPt>& out);

// Pixels whose sample point (x, y) lies inside the polygons (ALTERNATE or WINDING), limited to
// `limit`. A point on a left or top edge is inside, on a right or bottom edge outside.
Region Rasterize(const std::vector<Contour>& polys, int fillMode, const RECT& limit);

// ---------------------------------------------------------------- pens and brushes

// A brush realised for one surface: raw values of the destination format, with a per-pixel
// presence flag for hatch gaps that a transparent background leaves untouched.
struct RealBrush {
    bool null = true;
    bool solid = false;
    uint32_t solidRaw = 0;
    int w = 0, h = 0;
    std::vector<uint32_t> raw;
    std::vector<uint8_t> present;
    POINT org{0, 0};  // brush origin in surface pixels
    bool At(int x, int y, uint32_t& value) const;
};

// Line attributes in device pixels.
struct LineAttrs {
    double width = 0;  // 0 or 1: a cosmetic one-pixel line
    bool cosmetic = true;
    int style = PS_SOLID;  // PS_SOLID .. PS_DASHDOTDOT, PS_ALTERNATE, PS_USERSTYLE
    DWORD endCap = PS_ENDCAP_ROUND;
    DWORD join = PS_JOIN_ROUND;
    double miterLimit = 10.0;
    std::vector<double> userStyle;  // PS_USERSTYLE: dash, gap, dash ... in device pixels
};

// The dash and gap lengths of a pen style (PS_DASH .. PS_DASHDOTDOT) in style steps of three
// pixels each: the pattern of one-pixel lines, and the style steps of a driver's cosmetic pens;
// empty for a solid line (and any other style).
const std::vector<int>& DashSteps(int style);

// Pixels of a stroke: the pen's own pixels and, for styled cosmetic lines, the gaps.
struct StrokeRegions {
    Region pen;
    Region gaps;
};
StrokeRegions StrokePolygons(const std::vector<Contour>& polys, const LineAttrs& la, const RECT& limit, bool lastPixel);
// The outline of a wide stroke: polygons of one orientation whose union (WINDING) is the
// stroke, with caps, joins and the dashes of a user style.
std::vector<Contour> WidenPolygons(const std::vector<Contour>& polys, const LineAttrs& la);

// ---------------------------------------------------------------- raster operations

uint32_t Rop3(uint8_t rop, uint32_t p, uint32_t s, uint32_t d);
// The ROP3 that applies a binary raster operation (R2_*) of pen P and destination D.
uint8_t Rop2ToRop3(int rop2);
bool RopUsesSource(uint8_t rop3);
bool RopUsesPattern(uint8_t rop3);

// ---------------------------------------------------------------- drawing services

// Paints `area` (already clipped) with the brush.
void FillRegion(Surface& dst, const Region& area, const RealBrush& brush, uint8_t rop3);

// Colour translation from a source surface to a destination surface.
struct Translate {
    COLORREF dstText = 0;       // a monochrome source's 0 bits
    COLORREF dstBk = 0xFFFFFF;  // a monochrome source's 1 bits
    COLORREF srcBk = 0xFFFFFF;  // colour source pixels that become 1 in a monochrome destination
};

struct BltArgs {
    Surface* dst = nullptr;
    RECT dstRect{};                // normalised, surface pixels
    const Surface* src = nullptr;  // null for pattern-only operations
    RECT srcRect{};                // normalised, source pixels (may reach outside the source)
    bool mirrorX = false, mirrorY = false;
    const Region* clip = nullptr;  // in surface pixels; null: the whole surface
    const RealBrush* brush = nullptr;
    uint8_t rop3 = 0xCC;
    int stretchMode = BLACKONWHITE;
    Translate xlate;
    // MaskBlt: a monochrome mask over the source (null: none), the mask pixel under the source
    // rectangle's corner, and the ROP3 where the mask's bits are 0 (rop3 applies where they are 1).
    const Surface* mask = nullptr;
    POINT maskOrg{};
    uint8_t backRop3 = 0xCC;
};
// A bit-block transfer, stretched when the rectangles differ in size.
void StretchBlt(const BltArgs& a);

// The part of `dstRect` whose pixels fall on set bits of a monochrome mask of srcW x srcH source
// pixels stretched over it, the mask's pixel `maskOrg` under the rectangle's corner (each target
// pixel takes the bit at its centre).
Region MaskArea(const Surface& mask, POINT maskOrg, const RECT& dstRect, int64_t srcW, int64_t srcH);

// Gradient fills: colours at the vertices are 16 bits per channel.
struct GradVertex {
    double x, y;  // surface pixels
    COLOR16 r, g, b;
};
void GradientRect(Surface& dst, const GradVertex& ul, const GradVertex& lr, bool vertical, const Region& clip);
void GradientTriangle(Surface& dst, const GradVertex& a, const GradVertex& b, const GradVertex& c, const Region& clip);

// Blends a coverage mask (0..255 per pixel, `pitch` bytes a row) onto the surface at (x, y).
// Without anti-aliasing, coverage of half or more paints the colour.
void BlendMask(Surface& dst, const uint8_t* mask, int w, int h, int pitch, int x, int y, const Region& clip,
               COLORREF color, bool antialias);

}  // namespace zplat::gdi
