// The one sink of every job byte: the current page store while the job is spooled, the printer
// output otherwise.
#pragma once

#include "drender/ddi/pdev.h"
#include "winplat/windows.h"

// Appends bytes to the job. FALSE when they could not be kept: an invalid PDEV
// (ERROR_INVALID_PARAMETER), a failed append to the page store, or a failed write to the printer.
// A failed append also sets the job flag kJobWriteFailed, after which nothing more is appended, so
// a stream with a hole never reaches the printer.
BOOL XL_Write(PDEV* pdev, const void* bytes, DWORD length);
