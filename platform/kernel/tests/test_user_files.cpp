// Files that a user or another file names, as the driver reads and writes them through the platform
// (ZPlat_ReadUserFile, ZPlat_WriteUserFile) and as the profile functions read and write them: a
// regular file within the caller's cap read once, anything else refused at once with its reason and
// error; written whole, owner-only, never through anything planted in the target's place.
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "platctl/control.h"
#include "testkit/testkit.h"
#include "winplat/desktop.h"
#include "winplat/user_files.h"

namespace {

using testkit::W;

class UserFilesTest : public testkit::PlatformTest {
protected:
    void SetUp() override
    {
        testkit::PlatformTest::SetUp();
        dir_ = testkit::MakeTempDir("zuntar-userfiles-");
        oldMask_ = umask(022);
    }
    void TearDown() override
    {
        umask(oldMask_);
        testkit::RemoveTree(dir_);
        testkit::PlatformTest::TearDown();
    }
    std::string At(const std::string& name) const { return dir_ + "/" + name; }
    std::u16string Win(const std::string& posix) const { return W("C:" + posix); }
    mode_t ModeOf(const std::string& path) const
    {
        struct stat st {};
        return lstat(path.c_str(), &st) == 0 ? st.st_mode : 0;
    }
    // Reads through the platform: the bytes, or "" with the error and the reason.
    std::string Read(const std::string& path, DWORD cap, DWORD* error, std::u16string* reason) const
    {
        WCHAR why[256];
        DWORD size = 0;
        HLOCAL block = ZPlat_ReadUserFile(Win(path).c_str(), cap, &size, why, 256);
        *error = GetLastError();
        *reason = why;
        if (!block) {
            return "";
        }
        std::string bytes(static_cast<const char*>(block), size);
        LocalFree(block);
        return bytes;
    }

    std::string dir_;
    mode_t oldMask_ = 0;
};

TEST_F(UserFilesTest, ReadsRegularFilesWithinTheCapAndRefusesTheRestAtOnce)
{
    testkit::WriteFileBytes(At("settings.ini"), std::string("[S]\r\nk=v\0\r\n", 11));
    ASSERT_EQ(symlink(At("settings.ini").c_str(), At("link.ini").c_str()), 0);
    ASSERT_EQ(mkfifo(At("fifo.ini").c_str(), 0600), 0);
    ASSERT_EQ(mkdir(At("folder").c_str(), 0700), 0);
    const int big = open(At("big.ini").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(big, 0);
    ASSERT_EQ(ftruncate(big, 200), 0);
    close(big);
    const struct {
        std::string path;
        std::string bytes;
        DWORD error;
        std::u16string reason;
    } cases[] = {
        {At("settings.ini"), std::string("[S]\r\nk=v\0\r\n", 11), ERROR_SUCCESS, u""},
        {At("link.ini"), std::string("[S]\r\nk=v\0\r\n", 11), ERROR_SUCCESS, u""},
        {At("fifo.ini"), "", ERROR_BAD_FILE_TYPE, u"it is a FIFO, not a regular file"},
        {"/dev/zero", "", ERROR_BAD_FILE_TYPE, u"it is a device, not a regular file"},
        {At("folder"), "", ERROR_DIRECTORY_NOT_SUPPORTED, u"it is a folder, not a file"},
        {At("big.ini"), "", ERROR_FILE_TOO_LARGE, u"it holds 200 bytes, more than the 100 such a file may hold"},
        {At("missing.ini"), "", ERROR_FILE_NOT_FOUND, u"it is missing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        DWORD error = 0;
        std::u16string reason;
        EXPECT_EQ(Read(c.path, 100, &error, &reason), c.bytes);
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(reason, c.reason);
    }
    EXPECT_TRUE(S_ISFIFO(ModeOf(At("fifo.ini"))));
}

// The head of a file: only its first bytes are read, the file judged whole as ZPlat_ReadUserFile
// judges it, and what the reader saw of it tells one file, and one state of it, from another.
TEST_F(UserFilesTest, ReadsTheHeadOfAFileAndTellsWhichFileItIs)
{
    const auto head = [&](const std::string& path, DWORD cap, DWORD bytes, ZPLAT_USER_FILE_ID* id, DWORD* error) {
        DWORD size = 0;
        HLOCAL block = ZPlat_ReadUserFileHead(Win(path).c_str(), cap, bytes, &size, id, nullptr, 0);
        *error = GetLastError();
        std::string out = block ? std::string(static_cast<const char*>(block), size) : "(refused)";
        LocalFree(block);
        return out;
    };
    const auto same = [](const ZPLAT_USER_FILE_ID& a, const ZPLAT_USER_FILE_ID& b) {
        return std::memcmp(&a, &b, sizeof a) == 0;
    };
    testkit::WriteFileBytes(At("form"), "0123456789");
    ASSERT_EQ(mkfifo(At("fifo").c_str(), 0600), 0);
    ZPLAT_USER_FILE_ID first{};
    ZPLAT_USER_FILE_ID again{};
    DWORD error = 0;
    EXPECT_EQ(head(At("form"), 100, 4, &first, &error), "0123");
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(first.nFileSizeLow, 10u);
    EXPECT_EQ(head(At("form"), 100, 64, &again, &error), "0123456789");  // a head past the end: all of it
    EXPECT_TRUE(same(first, again));
    // Judged whole: above the cap, or not a regular file, nothing is read.
    EXPECT_EQ(head(At("form"), 9, 4, &again, &error), "(refused)");
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_FILE_TOO_LARGE));
    EXPECT_EQ(head(At("fifo"), 100, 4, &again, &error), "(refused)");
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_BAD_FILE_TYPE));
    // Another file in its place, or the same file written again, is seen as such.
    ZPLAT_USER_FILE_ID written{};
    testkit::WriteFileBytes(At("new"), "0123456789");
    ASSERT_EQ(rename(At("new").c_str(), At("form").c_str()), 0);
    EXPECT_EQ(head(At("form"), 100, 4, &written, &error), "0123");
    EXPECT_FALSE(same(first, written));
    EXPECT_NE(written.nFileIndexLow, first.nFileIndexLow);
    struct timespec times[2] = {{0, UTIME_OMIT}, {1000000000, 5}};
    ASSERT_EQ(utimensat(AT_FDCWD, At("form").c_str(), times, 0), 0);
    EXPECT_EQ(head(At("form"), 100, 4, &again, &error), "0123");
    EXPECT_FALSE(same(written, again));
    EXPECT_EQ(again.nFileIndexLow, written.nFileIndexLow);
}

