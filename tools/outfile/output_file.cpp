#include "outfile/output_file.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace outfile {
namespace {

// Why `path` may not be replaced; empty when it is missing or a regular file of one link, with
// `st` then holding what lstat found (st_nlink 0 when missing).
std::string TargetProblem(const std::string& path, struct stat& st)
{
    st = {};
    if (lstat(path.c_str(), &st) != 0) {
        st.st_nlink = 0;
        return errno == ENOENT ? std::string() : std::strerror(errno);
    }
    switch (st.st_mode & S_IFMT) {
    case S_IFREG:
        return st.st_nlink > 1 ? "it has other hard links, which would keep the old contents" : "";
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

// The folder of `path` ("." for a bare name) and its last component.
void SplitPath(const std::string& path, std::string& folder, std::string& name)
{
    const size_t slash = path.find_last_of('/');
    folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    name = slash == std::string::npos ? path : path.substr(slash + 1);
}

// Twelve characters nobody can guess.
std::string RandomPart()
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

}  // namespace

OutputFile::~OutputFile() { Discard(); }

std::string OutputFile::Failed(const std::string& what, int error)
{
    Discard();
    return "cannot write " + path_ + ": " + what + (error ? std::string(": ") + std::strerror(error) : std::string());
}

std::string OutputFile::Open(const std::string& path, mode_t mode)
{
    Discard();
    path_ = path;
    std::string folder, name;
    SplitPath(path, folder, name);
    if (name.empty() || name == "." || name == "..") {
        return Failed("not a file name", 0);
    }
    struct stat target {};
    if (std::string problem = TargetProblem(path, target); !problem.empty()) {
        return Failed(problem, 0);
    }
    // A hidden name beside the target, short enough for any file system's name limit.
    const std::string base = (folder == "/" ? "/" : folder + "/") + "." + name.substr(0, 64) + ".";
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        const std::string random = RandomPart();
        if (random.empty()) {
            return Failed("no random name for the temporary file", errno);
        }
        const std::string temp = base + random + ".part";
        fd_ = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode & 0777);
        if (fd_ >= 0) {
            temp_ = temp;
        } else if (errno != EEXIST) {
            return Failed("cannot create a file in " + folder, errno);
        }
    }
    if (fd_ < 0) {
        return Failed("no free temporary name in " + folder, EEXIST);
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
    if (!replace) {
        // link never replaces an existing name, whatever it is.
        if (link(temp_.c_str(), path_.c_str()) != 0) {
            const int error = errno;
            return Failed(error == EEXIST ? "it exists" : "cannot link the new file into place",
                          error == EEXIST ? 0 : error);
        }
        unlink(temp_.c_str());
    } else if (rename(temp_.c_str(), path_.c_str()) != 0) {
        // The target may have been swapped meanwhile; rename replaces the name and follows nothing.
        return Failed("cannot rename the new file into place", errno);
    }
    temp_.clear();
    std::string folder, name;
    SplitPath(path_, folder, name);
    const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return {};
}

void OutputFile::Discard()
{
    if (fd_ >= 0) {
        close(fd_);
        fd_ = -1;
    }
    if (!temp_.empty()) {
        unlink(temp_.c_str());
        temp_.clear();
    }
}

std::string WriteWholeFile(const std::string& path, std::string_view bytes, mode_t mode)
{
    OutputFile out;
    std::string error = out.Open(path, mode);
    if (error.empty()) {
        error = out.Write(bytes.data(), bytes.size());
    }
    if (error.empty()) {
        error = out.Commit();
    }
    return error;
}

}  // namespace outfile
