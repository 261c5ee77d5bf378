#include "pxl/pxl_text.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "platctl/gdi_control.h"
#include "winplat/gdi.h"
#include "winplat/kernel.h"

namespace pxl {
namespace {

constexpr size_t kMaxHeaderBytes = 64u << 20;
constexpr int kTrueTypeTechnology = 1;
constexpr int kBitmapTechnology = 254;
constexpr int kJapaneseSymbolSet = 619;  // 19K: code page 932 codes
constexpr int kLatinSymbolSet = 629;     // 19U: code page 1252 codes

uint16_t Be16(const std::string& s, size_t at)
{
    return static_cast<uint16_t>((static_cast<uint8_t>(s[at]) << 8) | static_cast<uint8_t>(s[at + 1]));
}
int16_t Be16s(const std::string& s, size_t at) { return static_cast<int16_t>(Be16(s, at)); }
uint32_t Be32(const std::string& s, size_t at) { return (uint32_t(Be16(s, at)) << 16) | Be16(s, at + 2); }
void PutBe16(std::string& s, size_t at, uint32_t v)
{
    s[at] = static_cast<char>((v >> 8) & 0xFF);
    s[at + 1] = static_cast<char>(v & 0xFF);
}
void AppendBe16(std::string& s, uint32_t v)
{
    s += static_cast<char>((v >> 8) & 0xFF);
    s += static_cast<char>(v & 0xFF);
}
void AppendBe32(std::string& s, uint32_t v)
{
    AppendBe16(s, v >> 16);
    AppendBe16(s, v & 0xFFFF);
}

// The printer's resident fonts by their PCL XL names, with the face asked of GDI: the family
// name, or for the Japanese families the English name of the face GDI keeps for them. Names GDI
// does not know fall back by their pitch and family, as GDI's own fallback rules say.
struct ResidentRow {
    const char* xlName;
    const char16_t* face;
    int style;  // 1 bold, 2 italic
    BYTE pitchFamily;
    BYTE charset;
};
constexpr BYTE kSwiss = FF_SWISS | VARIABLE_PITCH, kRoman = FF_ROMAN | VARIABLE_PITCH,
               kModern = FF_MODERN | FIXED_PITCH, kScript = FF_SCRIPT | VARIABLE_PITCH,
               kDecorative = FF_DECORATIVE | VARIABLE_PITCH;
const ResidentRow kResident[] = {
    {"ITCAvantGard  Bk", u"ITC AvantGarde Book", 0, kSwiss, 0},
    {"ITCAvantGard  Db", u"ITC AvantGarde Book", 1, kSwiss, 0},
    {"ITCAvantGardBkOb", u"ITC AvantGarde Book", 2, kSwiss, 0},
    {"ITCAvantGardDbOb", u"ITC AvantGarde Book", 3, kSwiss, 0},
    {"Albertus      Xb", u"Albertus Extra", 0, kDecorative, 0},
    {"Albertus      Md", u"Albertus Medium", 0, kDecorative, 0},
    {"AntiqOlive      ", u"Antique Olive", 0, kSwiss, 0},
    {"AntiqOlive    Bd", u"Antique Olive", 1, kSwiss, 0},
    {"AntiqOlive    It", u"Antique Olive", 2, kSwiss, 0},
    {"Arial           ", u"Arial", 0, kSwiss, 0},
    {"Arial         Bd", u"Arial", 1, kSwiss, 0},
    {"Arial         It", u"Arial", 2, kSwiss, 0},
    {"Arial       BdIt", u"Arial", 3, kSwiss, 0},
    {"ITCBookman    Lt", u"ITC Bookman Light", 0, kRoman, 0},
    {"ITCBookman    Db", u"ITC Bookman Light", 1, kRoman, 0},
    {"ITCBookman  LtIt", u"ITC Bookman Light", 2, kRoman, 0},
    {"ITCBookman  DbIt", u"ITC Bookman Light", 3, kRoman, 0},
    {"Clarendon   CdBd", u"Clarendon Condensed", 0, kRoman, 0},
    {"CG Omega        ", u"CG Omega", 0, kSwiss, 0},
    {"CG Omega      Bd", u"CG Omega", 1, kSwiss, 0},
    {"CG Omega      It", u"CG Omega", 2, kSwiss, 0},
    {"CG Omega    BdIt", u"CG Omega", 3, kSwiss, 0},
    {"CG Times        ", u"CG Times", 0, kRoman, 0},
    {"CG Times      Bd", u"CG Times", 1, kRoman, 0},
    {"CG Times      It", u"CG Times", 2, kRoman, 0},
    {"CG Times    BdIt", u"CG Times", 3, kRoman, 0},
    {"Coronet         ", u"Coronet", 0, kScript, 0},
    {"Courier         ", u"Courier", 0, kModern, 0},
    {"Courier       Bd", u"Courier", 1, kModern, 0},
    {"Courier       It", u"Courier", 2, kModern, 0},
    {"Courier     BdIt", u"Courier", 3, kModern, 0},
    {"CourierPS       ", u"Courier PS", 0, kModern, 0},
    {"CourierPS     Bd", u"Courier PS", 1, kModern, 0},
    {"CourierPS     Ob", u"Courier PS", 2, kModern, 0},
    {"CourierPS   BdOb", u"Courier PS", 3, kModern, 0},
    {"Garamond Antiqua", u"Garamond", 0, kRoman, 0},
    {"Garamond     Hlb", u"Garamond", 1, kRoman, 0},
    {"Garamond    Krsv", u"Garamond", 2, kRoman, 0},
    {"Garamond KrsvHlb", u"Garamond", 3, kRoman, 0},
    {"Helvetica       ", u"Helvetica", 0, kSwiss, 0},
    {"Helvetica     Bd", u"Helvetica", 1, kSwiss, 0},
    {"Helvetica     Ob", u"Helvetica", 2, kSwiss, 0},
    {"Helvetica   BdOb", u"Helvetica", 3, kSwiss, 0},
    {"Helvetica     Nr", u"Helvetica Narrow", 0, kSwiss, 0},
    {"Helvetica   NrBd", u"Helvetica Narrow", 1, kSwiss, 0},
    {"Helvetica   NrOb", u"Helvetica Narrow", 2, kSwiss, 0},
    {"Helvetica NrBdOb", u"Helvetica Narrow", 3, kSwiss, 0},
    {"LetterGothic    ", u"Letter Gothic", 0, kModern, 0},
    {"LetterGothic  Bd", u"Letter Gothic", 1, kModern, 0},
    {"LetterGothic  It", u"Letter Gothic", 2, kModern, 0},
    {"Marigold        ", u"Marigold", 0, kScript, 0},
    {"NwCentSchlbk Rmn", u"New Century Schoolbook", 0, kRoman, 0},
    {"NwCentSchlbk  Bd", u"New Century Schoolbook", 1, kRoman, 0},
    {"NwCentSchlbk  It", u"New Century Schoolbook", 2, kRoman, 0},
    {"NwCentSchlbkBdIt", u"New Century Schoolbook", 3, kRoman, 0},
    {"Palatino     Rmn", u"Palatino", 0, kRoman, 0},
    {"Palatino      Bd", u"Palatino", 1, kRoman, 0},
    {"Palatino      It", u"Palatino", 2, kRoman, 0},
    {"Palatino    BdIt", u"Palatino", 3, kRoman, 0},
    {"Symbol          ", u"Symbol", 0, kDecorative, SYMBOL_CHARSET},
    {"SymbolPS        ", u"Symbol", 0, kDecorative, SYMBOL_CHARSET},
    {"Times        Rmn", u"Times", 0, kRoman, 0},
    {"Times         Bd", u"Times", 1, kRoman, 0},
    {"Times         It", u"Times", 2, kRoman, 0},
    {"Times       BdIt", u"Times", 3, kRoman, 0},
    {"TimesNewRmn     ", u"Times New Roman", 0, kRoman, 0},
    {"TimesNewRmn   Bd", u"Times New Roman", 1, kRoman, 0},
    {"TimesNewRmn   It", u"Times New Roman", 2, kRoman, 0},
    {"TimesNewRmn BdIt", u"Times New Roman", 3, kRoman, 0},
    {"Univers       Md", u"Univers", 0, kSwiss, 0},
    {"Univers       Bd", u"Univers", 1, kSwiss, 0},
    {"Univers     MdIt", u"Univers", 2, kSwiss, 0},
    {"Univers     BdIt", u"Univers", 3, kSwiss, 0},
    {"Univers     CdMd", u"Univers Condensed", 0, kSwiss, 0},
    {"Univers     CdBd", u"Univers Condensed", 1, kSwiss, 0},
    {"Univers   CdMdIt", u"Univers Condensed", 2, kSwiss, 0},
    {"Univers   CdBdIt", u"Univers Condensed", 3, kSwiss, 0},
    {"Wingdings       ", u"Wingdings", 0, kDecorative, SYMBOL_CHARSET},
    {"ZapfChanceryMdIt", u"ITC Zapf Chancery", 0, kScript, 0},
    {"ZapfDingbats    ", u"ITC Zapf Dingbats", 0, kDecorative, SYMBOL_CHARSET},
    {"HGGothicB       ", u"MS Gothic", 0, FF_MODERN | FIXED_PITCH, SHIFTJIS_CHARSET},
    {"HGPGothicB      ", u"MS PGothic", 0, kSwiss, SHIFTJIS_CHARSET},
    {"HGMinchoL       ", u"MS Mincho", 0, FF_ROMAN | FIXED_PITCH, SHIFTJIS_CHARSET},
    {"HGPMinchoL      ", u"MS PMincho", 0, kRoman, SHIFTJIS_CHARSET},
};

std::string DescribeName(const std::string& name)
{
    std::string shown;
    for (char c : name) {
        shown += c >= 0x20 && c < 0x7F ? c : '?';
    }
    return "\"" + shown + "\"";
}

}  // namespace

ResidentFace ResidentFaceOf(const std::string& fontName)
{
    ResidentFace face;
    for (const ResidentRow& r : kResident) {
        if (fontName != r.xlName) {
            continue;
        }
        face.request = r.face;
        face.bold = (r.style & 1) != 0;
        face.italic = (r.style & 2) != 0;
        HDC dc = CreateCompatibleDC(nullptr);
        HFONT font = CreateFontW(-100, 0, 0, 0, face.bold ? FW_BOLD : FW_NORMAL, face.italic, 0, 0, r.charset, 0, 0, 0,
                                 r.pitchFamily, r.face);
        HGDIOBJ old = SelectObject(dc, font);
        char path[1024] = {};
        const int n = ZPlat_GdiGetFontFile(dc, path, sizeof path);
        SelectObject(dc, old);
        DeleteObject(font);
        DeleteDC(dc);
        if (n > 0) {
            face.file.assign(path, static_cast<size_t>(n));
        }
        break;
    }
    return face;
}

struct TextEngine::FreeTypeLibrary {
    FT_Library lib = nullptr;
    FreeTypeLibrary() { FT_Init_FreeType(&lib); }
    ~FreeTypeLibrary()
    {
        if (lib) {
            FT_Done_FreeType(lib);
        }
    }
};

// A downloaded TrueType character: its glyph and the metrics that class 1 and 2 carry (class 2
// adds the top side bearing that places it in vertical writing).
struct TrueTypeChar {
    uint16_t glyph = 0;
    bool metrics = false;
    int lsb = 0;
    int advance = 0;
    bool vertical = false;
    int tsb = 0;
};

struct BitmapChar {
    int left = 0, top = 0, width = 0, height = 0;
    std::string rows;  // height rows of (width + 7) / 8 bytes
};

struct TextEngine::Font {
    enum Kind { TrueType, Bitmap, Resident } kind = TrueType;
    // Tells this font from one defined later under the same name.
    long long serial = 0;
    int symbolSet = 0;
    // TrueType: the tables of the GT segment, the downloaded glyphs by glyph id and the characters.
    std::map<std::string, std::string> tables;
    std::map<uint16_t, std::string> glyphs;
    std::map<uint16_t, TrueTypeChar> ttChars;
    // The metrics (advance, left side bearing) of each glyph, from the character that brought it:
    // also the glyphs that came without a code of their own (0xFFFF: a composite's components, the
    // default character), which a composite refers to by glyph id.
    std::map<uint16_t, std::pair<int, int>> glyphMetrics;
    // Bitmap: the resolution of the BR segment and the characters.
    int resX = 300, resY = 300;
    std::map<uint16_t, BitmapChar> bitmaps;
    // The part of the em below the baseline (font units), from the OS/2 table's Windows ascent
    // and descent: where vertical writing puts a turned character's left side. 0 without one.
    double descent = 0;
    // The face FreeType draws with: rebuilt from the downloaded data when it changed.
    std::string sfnt;
    std::string file;
    FT_Face face = nullptr;
    bool dirty = true;

