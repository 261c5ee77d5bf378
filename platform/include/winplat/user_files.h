// Files that a user or another file names (settings files, presets, overlay forms, profile files,
// fixtures): the one way such a file is read and the one way it is written, with the rules of the
// command's own files (the README's "Files the command writes").
#pragma once

#include "winplat/windows.h"

// Errors these calls and the profile functions give (the system's numbers).
#define ERROR_BAD_FILE_TYPE 222L            // a FIFO, a device or a socket where a file was wanted
#define ERROR_DIRECTORY_NOT_SUPPORTED 336L  // a folder where a file was wanted

// Reading: the file is opened without waiting (a FIFO never holds the caller up), must be a
// regular file (a FIFO, a device, a socket or a folder is refused before a byte is read) of at most
// cbMax bytes, and is read once, whole, into a new LocalAlloc block (at least one byte) that the
// caller frees with LocalFree; its size in *pcbData. A symbolic link is followed and what it names
// is judged; the file must belong to the current user or to root. Null when refused, with the last
// error: ERROR_FILE_NOT_FOUND or ERROR_PATH_NOT_FOUND (missing), ERROR_ACCESS_DENIED (it cannot be
// opened, or it is another user's file), ERROR_DIRECTORY_NOT_SUPPORTED (a folder),
// ERROR_BAD_FILE_TYPE (a FIFO, a device, a socket), ERROR_FILE_TOO_LARGE (above cbMax),
// ERROR_READ_FAULT (it changed while read) or the error of a failed read; and, when lpReason is
// given, one phrase in it that says why ("it is a FIFO, not a regular file"), cut to cchReason - 1
// characters.
WINBASEAPI HLOCAL ZPlat_ReadUserFile(LPCWSTR lpFileName, DWORD cbMax, DWORD* pcbData, LPWSTR lpReason, DWORD cchReason);

// Which file the reader read and as what: its volume and file number, its size and the times of its
// last write and of the last change of its status (a write, a rename, a new mode), as the reader saw
// them through the handle it read the file with. A file that is replaced or changed has another of
// these.
typedef struct ZPLAT_USER_FILE_ID {
    DWORD dwVolumeSerialNumber;
    DWORD nFileIndexHigh;
    DWORD nFileIndexLow;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    FILETIME ftLastWriteTime;
    FILETIME ftChangeTime;
} ZPLAT_USER_FILE_ID;

// ZPlat_ReadUserFile for the first cbHead bytes of the file only (all of them when the file is not
// longer; at least one byte is allocated), with what the reader saw of the file in *pId when pId is
// given. The file is judged whole as ZPlat_ReadUserFile judges it: one above cbMax bytes is refused
// though only its head would be read.
WINBASEAPI HLOCAL ZPlat_ReadUserFileHead(LPCWSTR lpFileName, DWORD cbMax, DWORD cbHead, DWORD* pcbData,
                                         ZPLAT_USER_FILE_ID* pId, LPWSTR lpReason, DWORD cchReason);

// Writing, whole or not at all: the bytes go into a new file of an unpredictable name beside the
// target, created exclusively and owner-only (0600), flushed and then renamed over the target, so
// that readers see the old content or the new, never a part. The target must be missing, or with
// ZPLAT_WRITE_REPLACE a regular file of the current user with no other hard links; a symbolic
// link, a FIFO, a device, a folder, another user's file or a file with other links is refused and
// left as it is, and so is a target whose folder belongs to another user or can be written by
// other users. An existing file keeps its mode or less. FALSE when refused or failed, with the
// target as it was and no new file left, the last error ERROR_FILE_EXISTS (it exists, without
// ZPLAT_WRITE_REPLACE), ERROR_ACCESS_DENIED (refused) or the error of the failed step, and, when
// lpReason is given, one phrase in it that says why.
#define ZPLAT_WRITE_REPLACE 0x00000001
WINBASEAPI BOOL ZPlat_WriteUserFile(LPCWSTR lpFileName, LPCVOID lpData, SIZE_T cbData, DWORD dwFlags, LPWSTR lpReason,
                                    DWORD cchReason);
