#include "common/settings/form_records.h"

#include <array>
#include <cstring>

#include "common/system/byte_order.h"
#include "common/system/field_text.h"

namespace {

constexpr std::array<RecordField, static_cast<size_t>(VfoField::Count)> kVfoFields = {{
    {"magic", 0, 4},
    {"version", 4, 2},
    {"header size", 6, 2},
    {"reserved", 8, 8},
    {"form name", 16, kFormNameBytes},
    {"paper width", 80, 4},
    {"paper length", 84, 4},
    {"colour", 88, 2},
    {"orientation", 90, 2},
    {"resolution", 92, 2},
    {"reserved", 94, 2},
}};

constexpr std::array<RecordField, static_cast<size_t>(FormReqField::Count)> kFormReqFields = {{
    {"import flag", 0, 4},
    {"vendor name", 4, sizeof(void*)},
    {"printer name", 12, sizeof(void*)},
    {"driver name", 20, sizeof(void*)},
    {"owner", 28, sizeof(void*)},
    {"path", 36, kFormPathChars * sizeof(WCHAR)},
    {"form name", 556, kFormNameBytes},
}};

// The rows follow each other without a gap or an overlap and end with the record.
template <size_t N>
constexpr bool Tiles(const std::array<RecordField, N>& rows, size_t recordBytes)
{
    size_t next = 0;
    for (const RecordField& row : rows) {
        if (row.offset != next || row.width == 0) {
            return false;
        }
        next += row.width;
    }
    return next == recordBytes;
}

static_assert(Tiles(kVfoFields, kVfoHeaderBytes), "the form file header's fields leave a gap or an overlap");
static_assert(Tiles(kFormReqFields, kFormFileReqBytes), "the request block's fields leave a gap or an overlap");
static_assert(sizeof(VFOHEADER) == kVfoHeaderBytes && sizeof(FORMFILEREQ) == kFormFileReqBytes);

constexpr char kMagic[4] = {'V', 'F', 'O', '1'};

size_t At(VfoField f) { return kVfoFields[static_cast<size_t>(f)].offset; }
size_t At(FormReqField f) { return kFormReqFields[static_cast<size_t>(f)].offset; }

void PutLe32(BYTE* at, DWORD v)
{
    StoreLe16(at, static_cast<uint16_t>(v));
    StoreLe16(at + 2, static_cast<uint16_t>(v >> 16));
}

}  // namespace

const RecordField& VfoFieldAt(VfoField field) { return kVfoFields[static_cast<size_t>(field)]; }
const RecordField& FormReqFieldAt(FormReqField field) { return kFormReqFields[static_cast<size_t>(field)]; }

void BuildVfoHeader(const FormHeaderInfo& info, VFOHEADER* header)
{
    BYTE* b = header->bytes;
    std::memset(b, 0, kVfoHeaderBytes);
    std::memcpy(b + At(VfoField::Magic), kMagic, sizeof kMagic);
    StoreLe16(b + At(VfoField::Version), kVfoVersion);
    StoreLe16(b + At(VfoField::HeaderSize), static_cast<uint16_t>(kVfoHeaderBytes));
    SetFieldTextA(b + At(VfoField::FormName), kFormNameBytes, info.szFormName);
    PutLe32(b + At(VfoField::PaperWidth), static_cast<DWORD>(info.nPaperWidth));
    PutLe32(b + At(VfoField::PaperLength), static_cast<DWORD>(info.nPaperLength));
    StoreLe16(b + At(VfoField::Color), info.wColor);
    StoreLe16(b + At(VfoField::Orientation), info.wOrientation);
    StoreLe16(b + At(VfoField::Resolution), info.wResolution);
}

