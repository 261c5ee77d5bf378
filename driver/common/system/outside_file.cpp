#include "common/system/outside_file.h"

#include "winplat/user_files.h"

BOOL OutsideFile::Read(LPCWSTR path, DWORD maxBytes, const char* consequence)
{
    data_.Reset();
    size_ = 0;
    reason_[0] = 0;
    DWORD size = 0;
    HLOCAL block = ZPlat_ReadUserFile(path, maxBytes, &size, reason_, kFileProblemChars);
    if (!block) {
        const DWORD error = GetLastError();
        if (consequence) {
            LogFileProblem(path, reason_, consequence);
        }
        SetLastError(error);
        return FALSE;
    }
    data_.Adopt(static_cast<BYTE*>(block));
    size_ = size;
    return TRUE;
}
