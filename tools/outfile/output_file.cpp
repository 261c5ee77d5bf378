#include "outfile/output_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include "outfile/input_file.h"

namespace outfile {
namespace {

// The folder of `path` ("." for a bare name) and its last component.
void SplitPath(const std::string& path, std::string& folder, std::string& name)
{
    const size_t slash = path.find_last_of('/');
    folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    name = slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string ModeText(mode_t mode)
{
    char text[8];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
    return text;
}

std::string NotYours(const std::string& what, uid_t owner)
{
    return what + " belongs to user id " + std::to_string(owner) + ", not to you (" + std::to_string(geteuid()) + ")";
}

// Opens the folder of a target: -1 with errno set when it cannot be.
int OpenFolder(const std::string& folder) { return open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); }

// Why the open folder `dir` (named `folder`) may not take a file of the user's; empty when it may.
std::string FolderProblem(int dir, const std::string& folder, Ownership ownership)
{
    if (ownership == Ownership::Any) {
        return {};
    }
    struct stat st {};
    if (fstat(dir, &st) != 0) {
        return "cannot read its folder " + folder + ": " + std::strerror(errno);
    }
    if (st.st_uid != geteuid() && st.st_uid != 0) {
        return NotYours("its folder " + folder, st.st_uid);
    }
    if (st.st_mode & (S_IWGRP | S_IWOTH)) {
        return "its folder " + folder + " can be written by other users (mode " + ModeText(st.st_mode) +
               "); write into a folder of your own";
    }
    return {};
}

// Why the entry `name` of the folder `dir` may not be replaced; empty when it is missing or a
// regular file of one link (the user's own, for Ownership::User), with `st` then holding what was
// found (st_nlink 0 when missing).
std::string EntryProblem(int dir, const std::string& name, Ownership ownership, struct stat& st)
{
    st = {};
    if (fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        st.st_nlink = 0;
        return errno == ENOENT ? std::string() : std::strerror(errno);
    }
    switch (st.st_mode & S_IFMT) {
    case S_IFREG:
        if (st.st_nlink > 1) {
            return "it has other hard links, which would keep the old contents";
        }
        return ownership == Ownership::User && st.st_uid != geteuid() ? NotYours("it", st.st_uid) : "";
    case S_IFLNK:
        return "it is a symbolic link (name the file it points to)";
    case S_IFDIR:
        return "it is a folder";
    case S_IFIFO:
        return "it is a FIFO, not a regular file";
    case S_IFCHR:
    case S_IFBLK:
        return "it is a device, not a regular file";
    default:
        return "it is not a regular file";
    }
}

// The files of a state folder (the platform's: a folder that holds the state database, zuntar.db)
// that a writer never replaces, whatever it is told, and what each is.
// clang-format off
constexpr struct {
    const char* name;
    const char* what;
} kStateFiles[] = {
    {"zuntar.db",         "the state's database"},
    {"zuntar.db-wal",     "the state database's log"},
    {"zuntar.db-shm",     "the state database's shared-memory index"},
    {"zuntar.db-journal", "the state database's journal"},
    {"zuntar.db-clean",   "the state database's record of its last clean close"},
    {"zuntar.log",        "the state's log"},
};
// clang-format on
constexpr char kStateDatabase[] = "zuntar.db";
constexpr char kStateJobs[] = "jobs";

// Why the entry `name` of the folder `dir` may not be written because it is a state folder's own
// file: one of kStateFiles beside the state database, or any file of the state's jobs folder (a job
// being spooled or kept). Empty when it is none of them. Told by the folder, not by its path, so a
// state folder reached by any path or link, or copied elsewhere, is known as one.
std::string StateFileProblem(int dir, const std::string& name)
{
    const std::string never = " (a state folder's own files are never replaced; name another file)";
    struct stat st {};
    if (fstatat(dir, kStateDatabase, &st, AT_SYMLINK_NOFOLLOW) == 0) {
        for (const auto& file : kStateFiles) {
            if (name == file.name) {
                return std::string("it is ") + file.what + never;
            }
        }
    }
    struct stat self {
    }, jobs{};
    const std::string parent = std::string("../") + kStateDatabase;
    if (fstatat(dir, parent.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && fstat(dir, &self) == 0 &&
        fstatat(dir, (std::string("../") + kStateJobs).c_str(), &jobs, AT_SYMLINK_NOFOLLOW) == 0 &&
        jobs.st_dev == self.st_dev && jobs.st_ino == self.st_ino) {
        return "it is a job file of the state" + never;
    }
    return {};
}

// Whether `name` names an entry of a folder: not empty, no '/', neither "." nor "..".
bool IsEntryName(const std::string& name)
{
    return !name.empty() && name.find('/') == std::string::npos && name != "." && name != "..";
}

}  // namespace

std::string RandomName()
{
    static const char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char bytes[12];
    size_t got = 0;
    while (got < sizeof bytes) {
        ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
        if (n < 0 && errno != EINTR) {
            return {};
        }
        got += n > 0 ? static_cast<size_t>(n) : 0;
    }
    std::string out;
    for (unsigned char b : bytes) {
        out += kAlphabet[b % (sizeof kAlphabet - 1)];
    }
    return out;
}

std::string TemporaryName(const std::string& path)
{
    std::string folder, name;
    SplitPath(path, folder, name);
    const std::string random = RandomName();
    return random.empty() ? std::string() : "." + name.substr(0, 64) + "." + random + ".part";
}

std::string TargetProblem(const std::string& path, Ownership ownership)
{
    std::string folder, name;
    SplitPath(path, folder, name);
    if (name.empty() || name == "." || name == "..") {
        return "not a file name";
    }
    const int dir = OpenFolder(folder);
    if (dir < 0) {
        return "cannot open its folder " + folder + ": " + std::strerror(errno);
    }
    std::string problem = FolderProblem(dir, folder, ownership);
    struct stat st {};
    if (problem.empty()) {
        problem = StateFileProblem(dir, name);
    }
    if (problem.empty()) {
        problem = EntryProblem(dir, name, ownership, st);
    }
    close(dir);
    return problem;
}

std::string PortFileContentProblem(const std::string& path)
{
    struct stat st {};
    infile::ReadResult refused;
    const int fd = infile::OpenFile(path, {.followLinks = false}, st, refused);
    if (fd < 0) {
        return refused.refusal == infile::Refusal::Missing ? std::string() : refused.problem;
    }
    static constexpr char kJobStart[] = "\x1B%-12345X";
    char head[sizeof kJobStart - 1] = {};
    const ssize_t n = infile::ReadUpTo(fd, head, sizeof head);
    close(fd);
    if (n != 0 && (n != static_cast<ssize_t>(sizeof head) || std::memcmp(head, kJobStart, sizeof head) != 0)) {
        return "it holds something other than a print job, and each job would replace it (name a new file)";
    }
    return {};
}

OutputFile::~OutputFile()
{
    Discard();
    CloseFolders();
}

void OutputFile::CloseFolders()
{
    for (int* fd : {&folder_, &tempFolder_}) {
        if (*fd >= 0) {
            close(*fd);
            *fd = -1;
        }
    }
}

std::string OutputFile::Failed(const std::string& what, int error)
{
    Discard();
    return "cannot write " + path_ + ": " + what + (error ? std::string(": ") + std::strerror(error) : std::string());
}

std::string OutputFile::OpenFolders(const std::string& path, Ownership ownership, const std::string& tempFolder,
                                    struct stat& target)
{
    Discard();
    CloseFolders();
    path_ = path;
    std::string folder;
    SplitPath(path, folder, name_);
    if (name_.empty() || name_ == "." || name_ == "..") {
        return Failed("not a file name", 0);
    }
    folder_ = OpenFolder(folder);
    if (folder_ < 0) {
        return Failed("cannot open its folder " + folder, errno);
    }
    if (std::string problem = FolderProblem(folder_, folder, ownership); !problem.empty()) {
        return Failed(problem, 0);
    }
    if (std::string problem = StateFileProblem(folder_, name_); !problem.empty()) {
        return Failed(problem, 0);
    }
    if (std::string problem = EntryProblem(folder_, name_, ownership, target); !problem.empty()) {
        return Failed(problem, 0);
    }
    if (!tempFolder.empty()) {
        tempFolder_ = open(tempFolder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (tempFolder_ < 0) {
            return Failed("cannot open the folder " + tempFolder, errno);
        }
    }
    return {};
}

std::string OutputFile::Open(const std::string& path, mode_t mode, Ownership ownership, const std::string& tempFolder,
                             const std::string& tempName)
{
    struct stat target {};
    if (std::string error = OpenFolders(path, ownership, tempFolder, target); !error.empty()) {
        return error;
    }
    std::string folder, name;
    SplitPath(path, folder, name);
    const int tempDir = TempDir();
    const std::string where = tempFolder.empty() ? folder : tempFolder;
    if (!tempName.empty() && !IsEntryName(tempName)) {
        return Failed("the temporary name " + tempName + " is not a file name", 0);
    }
    for (int attempt = 0; attempt < (tempName.empty() ? 100 : 1) && fd_ < 0; ++attempt) {
        const std::string temp = tempName.empty() ? TemporaryName(name_) : tempName;
        if (temp.empty()) {
            return Failed("no random name for the temporary file", errno);
        }
        fd_ = openat(tempDir, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode & 0777);
        if (fd_ >= 0) {
            tempName_ = temp;
        } else if (errno != EEXIST) {
            return Failed("cannot create a file in " + where, errno);
        }
    }
    if (fd_ < 0) {
        return Failed(tempName.empty() ? "no free temporary name in " + where
                                       : "the temporary file " + tempName + " exists in " + where,
                      tempName.empty() ? EEXIST : 0);
    }
    if (target.st_nlink != 0) {
        // Never more than the file had: its mode masked by what the data needs.
        struct stat created {};
        if (fstat(fd_, &created) != 0 || fchmod(fd_, created.st_mode & target.st_mode & 0777) != 0) {
            return Failed("cannot set the mode of the new file", errno);
        }
    }
    return {};
}

std::string OutputFile::Adopt(const std::string& path, mode_t mode, Ownership ownership, const std::string& tempFolder,
                              const std::string& fileName, bool keepOnFailure)
{
    struct stat target {};
    if (std::string error = OpenFolders(path, ownership, tempFolder, target); !error.empty()) {
        return error;
    }
    if (!IsEntryName(fileName)) {
        return Failed("the finished file " + fileName + " is not a file name", 0);
    }
    const int tempDir = TempDir();
    struct stat file {};
    const std::string problem = EntryProblem(tempDir, fileName, ownership, file);
    if (!problem.empty() || file.st_nlink == 0) {
        return Failed("the finished file " + fileName + (problem.empty() ? " is missing" : ": " + problem), 0);
    }
    fd_ = openat(tempDir, fileName.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd_ < 0) {
        return Failed("cannot open the finished file " + fileName, errno);
    }
    struct stat opened {};
    if (fstat(fd_, &opened) != 0 || opened.st_dev != file.st_dev || opened.st_ino != file.st_ino) {
        return Failed("the finished file " + fileName + " changed as it was opened", 0);
    }
    // From here on it is the temporary file: a failure removes it, as it removes a file of Open's,
    // unless it is the caller's to keep.
    tempName_ = fileName;
    keepAdopted_ = keepOnFailure;
    // Never more than the data needs, nor more than an existing target had.
    const mode_t wanted = opened.st_mode & mode & (target.st_nlink != 0 ? target.st_mode : 0777) & 0777;
    if ((opened.st_mode & 0777) != wanted && fchmod(fd_, wanted) != 0) {
        return Failed("cannot set the mode of the new file", errno);
    }
    return {};
}

std::string OutputFile::Write(const void* data, size_t size)
{
    if (fd_ < 0) {
        return "cannot write " + path_ + ": not open";
    }
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = write(fd_, p, size);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return Failed("write failed", n < 0 ? errno : ENOSPC);
        }
        p += n;
        size -= static_cast<size_t>(n);
    }
    return {};
}

std::string OutputFile::Commit() { return Finish(true); }

std::string OutputFile::CommitNew() { return Finish(false); }

std::string OutputFile::Finish(bool replace)
{
    if (fd_ < 0) {
        return "cannot write " + path_ + ": not open";
    }
    if (fsync(fd_) != 0) {
        return Failed("cannot sync the data", errno);
    }
    const int fd = fd_;
    fd_ = -1;
    if (close(fd) != 0) {
        return Failed("cannot finish the file", errno);
    }
    const int tempDir = TempDir();
    if (!replace) {
        // link never replaces an existing name, whatever it is.
        if (linkat(tempDir, tempName_.c_str(), folder_, name_.c_str(), 0) != 0) {
            const int error = errno;
            return Failed(error == EEXIST ? "it exists" : "cannot link the new file into place",
                          error == EEXIST ? 0 : error);
        }
        unlinkat(tempDir, tempName_.c_str(), 0);
    } else if (renameat(tempDir, tempName_.c_str(), folder_, name_.c_str()) != 0) {
        // The target may have been swapped meanwhile; rename replaces the name and follows nothing.
        return Failed("cannot rename the new file into place", errno);
    }
    tempName_.clear();
    fsync(folder_);
    return {};
}

void OutputFile::Discard()
{
    if (fd_ >= 0) {
        close(fd_);
        fd_ = -1;
    }
    if (!tempName_.empty()) {
        if (!keepAdopted_) {
            unlinkat(TempDir(), tempName_.c_str(), 0);
        }
        tempName_.clear();
    }
    keepAdopted_ = false;
}

int CreateNewFile(const std::string& path, mode_t mode, int flags)
{
    return open(path.c_str(), flags | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, mode & 07777);
}

std::string WriteWholeFile(const std::string& path, std::string_view bytes, mode_t mode, Ownership ownership)
{
    OutputFile out;
    std::string error = out.Open(path, mode, ownership);
    if (error.empty()) {
        error = out.Write(bytes.data(), bytes.size());
    }
    if (error.empty()) {
        error = out.Commit();
    }
    return error;
}

}  // namespace outfile
