// Every file that a user or another file names and that the driver set, the platform or the zuntar
// command reads whole comes in through here: the writer's counterpart (output_file.h).
//
// The file is opened without waiting (O_NONBLOCK: opening a FIFO would otherwise wait for a writer
// for ever), must be a regular file (a FIFO, a device such as /dev/zero, a socket or a folder is
// refused before a byte is read) of at most the size its caller names, and is read once, whole:
// the bytes the caller gets are one read of the file, never a second look that may see another
// file. A symbolic link is followed to what it names, which is judged like any file. The file must
// belong to the user this process runs as or to root (another user could change it between any
// two looks, or have planted it for the user to take in).
#pragma once

#include <cstdint>
#include <string>

#include <sys/types.h>

namespace infile {

// Why a file was not read.
enum class Refusal {
    None,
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

// Reads the whole of `path` into `out` when it is a regular file of at most `maxBytes` bytes.
// `out` is emptied first and holds the file only when the result's refusal is None.
ReadResult ReadWholeFile(const std::string& path, uint64_t maxBytes, std::string& out);

// What the reader saw of the file it read, from the descriptor it read it through: which file it
// is (device and inode), its size and its last modification and status-change times (nanoseconds
// since the epoch).
struct FileIdentity {
    uint64_t device = 0;
    uint64_t inode = 0;
    uint64_t size = 0;
    int64_t modified = 0;
    int64_t changed = 0;
};

// The first `headBytes` bytes of `path` (all of it when it is not longer) into `out`, the file
// judged whole as ReadWholeFile judges it (a regular file of the user's or root's, at most
// `maxBytes` bytes), and in `identity` (when given) what the reader saw of it. With `headBytes` not
// below the file's size this is ReadWholeFile.
ReadResult ReadFileHead(const std::string& path, uint64_t maxBytes, uint64_t headBytes, std::string& out,
                        FileIdentity* identity);

}  // namespace infile
