// zuntar: the command line of the driver set.
#include <cstdio>
#include <cstring>
#include <string>

#include "zuntar/cli.h"

namespace zuntar {
int RunVersion(const Args& args);
int RunModel(const Args& args);
int RunPrinter(const Args& args);
int RunUser(const Args& args);
int RunJpeg(const Args& args);
int RunDevice(const Args& args);
int RunPrint(const Args& args);
int RunSettings(const Args& args);
}  // namespace zuntar

namespace {

using zuntar::Args;
using zuntar::Command;

int RunHelp(const Args&);

// Every command line the command takes, as help lists them.
const Command kCommands[] = {
    {"help", "help", "show this help", RunHelp},
    {"version", "version", "show the version of each module in the driver folder", zuntar::RunVersion},
    {"print", "print [-P PRINTER] [-n COPIES] [-o NAME=VALUE]... [--output PATH [--force]] [--login FILE|-] FILE...",
     "print text files and PNG, JPEG and PNM pictures through the printer's driver (zuntar print --help: the options)",
     zuntar::RunPrint},
    {"model", "model show [--file NAME] [--as SHAPE] [SECTION]", "a model file's sections, or the entries of one",
     zuntar::RunModel},
    {"model", "model show [--file NAME] --lists [LIST]",
     "the model record, option lists, device options and font substitutions built from a model file", zuntar::RunModel},
    {"model", "model show --texts [TABLE]", "the versions and the display, option and message tables ZUNTAR_U loads",
     zuntar::RunModel},
    {"model", "model show [--file NAME] --rules", "the constraint rules as ZUNTAR_U loads them (ZUNTAR_C.VPD)",
     zuntar::RunModel},
    {"printer", "printer list|show [NAME]", "list the printers, show one (the default printer is made on first use)",
     zuntar::RunPrinter},
    {"printer", "printer add NAME [--file PATH|--ip ADDR]",
     "add a printer on the sample model (a file port: a file of yours, new or holding a job, in a folder of yours)",
     zuntar::RunPrinter},
    {"printer", "printer configure NAME",
     "read the installed options and tray media from the printer's device, store them, show what changed",
     zuntar::RunPrinter},
    {"printer", "printer remove NAME", "remove a printer with its printer data and its jobs", zuntar::RunPrinter},
    {"printer", "printer data list|get|set|delete",
     "printer data: list [NAME], get NAME VALUE [--out FILE [--force]], set NAME VALUE --dword N|--string T|"
     "--hex H|--file F, delete NAME VALUE",
     zuntar::RunPrinter},
    {"printer", "printer defaults [NAME] [--all]", "the printer's default DEVMODE (--all: every private field)",
     zuntar::RunPrinter},
    {"printer", "printer caps [NAME]", "the printer's answers to the DC_* capability queries", zuntar::RunPrinter},
    {"printer", "printer settings NAME [--set FIELD=VALUE ...]",
     "every private setting of the printer's stored defaults, or those fields changed and stored", zuntar::RunPrinter},
    {"printer", "printer sheet NAME [--device] [--page ID] [--png DIR] [--script FILE]",
     "open the printer's document sheet (--device: device sheet) headless, play the script, write page-<id>.png "
     "files, store the result on OK",
     zuntar::RunPrinter},
    {"settings", "settings presets PRINTER [--show NAME]",
     "the printer's presets (kind, name, protected), or what one of them sets, tab by tab", zuntar::RunSettings},
    {"settings", "settings export|import|defaults|personal|check PRINTER FILE [--force]",
     "the printer's settings to a settings file (an existing one only with --force), a file's settings applied, "
     "stored as the printer's defaults, personal information imported, or a file checked (nothing stored)",
     zuntar::RunSettings},
    {"user", "user show|set NAME [--admin|--plain]", "show or switch the current user of the state", zuntar::RunUser},
    {"device", "device query PRINTER|ADDRESS",
     "what the driver learns from the device by SNMP v1 (--community NAME: another read community)", zuntar::RunDevice},
    {"jpeg", "jpeg IN.ppm|IN.pgm OUT.jpg [QUALITY] [--force]",
     "compress a picture with the JPEG encoder (QUALITY 1-100, 95); an existing OUT only with --force",
     zuntar::RunJpeg},
};

int RunHelp(const Args&)
{
    std::printf("usage: zuntar [--driver-dir DIR] COMMAND [ARGS]\n\ncommands:\n");
    for (const auto& c : kCommands) {
        std::printf("  %s\n      %s\n", c.usage, c.summary);
    }
    std::printf("\nenvironment: ZUNTAR_STATE_DIR (state folder), ZUNTAR_DRIVER_DIR (driver folder),\n"
                "             ZUNTAR_ACP (1252 or 932), ZUNTAR_LOCALE (for example en-US)\n");
    return 0;
}

// Whether a command line asks for its command's help: "--help" as its first option (the words
// before it name the command and what it works on), so that a value such as a printer data text
// "--help" after another option stays a value.
bool AsksForHelp(const Args& args)
{
    for (const std::string& a : args) {
        if (a.rfind("-", 0) == 0) {
            return a == "--help";
        }
    }
    return false;
}

// The usage lines of command `name`, as help lists them.
int RunCommandHelp(const std::string& name)
{
    std::printf("usage:\n");
    for (const auto& c : kCommands) {
        if (name == c.name) {
            std::printf("  zuntar %s\n      %s\n", c.usage, c.summary);
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    ZPlat_SetLogSink(zuntar::ShowLogged, nullptr);
    Args args(argv + 1, argv + argc);
    // Names and texts are stored as UTF-16: an argument that is not UTF-8 cannot be taken as it is.
    for (size_t i = 0; i < args.size(); ++i) {
        if (!zuntar::IsUtf8(args[i])) {
            return zuntar::Fail("argument " + std::to_string(i + 1) + " is not UTF-8 text: " + args[i]);
        }
    }
    while (!args.empty() && args[0].rfind("--", 0) == 0) {
        if (args[0] == "--help") {
            return RunHelp({});
        }
        if (args[0] == "--driver-dir" && args.size() >= 2) {
            zuntar::SetDriverDir(args[1]);
            args.erase(args.begin(), args.begin() + 2);
            continue;
        }
        return zuntar::Fail("unknown option " + args[0] + " (see zuntar --help)");
    }
    if (args.empty()) {
        RunHelp({});
        return 2;
    }
    for (const auto& c : kCommands) {
        if (args[0] == c.name) {
            const Args rest(args.begin() + 1, args.end());
            // print shows its options table itself, help the whole help.
            if (args[0] != "print" && args[0] != "help" && AsksForHelp(rest)) {
                return RunCommandHelp(args[0]);
            }
            return c.run(rest);
        }
    }
    return zuntar::Fail("unknown command " + args[0] + " (see zuntar --help)");
}
