// What the document events hand the renderer at the start of a job: the job identifier, the
// credentials, the outcome of the user's authentication, the device passphrase and the per-page
// setting list; and the cancel of a refused job once the spooler has given it an id.
#pragma once

#include "winplat/windows.h"

// DOCUMENTEVENT_STARTDOCPRE.
void HandleStartDocPre(HANDLE hPrinter, HDC hdc);
// DOCUMENTEVENT_STARTDOCPOST; `jobId` points to the spooler's job id (cbIn bytes).
void HandleStartDocPost(HANDLE hPrinter, HDC hdc, ULONG cbIn, const void* jobId);
