// Files read whole that a user or a file names: regular files within the caller's cap, read once;
// anything else refused at once with the reason, never waited for.
#include <cstring>
#include <iterator>
#include <vector>

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include "outfile/input_file.h"
#include "testkit/testkit.h"

namespace {

class InputFileTest : public ::testing::Test {
protected:
    void SetUp() override { dir_ = testkit::MakeTempDir("zuntar-infile-"); }
    void TearDown() override { testkit::RemoveTree(dir_); }
    std::string Path(const std::string& name) const { return dir_ + "/" + name; }
    std::string dir_;
};

TEST_F(InputFileTest, RegularFilesWithinTheCapAreReadWhole)
{
    testkit::WriteFileBytes(Path("settings.ini"), std::string("a\0b\r\n", 5));
    testkit::WriteFileBytes(Path("empty"), "");
    ASSERT_EQ(symlink(Path("settings.ini").c_str(), Path("link").c_str()), 0);
    const struct {
        const char* name;
        uint64_t cap;
        std::string bytes;
    } cases[] = {
        {"settings.ini", 5, std::string("a\0b\r\n", 5)},  // exactly the cap; a NUL is just a byte
        {"empty", 0, ""},
        {"link", 100, std::string("a\0b\r\n", 5)},  // a link is followed to the file it names
    };
    for (const auto& c : cases) {
        std::string out = "old";
        const infile::ReadResult r = infile::ReadWholeFile(Path(c.name), c.cap, out);
        EXPECT_EQ(r.refusal, infile::Refusal::None) << c.name << ": " << r.problem;
        EXPECT_EQ(r.problem, "") << c.name;
        EXPECT_EQ(out, c.bytes) << c.name;
    }
}

// Each kind of file that is not a regular file of the user's within the cap is refused with its
// reason, and a FIFO without a writer, /dev/zero and a socket are refused at once (the test would
// hang otherwise).
TEST_F(InputFileTest, AnythingElseIsRefusedAtOnceWithItsReason)
{
    ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0600), 0);
    ASSERT_EQ(symlink(Path("fifo").c_str(), Path("link-to-fifo").c_str()), 0);
    ASSERT_EQ(mkdir(Path("folder").c_str(), 0700), 0);
    const int big = open(Path("big").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(big, 0);
    ASSERT_EQ(ftruncate(big, 2048), 0);  // twice the cap below, without using the disk
    close(big);
    const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const std::string sockPath = Path("socket");
    ASSERT_LT(sockPath.size(), sizeof addr.sun_path);
    std::memcpy(addr.sun_path, sockPath.c_str(), sockPath.size() + 1);
    ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    struct Case {
        std::string path;
        infile::Refusal refusal;
        std::string problem;
    };
    const Case cases[] = {
        {Path("fifo"), infile::Refusal::NotRegular, "it is a FIFO, not a regular file"},
        {Path("link-to-fifo"), infile::Refusal::NotRegular, "it is a FIFO, not a regular file"},
        {"/dev/zero", infile::Refusal::NotRegular, "it is a device, not a regular file"},
        {"/dev/null", infile::Refusal::NotRegular, "it is a device, not a regular file"},
        {sockPath, infile::Refusal::NotRegular, "it is a socket, not a regular file"},
        {Path("folder"), infile::Refusal::Folder, "it is a folder, not a file"},
        {Path("big"), infile::Refusal::TooLarge, "it holds 2048 bytes, more than the 1024 such a file may hold"},
        {Path("missing"), infile::Refusal::Missing, "it is missing"},
        {Path("big/below"), infile::Refusal::Missing, "it is missing"},
    };
    std::vector<Case> all(std::begin(cases), std::end(cases));
    if (testkit::RunningAsRoot()) {
        // Another user's file (only root can give one away); root's own files are taken.
        testkit::WriteFileBytes(Path("theirs"), "x");
        ASSERT_TRUE(testkit::SetFileOwner(Path("theirs"), 4242, 4242));
        all.push_back({Path("theirs"), infile::Refusal::NotYours, "it belongs to user id 4242, not to you (0)"});
    }
    for (const Case& c : all) {
        std::string out = "old";
        const infile::ReadResult r = infile::ReadWholeFile(c.path, 1024, out);
        EXPECT_EQ(r.refusal, c.refusal) << c.path;
        EXPECT_EQ(r.problem, c.problem) << c.path;
        EXPECT_EQ(out, "") << c.path;
    }
    close(sock);
    struct stat st {};
    ASSERT_EQ(lstat(Path("fifo").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the FIFO is left as it was";
}

// The reader decides on a path before it opens anything: a FIFO, a device and a file above the cap
// are refused without ever being opened (no open is seen on them: opening a device has effects of
// its own, a new terminal or a tape rewound), and only the regular file within the cap is opened.
TEST_F(InputFileTest, NothingButARegularFileWithinTheCapIsOpened)
{
    ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0600), 0);
    testkit::WriteFileBytes(Path("big"), std::string(2048, 'x'));
    testkit::WriteFileBytes(Path("good"), "good");
    std::vector<std::string> refused = {Path("fifo"), Path("big")};
    if (testkit::RunningAsRoot()) {
        // A device of the test's own (a copy of /dev/null), which nothing else opens meanwhile.
        ASSERT_EQ(mknod(Path("device").c_str(), S_IFCHR | 0600, makedev(1, 3)), 0);
        refused.push_back(Path("device"));
    }
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    for (const std::string& path : refused) {
        ASSERT_GE(inotify_add_watch(watch, path.c_str(), IN_OPEN | IN_ACCESS), 0) << path;
    }
    const auto opened = [&] {
        alignas(inotify_event) char events[4096];
        const ssize_t n = read(watch, events, sizeof events);
        return n > 0;
    };
    for (const std::string& path : refused) {
        std::string out;
        EXPECT_NE(infile::ReadWholeFile(path, 1024, out).refusal, infile::Refusal::None) << path;
        infile::OpenRules rules;
        rules.maxBytes = 1024;
        rules.access = O_WRONLY;
        struct stat st {};
        infile::ReadResult why;
        EXPECT_EQ(infile::OpenFile(path, rules, st, why), -1) << path;
        EXPECT_FALSE(opened()) << path << " was opened";
    }
    ASSERT_GE(inotify_add_watch(watch, Path("good").c_str(), IN_OPEN), 0);
    std::string out;
    EXPECT_EQ(infile::ReadWholeFile(Path("good"), 1024, out).refusal, infile::Refusal::None);
    EXPECT_TRUE(opened()) << "the good file is opened (the watch works)";
    close(watch);
}

