// Output files: written whole, with the mode the data needs and never more than the file had, and
// never through a link, FIFO, socket or folder in the way.
#include <cstring>
#include <set>
#include <vector>

#include <dirent.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "outfile/output_file.h"
#include "testkit/hostile_files.h"
#include "testkit/testkit.h"

namespace {

class OutputFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = testkit::MakeTempDir("zuntar-outfile-");
        oldMask_ = umask(022);
    }
    void TearDown() override
    {
        umask(oldMask_);
        testkit::RemoveTree(dir_);
    }
    std::string Path(const std::string& name) const { return dir_ + "/" + name; }
    mode_t ModeOf(const std::string& name) const
    {
        struct stat st {};
        return lstat(Path(name).c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
    }
    std::set<std::string> Names() const
    {
        std::set<std::string> names;
        DIR* d = opendir(dir_.c_str());
        while (dirent* e = d ? readdir(d) : nullptr) {
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") {
                names.insert(e->d_name);
            }
        }
        if (d) {
            closedir(d);
        }
        return names;
    }

    std::string dir_;
    mode_t oldMask_ = 0;
};

TEST_F(OutputFileTest, NewFilesTakeTheModeTheDataNeeds)
{
    EXPECT_EQ(outfile::WriteWholeFile(Path("picture.jpg"), "JFIF", outfile::kReadableMode, outfile::Ownership::User),
              "");
    EXPECT_EQ(testkit::ReadFileBytes(Path("picture.jpg")), "JFIF");
    EXPECT_EQ(ModeOf("picture.jpg"), 0644u) << "0666 less the umask";
    EXPECT_EQ(outfile::WriteWholeFile(Path("data.bin"), std::string("\0pw", 3), outfile::kPrivateMode,
                                      outfile::Ownership::User),
              "");
    EXPECT_EQ(testkit::ReadFileBytes(Path("data.bin")), std::string("\0pw", 3));
    EXPECT_EQ(ModeOf("data.bin"), 0600u);
    EXPECT_EQ(Names(), (std::set<std::string>{"data.bin", "picture.jpg"})) << "no temporary file left";
}

// An existing file keeps its mode or less: never widened.
TEST_F(OutputFileTest, AnExistingFileIsNeverWidened)
{
    struct Case {
        mode_t before;
        mode_t asked;
        mode_t after;
    };
    const Case cases[] = {
        {0600, outfile::kReadableMode, 0600},  {0640, outfile::kReadableMode, 0640},
        {0644, outfile::kPrivateMode, 0600},   {0400, outfile::kReadableMode, 0400},
        {04755, outfile::kReadableMode, 0644},
    };
    for (const Case& c : cases) {
        testkit::WriteFileBytes(Path("out"), "old");
        ASSERT_EQ(chmod(Path("out").c_str(), c.before), 0);
        EXPECT_EQ(outfile::WriteWholeFile(Path("out"), "new", c.asked, outfile::Ownership::User), "")
            << std::oct << c.before;
        EXPECT_EQ(testkit::ReadFileBytes(Path("out")), "new");
        EXPECT_EQ(ModeOf("out"), c.after) << std::oct << c.before;
        unlink(Path("out").c_str());
    }
}

