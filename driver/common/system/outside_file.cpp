#include "common/system/outside_file.h"

BOOL OutsideFile::Read(LPCWSTR path, DWORD maxBytes, const char* consequence)
{
    return ReadHead(path, maxBytes, maxBytes, consequence);
}

BOOL OutsideFile::ReadHead(LPCWSTR path, DWORD maxBytes, DWORD headBytes, const char* consequence)
{
    data_.Reset();
    size_ = 0;
    identity_ = ZPLAT_USER_FILE_ID{};
    reason_[0] = 0;
    DWORD size = 0;
    HLOCAL block = ZPlat_ReadUserFileHead(path, maxBytes, headBytes, &size, &identity_, reason_, kFileProblemChars);
    if (!block) {
        const DWORD error = GetLastError();
        identity_ = ZPLAT_USER_FILE_ID{};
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
