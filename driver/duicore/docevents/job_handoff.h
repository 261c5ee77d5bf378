// What the document events hand the renderer at the start of a job: the job identifier, the
// credentials, the outcome of the user's authentication, the device passphrase and the per-page
// setting list; and the cancel of a refused job once the spooler has given it an id.
#pragma once

#include "winplat/windows.h"

// The most rows of a per-page setting list handed to the renderer; rows behind it are left out.
constexpr DWORD kMaxHandedInterSheetRows = 999;

// DOCUMENTEVENT_STARTDOCPRE: SendJobId, NotifyPrintJob, SendCredInfo, VerifyUserForJob (a refused
// job is marked cancelled in the renderer, ESC_SETCANCEL), SendDevicePassphrase (which, for a
// cancelled job, does not log in to the device again), SendInterSheetList.
void HandleStartDocPre(HANDLE hPrinter, HDC hdc);
// DOCUMENTEVENT_STARTDOCPOST; `jobId` points to the spooler's job id (cbIn bytes): when the
// renderer says the job is cancelled (ESC_GETCANCEL), the job is cancelled in the spooler.
void HandleStartDocPost(HANDLE hPrinter, HDC hdc, ULONG cbIn, const void* jobId);

// The calling user's stored credentials for the printer (cred_store.h) to the renderer
// (ESC_SETCREDINFO), over the credentials of the job's own settings: a value the user's store
// lacks keeps the job's (a secure-print password set for the document stays). Nothing is sent
// without ZUNTAR_U's GetCompanyName or a PDEV.
void SendCredInfo(HANDLE hPrinter, HDC hdc);
// The device option block to the renderer (ESC_SETDEVBLOCK), with the device's passphrase fetched
// (a login with the job's credentials) and stored in it first when `askDevice`, ZUNTAR_U is loaded,
// the model asks for an encryption key and automatic acquisition is on. Nothing is sent without a
// PDEV.
void SendDevicePassphrase(HANDLE hPrinter, HDC hdc, bool askDevice);
// The user's per-page setting list of the job's settings (when they use one) to the renderer
// (ESC_SETINTERSHEETLIST): the 82-byte header and at most kMaxHandedInterSheetRows rows of 572
// bytes, the header's count saying how many were handed.
void SendInterSheetList(HANDLE hPrinter, HDC hdc);
// Cancels job `jobId` of the printer in the spooler (SetJobW, JOB_CONTROL_CANCEL) through a handle
// opened with the default access on the printer's name.
void CancelJob(HANDLE hPrinter, DWORD jobId);
