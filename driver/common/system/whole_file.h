// Files the driver writes (settings files, presets, overlay forms): the one way out, the writer of
// the command's own files behind the platform (ZPlat_WriteUserFile). The bytes go into a new
// owner-only file beside the target (same folder, a name nobody can predict, created exclusively),
// are flushed to the disk, and the new file is then renamed over the target in one step: whoever
// reads the target sees its old content or its new content, never a part of either, also when the
// process dies half-way. The target must be missing or a regular file of the user's with no other
// hard links, in a folder of the user's (or root's) that nobody else can write: a symbolic link, a
// FIFO, a device, a folder or another user's file is refused and left as it is.
#pragma once

#include <cstddef>

#include "winplat/windows.h"

// Writes the `bytes` bytes at `data` as the whole content of the file `path`, replacing the file of
// the user's that is there (the callers replace only when the user asked to: the file dialogs ask
// before they return a file that exists, the command takes --force).
//
// TRUE: `path` holds exactly these bytes, on the disk.
// FALSE, with the platform's last error (ERROR_INVALID_PARAMETER for a null or empty path, or null
// data with a size; ERROR_ACCESS_DENIED for a target refused by the rules above) and, when
// `consequence` is given, one line in the log that says why ("PATH: it is a symbolic link (...);
// CONSEQUENCE"): `path` holds what it held before, byte for byte (or is still missing), and no new
// file is left in the folder.
BOOL WriteWholeFile(LPCWSTR path, const void* data, size_t bytes, const char* consequence = nullptr);
