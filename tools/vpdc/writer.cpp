// Writing model files.
//
// Long and short containers: the 8-byte file header, then the sections one after the other from
// offset 8, each 4-byte aligned and laid out as
//   section header (52 or 40 bytes), item table (12) or entry block (8),
//   the entries in source order (records of their kind, back to back), then the children of each
//   entry that has some (back to back, after all entries of its group),
//   the array of the entries' offsets, then the section's texts.
// The first entry therefore lies right behind the item table (a range record at section + 64).
// dwSectionEnd and the last section's next offset are the file size, so a reader's walk ends
// there. Raw containers are written line by line.
#include "vpdc/writer.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "vpdc/text_encoding.h"

namespace vpdc {
namespace {

constexpr uint32_t kFileHeader = 8;
constexpr uint32_t kLongHeader = 52;
constexpr uint32_t kItemTable = 12;
constexpr uint32_t kShortHeader = 40;
constexpr uint32_t kEntryBlock = 8;
constexpr uint32_t kNameField = 32;
constexpr uint64_t kMaxFile = 0xFFFFFFF0u;
constexpr size_t kMaxText = 290;  // characters the readers take before a terminator

uint32_t Align(uint32_t v, uint32_t a) { return (v + a - 1) / a * a; }

bool SameNameNoCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

class Writer {
public:
    Writer(const Model& model, const Options& options, std::vector<uint8_t>& out, Layout& layout,
           std::vector<Diagnostic>& errors)
        : model_(model), options_(options), out_(out), layout_(layout), errors_(errors)
    {}

    void Sections();
    void Raw();

private:
    struct Placed {
        const Entry* entry = nullptr;
        const KindDef* kind = nullptr;
        uint32_t offset = 0;
        std::vector<Placed> children;
    };

    void Error(const Where& w, const std::string& reason) { errors_.push_back({w.file, w.line, reason}); }
    bool Room(uint64_t size, const Where& w);
    void Put(uint32_t at, uint64_t value, uint32_t width);
    const KindDef* KindOf(const std::string& name, const Where& w);
    void Place(const std::vector<Entry>& entries, const KindDef& kind, uint32_t& pos, std::vector<Placed>& out);
    void WriteEntry(const Placed& p, const std::vector<Placed>& siblings, size_t index, EntryLayout& lay);
    // The value's text in an encoding (Utf8ToCp1252, Utf8ToUtf16); false, with an error at the value,
    // when the text has no form there.
    template <typename Text>
    bool Encode(const Value& v, Text* out, bool (*convert)(const std::string&, Text*, std::string*))
    {
        std::string reason;
        if (!convert(v.text, out, &reason)) {
            Error(v.where, reason);
            return false;
        }
        return true;
    }
    bool Encode8(const Value& v, std::string* out) { return Encode(v, out, Utf8ToCp1252); }
    bool Encode16(const Value& v, std::u16string* out) { return Encode(v, out, Utf8ToUtf16); }
    uint32_t PoolText8(const std::string& text);
    uint32_t PoolText16(const std::u16string& text);
    bool Hex(const Value& v, uint32_t width, std::vector<uint8_t>* out);

    bool FitsReaders(const Value& v, size_t chars);

