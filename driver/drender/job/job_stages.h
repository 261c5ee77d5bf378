// Stages of a job that the job engine calls and whose full work comes with the N-up and replay
// code (the PJL header and trailer: pjl_header.h). What each does today is said at its declaration.
#pragma once

#include "drender/ddi/pdev.h"

// Plays a spooled job back to the printer in page order: the header record, then each page record
// as BeginPage from its attributes, its bytes and EndPage, then the trailer record.
void Replay_Document(PDEV* pdev);
