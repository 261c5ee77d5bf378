// zuntar print --login: a printer that asks for a login at print time prints only when --login
// answers it, from a file of the user's own, and only with exactly what --login gave; the answers
// reach the job enciphered for the device and nowhere in the clear; a login that is not answered,
// not taken as given or refused cancels the job with exit status 3, the step and the answer named,
// and nothing is left of it.
#include <algorithm>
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
using clitest::RunOptions;

constexpr const char* kPrinter = "VORANTHEX QLM720_2ND";
// The device option block in the printer's device settings: the first chunk holds the halftone
// block (132 bytes) and the block up to byte 892, the second the rest.
constexpr size_t kDevOption = 132;
constexpr size_t kOptionValues = 696;       // DWORD per installable option
constexpr size_t kUserAuthOption = 7;       // "DevUserAuthentication", seventh of the model's options
constexpr size_t kAccountTrackOption = 8;   // "DevAccountTrack"
constexpr uint32_t kDeviceAuth = 2;         // "DevUserAuthentic_Engin", after the middle server
constexpr uint32_t kMiddleServerAuth = 1;   // "DevUserAuthentic_InterSV"
constexpr uint32_t kServerAuth = 3;         // "DevUserAuthentic_GeneralSV"
constexpr uint32_t kAccountTrackOn = 1;     // "DevAccountTrack_Ena"
constexpr size_t kAutoAcquisition = 560;    // SHORT
constexpr size_t kPopupAuthenticDlg = 964;  // SHORT
constexpr size_t kVerifyAuthentic = 962;    // SHORT
constexpr size_t kCustomAcquisition = 562;  // BYTE: 2, the stored address
constexpr size_t kIpAddress = 564;          // 63 UTF-16 units
constexpr char kDeviceAddress[] = "192.0.2.5";
// The device simulator's answer at that address: device authentication, alice's password "secret"
// (its SHA-256).
constexpr char kDevice[] = "[192.0.2.5]\nauth = Device\naccount-track = None\nuser = alice "
                           "2bb80d537b1da3e38bd30361aa855686bde0eacd7162fef6a25fe97bf527a25b\n";

// How the printer asks for the login.
struct LoginSetup {
    uint32_t userAuth = kDeviceAuth;
    bool accountTrack = true;
    bool verify = false;
    bool autoAcquisition = false;
    bool address = false;
    bool popup = true;
};

// The printer's device settings as `setup` says, through zuntar printer data.
void SetUpLogin(const std::string& dir, const std::string& state, const RunOptions& options, const LoginSetup& setup)
{
    ASSERT_EQ(clitest::Zuntar(state, {"printer", "list"}, options).status, 0);
    std::vector<std::string> chunks;
    for (const char* value : {"Private DevMode01", "Private DevMode02"}) {
        const std::string file = dir + "/" + std::string(value).substr(8) + ".bin";
        ASSERT_EQ(clitest::Zuntar(state, {"printer", "data", "get", kPrinter, value, "--out", file}, options).status,
                  0);
        chunks.push_back(testkit::ReadFileBytes(file));
    }
    std::string all = chunks[0] + chunks[1];
    ASSERT_EQ(all.size(), 1256u);
    auto put16 = [&](size_t at, int16_t v) { std::memcpy(&all[kDevOption + at], &v, 2); };
    std::memcpy(&all[kDevOption + kOptionValues + 4 * kUserAuthOption], &setup.userAuth, 4);
    if (setup.accountTrack) {
        std::memcpy(&all[kDevOption + kOptionValues + 4 * kAccountTrackOption], &kAccountTrackOn, 4);
    }
    put16(kPopupAuthenticDlg, setup.popup ? 1 : 0);
    put16(kVerifyAuthentic, setup.verify ? 1 : 0);
    put16(kAutoAcquisition, setup.autoAcquisition ? 1 : 0);
    if (setup.address) {
        all[kDevOption + kCustomAcquisition] = 2;
        for (size_t i = 0; i < 63; ++i) {
            const char16_t unit = i < std::strlen(kDeviceAddress) ? kDeviceAddress[i] : 0;
            std::memcpy(&all[kDevOption + kIpAddress + 2 * i], &unit, 2);
        }
    }
    testkit::WriteFileBytes(dir + "/DevMode01.bin", all.substr(0, 1024));
    testkit::WriteFileBytes(dir + "/DevMode02.bin", all.substr(1024));
    for (const char* value : {"Private DevMode01", "Private DevMode02"}) {
        const std::string file = dir + "/" + std::string(value).substr(8) + ".bin";
        ASSERT_EQ(clitest::Zuntar(state, {"printer", "data", "set", kPrinter, value, "--file", file}, options).status,
                  0);
    }
}

