// What the command takes from its user and its files: arguments, names and values checked and shown
// safely, messages that say what happened, and damaged driver files reported.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "zuntar/tests/cli_test.h"

namespace {

using clitest::CliTest;
using clitest::Result;
using clitest::RunOptions;

constexpr char kPrinter[] = "VORANTHEX QLM720_2ND";

// No byte of `text` is a control character other than the line ends.
bool NoRawControls(const std::string& text)
{
    return std::none_of(text.begin(), text.end(), [](char c) {
        const auto b = static_cast<unsigned char>(c);
        return (b < 0x20 && b != '\n') || b == 0x7F;
    });
}

std::u16string WindowsPath(const std::string& posix)
{
    WCHAR buf[1024];
    return std::u16string(buf, ZPlat_ToWindowsPath(posix.c_str(), buf, 1024));
}

// The names in a folder.
std::vector<std::string> Names(const std::string& dir)
{
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) {
                names.push_back(e->d_name);
            }
        }
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Whether a line of `text` holds `first` and, after it, `then`.
bool SaysOnOneLine(const std::string& text, const std::string& first, const std::string& then)
{
    for (size_t at = text.find(first); at != std::string::npos; at = text.find(first, at + 1)) {
        const size_t end = text.find('\n', at);
        const size_t found = text.find(then, at + first.size());
        if (found != std::string::npos && (end == std::string::npos || found < end)) {
            return true;
        }
    }
    return false;
}

class CliInputTest : public CliTest {
protected:
    // Opens the command's state in this process (for what the command does not show).
    void UseState() { ZPlat_SetStateDir(state_.c_str()); }
    void TearDown() override
    {
        ZPlat_StoreClose();
        CliTest::TearDown();
    }
};

TEST_F(CliInputTest, ArgumentsThatAreNotUtf8AreRefused)
{
    for (const std::string& bad : {std::string("caf\xE9"), std::string("\xC0\xAF"), std::string("\xED\xA0\x80"),
                                   std::string("ok\xF4\x90\x80\x80")}) {
        // Counted on the whole command line: --driver-dir DIR printer add NAME.
        Result r = Run({"printer", "add", bad});
        EXPECT_NE(r.status, 0);
        EXPECT_NE(r.err.find("argument 5 is not UTF-8 text"), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find(bad), std::string::npos) << "shown escaped";
    }
    EXPECT_EQ(Run({"printer", "show", "caf\xC3\xA9"}).err.find("not UTF-8"), std::string::npos) << "UTF-8 is taken";
}

// New printer names: no control characters, no '\' or ',', no leading '-' (an option), no blank at
// either end, zero-width character or direction control, at most 220 characters; a printer that cannot be added leaves no port behind.
TEST_F(CliInputTest, NewPrinterNamesAreChecked)
{
    const struct {
        std::string name;
        const char* message;
    } bad[] = {
        {"Red\x1B[31mAlert", "control characters"},
        {"Bell\a", "control characters"},
        {"..\\..\\..\\escape", "cannot hold '\\'"},
        {std::string(221, 'n'), "1 to 220 characters (this one has 221)"},
        {"   ", "1 to 220 characters"},
        {"-x", "cannot start with '-'"},
        // Names that `printer list` would show as another.
        {"Office ", "the name has a blank at its end: printer list would show it as another name"},
        {"Off\u200Bice", "the name has the zero-width character U+200B"},
        {"Office\u202E", "the name has the direction control U+202E"},
    };
    ASSERT_EQ(Run({"printer", "list"}).status, 0);  // the default printer, made once
    for (const auto& b : bad) {
        Result r = Run({"printer", "add", b.name});
        EXPECT_NE(r.status, 0) << b.name;
        EXPECT_NE(r.err.find(b.message), std::string::npos) << r.err;
        EXPECT_TRUE(NoRawControls(r.err)) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
    EXPECT_EQ(Names(state_ + "/output"), std::vector<std::string>{}) << "no output file for a refused name";

    // Added once; the second add fails, and the port made for it goes again.
    // (No device answers at 192.0.2.5: the printer is added with the model's defaults, exit 3.)
    ASSERT_EQ(Run({"printer", "add", "Office", "--ip", "192.0.2.5"}).status, 3);
    Result r = Run({"printer", "add", "Office", "--ip", "192.0.2.9"});
    EXPECT_NE(r.status, 0);
    r = Run({"printer", "add", "office", "--file", root_ + "/office.prn"});
    EXPECT_NE(r.status, 0);
    UseState();
    EXPECT_TRUE(ZPlat_GetPort(u"IP_192.0.2.5", nullptr, 0, nullptr, 0)) << "the port of the printer added";
    EXPECT_FALSE(ZPlat_GetPort(u"IP_192.0.2.9", nullptr, 0, nullptr, 0));
    EXPECT_FALSE(ZPlat_GetPort(WindowsPath(root_ + "/office.prn").c_str(), nullptr, 0, nullptr, 0));

    // --ip takes an IPv4 address: four numbers from 0 to 255; nothing is added for anything else.
    for (const char* address :
         {"999.1.1.1", "1.2.3", "1.2.3.4.5", "1.2.3.", "01.2.3.4", "1.2.3.-4", "printer.lan", "256.0.0.1", ""}) {
        SCOPED_TRACE(address);
        r = Run({"printer", "add", "Net", "--ip", address});
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find("is not an IPv4 address (four numbers from 0 to 255 joined by dots)"), std::string::npos)
            << r.err;
    }
    UseState();
    EXPECT_FALSE(ZPlat_GetPort(u"IP_999.1.1.1", nullptr, 0, nullptr, 0));
    r = Run({"printer", "list"});
    EXPECT_EQ(r.out.find("Net"), std::string::npos) << r.out;
}

