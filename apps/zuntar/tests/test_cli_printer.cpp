// zuntar printer and zuntar user across runs of the program, what model show --texts lists,
// zuntar jpeg's reading of PGM and PPM files (the coded files decoded with libjpeg-turbo),
// zuntar device query against net-snmp's agent, and zuntar printer configure against devices played
// by the device-communication stand-in.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <sqlite3.h>
#include <sys/stat.h>

#include <jpeglib.h>

#include "snmpd/snmpd_agent.h"
#include "zuntar/tests/cli_test.h"

namespace {

using clitest::CliTest;
using clitest::Result;

TEST_F(CliTest, PrintersAndTheirDataLastAcrossRuns)
{
    Result r = Run({"printer", "list"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("* VORANTHEX QLM720_2ND"), std::string::npos) << "made on first use, the default";
    EXPECT_NE(r.err.find("made the default printer"), std::string::npos);

    ASSERT_EQ(Run({"printer", "add", "Office", "--ip", "192.0.2.5"}).status, 3) << "added; no device answers there";
    r = Run({"printer", "list"});
    EXPECT_NE(r.out.find("Office"), std::string::npos);
    EXPECT_EQ(r.err, "") << "the default printer is made once";

    ASSERT_EQ(Run({"printer", "data", "set", "Office", "CustomPaperData", "--hex", "00 01 FF 7f"}).status, 0);
    ASSERT_EQ(Run({"printer", "data", "set", "Office", "InitializeData", "--dword", "0x10"}).status, 0);
    testkit::WriteFileBytes(root_ + "/blob", std::string("\0\x01\x02zz", 5));
    ASSERT_EQ(Run({"printer", "data", "set", "Office", "Blob", "--file", root_ + "/blob"}).status, 0);

    r = Run({"printer", "data", "get", "Office", "InitializeData"});
    EXPECT_EQ(r.out, "REG_DWORD 0x00000010 (16)\n");
    r = Run({"printer", "data", "get", "Office", "customPaperData"});
    EXPECT_NE(r.out.find("00 01 ff 7f"), std::string::npos) << r.out;
    ASSERT_EQ(Run({"printer", "data", "get", "Office", "Blob", "--out", root_ + "/back"}).status, 0);
    EXPECT_EQ(testkit::ReadFileBytes(root_ + "/back"), std::string("\0\x01\x02zz", 5));
    r = Run({"printer", "data", "list", "Office"});
    EXPECT_NE(r.out.find("InitializeData"), std::string::npos);

    ASSERT_EQ(Run({"printer", "data", "delete", "Office", "Blob"}).status, 0);
    r = Run({"printer", "data", "get", "Office", "Blob"});
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.err.find("not found"), std::string::npos) << r.err;

    const std::vector<std::vector<std::string>> bad = {
        {"printer", "data", "set", "Office", "X", "--hex", "0g"},
        {"printer", "data", "set", "Office", "X", "--dword", "4294967296"},
        {"printer", "data", "set", "Office", "X", "--file", root_ + "/missing"},
        {"printer", "show", "Nobody"},
        {"printer", "add", "Office"},
        {"printer", "frobnicate"},
    };
    for (const auto& args : bad) {
        r = Run(args);
        EXPECT_NE(r.status, 0) << args.back();
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << "one line: " << r.err;
    }
    ASSERT_EQ(Run({"printer", "remove", "Office"}).status, 0);
    EXPECT_EQ(Run({"printer", "list"}).out.find("Office"), std::string::npos);
}

// The default DEVMODE and the capability answers, as an application gets them from ZUNTAR_U; the
// paper follows the user's locale where the printer is made, the printer keeps the settings it was
// made with, and the capabilities list the printer's custom papers.
TEST_F(CliTest, DefaultsAndCapabilities)
{
    Result r = Run({"printer", "defaults"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("dmDeviceName       \"VORANTHEX QLM720_2ND\""), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("dmDriverExtra      7812"), std::string::npos);
    EXPECT_NE(r.out.find("dmPaperSize        1\n"), std::string::npos) << "U.S. locale: Letter";
    EXPECT_NE(r.out.find("dmFormName         \"Letter\""), std::string::npos);
    EXPECT_NE(r.out.find("dmDuplex           1 (one-sided)"), std::string::npos);
    EXPECT_NE(r.out.find("szModelCode                      \"QLM720_2ND\""), std::string::npos);
    EXPECT_EQ(r.out.find("SubTTFontName[0]"), std::string::npos);
    r = Run({"printer", "defaults", "VORANTHEX QLM720_2ND", "--all"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("SubTTFontName[0]                 \"Arial\""), std::string::npos);
    EXPECT_NE(r.out.find("SubTTFontNameNumber[0]           489\n"), std::string::npos) << "the byte sum of Arial";
    EXPECT_NE(r.out.find("WmkInfo.szFontName"), std::string::npos);

    setenv("ZUNTAR_LOCALE", "en-GB", 1);
    const int added = Run({"printer", "add", "Office"}).status;
    r = Run({"printer", "defaults", "Office"});
    Result kept = Run({"printer", "defaults"});
    unsetenv("ZUNTAR_LOCALE");
    ASSERT_EQ(added, 0);
    EXPECT_NE(r.out.find("dmPaperSize        9\n"), std::string::npos) << "made under the U.K. locale: A4";
    EXPECT_NE(r.out.find("dmFormName         \"A4\""), std::string::npos);
    EXPECT_NE(kept.out.find("dmPaperSize        1\n"), std::string::npos)
        << "the default printer's settings, stored when it was made under the U.S. locale";
    EXPECT_NE(Run({"printer", "show"}).out.find("DEVMODE:      220 + 7812 bytes\n"), std::string::npos);

    r = Run({"printer", "caps"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("DC_PAPERS             12: 9, 8, 11, 70, 12, 13, 1, 5, 3, 7, 6, 256\n"), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("DC_MINEXTENT          900 x 1480"), std::string::npos);
    EXPECT_NE(r.out.find("DC_ENUMRESOLUTIONS    2: 600x600, 1200x1200\n"), std::string::npos);
    // Every tray of the sample model is a bin but the large-capacity tray, whose option
    // "OpInTrayLCT" is not installed by default.
    EXPECT_NE(r.out.find("DC_BINS               6: 7, 257, 258, 259, 260, 4\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("DC_PRINTRATE          45\n"), std::string::npos);

    // One custom paper, code 512, 200 x 300 mm.
    std::string data(682, '\0');
    data[0] = 1;
    const std::u16string name = u"Poster";
    std::memcpy(&data[2], name.data(), name.size() * 2);
    const int32_t size[2] = {200000, 300000};
    std::memcpy(&data[2 + 40], size, sizeof size);
    data[2 + 64] = 0x00;
    data[2 + 65] = 0x02;
    testkit::WriteFileBytes(root_ + "/custom", data);
    ASSERT_EQ(
        Run({"printer", "data", "set", "VORANTHEX QLM720_2ND", "CustomPaperData", "--file", root_ + "/custom"}).status,
        0);
    r = Run({"printer", "caps"});
    EXPECT_NE(r.out.find("DC_PAPERS             13: 9, 8, 11, 70, 12, 13, 1, 5, 3, 7, 6, 256, 512\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("\"Custom Size\", \"Poster\"\n"), std::string::npos);
    EXPECT_NE(r.out.find(", 2000x3000\n"), std::string::npos);

    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"printer", "caps", "Nobody"},
             {"printer", "defaults", "A", "B"},
             {"printer", "defaults", "--every"},
             {"printer", "caps", "--all"},
         }) {
        r = Run(args);
        EXPECT_NE(r.status, 0) << args.back();
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << "one line: " << r.err;
    }
}

// A printer added through the spooler is initialized by the printer interface, and its stored
// default settings change through it: what printer defaults then shows.
TEST_F(CliTest, AddedPrinterSettingsChangeThroughThePrinterInterface)
{
    ASSERT_EQ(Run({"printer", "add", "Office"}).status, 0);
    Result r = Run({"printer", "data", "list", "Office"});
    EXPECT_NE(r.out.find("Private DevMode01        REG_BINARY       1024"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Private DevMode02        REG_BINARY        232"), std::string::npos);
    EXPECT_NE(r.out.find("InitializeData           REG_DWORD           4  1\n"), std::string::npos);

    r = Run({"printer", "settings", "Office", "--set", "nCopies=3", "--set", "szUserName=Ann Lee"});
    ASSERT_EQ(r.status, 0) << r.err;
    r = Run({"printer", "defaults", "Office"});
    EXPECT_NE(r.out.find("dmCopies           3\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("nCopies                          3\n"), std::string::npos);
    r = Run({"printer", "settings", "Office"});
    EXPECT_NE(r.out.find("szUserName                       \"Ann Lee\"\n"), std::string::npos) << r.out;

    const struct {
        std::vector<std::string> args;
        const char* message;
    } refused[] = {
        {{"printer", "settings", "Office", "--set", "nCopies=70000"},
         "nCopies 70000 is out of range (a decimal integer from 0 to 65535)"},
        {{"printer", "settings", "Office", "--set", "nCopies=-1"}, "from 0 to 65535"},
        {{"printer", "settings", "Office", "--set", "nCopies=2x"}, "from 0 to 65535"},
        {{"printer", "settings", "Office", "--set", "szUserName=" + std::string(81, 'a')}, "at most 80 characters"},
        {{"printer", "settings", "Office", "--set", "nNoSuchField=1"}, "no private setting named nNoSuchField"},
        {{"printer", "settings", "Office", "--set", "szUserPass=x"}, "szUserPass cannot be set"},
        // A text goes in as given or not at all: what its way to the job cannot carry, and what the
        // code page of its field or of the device's login lacks, is refused, never replaced.
        {{"printer", "settings", "Office", "--set", "szBoxFileName=Q3 \"final\""},
         "szBoxFileName holds a quotation mark (\"), which its PJL line cannot carry"},
        {{"printer", "settings", "Office", "--set", "WmkInfo.szWmkStr=a\tb"},
         "WmkInfo.szWmkStr holds the control character U+0009, which the page cannot carry"},
        {{"printer", "settings", "Office", "--set", "szDepartmentName=\u65E5\u672C"},
         "szDepartmentName \u65E5\u672C is out of range (a text of the system code page (1252))"},
        {{"printer", "settings", "Office", "--set", "szUserName=\u0101lice"},
         "szUserName holds characters that the system's code page (1252) lacks, which the device's login cannot "
         "take"},
        {{"printer", "settings", "Office", "--set", "nCopies"}, "FIELD=VALUE"},
        {{"printer", "settings", "Office", "--set"}, "usage"},
        {{"printer", "settings", "Nobody", "--set", "nCopies=2"}, "Nobody"},
    };
    for (const auto& c : refused) {
        r = Run(c.args);
        EXPECT_NE(r.status, 0) << c.args.back();
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << "one line: " << r.err;
    }
    // Texts of every script where the field and the job carry them.
    r = Run({"printer", "settings", "Office", "--set", "WmkInfo.szWmkStr=\u05D8\u05D9\u05D5\u05D8\u05D4 \U0001F600",
             "--set", "szUserName=J\u00F6rg"});
    ASSERT_EQ(r.status, 0) << r.err;
    r = Run({"printer", "settings", "Office"});
    EXPECT_NE(r.out.find("WmkInfo.szWmkStr                 \"\u05D8\u05D9\u05D5\u05D8\u05D4 \U0001F600\"\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("szUserName                       \"J\u00F6rg\"\n"), std::string::npos);
    r = Run({"printer", "settings", "Office", "--set", "nCopies=4", "--set", "nCopies=99999"});
    EXPECT_NE(r.status, 0);
    EXPECT_NE(Run({"printer", "defaults", "Office"}).out.find("dmCopies           3\n"), std::string::npos)
        << "nothing of a refused change is stored";
}

// Changed settings go through the model's rules: a change to transparencies forces stapling off
// (and says so); stapling on transparencies is refused with the rule's message, nothing stored.
// The printer has a staple finisher (without one the rules refuse stapling at all).
TEST_F(CliTest, SettingsChangesPassThroughTheRules)
{
    ASSERT_EQ(Run({"printer", "add", "Office"}).status, 0);
    // "OpOutTrayUnit", the fourth of the model's installable options, set to its value 1 ("Staple
    // Finisher") in the device settings' first chunk: the option values begin at byte 828.
    const std::string chunk = root_ + "/DevMode01.bin";
    ASSERT_EQ(Run({"printer", "data", "get", "Office", "Private DevMode01", "--out", chunk}).status, 0);
    std::string bytes = testkit::ReadFileBytes(chunk);
    ASSERT_EQ(bytes.size(), 1024u);
    bytes[828 + 4 * 3] = 1;
    testkit::WriteFileBytes(chunk, bytes);
    ASSERT_EQ(Run({"printer", "data", "set", "Office", "Private DevMode01", "--file", chunk}).status, 0);
    Result r = Run({"printer", "settings", "Office", "--set", "nDefaultSource=7", "--set", "nStapleMode=3"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.find("forced"), std::string::npos) << r.out;

    r = Run({"printer", "settings", "Office", "--set", "PTInfoAuto.nPaperType2=270"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("forced by the model's rules: nStapleMode 0\n"), std::string::npos) << r.out;
    r = Run({"printer", "settings", "Office"});
    EXPECT_NE(r.out.find("nStapleMode                      0\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("PTInfoAuto.nPaperType2           270\n"), std::string::npos) << r.out;

    r = Run({"printer", "settings", "Office", "--set", "nStapleMode=3", "--set", "nCopies=5"});
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.err.find("the model's rules refuse the change: This setting cannot be used together with: Staple"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << "one line: " << r.err;
    r = Run({"printer", "settings", "Office"});
    EXPECT_NE(r.out.find("nStapleMode                      0\n"), std::string::npos) << "nothing stored";
    EXPECT_EQ(r.out.find("nCopies                          5\n"), std::string::npos) << "nothing stored";
}

// Stored passwords are shown as set or empty, never as text or bytes, whatever their field type.
TEST_F(CliTest, DefaultsHidePasswords)
{
    Result r = Run({"printer", "defaults", "--all"});
    ASSERT_EQ(r.status, 0) << r.err;
    for (const char* field :
         {"szSecurePrintKey", "szVXUserKey", "szVXSectionKey", "szExpenseCodeKey", "szUserPass", "szDepartmentPass"}) {
        std::string line = std::string(field) + std::string(33 - std::strlen(field), ' ') + "(empty)\n";
        EXPECT_NE(r.out.find(line), std::string::npos) << field << "\n" << r.out;
    }

    // A stored first-use block of this driver whose user and account passwords are set.
    std::string block(7808, '\0');
    const uint32_t size = 7808;
    std::memcpy(&block[0], &size, 4);
    std::memcpy(&block[4], "SPLX", 4);
    block[8] = 1;
    std::memcpy(&block[12], &size, 4);
    std::memcpy(&block[16], "QLM720_2ND", 10);
    std::memcpy(&block[32], "PCLXL", 5);
    std::memcpy(&block[941], "SecretUser", 10);   // szVXUserKey
    std::memcpy(&block[1024], "SecretAcct", 10);  // szVXSectionKey
    block[5708] = '\x7F';                         // szUserPass
    testkit::WriteFileBytes(root_ + "/first", block);
    ASSERT_EQ(Run({"printer", "data", "set", "VORANTHEX QLM720_2ND", "EasySetFirstOEMDev", "--file", root_ + "/first"})
                  .status,
              0);
    // The printer's stored settings are used while they are whole: without its device settings the
    // defaults are built again, and they take the block.
    ASSERT_EQ(Run({"printer", "data", "delete", "VORANTHEX QLM720_2ND", "Private DevMode02"}).status, 0);
    r = Run({"printer", "defaults", "--all"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.find("Secret"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("szVXUserKey                      (set)\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("szVXSectionKey                   (set)\n"), std::string::npos);
    EXPECT_NE(r.out.find("szUserPass                       (set)\n"), std::string::npos);
    EXPECT_NE(r.out.find("szSecurePrintKey                 (empty)\n"), std::string::npos);
}

TEST_F(CliTest, APlainUserIsRefused)
{
    ASSERT_EQ(Run({"printer", "data", "set", "VORANTHEX QLM720_2ND", "InitializeData", "--dword", "1"}).status, 0);
    Result r = Run({"user", "set", "alice"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("administrator: no"), std::string::npos);
    r = Run({"printer", "data", "set", "VORANTHEX QLM720_2ND", "InitializeData", "--dword", "2"});
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.err.find("access denied"), std::string::npos) << r.err;
    r = Run({"printer", "data", "get", "VORANTHEX QLM720_2ND", "InitializeData"});
    EXPECT_EQ(r.out, "REG_DWORD 0x00000001 (1)\n") << "reading is allowed, and nothing changed";
    EXPECT_NE(Run({"printer", "add", "Mine"}).status, 0);
    ASSERT_EQ(Run({"user", "set", "alice", "--admin"}).status, 0);
    EXPECT_EQ(Run({"printer", "add", "Mine"}).status, 0);
    r = Run({"user", "show"});
    EXPECT_NE(r.out.find("user: alice"), std::string::npos);
}

TEST_F(CliTest, AForeignStateFileIsReportedAndKept)
{
    mkdir(state_.c_str(), 0700);
    testkit::WriteFileBytes(state_ + "/zuntar.db", "my notes\n");
    Result r = Run({"printer", "list"});
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.err.find("not a zuntar state database"), std::string::npos) << r.err;
    EXPECT_EQ(testkit::ReadFileBytes(state_ + "/zuntar.db"), "my notes\n");
}

// Commands that only read take no write lock: while another process holds the database's write
// lock, printer list, show, data get and caps answer without waiting for it. The store is told to
// report a lock wait instead of waiting (a store call otherwise waits up to 30 seconds), so the
// test does not depend on how fast the machine is. What a process that ended left behind (a work
// path) is removed by a command that finds the write lock free, and waited for by none.
TEST_F(CliTest, ReadsDoNotWaitForAWriter)
{
    ASSERT_EQ(Run({"printer", "data", "set", "VORANTHEX QLM720_2ND", "Number", "--dword", "7"}).status, 0);
    sqlite3* writer = nullptr;
    ASSERT_EQ(sqlite3_open((state_ + "/zuntar.db").c_str(), &writer), SQLITE_OK);
    const auto leftovers = [&] {
        sqlite3_stmt* s = nullptr;
        int n = -1;
        if (sqlite3_prepare_v2(writer, "SELECT count(*) FROM work_paths", -1, &s, nullptr) == SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW) {
            n = sqlite3_column_int(s, 0);
        }
        sqlite3_finalize(s);
        return n;
    };
    ASSERT_EQ(sqlite3_exec(writer, "INSERT INTO work_paths(path, owner) VALUES('/nonexistent/left', '1:1:ended')",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(writer, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    const struct {
        std::vector<std::string> args;
        const char* shown;
    } reads[] = {
        {{"printer", "list"}, "* VORANTHEX QLM720_2ND"},
        {{"printer", "show"}, "printer:      VORANTHEX QLM720_2ND (default)"},
        {{"printer", "data", "get", "VORANTHEX QLM720_2ND", "Number"}, "REG_DWORD 0x00000007 (7)\n"},
        {{"printer", "caps"}, "DC_PAPERS             12:"},
    };
    clitest::RunOptions reportWaits;
    reportWaits.env = {"ZUNTAR_TEST_REPORT_LOCK_WAIT=1"};
    for (const auto& read : reads) {
        Result r = Run(read.args, reportWaits);
        EXPECT_EQ(r.status, 0) << read.args[1] << ": " << r.err;
        EXPECT_NE(r.out.find(read.shown), std::string::npos) << r.out;
        EXPECT_EQ(r.err.find("would wait for the database lock"), std::string::npos)
            << read.args[1] << " waited for the writer's lock";
    }
    // The switch works: a command that writes reports the wait.
    Result w = Run({"printer", "data", "set", "VORANTHEX QLM720_2ND", "Number", "--dword", "8"}, reportWaits);
    EXPECT_NE(w.err.find("would wait for the database lock"), std::string::npos) << w.err;
    sqlite3_exec(writer, "ROLLBACK", nullptr, nullptr, nullptr);
    EXPECT_EQ(leftovers(), 1) << "left for a command that finds the lock free";
    const Result after = Run({"printer", "list"}, reportWaits);
    EXPECT_EQ(after.err, "");
    EXPECT_EQ(leftovers(), 0);
    sqlite3_close(writer);
}

// The versions and a display table as ZUNTAR_U loads them from the driver folder.
TEST_F(CliTest, ModelTexts)
{
    Result r = Run({"model", "show", "--texts"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("driver        1.0.0"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("model data    7.4.2.3.3"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Property_0"), std::string::npos);
    r = Run({"model", "show", "--texts", "Property_0"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("ViewPrinter                      Printer View"), std::string::npos) << r.out;
    r = Run({"model", "show", "--texts", "ColorSetting"});
    EXPECT_NE(r.out.find("     7  Color_ICM"), std::string::npos) << r.out;
    r = Run({"model", "show", "--texts", "NoSuchTable"});
    EXPECT_NE(r.status, 0);
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_NE(Run({"model", "show", "--texts", "--file", "ZUNTAR_M.VPD"}).status, 0);
}

// ---------------------------------------------------------------- zuntar jpeg

// A picture: top-down samples, 1 (gray) or 3 (R, G, B) per pixel.
struct Pnm {
    uint32_t width, height;
    int channels;
    std::vector<uint8_t> samples;
};

Pnm MakePicture(uint32_t width, uint32_t height, int channels)
{
    Pnm p{width, height, channels, {}};
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            for (int c = 0; c < channels; ++c) {
                p.samples.push_back(
                    static_cast<uint8_t>(x * 2 + y * 2 + c * 30 + (x * y) % 13));  // below 256 for 64 x 21
            }
        }
    }
    return p;
}

// The file of a picture with a maximum value: 255 keeps the samples, 65535 writes each as two
// bytes (v x 257, big-endian), 1 writes 0 and 1 for samples below and from 128.
std::string PnmFile(const Pnm& p, int maxval, const std::string& comment = "")
{
    std::string f = std::string(p.channels == 1 ? "P5" : "P6") + "\n" + comment + std::to_string(p.width) + " " +
                    std::to_string(p.height) + "\n" + std::to_string(maxval) + "\n";
    for (uint8_t v : p.samples) {
        if (maxval == 65535) {
            f += static_cast<char>(v);  // v x 257 has v in both bytes
            f += static_cast<char>(v);
        } else if (maxval == 1) {
            f += static_cast<char>(v >= 128 ? 1 : 0);
        } else {
            f += static_cast<char>(v);
        }
    }
    return f;
}

struct Decoded {
    uint32_t width = 0, height = 0;
    int channels = 0;
    std::vector<uint8_t> samples;
};

Decoded DecodeJpeg(const std::string& bytes)
{
    Decoded d;
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    if (jpeg_read_header(&cinfo, TRUE) == JPEG_HEADER_OK) {
        jpeg_start_decompress(&cinfo);
        d.width = cinfo.output_width;
        d.height = cinfo.output_height;
        d.channels = cinfo.output_components;
        d.samples.resize(size_t(d.width) * d.height * d.channels);
        while (cinfo.output_scanline < cinfo.output_height) {
            JSAMPROW row = d.samples.data() + size_t(cinfo.output_scanline) * d.width * d.channels;
            jpeg_read_scanlines(&cinfo, &row, 1);
        }
        jpeg_finish_decompress(&cinfo);
    }
    jpeg_destroy_decompress(&cinfo);
    return d;
}

// The same picture written with maximum values 255 and 65535, with and without a comment, codes to
// the same file; a two-level picture reads alike with maximum value 1 and 255. Widths that pad the
// pixel rows, and gray and colour, are all read into the right place: the decoded picture is the
// one written, red where it was red.
TEST_F(CliTest, JpegReadsEveryMaximumValueAlike)
{
    for (int channels : {1, 3}) {
        for (uint32_t width : {13u, 64u}) {
            SCOPED_TRACE(std::to_string(channels) + " channels, width " + std::to_string(width));
            const Pnm pic = MakePicture(width, 21, channels);
            const std::string in = root_ + "/in.pnm";
            const std::string out = root_ + "/out.jpg";
            std::vector<std::string> coded;
            for (const auto& [maxval, comment] :
                 std::vector<std::pair<int, std::string>>{{255, ""}, {65535, ""}, {255, "# a comment\n"}}) {
                testkit::WriteFileBytes(in, PnmFile(pic, maxval, comment));
                Result r = Run({"jpeg", "--force", in, out, "90"});
                ASSERT_EQ(r.status, 0) << r.err;
                coded.push_back(testkit::ReadFileBytes(out));
            }
            EXPECT_EQ(coded[1], coded[0]) << "maximum value 65535";
            EXPECT_EQ(coded[2], coded[0]) << "comment";
            const Decoded d = DecodeJpeg(coded[0]);
            ASSERT_EQ(d.width, width);
            ASSERT_EQ(d.height, 21u);
            ASSERT_EQ(d.channels, channels);
            double error = 0;
            for (size_t i = 0; i < d.samples.size(); ++i) {
                error += std::abs(int(d.samples[i]) - int(pic.samples[i]));
            }
            EXPECT_LT(error / double(d.samples.size()), channels == 1 ? 3.0 : 8.0);
        }
    }

    // Two levels, and pure red against pure blue.
    Pnm twoLevel{16, 16, 3, {}};
    for (int i = 0; i < 256; ++i) {
        const bool red = (i % 16) < 8;
        twoLevel.samples.insert(twoLevel.samples.end(), {uint8_t(red ? 255 : 0), 0, uint8_t(red ? 0 : 255)});
    }
    const std::string in = root_ + "/in.ppm";
    testkit::WriteFileBytes(in, PnmFile(twoLevel, 255));
    ASSERT_EQ(Run({"jpeg", in, root_ + "/a.jpg"}).status, 0);
    testkit::WriteFileBytes(in, PnmFile(twoLevel, 1));
    ASSERT_EQ(Run({"jpeg", in, root_ + "/b.jpg"}).status, 0);
    const std::string a = testkit::ReadFileBytes(root_ + "/a.jpg");
    EXPECT_EQ(testkit::ReadFileBytes(root_ + "/b.jpg"), a);
    const Decoded d = DecodeJpeg(a);
    ASSERT_EQ(d.channels, 3);
    const uint8_t* left = &d.samples[(8 * 16 + 2) * 3];
    const uint8_t* right = &d.samples[(8 * 16 + 13) * 3];
    EXPECT_GT(left[0], 200);
    EXPECT_LT(left[2], 60);
    EXPECT_LT(right[0], 60);
    EXPECT_GT(right[2], 200);
}

// A picture whose coded file is larger than its pixels (noise at quality 100) does not fit the
// first output buffer: the command measures and encodes again, and the file it writes is whole
// and decodes to the picture.
TEST_F(CliTest, JpegLargerThanItsPixelsIsWrittenWhole)
{
    Pnm noise{512, 512, 1, {}};
    uint32_t state = 99;
    for (uint32_t i = 0; i < 512 * 512; ++i) {
        state = state * 1664525u + 1013904223u;
        noise.samples.push_back(static_cast<uint8_t>(state >> 24));
    }
    const std::string in = root_ + "/noise.pgm";
    const std::string out = root_ + "/noise.jpg";
    testkit::WriteFileBytes(in, PnmFile(noise, 255));
    Result r = Run({"jpeg", "--force", in, out, "100"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string coded = testkit::ReadFileBytes(out);
    ASSERT_GT(coded.size(), noise.samples.size() + 64 * 1024) << "the picture fits the first buffer";
    EXPECT_NE(r.out.find(std::to_string(coded.size()) + " bytes"), std::string::npos) << r.out;
    const Decoded d = DecodeJpeg(coded);
    ASSERT_EQ(d.samples.size(), noise.samples.size());
    int worst = 0;
    for (size_t i = 0; i < d.samples.size(); ++i) {
        worst = std::max(worst, std::abs(int(d.samples[i]) - int(noise.samples[i])));
    }
    EXPECT_LE(worst, 2);
}

// The header is read from the file's first page, and from its first 64 KiB when it ends past the
// page: wherever the header ends, and a number cut by the page's end, the file codes as with the
// shortest header; a header that does not end within 64 KiB is refused.
TEST_F(CliTest, JpegHeaderReadsAlikeWhereverItEnds)
{
    const std::string in = root_ + "/in.pnm";
    const std::string out = root_ + "/out.jpg";
    for (int channels : {1, 3}) {
        const Pnm pic = MakePicture(13, 21, channels);
        testkit::WriteFileBytes(in, PnmFile(pic, 255));
        ASSERT_EQ(Run({"jpeg", "--force", in, out, "90"}).status, 0);
        const std::string plain = testkit::ReadFileBytes(out);
        // "P5\n" + comment + "13 21\n255\n": where the width starts, and the byte that ends the header.
        struct Case {
            const char* what;
            size_t widthAt;
        };
        const Case cases[] = {
            {"header ends on the page's last byte", 4096 - 10},
            {"header ends on the next page's first byte", 4096 - 9},
            {"width cut by the page's end", 4095},
            {"maximum value cut by the page's end", 4096 - 8},
            {"header of 40000 bytes", 40000},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(channels) + " channels, " + c.what);
            const std::string comment = "#" + std::string(c.widthAt - 3 - 2, 'c') + "\n";
            testkit::WriteFileBytes(in, PnmFile(pic, 255, comment));
            Result r = Run({"jpeg", "--force", in, out, "90"});
            ASSERT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(testkit::ReadFileBytes(out), plain);
        }
    }
    testkit::WriteFileBytes(in, PnmFile(MakePicture(13, 21, 1), 255, "#" + std::string(64 * 1024, 'c') + "\n"));
    Result r = Run({"jpeg", "--force", in, out, "90"});
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.err.find("bad header (over 64 KiB)"), std::string::npos) << r.err;
}

// Pictures of odd sizes code alike read in place (maximum value 255) and read into a pixel block
// (65535), gray and colour, among them one whose coded bytes run over 2 MiB, past the first large
// page of the output buffer; each file is whole and decodes to its picture.
TEST_F(CliTest, JpegOfOddSizesIsWrittenWhole)
{
    struct Case {
        uint32_t width, height;
        int channels;
        const char* quality;
    };
    const Case cases[] = {{1, 1, 1, "75"}, {17, 3, 3, "95"}, {333, 77, 1, "75"}, {1531, 1093, 3, "100"}};
    const std::string in = root_ + "/in.pnm";
    const std::string out = root_ + "/out.jpg";
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + ", " + std::to_string(c.channels) +
                     " channels");
        Pnm noise{c.width, c.height, c.channels, {}};
        uint32_t state = c.width;
        for (size_t i = 0; i < size_t(c.width) * c.height * c.channels; ++i) {
            state = state * 1664525u + 1013904223u;
            noise.samples.push_back(static_cast<uint8_t>(state >> 24));
        }
        std::vector<std::string> coded;
        for (int maxval : {255, 65535}) {
            testkit::WriteFileBytes(in, PnmFile(noise, maxval));
            Result r = Run({"jpeg", "--force", in, out, c.quality});
            ASSERT_EQ(r.status, 0) << r.err;
            coded.push_back(testkit::ReadFileBytes(out));
            EXPECT_NE(r.out.find(" " + std::to_string(coded.back().size()) + " bytes"), std::string::npos) << r.out;
        }
        EXPECT_EQ(coded[1], coded[0]);
        if (c.width == 1531) {
            EXPECT_GT(coded[0].size(), size_t(2) << 20);
            EXPECT_LT(coded[0].size(), noise.samples.size()) << "the picture does not fit the first buffer";
        }
        const Decoded d = DecodeJpeg(coded[0]);
        ASSERT_EQ(d.width, c.width);
        ASSERT_EQ(d.height, c.height);
        ASSERT_EQ(d.channels, c.channels);
    }
}

// A file shorter than its header says, or a header the reader cannot take, fails with one line
// and leaves no output file.
TEST_F(CliTest, JpegRefusesShortFilesAndBadHeaders)
{
    const std::string in = root_ + "/in.ppm";
    const std::string out = root_ + "/out.jpg";
    struct Case {
        const char* what;
        std::string file;
        const char* message;
    };
    const std::string full = PnmFile(MakePicture(10, 10, 3), 255);
    const Case cases[] = {
        {"one byte short", full.substr(0, full.size() - 1), "file shorter than its header says"},
        {"large size, no samples", "P6\n20000 20000\n255\n", "file shorter than its header says"},
        {"two-byte samples cut", "P5\n4 4\n1000\n" + std::string(31, '\x01'), "file shorter than its header says"},
        {"no maximum value", "P6\n10 10\n", "bad header"},
        {"maximum value 0", "P5\n1 1\n0\n\x01", "bad header (size or maximum value)"},
        {"plain PPM", "P3\n1 1\n255\n1 2 3\n", "not a binary PGM (P5) or PPM (P6) file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testkit::WriteFileBytes(in, c.file);
        Result r = Run({"jpeg", "--force", in, out});
        EXPECT_NE(r.status, 0);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        struct stat st {};
        EXPECT_NE(stat(out.c_str(), &st), 0) << "an output file was left";
    }
}

}  // namespace

namespace {

// The device query against net-snmp's agent (its SNMP port mapped for the program by the
// platform's test setting): what the agent's configuration holds, and one clear error line for a
// community the agent does not know.
TEST_F(CliTest, DeviceQueryShowsWhatTheAgentHolds)
{
    const std::string ovl = ".1.3.6.1.4.1.47163.1.1.1.1.6.12.1.1.";
    const std::string prof = ".1.3.6.1.4.1.47163.1.1.1.1.6.13.1.1.";
    SnmpdAgent agent;
    ASSERT_TRUE(agent.Start("kestra", ".1.3.6.1.4.1.47163.1.2.720",
                            {
                                {".1.3.6.1.2.1.25.2.3.1.5.1", "integer", "512"},
                                {".1.3.6.1.2.1.43.8.2.1.2.1.1", "integer", "4"},
                                {".1.3.6.1.2.1.43.13.4.1.2.1.2", "integer", "1"},
                                {".1.3.6.1.2.1.43.11.1.1.8.1.1", "integer", "1000"},
                                {".1.3.6.1.2.1.43.11.1.1.9.1.1", "integer", "255"},
                                {".1.3.6.1.2.1.43.11.1.1.8.1.8", "integer", "100"},
                                {".1.3.6.1.2.1.43.11.1.1.9.1.8", "integer", "0"},
                                {ovl + "3.1.1", "octet_str", "FORM-A"},
                                {ovl + "2.1.1", "integer", "2"},
                                {ovl + "4.1.1", "octet_str", "Letterhead"},
                                {prof + "4.1.1", "octet_str", "sim.icc"},
                                {prof + "5.1.1", "integer", "3"},
                                {prof + "3.1.1", "octet_str", "Press_Sim"},
                                {prof + "2.1.1", "integer", "4"},
                            }))
        << agent.Error();
    const std::vector<std::string> env{"ZUNTAR_TEST_PORT_MAP=161=" + std::to_string(agent.Port())};

    Result r = Run({"device", "query", "127.0.0.1"}, clitest::RunOptions{.env = env});
    ASSERT_EQ(r.status, 0) << r.err;
    for (const char* line :
         {"device 127.0.0.1 (community kestra)\n", "access: yes\n", "  OpMemory = 512MB\n",
          "  OpInTray1 = EnaOpInTray1\n", "  OpInTray2 = DisOpInTray2\n", "  OpDuplex = EnaOpDuplex\n",
          "  OpHDD = DisOpHDD\n", "  Consumable2: 26% (bar #00FFFF)\n", "  Consumable11: status full\n",
          "overlay forms (kind 0):\n  (none)\n", "overlay forms (kind 1):\n  FORM-A | Letterhead | OvlForm_HDD\n",
          "  simulation:\n    Press_Sim | sim.icc | Prof_HDD\n", "  destination:\n    Press_Sim | sim.icc | Prof_HDD\n",
          "  RGB source: (none)\n"}) {
        EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
    }
    EXPECT_EQ(agent.SnmpGet(".1.3.6.1.2.1.25.2.3.1.5.1"), "512");

    r = Run({"device", "query", "127.0.0.1", "--community", "other"}, clitest::RunOptions{.env = env});
    EXPECT_NE(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "zuntar: device 127.0.0.1 does not answer SNMP v1 (no reply to 2 requests of 1 s each; wrong "
                     "address or community?)\n");

    r = Run({"device", "query"}, clitest::RunOptions{.env = env});
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.err.find("usage: zuntar device query"), std::string::npos);
}

// A printer's device address comes from its stored device settings: address kind 2 takes the
// stored address (here the agent's, although the port names another device), kind 0 the port's.
TEST_F(CliTest, DeviceQueryOfAPrinterTakesItsStoredAddress)
{
    SnmpdAgent agent;
    ASSERT_TRUE(agent.Start("kestra", ".1.3.6.1.4.1.47163.1.2.720", {})) << agent.Error();
    const std::vector<std::string> env{"ZUNTAR_TEST_PORT_MAP=161=" + std::to_string(agent.Port())};
    ASSERT_EQ(Run({"printer", "add", "Office", "--ip", "192.0.2.5"}).status, 3) << "added; no device answers there";
    const std::string file = root_ + "/devmode01.bin";
    ASSERT_EQ(Run({"printer", "data", "get", "Office", "Private DevMode01", "--out", file}).status, 0);
    const std::string stock = testkit::ReadFileBytes(file);
    ASSERT_EQ(stock.size(), 1024u);

    constexpr size_t kKind = 132 + 562;     // the device option block behind the halftone record
    constexpr size_t kAddress = 132 + 564;  // wchar[63]
    struct Case {
        char kind;
        std::u16string address;
        int status;
        std::string out;  // the report's first line
        std::string err;
    };
    const Case cases[] = {
        {2, u"127.0.0.1", 0, "device 127.0.0.1 (community kestra)\n", ""},
        {2, u"", 1, "",
         "zuntar: printer \"Office\" has no device address (its stored device address is empty or too long)\n"},
        {0, u"127.0.0.1", 1, "", "zuntar: device 192.0.2.5 does not answer SNMP v1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, static_cast<char>('0' + c.kind)) + " " + testkit::U8(c.address));
        std::string bytes = stock;
        bytes[kKind] = c.kind;
        std::memset(&bytes[kAddress], 0, 63 * 2);
        std::memcpy(&bytes[kAddress], c.address.data(), c.address.size() * 2);
        testkit::WriteFileBytes(file, bytes);
        ASSERT_EQ(Run({"printer", "data", "set", "Office", "Private DevMode01", "--file", file}).status, 0);
        Result r = Run({"device", "query", "Office"}, clitest::RunOptions{.env = env});
        EXPECT_EQ(r.status != 0, c.status != 0) << r.err;
        EXPECT_EQ(r.out.substr(0, c.out.size()), c.out) << r.out;
        EXPECT_EQ(r.err.substr(0, c.err.size()), c.err);
    }
}

}  // namespace

namespace {

// The device-communication stand-in plays the devices of its fixture file: 192.0.2.5 with a
// staple finisher (no paper feed unit) and A4 plain paper, landscape, in tray 2 (the other trays
// not reported); 127.0.0.6 with every option and two hard disks; 127.0.0.7 of another model; no
// device at 192.0.2.9.
constexpr char kDeviceFixture[] = R"([192.0.2.5]
name = VORANTHEX quilla M720
option = 5 VK-182
finisher = 0x60
memory = 3
input-tray = number=2 size=260 orientation=3 media=1 colour=0 second-side=0 value=250
media-path = 0
[127.0.0.6]
name = VORANTHEX quilla M720
option = 3 VR-744
option = 6 vn-237
option = 6 VH-906
option = 6 VB-658
option = 6 VG-473
option = 1000 Qdc_Function_Fax
finisher = 0x40
memory = 3
memory = 3
[127.0.0.7]
name = VORANTHEX quilla M720
second-name = VORANTHEX quilla M721
)";

// The lines of a configuration report about installed options (those about trays left out).
std::string OptionLines(const std::string& report)
{
    std::string out;
    size_t at = 0;
    while (at < report.size()) {
        const size_t end = report.find('\n', at);
        const std::string line = report.substr(at, end == std::string::npos ? std::string::npos : end + 1 - at);
        if (line.compare(line.find_first_not_of(' '), 6, "InTray") != 0) {
            out += line;
        }
        at = end == std::string::npos ? report.size() : end + 1;
    }
    return out;
}

// printer configure sets the installed options that the device answers (the sample model's options
// carry the device's keys and values), shows each change once, and printer caps then answers
// stapling by the installed finisher. printer add --ip on a device that answers shows the same.
TEST_F(CliTest, ConfigureSetsTheInstalledOptions)
{
    const std::string fixture = root_ + "/devices.txt";
    testkit::WriteFileBytes(fixture, kDeviceFixture);
    const clitest::RunOptions device{.env = {"ZUNTAR_DEVICE_FIXTURE=" + fixture}};
    const struct {
        const char* name;
        const char* address;
        std::string options;
    } cases[] = {
        {"Near", "192.0.2.5",
         "OpInTrayUnit: OpInTrayUnit1 -> DisOpInTrayUnit\nOpOutTrayUnit: DisOpOutTrayUnit -> OpOutTrayUnit1\n"},
        {"Full", "127.0.0.6",
         "OpOutTrayUnit: DisOpOutTrayUnit -> OpOutTrayUnit2\nOpPunchKit: DisOpPunchKit -> OpPunchKit3\n"
         "OpHDD: EnaOpHDD -> DisOpHDD\nOpMailBinKit: DisOpMailBinKit -> EnaOpMailBinKit\n"
         "OpSaddleKit: DisSaddleKit -> EnaSaddleKit\nOpFAXUnit: DisOpFAXKit -> EnaOpFAXKit\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        ASSERT_EQ(Run({"printer", "add", c.name, "--ip", c.address}).status, 3) << "added; no device answers there";
        Result r = Run({"printer", "caps", c.name});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find("DC_STAPLE             0\n"), std::string::npos) << r.out;

        r = Run({"printer", "configure", c.name}, device);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(OptionLines(r.out), c.options) << r.out;
        r = Run({"printer", "configure", c.name}, device);
        EXPECT_EQ(r.out, "no change\n");
        r = Run({"printer", "caps", c.name});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find("DC_STAPLE             1\n"), std::string::npos) << r.out;

        r = Run({"printer", "add", std::string(c.name) + " again", "--ip", c.address}, device);
        ASSERT_EQ(r.status, 0) << r.err;
        const size_t at = r.out.find("device configuration:\n");
        ASSERT_NE(at, std::string::npos) << r.out;
        std::string indented;
        for (size_t i = 0; i < c.options.size(); i = c.options.find('\n', i) + 1) {
            indented += "  " + c.options.substr(i, c.options.find('\n', i) + 1 - i);
        }
        EXPECT_EQ(OptionLines(r.out.substr(at + 22)), indented) << r.out;
        // What the first initialization took is what the driver answers by.
        r = Run({"printer", "caps", std::string(c.name) + " again"});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find("DC_STAPLE             1\n"), std::string::npos) << r.out;
    }
}

// A device that names itself but fails part of its answer (a list call at its count, or between the
// count and the entries) changes nothing stored: printer configure says which answer failed and
// exits 3, the installed finisher stays installed; printer add --ip stores the model's defaults,
// not the failed answer's "not installed", and exits 3 too.
TEST_F(CliTest, AFailedDeviceAnswerStoresNothing)
{
    const std::string fixture = root_ + "/devices.txt";
    const clitest::RunOptions device{.env = {"ZUNTAR_DEVICE_FIXTURE=" + fixture}};
    const std::string full = std::string(kDeviceFixture);
    testkit::WriteFileBytes(fixture, full);
    ASSERT_EQ(Run({"printer", "add", "Full", "--ip", "127.0.0.6"}, device).status, 0);
    ASSERT_EQ(Run({"printer", "add", "Stock", "--file", root_ + "/stock.prn"}).status, 0);
    const auto stored = [&](const char* name) {
        const std::string file = root_ + "/devmode01.bin";
        EXPECT_EQ(Run({"printer", "data", "get", name, "Private DevMode01", "--out", file, "--force"}).status, 0);
        return testkit::ReadFileBytes(file);
    };
    const std::string configured = stored("Full");
    const struct {
        const char* fault;
        const char* why;
    } faults[] = {
        {"fail = QdcGetDevOptionInfo", "did not answer its installed options"},
        {"fail-entries = QdcGetDevOptionInfo", "did not answer its installed options"},
        {"fail-entries = QdcGetDevFinisherInfo", "did not answer its installed options"},
        {"fail = QdcGetDevInputTrayInfoEx", "did not answer its input trays' media"},
    };
    for (const auto& f : faults) {
        SCOPED_TRACE(f.fault);
        // The fault goes into the section of 127.0.0.6, which answers its name and the rest.
        std::string faulty = full;
        faulty.insert(faulty.find("[127.0.0.7]"), std::string(f.fault) + "\n");
        testkit::WriteFileBytes(fixture, faulty);
        Result r = Run({"printer", "configure", "Full"}, device);
        EXPECT_EQ(r.status, 3);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, std::string("zuntar: cannot configure printer \"Full\": the device at 127.0.0.6 ") + f.why +
                             "; nothing stored\n");
        EXPECT_EQ(stored("Full"), configured);
        r = Run({"printer", "caps", "Full"});
        EXPECT_NE(r.out.find("DC_STAPLE             1\n"), std::string::npos) << r.out;

        r = Run({"printer", "add", "Added", "--ip", "127.0.0.6"}, device);
        EXPECT_EQ(r.status, 3);
        EXPECT_EQ(r.out, "added printer \"Added\" on VORANTHEX QLM720 PCL XL, port IP_127.0.0.6\n"
                         "device configuration:\n  the device at 127.0.0.6 " +
                             std::string(f.why) + ": the model's defaults are stored\n");
        EXPECT_NE(r.err.find("was added without its device's settings"), std::string::npos) << r.err;
        // What a printer on a file port has: the model's defaults, not the options as not installed.
        EXPECT_EQ(stored("Added"), stored("Stock"));
        ASSERT_EQ(Run({"printer", "remove", "Added"}).status, 0);

        // The device sheet: its automatic acquisition at the Device Options page, and its refresh
        // button, which says the device did not answer; OK stores the settings as they were.
        const std::string script = root_ + "/refresh.txt";
        testkit::WriteFileBytes(script, "page 156\nclick 1062\nanswer yes\nok\n");
        r = Run({"printer", "sheet", "Full", "--device", "--script", script}, device);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.err.find("The printer could not be reached."), std::string::npos) << r.err;
        EXPECT_EQ(stored("Full"), configured);
    }
}

// With an SNMP agent at the device's address, printer configure also takes the tray options that
// device communication does not answer: tray 4 is missing from the agent's input table, so it is
// no longer installed and printer caps leaves its bin out. Without the agent the tray options stay
// as stored.
TEST_F(CliTest, ConfigureTakesTheTrayOptionsBySnmp)
{
    const std::string input = ".1.3.6.1.2.1.43.8.2.1.2.1.";
    SnmpdAgent agent;
    ASSERT_TRUE(
        agent.Start("kestra", ".1.3.6.1.4.1.47163.1.2.720",
                    {{input + "1", "integer", "4"}, {input + "2", "integer", "4"}, {input + "3", "integer", "4"}}))
        << agent.Error();
    const std::string fixture = root_ + "/devices.txt";
    testkit::WriteFileBytes(fixture, "[127.0.0.1]\nname = VORANTHEX quilla M720\noption = 3 VR-744\nmemory = 3\n");
    const clitest::RunOptions device{
        .env = {"ZUNTAR_DEVICE_FIXTURE=" + fixture, "ZUNTAR_TEST_PORT_MAP=161=" + std::to_string(agent.Port())}};
    ASSERT_EQ(Run({"printer", "add", "Office", "--ip", "127.0.0.1"}).status, 3) << "added; no device answers there";

    Result r = Run({"printer", "configure", "Office"}, device);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(OptionLines(r.out), "OpInTray4: EnaOpInTray4 -> DisOpInTray4\n") << r.out;
    r = Run({"printer", "caps", "Office"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("DC_BINS               5: 7, 257, 258, 259, 4\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("DC_BINNAMES           5: \"Auto Select\", \"Tray 1\", \"Tray 2\", \"Tray 3\", "
                         "\"Bypass Tray\"\n"),
              std::string::npos)
        << r.out;

    agent.Stop();
    r = Run({"printer", "configure", "Office"}, device);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "no change\n");
}

// printer add --ip shows what the first-time initialization took from the device; printer
// configure takes it again on an existing printer, stores it and shows each change (or "no
// change"); printer caps then answers the bins by the stored settings. An unreachable device is
// one error line and leaves the stored settings as they were.
TEST_F(CliTest, ConfigureTakesTheTrayMediaFromTheDevice)
{
    const std::string fixture = root_ + "/devices.txt";
    testkit::WriteFileBytes(fixture, kDeviceFixture);
    const clitest::RunOptions device{.env = {"ZUNTAR_DEVICE_FIXTURE=" + fixture}};
    const std::string a4 = "  InTray2 size: Letter -> A4\n  InTray2 orientation: MediaTypeList_Portrait -> "
                           "MediaTypeList_Landscape\n";

    Result r = Run({"printer", "add", "Near", "--ip", "192.0.2.5"}, device);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("device configuration:\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(a4), std::string::npos) << r.out;

    // Added while the device could not be reached: the defaults, then the device's answer. A
    // device that answers but is not the supported model is said to be one. Both are added, and
    // say that the device's settings are not theirs (exit 3).
    r = Run({"printer", "add", "Office", "--ip", "192.0.2.5"});
    EXPECT_EQ(r.status, 3);
    EXPECT_NE(r.out.find("device configuration:\n  the device at 192.0.2.5 did not answer: the model's defaults are "
                         "stored\n"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(r.err, "zuntar: printer \"Office\" was added without its device's settings: the device at 192.0.2.5 did "
                     "not answer: the model's defaults are stored (zuntar printer configure asks again)\n");
    r = Run({"printer", "add", "Other", "--ip", "127.0.0.7"}, device);
    EXPECT_EQ(r.status, 3);
    EXPECT_NE(r.out.find("device configuration:\n  the device at 127.0.0.7 is not a supported model: the model's "
                         "defaults are stored\n"),
              std::string::npos)
        << r.out;
    r = Run({"printer", "configure", "Office"}, device);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("InTray2 size: Letter -> A4\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("InTray2 orientation: MediaTypeList_Portrait -> MediaTypeList_Landscape\n"), std::string::npos)
        << r.out;
    // The trays the device does not report keep their media.
    for (const char* tray : {"InTray1", "InTray3", "InTray4"}) {
        EXPECT_EQ(r.out.find(std::string(tray) + " "), std::string::npos) << r.out;
    }
    EXPECT_EQ(r.out.find("Unknown"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("InTray2 media type"), std::string::npos) << "plain paper was the default\n" << r.out;
    EXPECT_EQ(r.err, "");
    r = Run({"printer", "configure", "Office"}, device);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "no change\n");

    // The stored settings are what the device said; the bins follow the installed trays (device
    // communication does not answer the tray options: the large-capacity tray stays not installed).
    r = Run({"printer", "caps", "Office"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("DC_BINS               6: 7, 257, 258, 259, 260, 4\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("DC_BINNAMES           6: \"Auto Select\", \"Tray 1\", \"Tray 2\""), std::string::npos)
        << r.out;

    // Nothing answers at 192.0.2.9, and a file port has no device: an error, nothing stored.
    ASSERT_EQ(Run({"printer", "add", "Far", "--ip", "192.0.2.9"}).status, 3);
    ASSERT_EQ(Run({"printer", "add", "Filed", "--file", root_ + "/filed.prn"}).status, 0);
    const struct {
        const char* name;
        const char* why;
    } silent[] = {{"Far", "the device at 192.0.2.9 did not answer"}, {"Filed", "the printer has no device address"}};
    for (const auto& c : silent) {
        SCOPED_TRACE(c.name);
        const std::string before = root_ + "/before.bin";
        const std::string after = root_ + "/after.bin";
        ASSERT_EQ(Run({"printer", "data", "get", c.name, "Private DevMode01", "--out", before, "--force"}).status, 0);
        r = Run({"printer", "configure", c.name}, device);
        EXPECT_EQ(r.status, 3);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err,
                  "zuntar: cannot configure printer \"" + std::string(c.name) + "\": " + c.why + "; nothing stored\n");
        ASSERT_EQ(Run({"printer", "data", "get", c.name, "Private DevMode01", "--out", after, "--force"}).status, 0);
        EXPECT_EQ(testkit::ReadFileBytes(after), testkit::ReadFileBytes(before));
    }

    const struct {
        std::vector<std::string> args;
        std::string err;
    } bad[] = {
        {{"printer", "configure"}, "zuntar: usage: zuntar printer configure NAME\n"},
        {{"printer", "configure", "Office", "Far"}, "zuntar: usage: zuntar printer configure NAME\n"},
        {{"printer", "configure", "--ip"}, "zuntar: usage: zuntar printer configure NAME\n"},
        {{"printer", "configure", "Nobody"}, "zuntar: printer \"Nobody\": no such printer"},
    };
    for (const auto& b : bad) {
        r = Run(b.args, device);
        EXPECT_NE(r.status, 0);
        EXPECT_EQ(r.err.substr(0, b.err.size()), b.err);
    }
}

}  // namespace
