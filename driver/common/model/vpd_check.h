// Whether a file is a whole model file: what a loader checks before it trusts the file, so that an
// empty, cut or foreign file is reported instead of read as an empty model.
#pragma once

#include "common/model/vpd_reader.h"

// Null when the file's header and section chain hold together: the header's section end lies
// inside the file and the chain of section headers (long, or short with `shortHeaders`) runs
// forward from offset 8 as the reader walks it, each header inside the file. Otherwise what is
// wrong, as an English phrase ("it is empty", ...) in a buffer that the next call reuses.
const char* Vpd_CheckSections(VPDFILE* vf, BOOL shortHeaders);
inline const char* Vpd_CheckLongSections(VPDFILE* vf) { return Vpd_CheckSections(vf, FALSE); }
inline const char* Vpd_CheckShortSections(VPDFILE* vf) { return Vpd_CheckSections(vf, TRUE); }

// The check of one kind of model file (Vpd_CheckLongSections, ...).
typedef const char* (*PFN_VPDCHECK)(VPDFILE* vf);

// Opens the model file `name` beside module `self` for a loader. A file that is missing or cannot
// be opened, or that `check` finds damaged, is reported in the log with its path, followed by
// `consequence` (LogFileProblem); a damaged file is still opened, for what can be read of it. Null
// when it cannot be opened.
VPDFILE* Vpd_OpenBeside(HMODULE self, LPCWSTR name, PFN_VPDCHECK check, const char* consequence);
