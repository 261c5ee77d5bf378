// The printer output: a small buffer in the PDEV that is emptied with the spooler's WritePrinter,
// or WritePrinter directly for blocks larger than the buffer; and the conversion of millionths to
// the IEEE single-precision bits that PCL XL real32 values carry.
#pragma once

#include "drender/ddi/pdev.h"
#include "winplat/windows.h"

// Appends bytes to the printer output. FALSE for an invalid PDEV (ERROR_INVALID_PARAMETER) and
// when a write to the spooler failed, now or earlier in the job (job flag kJobWriteFailed).
BOOL PrnOut_Write(PDEV* pdev, const void* data, DWORD length);
// Writes what waits in the buffer. FALSE as for PrnOut_Write.
BOOL PrnOut_Flush(PDEV* pdev);

// The spooler write behind the buffer: WritePrinter. Tests and benchmarks may put their own in its
// place; PrnOut_SetWriteProc returns the one it replaces (nullptr restores WritePrinter).
using PRNOUT_WRITEPROC = BOOL (*)(HANDLE printer, LPVOID data, DWORD length, LPDWORD written);
PRNOUT_WRITEPROC PrnOut_SetWriteProc(PRNOUT_WRITEPROC proc);

// IEEE-754 single-precision bits of a value given in millionths (1,000,000 = 1.0), computed with
// integers only.
DWORD MicroToReal32Bits(LONG millionths);
