// The compiler's entry points: source to bytes and layout lookups.
#include "vpdc/source.h"
#include "vpdc/vpdc.h"
#include "vpdc/writer.h"

namespace vpdc {
namespace {

void Finish(const Model& model, const Options& options, CompileResult& r)
{
    if (r.ok()) {
        WriteModel(model, options, r.bytes, r.layout, r.errors);
    }
}

// The first element that `match` accepts; null when none does.
template <typename T, typename Match>
const T* FindFirst(const std::vector<T>& items, Match match)
{
    for (const T& item : items) {
        if (match(item)) {
            return &item;
        }
    }
    return nullptr;
}

// The first element named `name`; null when none is.
template <typename T>
const T* FindNamed(const std::vector<T>& items, const std::string& name)
{
    return FindFirst(items, [&](const T& item) { return item.name == name; });
}

}  // namespace

std::string Diagnostic::Text() const { return file + ":" + std::to_string(line) + ": " + reason; }

const FieldSpot* EntryLayout::Field(const std::string& fieldName, FieldType type) const
{
    return FindFirst(fields, [&](const FieldSpot& f) { return f.name == fieldName && f.type == type; });
}

const FieldSpot* EntryLayout::Field(const std::string& fieldName) const { return FindNamed(fields, fieldName); }
const EntryLayout* EntryLayout::Child(const std::string& childName) const { return FindNamed(children, childName); }
const EntryLayout* SectionLayout::Entry(const std::string& entryName) const { return FindNamed(entries, entryName); }
const SectionLayout* Layout::Section(const std::string& sectionName) const { return FindNamed(sections, sectionName); }

uint32_t Layout::Label(const std::string& labelName) const
{
    const auto* label = FindFirst(labels, [&](const auto& l) { return l.first == labelName; });
    return label ? label->second : 0;
}

CompileResult CompileFile(const std::string& path, const Options& options)
{
    CompileResult r;
    Model model;
    ParseFile(path, model, r.errors, r.inputs);
    Finish(model, options, r);
    return r;
}

CompileResult CompileText(const std::string& text, const std::string& name, const std::string& includeDir,
                          const Options& options)
{
    CompileResult r;
    Model model;
    ParseText(text, name, includeDir, model, r.errors, r.inputs);
    Finish(model, options, r);
    return r;
}

}  // namespace vpdc
