// Stages of a job that the job engine calls and whose full work comes with the PJL, N-up, replay
// and overlay code. What each does today is said at its declaration.
#pragma once

#include "drender/ddi/pdev.h"

// The PJL job header and trailer: nothing is written today, so a job goes out as the bare PCL XL
// stream (as with a model without a PJL template file).
void Pjl_WriteJobHeader(PDEV* pdev);
void Pjl_WriteJobTrailer(PDEV* pdev);
// Places the current page on its sheet: today every page is printed at its own size at the sheet's
// origin, so nothing is written.
void PlacePage(PDEV* pdev);
// Plays a spooled job back to the printer in page order: the header record, then each page record
// as BeginPage from its attributes, its bytes and EndPage, then the trailer record.
void Replay_Document(PDEV* pdev);
// Registers the form created by a form-creation job: forms are not registered today, the job's
// bytes are dropped.
void Ovl_RegisterCreatedForm(PDEV* pdev);
