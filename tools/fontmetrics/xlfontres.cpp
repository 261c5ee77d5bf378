// xlfontres: turns the resident font metrics (driver/rindfnt/fonts/xlfonts.txt) into the font
// resources of ZUNTAR_F.DLL: per face a type-259 resource (header, IFIMETRICS with its names, width
// table, PCL XL descriptor) and a type-258 resource (printer font metrics in the PFM layout without
// its first 66 bytes), written as binary files with a resource script that names them.
//
//   zuntar_xlfontres METRICS OUTPUT_DIR
//
// Writes OUTPUT_DIR/xlfonts.rc and OUTPUT_DIR/face<n>.259 and .258. Standard library only: the build
// runs it, FreeType is needed only to make the metrics file (fontmetrics.cpp). The layouts are
// described in README.md.
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "outfile/input_file.h"
#include "outfile/output_file.h"

namespace {

// ---------------------------------------------------------------- metrics file

struct Face {
    // Stays 0 until the number behind "face" is read; main then requires 1, 2, 3 and so on, and
    // uses it as resource id, in the file names and in the header.
    int number = 0;
    // Quoted values under the first word of their line, for example family or xl_name. A repeated
    // key replaces the earlier text.
    std::map<std::string, std::string> texts;
    std::map<std::string, long> values;
    std::vector<long> panose;
    // Advance widths in code order, entry 0 belonging to first_char. For variable pitch
    // MakeFaceResource checks the count; for fixed pitch neither resource reads them.
    std::vector<long> widths;
    // May stay empty: PitchAndFamily then leaves the family bits at 0 instead of failing.
    std::string kind;

    // Throws on a key the metrics lack, so a forgotten or misspelt metric ends the run with the
    // face and key named, rather than ending up as a zero in a resource. T does the same for
    // texts.
    long V(const std::string& key) const
    {
        auto it = values.find(key);
        if (it == values.end()) {
            throw std::runtime_error("face " + std::to_string(number) + ": no " + key);
        }
        return it->second;
    }
    const std::string& T(const std::string& key) const
    {
        auto it = texts.find(key);
        if (it == texts.end()) {
            throw std::runtime_error("face " + std::to_string(number) + ": no " + key);
        }
        return it->second;
    }
};

// Parses line by line: the first word picks the handling and the rest is the value. The state
// carried between lines is the open face (cur) and whether bare number lines continue a width
// list. Keys are not checked against a list here; a missing one shows up when V or T asks for it.
std::vector<Face> ReadMetrics(const std::string& path)
{
    std::string text;
    // With usersOwn off the metrics file may belong to another user; the default rules would
    // refuse it.
    if (infile::ReadWholeFile(path, {.usersOwn = false}, text).refusal != infile::Refusal::None) {
        throw std::runtime_error("cannot read " + path);
    }
    std::istringstream in(text);
    std::vector<Face> faces;
    // Points into faces, whose storage may move when a face is added. It stays valid because it is
    // set again right after each emplace_back.
    Face* cur = nullptr;
    bool inWidths = false;
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        const auto hash = line.find('#');
        // A # starts a comment on lines without a quotation mark. On a quoted line it is kept, as
        // it may be part of the name.
        if (hash != std::string::npos && line.find('"') == std::string::npos) {
            line.erase(hash);
        }
        std::istringstream ls(line);
        std::string key;
        // Blank lines and lines holding just a comment have no first word and end here.
        if (!(ls >> key)) {
            continue;
        }
        auto fail = [&](const std::string& why) {
            throw std::runtime_error(path + ":" + std::to_string(lineNo) + ": " + why);
        };
        // A new face may start without an "end" before it; cur simply moves on to the new entry.
        if (key == "face") {
            faces.emplace_back();
            cur = &faces.back();
            if (!(ls >> cur->number)) {
                fail("face without number");
            }
            inWidths = false;
            continue;
        }
        if (!cur) {
            fail("value outside a face");
        }
        if (key == "end") {
            cur = nullptr;
            inWidths = false;
            continue;
        }
        // Tested before the number keys, so a quoted value is a text whatever its key. The text
        // runs from the first to the last quotation mark: quotes inside it are kept, and "" gives
        // an empty text.
        const auto quote = line.find('"');
        if (quote != std::string::npos) {
            const auto close = line.rfind('"');
            // Both searches found the same character, so there is no closing mark.
            if (close == quote) {
                fail("unterminated text");
            }
            cur->texts[key] = line.substr(quote + 1, close - quote - 1);
            continue;
        }
        if (key == "kind") {
            ls >> cur->kind;
            continue;
        }
        std::vector<long>* list = nullptr;
        if (key == "panose") {
            list = &cur->panose;
        } else if (key == "widths") {
            list = &cur->widths;
            // Lets the following lines that begin with a digit or a minus sign continue the list,
            // until a single-value key, "face" or "end" turns this off.
            inWidths = true;
        } else if (inWidths && (std::isdigit(static_cast<unsigned char>(key[0])) || key[0] == '-')) {
            // On a continuation line the first number was already taken as the key, so it is
            // stored before the loop below reads the rest. "widths 500 510" followed by "520 530"
            // gives 500, 510, 520, 530.
            cur->widths.push_back(std::stol(key));
            list = &cur->widths;
        }
        if (list) {
            long v;
            while (ls >> v) {
                list->push_back(v);
            }
            continue;
        }
        long v;
        if (!(ls >> v)) {
            fail("no value for " + key);
        }
        // A later line with the same key in the same face replaces the value.
        cur->values[key] = v;
        inWidths = false;
    }
    return faces;
}