// The files under `dir` that hold a print job (they start with the job's PJL escape).
std::vector<std::string> JobFiles(const std::string& dir)
{
    std::vector<std::string> jobs;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) {
        if (e.is_regular_file() && testkit::ReadFileBytes(e.path().string()).rfind("\x1B%-12345X", 0) == 0) {
            jobs.push_back(e.path().string());
        }
    }
    return jobs;
}

// The credentials of a job's PJL header, one "NAME=VALUE" a line in the job's order: the user
// authentication, the account and the middle-server lines (an item's number left out of the name
// when it is looked up: AUTHITEM2VALUE is an AUTHITEMVALUE), an enciphered value as "(enciphered)"
// when it is whole cipher blocks in hexadecimal.
std::string HeaderCredentials(const std::string& job)
{
    static const char* const kNames[] = {"USERAUTH",     "AUTHSERVER",    "AUTHSERVERNUMBER", "AUTHUSER",
                                         "AUTHPASSWORD", "ACCOUNTNAME",   "ACCOUNTPASSWORD",  "AUTHITEMS",
                                         "AUTHITEMID",   "AUTHITEMVALUE", "AUTHITEMYEAR",     "AUTHITEMMONTH",
                                         "AUTHITEMDAY"};
    static const char* const kEnciphered[] = {"AUTHPASSWORD", "ACCOUNTPASSWORD", "AUTHITEMVALUE"};
    std::string out;
    const std::string header = job.substr(0, job.find("ENTER LANGUAGE"));
    for (size_t at = header.find("@PJL SET "); at != std::string::npos; at = header.find("@PJL SET ", at + 1)) {
        const std::string line = header.substr(at + 9, header.find("\r\n", at) - at - 9);
        const std::string name = line.substr(0, line.find('='));
        std::string kind = name;
        kind.erase(std::remove_if(kind.begin(), kind.end(), [](char c) { return c >= '0' && c <= '9'; }), kind.end());
        if (std::find(std::begin(kNames), std::end(kNames), kind) == std::end(kNames)) {
            continue;
        }
        std::string value = line.substr(name.size() + 1);
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
            value = value.substr(1, value.size() - 2);
        }
        if (std::find(std::begin(kEnciphered), std::end(kEnciphered), kind) != std::end(kEnciphered) &&
            !value.empty() && value.size() % 32 == 0 &&
            value.find_first_not_of("0123456789ABCDEF") == std::string::npos) {
            value = "(enciphered)";
        }
        out += (out.empty() ? "" : " ") + name + "=" + value;
    }
    return out;
}

