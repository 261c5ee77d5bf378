/*
 * Builds a set of awkward filesystem objects for tests of code that reads or writes files, and
 * describes a path as text so that two states can be compared. MakeHostileFiles gets a path for
 * each case from Place, creates the object there and adds it to the list with its kind and a
 * label. Place either gives the cases different names in one folder or, when the file name is
 * fixed, gives each case a folder of its own. Cases that need root are left out for other users,
 * so the length of the list varies.
 */
#include "testkit/hostile_files.h"

#include <tuple>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "testkit/testkit.h"

namespace testkit {
namespace {

constexpr unsigned kOtherUser = 4242;

// The folder of case `n` and the path of its file.
std::string Place(const std::string& dir, const HostileFileSet& hostileSet, int n, const std::string& name)
{
    if (hostileSet.fixedName.empty()) {
        return dir + "/" + name;
    }
    // With a fixed name the cases would collide in one folder, so case 3 goes to
    // "case-3/<fixedName>". The name argument is ignored then.
    const std::string folder = dir + "/case-" + std::to_string(n);
    mkdir(folder.c_str(), 0700);
    return folder + "/" + hostileSet.fixedName;
}

}  // namespace

std::vector<HostileFile> MakeHostileFiles(const std::string& dir, const HostileFileSet& hostileSet)
{
    std::vector<HostileFile> files;
    int n = 0;
    const std::string fifo = Place(dir, hostileSet, n++, "fifo");
    EXPECT_TRUE(MakeFifo(fifo)) << fifo;
    files.push_back({HostileKind::Fifo, "a FIFO", fifo});
    for (const auto& [kind, device, minor] :
         {std::tuple{HostileKind::DevZero, "/dev/zero", 5}, std::tuple{HostileKind::DevNull, "/dev/null", 3}}) {
        // With free names the real device can be listed directly. A fixed name needs a device node
        // of its own, which takes root to create; 1,5 and 1,3 are the Linux numbers of /dev/zero
        // and /dev/null.
        if (hostileSet.fixedName.empty()) {
            files.push_back({kind, device, device});
        } else if (RunningAsRoot()) {
            const std::string copy = Place(dir, hostileSet, n++, "");
            EXPECT_EQ(mknod(copy.c_str(), S_IFCHR | 0666, makedev(1, minor)), 0) << copy;
            files.push_back({kind, std::string("a copy of ") + device, copy});
        }
    }
    const std::string link = Place(dir, hostileSet, n++, "link");
    // A writer gets a link to a regular file with known content, so writing through the link would
    // show in "victim". A reader gets a link to the FIFO made above.
    if (hostileSet.forWriter) {
        WriteFileBytes(dir + "/victim", "precious");
        EXPECT_EQ(symlink((dir + "/victim").c_str(), link.c_str()), 0) << link;
    } else {
        EXPECT_EQ(symlink(fifo.c_str(), link.c_str()), 0) << link;
    }
    files.push_back({HostileKind::Link, "a symbolic link", link});
    if (RunningAsRoot()) {
        const std::string theirs = Place(dir, hostileSet, n++, "theirs");
        WriteFileBytes(theirs, hostileSet.good);
        EXPECT_TRUE(SetFileOwner(theirs, kOtherUser, kOtherUser)) << theirs;
        files.push_back({HostileKind::OtherUsersFile, "another user's file", theirs});
    }
    const std::string folder = Place(dir, hostileSet, n++, "folder");
    EXPECT_EQ(mkdir(folder.c_str(), 0700), 0) << folder;
    files.push_back({HostileKind::Folder, "a folder", folder});
    const std::string twice = Place(dir, hostileSet, n++, "twice");
    const int fd = open(twice.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    EXPECT_GE(fd, 0) << twice;
    if (fd >= 0) {
        // ftruncate sets the size without writing data, so even a large cap costs little time or
        // disk space.
        EXPECT_EQ(ftruncate(fd, static_cast<off_t>(2 * hostileSet.cap)), 0) << twice;
        close(fd);
    }
    files.push_back({HostileKind::TwiceTheCap, "a file of twice the cap", twice, true});
    const std::string cut = Place(dir, hostileSet, n++, "truncated");
    WriteFileBytes(cut, hostileSet.good.substr(0, hostileSet.good.size() / 2));
    files.push_back({HostileKind::Truncated, "a file cut in half", cut, true});
    const std::string withNull = Place(dir, hostileSet, n++, "null");
    std::string bytes = hostileSet.good;
    // A nullAt of 0 means the middle: for 10 bytes the null goes in at index 5 and the file grows
    // to 11.
    bytes.insert(hostileSet.nullAt ? hostileSet.nullAt : bytes.size() / 2, 1, '\0');
    WriteFileBytes(withNull, bytes);
    files.push_back({HostileKind::WithNull, "a file with a null", withNull, true});
    return files;
}

std::string FileSnapshot(const std::string& path)
{
    struct stat st {};
    // lstat describes a link itself and not its target, so replacing a file by a link to an equal
    // one changes the text.
    if (lstat(path.c_str(), &st) != 0) {
        return "(nothing)";
    }
    std::string text = "type " + std::to_string(st.st_mode & S_IFMT) + " mode " + std::to_string(st.st_mode & 07777) +
                       " owner " + std::to_string(st.st_uid) + " links " + std::to_string(st.st_nlink) + " size " +
                       std::to_string(st.st_size);
    if (S_ISLNK(st.st_mode)) {
        char target[4096];
        const ssize_t n = readlink(path.c_str(), target, sizeof target);
        // readlink does not terminate its result, so the returned length sets the end.
        text += " -> " + std::string(target, n > 0 ? static_cast<size_t>(n) : 0);
    } else if (S_ISREG(st.st_mode) && st.st_size <= (1 << 20)) {
        text += " bytes " + ReadFileBytes(path);
    }
    return text;
}

}  // namespace testkit
