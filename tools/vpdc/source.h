// The parsed form of model source: record kinds, the container, sections and their entries.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "vpdc/vpdc.h"

namespace vpdc {

struct Where {
    std::string file;
    int line = 0;
};

// A value written in the source: a number, or a text (quoted, or a bare word).
struct Value {
    bool isNumber = false;
    long long number = 0;
    std::string text;  // UTF-8; for a number, its spelling
    Where where;
};

struct FieldDef {
    std::string name;
    uint32_t offset = 0;
    FieldType type = FieldType::U32;
    uint32_t width = 4;
    bool hasDefault = false;
    Value defaultValue;
    Where where;
};

struct KindDef {
    std::string name;
    uint32_t size = 0;
    std::string childKind;  // empty: entries of this kind have no children
    std::vector<FieldDef> fields;
    Where where;

    bool HasField(const std::string& fieldName) const;
};

// One entry of a section: its name, optional text and attributes, and its children.
struct Entry {
    std::map<std::string, Value> attrs;  // "name" and "text" included
    std::vector<Entry> children;
    Where where;

    std::string Name() const;
};

enum class SectionForm { Strings, Records, Table };

struct SectionDef {
    std::string name;
    SectionForm form = SectionForm::Strings;
    std::string kind;  // record kind of the entries (Records) or of the one table entry (Table)
    bool hasDefault = false;
    std::string defaultName;
    std::vector<Entry> entries;
    Where where;
};

enum class Container { None, Long, Short, Raw, Rules };

// One condition of a rule: a feature key, a value key (may be empty) and a comparison code.
struct RuleCondDef {
    std::string feature;
    std::string value;
    long long compare = 0;
    Where where;
};

// One rule of a rules container (the constraint file).
struct RuleDef {
    long long kind = 0;
    std::string targetFeature, targetValue;
    std::string valueFeature, valueValue;
    std::vector<RuleCondDef> conds;
    std::vector<long long> tokens;
    std::vector<std::pair<long long, long long>> actions;  // code, value
    bool hasExpr = false;
    Where where;
};

// One line of a raw file.
struct RawItem {
    enum class Op { Number, Char, WChar, Bytes, Pad, Align, Label, Insert } op = Op::Number;
    FieldType type = FieldType::U32;  // Number
    uint32_t width = 0;               // Number, Char, WChar (bytes), Pad, Align
    Value value;                      // Number (or a label reference), Char, WChar text
    std::string labelRef;             // Number: "@label" given
    std::vector<uint8_t> bytes;       // Bytes, Insert (file contents)
    std::string label;                // Label
    Where where;
};

struct Model {
    Container container = Container::None;
    Where containerWhere;
    std::map<std::string, KindDef> kinds;
    std::vector<SectionDef> sections;
    std::vector<RawItem> raw;
    std::vector<RuleDef> rules;
    std::string rulesVersion;  // the constraint file's version text (empty: no version key)
};

// Reads the source file (and what it includes) into `model`; problems go to `errors`, the
// files read to `inputs`.
void ParseFile(const std::string& path, Model& model, std::vector<Diagnostic>& errors,
               std::vector<std::string>& inputs);
void ParseText(const std::string& text, const std::string& name, const std::string& includeDir, Model& model,
               std::vector<Diagnostic>& errors, std::vector<std::string>& inputs);

// The built-in kind of string items: {name, 8-bit text, UTF-16 text, next}.
const KindDef& StringItemKind();

// Field type names as written in the source ("i32", "char[32]", "atext", ...).
bool ParseFieldType(const std::string& word, FieldType* type, uint32_t* width);
const char* FieldTypeName(FieldType type);
bool IsNumberType(FieldType type);
bool IsTextValueType(FieldType type);   // takes a text value from the entry
bool IsStructuralType(FieldType type);  // Next, Count, Children: no value in the source
// Range a number of this integer type accepts: the signed minimum to the unsigned maximum.
bool NumberFits(FieldType type, long long value);

}  // namespace vpdc
