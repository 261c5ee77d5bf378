/*
 * Decides whether a named file may be read, opens it and reads it whole. OpenFile looks at the
 * path through an O_PATH descriptor, applies the caller's rules, opens the file for real and
 * checks that it is still the same one. ReadWholeFile builds on it, reads as many bytes as the
 * status states and then tries for one more to notice a change. Failures travel as a ReadResult
 * made by Refused, and the output is emptied on each of them.
 */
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

// Owns a descriptor and closes it on every return path. It accepts a negative value, so the result
// of a failed open can be wrapped first and tested afterwards.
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
        // A signal arrived before any byte was read; the same read is tried again.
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

int OpenFile(const std::string& path, const OpenRules& rules, struct stat& st, ReadResult& result)
{
    result = {};
    st = {};
    if (path.empty()) {
        result = Refused(Refusal::Missing, "no file named", ENOENT);
        return -1;
    }
    const int nofollow = rules.followLinks ? 0 : O_NOFOLLOW;
    // The path alone: O_PATH opens no file (no FIFO waits, no device's driver runs), so that what
    // stands there is looked at before it is opened.
    Descriptor where(open(path.c_str(), O_PATH | O_CLOEXEC | nofollow));
    if (where.get() < 0) {
        // Saved at once, since building the message may change errno.
        const int error = errno;
        result = error == ENOENT || error == ENOTDIR
                     ? Refused(Refusal::Missing, "it is missing", error)
                     : Refused(Refusal::NoAccess, std::string("it cannot be opened: ") + std::strerror(error), error);
        return -1;
    }
    if (fstat(where.get(), &st) != 0) {
        const int error = errno;
        result = Refused(Refusal::ReadError, std::string("it cannot be read: ") + std::strerror(error), error);
        return -1;
    }
    // Reached for a link when O_NOFOLLOW is set: together with O_PATH it opens the link itself
    // instead of failing.
    if (S_ISLNK(st.st_mode)) {
        result = Refused(Refusal::Link, "it is a symbolic link (name the file it points to)");
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        result = NotRegular(st.st_mode);
        return -1;
    }
    // Root's files pass as well as the user's own.
    if (rules.usersOwn && st.st_uid != geteuid() && st.st_uid != 0) {
        result = Refused(Refusal::NotYours, "it belongs to user id " + std::to_string(st.st_uid) + ", not to you (" +
                                                std::to_string(geteuid()) + ")");
        return -1;
    }
    const uint64_t size = static_cast<uint64_t>(st.st_size);
    if (size > rules.maxBytes) {
        result = Refused(Refusal::TooLarge, "it holds " + std::to_string(size) + " bytes, more than the " +
                                                std::to_string(rules.maxBytes) + " such a file may hold");
        result.size = size;
        return -1;
    }
    // The file looked at, opened: through its path descriptor, so that a name swapped meanwhile for
    // something else is not what opens. Without /proc, by its name again, kept only when it is the
    // same file (O_NONBLOCK: a FIFO put there meanwhile does not hold the caller up).
    const int flags = rules.access | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    const std::string self = "/proc/self/fd/" + std::to_string(where.get());
    int fd = open(self.c_str(), flags);
    // The fallback by name applies when /proc/self/fd itself is absent; another failure is
    // reported as it is.
    if (fd < 0 && errno == ENOENT && access("/proc/self/fd", F_OK) != 0) {
        fd = open(path.c_str(), flags | nofollow);
    }
    if (fd < 0) {
        const int error = errno;
        result = Refused(Refusal::NoAccess, std::string("it cannot be opened: ") + std::strerror(error), error);
        return -1;
    }
    struct stat opened {};
    // Device and inode together identify a file, so a different pair means that the name now leads
    // elsewhere.
    if (fstat(fd, &opened) != 0 || opened.st_dev != st.st_dev || opened.st_ino != st.st_ino) {
        close(fd);
        result = Refused(Refusal::Changed, "it changed as it was opened");
        return -1;
    }
    const int now = fcntl(fd, F_GETFL);
    if (now >= 0) {
        // O_NONBLOCK was meant for the open alone; callers get a blocking descriptor.
        fcntl(fd, F_SETFL, now & ~O_NONBLOCK);
    }
    // The caller gets the status of the opened file, which may be newer than the first look;
    // ReadWholeFile takes its size from it.
    st = opened;
    return fd;
}

ReadResult ReadWholeFile(const std::string& path, uint64_t maxBytes, std::string& out)
{
    OpenRules rules;
    rules.maxBytes = maxBytes;
    return ReadWholeFile(path, rules, out);
}

ReadResult ReadWholeFile(const std::string& path, const OpenRules& given, std::string& out)
{
    out.clear();
    OpenRules rules = given;
    // Overrides the caller's access mode, so that O_TRUNC or a write mode cannot reach a file that
    // is to be read.
    rules.access = O_RDONLY;
    struct stat st {};
    ReadResult refused;
    Descriptor file(OpenFile(path, rules, st, refused));
    if (file.get() < 0) {
        return refused;
    }
    const uint64_t size = static_cast<uint64_t>(st.st_size);
    try {
        out.resize(static_cast<size_t>(size));
    } catch (const std::bad_alloc&) {
        out.clear();
        return Refused(Refusal::ReadError, "there is no memory to read it", ENOMEM);
    }
    const ssize_t got = ReadUpTo(file.get(), out.data(), out.size());
    char extra = 0;
    // Tries one byte past the stated size: a file of 100 bytes must give 100 and then 0. It is
    // skipped after a short or failed read, which keeps the errno of a failure for the message
    // below.
    const ssize_t more = got == static_cast<ssize_t>(size) ? ReadUpTo(file.get(), &extra, 1) : 0;
    if (got < 0 || more < 0) {
        const int error = errno;
        out.clear();
        return Refused(Refusal::ReadError, std::string("it cannot be read: ") + std::strerror(error), error);
    }
    // Fewer bytes mean that the file shrank, an extra one that it grew; a partial content is not
    // handed out.
    if (got != static_cast<ssize_t>(size) || more != 0) {
        out.clear();
        return Refused(Refusal::Changed, "it changed while it was read");
    }
    return {};
}

}  // namespace infile
