// zuntar model show: what a compiled model file holds, read through the driver's own reader.
//
//   zuntar model show [--file NAME] [--as SHAPE] [SECTION]
//   zuntar model show [--file NAME] --lists [LIST]
//   zuntar model show --texts [TABLE]
//   zuntar model show [--file NAME] --rules
//
// Without SECTION: the sections of the file. With SECTION: its entries, shown by the section's
// shape (known sections have theirs; --as chooses another). With --lists: the model record, option
// lists and device options the driver builds from the file. With --texts: the versions and the
// display, option and message tables that ZUNTAR_U loads. With --rules: the constraint rules
// (ZUNTAR_C.VPD by default) as ZUNTAR_U loads them, or that ZUNTAR_U refuses them and why. NAME is a file of the driver folder
// (ZUNTAR_D.VPD by default) or a path. ZUNTAR_M.VPD is read by its short section headers and
// ZUNTAR_C.VPD by its own header. The reports are made by readout/readout.h.
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "outfile/input_file.h"
#include "readout/readout.h"
#include "zuntar/cli.h"

namespace zuntar {
namespace {

using readout::SectionShape;

// The largest model file read: the sample model's description is some 200 KB.
constexpr uint64_t kMaxModelFileBytes = 16u << 20;

struct ShapeName {
    const char* name;
    SectionShape shape;
};

const ShapeName kShapeNames[] = {
    {"items", SectionShape::Items},
    {"range", SectionShape::Range},
    {"table64", SectionShape::Table64},
    {"table288", SectionShape::Table288},
    {"commands", SectionShape::ColorCommands},
    {"templates", SectionShape::Templates},
    {"table8", SectionShape::ShortTable},
};

int Usage()
{
    return Fail("usage: zuntar model show [--file NAME] [--as SHAPE | --lists | --texts | --rules] [SECTION]");
}

int ShowTexts(const std::string& table)
{
    const std::string driverDir = DriverDir();
    const std::u16string uiModule = WindowsPath(driverDir + "/ZUNTAR_U.DLL");
    std::string report;
    bool modelLoaded = false;
    const readout::TextsResult result = readout::ShowModelTexts(uiModule.c_str(), table, modelLoaded, report);
    if (result == readout::TextsResult::CannotOpen) {
        return Fail("cannot open " + driverDir + "/ZUNTAR_U.DLL");
    }
    if (!modelLoaded) {
        std::fprintf(stderr, "zuntar: note: no model description was loaded from %s (built-in texts)\n",
                     driverDir.c_str());
    }
    if (result == readout::TextsResult::NoSuchTable) {
        return Fail("no table " + table + " (a display, option, colour or message table; see model show --texts)");
    }
    Print(report);
    return 0;
}

int ShowLists(readout::ModelFile* file, const std::string& list)
{
    const std::u16string fontModule = WindowsPath(DriverDir() + "/ZUNTAR_F.DLL");
    std::string report;
    switch (readout::ShowModelLists(file, list, fontModule.c_str(), report)) {
    case readout::ListsResult::NoModelRecord:
        return Fail("the model record cannot be built");
    case readout::ListsResult::NoSuchList:
        return Fail("no list " + list +
                    " (a list section such as PaperSize, or DeviceOption, MediaListSet, "
                    "XLFontSubList)");
    case readout::ListsResult::Shown:
        break;
    }
    Print(report);
    return 0;
}

int RunShow(const Args& args)
{
    std::string file = "ZUNTAR_D.VPD";
    std::string section;
    const char* shapeName = nullptr;
    bool lists = false;
    bool texts = false;
    bool rules = false;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--lists") {
            lists = true;
        } else if (args[i] == "--texts") {
            texts = true;
        } else if (args[i] == "--rules") {
            rules = true;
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
        return ShowTexts(section);
    }
    if (rules) {
        if (lists || shapeName || !section.empty()) {
            return Fail("--rules shows a whole constraint file (no --as, --lists or SECTION)");
        }
        if (file == "ZUNTAR_D.VPD") {
            file = "ZUNTAR_C.VPD";
        }
    }
    std::optional<SectionShape> shape;
    if (shapeName) {
        for (const auto& s : kShapeNames) {
            if (std::strcmp(s.name, shapeName) == 0) {
                shape = s.shape;
            }
        }
        if (!shape) {
            return Fail(std::string("unknown shape ") + shapeName +
                        " (items, range, table64, table288, commands, templates, table8)");
        }
    }

    const std::string path = file.find('/') == std::string::npos ? DriverDir() + "/" + file : file;
    const std::string base = path.substr(path.find_last_of('/') + 1);
    const readout::ModelFileKind kind = readout::ModelFileKindOf(base);

    // The file is decided on by the one reader before anything reads it: a regular file of at most
    // kMaxModelFileBytes (a FIFO, a device, a socket, a folder or a larger file is refused at once,
    // never opened), which the driver's reader then opens as that same file, through the name of
    // the descriptor the reader opened.
    struct stat st {};
    infile::ReadResult refused;
    const int fd = infile::OpenFile(path, {.maxBytes = kMaxModelFileBytes, .usersOwn = false}, st, refused);
    if (fd < 0) {
        return Fail("cannot open model file " + path + ": " + refused.problem);
    }
    const std::string same = "/proc/self/fd/" + std::to_string(fd);
    readout::ModelFile* model =
        readout::OpenModelFile(WindowsPath(access(same.c_str(), F_OK) == 0 ? same : path).c_str());
    close(fd);
    if (!model) {
        return Fail("cannot open model file " + path + ": it cannot be read");
    }
    // The rule loader checks a constraint file whole and says why it refuses one.
    if (std::string problem = rules ? std::string() : readout::CheckModelFile(model, kind); !problem.empty()) {
        readout::CloseModelFile(model);
        return Fail(path + " is not a whole model file: " + problem);
    }
    int status = 0;
    std::string report;
    if (rules) {
        if (readout::ShowModelRules(model, report) == readout::RulesResult::Refused) {
            status = Fail(base + ": its rules are refused (ZUNTAR_U then checks no rules between settings): " +
                          readout::LastRulesReason());
        }
    } else if (lists) {
        status = kind == readout::ModelFileKind::Long && !shapeName
                     ? ShowLists(model, section)
                     : Fail("--lists reads a model description (long sections)");
    } else if (section.empty()) {
        readout::ShowModelFile(model, kind, base, report);
    } else {
        switch (readout::ShowSection(model, kind, section, shape, report)) {
        case readout::SectionResult::NoSections:
            status = Fail(base + " has no sections");
            break;
        case readout::SectionResult::NoSuchSection:
            status = Fail("no section " + section + " in " + base);
            break;
        case readout::SectionResult::Shown:
            break;
        }
    }
    Print(report);
    readout::CloseModelFile(model);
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