// Every command answers --help, given as its first option, with its usage lines and nothing done:
// "user set --help" makes no user called "--help", "printer add --help" no printer. After another
// option, "--help" is a value like any other.
TEST_F(CliInputTest, EveryCommandAnswersHelp)
{
    ASSERT_EQ(Run({"printer", "list"}).status, 0);
    const struct {
        std::vector<std::string> args;
        const char* usage;
    } cases[] = {
        {{"--help"}, "print [-P PRINTER] [-n COPIES] [-o NAME=VALUE]... [--output PATH [--force]] [--login FILE|-]"},
        {{"print", "--help"}, "[--login FILE|-] FILE..."},
        {{"version", "--help"}, "zuntar version"},
        {{"model", "--help"}, "zuntar model show [--file NAME] --rules"},
        {{"printer", "--help"}, "zuntar printer sheet NAME"},
        {{"printer", "add", "--help"}, "zuntar printer add NAME [--file PATH|--ip ADDR]"},
        {{"printer", "sheet", "VORANTHEX QLM720_2ND", "--help"}, "zuntar printer sheet NAME"},
        {{"settings", "export", "--help"}, "zuntar settings export|import|defaults|personal|check PRINTER FILE"},
        {{"user", "set", "--help"}, "zuntar user show|set NAME"},
        {{"device", "query", "--help"}, "zuntar device query PRINTER|ADDRESS"},
        {{"jpeg", "--help"}, "zuntar jpeg IN.ppm|IN.pgm OUT.jpg"},
        {{"help", "--help"}, "commands:"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.front() + (c.args.size() > 1 ? " " + c.args[1] : ""));
        const Result r = Run(c.args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find(c.usage), std::string::npos) << r.out;
        EXPECT_EQ(r.err, "");
    }
    Result r = Run({"user", "show"});
    EXPECT_NE(r.out.find("user: "), std::string::npos);
    EXPECT_EQ(r.out.find("--help"), std::string::npos) << "no user called --help";
    r = Run({"user", "set", "--admin"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("user names cannot start with '-'"), std::string::npos) << r.err;
    r = Run({"printer", "list"});
    EXPECT_EQ(r.out.find("--help"), std::string::npos) << r.out;
    // A value that reads "--help" after an option is the value.
    ASSERT_EQ(Run({"printer", "data", "set", "VORANTHEX QLM720_2ND", "Note", "--string", "--help"}).status, 0);
    r = Run({"printer", "data", "get", "VORANTHEX QLM720_2ND", "Note"});
    EXPECT_NE(r.out.find("REG_SZ \"--help\""), std::string::npos) << r.out;
}

// Names that hold control characters (made through the platform) are shown escaped.
TEST_F(CliInputTest, StoredNamesAreShownEscaped)
{
    ASSERT_EQ(Run({"printer", "list"}).status, 0);
    UseState();
    const std::u16string name = u"Evil\x1B]0;title\a";
    ASSERT_TRUE(
        ZPlat_AddSamplePrinter(name.c_str(), testkit::DriverDirW().c_str(), WindowsPath(root_ + "/evil.prn").c_str()))
        << GetLastError();
    ZPlat_StoreClose();
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"printer", "list"}, {"printer", "show", "Evil\x1B]0;title\a"}, {"user", "set", "mal\x1B[2J"}}) {
        Result r = Run(args);
        EXPECT_TRUE(NoRawControls(r.out)) << args[1] << ": " << r.out;
        EXPECT_TRUE(NoRawControls(r.err)) << args[1] << ": " << r.err;
        EXPECT_NE((r.out + r.err).find("\\x1B"), std::string::npos) << args[1] << ": " << r.out << r.err;
    }
}

