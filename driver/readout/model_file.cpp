// A model file as the driver's reader walks it: the section chain (long or short headers), one
// section's entries by their shape, the constraint file's header.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/model/vpd_check.h"
#include "common/model/vpd_reader.h"
#include "dproc/constraints/cst_file.h"
#include "readout/readout.h"
#include "readout/readout_internal.h"

namespace readout {
namespace {

using Shape = SectionShape;

// Ties a section name to the layout of its entries. ShowSection searches these pairs without
// regard to case when the caller gives no shape, and treats a name that is not listed as string
// items.
struct KnownSection {
    const char* name;
    Shape shape;
};

// Sections whose entries are not string items. Extend when a section of a new shape is added.
const KnownSection kKnownSections[] = {
    {"Copies", Shape::Range},
    {"UserPaper_Width", Shape::Range},
    {"UserPaper_Length", Shape::Range},
    {"BindShift_Front", Shape::Range},
    {"BindShift_Back", Shape::Range},
    {"DivideFinish", Shape::Range},
    {"ImgShiftMFP_FrontH", Shape::Range},
    {"ImgShiftMFP_FrontV", Shape::Range},
    {"ImgShiftMFP_BackH", Shape::Range},
    {"ImgShiftMFP_BackV", Shape::Range},
    {"FeatureSetting", Shape::Table64},
    {"DevInfo", Shape::Table64},
    {"PaperSizeFigure", Shape::Table64},
    {"UI_Encryption", Shape::Table64},
    {"ConsumSetting", Shape::Table288},
    {"DLManagerSetting", Shape::Table288},
    {"RegistryKeySetting", Shape::Table288},
    {"ColorSettingCommand", Shape::ColorCommands},
    {"PJL_StartCommand", Shape::Templates},
    {"PJL_EndCommand", Shape::Templates},
    {"BeginPage", Shape::Templates},
    {"PJL_Encryption", Shape::ShortTable},
};

// Listing limits, so that a damaged count does not flood the terminal.
constexpr DWORD kMaxListed = 2000;

// Offset 0 stands for "no text" and is not read. The buffer is one character longer than the
// longest text, which leaves room for the terminator; a failed read also gives an empty string.
std::string Text8(VPDFILE* vf, DWORD at)
{
    char buf[kVpdMaxText + 1] = {};
    return at && Vpd_ReadString(vf, at, buf, sizeof buf) ? Printable(buf) : std::string();
}

std::string Text16(VPDFILE* vf, DWORD at)
{
    // The size passed to the reader counts characters, not bytes, unlike the sizeof in Text8. The
    // result is converted to UTF-8, so ShowItems can compare it with the 8-bit text.
    WCHAR buf[kVpdMaxText + 1] = {};
    return at && Vpd_ReadWString(vf, at, buf, kVpdMaxText + 1) ? Printable(Utf8(buf)) : std::string();
}

// For fixed-width name fields, which may use their full width without a terminator.
std::string Field(const char* field, size_t size) { return Printable(std::string(field, strnlen(field, size))); }

bool SameNoCase(const std::string& a, const char* b)
{
    if (a.size() != std::strlen(b)) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        // The casts matter: tolower is undefined for negative values, which a plain char above
        // 0x7F can have.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

// ---------------------------------------------------------------- section lists

struct SectionRef {
    // File offset of the section header. ShowRange adds a fixed distance to it to reach the range
    // record.
    DWORD offset;
    std::string name;
    DWORD count;
    // File offset of the default item, or 0 for none. Short headers carry no default, so it stays
    // 0 for them.
    DWORD defaultItem;
    DWORD firstEntry;
    // File offset of an array of 32-bit entry offsets, which EntryAt reads.
    DWORD entryArray;
};

// The section chain, walked as the reader walks it (bound and forward moves only).
std::vector<SectionRef> Sections(VPDFILE* vf, bool shortHeaders)
{
    std::vector<SectionRef> out;
    VPDHEADER header{};
    // The header is zeroed first, so if nothing can be read the section end is 0, the loop below
    // does not start and the list is empty.
    Vpd_Read(vf, &header, sizeof header, 0);
    DWORD at = sizeof header;
    // Two limits hold: the section end given by the header, and kMaxListed for a chain that a
    // damaged file makes very long.
    while (at < header.dwSectionEnd && out.size() < kMaxListed) {
        SectionRef s{};
        s.offset = at;
        DWORD next = 0;
        if (shortHeaders) {
            VPDSHORTSECTION sec{};
            VPDENTRYBLOCK block{};
            // A header cut off by the end of the file ends the walk; the sections found before it
            // are kept.
            if (Vpd_Read(vf, &sec, sizeof sec, at) != static_cast<int>(sizeof sec)) {
                break;
            }
            // With short headers the entry block follows the section header directly, so its place
            // comes from the header's size. In the long form the item table lies at a fixed offset
            // from the section start.
            Vpd_Read(vf, &block, sizeof block, at + sizeof sec);
            s.name = Field(sec.szName, sizeof sec.szName);
            s.count = block.dwCount;
            s.firstEntry = sec.dwFirstEntry;
            s.entryArray = block.dwEntryArray;
            next = sec.dwNextSection;
        } else {
            VPDSECTION sec{};
            VPDITEMTABLE table{};
            if (Vpd_Read(vf, &sec, sizeof sec, at) != static_cast<int>(sizeof sec)) {
                break;
            }
            Vpd_ReadItemTable(vf, at + kVpdItemTableOffset, &table);
            s.name = Field(sec.szName, sizeof sec.szName);
            s.count = table.dwCount;
            s.defaultItem = table.dwDefaultItem;
            s.firstEntry = sec.dwFirstItem;
            s.entryArray = table.dwItemArray;
            next = sec.dwNextSection;
        }
        out.push_back(s);
        // Each link must point further into the file. A section at 0x200 whose next offset is 0,
        // 0x180 or 0x200 is still recorded but ends the walk, so a damaged link cannot send it
        // round in a circle.
        if (next <= at) {
            break;
        }
        at = next;
    }
    return out;
}

// Entries are reached through an array of 4-byte file offsets: with the array at 0x1000, entry 3
// is looked up at 0x100C. The result is preset to 0 for an array that cannot be read.
DWORD EntryAt(VPDFILE* vf, const SectionRef& s, DWORD i)
{
    DWORD at = 0;
    Vpd_ReadDword(vf, s.entryArray + 4 * i, &at);
    return at;
}

// Takes two steps: the item record is read at its offset, then the name at the offset stored in
// that record. An unreadable item gives an empty name.
std::string ItemName(VPDFILE* vf, DWORD itemAt)
{
    VPDITEM item{};
    return Vpd_ReadItem(vf, itemAt, &item) ? Text8(vf, item.dwName) : std::string();
}

// Walks the whole chain first, because the heading gives the number of sections before the rows
// follow. The default column appears only with long headers.
void ListSections(VPDFILE* vf, const std::string& file, bool shortHeaders, std::string& out)
{
    auto sections = Sections(vf, shortHeaders);
    Appendf(out, "%s: %u bytes, %zu sections (%s headers)\n", file.c_str(), vf->dwSize, sections.size(),
            shortHeaders ? "short" : "long");
    Appendf(out, "  %-8s  %-31s  %7s%s\n", "offset", "section", "entries", shortHeaders ? "" : "  default");
    for (const auto& s : sections) {
        // The default is stored as an item offset, so its name has to be looked up in the file.
        std::string def = s.defaultItem ? "  " + ItemName(vf, s.defaultItem) : std::string();
        Appendf(out, "  0x%06X  %-31s  %7u%s\n", s.offset, s.name.c_str(), s.count, def.c_str());
    }
}

// ---------------------------------------------------------------- one section

void ShowItems(VPDFILE* vf, const SectionRef& s, std::string& out)
{
    // The count comes from the file, so kMaxListed caps the output as well.
    for (DWORD i = 0; i < s.count && i < kMaxListed; ++i) {
        DWORD at = EntryAt(vf, s, i);
        VPDITEM item{};
        if (!Vpd_ReadItem(vf, at, &item)) {
            Appendf(out, "  [%u] 0x%06X  (cannot be read)\n", i, at);
            // Each entry has its own offset in the array, so one unreadable entry does not stop
            // those after it.
            continue;
        }
        std::string name = Text8(vf, item.dwName);
        std::string wide = Text16(vf, item.dwWideValue);
        std::string ansi = Text8(vf, item.dwAnsiValue);
        // The quoted temporary string lives until the whole call has returned, so its c_str()
        // stays valid for Appendf. The default mark compares file offsets, not names, so two items
        // with the same name are kept apart.
        Appendf(out, "  0x%06X  %-24s %s%s\n", at, name.c_str(), wide.empty() ? "" : ("\"" + wide + "\"").c_str(),
                at == s.defaultItem ? "  (default)" : "");
        // The 8-bit text gets its own line only when it adds something, that is when it is not
        // empty and differs from the wide text.
        if (!ansi.empty() && ansi != wide) {
            Appendf(out, "  %8s  %-24s 8-bit \"%s\"\n", "", "", ansi.c_str());
        }
    }
}

void ShowRange(VPDFILE* vf, const SectionRef& s, std::string& out)
{
    VPDRANGE range{};
    // The range record sits inside the section at a fixed offset, so the entry array is not used
    // for this shape.
    if (!Vpd_ReadRange(vf, s.offset + kVpdRangeOffset, &range)) {
        Appendf(out, "  range record cannot be read\n");
        return;
    }
    Appendf(out, "  range: minimum %d, maximum %d, default %d\n", range.lMin, range.lMax, range.lDefault);
}

// Key-value rows behind a table header {rows, first row[, first row]}.
void ShowTable(VPDFILE* vf, DWORD head, DWORD rowSize, std::string& out)
{
    DWORD rows[2] = {};
    // The first number is the row count, the second the offset of the first row; the optional
    // third number is not read. A head of 0, as EntryAt gives when its read fails, is reported as
    // an unreadable table.
    if (!head || Vpd_Read(vf, rows, sizeof rows, head) != static_cast<int>(sizeof rows)) {
        Appendf(out, "  key-value table cannot be read\n");
        return;
    }
    for (DWORD i = 0; i < rows[0] && i < kMaxListed; ++i) {
        // Sized for the widest row. The callers pass 64 or 288; a wider row would overrun the
        // buffer, and one of 32 bytes or fewer would leave no room for a value.
        char row[288] = {};
        // Rows lie back to back: with the first at 0x400 and 64 bytes each, row 2 is at 0x480.
        // Once one row cannot be read the loop stops, as the following ones lie even further on.
        if (Vpd_Read(vf, row, rowSize, rows[1] + i * rowSize) != static_cast<int>(rowSize)) {
            Appendf(out, "  row %u cannot be read\n", i);
            break;
        }
        // The key takes the first 32 bytes and the value the rest, 32 bytes in a 64-byte row and
        // 256 in a 288-byte row.
        Appendf(out, "  %-31s = %s\n", Field(row, 32).c_str(), Field(row + 32, rowSize - 32).c_str());
    }
}

// Entries {char name[32]; u32 count; u32 first} with `count` children of `childSize` bytes, back to
// back (colour-setting commands) or chained through their last u32 (PJL templates).
void ShowCommands(VPDFILE* vf, const SectionRef& s, bool templates, std::string& out)
{
    for (DWORD i = 0; i < s.count && i < kMaxListed; ++i) {
        VPDCOMMAND cmd{};
        DWORD at = EntryAt(vf, s, i);
        if (Vpd_Read(vf, &cmd, sizeof cmd, at) != static_cast<int>(sizeof cmd)) {
            Appendf(out, "  0x%06X  (cannot be read)\n", at);
            // Only this command is lost; the next one is found through its own array entry.
            continue;
        }
        Appendf(out, "  %s\n", Field(cmd.szName, sizeof cmd.szName).c_str());
        DWORD child = cmd.dwFirst;
        // The child count bounds the loop in both layouts, so a template chain that links back to
        // itself still ends.
        for (DWORD j = 0; j < cmd.dwCount && j < kMaxListed; ++j) {
            if (templates) {
                VPDTEMPLATEITEM item{};
                if (Vpd_Read(vf, &item, sizeof item, child) != static_cast<int>(sizeof item)) {
                    // The link to the next template is part of the record that could not be read,
                    // so the chain cannot be followed further.
                    break;
                }
                Appendf(out, "      %-24s %s\n", Field(item.szKey, sizeof item.szKey).c_str(),
                        Text8(vf, item.dwText).c_str());
                child = item.dwNextItem;
            } else {
                char pair[64] = {};
                // Here child stays at the first pair and j selects the pair: the third one (j = 2)
                // lies 128 bytes after the first.
                if (Vpd_Read(vf, pair, sizeof pair, child + 64 * j) != static_cast<int>(sizeof pair)) {
                    break;
                }
                Appendf(out, "      %-24s %s\n", Field(pair, 32).c_str(), Field(pair + 32, 32).c_str());
            }
        }
    }
}

// Prints a heading with offset, count and default, then hands the section to the function for its
// shape. The shape is taken as given and not checked against the file, so a wrong one shows the
// bytes in the wrong layout.
void ShowEntries(VPDFILE* vf, const SectionRef& s, Shape shape, std::string& out)
{
    Appendf(out, "%s at 0x%06X: %u %s", s.name.c_str(), s.offset, s.count, s.count == 1 ? "entry" : "entries");
    if (s.defaultItem) {
        Appendf(out, ", default %s", ItemName(vf, s.defaultItem).c_str());
    }
    Appendf(out, "\n");
    switch (shape) {
    case Shape::Items:
        ShowItems(vf, s, out);
        break;
    case Shape::Range:
        ShowRange(vf, s, out);
        break;
    case Shape::Table64:
        // In a table section, entry 0 leads to the table header, and the rows are counted there
        // rather than by the section's entry count.
        ShowTable(vf, EntryAt(vf, s, 0), 64, out);
        break;
    case Shape::Table288:
        ShowTable(vf, EntryAt(vf, s, 0), 288, out);
        break;
    case Shape::ShortTable:
        ShowTable(vf, EntryAt(vf, s, 0), 64, out);
        break;
    case Shape::ColorCommands:
        ShowCommands(vf, s, false, out);
        break;
    case Shape::Templates:
        ShowCommands(vf, s, true, out);
        break;
    }
}

// ---------------------------------------------------------------- the constraint file

void ShowConstraintHeader(VPDFILE* vf, const std::string& file, std::string& out)
{
    struct {
        LONG rules;
        DWORD ruleOffset;
        DWORD unused1;
        LONG conditions;
        DWORD conditionOffset;
        DWORD unused2;
        LONG tokens;
        DWORD tokenOffset;
        DWORD unused3;
        LONG actions;
        DWORD actionOffset;
        DWORD unused4;
        char versionKey[64];
        char versionText[128];
    } h{};
    // The struct is read straight from the start of the file: twelve 4-byte numbers (48 bytes)
    // plus 64 and 128 bytes of text make 240. A changed field or added padding would shift
    // everything behind it, and this stops the build.
    static_assert(sizeof h == 240);
    int got = Vpd_Read(vf, &h, sizeof h, 0);
    // A short header is still shown with a note; the fields that were not reached keep their
    // zeros.
    Appendf(out, "%s: %u bytes, constraint rule file%s\n", file.c_str(), vf->dwSize,
            got < static_cast<int>(sizeof h) ? " (header cut short)" : "");
    Appendf(out, "  rules       %6d at 0x%06X\n", h.rules, h.ruleOffset);
    Appendf(out, "  conditions  %6d at 0x%06X\n", h.conditions, h.conditionOffset);
    Appendf(out, "  tokens      %6d at 0x%06X\n", h.tokens, h.tokenOffset);
    Appendf(out, "  actions     %6d at 0x%06X\n", h.actions, h.actionOffset);
    Appendf(out, "  version     %s = %s\n", Field(h.versionKey, sizeof h.versionKey).c_str(),
            Field(h.versionText, sizeof h.versionText).c_str());
}

}  // namespace

// Decides by the end of the name alone, without regard to case: "abc_m.vpd" is Short, "abc_C.VPD"
// is Constraint, "abc.vpd" is Long. The contents are not looked at, so a renamed file is read with
// the wrong layout.
ModelFileKind ModelFileKindOf(const std::string& fileName)
{
    // The length test comes first because size() - 6 would wrap round for a shorter name and make
    // substr throw.
    if (fileName.size() >= 6 && SameNoCase(fileName.substr(fileName.size() - 6), "_M.VPD")) {
        return ModelFileKind::Short;
    }
    if (fileName.size() >= 6 && SameNoCase(fileName.substr(fileName.size() - 6), "_C.VPD")) {
        return ModelFileKind::Constraint;
    }
    return ModelFileKind::Long;
}

// Returns null when the file cannot be opened. Otherwise the caller owns the result and gives it
// back through CloseModelFile, which closes the reader's handle and frees the wrapper.
ModelFile* OpenModelFile(LPCWSTR path)
{
    VPDFILE* vf = Vpd_Open(path);
    return vf ? new ModelFile{vf} : nullptr;
}

void CloseModelFile(ModelFile* file)
{
    // Accepts null, so a caller may pass on the result of a failed open.
    if (file) {
        Vpd_Close(file->vf);
        delete file;
    }
}

std::string CheckModelFile(ModelFile* file, ModelFileKind kind)
{
    const char* problem = kind == ModelFileKind::Constraint ? CheckCstFile(file->vf)
                                                            : Vpd_CheckSections(file->vf, kind == ModelFileKind::Short);
    // The checkers return null when they find no problem, which becomes an empty string here.
    return problem ? problem : "";
}

void ShowModelFile(ModelFile* file, ModelFileKind kind, const std::string& fileName, std::string& out)
{
    if (kind == ModelFileKind::Constraint) {
        ShowConstraintHeader(file->vf, fileName, out);
    } else {
        ListSections(file->vf, fileName, kind == ModelFileKind::Short, out);
    }
}

SectionResult ShowSection(ModelFile* file, ModelFileKind kind, const std::string& section,
                          std::optional<SectionShape> shape, std::string& out)
{
    // A constraint file has a rule header instead of a section chain, so there is nothing to
    // search.
    if (kind == ModelFileKind::Constraint) {
        return SectionResult::NoSections;
    }
    const auto sections = Sections(file->vf, kind == ModelFileKind::Short);
    const SectionRef* found = nullptr;
    for (const auto& s : sections) {
        // When a name occurs twice the first section wins. The pointer refers into the sections
        // vector, which must therefore stay alive and unchanged until ShowEntries is done.
        if (!found && SameNoCase(s.name, section.c_str())) {
            found = &s;
        }
    }
    if (!found) {
        return SectionResult::NoSuchSection;
    }
    // A shape given by the caller takes precedence over the table, which allows a section to be
    // viewed in a layout other than its usual one.
    if (!shape) {
        shape = Shape::Items;
        for (const auto& k : kKnownSections) {
            if (SameNoCase(found->name, k.name)) {
                shape = k.shape;
            }
        }
    }
    ShowEntries(file->vf, *found, *shape, out);
    return SectionResult::Shown;
}

}  // namespace readout
