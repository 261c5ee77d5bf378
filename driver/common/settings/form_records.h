// The two byte records of overlay forms that cross a boundary: the 96-byte header of a form file
// (".VFO": the header, then the form's PCL XL drawing), and the 620-byte request block that the
// renderer passes to ZUNTAR_U's GetFormFileName. Both are kept as plain bytes and read and
// written through their field tables (form_records.cpp), which are checked at compile time to
// cover each record exactly; all numbers are little-endian.
#pragma once

#include <cstddef>

#include "winplat/windows.h"

constexpr size_t kVfoHeaderBytes = 96;
constexpr size_t kFormFileReqBytes = 620;
constexpr WORD kVfoVersion = 1;
constexpr size_t kFormNameBytes = 64;   // 8-bit, at most 63 characters and the terminator
constexpr size_t kFormPathChars = 260;  // UTF-16, terminator included

// The fields of a form file header, in byte order.
enum class VfoField {
    Magic,
    Version,
    HeaderSize,
    Reserved8,
    FormName,
    PaperWidth,
    PaperLength,
    Color,
    Orientation,
    Resolution,
    Reserved94,
    Count
};
// The fields of the request block, in byte order.
enum class FormReqField { ImportFlag, VendorName, PrinterName, DriverName, Owner, Path, FormName, Count };

struct RecordField {
    const char* name;
    size_t offset;
    size_t width;
};

const RecordField& VfoFieldAt(VfoField field);
const RecordField& FormReqFieldAt(FormReqField field);

struct VFOHEADER {
    BYTE bytes[kVfoHeaderBytes];
};

// What a header says, as numbers and a terminated form name.
struct FormHeaderInfo {
    char szFormName[kFormNameBytes];
    LONG nPaperWidth;   // 0.1 mm
    LONG nPaperLength;  // 0.1 mm
    WORD wColor;        // 1 monochrome, 2 colour
    WORD wOrientation;  // 1 portrait, 2 landscape
    WORD wResolution;   // dpi
};

// A version-1 header: magic "VFO1", version 1, header size 96, the form name cut to 63 bytes and
// zero-padded, every reserved byte zero.
void BuildVfoHeader(const FormHeaderInfo& info, VFOHEADER* header);

// Why a header is refused; Ok for one that is accepted.
enum class VfoCheck { Ok, BadMagic, BadVersion, BadHeaderSize };
// Checks the first 8 bytes (magic, version, header size).
VfoCheck CheckVfoStart(const BYTE* first8);
// The reason as a short text for the log.
const char* VfoCheckText(VfoCheck check);
// The header's fields; the form name is forced to end within its 64 bytes.
void ReadVfoHeader(const VFOHEADER& header, FormHeaderInfo* info);
WORD VfoHeaderSize(const VFOHEADER& header);

// The request block, byte-packed: its fields are copied in and out, whatever the block's address.
struct FORMFILEREQ {
    BYTE bytes[kFormFileReqBytes];
};

LONG FormReqImportFlag(const FORMFILEREQ* req);
void SetFormReqImportFlag(FORMFILEREQ* req, LONG flag);
// The three name pointers and the owner window.
LPCWSTR FormReqText(const FORMFILEREQ* req, FormReqField which);
void SetFormReqText(FORMFILEREQ* req, FormReqField which, LPCWSTR text);
HWND FormReqOwner(const FORMFILEREQ* req);
void SetFormReqOwner(FORMFILEREQ* req, HWND owner);
// The path, always terminated in `out` (kFormPathChars characters).
void GetFormReqPath(const FORMFILEREQ* req, WCHAR (&out)[kFormPathChars]);
// Stores a path: FALSE (and an empty path) when it does not fit in 259 characters.
BOOL SetFormReqPath(FORMFILEREQ* req, LPCWSTR path);
// The form name, always terminated in `out`.
void GetFormReqFormName(const FORMFILEREQ* req, char (&out)[kFormNameBytes]);
// Stores a form name cut to 63 bytes, zero-padded.
void SetFormReqFormName(FORMFILEREQ* req, const char* name);
