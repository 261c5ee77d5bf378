// Stages of a job that the job engine calls and whose full work comes with the N-up and replay
// code (the PJL header and trailer: pjl_header.h). What each does today is said at its declaration.
#pragma once

#include "drender/ddi/pdev.h"

// Places the current page on its sheet. The device's coordinates start at the physical page's
// corner and GDI's at the printable area's, so the page's origin is moved to the printable offset
// of the page reported to GDI; today every page is printed at its own size (no fitting, zoom,
// binding or image shift).
void PlacePage(PDEV* pdev);
// Plays a spooled job back to the printer in page order: the header record, then each page record
// as BeginPage from its attributes, its bytes and EndPage, then the trailer record.
void Replay_Document(PDEV* pdev);