    ~Font() { Drop(); }
    void Drop()
    {
        if (face) {
            FT_Done_Face(face);
            face = nullptr;
        }
        dirty = true;
    }
};

namespace {

// An sfnt that FreeType reads: the tables of the GT segment with glyf and loca made from the
// downloaded glyphs (long offsets) and hhea and hmtx from the characters' metrics.
std::string BuildSfnt(const TextEngine::Font& f)
{
    std::map<std::string, std::string> tables;
    for (const auto& [tag, data] : f.tables) {
        if (tag != "gdir" && tag != "glyf" && tag != "loca" && tag != "hhea" && tag != "hmtx") {
            tables[tag] = data;
        }
    }
    uint32_t count = Be16(tables["maxp"], 4);
    if (!f.glyphs.empty()) {
        count = std::max<uint32_t>(count, f.glyphs.rbegin()->first + 1u);
    }
    count = std::max<uint32_t>(count, 1);
    std::string glyf, loca;
    std::vector<std::pair<int, int>> metrics(count, {0, 0});  // advance, lsb
    for (const auto& [glyph, m] : f.glyphMetrics) {
        if (glyph < count) {
            metrics[glyph] = m;
        }
    }
    for (uint32_t g = 0; g < count; ++g) {
        AppendBe32(loca, static_cast<uint32_t>(glyf.size()));
        auto it = f.glyphs.find(static_cast<uint16_t>(g));
        if (it != f.glyphs.end()) {
            glyf += it->second;
            glyf.resize((glyf.size() + 3) & ~size_t{3}, '\0');
        }
    }
    AppendBe32(loca, static_cast<uint32_t>(glyf.size()));
    PutBe16(tables["maxp"], 4, count);
    PutBe16(tables["head"], 50, 1);  // indexToLocFormat: long
    std::string hhea(36, '\0'), hmtx;
    PutBe16(hhea, 0, 1);  // version 1.0
    PutBe16(hhea, 34, count);
    for (const auto& [advance, lsb] : metrics) {
        AppendBe16(hmtx, static_cast<uint32_t>(advance) & 0xFFFF);
        AppendBe16(hmtx, static_cast<uint32_t>(lsb) & 0xFFFF);
    }
    tables["glyf"] = glyf;
    tables["loca"] = loca;
    tables["hhea"] = hhea;
    tables["hmtx"] = hmtx;

    std::string out;
    AppendBe32(out, 0x00010000);
    AppendBe16(out, static_cast<uint32_t>(tables.size()));
    AppendBe16(out, 0), AppendBe16(out, 0), AppendBe16(out, 0);
    uint32_t offset = static_cast<uint32_t>(12 + 16 * tables.size());
    std::string body;
    for (const auto& [tag, data] : tables) {
        out += tag;
        AppendBe32(out, 0);
        AppendBe32(out, offset + static_cast<uint32_t>(body.size()));
        AppendBe32(out, static_cast<uint32_t>(data.size()));
        body += data;
        body.resize((body.size() + 3) & ~size_t{3}, '\0');
    }
    return out + body;
}

// The TrueType offset table and directory of a GT segment: its tables by tag.
bool ReadGlobalTrueType(const std::string& gt, std::map<std::string, std::string>& tables, std::string& error)
{
    if (gt.size() < 12) {
        error = "the GT segment is shorter than a TrueType offset table";
        return false;
    }
    const uint32_t count = Be16(gt, 4);
    if (12 + 16 * size_t{count} > gt.size()) {
        error = "the GT segment's directory runs past its end";
        return false;
    }
    for (uint32_t i = 0; i < count; ++i) {
        const size_t at = 12 + 16 * size_t{i};
        const uint32_t offset = Be32(gt, at + 8), length = Be32(gt, at + 12);
        if (length == 0) {
            continue;
        }
        if (offset > gt.size() || length > gt.size() - offset) {
            error = "table \"" + gt.substr(at, 4) + "\" of the GT segment lies outside it";
            return false;
        }
        tables[gt.substr(at, 4)] = gt.substr(offset, length);
    }
    if (tables["head"].size() < 54 || tables["maxp"].size() < 6) {
        error = "the GT segment has no head or maxp table";
        return false;
    }
    return true;
}

// Unicode for a code of a text symbol set (0 when the code page has none).
uint32_t TextCodeToUnicode(int symbolSet, uint32_t code)
{
    char bytes[2];
    int n = 0;
    UINT codePage = 1252;
    if (symbolSet == kJapaneseSymbolSet) {
        codePage = 932;
        if (code > 0xFF) {
            bytes[n++] = static_cast<char>(code >> 8);
        }
    } else if (code > 0xFF) {
        return code;
    }
    bytes[n++] = static_cast<char>(code & 0xFF);
    WCHAR wc = 0;
    return MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes, n, &wc, 1) == 1 ? wc : 0;
}

FT_UInt ResidentGlyph(FT_Face face, int symbolSet, uint32_t code)
{
    if (symbolSet == kLatinSymbolSet || symbolSet == kJapaneseSymbolSet) {
        FT_Select_Charmap(face, FT_ENCODING_UNICODE);
        const uint32_t u = TextCodeToUnicode(symbolSet, code);
        return u ? FT_Get_Char_Index(face, u) : 0;
    }
    // A symbol set of the face's own codes.
    if (FT_Select_Charmap(face, FT_ENCODING_MS_SYMBOL) == 0) {
        if (FT_UInt g = FT_Get_Char_Index(face, 0xF000 | code)) {
            return g;
        }
    }
    for (FT_Encoding e : {FT_ENCODING_ADOBE_CUSTOM, FT_ENCODING_ADOBE_STANDARD}) {
        if (FT_Select_Charmap(face, e) == 0) {
            if (FT_UInt g = FT_Get_Char_Index(face, code)) {
                return g;
            }
        }
    }
    FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    return FT_Get_Char_Index(face, code);
}

// Places glyph-space vectors (y up, in ems) on the page.
struct Placement {
    double m[4];  // the character transform: angle after shear after scale
    double size;
    TextMatrix ctm;
    TextPoint origin;  // device pixels