    const Model& model_;
    const Options& options_;
    std::vector<uint8_t>& out_;
    Layout& layout_;
    std::vector<Diagnostic>& errors_;
};

bool Writer::Room(uint64_t size, const Where& w)
{
    if (size > kMaxFile) {
        Error(w, "the file would pass 4 GiB");
        return false;
    }
    if (out_.size() < size) {
        out_.resize(size, 0);
    }
    return true;
}

void Writer::Put(uint32_t at, uint64_t value, uint32_t width)
{
    for (uint32_t i = 0; i < width; ++i) {
        out_[at + i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

const KindDef* Writer::KindOf(const std::string& name, const Where& w)
{
    if (name == StringItemKind().name) {
        return &StringItemKind();
    }
    auto it = model_.kinds.find(name);
    if (it == model_.kinds.end()) {
        Error(w, "unknown record kind " + name);
        return nullptr;
    }
    return &it->second;
}

void Writer::Place(const std::vector<Entry>& entries, const KindDef& kind, uint32_t& pos, std::vector<Placed>& out)
{
    pos = Align(pos, 4);
    for (const auto& e : entries) {
        out.push_back({&e, &kind, pos, {}});
        pos += kind.size;
    }
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].children.empty()) {
            continue;
        }
        if (kind.childKind.empty()) {
            Error(entries[i].children[0].where, "entries of kind " + kind.name + " take no child entries");
            continue;
        }
        if (const KindDef* ck = KindOf(kind.childKind, kind.where)) {
            Place(entries[i].children, *ck, pos, out[i].children);
        }
    }
}

bool Writer::FitsReaders(const Value& v, size_t chars)
{
    if (chars <= kMaxText || options_.allowLongTexts) {
        return true;
    }
    Error(v.where,
          "text of " + std::to_string(chars) + " characters; the driver reads at most " + std::to_string(kMaxText));
    return false;
}

uint32_t Writer::PoolText8(const std::string& text)
{
    auto at = static_cast<uint32_t>(out_.size());
    out_.insert(out_.end(), text.begin(), text.end());
    out_.push_back(0);
    return at;
}

uint32_t Writer::PoolText16(const std::u16string& text)
{
    out_.resize(Align(static_cast<uint32_t>(out_.size()), 2), 0);
    auto at = static_cast<uint32_t>(out_.size());
    for (char16_t c : text) {
        out_.push_back(static_cast<uint8_t>(c));
        out_.push_back(static_cast<uint8_t>(c >> 8));
    }
    out_.push_back(0);
    out_.push_back(0);
    return at;
}

bool Writer::Hex(const Value& v, uint32_t width, std::vector<uint8_t>* out)
{
    std::string digits;
    for (char c : v.text) {
        if (c != ' ') {
            digits += c;
        }
    }
    auto nibble = [](char c) {
        return (c >= '0' && c <= '9')   ? c - '0'
               : (c >= 'a' && c <= 'f') ? c - 'a' + 10
               : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                        : -1;
    };
    if (digits.size() % 2 || digits.size() / 2 > width) {
        Error(v.where, "bytes are pairs of hexadecimal digits, at most " + std::to_string(width) + " bytes");
        return false;
    }
    for (size_t i = 0; i < digits.size(); i += 2) {
        int hi = nibble(digits[i]);
        int lo = nibble(digits[i + 1]);
        if (hi < 0 || lo < 0) {
            Error(v.where, "bytes are pairs of hexadecimal digits");
            return false;
        }
        out->push_back(static_cast<uint8_t>(hi * 16 + lo));
    }
    return true;
}

void Writer::WriteEntry(const Placed& p, const std::vector<Placed>& siblings, size_t index, EntryLayout& lay)
{
    const Entry& e = *p.entry;
    const KindDef& kind = *p.kind;
    lay.name = e.Name();
    lay.kind = kind.name;
    lay.offset = p.offset;
    lay.size = kind.size;
    for (const auto& [attr, value] : e.attrs) {
        if (attr == "name") {
            continue;
        }
        bool takesValue = false;
        for (const auto& f : kind.fields) {
            takesValue = takesValue || (f.name == attr && (!IsStructuralType(f.type) || f.type == FieldType::ASize));
        }
        if (takesValue) {
            continue;
        }
        Error(value.where, attr == "text"        ? "entries of kind " + kind.name + " take no text"
                           : kind.HasField(attr) ? "field " + attr + " of kind " + kind.name + " is set by the compiler"
                                                 : "kind " + kind.name + " has no field " + attr);
    }
    auto valueOf = [&](const FieldDef& f) -> const Value* {
        auto it = e.attrs.find(f.name);
        if (it != e.attrs.end()) {
            return &it->second;
        }
        for (const auto& g : kind.fields) {
            if (g.name == f.name && g.hasDefault) {
                return &g.defaultValue;
            }
        }
        return nullptr;
    };
    for (const auto& f : kind.fields) {
        FieldSpot spot{f.name, f.type, p.offset + f.offset, 0, 0};
        const Value* v = valueOf(f);
        if (v && IsNumberType(f.type)) {
            if (!v->isNumber || !NumberFits(f.type, v->number)) {
                Error(v->where,
                      "field " + f.name + " takes a number that fits " + FieldTypeName(f.type) + ", not " + v->text);
            } else {
                Put(spot.at, static_cast<uint64_t>(v->number), f.width);
            }
        } else if (v && f.type == FieldType::Char) {
            std::string text;
            if (Encode8(*v, &text)) {
                if (text.size() >= f.width) {
                    Error(v->where, "text of field " + f.name + " has " + std::to_string(text.size()) +
                                        " bytes; char[" + std::to_string(f.width) + "] holds at most " +
                                        std::to_string(f.width - 1));
                } else {
                    std::memcpy(out_.data() + spot.at, text.data(), text.size());
                }
            }
        } else if (v && f.type == FieldType::WChar) {
            std::u16string text;
            if (Encode16(*v, &text)) {
                if (text.size() >= f.width / 2) {
                    Error(v->where, "text of field " + f.name + " does not fit wchar[" + std::to_string(f.width / 2) +
                                        "] with its terminator");
                } else {
                    for (size_t i = 0; i < text.size(); ++i) {
                        Put(spot.at + static_cast<uint32_t>(2 * i), text[i], 2);
                    }
                }
            }
        } else if (v && f.type == FieldType::Bytes) {
            std::vector<uint8_t> bytes;
            if (Hex(*v, f.width, &bytes)) {
                std::copy(bytes.begin(), bytes.end(), out_.begin() + spot.at);
            }
        } else if (v && f.type == FieldType::AText) {
            std::string text;
            if (Encode8(*v, &text) && FitsReaders(*v, text.size())) {
                spot.target = PoolText8(text);
                spot.targetBytes = static_cast<uint32_t>(text.size());
                Put(spot.at, spot.target, 4);
            }
        } else if (v && f.type == FieldType::WText) {
            std::u16string text;
            if (Encode16(*v, &text) && FitsReaders(*v, text.size())) {
                spot.target = PoolText16(text);
                spot.targetBytes = static_cast<uint32_t>(text.size() * 2);
                Put(spot.at, spot.target, 4);
            }
        } else if (v && f.type == FieldType::ASize) {
            std::string text;
            if (Encode8(*v, &text)) {
                Put(spot.at, text.size() + 1, 4);
            }
        } else if (f.type == FieldType::Next) {
            Put(spot.at, index + 1 < siblings.size() ? siblings[index + 1].offset : 0, 4);
        } else if (f.type == FieldType::Count) {
            Put(spot.at, p.children.size(), 4);
        } else if (f.type == FieldType::Children) {
            Put(spot.at, p.children.empty() ? 0 : p.children[0].offset, 4);
        }
        lay.fields.push_back(spot);
    }
    lay.children.resize(p.children.size());
    for (size_t i = 0; i < p.children.size(); ++i) {
        WriteEntry(p.children[i], p.children, i, lay.children[i]);
    }
}

void Writer::Sections()
{
    const bool isShort = model_.container == Container::Short;
    const uint32_t headerSize = isShort ? kShortHeader : kLongHeader;
    const uint32_t tableSize = isShort ? kEntryBlock : kItemTable;
    out_.assign(kFileHeader, 0);
    uint32_t prevNext = 0;
    for (size_t si = 0; si < model_.sections.size(); ++si) {
        const SectionDef& s = model_.sections[si];
        for (size_t k = 0; k < si; ++k) {
            if (SameNameNoCase(model_.sections[k].name, s.name)) {
                Error(s.where, "section " + s.name + " is already defined (line " +
                                   std::to_string(model_.sections[k].where.line) +
                                   "); names are compared without "
                                   "regard to case");
            }
        }
        std::string name;
        Value nameValue{false, 0, s.name, s.where};
        if (!Encode8(nameValue, &name)) {
            continue;
        }
        if (name.size() >= kNameField) {
            Error(s.where, "section name " + s.name + " is longer than 31 characters");
            continue;
        }
        const KindDef* kind = s.form == SectionForm::Strings ? &StringItemKind() : KindOf(s.kind, s.where);
        if (!kind) {
            continue;
        }
        if (s.form == SectionForm::Table && kind->childKind.empty()) {
            Error(s.where, "table " + kind->name + " needs a kind whose entries have children (children=KIND)");
            continue;
        }
        if (isShort && s.hasDefault) {
            Error(s.where, "short sections have no default item");
            continue;
        }
        std::vector<Entry> tableEntry;
        const std::vector<Entry>* entries = &s.entries;
        if (s.form == SectionForm::Table && s.entries.empty()) {
            Entry e;
            e.where = s.where;
            e.attrs["name"] = nameValue;
            tableEntry.push_back(e);
            entries = &tableEntry;
        }

        const uint32_t at = Align(static_cast<uint32_t>(out_.size()), 4);
        uint32_t pos = at + headerSize + tableSize;
        std::vector<Placed> placed;
        Place(*entries, *kind, pos, placed);
        const uint32_t array = Align(pos, 4);
        const auto count = static_cast<uint32_t>(placed.size());
        if (!Room(static_cast<uint64_t>(array) + 4ull * count, s.where)) {
            return;
        }
        uint32_t deflt = 0;
        if (s.hasDefault) {
            for (const auto& p : placed) {
                if (p.entry->Name() == s.defaultName) {
                    deflt = p.offset;
                    break;
                }
            }
            if (!deflt) {
                Error(s.where, "default " + s.defaultName + " is not an entry of section " + s.name);
            }
        }

        SectionLayout lay;
        lay.name = s.name;
        lay.shortHeader = isShort;
        lay.offset = at;
        lay.tableOffset = at + headerSize;
        lay.arrayOffset = count ? array : 0;
        std::memcpy(out_.data() + at, name.data(), name.size());
        const uint32_t first = count ? placed[0].offset : 0;
        Put(at + kNameField, first, 4);
        if (isShort) {
            Put(lay.tableOffset, count, 4);
            Put(lay.tableOffset + 4, lay.arrayOffset, 4);
        } else {
            Put(lay.tableOffset, count, 4);
            Put(lay.tableOffset + 4, deflt, 4);
            Put(lay.tableOffset + 8, lay.arrayOffset, 4);
        }
        for (uint32_t i = 0; i < count; ++i) {
            Put(array + 4 * i, placed[i].offset, 4);
        }
        lay.entries.resize(count);
        for (size_t i = 0; i < count; ++i) {
            WriteEntry(placed[i], placed, i, lay.entries[i]);
        }
        if (prevNext) {
            Put(prevNext, at, 4);
        }
        prevNext = lay.NextSectionField();
        lay.end = static_cast<uint32_t>(out_.size());
        out_.resize(Align(lay.end, 4), 0);
        layout_.sections.push_back(lay);
        if (out_.size() > kMaxFile) {
            Error(s.where, "the file would pass 4 GiB");
            return;
        }
    }
    const auto size = static_cast<uint32_t>(out_.size());
    if (prevNext) {
        Put(prevNext, size, 4);
    }
    Put(4, size, 4);
}

void Writer::Raw()
{
    // First the offsets of the labels, then the bytes.
    std::vector<std::pair<std::string, uint32_t>> labels;
    uint64_t pos = 0;
    for (const auto& r : model_.raw) {
        switch (r.op) {
        case RawItem::Op::Number:
        case RawItem::Op::Char:
        case RawItem::Op::WChar:
        case RawItem::Op::Bytes:
        case RawItem::Op::Pad:
            pos += r.width;
            break;
        case RawItem::Op::Align:
            pos = (pos + r.width - 1) / r.width * r.width;
            break;
        case RawItem::Op::Insert:
            pos += r.bytes.size();
            break;
        case RawItem::Op::Label:
            for (const auto& l : labels) {
                if (l.first == r.label) {
                    Error(r.where, "label " + r.label + " is defined twice");
                }
            }
            labels.push_back({r.label, static_cast<uint32_t>(pos)});
            break;
        }
        if (pos > kMaxFile) {
            Error(r.where, "the file would pass 4 GiB");
            return;
        }
    }
    out_.assign(static_cast<size_t>(pos), 0);
    layout_.labels = labels;
    uint32_t at = 0;
    for (const auto& r : model_.raw) {
        switch (r.op) {
        case RawItem::Op::Number: {
            uint64_t v = static_cast<uint64_t>(r.value.number);
            if (!r.labelRef.empty()) {
                auto it =
                    std::find_if(labels.begin(), labels.end(), [&](const auto& l) { return l.first == r.labelRef; });
                if (it == labels.end()) {
                    Error(r.where, "unknown label " + r.labelRef);
                } else {
                    v = it->second;
                }
            }
            Put(at, v, r.width);
            at += r.width;
            break;
        }
        case RawItem::Op::Char: {
            std::string text;
            if (Encode8(r.value, &text)) {
                if (text.size() >= r.width) {
                    Error(r.where, "text does not fit char[" + std::to_string(r.width) + "] with its terminator");
                } else {
                    std::memcpy(out_.data() + at, text.data(), text.size());
                }
            }
            at += r.width;
            break;
        }
        case RawItem::Op::WChar: {
            std::u16string text;
            if (Encode16(r.value, &text)) {
                if (text.size() >= r.width / 2) {
                    Error(r.where, "text does not fit wchar[" + std::to_string(r.width / 2) + "] with its terminator");
                } else {
                    for (size_t i = 0; i < text.size(); ++i) {
                        Put(at + static_cast<uint32_t>(2 * i), text[i], 2);
                    }
                }
            }
            at += r.width;
            break;
        }
        case RawItem::Op::Bytes: {
            std::vector<uint8_t> bytes;
            if (Hex(r.value, r.width, &bytes)) {
                std::copy(bytes.begin(), bytes.end(), out_.begin() + at);
            }
            at += r.width;
            break;
        }
        case RawItem::Op::Pad:
            at += r.width;
            break;
        case RawItem::Op::Align:
            at = (at + r.width - 1) / r.width * r.width;
            break;
        case RawItem::Op::Insert:
            std::copy(r.bytes.begin(), r.bytes.end(), out_.begin() + at);
            at += static_cast<uint32_t>(r.bytes.size());
            break;
        case RawItem::Op::Label:
            break;
        }
    }
}

}  // namespace

bool WriteModel(const Model& model, const Options& options, std::vector<uint8_t>& bytes, Layout& layout,
                std::vector<Diagnostic>& errors)
{
    size_t before = errors.size();
    Writer w(model, options, bytes, layout, errors);
    if (model.container == Container::Rules) {
        WriteRules(model, bytes, layout, errors);
    } else if (model.container == Container::Raw) {
        w.Raw();
    } else {
        w.Sections();
    }
    if (errors.size() != before) {
        bytes.clear();
        layout = Layout{};
        return false;
    }
    return true;
}

}  // namespace vpdc
