// The tab text of the per-page setting list, drawn with GDI on the job's device context at page
// start, page end and document end.
#pragma once

#include "winplat/windows.h"

// The handler of DOCUMENTEVENT_STARTPAGE (6), DOCUMENTEVENT_ENDPAGE (7) and
// DOCUMENTEVENT_ENDDOCPRE (8). Always 1.
int DrawTabText(HANDLE hPrinter, HDC hdc, int event);
