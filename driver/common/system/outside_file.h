// Files that a user or another file names (settings files, presets, overlay forms, profile files):
// the one way the driver reads them. The platform opens such a file without waiting (a FIFO never
// holds a job or a dialog up), takes only a regular file of at most the size its caller names, and
// reads it once, whole (ZPlat_ReadUserFile); the caller then works on those bytes alone, never on a
// second look at the file. Each caller names a cap that real files of its kind stay far below.
//
// The one way the driver writes such a file is whole_file.h.
#pragma once

#include "common/system/file_problem.h"
#include "common/system/heap_block.h"
#include "winplat/user_files.h"
#include "winplat/windows.h"

class OutsideFile {
public:
    OutsideFile() = default;
    OutsideFile(const OutsideFile&) = delete;
    OutsideFile& operator=(const OutsideFile&) = delete;

    // Reads `path` whole. FALSE, with nothing held, the platform's last error (ERROR_FILE_NOT_FOUND,
    // ERROR_PATH_NOT_FOUND, ERROR_ACCESS_DENIED, ERROR_DIRECTORY_NOT_SUPPORTED, ERROR_BAD_FILE_TYPE,
    // ERROR_FILE_TOO_LARGE, ERROR_READ_FAULT, ...) and, when `consequence` is given, one line in the
    // log that says why and what follows ("PATH: it is a FIFO, not a regular file; CONSEQUENCE").
    BOOL Read(LPCWSTR path, DWORD maxBytes, const char* consequence);
    // Reads only the first `headBytes` bytes of `path` (all of it when it is not longer), the file
    // judged whole as Read judges it (a file above `maxBytes` is refused). As Read otherwise.
    BOOL ReadHead(LPCWSTR path, DWORD maxBytes, DWORD headBytes, const char* consequence);

    const BYTE* Data() const { return static_cast<const BYTE*>(data_.Get()); }
    DWORD Size() const { return size_; }
    // Which file the last read that worked read, and as what (its size and times then).
    const ZPLAT_USER_FILE_ID& Identity() const { return identity_; }
    // Why the last Read failed, as one phrase ("it is missing"); empty after a read that worked.
    LPCWSTR Reason() const { return reason_; }

private:
    LocalBlock<BYTE> data_;
    DWORD size_ = 0;
    ZPLAT_USER_FILE_ID identity_{};
    WCHAR reason_[kFileProblemChars] = {};
};
