// One judge on every road into the settings, as users meet them: a value that the field table and the
// model do not offer is refused with its field named, by `settings check` and `import`, `printer
// settings --set`, `print -o` and preset files alike; nothing is stored (the state's database is as it
// was) and nothing is printed (no job file). Fields that only mean something together are brought
// along, and what the printer interface changes of a value asked for by name is said.
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "testkit/testkit.h"
#include "zuntar/tests/cli_test.h"

namespace {

using clitest::CliTest;
using clitest::Result;

constexpr char kPrinter[] = "VORANTHEX QLM720_2ND";

// The listing pxldump makes of a job.
std::string Dump(const std::string& job)
{
    const std::string out = job + ".txt";
    const int status = std::system((std::string("'") + PXLDUMP_EXE + "' '" + job + "' >'" + out + "' 2>&1").c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << job;
    return testkit::ReadFileBytes(out);
}

bool Exists(const std::string& path)
{
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
}

class SettingsJudge : public CliTest {
protected:
    void SetUp() override
    {
        CliTest::SetUp();
        ASSERT_EQ(Run({"printer", "list"}).status, 0);
        testkit::WriteFileBytes(At("hello.txt"), "Hello\n");
        const Result e = Run({"settings", "export", kPrinter, At("good.ini")});
        ASSERT_EQ(e.status, 0) << e.err;
        good_ = testkit::ReadFileBytes(At("good.ini"));
    }
    std::string At(const std::string& name) const { return root_ + "/" + name; }

    // The exported settings with key `key` of section OEMDEV given `value` (as it stands in the file).
    std::string With(const std::string& key, const std::string& value) const
    {
        const std::string line = "\r\n" + key + "=";
        const size_t at = good_.find(line);
        EXPECT_NE(at, std::string::npos) << key;
        const size_t end = good_.find("\r\n", at + line.size());
        return good_.substr(0, at + line.size()) + value + good_.substr(end);
    }

    // The state as its database holds it, but for the history of finished jobs.
    std::string State() const { return clitest::StateDump(state_); }

    // Runs `args`: refused with `status`, `named` the first thing on stderr that names a value, the
    // state as it was and no job file. The run's result.
    Result ExpectRefused(const std::vector<std::string>& args, int status, const std::string& named)
    {
        SCOPED_TRACE(args[0] + " " + args[1] + " " + args.back());
        const std::string before = State();
        const Result r = Run(args);
        EXPECT_EQ(r.status, status) << r.err;
        EXPECT_EQ(r.err.rfind("zuntar: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(named), std::string::npos) << r.err;
        EXPECT_LT(r.err.find(named), r.err.find("could not be read") == std::string::npos
                                         ? std::string::npos
                                         : r.err.find("could not be read"))
            << "the value is named first: " << r.err;
        EXPECT_EQ(State(), before);
        EXPECT_FALSE(Exists(At("job.prn")));
        return r;
    }

    std::string good_;
};

// Settings files with values no page offers, numbers not written as the writer writes them and texts
// too long: each refused with its value named first, nothing stored.
TEST_F(SettingsJudge, SettingsFilesAreRefusedWithTheirValuesNamedFirst)
{
    const struct {
        const char* key;
        std::string value;
        const char* named;
    } kCases[] = {
        {"nColorMatch", "42", "nColorMatch 42 is out of range (one of 0, 2, 3, 7, 8)"},
        {"ColorImage.nColorChg", "99", "ColorImage.nColorChg 99 is out of range (one of 0, 1)"},
        {"ColorChar.nScreen", "200", "ColorChar.nScreen 200 is out of range (one of 1, 2)"},
        {"ColorImage.nMkBlack", "77", "ColorImage.nMkBlack 77 is out of range"},
        {"nCommonRGBColor", "77", "nCommonRGBColor 77 is out of range"},
        {"nCopies", "0x80", "nCopies 0x80 is out of range (a decimal integer from 0 to 65535)"},
        {"nCopies", "128.5", "nCopies 128.5 is out of range"},
        {"nCopies", "2x", "nCopies 2x is out of range"},
        {"nCopies", "+3", "nCopies +3 is out of range"},
        {"WmkInfo.szWmkStr", "\"" + std::string(200, 'A') + "\"", "WmkInfo.szWmkStr \"AAAA"},
        {"WmkInfo.szWmkStr", "\"" + std::string(61, 'A') + "\"", "(at most 60 characters)"},
        {"WmkInfo.szWmkTitle", "\"" + std::string(100, 'B') + "\"", "(at most 31 characters)"},
        {"SimProfile.szProfileName", "\"" + std::string(60, 'C') + "\"", "(at most 40 characters)"},
    };
    for (const auto& c : kCases) {
        testkit::WriteFileBytes(At("bad.ini"), With(c.key, c.value));
        ExpectRefused({"settings", "check", kPrinter, At("bad.ini")}, 2, c.named);
        ExpectRefused({"settings", "import", kPrinter, At("bad.ini")}, 2, c.named);
    }
    // Per-page page numbers the editor refuses.
    std::string perPage = good_;
    const std::string head = "[InterSheet1]\r\nInterSheetListName=\"Setting List 1\"\r\nISPerPageNum=0";
    ASSERT_NE(perPage.find(head), std::string::npos);
    const std::string rows[] = {"0", "-1", "99999", "4294967297"};
    for (const std::string& pages : rows) {
        std::string text = perPage;
        text.replace(text.find(head), head.size(),
                     "[InterSheet1]\r\nInterSheetListName=\"Setting List 1\"\r\nISPerPageNum=1\r\n"
                     "ISPerPage1.szPageNumber=\"" +
                         pages + "\"");
        testkit::WriteFileBytes(At("bad.ini"), text);
        ExpectRefused({"settings", "import", kPrinter, At("bad.ini")}, 2, "ISPerPage1.szPageNumber");
    }
    // Unix line ends: named, and in the log.
    std::string unix;
    for (char c : good_) {
        if (c != '\r') {
            unix.push_back(c);
        }
    }
    testkit::WriteFileBytes(At("unix.ini"), unix);
    ExpectRefused({"settings", "import", kPrinter, At("unix.ini")}, 2, "lines end in LF alone");
    // Texts are shown as they are.
    testkit::WriteFileBytes(At("text.ini"), With("WmkInfo.szFontName", "\"Arial \xc3\xa9\""));
    const Result r = Run({"settings", "check", kPrinter, At("text.ini")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("WmkInfo.szFontName: \"\" -> \"Arial \xc3\xa9\""), std::string::npos) << r.out;
}

// printer settings --set and print -o give one value one verdict.
TEST_F(SettingsJudge, CommandsGiveOneValueOneVerdict)
{
    const struct {
        const char* set;
        const char* named;
    } kCases[] = {
        {"nColorMatch=9", "nColorMatch 9 is out of range (one of 0, 2, 3, 7, 8)"},
        {"ColorImage.nColorChg=99", "ColorImage.nColorChg 99 is out of range"},
        {"ColorImage.nMkBlack=2", "ColorImage.nMkBlack 2 is out of range"},
        {"nCommonRGBColor=77", "nCommonRGBColor 77 is out of range"},
        {"ColorAdjustMFP.MatchAll.nBrightness=50", "ColorAdjustMFP.MatchAll.nBrightness 50 is out of range (-9 to 9)"},
        {"nSimProfileMode=200", "nSimProfileMode 200 is out of range"},
        {"DateTimePageNo.nPN_StartPage=2000000000",
         "DateTimePageNo.nPN_StartPage 2000000000 is out of range (1 to 99999)"},
        {"nOrientation=77", "nOrientation 77 is out of range (1 to 2)"},
        {"nScale=5000", "nScale 5000 is out of range (25 to 400)"},
        {"nCopies=65535", "nCopies 65535 is out of range (1 to 9999)"},
        {"nPaperSize=9999", "nPaperSize 9999 is out of range"},
        {"nCompressMode=0", "nCompressMode 0 is out of range (one of 3, 4)"},
        {"nCompressMode=2", "nCompressMode 2 is out of range (one of 3, 4)"},
        {"nCopies= 3", "is out of range (a decimal integer"},
        {"sizPaper.cx=1000", "sizPaper.cx 1000 is out of range (a size of the custom paper only"},
        {"rcMargin.left=5", "rcMargin.left 5 is out of range (the margins follow the paper"},
        {"nResoH=1000",
         "nResoH/nResoV 1000 x 600 is out of range (a resolution of the printer: 600 x 600, 1200 x 1200)"},
        // Texts as their way to the job carries them.
        {"szBoxFileName=Q3 \"final\"", "szBoxFileName holds a quotation mark (\"), which its PJL line cannot carry"},
        {"WmkInfo.szWmkStr=Draft\tcopy",
         "WmkInfo.szWmkStr holds the control character U+0009, which the page cannot carry"},
    };
    for (const auto& c : kCases) {
        ExpectRefused({"printer", "settings", kPrinter, "--set", c.set}, 1, c.named);
        ExpectRefused({"print", "-o", c.set, "--output", At("job.prn"), At("hello.txt")}, 1, c.named);
    }
    // Login and job-identity texts as their dialogs' input rules take them, named without the text.
    const std::string userRule =
        "szUserName takes letters, digits, other characters only, at most 32 bytes of the system code page";
    const std::string idRule = "szSecurePrintID takes digits only, at most 8 bytes of the system code page";
    const std::string boxRule = "szBoxNum takes digits only, from 0 to 99999";
    const std::pair<std::string, std::string> kLogins[] = {
        {"szUserName=" + std::string(33, 'u'), userRule},
        {"szSecurePrintID=123456789", idRule},
        {"szSecurePrintID=12ab", idRule},
        {"szBoxNum=12a", boxRule},
        {"szBoxNum=100000", boxRule},
    };
    for (const auto& [set, named] : kLogins) {
        const std::string value = set.substr(set.find('=') + 1);
        for (const Result& r :
             {ExpectRefused({"printer", "settings", kPrinter, "--set", set}, 1, named),
              ExpectRefused({"print", "-o", set, "--output", At("job.prn"), At("hello.txt")}, 1, named)}) {
            EXPECT_EQ(r.err.find(value), std::string::npos) << "the text is not shown: " << r.err;
        }
    }
    ASSERT_EQ(Run({"printer", "settings", kPrinter, "--set", "szUserName=" + std::string(32, 'u'),
                   "szSecurePrintID=12345678"})
                  .status,
              0);
    // Several values after one --set, as the usage line shows; a word that is no FIELD=VALUE says so.
    Result r = Run({"printer", "settings", kPrinter, "--set", "nCopies=2", "bCollate=1"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("stored 2 settings"), std::string::npos) << r.out;
    r = Run({"printer", "settings", kPrinter, "--set", "szBoxNum=12",
             "WmkInfo.szWmkStr=\"Entwurf\" \u05D8\u05D9\u05D5\u05D8\u05D4"});
    EXPECT_EQ(r.status, 0) << r.err;
    r = Run({"printer", "settings", kPrinter, "--set", "nCopies=2", "bCollate"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("--set takes FIELD=VALUE, not bCollate"), std::string::npos) << r.err;
}

// The resolution and the custom size: one road sets the fields the page sets with them.
TEST_F(SettingsJudge, FieldsThatMeanSomethingTogetherAreSetTogether)
{
    const auto field = [&](const std::string& name) {
        const Result r = Run({"printer", "settings", kPrinter});
        const size_t at = r.out.find("  " + name + " ");
        return at == std::string::npos ? std::string() : r.out.substr(at, r.out.find('\n', at) - at);
    };
    ASSERT_EQ(Run({"printer", "settings", kPrinter, "--set", "nResoH=1200", "nResoV=1200"}).status, 0);
    EXPECT_NE(field("byResolution").find(" 2"), std::string::npos) << field("byResolution");
    ASSERT_EQ(Run({"printer", "settings", kPrinter, "--set", "byResolution=0"}).status, 0);
    EXPECT_NE(field("nResoH").find(" 600"), std::string::npos) << field("nResoH");
    // 1200 dpi through the fields: the job's PJL and its page units agree.
    Result r = Run({"print", "-o", "byResolution=2", "--output", At("job.prn"), At("hello.txt")});
    ASSERT_EQ(r.status, 0) << r.err;
    std::string dump = Dump(At("job.prn"));
    EXPECT_NE(dump.find("@PJL SET RESOLUTION=1200"), std::string::npos);
    EXPECT_NE(dump.find("UnitsPerMeasure=uint16_xy(1200,1200)"), std::string::npos);
    // A custom size printed on its own size.
    r = Run({"print", "-o", "media=Custom Size", "-o", "sizPaper.cx=1500", "-o", "sizPaper.cy=2500", "--output",
             At("custom.prn"), At("hello.txt")});
    ASSERT_EQ(r.status, 0) << r.err;
    dump = Dump(At("custom.prn"));
    EXPECT_NE(dump.find("CustomMediaSize=uint16_xy(1500,2500)"), std::string::npos) << dump;
}

// Data stored by other means than the driver (printer data set) that the model does not offer is
// not taken: a damaged default device-option record never reaches the printer's device settings
// (the main body's reset takes the model's defaults, the printer's own export still imports), and
// custom papers with a taken code or name, or a code outside the custom papers', are not offered,
// so none prints as another paper. Each refused record is named in the log.
TEST_F(SettingsJudge, StoredDataTheModelDoesNotOfferIsNotTaken)
{
    testkit::WriteFileBytes(At("devices.txt"), "[192.0.2.5]\nname = VORANTHEX quilla M720\nmemory = 3\n");
    const clitest::RunOptions device{.env = {"ZUNTAR_DEVICE_FIXTURE=" + At("devices.txt")}};
    ASSERT_EQ(Run({"printer", "add", "Office", "--ip", "192.0.2.5"}, device).status, 0);
    // The stored main body is the model's other one (the first option value, at byte 828 of the
    // device settings' first chunk): the device's answer resets the device settings to the defaults.
    ASSERT_EQ(Run({"printer", "data", "get", "Office", "Private DevMode01", "--out", At("chunk.bin")}).status, 0);
    std::string chunk = testkit::ReadFileBytes(At("chunk.bin"));
    ASSERT_EQ(chunk.size(), 1024u);
    chunk[828] = 1;
    testkit::WriteFileBytes(At("chunk.bin"), chunk);
    ASSERT_EQ(Run({"printer", "data", "set", "Office", "Private DevMode01", "--file", At("chunk.bin")}).status, 0);
    // Every byte 0x7F: option indexes 2139062143, tray codes 32639.
    testkit::WriteFileBytes(At("damaged.bin"), std::string(968, '\x7f'));
    ASSERT_EQ(Run({"printer", "data", "set", "Office", "DefaultDevOption", "--file", At("damaged.bin")}).status, 0);
    Result r = Run({"printer", "configure", "Office"}, device);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "OpMachine: OpMachine2 -> OpMachine1\n") << "the model's defaults, nothing of the record";
    for (const char* named :
         {"Option3 (OpInTrayLCT) 2139062143 is out of range (0 to 1)",
          "SourceTray1 PaperSize 32639 is out of range (one of 0, 9, 8, 11, 70, 12, 13, 1, 5, 3, 7, "
          "6, 256, -1); the model's default device options are used"}) {
        EXPECT_NE(r.err.find("printer \"Office\", printer data \"DefaultDevOption\": " + std::string(named)),
                  std::string::npos)
            << r.err;
    }
    ASSERT_EQ(Run({"settings", "export", "Office", At("office.ini")}).status, 0);
    r = Run({"settings", "import", "Office", At("office.ini")});
    EXPECT_EQ(r.status, 0) << "the printer's own export imports: " << r.err;

    // Custom papers: 512 "Poster", 515 "Flyer" and 518 (a CJK name) are offered; a second 512, a
    // second "poster", a model paper's name, code 9 (A4's) and names with a quotation mark or a
    // control character (named by the character, not written) are not.
    const struct {
        std::u16string name;
        int16_t code;
    } papers[] = {{u"Poster", 512}, {u"Banner", 512},     {u"poster", 513},   {u"A4", 514},          {u"Wide", 9},
                  {u"Flyer", 515},  {u"Say \"hi\"", 516}, {u"Tab\tbed", 517}, {u"\u548C\u7D19", 518}};
    std::string data(682, '\0');
    data[0] = static_cast<char>(std::size(papers));
    for (size_t i = 0; i < std::size(papers); ++i) {
        char* record = &data[2 + 68 * i];
        std::memcpy(record, papers[i].name.data(), papers[i].name.size() * 2);
        const int32_t size[2] = {200000 + 10000 * static_cast<int32_t>(i), 300000};
        std::memcpy(record + 40, size, sizeof size);
        std::memcpy(record + 64, &papers[i].code, sizeof papers[i].code);
    }
    testkit::WriteFileBytes(At("papers.bin"), data);
    ASSERT_EQ(Run({"printer", "data", "set", kPrinter, "CustomPaperData", "--file", At("papers.bin")}).status, 0);
    r = Run({"printer", "caps"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("DC_PAPERS             15: 9, 8, 11, 70, 12, 13, 1, 5, 3, 7, 6, 256, 512, 515, 518\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("\"Custom Size\", \"Poster\", \"Flyer\", \"\u548C\u7D19\"\n"), std::string::npos) << r.out;
    for (const char* named :
         {"custom paper 2 \"Banner\"", "custom paper 3 \"poster\"", "custom paper 4 \"A4\"", "custom paper 5 \"Wide\"",
          "custom paper 7 (260.0 x 300.0 mm) has a code or name the papers cannot take (its name holds a quotation "
          "mark "
          "(\"), which a paper's name cannot carry)",
          "custom paper 8 (270.0 x 300.0 mm) has a code or name the papers cannot take (its name holds the control "
          "character U+0009, which a paper's name cannot carry)"}) {
        EXPECT_NE(r.err.find(std::string("printer data \"CustomPaperData\": ") + named), std::string::npos) << r.err;
    }
    EXPECT_EQ(r.err.find("Tab\tbed"), std::string::npos) << r.err;
    // The CJK name is printed on by its name.
    r = Run({"print", "-o", "media=\u548C\u7D19", "--output", At("job.prn"), At("hello.txt")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Exists(At("job.prn")));
    std::remove(At("job.prn").c_str());
    for (const char* media : {"Banner", "Wide"}) {
        r = Run({"print", "-o", std::string("media=") + media, "--output", At("job.prn"), At("hello.txt")});
        EXPECT_EQ(r.status, 1) << media;
        EXPECT_NE(r.err.find(std::string("not \"") + media + "\""), std::string::npos) << r.err;
        EXPECT_FALSE(Exists(At("job.prn")));
    }
}

// A per-page list stored by other means than the per-page editor (here its row written into the
// state's database) with page numbers the editor refuses: the job is cancelled, nothing is printed,
// and the log names the list and the row. The same list with a page number the editor takes prints.
TEST_F(SettingsJudge, PerPageListTheEditorRefusesCancelsTheJob)
{
    std::string text = good_;
    const std::string head = "[InterSheet1]\r\nInterSheetListName=\"Setting List 1\"\r\nISPerPageNum=0";
    ASSERT_NE(text.find(head), std::string::npos);
    text.replace(text.find(head), head.size(),
                 "[InterSheet1]\r\nInterSheetListName=\"Setting List 1\"\r\nISPerPageNum=1\r\n"
                 "ISPerPage1.szPageNumber=\"2\"\r\nISPerPage1.nPaperSource=32767\r\nISPerPage1.TabText.nPositionV=1\r\n"
                 "ISPerPage1.TabText.nPositionH=1\r\nISPerPage1.TabText.szFontName=\"Arial\"\r\n"
                 "ISPerPage1.TabText.dwSize=10\r\nISPerPage1.TabText.nRealTabPos=1\r\nISPerPage1.nIndex=1");
    const std::string use = "\r\nCoverMFP.bUsePerPageSet=0\r\n";
    ASSERT_NE(text.find(use), std::string::npos);
    text.replace(text.find(use), use.size(), "\r\nCoverMFP.bUsePerPageSet=1\r\n");
    testkit::WriteFileBytes(At("perpage.ini"), text);
    Result r = Run({"settings", "import", kPrinter, At("perpage.ini")});
    ASSERT_EQ(r.status, 0) << r.err;
    testkit::WriteFileBytes(At("three.txt"), "one\fTwo\fthree\n");
    r = Run({"print", "--output", At("good.prn"), At("three.txt")});
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_TRUE(Exists(At("good.prn")));

    // Row 1's page numbers (UTF-16, at the row's start) as another program stores them.
    const auto storePages = [&](const std::u16string& pages) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open_v2((state_ + "/zuntar.db").c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        sqlite3_stmt* s = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT data FROM reg_values WHERE name = 'ISPageListData1'", -1, &s, nullptr),
                  SQLITE_OK);
        ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
        std::string row(static_cast<const char*>(sqlite3_column_blob(s, 0)),
                        static_cast<size_t>(sqlite3_column_bytes(s, 0)));
        sqlite3_finalize(s);
        ASSERT_EQ(row.size(), 572u);
        std::fill(row.begin(), row.begin() + 66, '\0');
        std::memcpy(row.data(), pages.data(), pages.size() * 2);
        ASSERT_EQ(
            sqlite3_prepare_v2(db, "UPDATE reg_values SET data = ? WHERE name = 'ISPageListData1'", -1, &s, nullptr),
            SQLITE_OK);
        sqlite3_bind_blob(s, 1, row.data(), static_cast<int>(row.size()), SQLITE_TRANSIENT);
        EXPECT_EQ(sqlite3_step(s), SQLITE_DONE);
        sqlite3_finalize(s);
        sqlite3_close(db);
    };
    const struct {
        std::u16string pages;
        const char* named;
    } kCases[] = {
        {u"0", "row 1 \"0\""},         {u"-1", "row 1 \"-1\""},
        {u"99999", "row 1 \"99999\""}, {u"4294967297", "row 1 \"4294967297\""},
        {u"2,2", "row 1 \"2,2\""},
    };
    for (const auto& c : kCases) {
        storePages(c.pages);
        const std::string named = std::string("printer \"") + kPrinter + "\", per-page list 1: " + c.named +
                                  " is no page list the per-page editor takes";
        const Result cancelled = ExpectRefused({"print", "--output", At("job.prn"), At("three.txt")}, 3, named);
        EXPECT_NE(cancelled.err.find(std::string("zuntar: printer ") + kPrinter + " cancelled the job at its start\n"),
                  std::string::npos)
            << cancelled.err;
        EXPECT_NE(testkit::ReadFileBytes(state_ + "/zuntar.log").find(named + " (page lists such as"),
                  std::string::npos)
            << c.named;
    }
    storePages(u"3");
    r = Run({"print", "--output", At("job.prn"), At("three.txt")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Exists(At("job.prn")));
}

// A shared preset stored by other means (its printer data rewritten) with a value no page could set:
// its summary is refused with the value named first, as a settings file's are.
TEST_F(SettingsJudge, PresetTheSettingsCannotTakeIsSummarisedAsRefused)
{
    // The shared store: chunks of at most 16384 bytes; a preset is its 780-byte head (the text's
    // length at byte 776) and its UTF-16 text. "Standard" comes first.
    const auto chunkName = [](uint32_t n) {
        char name[32];
        std::snprintf(name, sizeof name, "EasySetData%04u", n);
        return std::string(name);
    };
    std::string store;
    for (uint32_t n = 1;; ++n) {
        const std::string file = At(chunkName(n) + ".bin");
        if (Run({"printer", "data", "get", kPrinter, chunkName(n), "--out", file}).status != 0) {
            break;
        }
        store += testkit::ReadFileBytes(file);
    }
    ASSERT_GT(store.size(), 780u);
    ASSERT_EQ(store.substr(0, 4), "VXES");
    uint32_t stored = 0;
    std::memcpy(&stored, store.data() + 776, sizeof stored);
    ASSERT_LE(780u + stored, store.size());
    std::u16string text(stored / 2, u'\0');
    std::memcpy(text.data(), store.data() + 780, text.size() * 2);
    const size_t at = text.find(u"\r\nnOrientation=");
    ASSERT_NE(at, std::u16string::npos);
    const size_t value = at + std::char_traits<char16_t>::length(u"\r\nnOrientation=");
    text.replace(value, text.find(u'\r', value) - value, u"77");
    const uint32_t length = static_cast<uint32_t>(text.size() * 2);
    std::string edited = store.substr(0, 776);
    edited.append(reinterpret_cast<const char*>(&length), sizeof length);
    edited.append(reinterpret_cast<const char*>(text.data()), length);
    edited += store.substr(780 + stored);
    uint32_t chunks = 0;
    for (size_t from = 0; from < edited.size(); from += 16384) {
        const std::string file = At("chunk.bin");
        testkit::WriteFileBytes(file, edited.substr(from, 16384));
        ASSERT_EQ(Run({"printer", "data", "set", kPrinter, chunkName(++chunks), "--file", file}).status, 0);
    }
    ASSERT_EQ(Run({"printer", "data", "set", kPrinter, "EasySetDataCnt", "--dword", std::to_string(chunks)}).status, 0);

    Result r = Run({"settings", "presets", kPrinter});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("shared    Standard  (protected)\n"), std::string::npos) << r.out;
    r = Run({"settings", "presets", kPrinter, "--show", "Standard"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err,
              std::string("zuntar: nOrientation 77 is out of range (1 to 2)\nzuntar: preset \"Standard\" of \"") +
                  kPrinter + "\" holds values its settings cannot take\n");
    r = Run({"settings", "presets", kPrinter, "--show", "2 pages per sheet"});
    EXPECT_EQ(r.status, 0) << "the other presets are summarised: " << r.err;
}

}  // namespace
