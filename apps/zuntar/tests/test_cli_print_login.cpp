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
constexpr uint32_t kDeviceAuth = 2;         // its value "DevUserAuthentic_Engin", after the middle server
constexpr size_t kPopupAuthenticDlg = 964;  // SHORT
constexpr size_t kVerifyAuthentic = 962;    // SHORT
constexpr size_t kCustomAcquisition = 562;  // BYTE: 2, the stored address
constexpr size_t kIpAddress = 564;          // 63 UTF-16 units
constexpr char kDeviceAddress[] = "192.0.2.5";
// The device simulator's answer at that address: device authentication, alice's password "secret"
// (its SHA-256).
constexpr char kDevice[] = "[192.0.2.5]\nauth = Device\naccount-track = None\nuser = alice "
                           "2bb80d537b1da3e38bd30361aa855686bde0eacd7162fef6a25fe97bf527a25b\n";

class CliPrintLoginTest : public CliTest {
protected:
    std::string At(const std::string& name) const { return root_ + "/" + name; }
    std::string PortFile() const { return state_ + "/output/" + kPrinter + ".prn"; }
    // The printer asks for device authentication and shows its login at print time; with `verify`
    // it also checks the login against the device at the stored address.
    void AskForLogin(bool verify = false)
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
        if (verify) {
            std::memcpy(&all[kDevOption + kVerifyAuthentic], &on, 2);
            all[kDevOption + kCustomAcquisition] = 2;
            for (size_t i = 0; i < 63; ++i) {
                const char16_t unit = i < std::strlen(kDeviceAddress) ? kDeviceAddress[i] : 0;
                std::memcpy(&all[kDevOption + kIpAddress + 2 * i], &unit, 2);
            }
        }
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
        {"a middle-server item out of range", "item.11=x\n", 0600, 1, "item.N takes a number N from 1 to 10"},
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

TEST_F(CliPrintLoginTest, LoginFromStandardInput)
{
    // A password manager's pipe: the answers come from standard input, whatever its file's mode.
    AskForLogin();
    const std::string text = At("page.txt");
    testkit::WriteFileBytes(text, "one page\n");
    const std::string password = "Pw-stdin-4e2";
    const std::string answers = At("answers.txt");
    testkit::WriteFileBytes(answers, "user=alice\npassword=" + password + "\n");
    chmod(answers.c_str(), 0644);
    clitest::RunOptions options;
    options.stdinFile = answers;
    const Result r = Run({"print", "-P", kPrinter, "--login", "-", text}, options);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string job = testkit::ReadFileBytes(PortFile());
    EXPECT_NE(job.find("@PJL SET AUTHUSER=\"alice\""), std::string::npos) << job.substr(0, 600);
    EXPECT_NE(job.find("@PJL SET AUTHPASSWORD=\""), std::string::npos);
    EXPECT_EQ(r.err.find(password), std::string::npos);
    EXPECT_FALSE(AnyStateFileHolds(password));
    // Standard input that is not a login: refused before anything prints.
    std::remove(PortFile().c_str());
    testkit::WriteFileBytes(answers, "pin=1234\n");
    const Result bad = Run({"print", "-P", kPrinter, "--login", "-", text}, options);
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.err.find("--login -: line 1: unknown name"), std::string::npos) << bad.err;
    struct stat st {};
    EXPECT_NE(stat(PortFile().c_str(), &st), 0);
}

TEST_F(CliPrintLoginTest, ALoginTheDeviceRefusesCancelsTheJob)
{
    // The printer verifies the login on the device: the right password prints; a wrong one is
    // refused, the "try again?" question is left unanswered (no), and the job is cancelled.
    AskForLogin(true);
    const std::string fixture = At("device.txt");
    testkit::WriteFileBytes(fixture, kDevice);
    clitest::RunOptions options;
    options.env = {"ZUNTAR_DEVIF_FIXTURE=" + fixture};
    const std::string text = At("page.txt");
    testkit::WriteFileBytes(text, "one page\n");
    struct Case {
        const char* what;
        const char* password;
        int status;
        const char* message;
    } const cases[] = {
        {"the device refuses the password", "not-the-one", 3, "did not accept the login that --login gave"},
        {"the device accepts it", "secret", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::remove(PortFile().c_str());
        const std::string login = LoginFile(std::string("user=alice\npassword=") + c.password + "\n", 0600);
        const Result r = Run({"print", "-P", kPrinter, "--login", login, text}, options);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find(c.password), std::string::npos);
        struct stat st {};
        EXPECT_EQ(stat(PortFile().c_str(), &st) == 0, c.status == 0);
        EXPECT_FALSE(AnyStateFileHolds(c.password));
    }
}

}  // namespace