VfoCheck CheckVfoStart(const BYTE* first8)
{
    if (std::memcmp(first8 + At(VfoField::Magic), kMagic, sizeof kMagic) != 0) {
        return VfoCheck::BadMagic;
    }
    if (LoadLe16(first8 + At(VfoField::Version)) != kVfoVersion) {
        return VfoCheck::BadVersion;
    }
    if (LoadLe16(first8 + At(VfoField::HeaderSize)) != kVfoHeaderBytes) {
        return VfoCheck::BadHeaderSize;
    }
    return VfoCheck::Ok;
}

const char* VfoCheckText(VfoCheck check)
{
    switch (check) {
    case VfoCheck::Ok:
        return "a form file";
    case VfoCheck::BadMagic:
        return "not a form file (its first bytes are not \"VFO1\")";
    case VfoCheck::BadVersion:
        return "a form file of a version this driver does not read";
    case VfoCheck::BadHeaderSize:
        return "a form file with a header size other than 96";
    }
    return "not a form file";
}

void ReadVfoHeader(const VFOHEADER& header, FormHeaderInfo* info)
{
    const BYTE* b = header.bytes;
    std::memset(info, 0, sizeof *info);
    GetFieldTextA(b + At(VfoField::FormName), kFormNameBytes, info->szFormName, kFormNameBytes, TextCut::Units);
    info->nPaperWidth = RecordLong(b, At(VfoField::PaperWidth));
    info->nPaperLength = RecordLong(b, At(VfoField::PaperLength));
    info->wColor = RecordWord(b, At(VfoField::Color));
    info->wOrientation = RecordWord(b, At(VfoField::Orientation));
    info->wResolution = RecordWord(b, At(VfoField::Resolution));
}

WORD VfoHeaderSize(const VFOHEADER& header) { return RecordWord(header.bytes, At(VfoField::HeaderSize)); }

LONG FormReqImportFlag(const FORMFILEREQ* req) { return RecordLong(req->bytes, At(FormReqField::ImportFlag)); }

void SetFormReqImportFlag(FORMFILEREQ* req, LONG flag)
{
    PutLe32(req->bytes + At(FormReqField::ImportFlag), static_cast<DWORD>(flag));
}

LPCWSTR FormReqText(const FORMFILEREQ* req, FormReqField which)
{
    LPCWSTR text = nullptr;
    std::memcpy(&text, req->bytes + At(which), sizeof text);
    return text;
}

void SetFormReqText(FORMFILEREQ* req, FormReqField which, LPCWSTR text)
{
    std::memcpy(req->bytes + At(which), &text, sizeof text);
}

HWND FormReqOwner(const FORMFILEREQ* req)
{
    HWND owner = nullptr;
    std::memcpy(&owner, req->bytes + At(FormReqField::Owner), sizeof owner);
    return owner;
}

void SetFormReqOwner(FORMFILEREQ* req, HWND owner)
{
    std::memcpy(req->bytes + At(FormReqField::Owner), &owner, sizeof owner);
}

void GetFormReqPath(const FORMFILEREQ* req, WCHAR (&out)[kFormPathChars])
{
    GetFieldTextW(req->bytes + At(FormReqField::Path), kFormPathChars * sizeof(WCHAR), out, kFormPathChars,
                  TextCut::Units);
}

BOOL SetFormReqPath(FORMFILEREQ* req, LPCWSTR path)
{
    BYTE* field = req->bytes + At(FormReqField::Path);
    if (!SetFieldTextW(field, kFormPathChars * sizeof(WCHAR), path, TextCut::Units)) {
        std::memset(field, 0, kFormPathChars * sizeof(WCHAR));
        return FALSE;
    }
    return TRUE;
}

void GetFormReqFormName(const FORMFILEREQ* req, char (&out)[kFormNameBytes])
{
    GetFieldTextA(req->bytes + At(FormReqField::FormName), kFormNameBytes, out, kFormNameBytes, TextCut::Units);
}

void SetFormReqFormName(FORMFILEREQ* req, const char* name)
{
    SetFieldTextA(req->bytes + At(FormReqField::FormName), kFormNameBytes, name);
}