    TextPoint Map(double ex, double ey) const
    {
        const double qx = m[0] * ex + m[1] * ey, qy = m[2] * ex + m[3] * ey;
        const double ux = size * qx, uy = -size * qy;  // user space runs down the page
        return {origin.x + ux * ctm.a + uy * ctm.c, origin.y + ux * ctm.b + uy * ctm.d};
    }
};

// A quarter turn counter-clockwise for vertical writing: the glyph's top faces the start of the
// line, `top` font units (its ink top plus its top side bearing) from the origin along the
// baseline, and its left side lies `descent` units below the baseline.
struct QuarterTurn {
    bool on = false;
    double top = 0, descent = 0;
};

struct Decomposer {
    const Placement* at;
    double units;
    std::vector<TextSegment>* out;
    TextPoint last;
    bool open = false;
    QuarterTurn turn;

    TextPoint Map(const FT_Vector* v) const
    {
        if (turn.on) {
            return at->Map((turn.top - v->y) / units, (v->x - turn.descent) / units);
        }
        return at->Map(v->x / units, v->y / units);
    }
};

int MoveTo(const FT_Vector* to, void* user)
{
    auto* d = static_cast<Decomposer*>(user);
    if (d->open) {
        d->out->push_back({TextSegment::Close, {}});
    }
    d->last = d->Map(to);
    d->out->push_back({TextSegment::Move, {d->last}});
    d->open = true;
    return 0;
}
int LineTo(const FT_Vector* to, void* user)
{
    auto* d = static_cast<Decomposer*>(user);
    d->last = d->Map(to);
    d->out->push_back({TextSegment::Line, {d->last}});
    return 0;
}
int ConicTo(const FT_Vector* control, const FT_Vector* to, void* user)
{
    auto* d = static_cast<Decomposer*>(user);
    const TextPoint c = d->Map(control), p = d->Map(to), s = d->last;
    const TextPoint c1{s.x + 2.0 / 3 * (c.x - s.x), s.y + 2.0 / 3 * (c.y - s.y)};
    const TextPoint c2{p.x + 2.0 / 3 * (c.x - p.x), p.y + 2.0 / 3 * (c.y - p.y)};
    d->out->push_back({TextSegment::Curve, {c1, c2, p}});
    d->last = p;
    return 0;
}
int CubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user)
{
    auto* d = static_cast<Decomposer*>(user);
    d->last = d->Map(to);
    d->out->push_back({TextSegment::Curve, {d->Map(c1), d->Map(c2), d->last}});
    return 0;
}

