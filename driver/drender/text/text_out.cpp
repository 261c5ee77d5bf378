/*
 * Turns one GDI string into XL output: rectangles first, then font, character attributes, cursor
 * and text. XL_OutputText drives the work. DescribeFont fills a TextFont that settles between a
 * resident font and a download, AngleOf and EmHeight read the font transform, DownloadGlyphs sends
 * what the device lacks, and the Write helpers emit state and characters. The order matters:
 * DownloadGlyphs can still change an outline font into a bitmap one, and later steps test that
 * flag. The last font id and name stay in the PDEV's text state, so an unchanged font is not set
 * again.
 */
#include "drender/text/text_out.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "common/system/heap_block.h"
#include "drender/draw/angles.h"
#include "drender/draw/clip.h"
#include "drender/draw/path_out.h"
#include "drender/draw/pen_brush.h"
#include "drender/out/spooler_info.h"
#include "drender/text/cp932_repertoire.h"
#include "drender/text/device_fonts.h"
#include "drender/text/font_cache.h"
#include "drender/text/font_download.h"
#include "drender/text/font_queries.h"
#include "drender/xl/xl_encoder.h"

namespace {

constexpr BYTE kAnsiCharset = 0;
constexpr BYTE kSymbolCharset = 2;
constexpr BYTE kShiftJisCharset = 128;
constexpr ULONG kInfoDsig = 0x40000;  // FM_INFO_DSIG: the substitution test ignores the code page
constexpr int kSubstitutionRows = 27;
constexpr LONG kMicro = 1000000;         // scale factors of the writers: millionths
constexpr LONG kEmulatedBold = 15000;    // 0.015
constexpr LONG kEmulatedShear = 316230;  // 0.31623
constexpr BYTE kEvenOddFill = 1;
constexpr BYTE kTextRop = 252;

// Face and simulated styles: 0 regular, 1 bold, 2 italic, 4 both.
BYTE StyleOf(bool bold, bool italic) { return bold && italic ? 4 : (italic ? 2 : (bold ? 1 : 0)); }

const WCHAR* FamilyOf(const IFIMETRICS* ifi)
{
    // dpwszFamilyName is an offset in bytes from the start of the metrics, so the addition must be
    // done on a byte pointer.
    return reinterpret_cast<const WCHAR*>(reinterpret_cast<const BYTE*>(ifi) + ifi->dpwszFamilyName);
}

int CodePageOfCharset(BYTE charset)
{
    return charset == kAnsiCharset ? 1252 : (charset == kShiftJisCharset ? 932 : -1);
}

// Every one of the `count` characters has a code in the code page (none would become its default
// character).
bool InCodePage(const WCHAR* text, ULONG count, UINT codePage)
{
    // An empty string must be answered here, because a conversion of no characters returns 0 bytes
    // and would read as a failure below.
    if (count == 0) {
        return true;
    }
    BOOL usedDefault = FALSE;
    // With no output buffer the call just measures, which is enough to set usedDefault. A failed
    // conversion returns 0 and counts as "not in the code page".
    const int bytes = WideCharToMultiByte(codePage, 0, text, static_cast<int>(count > 0x7FFFFFFF ? 0x7FFFFFFF : count),
                                          nullptr, 0, nullptr, &usedDefault);
    return bytes > 0 && !usedDefault;
}

// The glyph positions of the string: the STROBJ's own array, or collected by enumeration.
class GlyphList {
public:
    explicit GlyphList(STROBJ* pstro)
    {
        // The engine's own array is borrowed, not copied, so the list must not outlive the STROBJ.
        if (pstro->pgp) {
            pos_ = pstro->pgp;
            count_ = pstro->cGlyphs;
            return;
        }
        // Restarting the enumeration lets the same string be collected more than once:
        // XL_OutputText builds one list and XL_BuildTextSpacing another.
        STROBJ_vEnumStart(pstro);
        bool more = true;
        while (more && own_.size() < pstro->cGlyphs) {
            ULONG n = 0;
            GLYPHPOS* batch = nullptr;
            more = STROBJ_bEnum(pstro, &n, &batch) != FALSE;
            for (ULONG i = 0; batch && i < n && own_.size() < pstro->cGlyphs; ++i) {
                own_.push_back(batch[i]);
            }
            // An empty batch ends the loop even if the engine reports more to come; otherwise the
            // loop might never finish.
            if (n == 0) {
                break;
            }
        }
        // The pointer is taken after the last push_back, since growth moves the vector's storage.
        // A copied GlyphList would still point into the original's vector, so pass the list by
        // reference.
        pos_ = own_.data();
        count_ = static_cast<ULONG>(own_.size());
    }
    ULONG Count() const { return count_; }
    GLYPHPOS& operator[](ULONG i) { return pos_[i]; }

private:
    std::vector<GLYPHPOS> own_;
    GLYPHPOS* pos_ = nullptr;
    ULONG count_ = 0;
};

// 32-bit arithmetic that wraps, as the arctangent is defined; a division by 0 gives 0.
int32_t Mul32(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}
int32_t Add32(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
int32_t Div32(int32_t a, int32_t b)
{
    if (b == 0) {
        return 0;
    }
    // The lowest 32-bit value divided by -1 overflows, which C++ leaves undefined. Negating as
    // unsigned wraps instead and gives the same lowest value back.
    if (b == -1) {
        return static_cast<int32_t>(0u - static_cast<uint32_t>(a));
    }
    return a / b;
}

bool IsDeviceFont(PDEV* pdev, FONTOBJ* pfo)
{
    // iFace counts from 1, and DescribeFont uses iFace - 1 as the table index, so it is held
    // against both the configured count and the table's real size.
    return pfo->iFace >= 1 && pfo->iFace <= PdevSettings(pdev).byDevFontCount && pfo->iFace <= pdev->nDevFonts &&
           (pfo->flFontType & FO_TYPE_DEVICE) && pdev->pDevFonts;
}

// Everything one call decides about its font.
struct TextFont {
    IFIMETRICS* ifi = nullptr;            // the metrics the transform refers to
    const DEVFONTENTRY* entry = nullptr;  // device mode: the resident font printed
    int entryIndex = -1;
    char family[kFontNameSize] = {};
    char name[kFontNameSize] = {};  // the downloaded font's device name
    bool vertical = false;
    bool type1 = false;
    bool glyphIndex = false;
    bool bitmap = false;
    BYTE faceStyle = 0;
    BYTE simStyle = 0;
    BYTE charset = 0;  // of the font the text is written in
    DWORD fontId = 0;
};

// Transform terms: the XFORML's elements times the units per em, as integers.
struct Terms {
    LONG m11 = 0, m12 = 0, m21 = 0, m22 = 0;
};

// Scales by 256, clamps to 32 bits and shifts back, which rounds towards minus infinity. With 2048
// units per em, 0.5 becomes 262144 and then 1024. A scaled product of -100 becomes -1 rather than
// 0, which is why AngleOf accepts -1 as a zero.
LONG Term(FLOATL e, FWORD unitsPerEm)
{
    const double product = static_cast<double>(e) * (static_cast<double>(unitsPerEm) * 256.0);
    const double clamped = product < -2147483648.0 ? -2147483648.0 : (product > 2147483647.0 ? 2147483647.0 : product);
    return static_cast<LONG>(clamped) >> 8;
}

// Extra or opaque rectangle: the brush and raster operation of the mix byte, the null pen,
// even-odd fill and the rectangle.
void PaintRectangle(PDEV* pdev, const RECTL& r, BRUSHOBJ* pbo, ULONG mixByte)
{
    IsDrawingBrush(pdev, pbo);
    XL_SetupBrush(pdev, pbo, nullptr);
    // The raster operation byte sits in bits 16 to 23 of the value, as in a Windows ROP code.
    XL_SetROP(pdev, static_cast<BYTE>(MixToRop3(mixByte, 1) >> 16));
    XL_SetupPen(pdev, nullptr, nullptr, nullptr);
    XL_SetFillMode(pdev, kEvenOddFill);
    const SHORT box[4] = {XlClamp16(r.left), XlClamp16(r.top), XlClamp16(r.right), XlClamp16(r.bottom)};
    XL_WriteRectangle(pdev, 2, box);
}

// Four zeros mark the end of the extra rectangles. A rectangle that merely has no area, such as 5,
// 5, 5, 5, does not end the list.
bool EmptyRect(const RECTL& r) { return r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0; }

// The route of a TrueType or Type 1 font: its metrics, names and styles. False: no output.
bool DescribeFont(PDEV* pdev, STROBJ* pstro, FONTOBJ* pfo, TextFont& f)
{
    f.glyphIndex = (pstro->flAccel & SO_GLYPHINDEX_TEXTOUT) != 0;
    // Device fonts leave early with their own table entry. Family, styles and the bitmap flag keep
    // their defaults, because nothing will be downloaded.
    if (IsDeviceFont(pdev, pfo)) {
        f.entryIndex = static_cast<int>(pfo->iFace - 1);
        f.entry = &pdev->pDevFonts[f.entryIndex];
        f.ifi = f.entry->pIfi;
        f.charset = f.ifi ? f.ifi->jWinCharSet : 0;
        f.fontId = pfo->iUniq;
        return true;
    }
    const bool trueType = (pfo->flFontType & FO_TYPE_TRUETYPE) != 0;
    IFIMETRICS* ifi = FONTOBJ_pifi(pfo);
    const bool type1 = (pfo->flFontType & FO_POSTSCRIPT) || (ifi && (ifi->flInfo & FM_INFO_TECH_TYPE1));
    if (!ifi || (!trueType && !type1)) {
        return false;
    }
    f.ifi = ifi;
    f.type1 = type1;
    f.charset = ifi->jWinCharSet;
    // The string's code page is part of the id, so one font used with two code pages gets two ids:
    // iUniq 7 gives 939 with 932 and 1259 with 1252.
    f.fontId = pfo->iUniq + STROBJ_dwGetCodePage(pstro);
    WideToMultiByteZ(FamilyOf(ifi), -1, f.family, sizeof f.family, CodePageOfCharset(ifi->jWinCharSet));
    // Windows marks the vertical variant of a font by an @ before the family name.
    f.vertical = f.family[0] == '@';
    f.faceStyle = StyleOf(ifi->fsSelection & FM_SEL_BOLD, ifi->fsSelection & FM_SEL_ITALIC);
    f.simStyle = StyleOf(pfo->flFontType & FO_SIM_BOLD, pfo->flFontType & FO_SIM_ITALIC);
    // Type 1 and vertical fonts go as bitmaps whatever the settings say. This can be set together
    // with a substitute found below, in which case the resident font wins.
    f.bitmap = f.type1 || f.vertical || PdevSettings(pdev).nFontDownLoad == kFontDownloadBitmap;
    if (trueType) {
        const int index =
            FindSubstituteFont(pdev, f.family, pstro->pwszOrg, pstro->cGlyphs, STROBJ_dwGetCodePage(pstro),
                               ifi->jWinCharSet, ifi->flInfo, ifi->fsSelection, pfo->flFontType, f.glyphIndex);
        if (index >= 0) {
            f.entryIndex = index;
            f.entry = &pdev->pDevFonts[index];
        }
    }
    return true;
}

// The angle of step "transform": the axis tests, else the arctangent.
WORD AngleOf(FONTOBJ* pfo, XFORMOBJ* pxo, IFIMETRICS* ifi, Terms* terms)
{
    XFORML m{};
    XFORMOBJ_iGetXform(pxo, &m);
    Terms& t = *terms;
    t.m11 = Term(m.eM11, ifi->fwdUnitsPerEm);
    t.m12 = Term(m.eM12, ifi->fwdUnitsPerEm);
    t.m21 = Term(m.eM21, ifi->fwdUnitsPerEm);
    t.m22 = Term(m.eM22, ifi->fwdUnitsPerEm);
    // Both terms must be 0 or both -1. The -1 is a tiny negative that Term rounded down; a mixed
    // pair fails the test and goes on to the arctangent.
    const auto zeroOrMinusOne = [](LONG a, LONG b) { return (a == 0 && b == 0) || (a == -1 && b == -1); };
    // No upright component means a quarter turn, and the sign of m12 tells which one. The next
    // test does the same for 0 and 180 degrees with the sign of m11.
    if (zeroOrMinusOne(t.m11, t.m22)) {
        return t.m12 > 0 ? 270 : 90;
    }
    if (zeroOrMinusOne(t.m12, t.m21)) {
        return t.m11 > 0 ? 0 : 180;
    }
    return XLFont_TextAngle(pfo, pxo, ifi);
}

// The em height in whole pixels: the length of (0, -units per em) through the font transform.
WORD EmHeight(XFORMOBJ* pxo, const IFIMETRICS* ifi)
{
    // XF_LTOL yields whole pixels, unlike the 28.4 values that XLFont_TextAngle asks for. A failed
    // transform gives height 0, and a length above 65,535 is clamped to fit the WORD.
    POINTL in{0, -ifi->fwdUnitsPerEm};
    POINTL out{};
    if (!XFORMOBJ_bApplyXform(pxo, XF_LTOL, 1, &in, &out)) {
        return 0;
    }
    const LONG h = IntHypot(out.x, out.y);
    return static_cast<WORD>(h < 0 ? 0 : (h > 0xFFFF ? 0xFFFF : h));
}

// Downloads the font and the glyphs the device lacks; `codes` receives the code of each glyph.
void DownloadGlyphs(PDEV* pdev, FONTOBJ* pfo, STROBJ* pstro, GlyphList& glyphs, TextFont& f, WORD* codes)
{
    // These fonts print as bitmaps, for which XL_OutputText skips WriteCharAttributes. Bold, shear
    // and scale left by an earlier string would otherwise still apply.
    if (f.vertical || f.type1) {
        XL_SetCharBoldValue(pdev, 0);
        XL_SetCharShear(pdev, 0, 0);
        XL_SetCharScale(pdev, kMicro, kMicro);
        XL_SetCharAngle(pdev, 0);
    }
    const BYTE* file = nullptr;
    DWORD faceOffset = 0;
    if (!f.bitmap) {
        ULONG size = 0;
        file = static_cast<const BYTE*>(FONTOBJ_pvTrueTypeFontFile(pfo, &size));
        // The tag "ttcf" opens a TrueType collection, which holds several faces, so the offset of
        // the right one is needed. A plain font file keeps offset 0.
        if (file && size >= 4 && std::memcmp(file, "ttcf", 4) == 0) {
            faceOffset = TT_ChooseTtcFace(pdev, pfo, file);
        }
        // A font whose outline header cannot be made (no file, or one that does not hold together)
        // is sent as the engine's bitmaps, decided before the cache sees the font so that every
        // call of the same font takes the same way.
        if (!file || !TT_IsFontFileSound(FontFileView{file, size}, faceOffset)) {
            f.bitmap = true;
            file = nullptr;
            faceOffset = 0;
        }
    }
    FontCache_FontName(static_cast<LONG>(f.fontId), f.family, f.name);
    const BOOL bitmap = f.bitmap ? TRUE : FALSE;
    if (FontCache_Find(pdev, f.family, static_cast<LONG>(f.fontId), f.faceStyle, f.glyphIndex, bitmap) == 0) {
        // The outline header reads the file only after the same soundness test as above.
        XL_DownloadFontHeader(pdev, pfo, f.name, file ? file + faceOffset : nullptr, faceOffset, bitmap);
        if (!f.bitmap) {
            // Glyph 0 follows a new outline header at once, under the font's default character
            // code. `file` cannot be null here, because a missing file has switched the font to
            // bitmaps above.
            XL_DownloadTrueTypeGlyph(pdev, pfo, f.name, f.ifi->wcDefaultChar, 0, TRUE, file + faceOffset, faceOffset,
                                     FALSE);
            XL_EndCharDownload(pdev);
        }
    }
    const LONG bias = f.ifi->lCharBias;
    for (ULONG i = 0; i < glyphs.Count(); ++i) {
        WORD code = pstro->pwszOrg ? static_cast<WORD>(pstro->pwszOrg[i]) : static_cast<WORD>(glyphs[i].hg);
        // This both asks and records, so a code that occurs twice in the string is downloaded
        // once. It runs before the bias is added: the mark is kept under the code as it came from
        // the string.
        const bool known = XLFont_TestAndSetDownloaded(pdev, pfo, f.name, code) != 0;
        // A biased font gets its code from the glyph handle when the character lacks the bias
        // bits. With bias 0xF000 and handle 0x41 the code becomes 0xF041. The glyph is downloaded
        // and later printed under this same code.
        if (bias != 0 && !f.glyphIndex && (code & bias) == 0) {
            code = static_cast<WORD>(bias | (glyphs[i].hg & 0xFFFF));
        }
        if (!known) {
            if (f.bitmap) {
                GLYPHPOS gp = glyphs[i];
                XL_DownloadBitmapGlyph(pdev, &gp, pfo, f.name, code);
            } else {
                XL_DownloadTrueTypeGlyph(pdev, pfo, f.name, code, glyphs[i].hg, FALSE, file + faceOffset, faceOffset,
                                         f.glyphIndex);
            }
        }
        // `codes` is null when its allocation failed. The glyphs are still downloaded, and
        // XL_OutputText then prints from the string itself.
        if (codes) {
            codes[i] = code;
        }
    }
    XL_EndCharDownload(pdev);
}

// Bold, italic and scale (outline and device fonts).
void WriteCharAttributes(PDEV* pdev, const TextFont& f, const Terms& t, WORD angle)
{
    // Resident fonts stand in groups of four: regular, bold, italic, both. Index 7 is therefore
    // the bold italic of the second group. The table entry says whether the style must be
    // emulated; without an entry the engine's simulation flags decide.
    const int styleIndex = f.entryIndex % 4;
    const bool bold =
        f.entry ? ((styleIndex == 1 || styleIndex == 3) && f.entry->bSimBold) : (f.simStyle == 1 || f.simStyle == 4);
    const bool italic =
        f.entry ? ((styleIndex == 2 || styleIndex == 3) && f.entry->bSimItalic) : (f.simStyle == 2 || f.simStyle == 4);
    if (bold) {
        // The angle goes back to 0 before bold or shear is written. XL_OutputText sets the
        // string's real angle after this function returns, so that order must stay.
        if (angle != 0) {
            XL_SetCharAngle(pdev, 0);
        }
        XL_SetCharBoldValue(pdev, kEmulatedBold);
    } else {
        XL_SetCharBoldValue(pdev, 0);
    }
    if (italic) {
        if (angle != 0) {
            XL_SetCharAngle(pdev, 0);
        }
        XL_SetCharShear(pdev, kEmulatedShear, 0);
    } else {
        XL_SetCharShear(pdev, 0, 0);
    }
    double s = 0;
    // The scale is width relative to height. Upright text takes m11 / m22, so 1024 over 2048 gives
    // 0.5, written as 500000 millionths. Quarter-turned text has zeros there and takes the sizes
    // of m12 and m21 instead.
    if (t.m11 == 0 || t.m22 == 0) {
        const LONG a = t.m12 < 0 ? -t.m12 : t.m12;
        const LONG b = t.m21 < 0 ? -t.m21 : t.m21;
        s = b != 0 ? static_cast<double>(a) / static_cast<double>(b) : 0;
    } else {
        s = static_cast<double>(t.m11) / static_cast<double>(t.m22);
    }
    // A degenerate transform cannot ask for more than the writer's millionths hold.
    constexpr double kLargestScale = 2000;
    // 2000 times a million is 2,000,000,000, which still fits a signed 32-bit LONG. A ratio of 0
    // writes no scale.
    s = s < -kLargestScale ? -kLargestScale : (s > kLargestScale ? kLargestScale : s);
    if (s != 0) {
        XL_SetCharScale(pdev, static_cast<LONG>(s * kMicro), kMicro);
    }
}

// SetFont unless the device has this font already.
void WriteSetFont(PDEV* pdev, FONTOBJ* pfo, const TextFont& f, WORD charSize)
{
    char compare[kFontNameSize] = {};
    if (f.entry) {
        std::memcpy(compare, f.entry->szXLName, 16);
    } else {
        std::memcpy(compare, f.name, sizeof compare);
    }
    TEXTSTATE& ts = pdev->text;
    // The size takes no part in the test, because iUniq stands for one realised font, size
    // included. An iUniq of 0 identifies nothing, so such a font is set each time.
    if (f.fontId == ts.dwFontId && pfo->iUniq != 0 && std::strncmp(compare, ts.szFontName, sizeof compare) == 0) {
        return;
    }
    char written[kFontNameSize] = {};
    WORD length = 0;
    if (f.entry) {
        // The @ takes one of the 16 bytes, leaving 15 for the name. Resident names are sent at the
        // fixed length of 16, downloaded ones at their real length.
        if (f.vertical) {
            written[0] = '@';
            std::memcpy(written + 1, f.entry->szXLName, 15);
        } else {
            std::memcpy(written, f.entry->szXLName, 16);
        }
        length = 16;
    } else {
        std::memcpy(written, f.name, sizeof written);
        written[kFontNameSize - 1] = '\0';
        length = static_cast<WORD>(std::strlen(written));
    }
    XL_SetFont(pdev, reinterpret_cast<const BYTE*>(written), length, charSize, f.entry ? f.entry->wSymbolSet : 0);
    std::memcpy(ts.szFontName, written, sizeof ts.szFontName);
    ts.szFontName[kFontNameSize - 1] = '\0';
}

// Text of a resident font, by the charset of the font printed.
void WriteDeviceText(PDEV* pdev, STROBJ* pstro, BYTE charset, WORD count, const SHORT* dx, const SHORT* dy, DWORD flags)
{
    const WCHAR* text = pstro->pwszOrg;
    if (!text) {
        return;
    }
    GlobalBlock<BYTE> bytes;
    GlobalBlock<WORD> words;
    if (charset == kAnsiCharset && bytes.Allocate(size_t(count) + 1)) {
        WideToMultiByteZ(text, count, reinterpret_cast<LPSTR>(bytes.Get()), count + 1, 1252);
        XL_Text(pdev, bytes.Get(), count, dx, dy, flags);
        return;
    }
    if (charset == kSymbolCharset && words.Allocate(count)) {
        for (WORD i = 0; i < count; ++i) {
            // The low byte is the symbol's code: 0xF041 becomes 0x41.
            words[i] = static_cast<WORD>(text[i] & 0xFF);
        }
        XL_Text(pdev, words.Get(), count, dx, dy, flags | kXlTextWide);
        return;
    }
    if (charset == kShiftJisCharset) {
        // ASCII up to 0x7E and half-width katakana take one byte each in code page 932, so a
        // string made of these can go as bytes. A single other character puts the whole string
        // into 16-bit codes.
        bool narrow = true;
        for (WORD i = 0; i < count; ++i) {
            narrow = narrow && (text[i] <= 0x7E || (text[i] >= 0xFF61 && text[i] <= 0xFF9F));
        }
        if (narrow && bytes.Allocate(size_t(count) + 1)) {
            WideToMultiByteZ(text, count, reinterpret_cast<LPSTR>(bytes.Get()), count + 1, 932);
            XL_Text(pdev, bytes.Get(), count, dx, dy, flags | kXlTextDoubleByte);
            return;
        }
        if (!narrow && words.Allocate(count)) {
            for (WORD i = 0; i < count; ++i) {
                char mb[4] = {};
                const int n = WideToMultiByteZ(&text[i], 1, mb, sizeof mb, 932);
                // A two-byte character is packed lead byte first: U+3042 converts to 0x82 0xA0 and
                // is sent as 0x82A0. A one-byte character keeps a zero high byte, so "A" is
                // 0x0041.
                words[i] = n >= 2 ? static_cast<WORD>((BYTE(mb[0]) << 8) | BYTE(mb[1])) : BYTE(mb[0]);
            }
            XL_Text(pdev, words.Get(), count, dx, dy, flags | kXlTextWide | kXlTextDoubleByte);
            return;
        }
    }
    XL_Text(pdev, text, count, dx, dy, flags | kXlTextWide);
}

}  // namespace

int FindSubstituteFont(PDEV* pdev, const char* family, const WCHAR* text, ULONG count, DWORD codePage, BYTE charset,
                       ULONG flInfo, USHORT fsSelection, FLONG flFontType, BOOL glyphIndex)
{
    const OEMDEV& s = PdevSettings(pdev);
    if (s.nTTFont != 0 || s.SubFontEntryNum == 0 || glyphIndex || !family || !text ||
        !(codePage == 0 || codePage == 932 || codePage == 1252 || (flInfo & kInfoDsig))) {
        return -1;
    }
    // Skipping the @ lets a vertical font match the same row as its horizontal form.
    const char* bytes = family[0] == '@' ? family + 1 : family;
    // Rows are matched by the sum of the name's bytes, not by the name: "AB" gives 65 + 66 = 131.
    // The first row with that sum is taken.
    LONG sum = 0;
    for (; *bytes; ++bytes) {
        sum += static_cast<BYTE>(*bytes);
    }
    int row = -1;
    for (int j = 0; j < s.SubFontEntryNum && j < kSubstitutionRows; ++j) {
        if (s.SubTTFontNameNumber[j] == sum) {
            row = j;
            break;
        }
    }
    if (row < 0) {
        return -1;
    }
    // One unsuitable character keeps the whole string in its TrueType font, since a string is
    // printed in a single font.
    for (ULONG i = 0; i < count; ++i) {
        if (codePage != 1252 && charset != kShiftJisCharset && text[i] > 0xFF) {
            return -1;
        }
        if (charset == kShiftJisCharset && !IsCp932RepertoireChar(text[i])) {
            return -1;
        }
    }
    // A resident font of the ANSI charset prints code page 1252 codes (symbol set 19U): a string
    // with a character that code page lacks (Greek, Cyrillic, most symbols) keeps its TrueType font,
    // whose glyphs are downloaded, rather than print the default character.
    if (charset == kAnsiCharset && !InCodePage(text, count, 1252)) {
        return -1;
    }
    // The configured font number counts from 1, with four styles to each font. Number 3 in bold
    // italic gives (3 - 1) * 4 + 3 = 11. Number 0 gives at most -1 even with both styles added,
    // and the range test below rejects it.
    int index = (int(s.bySubPrnFontIndex[row]) - 1) * 4;
    if ((flFontType & FO_SIM_BOLD) || (fsSelection & FM_SEL_BOLD)) {
        index += 1;
    }
    if ((flFontType & FO_SIM_ITALIC) || (fsSelection & FM_SEL_ITALIC)) {
        index += 2;
    }
    if (index < 0 || static_cast<DWORD>(index) >= pdev->nDevFonts || !pdev->pDevFonts || !pdev->pDevFonts[index].pIfi ||
        pdev->pDevFonts[index].pIfi->jWinCharSet != charset) {
        return -1;
    }
    return index;
}

WORD TextAngleOfVector(LONG x, LONG y)
{
    if (y == 0) {
        return 270;
    }
    // The tangent is held in ten-thousandths. If it exceeds 1 in size it is replaced by its
    // reciprocal, and `e` remembers the sign so that the angle can be turned back afterwards.
    int32_t r = Div32(Mul32(x, 10000), y);
    int e = 0;
    if (r > 10000) {
        e = 1;
        r = Div32(100000000, r);
    } else if (r < -10000) {
        e = -1;
        r = Div32(100000000, r);
    }
    int32_t f = 0;
    // Evaluates the continued fraction of the arctangent from its innermost term outwards, so the
    // loop must count down. The products may wrap: at r = 10000 the first one does, yet the result
    // is 7858, close to the exact 7854.
    for (int32_t n = 8; n >= 1; --n) {
        f = Div32(Mul32(Mul32(Mul32(n, n), r), r), Add32(Add32(Mul32(n, 20000), 10000), f));
    }
    int32_t a = Div32(Mul32(r, 10000), Add32(f, 10000));
    if (e < 0) {
        a = Add32(-15707, -a);
    }
    // One degree is about 174 ten-thousandths of a radian. The vector (-100, -100) gives 7858 /
    // 174 = 45; (-200, -100) goes through the reciprocal, gives 26 and ends as 90 - 26 = 64.
    int d = static_cast<SHORT>(a / 174);
    if (e > 0) {
        d = 90 - d;
    }
    if (e < 0) {
        return static_cast<WORD>(x > 0 && y < 0 ? d + 360 : d + 180);
    }
    // The tangent cannot tell opposite directions apart, so the signs of x and y choose the half
    // circle: (100, -100) gives -45 + 360 = 315, and (100, 100) gives 45 + 180 = 225.
    if (x > 0) {
        d += y > 0 ? 180 : (y < 0 ? 360 : 0);
    }
    return static_cast<WORD>(x >= 0 || y < 1 ? d : d + 180);
}

WORD XLFont_TextAngle(FONTOBJ* /*pfo*/, XFORMOBJ* pxo, IFIMETRICS* ifi)
{
    if (!pxo || !ifi) {
        return 0;
    }
    POINTL in{0, -ifi->fwdUnitsPerEm};
    POINTL out{};
    if (!XFORMOBJ_bApplyXform(pxo, XF_LTOFX, 1, &in, &out)) {
        return 0;
    }
    return TextAngleOfVector(out.x, out.y);
}

SHORT* XL_BuildTextSpacing(PDEV* pdev, FONTOBJ* pfo, STROBJ* pstro, WORD angle)
{
    if (!pstro || pstro->cGlyphs == 0 || pstro->cGlyphs > 0xFFFF) {
        return nullptr;
    }
    GlyphList glyphs(pstro);
    const ULONG n = pstro->cGlyphs;
    GlobalBlock<SHORT> out;
    if (!out.Allocate(size_t(n) * 2)) {
        return nullptr;
    }
    SHORT* dx = out.Get();
    SHORT* dy = out.Get() + n;
    constexpr FLONG kOwnAdvances = SO_ZERO_BEARINGS | SO_CHAR_INC_EQUAL_BM_BASE | SO_MAXEXT_EQUAL_BM_SIDE;
    // Unless all three flags are set, the advances are the differences between neighbouring glyph
    // positions. The last glyph has no neighbour, so its pair is left alone.
    if ((pstro->flAccel & kOwnAdvances) != kOwnAdvances) {
        for (ULONG i = 0; i + 1 < glyphs.Count() && i + 1 < n; ++i) {
            dx[i] = XlClamp16(glyphs[i + 1].ptl.x - glyphs[i].ptl.x);
            dy[i] = XlClamp16(glyphs[i + 1].ptl.y - glyphs[i].ptl.y);
        }
        return out.Release();
    }
    const LONG c = CosTenthDeg(static_cast<WORD>((angle % 360) * 10));
    const LONG s = SinTenthDeg(static_cast<WORD>((angle % 360) * 10));
    const int a = angle % 360;
    const bool device = pfo && IsValidPdev(pdev) && IsDeviceFont(pdev, pfo);
    for (ULONG i = 0; i < glyphs.Count() && i < n; ++i) {
        HGLYPH hg = glyphs[i].hg;
        LONG w = 0;
        // A device font's widths come from this driver's own query function, others from the
        // engine. Both report 28.4 fixed point, hence the division by 16. A failed query leaves
        // the width, and so the advance, at 0.
        if (device) {
            GLYPHDATA gd{};
            if (DrvQueryFontData(reinterpret_cast<DHPDEV>(pdev), pfo, QFD_GLYPHANDBITMAP, hg, &gd, nullptr, 0) !=
                static_cast<LONG>(FD_ERROR)) {
                w = gd.fxD / 16;
            }
        } else if (pfo) {
            void* pv = nullptr;
            if (FONTOBJ_cGetGlyphs(pfo, FO_HGLYPHS, 1, &hg, &pv) == 1 && pv) {
                w = static_cast<const GLYPHDATA*>(pv)->fxD / 16;
            }
        }
        if (w == 0) {
            continue;
        }
        // Sine and cosine are in thousandths, and their signs are dropped here and put back by
        // quadrant. Page y grows downwards, so an advance of 100 at 90 degrees becomes dx 0 and dy
        // -100.
        const LONG x = (c < 0 ? -c : c) * w / 1000;
        const LONG y = (s < 0 ? -s : s) * w / 1000;
        dx[i] = XlClamp16(a >= 90 && a <= 270 ? -x : x);
        dy[i] = XlClamp16(a >= 0 && a <= 180 ? -y : y);
    }
    return out.Release();
}

BOOL XL_OutputText(PDEV* pdev, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* extra, RECTL* opaque, BRUSHOBJ* fore,
                   BRUSHOBJ* opaqueBrush, POINTL* /*org*/, MIX mix)
{
    if (!XL_SetupClip(pdev, pco, nullptr)) {
        return FALSE;
    }
    RealizeIfNeeded(fore);
    RealizeIfNeeded(opaqueBrush);
    // Every extra rectangle up to the empty one that ends the list (underline and strike-out).
    for (RECTL* r = extra; r && !EmptyRect(*r); ++r) {
        // The low byte of the mix belongs to the foreground, the next byte to the background
        // rectangle.
        PaintRectangle(pdev, *r, fore, mix & 0xFF);
    }
    if (opaque) {
        PaintRectangle(pdev, *opaque, opaqueBrush, (mix >> 8) & 0xFF);
    }
    // The opaque rectangle may have left its own brush and raster operation in force, so the
    // text's are set again here.
    IsDrawingBrush(pdev, fore);
    XL_SetupBrush(pdev, fore, nullptr);
    XL_SetROP(pdev, kTextRop);
    XL_SetupPen(pdev, nullptr, nullptr, nullptr);
    XL_SetFillMode(pdev, kEvenOddFill);

    if (!pstro || !pfo || pstro->cGlyphs == 0) {
        return TRUE;
    }
    TextFont f;
    if (!DescribeFont(pdev, pstro, pfo, f)) {
        return TRUE;
    }
    XFORMOBJ* pxo = FONTOBJ_pxoGetXform(pfo);
    Terms terms;
    WORD angle = 0;
    if (pxo && f.ifi) {
        angle = AngleOf(pfo, pxo, f.ifi, &terms);
    }
    XL_NewPath(pdev);
    GlyphList glyphs(pstro);
    if (glyphs.Count() == 0) {
        return TRUE;
    }
    const WORD count = static_cast<WORD>(glyphs.Count() > 0xFFFF ? 0xFFFF : glyphs.Count());
    GlobalBlock<WORD> codes;
    // Must run before the flag tests below, because it may switch `f` from outlines to bitmaps.
    if (!f.entry && f.ifi) {
        codes.Allocate(count);
        DownloadGlyphs(pdev, pfo, pstro, glyphs, f, codes.Get());
    }
    if (!pxo || !f.ifi) {
        return TRUE;
    }
    if (!f.bitmap || f.entry) {
        WriteCharAttributes(pdev, f, terms, angle);
    }
    // The engine's bitmaps are already rotated, so turning them again by the angle would be wrong.
    XL_SetCharAngle(pdev, f.bitmap && !f.entry ? 0 : static_cast<SHORT>(angle));
    WriteSetFont(pdev, pfo, f, EmHeight(pxo, f.ifi));
    // Stored after WriteSetFont, which compares the new id with the previous one.
    pdev->text.dwFontId = f.fontId;
    XL_SetCursor(pdev, glyphs[0].ptl.x, glyphs[0].ptl.y);

    GlobalBlock<SHORT> spacing;
    // Takes over the global block, so it is freed when the function returns.
    spacing.Adopt(XL_BuildTextSpacing(pdev, pfo, pstro, angle));
    if (!spacing.Get()) {
        return TRUE;
    }
    const SHORT* dx = spacing.Get();
    // The y advances start after cGlyphs x advances, so the offset is the string's own count and
    // not the clamped `count`.
    const SHORT* dy = spacing.Get() + pstro->cGlyphs;
    const DWORD flags = f.glyphIndex ? kXlTextForceMark : 0;
    if (f.entry) {
        WriteDeviceText(pdev, pstro, f.charset, count, dx, dy, flags);
    } else if (codes.Get()) {
        XL_Text(pdev, codes.Get(), count, dx, dy, flags | kXlTextWide | kXlTextKeepSpacing);
    } else {
        XL_Text(pdev, pstro->pwszOrg, count, dx, dy, flags | kXlTextWide | kXlTextKeepSpacing);
    }
    return TRUE;
}

BOOL DrvTextOut(SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* extra, RECTL* opaque, BRUSHOBJ* fore,
                BRUSHOBJ* opaqueBrush, POINTL* org, MIX mix)
{
    bool draw = false;
    PDEV* pdev = DrawingEntry(pso, &draw);
    if (!pdev) {
        return EngTextOut(pso, pstro, pfo, pco, extra, opaque, fore, opaqueBrush, org, mix);
    }
    if (!draw) {
        return TRUE;
    }
    return XL_OutputText(pdev, pstro, pfo, pco, extra, opaque, fore, opaqueBrush, org, mix);
}
