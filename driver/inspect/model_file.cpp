// zuntar model show: what a compiled model file holds, read through the driver's own reader.
//
//   zuntar model show [--file NAME] [--as SHAPE] [SECTION]
//   zuntar model show [--file NAME] --lists [LIST]
//   zuntar model show --texts [TABLE]
//
// Without SECTION: the sections of the file. With SECTION: its entries, shown by the section's
// shape (known sections have theirs; --as chooses another). With --lists: the model record, option
// lists and device options the driver builds from the file (model_lists_view.h). With --texts: the
// versions and the display, option and message tables that ZUNTAR_U loads (cmd_model_texts.cpp). NAME is a file of the driver folder
// (ZUNTAR_D.VPD by default) or a path. ZUNTAR_M.VPD is read by its short section headers and
// ZUNTAR_C.VPD by its own header.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "zuntar/cli.h"
#include "zuntar/model_lists_view.h"
#include "common/model/vpd_reader.h"

namespace zuntar {

int ShowModelTexts(const std::string& table, const std::string& driverDir);

namespace {

enum class Shape { Items, Range, Table64, Table288, ColorCommands, Templates, ShortTable };

struct ShapeName {
    const char* name;
    Shape shape;
};

const ShapeName kShapeNames[] = {
    {"items", Shape::Items},     {"range", Shape::Range},           {"table64", Shape::Table64},
    {"table288", Shape::Table288}, {"commands", Shape::ColorCommands}, {"templates", Shape::Templates},
    {"table8", Shape::ShortTable},
};

// Sections whose entries are not string items. Extend when a section of a new shape is added.
const ShapeName kKnownSections[] = {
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

enum class FileKind { Long, Short, Constraint };

// Text from a model file, safe to print: control characters are escaped.
std::string Printable(const std::string& s)
{
    std::string out;
    for (unsigned char c : s) {
        if (c < 0x20 || c == 0x7F) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::string Text8(VPDFILE* vf, DWORD at)
{
    char buf[kVpdMaxText + 1] = {};
    return at && Vpd_ReadString(vf, at, buf, sizeof buf) ? Printable(buf) : std::string();
}

std::string Text16(VPDFILE* vf, DWORD at)
{
    WCHAR buf[kVpdMaxText + 1] = {};
    return at && Vpd_ReadWString(vf, at, buf, kVpdMaxText + 1) ? Printable(Utf8(buf)) : std::string();
}

std::string Field(const char* field, size_t size)
{
    return Printable(std::string(field, strnlen(field, size)));
}

bool SameNoCase(const std::string& a, const char* b)
{
    if (a.size() != std::strlen(b)) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

// ---------------------------------------------------------------- section lists

struct SectionRef {
    DWORD offset;
    std::string name;
    DWORD count;
    DWORD defaultItem;
    DWORD firstEntry;
    DWORD entryArray;
};

// The section chain, walked as the reader walks it (bound and forward moves only).
std::vector<SectionRef> Sections(VPDFILE* vf, bool shortHeaders)
{
    std::vector<SectionRef> out;
    VPDHEADER header{};
    Vpd_Read(vf, &header, sizeof header, 0);
    DWORD at = sizeof header;
    while (at < header.dwSectionEnd && out.size() < kMaxListed) {
        SectionRef s{};
        s.offset = at;
        DWORD next = 0;
        if (shortHeaders) {
            VPDSHORTSECTION sec{};
            VPDENTRYBLOCK block{};
            if (Vpd_Read(vf, &sec, sizeof sec, at) != static_cast<int>(sizeof sec)) {
                break;
            }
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
        if (next <= at) {
            break;
        }
        at = next;
    }
    return out;
}

DWORD EntryAt(VPDFILE* vf, const SectionRef& s, DWORD i)
{
    DWORD at = 0;
    Vpd_ReadDword(vf, s.entryArray + 4 * i, &at);
    return at;
}

std::string ItemName(VPDFILE* vf, DWORD itemAt)
{
    VPDITEM item{};
    return Vpd_ReadItem(vf, itemAt, &item) ? Text8(vf, item.dwName) : std::string();
}

void ListSections(VPDFILE* vf, const std::string& file, bool shortHeaders)
{
    auto sections = Sections(vf, shortHeaders);
    std::printf("%s: %u bytes, %zu sections (%s headers)\n", file.c_str(), vf->dwSize, sections.size(),
                shortHeaders ? "short" : "long");
    std::printf("  %-8s  %-31s  %7s%s\n", "offset", "section", "entries", shortHeaders ? "" : "  default");
    for (const auto& s : sections) {
        std::string def = s.defaultItem ? "  " + ItemName(vf, s.defaultItem) : std::string();
        std::printf("  0x%06X  %-31s  %7u%s\n", s.offset, s.name.c_str(), s.count, def.c_str());
    }
}

// ---------------------------------------------------------------- one section

void ShowItems(VPDFILE* vf, const SectionRef& s)
{
    for (DWORD i = 0; i < s.count && i < kMaxListed; ++i) {
        DWORD at = EntryAt(vf, s, i);
        VPDITEM item{};
        if (!Vpd_ReadItem(vf, at, &item)) {
            std::printf("  [%u] 0x%06X  (cannot be read)\n", i, at);
            continue;
        }
        std::string name = Text8(vf, item.dwName);
        std::string wide = Text16(vf, item.dwWideValue);
        std::string ansi = Text8(vf, item.dwAnsiValue);
        std::printf("  0x%06X  %-24s %s%s\n", at, name.c_str(), wide.empty() ? "" : ("\"" + wide + "\"").c_str(),
                    at == s.defaultItem ? "  (default)" : "");
        if (!ansi.empty() && ansi != wide) {
            std::printf("  %8s  %-24s 8-bit \"%s\"\n", "", "", ansi.c_str());
        }
    }
}

void ShowRange(VPDFILE* vf, const SectionRef& s)
{
    VPDRANGE range{};
    if (!Vpd_ReadRange(vf, s.offset + kVpdRangeOffset, &range)) {
        std::printf("  range record cannot be read\n");
        return;
    }
    std::printf("  range: minimum %d, maximum %d, default %d\n", range.lMin, range.lMax, range.lDefault);
}

// Key-value rows behind a table header {rows, first row[, first row]}.
void ShowTable(VPDFILE* vf, DWORD head, DWORD rowSize)
{
    DWORD rows[2] = {};
    if (!head || Vpd_Read(vf, rows, sizeof rows, head) != static_cast<int>(sizeof rows)) {
        std::printf("  key-value table cannot be read\n");
        return;
    }
    for (DWORD i = 0; i < rows[0] && i < kMaxListed; ++i) {
        char row[288] = {};
        if (Vpd_Read(vf, row, rowSize, rows[1] + i * rowSize) != static_cast<int>(rowSize)) {
            std::printf("  row %u cannot be read\n", i);
            break;
        }
        std::printf("  %-31s = %s\n", Field(row, 32).c_str(), Field(row + 32, rowSize - 32).c_str());
    }
}

// Entries {char name[32]; u32 count; u32 first} with `count` children of `childSize` bytes, back to
// back (colour-setting commands) or chained through their last u32 (PJL templates).
void ShowCommands(VPDFILE* vf, const SectionRef& s, bool templates)
{
    for (DWORD i = 0; i < s.count && i < kMaxListed; ++i) {
        struct {
            char name[32];
            DWORD count;
            DWORD first;
        } cmd{};
        DWORD at = EntryAt(vf, s, i);
        if (Vpd_Read(vf, &cmd, sizeof cmd, at) != static_cast<int>(sizeof cmd)) {
            std::printf("  0x%06X  (cannot be read)\n", at);
            continue;
        }
        std::printf("  %s\n", Field(cmd.name, sizeof cmd.name).c_str());
        DWORD child = cmd.first;
        for (DWORD j = 0; j < cmd.count && j < kMaxListed; ++j) {
            if (templates) {
                struct {
                    char key[32];
                    DWORD length;
                    DWORD text;
                    DWORD next;
                } item{};
                if (Vpd_Read(vf, &item, sizeof item, child) != static_cast<int>(sizeof item)) {
                    break;
                }
                std::printf("      %-24s %s\n", Field(item.key, sizeof item.key).c_str(), Text8(vf, item.text).c_str());
                child = item.next;
            } else {
                char pair[64] = {};
                if (Vpd_Read(vf, pair, sizeof pair, child + 64 * j) != static_cast<int>(sizeof pair)) {
                    break;
                }
                std::printf("      %-24s %s\n", Field(pair, 32).c_str(), Field(pair + 32, 32).c_str());
            }
        }
    }
}

void ShowSection(VPDFILE* vf, const SectionRef& s, Shape shape)
{
    std::printf("%s at 0x%06X: %u %s", s.name.c_str(), s.offset, s.count, s.count == 1 ? "entry" : "entries");
    if (s.defaultItem) {
        std::printf(", default %s", ItemName(vf, s.defaultItem).c_str());
    }
    std::printf("\n");
    switch (shape) {
    case Shape::Items: ShowItems(vf, s); break;
    case Shape::Range: ShowRange(vf, s); break;
    case Shape::Table64: ShowTable(vf, EntryAt(vf, s, 0), 64); break;
    case Shape::Table288: ShowTable(vf, EntryAt(vf, s, 0), 288); break;
    case Shape::ShortTable: ShowTable(vf, EntryAt(vf, s, 0), 64); break;
    case Shape::ColorCommands: ShowCommands(vf, s, false); break;
    case Shape::Templates: ShowCommands(vf, s, true); break;
    }
}

// ---------------------------------------------------------------- the constraint file

void ShowConstraintHeader(VPDFILE* vf, const std::string& file)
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
    static_assert(sizeof h == 240);
    int got = Vpd_Read(vf, &h, sizeof h, 0);
    std::printf("%s: %u bytes, constraint rule file%s\n", file.c_str(), vf->dwSize,
                got < static_cast<int>(sizeof h) ? " (header cut short)" : "");
    std::printf("  rules       %6d at 0x%06X\n", h.rules, h.ruleOffset);
    std::printf("  conditions  %6d at 0x%06X\n", h.conditions, h.conditionOffset);
    std::printf("  tokens      %6d at 0x%06X\n", h.tokens, h.tokenOffset);
    std::printf("  actions     %6d at 0x%06X\n", h.actions, h.actionOffset);
    std::printf("  version     %s = %s\n", Field(h.versionKey, sizeof h.versionKey).c_str(),
                Field(h.versionText, sizeof h.versionText).c_str());
}

int Usage() { return Fail("usage: zuntar model show [--file NAME] [--as SHAPE | --lists | --texts] [SECTION]"); }

int RunShow(const Args& args)
{
    std::string file = "ZUNTAR_D.VPD";
    std::string section;
    const char* shapeName = nullptr;
    bool lists = false;
    bool texts = false;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--lists") {
            lists = true;
        } else if (args[i] == "--texts") {
            texts = true;
        } else if (args[i] == "--file" && i + 1 < args.size()) {
            file = args[++i];
        } else if (args[i] == "--as" && i + 1 < args.size()) {
            shapeName = args[++i].c_str();
        } else if (args[i].rfind("--", 0) == 0 || !section.empty()) {
            return Usage();
        } else {
            section = args[i];
        }
    }
    if (texts) {
        if (lists || shapeName || file != "ZUNTAR_D.VPD") {
            return Fail("--texts reads the driver folder's files as ZUNTAR_U does (no --file, --as or --lists)");
        }
        return ShowModelTexts(section, DriverDir());
    }
    Shape shape = Shape::Items;
    bool shapeGiven = false;
    if (shapeName) {
        for (const auto& s : kShapeNames) {
            if (std::strcmp(s.name, shapeName) == 0) {
                shape = s.shape;
                shapeGiven = true;
            }
        }
        if (!shapeGiven) {
            return Fail(std::string("unknown shape ") + shapeName +
                        " (items, range, table64, table288, commands, templates, table8)");
        }
    }

    const std::string path = file.find('/') == std::string::npos ? DriverDir() + "/" + file : file;
    const std::string base = path.substr(path.find_last_of('/') + 1);
    FileKind kind = FileKind::Long;
    if (base.size() >= 6 && SameNoCase(base.substr(base.size() - 6), "_M.VPD")) {
        kind = FileKind::Short;
    } else if (base.size() >= 6 && SameNoCase(base.substr(base.size() - 6), "_C.VPD")) {
        kind = FileKind::Constraint;
    }

    VPDFILE* vf = Vpd_Open(WindowsPath(path).c_str());
    if (!vf) {
        return Fail("cannot open model file " + path);
    }
    int status = 0;
    if (lists) {
        status = kind == FileKind::Long && !shapeName ? ShowModelLists(vf, section, DriverDir())
                                                      : Fail("--lists reads a model description (long sections)");
    } else if (kind == FileKind::Constraint) {
        if (!section.empty()) {
            status = Fail(base + " has no sections");
        } else {
            ShowConstraintHeader(vf, base);
        }
    } else if (section.empty()) {
        ListSections(vf, base, kind == FileKind::Short);
    } else {
        const auto sections = Sections(vf, kind == FileKind::Short);
        const SectionRef* found = nullptr;
        for (const auto& s : sections) {
            if (!found && SameNoCase(s.name, section.c_str())) {
                found = &s;
            }
        }
        if (!found) {
            status = Fail("no section " + section + " in " + base);
        } else {
            if (!shapeGiven) {
                for (const auto& k : kKnownSections) {
                    if (SameNoCase(found->name, k.name)) {
                        shape = k.shape;
                    }
                }
            }
            ShowSection(vf, *found, shape);
        }
    }
    Vpd_Close(vf);
    return status;
}

}  // namespace

int RunModel(const Args& args)
{
    if (args.empty() || args[0] != "show") {
        return Usage();
    }
    return RunShow(Args(args.begin() + 1, args.end()));
}

}  // namespace zuntar
