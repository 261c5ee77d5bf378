// The one table of hostile files that every command and function reading or writing a file a user
// names is tried with: a FIFO, /dev/zero, /dev/null, a symbolic link, another user's file, a folder,
// a file of twice the reader's cap, a good file cut in half and a good file with a null in it. Each
// must finish within seconds with its error and leave the file as it was (FileSnapshot).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testkit {

enum class HostileKind { Fifo, DevZero, DevNull, Link, OtherUsersFile, Folder, TwiceTheCap, Truncated, WithNull };

struct HostileFile {
    HostileKind kind;
    std::string what;  // "a FIFO", "/dev/zero", ... for messages
    std::string path;  // where it stands
    // A regular file of the user's (twice the cap, cut in half, with a null): a writer refuses it
    // only as an existing file it was not asked to replace.
    bool usersRegularFile = false;
};

// What the table's files are made from, and for which kind of caller.
struct HostileFileSet {
    std::string good;        // the bytes of a good file of the kind read or written
    uint64_t cap = 0;        // the reader's cap (the file of twice the cap is sparse)
    size_t nullAt = 0;       // where the null goes in (0: the middle)
    bool forWriter = false;  // a writer's target: the link names a file of the user's ("victim" in
                             // `dir`, "precious"); a reader's input: the link names the FIFO
    std::string fixedName;   // when not empty, each file stands at dir/<n>/<fixedName> (a command that
                             // writes a name of its own into a folder), devices as copies of theirs
};

// Makes the table's files under `dir` (a folder of the test's). Another user's file (given to user
// id 4242, a good file of the kind) is made only when the tests run as root; so are the device
// copies that `fixedName` asks for.
std::vector<HostileFile> MakeHostileFiles(const std::string& dir, const HostileFileSet& hostileSet);

// What stands at `path`, to tell that it was left as it was: its type, mode, owner, links, size and
// (for a regular file of at most 1 MiB) its bytes, or the target of a link.
std::string FileSnapshot(const std::string& path);

}  // namespace testkit