TEST_F(UserFilesTest, WritesWholeOwnerOnlyFilesOnlyWhereNothingElseStands)
{
    const std::u16string target = Win(At("export.ini"));
    WCHAR reason[256];
    ASSERT_TRUE(ZPlat_WriteUserFile(target.c_str(), "first", 5, 0, reason, 256));
    EXPECT_EQ(testkit::ReadFileBytes(At("export.ini")), "first");
    EXPECT_EQ(ModeOf(At("export.ini")) & 07777, 0600u) << "owner-only whatever the umask";
    // An existing file only when asked.
    EXPECT_FALSE(ZPlat_WriteUserFile(target.c_str(), "second", 6, 0, reason, 256));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_EXISTS));
    EXPECT_EQ(testkit::ReadFileBytes(At("export.ini")), "first");
    ASSERT_TRUE(ZPlat_WriteUserFile(target.c_str(), "second", 6, ZPLAT_WRITE_REPLACE, reason, 256));
    EXPECT_EQ(testkit::ReadFileBytes(At("export.ini")), "second");

    // What stands in the target's place is refused and left as it was, even when asked to replace.
    testkit::WriteFileBytes(At("victim"), "precious");
    ASSERT_EQ(symlink(At("victim").c_str(), At("link.ini").c_str()), 0);
    ASSERT_EQ(link(At("victim").c_str(), At("hard.ini").c_str()), 0);
    ASSERT_EQ(mkfifo(At("fifo.ini").c_str(), 0600), 0);
    ASSERT_EQ(mkdir(At("folder.ini").c_str(), 0700), 0);
    ASSERT_EQ(mkdir(At("open").c_str(), 0700), 0);
    ASSERT_EQ(chmod(At("open").c_str(), 0777), 0);
    struct Case {
        std::string path;
        std::u16string reason;
        mode_t type;  // what stays there (0: nothing)
    };
    std::vector<Case> cases = {
        {At("link.ini"), u"it is a symbolic link", S_IFLNK},
        {At("hard.ini"), u"it has other hard links", S_IFREG},
        {At("fifo.ini"), u"it is a FIFO", S_IFIFO},
        {At("folder.ini"), u"it is a folder", S_IFDIR},
        {At("open/new.ini"), u"its folder " + W(At("open")) + u" can be written by other users (mode 0777)", 0},
    };
    if (testkit::RunningAsRoot()) {
        ASSERT_EQ(mknod(At("null.ini").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
        cases.push_back({At("null.ini"), u"it is a device", S_IFCHR});
        testkit::WriteFileBytes(At("theirs.ini"), "their settings");
        ASSERT_TRUE(testkit::SetFileOwner(At("theirs.ini"), 4242, 4242));
        cases.push_back({At("theirs.ini"), u"it belongs to user id 4242", S_IFREG});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_FALSE(ZPlat_WriteUserFile(Win(c.path).c_str(), "new", 3, ZPLAT_WRITE_REPLACE, reason, 256));
        EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
        EXPECT_EQ(std::u16string(reason).find(c.reason), 0u) << testkit::U8(reason);
        EXPECT_EQ(ModeOf(c.path) & S_IFMT, c.type);
    }
    EXPECT_EQ(testkit::ReadFileBytes(At("victim")), "precious");
    if (testkit::RunningAsRoot()) {
        EXPECT_EQ(testkit::ReadFileBytes(At("theirs.ini")), "their settings");
    }
}

// The profile functions read through the same reader (never waiting on a FIFO, refusing a device
// and a file above 1 MiB) and write through the same writer.
TEST_F(UserFilesTest, ProfileFilesAreReadAndWrittenTheSameWay)
{
    ASSERT_EQ(mkfifo(At("fifo.ini").c_str(), 0600), 0);
    const int big = open(At("big.ini").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(big, 0);
    ASSERT_EQ(ftruncate(big, 2 << 20), 0);  // twice the cap
    close(big);
    const struct {
        std::string path;
        DWORD error;
    } refused[] = {
        {At("fifo.ini"), ERROR_BAD_FILE_TYPE},
        {"/dev/zero", ERROR_BAD_FILE_TYPE},
        {At("big.ini"), ERROR_FILE_TOO_LARGE},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.path);
        WCHAR value[32];
        EXPECT_EQ(GetPrivateProfileStringW(u"S", u"k", u"none", value, 32, Win(c.path).c_str()), 4u);
        EXPECT_EQ(std::u16string(value), u"none");
        EXPECT_EQ(GetLastError(), c.error);
        WCHAR section[32] = {u'#', u'#'};
        EXPECT_EQ(GetPrivateProfileSectionW(u"S", section, 32, Win(c.path).c_str()), 0u);
        EXPECT_EQ(GetLastError(), c.error);
        EXPECT_EQ(section[0], 0);
        EXPECT_FALSE(WritePrivateProfileStringW(u"S", u"k", u"v", Win(c.path).c_str()));
    }
    EXPECT_TRUE(S_ISFIFO(ModeOf(At("fifo.ini"))));

    // The whole section in one read: every entry of each section of that name, keys and values as
    // written (quotes kept), lines without "=" as they stand.
    testkit::WriteFileBytes(At("personal.ini"),
                            "[PersonalInfo]\r\n  VXUserName = Alice \r\n; note\r\n"
                            "VXUserKey=\"a b\"\r\nbare\r\n[Other]\r\nx=1\r\n[personalinfo]\r\nBoxNum=7\r\n");
    WCHAR section[128];
    const DWORD n = GetPrivateProfileSectionW(u"PersonalInfo", section, 128, Win(At("personal.ini")).c_str());
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SUCCESS));
    EXPECT_EQ(std::u16string(section, n + 1),
              std::u16string(u"VXUserName=Alice\0VXUserKey=\"a b\"\0bare\0BoxNum=7\0", 48));
    // A list that does not fit is cut, ended by two nulls; also when the texts before fill the
    // buffer to its last character.
    testkit::WriteFileBytes(At("full.ini"), "[S]\r\nAB=C\r\nD=E\r\n");
    WCHAR six[6];
    EXPECT_EQ(GetPrivateProfileSectionW(u"S", six, 6, Win(At("full.ini")).c_str()), 4u);
    EXPECT_EQ(std::u16string(six, 6), std::u16string(u"AB=C\0\0", 6));
    EXPECT_EQ(GetPrivateProfileSectionW(u"PersonalInfo", section, 12, Win(At("personal.ini")).c_str()), 10u);
    EXPECT_EQ(std::u16string(section, 12), std::u16string(u"VXUserName\0\0", 12));

    // A write never goes through a link in the file's place.
    testkit::WriteFileBytes(At("victim"), "precious");
    ASSERT_EQ(symlink(At("victim").c_str(), At("link.ini").c_str()), 0);
    EXPECT_FALSE(WritePrivateProfileStringW(u"S", u"k", u"v", Win(At("link.ini")).c_str()));
    EXPECT_EQ(testkit::ReadFileBytes(At("victim")), "precious");
    EXPECT_TRUE(S_ISLNK(ModeOf(At("link.ini"))));
    ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"k", u"v", Win(At("new.ini")).c_str()));
    EXPECT_EQ(testkit::ReadFileBytes(At("new.ini")), "[S]\r\nk=v\r\n");
    EXPECT_EQ(ModeOf(At("new.ini")) & 07777, 0600u);
}

}  // namespace
