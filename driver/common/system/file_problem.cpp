#include "common/system/file_problem.h"

#include <cstdio>
#include <string>

void LogFileProblem(LPCWSTR path, const char* problem, const char* consequence)
{
    std::u16string line = path ? path : u"";
    for (const char* text : {": ", problem, "; ", consequence}) {
        for (const char* c = text ? text : ""; *c; ++c) {
            line += static_cast<char16_t>(static_cast<unsigned char>(*c));
        }
    }
    OutputDebugStringW(line.c_str());
}

const char* OpenProblem(DWORD lastError)
{
    static thread_local char text[48];
    if (lastError == ERROR_FILE_NOT_FOUND || lastError == ERROR_PATH_NOT_FOUND) {
        return "it is missing";
    }
    std::snprintf(text, sizeof text, "it cannot be opened (error %lu)", static_cast<unsigned long>(lastError));
    return text;
}