// The outline of glyph `glyph` of `face` in font units, emboldened, as figures; its advance in
// font units. vertical: turned a quarter for vertical writing, placed by its top side bearing
// `tsb` and the font's `descent` (font units); the advance is then one em.
bool GlyphFigures(FT_Face face, FT_UInt glyph, double bold, const Placement& at, std::vector<TextSegment>& out,
                  double& advance, bool vertical = false, double tsb = 0, double descent = 0)
{
    advance = 0;
    if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) {
        return false;
    }
    const double units = face->units_per_EM > 0 ? face->units_per_EM : 1000;
    advance = vertical ? units : static_cast<double>(face->glyph->metrics.horiAdvance);
    if (face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) {
        return true;
    }
    FT_Outline* outline = &face->glyph->outline;
    if (bold > 0) {
        FT_Outline_Embolden(outline, static_cast<FT_Pos>(std::lround(bold * units)));
    }
    QuarterTurn turn;
    if (vertical) {
        // The ink top before emboldening: the glyph's own yMax.
        turn = {true, static_cast<double>(face->glyph->metrics.horiBearingY) + tsb, descent};
    }
    Decomposer d{&at, units, &out, {}, false, turn};
    FT_Outline_Funcs funcs{MoveTo, LineTo, ConicTo, CubicTo, 0, 0};
    FT_Outline_Decompose(outline, &funcs, &d);
    if (d.open) {
        out.push_back({TextSegment::Close, {}});
    }
    return true;
}

