#include "common/system/file_problem.h"

#include <cstdio>
#include <string>

#include "winplat/user_files.h"

namespace {

void Append(std::u16string& line, const char* text)
{
    for (const char* c = text ? text : ""; *c; ++c) {
        line += static_cast<char16_t>(static_cast<unsigned char>(*c));
    }
}

}  // namespace

void LogFileProblem(LPCWSTR path, const char* problem, const char* consequence)
{
    std::u16string line = path ? path : u"";
    Append(line, ": ");
    Append(line, problem);
    Append(line, "; ");
    Append(line, consequence);
    OutputDebugStringW(line.c_str());
}

void LogFileProblem(LPCWSTR path, LPCWSTR problem, const char* consequence)
{
    std::u16string line = path ? path : u"";
    Append(line, ": ");
    line += problem ? problem : u"";
    Append(line, "; ");
    Append(line, consequence);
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

const char* ReadProblem(DWORD lastError)
{
    switch (lastError) {
    case ERROR_DIRECTORY_NOT_SUPPORTED:
        return "it is a folder, not a file";
    case ERROR_BAD_FILE_TYPE:
        return "it is not a regular file (a FIFO, a device or a socket)";
    case ERROR_FILE_TOO_LARGE:
        return "it is larger than such a file may be";
    case ERROR_READ_FAULT:
        return "it changed while it was read";
    case ERROR_ACCESS_DENIED:
        return "it may not be read (no access to it, or it belongs to another user)";
    case ERROR_INVALID_DATA:
        return "it is not a whole text file (a null in it, or its last line cut short)";
    default:
        return OpenProblem(lastError);
    }
}
