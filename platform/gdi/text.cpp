// Text output and measurement, DrawTextW, font objects and font enumeration.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

#include "gdi/complex_text.h"
#include "gdi/fonts.h"
#include "gdi/glyph_cache.h"

namespace zplat::gdi {
namespace {

// The advance of a character, or with glyphIndex of a glyph of the font's face.
int AdvanceOf(const RealFont& f, WCHAR c, bool glyphIndex)
{
    // A box font is measured by character even when the caller passes glyph indices, so an index
    // is then looked up as if it were a character code.
    return glyphIndex && !f.box ? f.GlyphAdvance(f.face, c) : f.Advance(c);
}

// Lays the text out from its origin: each glyph's offset (device pixels) into the DC's textX and
// textY (kept from call to call, so that no call allocates once they are long enough), and the
// advance of the whole text along the baseline.
double LayOut(DcObj& dc, const RealFont& f, const WCHAR* s, UINT n, const INT* dx, bool pdy, bool glyphIndex)
{
    double dirX, dirY, upX, upY;
    f.Directions(dirX, dirY, upX, upY);
    double along = 0, across = 0;
    // The extra spacing is kept in logical units; alongLen is the number of device pixels per
    // logical unit along the baseline, and upLen the same across it.
    const double extra = dc.s.charExtra * f.alongLen;
    dc.textX.resize(n);
    dc.textY.resize(n);
    for (UINT i = 0; i < n; ++i) {
        // The position is stored before the pen moves, so the first glyph is at (0, 0) and
        // DrawString can add the text's origin later, once the alignment is known from the
        // returned width.
        dc.textX[i] = dirX * along + upX * across;
        dc.textY[i] = dirY * along + upY * across;
        // Given widths replace both the font's advance and the extra spacing. With pdy the array
        // holds pairs, so 3 characters need 6 values: the widths at 0, 2 and 4, the y deltas at 1,
        // 3 and 5.
        if (dx) {
            along += (pdy ? dx[2 * i] : dx[i]) * f.alongLen;
            if (pdy) {
                // across counts in the up direction, so a positive y delta moves the following
                // glyphs down.
                across -= dx[2 * i + 1] * f.upLen;
            }
        } else {
            along += AdvanceOf(f, s[i], glyphIndex) + extra;
        }
    }
    return along;
}

// LayOut for text laid out as complex text: each glyph at its pen position plus its offset. With
// widths (dx, and with pdy the y deltas), each cluster takes the widths of its units (in the
// text's own order, as given), the difference going to its last glyph along the baseline.
double LayOutShaped(DcObj& dc, const RealFont& f, const ShapedText& t, const INT* dx, bool pdy)
{
    double dirX, dirY, upX, upY;
    f.Directions(dirX, dirY, upX, upY);
    // The number of glyphs may differ from the number of text units. textX and textY are indexed
    // by glyph here, while dx and unitAdvance are indexed by unit.
    const size_t m = t.glyphs.size();
    dc.textX.resize(m);
    dc.textY.resize(m);
    double along = 0, across = 0;
    const double extra = dc.s.charExtra * f.alongLen;
    for (size_t k = 0; k < m; ++k) {
        const ShapedGlyph& g = t.glyphs[k];
        // The glyph's own offset displaces that glyph alone; the pen moves on by its advance only.
        const double a = along + g.along, u = across + g.up;
        dc.textX[k] = dirX * a + upX * u;
        dc.textY[k] = dirY * a + upY * u;
        along += g.advance;
        // A cluster ends where the next glyph names another one, which relies on the glyphs of a
        // cluster standing next to each other.
        const bool clusterEnds = k + 1 == m || t.glyphs[k + 1].cluster != g.cluster;
        if (!clusterEnds) {
            continue;
        }
        if (dx) {
            // The widths of the cluster's units replace its advances.
            double given = 0, own = 0, rise = 0;
            // Walks back from the cluster's last glyph to its first, adding up what the pen has
            // already moved for it.
            for (size_t j = k + 1; j-- > 0 && t.glyphs[j].cluster == g.cluster;) {
                own += t.glyphs[j].advance;
            }
            // The units of a cluster are its first one and those after it with an advance of 0.
            // The first is not tested, as a cluster may itself have no advance. With unitAdvance
            // {10, 0, 0, 7} and dx {4, 4, 4, 9}, the cluster at 0 is given 4 + 4 + 4 = 12 and the
            // one at 3 is given 9.
            for (size_t u2 = g.cluster; u2 < t.unitAdvance.size(); ++u2) {
                if (u2 > g.cluster && t.unitAdvance[u2] != 0) {
                    break;
                }
                given += (pdy ? dx[2 * u2] : dx[u2]) * f.alongLen;
                if (pdy) {
                    rise += dx[2 * u2 + 1] * f.upLen;
                }
            }
            // The pen has moved by own already, so only the difference is added and the next
            // cluster starts exactly given pixels after this one. For 12 given and 10 own, that is
            // 2 more.
            along += given - own;
            across -= rise;
        } else {
            // Extra spacing is added once a cluster and not once a glyph, as ComplexAdvances does
            // when measuring.
            along += extra;
        }
    }
    return along;
}

// A rectangle along the baseline, turned with the text: from the origin it runs w pixels forward,
// up pixels above the baseline and down pixels below it. A negative down puts the lower edge above
// the baseline, which the strikeout line uses, and a negative up puts the upper edge below it, as
// for the underline.
Contour Quad(double ox, double oy, double dirX, double dirY, double upX, double upY, double w, double up, double down)
{
    Contour p;
    p.closed = true;
    auto pt = [&](double a, double u) { return FixPt{ToFix(ox + dirX * a + upX * u), ToFix(oy + dirY * a + upY * u)}; };
    p.pts = {pt(0, up), pt(w, up), pt(w, -down), pt(0, -down)};
    return p;
}

void FillPolys(Surface& surf, const std::vector<Contour>& polys, const Region& clip, COLORREF color)
{
    // Winding fill makes overlapping rectangles from Quad, which share one vertex order, fill as
    // their union; an alternate fill would leave holes where they overlap. The clip's bounds limit
    // the rasterizing, and the intersection then cuts to the clip's exact shape.
    Region area = Rasterize(polys, WINDING, clip.Bounds()).Intersect(clip);
    FillRegion(surf, area, SolidBrush(surf, color), 0xF0);
}

// Draws text with its reference point at logical (x, y) and the given alignment.
BOOL DrawString(DcObj& dc, const char* name, int x, int y, UINT align, UINT options, const RECT* rect, const WCHAR* s,
                UINT n, const INT* dx)
{
    // Held for the call: the device may reach the DC while it draws.
    const std::shared_ptr<const RealFont> font = SelectedFont(dc);
    const RealFont& f = *font;
    bool glyphIndex = (options & ETO_GLYPH_INDEX) != 0;
    // Text of right-to-left or shaped scripts, with characters beyond the Basic Multilingual Plane
    // or in a right-to-left reading order is drawn as its laid-out glyphs; other text one glyph a
    // character, as given.
    ShapedText shaped;
    const bool rtl = (options & ETO_RTLREADING) || (align & TA_RTLREADING);
    // Glyph indices from the caller are not shaped again. When ShapeText returns false, the text
    // falls back to one glyph a character.
    const bool complex = !glyphIndex && (rtl || NeedsComplexLayout(s, n)) && ShapeText(f, s, n, rtl, shaped);
    std::vector<WCHAR> shapedGlyphs;
    std::vector<const FaceData*> shapedFaces;
    // Either call fills dc.textX and dc.textY, one entry for each glyph drawn, and everything
    // below reads them from there. The width is in device pixels and is needed before the origin
    // can be aligned.
    const double width = complex ? LayOutShaped(dc, f, shaped, dx, (options & ETO_PDY) != 0)
                                 : LayOut(dc, f, s, n, dx, (options & ETO_PDY) != 0, glyphIndex);
    if (complex) {
        for (const ShapedGlyph& g : shaped.glyphs) {
            // The indices are kept as WCHARs so that drawn can point either at them or at the
            // caller's text. Their faces go into a parallel array, because the glyphs of one text
            // can come from different faces.
            shapedGlyphs.push_back(static_cast<WCHAR>(g.index));
            shapedFaces.push_back(g.face);
        }
        for (char32_t cp : shaped.missing) {
            NoteMissingCharacter(cp);
        }
    } else if (!glyphIndex && !f.box && !f.deviceFace) {
        for (UINT i = 0; i < n; ++i) {
            const FaceData* face = nullptr;
            unsigned index = 0;
            // Glyph 0 stands for a character that the font has no picture for. Invisible
            // characters are left out, since nothing of them would be missed on screen.
            if (f.FindGlyph(s[i], face, index) && index == 0 && !InvisibleCharacter(s[i])) {
                NoteMissingCharacter(s[i]);
            }
        }
    }
    // What is drawn: the glyphs when laid out, else the text as given.
    const WCHAR* drawn = complex ? shapedGlyphs.data() : s;
    const UINT count = complex ? static_cast<UINT>(shapedGlyphs.size()) : n;
    // From here on glyphIndex says that drawn holds glyph indices, whether they came from the
    // caller or from shaping.
    glyphIndex = glyphIndex || complex;
    double dirX, dirY, upX, upY;
    f.Directions(dirX, dirY, upX, upY);
    double rx, ry;
    // With TA_UPDATECP the x and y arguments are ignored and the text starts at the DC's current
    // position.
    POINT ref = (align & TA_UPDATECP) ? dc.s.cur : POINT{x, y};
    LpToDevice(dc, ref.x, ref.y, rx, ry);
    double shift = 0;
    // TA_CENTER (6) contains the bit of TA_RIGHT (2), so the whole mask is compared, and before
    // TA_RIGHT is tested; otherwise centered text would be taken as right-aligned. TA_BASELINE
    // (24) and TA_BOTTOM (8) below need the same order.
    if ((align & TA_CENTER) == TA_CENTER) {
        shift = -width / 2;
    } else if (align & TA_RIGHT) {
        shift = -width;
    }
    double vshift = 0;
    if ((align & TA_BASELINE) == TA_BASELINE) {
        vshift = 0;
    } else if (align & TA_BOTTOM) {
        // The shift moves the baseline in the up direction: bottom alignment raises it by the
        // descent, so that the lowest pixels end at the reference point, and top alignment lowers
        // it by the ascent.
        vshift = f.descent;
    } else {
        vshift = -f.ascent;
    }
    const double ox = rx + dirX * shift + upX * vshift, oy = ry + dirY * shift + upY * vshift;
    RECT devRect{};
    if (rect) {
        devRect = LogicalRectToDevice(dc, *rect);
    }
    // The whole text cell, from ascent to descent over the full width. It serves as the recorded
    // bounds and as the background of opaque text.
    Contour box = Quad(ox, oy, dirX, dirY, upX, upY, width, f.ascent, f.descent);
    RECT bounds = BoundsOf(box.pts);
    if (rect && (options & ETO_OPAQUE)) {
        bounds = RECT{std::min(bounds.left, devRect.left), std::min(bounds.top, devRect.top),
                      std::max(bounds.right, devRect.right), std::max(bounds.bottom, devRect.bottom)};
    }
    // Recording comes before the path, clip and surface checks, so a call is recorded even when it
    // then draws nothing. The bounds are not clipped.
    Record(dc, name, bounds, 0, static_cast<int>(n), s, static_cast<int>(n));
    if (dc.recording && !dc.records.empty() && !f.box && !f.deviceFace) {
        ZPLAT_GDI_RECORD& r = dc.records.back();
        // The record has a fixed number of glyph slots, and glyphs beyond it are left out. Indices
        // are copied as they are; plain characters are looked up in the font first.
        for (UINT i = 0; i < count && r.glyphCount < static_cast<int>(std::size(r.glyphs)); ++i) {
            const FaceData* face = f.face;
            unsigned index = drawn[i];
            if (!glyphIndex) {
                f.FindGlyph(s[i], face, index);
            }
            r.glyphs[r.glyphCount++] = static_cast<WORD>(index);
        }
    }
    // The current position moves before the path check, so text output while a path is recorded
    // still advances it.
    if (align & TA_UPDATECP) {
        double w = width / f.alongLen;
        double moved = double(dc.s.cur.x) + ((align & TA_RIGHT) && (align & TA_CENTER) != TA_CENTER ? -w : w);
        // The position is clamped to the 32-bit range before it is rounded, so that a very wide
        // text ends at the limit instead of wrapping around.
        dc.s.cur.x = static_cast<LONG>(std::lround(std::clamp(moved, -2147483648.0, 2147483647.0)));
    }
    if (dc.s.pathState == 1) {
        return TRUE;  // text adds no outlines to a path, and draws nothing while one is recorded
    }
    std::vector<Contour> lines;
    if ((f.lf.lfUnderline || f.lf.lfStrikeOut) && count > 0) {
        // The lines are a 14th of the em thick, at least one pixel. With an em of 28 pixels and a
        // descent of 7, the thickness is 2 and the underline's middle is at -4 (3.5 rounded up in
        // size), so it covers 3 to 5 pixels below the baseline.
        double thick = std::max(1.0, std::round(f.emDev / 14));
        if (f.lf.lfUnderline) {
            double pos = -std::max(1.0, std::round(f.descent / 2.0));
            lines.push_back(Quad(ox, oy, dirX, dirY, upX, upY, width, pos + thick / 2, -pos + thick / 2));
        }
        if (f.lf.lfStrikeOut) {
            // With an ascent of 24 and a thickness of 2 the middle is 8 pixels above the baseline,
            // and the line covers 7 to 9.
            double pos = std::round(f.ascent / 3.0);
            lines.push_back(Quad(ox, oy, dirX, dirY, upX, upY, width, pos + thick / 2, -pos + thick / 2));
        }
    }
    Region clip = EffectiveClip(dc);
    // A device gets the whole run in one call and draws background, glyphs and lines itself. The
    // run only points at the font, the text and the DC's position arrays, so it is valid no longer
    // than this call.
    if (dc.device) {
        TextRun run;
        run.font = &f;
        run.text = drawn;
        run.count = count;
        run.faces = complex ? shapedFaces.data() : nullptr;
        // The offsets become absolute device positions in place. That is harmless to later calls,
        // since each layout writes the arrays anew.
        for (UINT i = 0; i < count; ++i) {
            dc.textX[i] += ox;
            dc.textY[i] += oy;
        }
        run.x = dc.textX.data();
        run.y = dc.textY.data();
        run.dirX = dirX;
        run.dirY = dirY;
        // True only when neither given widths, extra spacing nor shaping has moved a glyph, so
        // that each stands at the sum of the plain advances before it.
        run.defaultPlacement = !dx && dc.s.charExtra == 0 && !complex;
        run.glyphIndex = glyphIndex;
        run.box = BoundsOf(box.pts);
        run.opaqueBox = dc.s.bkMode == OPAQUE && count > 0;
        run.opaqueRect = rect && (options & ETO_OPAQUE);
        run.rect = devRect;
        // The clip may be moved out here because this branch returns without using it again.
        run.clip = rect && (options & ETO_CLIPPED) ? clip.Intersect(Region(devRect)) : std::move(clip);
        run.lines = std::move(lines);
        return dc.device->Text(dc, run) ? TRUE : FALSE;
    }
    Surface* surf = dc.Surf();
    // A DC with neither a device nor a surface fails only here, after the call has been recorded
    // and the current position moved.
    if (!surf) {
        return FALSE;
    }
    const COLORREF bk = ResolveColor(dc.s, dc.s.bk), fg = ResolveColor(dc.s, dc.s.text);
    // The rectangle is filled even when the text is empty, so a call with no characters can be
    // used just to paint it. It has to come before the text's own background and glyphs, which are
    // painted over it.
    if (rect && (options & ETO_OPAQUE)) {
        FillRegion(*surf, Region(devRect).Intersect(clip), SolidBrush(*surf, bk), 0xF0);
    }
    if (rect && (options & ETO_CLIPPED)) {
        clip = clip.Intersect(Region(devRect));
    }
    // Text that is clipped away completely counts as drawn.
    if (clip.Empty()) {
        return TRUE;
    }
    if (dc.s.bkMode == OPAQUE && count > 0) {
        FillPolys(*surf, {box}, clip, bk);
    }
    std::vector<Contour> boxes;
    for (UINT i = 0; i < count; ++i) {
        double gx = ox + dc.textX[i], gy = oy + dc.textY[i];
        if (f.box) {
            char16_t c = s[i];
            // The box font draws every character above the space as a filled cell, apart from the
            // ideographic space U+3000. Spaces and control characters leave a gap of their
            // advance.
            if (c > 0x20 && c != 0x3000) {
                boxes.push_back(Quad(gx, gy, dirX, dirY, upX, upY, f.Advance(c), f.ascent, f.descent));
            }
            continue;
        }
        GlyphPicture g;  // kept pictures: screens draw the same labels again and again
        const FaceData* face = complex ? shapedFaces[i] : f.face;
        // A glyph index needs the face it belongs to, while a character is looked up through the
        // font. A false result skips this glyph, and the loop goes on with the next.
        if (glyphIndex ? GlyphPictureOf(f, face, drawn[i], gx, gy, !f.antialias, g)
                       : CharPictureOf(f, s[i], gx, gy, g)) {
            BlendMask(*surf, g.coverage, g.width, g.height, g.width, g.left, g.top, clip, fg, f.antialias);
        }
    }
    if (!boxes.empty()) {
        FillPolys(*surf, boxes, clip, fg);
    }
    // Underline and strikeout come last, so they lie over the glyphs.
    if (!lines.empty()) {
        FillPolys(*surf, lines, clip, fg);
    }
    return TRUE;
}

// A character's advance in whole device pixels with the DC's extra spacing.
int SpacedAdvance(const RealFont& f, WCHAR c, double extra)
{
    // Each character is rounded by itself, so the sums stay whole pixels. An advance of 7 with 1.5
    // extra counts as 9 (8.5 rounded), and two such characters as 18, not 17.
    const int a = f.Advance(c);
    return extra == 0 ? a : static_cast<int>(std::lround(a + extra));
}

// A width in device pixels in logical units. The widths measured here are whole pixels, so that
// without a scale (the usual case) the division and the rounding change nothing.
LONG ToLogicalX(const RealFont& f, double dev)
{
    // The bound of 9.0e15 lies below 2^53, up to which a double holds every whole number, so the
    // conversion to int64_t is exact for whole widths. A width with a fraction fails the
    // comparison below and is rounded instead. With an alongLen of 1.5, 30 pixels are 20 logical
    // units.
    if (f.alongLen == 1.0 && std::fabs(dev) < 9.0e15) {
        const auto whole = static_cast<int64_t>(dev);
        if (static_cast<double>(whole) == dev) {
            return static_cast<LONG>(whole);
        }
    }
    return static_cast<LONG>(std::lround(dev / f.alongLen));
}

// Texts up to this length have extents whose sums of advances (each within an int) stay far below
// where ToLogicalX leaves whole numbers (9e15), so that they may be added as integers.
constexpr int kWholeSumLength = 1 << 20;

// Heights are scaled by upLen, not alongLen, as the two directions can have different scales. An
// ascent of 24 and a descent of 8 at an upLen of 2 give 16.
LONG LogicalHeight(const RealFont& f) { return static_cast<LONG>(std::lround((f.ascent + f.descent) / f.upLen)); }

// Each unit's advance as the extent calls add them up, for text laid out as complex text (false
// for other text): a cluster's advance, with the extra spacing, on its first unit, 0 on the others.
bool ComplexAdvances(const RealFont& f, const char16_t* s, size_t n, double extra, std::vector<int>& out)
{
    ShapedText t;
    // Measuring takes no reading order, so only the characters decide here whether the text is
    // shaped. On false, out is left untouched and the caller has to add up the plain advances.
    if (!NeedsComplexLayout(s, n) || !ShapeText(f, s, n, false, t)) {
        return false;
    }
    out.resize(n);
    for (size_t i = 0; i < n; ++i) {
        // A later unit with an advance of 0 counts as the continuation of a cluster and gets no
        // extra spacing; unit 0 counts as a start even without an advance. Advances {10, 0, 7}
        // with 1.5 extra become {12, 0, 9}.
        const bool starts = i == 0 || t.unitAdvance[i] != 0;
        out[i] = extra == 0 || !starts ? t.unitAdvance[i] : static_cast<int>(std::lround(t.unitAdvance[i] + extra));
    }
    return true;
}

// The width of one line in logical units, with TABs measured like other characters. Device pixels
// are added first and converted once at the end: three advances of 7 at an alongLen of 1.5 are 21
// / 1.5 = 14, while rounding each one first would give 15.
int TextWidth(const DcObj& dc, std::u16string_view s)
{
    const std::shared_ptr<const RealFont> font = SelectedFont(dc);
    const double extra = dc.s.charExtra * font->alongLen;
    double w = 0;
    std::vector<int> advances;
    if (ComplexAdvances(*font, s.data(), s.size(), extra, advances)) {
        for (int a : advances) {
            w += a;
        }
        return ToLogicalX(*font, w);
    }
    for (char16_t c : s) {
        w += SpacedAdvance(*font, c, extra);
    }
    return ToLogicalX(*font, w);
}

}  // namespace
}  // namespace zplat::gdi

