// Files the driver writes whole or not at all. The bytes go into a new file beside the target
// (same folder, a name nobody can predict, created exclusively), are flushed to the disk, and the
// new file is then renamed over the target in one step. Whoever reads the target sees its old
// content or its new content, never a part of either, also when the process dies half-way.
#pragma once

#include <cstddef>

#include "winplat/windows.h"

// Writes the `bytes` bytes at `data` as the whole content of the file `path`, replacing the file
// that is there (which must not be a folder).
//
// TRUE: `path` holds exactly these bytes, on the disk.
// FALSE, with the last error of the step that failed (ERROR_INVALID_PARAMETER for a null or empty
// path, or null data with a size): `path` holds what it held before, byte for byte (or is still
// missing), and no new file is left in the folder.
BOOL WriteWholeFile(LPCWSTR path, const void* data, size_t bytes);