// OpenFile's rules: a link refused where links are not followed, another user's file taken where the
// caller allows it, and the file opened as asked (for appending here) is the one named.
TEST_F(InputFileTest, OpenFileKeepsItsRules)
{
    testkit::WriteFileBytes(Path("log"), "one\n");
    ASSERT_EQ(symlink(Path("log").c_str(), Path("link").c_str()), 0);
    infile::OpenRules rules;
    rules.followLinks = false;
    rules.access = O_WRONLY | O_APPEND;
    struct stat st {};
    infile::ReadResult why;
    EXPECT_EQ(infile::OpenFile(Path("link"), rules, st, why), -1);
    EXPECT_EQ(why.refusal, infile::Refusal::Link);
    EXPECT_EQ(why.problem, "it is a symbolic link (name the file it points to)");
    const int fd = infile::OpenFile(Path("log"), rules, st, why);
    ASSERT_GE(fd, 0) << why.problem;
    EXPECT_EQ(write(fd, "two\n", 4), 4);
    EXPECT_EQ(fcntl(fd, F_GETFL) & O_NONBLOCK, 0) << "a blocking descriptor";
    close(fd);
    EXPECT_EQ(testkit::ReadFileBytes(Path("log")), "one\ntwo\n");
    if (testkit::RunningAsRoot()) {
        testkit::WriteFileBytes(Path("theirs"), "shared");
        ASSERT_TRUE(testkit::SetFileOwner(Path("theirs"), 4242, 4242));
        infile::OpenRules anyOwner;
        anyOwner.usersOwn = false;
        std::string out;
        EXPECT_EQ(infile::ReadWholeFile(Path("theirs"), anyOwner, out).refusal, infile::Refusal::None);
        EXPECT_EQ(out, "shared");
        EXPECT_EQ(infile::ReadWholeFile(Path("theirs"), 100, out).refusal, infile::Refusal::NotYours);
    }
}

}  // namespace
