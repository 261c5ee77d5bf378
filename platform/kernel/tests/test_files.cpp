#include <algorithm>
#include <cstring>
#include <ctime>
#include <functional>
#include <set>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "testkit/testkit.h"

namespace {

using testkit::U8;
using testkit::W;

class FileTest : public testkit::PlatformTest {
protected:
    // A Windows-form path inside the test's state folder.
    std::u16string P(const std::string& rel) const
    {
        std::u16string w = W("C:" + StateDir() + "\\" + rel);
        for (auto& c : w) {
            c = c == u'/' ? u'\\' : c;
        }
        return w;
    }
    HANDLE Open(const std::string& rel, DWORD access, DWORD share, DWORD disposition, DWORD flags = 0)
    {
        return CreateFileW(P(rel).c_str(), access, share, nullptr, disposition, flags | FILE_ATTRIBUTE_NORMAL, nullptr);
    }
    bool Write(HANDLE h, const std::string& s)
    {
        DWORD n = 0;
        return WriteFile(h, s.data(), static_cast<DWORD>(s.size()), &n, nullptr) && n == s.size();
    }
    std::string ReadAll(HANDLE h)
    {
        std::string out;
        char buf[7];
        DWORD n = 0;
        while (ReadFile(h, buf, sizeof buf, &n, nullptr) && n > 0) {
            out.append(buf, n);
        }
        return out;
    }
};

TEST_F(FileTest, CreationDispositions)
{
    HANDLE h = Open("a.txt", GENERIC_WRITE, 0, CREATE_NEW);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_TRUE(Write(h, "hello world"));
    EXPECT_TRUE(CloseHandle(h));

    EXPECT_EQ(Open("a.txt", GENERIC_WRITE, 0, CREATE_NEW), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));

    h = Open("a.txt", GENERIC_READ, FILE_SHARE_READ, OPEN_ALWAYS);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    EXPECT_EQ(ReadAll(h), "hello world");
    EXPECT_EQ(GetFileSize(h, nullptr), 11u);
    CloseHandle(h);

    h = Open("a.txt", GENERIC_READ | GENERIC_WRITE, 0, CREATE_ALWAYS);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    EXPECT_EQ(GetFileSize(h, nullptr), 0u) << "CREATE_ALWAYS truncates";
    CloseHandle(h);