class CliPrintLoginTest : public CliTest {
protected:
    std::string At(const std::string& name) const { return root_ + "/" + name; }
    std::string PortFile() const { return state_ + "/output/" + kPrinter + ".prn"; }
    // The printer asks for device authentication and shows its login at print time; with `verify`
    // it also checks the login against the device at the stored address.
    void AskForLogin(bool verify = false)
    {
        LoginSetup setup;
        setup.accountTrack = false;
        setup.verify = verify;
        setup.address = verify;
        SetUpLogin(root_, state_, {}, setup);
    }
    std::string LoginFile(const std::string& lines, mode_t mode, const std::string& name = "login.txt")
    {
        const std::string path = At(name);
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
    RunOptions options;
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
    // refused, the "try again?" question is answered No, and the job is cancelled with the
    // printer's reason.
    AskForLogin(true);
    const std::string fixture = At("device.txt");
    testkit::WriteFileBytes(fixture, kDevice);
    RunOptions options;
    options.env = {"ZUNTAR_DEVIF_FIXTURE=" + fixture};
    const std::string text = At("page.txt");
    testkit::WriteFileBytes(text, "one page\n");
    struct Case {
        const char* what;
        const char* password;
        int status;
        const char* message;
    } const cases[] = {
        {"the device refuses the password", "not-the-one", 3,
         "printer VORANTHEX QLM720_2ND refused the login that --login gave: The password is not correct: the job is "
         "cancelled"},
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

// Every text a user gives for the job's user, department and name, on its road (--login, -o
// job-name), in every script: the job carries the UTF-8 of exactly what was given, and the device
// that verifies the login was asked with that same UTF-8; or the command refuses it naming the
// field and the character, and neither prints nor logs in. The user and department go to the
// device's login through the code page (1252): what it lacks is refused there too.
TEST_F(CliPrintLoginTest, EveryTextReachesTheJobExactlyOrIsRefused)
{
    LoginSetup setup;
    setup.accountTrack = true;
    setup.verify = true;
    setup.address = true;
    SetUpLogin(root_, state_, {}, setup);
    const std::string text = At("page.txt");
    testkit::WriteFileBytes(text, "one page\n");
    const std::string codePage = "holds characters that the system's code page (1252) lacks";
    const std::string quote = "holds a quotation mark (\")";
    const std::string control = "holds the control character U+0009";
    struct Case {
        const char* what;
        std::string text;
        std::string user, department, jobName;  // "" carried exactly, else the refusal
    };
    const std::string longText(256, 'x');  // the most --login takes, one more than a job name
    // clang-format off
    const Case cases[] = {
        {"ASCII", "dana", "", "", ""},
        {"accented Latin", "d\u00E9pt", "", "", ""},
        {"Greek", "\u03B1\u03B2\u03B3", codePage, codePage, ""},
        {"CJK", "\u65E5\u672C", codePage, codePage, ""},
        {"Hebrew", "\u05E9\u05DC\u05D5\u05DD", codePage, codePage, ""},
        {"Arabic", "\u0645\u0631\u062D\u0628\u0627", codePage, codePage, ""},
        {"an emoji", "\U0001F600", codePage, codePage, ""},
        {"a quote", "a\"b", quote, quote, quote},
        {"a control character", "a\tb", control, control, control},
        {"an over-long text", longText, "(its field takes fewer characters)", "(its field takes fewer characters)",
         "option job-name takes TEXT (1 to 255 characters"},
    };
    // clang-format on
    // The device at the printer's address knows every user and department the job may carry, with
    // the passwords the login files give, and records each login it is asked for.
    const std::string password = "secret";
    const std::string departmentPassword = "86420975";
    std::string device = "[192.0.2.5]\nauth = Device\naccount-track = AccountPassword\n";
    for (const std::string& user : {std::string("dana"), cases[0].text, cases[1].text}) {
        device += "user = " + user + " 2bb80d537b1da3e38bd30361aa855686bde0eacd7162fef6a25fe97bf527a25b\n";
    }
    for (const std::string& account : {std::string("dept01"), cases[0].text, cases[1].text}) {
        device += "account = " + account + " 5ab6e36e68d05b7c1c4bc96069ce002bb49b834b1b3d1c8529b5a2cfcfa29154\n";
    }
    testkit::WriteFileBytes(At("device.txt"), device);
    const std::string record = At("record.txt");
    RunOptions options;
    options.env = {"ZUNTAR_DEVIF_FIXTURE=" + At("device.txt"), "ZUNTAR_DEVIF_RECORD=" + record};
    const std::string secrets = "password=" + password + "\ndepartment-password=" + departmentPassword + "\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const struct {
            const char* field;
            std::vector<std::string> args;
            const std::string& refusal;
            std::string line;           // the job's line that carries the text
            std::string user, account;  // what the device's login names
        } roads[] = {
            {"user",
             {"--login", LoginFile("user=" + c.text + "\ndepartment=dept01\n" + secrets, 0600, "user.txt")},
             c.user,
             "@PJL SET AUTHUSER=\"" + c.text + "\"\r\n",
             c.text,
             "dept01"},
            {"department",
             {"--login", LoginFile("user=dana\ndepartment=" + c.text + "\n" + secrets, 0600, "department.txt")},
             c.department,
             "@PJL SET ACCOUNTNAME=\"" + c.text + "\"\r\n",
             "dana",
             c.text},
            {"job-name",
             {"--login", LoginFile("user=dana\ndepartment=dept01\n" + secrets, 0600, "dana.txt"), "-o",
              "job-name=" + c.text},
             c.jobName,
             "@PJL SET JOBNAME=\"" + c.text + "\"\r\n",
             "dana",
             "dept01"},
        };
        for (const auto& road : roads) {
            SCOPED_TRACE(road.field);
            std::remove(PortFile().c_str());
            std::remove(record.c_str());
            std::vector<std::string> args = {"print", "-P", kPrinter};
            args.insert(args.end(), road.args.begin(), road.args.end());
            args.push_back(text);
            const Result r = Run(args, options);
            const std::string calls = testkit::ReadFileBytes(record);
            struct stat st {};
            if (road.refusal.empty()) {
                EXPECT_EQ(r.status, 0) << r.err;
                EXPECT_NE(testkit::ReadFileBytes(PortFile()).find(road.line), std::string::npos)
                    << testkit::ReadFileBytes(PortFile()).substr(0, 800);
                // The login the device took names the same UTF-8 the job carries.
                EXPECT_NE(calls.find("VLNTLogin \"192.0.2.5\" result=0 kind=0 user=\"" + road.user +
                                     "\" password=given account=\"" + road.account + "\" account-password=given "),
                          std::string::npos)
                    << calls;
            } else {
                EXPECT_NE(r.status, 0);
                EXPECT_NE(r.err.find(road.field), std::string::npos) << r.err;
                EXPECT_NE(r.err.find(road.refusal), std::string::npos) << r.err;
                EXPECT_NE(stat(PortFile().c_str(), &st), 0) << "nothing printed";
                EXPECT_EQ(calls.find("VLNTLogin"), std::string::npos) << "no login sent:\n" << calls;
            }
            EXPECT_EQ(calls.find(password), std::string::npos);
            EXPECT_EQ(calls.find(departmentPassword), std::string::npos);
        }
    }
}

// The logins with a password in the device simulator's record (a connection that logs in tries the
// account alone first, without one).
int Logins(const std::string& record)
{
    int n = 0;
    for (size_t at = record.find("VLNTLogin "); at != std::string::npos; at = record.find("VLNTLogin ", at + 1)) {
        const std::string line = record.substr(at, record.find('\n', at) - at);
        n += line.find(" password=given") != std::string::npos ? 1 : 0;
    }
    return n;
}

// A sheet logs in to its device once, whatever it shows: a walk of every page (--png) with a wrong
// stored password makes one failed login, not one a page (a device that counts failures would lock
// the account), and says so once; with the right password the one login reads what the pages show.
TEST_F(CliPrintLoginTest, ASheetLogsInOnce)
{
    const std::string dir = At("sheet");
    const std::string state = dir + "/state";
    std::filesystem::create_directories(dir);
    RunOptions options;
    LoginSetup setup;
    setup.accountTrack = false;
    setup.address = true;
    setup.popup = false;
    ASSERT_NO_FATAL_FAILURE(SetUpLogin(dir, state, options, setup));
    testkit::WriteFileBytes(dir + "/device.txt", kDevice);
    const std::string record = dir + "/record.txt";
    options.env = {"ZUNTAR_DEVIF_FIXTURE=" + dir + "/device.txt", "ZUNTAR_DEVIF_RECORD=" + record};
    for (const char* password : {"Wr0ngPw7", "secret"}) {
        SCOPED_TRACE(password);
        // The login stored as the README's login.txt stores it.
        const std::string script = dir + "/login.txt";
        testkit::WriteFileBytes(script, std::string("page 100\nclick 2170\nin 2171\nclick 1872\ntype 1874 alice\n"
                                                    "type 2028 ") +
                                            password + "\nok\nok\n");
        chmod(script.c_str(), 0600);
        Result r = clitest::Zuntar(state, {"printer", "sheet", kPrinter, "--script", script}, options);
        ASSERT_EQ(r.status, 0) << r.err;
        std::remove(record.c_str());
        r = clitest::Zuntar(state, {"printer", "sheet", kPrinter, "--png", dir + "/png"}, options);
        EXPECT_EQ(r.status, 0) << r.err;
        const std::string calls = testkit::ReadFileBytes(record);
        EXPECT_EQ(Logins(calls), 1) << calls;
        const bool refused = std::string(password) != "secret";
        size_t refusals = 0;
        for (size_t at = r.err.find("did not accept the login"); at != std::string::npos;
             at = r.err.find("did not accept the login", at + 1)) {
            ++refusals;
        }
        EXPECT_EQ(refusals, refused ? 1u : 0u) << r.err;
        EXPECT_EQ(calls.find("VLNTGetDevicePermanentSetting") != std::string::npos, !refused) << calls;
        EXPECT_EQ(r.err.find(password), std::string::npos);
    }
}

// The printers of the login cases, each asking for the login at print time.
enum LoginPrinter {
    Plain,       // device authentication and account track, the dialog's OK taken as it is
    Verified,    // the login verified on the device at its address
    Silent,      // verification on, but no device answers at the address
    Malformed,   // automatic acquisition, the device names an unknown authentication type
    Unended,     // the same, the device's texts filling their fields without a terminator
    Middle,      // a middle-server device with three items (name, code, site)
    MiddleOdd,   // a middle-server printer whose device names an unknown authentication type
    NotAsked,    // device authentication with the credentials stored for the user: no dialog
    Servers,     // server authentication; the device names server 2 without a name (left out of the list)
    MiddleDate,  // a middle-server device with a name and a required date (year, month, day)
    MiddleGone,  // a middle-server printer, verification on, with no device at its address
    MiddleMany,  // a middle-server device whose setting has 120 items
};

// One login case: what the command answers (exit status and the line that says why), whether a job
// file is left anywhere in the state folder, and the credentials the job's header carries.
struct LoginCase {
    const char* what;
    LoginPrinter printer;
    const char* login;  // the --login file's lines; null: no --login; "-": standard input, empty
    int status;
    std::string err;  // in standard error
    bool job;
    const char* header;  // the job header's credentials
};

const std::string kCancelled = ": the job is cancelled";
const std::string kNotTaken = "printer VORANTHEX QLM720_2ND did not take the answer ";
const std::string kSecretLogin = "user=alice\npassword=secret\n";

class CliLoginCasesTest : public CliPrintLoginTest {
protected:
    // Runs each case on a state of its printer's own (made at the printer's first case); the job
    // files a case leaves are removed after it, so that the next case finds none of them.
    void RunCases(const std::vector<LoginCase>& cases)
    {
        const std::string kMiddleDevice =
            "[192.0.2.5]\nauth = MiddleServer\nms-id = 5\nms-head = DESK\nms-tail = PANEL\n"
            "ms-item = kind=1 number=1 key=who title=Name style=1 max=16 display=1 input=3\n"
            "ms-item = kind=1 number=2 key=code title=Code style=2 class=3 display=1 input=3\n"
            "ms-item = kind=6 number=3 key=site title=Site display=1 input=1\n"
            "ms-choice = S1 North\nms-choice = S2 South\n";
        const std::string odd = "[192.0.2.5]\nauth = Bogus\naccount-track = None\n";
        const std::string servers = "[192.0.2.5]\nauth = Server\naccount-track = None\nserver = 2 \"\"\n"
                                    "server = 4 east\n";
        const std::string middleDate =
            "[192.0.2.5]\nauth = MiddleServer\nms-id = 6\nms-head = DESK\nms-tail = PANEL\n"
            "ms-item = kind=1 number=1 key=who title=Name style=1 max=16 display=1 input=3\n"
            "ms-item = kind=4 number=2 key=due title=Due year=2026 month=1 day=2 format=2 display=1 input=3\n";
        const std::string devices[] = {"",
                                       kDevice,
                                       "[192.0.2.99]\nauth = Device\n",
                                       odd,
                                       std::string(kDevice) + "full-width = yes\n",
                                       kMiddleDevice,
                                       odd,
                                       "",
                                       servers,
                                       middleDate,
                                       "[192.0.2.99]\nauth = MiddleServer\n",
                                       kMiddleDevice + "ms-count = 120\n"};
        const std::string page = At("page.txt");
        testkit::WriteFileBytes(page, "one page\n");
        for (const LoginCase& c : cases) {
            SCOPED_TRACE(c.what);
            const std::string dir = At("printer" + std::to_string(c.printer));
            const std::string state = dir + "/state";
            const bool middle = c.printer == Middle || c.printer == MiddleOdd || c.printer == MiddleDate ||
                                c.printer == MiddleGone || c.printer == MiddleMany;
            RunOptions options;
            if (!std::filesystem::exists(dir)) {
                std::filesystem::create_directories(dir);
                LoginSetup setup;
                setup.userAuth = middle ? kMiddleServerAuth : c.printer == Servers ? kServerAuth : kDeviceAuth;
                setup.accountTrack = !middle;
                setup.verify = c.printer == Verified || c.printer == Silent || c.printer == Malformed ||
                               c.printer == Unended || c.printer == MiddleGone;
                setup.autoAcquisition = c.printer == Malformed || c.printer == Unended;
                setup.address = c.printer != Plain && c.printer != NotAsked;
                setup.popup = c.printer != NotAsked;
                ASSERT_NO_FATAL_FAILURE(SetUpLogin(dir, state, options, setup));
                testkit::WriteFileBytes(dir + "/device.txt", devices[c.printer]);
            }
            options.env = {"ZUNTAR_DEVIF_FIXTURE=" + dir + "/device.txt"};
            std::vector<std::string> args = {"print", "-P", kPrinter};
            if (c.login && std::string(c.login) == "-") {
                options.stdinFile = "/dev/null";
                args.insert(args.end(), {"--login", "-"});
            } else if (c.login) {
                const std::string file = dir + "/login.txt";
                testkit::WriteFileBytes(file, c.login);
                chmod(file.c_str(), 0600);
                args.insert(args.end(), {"--login", file});
            }
            args.push_back(page);
            const Result r = clitest::Zuntar(state, args, options);
            EXPECT_EQ(r.status, c.status) << r.err;
            EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
            if (c.status == 3) {
                EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << "one line says why:\n" << r.err;
            }
            const std::vector<std::string> jobs = JobFiles(state);
            EXPECT_EQ(!jobs.empty(), c.job) << (jobs.empty() ? "" : jobs[0]);
            EXPECT_EQ(jobs.empty() ? "" : HeaderCredentials(testkit::ReadFileBytes(jobs[0])), c.header);
            // Nothing typed for the login stands in the clear anywhere: not in the state, the job, or
            // what the command said.
            for (const char* typed : {"secret", "Wr0ngPw7", "86420975", "Dp-CAN-9", "Pin4711"}) {
                SCOPED_TRACE(typed);
                EXPECT_EQ(r.err.find(typed), std::string::npos);
                for (const auto& e : std::filesystem::recursive_directory_iterator(state)) {
                    if (e.is_regular_file()) {
                        EXPECT_EQ(testkit::ReadFileBytes(e.path().string()).find(typed), std::string::npos) << e.path();
                    }
                }
            }
            for (const std::string& job : jobs) {
                std::remove(job.c_str());
            }
            std::remove((dir + "/login.txt").c_str());
        }
    }
};

// The user authentication login: answers that name nobody are refused before anything prints;
// what the dialog would have cut, filtered or left disabled is refused with the answer named; the
// printer's refusal names its reason; a verification that cannot be made lets the job go on and
// says so.
TEST_F(CliLoginCasesTest, TheUserLoginCases)
{
    RunCases({
        // clang-format off
        {"no answer", Plain, nullptr, 3,
         "printer VORANTHEX QLM720_2ND asks for a login at print time and nobody answered it: give --login FILE",
         false, ""},
        {"an empty file", Plain, "", 1, "no login given", false, ""},
        {"empty standard input", Plain, "-", 1, "--login -: no login given", false, ""},
        {"comments only", Plain, "# nothing\n\n#\n", 1, "no login given", false, ""},
        {"a password only", Plain, "password=secret\n", 1, "password= without user=", false, ""},
        {"a user without a name", Plain, "user=\npassword=secret\n", 1, "user= gives no name", false, ""},
        {"a department but no user, where a user is asked for", Plain, "department=dept01\n", 3,
         kNotTaken + "user of --login as given (the printer asks for a user, and --login names none", false, ""},
        {"the public user", Plain, "public=yes\n", 0, "", true, "USERAUTH=PUBLIC AUTHSERVER=NONE"},
        {"a user, a department and their passwords", Plain,
         "user=alice\npassword=secret\ndepartment=dept01\ndepartment-password=86420975\n", 0, "", true,
         "USERAUTH=USER AUTHUSER=alice AUTHPASSWORD=(enciphered) AUTHSERVER=NONE ACCOUNTNAME=dept01 "
         "ACCOUNTPASSWORD=(enciphered)"},
        {"a user name longer than its field", Plain, "user=alice-with-a-name-that-runs-on-for-46-chars\n", 3,
         kNotTaken + "user of --login as given (its field takes fewer characters)" + kCancelled, false, ""},
        {"a department name longer than its field", Plain, "user=alice\ndepartment=dept01234567\n", 3,
         kNotTaken + "department of --login as given (its field takes fewer characters)" + kCancelled, false, ""},
        {"a department password the field filters", Plain,
         "user=alice\ndepartment=dept01\ndepartment-password=Dp-CAN-9\n", 3,
         kNotTaken + "department-password of --login as given (its field refuses some of its characters)" + kCancelled,
         false, ""},
        {"a wrong password without verification", Plain, "user=alice\npassword=Wr0ngPw7\n", 0, "", true,
         "USERAUTH=USER AUTHUSER=alice AUTHPASSWORD=(enciphered) AUTHSERVER=NONE"},
        {"a wrong password with verification", Verified, "user=alice\npassword=Wr0ngPw7\n", 3,
         "printer VORANTHEX QLM720_2ND refused the login that --login gave: The password is not correct" + kCancelled,
         false, ""},
        {"the right password with verification", Verified, kSecretLogin.c_str(), 0, "", true,
         "USERAUTH=USER AUTHUSER=alice AUTHPASSWORD=(enciphered) AUTHSERVER=NONE"},
        {"a device that does not answer", Silent, "user=alice\npassword=Wr0ngPw7\n", 0,
         "the printer's verification could not be made: the device at 192.0.2.5 did not answer; the job goes on, "
         "and the printer checks the login itself", true,
         "USERAUTH=USER AUTHUSER=alice AUTHPASSWORD=(enciphered) AUTHSERVER=NONE"},
        {"a device answer that names no known type", Malformed, kSecretLogin.c_str(), 3,
         kNotTaken + "user of --login as given (its choice is disabled)" + kCancelled, false, ""},
        {"a device answer without terminators", Unended, kSecretLogin.c_str(), 3,
         kNotTaken + "user of --login as given (its choice is disabled)" + kCancelled, false, ""},
        {"a printer that asks for no login at print time", NotAsked, kSecretLogin.c_str(), 0,
         "note: printer \"VORANTHEX QLM720_2ND\" asks for no login at print time: --login was not used", true,
         "USERAUTH=PUBLIC AUTHSERVER=NONE"},
        // The device leaves server 2 without a name, so the list shows servers 1, 3, 4 (as "*east"),
        // 5 ... 20: server 3 is the list's second item, and server 2 is not there.
        {"a server the list shows after a server left out", Servers, "user=alice\npassword=secret\nserver=3\n", 0,
         "", true, "USERAUTH=USER AUTHUSER=alice AUTHPASSWORD=(enciphered) AUTHSERVER=NUMBER AUTHSERVERNUMBER=3"},
        {"a server the device names without a name", Servers, "user=alice\npassword=secret\nserver=2\n", 3,
         kNotTaken + "server of --login as given (the server list has no such server)" + kCancelled, false, ""},
        {"the server the device names", Servers, "user=alice\npassword=secret\nserver=4\n", 0, "", true,
         "USERAUTH=USER AUTHUSER=alice AUTHPASSWORD=(enciphered) AUTHSERVER=NUMBER AUTHSERVERNUMBER=4"},
        // clang-format on
    });
}

// The middle-server login: every item the device defines and no answer fills is named; an item
// the dialog would cut or a choice it does not have is refused; answers that have no place there
// are refused; a device that names another type gets the user login, which takes no items.
TEST_F(CliLoginCasesTest, TheMiddleServerLoginCases)
{
    RunCases({
        // clang-format off
        {"middle-server items missing", Middle, "item.1=bob\n", 3,
         "printer VORANTHEX QLM720_2ND did not accept the login that --login gave (no answer for item.2)" +
             kCancelled, false, ""},
        {"a middle-server item longer than its field", Middle, "item.1=bob-the-long-name\nitem.2=Pin4711\n", 3,
         kNotTaken + "item.1 of --login as given (its field takes fewer characters)" + kCancelled, false, ""},
        {"a middle-server choice the list does not have", Middle, "item.1=bob\nitem.2=Pin4711\nitem.3=West\n", 3,
         kNotTaken + "item.3 of --login as given (no choice has that text)" + kCancelled, false, ""},
        {"a user answer to the middle-server login", Middle, "user=bob\nitem.1=bob\nitem.2=Pin4711\n", 3,
         kNotTaken + "user of --login as given (the printer's middle-server login takes items only)" + kCancelled,
         false, ""},
        {"the middle-server items", Middle, "item.1=bob\nitem.2=Pin4711\nitem.3=South\n", 0, "", true,
         "USERAUTH=USER AUTHSERVER=MIDDLE AUTHITEMS=3 AUTHITEM1ID=who AUTHITEM1VALUE=(enciphered) AUTHITEM2ID=code "
         "AUTHITEM2VALUE=(enciphered) AUTHITEM3ID=site AUTHITEM3VALUE=(enciphered)"},
        // The optional list left without an answer takes its default, and the dialog says so.
        {"an optional item without an answer", Middle, "item.1=bob\nitem.2=Pin4711\n", 0,
         "zuntar: note: printer \"VORANTHEX QLM720_2ND\" took the login of --login: The login is not complete: what "
         "was not entered is left empty or takes its default (no answer for item.3)\n", true,
         "USERAUTH=USER AUTHSERVER=MIDDLE AUTHITEMS=3 AUTHITEM1ID=who AUTHITEM1VALUE=(enciphered) AUTHITEM2ID=code "
         "AUTHITEM2VALUE=(enciphered) AUTHITEM3ID=site AUTHITEM3VALUE=(enciphered)"},
        // Every required item answered, but the code's rule (letters and digits) refuses its answer.
        {"an answer the item's input rule refuses", Middle, "item.1=bob\nitem.2=Pin-4711\n", 3,
         "printer VORANTHEX QLM720_2ND did not accept the login that --login gave (item.2 does not pass its input "
         "rule)" + kCancelled, false, ""},
        {"a middle-server login with no device to learn its items from", MiddleGone, "item.1=bob\n", 3,
         "zuntar: printer VORANTHEX QLM720_2ND cancelled the job at its login: The printer's login items are not "
         "known yet", false, ""},
        {"a middle-server login of more items than the dialog shows", MiddleMany, "item.1=bob\n", 3,
         "zuntar: printer VORANTHEX QLM720_2ND cancelled the job at its login: the middle-server login cannot be "
         "shown: the device's setting has 120 items, and the login shows at most 10", false, ""},
        {"a required date given fewer fields than it shows", MiddleDate, "item.1=bob\nitem.2=2026,5\n", 3,
         kNotTaken + "item.2 of --login as given (the item is required, and the answer fills 2 of the 3 date "
                     "fields it shows)" + kCancelled, false, ""},
        {"a required date with an empty field", MiddleDate, "item.1=bob\nitem.2=2026,,17\n", 3,
         kNotTaken + "item.2 of --login as given (the item is required, and the answer fills 2 of the 3 date "
                     "fields it shows)" + kCancelled, false, ""},
        {"a required date given whole", MiddleDate, "item.1=bob\nitem.2=2026,5,17\n", 0, "", true,
         "USERAUTH=USER AUTHSERVER=MIDDLE AUTHITEMS=2 AUTHITEM1ID=who AUTHITEM1VALUE=(enciphered) AUTHITEM2ID=due "
         "AUTHITEM2YEAR=2026 AUTHITEM2MONTH=5 AUTHITEM2DAY=17"},
        {"items for a middle-server printer whose device names no known type", MiddleOdd,
         "item.1=bob\nitem.2=Pin4711\n", 3,
         kNotTaken + "item.1 of --login as given (the printer's login dialog has no middle-server items)" + kCancelled,
         false, ""},
        // clang-format on
    });
}

}  // namespace
