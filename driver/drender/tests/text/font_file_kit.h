// Font files made in the tests from their tables, and the big-endian bytes they are made of.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace fontkit {

// Big-endian bytes of 16- and 32-bit numbers, and text.
std::string U16(unsigned v);
std::string U32(uint32_t v);

// A TrueType file: the offset table and a directory of the tables in tag order, each table at a
// multiple of 4 (padded with zeros). `extraDirectory` adds directory entries that name no table
// (tag, offset, length), for damaged files.
struct Table {
    std::string tag;
    std::string bytes;
};
std::string Sfnt(const std::vector<Table>& tables, uint32_t base = 0);

// A small font of five glyphs: 0 .notdef, 1 "A" (simple), 2 "B" (composite of glyphs 1 and 4, the
// second with a 2x2 transform), 3 space (empty), 4 a simple glyph reached only as a component.
// cmap (3,1) format 4: 'A' -> 1, 'B' -> 2, ' ' -> 3. Short loca. hmtx for glyphs 0-2 (two metrics and
// one left side bearing). cvt 4 bytes, fpgm 2 bytes, prep 0 bytes, no gdir.
std::vector<Table> SmallFontTables();
// The glyf bytes of glyph g of the small font.
std::string SmallGlyph(int g);
// A name table with one Windows Unicode family-name record per (language, name).
std::string NameTable(const std::vector<std::pair<unsigned, std::u16string>>& names);
// A collection of faces, each a set of tables.
std::string Collection(const std::vector<std::vector<Table>>& faces);

}  // namespace fontkit
