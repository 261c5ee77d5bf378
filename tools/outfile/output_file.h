// Every file the zuntar command, the build tools and the spooler's file ports write goes through
// here: written whole or not at all, and never through something planted in its way.
//
// The bytes go into a new temporary file in the target's folder, created exclusively under an
// unpredictable name (O_CREAT | O_EXCL | O_NOFOLLOW) with the mode the data needs, then synced and
// renamed over the target. The target must be missing or a regular file of one link: a symbolic
// link, a folder, a FIFO, a device, a socket or a file with other hard links is refused and left as
// it is (writing through any of them would change something other than the file named). A target
// that exists keeps its permissions or fewer: the new file gets the existing mode masked by the
// mode asked for, never more. The folder is opened once and every step works inside it, so that a
// folder swapped for another meanwhile is not written. A state folder's own files (its database
// with the database's log, shared-memory, journal and clean-close files, its log, and the files of
// its jobs folder) are refused whatever the caller asks: a state folder is known by the database
// it holds, wherever it lies.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

namespace outfile {

// Modes of new files (less the umask): data anybody may read, and data for the owner only
// (printer data and jobs, which may hold passwords).
constexpr mode_t kReadableMode = 0666;
constexpr mode_t kPrivateMode = 0600;

// Whose the target and its folder must be, beyond the rules above.
enum class Ownership {
    // Anybody's: the build tools, writing into their build tree.
    Any,
    // The user's own: an existing target belongs to the user this process runs as, and its folder
    // belongs to that user (or root) and neither its group nor other users may write to it, so that
    // nobody else can put anything in the target's place or take the new file away. The files the
    // zuntar command writes for its user and the spooler's file ports.
    User,
};

// Why `path` may not be written under `ownership`: one phrase ("it is a symbolic link (...)", "its
// folder /tmp can be written by other users (mode 1777)"); empty when it may be (missing included).
std::string TargetProblem(const std::string& path, Ownership ownership);

// Why a printer's port file `path` may not take a job, beyond TargetProblem: an existing file that
// holds something other than a print job (neither empty nor beginning with a job's start, the
// universal exit of PJL), which the job would replace. Read through the one reader, a link not
// followed. Empty when it may (missing included).
std::string PortFileContentProblem(const std::string& path);

// One file being written. Every call returns an empty string on success, else one line saying
// what failed, with the target's path; after a failure the temporary file is gone and the target
// is untouched. A file neither committed nor discarded is discarded when the object goes.
class OutputFile {
public:
    OutputFile() = default;
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Checks the target and creates the temporary file: beside the target, or in `tempFolder`, a
    // folder of the caller's on the target's file system (inside the target's folder), which the
    // caller may then remove with whatever it holds to clean up after a process that was killed.
    // The temporary file takes a name of TemporaryName's, or `tempName` when one is given (one of
    // TemporaryName's that the caller recorded before, to remove the file after a process that was
    // killed): that name alone is tried, and the call fails when a file of that name exists.
    std::string Open(const std::string& path, mode_t mode, Ownership ownership, const std::string& tempFolder = {},
                     const std::string& tempName = {});
    // Instead of Open and Write: takes the finished file `fileName` of `tempFolder` (a folder of the
    // caller's on the target's file system, as for Open; the target's folder when empty), which
    // another writer has written whole, as the new file, which Commit or CommitNew then puts in place
    // of `path` as they put their own (synced, renamed or linked, the folder synced): the bytes are
    // handed over, not copied. The target is checked as Open checks it; the file must be a regular
    // file of one link (the user's own for Ownership::User) and gets no more of a mode than `mode`
    // and an existing target's. With `keepOnFailure` a failure leaves the file under its name for
    // the caller, whose bytes they are (a job's spool file handed to its port), instead of removing
    // it as a temporary file of Open's.
    std::string Adopt(const std::string& path, mode_t mode, Ownership ownership, const std::string& tempFolder,
                      const std::string& fileName, bool keepOnFailure = false);
    std::string Write(const void* data, size_t size);
    // Syncs the data, renames the temporary file over the target and syncs the folder.
    std::string Commit();
    // The same for a target that must not exist: the new file takes the name only while no file
    // of that name exists (checked by the system as it links the name, so a file made meanwhile
    // is not replaced either); otherwise it fails and the existing file stays as it is.
    std::string CommitNew();
    // Removes the temporary file; the target stays as it was.
    void Discard();

private:
    // Open's and Adopt's checks of the target and their folders opened; `target` what stands there.
    std::string OpenFolders(const std::string& path, Ownership ownership, const std::string& tempFolder,
                            struct stat& target);
    std::string Failed(const std::string& what, int error);
    std::string Finish(bool replace);
    void CloseFolders();
    // The folder the temporary (or adopted) file is in: the caller's, else the target's.
    int TempDir() const { return tempFolder_ >= 0 ? tempFolder_ : folder_; }

    std::string path_;          // the target as named
    std::string name_;          // its last component, in folder_
    std::string tempName_;      // the temporary file's name, in tempFolder_
    bool keepAdopted_ = false;  // Adopt's keepOnFailure
    int folder_ = -1;           // the target's folder
    int tempFolder_ = -1;       // the temporary file's folder
    int fd_ = -1;
};

// Twelve letters and digits nobody can guess, for the names of temporary files and folders beside
// an output; empty when the system gives no random bytes.
std::string RandomName();

// A name for the temporary file of the target `path`, hidden and short enough for any file
// system: "." + its last component (its first 64 bytes) + "." + RandomName() + ".part"; empty when
// the system gives no random bytes.
std::string TemporaryName(const std::string& path);

// Creates the new file `path` and opens it (`flags`: O_WRONLY or O_RDWR, with O_APPEND): created by
// its name with O_CREAT | O_EXCL | O_NOFOLLOW, so that nothing that stands at that name (a file, a
// link, a FIFO, a device) is opened or changed. A descriptor (close-on-exec), or -1 with errno set
// (EEXIST when something stands there). For files that are the caller's own work (a spool file, a
// record of the state) rather than a target a user names, which Open and Commit write.
int CreateNewFile(const std::string& path, mode_t mode, int flags = O_WRONLY);

// Open, Write and Commit of `bytes` in one call.
std::string WriteWholeFile(const std::string& path, std::string_view bytes, mode_t mode, Ownership ownership);

}  // namespace outfile
