// The GDI drawing calls of a printer DC turned into the driver's DDI calls, with the engine
// objects they need; a call the driver did not hook for its surface goes to the engine's own
// rendering (Eng*):
//
//   shapes, paths   DrvStrokeAndFillPath, or DrvFillPath and DrvStrokePath; a LineTo with a
//                   solid cosmetic pen DrvLineTo
//   PatBlt, FillRect  DrvBitBlt without a source
//   BitBlt          DrvCopyBits (SRCCOPY) or DrvBitBlt; mirrored or stretched: DrvStretchBlt
//                   (SRCCOPY) or DrvStretchBltROP
//   FillRgn, PaintRgn, InvertRgn, SetPixel  DrvPaint (or DrvBitBlt)
//   GradientFill    DrvGradientFill
//   text            DrvTextOut, one call for each run of glyphs of one face
//   brushes         DrvRealizeBrush when the driver asks for a hatch or pattern brush, once for
//                   each brush and pair of text and background colours
#include <algorithm>
#include <cmath>

#include "ddi/printer_dc.h"
#include "gdi/hatch.h"

namespace zplat::ddi {
namespace {

// Carries out drawing on a printer DC by building short-lived engine objects around the DC's state
// and passing them to the driver or the engine, as the surface's hook bits decide. Path, Blt,
// Paint, Gradient and Text check Ready first; PaintArea and FillPathRun rely on their callers for
// that. An operation that would mark nothing returns true without a call. Clip numbers, text
// brushes, realised brushes and text buffers persist in the DC between calls, while the other
// records live on the stack and are valid only until the driver returns.
COLORADJUSTMENT DefaultColorAdjustment()
{
    COLORADJUSTMENT ca{};
    ca.caSize = sizeof ca;
    ca.caRedGamma = ca.caGreenGamma = ca.caBlueGamma = 10000;
    ca.caReferenceWhite = 10000;
    return ca;
}

RECTL ToRectl(const RECT& r) { return RECTL{r.left, r.top, r.right, r.bottom}; }

// Inverted rectangles count as empty too, as happens when two disjoint rectangles are cut against
// each other.
bool EmptyRect(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// An empty operand is left out altogether, so that an unset {0, 0, 0, 0} does not stretch the
// result to the origin.
RECT Union(const RECT& a, const RECT& b)
{
    if (EmptyRect(a)) {
        return b;
    }
    if (EmptyRect(b)) {
        return a;
    }
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

// Rounds 28.4 to the nearest pixel, halves upwards: 24 (1.5) gives 32 >> 4 = 2, and -8 (-0.5)
// gives 0. The 64-bit sum keeps the added 8 from overflowing near the top of the range.
LONG FixToPixel(int32_t v) { return static_cast<LONG>((int64_t(v) + 8) >> 4); }

// The line attributes of the DC's pen, as GDI hands them to a driver: cosmetic lines with their
// style in style steps, geometric lines with width and style in world units.
void PenLineAttrs(const gdi::DcObj& dc, const gdi::LineAttrs& la, LINEATTRS& out, std::vector<FLOAT_LONG>& styles)
{
    out = LINEATTRS{};
    styles.clear();
    const gdi::PenObj* pen = dc.s.pen.get();
    // PS_USERSTYLE also covers pens with no style array of their own; those get their dashes from
    // the pen's style further down.
    const bool user = la.style == PS_USERSTYLE && pen;
    if (user) {
        for (DWORD v : pen->userStyle) {
            FLOAT_LONG e{};
            // FLOAT_LONG is a union: cosmetic lengths go into the integer member and geometric
            // ones into the float. LA_GEOMETRIC tells the driver which one to read.
            if (la.cosmetic) {
                e.l = static_cast<LONG>(v);
            } else {
                e.e = static_cast<FLOATL>(v);
            }
            styles.push_back(e);
        }
        if (pen->userStyle.empty()) {
            // A geometric dash style: its steps in world units, whole pen widths.
            for (int n : gdi::GeometricDashWidths(pen->style & PS_STYLE_MASK)) {
                FLOAT_LONG e{};
                // A dash of n = 3 on a pen 10 units wide is 30 world units long.
                e.e = static_cast<FLOATL>(n * pen->width);
                styles.push_back(e);
            }
        }
    }
    if (la.cosmetic) {
        out.elWidth.l = 1;
        if (la.style == PS_ALTERNATE) {
            out.fl |= LA_ALTERNATE;
        } else if (!user) {
            // A solid style yields no steps, so styles stays empty and LA_STYLED is not set.
            for (LONG step : CosmeticStyleSteps(la.style)) {
                FLOAT_LONG e{};
                e.l = step;
                styles.push_back(e);
            }
        }
    } else {
        out.fl = LA_GEOMETRIC;
        // Without a pen object the width falls back to one unit.
        out.elWidth.e = static_cast<FLOATL>(pen ? pen->width : 1);
        out.iJoin = la.join == PS_JOIN_BEVEL ? JOIN_BEVEL : la.join == PS_JOIN_MITER ? JOIN_MITER : JOIN_ROUND;
        out.iEndCap = la.endCap == PS_ENDCAP_SQUARE ? ENDCAP_SQUARE
                      : la.endCap == PS_ENDCAP_FLAT ? ENDCAP_BUTT
                                                    : ENDCAP_ROUND;
        out.eMiterLimit = static_cast<FLOATL>(la.miterLimit);
    }
    // pstyle points into the caller's vector, which must stay alive and unchanged until the driver
    // call that uses these attributes has returned.
    if (!styles.empty()) {
        out.fl |= LA_STYLED;
        out.cstyle = static_cast<ULONG>(styles.size());
        out.pstyle = styles.data();
    }
}

// A path of the stroke's outline (the engine widens the line for a driver that cannot).
gdi::Path OutlinePath(const gdi::Path& path, const gdi::LineAttrs& la)
{
    gdi::Path out;
    // Curves are flattened before widening, so the outline consists of straight edges and each
    // contour becomes one closed figure.
    for (const gdi::Contour& c : gdi::WidenPolygons(gdi::Flatten(path), la)) {
        for (size_t i = 0; i < c.pts.size(); ++i) {
            if (i == 0) {
                out.MoveTo(c.pts[i]);
            } else {
                out.LineTo(c.pts[i]);
            }
        }
        out.Close();
    }
    return out;
}

// The 8 x 8 hatch cell as a 1-bit surface (line pixels are 1).
std::shared_ptr<Surface> HatchCell(ULONG_PTR hatch, COLORREF bk, COLORREF ink)
{
    auto s = std::make_shared<Surface>();
    s->Allocate(8, 8, 1, 4);
    // Colour table order: a 0 bit shows the background, a 1 bit the hatch line.
    s->colors = {bk, ink};
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            s->Put(x, y, gdi::HatchBit(hatch, x, y) ? 1 : 0);
        }
    }
    return s;
}

// std::lround of a glyph's position (clamped to +-1e9) without the library call: the same integer.
LONG RoundPosition(double v)
{
    v = std::clamp(v, -1e9, 1e9);
    // A NaN passes through the clamp unchanged. It goes to the library, because the integer
    // conversion below is undefined for it.
    if (v != v) {
        return static_cast<LONG>(std::lround(v));
    }
    const auto whole = static_cast<int64_t>(v);          // towards zero
    const double rest = v - static_cast<double>(whole);  // exact
    // Halves round away from zero, as std::lround does: 2.5 gives whole 2 and rest 0.5, hence 3;
    // -2.5 gives -3; 2.25 stays 2.
    return static_cast<LONG>(rest >= 0.5 ? whole + 1 : rest <= -0.5 ? whole - 1 : whole);
}

}  // namespace

// ---------------------------------------------------------------- common parts

bool PrinterDc::Ready() const
{
    if (infoOnly_) {
        SetLastError(ERROR_INVALID_HANDLE);  // an information context does not draw
        return false;
    }
    // Drawing needs both an open document and a surface. The methods that follow this check
    // dereference surface_ without testing it again.
    if (!doc_ || !surface_) {
        SetLastError(ERROR_SPL_NO_STARTDOC);
        return false;
    }
    return true;
}

// With no surface no hook bit is set, so a test for a hook fails instead of reaching the driver.
FLONG PrinterDc::Hooks() const { return surface_ ? surface_->hooks : 0; }

// Needs a surface, unlike Hooks; call it only after Ready has succeeded.
Surface PrinterDc::DeviceFormat() const { return surface_->Format(); }

ULONG PrinterDc::ClipUniq(const Region& clip)
{
    // The number stays the same while the region does, so a driver can recognise a clip it already
    // has. Only the last region is remembered: clips A, B, A get three different numbers. Zero
    // means that none has been given out yet.
    if (!lastClipUniq_ || !(clip == lastClip_)) {
        lastClip_ = clip;
        lastClipUniq_ = NextUniq();
    }
    return lastClipUniq_;
}

// Keeps the colour twice: as a device pixel in iSolidColor for the driver and as RGB in rgb for
// BRUSHOBJ_ulGetBrushColor. No realize callback is set, so asking for a realisation yields null.
std::unique_ptr<BrushRec> PrinterDc::SolidBrush(COLORREF color)
{
    auto rec = std::make_unique<BrushRec>();
    rec->format = DeviceFormat();
    rec->rgb = color & 0xFFFFFF;
    rec->bo.iSolidColor = rec->format.FromColor(rec->rgb);
    rec->engine = gdi::SolidBrush(rec->format, rec->rgb);
    return rec;
}

BrushRec* PrinterDc::TextBrush(size_t which, COLORREF color)
{
    std::unique_ptr<BrushRec>& rec = textBrushes_[which];
    // Slot 0 holds the foreground and slot 1 the background, so both stay valid during one text
    // call. A record is reused while its colour matches; one that carries a realisation is
    // replaced. The returned pointer lasts until its slot is refilled.
    if (!rec || rec->rgb != (color & 0xFFFFFF) || rec->bo.pvRbrush) {
        rec = SolidBrush(color);
    }
    return rec.get();
}

std::unique_ptr<BrushRec> PrinterDc::Brush(const gdi::DcObj& dc, const gdi::BrushObj* brush, COLORREF solid,
                                           const std::shared_ptr<gdi::BrushObj>& owner)
{
    // With no brush object the caller's plain colour is used.
    if (!brush) {
        return SolidBrush(solid);
    }
    // A null result means that nothing is to be painted, which callers must keep apart from a
    // failure.
    if (brush->style == BS_NULL) {
        return nullptr;
    }
    // Tested before BS_SOLID so that the DC's current brush colour is taken rather than the colour
    // stored in the brush object.
    if (brush->dcBrush) {
        return SolidBrush(gdi::ResolveColor(dc.s, dc.s.dcBrush));
    }
    if (brush->style == BS_SOLID) {
        return SolidBrush(gdi::ResolveColor(dc.s, brush->color));
    }
    auto rec = std::make_unique<BrushRec>();
    rec->format = DeviceFormat();
    // Marks the brush as not solid, which sends the driver to BRUSHOBJ_pvGetRbrush for its
    // realisation.
    rec->bo.iSolidColor = 0xFFFFFFFF;
    rec->engine = gdi::RealiseBrush(dc, brush, rec->format);
    const COLORREF text = gdi::ResolveColor(dc.s, dc.s.text), bk = gdi::ResolveColor(dc.s, dc.s.bk);
    // A brush realised before with these colours is handed over as it is.
    for (const BrushEntry& e : brushes_) {
        // Comparing ownership both ways finds the same brush object without locking the entry. The
        // colours take part because a monochrome pattern or a hatch is realised with them: the
        // same brush under a new text colour is a different entry.
        if (!e.brush.expired() && !e.brush.owner_before(owner) && !owner.owner_before(e.brush) && e.text == text &&
            e.bk == bk) {
            // The cached block is shared, so it lives as long as this record even if the cache
            // entry is swept. With pvRbrush already filled in, the driver is not asked again.
            rec->alloc = e.rbrush;
            rec->bo.pvRbrush = e.rbrush->data();
            rec->tried = true;
            return rec;
        }
    }
    const COLORREF ink = gdi::ResolveColor(dc.s, brush->color);
    // Runs later, when the driver asks for the realisation during a drawing call. It holds the
    // brush object by shared ownership, but the DC only by pointer, so the record must not outlive
    // the DC. The colours are those of the time the record was made.
    rec->realize = [this, owner, text, bk, ink](BrushRec& r) -> bool {
        auto realize = Fn<PFN_DrvRealizeBrush>(INDEX_DrvRealizeBrush);
        if (!realize || !surface_) {
            return false;
        }
        std::shared_ptr<Surface> pattern;
        // HS_DDI_MAX stands for "not a hatch"; a hatched brush replaces it with its own number and
        // supplies the cell as a pattern as well.
        ULONG iHatch = HS_DDI_MAX;
        if (owner->style == BS_HATCHED) {
            pattern = HatchCell(owner->hatch, bk, ink);
            iHatch = static_cast<ULONG>(owner->hatch);
        } else {
            pattern = owner->pattern;
        }
        if (!pattern) {
            return false;
        }
        // The wrapper's engine handle is given back when the callback ends, so the driver can use
        // the pattern surface only during DrvRealizeBrush.
        TempSurface ps(WrapPixels(pattern));
        // For a monochrome pattern, 0 bits become the text colour and 1 bits the background
        // colour.
        XlateRec xl(*pattern, DeviceFormat(), text, bk);
        if (!realize(&r.bo, &surface_->so, ps.so(), nullptr, &xl.xo, iHatch)) {
            return false;
        }
        // A realisation is kept only when the driver allocated a block for it. Adding one is also
        // the moment when entries of deleted brushes are swept out, which keeps the list from
        // growing with dead ones.
        if (r.alloc) {
            brushes_.erase(
                std::remove_if(brushes_.begin(), brushes_.end(), [](const BrushEntry& e) { return e.brush.expired(); }),
                brushes_.end());
            brushes_.push_back(BrushEntry{owner, text, bk, r.alloc});
        }
        return true;
    };
    return rec;
}

bool PrinterDc::PaintArea(const gdi::DcObj& dc, const Region& area, BrushRec* brush, uint8_t rop3)
{
    if (area.Empty()) {
        return true;
    }
    // The output's bounds are those of the area itself, so a rectangular area reaches the driver
    // as DC_TRIVIAL.
    ClipObj clip(area, area.Bounds(), ClipUniq(area));
    POINTL org{dc.s.brushOrg.x, dc.s.brushOrg.y};
    BRUSHOBJ* pbo = brush ? &brush->bo : nullptr;
    SURFOBJ* so = &surface_->so;
    const FLONG hooks = Hooks();
    // DrvPaint is tried before DrvBitBlt because it takes the region directly; the engine paints
    // when neither is hooked.
    if (hooks & HOOK_PAINT) {
        return Fn<PFN_DrvPaint>(INDEX_DrvPaint)(so, &clip.co, pbo, &org, Rop3ToMix(rop3));
    }
    RECTL bounds = ToRectl(area.Bounds());
    // The same ROP3 goes into both bytes since there is no mask: 0xF0 becomes 0xF0F0.
    const ROP4 rop4 = rop3 | (rop3 << 8);
    if (hooks & HOOK_BITBLT) {
        return Fn<PFN_DrvBitBlt>(INDEX_DrvBitBlt)(so, nullptr, nullptr, &clip.co, nullptr, &bounds, nullptr, nullptr,
                                                  pbo, &org, rop4);
    }
    return EngPaint(so, &clip.co, pbo, &org, Rop3ToMix(rop3));
}

bool PrinterDc::FillPathRun(gdi::DcObj& dc, const gdi::Path& path, COLORREF color, const Region& clipRgn)
{
    RECT b = gdi::BoundsOf(path.pts);
    ClipObj clip(clipRgn, b, ClipUniq(clipRgn));
    if (clip.Empty()) {
        return true;
    }
    // Curves are passed on only to a driver that declares GCAPS_BEZIERS; others receive lines.
    PathObj po(path, !(pdev_->info.flGraphicsCaps & GCAPS_BEZIERS));
    auto brush = SolidBrush(color);
    POINTL org{dc.s.brushOrg.x, dc.s.brushOrg.y};
    // The low byte is the foreground mix and the high byte the background mix; both simply copy
    // the brush.
    const MIX mix = R2_COPYPEN | (R2_COPYPEN << 8);
    if (Hooks() & HOOK_FILLPATH) {
        return Fn<PFN_DrvFillPath>(INDEX_DrvFillPath)(&surface_->so, &po.po, &clip.co, &brush->bo, &org, mix,
                                                      FP_WINDINGMODE);
    }
    return EngFillPath(&surface_->so, &po.po, &clip.co, &brush->bo, &org, mix, FP_WINDINGMODE);
}

// ---------------------------------------------------------------- paths

bool PrinterDc::Path(gdi::DcObj& dc, const gdi::Path& path, bool fill, bool stroke, bool lineTo)
{
    if (!Ready()) {
        return false;
    }
    COLORREF penColor = 0;
    bool nullPen = true;
    const gdi::LineAttrs la = gdi::PenAttrs(dc, penColor, nullPen);
    const bool doStroke = stroke && !nullPen;
    // Brush gives null for a hollow brush, so asking for a fill can still end up as no fill.
    std::unique_ptr<BrushRec> fillBrush = fill ? Brush(dc, dc.s.brush.get(), 0, dc.s.brush) : nullptr;
    const bool doFill = fillBrush != nullptr;
    if (!doStroke && !doFill) {
        return true;
    }
    RECT bounds = gdi::BoundsOf(path.pts);
    // Allows for the line's width and its mitred corners, plus two pixels for rounding: width 3
    // with a miter limit of 10 gives 30 + 2 = 32 on each side. Bounds that were too tight could
    // make a clip that cuts the stroke look trivial. The cap of 1e6 keeps the conversion to LONG
    // in range.
    const LONG grow = static_cast<LONG>(std::ceil(std::min(la.width * la.miterLimit, 1e6))) + 2;
    bounds = RECT{bounds.left - grow, bounds.top - grow, bounds.right + grow, bounds.bottom + grow};
    const Region clipRgn = gdi::EffectiveClip(dc);
    ClipObj clip(clipRgn, bounds, ClipUniq(clipRgn));
    if (clip.Empty()) {
        return true;
    }
    SURFOBJ* so = &surface_->so;
    const FLONG hooks = Hooks();
    // The high byte governs the gaps of a styled line: in OPAQUE mode they use the same operation
    // as the dashes, otherwise R2_NOP leaves them alone. R2_COPYPEN with a transparent background
    // gives 0x0B0D.
    const MIX mix = static_cast<MIX>(dc.s.rop2 | ((dc.s.bkMode == OPAQUE ? dc.s.rop2 : R2_NOP) << 8));
    POINTL org{dc.s.brushOrg.x, dc.s.brushOrg.y};
    // A pen that has a brush of its own is drawn with that brush, patterns included; other pens
    // use their plain colour.
    const std::shared_ptr<gdi::BrushObj> penBrushObj = doStroke && dc.s.pen ? dc.s.pen->brush : nullptr;
    std::unique_ptr<BrushRec> penBrush = !doStroke     ? nullptr
                                         : penBrushObj ? Brush(dc, penBrushObj.get(), 0, penBrushObj)
                                                       : SolidBrush(penColor);

    // The shortcut takes a single two-point segment with a solid cosmetic pen and nothing to fill.
    // Anything else goes on as a path, since DrvLineTo has no line attributes to carry a width or
    // a style.
    if (lineTo && doStroke && !doFill && la.cosmetic && la.style == PS_SOLID && path.pts.size() == 2 &&
        (hooks & HOOK_LINETO)) {
        RECTL rb = ToRectl(gdi::BoundsOf(path.pts));
        return Fn<PFN_DrvLineTo>(INDEX_DrvLineTo)(so, &clip.co, &penBrush->bo, FixToPixel(path.pts[0].x),
                                                  FixToPixel(path.pts[0].y), FixToPixel(path.pts[1].x),
                                                  FixToPixel(path.pts[1].y), &rb, mix);
    }
    PathObj po(path, !(pdev_->info.flGraphicsCaps & GCAPS_BEZIERS));
    // Widths and dashes in the line attributes are in world units, so the driver gets the DC's
    // transform to scale them with.
    XformRec xo(gdi::DcTransform(dc.s));
    LINEATTRS lattr{};
    std::vector<FLOAT_LONG> styles;
    PenLineAttrs(dc, la, lattr, styles);
    const FLONG fillMode = dc.s.fillMode == WINDING ? FP_WINDINGMODE : FP_ALTERNATEMODE;
    // A driver without GCAPS_GEOMETRICWIDE never sees a geometric line: the engine widens it and
    // fills the outline.
    const bool widen = doStroke && !la.cosmetic && !(pdev_->info.flGraphicsCaps & GCAPS_GEOMETRICWIDE);
    // Shared by the interior and the widened outline, so both follow the same choice between
    // driver and engine.
    auto fillPath = [&](PATHOBJ* ppo, BRUSHOBJ* pbo, FLONG mode) {
        return (hooks & HOOK_FILLPATH) ? Fn<PFN_DrvFillPath>(INDEX_DrvFillPath)(so, ppo, &clip.co, pbo, &org, mix, mode)
                                       : EngFillPath(so, ppo, &clip.co, pbo, &org, mix, mode);
    };
    if (widen) {
        // The interior goes first so that the line lies on top of it, and a failed fill leaves the
        // outline undrawn.
        if (doFill && !fillPath(&po.po, &fillBrush->bo, fillMode)) {
            return false;
        }
        // The outline is filled in winding mode whatever the DC's fill mode, so that parts of the
        // stroke that overlap do not cancel out. It is flat already and needs no flattening.
        PathObj outline(OutlinePath(path, la), false);
        return fillPath(&outline.po, &penBrush->bo, FP_WINDINGMODE);
    }
    // One combined call is possible only when both parts are wanted and the driver hooked it;
    // otherwise they are done separately, fill before stroke.
    if (doFill && doStroke && (hooks & HOOK_STROKEANDFILLPATH)) {
        return Fn<PFN_DrvStrokeAndFillPath>(INDEX_DrvStrokeAndFillPath)(so, &po.po, &clip.co, &xo.xo, &penBrush->bo,
                                                                        &lattr, &fillBrush->bo, &org, mix, fillMode);
    }
    bool ok = true;
    if (doFill) {
        ok = fillPath(&po.po, &fillBrush->bo, fillMode);
    }
    if (ok && doStroke) {
        ok = (hooks & HOOK_STROKEPATH) ? Fn<PFN_DrvStrokePath>(INDEX_DrvStrokePath)(so, &po.po, &clip.co, &xo.xo,
                                                                                    &penBrush->bo, &org, &lattr, mix)
                                       : EngStrokePath(so, &po.po, &clip.co, &xo.xo, &penBrush->bo, &org, &lattr, mix);
    }
    return ok;
}

// ---------------------------------------------------------------- transfers and areas

bool PrinterDc::Blt(gdi::DcObj& dc, const gdi::BltArgs& a, const std::shared_ptr<gdi::BrushObj>& brushObj)
{
    if (!Ready()) {
        return false;
    }
    RECT dst = a.dstRect;
    RECT src = a.srcRect;
    // Same size and no mirroring means a plain transfer; anything else needs a stretch.
    const bool same = a.src && dst.right - dst.left == src.right - src.left &&
                      dst.bottom - dst.top == src.bottom - src.top && !a.mirrorX && !a.mirrorY;
    if (same) {
        // Only what the source holds is transferred; the target moves along with it.
        RECT bounds{0, 0, a.src->width, a.src->height};
        RECT cut{std::max(src.left, bounds.left), std::max(src.top, bounds.top), std::min(src.right, bounds.right),
                 std::min(src.bottom, bounds.bottom)};
        // Each target edge moves by as much as the source edge was cut. A source from -10 to 90 on
        // a surface 100 wide is cut to 0 to 90, so the target loses its first 10 pixels too.
        dst = RECT{dst.left + (cut.left - src.left), dst.top + (cut.top - src.top), dst.right - (src.right - cut.right),
                   dst.bottom - (src.bottom - cut.bottom)};
        src = cut;
    }
    // Also covers a source rectangle that lay wholly outside its surface and was cut to nothing.
    if (EmptyRect(dst) || (a.src && EmptyRect(src))) {
        return true;
    }
    const Region clipRgn = a.clip ? *a.clip : gdi::EffectiveClip(dc);
    ClipObj clip(clipRgn, dst, ClipUniq(clipRgn));
    if (clip.Empty()) {
        return true;
    }
    const uint8_t rop3 = a.rop3;
    // With a mask, the background ROP3 goes into the high byte.
    const uint8_t back = a.mask ? a.backRop3 : rop3;
    // The low byte applies where the mask is 1 and the high byte where it is 0: a copy with the
    // target kept elsewhere is 0xAACC.
    const ROP4 rop4 = rop3 | (back << 8);
    std::unique_ptr<BrushRec> brush;
    // The brush is made only if one of the two operations reads it, so a plain copy works with a
    // null brush selected.
    if (gdi::RopUsesPattern(rop3) || gdi::RopUsesPattern(back)) {
        brush = Brush(dc, brushObj.get(), 0, brushObj);
        if (!brush || !brushObj) {
            return true;  // a null brush paints nothing
        }
    }
    BRUSHOBJ* pbo = brush ? &brush->bo : nullptr;
    POINTL org{dc.s.brushOrg.x, dc.s.brushOrg.y};
    SURFOBJ* so = &surface_->so;
    const FLONG hooks = Hooks();
    RECTL trg = ToRectl(dst);
    if (!a.src) {
        return (hooks & HOOK_BITBLT)
                   ? Fn<PFN_DrvBitBlt>(INDEX_DrvBitBlt)(so, nullptr, nullptr, &clip.co, nullptr, &trg, nullptr, nullptr,
                                                        pbo, &org, rop4)
                   : EngBitBlt(so, nullptr, nullptr, &clip.co, nullptr, &trg, nullptr, nullptr, pbo, &org, rop4);
    }
    // The source as a surface of its own format, sharing the application's pixels for the call.
    std::shared_ptr<Surface> pixels(std::shared_ptr<Surface>(), const_cast<Surface*>(a.src));
    // The pointer above has an empty owner, so releasing it never frees the application's surface,
    // which must stay alive for the call. The wrapper's handle is given back on return.
    TempSurface source(WrapPixels(pixels));
    // The two colours apply to a monochrome source, for its 0 and 1 bits in that order.
    XlateRec xl(*a.src, DeviceFormat(), a.xlate.dstText, a.xlate.dstBk);
    // A mask (MaskBlt) goes with the source: its pixel under the source rectangle's corner.
    std::unique_ptr<TempSurface> maskSurface;
    // The mask's origin moves along when the source was cut: a left edge moved from -10 to 0
    // shifts the mask by 10 as well.
    POINTL maskAt{a.maskOrg.x + (src.left - a.srcRect.left), a.maskOrg.y + (src.top - a.srcRect.top)};
    if (a.mask) {
        maskSurface = std::make_unique<TempSurface>(
            WrapPixels(std::shared_ptr<Surface>(std::shared_ptr<Surface>(), const_cast<Surface*>(a.mask))));
    }
    SURFOBJ* mso = maskSurface ? maskSurface->so() : nullptr;
    POINTL* mpt = maskSurface ? &maskAt : nullptr;
    if (mso) {
        POINTL from{src.left, src.top};
        // A masked transfer of unequal size or with mirroring falls through to the stretch calls
        // below, which take the mask too.
        if (same) {
            return (hooks & HOOK_BITBLT)
                       ? Fn<PFN_DrvBitBlt>(INDEX_DrvBitBlt)(so, source.so(), mso, &clip.co, &xl.xo, &trg, &from, mpt,
                                                            pbo, &org, rop4)
                       : EngBitBlt(so, source.so(), mso, &clip.co, &xl.xo, &trg, &from, mpt, pbo, &org, rop4);
        }
    }
    if (same && !mso) {
        POINTL from{src.left, src.top};
        // DrvCopyBits takes no ROP, brush or mask, so it serves SRCCOPY alone. If it is not
        // hooked, a hooked DrvBitBlt takes the copy with its ROP4 before the engine does.
        if (rop3 == 0xCC && (hooks & HOOK_COPYBITS)) {
            return Fn<PFN_DrvCopyBits>(INDEX_DrvCopyBits)(so, source.so(), &clip.co, &xl.xo, &trg, &from);
        }
        if (hooks & HOOK_BITBLT) {
            return Fn<PFN_DrvBitBlt>(INDEX_DrvBitBlt)(so, source.so(), nullptr, &clip.co, &xl.xo, &trg, &from, nullptr,
                                                      pbo, &org, rop4);
        }
        return rop3 == 0xCC
                   ? EngCopyBits(so, source.so(), &clip.co, &xl.xo, &trg, &from)
                   : EngBitBlt(so, source.so(), nullptr, &clip.co, &xl.xo, &trg, &from, nullptr, pbo, &org, rop4);
    }
    // Swapped edges tell the stretch call to mirror. This has to wait until the clip has been
    // built, because an inverted rectangle would count as empty there.
    if (a.mirrorX) {
        std::swap(trg.left, trg.right);
    }
    if (a.mirrorY) {
        std::swap(trg.top, trg.bottom);
    }
    RECTL srl = ToRectl(src);
    COLORADJUSTMENT ca = DefaultColorAdjustment();
    POINTL ht = org;
    const ULONG mode = static_cast<ULONG>(a.stretchMode);
    // This call passes no ROP and no mask. A stretch that needs either goes to DrvStretchBltROP or
    // to the engine.
    if (rop3 == 0xCC && !mso && (hooks & HOOK_STRETCHBLT)) {
        return Fn<PFN_DrvStretchBlt>(INDEX_DrvStretchBlt)(so, source.so(), nullptr, &clip.co, &xl.xo, &ca, &ht, &trg,
                                                          &srl, nullptr, mode);
    }
    if (hooks & HOOK_STRETCHBLTROP) {
        return Fn<PFN_DrvStretchBltROP>(INDEX_DrvStretchBltROP)(so, source.so(), mso, &clip.co, &xl.xo, &ca, &ht, &trg,
                                                                &srl, mpt, mode, pbo, rop4);
    }
    return EngStretchBltROP(so, source.so(), mso, &clip.co, &xl.xo, &ca, &ht, &trg, &srl, mpt, mode, pbo, rop4);
}

bool PrinterDc::Paint(gdi::DcObj& dc, const Region& area, const std::shared_ptr<gdi::BrushObj>& brushObj,
                      COLORREF color, uint8_t rop3)
{
    if (!Ready()) {
        return false;
    }
    std::unique_ptr<BrushRec> brush;
    // An operation that ignores the pattern, such as inverting the target, goes ahead with a null
    // brush. Where the pattern is needed, a hollow brush ends the call as a success.
    if (gdi::RopUsesPattern(rop3)) {
        brush = Brush(dc, brushObj.get(), color, brushObj);
        if (!brush) {
            return true;
        }
    }
    return PaintArea(dc, area, brush.get(), rop3);
}

bool PrinterDc::Gradient(gdi::DcObj& dc, const std::vector<gdi::GradVertex>& v, const ULONG* mesh, ULONG nMesh,
                         ULONG mode)
{
    if (!Ready()) {
        return false;
    }
    std::vector<TRIVERTEX> tv;
    // Starts inverted so that the first vertex sets all four sides. Without vertices it stays that
    // way, and the test for an empty list returns before any drawing.
    RECT ext{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (const gdi::GradVertex& g : v) {
        // The clamp comes before the rounding so that the result fits a LONG.
        auto px = [](double d) { return static_cast<LONG>(std::lround(std::clamp(d, -1e9, 1e9))); };
        TRIVERTEX t{px(g.x), px(g.y), g.r, g.g, g.b, 0};
        tv.push_back(t);
        ext =
            RECT{std::min(ext.left, t.x), std::min(ext.top, t.y), std::max(ext.right, t.x), std::max(ext.bottom, t.y)};
    }
    const Region clipRgn = gdi::EffectiveClip(dc);
    ClipObj clip(clipRgn, ext, ClipUniq(clipRgn));
    if (tv.empty() || clip.Empty()) {
        return true;
    }
    // Vertex indices for each mesh element: three for a triangle, two corners for a rectangle, so
    // four triangles read 12 entries of mesh.
    const ULONG per = mode == GRADIENT_FILL_TRIANGLE ? 3 : 2;
    // The driver receives a writable pointer, so it gets a copy instead of the caller's constant
    // array.
    std::vector<ULONG> meshCopy(mesh, mesh + nMesh * per);
    XlateRec xl(RgbFormat(), DeviceFormat());
    RECTL extents = ToRectl(ext);
    POINTL dither{0, 0};
    SURFOBJ* so = &surface_->so;
    if (Hooks() & HOOK_GRADIENTFILL) {
        return Fn<PFN_DrvGradientFill>(INDEX_DrvGradientFill)(so, &clip.co, &xl.xo, tv.data(),
                                                              static_cast<ULONG>(tv.size()), meshCopy.data(), nMesh,
                                                              &extents, &dither, mode);
    }
    return EngGradientFill(so, &clip.co, &xl.xo, tv.data(), static_cast<ULONG>(tv.size()), meshCopy.data(), nMesh,
                           &extents, &dither, mode);
}

// ---------------------------------------------------------------- text

bool PrinterDc::Text(gdi::DcObj& dc, const gdi::TextRun& run)
{
    if (!Ready()) {
        return false;
    }
    const gdi::RealFont& f = *run.font;
    const COLORREF fg = gdi::ResolveColor(dc.s, dc.s.text), bk = gdi::ResolveColor(dc.s, dc.s.bk);
    // The two slots are separate, so fetching the background brush does not invalidate the
    // foreground one.
    BrushRec* fore = TextBrush(0, fg);
    BrushRec* back = TextBrush(1, bk);
    const MIX mix = R2_COPYPEN | (R2_COPYPEN << 8);
    POINTL org{dc.s.brushOrg.x, dc.s.brushOrg.y};

    // The background: the ETO_OPAQUE rectangle and, in OPAQUE mode, the text's box.
    RECT opaque{};
    if (run.opaqueRect) {
        opaque = run.rect;
    }
    // Union ignores the rectangle if it is still unset, so the text's box alone can form the
    // background.
    if (run.opaqueBox && run.count > 0) {
        opaque = Union(opaque, run.box);
    }
    const bool hasOpaque = !EmptyRect(opaque);
    // The rectangle can travel with the text only if the driver takes one and there is at least
    // one glyph; without glyphs no text call would be made to carry it.
    const bool passOpaque = hasOpaque && (pdev_->info.flGraphicsCaps & GCAPS_OPAQUERECT) && run.count > 0;
    if (hasOpaque && !passOpaque) {
        // Painted before any glyph so that the text ends up on top; 0xF0 copies the brush.
        if (!PaintArea(dc, Region(opaque).Intersect(run.clip), back, 0xF0)) {
            return false;
        }
    }
    // Underline and strike-out: rectangles for the driver when upright, else filled paths.
    std::vector<RECTL> extras;
    std::vector<const gdi::Contour*> slanted;
    for (const gdi::Contour& c : run.lines) {
        // Points 0 and 2 serve as opposite corners. A contour is upright when it has four points
        // and each one lies on an x and a y of those corners.
        bool upright = c.pts.size() == 4;
        for (const gdi::FixPt& p : c.pts) {
            upright = upright && (p.x == c.pts[0].x || p.x == c.pts[2].x) && (p.y == c.pts[0].y || p.y == c.pts[2].y);
        }
        if (upright) {
            // The corners may come in either order, so the smaller coordinate is picked for left
            // and top and the larger for right and bottom.
            extras.push_back(RECTL{FixToPixel(c.pts[0].x < c.pts[2].x ? c.pts[0].x : c.pts[2].x),
                                   FixToPixel(c.pts[0].y < c.pts[2].y ? c.pts[0].y : c.pts[2].y),
                                   FixToPixel(c.pts[0].x < c.pts[2].x ? c.pts[2].x : c.pts[0].x),
                                   FixToPixel(c.pts[0].y < c.pts[2].y ? c.pts[2].y : c.pts[0].y)});
        } else {
            slanted.push_back(&c);
        }
    }
    if (!extras.empty()) {
        // An all-zero rectangle ends the list, which is passed without a count.
        extras.push_back(RECTL{0, 0, 0, 0});
    }
    // Runs of glyphs of one face: the face chosen for the font, or a face standing in for characters it lacks.
    std::vector<TextPiece>& pieces = textPieces_;
    std::vector<HGLYPH>& glyphs = textGlyphs_;
    pieces.clear();
    glyphs.resize(run.count);
    for (size_t i = 0; i < run.count; ++i) {
        const gdi::FaceData* face = f.box ? nullptr : f.face;
        unsigned index = run.text[i];
        // Glyph indices are the chosen face's own, or for laid-out text each glyph's face's;
        // characters may come from a stand-in face. A device font's glyphs are the handles of its
        // driver's glyph set.
        if (run.faces) {
            // A face given for each glyph takes precedence over the font's own, and the index is
            // then used as it stands.
            face = run.faces[i];
        } else if (f.device) {
            if (!run.glyphIndex) {
                index = f.device->GlyphOf(run.text[i]);
            }
        } else if (!f.box && !run.glyphIndex && !f.FindGlyph(run.text[i], face, index)) {
            // A character that no face can supply is drawn with glyph 0.
            index = 0;
        }
        glyphs[i] = index;
        // A new piece starts whenever the face changes: faces A, A, B, A give the ranges 0 to 2, 2
        // to 3 and 3 to 4. Order is kept, so A appears twice.
        if (pieces.empty() || pieces.back().face != face) {
            pieces.push_back(TextPiece{face, i, i});
        }
        pieces.back().end = i + 1;
    }
    // The clip is judged against all that the text call may mark: the text's box, the background
    // passed along and the upright lines. Union skips the all-zero terminator.
    RECT opBounds = Union(run.box, passOpaque ? opaque : RECT{});
    for (const RECTL& e : extras) {
        opBounds = Union(opBounds, RECT{e.left, e.top, e.right, e.bottom});
    }
    SURFOBJ* so = &surface_->so;
    const FLONG hooks = Hooks();
    RECTL opaqueL = ToRectl(opaque);
    for (size_t k = 0; k < pieces.size(); ++k) {
        const TextPiece& piece = pieces[k];
        FontRec* font = FontFor(f, piece.face, run.glyphIndex);
        StrRec str;
        // The STROBJ's buffers are the DC's, lent for this piece and taken back at its end.
        struct Lend {
            StrRec& str;
            PrinterDc& dc;
            Lend(StrRec& s, PrinterDc& d) : str(s), dc(d)
            {
                // Swapping keeps the buffers' capacity from one piece to the next. The destructor
                // gives them back on each way out of the loop body, including the early return,
                // and runs before str is destroyed.
                str.pos.swap(dc.textPos_);
                str.text.swap(dc.textChars_);
                str.handed.swap(dc.textHanded_);
            }
            ~Lend()
            {
                str.pos.swap(dc.textPos_);
                str.text.swap(dc.textChars_);
                str.handed.swap(dc.textHanded_);
            }
        } lend(str, *this);
        str.pos.resize(piece.end - piece.begin);
        for (size_t i = piece.begin; i < piece.end; ++i) {
            // Glyph i of the run becomes entry i - begin of its piece. The glyph data pointer
            // stays null here; STROBJ_bEnum hands out copies with it filled in.
            str.pos[i - piece.begin] =
                GLYPHPOS{glyphs[i], nullptr, POINTL{RoundPosition(run.x[i]), RoundPosition(run.y[i])}};
        }
        str.text.assign(run.text + piece.begin, run.text + piece.end);
        str.font = font;
        str.codePage = CodePageOfCharset(font->Ifi()->jWinCharSet);
        str.so.cGlyphs = static_cast<ULONG>(str.pos.size());
        // A zero dirY means a horizontal run and a zero dirX a vertical one; a negative step along
        // that axis adds SO_REVERSED. A slanted run gets none of the three.
        str.so.flAccel = (run.defaultPlacement ? SO_FLAG_DEFAULT_PLACEMENT : 0) |
                         (run.dirY == 0   ? SO_HORIZONTAL
                          : run.dirX == 0 ? SO_VERTICAL
                                          : 0) |
                         ((run.dirY == 0 && run.dirX < 0) || (run.dirX == 0 && run.dirY < 0) ? SO_REVERSED : 0) |
                         (run.glyphIndex ? SO_GLYPHINDEX_TEXTOUT : 0);
        // The box font's glyph bitmaps are their cells (no bearings, the advance wide, the font's
        // height from its ascent), but for the blanks, whose bitmaps are one blank pixel.
        if (f.box &&
            std::none_of(str.text.begin(), str.text.end(), [](char16_t c) { return c <= 0x20 || c == 0x3000; })) {
            str.so.flAccel |= SO_ZERO_BEARINGS | SO_CHAR_INC_EQUAL_BM_BASE | SO_MAXEXT_EQUAL_BM_SIDE;
        }
        // A fixed-pitch font laid out with its own advances: the one advance, in whole pixels.
        if ((f.box || f.fixedPitch) && run.defaultPlacement && (str.so.flAccel & (SO_HORIZONTAL | SO_VERTICAL))) {
            // -1 means no glyph seen yet, and the first difference turns the value to 0 for good:
            // advances 6, 6, 7 give 6, 6, 0. A result of 0 tells the driver to use the positions
            // of the individual glyphs.
            LONG inc = -1;
            for (const GLYPHPOS& gp : str.pos) {
                const LONG a = font->AdvanceOf(gp.hg);
                inc = inc < 0 || inc == a ? a : 0;
            }
            str.so.ulCharInc = inc > 0 ? static_cast<ULONG>(inc) : 0;
        }
        str.so.rclBkGround = ToRectl(run.box);
        // These pointers lead into the lent buffers, so they are set after the last resize and
        // must not be followed by another.
        str.so.pgp = str.pos.data();
        str.so.pwszOrg = str.text.data();
        ClipObj clip(run.clip, opBounds, ClipUniq(run.clip));
        if (clip.Empty()) {
            continue;
        }
        // The background goes with the first piece, because passing it later would cover glyphs
        // already drawn. The upright lines go with the last piece.
        RECTL* prclOpaque = k == 0 && passOpaque ? &opaqueL : nullptr;
        RECTL* prclExtra = k + 1 == pieces.size() && !extras.empty() ? extras.data() : nullptr;
        const bool ok =
            (hooks & HOOK_TEXTOUT)
                ? Fn<PFN_DrvTextOut>(INDEX_DrvTextOut)(so, &str.so, &font->fo, &clip.co, prclExtra, prclOpaque,
                                                       &fore->bo, &back->bo, &org, mix)
                : EngTextOut(so, &str.so, &font->fo, &clip.co, prclExtra, prclOpaque, &fore->bo, &back->bo, &org, mix);
        if (!ok) {
            return false;
        }
    }
    // Slanted lines cannot be passed as rectangles, so they are filled over the finished text in
    // its colour, one closed path for each contour.
    for (const gdi::Contour* c : slanted) {
        gdi::Path p;
        for (size_t i = 0; i < c->pts.size(); ++i) {
            if (i == 0) {
                p.MoveTo(c->pts[i]);
            } else {
                p.LineTo(c->pts[i]);
            }
        }
        p.Close();
        if (!FillPathRun(dc, p, fg, run.clip)) {
            return false;
        }
    }
    return true;
}

}  // namespace zplat::ddi
