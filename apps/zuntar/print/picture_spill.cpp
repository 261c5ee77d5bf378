#include "zuntar/print/picture_spill.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace zuntar {
namespace {

struct SpillSetting {
    std::string folder;
    std::uint64_t memoryBytes = kPictureMemoryBytes;
};

SpillSetting& Setting()
{
    static SpillSetting setting;
    return setting;
}

// A new file in `folder` that no other process can reach: without a name where the file system
// makes such files, else made under a name of its own (created exclusively, owner-only) and
// unlinked at once. -1 with errno set on failure.
int MakeSpillFile(const std::string& folder)
{
    // opens by name: a folder, in which the kernel makes a new file with no name (nothing that stands there is opened)
    int fd = open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) {
        return fd;
    }
    std::string name = folder + "/.zuntar-picture-XXXXXX";
    // opens by name: a new file of a random name, created exclusively (nothing that stands there is opened)
    fd = mkostemp(name.data(), O_CLOEXEC);
    if (fd >= 0 && unlink(name.c_str()) != 0) {
        const int error = errno;
        close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

}  // namespace

void SetPictureSpill(const std::string& folder, std::uint64_t memoryBytes)
{
    Setting() = SpillSetting{folder, memoryBytes};
}

PictureSpill::~PictureSpill() { Close(); }

bool PictureSpill::Fail(const char* what, int error)
{
    std::snprintf(why_, sizeof why_, "%s%s%s", what, error ? ": " : "", error ? std::strerror(error) : "");
    return false;
}

bool PictureSpill::Open(std::uint64_t size)
{
    Close();
    tooLarge_ = false;
    why_[0] = '\0';
    const SpillSetting& setting = Setting();
    if (size <= setting.memoryBytes) {
        memory_ = static_cast<std::uint8_t*>(std::calloc(size ? size : 1, 1));
        if (!memory_) {
            return Fail("out of memory", 0);
        }
        size_ = size;
        return true;
    }
    const std::string& folder = setting.folder;
    if (folder.empty()) {
        tooLarge_ = true;
        return Fail("no private temporary folder to hold it", 0);
    }
    fd_ = MakeSpillFile(folder);
    if (fd_ < 0) {
        return Fail("its temporary file could not be made", errno);
    }
    // The file grows as it is written: what lies past its end, or in a hole, reads as zeros.
    size_ = size;
    return true;
}

bool PictureSpill::Write(std::uint64_t at, const void* bytes, std::size_t count)
{
    if (at > size_ || count > size_ - at) {
        return Fail("a write past its temporary store", 0);
    }
    if (memory_) {
        std::memcpy(memory_ + at, bytes, count);
        return true;
    }
    const auto* from = static_cast<const std::uint8_t*>(bytes);
    while (count > 0) {
        const ssize_t n = pwrite(fd_, from, count, static_cast<off_t>(at));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return Fail("its temporary file could not be written", n < 0 ? errno : ENOSPC);
        }
        from += n, at += std::uint64_t(n), count -= std::size_t(n);
    }
    return true;
}

bool PictureSpill::Read(std::uint64_t at, void* bytes, std::size_t count)
{
    if (at > size_ || count > size_ - at) {
        return Fail("a read past its temporary store", 0);
    }
    if (memory_) {
        std::memcpy(bytes, memory_ + at, count);
        return true;
    }
    auto* to = static_cast<std::uint8_t*>(bytes);
    while (count > 0) {
        const ssize_t n = pread(fd_, to, count, static_cast<off_t>(at));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return Fail("its temporary file could not be read", errno);
        }
        if (n == 0) {
            std::memset(to, 0, count);  // never written
            return true;
        }
        to += n, at += std::uint64_t(n), count -= std::size_t(n);
    }
    return true;
}

void PictureSpill::Close()
{
    std::free(memory_);
    memory_ = nullptr;
    if (fd_ >= 0) {
        close(fd_);
    }
    fd_ = -1;
    size_ = 0;
}

}  // namespace zuntar
