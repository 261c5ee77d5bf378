// fontmetrics: measures the stand-in fonts of the printer's resident PCL XL faces with FreeType and
// writes the metrics file that the build turns into ZUNTAR_F.DLL's font resources
// (driver/rindfnt/fonts/xlfonts.txt, see README.md).
//
//   zuntar_fontmetrics OUTPUT [FONT_DIR...]
//
// Each resident face is measured on a Debian font that stands in for it (metric-compatible where
// Debian has one, of a similar style otherwise); faces whose style the device emulates are measured
// on the family's regular font. All metrics are scaled to 1,000 units per em. Run by hand
// (tools/fontmetrics/generate.sh); the build never runs it.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_ADVANCES_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "outfile/output_file.h"

namespace {

enum class Kind { Roman, Swiss, Modern, Script, Decorative };
const char* KindName(Kind k)
{
    switch (k) {
    case Kind::Roman:
        return "roman";
    case Kind::Swiss:
        return "swiss";
    case Kind::Modern:
        return "modern";
    case Kind::Script:
        return "script";
    case Kind::Decorative:
        return "decorative";
    }
    return "dontcare";
}

// One resident family: its name, charset, pitch and kind, and per face (regular, bold, italic,
// bold italic) the PCL XL name, the emulation marker and the stand-in font file.
struct Family {
    const char* name;
    int charset;  // 0 ANSI, 2 symbol, 128 Shift-JIS
    bool fixedPitch;
    Kind kind;
    const char* xlName[4];
    const char* emulation[4];  // "", " B" (bold emulated), "  I" (italic emulated), " BI" (both)
    const char* standIn[4];
};

#define SAME4(x)                                                                                                       \
    {                                                                                                                  \
        x, x, x, x                                                                                                     \
    }
#define EMUL_BI                                                                                                        \
    {                                                                                                                  \
        "", " B", "  I", " BI"                                                                                         \
    }
#define NOEMUL                                                                                                         \
    {                                                                                                                  \
        "", "", "", ""                                                                                                 \
    }

// clang-format off
const Family kFamilies[] = {
    {"ITC AvantGarde Book", 0, false, Kind::Swiss,
     {"ITCAvantGard  Bk", "ITCAvantGard  Db", "ITCAvantGardBkOb", "ITCAvantGardDbOb"}, NOEMUL,
     {"URWGothic-Book.otf", "URWGothic-Demi.otf", "URWGothic-BookOblique.otf", "URWGothic-DemiOblique.otf"}},
    {"Albertus Extra", 0, false, Kind::Decorative, SAME4("Albertus      Xb"), EMUL_BI, SAME4("DejaVuSerif-Bold.ttf")},
    {"Albertus Medium", 0, false, Kind::Decorative, SAME4("Albertus      Md"), EMUL_BI, SAME4("DejaVuSerif.ttf")},
    {"Antique Olive", 0, false, Kind::Swiss,
     {"AntiqOlive      ", "AntiqOlive    Bd", "AntiqOlive    It", "AntiqOlive    Bd"}, {"", "", "", " BI"},
     {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans-Oblique.ttf", "DejaVuSans-Bold.ttf"}},
    {"Arial", 0, false, Kind::Swiss, {"Arial           ", "Arial         Bd", "Arial         It", "Arial       BdIt"},
     NOEMUL,
     {"LiberationSans-Regular.ttf", "LiberationSans-Bold.ttf", "LiberationSans-Italic.ttf",
      "LiberationSans-BoldItalic.ttf"}},
    {"ITC Bookman Light", 0, false, Kind::Roman,
     {"ITCBookman    Lt", "ITCBookman    Db", "ITCBookman  LtIt", "ITCBookman  DbIt"}, NOEMUL,
     {"URWBookman-Light.otf", "URWBookman-Demi.otf", "URWBookman-LightItalic.otf", "URWBookman-DemiItalic.otf"}},
    {"Clarendon Condensed", 0, false, Kind::Roman, SAME4("Clarendon   CdBd"), EMUL_BI,
     SAME4("DejaVuSerifCondensed-Bold.ttf")},
    {"CG Omega", 0, false, Kind::Swiss, {"CG Omega        ", "CG Omega      Bd", "CG Omega      It", "CG Omega    BdIt"},
     NOEMUL,
     {"DejaVuSansCondensed.ttf", "DejaVuSansCondensed-Bold.ttf", "DejaVuSansCondensed-Oblique.ttf",
      "DejaVuSansCondensed-BoldOblique.ttf"}},
    {"CG Times", 0, false, Kind::Roman, {"CG Times        ", "CG Times      Bd", "CG Times      It", "CG Times    BdIt"},
     NOEMUL,
     {"NimbusRoman-Regular.otf", "NimbusRoman-Bold.otf", "NimbusRoman-Italic.otf", "NimbusRoman-BoldItalic.otf"}},
    {"Coronet", 0, false, Kind::Script, SAME4("Coronet         "), EMUL_BI, SAME4("Z003-MediumItalic.otf")},
    {"Courier", 0, true, Kind::Modern, {"Courier         ", "Courier       Bd", "Courier       It", "Courier     BdIt"},
     NOEMUL,
     {"LiberationMono-Regular.ttf", "LiberationMono-Bold.ttf", "LiberationMono-Italic.ttf",
      "LiberationMono-BoldItalic.ttf"}},
    {"Courier PS", 0, true, Kind::Modern, {"CourierPS       ", "CourierPS     Bd", "CourierPS     Ob", "CourierPS   BdOb"},
     NOEMUL,
     {"NimbusMonoPS-Regular.otf", "NimbusMonoPS-Bold.otf", "NimbusMonoPS-Italic.otf", "NimbusMonoPS-BoldItalic.otf"}},
    {"Garamond", 0, false, Kind::Roman, {"Garamond Antiqua", "Garamond     Hlb", "Garamond    Krsv", "Garamond KrsvHlb"},
     NOEMUL,
     {"DejaVuSerifCondensed.ttf", "DejaVuSerifCondensed-Bold.ttf", "DejaVuSerifCondensed-Italic.ttf",
      "DejaVuSerifCondensed-BoldItalic.ttf"}},
    {"Helvetica", 0, false, Kind::Swiss, {"Helvetica       ", "Helvetica     Bd", "Helvetica     Ob", "Helvetica   BdOb"},
     NOEMUL,
     {"NimbusSans-Regular.otf", "NimbusSans-Bold.otf", "NimbusSans-Italic.otf", "NimbusSans-BoldItalic.otf"}},
    {"Helvetica Narrow", 0, false, Kind::Swiss,
     {"Helvetica     Nr", "Helvetica   NrBd", "Helvetica   NrOb", "Helvetica NrBdOb"}, NOEMUL,
     {"NimbusSansNarrow-Regular.otf", "NimbusSansNarrow-Bold.otf", "NimbusSansNarrow-Oblique.otf",
      "NimbusSansNarrow-BoldOblique.otf"}},
    {"Letter Gothic", 0, true, Kind::Modern,
     {"LetterGothic    ", "LetterGothic  Bd", "LetterGothic  It", "LetterGothic  It"}, {"", "", "", " B"},
     {"DejaVuSansMono.ttf", "DejaVuSansMono-Bold.ttf", "DejaVuSansMono-Oblique.ttf", "DejaVuSansMono-Oblique.ttf"}},
    {"Marigold", 0, false, Kind::Script, SAME4("Marigold        "), EMUL_BI, SAME4("Z003-MediumItalic.otf")},
    {"New Century Schoolbook", 0, false, Kind::Roman,
     {"NwCentSchlbk Rmn", "NwCentSchlbk  Bd", "NwCentSchlbk  It", "NwCentSchlbkBdIt"}, NOEMUL,
     {"C059-Roman.otf", "C059-Bold.otf", "C059-Italic.otf", "C059-BdIta.otf"}},
    {"Palatino", 0, false, Kind::Roman, {"Palatino     Rmn", "Palatino      Bd", "Palatino      It", "Palatino    BdIt"},
     NOEMUL, {"P052-Roman.otf", "P052-Bold.otf", "P052-Italic.otf", "P052-BoldItalic.otf"}},
    {"Symbol", 2, false, Kind::Decorative, SAME4("Symbol          "), EMUL_BI, SAME4("StandardSymbolsPS.otf")},
    {"Symbol PS", 2, false, Kind::Decorative, SAME4("SymbolPS        "), EMUL_BI, SAME4("StandardSymbolsPS.otf")},
    {"Times", 0, false, Kind::Roman, {"Times        Rmn", "Times         Bd", "Times         It", "Times       BdIt"},
     NOEMUL,
     {"NimbusRoman-Regular.otf", "NimbusRoman-Bold.otf", "NimbusRoman-Italic.otf", "NimbusRoman-BoldItalic.otf"}},
    {"Times New Roman", 0, false, Kind::Roman,
     {"TimesNewRmn     ", "TimesNewRmn   Bd", "TimesNewRmn   It", "TimesNewRmn BdIt"}, NOEMUL,
     {"LiberationSerif-Regular.ttf", "LiberationSerif-Bold.ttf", "LiberationSerif-Italic.ttf",
      "LiberationSerif-BoldItalic.ttf"}},
    {"Univers", 0, false, Kind::Swiss, {"Univers       Md", "Univers       Bd", "Univers     MdIt", "Univers     BdIt"},
     NOEMUL, {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans-Oblique.ttf", "DejaVuSans-BoldOblique.ttf"}},
    {"Univers Condensed", 0, false, Kind::Swiss,
     {"Univers     CdMd", "Univers     CdBd", "Univers   CdMdIt", "Univers   CdBdIt"}, NOEMUL,
     {"DejaVuSansCondensed.ttf", "DejaVuSansCondensed-Bold.ttf", "DejaVuSansCondensed-Oblique.ttf",
      "DejaVuSansCondensed-BoldOblique.ttf"}},
    {"Wingdings", 2, false, Kind::Decorative, SAME4("Wingdings       "), EMUL_BI, SAME4("D050000L.otf")},
    {"ITC Zapf Chancery", 0, false, Kind::Script, SAME4("ZapfChanceryMdIt"), {"", " B", "", " B"},
     SAME4("Z003-MediumItalic.otf")},
    {"ITC Zapf Dingbats", 2, false, Kind::Decorative, SAME4("ZapfDingbats    "), EMUL_BI, SAME4("D050000L.otf")},
    {"HGGothic-Bold", 128, true, Kind::Swiss, SAME4("HGGothicB       "), EMUL_BI, SAME4("ipag.ttf")},
    {"HGPGothic-Bold", 128, false, Kind::Swiss, SAME4("HGPGothicB      "), EMUL_BI, SAME4("ipagp.ttf")},
    {"HGMincho-Light", 128, true, Kind::Roman, SAME4("HGMinchoL       "), EMUL_BI, SAME4("ipam.ttf")},
    {"HGPMincho-Light", 128, false, Kind::Roman, SAME4("HGPMinchoL      "), EMUL_BI, SAME4("ipamp.ttf")},
};
// clang-format on

const char* const kStyleNames[4] = {"Regular", "Bold", "Italic", "Bold Italic"};

// Code page 1252, 0x80-0x9F (0: no character).
// clang-format off
const unsigned kCp1252High[32] = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
    0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178,
};
// clang-format on

// The Unicode character of single-byte code `c` in the face's charset (0: none). Symbol faces use
// their own code in the 0xF000 range.
unsigned CharOfCode(int charset, unsigned c)
{
    if (charset == 2) {
        return 0xF000 + c;
    }
    if (charset == 128) {
        if (c >= 0x20 && c <= 0x7E) {
            return c;
        }
        if (c >= 0xA1 && c <= 0xDF) {
            return 0xFF61 + (c - 0xA1);  // half-width katakana
        }
        return 0;
    }
    if (c >= 0x80 && c <= 0x9F) {
        return kCp1252High[c - 0x80];
    }
    return c == 0x7F ? 0 : c;
}

long Scale(long v, long upem) { return std::lround(static_cast<double>(v) * 1000.0 / static_cast<double>(upem)); }

std::string FindFont(const std::vector<std::string>& dirs, const std::string& file)
{
    for (const auto& dir : dirs) {
        for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) {
            if (e.is_regular_file() && e.path().filename() == file) {
                return e.path().string();
            }
        }
    }
    return {};
}

// Glyph of single-byte code `c`: symbol faces through their symbol character map (or their own
// encoding), the others through Unicode.
FT_UInt GlyphOf(FT_Face face, int charset, unsigned c)
{
    const unsigned u = CharOfCode(charset, c);
    if (u == 0) {
        return 0;
    }
    if (charset == 2) {
        if (FT_Select_Charmap(face, FT_ENCODING_MS_SYMBOL) == 0) {
            if (FT_UInt g = FT_Get_Char_Index(face, u)) {
                return g;
            }
            return FT_Get_Char_Index(face, c);
        }
        // Symbol fonts without a symbol map carry their own encoding, or map their codes as such.
        for (FT_Encoding enc : {FT_ENCODING_ADOBE_CUSTOM, FT_ENCODING_UNICODE}) {
            if (FT_Select_Charmap(face, enc) == 0) {
                if (FT_UInt g = FT_Get_Char_Index(face, c)) {
                    return g;
                }
            }
        }
        return 0;
    }
    FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    return FT_Get_Char_Index(face, u);
}

long Advance(FT_Face face, FT_UInt glyph)
{
    FT_Fixed adv = 0;
    FT_Get_Advance(face, glyph, FT_LOAD_NO_SCALE, &adv);
    return static_cast<long>(adv);
}

// The face's outline height of a character (cap and x heights when the font does not carry them).
long GlyphTop(FT_Face face, unsigned ch)
{
    FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    FT_UInt g = FT_Get_Char_Index(face, ch);
    if (!g || FT_Load_Glyph(face, g, FT_LOAD_NO_SCALE) != 0) {
        return 0;
    }
    return face->glyph->metrics.horiBearingY;
}

struct Writer {
    FILE* f;
    void Line(const char* key, long v) { std::fprintf(f, "  %-22s %ld\n", key, v); }
    void Text(const char* key, const std::string& v) { std::fprintf(f, "  %-22s \"%s\"\n", key, v.c_str()); }
};

bool MeasureFace(FILE* out, FT_Library lib, const std::vector<std::string>& dirs, const Family& fam, int number,
                 int faceIndex)
{
    const std::string file = FindFont(dirs, fam.standIn[faceIndex]);
    FT_Face face = nullptr;
    if (file.empty() || FT_New_Face(lib, file.c_str(), 0, &face) != 0) {
        std::fprintf(stderr, "fontmetrics: cannot open %s\n", fam.standIn[faceIndex]);
        return false;
    }
    const long upem = face->units_per_EM;
    auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    auto* hhea = static_cast<TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
    auto* post = static_cast<TT_Postscript*>(FT_Get_Sfnt_Table(face, FT_SFNT_POST));
    auto* head = static_cast<TT_Header*>(FT_Get_Sfnt_Table(face, FT_SFNT_HEAD));

    const bool bold = faceIndex == 1 || faceIndex == 3;
    const bool italic = faceIndex == 2 || faceIndex == 3;
    const std::string emulation = fam.emulation[faceIndex];
    const bool boldEmulated = emulation.find('B') != std::string::npos;
    const bool italicEmulated = emulation.find('I') != std::string::npos;

    // Character range and widths.
    const int first = 0x20;
    const int last = fam.charset == 128 ? 0xDF : 0xFF;
    const long spaceWidth = Advance(face, GlyphOf(face, fam.charset, 0x20));
    std::vector<long> widths;
    long maxWidth = 0;
    long sum = 0;
    for (int c = first; c <= last; ++c) {
        FT_UInt g = GlyphOf(face, fam.charset, static_cast<unsigned>(c));
        long w = Scale(g ? Advance(face, g) : spaceWidth, upem);
        widths.push_back(w);
        maxWidth = std::max(maxWidth, w);
        sum += w;
    }
    long average =
        os2 && os2->xAvgCharWidth > 0 ? Scale(os2->xAvgCharWidth, upem) : sum / static_cast<long>(widths.size());
    if (fam.fixedPitch) {
        average = Scale(spaceWidth, upem);
        maxWidth = fam.charset == 128 ? 2 * average : average;
    }

    std::string family = fam.name;
    std::string style = kStyleNames[faceIndex];
    std::string faceName = faceIndex == 0 ? family : family + " " + style;

    long weight = bold ? 700 : 400;
    if (!boldEmulated && os2 && os2->usWeightClass >= 100 && os2->usWeightClass <= 900) {
        weight = os2->usWeightClass;
    }
    long italicAngle = post ? std::lround(static_cast<double>(post->italicAngle) / 65536.0 * 10.0) : 0;
    if (italicEmulated) {
        italicAngle = -120;
    }
    long caretRun = hhea ? hhea->caret_Slope_Run : 0;
    long caretRise = hhea ? hhea->caret_Slope_Rise : 1;
    if (italicEmulated) {
        caretRun = 213;
        caretRise = 1000;
    }
    long winAscent = os2 ? Scale(os2->usWinAscent, upem) : Scale(face->ascender, upem);
    long winDescent = os2 ? Scale(os2->usWinDescent, upem) : Scale(-face->descender, upem);
    long capHeight = os2 && os2->version >= 2 && os2->sCapHeight > 0 ? Scale(os2->sCapHeight, upem)
                                                                     : Scale(GlyphTop(face, 'H'), upem);
    long xHeight =
        os2 && os2->version >= 2 && os2->sxHeight > 0 ? Scale(os2->sxHeight, upem) : Scale(GlyphTop(face, 'x'), upem);
    long selection = (bold ? 0x20 : 0) | (italic ? 0x01 : 0);
    if (!bold && !italic) {
        selection = 0x40;
    }

    std::fprintf(out, "face %d\n", number);
    Writer w{out};
    w.Text("family", family);
    w.Text("style", style);
    w.Text("face_name", faceName);
    w.Text("unique_name", faceName);
    w.Text("xl_name", fam.xlName[faceIndex]);
    w.Text("emulation", emulation);
    w.Text("stand_in", fam.standIn[faceIndex]);
    w.Line("charset", fam.charset);
    w.Line("fixed_pitch", fam.fixedPitch ? 1 : 0);
    std::fprintf(out, "  %-22s %s\n", "kind", KindName(fam.kind));
    w.Line("weight", weight);
    w.Line("selection", selection);
    w.Line("italic_angle", italicAngle);
    w.Line("char_bias", fam.charset == 2 ? 0xF000 : 0);
    w.Line("units_per_em", 1000);
    w.Line("lowest_ppem", head && head->Lowest_Rec_PPEM ? head->Lowest_Rec_PPEM : 3);
    w.Line("win_ascender", winAscent);
    w.Line("win_descender", winDescent);
    w.Line("mac_ascender", hhea ? Scale(hhea->Ascender, upem) : winAscent);
    w.Line("mac_descender", hhea ? Scale(hhea->Descender, upem) : -winDescent);
    w.Line("mac_line_gap", hhea ? Scale(hhea->Line_Gap, upem) : 0);
    w.Line("typo_ascender", os2 ? Scale(os2->sTypoAscender, upem) : winAscent);
    w.Line("typo_descender", os2 ? Scale(os2->sTypoDescender, upem) : -winDescent);
    w.Line("typo_line_gap", os2 ? Scale(os2->sTypoLineGap, upem) : 0);
    w.Line("ave_char_width", average);
    w.Line("max_char_inc", maxWidth);
    w.Line("cap_height", capHeight);
    w.Line("x_height", xHeight);
    w.Line("subscript_x_size", os2 ? Scale(os2->ySubscriptXSize, upem) : 650);
    w.Line("subscript_y_size", os2 ? Scale(os2->ySubscriptYSize, upem) : 600);
    w.Line("subscript_x_offset", os2 ? Scale(os2->ySubscriptXOffset, upem) : 0);
    w.Line("subscript_y_offset", os2 ? Scale(os2->ySubscriptYOffset, upem) : 75);
    w.Line("superscript_x_size", os2 ? Scale(os2->ySuperscriptXSize, upem) : 650);
    w.Line("superscript_y_size", os2 ? Scale(os2->ySuperscriptYSize, upem) : 600);
    w.Line("superscript_x_offset", os2 ? Scale(os2->ySuperscriptXOffset, upem) : 0);
    w.Line("superscript_y_offset", os2 ? Scale(os2->ySuperscriptYOffset, upem) : 350);
    w.Line("underscore_size", Scale(face->underline_thickness, upem));
    w.Line("underscore_position", Scale(face->underline_position, upem));
    w.Line("strikeout_size", os2 ? Scale(os2->yStrikeoutSize, upem) : Scale(face->underline_thickness, upem));
    w.Line("strikeout_position", os2 ? Scale(os2->yStrikeoutPosition, upem) : xHeight / 2);
    w.Line("first_char", first);
    w.Line("last_char", last);
    w.Line("default_char", 0x20);
    w.Line("break_char", 0x20);
    w.Line("wc_first_char", fam.charset == 2 ? 0xF020 : 0x20);
    w.Line("wc_last_char", fam.charset == 2 ? 0xF0FF : (fam.charset == 128 ? 0xFF9F : 0x2122));
    w.Line("wc_default_char", fam.charset == 2 ? 0xF020 : 0x20);
    w.Line("wc_break_char", fam.charset == 2 ? 0xF020 : 0x20);
    w.Line("caret_x", caretRun);
    w.Line("caret_y", caretRise);
    w.Line("box_left", Scale(face->bbox.xMin, upem));
    w.Line("box_top", Scale(face->bbox.yMax, upem));
    w.Line("box_right", Scale(face->bbox.xMax, upem));
    w.Line("box_bottom", Scale(face->bbox.yMin, upem));
    std::fprintf(out, "  %-22s", "panose");
    for (int i = 0; i < 10; ++i) {
        std::fprintf(out, " %d", os2 ? os2->panose[i] : 0);
    }
    std::fprintf(out, "\n");
    if (!fam.fixedPitch) {
        std::fprintf(out, "  %-22s", "widths");
        for (size_t i = 0; i < widths.size(); ++i) {
            std::fprintf(out, "%s%ld", i % 16 == 0 ? "\n   " : " ", widths[i]);
        }
        std::fprintf(out, "\n");
    }
    std::fprintf(out, "end\n\n");
    FT_Done_Face(face);
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: zuntar_fontmetrics OUTPUT [FONT_DIR...]\n");
        return 2;
    }
    std::vector<std::string> dirs(argv + 2, argv + argc);
    if (dirs.empty()) {
        dirs = {"/usr/share/fonts"};
    }
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) {
        std::fprintf(stderr, "fontmetrics: FreeType cannot be initialised\n");
        return 1;
    }
    // The text is made in memory and written whole.
    char* text = nullptr;
    size_t textSize = 0;
    FILE* out = open_memstream(&text, &textSize);
    if (!out) {
        std::fprintf(stderr, "fontmetrics: out of memory\n");
        return 1;
    }
    std::fprintf(out, "# Metrics of the printer's resident PCL XL faces, the source of ZUNTAR_F.DLL's font resources.\n"
                      "# Generated by tools/fontmetrics (README.md there names the stand-in fonts); do not edit.\n"
                      "# Units: 1,000 per em. Face n is resource id n: family f, face i has n = 4(f-1) + 1 + i.\n\n");
    bool ok = true;
    int number = 1;
    for (const Family& fam : kFamilies) {
        for (int i = 0; i < 4; ++i) {
            ok = MeasureFace(out, lib, dirs, fam, number++, i) && ok;
        }
    }
    ok = std::fclose(out) == 0 && ok;
    FT_Done_FreeType(lib);
    const std::string error = ok ? outfile::WriteWholeFile(argv[1], std::string_view(text, textSize),
                                                           outfile::kReadableMode, outfile::Ownership::Any)
                                 : "";
    std::free(text);
    if (!ok || !error.empty()) {
        std::fprintf(stderr, "fontmetrics: %s not written%s%s\n", argv[1], error.empty() ? "" : ": ", error.c_str());
        return 1;
    }
    return 0;
}
