// Files, folders and directory searches, with Windows' access, share and creation modes.
// Sharing is enforced between the handles of this process.
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <new>
#include <tuple>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "kernel/internal.h"
#include "outfile/input_file.h"
#include "outfile/output_file.h"
#include "winplat/user_files.h"

namespace zplat {
namespace {

struct FileObject : KObject {
    FileObject() : KObject(Type::File) {}
    ~FileObject() override
    {
        if (fd >= 0) {
            close(fd);
        }
        if (deleteOnClose && !posixPath.empty()) {
            unlink(posixPath.c_str());
        }
    }
    int fd = -1;
    std::string posixPath;
    dev_t dev = 0;
    ino_t ino = 0;
    bool canRead = false;
    bool canWrite = false;
    bool appendOnly = false;
    bool wantsDelete = false;
    bool deleteOnClose = false;
    DWORD share = 0;
};

struct FindObject : KObject {
    FindObject() : KObject(Type::Find) {}
    std::vector<WIN32_FIND_DATAW> entries;
    size_t next = 0;
};

// Open files of this process, for the share-mode checks.
struct OpenFiles {
    std::mutex lock;
    std::vector<std::weak_ptr<FileObject>> files;
};

OpenFiles& Opened()
{
    static OpenFiles* o = new OpenFiles;
    return *o;
}

bool ShareConflict(const FileObject& ex, bool read, bool write, bool del, DWORD share)
{
    // A handle without data access (attributes only) neither restricts nor is restricted.
    if (!(ex.canRead || ex.canWrite || ex.wantsDelete) || !(read || write || del)) {
        return false;
    }
    return (read && !(ex.share & FILE_SHARE_READ)) || (write && !(ex.share & FILE_SHARE_WRITE)) ||
           (del && !(ex.share & FILE_SHARE_DELETE)) || (ex.canRead && !(share & FILE_SHARE_READ)) ||
           (ex.canWrite && !(share & FILE_SHARE_WRITE)) || (ex.wantsDelete && !(share & FILE_SHARE_DELETE));
}

// True when some open handle of the file refuses the access asked for.
bool IsShareViolation(dev_t dev, ino_t ino, bool read, bool write, bool del, DWORD share)
{
    OpenFiles& o = Opened();
    std::lock_guard<std::mutex> g(o.lock);
    o.files.erase(std::remove_if(o.files.begin(), o.files.end(), [](auto& w) { return w.expired(); }), o.files.end());
    for (auto& w : o.files) {
        auto f = w.lock();
        if (f && f->dev == dev && f->ino == ino && ShareConflict(*f, read, write, del, share)) {
            return true;
        }
    }
    return false;
}

void Register(const std::shared_ptr<FileObject>& f)
{
    OpenFiles& o = Opened();
    std::lock_guard<std::mutex> g(o.lock);
    o.files.push_back(f);
}

FILETIME ToFileTime(const struct timespec& ts)
{
    uint64_t v =
        (static_cast<uint64_t>(ts.tv_sec) + 11644473600ull) * 10000000ull + static_cast<uint64_t>(ts.tv_nsec) / 100;
    return FILETIME{static_cast<DWORD>(v), static_cast<DWORD>(v >> 32)};
}

DWORD AttributesOf(const struct stat& st)
{
    DWORD a = 0;
    if (S_ISDIR(st.st_mode)) {
        a |= FILE_ATTRIBUTE_DIRECTORY;
    }
    if (!(st.st_mode & S_IWUSR)) {
        a |= FILE_ATTRIBUTE_READONLY;
    }
    return a ? a : FILE_ATTRIBUTE_NORMAL;
}

std::shared_ptr<FileObject> FileFromHandle(HANDLE h)
{
    return std::static_pointer_cast<FileObject>(LookupHandle(h, KObject::Type::File));
}

// A file-not-found on the way to a file is a path-not-found, as on Windows.
DWORD OpenError(int err, const std::string& path)
{
    if (err == ENOENT) {
        auto slash = path.find_last_of('/');
        if (slash != std::string::npos && slash > 0) {
            struct stat st {};
            if (stat(path.substr(0, slash).c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
                return ERROR_PATH_NOT_FOUND;
            }
        }
        return ERROR_FILE_NOT_FOUND;
    }
    if (err == ENOTDIR) {
        return ERROR_PATH_NOT_FOUND;
    }
    return ErrnoToWin(err);
}

// A folder only its owner reaches: a real folder (not a link) owned by the calling user that no one
// else may change (nor, with `ownerOnly`, enter: mode 0700).
bool IsPrivateFolder(const std::string& path, bool ownerOnly)
{
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid()) {
        return false;
    }
    return ownerOnly ? (st.st_mode & 0777) == 0700 : (st.st_mode & 022) == 0;
}

// The mode a new file is created with: owner-only in a folder that only its owner may enter (a
// new file takes its folder's protection, as files on Windows inherit their folder's access
// list), else readable as the umask allows.
mode_t NewFileMode(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    struct stat st {};
    return stat(folder.c_str(), &st) == 0 && (st.st_mode & 077) == 0 ? 0600 : 0666;
}

// Windows wildcard match without regard to case: '*' any run, '?' one character.
bool WildMatch(const std::u16string& pat, size_t pi, const std::u16string& name, size_t ni)
{
    while (pi < pat.size()) {
        char16_t p = pat[pi];
        if (p == u'*') {
            while (pi < pat.size() && pat[pi] == u'*') {
                ++pi;
            }
            if (pi == pat.size()) {
                return true;
            }
            for (size_t k = ni; k <= name.size(); ++k) {
                if (WildMatch(pat, pi, name, k)) {
                    return true;
                }
            }
            return false;
        }
        if (ni >= name.size()) {
            return false;
        }
        if (p != u'?' && UpperAscii(p) != UpperAscii(name[ni])) {
            return false;
        }
        ++pi;
        ++ni;
    }
    return ni == name.size();
}

bool MatchesPattern(const std::u16string& pat, const std::u16string& name)
{
    if (pat == u"*.*" || pat == u"*") {
        return true;
    }
    if (WildMatch(pat, 0, name, 0)) {
        return true;
    }
    // "name.*" also matches "name" without an extension.
    if (pat.size() > 2 && pat.compare(pat.size() - 2, 2, u".*") == 0 && name.find(u'.') == std::u16string::npos) {
        return WildMatch(pat.substr(0, pat.size() - 2), 0, name, 0);
    }
    return false;
}

// ReadFile and WriteFile: moves size bytes between the buffer and the file (a read stops early at
// the end of the file); *done is what was moved, also when it fails part of the way.
std::atomic<ULONGLONG> g_fileReads{0};

BOOL Transfer(HANDLE h, char* buffer, DWORD size, LPDWORD done, LPOVERLAPPED overlapped, bool writing)
{
    if (done) {
        *done = 0;
    }
    auto f = FileFromHandle(h);
    if (!f) {
        return FALSE;
    }
    if (overlapped || (!buffer && size)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!(writing ? f->canWrite : f->canRead)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (writing && f->appendOnly) {
        lseek(f->fd, 0, SEEK_END);
    }
    if (!writing) {
        g_fileReads.fetch_add(1, std::memory_order_relaxed);
    }
    DWORD total = 0;
    BOOL ok = TRUE;
    while (total < size) {
        ssize_t n = writing ? write(f->fd, buffer + total, size - total) : read(f->fd, buffer + total, size - total);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            SetLastError(ErrnoToWin(errno));
            ok = FALSE;
            break;
        }
        if (n == 0 && !writing) {
            break;
        }
        total += static_cast<DWORD>(n);
    }
    if (done) {
        *done = total;
    }
    return ok;
}

// The POSIX path of a file or folder name argument; none, with the last error set, for a missing
// name or one the platform cannot map.
std::optional<std::string> PathArg(LPCWSTR name)
{
    if (!name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return std::nullopt;
    }
    return ToPosix(WideFromPtr(name, 32767));
}

// PathArg of a file or folder that exists, with its status (stat, or lstat when not follow);
// none, with the last error set, when it does not.
std::optional<std::string> ExistingPath(LPCWSTR name, struct stat& st, bool follow)
{
    auto path = PathArg(name);
    if (path && (follow ? stat(path->c_str(), &st) : lstat(path->c_str(), &st)) != 0) {
        SetLastError(OpenError(errno, *path));
        return std::nullopt;
    }
    return path;
}

}  // namespace
}  // namespace zplat

