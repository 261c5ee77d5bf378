// File ports write only the user's own files: `zuntar printer add --file` refuses any other path,
// and a job whose port file was swapped for something else meanwhile is kept in the state instead;
// `zuntar printer remove` takes the printer's jobs with it; `zuntar help` lists every command.
#include <algorithm>
#include <string>
#include <vector>

#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "platctl/control.h"
#include "zuntar/tests/cli_test.h"

namespace {

using clitest::CliTest;
using clitest::Result;

const std::string kJob = "\x1B%-12345X@PJL\r\n";

// A path as the platform names it ("C:\\tmp\\..."), for the paths of these tests (ASCII).
std::string WindowsPath(const std::string& posix)
{
    WCHAR windows[1024];
    const DWORD n = ZPlat_ToWindowsPath(posix.c_str(), windows, 1024);
    return std::string(windows, windows + n);
}

class CliPortTest : public CliTest {
protected:
    std::string At(const std::string& name) const { return root_ + "/" + name; }
    // The rows of the state's job table.
    int JobRows() const
    {
        sqlite3* db = nullptr;
        int rows = -1;
        if (sqlite3_open_v2((state_ + "/zuntar.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* s = nullptr;
            if (sqlite3_prepare_v2(db, "SELECT count(*) FROM jobs", -1, &s, nullptr) == SQLITE_OK &&
                sqlite3_step(s) == SQLITE_ROW) {
                rows = sqlite3_column_int(s, 0);
            }
            sqlite3_finalize(s);
        }
        sqlite3_close(db);
        return rows;
    }
};

// printer add --file takes a new file or one that holds a job, of the user's, in a folder nobody else
// can write; anything else is refused with the reason, nothing is added and the path is left as it
// was. (A device and another user's file can be made only as root.)
TEST_F(CliPortTest, AFilePortIsOnlyTheUsersOwnFile)
{
    ASSERT_EQ(Run({"printer", "list"}).status, 0);
    testkit::WriteFileBytes(At("victim"), "precious");
    ASSERT_EQ(symlink(At("victim").c_str(), At("link.prn").c_str()), 0);
    ASSERT_EQ(link(At("victim").c_str(), At("hard.prn").c_str()), 0);
    ASSERT_EQ(mkfifo(At("fifo.prn").c_str(), 0600), 0);
    ASSERT_EQ(mkdir(At("open").c_str(), 0700), 0);
    ASSERT_EQ(chmod(At("open").c_str(), 0777), 0);
    testkit::WriteFileBytes(At("notes.txt"), "my notes");
    struct Case {
        std::string path;
        std::string reason;
    };
    std::vector<Case> refused = {
        {At("link.prn"), "it is a symbolic link"},
        {At("hard.prn"), "it has other hard links"},
        {At("fifo.prn"), "it is a FIFO"},
        {At("open/port.prn"), "its folder " + At("open") + " can be written by other users (mode 0777)"},
        {At("notes.txt"), "it holds something other than a print job"},
        {At("missing/port.prn"), "cannot open its folder " + At("missing")},
        {"/etc/passwd", "/etc/passwd: it "},
    };
    if (testkit::RunningAsRoot()) {
        // A copy of /dev/null, and a file of another user.
        ASSERT_EQ(mknod(At("null.prn").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
        refused.push_back({At("null.prn"), "it is a device"});
        testkit::WriteFileBytes(At("theirs.prn"), kJob);
        ASSERT_TRUE(testkit::SetFileOwner(At("theirs.prn"), 4242, 4242));
        refused.push_back({At("theirs.prn"), "it belongs to user id 4242"});
    }
    int n = 0;
    for (const Case& c : refused) {
        SCOPED_TRACE(c.path);
        const std::string name = "Refused " + std::to_string(++n);
        const Result r = Run({"printer", "add", name, "--file", c.path});
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find("zuntar: cannot add the port " + c.path + ": "), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
    EXPECT_EQ(Run({"printer", "list"}).out.find("Refused "), std::string::npos) << "no printer added";
    EXPECT_EQ(testkit::ReadFileBytes(At("victim")), "precious");
    EXPECT_EQ(testkit::ReadFileBytes(At("notes.txt")), "my notes");
    struct stat st {};
    ASSERT_EQ(lstat(At("link.prn").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));

    // A new file, an empty one and one that holds a job are taken.
    testkit::WriteFileBytes(At("empty.prn"), "");
    testkit::WriteFileBytes(At("last-job.prn"), kJob + "...");
    for (const char* file : {"new.prn", "empty.prn", "last-job.prn"}) {
        const Result r = Run({"printer", "add", std::string("Port ") + file, "--file", At(file)});
        EXPECT_EQ(r.status, 0) << r.err;
    }
}

// A port file swapped for a link after the printer was added: the job goes nowhere through it, the
// link and what it points to stay as they were, and the job's bytes are kept in the state, with the
// reason on stderr and the status of a failed job.
TEST_F(CliPortTest, AJobNeverGoesThroughALinkInItsPortsPlace)
{
    ASSERT_EQ(Run({"printer", "add", "Office", "--file", At("office.prn")}).status, 0);
    testkit::WriteFileBytes(At("victim"), "precious");
    ASSERT_EQ(symlink(At("victim").c_str(), At("office.prn").c_str()), 0);
    testkit::WriteFileBytes(At("hello.txt"), "Hello\n");
    const Result r = Run({"print", "-P", "Office", At("hello.txt")});
    EXPECT_EQ(r.status, 3);
    EXPECT_NE(r.err.find("was not delivered: cannot write " + At("office.prn") + ": it is a symbolic link"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("its bytes are kept in " + state_ + "/jobs/"), std::string::npos) << r.err;
    EXPECT_EQ(testkit::ReadFileBytes(At("victim")), "precious");
    struct stat st {};
    ASSERT_EQ(lstat(At("office.prn").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
}

// A port file that came to hold something else after the printer was added (notes typed into it)
// is not replaced by the next job: the job fails with the reason, the file is left as it was and
// the job's bytes are kept in the state. Emptied again, the port takes jobs.
TEST_F(CliPortTest, AJobNeverReplacesAPortFileThatNowHoldsSomethingElse)
{
    ASSERT_EQ(Run({"printer", "add", "Office", "--file", At("office.prn")}).status, 0);
    testkit::WriteFileBytes(At("hello.txt"), "Hello\n");
    const Result first = Run({"print", "-P", "Office", At("hello.txt")});
    ASSERT_EQ(first.status, 0) << first.err;
    testkit::WriteFileBytes(At("office.prn"), "my notes\n");
    const Result r = Run({"print", "-P", "Office", At("hello.txt")});
    EXPECT_EQ(r.status, 3);
    EXPECT_NE(r.err.find("was not delivered: cannot write " + At("office.prn") +
                         ": it holds something other than a print job"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("its bytes are kept in " + state_ + "/jobs/"), std::string::npos) << r.err;
    EXPECT_EQ(testkit::ReadFileBytes(At("office.prn")), "my notes\n");
    testkit::WriteFileBytes(At("office.prn"), "");
    const Result again = Run({"print", "-P", "Office", At("hello.txt")});
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(testkit::ReadFileBytes(At("office.prn")).rfind(kJob.substr(0, 9), 0), 0u);
}

// A state folder copied elsewhere prints into its own port files: a port file inside the state
// folder is stored by its place there ("output\\NAME.prn"), one outside it by its whole path. A
// port stored whole by a state made before (as the database of such a state holds it) still names
// the file it named.
TEST_F(CliPortTest, ACopiedStateFolderPrintsIntoItsOwnPortFiles)
{
    testkit::WriteFileBytes(At("hello.txt"), "Hello\n");
    const Result list = Run({"printer", "list"});
    ASSERT_EQ(list.status, 0) << list.err;
    EXPECT_NE(list.out.find(" output\\VORANTHEX QLM720_2ND.prn"), std::string::npos) << list.out;
    ASSERT_EQ(Run({"printer", "add", "Inside", "--file", state_ + "/output/inside.prn"}).status, 0);
    ASSERT_EQ(Run({"printer", "add", "Outside", "--file", At("outside.prn")}).status, 0);
    const Result shown = Run({"printer", "list"});
    EXPECT_NE(shown.out.find(" output\\inside.prn"), std::string::npos) << shown.out;
    EXPECT_NE(shown.out.find(WindowsPath(At("outside.prn"))), std::string::npos) << shown.out;
    ASSERT_EQ(Run({"print", At("hello.txt")}).status, 0);
    const std::string original = testkit::ReadFileBytes(state_ + "/output/VORANTHEX QLM720_2ND.prn");
    ASSERT_FALSE(original.empty());

    // The copy, its database with its log files, and its output folder.
    const std::string copy = At("copy");
    ASSERT_EQ(mkdir(copy.c_str(), 0700), 0);
    ASSERT_EQ(mkdir((copy + "/output").c_str(), 0700), 0);
    for (const char* name : {"zuntar.db", "zuntar.db-wal", "zuntar.db-shm"}) {
        if (access((state_ + "/" + name).c_str(), F_OK) == 0) {
            testkit::WriteFileBytes(copy + "/" + name, testkit::ReadFileBytes(state_ + "/" + name));
        }
    }
    for (const char* printer : {"VORANTHEX QLM720_2ND", "Inside"}) {
        const Result r = clitest::Zuntar(copy, {"print", "-P", printer, "-o", "job-name=copy", At("hello.txt")});
        EXPECT_EQ(r.status, 0) << r.err;
    }
    EXPECT_NE(testkit::ReadFileBytes(copy + "/output/VORANTHEX QLM720_2ND.prn").find("copy"), std::string::npos);
    EXPECT_NE(testkit::ReadFileBytes(copy + "/output/inside.prn").find("copy"), std::string::npos);
    EXPECT_EQ(testkit::ReadFileBytes(state_ + "/output/VORANTHEX QLM720_2ND.prn"), original)
        << "the original as it was";
    EXPECT_NE(access((state_ + "/output/inside.prn").c_str(), F_OK), 0);

    // A port stored whole, as a state made before stores it: the file it names.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2((copy + "/zuntar.db").c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    const std::string whole = WindowsPath(At("old-port.prn"));
    const std::string sql = "UPDATE ports SET name = '" + whole + "', fold = upper('" + whole +
                            "') WHERE name = 'output\\inside.prn'; UPDATE printers SET port = '" + whole +
                            "' WHERE name = 'Inside';";
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
    const Result old = clitest::Zuntar(copy, {"print", "-P", "Inside", At("hello.txt")});
    EXPECT_EQ(old.status, 0) << old.err;
    EXPECT_EQ(testkit::ReadFileBytes(At("old-port.prn")).rfind(kJob.substr(0, 9), 0), 0u);
}

// A state that cannot be written where a job needs it (its folder, its database, its output
// folder read-only) fails the job with the file or folder that refused it named, never a bare
// "access denied". Run without the right to override file modes, so that the modes bind as they
// bind any user.
TEST_F(CliPortTest, AReadOnlyStateNamesWhatRefusedTheJob)
{
    testkit::WriteFileBytes(At("hello.txt"), "Hello\n");
    clitest::RunOptions bound;
    bound.modesBind = true;
    ASSERT_EQ(Run({"printer", "list"}).status, 0);
    struct Case {
        std::string readOnly;  // made read-only for the run
        mode_t mode;
        std::string named;  // what the message names
    };
    const Case cases[] = {
        {state_, 0500, state_ + "/jobs"},
        {state_ + "/zuntar.db", 0400, state_ + "/zuntar.db"},
        {state_ + "/output", 0500, state_ + "/output"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.readOnly);
        struct stat st {};
        ASSERT_EQ(stat(c.readOnly.c_str(), &st), 0);
        ASSERT_TRUE(testkit::SetFileMode(c.readOnly, c.mode));
        const Result r = Run({"print", At("hello.txt")}, bound);
        ASSERT_TRUE(testkit::SetFileMode(c.readOnly, st.st_mode & 07777));
        EXPECT_NE(r.status, 0) << r.err;
        EXPECT_NE(r.err.find(c.named), std::string::npos) << "names " << c.named << ": " << r.err;
    }
}

// A printer goes with its jobs: their rows and the files they have in the state folder.
TEST_F(CliPortTest, RemovingAPrinterRemovesItsJobs)
{
    ASSERT_EQ(Run({"printer", "add", "Net", "--ip", "192.0.2.9"}).status, 3) << "added; no device answers there";
    testkit::WriteFileBytes(At("hello.txt"), "Hello\n");
    for (int i = 0; i < 2; ++i) {
        const Result r = Run({"print", "-P", "Net", At("hello.txt")});
        ASSERT_EQ(r.status, 0) << r.err;
        ASSERT_NE(r.out.find(state_ + "/jobs/"), std::string::npos) << "a network port's job stays in the state";
    }
    ASSERT_EQ(Run({"print", At("hello.txt")}).status, 0) << "a job of another printer";
    EXPECT_EQ(JobRows(), 3);
    struct stat st {};
    ASSERT_EQ(stat((state_ + "/jobs/1.prn").c_str(), &st), 0);
    ASSERT_EQ(Run({"printer", "remove", "Net"}).status, 0);
    EXPECT_EQ(JobRows(), 1);
    EXPECT_NE(stat((state_ + "/jobs/1.prn").c_str(), &st), 0);
    EXPECT_NE(stat((state_ + "/jobs/2.prn").c_str(), &st), 0);
}

// Help lists every command line the command takes.
TEST_F(CliPortTest, HelpListsEveryCommand)
{
    const Result r = Run({"help"});
    EXPECT_EQ(r.status, 0);
    for (const char* line :
         {"  print [-P PRINTER] [-n COPIES] [-o NAME=VALUE]... [--output PATH [--force]] [--login FILE|-] FILE...\n",
          "  version\n", "  model show [--file NAME] [--as SHAPE] [SECTION]\n",
          "  model show [--file NAME] --lists [LIST]\n", "  model show --texts [TABLE]\n",
          "  model show [--file NAME] --rules\n", "  printer list|show [NAME]\n",
          "  printer add NAME [--file PATH|--ip ADDR]\n", "  printer configure NAME\n", "  printer remove NAME\n",
          "  printer data list|get|set|delete\n", "  printer defaults [NAME] [--all]\n", "  printer caps [NAME]\n",
          "  printer settings NAME [--set FIELD=VALUE ...]\n", "  user show|set NAME [--admin|--plain]\n",
          "  device query PRINTER|ADDRESS\n", "  jpeg IN.ppm|IN.pgm OUT.jpg [QUALITY] [--force]\n"}) {
        EXPECT_NE(r.out.find(line), std::string::npos) << line;
    }
    EXPECT_NE(r.out.find("--out FILE [--force]"), std::string::npos);
}

}  // namespace
