// Overlay form files as the driver takes them, for listing (ZUNTAR_U) and for printing (ZUNTAR_X):
// read once through the reader of files users name (common/system/outside_file.h) and checked whole
// (the header, then the drawing, form_body.h), so that what is listed is what prints, and what
// prints is the very bytes that were checked.
#pragma once

#include "common/settings/form_records.h"
#include "common/system/outside_file.h"
#include "winplat/windows.h"

// The largest form file that is taken (64 MiB). A form is one page of drawing: letterheads and
// logos take some kilobytes, a full-page photo in JPEG some megabytes.
constexpr DWORD kFormFileMaxBytes = 64u << 20;

struct FormFile {
    OutsideFile file;
    VFOHEADER header{};
    const BYTE* body = nullptr;  // the drawing, within `file`
    DWORD bodySize = 0;
    WCHAR reason[kFileProblemChars] = {};  // why ReadFormFile refused it, as one phrase
};

// Why a form file was not taken.
enum class FormRefusal {
    None,
    Unreadable,  // missing, not a regular file, above kFormFileMaxBytes, or a failed read
    NotAForm,    // shorter than its header, or a header other than "VFO1", version 1, size 96
    BadDrawing,  // its drawing fails CheckFormBody
};

// Reads the form file `path` and checks it: None with `out` holding it, else why not, with the
// last error (the reader's, ERROR_BAD_FORMAT for a file that is not a form, ERROR_INVALID_DATA for a
// drawing refused), the reason in out->reason and, when `consequence` is given, one line in the log
// that says why (a missing file included).
FormRefusal ReadFormFile(LPCWSTR path, FormFile* out, const char* consequence);
