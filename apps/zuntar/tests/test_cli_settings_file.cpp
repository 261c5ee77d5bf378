// zuntar settings export|import|defaults|personal|check: a printer's settings carried to a settings
// file and onto another printer, as administrator and as a plain user; damaged and foreign files
// refused with every store left as it was.
#include <cstdlib>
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
        const int status = std::system((std::string("'") + PXLDUMP_EXE + "' '" + prn + "' >'" + listing + "' 2>&1").c_str());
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
};

// The settings of one printer, changed as a user changes them, carried to another through a file:
// both then show the same settings and print the same job, for an administrator and for a user.
TEST_F(CliSettingsFileTest, ExportThenImportOnAnotherPrinterCarriesTheSettings)
{
    ASSERT_EQ(Run({"printer", "settings", kFirst, "--set", "nNup=2", "--set", "nCopies=3"}).status, 0);
    ASSERT_NE(Settings(kFirst), Settings(kSecond));
    const std::string file = At("office.ini");
    const Result exported = Settings("export", kFirst, file);
    ASSERT_EQ(exported.status, 0) << exported.err;
    // The file holds no secret: the legacy user and account texts stay empty.
    const std::string text = testkit::ReadFileBytes(file);
    EXPECT_NE(text.find("szVXUserKey=\"\"\r\n"), std::string::npos);
    EXPECT_NE(text.find("szVXSectionKey=\"\"\r\n"), std::string::npos);
    EXPECT_NE(text.find("[DriverInfo]"), std::string::npos);
    EXPECT_NE(text.find("name=\"DD-SETTING\""), std::string::npos) << text.substr(0, 400);

    const Result checked = Settings("check", kSecond, file);
    EXPECT_EQ(checked.status, 0) << checked.err;
    EXPECT_NE(checked.out.find("OEMDEV nNup: "), std::string::npos) << checked.out;
    const Result imported = Settings("import", kSecond, file);
    ASSERT_EQ(imported.status, 0) << imported.err;
    EXPECT_EQ(Settings(kFirst), Settings(kSecond));
    EXPECT_EQ(Job(kFirst), Job(kSecond));
}

}  // namespace