using namespace zplat::gdi;

// ---------------------------------------------------------------- fonts

WINBASEAPI HFONT CreateFontIndirectW(const LOGFONTW* lplf)
{
    if (!lplf) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto f = std::make_shared<FontObj>();
    // The font object keeps its own copy, so the caller's structure is not needed after the call.
    // The last element of the name is set to 0, so that the name ends within the array even if the
    // caller filled all of it.
    f->lf = *lplf;
    f->lf.lfFaceName[LF_FACESIZE - 1] = 0;
    return static_cast<HFONT>(InsertObject(f));
}

WINBASEAPI HFONT CreateFontW(int cHeight, int cWidth, int cEscapement, int cOrientation, int cWeight, DWORD bItalic,
                             DWORD bUnderline, DWORD bStrikeOut, DWORD iCharSet, DWORD iOutPrecision,
                             DWORD iClipPrecision, DWORD iQuality, DWORD iPitchAndFamily, LPCWSTR pszFaceName)
{
    LOGFONTW lf{};
    lf.lfHeight = cHeight;
    lf.lfWidth = cWidth;
    lf.lfEscapement = cEscapement;
    lf.lfOrientation = cOrientation;
    lf.lfWeight = cWeight;
    // Compared with 0 rather than just narrowed, so that any non-zero value counts: 0x100 cast
    // straight to a BYTE would be 0.
    lf.lfItalic = static_cast<BYTE>(bItalic != 0);
    lf.lfUnderline = static_cast<BYTE>(bUnderline != 0);
    lf.lfStrikeOut = static_cast<BYTE>(bStrikeOut != 0);
    lf.lfCharSet = static_cast<BYTE>(iCharSet);
    lf.lfOutPrecision = static_cast<BYTE>(iOutPrecision);
    lf.lfClipPrecision = static_cast<BYTE>(iClipPrecision);
    lf.lfQuality = static_cast<BYTE>(iQuality);
    lf.lfPitchAndFamily = static_cast<BYTE>(iPitchAndFamily);
    // At most LF_FACESIZE - 1 characters are taken. The rest of the array is zero from the
    // initialization, so a longer name is cut and still terminated, and a null one gives an empty
    // name.
    for (int i = 0; pszFaceName && pszFaceName[i] && i < LF_FACESIZE - 1; ++i) {
        lf.lfFaceName[i] = pszFaceName[i];
    }
    return CreateFontIndirectW(&lf);
}

