// Test modules record what happens to them, one line per event, in the file named by the
// environment variable ZTEST_LOG, so that a test sees the order of events across modules.
#pragma once

#include <cstdlib>
#include <cstring>

#include "winplat/windows.h"

inline void LogEvent(const char* text)
{
    const char* path = std::getenv("ZTEST_LOG");
    if (!path || !*path) {
        return;
    }
    HANDLE f = CreateFileA(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) {
        return;
    }
    DWORD written = 0;
    WriteFile(f, text, static_cast<DWORD>(std::strlen(text)), &written, nullptr);
    WriteFile(f, "\n", 1, &written, nullptr);
    CloseHandle(f);
}