// ---------------------------------------------------------------- byte layouts

struct Bytes {
    // The resource so far. Writing past the end extends it, so writing at Size() appends, while a
    // smaller offset overwrites bytes already there.
    std::vector<uint8_t> b;
    // Never shrinks, and fills new bytes with zero. Both builders rely on this: gaps and fields
    // they do not write read as 0.
    void Grow(size_t n)
    {
        if (b.size() < n) {
            b.resize(n);
        }
    }
    // Keeps the low 8 bits without a range check, so -1 is stored as 0xFF and 256 as 0.
    void U8(size_t at, long v)
    {
        Grow(at + 1);
        b[at] = static_cast<uint8_t>(v);
    }
    // Low byte first, one byte at a time, so odd offsets work; the PFM layout has several.
    // Negative values come out in two's complement: -200 is 0xFF38, stored as 38 FF.
    void U16(size_t at, long v)
    {
        U8(at, v & 0xFF);
        U8(at + 1, (v >> 8) & 0xFF);
    }
    void U32(size_t at, long v)
    {
        U16(at, v & 0xFFFF);
        U16(at + 2, (v >> 16) & 0xFFFF);
    }
    size_t Size() const { return b.size(); }
    // Pads with zeros to a multiple of n counted from the start of the buffer; n must not be 0.
    void Align(size_t n)
    {
        while (b.size() % n) {
            b.push_back(0);
        }
    }
};

