// FONTOBJ and STROBJ: a font realised for a device (its IFIMETRICS from the face's tables, its
// transform from font units to device pixels, its file as it lies on disk, glyph bitmaps and
// advances rendered by FreeType as the raster engine renders them), strings of glyph positions,
// and EngComputeGlyphSet.
#include <ft2build.h>
#include FT_TRUETYPE_TAGS_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <tuple>
#include <vector>

#include "ddi/ddi_internal.h"
#include "gdi/fonts.h"
#include "gdi/freetype_calls.h"
#include "kernel/internal.h"
#include "outfile/input_file.h"

namespace zplat::ddi {
namespace {

// Rounds before clamping, so an out-of-range value sticks at the limit instead of wrapping: 70000
// gives 32767, where a plain cast to 16 bits would give 4464.
FWORD Fw(double v) { return static_cast<FWORD>(std::clamp(std::lround(v), -32768L, 32767L)); }

// The largest font file read (the largest of Debian's fonts used here is some 20 MB).
constexpr uint64_t kMaxFontFileBytes = 256u << 20;

// The bytes of a font file, read once and shared while some font uses them.
std::shared_ptr<const std::string> FileBytes(const std::string& path)
{
    // The map holds weak pointers, so a file's bytes go away with the last font that holds them,
    // while the entry for its path stays. The map itself is never destroyed, which keeps it usable
    // during process exit.
    static auto* cache = new std::map<std::string, std::weak_ptr<const std::string>>;
    ZGDI_LOCK;
    if (auto p = (*cache)[path].lock()) {
        return p;
    }
    // Any owner's file: the system's fonts belong to root or to whoever installed them.
    std::string all;
    // A failed read stores nothing beyond the empty entry the lookup above made, so the next call
    // for this path tries the file again.
    if (infile::ReadWholeFile(path, {.maxBytes = kMaxFontFileBytes, .usersOwn = false}, all).refusal !=
        infile::Refusal::None) {
        return nullptr;
    }
    auto p = std::make_shared<const std::string>(std::move(all));
    (*cache)[path] = p;
    return p;
}

struct Names {
    std::u16string family, style, face, unique;
};

// IFIMETRICS followed by its four names.
std::vector<uint64_t> PackIfi(const IFIMETRICS& base, const Names& n)
{
    // The order here has to match the order in which offs[0] to offs[3] are assigned below.
    const std::u16string* strs[4] = {&n.family, &n.style, &n.face, &n.unique};
    size_t size = sizeof(IFIMETRICS);
    PTRDIFF offs[4];
    for (int i = 0; i < 4; ++i) {
        offs[i] = static_cast<PTRDIFF>(size);
        // The extra character is the terminator. It is not copied later but comes from the
        // zero-filled buffer; a name of two characters takes 6 bytes.
        size += (strs[i]->size() + 1) * sizeof(WCHAR);
    }
    // Rounded up to whole 8-byte words, for example 205 to 208. Storing the block as uint64_t also
    // gives the IFIMETRICS at its start suitable alignment.
    size = (size + 7) & ~size_t(7);
    std::vector<uint64_t> out(size / 8, 0);
    auto* bytes = reinterpret_cast<uint8_t*>(out.data());
    IFIMETRICS m = base;
    m.cjThis = static_cast<ULONG>(size);
    // The name fields are byte offsets from the start of the block, not pointers, so the whole
    // vector can be copied, as the FontRec constructor does with a driver's metrics, and needs no
    // patching.
    m.dpwszFamilyName = offs[0];
    m.dpwszStyleName = offs[1];
    m.dpwszFaceName = offs[2];
    m.dpwszUniqueName = offs[3];
    std::memcpy(bytes, &m, sizeof m);
    for (int i = 0; i < 4; ++i) {
        std::memcpy(bytes + offs[i], strs[i]->c_str(), strs[i]->size() * sizeof(WCHAR));
    }
    return out;
}

// Fills m in font units, with a fallback wherever a table is absent. The caller has to pass m
// zeroed, because the fields that come from OS/2 or post alone are left untouched when that table
// is missing.
void TrueTypeIfi(FT_Face ft, const gdi::RealFont& f, BYTE charset, BYTE pitchFamily, const std::u16string& family,
                 IFIMETRICS& m, Names& n)
{
    const auto* os2 = static_cast<const TT_OS2*>(gdi::FreeType()->Get_Sfnt_Table(ft, FT_SFNT_OS2));
    const auto* hhea = static_cast<const TT_HoriHeader*>(gdi::FreeType()->Get_Sfnt_Table(ft, FT_SFNT_HHEA));
    const auto* post = static_cast<const TT_Postscript*>(gdi::FreeType()->Get_Sfnt_Table(ft, FT_SFNT_POST));
    const auto* head = static_cast<const TT_Header*>(gdi::FreeType()->Get_Sfnt_Table(ft, FT_SFNT_HEAD));
    const bool fixed = FT_IS_FIXED_WIDTH(ft) || (pitchFamily & 3) == FIXED_PITCH;
    // Given a null buffer and a zero length, FreeType loads nothing and just reports the table's
    // size, which is enough to tell whether a signature table exists.
    FT_ULong dsigLength = 0;
    const bool dsig = gdi::FreeType()->Load_Sfnt_Table(ft, TTAG_DSIG, 0, nullptr, &dsigLength) == 0 && dsigLength > 0;
    // The table holds degrees as 16.16 fixed point and the result is in tenths of a degree: -12.5
    // degrees is stored as -819200 and becomes -125.
    m.lItalicAngle = post ? static_cast<LONG>(std::lround(post->italicAngle / 65536.0 * 10)) : 0;
    m.jWinCharSet = charset;
    m.jWinPitchAndFamily = static_cast<BYTE>((pitchFamily & 0xF0) | (fixed ? FIXED_PITCH : VARIABLE_PITCH));
    // A weight class of zero counts as missing. When the table does give a weight, simulated bold
    // does not alter it.
    m.usWinWeight = os2 && os2->usWeightClass ? os2->usWeightClass : (f.simBold ? FW_BOLD : FW_NORMAL);
    m.flInfo = FM_INFO_TECH_TRUETYPE | FM_INFO_ARB_XFORMS | FM_INFO_1BPP | FM_INFO_4BPP | FM_INFO_RETURNS_OUTLINES |
               FM_INFO_RETURNS_BITMAPS | FM_INFO_RIGHT_HANDED | (dsig ? FM_INFO_DSIG : 0);
    if (fixed) {
        // A fixed-pitch Shift-JIS font mixes half-width and full-width cells, so it is not
        // reported as having one constant width.
        m.flInfo |= FM_INFO_OPTICALLY_FIXED_PITCH |
                    (charset == SHIFTJIS_CHARSET ? FM_INFO_DBCS_FIXED_PITCH : FM_INFO_CONSTANT_WIDTH);
    }
    // Keeps bits 0 to 6 and drops the later additions above them: 0xC0 becomes 0x40, the regular
    // bit.
    m.fsSelection = os2 ? static_cast<USHORT>(os2->fsSelection & 0x7F) : FM_SEL_REGULAR;
    m.fsType = os2 ? os2->fsType : 0;
    m.fwdUnitsPerEm = Fw(ft->units_per_EM);
    m.fwdLowestPPEm = head ? Fw(head->Lowest_Rec_PPEM) : 0;
    // hhea's descender is normally negative below the baseline while the Windows descent is
    // positive, hence the sign change in the fallback below: -434 gives a Windows descender of 434
    // and a Mac descender of -434.
    const int hAsc = hhea ? hhea->Ascender : ft->ascender, hDesc = hhea ? hhea->Descender : ft->descender;
    // The two OS/2 values are judged as a pair. If either is non-zero both are used, so a font
    // with a real ascent and a descent of 0 keeps that 0.
    m.fwdWinAscender = Fw(os2 && (os2->usWinAscent || os2->usWinDescent) ? os2->usWinAscent : hAsc);
    m.fwdWinDescender = Fw(os2 && (os2->usWinAscent || os2->usWinDescent) ? os2->usWinDescent : -hDesc);
    m.fwdMacAscender = Fw(hAsc);
    m.fwdMacDescender = Fw(hDesc);
    m.fwdMacLineGap = Fw(hhea ? hhea->Line_Gap : 0);
    // With no usable average width, half an em stands in: 1024 for a font of 2048 units.
    m.fwdAveCharWidth = Fw(os2 && os2->xAvgCharWidth > 0 ? os2->xAvgCharWidth : ft->units_per_EM / 2);
    m.fwdMaxCharInc = Fw(hhea ? hhea->advance_Width_Max : ft->max_advance_width);
    if (os2) {
        m.fwdTypoAscender = Fw(os2->sTypoAscender);
        m.fwdTypoDescender = Fw(os2->sTypoDescender);
        m.fwdTypoLineGap = Fw(os2->sTypoLineGap);
        m.fwdCapHeight = Fw(os2->sCapHeight);
        m.fwdXHeight = Fw(os2->sxHeight);
        m.fwdSubscriptXSize = Fw(os2->ySubscriptXSize);
        m.fwdSubscriptYSize = Fw(os2->ySubscriptYSize);
        m.fwdSubscriptXOffset = Fw(os2->ySubscriptXOffset);
        m.fwdSubscriptYOffset = Fw(os2->ySubscriptYOffset);
        m.fwdSuperscriptXSize = Fw(os2->ySuperscriptXSize);
        m.fwdSuperscriptYSize = Fw(os2->ySuperscriptYSize);
        m.fwdSuperscriptXOffset = Fw(os2->ySuperscriptXOffset);
        m.fwdSuperscriptYOffset = Fw(os2->ySuperscriptYOffset);
        m.fwdStrikeoutSize = Fw(os2->yStrikeoutSize);
        m.fwdStrikeoutPosition = Fw(os2->yStrikeoutPosition);
        std::memcpy(m.achVendId, os2->achVendID, 4);
        std::memcpy(&m.panose, os2->panose, sizeof m.panose);
        m.wcFirstChar = os2->usFirstCharIndex;
        m.wcLastChar = os2->usLastCharIndex;
    } else {
        // Without an OS/2 table there is no recorded range, so a wide fixed one is reported.
        m.wcFirstChar = 0x20;
        m.wcLastChar = 0xFFFC;
    }
    if (post) {
        m.fwdUnderscoreSize = Fw(post->underlineThickness);
        m.fwdUnderscorePosition = Fw(post->underlinePosition);
    }
    // The caret slope is a vector, run as x and rise as y; (0, 1) is an upright caret.
    m.ptlCaret = hhea ? POINTL{hhea->caret_Slope_Run, hhea->caret_Slope_Rise} : POINTL{0, 1};
    // The box keeps the font's upward y axis, so top holds the larger value, yMax, and bottom
    // holds yMin.
    m.rclFontBox = RECTL{static_cast<LONG>(ft->bbox.xMin), static_cast<LONG>(ft->bbox.yMax),
                         static_cast<LONG>(ft->bbox.xMax), static_cast<LONG>(ft->bbox.yMin)};
    n.family = family;
    n.style = zplat::Utf8ToUtf16(ft->style_name ? ft->style_name : "Regular");
    // The face name leaves out a style of exactly "Regular"; a style of "Bold" is appended to the
    // family after a space.
    n.face = n.style == u"Regular" ? family : family + u" " + n.style;
    n.unique = n.face;
}

// Metrics for a font with no FreeType face. They are copied unscaled from the realised sizes,
// which works because the units per em are set to the realised em itself.
void BoxIfi(const gdi::RealFont& f, IFIMETRICS& m, Names& n)
{
    // The constructor computes this same value for FontUnitsToDevice, and the two must agree or
    // the metrics and the transform would use different units. The lower limit of 1 keeps that
    // function from dividing by zero.
    const double upem = std::max(1.0, std::round(f.emDev));
    m.jWinCharSet = f.charset;
    m.jWinPitchAndFamily = FIXED_PITCH | FF_MODERN;
    m.usWinWeight = static_cast<USHORT>(f.weight);
    m.flInfo =
        FM_INFO_TECH_BITMAP | FM_INFO_1BPP | FM_INFO_RETURNS_BITMAPS | FM_INFO_INTEGER_WIDTH | FM_INFO_RIGHT_HANDED;
    m.fsSelection = FM_SEL_REGULAR;
    m.fwdUnitsPerEm = Fw(upem);
    m.fwdWinAscender = m.fwdMacAscender = m.fwdTypoAscender = Fw(f.ascent);
    m.fwdWinDescender = Fw(f.descent);
    // These two descenders are negative below the baseline, unlike the Windows one above, which is
    // a positive distance.
    m.fwdMacDescender = m.fwdTypoDescender = Fw(-f.descent);
    m.fwdAveCharWidth = Fw(f.avgWidth);
    m.fwdMaxCharInc = Fw(f.maxWidth);
    m.wcFirstChar = 0x20;
    m.wcLastChar = 0xFFFC;
    m.ptlCaret = POINTL{0, 1};
    m.rclFontBox = RECTL{0, f.ascent, f.maxWidth, -f.descent};
    n.family = n.face = n.unique = f.family;
    n.style = u"Regular";
}

// Font units (y down, as notional space is) to device pixels, for a font of `upem` units an em.
std::unique_ptr<XformRec> FontUnitsToDevice(const gdi::RealFont& font, double upem)
{
    // Pixels per font unit: an em of 16 over 2048 units gives 1/128, so 1024 units span 8 pixels
    // before hscale and the g matrix apply.
    const double k = font.em / upem;
    gdi::Xform m;
    m.m11 = k * font.hscale * font.g11;
    m.m12 = k * font.hscale * font.g12;
    // The second row is negated to flip the y axis, and hscale is left out of it because it
    // stretches the x direction alone. With g22 at 1 and k at 1/128, m22 is -1/128.
    m.m21 = -k * font.g21;
    m.m22 = -k * font.g22;
    return std::make_unique<XformRec>(m);
}

}  // namespace

// Returns 0 for a charset that is not in the table. EngComputeGlyphSet takes a code page of 0 to
// mean the system's ANSI code page, so a 0 passed on to it selects that.
DWORD CodePageOfCharset(BYTE charset)
{
    static const std::pair<BYTE, DWORD> kTable[] = {{ANSI_CHARSET, 1252},
                                                    {SHIFTJIS_CHARSET, 932},
                                                    {HANGEUL_CHARSET, 949},
                                                    {GB2312_CHARSET, 936},
                                                    {CHINESEBIG5_CHARSET, 950},
                                                    {SYMBOL_CHARSET, 42},
                                                    {238, 1250},
                                                    {204, 1251},
                                                    {161, 1253},
                                                    {162, 1254},
                                                    {177, 1255},
                                                    {178, 1256},
                                                    {186, 1257},
                                                    {163, 1258},
                                                    {222, 874}};
    for (const auto& row : kTable) {
        if (row.first == charset) {
            return row.second;
        }
    }
    return 0;
}

// Builds the metrics, the transform and the FONTOBJ for one realised font. Registration comes last
// on both paths, once fo is filled in, and lets the FONTOBJ functions get from the bare pointer
// back to this record.
FontRec::FontRec(const gdi::RealFont& f, const gdi::FaceData* fc, int dpiX, int dpiY,
                 const std::vector<uint64_t>* deviceIfi)
    : font(f), face(fc)
{
    // Both are needed for the device path. A device font that comes without driver metrics falls
    // through to the general path below.
    if (deviceIfi && font.deviceFace) {
        // A device font: the driver's own metrics, font units scaled to the realised em.
        face = nullptr;
        // The copy must be in place before Ifi() is used, since the transform and the font type
        // are worked out from these metrics.
        ifi = *deviceIfi;
        const IFIMETRICS* m = Ifi();
        xform = FontUnitsToDevice(font, std::max<double>(m->fwdUnitsPerEm, 1));
        fo.iUniq = NextUniq();
        fo.iFace = font.deviceFace;
        fo.cxMax = static_cast<ULONG>(std::max(font.maxWidth, 0));
        fo.flFontType = FO_TYPE_DEVICE | (m->jWinCharSet == SHIFTJIS_CHARSET ? FO_DBCS_FONT : 0);
        fo.sizLogResPpi = SIZE{dpiX, dpiY};
        // Converts the em from pixels to points: 50 pixels at 300 dpi is 50 * 72 / 300 = 12. The
        // lower limit of 1 avoids dividing by a zero resolution.
        fo.ulStyleSize = static_cast<ULONG>(std::lround(font.emDev * 72.0 / std::max(dpiY, 1)));
        RegisterObj(&fo, kObjKind, this);
        return;
    }
    FT_Face ft = face ? gdi::FaceHandle(face) : nullptr;
    std::u16string family = font.family;
    BYTE charset = font.charset, pitchFamily = font.pitchFamily;
    // When the face is not the font's own, its family, charset and pitch replace those of the
    // font, so that the metrics describe the face that is really drawn.
    if (face && face != font.face) {
        gdi::FaceFamily(face, family, charset, pitchFamily);
    }
    // The divisor has to equal the fwdUnitsPerEm that the matching metrics function reports: the
    // face's units when there is a handle, the rounded em otherwise.
    xform = FontUnitsToDevice(font, ft ? double(ft->units_per_EM) : std::max(1.0, std::round(font.emDev)));

    IFIMETRICS ifiBase{};
    Names names;
    if (ft) {
        TrueTypeIfi(ft, font, charset, pitchFamily, family, ifiBase, names);
    } else {
        BoxIfi(font, ifiBase, names);
    }
    // Fields common to both kinds of font. They have to be set before PackIfi, which copies
    // ifiBase.
    ifiBase.chFirstChar = 0x20;
    ifiBase.chLastChar = 0xFF;
    ifiBase.chDefaultChar = 0x1F;
    ifiBase.chBreakChar = 0x20;
    ifiBase.wcDefaultChar = 0x1F;
    ifiBase.wcBreakChar = 0x20;
    ifiBase.ptlBaseline = POINTL{1, 0};
    ifiBase.ptlAspect = POINTL{1, 1};
    ifi = PackIfi(ifiBase, names);

    fo.iUniq = NextUniq();
    fo.iFace = 1;
    fo.cxMax = static_cast<ULONG>(std::max(font.maxWidth, 0));
    fo.flFontType = (ft ? FO_TYPE_TRUETYPE : FO_TYPE_RASTER) | (font.simBold ? FO_SIM_BOLD : 0) |
                    (font.simItalic ? FO_SIM_ITALIC : 0) | (charset == SHIFTJIS_CHARSET ? FO_DBCS_FONT : 0) |
                    (!family.empty() && family[0] == u'@' ? FO_VERT_FACE : 0) | (font.antialias ? 0 : FO_NOGRAY16);
    if (ft) {
        const std::string& path = gdi::FacePath(face);
        // Derived from the path, so fonts on the same file get the same value within a process.
        // Setting the low bit keeps it from being zero.
        fo.iTTUniq = std::hash<std::string>()(path) | 1;
        fo.iFile = fo.iTTUniq;
    }
    fo.sizLogResPpi = SIZE{dpiX, dpiY};
    fo.ulStyleSize = static_cast<ULONG>(std::lround(font.emDev * 72.0 / std::max(dpiY, 1)));
    RegisterObj(&fo, kObjKind, this);
}

FontRec::~FontRec() { UnregisterObj(&fo); }

// Tells whether this record can stand for the given realisation. The sizes and matrix terms are
// compared exactly, with no tolerance, so the slightest difference in one of them means no match.
bool FontRec::Matches(const gdi::RealFont& f, const gdi::FaceData* fc, bool forGlyphIndexText) const
{
    return fc == face && forGlyphIndexText == glyphIndexText && f.box == font.box && f.deviceFace == font.deviceFace &&
           f.family == font.family && f.em == font.em && f.hscale == font.hscale && f.g11 == font.g11 &&
           f.g12 == font.g12 && f.g21 == font.g21 && f.g22 == font.g22 && f.simBold == font.simBold &&
           f.simItalic == font.simItalic && f.antialias == font.antialias;
}

// Returns the glyph's data from the cache or builds it. An entry may hold metrics alone or metrics
// with a bitmap; one with a bitmap serves both kinds of request, while a metrics-only entry is
// rebuilt and replaced the first time bits are wanted.
const FontRec::Glyph* FontRec::GlyphOf(HGLYPH hg, bool withBits)
{
    auto it = glyphs.find(hg);
    if (it != glyphs.end() && (!withBits || it->second->gd.gdf.pgb)) {
        return it->second.get();
    }
    auto g = std::make_unique<Glyph>();
    const int adv = AdvanceOf(hg);
    gdi::GlyphImage img;
    bool ink = false;
    if (face) {
        // Rendering happens just when bits are asked for, so the ink fields below are left
        // unfilled in a metrics-only entry.
        ink = withBits && font.RenderGlyph(face, hg, 0, 0, true, img);
    } else if (!font.deviceFace) {  // a device font: the device draws it, no bits
        // Without a face the glyph handle is the character code itself. Control characters, the
        // space and the ideographic space U+3000 get no ink; other characters with a positive
        // advance become a solid box filling the cell, 10 by 15 for an advance of 10, an ascent of
        // 12 and a descent of 3.
        const char16_t ch = static_cast<char16_t>(hg);
        if (withBits && ch > 0x20 && ch != 0x3000 && adv > 0) {
            ink = true;
            img.left = 0;
            img.top = -font.ascent;
            img.width = adv;
            img.height = font.ascent + font.descent;
            img.coverage.assign(static_cast<size_t>(img.width) * static_cast<size_t>(img.height), 255);
        }
    }
    GLYPHDATA& gd = g->gd;
    gd.hg = hg;
    // Fixed point with four fraction bits, so an advance of 7 is stored as 112. The ink fields
    // below use the same scale.
    gd.fxD = adv * 16;
    double dx, dy, ux, uy;
    font.Directions(dx, dy, ux, uy);
    // The advance along the text direction as 32.32 fixed point; the factor is 2 to the 32nd.
    gd.ptqD.x.QuadPart = std::llround(adv * dx * 4294967296.0);
    gd.ptqD.y.QuadPart = std::llround(adv * dy * 4294967296.0);
    if (ink) {
        const int w = img.width, h = img.height;
        gd.fxA = img.left * 16;
        gd.fxAB = (img.left + w) * 16;
        // The image's y runs down and these two fields run up. A top of -12 and a height of 15
        // give an ink top of 192 and an ink bottom of -48, while rclInk keeps the downward values
        // -12 and 3.
        gd.fxInkTop = -img.top * 16;
        gd.fxInkBottom = -(img.top + h) * 16;
        gd.rclInk = RECTL{img.left, img.top, img.left + w, img.top + h};
    }
    if (withBits) {
        // A glyph without ink still gets a bitmap, one blank pixel. That gives the driver a
        // non-null pointer, and it also marks the entry as having bits, so the cache test at the
        // top does not rebuild spaces on each request.
        if (!ink) {
            img = gdi::GlyphImage();
            img.width = img.height = 1;
            img.coverage.assign(1, 0);
        }
        // Rows are padded to whole bytes: 10 pixels take 2 bytes, and 15 such rows take 30.
        const size_t row = (static_cast<size_t>(img.width) + 7) / 8;
        const size_t size = offsetof(GLYPHBITS, aj) + std::max<size_t>(row * size_t(img.height), 4);
        g->bits.assign((size + 7) / 8, 0);
        auto* gb = reinterpret_cast<GLYPHBITS*>(g->bits.data());
        gb->ptlOrigin = POINTL{img.left, img.top};
        gb->sizlBitmap = SIZEL{img.width, img.height};
        BYTE* rows = gb->aj;
        for (int y = 0; y < img.height; ++y) {
            for (int x = 0; x < img.width; ++x) {
                // Coverage is cut to one bit at half intensity. The leftmost pixel is the highest
                // bit: x = 10 falls in the row's second byte as 0x20.
                if (img.coverage[size_t(y) * size_t(img.width) + size_t(x)] >= 128) {
                    rows[size_t(y) * row + size_t(x) / 8] |= static_cast<BYTE>(0x80 >> (x & 7));
                }
            }
        }
        // Points into g->bits, which the same Glyph owns. Moving the unique_ptr into the map moves
        // neither, so the address stays good for as long as the entry does.
        gd.gdf.pgb = gb;
    }
    Glyph* out = g.get();
    glyphs[hg] = std::move(g);
    return out;
}

namespace {

// The characters of a code page's codes nFirstChar.. (sorted, each once, with the code that gives
// it) and their runs of consecutive characters (first index, count), as EngComputeGlyphSet hands
// them out.
struct GlyphSetMap {
    std::vector<std::pair<WCHAR, HGLYPH>> map;
    std::vector<std::pair<size_t, size_t>> runs;
};

GlyphSetMap MakeGlyphSetMap(UINT cp, INT nFirstChar, INT cChars)
{
    GlyphSetMap set;
    auto& map = set.map;
    for (int code = nFirstChar; code < nFirstChar + cChars; ++code) {
        char bytes[2];
        int n = 0;
        // Codes above 0xFF are passed as two bytes with the lead byte first, so 0x8140 becomes 81
        // 40.
        if (code > 0xFF) {
            bytes[n++] = static_cast<char>(code >> 8);
        }
        bytes[n++] = static_cast<char>(code & 0xFF);
        WCHAR wc = 0;
        // Codes that are invalid in the code page, or that do not convert to exactly one UTF-16
        // unit, are left out of the set.
        if (MultiByteToWideChar(cp, MB_ERR_INVALID_CHARS, bytes, n, &wc, 1) == 1) {
            map.emplace_back(wc, static_cast<HGLYPH>(code));
        }
    }
    // The sort is stable and the codes were added in rising order, so when several codes give the
    // same character the lowest one survives the unique step.
    std::stable_sort(map.begin(), map.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    map.erase(std::unique(map.begin(), map.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
              map.end());
    for (size_t i = 0; i < map.size(); ++i) {
        // A run ends at a gap, or at 0xFFFF characters because its length is later stored in a
        // USHORT. Characters 0x41, 0x42 and 0x44 give the runs (0, 2) and (2, 1). Testing for no
        // runs first keeps map[i - 1] from being read at i = 0.
        if (set.runs.empty() || map[i].first != map[i - 1].first + 1 || set.runs.back().second == 0xFFFF) {
            set.runs.emplace_back(i, 0);
        }
        ++set.runs.back().second;
    }
    return set;
}

// The same, worked out once per process for each code page and range: a printer DC's device fonts
// ask for the same few sets, each font again.
const GlyphSetMap& GlyphSetMapOf(UINT cp, INT nFirstChar, INT cChars)
{
    static std::mutex lock;
    // Entries are never erased and std::map does not move its nodes, so the returned reference
    // stays valid after the lock is released.
    static auto* sets = new std::map<std::tuple<UINT, INT, INT>, GlyphSetMap>;
    std::lock_guard<std::mutex> hold(lock);
    const auto key = std::make_tuple(cp, nFirstChar, cChars);
    auto it = sets->find(key);
    if (it == sets->end()) {
        it = sets->emplace(key, MakeGlyphSetMap(cp, nFirstChar, cChars)).first;
    }
    return it->second;
}

}  // namespace

// Registers the STROBJ's address, from which the STROBJ functions find this record; the destructor
// takes it out again.
StrRec::StrRec() { RegisterObj(&so, kObjKind, this); }

StrRec::~StrRec() { UnregisterObj(&so); }

}  // namespace zplat::ddi

using namespace zplat::ddi;
namespace gdi = zplat::gdi;

WINBASEAPI IFIMETRICS* FONTOBJ_pifi(FONTOBJ* pfo)
{
    ZGDI_LOCK;
    FontRec* f = FindArg<FontRec>(pfo);
    if (!f) {
        return nullptr;
    }
    return f->Ifi();
}

WINBASEAPI XFORMOBJ* FONTOBJ_pxoGetXform(FONTOBJ* pfo)
{
    ZGDI_LOCK;
    FontRec* f = FindArg<FontRec>(pfo);
    if (!f) {
        return nullptr;
    }
    // The XFORMOBJ belongs to the font record, so the caller gets a pointer it must not free.
    return &f->xform->xo;
}

WINBASEAPI PVOID FONTOBJ_pvTrueTypeFontFile(FONTOBJ* pfo, ULONG* pcjFile)
{
    ZGDI_LOCK;
    // Cleared before the checks, so that each failure return leaves a size of 0.
    if (pcjFile) {
        *pcjFile = 0;
    }
    FontRec* f = FindArg<FontRec>(pfo);
    if (!f) {
        return nullptr;
    }
    if (!f->face) {
        return nullptr;  // not a TrueType font
    }
    // The file is read on first use and then held by the record, which keeps the bytes in place
    // between calls.
    if (!f->file) {
        f->file = FileBytes(zplat::gdi::FacePath(f->face));
        if (!f->file || f->file->size() > 0xFFFFFFFFu) {
            f->file.reset();
            SetLastError(ERROR_FILE_NOT_FOUND);
            return nullptr;
        }
    }
    if (pcjFile) {
        *pcjFile = static_cast<ULONG>(f->file->size());
    }
    // The bytes are shared by the fonts that use the same path, and the const is dropped just to
    // fit the return type: a write through this pointer would show up in all of them.
    return const_cast<char*>(f->file->data());
}

WINBASEAPI ULONG FONTOBJ_cGetGlyphs(FONTOBJ* pfo, ULONG iMode, ULONG cGlyph, HGLYPH* phg, PVOID* ppvGlyph)
{
    ZGDI_LOCK;
    FontRec* f = Find<FontRec>(pfo);
    if (!f || !phg || !ppvGlyph || cGlyph == 0 || (iMode != FO_GLYPHBITS && iMode != FO_HGLYPHS)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // One glyph is handled per call, whatever cGlyph says, and the return value of 1 reports that.
    // The data stays owned by the font's cache.
    const FontRec::Glyph* g = f->GlyphOf(*phg, iMode == FO_GLYPHBITS);
    *ppvGlyph = const_cast<GLYPHDATA*>(&g->gd);
    return 1;
}

WINBASEAPI void STROBJ_vEnumStart(STROBJ* pstro)
{
    ZGDI_LOCK;
    if (StrRec* s = Find<StrRec>(pstro)) {
        s->enumerated = false;
    }
}

// Returns FALSE even when it hands out glyphs, because FALSE means that no further batch follows.
// The caller has to go by *pc; a second call without STROBJ_vEnumStart gives 0 and a null pointer.
WINBASEAPI BOOL STROBJ_bEnum(STROBJ* pstro, ULONG* pc, PGLYPHPOS* ppgpos)
{
    ZGDI_LOCK;
    StrRec* s = Find<StrRec>(pstro);
    if (!s || !pc || !ppgpos) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Every glyph in one batch, with its bitmap when the driver caches glyph bits.
    s->handed = s->pos;
    if (s->font && s->font->glyphMode == FO_GLYPHBITS) {
        // The pointers are filled into the handed copy, leaving s->pos as it was. They lead into
        // the font's glyph cache, and a glyph repeated in the string finds the entry already made
        // for it.
        for (GLYPHPOS& gp : s->handed) {
            gp.pgdf = const_cast<GLYPHDEF*>(&s->font->GlyphOf(gp.hg, true)->gd.gdf);
        }
    }
    *pc = s->enumerated ? 0 : static_cast<ULONG>(s->handed.size());
    *ppgpos = s->enumerated ? nullptr : s->handed.data();
    s->enumerated = true;
    return FALSE;
}

WINBASEAPI DWORD STROBJ_dwGetCodePage(STROBJ* pstro)
{
    ZGDI_LOCK;
    StrRec* s = Find<StrRec>(pstro);
    return s ? s->codePage : 0;
}

WINBASEAPI FD_GLYPHSET* EngComputeGlyphSet(INT nCodePage, INT nFirstChar, INT cChars)
{
    // Comparing with 0x10000 - nFirstChar avoids an overflowing sum. For a first code of 0x20 the
    // largest count allowed is 0xFFE0.
    if (nCodePage < 0 || nFirstChar < 0 || cChars <= 0 || nFirstChar > 0xFFFF || cChars > 0x10000 - nFirstChar) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // Resolved before the lookup, so 0 and the explicit number of the same code page share one
    // cached set.
    const UINT cp = nCodePage == 0 ? GetACP() : static_cast<UINT>(nCodePage);
    const GlyphSetMap& set = GlyphSetMapOf(cp, nFirstChar, cChars);
    const auto& map = set.map;
    const auto& runs = set.runs;
    // Header, runs and handles share a single allocation, so one free releases them all. Room for
    // at least one run is kept even when the set is empty.
    const size_t head = offsetof(FD_GLYPHSET, awcrun) + std::max<size_t>(runs.size(), 1) * sizeof(WCRUN);
    const size_t size = head + map.size() * sizeof(HGLYPH);
    auto* gs = static_cast<FD_GLYPHSET*>(EngAllocMem(FL_ZERO_MEMORY, static_cast<ULONG>(size), 0));
    if (!gs) {
        return nullptr;
    }
    auto* handles = reinterpret_cast<HGLYPH*>(reinterpret_cast<uint8_t*>(gs) + head);
    HGLYPH highest = 0;
    for (size_t i = 0; i < map.size(); ++i) {
        handles[i] = map[i].second;
        highest = std::max(highest, map[i].second);
    }
    gs->cjThis = static_cast<ULONG>(size);
    // The largest handle decides the flag: a set that ends at 0xFF is 8-bit, and one code above
    // that makes it 16-bit.
    gs->flAccel = highest <= 0xFF ? GS_8BIT_HANDLES : GS_16BIT_HANDLES;
    gs->cGlyphsSupported = static_cast<ULONG>(map.size());
    gs->cRuns = static_cast<ULONG>(runs.size());
    WCRUN* run = gs->awcrun;
    for (size_t r = 0; r < runs.size(); ++r) {
        run[r].wcLow = map[runs[r].first].first;
        run[r].cGlyphs = static_cast<USHORT>(runs[r].second);
        // Each run points to its own stretch of the shared handle array, so a run starting at
        // index 2 gets handles + 2. These are absolute addresses within the block, and a byte copy
        // of it would still point into the original.
        run[r].phg = handles + runs[r].first;
    }
    return gs;
}
