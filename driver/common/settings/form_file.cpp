/*
 * Reads overlay form files in two ways: whole, with the drawing walked by CheckFormBody, or the
 * header alone, with the drawing judged by a verdict kept earlier. Both run the same header check
 * first. The whole read stores its verdict under the vendor and the file's identity, and the head
 * read looks it up by the same two keys. A refusal over content sets a reason text and the last
 * error, and is logged here only when the caller gives a consequence.
 */
#include "common/settings/form_file.h"

#include <cstdio>
#include <cstring>

#include "common/settings/form_body.h"
#include "common/system/file_problem.h"

namespace {

// An ASCII phrase into a reason field.
void SetReason(WCHAR (&out)[kFileProblemChars], const char* problem)
{
    int n = 0;
    // One place is held back for the closing zero, so a phrase longer than the field is cut short.
    for (; problem[n] && n + 1 < static_cast<int>(kFileProblemChars); ++n) {
        out[n] = static_cast<WCHAR>(static_cast<unsigned char>(problem[n]));
    }
    out[n] = 0;
}

// Refuses with `problem`: the reason set, the log line written when there is a consequence.
FormRefusal Refuse(LPCWSTR path, WCHAR (&reason)[kFileProblemChars], FormRefusal why, DWORD error, const char* problem,
                   const char* consequence)
{
    SetReason(reason, problem);
    if (consequence) {
        LogFileProblem(path, problem, consequence);
    }
    // Set after the log call, which could otherwise replace the error the caller is to see.
    SetLastError(error);
    return why;
}

// The checks of a header that every reader of form files makes: size, magic, version, header size.
FormRefusal CheckHeader(LPCWSTR path, const BYTE* bytes, DWORD size, WCHAR (&reason)[kFileProblemChars],
                        const char* consequence)
{
    // Must come before CheckVfoStart, which is given no size and so cannot tell where the bytes
    // end.
    if (size < kVfoHeaderBytes) {
        return Refuse(path, reason, FormRefusal::NotAForm, ERROR_BAD_FORMAT, "it is too short for a form file",
                      consequence);
    }
    if (const VfoCheck check = CheckVfoStart(bytes); check != VfoCheck::Ok) {
        char text[128];
        std::snprintf(text, sizeof text, "it is %s", VfoCheckText(check));
        return Refuse(path, reason, FormRefusal::NotAForm, ERROR_BAD_FORMAT, text, consequence);
    }
    return FormRefusal::None;
}

}  // namespace

FormRefusal ReadFormFile(LPCWSTR path, LPCWSTR vendor, FormFile* out, const char* consequence)
{
    if (!path || !path[0] || !out) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FormRefusal::Unreadable;
    }
    out->body = nullptr;
    out->bodySize = 0;
    out->reason[0] = 0;
    if (!out->file.Read(path, kFormFileMaxBytes, consequence)) {
        lstrcpynW(out->reason, out->file.Reason(), kFileProblemChars);
        return FormRefusal::Unreadable;
    }
    const BYTE* bytes = out->file.Data();
    const DWORD size = out->file.Size();
    if (const FormRefusal r = CheckHeader(path, bytes, size, out->reason, consequence); r != FormRefusal::None) {
        return r;
    }
    std::memcpy(out->header.bytes, bytes, kVfoHeaderBytes);
    const FormBodyCheck check = CheckFormBody(bytes + kVfoHeaderBytes, size - kVfoHeaderBytes);
    if (!check.ok) {
        char text[kFormVerdictReasonBytes];
        // The check counts from the start of the drawing, so the header size is added to give a
        // position in the file: offset 4 behind the 96-byte header is reported as byte 100.
        std::snprintf(text, sizeof text, "its drawing is not what a form holds at byte %zu: %s",
                      static_cast<size_t>(kVfoHeaderBytes) + check.offset, check.problem);
        KeepFormVerdict(vendor, out->file.Identity(), FormVerdict::Refused, text);
        return Refuse(path, out->reason, FormRefusal::BadDrawing, ERROR_INVALID_DATA, text, consequence);
    }
    KeepFormVerdict(vendor, out->file.Identity(), FormVerdict::Taken, nullptr);
    // Points into the buffer of out->file, so it lasts no longer than that data. A refused form
    // leaves it null.
    out->body = bytes + kVfoHeaderBytes;
    out->bodySize = size - static_cast<DWORD>(kVfoHeaderBytes);
    SetLastError(ERROR_SUCCESS);
    return FormRefusal::None;
}

FormRefusal ReadFormHead(LPCWSTR path, LPCWSTR vendor, FormHead* out, const char* consequence)
{
    if (!path || !path[0] || !out) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FormRefusal::Unreadable;
    }
    *out = FormHead{};
    OutsideFile file;
    if (!file.ReadHead(path, kFormFileMaxBytes, kVfoHeaderBytes, consequence)) {
        // Held across the copy of the reason, so that the caller gets the error of the read
        // itself.
        const DWORD error = GetLastError();
        lstrcpynW(out->reason, file.Reason(), kFileProblemChars);
        SetLastError(error);
        return FormRefusal::Unreadable;
    }
    if (const FormRefusal r = CheckHeader(path, file.Data(), file.Size(), out->reason, consequence);
        r != FormRefusal::None) {
        return r;
    }
    std::memcpy(out->header.bytes, file.Data(), kVfoHeaderBytes);
    out->identity = file.Identity();
    char kept[kFormVerdictReasonBytes];
    out->verdict = LookUpFormVerdict(vendor, out->identity, kept);
    // Any other verdict returns None, so None alone does not mean the drawing was checked: the
    // caller has to look at out->verdict.
    if (out->verdict == FormVerdict::Refused) {
        return Refuse(path, out->reason, FormRefusal::BadDrawing, ERROR_INVALID_DATA, kept, consequence);
    }
    SetLastError(ERROR_SUCCESS);
    return FormRefusal::None;
}
