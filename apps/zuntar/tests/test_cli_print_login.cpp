// zuntar print --login: a printer that asks for a login at print time prints only when --login
// answers it, from a file of the user's own; the answers reach the job enciphered for the device
// and nowhere in the clear; without an answer the job is cancelled with exit status 3 and nothing
// is left of it.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "zuntar/tests/cli_test.h"

namespace {

using clitest::CliTest;
using clitest::Result;

constexpr const char* kPrinter = "VORANTHEX QLM720_2ND";
// The device option block in the printer's device settings: the first chunk holds the halftone
// block (132 bytes) and the block up to byte 892, the second the rest.
constexpr size_t kDevOption = 132;
constexpr size_t kOptionValues = 696;       // DWORD per installable option
constexpr size_t kUserAuthOption = 7;       // "DevUserAuthentication", seventh of the model's options
constexpr uint32_t kDeviceAuth = 1;         // its value "DevUserAuthentic_Engin"
constexpr size_t kPopupAuthenticDlg = 964;  // SHORT

class CliPrintLoginTest : public CliTest {
protected:
    std::string At(const std::string& name) const { return root_ + "/" + name; }
    std::string PortFile() const { return state_ + "/output/" + kPrinter + ".prn"; }
    // The printer asks for device authentication and shows its login at print time.
    void AskForLogin()
    {
        ASSERT_EQ(Run({"printer", "list"}).status, 0);
        std::vector<std::string> chunks;
        for (const char* value : {"Private DevMode01", "Private DevMode02"}) {
            const std::string file = At(std::string(value).substr(8) + ".bin");
            ASSERT_EQ(Run({"printer", "data", "get", kPrinter, value, "--out", file}).status, 0);
            chunks.push_back(testkit::ReadFileBytes(file));
        }
        std::string all = chunks[0] + chunks[1];
        ASSERT_EQ(all.size(), 1256u);
        std::memcpy(&all[kDevOption + kOptionValues + 4 * kUserAuthOption], &kDeviceAuth, 4);
        const int16_t on = 1;
        std::memcpy(&all[kDevOption + kPopupAuthenticDlg], &on, 2);
        testkit::WriteFileBytes(At("DevMode01.bin"), all.substr(0, 1024));
        testkit::WriteFileBytes(At("DevMode02.bin"), all.substr(1024));
        for (const char* value : {"Private DevMode01", "Private DevMode02"}) {
            const std::string file = At(std::string(value).substr(8) + ".bin");
            ASSERT_EQ(Run({"printer", "data", "set", kPrinter, value, "--file", file}).status, 0);
        }
    }
    std::string LoginFile(const std::string& lines, mode_t mode)
    {
        const std::string path = At("login.txt");
        testkit::WriteFileBytes(path, lines);
        chmod(path.c_str(), mode);
        return path;
    }
    // Whether `needle` occurs in any file under the state folder.
    bool AnyStateFileHolds(const std::string& needle) const
    {
        for (const auto& e : std::filesystem::recursive_directory_iterator(state_)) {
            if (e.is_regular_file() && testkit::ReadFileBytes(e.path().string()).find(needle) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
};

TEST_F(CliPrintLoginTest, TheLoginIsAnsweredOnlyByLoginOrTheJobIsCancelled)
{
    AskForLogin();
    const std::string text = At("page.txt");
    testkit::WriteFileBytes(text, "one page\n");
    const std::string password = "Pw-7c1d9e";
    struct Case {
        const char* what;
        std::string lines;  // empty: no --login
        mode_t mode;
        int status;
        const char* message;  // in standard error
    } const cases[] = {
        {"nobody answers", "", 0600, 3,
         "printer VORANTHEX QLM720_2ND asks for a login at print time and nobody answered it: give --login FILE"},
        {"a file others may read", "user=alice\npassword=" + password + "\n", 0644, 1, "chmod 600"},
        {"an unknown name", "user=alice\npasswd=" + password + "\n", 0600, 1, "line 2: unknown name"},
        {"a server out of range", "user=alice\nserver=21\n", 0600, 1, "server takes a number from 1 to 20"},
        {"the user's own file", "# job login\nuser=alice\npassword=" + password + "\ndepartment=\n", 0600, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::remove(PortFile().c_str());
        std::vector<std::string> args = {"print", "-P", kPrinter};
        if (!c.lines.empty()) {
            args.push_back("--login");
            args.push_back(LoginFile(c.lines, c.mode));
        }
        args.push_back(text);
        const Result r = Run(args);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find(password), std::string::npos);
        struct stat st {};
        EXPECT_EQ(stat(PortFile().c_str(), &st) == 0, c.status == 0);
    }
    // The job carries the user and the password enciphered for the device; the password is in no
    // file of the state folder, the job included.
    const std::string job = testkit::ReadFileBytes(PortFile());
    EXPECT_NE(job.find("@PJL SET AUTHUSER=\"alice\""), std::string::npos) << job.substr(0, 600);
    EXPECT_NE(job.find("@PJL SET AUTHPASSWORD=\""), std::string::npos);
    EXPECT_FALSE(AnyStateFileHolds(password));
}

}  // namespace