using namespace zplat;

HANDLE CreateFileW(LPCWSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode, LPSECURITY_ATTRIBUTES,
                   DWORD dwCreationDisposition, DWORD dwFlagsAndAttributes, HANDLE)
{
    if (!lpFileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    auto path = ToPosix(WideFromPtr(lpFileName, 32767));
    if (!path) {
        return INVALID_HANDLE_VALUE;
    }
    bool read = dwDesiredAccess & (GENERIC_READ | GENERIC_ALL | FILE_READ_DATA);
    bool write = dwDesiredAccess & (GENERIC_WRITE | GENERIC_ALL | FILE_WRITE_DATA | FILE_APPEND_DATA);
    bool appendOnly =
        (dwDesiredAccess & FILE_APPEND_DATA) && !(dwDesiredAccess & (GENERIC_WRITE | GENERIC_ALL | FILE_WRITE_DATA));
    bool deleteOnClose = dwFlagsAndAttributes & FILE_FLAG_DELETE_ON_CLOSE;
    bool del = (dwDesiredAccess & (DELETE | GENERIC_ALL)) || deleteOnClose;

    int oflags = O_CLOEXEC | (write ? (read ? O_RDWR : O_WRONLY) : O_RDONLY);
    bool truncate = false;
    bool mayCreate = false;
    bool exclusive = false;
    switch (dwCreationDisposition) {
    case CREATE_NEW:
        mayCreate = exclusive = true;
        break;
    case CREATE_ALWAYS:
        mayCreate = truncate = true;
        break;
    case OPEN_EXISTING:
        break;
    case OPEN_ALWAYS:
        mayCreate = true;
        break;
    case TRUNCATE_EXISTING:
        if (!write) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return INVALID_HANDLE_VALUE;
        }
        truncate = true;
        break;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    struct stat st {};
    if (stat(path->c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    if (truncate && !write) {
        // Truncating needs a descriptor that can write; Windows allows CREATE_ALWAYS with read
        // access only, so open for writing underneath and keep the handle read-only.
        oflags = O_CLOEXEC | O_RDWR;
    }
    bool existed = true;
    int fd = -1;
    DWORD error = ERROR_SUCCESS;
    // An existing file is decided on before it is opened (the one reader's rule, any owner's file):
    // only a regular file opens, so that no FIFO waits and no device's driver runs. A new file is
    // created by its name alone, never through anything that stands there.
    const auto openExisting = [&] {
        infile::ReadResult refused;
        fd = infile::OpenFile(*path, {.usersOwn = false, .access = oflags & O_ACCMODE}, st, refused);
        switch (refused.refusal) {
        case infile::Refusal::None:
            break;
        case infile::Refusal::Missing:
        case infile::Refusal::NoAccess:
        case infile::Refusal::ReadError:
            error = OpenError(refused.error, *path);
            break;
        case infile::Refusal::NotRegular:
            error = ERROR_BAD_FILE_TYPE;
            break;
        default:
            error = ERROR_ACCESS_DENIED;
            break;
        }
    };
    if (mayCreate) {
        fd = outfile::CreateNewFile(*path, NewFileMode(*path), oflags & O_ACCMODE);
        if (fd >= 0) {
            existed = false;
        } else if (errno == EEXIST && !exclusive) {
            openExisting();
        } else if (errno == EEXIST) {
            SetLastError(ERROR_FILE_EXISTS);
            return INVALID_HANDLE_VALUE;
        } else {
            error = OpenError(errno, *path);
        }
    } else {
        openExisting();
    }
    if (fd < 0) {
        SetLastError(error);
        return INVALID_HANDLE_VALUE;
    }
    fstat(fd, &st);
    if (existed && IsShareViolation(st.st_dev, st.st_ino, read, write, del, dwShareMode)) {
        close(fd);
        SetLastError(ERROR_SHARING_VIOLATION);
        return INVALID_HANDLE_VALUE;
    }
    if (truncate && existed && ftruncate(fd, 0) != 0) {
        int e = errno;
        close(fd);
        SetLastError(ErrnoToWin(e));
        return INVALID_HANDLE_VALUE;
    }
    auto f = std::make_shared<FileObject>();
    f->fd = fd;
    f->posixPath = *path;
    f->dev = st.st_dev;
    f->ino = st.st_ino;
    f->canRead = read;
    f->canWrite = write;
    f->appendOnly = appendOnly;
    f->wantsDelete = del;
    f->deleteOnClose = deleteOnClose;
    f->share = dwShareMode;
    Register(f);
    HANDLE h = InsertHandle(f);
    // Windows reports an existing file for the two dispositions that may create one.
    SetLastError(existed && (dwCreationDisposition == CREATE_ALWAYS || dwCreationDisposition == OPEN_ALWAYS)
                     ? ERROR_ALREADY_EXISTS
                     : ERROR_SUCCESS);
    return h;
}

HANDLE CreateFileA(LPCSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode, LPSECURITY_ATTRIBUTES sa,
                   DWORD dwCreationDisposition, DWORD dwFlagsAndAttributes, HANDLE hTemplateFile)
{
    auto wide = AnsiNameArg(lpFileName, ERROR_FILENAME_EXCED_RANGE);
    if (!wide) {
        return INVALID_HANDLE_VALUE;
    }
    return CreateFileW(wide->c_str(), dwDesiredAccess, dwShareMode, sa, dwCreationDisposition, dwFlagsAndAttributes,
                       hTemplateFile);
}

BOOL ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead, LPDWORD lpNumberOfBytesRead,
              LPOVERLAPPED lpOverlapped)
{
    return Transfer(hFile, static_cast<char*>(lpBuffer), nNumberOfBytesToRead, lpNumberOfBytesRead, lpOverlapped,
                    false);
}

BOOL WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite, LPDWORD lpNumberOfBytesWritten,
               LPOVERLAPPED lpOverlapped)
{
    return Transfer(hFile, static_cast<char*>(const_cast<LPVOID>(lpBuffer)), nNumberOfBytesToWrite,
                    lpNumberOfBytesWritten, lpOverlapped, true);
}

BOOL SetFilePointerEx(HANDLE hFile, LARGE_INTEGER liDistanceToMove, PLARGE_INTEGER lpNewFilePointer, DWORD dwMoveMethod)
{
    auto f = FileFromHandle(hFile);
    if (!f) {
        return FALSE;
    }
    int whence = dwMoveMethod == FILE_BEGIN     ? SEEK_SET
                 : dwMoveMethod == FILE_CURRENT ? SEEK_CUR
                 : dwMoveMethod == FILE_END     ? SEEK_END
                                                : -1;
    if (whence < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    off_t base = 0;
    if (whence == SEEK_CUR) {
        base = lseek(f->fd, 0, SEEK_CUR);
    } else if (whence == SEEK_END) {
        struct stat st {};
        fstat(f->fd, &st);
        base = st.st_size;
    }
    long long target = static_cast<long long>(base) + liDistanceToMove.QuadPart;
    if (target < 0) {
        SetLastError(ERROR_NEGATIVE_SEEK);
        return FALSE;
    }
    off_t r = lseek(f->fd, static_cast<off_t>(target), SEEK_SET);
    if (r < 0) {
        SetLastError(ErrnoToWin(errno));
        return FALSE;
    }
    if (lpNewFilePointer) {
        lpNewFilePointer->QuadPart = r;
    }
    return TRUE;
}

DWORD SetFilePointer(HANDLE hFile, LONG lDistanceToMove, PLONG lpDistanceToMoveHigh, DWORD dwMoveMethod)
{
    LARGE_INTEGER dist;
    if (lpDistanceToMoveHigh) {
        dist.QuadPart =
            static_cast<LONGLONG>((static_cast<uint64_t>(static_cast<uint32_t>(*lpDistanceToMoveHigh)) << 32) |
                                  static_cast<uint32_t>(lDistanceToMove));
    } else {
        dist.QuadPart = lDistanceToMove;
    }
    LARGE_INTEGER out{};
    if (!SetFilePointerEx(hFile, dist, &out, dwMoveMethod)) {
        return INVALID_SET_FILE_POINTER;
    }
    if (lpDistanceToMoveHigh) {
        *lpDistanceToMoveHigh = static_cast<LONG>(out.QuadPart >> 32);
    } else if (out.QuadPart > 0xFFFFFFFFll) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    SetLastError(NO_ERROR);
    return static_cast<DWORD>(out.QuadPart);
}

BOOL GetFileSizeEx(HANDLE hFile, PLARGE_INTEGER lpFileSize)
{
    auto f = FileFromHandle(hFile);
    if (!f) {
        return FALSE;
    }
    struct stat st {};
    if (fstat(f->fd, &st) != 0) {
        SetLastError(ErrnoToWin(errno));
        return FALSE;
    }
    if (lpFileSize) {
        lpFileSize->QuadPart = st.st_size;
    }
    return TRUE;
}

DWORD GetFileSize(HANDLE hFile, LPDWORD lpFileSizeHigh)
{
    LARGE_INTEGER sz{};
    if (!GetFileSizeEx(hFile, &sz)) {
        return INVALID_FILE_SIZE;
    }
    if (lpFileSizeHigh) {
        *lpFileSizeHigh = static_cast<DWORD>(static_cast<uint64_t>(sz.QuadPart) >> 32);
    }
    SetLastError(NO_ERROR);
    return static_cast<DWORD>(sz.QuadPart);
}

BOOL SetEndOfFile(HANDLE hFile)
{
    auto f = FileFromHandle(hFile);
    if (!f) {
        return FALSE;
    }
    if (!f->canWrite) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    off_t pos = lseek(f->fd, 0, SEEK_CUR);
    if (pos < 0 || ftruncate(f->fd, pos) != 0) {
        SetLastError(ErrnoToWin(errno));
        return FALSE;
    }
    return TRUE;
}

BOOL FlushFileBuffers(HANDLE hFile)
{
    auto f = FileFromHandle(hFile);
    if (!f) {
        return FALSE;
    }
    if (fsync(f->fd) != 0) {
        SetLastError(ErrnoToWin(errno));
        return FALSE;
    }
    return TRUE;
}

BOOL CloseHandle(HANDLE hObject)
{
    if (RemoveHandle(hObject, KObject::Type::File) || RemoveHandle(hObject, KObject::Type::Other)) {
        return TRUE;
    }
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
}

BOOL DeleteFileW(LPCWSTR lpFileName)
{
    struct stat st {};
    auto path = ExistingPath(lpFileName, st, false);
    if (!path) {
        return FALSE;
    }
    if (S_ISDIR(st.st_mode)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (IsShareViolation(st.st_dev, st.st_ino, false, false, true,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE)) {
        SetLastError(ERROR_SHARING_VIOLATION);
        return FALSE;
    }
    if (unlink(path->c_str()) != 0) {
        SetLastError(ErrnoToWin(errno));
        return FALSE;
    }
    return TRUE;
}

BOOL MoveFileExW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName, DWORD dwFlags)
{
    if (!lpExistingFileName || !lpNewFileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    auto from = ToPosix(WideFromPtr(lpExistingFileName, 32767));
    auto to = ToPosix(WideFromPtr(lpNewFileName, 32767));
    if (!from || !to) {
        return FALSE;
    }
    struct stat st {};
    if (lstat(from->c_str(), &st) != 0) {
        SetLastError(OpenError(errno, *from));
        return FALSE;
    }
    struct stat dst {};
    if (lstat(to->c_str(), &dst) == 0) {
        if (!(dwFlags & MOVEFILE_REPLACE_EXISTING)) {
            SetLastError(ERROR_ALREADY_EXISTS);
            return FALSE;
        }
        if (S_ISDIR(dst.st_mode)) {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
    }
    if (rename(from->c_str(), to->c_str()) != 0) {
        SetLastError(errno == ENOENT ? ERROR_PATH_NOT_FOUND : ErrnoToWin(errno));
        return FALSE;
    }
    if (dwFlags & MOVEFILE_WRITE_THROUGH) {
        auto slash = to->find_last_of('/');
        std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : to->substr(0, slash));
        int dfd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dfd >= 0) {
            fsync(dfd);
            close(dfd);
        }
    }
    return TRUE;
}

DWORD GetTempPathW(DWORD nBufferLength, LPWSTR lpBuffer)
{
    // Each user's temporary files live in a private folder of the state folder, and nowhere else:
    // without a state folder there is no temporary folder (a shared one would let other users read
    // the files), and a folder that is not private is refused.
    std::string dir = StateDir();
    if (dir.empty()) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return 0;
    }
    std::string user = CurrentUserFolderName();
    if (user.empty()) {
        return 0;
    }
    dir += "/temp";
    mkdir(dir.c_str(), 0700);
    if (!IsPrivateFolder(dir, false)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return 0;
    }
    dir += "/" + user;
    mkdir(dir.c_str(), 0700);
    if (!IsPrivateFolder(dir, true)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return 0;
    }
    std::u16string w = ToWindows(dir);
    if (w.empty() || w.back() != u'\\') {
        w += u'\\';
    }
    if (w.size() + 1 > nBufferLength || !lpBuffer) {
        return static_cast<DWORD>(w.size() + 1);
    }
    std::memcpy(lpBuffer, w.c_str(), (w.size() + 1) * sizeof(WCHAR));
    return static_cast<DWORD>(w.size());
}

DWORD GetFileAttributesW(LPCWSTR lpFileName)
{
    struct stat st {};
    return ExistingPath(lpFileName, st, true) ? AttributesOf(st) : INVALID_FILE_ATTRIBUTES;
}

BOOL GetFileAttributesExW(LPCWSTR lpFileName, GET_FILEEX_INFO_LEVELS fInfoLevelId, LPVOID lpFileInformation)
{
    if (fInfoLevelId != GetFileExInfoStandard || !lpFileInformation) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    struct stat st {};
    if (!ExistingPath(lpFileName, st, true)) {
        return FALSE;
    }
    WIN32_FILE_ATTRIBUTE_DATA data{};
    data.dwFileAttributes = AttributesOf(st);
    data.ftCreationTime = ToFileTime(st.st_ctim);
    data.ftLastAccessTime = ToFileTime(st.st_atim);
    data.ftLastWriteTime = ToFileTime(st.st_mtim);
    const uint64_t size = S_ISDIR(st.st_mode) ? 0 : static_cast<uint64_t>(st.st_size);
    data.nFileSizeHigh = static_cast<DWORD>(size >> 32);
    data.nFileSizeLow = static_cast<DWORD>(size);
    std::memcpy(lpFileInformation, &data, sizeof data);
    return TRUE;
}

HANDLE FindFirstFileW(LPCWSTR lpFileName, LPWIN32_FIND_DATAW lpFindFileData)
{
    if (!lpFileName || !lpFindFileData) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    std::u16string query = WideFromPtr(lpFileName, 32767);
    size_t sep = query.find_last_of(u"\\/");
    std::u16string dirPart = sep == std::u16string::npos ? u"." : query.substr(0, sep + 1);
    std::u16string pattern = sep == std::u16string::npos ? query : query.substr(sep + 1);
    if (dirPart.size() == 2 && dirPart[1] == u':') {
        dirPart += u'\\';
    }
    if (pattern.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    auto dir = ToPosix(dirPart);
    if (!dir) {
        return INVALID_HANDLE_VALUE;
    }
    DIR* d = opendir(dir->c_str());
    if (!d) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    auto find = std::make_shared<FindObject>();
    while (dirent* e = readdir(d)) {
        std::u16string name = Utf8ToUtf16(e->d_name);
        if (*dir == "/" && (name == u"." || name == u"..")) {
            continue;
        }
        if (name.size() >= MAX_PATH || !MatchesPattern(pattern, name)) {
            continue;
        }
        std::string full = *dir + (dir->back() == '/' ? "" : "/") + e->d_name;
        struct stat st {};
        if (stat(full.c_str(), &st) != 0) {
            continue;
        }
        WIN32_FIND_DATAW fd{};
        fd.dwFileAttributes = AttributesOf(st);
        fd.ftCreationTime = ToFileTime(st.st_ctim);
        fd.ftLastAccessTime = ToFileTime(st.st_atim);
        fd.ftLastWriteTime = ToFileTime(st.st_mtim);
        uint64_t size = S_ISDIR(st.st_mode) ? 0 : static_cast<uint64_t>(st.st_size);
        fd.nFileSizeHigh = static_cast<DWORD>(size >> 32);
        fd.nFileSizeLow = static_cast<DWORD>(size);
        std::memcpy(fd.cFileName, name.c_str(), (name.size() + 1) * sizeof(WCHAR));
        find->entries.push_back(fd);
    }
    closedir(d);
    if (find->entries.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    // Name order without regard to case, as the usual Windows file systems list entries.
    std::sort(find->entries.begin(), find->entries.end(), [](const WIN32_FIND_DATAW& a, const WIN32_FIND_DATAW& b) {
        for (size_t i = 0;; ++i) {
            char16_t x = UpperAscii(a.cFileName[i]), y = UpperAscii(b.cFileName[i]);
            if (x != y || !x) {
                return x < y;
            }
        }
    });
    *lpFindFileData = find->entries[0];
    find->next = 1;
    return InsertHandle(find);
}

BOOL FindNextFileW(HANDLE hFindFile, LPWIN32_FIND_DATAW lpFindFileData)
{
    auto find = std::static_pointer_cast<FindObject>(LookupHandle(hFindFile, KObject::Type::Find));
    if (!find) {
        return FALSE;
    }
    if (!lpFindFileData) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (find->next >= find->entries.size()) {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    *lpFindFileData = find->entries[find->next++];
    return TRUE;
}

BOOL FindClose(HANDLE hFindFile) { return RemoveHandle(hFindFile, KObject::Type::Find) ? TRUE : FALSE; }

BOOL CreateDirectoryW(LPCWSTR lpPathName, LPSECURITY_ATTRIBUTES)
{
    auto path = PathArg(lpPathName);
    if (!path) {
        return FALSE;
    }
    if (mkdir(path->c_str(), 0777) != 0) {
        SetLastError(errno == ENOENT ? ERROR_PATH_NOT_FOUND : ErrnoToWin(errno));
        return FALSE;
    }
    return TRUE;
}

BOOL RemoveDirectoryW(LPCWSTR lpPathName)
{
    auto path = lpPathName ? ToPosix(WideFromPtr(lpPathName, 32767)) : std::nullopt;
    if (!path) {
        return FALSE;
    }
    if (rmdir(path->c_str()) != 0) {
        SetLastError(errno == ENOENT ? ERROR_FILE_NOT_FOUND : ErrnoToWin(errno));
        return FALSE;
    }
    return TRUE;
}

ULONGLONG ZPlat_FileReadCount() { return g_fileReads.load(std::memory_order_relaxed); }

// ---------------------------------------------------------------- shared file contents

namespace {

// What identifies a file and what tells that it changed.
struct FileIdentity {
    dev_t dev;
    ino_t ino;
};
struct FileStamp {
    off_t size;
    long long mtimeNs;
    long long ctimeNs;
    bool operator==(const FileStamp&) const = default;
};

// One piece of data: a block made by ZPlat_AllocSharedFileData, stored for a file once filled. It
// lives while the table or a holder of a reference keeps it.
struct SharedData {
    FileStamp stamp{};
    BYTE* bytes = nullptr;  // from NewSharedBytes, at least one byte so that its address names the data
    DWORD capacity = 0;     // bytes made
    DWORD size = 0;         // bytes stored
    long refs = 0;          // references held
    bool stored = false;    // given to the table once (never again)
    bool current = false;   // the table's data for its file: freed at its last release once false
};

struct SharedFiles {
    std::mutex lock;
    // (volume, file number, tag) -> the data stored last for it.
    std::map<std::tuple<dev_t, ino_t, std::string>, SharedData*> byFile;
    // Every block that lives, by its bytes' address.
    std::map<const void*, SharedData*> byAddress;
};

// Blocks of this size or more are mapped with their pages already there. Their maker fills such a
// block whole right after making it (a model file is read straight into its block); on a guest
// whose every page fault is a trip to the hypervisor, one call that brings all the pages in costs
// about half of what a fault on each page does.
constexpr DWORD kPopulatedSharedBytes = 64 * 1024;

// A new block of `capacity` bytes (uninitialised below kPopulatedSharedBytes, zeros from there on),
// freed with FreeSharedBytes; null when memory runs out.
BYTE* NewSharedBytes(DWORD capacity)
{
    if (capacity < kPopulatedSharedBytes) {
        return static_cast<BYTE*>(std::malloc(capacity ? capacity : 1));
    }
    void* block = mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    return block == MAP_FAILED ? nullptr : static_cast<BYTE*>(block);
}

void FreeSharedBytes(BYTE* bytes, DWORD capacity)
{
    if (capacity < kPopulatedSharedBytes) {
        std::free(bytes);
    } else {
        munmap(bytes, capacity);
    }
}

SharedFiles& Shared()
{
    static SharedFiles* s = new SharedFiles;  // never destroyed: modules may give back at exit
    return *s;
}

long long Nanoseconds(const timespec& t) { return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec; }

bool StatOf(HANDLE h, FileIdentity* id, FileStamp* stamp)
{
    auto f = FileFromHandle(h);
    if (!f) {
        return false;
    }
    struct stat st {};
    if (fstat(f->fd, &st) != 0) {
        SetLastError(ErrnoToWin(errno));
        return false;
    }
    *id = {st.st_dev, st.st_ino};
    *stamp = {st.st_size, Nanoseconds(st.st_mtim), Nanoseconds(st.st_ctim)};
    return true;
}

void Destroy(SharedFiles& s, SharedData* d)
{
    s.byAddress.erase(d->bytes);
    FreeSharedBytes(d->bytes, d->capacity);
    delete d;
}

// Drops the table's hold of `d` (replaced): freed now when nobody holds it.
void Retire(SharedFiles& s, SharedData* d)
{
    d->current = false;
    if (d->refs == 0) {
        Destroy(s, d);
    }
}

}  // namespace

LPCVOID ZPlat_GetSharedFileData(HANDLE hFile, LPCSTR tag, DWORD* cbData)
{
    if (!tag || !cbData) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    FileIdentity id{};
    FileStamp stamp{};
    if (!StatOf(hFile, &id, &stamp)) {
        return nullptr;
    }
    SharedFiles& s = Shared();
    std::lock_guard<std::mutex> guard(s.lock);
    auto it = s.byFile.find({id.dev, id.ino, tag});
    if (it == s.byFile.end() || !(it->second->stamp == stamp)) {
        return nullptr;
    }
    SharedData* d = it->second;
    ++d->refs;
    *cbData = d->size;
    return d->bytes;
}

LPVOID ZPlat_AllocSharedFileData(DWORD cbData)
{
    auto* d = new (std::nothrow) SharedData;
    BYTE* bytes = d ? NewSharedBytes(cbData) : nullptr;
    if (!bytes) {
        delete d;
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    d->bytes = bytes;
    d->capacity = cbData;
    d->refs = 1;
    SharedFiles& s = Shared();
    std::lock_guard<std::mutex> guard(s.lock);
    try {
        s.byAddress[bytes] = d;
    } catch (const std::bad_alloc&) {
        FreeSharedBytes(bytes, cbData);
        delete d;
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    return bytes;
}

BOOL ZPlat_ShareFileData(HANDLE hFile, LPCSTR tag, LPVOID data, DWORD cbData)
{
    if (!tag || !data) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    FileIdentity id{};
    FileStamp stamp{};
    if (!StatOf(hFile, &id, &stamp)) {
        return FALSE;
    }
    // The file's times come from a coarse clock: a write in the same tick as the last one may leave
    // size and times as they were, so only a file at rest for a while is taken to be what its stamp
    // says.
    constexpr long long kSettledNs = 2000000000LL;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    if (Nanoseconds(now) - stamp.mtimeNs < kSettledNs) {
        return FALSE;
    }
    SharedFiles& s = Shared();
    std::lock_guard<std::mutex> guard(s.lock);
    auto it = s.byAddress.find(data);
    if (it == s.byAddress.end() || it->second->refs == 0 || it->second->stored || cbData > it->second->capacity) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    SharedData* d = it->second;
    try {
        SharedData*& slot = s.byFile[{id.dev, id.ino, tag}];
        if (slot) {
            Retire(s, slot);
        }
        slot = d;
    } catch (const std::bad_alloc&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    d->stamp = stamp;
    d->size = cbData;
    d->stored = true;
    d->current = true;
    return TRUE;
}

BOOL ZPlat_PutSharedFileData(HANDLE hFile, LPCSTR tag, LPCVOID data, DWORD cbData)
{
    if (!tag || (!data && cbData)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    LPVOID copy = ZPlat_AllocSharedFileData(cbData);
    if (!copy) {
        return FALSE;
    }
    if (cbData) {
        std::memcpy(copy, data, cbData);
    }
    const BOOL ok = ZPlat_ShareFileData(hFile, tag, copy, cbData);
    ZPlat_ReleaseSharedFileData(copy);
    return ok;
}

void ZPlat_ReleaseSharedFileData(LPCVOID data)
{
    if (!data) {
        return;
    }
    SharedFiles& s = Shared();
    std::lock_guard<std::mutex> guard(s.lock);
    auto it = s.byAddress.find(data);
    if (it == s.byAddress.end() || it->second->refs == 0) {
        return;
    }
    SharedData* d = it->second;
    if (--d->refs == 0 && !d->current) {
        Destroy(s, d);
    }
}
