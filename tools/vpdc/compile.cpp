// The compiler's entry points: source to bytes, layout lookups, and writing the result.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

bool WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error)
{
    auto fail = [&](const std::string& what) {
        if (error) {
            *error = what + ": " + std::strerror(errno);
        }
        return false;
    };
    std::string tmpl = path + ".tmpXXXXXX";
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back('\0');
    int fd = mkstemp(name.data());
    if (fd < 0) {
        return fail("cannot create a temporary file beside " + path);
    }
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            int saved = errno;
            close(fd);
            unlink(name.data());
            errno = saved;
            return fail("cannot write " + std::string(name.data()));
        }
        done += static_cast<size_t>(n);
    }
    // Model files are read by everyone; mkstemp made the file owner-only.
    if (fchmod(fd, 0644) != 0 || fsync(fd) != 0) {
        int saved = errno;
        close(fd);
        unlink(name.data());
        errno = saved;
        return fail("cannot finish " + std::string(name.data()));
    }
    if (close(fd) != 0) {
        unlink(name.data());
        return fail("cannot finish " + std::string(name.data()));
    }
    if (std::rename(name.data(), path.c_str()) != 0) {
        int saved = errno;
        unlink(name.data());
        errno = saved;
        return fail("cannot rename the temporary file to " + path);
    }
    return true;
}

}  // namespace vpdc