// IFIMETRICS as the 64-bit DDI lays it out (192 bytes before its name strings).
namespace ifi {
// Byte offsets from the start of the structure. Some are listed just to complete the layout:
// fields that MakeFaceResource does not write, such as cjIfiExtra, dpCharSets and cKerningPairs,
// stay zero through Grow.
[[maybe_unused]] constexpr size_t cjThis = 0, cjIfiExtra = 4, dpwszFamilyName = 8, dpwszStyleName = 12,
                                  dpwszFaceName = 16, dpwszUniqueName = 20, dpFontSim = 24, lEmbedId = 28,
                                  lItalicAngle = 32, lCharBias = 36, dpCharSets = 40, jWinCharSet = 44,
                                  jWinPitchAndFamily = 45, usWinWeight = 46, flInfo = 48, fsSelection = 52, fsType = 54,
                                  fwdUnitsPerEm = 56, fwdLowestPPEm = 58, fwdWinAscender = 60, fwdWinDescender = 62,
                                  fwdMacAscender = 64, fwdMacDescender = 66, fwdMacLineGap = 68, fwdTypoAscender = 70,
                                  fwdTypoDescender = 72, fwdTypoLineGap = 74, fwdAveCharWidth = 76, fwdMaxCharInc = 78,
                                  fwdCapHeight = 80, fwdXHeight = 82, fwdSubscriptXSize = 84, fwdSubscriptYSize = 86,
                                  fwdSubscriptXOffset = 88, fwdSubscriptYOffset = 90, fwdSuperscriptXSize = 92,
                                  fwdSuperscriptYSize = 94, fwdSuperscriptXOffset = 96, fwdSuperscriptYOffset = 98,
                                  fwdUnderscoreSize = 100, fwdUnderscorePosition = 102, fwdStrikeoutSize = 104,
                                  fwdStrikeoutPosition = 106, chFirstChar = 108, chLastChar = 109, chDefaultChar = 110,
                                  chBreakChar = 111, wcFirstChar = 112, wcLastChar = 114, wcDefaultChar = 116,
                                  wcBreakChar = 118, ptlBaseline = 120, ptlAspect = 128, ptlCaret = 136,
                                  rclFontBox = 144, achVendId = 160, cKerningPairs = 164, ulPanoseCulture = 168,
                                  panose = 172, size = 192;
}  // namespace ifi

// Font information flags (the rendering core sets its own; these describe the resident faces).
constexpr long kInfoOutlineNotTrueType = 0x00000008, kInfoArbXforms = 0x00000010, kInfoIntegerWidth = 0x00000800,
               kInfoConstantWidth = 0x00001000, kInfoRightHanded = 0x00080000, kInfoOpticallyFixedPitch = 0x00400000,
               kInfoDbcsFixedPitch = 0x10000000;

// Combines the family (high four bits) with the pitch (low bits), whose coding differs between the
// two resources. A fixed "modern" face gives 0x31 for IFIMETRICS and 0x30 for the PFM; a variable
// "swiss" face gives 0x22 and 0x21.
long PitchAndFamily(const Face& f, bool pfm)
{
    long family = 0;
    static const std::map<std::string, long> kinds = {
        {"roman", 0x10}, {"swiss", 0x20}, {"modern", 0x30}, {"script", 0x40}, {"decorative", 0x50}};
    auto it = kinds.find(f.kind);
    // An unknown or empty kind keeps family 0, which GDI reads as "don't care".
    if (it != kinds.end()) {
        family = it->second;
    }
    const bool fixed = f.V("fixed_pitch") != 0;
    // GDI: 1 fixed, 2 variable pitch. PFM: the low bit set means variable pitch.
    return family | (pfm ? (fixed ? 0 : 1) : (fixed ? 1 : 2));
}

// UTF-16 code units of an ASCII or Latin-1 name; symbol faces carry theirs in the 0xF000 range.
std::vector<uint16_t> Units(const std::string& s, bool symbol)
{
    // Each byte becomes one unit, so 'A' (0x41) gives 0x0041, or 0xF041 for a symbol face. The
    // terminating zero is part of the result and stays 0 for symbol faces too.
    std::vector<uint16_t> u;
    for (unsigned char c : s) {
        u.push_back(static_cast<uint16_t>(symbol ? 0xF000 | c : c));
    }
    u.push_back(0);
    return u;
}

