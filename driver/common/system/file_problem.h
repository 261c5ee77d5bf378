// Problems with the files the driver set reads at start-up, which have no caller to report them to.
#pragma once

#include "winplat/windows.h"

// One line in the log (OutputDebugStringW): "PATH: PROBLEM; CONSEQUENCE". The texts are ASCII.
void LogFileProblem(LPCWSTR path, const char* problem, const char* consequence);

// Why a file could not be opened, from its last error: "it is missing", or "it cannot be opened
// (error N)".
const char* OpenProblem(DWORD lastError);