bool Finite(double v, double limit) { return std::isfinite(v) && std::fabs(v) <= limit; }

}  // namespace

TextEngine::TextEngine() : ft_(std::make_unique<FreeTypeLibrary>()) {}
TextEngine::~TextEngine()
{
    fonts_.clear();
    resident_.clear();
}

bool TextEngine::Handles(const std::string& name)
{
    static const char* const kNames[] = {
        "BeginFontHeader", "ReadFontHeader",   "EndFontHeader", "BeginChar",    "ReadChar",
        "EndChar",         "RemoveFont",       "SetFont",       "SetCharAngle", "SetCharScale",
        "SetCharShear",    "SetCharBoldValue", "Text",          "TextPath",     "SetCharAttributes",
    };
    return std::find(std::begin(kNames), std::end(kNames), name) != std::end(kNames);
}

void TextEngine::Reset()
{
    fonts_.clear();
    headerOpen_ = charOpen_ = false;
    header_.clear();
}

bool TextEngine::Define(const Operator& op, CharState& chars, std::string& error)
{
    const std::string name = op.Name();
    auto number = [&](const char* attr, size_t i, double& v) {
        const Attribute* a = op.Find(AttributeId(attr));
        if (!a || a->value.elements.size() <= i || a->value.IsArray()) {
            error = std::string("no ") + attr;
            return false;
        }
        v = a->value.At(i);
        return true;
    };
    if (name == "BeginFontHeader") {
        return BeginFontHeader(op, error);
    }
    if (name == "ReadFontHeader") {
        return ReadFontHeader(op, error);
    }
    if (name == "EndFontHeader") {
        return EndFontHeader(error);
    }
    if (name == "BeginChar") {
        return BeginChar(op, error);
    }
    if (name == "ReadChar") {
        return ReadChar(op, error);
    }
    if (name == "EndChar") {
        if (!charOpen_) {
            error = "no character download is open";
            return false;
        }
        charOpen_ = false;
        return true;
    }
    if (name == "RemoveFont") {
        const Attribute* a = op.Find(AttributeId("FontName"));
        if (!a || a->value.tag != kUByteArray) {
            error = "no FontName";
            return false;
        }
        if (fonts_.erase(a->value.bytes) == 0) {
            error = "font " + DescribeName(a->value.bytes) + " is not defined";
            return false;
        }
        if (charOpen_ && charFont_ == a->value.bytes) {
            charOpen_ = false;
        }
        return true;
    }
    if (name == "SetFont") {
        return SetFont(op, chars, error);
    }
    if (name == "SetCharAngle") {
        double v;
        if (!number("CharAngle", 0, v)) {
            return false;
        }
        if (!Finite(v, 360000)) {
            error = "CharAngle out of range";
            return false;
        }
        chars.angle = v;
        return true;
    }
    if (name == "SetCharScale" || name == "SetCharShear") {
        const bool scale = name == "SetCharScale";
        double x, y;
        if (!number(scale ? "CharScale" : "CharShear", 0, x) || !number(scale ? "CharScale" : "CharShear", 1, y)) {
            return false;
        }
        if (!Finite(x, 1000) || !Finite(y, 1000)) {
            error = std::string(scale ? "CharScale" : "CharShear") + " out of range";
            return false;
        }
        (scale ? chars.scaleX : chars.shearX) = x;
        (scale ? chars.scaleY : chars.shearY) = y;
        return true;
    }
    if (name == "SetCharAttributes") {
        const Attribute* mode = op.Find(AttributeId("WritingMode"));
        if (!mode || mode->value.IsArray() || mode->value.elements.empty()) {
            error = "no WritingMode";
            return false;
        }
        const long long v = mode->value.Int();
        if (v != 0 && v != 1) {
            error = "WritingMode " + std::to_string(v) + " is neither eHorizontal nor eVertical";
            return false;
        }
        chars.vertical = v == 1;
        return true;
    }
    if (name == "SetCharBoldValue") {
        double v;
        if (!number("CharBoldValue", 0, v)) {
            return false;
        }
        if (!(v >= 0 && v <= 1)) {
            error = "CharBoldValue is not between 0 and 1";
            return false;
        }
        chars.bold = v;
        return true;
    }
    error = "not a font operator";
    return false;
}