TEST_F(CliInputTest, DwordTakesDecimalOrHexadecimalOnly)
{
    const struct {
        const char* text;
        const char* shown;  // null: refused
    } cases[] = {
        {"010", "REG_DWORD 0x0000000a (10)\n"},
        {"0x10", "REG_DWORD 0x00000010 (16)\n"},
        {"0XfF", "REG_DWORD 0x000000ff (255)\n"},
        {"4294967295", "REG_DWORD 0xffffffff (4294967295)\n"},
        {"0xFFFFFFFF", "REG_DWORD 0xffffffff (4294967295)\n"},
        {"4294967296", nullptr},
        {"0x100000000", nullptr},
        {" 5", nullptr},
        {"+5", nullptr},
        {"-0", nullptr},
        {"0x", nullptr},
        {"0b101", nullptr},
        {"1e3", nullptr},
        {"5 ", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        Result r = Run({"printer", "data", "set", kPrinter, "Number", "--dword", c.text});
        if (!c.shown) {
            EXPECT_NE(r.status, 0) << "'" << c.text << "'";
            EXPECT_NE(r.err.find("decimal or 0x-hexadecimal"), std::string::npos) << r.err;
            continue;
        }
        ASSERT_EQ(r.status, 0) << c.text << ": " << r.err;
        EXPECT_EQ(Run({"printer", "data", "get", kPrinter, "Number"}).out, c.shown) << c.text;
    }
}

TEST_F(CliInputTest, FileValuesAreRegularFilesWithinTheLimit)
{
    ASSERT_EQ(mkdir((root_ + "/folder").c_str(), 0700), 0);
    ASSERT_EQ(mkfifo((root_ + "/fifo").c_str(), 0600), 0);
    const int big = open((root_ + "/big").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(big, 0);
    ASSERT_EQ(ftruncate(big, off_t(ZPLAT_MAX_VALUE_BYTES) + 1), 0);
    close(big);
    const struct {
        const char* file;
        const char* message;
    } cases[] = {
        {"folder", "is not a regular file"},
        {"fifo", "is not a regular file"},
        {"big", "holds 67108865 bytes; a printer data value holds at most 67108864 (64 MiB)"},
        {"missing", "cannot read"},
    };
    for (const auto& c : cases) {
        Result r = Run({"printer", "data", "set", kPrinter, "Blob", "--file", root_ + "/" + c.file});
        EXPECT_NE(r.status, 0) << c.file;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        Result get = Run({"printer", "data", "get", kPrinter, "Blob"});
        EXPECT_NE(get.err.find("not found"), std::string::npos) << c.file << ": nothing stored";
    }
}

// The state folder and its database, when they cannot be used: one line that says why.
TEST_F(CliInputTest, StateProblemsAreNamed)
{
    testkit::WriteFileBytes(root_ + "/afile", "notes");
    std::string longPath = root_;
    while (longPath.size() < 600) {
        longPath += "/" + std::string(100, 'd');
    }
    const struct {
        std::string state;
        const char* message;
    } cases[] = {
        {root_ + "/afile", "is not a folder"},
        {root_ + "/afile/state", "Not a directory"},
        {longPath, "too long for the database"},
    };
    for (const auto& c : cases) {
        Result r = clitest::Zuntar(c.state, {"printer", "list"});
        EXPECT_NE(r.status, 0) << c.state;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
    EXPECT_EQ(testkit::ReadFileBytes(root_ + "/afile"), "notes");
    EXPECT_EQ(Names(longPath), std::vector<std::string>{}) << "no database, empty or other, left behind";

    // A shared folder (1777) is refused and keeps its mode.
    ASSERT_EQ(mkdir(state_.c_str(), 0700), 0);
    ASSERT_EQ(chmod(state_.c_str(), 01777), 0);
    Result r = Run({"printer", "list"});
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.err.find("can be written by other users (mode 1777)"), std::string::npos) << r.err;
    struct stat st {};
    ASSERT_EQ(stat(state_.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 01777u);
    EXPECT_EQ(Names(state_), std::vector<std::string>{});
}

// A database that can be read but not written: reads work, writes say so.
TEST_F(CliInputTest, AReadOnlyDatabaseIsNamed)
{
    ASSERT_EQ(Run({"printer", "list"}).status, 0);
    RunOptions modesBind;
    modesBind.modesBind = true;
    ASSERT_EQ(chmod((state_ + "/zuntar.db").c_str(), 0400), 0);
    Result r = Run({"printer", "list"}, modesBind);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find(kPrinter), std::string::npos);
    r = Run({"printer", "data", "set", kPrinter, "Number", "--dword", "1"}, modesBind);
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.err.find("zuntar.db is read-only"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("the current user is"), std::string::npos) << "not a matter of the user's rights";
}

// Missing and damaged model and key files are reported with their paths, on stderr and in the log;
// model show refuses a file that is not a model file.
TEST_F(CliInputTest, DamagedDriverFilesAreReported)
{
    const std::string model = testkit::ReadFileBytes(testkit::DriverDir() + "/ZUNTAR_D.VPD");
    ASSERT_GT(model.size(), 1000u);
    std::string random(4096, '\0');
    for (size_t i = 0; i < random.size(); ++i) {
        random[i] = static_cast<char>((i * 2654435761u) >> 13);
    }
    const struct {
        const char* what;
        const char* file;
        const char* bytes;  // null: missing
        std::string content;
        const char* message;
    } cases[] = {
        {"missing model", "ZUNTAR_D.VPD", nullptr, "", "it is missing"},
        {"empty model", "ZUNTAR_D.VPD", "", "", "it is empty"},
        {"truncated model", "ZUNTAR_D.VPD", "", model.substr(0, model.size() / 2), "cut short"},
        {"random model", "ZUNTAR_D.VPD", "", random, "is not a model"},
        {"missing key file", "ZUNTAR_K.KEY", nullptr, "", "it is missing"},
        {"damaged key file", "ZUNTAR_K.KEY", "", "ZUNTAR-KEYS 1\nDES 1 2\n", "it is damaged"},
    };
    for (const auto& c : cases) {
        const std::string dir = root_ + "/driver";
        testkit::RemoveTree(dir);
        testkit::RemoveTree(state_);
        ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
        // Copies, not links: a module finds its files beside its own path, links resolved.
        for (const std::string& name : Names(testkit::DriverDir())) {
            struct stat st {};
            const std::string from = testkit::DriverDir() + "/" + name;
            if (name != c.file && stat(from.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
                testkit::LinkOrCopyFile(from, dir + "/" + name);
            }
        }
        if (c.bytes) {
            testkit::WriteFileBytes(dir + "/" + c.file, c.content);
        }
        RunOptions options;
        options.driverDir = dir;
        Result r = Run({"printer", "caps"}, options);
        const std::string expected = std::string("C:") + dir + "/" + c.file;
        std::string shown = r.err;
        std::replace(shown.begin(), shown.end(), '\\', '/');
        EXPECT_TRUE(SaysOnOneLine(shown, expected + ": ", c.message)) << c.what << ": " << r.err;
        std::string log = testkit::ReadFileBytes(state_ + "/zuntar.log");
        std::replace(log.begin(), log.end(), '\\', '/');
        EXPECT_TRUE(SaysOnOneLine(log, expected + ": ", c.message)) << c.what << ": " << log;

        if (std::string(c.file) == "ZUNTAR_D.VPD") {
            r = Run({"model", "show", "--file", dir + "/" + c.file});
            EXPECT_NE(r.status, 0) << c.what;
            EXPECT_EQ(r.out, "") << c.what;
            EXPECT_NE(r.err.find(c.bytes ? "is not a whole model file" : "it is missing"), std::string::npos)
                << c.what << ": " << r.err;
        }
    }
}

}  // namespace
