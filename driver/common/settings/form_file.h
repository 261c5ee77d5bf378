// Overlay form files as the driver takes them. Printing (ZUNTAR_X) and a form's import (Browse in
// ZUNTAR_U) read the file once through the reader of files users name (common/system/outside_file.h)
// and check it whole (the header, then the drawing, form_body.h), so that what prints is the very
// bytes that were checked; the result is kept for that file (form_verdicts.h). Listing forms (the
// sheet's list, the overlay dialog, settings imports and presets) reads the header alone and takes
// the kept result of the last whole check of the file as it is now.
#pragma once

#include "common/settings/form_records.h"
#include "common/settings/form_verdicts.h"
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

// Reads the form file `path` and checks it whole: None with `out` holding it, else why not, with the
// last error (the reader's, ERROR_BAD_FORMAT for a file that is not a form, ERROR_INVALID_DATA for a
// drawing refused), the reason in out->reason and, when `consequence` is given, one line in the log
// that says why (a missing file included). With a `vendor`, the result of the drawing's check is
// kept for the file under that vendor's store (KeepFormVerdict).
FormRefusal ReadFormFile(LPCWSTR path, LPCWSTR vendor, FormFile* out, const char* consequence);

// What listing a form reads of it: the header, and what the last whole check found.
struct FormHead {
    VFOHEADER header{};
    ZPLAT_USER_FILE_ID identity{};
    FormVerdict verdict = FormVerdict::Unknown;  // of the file as it is now; Unknown when never checked whole
    WCHAR reason[kFileProblemChars] = {};        // why it was refused, as one phrase
};

// Reads the header of the form file `path` alone (the file judged as ReadFormFile judges it, a form
// file larger than kFormFileMaxBytes refused though only its header is read) and, with a `vendor`,
// the kept result of its last whole check: None with `out` holding them, Unreadable or NotAForm as
// ReadFormFile gives them, or BadDrawing when the kept result says its drawing was refused. The last
// error, the reason and the log line as for ReadFormFile (a kept refusal is logged with its reason).
FormRefusal ReadFormHead(LPCWSTR path, LPCWSTR vendor, FormHead* out, const char* consequence);