bool TextEngine::BeginFontHeader(const Operator& op, std::string& error)
{
    const Attribute* nameAttr = op.Find(AttributeId("FontName"));
    if (!nameAttr || nameAttr->value.tag != kUByteArray || nameAttr->value.bytes.empty()) {
        error = "no FontName";
        return false;
    }
    const Attribute* format = op.Find(AttributeId("FontFormat"));
    if (!format || format->value.Int() != 0) {
        error = "FontFormat is not 0";
        return false;
    }
    if (headerOpen_) {
        error = "a font header is already open";
        return false;
    }
    if (fonts_.count(nameAttr->value.bytes)) {
        error = "font " + DescribeName(nameAttr->value.bytes) + " is already defined";
        return false;
    }
    headerOpen_ = true;
    headerName_ = nameAttr->value.bytes;
    header_.clear();
    return true;
}

bool TextEngine::ReadFontHeader(const Operator& op, std::string& error)
{
    if (!headerOpen_) {
        error = "no font header is open";
        return false;
    }
    const Attribute* length = op.Find(AttributeId("FontHeaderLength"));
    if (!length || length->value.IsArray() || length->value.elements.empty()) {
        error = "no FontHeaderLength";
        return false;
    }
    if (!op.hasData || static_cast<long long>(op.data.size()) != length->value.Int()) {
        error = "FontHeaderLength does not match the data that follows";
        return false;
    }
    if (header_.size() + op.data.size() > kMaxHeaderBytes) {
        error = "a font header of more than 64 MB is refused";
        return false;
    }
    header_ += op.data;
    return true;
}

bool TextEngine::EndFontHeader(std::string& error)
{
    if (!headerOpen_) {
        error = "no font header is open";
        return false;
    }
    headerOpen_ = false;
    const std::string h = std::move(header_);
    header_.clear();
    if (h.size() < 8) {
        error = "the font header is shorter than its 8-byte descriptor";
        return false;
    }
    if (h[0] != 0) {
        error = "font header format " + std::to_string(static_cast<uint8_t>(h[0])) + " is not known";
        return false;
    }
    auto font = std::make_unique<Font>();
    font->serial = ++serials_;
    font->symbolSet = Be16(h, 2);
    const int technology = static_cast<uint8_t>(h[4]);
    if (technology == kTrueTypeTechnology) {
        font->kind = Font::TrueType;
    } else if (technology == kBitmapTechnology) {
        font->kind = Font::Bitmap;
    } else {
        error = "font scaling technology " + std::to_string(technology) + " is not known";
        return false;
    }
    bool haveGt = false, haveBr = false, ended = false;
    size_t at = 8;
    while (at < h.size()) {
        if (h.size() - at < 6) {
            error = "a font header segment is cut short";
            return false;
        }
        const uint16_t id = Be16(h, at);
        const uint32_t size = Be32(h, at + 2);
        at += 6;
        if (size > h.size() - at) {
            error = "font header segment \"" + h.substr(at - 6, 2) + "\" runs past the header";
            return false;
        }
        const std::string data = h.substr(at, size);
        at += size;
        if (id == 0xFFFF) {
            ended = true;
            break;
        }
        if (id == ('G' << 8 | 'T')) {
            if (!ReadGlobalTrueType(data, font->tables, error)) {
                return false;
            }
            haveGt = true;
        } else if (id == ('B' << 8 | 'R')) {
            if (size < 4 || Be16(data, 0) == 0 || Be16(data, 2) == 0) {
                error = "the BR segment has no resolution";
                return false;
            }
            font->resX = Be16(data, 0);
            font->resY = Be16(data, 2);
            haveBr = true;
        }
    }
    if (!ended) {
        error = "the font header has no null segment";
        return false;
    }
    if (font->kind == Font::TrueType && !haveGt) {
        error = "a TrueType font header without a GT segment";
        return false;
    }
    if (font->kind == Font::Bitmap && !haveBr) {
        error = "a bitmap font header without a BR segment";
        return false;
    }
    if (font->kind == Font::TrueType) {
        auto os2 = font->tables.find("OS/2");
        const double units = Be16(font->tables.at("head"), 18);
        if (os2 != font->tables.end() && os2->second.size() >= 78 && units > 0) {
            const double ascent = Be16(os2->second, 74), descent = Be16(os2->second, 76);
            font->descent = ascent + descent > 0 ? units * descent / (ascent + descent) : 0;
        }
    }
    fonts_[headerName_] = std::move(font);
    return true;
}

bool TextEngine::BeginChar(const Operator& op, std::string& error)
{
    const Attribute* nameAttr = op.Find(AttributeId("FontName"));
    if (!nameAttr || nameAttr->value.tag != kUByteArray) {
        error = "no FontName";
        return false;
    }
    if (charOpen_) {
        error = "a character download is already open";
        return false;
    }
    if (!fonts_.count(nameAttr->value.bytes)) {
        error = "font " + DescribeName(nameAttr->value.bytes) + " is not defined";
        return false;
    }
    charOpen_ = true;
    charFont_ = nameAttr->value.bytes;
    return true;
}

