// The table of hostile files (testkit/hostile_files.h) applied to every command that reads or writes
// a file a user names: the settings file commands, the listing and printing of overlay forms, and the
// command's writers (print --output, printer data get --out, jpeg, printer sheet --png). Each run
// finishes within a minute with its error, the file is left as it was, and the state holds what it
// held (its database read whole: printers, their data and settings, the registry, users, forms,
// ports), but for the history of finished jobs.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "platctl/control.h"
#include "platctl/store_control.h"
#include "pxl/form_files.h"
#include "testkit/hostile_files.h"
#include "winplat/windows.h"
#include "zuntar/tests/cli_test.h"

namespace {

using clitest::CliTest;
using clitest::Result;
using clitest::RunOptions;

constexpr char kPrinter[] = "VORANTHEX QLM720_2ND";
// Far longer than any of these commands takes; a command that waits on a file never ends.
constexpr int kTimeout = 60;

// A path as the driver names it in the log ("C:\\tmp\\...").
std::string DriverPath(const std::string& posix)
{
    WCHAR windows[1024];
    const DWORD n = ZPlat_ToWindowsPath(posix.c_str(), windows, 1024);
    std::string out;
    for (DWORD i = 0; i < n; ++i) {
        out += static_cast<char>(windows[i]);
    }
    return out;
}

class CliHostileFileTest : public CliTest {
protected:
    void SetUp() override
    {
        CliTest::SetUp();
        ASSERT_EQ(Run({"printer", "list"}).status, 0);
        testkit::WriteFileBytes(At("hello.txt"), "Hello\n");
        testkit::WriteFileBytes(At("in.pgm"), "P5\n8 8\n255\n" + std::string(64, '\x80'));
        ASSERT_EQ(Run({"printer", "data", "set", kPrinter, "Blob", "--hex", "00 01 02"}).status, 0);
        const Result e = Run({"settings", "export", kPrinter, At("good.ini")});
        ASSERT_EQ(e.status, 0) << e.err;
        goodSettings_ = testkit::ReadFileBytes(At("good.ini"));
    }
    std::string At(const std::string& name) const { return root_ + "/" + name; }

    // The state as its database holds it, every table but the job history, row by row.
    std::string State() const { return clitest::StateDump(state_); }

    // Runs `args` with the hostile file `f` and checks the table's promise: the run ends (with
    // `status` when it is not 0, with any failing status otherwise), the file and the state are as
    // they were, and `then` holds. The command's stderr in the trace.
    void Try(const testkit::HostileFile& f, const std::vector<std::string>& args, int status = 0,
             const std::function<void(const Result&)>& then = {})
    {
        SCOPED_TRACE(args[0] + " " + args[1] + " with " + f.what + " (" + f.path + ")");
        const std::string file = testkit::FileSnapshot(f.path);
        const std::string victim = testkit::FileSnapshot(victim_);
        const std::string state = State();
        RunOptions options;
        options.timeoutSeconds = kTimeout;
        const Result r = Run(args, options);
        ASSERT_NE(r.status, clitest::kTimedOut) << "the command did not end";
        if (status != 0) {
            EXPECT_EQ(r.status, status) << r.err;
        } else {
            EXPECT_NE(r.status, 0) << r.err;
        }
        EXPECT_EQ(testkit::FileSnapshot(f.path), file) << "the file is left as it was";
        EXPECT_EQ(testkit::FileSnapshot(victim_), victim) << "what a link names is left as it was";
        EXPECT_EQ(State(), state) << "nothing in the state changed";
        if (then) {
            then(r);
        }
    }

    std::vector<testkit::HostileFile> Make(const testkit::HostileFileSet& hostileSet,
                                           const std::string& folder = "hostile")
    {
        EXPECT_EQ(mkdir(At(folder).c_str(), 0700), 0);
        victim_ = At(folder + "/victim");
        return testkit::MakeHostileFiles(At(folder), hostileSet);
    }