// The type-259 resource: header (60 bytes), IFIMETRICS and its names, width table, descriptor.
std::vector<uint8_t> MakeFaceResource(const Face& f)
{
    // 2 is GDI's SYMBOL_CHARSET; it moves all four names into the 0xF000 range.
    const bool symbol = f.V("charset") == 2;
    const bool fixed = f.V("fixed_pitch") != 0;
    Bytes r;
    constexpr size_t kHeader = 60;
    constexpr size_t m = kHeader;  // IFIMETRICS
    // Reserves the header and the structure as zeros, 60 + 192 = 252 bytes, so that the names
    // start at 252 and the header can be filled in last.
    r.Grow(m + ifi::size);

    // Names behind the structure; offsets count from the structure's start.
    size_t at = m + ifi::size;
    // Runs in parallel with nameFields: entry i of one belongs to entry i of the other.
    const char* nameKeys[4] = {"family", "style", "face_name", "unique_name"};
    const size_t nameFields[4] = {ifi::dpwszFamilyName, ifi::dpwszStyleName, ifi::dpwszFaceName, ifi::dpwszUniqueName};
    for (int i = 0; i < 4; ++i) {
        // The first name gets offset 192 (252 - 60). Each further one starts right behind the zero
        // unit of the name before it.
        r.U32(m + nameFields[i], static_cast<long>(at - m));
        for (uint16_t u : Units(f.T(nameKeys[i]), symbol)) {
            r.U16(at, u);
            at += 2;
        }
    }
    // The header's 60 bytes are a multiple of 4, so aligning the buffer also aligns the
    // structure's own length.
    r.Align(4);
    // Taken before the width table and the descriptor are appended: the stored size covers the
    // structure, its names and the padding, nothing behind them.
    const size_t cjThis = r.Size() - m;

    long info = kInfoOutlineNotTrueType | kInfoArbXforms | kInfoIntegerWidth | kInfoRightHanded;
    if (fixed) {
        info |= kInfoConstantWidth | kInfoOpticallyFixedPitch;
        // 128 is GDI's SHIFTJIS_CHARSET; the double-byte flag is set for such a face when it is
        // also fixed pitch.
        if (f.V("charset") == 128) {
            info |= kInfoDbcsFixedPitch;
        }
    }
    r.U32(m + ifi::cjThis, static_cast<long>(cjThis));
    r.U32(m + ifi::lItalicAngle, f.V("italic_angle"));
    r.U32(m + ifi::lCharBias, f.V("char_bias"));
    r.U8(m + ifi::jWinCharSet, f.V("charset"));
    r.U8(m + ifi::jWinPitchAndFamily, PitchAndFamily(f, false));
    r.U16(m + ifi::usWinWeight, f.V("weight"));
    r.U32(m + ifi::flInfo, info);
    r.U16(m + ifi::fsSelection, f.V("selection"));
    // clang-format off
    const std::pair<size_t, const char*> words[] = {
        {ifi::fwdUnitsPerEm, "units_per_em"},
        {ifi::fwdLowestPPEm, "lowest_ppem"},
        {ifi::fwdWinAscender, "win_ascender"},
        {ifi::fwdWinDescender, "win_descender"},
        {ifi::fwdMacAscender, "mac_ascender"},
        {ifi::fwdMacDescender, "mac_descender"},
        {ifi::fwdMacLineGap, "mac_line_gap"},
        {ifi::fwdTypoAscender, "typo_ascender"},
        {ifi::fwdTypoDescender, "typo_descender"},
        {ifi::fwdTypoLineGap, "typo_line_gap"},
        {ifi::fwdAveCharWidth, "ave_char_width"},
        {ifi::fwdMaxCharInc, "max_char_inc"},
        {ifi::fwdCapHeight, "cap_height"},
        {ifi::fwdXHeight, "x_height"},
        {ifi::fwdSubscriptXSize, "subscript_x_size"},
        {ifi::fwdSubscriptYSize, "subscript_y_size"},
        {ifi::fwdSubscriptXOffset, "subscript_x_offset"},
        {ifi::fwdSubscriptYOffset, "subscript_y_offset"},
        {ifi::fwdSuperscriptXSize, "superscript_x_size"},
        {ifi::fwdSuperscriptYSize, "superscript_y_size"},
        {ifi::fwdSuperscriptXOffset, "superscript_x_offset"},
        {ifi::fwdSuperscriptYOffset, "superscript_y_offset"},
        {ifi::fwdUnderscoreSize, "underscore_size"},
        {ifi::fwdUnderscorePosition, "underscore_position"},
        {ifi::fwdStrikeoutSize, "strikeout_size"},
        {ifi::fwdStrikeoutPosition, "strikeout_position"},
        {ifi::wcFirstChar, "wc_first_char"},
        {ifi::wcLastChar, "wc_last_char"},
        {ifi::wcDefaultChar, "wc_default_char"},
        {ifi::wcBreakChar, "wc_break_char"},
    };
    // clang-format on
    for (const auto& [offset, key] : words) {
        // Stores signed metrics such as descenders in two's complement and character codes as they
        // are; both fit the same 16-bit write.
        r.U16(m + offset, f.V(key));
    }
    r.U8(m + ifi::chFirstChar, f.V("first_char"));
    r.U8(m + ifi::chLastChar, f.V("last_char"));
    r.U8(m + ifi::chDefaultChar, f.V("default_char"));
    r.U8(m + ifi::chBreakChar, f.V("break_char"));
    // The baseline direction (1, 0) runs horizontally to the right, and the aspect 1:1 means
    // square units.
    r.U32(m + ifi::ptlBaseline, 1);
    r.U32(m + ifi::ptlBaseline + 4, 0);
    r.U32(m + ifi::ptlAspect, 1);
    r.U32(m + ifi::ptlAspect + 4, 1);
    r.U32(m + ifi::ptlCaret, f.V("caret_x"));
    r.U32(m + ifi::ptlCaret + 4, f.V("caret_y"));
    r.U32(m + ifi::rclFontBox, f.V("box_left"));
    r.U32(m + ifi::rclFontBox + 4, f.V("box_top"));
    r.U32(m + ifi::rclFontBox + 8, f.V("box_right"));
    r.U32(m + ifi::rclFontBox + 12, f.V("box_bottom"));
    for (int i = 0; i < 4; ++i) {
        r.U8(m + ifi::achVendId + i, "XLRF"[i]);
    }
    // PANOSE has ten bytes. A shorter list leaves the rest zero, and numbers beyond the tenth are
    // ignored.
    for (size_t i = 0; i < 10 && i < f.panose.size(); ++i) {
        r.U8(m + ifi::panose + i, f.panose[i]);
    }

    // Width table (variable pitch only): one u16 per code from the first to the last character.
    size_t widthAt = 0;
    // For fixed pitch widthAt stays 0, which in the header says that there is no table.
    if (!fixed) {
        const size_t expected = static_cast<size_t>(f.V("last_char") - f.V("first_char") + 1);
        // The table carries no count of its own, so its length has to follow from the character
        // range. Codes 32 to 255 need 255 - 32 + 1 = 224 widths; one more or less would put widths
        // under the wrong codes or leave the last ones without an entry.
        if (f.widths.size() != expected) {
            throw std::runtime_error("face " + std::to_string(f.number) + ": " + std::to_string(f.widths.size()) +
                                     " widths, " + std::to_string(expected) + " expected");
        }
        // The names were padded to 4 bytes, so the table starts aligned; the width for code c is
        // at widthAt + 2 * (c - first_char).
        widthAt = r.Size();
        for (long w : f.widths) {
            r.U16(r.Size(), w);
        }
    }

    // Descriptor: u32 (its size), u16 name length, the PCL XL name and the emulation marker.
    const std::string xlName = f.T("xl_name");
    // The emulation marker follows the name without a separator, so it begins at character 16 of
    // the text as long as the name has exactly this length.
    if (xlName.size() != 16) {
        throw std::runtime_error("face " + std::to_string(f.number) + ": PCL XL name must have 16 characters");
    }
    const std::string name = xlName + f.T("emulation");
    const size_t descAt = r.Size();
    // The size counts its own four bytes and the length field: a 16-character name with a
    // one-character marker gives length 17 and size 23.
    r.U32(descAt, static_cast<long>(6 + name.size()));
    r.U16(descAt + 4, static_cast<long>(name.size()));
    for (size_t i = 0; i < name.size(); ++i) {
        r.U8(descAt + 6 + i, static_cast<unsigned char>(name[i]));
    }

    // Header: size, metrics, descriptor and width-table offsets, face number.
    r.U32(0, kHeader);
    r.U32(4, static_cast<long>(r.Size()));
    r.U32(8, static_cast<long>(m));
    r.U32(12, static_cast<long>(descAt));
    r.U32(16, f.number);
    r.U32(20, static_cast<long>(widthAt));
    return r.b;
}