bool TextEngine::ReadChar(const Operator& op, std::string& error)
{
    if (!charOpen_) {
        error = "no character download is open";
        return false;
    }
    const Attribute* code = op.Find(AttributeId("CharCode"));
    const Attribute* size = op.Find(AttributeId("CharDataSize"));
    if (!code || code->value.IsArray() || code->value.elements.empty() || !size || size->value.IsArray() ||
        size->value.elements.empty()) {
        error = "no CharCode or CharDataSize";
        return false;
    }
    const std::string& d = op.data;
    if (!op.hasData || static_cast<long long>(d.size()) != size->value.Int()) {
        error = "CharDataSize does not match the data that follows";
        return false;
    }
    const long long c = code->value.Int();
    if (c < 0 || c > 0xFFFF) {
        error = "CharCode out of range";
        return false;
    }
    Font& font = *fonts_.at(charFont_);
    if (d.size() < 2) {
        error = "the character data has no format and class";
        return false;
    }
    const int format = static_cast<uint8_t>(d[0]), cls = static_cast<uint8_t>(d[1]);
    if (font.kind == Font::Bitmap) {
        if (format != 0 || cls != 0) {
            error = "a bitmap font takes characters of format 0, class 0";
            return false;
        }
        if (d.size() < 10) {
            error = "the bitmap character header is cut short";
            return false;
        }
        BitmapChar b;
        b.left = Be16s(d, 2), b.top = Be16s(d, 4), b.width = Be16(d, 6), b.height = Be16(d, 8);
        const size_t rows = static_cast<size_t>(b.height) * ((b.width + 7) / 8);
        if (d.size() - 10 < rows) {
            error = "the bitmap character's rows run past its data";
            return false;
        }
        b.rows = d.substr(10, rows);
        font.bitmaps[static_cast<uint16_t>(c)] = std::move(b);
        return true;
    }
    if (format != 1 || cls > 2) {
        error = "a TrueType font takes characters of format 1, class 0, 1 or 2";
        return false;
    }
    // The size field counts itself and everything after it.
    const size_t head = cls == 0 ? 6 : cls == 1 ? 10 : 12;
    if (d.size() < head) {
        error = "the TrueType character header is cut short";
        return false;
    }
    if (Be16(d, 2) != d.size() - 2) {
        error = "the TrueType character's size field does not match its data";
        return false;
    }
    TrueTypeChar t;
    if (cls >= 1) {
        t.metrics = true;
        t.lsb = Be16s(d, 4);
        t.advance = Be16(d, 6);
    }
    if (cls == 2) {
        t.vertical = true;
        t.tsb = Be16s(d, 8);
    }
    t.glyph = Be16(d, head - 2);
    font.glyphs[t.glyph] = d.substr(head);
    if (t.metrics) {
        font.glyphMetrics[t.glyph] = {t.advance, t.lsb};
    }
    font.ttChars[static_cast<uint16_t>(c)] = t;
    font.dirty = true;
    return true;
}

TextEngine::Font* TextEngine::FindFont(const std::string& name, std::string& error)
{
    auto it = fonts_.find(name);
    if (it != fonts_.end()) {
        return it->second.get();
    }
    auto r = resident_.find(name);
    if (r != resident_.end()) {
        return r->second.get();
    }
    const ResidentFace face = ResidentFaceOf(name);
    if (face.request.empty()) {
        error = "font " + DescribeName(name) + " is neither defined nor resident";
        return nullptr;
    }
    if (face.file.empty()) {
        error = "no face file for resident font " + DescribeName(name);
        return nullptr;
    }
    auto font = std::make_unique<Font>();
    font->serial = ++serials_;
    font->kind = Font::Resident;
    font->file = face.file;
    Font* raw = font.get();
    resident_[name] = std::move(font);
    return raw;
}

bool TextEngine::SetFont(const Operator& op, CharState& chars, std::string& error)
{
    const Attribute* nameAttr = op.Find(AttributeId("FontName"));
    const Attribute* size = op.Find(AttributeId("CharSize"));
    const Attribute* set = op.Find(AttributeId("SymbolSet"));
    if (!nameAttr && op.Find(AttributeId("PCLSelectFont"))) {
        error = "SetFont by PCLSelectFont is refused: only fonts named by FontName are interpreted";
        return false;
    }
    if (!nameAttr || nameAttr->value.tag != kUByteArray) {
        error = "no FontName";
        return false;
    }
    if (!size || size->value.IsArray() || size->value.elements.empty()) {
        error = "no CharSize";
        return false;
    }
    const double em = size->value.At(0);
    if (!(em > 0) || em > 1e6) {
        error = "CharSize out of range";
        return false;
    }
    const Font* font = FindFont(nameAttr->value.bytes, error);
    if (!font) {
        return false;
    }
    chars.font = nameAttr->value.bytes;
    chars.fontSerial = font->serial;
    chars.size = em;
    chars.symbolSet = set && !set->value.IsArray() ? static_cast<int>(set->value.Int()) : 0;
    return true;
}

