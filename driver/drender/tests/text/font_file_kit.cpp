/*
 * Assembles TrueType files as byte strings, with offsets worked out from the sizes of the parts.
 * SmallFontTables gathers the glyphs of SmallGlyph and the other tables; Sfnt or Collection then
 * lays such a set out through Directory, which sorts the tables and records where each one lands.
 * NameTable makes the bytes of one further table.
 */
#include "drender/tests/text/font_file_kit.h"

#include <algorithm>

namespace fontkit {

// Only the low 16 bits are kept, so a negative difference comes out in two's complement: U16(3 -
// 0x20) gives FF E3.
std::string U16(unsigned v) { return std::string{char(v >> 8), char(v)}; }

std::string U32(uint32_t v) { return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; }

namespace {

std::string Pad4(std::string s)
{
    // Rounds the size up to a multiple of 4: 5 becomes 8, while 0 and 4 stay.
    s.resize((s.size() + 3) & ~size_t(3), '\0');
    return s;
}

// The offset table and directory of a face whose tables follow from `dataAt`.
std::string Directory(std::vector<Table> tables, uint32_t dataAt, std::string* data)
{
    std::sort(tables.begin(), tables.end(), [](const Table& a, const Table& b) { return a.tag < b.tag; });
    std::string dir = U32(0x00010000) + U16(unsigned(tables.size())) + U16(0x0040) + U16(2) + U16(0);
    uint32_t at = dataAt;
    for (const Table& t : tables) {
        // The entry holds the unpadded length while `at` moves by the padded one: a 2-byte table
        // is listed as 2, and the next starts 4 bytes on.
        dir += t.tag + U32(0) + U32(at) + U32(uint32_t(t.bytes.size()));
        *data += Pad4(t.bytes);
        at += uint32_t(Pad4(t.bytes).size());
    }
    return dir;
}

}  // namespace

std::string Sfnt(const std::vector<Table>& tables, uint32_t base)
{
    std::string data;
    // The tables follow 12 bytes of offset table and 16 per entry, so ten tables start at base +
    // 172. base only shifts the recorded offsets; no bytes are put in front.
    const std::string dir = Directory(tables, base + 12 + 16 * uint32_t(tables.size()), &data);
    return dir + data;
}

std::string SmallGlyph(int g)
{
    // Simple glyphs: numberOfContours, xMin, yMin, xMax, yMax, then contour data (kept short: the
    // download copies bytes and reads only the header).
    switch (g) {
    case 0:
        return U16(1) + U16(10) + U16(0) + U16(490) + U16(700) + U16(3) + U16(0) + "\x01\x01\x01\x01" + U16(0);
    case 1:
        // 0xFFF6 is an xMin of -10. The glyph is 21 bytes long, an odd size that SmallFontTables
        // has to pad.
        return U16(1) + U16(0xFFF6) + U16(0) + U16(610) + U16(720) + U16(2) + U16(0) + "\x01\x01\x01" + U16(0) + U16(5);
    // A contour count of -1 marks a composite. 0x4000 is 1.0 in 2.14 format, so the 2x2 transform
    // is the identity but still takes its eight bytes.
    case 2:
        // Two components: glyph 1 with byte offsets and MORE_COMPONENTS; glyph 4 with word offsets
        // and a 2x2 transform.
        return U16(0xFFFF) + U16(0) + U16(0) + U16(1200) + U16(720) + U16(0x0020) + U16(1) + "\x05\x06" + U16(0x0081) +
               U16(4) + U16(100) + U16(200) + U16(0x4000) + U16(0) + U16(0) + U16(0x4000);
    case 4:
        return U16(1) + U16(30) + U16(0) + U16(530) + U16(500) + U16(1) + U16(0) + "\x01\x01";
    default:
        return "";
    }
}

std::vector<Table> SmallFontTables()
{
    std::string glyf;
    std::string loca;
    for (int g = 0; g < 5; ++g) {
        // Short loca stores half the offset, so each glyph must start at an even byte. The entries
        // come to 0, 10, 21, 37, 37 and 45; the equal pair makes glyph 3 empty.
        loca += U16(unsigned(glyf.size() / 2));
        glyf += SmallGlyph(g);
        if (glyf.size() % 2) {
            glyf += '\0';
        }
    }
    // One entry more than there are glyphs: a glyph's length is the difference to the next entry.
    loca += U16(unsigned(glyf.size() / 2));
    // head: 54 bytes, indexToLocFormat 0 (short) at 50.
    std::string head = U32(0x00010000) + U32(0x00010000) + U32(0) + U32(0x5F0F3CF5) + U16(0) + U16(1000) +
                       std::string(16, '\0') + U16(0) + U16(0) + U16(1200) + U16(720) + U16(0) + U16(8) + U16(2) +
                       U16(0) + U16(0);
    const std::string maxp = U32(0x00005000) + U16(5);
    std::string hhea = U32(0x00010000) + std::string(30, '\0') + U16(2);
    // Two pairs of advance and left side bearing, then a bearing alone: glyph 2 reuses the last
    // advance, 620.
    const std::string hmtx = U16(500) + U16(11) + U16(620) + U16(12) + U16(13);
    // cmap: one (3,1) record; segments ' ' -> 3, 'A'..'B' -> 1..2, 0xFFFF.
    const std::string seg = U16(4) + U16(1) + U16(2);  // searchRange, entrySelector, rangeShift
    // With range offsets of 0 the glyph is code plus delta modulo 65536: 'B' is 0x42 + 1 - 0x41 =
    // 2, and the closing 0xFFFF + 1 wraps to glyph 0.
    const std::string sub = U16(4) + U16(16 + 4 * 6) + U16(0) + U16(6) + seg + U16(0x20) + U16(0x42) + U16(0xFFFF) +
                            U16(0) + U16(0x20) + U16(0x41) + U16(0xFFFF) + U16(3 - 0x20) + U16(1 - 0x41) + U16(1) +
                            U16(0) + U16(0) + U16(0);
    const std::string cmap = U16(0) + U16(1) + U16(3) + U16(1) + U32(12) + sub;
    // The cvt bytes contain zeros, so their length is given; otherwise the string would end at the
    // first one.
    return {{"cmap", cmap},       {"cvt ", std::string("\x00\x10\x00\x20", 4)},
            {"fpgm", "\xB0\x01"}, {"glyf", glyf},
            {"head", head},       {"hhea", hhea},
            {"hmtx", hmtx},       {"loca", loca},
            {"maxp", maxp},       {"prep", ""}};
}

std::string NameTable(const std::vector<std::pair<unsigned, std::u16string>>& names)
{
    std::string records;
    std::string strings;
    for (const auto& [language, name] : names) {
        std::string s;
        for (char16_t c : name) {
            s += U16(c);
        }
        // String offsets count from the start of the string area, which begins after 6 bytes of
        // header and 12 per record: at 30 for two names.
        records += U16(3) + U16(1) + U16(language) + U16(1) + U16(unsigned(s.size())) + U16(unsigned(strings.size()));
        strings += s;
    }
    return U16(0) + U16(unsigned(names.size())) + U16(unsigned(6 + records.size())) + records + strings;
}

std::string Collection(const std::vector<std::vector<Table>>& faces)
{
    std::string head = "ttcf" + U32(0x00010000) + U32(uint32_t(faces.size()));
    uint32_t at = uint32_t(head.size() + 4 * faces.size());
    std::string body;
    std::vector<uint32_t> offsets;
    for (const auto& tables : faces) {
        offsets.push_back(at);
        const uint32_t dirSize = 12 + 16 * uint32_t(tables.size());
        std::string data;
        // Table offsets count from the start of the collection, not of the face, hence `at`. With
        // two faces the first starts at 12 + 2 x 4 = 20.
        const std::string dir = Directory(tables, at + dirSize, &data);
        body += dir + data;
        at += uint32_t(dir.size() + data.size());
    }
    for (uint32_t o : offsets) {
        head += U32(o);
    }
    return head + body;
}

}  // namespace fontkit
