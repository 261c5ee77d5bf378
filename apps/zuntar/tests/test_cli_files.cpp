// Files the command writes (zuntar jpeg, printer data get --out) and the pictures zuntar jpeg reads:
// nothing written through a link or FIFO in the way, no mode widened, no input read past what its
// header declares.
#include <algorithm>
#include <csignal>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "zuntar/tests/cli_test.h"

namespace {

using clitest::CliTest;
using clitest::Result;

// An 8 x 8 gray picture.
const std::string kPicture = "P5\n8 8\n255\n" + std::string(64, '\x80');

class CliFileTest : public CliTest {
protected:
    void SetUp() override
    {
        CliTest::SetUp();
        oldMask_ = umask(022);
        testkit::WriteFileBytes(root_ + "/victim", "precious");
        chmod((root_ + "/victim").c_str(), 0600);
        testkit::WriteFileBytes(root_ + "/in.pgm", kPicture);
        ASSERT_EQ(Run({"printer", "data", "set", "VORANTHEX QLM720_2ND", "Blob", "--hex", "00 01 02"}).status, 0);
    }
    void TearDown() override
    {
        umask(oldMask_);
        CliTest::TearDown();
    }
    std::string At(const std::string& name) const { return root_ + "/" + name; }
    mode_t ModeOf(const std::string& name) const
    {
        struct stat st {};
        return lstat(At(name).c_str(), &st) == 0 ? st.st_mode : 0;
    }
    // The two commands that write a file, writing `name` (replacing what is there, with --force).
    std::vector<std::vector<std::string>> Writers(const std::string& name, bool force = true) const
    {
        std::vector<std::vector<std::string>> writers = {
            {"jpeg", At("in.pgm"), At(name)},
            {"printer", "data", "get", "VORANTHEX QLM720_2ND", "Blob", "--out", At(name)}};
        for (auto& args : writers) {
            if (force) {
                args.push_back("--force");
            }
        }
        return writers;
    }

