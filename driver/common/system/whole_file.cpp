#include "common/system/whole_file.h"

#include <algorithm>
#include <cstring>

#include "common/system/field_text.h"
#include "common/system/heap_block.h"

namespace {

// The longest path the platform takes, in characters.
constexpr size_t kMaxPathChars = 32767;
// ".<32 hexadecimal digits>.tmp" behind the target's name.
constexpr WCHAR kTempSuffix[] = u".tmp";
constexpr size_t kTempExtraChars = 1 + 32 + 4;
// Names tried before giving up when each one is taken already.
constexpr int kNameAttempts = 8;
// Bytes handed to one WriteFile call.
constexpr size_t kWriteChunk = 1u << 20;

// `path` followed by "." and the 32 hexadecimal digits of a fresh GUID and ".tmp".
bool MakeTempName(LPCWSTR path, size_t pathChars, WCHAR* out)
{
    GUID guid{};
    if (FAILED(CoCreateGuid(&guid))) {
        return false;
    }
    BYTE random[sizeof(GUID)];
    std::memcpy(random, &guid, sizeof random);
    std::memcpy(out, path, pathChars * sizeof(WCHAR));
    WCHAR* p = out + pathChars;
    *p++ = u'.';
    static constexpr char kHex[] = "0123456789abcdef";
    for (BYTE b : random) {
        *p++ = static_cast<WCHAR>(kHex[b >> 4]);
        *p++ = static_cast<WCHAR>(kHex[b & 15]);
    }
    std::memcpy(p, kTempSuffix, sizeof kTempSuffix);
    return true;
}

// Every byte written, in pieces the platform takes; a call that moves no byte fails.
bool WriteAll(HANDLE file, const BYTE* data, size_t bytes)
{
    while (bytes != 0) {
        const DWORD chunk = static_cast<DWORD>(std::min(bytes, kWriteChunk));
        DWORD done = 0;
        if (!WriteFile(file, data, chunk, &done, nullptr)) {
            return false;
        }
        if (done == 0) {
            SetLastError(ERROR_WRITE_FAULT);
            return false;
        }
        data += done;
        bytes -= done;
    }
    return true;
}

// Removes the new file after a failure, keeping the failure's last error.
BOOL Discard(LPCWSTR tempPath)
{
    const DWORD error = GetLastError();
    DeleteFileW(tempPath);
    SetLastError(error);
    return FALSE;
}

}  // namespace

BOOL WriteWholeFile(LPCWSTR path, const void* data, size_t bytes)
{
    if (!path || path[0] == 0 || (!data && bytes != 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const size_t pathChars = TextLengthW(path, kMaxPathChars);
    if (pathChars + kTempExtraChars >= kMaxPathChars) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return FALSE;
    }
    LocalBlock<WCHAR> tempPath;
    if (!tempPath.Allocate(pathChars + kTempExtraChars + 1)) {
        return FALSE;
    }

    HANDLE file = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < kNameAttempts && file == INVALID_HANDLE_VALUE; ++attempt) {
        if (!MakeTempName(path, pathChars, tempPath.Get())) {
            SetLastError(ERROR_GEN_FAILURE);
            return FALSE;
        }
        file = CreateFileW(tempPath.Get(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) {
            return FALSE;
        }
    }
    if (file == INVALID_HANDLE_VALUE) {
        return FALSE;
    }

    const bool written = WriteAll(file, static_cast<const BYTE*>(data), bytes) && FlushFileBuffers(file);
    const DWORD writeError = GetLastError();
    const bool closed = CloseHandle(file);
    if (!written || !closed) {
        if (!written) {
            SetLastError(writeError);
        }
        return Discard(tempPath.Get());
    }
    if (!MoveFileExW(tempPath.Get(), path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return Discard(tempPath.Get());
    }
    return TRUE;
}