// What stands in the target's place is refused and left as it was; nothing else is written.
TEST_F(OutputFileTest, ATargetThatIsNotARegularFileIsRefused)
{
    testkit::WriteFileBytes(Path("victim"), "precious");
    ASSERT_EQ(chmod(Path("victim").c_str(), 0600), 0);
    ASSERT_EQ(symlink(Path("victim").c_str(), Path("link").c_str()), 0);
    ASSERT_EQ(link(Path("victim").c_str(), Path("hard").c_str()), 0);
    ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0600), 0);
    ASSERT_EQ(mkdir(Path("folder").c_str(), 0700), 0);
    const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const std::string sockPath = Path("sock");
    ASSERT_LT(sockPath.size(), sizeof addr.sun_path);
    std::memcpy(addr.sun_path, sockPath.c_str(), sockPath.size() + 1);
    ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    const std::set<std::string> before = Names();

    struct Case {
        const char* name;
        const char* reason;
        mode_t type;
    };
    const Case cases[] = {
        {"link", "symbolic link", S_IFLNK}, {"hard", "hard links", S_IFREG},          {"fifo", "FIFO", S_IFIFO},
        {"folder", "folder", S_IFDIR},      {"sock", "not a regular file", S_IFSOCK},
    };
    for (const outfile::Ownership ownership : {outfile::Ownership::Any, outfile::Ownership::User}) {
        for (const Case& c : cases) {
            const std::string error =
                outfile::WriteWholeFile(Path(c.name), "overwritten", outfile::kReadableMode, ownership);
            EXPECT_NE(error.find(Path(c.name)), std::string::npos) << error;
            EXPECT_NE(error.find(c.reason), std::string::npos) << error;
            EXPECT_NE(outfile::TargetProblem(Path(c.name), ownership).find(c.reason), std::string::npos) << c.name;
            struct stat st {};
            ASSERT_EQ(lstat(Path(c.name).c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & S_IFMT, c.type) << c.name;
        }
    }
    close(sock);
    EXPECT_EQ(testkit::ReadFileBytes(Path("victim")), "precious");
    EXPECT_EQ(ModeOf("victim"), 0600u);
    EXPECT_EQ(Names(), before) << "no temporary file left";
}

// The temporary file has an unpredictable name and is created exclusively: links planted under
// the names a writer might have used lead nowhere.
TEST_F(OutputFileTest, PlantedTemporaryNamesAreNotFollowed)
{
    testkit::WriteFileBytes(Path("victim"), "precious");
    for (const char* planted : {"out.part", "out.tmp", "out.zuntar-tmp", ".out.part"}) {
        ASSERT_EQ(symlink(Path("victim").c_str(), Path(planted).c_str()), 0);
    }
    EXPECT_EQ(outfile::WriteWholeFile(Path("out"), "mine", outfile::kReadableMode, outfile::Ownership::User), "");
    EXPECT_EQ(testkit::ReadFileBytes(Path("out")), "mine");
    EXPECT_EQ(testkit::ReadFileBytes(Path("victim")), "precious");
    EXPECT_EQ(ModeOf("out"), 0644u);
}

TEST_F(OutputFileTest, AFileNotCommittedLeavesTheTargetAsItWas)
{
    testkit::WriteFileBytes(Path("out"), "old");
    {
        outfile::OutputFile f;
        ASSERT_EQ(f.Open(Path("out"), outfile::kReadableMode, outfile::Ownership::User), "");
        ASSERT_EQ(f.Write("half", 4), "");
        EXPECT_EQ(Names().size(), 2u) << "the temporary file beside the target";
    }
    EXPECT_EQ(testkit::ReadFileBytes(Path("out")), "old");
    EXPECT_EQ(Names(), std::set<std::string>{"out"});

    // A folder that does not exist: one line naming the path, nothing made.
    const std::string error =
        outfile::WriteWholeFile(Path("missing/out"), "x", outfile::kReadableMode, outfile::Ownership::User);
    EXPECT_NE(error.find(Path("missing/out")), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos);
    EXPECT_EQ(Names(), std::set<std::string>{"out"});
}