// The type-258 resource: PFM from dfType on (the version, size and notice members left out), with
// its extension, extended text metrics, extent table (variable pitch), device and face names.
std::vector<uint8_t> MakePfmResource(const Face& f)
{
    // The offsets below are those of the PFM header less 66, so several 16-bit fields sit at odd
    // places. Metrics go in as they are, at 1000 units per em.
    const bool fixed = f.V("fixed_pitch") != 0;
    const long ascent = f.V("win_ascender");
    const long descent = f.V("win_descender");
    Bytes r;
    r.U16(0, 0x0080);  // dfType: device font
    r.U16(2, 72);      // dfPoints
    r.U16(4, 1000);    // dfVertRes: one unit per em thousandth at 72 points
    r.U16(6, 1000);    // dfHorizRes
    r.U16(8, ascent);
    // The part of the cell height that exceeds the em: 900 + 250 - 1000 = 150.
    r.U16(10, ascent + descent - 1000);  // dfInternalLeading
    // A negative line gap becomes 0 as external leading.
    r.U16(12, f.V("mac_line_gap") > 0 ? f.V("mac_line_gap") : 0);
    // Bit 0 of the selection flags means italic.
    r.U8(14, (f.V("selection") & 1) ? 1 : 0);
    r.U8(15, 0);
    r.U8(16, 0);
    r.U16(17, f.V("weight"));
    r.U8(19, f.V("charset"));
    // A pixel width of 0 marks variable pitch in a PFM; a fixed face gives its one width here.
    r.U16(20, fixed ? f.V("ave_char_width") : 0);  // dfPixWidth
    r.U16(22, 1000);                               // dfPixHeight
    r.U8(24, PitchAndFamily(f, true));
    r.U16(25, f.V("ave_char_width"));
    r.U16(27, f.V("max_char_inc"));
    r.U8(29, f.V("first_char"));
    r.U8(30, f.V("last_char"));
    // The PFM holds the default and break characters relative to the first one: with first_char
    // 32, a break character of 32 is stored as 0.
    r.U8(31, f.V("default_char") - f.V("first_char"));
    r.U8(32, f.V("break_char") - f.V("first_char"));
    r.U16(33, 0);  // dfWidthBytes
    // 35 dfDevice, 39 dfFace, 43 dfBitsPointer, 47 dfBitsOffset: filled below.
    constexpr size_t kExtension = 51;
    // The extension takes 30 bytes, so the text metrics start at 81 and the extent table, or the
    // names of a fixed face, at 133.
    constexpr size_t kExtMetrics = kExtension + 30;
    constexpr size_t kExtents = kExtMetrics + 52;
    r.U16(kExtension, 30);  // dfSizeFields
    // Offsets count from the start of this shortened resource, not from that of a full PFM file.
    r.U32(kExtension + 2, kExtMetrics);
    r.U32(kExtension + 6, fixed ? 0 : static_cast<long>(kExtents));
    // Extended text metrics (26 shorts).
    const long etm[26] = {52,
                          720,
                          0,
                          1000,
                          3,
                          1000,
                          1000,
                          f.V("cap_height"),
                          f.V("x_height"),
                          f.V("typo_ascender"),
                          -f.V("typo_descender"),
                          f.V("italic_angle"),
                          -f.V("superscript_y_offset"),
                          f.V("subscript_y_offset"),
                          f.V("superscript_y_size"),
                          f.V("subscript_y_size"),
                          -f.V("underscore_position"),
                          f.V("underscore_size"),
                          0,
                          0,
                          0,
                          0,
                          f.V("strikeout_position"),
                          f.V("strikeout_size"),
                          0,
                          0};
    // 26 shorts fill the 52 bytes up to kExtents exactly, and the first of them states that size.
    // The negated entries turn values measured upwards from the baseline, such as a descender of
    // -212, into positive distances (212).
    for (int i = 0; i < 26; ++i) {
        r.U16(kExtMetrics + 2 * i, etm[i]);
    }
    r.Grow(kExtents);
    if (!fixed) {
        // The count is not checked here: main calls MakeFaceResource for the same face first, and
        // that throws when the number of widths does not fit the range.
        for (long w : f.widths) {
            r.U16(r.Size(), w);
        }
    }
    // Appends a text with its terminating zero and returns where it starts; the offset is taken
    // before the first byte is written.
    const auto putText = [&r](const std::string& s) {
        const size_t at = r.Size();
        for (unsigned char c : s) {
            r.U8(r.Size(), c);
        }
        r.U8(r.Size(), 0);
        return at;
    };
    // Appends the names and puts their offsets into the places left open at 35 and 39. In a fixed
    // face "PCL XL" starts at 133 and takes 7 bytes, so the family name starts at 140.
    r.U32(35, static_cast<long>(putText("PCL XL")));
    r.U32(39, static_cast<long>(putText(f.T("family"))));
    return r.b;
}

