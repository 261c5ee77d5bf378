// Files read whole that a user or a file names: regular files within the caller's cap, read once;
// anything else refused at once with the reason, never waited for.
#include <cstring>
#include <iterator>
#include <vector>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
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

}  // namespace