// A file that must be new: made when the name is free, refused (the existing file and no
// temporary file left) when something took the name between Open and the commit, be it a file,
// a symbolic link or a folder.
TEST_F(OutputFileTest, ANewFileNeverTakesTheNameOfOneMadeMeanwhile)
{
    outfile::OutputFile fresh;
    ASSERT_EQ(fresh.Open(Path("job.prn"), outfile::kPrivateMode, outfile::Ownership::User), "");
    ASSERT_EQ(fresh.Write("job", 3), "");
    ASSERT_EQ(fresh.CommitNew(), "");
    EXPECT_EQ(testkit::ReadFileBytes(Path("job.prn")), "job");
    EXPECT_EQ(ModeOf("job.prn"), 0600u);
    EXPECT_EQ(Names(), std::set<std::string>{"job.prn"});

    struct Case {
        const char* what;
        int (*make)(const std::string& path, const std::string& other);
    };
    const Case cases[] = {
        {"a file",
         [](const std::string& p, const std::string&) {
             testkit::WriteFileBytes(p, "theirs");
             return 0;
         }},
        {"a symbolic link", [](const std::string& p, const std::string& o) { return symlink(o.c_str(), p.c_str()); }},
        {"a folder", [](const std::string& p, const std::string&) { return mkdir(p.c_str(), 0700); }},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string target = Path("late-" + std::to_string(++n));
        outfile::OutputFile f;
        ASSERT_EQ(f.Open(target, outfile::kPrivateMode, outfile::Ownership::User), "");
        ASSERT_EQ(f.Write("mine", 4), "");
        ASSERT_EQ(c.make(target, Path("job.prn")), 0);
        const std::string error = f.CommitNew();
        EXPECT_NE(error.find(target + ": it exists"), std::string::npos) << error;
        struct stat st {};
        ASSERT_EQ(lstat(target.c_str(), &st), 0);
        EXPECT_NE(st.st_size, 4) << "the new bytes did not land there";
    }
    EXPECT_EQ(testkit::ReadFileBytes(Path("job.prn")), "job") << "the link's target is untouched";
    EXPECT_EQ(testkit::ReadFileBytes(Path("late-1")), "theirs");
    for (const std::string& name : Names()) {
        EXPECT_EQ(name.find(".part"), std::string::npos) << name;
    }
}

// The user's own files: a target of another user, and a folder that anybody but its owner (the
// user or root) may write to, sticky or not, are refused for the user's files and left as they
// were; the build tools' files may go there. (Only root can give a file to another user.)
TEST_F(OutputFileTest, TheUsersFilesGoOnlyWhereNobodyElseCanTouchThem)
{
    constexpr unsigned kOther = 65534;
    struct Folder {
        const char* name;
        mode_t mode;
        bool others;  // given to another user
    };
    std::vector<Folder> folders = {{"open", 0777, false}, {"sticky", 01777, false}, {"group", 0770, false}};
    const std::string me = std::to_string(geteuid());
    struct Case {
        std::string target;
        std::string reason;
    };
    std::vector<Case> cases = {
        {"open/out", "its folder " + Path("open") + " can be written by other users (mode 0777)"},
        {"sticky/out", "its folder " + Path("sticky") + " can be written by other users (mode 1777)"},
        {"group/out", "its folder " + Path("group") + " can be written by other users (mode 0770)"},
    };
    if (testkit::RunningAsRoot()) {
        testkit::WriteFileBytes(Path("theirs"), "their data");
        ASSERT_TRUE(testkit::SetFileOwner(Path("theirs"), kOther, kOther));
        folders.push_back({"their-folder", 0755, true});
        cases.push_back({"theirs", "it belongs to user id 65534, not to you (" + me + ")"});
        cases.push_back(
            {"their-folder/out", "its folder " + Path("their-folder") + " belongs to user id 65534, not to you (0)"});
    }
    for (const Folder& f : folders) {
        ASSERT_EQ(mkdir(Path(f.name).c_str(), 0700), 0);
        ASSERT_EQ(chmod(Path(f.name).c_str(), f.mode), 0);
        if (f.others) {
            ASSERT_TRUE(testkit::SetFileOwner(Path(f.name), kOther, kOther));
        }
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        const std::string problem = outfile::TargetProblem(Path(c.target), outfile::Ownership::User);
        EXPECT_NE(problem.find(c.reason), std::string::npos) << problem;
        const std::string error =
            outfile::WriteWholeFile(Path(c.target), "mine", outfile::kPrivateMode, outfile::Ownership::User);
        EXPECT_NE(error.find("cannot write " + Path(c.target) + ": " + c.reason), std::string::npos) << error;
    }
    for (const Folder& f : folders) {
        DIR* d = opendir(Path(f.name).c_str());
        ASSERT_NE(d, nullptr);
        int entries = 0;
        while (readdir(d)) {
            ++entries;
        }
        closedir(d);
        EXPECT_EQ(entries, 2) << f.name << " holds nothing, no temporary file either";
    }
    if (testkit::RunningAsRoot()) {
        EXPECT_EQ(testkit::ReadFileBytes(Path("theirs")), "their data");
    }
    for (const Case& c : cases) {
        EXPECT_EQ(outfile::TargetProblem(Path(c.target), outfile::Ownership::Any), "") << c.target;
        EXPECT_EQ(outfile::WriteWholeFile(Path(c.target), "built", outfile::kReadableMode, outfile::Ownership::Any), "")
            << c.target;
    }
    EXPECT_EQ(outfile::TargetProblem(Path("new"), outfile::Ownership::User), "") << "a new file of the user's folder";
}

