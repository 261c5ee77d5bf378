// Loading and saving settings files: the bytes of the file and their UTF-8 form. Settings files are
// named by users and by programs: they come in through the one reader of such files (a regular
// file of at most kIniFileMaxBytes, opened without waiting, read once) and go out through the one
// writer (whole or not at all, never through a link, FIFO, device or another user's file).
#include "common/system/heap_block.h"
#include "common/system/outside_file.h"
#include "common/system/whole_file.h"
#include "dproc/settings_file/ini_doc.h"

INIDOC* Ini_LoadFile(LPCWSTR path)
{
    if (!path || path[0] == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    OutsideFile file;
    if (!file.Read(path, kIniFileMaxBytes, "the settings file was not read")) {
        return nullptr;
    }
    if (file.Size() == 0) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    INIDOC* doc = Ini_ParseUtf8(file.Data(), file.Size());
    if (doc) {
        const BYTE* bytes = file.Data();
        for (size_t i = 0; i < file.Size() && !doc->bareLineFeeds; ++i) {
            doc->bareLineFeeds = bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r');
        }
    }
    return doc;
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
    return WriteWholeFile(path, utf8.Get(), static_cast<size_t>(length), "the settings file was not written");
}
