#include "common/system/whole_file.h"

#include "common/system/file_problem.h"
#include "winplat/user_files.h"

BOOL WriteWholeFile(LPCWSTR path, const void* data, size_t bytes, const char* consequence)
{
    if (!path || path[0] == 0 || (!data && bytes != 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    WCHAR reason[kFileProblemChars] = {};
    if (ZPlat_WriteUserFile(path, data, bytes, ZPLAT_WRITE_REPLACE, reason, kFileProblemChars)) {
        return TRUE;
    }
    const DWORD error = GetLastError();
    if (consequence) {
        LogFileProblem(path, reason, consequence);
    }
    SetLastError(error);
    return FALSE;
}
