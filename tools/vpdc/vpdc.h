// The model compiler: turns readable model source (models/README.md) into the binary model files
// the driver reads, and tells where everything landed so that tests can damage files on purpose.
//
// Library form for the build tool (main.cpp) and for tests. Standard library only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vpdc {

// How a field of a record kind is written.
// clang-format off
enum class FieldType {
    I8, U8, I16, U16, I32, U32,  // a number
    Char,  // inline 8-bit text of `width` bytes, NUL-padded
    WChar,  // inline UTF-16 text of `width` / 2 units, NUL-padded
    Bytes,  // inline raw bytes (hexadecimal in the source), zero-padded
    AText,  // u32 offset of an 8-bit NUL-terminated text (0 when the value is absent)
    WText,  // u32 offset of a UTF-16 NUL-terminated text (0 when the value is absent)
    ASize,  // u32 size in bytes, NUL included, of the 8-bit form of the same-named value
    Next,  // u32 offset of the next entry of the same list (0 for the last)
    Count,  // u32 number of child entries
    Children,  // u32 offset of the first child entry (0 when there are none)
};
// clang-format on

// One problem in the source: where and why.
struct Diagnostic {
    std::string file;
    int line = 0;
    std::string reason;
    std::string Text() const;  // "file:line: reason"
};

// Where one field of a written entry lies. For AText and WText, `target` is the offset of the
// text and `targetBytes` its length in bytes without the terminator (0 and 0 when absent).
struct FieldSpot {
    std::string name;
    FieldType type = FieldType::U32;
    uint32_t at = 0;
    uint32_t target = 0;
    uint32_t targetBytes = 0;
};

struct EntryLayout {
    std::string name;
    std::string kind;
    uint32_t offset = 0;
    uint32_t size = 0;
    std::vector<FieldSpot> fields;
    std::vector<EntryLayout> children;

    // The first field of that name (and of that type); null when there is none.
    const FieldSpot* Field(const std::string& fieldName, FieldType type) const;
    const FieldSpot* Field(const std::string& fieldName) const;
    const EntryLayout* Child(const std::string& childName) const;
};

struct SectionLayout {
    std::string name;
    bool shortHeader = false;
    uint32_t offset = 0;       // section header
    uint32_t tableOffset = 0;  // item table (long) or entry block (short)
    uint32_t arrayOffset = 0;  // array of entry offsets (0 when the section is empty)
    uint32_t end = 0;          // first byte after the section's texts
    std::vector<EntryLayout> entries;

    uint32_t NextSectionField() const { return offset + (shortHeader ? 36 : 48); }
    uint32_t CountField() const { return tableOffset; }
    const EntryLayout* Entry(const std::string& entryName) const;
};

struct Layout {
    std::vector<SectionLayout> sections;
    std::vector<std::pair<std::string, uint32_t>> labels;  // raw files

    const SectionLayout* Section(const std::string& sectionName) const;
    uint32_t Label(const std::string& labelName) const;  // 0 when unknown
};

struct CompileResult {
    std::vector<uint8_t> bytes;
    Layout layout;
    std::vector<Diagnostic> errors;
    std::vector<std::string> inputs;  // every source file read (for build dependencies)
    bool ok() const { return errors.empty(); }
};

struct Options {
    // Texts (atext, wtext) of more than 290 characters are refused, since the driver's readers
    // never read them; tests of those readers allow them.
    bool allowLongTexts = false;
};

// Compiles a source file; included files are found relative to the file that includes them.
CompileResult CompileFile(const std::string& path, const Options& options = {});
// Compiles source text. `name` is used in diagnostics; includes are found in `includeDir`.
CompileResult CompileText(const std::string& text, const std::string& name = "<source>",
                          const std::string& includeDir = ".", const Options& options = {});

}  // namespace vpdc
