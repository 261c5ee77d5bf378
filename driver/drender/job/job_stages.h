// Stages of a job that the job engine calls and whose full work comes with the N-up, replay and
// overlay code (the PJL header and trailer: pjl_header.h). What each does today is said at its declaration.
#pragma once

#include "drender/ddi/pdev.h"

// Places the current page on its sheet: today every page is printed at its own size at the sheet's
// origin, so nothing is written.
void PlacePage(PDEV* pdev);
// Plays a spooled job back to the printer in page order: the header record, then each page record
// as BeginPage from its attributes, its bytes and EndPage, then the trailer record.
void Replay_Document(PDEV* pdev);
// Registers the form created by a form-creation job: forms are not registered today, the job's
// bytes are dropped.
void Ovl_RegisterCreatedForm(PDEV* pdev);