    std::string goodSettings_;
    std::string victim_;
};

// The settings files read: import, defaults, personal information and check refuse each hostile file
// with code 7 (exit status 2), the reason in the log, nothing stored.
TEST_F(CliHostileFileTest, SettingsFilesReadAreRefused)
{
    testkit::HostileFileSet settings;
    settings.good = goodSettings_;
    settings.cap = 1 << 20;
    const auto files = Make(settings);
    for (const auto& f : files) {
        for (const char* verb : {"import", "defaults", "check"}) {
            Try(f, {"settings", verb, kPrinter, f.path}, 2, [&](const Result& r) {
                EXPECT_NE(r.err.find("(7)"), std::string::npos) << r.err;
                if (f.kind != testkit::HostileKind::Truncated && f.kind != testkit::HostileKind::WithNull) {
                    EXPECT_NE(r.err.find(DriverPath(f.path) + ": it "), std::string::npos) << "the reason: " << r.err;
                }
            });
        }
    }
    testkit::HostileFileSet personal;
    personal.good = "[PersonalInfo]\r\nVXUserName=Alice\r\nBoxNum=7\r\n";
    personal.cap = 1 << 20;
    for (const auto& f : Make(personal, "hostile-personal")) {
        Try(f, {"settings", "personal", kPrinter, f.path}, 2, [&](const Result& r) {
            EXPECT_NE(r.err.find(DriverPath(f.path) + ": it "), std::string::npos) << "the reason: " << r.err;
        });
    }
}

// The settings file written: the export refuses each hostile target, an existing file of the user's
// only without --force (exit 1), anything else even with --force (code 8, exit 2).
TEST_F(CliHostileFileTest, SettingsFileWrittenIsRefused)
{
    testkit::HostileFileSet hostileSet;
    hostileSet.good = goodSettings_;
    hostileSet.cap = 1 << 20;
    hostileSet.forWriter = true;
    for (const auto& f : Make(hostileSet)) {
        if (f.usersRegularFile) {
            Try(f, {"settings", "export", kPrinter, f.path}, 1, [&](const Result& r) {
                EXPECT_NE(r.err.find(f.path + " exists (--force replaces it)"), std::string::npos) << r.err;
            });
        } else {
            Try(f, {"settings", "export", kPrinter, f.path, "--force"}, 2, [&](const Result& r) {
                EXPECT_NE(r.err.find("(8)"), std::string::npos) << r.err;
                EXPECT_NE(r.err.find(DriverPath(f.path) + ": it"), std::string::npos) << "the reason: " << r.err;
            });
        }
    }
}

// Overlay forms listed: a settings file whose overlay list names a hostile file is checked at once,
// the form is not taken (0 of 1) and the log says why; nothing is stored.
TEST_F(CliHostileFileTest, OverlayFormsListedAreRefused)
{
    testkit::HostileFileSet hostileSet;
    hostileSet.good = formtest::GoodFormFile();
    hostileSet.cap = 64u << 20;
    hostileSet.nullAt = 96;
    // The settings file of the check, its overlay list naming `path`.
    const auto listing = [&](const std::string& path) {
        std::string text = goodSettings_;
        const size_t at = text.find("[Overlay]\r\nFormListNum=0\r\n");
        EXPECT_NE(at, std::string::npos) << text;
        WCHAR windows[1024];
        ZPlat_ToWindowsPath(path.c_str(), windows, 1024);
        std::string escaped;
        for (const WCHAR* c = windows; *c; ++c) {
            escaped += *c == u'\\' ? std::string("\\\\") : std::string(1, static_cast<char>(*c));
        }
        text.replace(at, 26, "[Overlay]\r\nFormListNum=1\r\nForm1.szPath=\"" + escaped + "\"\r\n");
        testkit::WriteFileBytes(At("listing.ini"), text);
        return At("listing.ini");
    };
    RunOptions options;
    options.timeoutSeconds = kTimeout;
    testkit::WriteFileBytes(At("good.vfo"), formtest::GoodFormFile());
    const Result good = Run({"settings", "check", kPrinter, listing(At("good.vfo"))}, options);
    EXPECT_EQ(good.status, 0) << good.err;
    EXPECT_NE(good.out.find("overlays: 1 of 1"), std::string::npos) << "the good form is taken: " << good.out;
    for (const auto& f : Make(hostileSet)) {
        SCOPED_TRACE(f.what);
        const std::string file = listing(f.path);
        const std::string state = State();
        const std::string before = testkit::FileSnapshot(f.path);
        const Result r = Run({"settings", "check", kPrinter, file}, options);
        ASSERT_NE(r.status, clitest::kTimedOut);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find("overlays: 0 of 1"), std::string::npos) << r.out;
        EXPECT_NE(r.err.find(DriverPath(f.path) + ": it"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("it is not taken as an overlay form"), std::string::npos) << r.err;
        EXPECT_EQ(testkit::FileSnapshot(f.path), before);
        EXPECT_EQ(State(), state);
    }
}

// Overlay forms printed: a job whose selected form is a hostile file fails at once (exit 3), leaves
// no job file, and says why.
TEST_F(CliHostileFileTest, OverlayFormsPrintedFailTheJob)
{
    const Result set = Run({"printer", "settings", kPrinter, "--set", "bOverlay=1", "--set", "nFormListPos=0"});
    ASSERT_EQ(set.status, 0) << set.err;
    testkit::HostileFileSet hostileSet;
    hostileSet.good = formtest::GoodFormFile();
    hostileSet.cap = 64u << 20;
    hostileSet.nullAt = 96;
    // The user's form list names `path` as its first form.
    const auto select = [&](const std::string& path) {
        ZPlat_SetStateDir(state_.c_str());
        const std::u16string key = u"Software\\VORANTHEX\\" + std::u16string(ZPLAT_SAMPLE_DRIVER_NAME) + u"\\" +
                                   std::u16string(kPrinter, kPrinter + sizeof kPrinter - 1);
        HKEY hkey = nullptr;
        ASSERT_EQ(
            RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &hkey, nullptr),
            ERROR_SUCCESS);
        WCHAR windows[1024];
        const DWORD chars = ZPlat_ToWindowsPath(path.c_str(), windows, 1024);
        const DWORD one = 1;
        EXPECT_EQ(RegSetValueExW(hkey, u"Form1", 0, REG_SZ, reinterpret_cast<const BYTE*>(windows), chars * 2),
                  ERROR_SUCCESS);
        EXPECT_EQ(RegSetValueExW(hkey, u"FormCount", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4),
                  ERROR_SUCCESS);
        RegCloseKey(hkey);
        ZPlat_StoreClose();
    };
    const std::string out = At("job.prn");
    // The good form prints: its drawing is in the job.
    testkit::WriteFileBytes(At("good.vfo"), formtest::GoodFormFile());
    select(At("good.vfo"));
    const Result good = Run({"print", "--output", out, At("hello.txt")});
    ASSERT_EQ(good.status, 0) << good.err;
    EXPECT_NE(testkit::ReadFileBytes(out).find(formtest::GoodFormFile().substr(96)), std::string::npos);
    unlink(out.c_str());
    for (const auto& f : Make(hostileSet)) {
        select(f.path);
        Try(f, {"print", "--output", out, At("hello.txt")}, 3, [&](const Result& r) {
            EXPECT_EQ(testkit::FileSnapshot(out), "(nothing)") << "no job file";
            EXPECT_NE(r.err.find("the form was refused and the job was not printed"), std::string::npos) << r.err;
        });
    }
}

