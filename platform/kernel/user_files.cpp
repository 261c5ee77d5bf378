// Files that a user or another file names: ZPlat_ReadUserFile and ZPlat_WriteUserFile, the one way
// in and the one way out for them, made of the reader and the writer that the zuntar command's own
// files go through (outfile/input_file.h, outfile/output_file.h).
#include <algorithm>
#include <cerrno>
#include <cstring>

#include <sys/stat.h>

#include "kernel/internal.h"
#include "outfile/input_file.h"
#include "outfile/output_file.h"
#include "winplat/user_files.h"

namespace zplat {
namespace {

void CopyReason(const std::string& reason, LPWSTR out, DWORD cch)
{
    if (!out || cch == 0) {
        return;
    }
    const std::u16string text = Utf8ToUtf16(reason);
    const size_t n = std::min<size_t>(text.size(), cch - 1);
    std::memcpy(out, text.data(), n * sizeof(WCHAR));
    out[n] = 0;
}

}  // namespace

DWORD UserFileReadError(const infile::ReadResult& r)
{
    switch (r.refusal) {
    case infile::Refusal::None:
        return ERROR_SUCCESS;
    case infile::Refusal::Missing:
        return r.error == ENOTDIR ? ERROR_PATH_NOT_FOUND : ERROR_FILE_NOT_FOUND;
    case infile::Refusal::NoAccess:
        return r.error == ENAMETOOLONG ? ERROR_FILENAME_EXCED_RANGE : ERROR_ACCESS_DENIED;
    case infile::Refusal::Folder:
        return ERROR_DIRECTORY_NOT_SUPPORTED;
    case infile::Refusal::NotRegular:
        return ERROR_BAD_FILE_TYPE;
    case infile::Refusal::NotYours:
    case infile::Refusal::Link:
        return ERROR_ACCESS_DENIED;
    case infile::Refusal::TooLarge:
        return ERROR_FILE_TOO_LARGE;
    case infile::Refusal::Changed:
        return ERROR_READ_FAULT;
    case infile::Refusal::ReadError:
        return r.error == ENOMEM ? ERROR_NOT_ENOUGH_MEMORY : ErrnoToWin(r.error);
    }
    return ERROR_GEN_FAILURE;
}

namespace {

// The POSIX path of a file argument, the reason cleared; none, with the last error and the reason
// set, for a missing argument (`valid` false) or a name the platform cannot map.
std::optional<std::string> FileArg(LPCWSTR name, bool valid, LPWSTR reason, DWORD cch)
{
    CopyReason("", reason, cch);
    if (!name || !name[0] || !valid) {
        CopyReason("no file named", reason, cch);
        SetLastError(ERROR_INVALID_PARAMETER);
        return std::nullopt;
    }
    std::optional<std::string> path = ToPosix(WideFromPtr(name, 32767));
    if (!path) {
        CopyReason("it is not a path this system can reach", reason, cch);
    }
    return path;
}

// A failure message of the writer without its "cannot write PATH: " lead.
std::string WriterReason(const std::string& message, const std::string& path)
{
    const std::string lead = "cannot write " + path + ": ";
    return message.compare(0, lead.size(), lead) == 0 ? message.substr(lead.size()) : message;
}

}  // namespace
}  // namespace zplat

using namespace zplat;

HLOCAL ZPlat_ReadUserFile(LPCWSTR lpFileName, DWORD cbMax, DWORD* pcbData, LPWSTR lpReason, DWORD cchReason)
{
    std::optional<std::string> path = FileArg(lpFileName, pcbData != nullptr, lpReason, cchReason);
    if (!path) {
        return nullptr;
    }
    *pcbData = 0;
    std::string bytes;
    const infile::ReadResult r = infile::ReadWholeFile(*path, cbMax, bytes);
    if (r.refusal != infile::Refusal::None) {
        CopyReason(r.problem, lpReason, cchReason);
        SetLastError(UserFileReadError(r));
        return nullptr;
    }
    HLOCAL block = LocalAlloc(LMEM_FIXED, bytes.empty() ? 1 : bytes.size());
    if (!block) {
        CopyReason("there is no memory to read it", lpReason, cchReason);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    std::memcpy(block, bytes.data(), bytes.size());
    *pcbData = static_cast<DWORD>(bytes.size());
    SetLastError(ERROR_SUCCESS);
    return block;
}

BOOL ZPlat_WriteUserFile(LPCWSTR lpFileName, LPCVOID lpData, SIZE_T cbData, DWORD dwFlags, LPWSTR lpReason,
                         DWORD cchReason)
{
    std::optional<std::string> path =
        FileArg(lpFileName, (lpData || cbData == 0) && !(dwFlags & ~ZPLAT_WRITE_REPLACE), lpReason, cchReason);
    if (!path) {
        return FALSE;
    }
    const bool replace = (dwFlags & ZPLAT_WRITE_REPLACE) != 0;
    struct stat st {};
    if (!replace && lstat(path->c_str(), &st) == 0) {
        CopyReason("it exists, and this write replaces no file", lpReason, cchReason);
        SetLastError(ERROR_FILE_EXISTS);
        return FALSE;
    }
    if (std::string problem = outfile::TargetProblem(*path, outfile::Ownership::User); !problem.empty()) {
        CopyReason(problem, lpReason, cchReason);
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    outfile::OutputFile out;
    std::string error = out.Open(*path, outfile::kPrivateMode, outfile::Ownership::User);
    if (error.empty()) {
        error = out.Write(lpData, cbData);
    }
    if (error.empty()) {
        error = replace ? out.Commit() : out.CommitNew();
    }
    if (!error.empty()) {
        const int code = errno;
        CopyReason(WriterReason(error, *path), lpReason, cchReason);
        SetLastError(code == ENOSPC || code == EDQUOT ? ERROR_DISK_FULL
                     : code == EEXIST                 ? ERROR_FILE_EXISTS
                                                      : ERROR_WRITE_FAULT);
        return FALSE;
    }
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}
