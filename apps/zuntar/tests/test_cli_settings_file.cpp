// zuntar settings export|import|defaults|personal|check: a printer's settings carried to a settings
// file and onto another printer, as administrator and as a plain user; damaged and foreign files
// refused with every store left as it was.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>

#include "zuntar/tests/cli_test.h"

namespace {

using clitest::CliTest;
using clitest::Result;

constexpr const char* kFirst = "Office";
constexpr const char* kSecond = "Annex";

class CliSettingsFileTest : public CliTest {
protected:
    void SetUp() override
    {
        CliTest::SetUp();
        ASSERT_EQ(Run({"printer", "add", kFirst}).status, 0);
        ASSERT_EQ(Run({"printer", "add", kSecond}).status, 0);
    }
    std::string At(const std::string& name) const { return root_ + "/" + name; }
    std::string Write(const std::string& name, const std::string& bytes)
    {
        testkit::WriteFileBytes(At(name), bytes);
        return At(name);
    }
    // What the user and an application see of a printer's settings.
    std::string Settings(const char* printer)
    {
        const Result s = Run({"printer", "settings", printer});
        const Result d = Run({"printer", "defaults", printer, "--all"});
        EXPECT_EQ(s.status, 0) << s.err;
        EXPECT_EQ(d.status, 0) << d.err;
        return std::regex_replace(s.out + d.out, std::regex(std::string("\"") + printer + "\""), "PRINTER");
    }
    // Every store the import may change, as the export writes it, and the printer's data.
    std::string Stores(const char* printer)
    {
        const std::string file = At(std::string("stores-") + printer + ".ini");
        const Result e = Run({"settings", "export", printer, file});
        EXPECT_EQ(e.status, 0) << e.err;
        const Result data = Run({"printer", "data", "list", printer});
        return testkit::ReadFileBytes(file) + data.out + Settings(printer);
    }
    // A job of two pages printed on the printer, listed by pxldump, with the printer's and the
    // job's names and the time taken out.
    std::string Job(const char* printer)
    {
        const std::string text = Write("job.txt", "page one\fpage two\n");
        const std::string prn = At(std::string("job-") + printer + ".prn");
        const Result r = Run({"print", "-P", printer, "--output", prn, "--force", text});
        EXPECT_EQ(r.status, 0) << r.err;
        const std::string listing = At("listing.txt");
        const int status =
            std::system((std::string("'") + PXLDUMP_EXE + "' '" + prn + "' >'" + listing + "' 2>&1").c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        std::string out = testkit::ReadFileBytes(listing);
        out = std::regex_replace(out, std::regex(printer), "PRINTER");
        out = std::regex_replace(out, std::regex("(JOBNAME|TIME|DATE|JOBID|USERNAME)[^\\n]*"), "$1");
        return out;
    }
    Result Settings(const std::string& verb, const char* printer, const std::string& file)
    {
        return Run({"settings", verb, printer, file});
    }
    // `text` (a settings file) with the first line "key=..." of each pair set to its value.
    static std::string WithValues(std::string text, const std::vector<std::pair<std::string, std::string>>& values)
    {
        for (const auto& [key, value] : values) {
            const size_t at = text.find("\n" + key + "=");
            EXPECT_NE(at, std::string::npos) << key;
            if (at == std::string::npos) {
                continue;
            }
            const size_t end = text.find("\r\n", at + 1);
            text.replace(at + 1, end - at - 1, key + "=" + value);
        }
        return text;
    }
};

// Controls of the Layout page as a user's script names them: the pages-per-sheet box and list.
constexpr int kLayoutPage = 101;
constexpr int kNupBox = 1779;
constexpr int kNupList = 1025;

// A custom paper record of "CustomPaperData": count 1, then one 68-byte paper.
std::string OnePaper()
{
    std::string b(682, '\0');
    b[0] = 1;
    const std::u16string name = u"Postcard";
    for (size_t i = 0; i < name.size(); ++i) {
        b[2 + 2 * i] = static_cast<char>(name[i]);
    }
    const int32_t values[] = {100000, 148000, 4000, 4000, 96000, 144000};
    for (size_t i = 0; i < 6; ++i) {
        for (int k = 0; k < 4; ++k) {
            b[42 + 4 * i + k] = static_cast<char>((values[i] >> (8 * k)) & 0xFF);
        }
    }
    b[66] = 0x00;
    b[67] = 0x02;  // paper code 512
    return b;
}

// The settings of one printer, changed as a user changes them, carried to another through a file:
// both then show the same settings and print the same job, for an administrator and for a user.
TEST_F(CliSettingsFileTest, ExportThenImportOnAnotherPrinterCarriesTheSettings)
{
    ASSERT_EQ(Run({"printer", "settings", kFirst, "--set", "bWmk=1", "--set", "WmkInfo.szWmkStr=DRAFT", "--set",
                   "WmkInfo.szWmkTitle=DRAFT"})
                  .status,
              0);
    const Result sheet =
        Run({"printer", "sheet", kFirst, "--script",
             Write("two-up.txt", "page " + std::to_string(kLayoutPage) + "\nclick " + std::to_string(kNupBox) +
                                     "\nchoose " + std::to_string(kNupList) + " 2 in 1\nok\n")});
    ASSERT_EQ(sheet.status, 0) << sheet.err;
    ASSERT_EQ(
        Run({"printer", "data", "set", kFirst, "CustomPaperData", "--file", Write("paper.bin", OnePaper())}).status, 0);
    const std::string first = Settings(kFirst);
    ASSERT_NE(first.find("nNup                             1"), std::string::npos) << first;
    ASSERT_NE(first, Settings(kSecond));

    const std::string file = At("office.ini");
    const Result exported = Settings("export", kFirst, file);
    ASSERT_EQ(exported.status, 0) << exported.err;
    // The file holds no secret: the legacy user and account texts stay empty.
    const std::string text = testkit::ReadFileBytes(file);
    EXPECT_NE(text.find("szVXUserKey=\"\"\r\n"), std::string::npos);
    EXPECT_NE(text.find("szVXSectionKey=\"\"\r\n"), std::string::npos);
    EXPECT_NE(text.find("name=\"DD-SETTING\""), std::string::npos) << text.substr(0, 400);

    const Result checked = Settings("check", kSecond, file);
    EXPECT_EQ(checked.status, 0) << checked.err;
    EXPECT_NE(checked.out.find("OEMDEV bNup: 0 -> 1"), std::string::npos) << checked.out;
    EXPECT_NE(checked.out.find("custom papers: 1"), std::string::npos) << checked.out;

    // A plain user: the user's own settings follow, the printer's data stays.
    const std::string shown = Run({"user", "show"}).out;
    const std::string owner = shown.substr(6, shown.find('\n') - 6);
    const std::string data = Run({"printer", "data", "list", kSecond}).out;
    ASSERT_EQ(Run({"user", "set", "bob", "--plain"}).status, 0);
    const Result asUser = Settings("import", kSecond, file);
    ASSERT_EQ(asUser.status, 0) << asUser.err;
    EXPECT_EQ(Run({"printer", "data", "list", kSecond}).out, data);
    EXPECT_NE(Settings(kSecond).find("nNup                             1"), std::string::npos);
    const Result defaults = Settings("defaults", kSecond, file);
    EXPECT_EQ(defaults.status, 3) << "a plain user cannot install defaults";

    // The administrator who made the settings: the printer's own data and defaults too.
    ASSERT_EQ(Run({"user", "set", owner}).status, 0);
    const Result imported = Settings("import", kSecond, file);
    ASSERT_EQ(imported.status, 0) << imported.err;
    EXPECT_EQ(Settings(kFirst), Settings(kSecond));
    EXPECT_EQ(Run({"printer", "data", "get", kFirst, "CustomPaperData"}).out,
              Run({"printer", "data", "get", kSecond, "CustomPaperData"}).out);
    EXPECT_EQ(Job(kFirst), Job(kSecond));
}

// Files that cannot be read or are refused end with 2 and the model's text of their code, which
// says why; nothing is stored.
TEST_F(CliSettingsFileTest, RefusedFilesExitWith2)
{
    ASSERT_EQ(Settings("export", kFirst, At("office.ini")).status, 0);
    const std::string exported = testkit::ReadFileBytes(At("office.ini"));
    struct Case {
        const char* name;
        const char* from;
        const char* to;
        const char* message;
    };
    const std::string before = Settings(kSecond);
    for (const Case& c :
         {Case{"another format", "versionnum=1", "versionnum=2",
               "The settings file has a format version that this driver does not read. (13)"},
          Case{"another driver", "model=\"VORANTHEX QLM720 PCL XL\"", "model=\"VORANTHEX QLM510 PCL XL\"",
               "The settings file was made by another printer driver. (10)"},
          Case{"another language", "language=\"EN-US\"", "language=\"DE-DE\"",
               "The settings file was made in another user-interface language. (11)"}}) {
        SCOPED_TRACE(c.name);
        std::string text = exported;
        const size_t at = text.find(c.from);
        ASSERT_NE(at, std::string::npos) << text.substr(0, 200);
        text.replace(at, std::strlen(c.from), c.to);
        const Result refused = Settings("import", kSecond, Write("refused.ini", text));
        EXPECT_EQ(refused.status, 2);
        EXPECT_NE(refused.err.find(c.message), std::string::npos) << refused.err;
    }
    const Result missing = Settings("import", kSecond, At("missing.ini"));
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(Settings(kSecond), before);
    EXPECT_EQ(Run({"settings", "import", kSecond}).status, 1);
    // A printer the state does not have: bad arguments, named as such by every verb.
    for (const char* verb : {"export", "import", "defaults", "personal", "check"}) {
        SCOPED_TRACE(verb);
        for (const std::string& name : {std::string("No such printer"), std::string(300, 'p')}) {
            const Result r = Settings(verb, name.c_str(), At(std::string(verb) == "export" ? "new.ini" : "office.ini"));
            EXPECT_EQ(r.status, 1);
            EXPECT_NE(r.err.find("no printer \"" + name + "\" (zuntar printer list shows the printers)"),
                      std::string::npos)
                << r.err;
        }
    }
}

// Personal information goes in value by value: the values that pass their rules are stored for
// the user, each refused key is named with its reason (never its value), and the exit status says
// that some were refused.
TEST_F(CliSettingsFileTest, PersonalInformationStoresTheGoodValuesAndNamesTheRefused)
{
    const std::string file = Write("me.ini", "[PersonalInfo]\r\nVXUserName=alice\r\nServerSetting=21\r\n"
                                             "BoxNum=1234\r\nVXSectionName=dept-toolong\r\n");
    const Result r = Settings("personal", kFirst, file);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("the value of PersonalInfo key ServerSetting is refused: it is not a server number from 1 "
                         "to 20"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("the value of PersonalInfo key VXSectionName is refused: its field szDepartmentName takes at "
                         "most 8 characters"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("(14)"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("dept-toolong"), std::string::npos) << "no value is repeated";
    // The value of a field as `printer defaults --all` shows it ("  NAME   VALUE").
    const auto field = [this](const std::string& name) {
        const std::string all = Run({"printer", "defaults", kFirst, "--all"}).out;
        const size_t at = all.find("  " + name + " ");
        const size_t from = at == std::string::npos ? at : all.find_first_not_of(' ', at + name.size() + 2);
        return from == std::string::npos ? std::string() : all.substr(from, all.find('\n', from) - from);
    };
    EXPECT_EQ(field("szUserName"), "\"alice\"");
    EXPECT_EQ(field("szBoxNum"), "\"1234\"");
    EXPECT_EQ(field("nServerSetting"), "1") << "as it was";
    EXPECT_EQ(field("szDepartmentName"), "\"\"") << "as it was";
    // All of it good: exit 0, nothing named.
    const Result good = Settings("personal", kFirst, Write("good.ini", "[PersonalInfo]\r\nServerSetting=20\r\n"));
    EXPECT_EQ(good.status, 0) << good.err;
    EXPECT_EQ(good.err, "");
    EXPECT_EQ(field("nServerSetting"), "20");
}

// Values no page of the document sheet could set refuse the file whole (7, nothing stored), and the
// import, the default setting and the check name each one; `printer settings --set` refuses them
// the same way.
TEST_F(CliSettingsFileTest, ValuesOutOfRangeAreRefusedAndNamed)
{
    ASSERT_EQ(Settings("export", kFirst, At("office.ini")).status, 0);
    const std::string exported = testkit::ReadFileBytes(At("office.ini"));
    const auto with = [&](const std::vector<std::pair<std::string, std::string>>& values) {
        return WithValues(exported, values);
    };
    const std::string before = Settings(kSecond);
    const std::string data = Run({"printer", "data", "list", kSecond}).out;
    struct Case {
        const char* name;
        std::string file;
        std::vector<std::string> named;  // one line each in the check's report and the log
    };
    const Case cases[] = {
        {"private settings",
         with({{"nOrientation", "77"}, {"nCopies", "99999"}, {"nPaperSize", "-1"}}),
         {"nOrientation 77 is out of range (1 to 2)", "nCopies 99999 is out of range (1 to ",
          "nPaperSize -1 is out of range (one of the printer's papers)"}},
        {"a negative copy count", with({{"nCopies", "-5"}}), {"nCopies -5 is out of range (1 to "}},
        {"device options", with({{"OptionCount", "2"}, {"Option1", "99"}}), {"Option1 ("}},
        {"custom papers",
         with({{"PaperCount",
                "3\r\nname1=\"A4\"\r\nwidth1=100000\r\nlength1=148000\r\nimage1.left=0\r\n"
                "image1.top=0\r\nimage1.right=100000\r\nimage1.bottom=148000\r\npaper1=9\r\nunit1=0\r\n"
                "name2=\"Dup\"\r\nwidth2=100000\r\nlength2=148000\r\nimage2.left=0\r\nimage2.top=0\r\n"
                "image2.right=100000\r\nimage2.bottom=148000\r\npaper2=512\r\nunit2=0\r\nname3=\"dup\"\r\n"
                "width3=100000\r\nlength3=148000\r\nimage3.left=0\r\nimage3.top=0\r\nimage3.right=100000\r\n"
                "image3.bottom=148000\r\npaper3=512\r\nunit3=0"}}),
         {"CustomPaper paper1 9 is out of range (512 to 522)",
          "CustomPaper name1 \"A4\" is out of range (a name no paper of the model has)",
          "CustomPaper paper3 512 is out of range (a code no other custom paper has)",
          "CustomPaper name3 \"dup\" is out of range (a name no other custom paper has)"}},
        {"what the dialogs edit in the private settings",
         with({{"WmkInfo.wSize", "5"},
               {"WmkInfo.crColor", "305419896"},
               {"sizInUserDefPaperMM.cx", "1"},
               {"byBindingUnit", "1"},
               {"nBindingUp_Inch", "30000"},
               {"byImageShiftUnit", "1"},
               {"ImgShiftFronSide.nX_Inch", "-30000"},
               {"ColorAdjustMFP.BalanceAll.nCyan", "12"},
               {"ColorAdjustMFP.EachPhoto.Match.nContrast", "-10"},
               {"DateTimePageNo.nPN_StartPage", "100000"},
               {"dwStartNumber", "100000000"}}),
         {"WmkInfo.wSize 5 is out of range (7 to 600)", "WmkInfo.crColor 305419896 is out of range (a colour)",
          "sizInUserDefPaperMM.cx 1 is out of range (", "nBindingUp_Inch 30000 is out of range (",
          "ImgShiftFronSide.nX_Inch -30000 is out of range (",
          "ColorAdjustMFP.BalanceAll.nCyan 12 is out of range (-9 to 9)",
          "ColorAdjustMFP.EachPhoto.Match.nContrast -10 is out of range (-9 to 9)",
          "DateTimePageNo.nPN_StartPage 100000 is out of range (1 to 99999)",
          "dwStartNumber 100000000 is out of range (1 to 99999999)"}},
        {"fields no page edits, by what the code reading them takes",
         with({{"nNumberingStartNum", "0"},
               {"nPageStampStartPage", "-1"},
               {"sizPaper.cx", "-5"},
               {"rcMargin.top", "-1"},
               {"sizServerPaper.cy", "-2970"},
               {"SubFontEntryNum", "28"},
               {"SubTTFontNameNumber[2]", "9000"}}),
         {"nNumberingStartNum 0 is out of range (1 to 32767)", "nPageStampStartPage -1 is out of range (1 to 32767)",
          "sizPaper.cx -5 is out of range (0 to 32767)", "rcMargin.top -1 is out of range (0 to 32767)",
          "sizServerPaper.cy -2970 is out of range (0 to 32767)", "SubFontEntryNum 28 is out of range (0 to 27)",
          "SubTTFontNameNumber[2] 9000 is out of range (0 to 8160)"}},
        {"option ids outside the dialogs' lists",
         with({{"CP_DateTime.wDateFormat", "99"},
               {"DPE_DateTime.wTimeFormat", "99"},
               {"DateTimePageNo.nDT_Position", "99"},
               {"nHFE_PagetoPrint", "99"}}),
         {"CP_DateTime.wDateFormat 99 is out of range (one of ", "DPE_DateTime.wTimeFormat 99 is out of range (one of ",
          "DateTimePageNo.nDT_Position 99 is out of range (one of ", "nHFE_PagetoPrint 99 is out of range (one of "}},
        // A text goes into the job as the file gives it, or the file is refused: never with
        // characters replaced. The text itself is not repeated.
        {"texts their way to the job cannot carry",
         with({{"szOvlFname_PS", "\"F\\\"1\""},
               {"szChapterPage", "\"1\t2\""},
               {"WMInfo2.szWmkStr", "\"Top\\nSecret\""}}),
         {"szOvlFname_PS holds a quotation mark (\"), which its PJL line cannot carry",
          // A page list the editor refuses is named by that rule alone.
          "szChapterPage \"1\\x092\" is out of range (a page list such as",
          "Watermark_Public WMInfo2.szWmkStr holds the control character U+000A, which the page cannot carry"}},
        // A custom paper's name names its form and stands in every paper list.
        {"custom paper names their lists cannot carry",
         with(
             {{"PaperCount", "2\r\nname1=\"Card \\\"A\\\"\"\r\nwidth1=100000\r\nlength1=148000\r\nimage1.left=0\r\n"
                             "image1.top=0\r\nimage1.right=100000\r\nimage1.bottom=148000\r\npaper1=512\r\nunit1=0\r\n"
                             "name2=\"Card\tB\"\r\nwidth2=100000\r\nlength2=148000\r\nimage2.left=0\r\nimage2.top=0\r\n"
                             "image2.right=100000\r\nimage2.bottom=148000\r\npaper2=513\r\nunit2=0"}}),
         {"CustomPaper name1 holds a quotation mark (\"), which a paper's name cannot carry",
          "CustomPaper name2 holds the control character U+0009, which a paper's name cannot carry"}},
        {"a text of an 8-bit field the code page lacks",
         with({{"szOvlFname_PS", "\"\u65E5\u672C\""}}),
         {"szOvlFname_PS \"\u65E5\u672C\" is out of range (a text of the system code page (1252))"}},
        {"watermark records",
         with({{"WMInfo1.nAngle", "270"}, {"WMInfo1.wFrame", "4"}}),
         {"Watermark_Public WMInfo1.nAngle 270 is out of range (-180 to 180)",
          "Watermark_Public WMInfo1.wFrame 4 is out of range (1 to 3)"}},
        {"per-page rows and tab paper",
         with({{"ISPerPageNum",
                "1\r\nISPerPage1.szPageNumber=\"1-2\"\r\nISPerPage1.nPrintType=0\r\nISPerPage1.nPaperSource=32767\r\n"
                "ISPerPage1.nStaple=77\r\nISPerPage1.nHolePunch=255\r\nISPerPage1.fgStapleEnd=0\r\n"
                "ISPerPage1.fgUseTabPaper=0\r\nISPerPage1.TabText.szText=\"a\tb\"\r\nISPerPage1.TabText.nTabPos=0\r\n"
                "ISPerPage1.TabText.nOrient=0\r\nISPerPage1.TabText.nPositionV=1\r\nISPerPage1.TabText.nPositionH=1\r\n"
                "ISPerPage1.TabText.szFontName=\"Arial\"\r\nISPerPage1.TabText.nStyle=0\r\n"
                "ISPerPage1.TabText.dwSize=99\r\nISPerPage1.TabText.nRealTabPos=3\r\nISPerPage1.nIndex=2"},
               {"TabPaper.nPaperSize", "12345"},
               {"TabPaper.nNumberOfTab", "16"},
               {"TabPaper.nGap", "99"}}),
         {"InterSheet1 ISPerPage1.nStaple 77 is out of range (one of ",
          "InterSheet1 ISPerPage1.TabText.dwSize 99 is out of range (8 to 32)",
          "InterSheet1 ISPerPage1.TabText.szText holds the control character U+0009, which the page cannot carry",
          "InterSheet1 TabPaper.nPaperSize 12345 (", "InterSheet1 TabPaper.nNumberOfTab 16 is out of range (0 to 15)",
          "InterSheet1 TabPaper.nGap 99 is out of range (0 to 20)",
          "InterSheet1 ISPerPage1.nIndex 2 is out of range (1 to 1)",
          "InterSheet1 ISPerPage1.TabText.nRealTabPos 3 is out of range (1 to 1)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = Write("range.ini", c.file);
        for (const char* verb : {"import", "defaults", "check"}) {
            const Result r = Settings(verb, kSecond, file);
            EXPECT_EQ(r.status, 2) << verb << ": " << r.err;
            EXPECT_NE(r.err.find("(7)"), std::string::npos) << verb << ": " << r.err;
            for (const std::string& line : c.named) {
                const std::string& where = r.err;
                EXPECT_NE(where.find(line), std::string::npos) << verb << ": " << where;
                // A text the carry rule refuses is named once: by no other rule besides.
                if (const size_t holds = line.find(" holds "); holds != std::string::npos) {
                    const std::string field = line.substr(0, holds) + " ";
                    EXPECT_EQ(where.find(field), where.rfind(field)) << verb << ": " << where;
                }
            }
        }
    }
    EXPECT_EQ(Settings(kSecond), before) << "nothing stored";
    EXPECT_EQ(Run({"printer", "data", "list", kSecond}).out, data);

    const Result set = Run({"printer", "settings", kSecond, "--set", "nOrientation=77"});
    EXPECT_EQ(set.status, 1);
    EXPECT_NE(set.err.find("nOrientation 77 is out of range (1 to 2); nothing is stored"), std::string::npos)
        << set.err;
    EXPECT_EQ(Settings(kSecond), before);
    const Result fixed = Run({"printer", "settings", kSecond, "--set", "nPageStampStartNum=0"});
    EXPECT_EQ(fixed.status, 1);
    EXPECT_NE(fixed.err.find("nPageStampStartNum 0 is out of range (1 to 32767); nothing is stored"), std::string::npos)
        << fixed.err;
    EXPECT_EQ(Settings(kSecond), before);
    const Result listed = Run({"printer", "settings", kSecond, "--set", "DateTimePageNo.nDT_Position=99"});
    EXPECT_EQ(listed.status, 1);
    EXPECT_NE(listed.err.find("DateTimePageNo.nDT_Position 99 is out of range (one of "), std::string::npos)
        << listed.err;
    EXPECT_EQ(Settings(kSecond), before);
    EXPECT_EQ(Run({"printer", "settings", kSecond, "--set", "nOrientation=2"}).status, 0) << "in range: stored";
    const Result size = Run({"printer", "settings", kSecond, "--set", "WmkInfo.wSize=5"});
    EXPECT_EQ(size.status, 1);
    EXPECT_NE(size.err.find("WmkInfo.wSize 5 is out of range (7 to 600); nothing is stored"), std::string::npos)
        << size.err;

    // What the dialogs could have made is taken: a colour of the colour chooser (its top byte 0xFF),
    // a millimetre binding shift the inch unit leaves unedited, the largest sizes and limits.
    const Result good =
        Settings("check", kSecond,
                 Write("good.ini", with({{"WmkInfo.crColor", "-15584170"},
                                         {"byBindingUnit", "1"},
                                         {"nBindingUp", "999"},
                                         {"WMInfo1.wSize", "600"},
                                         {"WMInfo1.nAngle", "-180"},
                                         {"TabPaper.nSpaceAbove", "50"},
                                         {"TabPaper.nTextPosition", "-10"},
                                         {"WmkInfo.szWmkStr", "\"\u05D8\u05D9\u05D5\u05D8\u05D4 \u65E5\u672C\""}})));
    EXPECT_EQ(good.status, 0) << good.err << good.out;
    // Texts of any script are shown as they are (UTF-8), not as question marks.
    EXPECT_NE(good.out.find("OEMDEV WmkInfo.szWmkStr: \"\" -> \"\u05D8\u05D9\u05D5\u05D8\u05D4 \u65E5\u672C\"\n"),
              std::string::npos)
        << good.out;
    // A custom paper named in another script is imported and offered by its name as the file gives it.
    const Result paper = Settings(
        "import", kSecond,
        Write("paper.ini",
              with({{"PaperCount", "1\r\nname1=\"\u548C\u7D19 \u00E9t\u00E9\"\r\nwidth1=100000\r\nlength1=148000\r\n"
                                   "image1.left=0\r\nimage1.top=0\r\nimage1.right=100000\r\n"
                                   "image1.bottom=148000\r\npaper1=512\r\nunit1=0"}})));
    EXPECT_EQ(paper.status, 0) << paper.err;
    const Result caps = Run({"printer", "caps", kSecond});
    EXPECT_NE(caps.out.find(", \"\u548C\u7D19 \u00E9t\u00E9\"\n"), std::string::npos) << caps.out;
}

// Option ids whose list follows the model's features, the printer or the device, and fields no
// control edits: a value no job can take is refused by the import, the defaults, the check and
// --set (nothing stored); a value some list of the model holds is taken.
TEST_F(CliSettingsFileTest, OptionIdsOutsideEveryListAreRefused)
{
    ASSERT_EQ(Settings("export", kFirst, At("office.ini")).status, 0);
    const std::string exported = testkit::ReadFileBytes(At("office.ini"));
    const auto with = [&](const std::vector<std::pair<std::string, std::string>>& values) {
        return WithValues(exported, values);
    };
    struct Case {
        const char* field;
        const char* refused;
        const char* taken;
    };
    const Case cases[] = {
        {"nCharDestColor", "140", "139"},          // the printer's resident list has at most 12 places
        {"nDestProfileMode", "1", "128"},          // no built-in destination but "auto"
        {"nImageRGBColor", "268", "141"},          // every RGB profile the model's lists can name
        {"nSimProfileMode", "6", "5"},             // the simulations the job knows
        {"nSimCMYKGray", "3", "2"},                //
        {"SimProfile.dwSrcType", "3", "2"},        // the model's profile locations
        {"dwOvlSrcType", "2", "1"},                // the model's overlay form locations
        {"nHFE_DevSetting", "21", "20"},           // the twenty presets a device keeps
        {"nColorMode", "3", "2"},                  // two colours: a model feature
        {"nBinding", "12", "11"},                  // every binding edge list
        {"CoverMFP.nPIBCoverTray", "1", "1002"},   // the inserter's second tray
        {"PTInfoEach[1].nValue", "262", "1000"},   // the model's trays
        {"PTInfoAuto.nPaperType2", "258", "277"},  // the model's media types
        {"PTInfoEach[3].nPaperPrePunched", "5", "4"},
        {"nSmoothing", "5", "4"},  // no control edits these: the job writer's cases
        {"nLowDensity", "7", "6"},
        {"nDateFormat", "5", "4"},
        {"nTimeFormat", "3", "2"},
        {"nDateStampMode", "0", "2"},
        {"nPageStampMode", "3", "2"},
        {"bMatchPaperColor", "2", "1"},
    };
    const std::string before = Settings(kSecond);
    const std::string data = Run({"printer", "data", "list", kSecond}).out;
    std::vector<std::pair<std::string, std::string>> refused, taken;
    for (const Case& c : cases) {
        refused.emplace_back(c.field, c.refused);
        taken.emplace_back(c.field, c.taken);
    }
    const std::string bad = Write("refused.ini", with(refused));
    for (const char* verb : {"import", "defaults", "check"}) {
        const Result r = Settings(verb, kSecond, bad);
        EXPECT_EQ(r.status, 2) << verb << ": " << r.err;
        EXPECT_NE(r.err.find("(7)"), std::string::npos) << verb << ": " << r.err;
        // Every verb names the refused values on stderr, check too.
        for (const Case& c : cases) {
            EXPECT_NE(r.err.find(std::string(c.field) + " " + c.refused + " is out of range (one of "),
                      std::string::npos)
                << verb << " " << c.field << ": " << r.err;
        }
    }
    for (const Case& c : cases) {
        const Result set = Run({"printer", "settings", kSecond, "--set", std::string(c.field) + "=" + c.refused});
        EXPECT_EQ(set.status, 1) << c.field;
        EXPECT_NE(set.err.find(std::string(c.field) + " " + c.refused + " is out of range (one of "), std::string::npos)
            << set.err;
    }
    EXPECT_EQ(Settings(kSecond), before) << "nothing stored";
    EXPECT_EQ(Run({"printer", "data", "list", kSecond}).out, data);

    const Result good = Settings("check", kSecond, Write("taken.ini", with(taken)));
    EXPECT_EQ(good.status, 0) << good.err << good.out;
    EXPECT_EQ(Settings("import", kSecond, At("taken.ini")).status, 0);
    // A value of a list this model's page does not show is taken by --set too.
    const Result set = Run({"printer", "settings", kFirst, "--set", "nBinding=17"});
    EXPECT_EQ(set.status, 0) << set.err;
}

// Every private setting of the sample model's presets and of the settings a new printer exports is
// taken: the presets' settings section in an exported file is checked and imported.
TEST_F(CliSettingsFileTest, ThePresetsAndTheDefaultsAreInRange)
{
    const std::string readme = ZUNTAR_README;
    const std::string presets = readme.substr(0, readme.rfind('/')) + "/models/presets/";
    ASSERT_EQ(Settings("export", kFirst, At("office.ini")).status, 0);
    const std::string exported = testkit::ReadFileBytes(At("office.ini"));
    // The "[OEMDEV]" section of a settings document, up to the next section.
    const auto section = [](const std::string& text) {
        const size_t at = text.find("[OEMDEV]\r\n");
        EXPECT_NE(at, std::string::npos);
        const size_t end = text.find("\r\n[", at);
        return std::make_pair(at, end == std::string::npos ? text.size() : end);
    };
    const auto [from, to] = section(exported);
    for (const char* name : {"EasySet_Standard.VSF", "EasySet_Japanese.VSF", "EasySet_TwoUp.VSF",
                             "EasySet_TwoUpCopy.VSF", "EasySet_OtherModel.VSF", ""}) {
        SCOPED_TRACE(name);
        std::string file = exported;
        if (name[0]) {
            const std::string preset = testkit::ReadFileBytes(presets + name);
            const auto [at, end] = section(preset);
            file.replace(from, to - from, preset.substr(at, end - at));
        }
        const std::string path = Write("preset.ini", file);
        const Result check = Settings("check", kSecond, path);
        EXPECT_EQ(check.status, 0) << check.err << check.out;
        const Result import = Settings("import", kSecond, path);
        EXPECT_EQ(import.status, 0) << import.err;
    }
}

// The default settings are printer data that every user of the printer reads: no credential of the
// file nor of the administrator's own settings is in them.
TEST_F(CliSettingsFileTest, DefaultSettingsHoldNoCredential)
{
    ASSERT_EQ(Settings("export", kFirst, At("office.ini")).status, 0);
    std::string text = testkit::ReadFileBytes(At("office.ini"));
    for (const auto& [key, value] :
         {std::pair<std::string, std::string>{"szVXUserName", "\"Mallory\""}, {"szVXUserKey", "\"hunter2-secret\""}}) {
        const size_t at = text.find("\n" + key + "=");
        ASSERT_NE(at, std::string::npos) << key;
        const size_t end = text.find("\r\n", at + 1);
        text.replace(at + 1, end - at - 1, key + "=" + value);
    }
    const Result r = Settings("defaults", kSecond, Write("defaults.ini", text));
    ASSERT_EQ(r.status, 0) << r.err;
    const auto utf16 = [](const std::string& ascii) {
        std::string wide;
        for (char c : ascii) {
            wide += std::string(1, c) + std::string(1, '\0');
        }
        return wide;
    };
    for (const char* value : {"DefaultEasySet", "DefaultOEMDEV", "DefaultDevOption"}) {
        const std::string out = At(std::string(value) + ".bin");
        ASSERT_EQ(Run({"printer", "data", "get", kSecond, value, "--out", out}).status, 0) << value;
        const std::string bytes = testkit::ReadFileBytes(out);
        for (const std::string& secret : {std::string("hunter2-secret"), std::string("Mallory")}) {
            EXPECT_EQ(bytes.find(secret), std::string::npos) << value;
            EXPECT_EQ(bytes.find(utf16(secret)), std::string::npos) << value;
        }
    }
}

}  // namespace
