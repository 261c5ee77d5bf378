// What a process leaves in the state when it ends without finishing its work (killed while it
// spooled a job, say), and how a later process removes it.
//
// A job records the process that spools it as its owner, and a program records the paths it holds
// in the file system while it works (ZPlat_HoldWorkPath: the work folder of `zuntar print
// --output`; HoldWorkPath: the temporary file of a job's copy to its port file, jobs.cpp). An
// owner is "<process id>:<start time>:<boot id>": the start time (clock ticks after boot, from
// /proc) and the boot tell the process from a later one that got the same id. When a process opens
// the database, the jobs never finished (spooling, or cancelled while they spooled) and the work
// paths whose owner has ended are removed with their files.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "outfile/input_file.h"
#include "store/store.h"

namespace zstore {
namespace {

constexpr size_t kMaxWorkPath = 4096;

// The first line of a small file of /proc; empty when it cannot be read.
std::string ReadLine(const std::string& path)
{
    // Any owner's file: the process may be another user's.
    struct stat st {};
    infile::ReadResult refused;
    const int fd = infile::OpenFile(path, {.usersOwn = false}, st, refused);
    if (fd < 0) {
        return {};
    }
    char buf[1024];
    const ssize_t n = read(fd, buf, sizeof buf - 1);
    close(fd);
    if (n <= 0) {
        return {};
    }
    std::string line(buf, static_cast<size_t>(n));
    return line.substr(0, line.find('\n'));
}

std::string BootId() { return ReadLine("/proc/sys/kernel/random/boot_id"); }

// A process's state letter and start time from /proc/<pid>/stat; false when it has none (ended).
bool ProcessStat(long pid, char& state, std::string& start)
{
    const std::string stat = ReadLine("/proc/" + std::to_string(pid) + "/stat");
    // "pid (name) state ppid ... ": the name may hold anything, so fields are counted after its ')'.
    const size_t close = stat.rfind(')');
    if (close == std::string::npos || close + 2 >= stat.size()) {
        return false;
    }
    state = stat[close + 2];
    // The start time is field 22; the state is field 3.
    size_t at = close + 2;
    for (int field = 3; field < 22 && at != std::string::npos; ++field) {
        at = stat.find(' ', at);
        at = at == std::string::npos ? at : at + 1;
    }
    if (at == std::string::npos) {
        return false;
    }
    start = stat.substr(at, stat.find(' ', at) - at);
    return !start.empty();
}

// Removes a work path: a regular file, or a folder with the entries it holds (none followed; a
// folder inside is left, and so is the folder then). Anything else is left as it is.
void RemoveWorkPath(const std::string& path)
{
    struct stat st {};
    if (path.empty() || path[0] != '/' || lstat(path.c_str(), &st) != 0) {
        return;
    }
    if (S_ISREG(st.st_mode)) {
        unlink(path.c_str());
        return;
    }
    if (!S_ISDIR(st.st_mode)) {
        return;
    }
    const int dir = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dir < 0) {
        return;
    }
    if (DIR* d = fdopendir(dup(dir))) {
        while (dirent* e = readdir(d)) {
            struct stat entry {};
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0 &&
                fstatat(dir, e->d_name, &entry, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(entry.st_mode)) {
                unlinkat(dir, e->d_name, 0);
            }
        }
        closedir(d);
    }
    close(dir);
    rmdir(path.c_str());
}

}  // namespace

std::u16string ThisProcessOwner()
{
    static pid_t pid = 0;
    static std::u16string owner;
    if (pid != getpid()) {
        pid = getpid();
        char state = 0;
        std::string start;
        ProcessStat(pid, state, start);
        owner = zplat::Utf8ToUtf16(std::to_string(pid) + ":" + start + ":" + BootId());
    }
    return owner;
}

bool OwnerIsGone(const std::u16string& owner)
{
    const std::string text = zplat::Utf16ToUtf8(owner);
    const size_t first = text.find(':');
    const size_t second = first == std::string::npos ? first : text.find(':', first + 1);
    if (second == std::string::npos) {
        return true;
    }
    char* end = nullptr;
    const long pid = std::strtol(text.c_str(), &end, 10);
    if (end != text.c_str() + first || pid <= 0 || text.substr(second + 1) != BootId()) {
        return true;
    }
    char state = 0;
    std::string start;
    if (!ProcessStat(pid, state, start)) {
        return true;
    }
    return start != text.substr(first + 1, second - first - 1) || state == 'Z' || state == 'X';
}

bool HasLeftovers()
{
    Stmt jobs("SELECT owner FROM jobs WHERE finished IS NULL");
    while (jobs.Row()) {
        if (OwnerIsGone(jobs.Text(0))) {
            return true;
        }
    }
    Stmt paths("SELECT owner FROM work_paths");
    while (paths.Row()) {
        if (OwnerIsGone(paths.Text(0))) {
            return true;
        }
    }
    return false;
}

void RemoveJobFiles(int64_t id)
{
    const std::string jobs = StateFolder() + "/jobs/" + std::to_string(id);
    unlink((jobs + ".spl").c_str());
    unlink((jobs + ".prn").c_str());
}

void RemoveLeftovers()
{
    std::vector<int64_t> jobs;
    {
        Stmt s("SELECT id, owner FROM jobs WHERE finished IS NULL");
        while (s.Row()) {
            if (OwnerIsGone(s.Text(1))) {
                jobs.push_back(s.Int(0));
            }
        }
    }
    for (int64_t id : jobs) {
        RemoveJobFiles(id);
        Stmt d("DELETE FROM jobs WHERE id = ?");
        d.Bind(1, id).Run();
    }
    std::vector<std::u16string> paths;
    {
        Stmt s("SELECT path, owner FROM work_paths");
        while (s.Row()) {
            if (OwnerIsGone(s.Text(1))) {
                paths.push_back(s.Text(0));
            }
        }
    }
    for (const std::u16string& path : paths) {
        RemoveWorkPath(zplat::Utf16ToUtf8(path));
        Stmt d("DELETE FROM work_paths WHERE path = ?");
        d.Bind(1, path).Run();
    }
}

void HoldWorkPath(const std::string& path)
{
    Stmt s("INSERT INTO work_paths(path, owner) VALUES(?, ?) ON CONFLICT(path) DO UPDATE SET owner = excluded.owner");
    s.Bind(1, zplat::Utf8ToUtf16(path)).Bind(2, ThisProcessOwner()).Run();
}

void ReleaseWorkPath(const std::string& path)
{
    Stmt s("DELETE FROM work_paths WHERE path = ?");
    s.Bind(1, zplat::Utf8ToUtf16(path)).Run();
}

}  // namespace zstore

using namespace zstore;

BOOL ZPlat_HoldWorkPath(const char* posixPath)
{
    if (!posixPath || posixPath[0] != '/' || std::strlen(posixPath) > kMaxWorkPath) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return RunBool(true, [&] { HoldWorkPath(posixPath); });
}

BOOL ZPlat_ReleaseWorkPath(const char* posixPath)
{
    if (!posixPath) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return RunBool(true, [&] { ReleaseWorkPath(posixPath); });
}