// WriteWholeFile reports failure as a non-empty text; this turns it into an exception, which main
// prints before ending with 1.
void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    const std::string error =
        outfile::WriteWholeFile(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                                outfile::kReadableMode, outfile::Ownership::Any);
    if (!error.empty()) {
        throw std::runtime_error(error);
    }
}

}  // namespace

// Returns 2 for wrong arguments, 1 for a failure in reading, building or writing, and 0 when all
// files are written.
int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: zuntar_xlfontres METRICS OUTPUT_DIR\n");
        return 2;
    }
    try {
        const std::vector<Face> faces = ReadMetrics(argv[1]);
        const std::string dir = argv[2];
        std::ostringstream rc;
        rc << "/* Font resources of ZUNTAR_F.DLL, made by zuntar_xlfontres from xlfonts.txt. */\n"
           << "LANGUAGE 9, 1\n";
        int expect = 1;
        for (const Face& f : faces) {
            // The number serves as resource id and file name, so a gap, a duplicate or a wrong
            // order ends the run: faces 1 and 3 fail at the second, where 2 is expected.
            if (f.number != expect++) {
                throw std::runtime_error("faces must be numbered 1, 2, 3, ... (face " + std::to_string(f.number) + ")");
            }
            const std::string base = "face" + std::to_string(f.number);
            WriteFile(dir + "/" + base + ".259", MakeFaceResource(f));
            WriteFile(dir + "/" + base + ".258", MakePfmResource(f));
            // Each line is id, type and file. The output directory goes in as it was typed, so a
            // relative one has to make sense to the resource compiler as well.
            rc << f.number << " 259 \"" << dir << "/" << base << ".259\"\n";
            rc << f.number << " 258 \"" << dir << "/" << base << ".258\"\n";
        }
        const std::string rcPath = dir + "/xlfonts.rc";
        const std::string text = rc.str();
        // Written after all faces, so a run that fails on a face does not write a script naming
        // its missing files.
        WriteFile(rcPath, std::vector<uint8_t>(text.begin(), text.end()));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zuntar_xlfontres: %s\n", e.what());
        return 1;
    }
    return 0;
}
