// Problems with files that have no caller to report them to (the files the driver set reads at
// start-up), and the reasons why a file a user named was not read or written, for the log, which
// the zuntar command shows on stderr.
#pragma once

#include "winplat/windows.h"

// Characters of a reason the platform gives (ZPlat_ReadUserFile, ZPlat_WriteUserFile), terminator
// included.
constexpr DWORD kFileProblemChars = 512;

// One line in the log (OutputDebugStringW): "PATH: PROBLEM; CONSEQUENCE". The texts are ASCII.
void LogFileProblem(LPCWSTR path, const char* problem, const char* consequence);
// The same with a reason the platform gave.
void LogFileProblem(LPCWSTR path, LPCWSTR problem, const char* consequence);

// Why a file could not be opened, from its last error: "it is missing", or "it cannot be opened
// (error N)".
const char* OpenProblem(DWORD lastError);

// Why a file was not read, from the last error of the platform's readers (ZPlat_ReadUserFile and
// the profile functions): "it is missing", "it is a folder, not a file", "it is not a regular file
// (a FIFO, a device or a socket)", "it is larger than such a file may be", "it may not be read (...)",
// "it is not a whole text file (...)" (the profile reader's), else OpenProblem's text.
const char* ReadProblem(DWORD lastError);