// The temporary file can be made in a folder of the caller's inside the target's folder: nothing
// is made beside the target until the commit.
TEST_F(OutputFileTest, TheTemporaryFileCanLiveInTheCallersFolder)
{
    ASSERT_EQ(mkdir(Path("work").c_str(), 0700), 0);
    outfile::OutputFile f;
    ASSERT_EQ(f.Open(Path("out"), outfile::kPrivateMode, outfile::Ownership::User, Path("work")), "");
    ASSERT_EQ(f.Write("job", 3), "");
    EXPECT_EQ(Names(), std::set<std::string>{"work"});
    DIR* d = opendir(Path("work").c_str());
    ASSERT_NE(d, nullptr);
    std::set<std::string> inWork;
    while (dirent* e = readdir(d)) {
        inWork.insert(e->d_name);
    }
    closedir(d);
    EXPECT_EQ(inWork.size(), 3u) << "the temporary file";
    ASSERT_EQ(f.CommitNew(), "");
    EXPECT_EQ(testkit::ReadFileBytes(Path("out")), "job");
    EXPECT_EQ(rmdir(Path("work").c_str()), 0) << "nothing left in the caller's folder";
}

// The caller may name the temporary file (one of TemporaryName's, recorded before it is made, so
// that it can be found after a process that was killed): that name alone is used, and a file that
// already has it is neither written nor removed, nor is another name tried in its place.
TEST_F(OutputFileTest, TheCallerMayNameTheTemporaryFile)
{
    const std::string name = outfile::TemporaryName(Path("out"));
    ASSERT_EQ(name.size(), std::string(".out.").size() + 12 + std::string(".part").size()) << name;
    EXPECT_EQ(name.rfind(".out.", 0), 0u) << name;
    EXPECT_NE(outfile::TemporaryName(Path("out")), name) << "random";
    {
        outfile::OutputFile f;
        ASSERT_EQ(f.Open(Path("out"), outfile::kPrivateMode, outfile::Ownership::User, {}, name), "");
        ASSERT_EQ(f.Write("job", 3), "");
        EXPECT_EQ(Names(), std::set<std::string>{name});
        ASSERT_EQ(f.Commit(), "");
    }
    EXPECT_EQ(Names(), std::set<std::string>{"out"});
    EXPECT_EQ(testkit::ReadFileBytes(Path("out")), "job");

    testkit::WriteFileBytes(Path(name), "the user's own");
    struct Case {
        std::string tempName;
        std::string error;
    };
    const Case cases[] = {
        {name, "the temporary file " + name + " exists in " + dir_},
        {"../elsewhere.part", "the temporary name ../elsewhere.part is not a file name"},
        {"..", "the temporary name .. is not a file name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tempName);
        outfile::OutputFile f;
        const std::string error = f.Open(Path("out"), outfile::kPrivateMode, outfile::Ownership::User, {}, c.tempName);
        EXPECT_EQ(error, "cannot write " + Path("out") + ": " + c.error);
        EXPECT_EQ(f.Write("new", 3), "cannot write " + Path("out") + ": not open");
    }
    EXPECT_EQ(testkit::ReadFileBytes(Path(name)), "the user's own");
    EXPECT_EQ(testkit::ReadFileBytes(Path("out")), "job");
    EXPECT_EQ(Names(), (std::set<std::string>{"out", name}));
}

// A file another writer finished in the caller's folder is handed over as the new file: renamed
// (or linked, for a target that must be new) into place with its bytes as they are, its mode no more
// than the data needs nor than an existing target had; the target is checked as for Open.
TEST_F(OutputFileTest, AFinishedFileIsHandedOverWithoutACopy)
{
    ASSERT_EQ(mkdir(Path("work").c_str(), 0700), 0);
    struct Case {
        const char* name;
        mode_t written;  // the finished file's mode
        mode_t target;   // an existing target's, 0 for none
        bool replace;
        mode_t after;
    };
    const Case cases[] = {
        {"new, private", 0600, 0, false, 0600},
        {"new, made readable by its writer", 0644, 0, true, 0600},
        {"replacing a file of fewer rights", 0600, 0400, true, 0400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testkit::WriteFileBytes(Path("work/job.prn"), std::string("\x1b%-12345X@PJL\0job", 17));
        ASSERT_EQ(chmod(Path("work/job.prn").c_str(), c.written), 0);
        struct stat written {};
        ASSERT_EQ(stat(Path("work/job.prn").c_str(), &written), 0);
        if (c.target) {
            testkit::WriteFileBytes(Path("out"), "old");
            ASSERT_EQ(chmod(Path("out").c_str(), c.target), 0);
        }
        outfile::OutputFile f;
        ASSERT_EQ(f.Adopt(Path("out"), outfile::kPrivateMode, outfile::Ownership::User, Path("work"), "job.prn"), "");
        ASSERT_EQ(c.replace ? f.Commit() : f.CommitNew(), "");
        EXPECT_EQ(testkit::ReadFileBytes(Path("out")), std::string("\x1b%-12345X@PJL\0job", 17));
        EXPECT_EQ(ModeOf("out"), c.after);
        struct stat out {};
        ASSERT_EQ(stat(Path("out").c_str(), &out), 0);
        EXPECT_EQ(out.st_ino, written.st_ino) << "the same file, not a copy";
        EXPECT_EQ(out.st_nlink, 1u);
        EXPECT_EQ(Names(), (std::set<std::string>{"out", "work"}));
        EXPECT_EQ(access(Path("work/job.prn").c_str(), F_OK), -1) << "nothing left in the caller's folder";
        unlink(Path("out").c_str());
    }

    // Refused: a target that must be new and exists, a finished file that is missing, a link or has
    // other links, and a target Open refuses. The target stays as it was.
    testkit::WriteFileBytes(Path("work/job.prn"), "job");
    testkit::WriteFileBytes(Path("out"), "old");
    {
        outfile::OutputFile f;
        ASSERT_EQ(f.Adopt(Path("out"), outfile::kPrivateMode, outfile::Ownership::User, Path("work"), "job.prn"), "");
        EXPECT_EQ(f.CommitNew(), "cannot write " + Path("out") + ": it exists");
    }
    EXPECT_EQ(testkit::ReadFileBytes(Path("out")), "old");
    testkit::WriteFileBytes(Path("work/job.prn"), "job");
    ASSERT_EQ(link(Path("work/job.prn").c_str(), Path("work/second").c_str()), 0);
    ASSERT_EQ(symlink(Path("work/second").c_str(), Path("work/link").c_str()), 0);
    ASSERT_EQ(symlink(Path("work/second").c_str(), Path("planted").c_str()), 0);
    struct Refused {
        std::string target;
        std::string file;
        std::string error;
    };
    const Refused refused[] = {
        {Path("out"), "missing.prn", "the finished file missing.prn is missing"},
        {Path("out"), "job.prn",
         "the finished file job.prn: it has other hard links, which would keep the old contents"},
        {Path("out"), "link", "the finished file link: it is a symbolic link (name the file it points to)"},
        {Path("out"), "../out", "the finished file ../out is not a file name"},
        {Path("planted"), "second", "it is a symbolic link (name the file it points to)"},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.file);
        outfile::OutputFile f;
        EXPECT_EQ(f.Adopt(r.target, outfile::kPrivateMode, outfile::Ownership::User, Path("work"), r.file),
                  "cannot write " + r.target + ": " + r.error);
    }
    EXPECT_EQ(testkit::ReadFileBytes(Path("out")), "old");
    EXPECT_EQ(testkit::ReadFileBytes(Path("work/second")), "job");
}

// A state folder's own files are never written, whatever the caller asks: its database with the
// database's log, index, journal and clean-close record, its log, and every file of its jobs
// folder, known by the database the folder holds (the same names elsewhere are plain files). An
// adopted file that cannot be put in place stays where it was when the caller keeps it.
TEST_F(OutputFileTest, AStateFoldersOwnFilesAreNeverWritten)
{
    ASSERT_EQ(mkdir(Path("state").c_str(), 0700), 0);
    ASSERT_EQ(mkdir(Path("state/jobs").c_str(), 0700), 0);
    ASSERT_EQ(mkdir(Path("plain").c_str(), 0700), 0);
    ASSERT_EQ(mkdir(Path("plain/jobs").c_str(), 0700), 0);
    testkit::WriteFileBytes(Path("state/zuntar.db"), "the state");
    testkit::WriteFileBytes(Path("state/jobs/7.prn"), "a kept job");
    ASSERT_EQ(symlink(Path("state").c_str(), Path("state-link").c_str()), 0);
    struct Case {
        std::string path;
        std::string what;  // empty: written
    };
    const Case cases[] = {
        {Path("state/zuntar.db"), "it is the state's database"},
        {Path("state-link/zuntar.db"), "it is the state's database"},
        {Path("state/zuntar.db-wal"), "it is the state database's log"},
        {Path("state/zuntar.db-shm"), "it is the state database's shared-memory index"},
        {Path("state/zuntar.db-journal"), "it is the state database's journal"},
        {Path("state/zuntar.db-clean"), "it is the state database's record of its last clean close"},
        {Path("state/zuntar.log"), "it is the state's log"},
        {Path("state/jobs/7.prn"), "it is a job file of the state"},
        {Path("state/jobs/8.spl"), "it is a job file of the state"},
        {Path("state/jobs/../jobs/9.spl"), "it is a job file of the state"},
        {Path("state/notes.txt"), ""},
        {Path("plain/zuntar.log"), ""},
        {Path("plain/jobs/7.prn"), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const std::string before = testkit::FileSnapshot(c.path);
        const std::string problem = outfile::TargetProblem(c.path, outfile::Ownership::User);
        const std::string written =
            outfile::WriteWholeFile(c.path, "replaced", outfile::kPrivateMode, outfile::Ownership::User);
        if (c.what.empty()) {
            EXPECT_EQ(problem, "");
            EXPECT_EQ(written, "");
            continue;
        }
        const std::string reason = c.what + " (a state folder's own files are never replaced; name another file)";
        EXPECT_EQ(problem, reason);
        EXPECT_EQ(written, "cannot write " + c.path + ": " + reason);
        EXPECT_EQ(testkit::FileSnapshot(c.path), before);
    }

    // Adopting a file into a refused place: the finished file stays with the caller who keeps it,
    // and goes with a caller who does not.
    testkit::WriteFileBytes(Path("state/.done.part"), "job");
    {
        outfile::OutputFile f;
        EXPECT_NE(
            f.Adopt(Path("state/zuntar.db"), outfile::kPrivateMode, outfile::Ownership::User, {}, ".done.part", true),
            "");
    }
    EXPECT_EQ(testkit::ReadFileBytes(Path("state/.done.part")), "job");
    testkit::WriteFileBytes(Path("out"), "not a job file");
    ASSERT_EQ(chmod(Path("out").c_str(), 0400), 0);
    testkit::WriteFileBytes(Path(".kept.part"), "job");
    {
        outfile::OutputFile f;
        ASSERT_EQ(f.Adopt(Path("out"), outfile::kPrivateMode, outfile::Ownership::User, {}, ".kept.part", true), "");
        EXPECT_EQ(f.CommitNew(), "cannot write " + Path("out") + ": it exists");
    }
    EXPECT_EQ(testkit::ReadFileBytes(Path(".kept.part")), "job") << "kept after a failed commit";
    {
        outfile::OutputFile f;
        ASSERT_EQ(f.Adopt(Path("out"), outfile::kPrivateMode, outfile::Ownership::User, {}, ".kept.part"), "");
        EXPECT_NE(f.CommitNew(), "");
    }
    EXPECT_NE(access(Path(".kept.part").c_str(), F_OK), 0) << "removed when not kept";
    EXPECT_EQ(testkit::ReadFileBytes(Path("out")), "not a job file");
}

}  // namespace
