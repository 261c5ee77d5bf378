#include "outfile/input_file.h"

#include <cerrno>
#include <cstring>
#include <new>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace infile {
namespace {

ReadResult Refused(Refusal refusal, std::string problem, int error = 0)
{
    ReadResult r;
    r.refusal = refusal;
    r.problem = std::move(problem);
    r.error = error;
    return r;
}

// What a file that is not a regular file is, as one phrase.
ReadResult NotRegular(mode_t mode)
{
    switch (mode & S_IFMT) {
    case S_IFDIR:
        return Refused(Refusal::Folder, "it is a folder, not a file");
    case S_IFIFO:
        return Refused(Refusal::NotRegular, "it is a FIFO, not a regular file");
    case S_IFCHR:
    case S_IFBLK:
        return Refused(Refusal::NotRegular, "it is a device, not a regular file");
    case S_IFSOCK:
        return Refused(Refusal::NotRegular, "it is a socket, not a regular file");
    default:
        return Refused(Refusal::NotRegular, "it is not a regular file");
    }
}

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0) {
            close(fd_);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

}  // namespace

ssize_t ReadUpTo(int fd, void* into, size_t size)
{
    auto* bytes = static_cast<char*>(into);
    size_t got = 0;
    while (got < size) {
        const ssize_t n = read(fd, bytes + got, size - got);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return -1;
        }
        if (n == 0) {
            break;
        }
        got += static_cast<size_t>(n);
    }
    return static_cast<ssize_t>(got);
}

ReadResult ReadWholeFile(const std::string& path, uint64_t maxBytes, std::string& out)
{
    return ReadFileHead(path, maxBytes, maxBytes, out, nullptr);
}

ReadResult ReadFileHead(const std::string& path, uint64_t maxBytes, uint64_t headBytes, std::string& out,
                        FileIdentity* identity)
{
    out.clear();
    if (path.empty()) {
        return Refused(Refusal::Missing, "no file named", ENOENT);
    }
    // Not waiting: a FIFO opens at once (and is refused below) instead of waiting for a writer.
    Descriptor file(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.get() < 0) {
        const int error = errno;
        struct stat st {};
        if (error == ENOENT || error == ENOTDIR) {
            return Refused(Refusal::Missing, "it is missing", error);
        }
        if (error == ENXIO && stat(path.c_str(), &st) == 0) {
            return NotRegular(st.st_mode);  // a socket, or a device without its driver
        }
        return Refused(Refusal::NoAccess, std::string("it cannot be opened: ") + std::strerror(error), error);
    }
    struct stat st {};
    if (fstat(file.get(), &st) != 0) {
        const int error = errno;
        return Refused(Refusal::ReadError, std::string("it cannot be read: ") + std::strerror(error), error);
    }
    if (!S_ISREG(st.st_mode)) {
        return NotRegular(st.st_mode);
    }
    if (st.st_uid != geteuid() && st.st_uid != 0) {
        return Refused(Refusal::NotYours, "it belongs to user id " + std::to_string(st.st_uid) + ", not to you (" +
                                              std::to_string(geteuid()) + ")");
    }
    const uint64_t size = static_cast<uint64_t>(st.st_size);
    if (size > maxBytes) {
        ReadResult r = Refused(Refusal::TooLarge, "it holds " + std::to_string(size) + " bytes, more than the " +
                                                      std::to_string(maxBytes) + " such a file may hold");
        r.size = size;
        return r;
    }
    if (identity) {
        identity->device = static_cast<uint64_t>(st.st_dev);
        identity->inode = static_cast<uint64_t>(st.st_ino);
        identity->size = size;
        identity->modified = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
        identity->changed = static_cast<int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    }
    // The file is read as it is now; waiting is not wanted for a regular file either.
    const int flags = fcntl(file.get(), F_GETFL);
    if (flags >= 0) {
        fcntl(file.get(), F_SETFL, flags & ~O_NONBLOCK);
    }
    // Only a read of the whole file can tell that it grew while it was read.
    const bool whole = headBytes >= size;
    const uint64_t want = whole ? size : headBytes;
    try {
        out.resize(static_cast<size_t>(want));
    } catch (const std::bad_alloc&) {
        out.clear();
        return Refused(Refusal::ReadError, "there is no memory to read it", ENOMEM);
    }
    const ssize_t got = ReadUpTo(file.get(), out.data(), out.size());
    char extra = 0;
    const ssize_t more = whole && got == static_cast<ssize_t>(want) ? ReadUpTo(file.get(), &extra, 1) : 0;
    if (got < 0 || more < 0) {
        const int error = errno;
        out.clear();
        return Refused(Refusal::ReadError, std::string("it cannot be read: ") + std::strerror(error), error);
    }
    if (got != static_cast<ssize_t>(want) || more != 0) {
        out.clear();
        return Refused(Refusal::Changed, "it changed while it was read");
    }
    return {};
}

}  // namespace infile
