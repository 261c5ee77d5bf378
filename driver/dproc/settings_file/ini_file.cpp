// Loading and saving settings files: the bytes of the file and their UTF-8 form.
#include <algorithm>

#include "common/system/heap_block.h"
#include "common/system/whole_file.h"
#include "dproc/settings_file/ini_doc.h"

namespace {

// Reads exactly `bytes` bytes; a failed read, or one that moves no byte, fails.
bool Ini_ReadExact(HANDLE file, BYTE* out, DWORD bytes)
{
    while (bytes != 0) {
        DWORD done = 0;
        if (!ReadFile(file, out, bytes, &done, nullptr)) {
            return false;
        }
        if (done == 0) {
            SetLastError(ERROR_HANDLE_EOF);
            return false;
        }
        out += done;
        bytes -= done;
    }
    return true;
}

class FileHandle {
public:
    explicit FileHandle(HANDLE h) : h_(h) {}
    ~FileHandle()
    {
        if (h_ != INVALID_HANDLE_VALUE) {
            CloseHandle(h_);
        }
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    HANDLE get() const { return h_; }

private:
    HANDLE h_;
};

}  // namespace

INIDOC* Ini_LoadFile(LPCWSTR path)
{
    if (!path || path[0] == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    FileHandle file(
        CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.get() == INVALID_HANDLE_VALUE) {
        return nullptr;
    }
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.get(), &size)) {
        return nullptr;
    }
    if (size.QuadPart <= 0) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    if (size.QuadPart > kIniFileMaxBytes) {
        SetLastError(ERROR_FILE_TOO_LARGE);
        return nullptr;
    }
    const DWORD bytes = static_cast<DWORD>(size.QuadPart);
    LocalBlock<BYTE> data;
    if (!data.Allocate(bytes) || !Ini_ReadExact(file.get(), data.Get(), bytes)) {
        return nullptr;
    }
    return Ini_ParseUtf8(data.Get(), bytes);
}

BOOL Ini_SaveFile(const INIDOC* doc, LPCWSTR path)
{
    if (!doc || !path || path[0] == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    DWORD bytes = 0;
    GlobalBlock<WCHAR> text;
    text.Adopt(Ini_BuildText(doc, &bytes));
    if (!text.Get()) {
        return FALSE;
    }
    const int chars = static_cast<int>(bytes / sizeof(WCHAR));
    LocalBlock<CHAR> utf8;
    int length = 0;
    if (chars != 0) {
        length = WideCharToMultiByte(CP_UTF8, 0, text.Get(), chars, nullptr, 0, nullptr, nullptr);
        if (length <= 0 || !utf8.Allocate(static_cast<size_t>(length)) ||
            WideCharToMultiByte(CP_UTF8, 0, text.Get(), chars, utf8.Get(), length, nullptr, nullptr) != length) {
            return FALSE;
        }
    }
    return WriteWholeFile(path, utf8.Get(), static_cast<size_t>(length));
}