bool TextEngine::Layout(const Operator& op, const CharState& chars, const TextMatrix& ctm, TextPoint unitsPerInch,
                        TextPoint& cursor, std::vector<TextSegment>& figures, std::string& error)
{
    const Attribute* text = op.Find(AttributeId("TextData"));
    if (!text || (text->value.tag != kUByteArray && text->value.tag != kUInt16Array)) {
        error = "no TextData of ubytes or uint16s";
        return false;
    }
    std::vector<uint32_t> codes;
    if (text->value.tag == kUByteArray) {
        for (char ch : text->value.bytes) {
            codes.push_back(static_cast<uint8_t>(ch));
        }
    } else {
        for (double v : text->value.elements) {
            codes.push_back(static_cast<uint32_t>(v));
        }
    }
    const Value* spacing[2] = {nullptr, nullptr};
    const char* spacingNames[2] = {"XSpacingData", "YSpacingData"};
    for (int k = 0; k < 2; ++k) {
        if (const Attribute* a = op.Find(AttributeId(spacingNames[k]))) {
            if (!a->value.IsArray() || a->value.elements.size() != codes.size()) {
                error = std::string(spacingNames[k]) + " does not give one value a character";
                return false;
            }
            for (double v : a->value.elements) {
                if (!Finite(v, 1e6)) {
                    error = std::string(spacingNames[k]) + " holds a value out of range";
                    return false;
                }
            }
            spacing[k] = &a->value;
        }
    }
    if (chars.font.empty()) {
        error = "no font is set";
        return false;
    }
    // SetFont found the font: one not found now, or another of its name, was removed since.
    Font* font = FindFont(chars.font, error);
    if (!font || font->serial != chars.fontSerial) {
        error = "font " + DescribeName(chars.font) + " was removed after SetFont chose it";
        return false;
    }
    if (font->dirty || !font->face) {
        font->Drop();
        FT_Error e = 0;
        if (font->kind == Font::Resident) {
            e = FT_New_Face(ft_->lib, font->file.c_str(), 0, &font->face);
        } else if (font->kind == Font::TrueType) {
            font->sfnt = BuildSfnt(*font);
            e = FT_New_Memory_Face(ft_->lib, reinterpret_cast<const FT_Byte*>(font->sfnt.data()),
                                   static_cast<FT_Long>(font->sfnt.size()), 0, &font->face);
        }
        if (e != 0) {
            font->face = nullptr;
            error = "the font " + DescribeName(chars.font) + " cannot be read as a TrueType font";
            return false;
        }
        font->dirty = false;
    }
    // The character transform, y up: rotation after shear after scale.
    const double rad = chars.angle * 3.14159265358979323846 / 180;
    const double co = std::cos(rad), si = std::sin(rad);
    const double sc[4] = {chars.scaleX, 0, 0, chars.scaleY};
    const double sh[4] = {1, chars.shearX, chars.shearY, 1};
    const double shsc[4] = {sh[0] * sc[0] + sh[1] * sc[2], sh[0] * sc[1] + sh[1] * sc[3], sh[2] * sc[0] + sh[3] * sc[2],
                            sh[2] * sc[1] + sh[3] * sc[3]};
    Placement at{{co * shsc[0] - si * shsc[2], co * shsc[1] - si * shsc[3], si * shsc[0] + co * shsc[2],
                  si * shsc[1] + co * shsc[3]},
                 chars.size,
                 ctm,
                 cursor};
    for (size_t i = 0; i < codes.size(); ++i) {
        at.origin = cursor;
        double advanceEm = 0;
        if (font->kind == Font::Bitmap) {
            auto it = font->bitmaps.find(static_cast<uint16_t>(codes[i]));
            if (it != font->bitmaps.end()) {
                const BitmapChar& b = it->second;
                const size_t pitch = (b.width + 7) / 8;
                // A dot of the font's resolution in ems of the character size: the bitmap keeps its
                // size in dots whatever the CharSize (the placement scales by the size).
                const double dotX = unitsPerInch.x / font->resX / chars.size;
                const double dotY = unitsPerInch.y / font->resY / chars.size;
                for (int r = 0; r < b.height; ++r) {
                    for (int c0 = 0; c0 < b.width;) {
                        auto bit = [&](int c) {
                            return (static_cast<uint8_t>(b.rows[r * pitch + c / 8]) >> (7 - c % 8)) & 1;
                        };
                        if (!bit(c0)) {
                            ++c0;
                            continue;
                        }
                        int c1 = c0;
                        while (c1 < b.width && bit(c1)) {
                            ++c1;
                        }
                        const double x0 = (b.left + c0) * dotX, x1 = (b.left + c1) * dotX;
                        const double y0 = (b.top - r) * dotY, y1 = (b.top - r - 1) * dotY;
                        figures.push_back({TextSegment::Move, {at.Map(x0, y0)}});
                        figures.push_back({TextSegment::Line, {at.Map(x1, y0)}});
                        figures.push_back({TextSegment::Line, {at.Map(x1, y1)}});
                        figures.push_back({TextSegment::Line, {at.Map(x0, y1)}});
                        figures.push_back({TextSegment::Close, {}});
                        c0 = c1;
                    }
                }
            }
        } else {
            FT_UInt glyph = 0;
            bool known = true, turned = false;
            double tsb = 0;
            if (font->kind == Font::Resident) {
                glyph = ResidentGlyph(font->face, chars.symbolSet, codes[i]);
            } else {
                auto it = font->ttChars.find(static_cast<uint16_t>(codes[i]));
                known = it != font->ttChars.end();
                glyph = known ? it->second.glyph : 0;
                // Vertical writing turns the characters that carry vertical metrics (class 2).
                turned = known && chars.vertical && it->second.vertical;
                tsb = known ? it->second.tsb : 0;
            }
            double advance = 0;
            if (known || font->glyphs.count(0)) {
                GlyphFigures(font->face, glyph, chars.bold, at, figures, advance, turned, tsb,
                             turned ? font->descent : 0);
            }
            const double units = font->face->units_per_EM > 0 ? font->face->units_per_EM : 1000;
            advanceEm = advance / units;
        }
        if (spacing[0] || spacing[1]) {
            const double dx = spacing[0] ? spacing[0]->At(i) : 0, dy = spacing[1] ? spacing[1]->At(i) : 0;
            cursor = {cursor.x + dx * ctm.a + dy * ctm.c, cursor.y + dx * ctm.b + dy * ctm.d};
        } else {
            cursor = at.Map(advanceEm, 0);
        }
    }
    return true;
}

}  // namespace pxl