    mode_t oldMask_ = 0;
};

TEST_F(CliFileTest, PlantedTemporaryNamesAreNotFollowed)
{
    for (const char* planted : {"out.part", "out.zuntar-tmp"}) {
        ASSERT_EQ(symlink(At("victim").c_str(), At(planted).c_str()), 0);
    }
    for (const auto& args : Writers("out")) {
        Result r = Run(args);
        EXPECT_EQ(r.status, 0) << args[0] << ": " << r.err;
        EXPECT_EQ(testkit::ReadFileBytes(At("victim")), "precious") << args[0];
        EXPECT_EQ(ModeOf("victim") & 07777, 0600u);
    }
    EXPECT_EQ(testkit::ReadFileBytes(At("out")), std::string("\0\x01\x02", 3)) << "the printer data, written last";
    EXPECT_EQ(ModeOf("out") & 0777, 0600u) << "printer data is the owner's only";
}

TEST_F(CliFileTest, OutputThatIsNotARegularFileIsRefused)
{
    ASSERT_EQ(symlink(At("victim").c_str(), At("link").c_str()), 0);
    ASSERT_EQ(mkfifo(At("fifo").c_str(), 0600), 0);
    ASSERT_EQ(link(At("victim").c_str(), At("hard").c_str()), 0);
    const struct {
        const char* name;
        const char* reason;
        mode_t type;
    } cases[] = {
        {"link", "symbolic link", S_IFLNK},
        {"fifo", "FIFO", S_IFIFO},
        {"hard", "hard links", S_IFREG},
    };
    for (const auto& c : cases) {
        for (const auto& args : Writers(c.name)) {
            Result r = Run(args);
            EXPECT_NE(r.status, 0) << args[0] << " " << c.name;
            EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
            EXPECT_EQ(ModeOf(c.name) & S_IFMT, c.type) << c.name << " is still what it was";
        }
    }
    EXPECT_EQ(testkit::ReadFileBytes(At("victim")), "precious");
}

// An existing file keeps its mode or less: a picture over a 0600 file stays 0600, printer data over
// a 0644 file becomes 0600.
TEST_F(CliFileTest, ModesAreNeverWidened)
{
    testkit::WriteFileBytes(At("private.jpg"), "old");
    chmod(At("private.jpg").c_str(), 0600);
    Result r = Run({"jpeg", At("in.pgm"), At("private.jpg"), "--force"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(testkit::ReadFileBytes(At("private.jpg")).substr(0, 2), "\xFF\xD8");
    EXPECT_EQ(ModeOf("private.jpg") & 07777, 0600u);
    r = Run({"jpeg", At("in.pgm"), At("new.jpg")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ModeOf("new.jpg") & 07777, 0644u) << "a new picture: 0666 less the umask";

    testkit::WriteFileBytes(At("data.bin"), "old");
    chmod(At("data.bin").c_str(), 0644);
    r = Run({"printer", "data", "get", "VORANTHEX QLM720_2ND", "Blob", "--out", At("data.bin"), "--force"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ModeOf("data.bin") & 07777, 0600u);
}

// An existing file is replaced only with --force, by every command that writes one (as print's
// --output): without it the command refuses before it writes anything, and the file stays.
TEST_F(CliFileTest, AnExistingFileIsReplacedOnlyWithForce)
{
    for (const auto& args : Writers("kept", false)) {
        testkit::WriteFileBytes(At("kept"), "mine");
        const Result r = Run(args);
        EXPECT_EQ(r.status, 1) << args[0];
        EXPECT_NE(r.err.find(At("kept") + " exists (--force replaces it)"), std::string::npos) << r.err;
        EXPECT_EQ(testkit::ReadFileBytes(At("kept")), "mine") << args[0];
    }
    for (const auto& args : Writers("kept", true)) {
        testkit::WriteFileBytes(At("kept"), "mine");
        const Result r = Run(args);
        EXPECT_EQ(r.status, 0) << args[0] << ": " << r.err;
        EXPECT_NE(testkit::ReadFileBytes(At("kept")), "mine") << args[0];
    }
}

// zuntar jpeg reads regular files only: a FIFO (which would wait for a writer, then could never end)
// is refused at once; a header is read first, and one the encoder cannot take is refused before any
// sample is read.
TEST_F(CliFileTest, JpegReadsOnlyRegularFilesAndChecksTheHeaderFirst)
{
    ASSERT_EQ(mkfifo(At("endless.pgm").c_str(), 0600), 0);
    // A writer that offers a whole picture to whoever opens the FIFO: a command that read it would
    // print a picture (and one that waited for a writer would not wait for ever).
    std::signal(SIGPIPE, SIG_IGN);
    std::thread writer([&] {
        const int fd = open(At("endless.pgm").c_str(), O_WRONLY | O_CLOEXEC);
        if (fd >= 0) {
            [[maybe_unused]] const ssize_t n = write(fd, kPicture.data(), kPicture.size());
            close(fd);
        }
    });
    Result r = Run({"jpeg", At("endless.pgm"), At("endless.jpg")});
    // The writer is let go whether or not the command opened the FIFO.
    const int reader = open(At("endless.pgm").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    writer.join();
    if (reader >= 0) {
        close(reader);
    }
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(At("endless.pgm") + ": not a regular file"), std::string::npos) << r.err;
    EXPECT_EQ(ModeOf("endless.jpg"), 0u) << "nothing written";

    const struct {
        const char* what;
        std::string bytes;
        const char* message;
    } bad[] = {
        {"wider than the encoder takes", "P5\n70000 8\n255\n", "limited to 65535"},
        {"taller than the encoder takes", "P6 8 65536 255\n", "limited to 65535"},
        {"above 4 GiB of pixels, no samples", "P6 65535 65535 255\n", "shorter than its header"},
        {"shorter than its header", "P5 8 8 255\n" + std::string(63, 'x'), "shorter than its header"},
        {"not a picture", "GIF89a", "not a binary PGM"},
    };
    for (const auto& c : bad) {
        testkit::WriteFileBytes(At("bad.pgm"), c.bytes);
        r = Run({"jpeg", At("bad.pgm"), At("bad.jpg")});
        EXPECT_NE(r.status, 0) << c.what;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.what << ": " << r.err;
        EXPECT_EQ(ModeOf("bad.jpg"), 0u) << c.what << ": nothing written";
    }
}

}  // namespace
