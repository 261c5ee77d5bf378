#include "common/settings/form_file.h"

#include <cstdio>
#include <cstring>

#include "common/settings/form_body.h"
#include "common/system/file_problem.h"

FormRefusal ReadFormFile(LPCWSTR path, FormFile* out, const char* consequence)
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
    const auto refuse = [&](FormRefusal why, DWORD error, const char* problem) {
        int n = 0;
        for (; problem[n] && n + 1 < static_cast<int>(kFileProblemChars); ++n) {
            out->reason[n] = static_cast<WCHAR>(static_cast<unsigned char>(problem[n]));
        }
        out->reason[n] = 0;
        if (consequence) {
            LogFileProblem(path, problem, consequence);
        }
        SetLastError(error);
        return why;
    };
    if (size < kVfoHeaderBytes) {
        return refuse(FormRefusal::NotAForm, ERROR_BAD_FORMAT, "it is too short for a form file");
    }
    if (const VfoCheck check = CheckVfoStart(bytes); check != VfoCheck::Ok) {
        char text[128];
        std::snprintf(text, sizeof text, "it is %s", VfoCheckText(check));
        return refuse(FormRefusal::NotAForm, ERROR_BAD_FORMAT, text);
    }
    std::memcpy(out->header.bytes, bytes, kVfoHeaderBytes);
    const FormBodyCheck check = CheckFormBody(bytes + kVfoHeaderBytes, size - kVfoHeaderBytes);
    if (!check.ok) {
        char text[192];
        std::snprintf(text, sizeof text, "its drawing is not what a form holds at byte %zu: %s",
                      static_cast<size_t>(kVfoHeaderBytes) + check.offset, check.problem);
        return refuse(FormRefusal::BadDrawing, ERROR_INVALID_DATA, text);
    }
    out->body = bytes + kVfoHeaderBytes;
    out->bodySize = size - static_cast<DWORD>(kVfoHeaderBytes);
    SetLastError(ERROR_SUCCESS);
    return FormRefusal::None;
}
