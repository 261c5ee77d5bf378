// The job notification: the job-notification library ZUNTAR_N beside this module hears the job
// identifier and the printer name at the start of every document.
#pragma once

#include "winplat/windows.h"

// The name of the notification library's export: (8-bit job identifier, 8-bit printer name).
constexpr char kNotifyPrintExport[] = "QdcSetNotifyPrint";
using PfnSetNotifyPrint = BOOL(WINAPI*)(LPCSTR jobId, LPCSTR printerName);

// Calls ZUNTAR_N's QdcSetNotifyPrint with the process's last job identifier and the printer's name
// (PRINTER_INFO_1, ANSI code page). ZUNTAR_N is loaded by its full path beside this module and
// freed again; a missing library, a missing export or a printer without a name skips the call.
void NotifyPrintJob(HANDLE printer);