// The command's writers: each hostile target is refused before anything is written; an existing
// file of the user's only without --force.
TEST_F(CliHostileFileTest, TheCommandsWritersRefuse)
{
    testkit::HostileFileSet hostileSet;
    hostileSet.good = "a file of the user's";
    hostileSet.cap = 1 << 20;
    hostileSet.forWriter = true;
    for (const auto& f : Make(hostileSet)) {
        const std::vector<std::vector<std::string>> writers = {
            {"print", "--output", f.path, At("hello.txt")},
            {"printer", "data", "get", kPrinter, "Blob", "--out", f.path},
            {"jpeg", At("in.pgm"), f.path},
        };
        for (std::vector<std::string> args : writers) {
            if (!f.usersRegularFile) {
                args.push_back("--force");
            }
            Try(f, args, 0, [&](const Result& r) {
                EXPECT_NE(r.err.find(f.path), std::string::npos) << "names the file: " << r.err;
            });
        }
    }
    // The sheet's pictures are written under their own names into the folder named: a hostile file
    // standing at that name is refused (the sheet fails, exit 3). A file of the user's there is a
    // picture it replaces, as the README says.
    // The sheet keeps the user's credential keys of the printer from its first opening on: that one
    // is made before the table.
    ASSERT_EQ(mkdir(At("pictures").c_str(), 0700), 0);
    const Result first = Run({"printer", "sheet", kPrinter, "--page", "100", "--png", At("pictures")});
    ASSERT_EQ(first.status, 0) << first.err;
    testkit::HostileFileSet pictures;
    pictures.good = "a picture of the user's";
    pictures.forWriter = true;
    pictures.fixedName = "page-100.png";
    for (const auto& f : Make(pictures, "hostile-pictures")) {
        if (f.usersRegularFile) {
            continue;
        }
        const std::string folder = f.path.substr(0, f.path.find_last_of('/'));
        Try(f, {"printer", "sheet", kPrinter, "--page", "100", "--png", folder}, 3,
            [&](const Result& r) { EXPECT_NE(r.err.find(f.path), std::string::npos) << "names the file: " << r.err; });
    }
}

