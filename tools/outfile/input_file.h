// Every file that a user or another file names and that the driver set, the platform or the zuntar
// command reads whole comes in through here: the writer's counterpart (output_file.h).
//
// A path is decided on before anything is opened: the name is first taken as a path only (O_PATH,
// which opens nothing: no FIFO waits, no device's driver is called, no socket is touched), that file
// is looked at, and only a regular file within the rules is then opened for reading, as that same
// file (reopened through the path descriptor, not by its name again), without waiting. So a FIFO, a
// device such as /dev/zero or /dev/ptmx, a socket or a folder is refused without ever being opened,
// and a file larger than the caller's cap is refused before a byte is read. A file read whole is
// read once: the bytes the caller gets are one read of the file, never a second look that may see
// another file. A symbolic link is followed to what it names, which is judged like any file. The
// file must belong to the user this process runs as or to root (another user could change it
// between any two looks, or have planted it for the user to take in).
//
// OpenFile is the same decision for a caller that reads a file as a stream, or a file of its own
// kind that it opens for writing in place (the platform's CreateFileW): the one place, with the
// writer, where a file is opened by its name.
#pragma once

#include <cstdint>
#include <string>

#include <sys/stat.h>
#include <sys/types.h>

namespace infile {

// Why a file was not read.
enum class Refusal {
    None,
    Link,        // a symbolic link where links are not followed
    Missing,     // it, or a folder on its way, does not exist
    NoAccess,    // it cannot be opened (permissions, ...)
    Folder,      // it is a folder
    NotRegular,  // a FIFO, a device, a socket
    NotYours,    // another user's file
    TooLarge,    // above the caller's cap
    Changed,     // it grew or shrank while it was read
    ReadError,   // a read failed
};

struct ReadResult {
    Refusal refusal = Refusal::None;
    std::string problem;  // one phrase ("it is a FIFO, not a regular file"), empty when read
    int error = 0;        // the errno behind Missing, NoAccess and ReadError
    uint64_t size = 0;    // the file's size when TooLarge
};

// Reads up to `size` bytes from the open file `fd`, fewer only at its end (a read cut short by a
// signal goes on); the count read, -1 on a read error (errno set).
ssize_t ReadUpTo(int fd, void* into, size_t size);

// What OpenFile takes.
struct OpenRules {
    uint64_t maxBytes = UINT64_MAX;  // a larger file is refused (TooLarge)
    bool usersOwn = true;            // the file must belong to the user or to root (NotYours)
    bool followLinks = true;         // else a symbolic link is refused (Link)
    int access = 0;                  // how the decided file is opened: O_RDONLY (0), O_WRONLY, O_RDWR,
                                     // with O_APPEND or O_TRUNC
};

// Opens `path` as the rules allow: a descriptor (close-on-exec, blocking) of a regular file, with its
// status in `st`; -1 when refused, with the result saying why (nothing was opened but the path).
int OpenFile(const std::string& path, const OpenRules& rules, struct stat& st, ReadResult& result);

// Reads the whole of `path` into `out` when it is a regular file of at most `maxBytes` bytes.
// `out` is emptied first and holds the file only when the result's refusal is None.
ReadResult ReadWholeFile(const std::string& path, uint64_t maxBytes, std::string& out);
// The same under other rules (a file of any owner, say); `rules.access` is ignored.
ReadResult ReadWholeFile(const std::string& path, const OpenRules& rules, std::string& out);

}  // namespace infile