    EXPECT_EQ(Open("missing.txt", GENERIC_READ, 0, OPEN_EXISTING), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(Open("no-dir\\missing.txt", GENERIC_READ, 0, OPEN_EXISTING), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    EXPECT_EQ(Open("b.txt", GENERIC_WRITE, 0, TRUNCATE_EXISTING), INVALID_HANDLE_VALUE);
    EXPECT_EQ(Open("a.txt", GENERIC_READ, 0, 99), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    // A folder is not opened as a file.
    EXPECT_EQ(Open(".", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
}

TEST_F(FileTest, PositionsSizesAndAccess)
{
    HANDLE h = Open("p.bin", GENERIC_READ | GENERIC_WRITE, 0, CREATE_NEW);
    ASSERT_TRUE(Write(h, "0123456789"));
    EXPECT_EQ(SetFilePointer(h, 2, nullptr, FILE_BEGIN), 2u);
    EXPECT_EQ(SetFilePointer(h, 3, nullptr, FILE_CURRENT), 5u);
    EXPECT_EQ(SetFilePointer(h, -1, nullptr, FILE_END), 9u);
    char c = 0;
    DWORD n = 0;
    EXPECT_TRUE(ReadFile(h, &c, 1, &n, nullptr));
    EXPECT_EQ(c, '9');
    // Reading at the end succeeds with nothing read.
    EXPECT_TRUE(ReadFile(h, &c, 1, &n, nullptr));
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(SetFilePointer(h, -20, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NEGATIVE_SEEK));
    LONG high = 0;
    EXPECT_EQ(SetFilePointer(h, 4, &high, FILE_BEGIN), 4u);
    EXPECT_EQ(high, 0);
    EXPECT_TRUE(SetEndOfFile(h));
    DWORD sizeHigh = 9;
    EXPECT_EQ(GetFileSize(h, &sizeHigh), 4u);
    EXPECT_EQ(sizeHigh, 0u);
    CloseHandle(h);

    h = Open("p.bin", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    EXPECT_FALSE(Write(h, "x"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_TRUE(CloseHandle(h));
    EXPECT_FALSE(CloseHandle(h));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_FALSE(ReadFile(h, &c, 1, &n, nullptr));
    EXPECT_FALSE(CloseHandle(INVALID_HANDLE_VALUE));
}

TEST_F(FileTest, ShareModesBetweenHandles)
{
    struct Case {
        DWORD firstAccess, firstShare, secondAccess, secondShare;
        bool allowed;
    };
    const DWORD R = GENERIC_READ, Wr = GENERIC_WRITE, SR = FILE_SHARE_READ, SW = FILE_SHARE_WRITE;
    const Case cases[] = {
        {R, SR, R, SR, true},
        {R, SR, Wr, SR, false},       // first does not share writing
        {R, SR | SW, Wr, SR, true},   // first shares writing, second shares the first's reading
        {R, SR | SW, Wr, SW, false},  // second does not share the first's reading
        {R, SR | SW, Wr, SR | SW, true},
        {Wr, 0, R, SR | SW, false},
        {Wr, SR, R, SR, false},  // second must share writing with the writer
        {Wr, SR, R, SR | SW, true},
        {0, 0, R | Wr, 0, true},  // a handle without access blocks nobody
    };
    HANDLE seed = Open("s.txt", Wr, 0, CREATE_NEW);
    CloseHandle(seed);
    for (const auto& c : cases) {
        HANDLE a = Open("s.txt", c.firstAccess, c.firstShare, OPEN_EXISTING);
        ASSERT_NE(a, INVALID_HANDLE_VALUE);
        HANDLE b = Open("s.txt", c.secondAccess, c.secondShare, OPEN_EXISTING);
        EXPECT_EQ(b != INVALID_HANDLE_VALUE, c.allowed)
            << c.firstAccess << "/" << c.firstShare << " then " << c.secondAccess << "/" << c.secondShare;
        if (b != INVALID_HANDLE_VALUE) {
            CloseHandle(b);
        } else {
            EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
        }
        CloseHandle(a);
    }
}

TEST_F(FileTest, DeleteAndMove)
{
    HANDLE h = Open("d.txt", GENERIC_WRITE, FILE_SHARE_READ, CREATE_NEW);
    EXPECT_FALSE(DeleteFileW(P("d.txt").c_str())) << "open without FILE_SHARE_DELETE";
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    CloseHandle(h);
    EXPECT_TRUE(DeleteFileW(P("d.txt").c_str()));
    EXPECT_FALSE(DeleteFileW(P("d.txt").c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));

    h = Open("tmp.txt", GENERIC_WRITE, 0, CREATE_NEW, FILE_FLAG_DELETE_ON_CLOSE);
    EXPECT_NE(GetFileAttributesW(P("tmp.txt").c_str()), INVALID_FILE_ATTRIBUTES);
    CloseHandle(h);
    EXPECT_EQ(GetFileAttributesW(P("tmp.txt").c_str()), INVALID_FILE_ATTRIBUTES);

    HANDLE a = Open("from.txt", GENERIC_WRITE, 0, CREATE_NEW);
    Write(a, "new");
    CloseHandle(a);
    HANDLE b = Open("to.txt", GENERIC_WRITE, 0, CREATE_NEW);
    Write(b, "old");
    CloseHandle(b);
    EXPECT_FALSE(MoveFileExW(P("from.txt").c_str(), P("to.txt").c_str(), 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    EXPECT_TRUE(
        MoveFileExW(P("from.txt").c_str(), P("to.txt").c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
    EXPECT_EQ(testkit::ReadFileBytes(StateDir() + "/to.txt"), "new");
    EXPECT_EQ(GetFileAttributesW(P("from.txt").c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(FileTest, PathFormsAndCase)
{
    ASSERT_TRUE(CreateDirectoryW(P("Models").c_str(), nullptr));
    EXPECT_FALSE(CreateDirectoryW(P("Models").c_str(), nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    EXPECT_FALSE(CreateDirectoryW(P("a\\b\\c").c_str(), nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    HANDLE h = Open("Models\\ZUNTAR_D.VPD", GENERIC_WRITE, 0, CREATE_NEW);
    Write(h, "vpd");
    CloseHandle(h);

    // Forward slashes, lower case, "." and ".." all reach the same file.
    std::u16string forms[] = {P("Models\\ZUNTAR_D.VPD"), P("models/zuntar_d.vpd"), P("Models\\.\\x\\..\\ZUNTAR_D.VPD"),
                              W(StateDir() + "/Models/ZUNTAR_D.VPD")};
    for (const auto& f : forms) {
        EXPECT_EQ(GetFileAttributesW(f.c_str()), static_cast<DWORD>(FILE_ATTRIBUTE_NORMAL)) << U8(f);
    }
    EXPECT_EQ(GetFileAttributesW(P("Models").c_str()), static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
    EXPECT_EQ(GetFileAttributesW(u"D:\\anything"), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetFileAttributesW(u"\\\\server\\share\\file"), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BAD_NETPATH));
    EXPECT_EQ(GetFileAttributesW(P("bad*name").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_NAME));

    char posix[512];
    EXPECT_GT(ZPlat_ToPosixPath(u"C:\\", posix, sizeof posix), 0u);
    EXPECT_STREQ(posix, "/");
    WCHAR win[64];
    EXPECT_GT(ZPlat_ToWindowsPath("/usr/share", win, 64), 0u);
    EXPECT_EQ(U8(win), "C:\\usr\\share");
    EXPECT_EQ(ZPlat_ToWindowsPath("/usr/share", win, 5), 0u) << "does not fit";
}

// Times written by hand: 1,000,000,000 s after 1970 is 126,444,736,000,000,000 units of 100 ns
// after 1601; 500 ns more is 5 units more.
TEST_F(FileTest, AttributesTimesAndSizeWithoutOpening)
{
    ASSERT_TRUE(CreateDirectoryW(P("d").c_str(), nullptr));
    HANDLE h = Open("d\\f.bin", GENERIC_WRITE, 0, CREATE_NEW);
    ASSERT_TRUE(Write(h, std::string(70000, 'x')));
    CloseHandle(h);
    const std::string posix = StateDir() + "/d/f.bin";
    const timespec times[2] = {{1000000000, 0}, {1000000000, 500}};
    ASSERT_EQ(utimensat(AT_FDCWD, posix.c_str(), times, 0), 0);
    const uint64_t write = 126444736000000000ull + 5;
    const uint64_t access = 126444736000000000ull;

    WIN32_FILE_ATTRIBUTE_DATA data;
    std::memset(&data, 0xAB, sizeof data);
    ASSERT_TRUE(GetFileAttributesExW(P("D\\F.BIN").c_str(), GetFileExInfoStandard, &data));
    EXPECT_EQ(data.dwFileAttributes, static_cast<DWORD>(FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(data.nFileSizeHigh, 0u);
    EXPECT_EQ(data.nFileSizeLow, 70000u);
    EXPECT_EQ(data.ftLastWriteTime.dwLowDateTime, static_cast<DWORD>(write));
    EXPECT_EQ(data.ftLastWriteTime.dwHighDateTime, static_cast<DWORD>(write >> 32));
    EXPECT_EQ(data.ftLastAccessTime.dwLowDateTime, static_cast<DWORD>(access));
    EXPECT_EQ(data.ftLastAccessTime.dwHighDateTime, static_cast<DWORD>(access >> 32));
    EXPECT_NE(data.ftCreationTime.dwHighDateTime, 0xABABABABu);

    // A folder: no size; adding an entry moves its last write time.
    ASSERT_EQ(utimensat(AT_FDCWD, (StateDir() + "/d").c_str(), times, 0), 0);
    ASSERT_TRUE(GetFileAttributesExW(P("d").c_str(), GetFileExInfoStandard, &data));
    EXPECT_EQ(data.dwFileAttributes, static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
    EXPECT_EQ(data.nFileSizeLow, 0u);
    EXPECT_EQ(data.ftLastWriteTime.dwLowDateTime, static_cast<DWORD>(write));
    CloseHandle(Open("d\\g.bin", GENERIC_WRITE, 0, CREATE_NEW));
    ASSERT_TRUE(GetFileAttributesExW(P("d").c_str(), GetFileExInfoStandard, &data));
    EXPECT_NE(data.ftLastWriteTime.dwLowDateTime, static_cast<DWORD>(write));

    struct Case {
        const char16_t* name;
        GET_FILEEX_INFO_LEVELS level;
        bool record;
        DWORD error;
    };
    const std::u16string missing = P("d\\none.bin");
    const std::u16string missingFolder = P("none\\f.bin");
    const std::u16string file = P("d\\f.bin");
    const Case cases[] = {
        {missing.c_str(), GetFileExInfoStandard, true, ERROR_FILE_NOT_FOUND},
        {missingFolder.c_str(), GetFileExInfoStandard, true, ERROR_PATH_NOT_FOUND},
        {nullptr, GetFileExInfoStandard, true, ERROR_INVALID_PARAMETER},
        {file.c_str(), GetFileExMaxInfoLevel, true, ERROR_INVALID_PARAMETER},
        {file.c_str(), GetFileExInfoStandard, false, ERROR_INVALID_PARAMETER},
    };
    for (const Case& c : cases) {
        std::memset(&data, 0xAB, sizeof data);
        SetLastError(0);
        EXPECT_FALSE(GetFileAttributesExW(c.name, c.level, c.record ? &data : nullptr));
        EXPECT_EQ(GetLastError(), c.error) << (c.name ? U8(c.name) : "null");
        EXPECT_EQ(data.dwFileAttributes, 0xABABABABu) << "the record is left as it was";
    }
}

TEST_F(FileTest, FindFilesByPattern)
{
    CreateDirectoryW(P("f").c_str(), nullptr);
    for (const char* name : {"f\\b.VPD", "f\\a.vpd", "f\\c.dll", "f\\noext"}) {
        CloseHandle(Open(name, GENERIC_WRITE, 0, CREATE_NEW));
    }
    auto list = [&](const std::string& pattern) {
        std::vector<std::string> names;
        WIN32_FIND_DATAW fd;
        HANDLE h = FindFirstFileW(P(pattern).c_str(), &fd);
        if (h == INVALID_HANDLE_VALUE) {
            return names;
        }
        do {
            names.push_back(U8(fd.cFileName));
        } while (FindNextFileW(h, &fd));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
        EXPECT_TRUE(FindClose(h));
        return names;
    };
    EXPECT_EQ(list("f\\*.vpd"), (std::vector<std::string>{"a.vpd", "b.VPD"}));
    EXPECT_EQ(list("f\\?.dll"), (std::vector<std::string>{"c.dll"}));
    EXPECT_EQ(list("f\\*"), (std::vector<std::string>{".", "..", "a.vpd", "b.VPD", "c.dll", "noext"}));
    EXPECT_EQ(list("f\\noext.*"), (std::vector<std::string>{"noext"}));
    EXPECT_EQ(list("f\\A.VPD"), (std::vector<std::string>{"a.vpd"}));
    EXPECT_TRUE(list("f\\*.txt").empty());
    WIN32_FIND_DATAW fd;
    EXPECT_EQ(FindFirstFileW(P("f\\*.txt").c_str(), &fd), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(FindFirstFileW(P("nowhere\\*").c_str(), &fd), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    HANDLE h = FindFirstFileW(P("f\\c.dll").c_str(), &fd);
    EXPECT_EQ(fd.nFileSizeLow, 0u);
    EXPECT_FALSE(CloseHandle(h)) << "a search handle is closed with FindClose";
    EXPECT_TRUE(FindClose(h));
}

TEST_F(FileTest, TempPathIsAPrivateFolder)
{
    WCHAR buf[MAX_PATH];
    DWORD need = GetTempPathW(0, nullptr);
    DWORD n = GetTempPathW(MAX_PATH, buf);
    EXPECT_EQ(need, n + 1);
    ASSERT_GT(n, 3u);
    EXPECT_EQ(buf[n - 1], u'\\');
    EXPECT_EQ(GetTempPathW(n, buf), n + 1) << "too small: the size needed";
    GetTempPathW(MAX_PATH, buf);
    char posix[512];
    ASSERT_GT(ZPlat_ToPosixPath(buf, posix, sizeof posix), 0u);
    struct stat st {};
    ASSERT_EQ(stat(posix, &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

// The temporary folder is the user's private folder or none: not a shared folder when there is no
// state folder, and not a folder that someone else may read, change or own.
TEST_F(FileTest, TempPathRefusesFoldersThatAreNotPrivate)
{
    WCHAR buf[MAX_PATH];
    ASSERT_GT(GetTempPathW(MAX_PATH, buf), 0u);
    char posix[512];
    ASSERT_GT(ZPlat_ToPosixPath(buf, posix, sizeof posix), 0u);
    std::string mine = posix;
    if (mine.back() == '/') {
        mine.pop_back();
    }
    const std::string temp = mine.substr(0, mine.find_last_of('/'));

    struct Case {
        const char* what;
        std::function<void()> spoil, mend;
    };
    const Case cases[] = {
        {"readable by others", [&] { chmod(mine.c_str(), 0755); }, [&] { chmod(mine.c_str(), 0700); }},
        {"group may enter", [&] { chmod(mine.c_str(), 0710); }, [&] { chmod(mine.c_str(), 0700); }},
        {"shared parent", [&] { chmod(temp.c_str(), 0777); }, [&] { chmod(temp.c_str(), 0700); }},
        {"a link",
         [&] {
             rename(mine.c_str(), (mine + ".real").c_str());
             symlink((mine + ".real").c_str(), mine.c_str());
         },
         [&] {
             unlink(mine.c_str());
             rename((mine + ".real").c_str(), mine.c_str());
         }},
        {"another owner", [&] { ASSERT_EQ(chown(mine.c_str(), 4242, 4242), 0) << "changing an owner needs root"; },
         [&] { ASSERT_EQ(chown(mine.c_str(), geteuid(), getegid()), 0); }},
    };
    for (const Case& c : cases) {
        c.spoil();
        SetLastError(0);
        EXPECT_EQ(GetTempPathW(MAX_PATH, buf), 0u) << c.what;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED)) << c.what;
        c.mend();
        EXPECT_GT(GetTempPathW(MAX_PATH, buf), 0u) << c.what;
    }

    // Without a state folder there is no temporary folder at all.
    const std::string state = StateDir();
    ZPlat_SetStateDir("");
    SetLastError(0);
    EXPECT_EQ(GetTempPathW(MAX_PATH, buf), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    ZPlat_SetStateDir(state.c_str());
}

// A new file takes its folder's protection: owner-only in a folder that only its owner may enter.
TEST_F(FileTest, NewFilesInPrivateFoldersAreOwnerOnly)
{
    const std::string shared = StateDir() + "/shared";
    ASSERT_EQ(mkdir(shared.c_str(), 0755), 0);
    ASSERT_EQ(chmod(shared.c_str(), 0755), 0);
    const mode_t mask = umask(022);
    for (const char* rel : {"private.bin", "shared\\open.bin"}) {
        HANDLE h = Open(rel, GENERIC_WRITE, 0, CREATE_NEW);
        ASSERT_NE(h, INVALID_HANDLE_VALUE) << rel;
        CloseHandle(h);
    }
    umask(mask);
    struct stat st {};
    ASSERT_EQ(stat((StateDir() + "/private.bin").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "in the state folder (0700)";
    ASSERT_EQ(stat((shared + "/open.bin").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u) << "in a folder others may enter";
}

}  // namespace

namespace {

class SharedFileDataTest : public FileTest {
public:
    using FileTest::P;

    // Writes `content` to `rel` and sets its write time `age` seconds into the past (0: as written).
    void Place(const std::string& rel, const std::string& content, long long age)
    {
        testkit::WriteFileBytes(StateDir() + "/" + rel, content);
        if (age > 0) {
            ASSERT_TRUE(testkit::SetFileTimes(StateDir() + "/" + rel, static_cast<long long>(time(nullptr)) - age));
        }
    }
    HANDLE OpenRead(const std::string& rel) { return Open(rel, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING); }
    // What a new handle of `rel` is given under `tag`: the data, or "(none)".
    std::string Shared(const std::string& rel, LPCSTR tag)
    {
        HANDLE h = OpenRead(rel);
        EXPECT_NE(h, INVALID_HANDLE_VALUE);
        DWORD n = 0;
        LPCVOID p = ZPlat_GetSharedFileData(h, tag, &n);
        std::string out = p ? std::string(static_cast<const char*>(p), n) : "(none)";
        ZPlat_ReleaseSharedFileData(p);
        CloseHandle(h);
        return out;
    }
    bool Put(const std::string& rel, LPCSTR tag, const std::string& data)
    {
        HANDLE h = OpenRead(rel);
        EXPECT_NE(h, INVALID_HANDLE_VALUE);
        const BOOL ok = ZPlat_PutSharedFileData(h, tag, data.data(), static_cast<DWORD>(data.size()));
        CloseHandle(h);
        return ok != FALSE;
    }
};

TEST_F(SharedFileDataTest, GivenWhileTheFileIsUnchanged)
{
    // What a file that was stored for and then changed gives, by the change.
    struct Case {
        const char* change;
        std::function<void(SharedFileDataTest&)> apply;
        const char* expected;
    };
    const Case cases[] = {
        {"none", [](SharedFileDataTest&) {}, "index of v1"},
        {"same size, other write time", [](SharedFileDataTest& t) { t.Place("m.bin", "version 2", 7200); }, "(none)"},
        {"other size, same write time", [](SharedFileDataTest& t) { t.Place("m.bin", "version 22", 3600); }, "(none)"},
        {"replaced by another file",
         [](SharedFileDataTest& t) {
             t.Place("n.bin", "version 1", 3600);
             ASSERT_TRUE(MoveFileExW(t.P("n.bin").c_str(), t.P("m.bin").c_str(), MOVEFILE_REPLACE_EXISTING));
         },
         "(none)"},
        {"written just now (same size)", [](SharedFileDataTest& t) { t.Place("m.bin", "version 3", 0); }, "(none)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        Place("m.bin", "version 1", 3600);
        ASSERT_TRUE(Put("m.bin", "index", "index of v1"));
        EXPECT_EQ(Shared("m.bin", "other tag"), "(none)");
        c.apply(*this);
        EXPECT_EQ(Shared("m.bin", "index"), c.expected);
    }
}

TEST_F(SharedFileDataTest, FreshFilesAreNotStoredAndReplacedDataLivesWhileHeld)
{
    Place("fresh.bin", "abc", 0);
    EXPECT_FALSE(Put("fresh.bin", "index", "x"));
    EXPECT_EQ(Shared("fresh.bin", "index"), "(none)");

    Place("m.bin", "abc", 3600);
    ASSERT_TRUE(Put("m.bin", "index", "first"));
    HANDLE h = OpenRead("m.bin");
    DWORD n = 0;
    const char* held = static_cast<const char*>(ZPlat_GetSharedFileData(h, "index", &n));
    ASSERT_NE(held, nullptr);
    ASSERT_TRUE(Put("m.bin", "index", "second!"));
    EXPECT_EQ(std::string(held, n), "first");  // still readable while held
    EXPECT_EQ(Shared("m.bin", "index"), "second!");
    ZPlat_ReleaseSharedFileData(held);
    ZPlat_ReleaseSharedFileData(nullptr);
    EXPECT_EQ(Shared("m.bin", "index"), "second!");
    // An empty piece is data too.
    ASSERT_TRUE(Put("m.bin", "empty", ""));
    EXPECT_EQ(Shared("m.bin", "empty"), "");
    CloseHandle(h);

    EXPECT_EQ(ZPlat_GetSharedFileData(INVALID_HANDLE_VALUE, "index", &n), nullptr);
    EXPECT_FALSE(ZPlat_PutSharedFileData(h, "index", "x", 1));  // closed handle
}

TEST_F(SharedFileDataTest, FilledBlocksAreStoredWithoutACopyAndLiveWhileHeld)
{
    Place("m.bin", "abc", 3600);
    HANDLE h = OpenRead("m.bin");
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    auto* block = static_cast<char*>(ZPlat_AllocSharedFileData(16));
    ASSERT_NE(block, nullptr);
    std::memcpy(block, "filled in place..", 16);
    // Stored as far as asked: the rest of the block is not data.
    ASSERT_TRUE(ZPlat_ShareFileData(h, "index", block, 6));
    DWORD n = 0;
    LPCVOID taken = ZPlat_GetSharedFileData(h, "index", &n);
    EXPECT_EQ(taken, block);
    EXPECT_EQ(std::string(static_cast<const char*>(taken), n), "filled");
    ZPlat_ReleaseSharedFileData(taken);

    // The maker's reference keeps the block after the file's data is replaced.
    ASSERT_TRUE(Put("m.bin", "index", "second"));
    EXPECT_EQ(std::string(block, 6), "filled");
    EXPECT_EQ(Shared("m.bin", "index"), "second");
    ZPlat_ReleaseSharedFileData(block);
    EXPECT_EQ(Shared("m.bin", "index"), "second");

    // Refused, the block still the caller's: a fresh file, a block stored already, a size beyond the
    // block, an address that is no block. A block never stored goes at its release.
    struct Case {
        const char* what;
        const char* file;
        DWORD size;
        bool storeFirst;
    };
    const Case cases[] = {
        {"fresh file", "fresh.bin", 4, false},
        {"stored already", "m.bin", 4, true},
        {"size beyond the block", "m.bin", 9, false},
    };
    Place("fresh.bin", "abc", 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HANDLE f = OpenRead(c.file);
        auto* b = static_cast<char*>(ZPlat_AllocSharedFileData(8));
        ASSERT_NE(b, nullptr);
        std::memcpy(b, "refused!", 8);
        if (c.storeFirst) {
            ASSERT_TRUE(ZPlat_ShareFileData(f, "other", b, 8));
        }
        EXPECT_FALSE(ZPlat_ShareFileData(f, "refused", b, c.size));
        EXPECT_EQ(Shared(c.file, "refused"), "(none)");
        EXPECT_EQ(std::string(b, 8), "refused!");
        ZPlat_ReleaseSharedFileData(b);
        CloseHandle(f);
    }
    char notABlock[4] = {};
    EXPECT_FALSE(ZPlat_ShareFileData(h, "index", notABlock, 1));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_FALSE(ZPlat_ShareFileData(h, "index", nullptr, 0));
    EXPECT_EQ(Shared("m.bin", "index"), "second");
    CloseHandle(h);
}

// Blocks of every size, small ones and those of 64 KiB and more (made another way), are filled in
// place, stored, given back at the same address with their bytes, and freed when replaced and let
// go; data put by copy is kept whole at any size.
TEST_F(SharedFileDataTest, BlocksOfAnySizeAreStoredAndGivenBack)
{
    Place("m.bin", "abc", 3600);
    for (const DWORD size : {1u, 4096u, 65535u, 65536u, 65537u, 300000u}) {
        SCOPED_TRACE(size);
        HANDLE h = OpenRead("m.bin");
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        auto* block = static_cast<char*>(ZPlat_AllocSharedFileData(size));
        ASSERT_NE(block, nullptr);
        std::string bytes(size, '\0');
        for (DWORD i = 0; i < size; ++i) {
            bytes[i] = static_cast<char>('a' + (i * 7 + size) % 26);
        }
        std::memcpy(block, bytes.data(), size);
        ASSERT_TRUE(ZPlat_ShareFileData(h, "index", block, size));
        DWORD n = 0;
        LPCVOID taken = ZPlat_GetSharedFileData(h, "index", &n);
        EXPECT_EQ(taken, block);
        ASSERT_EQ(n, size);
        EXPECT_EQ(std::memcmp(taken, bytes.data(), size), 0);
        ZPlat_ReleaseSharedFileData(taken);
        ZPlat_ReleaseSharedFileData(block);
        // Replaced by a copy of other bytes of the same size: the first block goes, the copy is whole.
        std::reverse(bytes.begin(), bytes.end());
        ASSERT_TRUE(Put("m.bin", "index", bytes));
        EXPECT_EQ(Shared("m.bin", "index"), bytes);
        CloseHandle(h);
    }
}

TEST_F(SharedFileDataTest, ReadsAreCounted)
{
    Place("m.bin", "0123456789", 0);
    HANDLE h = OpenRead("m.bin");
    const ULONGLONG before = ZPlat_FileReadCount();
    char buf[4];
    DWORD n = 0;
    EXPECT_TRUE(ReadFile(h, buf, sizeof buf, &n, nullptr));
    EXPECT_TRUE(ReadFile(h, buf, sizeof buf, &n, nullptr));
    EXPECT_EQ(ZPlat_FileReadCount() - before, 2u);
    CloseHandle(h);
}

}  // namespace
