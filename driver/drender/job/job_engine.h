// The job and page engine: frames a job as the DDI entry points drive it. At the first page it
// decides whether the job is spooled and writes the job header, the PCL XL stream header,
// BeginSession and OpenDataSource; at each page it writes BeginPage and EndPage, or, when spooling,
// collects the page's bytes and attributes; at the document's end it closes the stream and plays a
// spooled job back. It also carries a running job into a new PDEV (ResetPDEV).
#pragma once

#include "drender/ddi/pdev.h"

// The first page's step: the spool decision and the job's opening. False, with the job marked
// failed (kJobWriteFailed) and the error set, when the job's layout needs the spool and its stores
// cannot be made: nothing of the job is written then.
bool Job_FirstPage(PDEV* pdev);
void Job_PageBegin(PDEV* pdev);
void Job_PageEnd(PDEV* pdev);
// The document's end: a spooled job is played back, or kept as a form, unless it failed or was
// aborted (kJobWriteFailed).
void Job_DocumentEnd(PDEV* pdev);
// Frees the job's and the pages' record arrays and clears their counts (the stores stay).
void Job_FreeRecords(PDEV* pdev);
void Job_ResetPDEV(PDEV* oldPdev, PDEV* newPdev);
// The end of a spooled page: keeps it as a page record unless it is blank and blank pages are
// suppressed.
void Job_SpooledPageEnd(PDEV* pdev);

// Side counters.
DWORD GetSideCount(const PDEV* pdev);
void SetSideCount(PDEV* pdev, DWORD sides);
void AddSideCount(PDEV* pdev, DWORD sides);
bool IsBackSide(const PDEV* pdev);
void AddSideCopyCount(PDEV* pdev, DWORD copies);
void SetSideCopyCount(PDEV* pdev, DWORD copies);

// The predicates of the ResetPDEV handover.
bool IsSameBindingGroup(LONG a, LONG b);
bool IsLayoutChanged(const OEMDEV* newSettings, const OEMDEV* oldSettings);
bool IsPaperChanged(const OEMDEV* a, const OEMDEV* b);
void CarryCredentials(const PDEV* oldPdev, PDEV* newPdev);