// The command's streamed readers. A document to print and a picture to encode are refused at once
// when they are no regular file or too large; another user's file that the user may read is read
// (printing a shared file is normal use), and a text cut short is still a text. The --login file
// holds a secret: besides, it must be the user's own and closed to group and others (as ssh wants
// its keys), else it is refused with that reason before anything prints.
TEST_F(CliHostileFileTest, TheCommandsStreamedReaders)
{
    using testkit::HostileKind;
    const std::string out = At("streamed.out");
    struct Reader {
        const char* what;
        std::string good;
        uint64_t cap;
        size_t nullAt;
        std::vector<HostileKind> accepted;  // the kinds read as good files; every other is refused
        int refusedStatus;
        std::function<std::vector<std::string>(const std::string&)> args;
    };
    const Reader readers[] = {
        {"print input",
         "Hello\n",
         256u << 20,
         0,
         {HostileKind::OtherUsersFile, HostileKind::Truncated},
         2,
         [&](const std::string& path) {
             return std::vector<std::string>{"print", "--output", out, path};
         }},
        {"jpeg input",
         "P5\n8 8\n255\n" + std::string(64, '\x80'),
         1u << 20,
         3,
         {HostileKind::OtherUsersFile},
         1,
         [&](const std::string& path) {
             return std::vector<std::string>{"jpeg", path, out};
         }},
        {"--login",
         "user=alice\npassword=secret\n",
         4096,
         0,
         {},
         1,
         [&](const std::string& path) {
             return std::vector<std::string>{"print", "--login", path, "--output", out, At("hello.txt")};
         }},
    };
    int folder = 0;
    for (const Reader& reader : readers) {
        SCOPED_TRACE(reader.what);
        testkit::HostileFileSet hostileSet;
        hostileSet.good = reader.good;
        hostileSet.cap = reader.cap;
        hostileSet.nullAt = reader.nullAt;
        for (const auto& f : Make(hostileSet, "streamed" + std::to_string(folder++))) {
            const bool login = std::string(reader.what) == "--login";
            if (login && f.usersRegularFile) {
                // The user's own files as the --login file must be: each refused for its contents.
                ASSERT_TRUE(testkit::SetFileMode(f.path, 0600));
            }
            unlink(out.c_str());
            if (std::find(reader.accepted.begin(), reader.accepted.end(), f.kind) != reader.accepted.end()) {
                SCOPED_TRACE(f.what);
                const std::string before = testkit::FileSnapshot(f.path);
                const Result r = Run(reader.args(f.path));
                EXPECT_EQ(r.status, 0) << "read as a good file: " << r.err;
                EXPECT_NE(testkit::FileSnapshot(out), "(nothing)");
                EXPECT_EQ(testkit::FileSnapshot(f.path), before);
                continue;
            }
            Try(f, reader.args(f.path), reader.refusedStatus, [&](const Result& r) {
                EXPECT_NE(r.err.find(f.path), std::string::npos) << "names the file: " << r.err;
                EXPECT_EQ(testkit::FileSnapshot(out), "(nothing)") << "nothing written";
                if (login && f.kind == HostileKind::OtherUsersFile) {
                    EXPECT_NE(r.err.find("a regular file of yours that group and others cannot read or write"),
                              std::string::npos)
                        << r.err;
                }
            });
        }
    }
    // A --login file of the user's that group or others may read is refused with the remedy, as ssh
    // refuses such a key; the same file closed to them is read.
    const std::string login = At("login.txt");
    testkit::WriteFileBytes(login, "user=alice\npassword=secret\n");
    for (const unsigned mode : {0640u, 0604u, 0620u, 0602u}) {
        SCOPED_TRACE(mode);
        ASSERT_TRUE(testkit::SetFileMode(login, mode));
        const Result r = Run({"print", "--login", login, "--output", out, At("hello.txt")});
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_NE(r.err.find("(chmod 600)"), std::string::npos) << r.err;
    }
    ASSERT_TRUE(testkit::SetFileMode(login, 0600));
    unlink(out.c_str());
    const Result taken = Run({"print", "--login", login, "--output", out, At("hello.txt")});
    EXPECT_EQ(taken.status, 0) << taken.err;
}

