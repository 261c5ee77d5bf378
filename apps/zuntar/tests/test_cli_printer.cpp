// zuntar printer and zuntar user across runs of the program, and what model show --texts lists.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <sqlite3.h>
#include <sys/stat.h>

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

    ASSERT_EQ(Run({"printer", "add", "Office", "--ip", "192.0.2.5"}).status, 0);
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
// paper follows the user's locale and the capabilities list the printer's custom papers.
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
    EXPECT_NE(r.out.find("WmkInfo.szFontName"), std::string::npos);

    setenv("ZUNTAR_LOCALE", "en-GB", 1);
    r = Run({"printer", "defaults"});
    unsetenv("ZUNTAR_LOCALE");
    EXPECT_NE(r.out.find("dmPaperSize        9\n"), std::string::npos) << "U.K. locale: A4";
    EXPECT_NE(r.out.find("dmFormName         \"A4\""), std::string::npos);

    r = Run({"printer", "caps"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("DC_PAPERS             12: 9, 8, 11, 70, 12, 13, 1, 5, 3, 7, 6, 256\n"), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("DC_MINEXTENT          900 x 1480"), std::string::npos);
    EXPECT_NE(r.out.find("DC_ENUMRESOLUTIONS    2: 600x600, 1200x1200\n"), std::string::npos);
    EXPECT_NE(r.out.find("DC_BINS               not supported"), std::string::npos);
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
// lock, printer list, show, data get and caps answer without waiting for it (a store call waits up
// to 30 seconds for a lock before it gives up, so 10 seconds is far from either).
TEST_F(CliTest, ReadsDoNotWaitForAWriter)
{
    ASSERT_EQ(Run({"printer", "data", "set", "VORANTHEX QLM720_2ND", "Number", "--dword", "7"}).status, 0);
    sqlite3* writer = nullptr;
    ASSERT_EQ(sqlite3_open((state_ + "/zuntar.db").c_str(), &writer), SQLITE_OK);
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
    for (const auto& read : reads) {
        const auto start = std::chrono::steady_clock::now();
        Result r = Run(read.args);
        const auto waited = std::chrono::steady_clock::now() - start;
        EXPECT_EQ(r.status, 0) << read.args[1] << ": " << r.err;
        EXPECT_NE(r.out.find(read.shown), std::string::npos) << r.out;
        EXPECT_LT(waited, std::chrono::seconds(10)) << read.args[1] << " waited for the writer's lock";
    }
    sqlite3_exec(writer, "ROLLBACK", nullptr, nullptr, nullptr);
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

}  // namespace