// ---------------------------------------------------------------- output

WINBASEAPI BOOL TextOutW(HDC hdc, int x, int y, LPCWSTR lpString, int c)
{
    return WithDc(hdc, FALSE, [&](DcObj& dc) {
        // A null string is accepted as long as the count is 0.
        if (c < 0 || (c > 0 && !lpString)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        return DrawString(dc, "TextOutW", x, y, dc.s.align, 0, nullptr, lpString, static_cast<UINT>(c), nullptr);
    });
}

WINBASEAPI BOOL ExtTextOutW(HDC hdc, int x, int y, UINT options, const RECT* lprect, LPCWSTR lpString, UINT c,
                            const INT* lpDx)
{
    return WithDc(hdc, FALSE, [&](DcObj& dc) {
        // The limit keeps the count positive as an int and keeps 2 * i + 1, LayOut's index into
        // width pairs, within a UINT.
        if ((c > 0 && !lpString) || c > 0x7FFFFFF) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        return DrawString(dc, "ExtTextOutW", x, y, dc.s.align, options, lprect, lpString, c, lpDx);
    });
}

// ---------------------------------------------------------------- measurement

// The extent of the whole text: GetTextExtentExPointW without the fit and the partial extents.
WINBASEAPI BOOL GetTextExtentPoint32W(HDC hdc, LPCWSTR lpString, int c, LPSIZE psizl)
{
    // The maximum of 0 has no effect, because it only decides the fit, which is not asked for.
    return GetTextExtentExPointW(hdc, lpString, c, 0, nullptr, nullptr, psizl);
}

WINBASEAPI BOOL GetTextExtentPointW(HDC hdc, LPCWSTR lpString, int c, LPSIZE lpsz)
{
    return GetTextExtentPoint32W(hdc, lpString, c, lpsz);
}

WINBASEAPI BOOL GetTextExtentExPointW(HDC hdc, LPCWSTR lpszString, int cchString, int nMaxExtent, LPINT lpnFit,
                                      LPINT lpnDx, LPSIZE lpSize)
{
    return WithDc(hdc, FALSE, [&](DcObj& dc) {
        if (cchString < 0 || !lpSize || (cchString > 0 && !lpszString)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        const std::shared_ptr<const RealFont> font = SelectedFont(dc);
        const RealFont& f = *font;
        const double extra = dc.s.charExtra * f.alongLen;
        int fit = 0;
        // Text laid out as complex text: each unit's share of its cluster's advance.
        std::vector<int> complex;
        const bool shaped = ComplexAdvances(f, lpszString, static_cast<size_t>(cchString), extra, complex);
        // The length limit keeps the integer sum within the range that ToLogicalX passes on
        // unrounded, so that both loops agree.
        if (extra == 0 && f.alongLen == 1.0 && cchString <= kWholeSumLength) {
            // No scale and no extra spacing (the usual case): the extents are sums of whole pixels,
            // added as integers; what the general loop below gives, without its conversions.
            int64_t sum = 0;
            for (int i = 0; i < cchString; ++i) {
                sum += shaped ? complex[static_cast<size_t>(i)] : f.Advance(lpszString[i]);
                if (lpnDx) {
                    lpnDx[i] = static_cast<LONG>(sum);
                }
                // The loop does not stop at the maximum, as the partial extents and the size cover
                // the whole text. Advances of 7, 7 and 7 with a maximum of 15 give the extents 7,
                // 14 and 21 and a fit of 2. The zero-advance units of a cluster that fits count as
                // fitting too.
                if (sum <= nMaxExtent) {
                    fit = i + 1;
                }
            }
            if (lpnFit) {
                *lpnFit = fit;
            }
            lpSize->cx = static_cast<LONG>(sum);
            lpSize->cy = LogicalHeight(f);
            return TRUE;
        }
        double w = 0;
        for (int i = 0; i < cchString; ++i) {
            // The running total stays in device pixels and is converted afresh for each partial
            // extent, so rounding errors do not add up. Advances of 7, 7 and 7 at an alongLen of
            // 1.5 give the extents 5, 9 and 14.
            w += shaped ? complex[static_cast<size_t>(i)] : SpacedAdvance(f, lpszString[i], extra);
            if (lpnDx || lpnFit) {
                const LONG ext = ToLogicalX(f, w);
                if (lpnDx) {
                    lpnDx[i] = ext;
                }
                if (ext <= nMaxExtent) {
                    fit = i + 1;
                }
            }
        }
        if (lpnFit) {
            *lpnFit = fit;
        }
        lpSize->cx = ToLogicalX(f, w);
        lpSize->cy = LogicalHeight(f);
        return TRUE;
    });
}

WINBASEAPI BOOL GetTextMetricsW(HDC hdc, LPTEXTMETRICW lptm)
{
    return WithDc(hdc, FALSE, [&](DcObj& dc) {
        if (!lptm) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        const std::shared_ptr<const RealFont> font = SelectedFont(dc);
        const RealFont& f = *font;
        FillTextMetrics(dc, f, *lptm);
        return TRUE;
    });
}

WINBASEAPI UINT GetOutlineTextMetricsW(HDC hdc, UINT cjCopy, LPOUTLINETEXTMETRICW potm)
{
    return WithDc(hdc, 0u, [&](DcObj& dc) {
        const std::shared_ptr<const RealFont> font = SelectedFont(dc);
        const RealFont& f = *font;
        if (f.deviceFace) {
            SetLastError(ERROR_INVALID_PARAMETER);  // a device font has no outline metrics
            return 0u;
        }
        // The first call only asks for the size. That size is returned whether or not a buffer is
        // given, even when cjCopy is smaller, so a caller can find out what to allocate by passing
        // null.
        UINT need = OutlineMetrics(dc, f, 0, nullptr);
        if (!potm) {
            return need;
        }
        OutlineMetrics(dc, f, cjCopy, potm);
        return need;
    });
}

WINBASEAPI BOOL GetCharWidth32W(HDC hdc, UINT iFirst, UINT iLast, LPINT lpBuffer)
{
    return WithDc(hdc, FALSE, [&](DcObj& dc) {
        // Both ends are included, so the buffer needs iLast - iFirst + 1 entries: 'A' to 'C'
        // writes 3. The upper limit keeps each value within a char16_t and lets the loop end, as c
        // could not get past the largest UINT.
        if (!lpBuffer || iLast < iFirst || iLast > 0xFFFF) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        const std::shared_ptr<const RealFont> font = SelectedFont(dc);
        const RealFont& f = *font;
        for (UINT c = iFirst; c <= iLast; ++c) {
            // These are the font's own advances; the DC's extra spacing is not part of them.
            lpBuffer[c - iFirst] = ToLogicalX(f, f.Advance(static_cast<char16_t>(c)));
        }
        return TRUE;
    });
}

WINBASEAPI BOOL GetCharWidthW(HDC hdc, UINT iFirst, UINT iLast, LPINT lpBuffer)
{
    return GetCharWidth32W(hdc, iFirst, iLast, lpBuffer);
}

// The glyph indices of characters in the selected font's own face (the faces that stand in for
// missing characters are not asked): a missing one is glyph 0, or 0xFFFF with
// GGI_MARK_NONEXISTING_GLYPHS. The box font of the fixed-metrics mode has a glyph per character.
WINBASEAPI DWORD GetGlyphIndicesW(HDC hdc, LPCWSTR lpstr, int c, LPWORD pgi, DWORD fl)
{
    return WithDc(hdc, static_cast<DWORD>(GDI_ERROR), [&](DcObj& dc) -> DWORD {
        // Any flag other than GGI_MARK_NONEXISTING_GLYPHS is refused. An empty text needs neither
        // array and returns 0, which is distinct from GDI_ERROR.
        if (c < 0 || (c > 0 && (!lpstr || !pgi)) || (fl & ~static_cast<DWORD>(GGI_MARK_NONEXISTING_GLYPHS))) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return GDI_ERROR;
        }
        const std::shared_ptr<const RealFont> font = SelectedFont(dc);
        const RealFont& f = *font;
        for (int i = 0; i < c; ++i) {
            unsigned index = f.box ? lpstr[i] : f.OwnGlyph(lpstr[i]);
            if (index == 0 && (fl & GGI_MARK_NONEXISTING_GLYPHS)) {
                index = 0xFFFF;
            }
            pgi[i] = static_cast<WORD>(index);
        }
        return static_cast<DWORD>(c);
    });
}

WINBASEAPI int GetTextFaceW(HDC hdc, int c, LPWSTR lpName)
{
    return WithDc(hdc, 0, [&](DcObj& dc) {
        const std::shared_ptr<const RealFont> font = SelectedFont(dc);
        const RealFont& f = *font;
        const std::u16string& name = f.family;
        // Without a buffer the count is ignored and the size needed is returned, with the
        // terminator: 6 for a five-letter name. With a buffer the result leaves the terminator
        // out: a count of 4 stores 3 letters of that name and a 0, and returns 3.
        if (!lpName) {
            return static_cast<int>(name.size()) + 1;
        }
        if (c <= 0) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        size_t n = std::min(name.size(), static_cast<size_t>(c - 1));
        std::copy_n(name.c_str(), n, lpName);
        lpName[n] = 0;
        return static_cast<int>(n);
    });
}

// ---------------------------------------------------------------- DrawTextW

namespace {

// One output line with its prefix characters already removed. prefixAt is an index into this text,
// not into the caller's string, and has to be adjusted whenever the text is cut.
struct Line {
    std::u16string text;
    int prefixAt = -1;  // index of the character with the prefix underline
};

// The width of a line whose TABs (kept when tabs are expanded, tabWidth > 0) advance to the next
// multiple of tabWidth from the line's start.
int LineWidth(const DcObj& dc, std::u16string_view text, int tabWidth)
{
    if (tabWidth <= 0) {
        return TextWidth(dc, text);
    }
    int64_t x = 0;
    size_t start = 0;
    // Adds up the runs between TABs. The test for the last run sits inside the loop, so that the
    // text after the final TAB, or a text without one, is measured too.
    for (size_t tab = text.find(u'\t');; tab = text.find(u'\t', start)) {
        x += TextWidth(dc,
                       text.substr(start, tab == std::u16string_view::npos ? std::u16string_view::npos : tab - start));
        if (tab == std::u16string_view::npos) {
            break;
        }
        // A TAB moves on even from a position that is already a stop: with a tabWidth of 40, 25
        // goes to 40 and 40 goes to 80.
        x = (x / tabWidth + 1) * tabWidth;
        start = tab + 1;
    }
    return static_cast<int>(std::min<int64_t>(x, INT32_MAX));
}

// Works in two passes: the first breaks the text at line ends and removes the prefix characters,
// the second wraps each of those lines to the width. Prefixes have to go first, since they take no
// room on the line.
std::vector<Line> SplitLines(const DcObj& dc, const std::u16string& all, UINT format, int width, int tabWidth)
{
    std::vector<Line> lines;
    Line cur;
    auto flush = [&] {
        lines.push_back(cur);
        cur = Line();
    };
    const bool single = format & DT_SINGLELINE;
    for (size_t i = 0; i < all.size(); ++i) {
        char16_t ch = all[i];
        if (!single && (ch == u'\r' || ch == u'\n')) {
            // A CR followed by an LF is one line end, not two.
            if (ch == u'\r' && i + 1 < all.size() && all[i + 1] == u'\n') {
                ++i;
            }
            flush();
            continue;
        }
        // In single-line mode line ends are dropped without a space in their place, so the text on
        // both sides joins up.
        if (single && (ch == u'\r' || ch == u'\n')) {
            continue;
        }
        if (!(format & DT_NOPREFIX) && ch == u'&') {
            // A doubled & gives one & in the text; a single one is removed and marks the next
            // character. "S&ave" becomes "Save" with prefixAt 1. A second mark in the same line
            // replaces the first, and an & at the very end just disappears.
            if (i + 1 < all.size() && all[i + 1] == u'&') {
                ++i;
            } else {
                if (i + 1 < all.size()) {
                    cur.prefixAt = static_cast<int>(cur.text.size());
                }
                continue;
            }
        }
        cur.text += ch;
    }
    // The last line has no line end of its own, so it is added here. An empty text therefore gives
    // one empty line, and "a\n" gives two lines.
    flush();
    if (!(format & DT_WORDBREAK) || single) {
        return lines;
    }
    // Word wrapping at spaces; a word wider than the rectangle keeps a line of its own.
    std::vector<Line> wrapped;
    for (const Line& ln : lines) {
        std::u16string rest = ln.text;
        int prefix = ln.prefixAt;
        while (!rest.empty()) {
            size_t cut = rest.size();
            if (LineWidth(dc, rest, tabWidth) > width) {
                size_t lastFit = std::u16string::npos;
                for (size_t k = 0; k < rest.size(); ++k) {
                    // Each candidate is measured from the start of the line, since the width of a
                    // TAB depends on where it stands. The last space that still fits wins: with
                    // room for five equal characters, "aa bb cc" is cut after "aa bb".
                    if (rest[k] == u' ' && LineWidth(dc, std::u16string_view(rest).substr(0, k), tabWidth) <= width) {
                        lastFit = k;
                    }
                }
                // A fit at 0 would cut off an empty piece and leave the rest as it was. The branch
                // below takes at least one character instead, so every pass shortens the rest and
                // the loop ends.
                if (lastFit != std::u16string::npos && lastFit > 0) {
                    cut = lastFit;
                } else {
                    size_t sp = rest.find(u' ');
                    cut = sp == std::u16string::npos ? rest.size() : std::max<size_t>(sp, 1);
                }
            }
            Line part;
            part.text = rest.substr(0, cut);
            if (prefix >= 0 && static_cast<size_t>(prefix) < cut) {
                part.prefixAt = prefix;
            }
            // The prefix index is moved along to count from the start of the remaining text, and
            // turns negative once its character has been passed, so later pieces do not match it.
            // For "aa bb" with the prefix at 3, cutting 2 and skipping one space leaves 0, the
            // first b.
            prefix -= static_cast<int>(cut);
            size_t skip = cut;
            // The spaces at a break belong to neither line, so the next one starts with a word.
            while (skip < rest.size() && rest[skip] == u' ') {
                ++skip;
                --prefix;
            }
            rest = rest.substr(skip);
            wrapped.push_back(part);
        }
        // An empty line never enters the loop above, but it has to be kept, because it takes up a
        // line's height.
        if (ln.text.empty()) {
            wrapped.push_back(ln);
        }
    }
    return wrapped;
}

void EndEllipsis(const DcObj& dc, Line& ln, int width, int tabWidth)
{
    if (LineWidth(dc, ln.text, tabWidth) <= width) {
        return;
    }
    std::u16string t = ln.text;
    // Shortens from the end until the text fits together with the dots. If nothing fits, the dots
    // remain alone, even when they are wider than the rectangle.
    while (!t.empty() && LineWidth(dc, t + u"...", tabWidth) > width) {
        t.pop_back();
        if (!t.empty() && t.back() >= 0xD800 && t.back() <= 0xDBFF) {
            t.pop_back();  // never half a surrogate pair
        }
    }
    ln.text = t + u"...";
    // The marked character was cut off, and its index would now point at one of the dots or past
    // them.
    if (ln.prefixAt >= static_cast<int>(t.size())) {
        ln.prefixAt = -1;
    }
}

}  // namespace

WINBASEAPI int DrawTextW(HDC hdc, LPCWSTR lpchText, int cchText, LPRECT lprc, UINT format)
{
    return WithDc(hdc, 0, [&](DcObj& dc) {
        if (!lprc || !lpchText || cchText < -1) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        // A count of -1 means a terminated string. The text is copied, and all shortening below
        // works on the copies, so the caller's string stays unchanged.
        std::u16string all =
            cchText == -1 ? std::u16string(lpchText) : std::u16string(lpchText, static_cast<size_t>(cchText));
        const std::shared_ptr<const RealFont> font = SelectedFont(dc);
        const RealFont& f = *font;
        TEXTMETRICW tm;
        FillTextMetrics(dc, f, tm);
        // Expanded TABs stop every 8 average characters, or with DT_TABSTOP every n, n being the
        // format's bits 8 to 15 (which then carry no other flag).
        int tabWidth = 0;
        if (format & DT_EXPANDTABS) {
            UINT chars = 8;
            if (format & DT_TABSTOP) {
                chars = (format >> 8) & 0xFF;
                // These bits have to be cleared before format is read again, as they would
                // otherwise act as flags: a count of 4 sets 0x400, which is DT_CALCRECT, and the
                // text would be measured but not drawn.
                format &= ~0xFF00u;
            }
            // With an average width of 6 the stops are 48 apart by default and 24 apart for a
            // count of 4. A count of 0 falls back to 8, so the result stays above 0, which
            // LineWidth needs to treat TABs as stops.
            tabWidth = static_cast<int>(std::max<LONG>(tm.tmAveCharWidth, 1) * static_cast<LONG>(chars ? chars : 8));
        }
        // Coordinates are computed in 64 bits and clamped to an int, so that extreme rectangles
        // end at the limits instead of overflowing.
        auto c32 = [](int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
        const int64_t lineH = int64_t(tm.tmHeight) + ((format & DT_EXTERNALLEADING) ? tm.tmExternalLeading : 0);
        // A rectangle whose right edge lies left of its left edge counts as having no width.
        const int width = static_cast<int>(std::clamp<int64_t>(int64_t(lprc->right) - lprc->left, 0, INT32_MAX));
        std::vector<Line> lines = SplitLines(dc, all, format, width, tabWidth);
        // Each line is shortened on its own, after splitting and before maxW is taken, so that
        // DT_CALCRECT reports the shortened widths.
        if (format & DT_END_ELLIPSIS) {
            for (Line& ln : lines) {
                EndEllipsis(dc, ln, width, tabWidth);
            }
        }
        int maxW = 0;
        for (const Line& ln : lines) {
            maxW = std::max(maxW, LineWidth(dc, ln.text, tabWidth));
        }
        const int textH = c32(lineH * static_cast<int64_t>(lines.size()));
        if (format & DT_CALCRECT) {
            // Wrapped text keeps the given width unless a single word is wider than it; other text
            // sets the right edge to its widest line, whether that is narrower or wider than
            // before. The bottom is set in both cases.
            if (!(format & DT_WORDBREAK) || maxW > width) {
                lprc->right = c32(int64_t(lprc->left) + maxW);
            }
            lprc->bottom = c32(int64_t(lprc->top) + textH);
            return textH;
        }
        int y = lprc->top;
        if (format & DT_SINGLELINE) {
            // Vertical alignment applies to single-line text only. In a rectangle from 0 to 50,
            // text 20 high starts at 15 when centered. Text higher than the rectangle starts above
            // its top.
            if (format & DT_VCENTER) {
                y = c32(int64_t(lprc->top) + (int64_t(lprc->bottom) - lprc->top - textH) / 2);
            } else if (format & DT_BOTTOM) {
                y = c32(int64_t(lprc->bottom) - textH);
            }
        }
        const int firstY = y;
        const UINT opts = ((format & DT_NOCLIP) ? 0 : ETO_CLIPPED) | ((format & DT_RTLREADING) ? ETO_RTLREADING : 0);
        for (const Line& ln : lines) {
            int lw = LineWidth(dc, ln.text, tabWidth);
            int x = lprc->left;
            if (format & DT_CENTER) {
                x = c32(int64_t(lprc->left) + (int64_t(width) - lw) / 2);
            } else if (format & DT_RIGHT) {
                x = c32(int64_t(lprc->right) - lw);
            }
            // Each run between expanded TABs starts where the line's width up to it ends.
            size_t start = 0;
            // DrawString does not expand TABs, so each run is drawn by a call of its own. Without
            // expansion the search starts at npos and the whole line is a single run, with TABs
            // passed on as characters.
            for (size_t tab = tabWidth > 0 ? ln.text.find(u'\t') : std::u16string::npos;;
                 tab = ln.text.find(u'\t', start)) {
                const size_t end = tab == std::u16string::npos ? ln.text.size() : tab;
                // TABs in a row, or one at either end of the line, leave empty runs, which are not
                // drawn.
                if (end > start) {
                    const int at =
                        c32(int64_t(x) + LineWidth(dc, std::u16string_view(ln.text).substr(0, start), tabWidth));
                    // The alignment is given here rather than taken from the DC, because x and y
                    // already contain it. Without TA_UPDATECP the DC's current position is neither
                    // used nor moved.
                    DrawString(dc, "DrawTextW", at, y, TA_LEFT | TA_TOP, opts, lprc, ln.text.data() + start,
                               static_cast<UINT>(end - start), nullptr);
                }
                if (tab == std::u16string::npos) {
                    break;
                }
                start = tab + 1;
            }
            if (ln.prefixAt >= 0 && !(format & DT_HIDEPREFIX)) {
                const std::u16string_view text(ln.text);
                int ux = c32(int64_t(x) + LineWidth(dc, text.substr(0, static_cast<size_t>(ln.prefixAt)), tabWidth));
                int uw = TextWidth(dc, text.substr(static_cast<size_t>(ln.prefixAt), 1));
                // The prefix underline is one logical unit high and starts one unit below the
                // baseline: with an ascent of 12 it covers y + 13 to y + 14. It is painted as a
                // rectangle, apart from the font's own underline.
                RECT u = LogicalRectToDevice(dc, RECT{ux, c32(int64_t(y) + tm.tmAscent + 1), c32(int64_t(ux) + uw),
                                                      c32(int64_t(y) + tm.tmAscent + 2)});
                Surface* surf = dc.Surf();
                Region clip = EffectiveClip(dc);
                // The text was clipped by DrawString through opts; this rectangle is painted
                // directly, so the same clip has to be applied to it here.
                if (opts & ETO_CLIPPED) {
                    clip = clip.Intersect(Region(LogicalRectToDevice(dc, *lprc)));
                }
                const COLORREF ink = ResolveColor(dc.s, dc.s.text);
                if (dc.device) {
                    dc.device->Paint(dc, Region(u).Intersect(clip), nullptr, ink, 0xF0);
                } else if (surf) {
                    FillRegion(*surf, Region(u).Intersect(clip), SolidBrush(*surf, ink), 0xF0);
                }
            }
            y = c32(y + lineH);
        }
        // For centered or bottom-aligned single lines the result runs from the rectangle's top to
        // the text's lower edge, not just over the text's height. In a rectangle from 0 to 50,
        // centered text 20 high starts at 15 and returns 35.
        return (format & (DT_VCENTER | DT_BOTTOM)) && (format & DT_SINGLELINE)
                   ? c32(int64_t(firstY) - lprc->top + textH)
                   : textH;
    });
}

// ---------------------------------------------------------------- enumeration

namespace {

// Returns what the last callback returned. A callback stops the enumeration by returning 0, and an
// empty list gives 1, the same as one that ran through.
int RunEnum(const std::vector<EnumEntry>& entries, FONTENUMPROCW proc, LPARAM lParam)
{
    int result = 1;
    for (const EnumEntry& e : entries) {
        result = proc(reinterpret_cast<const LOGFONTW*>(&e.elf), reinterpret_cast<const TEXTMETRICW*>(&e.ntm), e.type,
                      lParam);
        if (result == 0) {
            break;
        }
    }
    return result;
}

}  // namespace

WINBASEAPI int EnumFontFamiliesExW(HDC hdc, LPLOGFONTW lpLogfont, FONTENUMPROCW lpProc, LPARAM lParam, DWORD)
{
    std::vector<EnumEntry> entries;
    {
        // The lock covers only the lookup and the building of the list. The callbacks run after
        // this block on a list of their own, so the caller's code is not run while the lock is
        // held.
        ZGDI_LOCK;
        auto dc = LookupDc(hdc);
        if (!dc) {
            return 0;
        }
        if (!lpLogfont || !lpProc) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        const WCHAR* name = lpLogfont->lfFaceName;
        // The search stops at LF_FACESIZE, so a name that fills the whole array without a
        // terminator is not read past its end.
        std::u16string face(name, std::find(name, name + LF_FACESIZE, u'\0'));
        entries = EnumerateFonts(*dc, face, lpLogfont->lfCharSet, !face.empty());
    }
    return RunEnum(entries, lpProc, lParam);
}

WINBASEAPI int EnumFontFamiliesW(HDC hdc, LPCWSTR lpLogfont, FONTENUMPROCW lpProc, LPARAM lParam)
{
    std::vector<EnumEntry> entries;
    {
        ZGDI_LOCK;
        auto dc = LookupDc(hdc);
        if (!dc) {
            return 0;
        }
        if (!lpProc) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        // A null name means the same as an empty one: list the families instead of the fonts of
        // one family.
        std::u16string face = lpLogfont ? std::u16string(lpLogfont) : std::u16string();
        entries = EnumerateFonts(*dc, face, DEFAULT_CHARSET, !face.empty());
        if (face.empty()) {
            // One entry a family.
            std::vector<EnumEntry> once;
            for (const EnumEntry& e : entries) {
                bool seen = false;
                for (const EnumEntry& o : once) {
                    // The first entry of each name is kept, in the order of the list. Names are
                    // compared over the whole fixed-size array, case and all.
                    seen = seen || std::memcmp(o.elf.elfLogFont.lfFaceName, e.elf.elfLogFont.lfFaceName,
                                               sizeof e.elf.elfLogFont.lfFaceName) == 0;
                }
                if (!seen) {
                    once.push_back(e);
                }
            }
            entries = once;
        }
    }
    return RunEnum(entries, lpProc, lParam);
}