// The other commands that take a path to read: `model show --file`, `printer data set --file`,
// `printer sheet --script` and `printer add --file` (a port file is read for the job it holds).
// Each refuses the table's files at once and names the file; a regular file of the user's that the
// command takes as it is (data, a model file cut short that it shows as far as it goes) is only
// required to end.
TEST_F(CliHostileFileTest, TheOtherPathsReadAreRefused)
{
    using testkit::HostileKind;
    const std::string model = testkit::ReadFileBytes(testkit::DriverDir() + "/ZUNTAR_D.VPD");
    ASSERT_FALSE(model.empty());
    struct Reader {
        const char* what;
        testkit::HostileFileSet files;        // the good file of the kind and the reader's cap
        std::vector<HostileKind> mayEndWell;  // the command may take these as they are
        std::function<std::vector<std::string>(const std::string&)> args;
    };
    const Reader readers[] = {
        {"model show --file",
         {model, 16u << 20},
         {HostileKind::OtherUsersFile, HostileKind::Truncated, HostileKind::WithNull},
         [](const std::string& path) {
             return std::vector<std::string>{"model", "show", "--file", path};
         }},
        {"printer data set --file",
         {"value bytes", 64u << 20},
         {HostileKind::Truncated, HostileKind::WithNull},
         [](const std::string& path) {
             return std::vector<std::string>{"printer", "data", "set", kPrinter, "FromFile", "--file", path};
         }},
        {"printer sheet --script",
         {"page 100\nok\n", 1u << 20},
         {HostileKind::Truncated},
         [](const std::string& path) {
             return std::vector<std::string>{"printer", "sheet", kPrinter, "--script", path};
         }},
        {"printer add --file",
         {"\x1B%-12345X@PJL\r\n", 1u << 20},
         {},
         [](const std::string& path) {
             return std::vector<std::string>{"printer", "add", "Hostile", "--file", path};
         }},
    };
    int folder = 0;
    for (const Reader& reader : readers) {
        SCOPED_TRACE(reader.what);
        for (const auto& f : Make(reader.files, "others" + std::to_string(folder++))) {
            if (std::find(reader.mayEndWell.begin(), reader.mayEndWell.end(), f.kind) != reader.mayEndWell.end()) {
                SCOPED_TRACE(f.what);
                RunOptions options;
                options.timeoutSeconds = kTimeout;
                const std::string before = testkit::FileSnapshot(f.path);
                EXPECT_NE(Run(reader.args(f.path), options).status, clitest::kTimedOut);
                EXPECT_EQ(testkit::FileSnapshot(f.path), before);
                continue;
            }
            Try(f, reader.args(f.path), 0, [&](const Result& r) {
                EXPECT_NE(r.err.find(f.path), std::string::npos) << "names the file: " << r.err;
            });
        }
    }
}

// The state folder's own files (its database and the database's log and index, the log, the job
// files) are never a target: each writer refuses them whatever --force says, with the reason, and
// the state works on as before.
TEST_F(CliHostileFileTest, TheStateFoldersOwnFilesAreNeverReplaced)
{
    mkdir((state_ + "/jobs").c_str(), 0700);
    const struct {
        std::string name;
        std::string reason;
    } files[] = {
        {"zuntar.db", "it is the state's database"},
        {"zuntar.db-wal", "it is the state database's log"},
        {"zuntar.db-shm", "it is the state database's shared-memory index"},
        {"zuntar.log", "it is the state's log"},
        {"jobs/1.prn", "it is a job file of the state"},
    };
    std::string logBefore = testkit::ReadFileBytes(state_ + "/zuntar.log");
    for (const auto& file : files) {
        const std::string path = state_ + "/" + file.name;
        const std::vector<std::vector<std::string>> writers = {
            {"settings", "export", kPrinter, path, "--force"},
            {"print", "--output", path, "--force", At("hello.txt")},
            {"printer", "data", "get", kPrinter, "Blob", "--out", path, "--force"},
            {"jpeg", At("in.pgm"), path, "--force"},
        };
        for (const auto& args : writers) {
            SCOPED_TRACE(args[0] + " " + args[1] + " " + file.name);
            const std::string before = testkit::FileSnapshot(path);
            const std::string state = State();
            RunOptions options;
            options.timeoutSeconds = kTimeout;
            const Result r = Run(args, options);
            EXPECT_NE(r.status, 0) << r.err;
            EXPECT_NE(r.err.find(file.reason), std::string::npos) << r.err;
            if (file.name == "zuntar.log") {
                // The log takes the refusal's line after what it held.
                const std::string bytes = testkit::ReadFileBytes(path);
                EXPECT_EQ(bytes.rfind(logBefore, 0), 0u) << "appended to, not replaced";
                logBefore = bytes;
            } else {
                EXPECT_EQ(testkit::FileSnapshot(path), before);
            }
            EXPECT_EQ(State(), state);
        }
    }
    const Result list = Run({"printer", "list"});
    EXPECT_EQ(list.status, 0) << list.err;
    EXPECT_NE(list.out.find(kPrinter), std::string::npos) << list.out;
}

}  // namespace
